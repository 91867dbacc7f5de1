// Fuzz target for the SZDD expansion: any bytes as a compressed file must give a failure or exactly
// the size the header claims, and never more output than that claim.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/lzexpand.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int in = memfd_create("szdd-in", MFD_CLOEXEC);
    const int out = memfd_create("szdd-out", MFD_CLOEXEC);
    check(in >= 0 && out >= 0);
    check(write(in, data, size) == static_cast<ssize_t>(size));
    lseek(in, 0, SEEK_SET);

    const long result = LZCopy(in, out);
    struct stat st;
    check(fstat(out, &st) == 0);
    int64_t claimed = -1;
    if (size >= 14)
        claimed = static_cast<int64_t>(data[10]) | static_cast<int64_t>(data[11]) << 8 |
                  static_cast<int64_t>(data[12]) << 16 | static_cast<int64_t>(data[13]) << 24;
    if (result >= 0) {
        check(st.st_size == result);
        check(claimed == result);
    } else {
        check(result >= LZERROR_UNKNOWNALG);
    }
    if (claimed >= 0)
        check(st.st_size <= claimed);
    close(in);
    close(out);
    return 0;
}
