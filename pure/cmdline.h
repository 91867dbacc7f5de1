// The program's command line: its own path and directory, and the options -F, -D, -T and -H/-?.
// Parsing is a pure function of the arguments so that it can be checked without starting anything.
#pragma once

#include "pure/profile.h"

struct StartOptions {
    char cmdLine[128] = "";               // the program's own path (cut to 127 characters)
    char startDir[PATH_FIELD_SIZE] = "";  // the directory of the program's path, whole, without trailing '/'
    char argFile[128] = "";    // -F: the rest of the argument; "" when none
    char argDevice[128] = "";  // -D: the rest of the argument, upper case; "" when none
    short argTrace = 0;        // 1 with -T
};

// The directory part of a program path without its trailing '/': "/opt/sorvik/sorvikw" gives
// "/opt/sorvik", "/sorvikw" gives "" (the root, as a drive alone would be), "sorvikw" gives "".
// A directory that does not fit in size - 1 characters is not cut into another one: the result
// is then "" and the return value false.
bool programDirectory(const char* path, char* dir, int size);

// Reads argv as the program entry does. argv[0] is the program's path as started (the caller may
// have made it absolute); every later argument is an option or ignored:
//   - an argument that does not start with '-' is ignored;
//   - -H, -h or -? as the only argument ends option parsing (the program starts normally); with
//     other arguments it is ignored like any unknown letter;
//   - -F<file> and -D<device> take the rest of the argument (a later one replaces an earlier one);
//   - -T switches tracing on.
// Texts longer than 127 characters are cut to 127 (the size of the fields that hold them).
StartOptions parseCommandLine(int argc, const char* const* argv);
