// Storage of the program-wide globals; the parts that own them fill them (see app/globals.h).
#include "app/globals.h"
#include "app/profile.h"

char cmdLine[128];
char startDir[PATH_FIELD_SIZE];
char argFile[128];
char argDevice[128];
short argTrace = 0;
char traceBuf[128];

char portName[6][10];
long baudTable[8] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
char baudName[8][10];

Profile profile;
