// Program-wide globals of the application: the command line, the serial port and baud-rate lists,
// and the device database tables. All texts are NUL-terminated and keep the sizes below, which
// decide where a text is cut; copy into them only with copyText (pure/textutil.h).
#pragma once

#include "pure/profile.h"

// Command line and start-up.
extern char cmdLine[128];    // the program's own path as started
extern char startDir[PATH_FIELD_SIZE];  // the program directory, whole, without trailing separator
extern char argFile[128];    // design file named with -F; "" when none
extern char argDevice[128];  // device named with -D, upper case; "" when none
extern short argTrace;       // 1 with -T: trace lines go to TRACE.TXT
extern char traceBuf[128];   // scratch buffer for formatting a line before dprint

// Appends one stamped line to the trace file while tracing is on (defined with the program entry).
void dprint(const char* text);

// Serial ports and baud rates offered by the communications dialog; each list ends with "".
extern char portName[6][10];  // "AUTO", then every port that opened at start-up
extern long baudTable[8];     // the programmer's rates by the index that CMD_SET_BAUD carries
extern char baudName[8][10];  // "AUTO", "1200" ... "38400"

// The device database tables (devFamily, devName, devAlgo, devSize) live with their reader.
#include "pure/devicedb.h"
