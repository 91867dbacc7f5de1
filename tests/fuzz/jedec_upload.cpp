// The upload's field collection fed whatever a programmer might send: every field written ends in
// '*' and CR LF, and the file it makes passes its own checksum test when it begins with STX.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pure/formats.h"
#include "pure/jedec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    formats::JedecUpload up;
    std::string file;
    bool last = false;
    for (size_t i = 0; i < size && !last; ++i) {
        switch (up.feed(data[i])) {
        case formats::JedecUpload::Next::CheckByte: {
            if (++i >= size)
                return 0;
            if (up.field().size() > formats::JEDEC_FIELD_MAX)
                abort();
            if (up.matches(data[i])) {
                std::string line = up.accept();
                if (line.size() < 3 || line.compare(line.size() - 3, 3, "*\r\n") != 0)
                    abort();
                file += line;
            } else {
                up.reject();
            }
            break;
        }
        case formats::JedecUpload::Next::Last:
            file += up.finish();
            last = true;
            break;
        case formats::JedecUpload::Next::FieldTooLong: return 0;
        case formats::JedecUpload::Next::FieldByte: break;
        }
    }
    // The test sums from the first STX; a file whose first byte is STX and holds no other STX or
    // ETX before its end must pass.
    if (last && !file.empty() && file[0] == formats::STX &&
        file.find_first_of(std::string("\x02\x03", 2), 1) == file.size() - 5 && formats::fileChecksumOf(file) != 1)
        abort();
    return 0;
}
