// Fuzz target for the device database reader: any bytes must leave the tables bounded, terminated
// and consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pure/devicedb.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

template <size_t N>
bool terminated(const char (&text)[N])
{
    return memchr(text, '\0', N) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int n = devicedb::parse(reinterpret_cast<const char*>(data), size);
    check(n >= 0 && n < DEVICE_DB_SLOTS);
    check(devicedb::count() == n);
    for (int i = 0; i < DEVICE_DB_SLOTS; ++i) {
        check(terminated(devFamily[i]) && terminated(devName[i]) && terminated(devAlgo[i]) &&
              terminated(devSize[i]));
        // Entries have all four fields, free of separators; the slots behind them are empty.
        bool entry = i < n;
        check((devFamily[i][0] != '\0') == entry && (devName[i][0] != '\0') == entry &&
              (devAlgo[i][0] != '\0') == entry && (devSize[i][0] != '\0') == entry);
        if (entry) {
            check(strchr(devName[i], ' ') == nullptr && strchr(devName[i], '\n') == nullptr);
            check(devicedb::indexOf(devName[i]) <= i);
            check(strcmp(devicedb::family(devName[i]), devFamily[devicedb::indexOf(devName[i])]) == 0);
        }
    }
    return 0;
}
