// Writers against readers: any RAM image written as Intel, Motorola or Tektronix reads back the same.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "pure/formats.h"
#include "pure/hexwriter.h"
#include "pure/records.h"

// The first input byte picks a format and the rest is the image, which is written as a file,
// decoded at offset 0 and compared. Tektronix decodes to one block; the other two give record
// items that are reassembled by address.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int16_t codes[] = {formats::FMT_MCS, formats::FMT_EXO, formats::FMT_TEK};
    int16_t format = codes[data[0] % 3];
    std::vector<uint8_t> image(data + 1, data + size);
    if (format == formats::FMT_TEK && image.size() > 0x10000)
        return 0;  // a Tektronix file addresses 64 KB
    std::string file;
    if (!formats::writeHexFile(format, image, file).ok())
        abort();
    if (format == formats::FMT_TEK) {
        formats::BlockPlan p = formats::decodeSingleBlock(format, file, 0);
        if (!p.status.ok() || p.block.data != image)
            abort();
        return 0;
    }
    formats::RecordPlan p = format == formats::FMT_MCS ? formats::decodeMcs(file, 0) : formats::decodeExo(file, 0);
    if (!p.status.ok())
        abort();
    std::vector<uint8_t> back(image.size());
    size_t n = 0;
    for (const auto& item : p.items)
        for (size_t i = 0; i < item.block.data.size(); ++i, ++n) {
            // Tested before the store, since a wrongly decoded address would otherwise write
            // outside the vector.
            if (item.block.address + i >= back.size())
                abort();
            back[item.block.address + i] = item.block.data[i];
        }
    // The vector starts zeroed, so a lost record of zero bytes would still compare equal; the byte
    // count exposes that, and overlapping records too.
    if (n != image.size() || back != image)
        abort();
    return 0;
}
