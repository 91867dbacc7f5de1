// JEDEC download stream and the L-line reader on any input: a stream is produced whole or not at all.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pure/formats.h"
#include "pure/jedec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    formats::JedecStream s = formats::jedecStream(in);
    if (s.status.ok() != !s.bytes.empty())
        abort();
    if (s.status.ok() && s.bytes.compare(0, 2, "\x5C\x02") != 0)
        abort();
    std::string fuses;
    formats::processLine(in, fuses);
    formats::fuseLineWellFormed(in);
    return 0;
}
