// JEDEC transmission-sum test on any input.
#include <cstdint>
#include <string_view>

#include "pure/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    formats::fileChecksumOf(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
