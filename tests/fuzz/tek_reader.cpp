// Tektronix reader: checksum test, data length and the single-block plan on any input. What the
// test passes, the plan must send.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pure/formats.h"
#include "pure/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    uint32_t line = 0;
    int passed = formats::tekChecksumOf(in, line);
    formats::LengthResult len = formats::fileLength(in, formats::FMT_TEK);
    formats::BlockPlan plan = formats::decodeSingleBlock(formats::FMT_TEK, in, 0);
    if (passed && len.status.ok() && !plan.status.ok())
        abort();
    if (!passed && plan.status.ok())
        abort();
    return 0;
}
