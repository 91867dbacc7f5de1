// The settings file in the program directory: read once at construction, written by Save Settings
// with a four-step gauge. The text itself (positions, AUTO, CR LF) is settingsfile's; here are the
// file, the gauge and the pauses.
//
// The file is replaced, never rewritten in place: the new text goes to a file beside it and is
// renamed over it at the end, so a program killed or a disk full mid-save leaves the old settings.
#include "app/frame.h"

#include "app/globals.h"
#include "app/msgids.h"
#include "app/replacefile.h"
#include "pure/formats.h"
#include "pure/settingsfile.h"

#include <string>

namespace {

constexpr long SAVE_STEP_MS = 200;

std::string inAppDir(const TFrame& frame, const char* name) { return std::string(frame.appDir) + "/" + name; }

}  // namespace

short TFrame::readIniFile(const char* name)
{
    std::string raw;
    if (!formats::readFile(inAppDir(*this, name), raw))
        return 0;
    const std::string autoWord = getMsg(MSG_AUTO);
    const settingsfile::Values v = settingsfile::parse(raw, autoWord);
    profile.commPort = v.commPort;
    profile.baudRate = v.baudRate;
    soundFlag = v.soundFlag;
    return 1;
}

short TFrame::writeIniFile(const char* name)
{
    TReplaceFile file;
    if (!file.open(inAppDir(*this, name)))
        return 0;

    // getMsg's buffer is shared: keep each text before asking for the next.
    const std::string comments[3] = {getMsg(MSG_INI_COMMENT), getMsg(MSG_INI_COMMENT + 1),
                                     getMsg(MSG_INI_COMMENT + 2)};
    const std::string autoWord = getMsg(MSG_AUTO);
    const settingsfile::Texts texts{{comments[0], comments[1], comments[2]}, autoWord};
    const settingsfile::Lines lines = settingsfile::compose({profile.commPort, profile.baudRate, soundFlag}, texts);

    // Saving while an operation holds the gauge leaves that gauge and its busy state alone: the
    // file is written at once, without a gauge of its own.
    const bool ownGauge = gaugeOpen == 0;
    if (ownGauge)
        openScale(4);
    for (const std::string& part : lines.part) {
        if (ownGauge) {
            displayScale();
            delayMS(SAVE_STEP_MS);
        }
        file.write(part);
    }
    if (ownGauge) {
        displayScale();
        delayMS(SAVE_STEP_MS);
        closeScale(0);
    }
    return file.commit() ? 1 : 0;
}
