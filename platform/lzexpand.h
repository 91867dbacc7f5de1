// The file expansion library of the installer: files opened by name, then one call that copies a
// compressed (SZDD) source into a destination, expanding it. The expansion is libmspack's; this
// layer adds what its callers rely on: one size for success, a negative code for every failure,
// and a source that is cut, corrupt or claims another size than it holds always fails.
//
// No Qt here: the fuzz target builds this file alone with libmspack.
#pragma once

#include <cstdint>

// What LZOpenFile reports about the file it opened.
struct OFSTRUCT {
    unsigned char cBytes = sizeof(OFSTRUCT);
    unsigned char fFixedDisk = 1;
    unsigned short nErrCode = 0;  // errno of a failed open
    char szPathName[128] = {};
};

enum : unsigned {
    OF_READ = 0x0000,
    OF_WRITE = 0x0001,
    OF_CREATE = 0x1000,
};

// Failures of LZOpenFile and LZCopy, all negative.
enum : int {
    LZERROR_BADINHANDLE = -1,
    LZERROR_BADOUTHANDLE = -2,
    LZERROR_READ = -3,
    LZERROR_WRITE = -4,
    LZERROR_GLOBALLOC = -5,
    LZERROR_BADVALUE = -7,
    LZERROR_UNKNOWNALG = -8,
};

// Opens name for reading (OF_READ) or creates it, emptied, for writing (OF_CREATE). Returns a
// handle (>= 0), or LZERROR_BADINHANDLE when it cannot be opened (of->nErrCode says why).
int LZOpenFile(const char* name, OFSTRUCT* of, unsigned style);

// Expands the SZDD file of source into dest. Returns the number of bytes written, or: a bad handle
// (LZERROR_BADINHANDLE, LZERROR_BADOUTHANDLE), a source that is not SZDD (LZERROR_UNKNOWNALG), a
// source that is cut, corrupt or whose data is not the size its header gives (LZERROR_READ),
// a failed write (LZERROR_WRITE), no memory (LZERROR_GLOBALLOC). Writes at most the header's size.
long LZCopy(int source, int dest);

// Closes a handle of LZOpenFile; an unknown handle is ignored.
void LZClose(int handle);
