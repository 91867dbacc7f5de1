// Motorola reader: record plan, data length and the record test on any input.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pure/formats.h"
#include "pure/records.h"

// Feeds any input to the Motorola length, plan and record-test readers; only the plan's blocks are
// checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    formats::fileLength(in, formats::FMT_EXO);
    formats::RecordPlan plan = formats::decodeExo(in, 0);
    // A record's count field is one byte, so no block may hold more than 255 bytes, and its stated
    // length must agree.
    for (const auto& item : plan.items)
        if (item.block.data.size() > 255 || item.block.length != item.block.data.size())
            abort();
    formats::LineReader lines(in, formats::RECORD_LINE_MAX);
    std::string_view line;
    while (lines.next(line))
        formats::checkExoRecord(line);
    return 0;
}
