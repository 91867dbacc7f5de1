#include "pure/cmdline.h"

#include <cctype>
#include <cstring>

#include "pure/textutil.h"

bool programDirectory(const char* path, char* dir, int size)
{
    if (size <= 0)
        return false;
    dir[0] = '\0';
    if (path == nullptr)
        return true;
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        return true;
    // Everything before the last separator: the separator itself is the "trailing backslash" that
    // the directory part loses.
    const size_t n = static_cast<size_t>(slash - path);
    if (n >= static_cast<size_t>(size))
        return false;
    std::memcpy(dir, path, n);
    dir[n] = '\0';
    return true;
}

StartOptions parseCommandLine(int argc, const char* const* argv)
{
    StartOptions opt;
    if (argc < 1 || argv == nullptr)
        return opt;
    copyText(opt.cmdLine, argv[0]);
    programDirectory(argv[0], opt.startDir, sizeof opt.startDir);

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg == nullptr || arg[0] != '-')
            continue;
        const char letter = arg[1];
        if ((letter == 'H' || letter == 'h' || letter == '?') && argc == 2)
            break;
        switch (letter) {
        case 'F':
        case 'f':
            copyText(opt.argFile, arg + 2);
            break;
        case 'D':
        case 'd':
            copyText(opt.argDevice, arg + 2);
            for (char* p = opt.argDevice; *p; ++p)
                *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            break;
        case 'T':
        case 't':
            opt.argTrace = 1;
            break;
        default:
            break;
        }
    }
    return opt;
}
