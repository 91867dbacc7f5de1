// The job state: the selected device and design file, counts, checksums, options and the serial
// settings. One global record, read and written by every part of the program and copied whole when
// a profile is created. Texts keep their sizes; copy into them only with copyText (pure/textutil.h).
#pragma once

#include <cstddef>

// A directory held whole: as long as the system lets a path be (PATH_MAX). No file format and no
// screen field depends on the width of the directory fields, so they are never cut into another path.
constexpr size_t PATH_FIELD_SIZE = 4096;
// A directory, the separator and a file name of the program's (at most 19 characters).
constexpr size_t FILE_PATH_SIZE = PATH_FIELD_SIZE + 32;

struct Profile {
    char designDir[PATH_FIELD_SIZE];  // directory of the design file named in a profile, no trailing separator
    char curDir[PATH_FIELD_SIZE];     // directory of the last file chosen in a file dialog
    char designFile[20];       // name.ext of the design file in programmer RAM, "MASTER LOADED", or ""
    short isPld;               // 0 for the serial-PROM family, 1 for the others
    char family[20];           // family of the selected device
    char device[20];           // part number of the selected device; "" = none
    long quantity;             // devices wanted in one Program run, 1 to 99999
    long passCount;            // devices that passed in the current run
    long failCount;            // devices that failed in the current run
    char devChecksum[10];      // last device checksum, "%04lX"
    char fileChecksum[10];     // checksum of the image in programmer RAM, "%04lX"
    short promptAtProgramming; // 1: Program asks for security or reset polarity first
    short resetPolarity;       // serial PROM: 0 LOW, 1 HIGH, 2 not chosen
    short secureOption;        // PLD security command byte: 0, 0x40, 0x59, 0x5A or 0x5B
    short commPort;            // 0 to 3 for COM1 to COM4, -1 AUTO
    long baudRate;             // configured rate, -1 AUTO
    short portList[4];         // port numbers (0 to 3) that opened at start-up, in COM order
    char uploadFile[20];       // name.ext chosen for Save RAM to File
    char originalFile[20];     // Append Data: the first design file
    char appendedFile[20];     // Append Data: the file placed behind it
};
