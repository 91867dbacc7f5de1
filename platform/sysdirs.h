// The Windows directory and program start, mapped to Linux.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The user's home directory: HOME when it is an absolute path, else the password entry's, else
// "/tmp".
std::string homeDirectory();

// Copies the Windows directory (no trailing separator) into buf: SORVIK_WINDIR, else
// <XDG data home>/sorvik/windows, created when missing. Returns the length copied; when buf is too
// small, the size it needs (with the terminating zero) and buf holds "".
int GetWindowsDirectory(char* buf, int size);

// Starts a program detached, never through a shell: the command line is split into the program
// and its arguments at blanks (double quotes group, and are removed). A program named NOTEPAD.EXE
// or NOTEPAD (any case, any directory) is the text viewer: SORVIK_NOTEPAD (itself a command line,
// split the same way), else xdg-open, else the first graphical text editor found on PATH.
// The show state is not used. Returns 33 when started, 2 when the program was not found, 5 when it
// may not be run, 0 when it could not be started.
unsigned WinExec(const char* cmdLine, unsigned show);

// The splitting rule of WinExec, for callers that build command lines.
std::vector<std::string> splitCommandLine(const std::string& cmdLine);

}  // namespace platform
