// Setting the programmer up for a device: the job reset, the choice of the gate-array
// configuration file (pure/gtrchoice.h decides, the adapter and the file system are asked here),
// the configuration exchange and the algorithm download behind it.
//
// The configuration goes out with flow control off (the programmer cannot signal while its gate
// array is being loaded), so every way out of the exchange switches it back on. The whole set-up
// runs with noPump: Esc is watched, nothing else is dispatched, so no command can start under it.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/frame.h"
#include "app/globals.h"
#include "app/msgids.h"
#include "app/profile.h"
#include "platform/diagnostics.h"
#include "platform/serialkit.h"
#include "platform/system.h"
#include "pure/gtrchoice.h"
#include "pure/protocol.h"
#include "pure/textutil.h"
#include "resources/ids.h"

namespace {

constexpr short CONFIG_STATUS_WAIT_MS = 12000;
constexpr long FLOW_SWITCH_SETTLE_MS = 10;
constexpr long ABORT_SETTLE_MS = 100;
constexpr long ALGORITHM_AFTER_CONFIG_MS = 250;
constexpr uint8_t CONFIG_STATUS_OK = 0;

// True when path names a regular file.
bool fileExists(const char* path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// appDir, the separator and a file name.
void programFile(const TFrame& f, char (&path)[FILE_PATH_SIZE], const char* name)
{
    copyText(path, f.appDir);
    appendText(path, "/");
    appendText(path, name);
}

// RTS/CTS flow control on or off, and the pause the line needs after the switch.
void flowControl(TFrame& f, bool on)
{
    if (f.gfLs) {
        if (on)
            f.gfLs->SetHandShake(GF_IN_RTS, GF_OUT_CTS);
        else
            f.gfLs->SetHandShake(0, 0);
    }
    f.delayMS(FLOW_SWITCH_SETTLE_MS);
}

}  // namespace

short TFrame::downloadGATRAandAlgo(const char* device)
{
    noPump = 1;
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // A set-up is a transfer: it starts and ends without an abort pending, so that a Cancel in the
    // handshake's prompt does not leave the link refusing every later byte.
    abortFlag = 0;

    // The job of the previous device goes; its counts stay.
    if (profile.isPld == 1)
        profile.secureOption = 0;
    else
        profile.resetPolarity = 2;
    profile.designFile[0] = '\0';
    masterLoaded = 0;
    profile.promptAtProgramming = 1;
    profile.devChecksum[0] = '\0';
    profile.fileChecksum[0] = '\0';
    profile.quantity = 1;
    drawQuantity();
    drawDeviceArea();

    char algoPath[FILE_PATH_SIZE];
    programFile(*this, algoPath, getDeviceAlgo(device));
    appendText(algoPath, ".ALG");
    char configPath[FILE_PATH_SIZE];
    processGatraFile(device, configPath);

    openScale(getFileLength(algoPath, getFileFormat(algoPath)) + getFileLength(configPath, getFileFormat(configPath)));
    short result = 0;
    if (reconfigureGATRA(configPath) == 1) {
        delayMS(ALGORITHM_AFTER_CONFIG_MS);
        if (binaryDownload(algoPath, 0, algoAddress) == 1) {
            sendHandlerCommand();  // its failure has been shown; the device is set up all the same
            result = 1;
        }
    } else {
        warnMessage(MSG_CANNOT_RECONFIGURE);
    }
    closeScale(0);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    abortFlag = 0;
    noPump = 0;
    if (result == 0)
        resetMenu();
    return result;
}

void TFrame::processGatraFile(const char* device, char (&path)[FILE_PATH_SIZE])
{
    path[0] = '\0';
    const char* name = device ? device : "";
    if (gtr::asksAdapter(name)) {
        for (;;) {
            unsigned char id = 0;
            if (readIDReg(&id) != 1)
                return;
            const gtr::AdapterChoice choice = gtr::adapterChoice(name, id);
            if (choice.verdict == gtr::AdapterVerdict::AskAgain) {
                // OK, or the programmer's start request, once the operator has inserted one.
                if (messageBox(getMsg(MSG_NO_ADAPTER_PRESENT), KIND_INFORMATION) == IDCANCEL)
                    return;
                continue;
            }
            if (choice.verdict == gtr::AdapterVerdict::AdapterFile)
                programFile(*this, path, choice.file);
            break;
        }
    }
    if (path[0] == '\0') {
        programFile(*this, path, gtr::deviceFile(name).c_str());
        // Whether the family file exists is for the configuration exchange to find out.
        if (!fileExists(path))
            programFile(*this, path, gtr::familyFile(profile.isPld, getDeviceFamily(name)));
    }
    formatText(traceBuf, "gatraFile->%s", path);
    dprint(traceBuf);
}

short TFrame::reconfigureGATRA(const char* path)
{
    short result = 0;
    if (connectTest(1) == 1) {
        const uint32_t length = getFileLength(path, getFileFormat(path));
        if (length != 0) {
            FILE* file = std::fopen(path, "rb");
            if (file == nullptr) {
                platform::reportUnreadableFile(path);
                warnMessage(MSG_FILE_OPEN, false);
            } else {
                txChar(CMD_CONFIGURE_GATE_ARRAY);
                rxChar();  // the programmer is ready; the byte is not examined
                flowControl(*this, false);
                int c = 0;
                while (abortFlag == 0 && (c = std::fgetc(file)) != EOF) {
                    displayScale();
                    txChar(static_cast<unsigned char>(c));
                }
                std::fclose(file);
                if (abortFlag != 0) {
                    // No abort byte: the programmer drops a configuration that stops short.
                    if (gfCp)
                        gfCp->TXFlush();
                    delayMS(ABORT_SETTLE_MS);
                    if (gfCp)
                        gfCp->RXFlush(0);
                    abortFlag = 0;
                } else if (waitForRx(CONFIG_STATUS_WAIT_MS) == 1 && rxChar() == CONFIG_STATUS_OK) {
                    result = 1;
                }
            }
        }
    }
    flowControl(*this, true);
    return result;
}
