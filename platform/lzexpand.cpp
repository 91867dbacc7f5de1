// LZ handles are file descriptors. LZCopy hands libmspack a system of its own whose two files are the
// handles' descriptors, so the library reads and writes nothing else, and counts what it writes:
// the header's size is the limit, and anything else than exactly that size is a failure.
#include "platform/lzexpand.h"

#include <mspack.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The two names are private tokens between LZCopy and openFile, not paths: the library passes them
// back and openFile swaps them for the descriptors already held.
constexpr const char IN_NAME[] = "in";
constexpr const char OUT_NAME[] = "out";

struct CopySystem;

struct DescriptorFile {
    int fd;
    // Leads back to the limits and counters, because the library hands writeFile nothing but the
    // file pointer.
    CopySystem* sys;
};

// libmspack's system, extended with what this one copy needs.
struct CopySystem {
    // Must stay the first member: the library passes back a pointer to base, and openFile casts it
    // to the whole CopySystem.
    mspack_system base;
    DescriptorFile in;
    DescriptorFile out;
    int64_t limit = -1;  // bytes the output may take; -1 until the header was read
    int64_t written = 0;
    bool overrun = false;
};

mspack_file* openFile(mspack_system* self, const char* filename, int mode)
{
    // A match needs both the name and the mode, so "in" cannot be opened for writing. Neither
    // descriptor is rewound; each keeps the offset its handle already had.
    auto* sys = reinterpret_cast<CopySystem*>(self);
    if (std::strcmp(filename, IN_NAME) == 0 && mode == MSPACK_SYS_OPEN_READ)
        return reinterpret_cast<mspack_file*>(&sys->in);
    if (std::strcmp(filename, OUT_NAME) == 0 && mode == MSPACK_SYS_OPEN_WRITE)
        return reinterpret_cast<mspack_file*>(&sys->out);
    return nullptr;
}

void closeFile(mspack_file*) {}  // the handles stay open for LZClose

int readFile(mspack_file* file, void* buffer, int bytes)
{
    // A single read may return less than asked, so this loops until the request is full or the
    // input ends. Asked for 2048 with reads of 1000, 500 and 0, it returns 1500; 0 means the end
    // was already reached.
    auto* f = reinterpret_cast<DescriptorFile*>(file);
    if (bytes < 0)
        return -1;
    size_t done = 0;
    while (done < static_cast<size_t>(bytes)) {
        const ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, static_cast<size_t>(bytes) - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int>(done);
}

int writeFile(mspack_file* file, void* buffer, int bytes)
{
    auto* f = reinterpret_cast<DescriptorFile*>(file);
    CopySystem* sys = f->sys;
    if (bytes < 0)
        return -1;
    // The block is taken whole or refused whole. With a limit of 100 and 90 written, 10 more bytes
    // pass, while 11 would make 101 and none of them is written. Before the header is read the
    // limit is -1, so every write is refused.
    if (sys->limit < 0 || sys->written + bytes > sys->limit) {
        // More data than the header promised: stop before anything past it is written.
        sys->overrun = true;
        return -1;
    }
    size_t done = 0;
    while (done < static_cast<size_t>(bytes)) {
        const ssize_t n = ::write(f->fd, static_cast<char*>(buffer) + done, static_cast<size_t>(bytes) - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        done += static_cast<size_t>(n);
    }
    // Counted after the whole block went out, so a write that fails midway leaves the count below
    // what reached the file.
    sys->written += bytes;
    return bytes;
}

int seekFile(mspack_file* file, off_t offset, int mode)
{
    auto* f = reinterpret_cast<DescriptorFile*>(file);
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    // The library expects 0 or -1 here, not the new offset that lseek returns.
    return ::lseek(f->fd, offset, whence) < 0 ? -1 : 0;
}

off_t tellFile(mspack_file* file)
{
    return ::lseek(reinterpret_cast<DescriptorFile*>(file)->fd, 0, SEEK_CUR);
}

void message(mspack_file*, const char*, ...) {}

void* allocate(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void release(void* p) { std::free(p); }
// The library's order is source first, the reverse of memmove's.
void copyBytes(void* src, void* dest, size_t bytes) { std::memmove(dest, src, bytes); }

bool isHandle(int handle)
{
    // Asks the system whether the descriptor is open, not what it allows. A dest opened for
    // reading passes here and fails later in writeFile.
    return handle >= 0 && ::fcntl(handle, F_GETFD) != -1;
}

}  // namespace

int LZOpenFile(const char* name, OFSTRUCT* of, unsigned style)
{
    if (name == nullptr)
        return LZERROR_BADINHANDLE;
    const bool create = (style & OF_CREATE) != 0;
    // OF_CREATE takes precedence over OF_WRITE. OF_WRITE alone needs an existing file and keeps
    // its contents.
    const int flags = create ? (O_WRONLY | O_CREAT | O_TRUNC) : (style & OF_WRITE) ? O_WRONLY : O_RDONLY;
    int fd;
    do
        fd = ::open(name, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (of != nullptr) {
        of->nErrCode = fd < 0 ? static_cast<unsigned short>(errno) : 0;
        // Room is kept for the terminator: a name of 127 characters fits in the 128 bytes, and a
        // longer one is cut to its first 127.
        const size_t n = std::strlen(name) < sizeof of->szPathName ? std::strlen(name) : sizeof of->szPathName - 1;
        std::memcpy(of->szPathName, name, n);
        of->szPathName[n] = '\0';
    }
    return fd < 0 ? LZERROR_BADINHANDLE : fd;
}

long LZCopy(int source, int dest)
{
    if (!isHandle(source))
        return LZERROR_BADINHANDLE;
    if (!isHandle(dest))
        return LZERROR_BADOUTHANDLE;

    CopySystem sys{};
    // Filled by position, so the order must match the fields of mspack_system; the last one has to
    // be null.
    sys.base = mspack_system{openFile, closeFile, readFile, writeFile, seekFile, tellFile,
                             message,  allocate,  release,  copyBytes, nullptr};
    // Both files point at this local object, so it must not be copied or moved while the
    // decompressor lives.
    sys.in = {source, &sys};
    sys.out = {dest, &sys};

    msszdd_decompressor* szdd = mspack_create_szdd_decompressor(&sys.base);
    if (szdd == nullptr)
        return LZERROR_GLOBALLOC;
    long result;
    msszddd_header* header = szdd->open(szdd, IN_NAME);
    if (header == nullptr) {
        const int error = szdd->last_error(szdd);
        result = error == MSPACK_ERR_SIGNATURE ? LZERROR_UNKNOWNALG
                 : error == MSPACK_ERR_NOMEMORY ? LZERROR_GLOBALLOC
                                                : LZERROR_READ;
    } else {
        // A negative length would look like the "not read yet" mark, so it becomes 0, which lets
        // no byte through.
        sys.limit = header->length < 0 ? 0 : static_cast<int64_t>(header->length);
        const int error = szdd->extract(szdd, header, OUT_NAME);
        // Tested first because the library reports the write refused by writeFile as a write
        // error, although the cause is the source's data and not dest.
        if (sys.overrun)
            result = LZERROR_READ;
        else if (error == MSPACK_ERR_WRITE || error == MSPACK_ERR_OPEN)
            result = LZERROR_WRITE;
        else if (error == MSPACK_ERR_NOMEMORY)
            result = LZERROR_GLOBALLOC;
        else if (error != MSPACK_ERR_OK || sys.written != sys.limit)
            result = LZERROR_READ;  // cut short, or not the size the header gives
        else
            result = static_cast<long>(sys.written);
        // The header belongs to the decompressor and has to be released before that is destroyed.
        szdd->close(szdd, header);
    }
    mspack_destroy_szdd_decompressor(szdd);
    return result;
}

void LZClose(int handle)
{
    // Negative results of LZOpenFile fail this test, so a caller may pass them on without
    // checking.
    if (isHandle(handle))
        ::close(handle);
}
