// Fuzz target for the group-file reader: any bytes give a status, and the name is always terminated
// within the buffer and never longer than it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pure/group_rules.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A buffer size from the first byte, so short buffers are driven too.
    const size_t nameSize = size > 0 ? 1 + data[0] % 160 : 128;
    char name[161];
    memset(name, 'x', sizeof name);
    const GroupFileStatus s = groupNameFromBytes(data, size, name, nameSize);
    check(s == GroupFileStatus::Ok || s == GroupFileStatus::ShortHeader);
    check(memchr(name, '\0', nameSize) != nullptr);
    for (size_t i = nameSize; i < sizeof name; ++i)
        check(name[i] == 'x');
    if (s == GroupFileStatus::ShortHeader)
        check(name[0] == '\0' && size < 34);
    return 0;
}
