// Intel reader: record plan, data length and the record test on any input.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pure/formats.h"
#include "pure/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    formats::fileLength(in, formats::FMT_MCS);
    formats::RecordPlan plan = formats::decodeMcs(in, size > 0 ? data[0] * 0x1000u : 0);
    for (const auto& item : plan.items) {
        // A record carries at most 255 bytes, and its block says so in its length.
        if (item.block.data.size() > 255 || item.block.length != item.block.data.size())
            abort();
        if (item.kind == formats::RecordItem::Kind::NotSent && !item.block.data.empty())
            abort();
    }
    formats::LineReader lines(in, formats::RECORD_LINE_MAX);
    std::string_view line;
    while (lines.next(line))
        formats::checkMcsRecord(line);
    return 0;
}
