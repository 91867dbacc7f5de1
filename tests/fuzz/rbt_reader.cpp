// Bitstream reader: the block holds exactly the whole bytes the data length counts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pure/formats.h"
#include "pure/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    formats::LengthResult len = formats::fileLength(in, formats::FMT_RBT);
    formats::BlockPlan plan = formats::decodeSingleBlock(formats::FMT_RBT, in, 0);
    if (len.status.error != plan.status.error)
        abort();
    if (plan.status.ok() && (plan.block.data.size() != len.length || plan.block.length != len.length))
        abort();
    return 0;
}
