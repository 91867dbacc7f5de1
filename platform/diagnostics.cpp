// stderr lines for failures that the message boxes report without a path.
#include "platform/diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const char* programName() { return program_invocation_short_name; }

// Built on first use. The map is ordered by port, so the report runs from the lowest port up.
std::map<int, std::string>& portFailures()
{
    static std::map<int, std::string> failures;
    return failures;
}

std::string absolute(const char* path)
{
    // Joining is purely textual: "a.cfg" in /srv becomes "/srv/a.cfg", and "../a" keeps its dots.
    // When the working directory cannot be read, the relative path is printed as given.
    if (path[0] == '/')
        return path;
    char dir[4096];
    if (::getcwd(dir, sizeof dir) == nullptr)
        return path;
    return std::string(dir) + "/" + path;
}

}  // namespace

void reportUnreadableFile(const char* path)
{
    if (path == nullptr)
        return;
    std::string reason;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
    } else {
        struct stat st {};
        char byte = 0;
        // A directory opens without error for reading, so it is recognised by fstat before the
        // trial read. Reading 0 bytes is no error: an empty file gets the last text, like one
        // whose content the program refused.
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
            reason = std::strerror(EISDIR);
        else if (::read(fd, &byte, 1) < 0)
            reason = std::strerror(errno);
        else
            reason = "not readable as this file";
        ::close(fd);
    }
    std::fprintf(stderr, "%s: cannot read %s: %s\n", programName(), absolute(path).c_str(), reason.c_str());
}

void reportUnwritableFile(const char* path, int err)
{
    if (path == nullptr)
        return;
    std::fprintf(stderr, "%s: cannot write %s: %s\n", programName(), absolute(path).c_str(), std::strerror(err));
}

void notePortFailure(int port, const std::string& why)
{
    // One text is kept for each port, so a later failure replaces the earlier one.
    if (why.empty())
        portFailures().erase(port);
    else
        portFailures()[port] = why;
}

void reportPortFailures()
{
    for (const auto& [port, why] : portFailures())
        std::fprintf(stderr, "%s: COM%d: %s\n", programName(), port + 1, why.c_str());
    portFailures().clear();
}

}  // namespace platform
