// The device and design file named on the command line, and the reload of the device's set-up
// after the programmer was reset or its port or rate changed.
//
// Paths are the file system's: a -F path is split at its last '/', and its name keeps its case, so
// the file is opened, shown and reloaded under the name it has on disk.
#include <strings.h>

#include <string>

#include "app/frame.h"
#include "app/globals.h"
#include "app/msgids.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "pure/filerules.h"
#include "ui/selectdevice.h"

namespace {

// curDir, the separator and designFile: where the design file in programmer RAM is read from.
// False when the path does not fit: cut, it would name another file.
bool designPath(char (&path)[FILE_PATH_SIZE])
{
    return copyText(path, filerules::joinPath(profile.curDir, profile.designFile).c_str());
}

// The design download of a start or a reload, with its checksum, dispatching nothing (as Open
// File's does): before its gauge makes every command refuse, a command dispatched from its
// handshake would start an operation in the middle of the transfer.
short downloadDesign(TFrame& f, const char* path)
{
    const short pumping = f.noPump;
    f.noPump = 1;
    const short result = f.binaryDownload(path, 1, 0);
    if (result == 1)
        f.imageChecksum();
    f.noPump = pumping;
    return result;
}

}  // namespace

short TFrame::autoSelect(const char* partNumber)
{
    const int index = getItemIndex(partNumber, 0);
    if (index >= getDBSize()) {
        beep();
        messagePrompt(getMsg(MSG_INVALID_PART), 0, KIND_WARNING);
        return 0;
    }
    // The database's spelling: the lookups by name that follow compare case.
    takeDevice(devName[index]);
    return downloadGATRAandAlgo(profile.device);
}

short TFrame::autoDownload(const char* path)
{
    const char* given = path ? path : "";
    const filerules::FamilyKind kind = filerules::familyKind(profile.isPld, getDeviceFamily(profile.device));
    if (!filerules::formatFitsFamily(getFileFormat(given), kind)) {
        beep();
        messageBox(getMsg(MSG_INVALID_FORMAT), KIND_WARNING);
        return 0;
    }
    const std::string name = filerules::nameOf(given);
    const std::string dir = filerules::directoryOf(given, profile.curDir);
    // A name or directory the job record cannot hold whole would be read, and reloaded, as another
    // file.
    if (name.size() >= sizeof profile.designFile || dir.size() + 1 + name.size() >= sizeof profile.curDir) {
        warnMessage(MSG_FILE_OPEN);
        return 0;
    }
    copyText(profile.designFile, name.c_str());
    copyText(profile.curDir, dir.c_str());
    char full[FILE_PATH_SIZE];
    designPath(full);
    const short result = downloadDesign(*this, full);
    if (result != 1) {
        profile.designFile[0] = '\0';
        copyText(profile.curDir, appDir);
        drawDeviceArea();
    }
    return result;
}

short TFrame::reloadSetup()
{
    if (busyFlag != 0 || profile.device[0] == '\0')
        return 0;
    char design[sizeof profile.designFile];
    copyText(design, profile.designFile);
    short result = downloadGATRAandAlgo(profile.device);
    if (result != 1)
        return result;
    copyText(profile.designFile, design);
    if (design[0] == '\0' || strcasecmp(design, getMsg(MSG_MASTER_LOADED)) == 0) {
        drawDeviceArea();
        return 1;
    }
    char full[FILE_PATH_SIZE];
    if (designPath(full)) {
        result = downloadDesign(*this, full);
    } else {
        warnMessage(MSG_FILE_OPEN);
        result = 0;
    }
    if (result != 1)
        profile.designFile[0] = '\0';
    drawDeviceArea();
    return result;
}
