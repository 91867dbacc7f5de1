// The three file commands that move design data between files and programmer RAM outside a device
// operation: Open File, Save RAM to File and Append Data. Each asks for its files through the
// design-file dialog (which already refuses what does not suit the family), tests the size against
// the selected device, and leaves the job state as it was when the operator cancels.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "app/frame.h"
#include "app/msgids.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "ui/filedialogs.h"
#include "pure/filerules.h"
#include "ui/progdialogs.h"

namespace {

constexpr long APPEND_PAUSE_MS = 500;
constexpr short POLARITY_NOT_CHOSEN = 2;

std::string designPath(const char* name) { return filerules::joinPath(profile.curDir, name); }

uint32_t deviceSize() { return static_cast<uint32_t>(std::atol(TFrame::getDeviceSize(profile.device))); }

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

short TFrame::openFile(int forProfile)
{
    if (checkFile(profile.designFile, MSG_TITLE_OPEN_FILE, 0, 0, forProfile ? SELECT_FILE_STATUS_TEXT : 0) != IDOK)
        return IDCANCEL;
    const std::string path = designPath(profile.designFile);

    if (profile.isPld == 1) {
        if (forProfile)
            return IDOK;
    } else {
        const uint32_t length = getFileLength(path.c_str(), getFileFormat(path.c_str()));
        while (length > deviceSize()) {
            warnMessage(MSG_FILE_TOO_LARGE);
            char chosen[sizeof profile.designFile];
            copyText(chosen, profile.designFile);
            const int selected = selectDevice(forProfile);
            copyText(profile.designFile, chosen);
            if (!forProfile)
                drawDeviceArea();
            if (selected == IDCANCEL)
                return IDCANCEL;
        }
        if (forProfile)
            return IDOK;
        profile.resetPolarity = POLARITY_NOT_CHOSEN;
        drawDeviceArea();
    }

    noPump = 1;
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    if (binaryDownload(path.c_str(), 1, 0) == 1)
        imageChecksum();
    else
        copyText(profile.designFile, "");
    noPump = 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    drawDeviceArea();
    return IDOK;
}

short TFrame::createAFile()
{
    short result = IDCANCEL;
    for (;;) {
        if (checkFile(profile.uploadFile, MSG_TITLE_SAVE_RAM, 0, 1, 0) != IDOK)
            break;
        const std::string path = designPath(profile.uploadFile);
        if (exists(path)) {
            beep();
            if (msgBox(getMsg(MSG_OVERWRITE_FILE)) != IDOK)
                continue;
        }
        result = binaryUpload(path.c_str());
        if (result == 0)
            warnMessage(MSG_CANNOT_CREATE_FILE);
        break;
    }
    abortFlag = 0;
    return result;
}

void TFrame::appendData()
{
    if (profile.isPld == 1) {
        warnMessage(MSG_NOT_FOR_PLD);
        abortFlag = 0;
        return;
    }
    if (checkFile(profile.originalFile, MSG_TITLE_ORIGINAL_FILE, 0, 0, 0) != IDOK) {
        abortFlag = 0;
        return;
    }
    delayMS(APPEND_PAUSE_MS);
    const std::string first = designPath(profile.originalFile);
    if (checkFile(profile.appendedFile, MSG_TITLE_APPENDED_FILE, 0, 0, 0) != IDOK) {
        abortFlag = 0;
        return;
    }
    const std::string second = designPath(profile.appendedFile);

    const uint32_t length1 = getFileLength(first.c_str(), getFileFormat(first.c_str()));
    const uint32_t length2 = getFileLength(second.c_str(), getFileFormat(second.c_str()));
    while (length1 + length2 > deviceSize()) {
        warnMessage(MSG_FILE_TOO_LARGE);
        if (selectDevice(0) == IDCANCEL) {
            abortFlag = 0;
            return;
        }
        if (profile.isPld == 1) {
            warnMessage(MSG_NOT_FOR_PLD);
            abortFlag = 0;
            return;
        }
    }

    openScale(length1 + length2);
    // The second file is not sent over a failed or aborted first one.
    const bool loaded = binaryDownload(first.c_str(), 0, 0) == 1 && binaryDownload(second.c_str(), 0, length1 + 1) == 1;
    closeScale(0);
    if (loaded) {
        imageChecksum();
        switch (appendOptions()) {
        case IDOK:
            masterLoaded = 1;
            PostMessage(WM_COMMAND, CM_OPTIONSPROGRAM);
            break;
        case OPTIONS_EXTRA_BUTTON:
            PostMessage(WM_COMMAND, CM_FILECREATEFILE);
            break;
        default:
            break;
        }
    }
    abortFlag = 0;
}
