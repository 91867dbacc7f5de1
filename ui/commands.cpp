// The frame's command handlers. Each follows one shape (commandMayRun), then runs its worker.
#include "ui/commands.h"

#include "app/frame.h"
#include "app/globals.h"
#include "app/logo.h"
#include "app/msgids.h"
#include "pure/profile.h"
#include "pure/textutil.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "resources/ids.h"
#include "resources/msgids.h"

namespace {

constexpr long LOGO_LINGER_MS = 1000;   // the last search status stays readable this long

constexpr CommandShape SELECT_DEVICE_SHAPE{true, true, 8};
constexpr CommandShape QUIT_SHAPE{false, true, 11};
constexpr CommandShape STARTUP_SHAPE{false, true, NO_HELP_TEST};
constexpr CommandShape RESET_SHAPE{false, true, 17};
constexpr CommandShape HANDLER_SHAPE{false, true, 24};
// Sound has no busy test: it may be switched while an operation runs.
constexpr CommandShape SOUND_SHAPE{false, false, 22};
// The device operations have control-bar buttons: each takes the tool tip away first.
constexpr CommandShape VERIFY_SHAPE{true, true, 23};
constexpr CommandShape LOAD_SHAPE{true, true, 13};
constexpr CommandShape BLANK_SHAPE{true, true, 4};
constexpr CommandShape SIGNATURE_SHAPE{true, true, 21};
constexpr CommandShape CHECKSUM_SHAPE{true, true, 7};

// The commands that need a selected device, and what more each needs.
struct EnableRule {
    unsigned id;
    bool handlerModeOff;  // greyed while the part handler drives the programmer
    short isPld;          // the family the command serves: 0 serial PROM, 1 PLD, ANY_FAMILY
};
constexpr short ANY_FAMILY = -1;

constexpr EnableRule ENABLE_RULES[] = {
    {CM_OPTIONSPROGRAM, false, ANY_FAMILY},   {CM_OPTIONSVERIFY, false, ANY_FAMILY},
    {CM_OPTIONSCHECKSUM, true, ANY_FAMILY},   {CM_FILECREATEFILE, true, ANY_FAMILY},
    {CM_OPTIONSLOAD, true, ANY_FAMILY},       {CM_OPTIONSBLANK, false, ANY_FAMILY},
    {CM_OPTIONSSIGNATURE, true, 1},           {CM_OPTIONSAPPEND, true, 0},
    {CM_OPTIONSHANDLEROFF, false, ANY_FAMILY}, {CM_OPTIONSHANDLERON, false, ANY_FAMILY},
    {CM_FILEDESIGNFILE, false, ANY_FAMILY},
};

// The splash caption: the version label, one blank and the program's version.
void logoCaption(const TFrame& frame, char (&caption)[128])
{
    copyText(caption, TFrame::getMsg(MSG_LOGO_CAPTION));
    appendText(caption, " ");
    appendText(caption, frame.softwareVersion);
}

}  // namespace

bool commandMayRun(TFrame& frame, const CommandShape& shape)
{
    if (shape.removesToolTip)
        frame.removeToolTip();
    if (shape.busyBeeps && (frame.busyFlag != 0 || frame.operationRunning != 0)) {
        frame.beep();
        return false;
    }
    if (shape.helpContext != NO_HELP_TEST && frame.helpMode == 1) {
        frame.displayHelp(static_cast<uint32_t>(shape.helpContext));
        frame.helpMode = 0;
        return false;
    }
    return true;
}

void runDeviceCommand(TFrame& frame, const CommandShape& shape, int commandId, int nameId, void (TFrame::*worker)())
{
    if (!commandMayRun(frame, shape))
        return;
    copyText(frame.operationName, TFrame::getMsg(nameId));
    frame.operationRunning = 1;
    (frame.*worker)();
    frame.operationRunning = 0;
    frame.lastCommand = static_cast<short>(commandId);
}

void TFrame::CmOptionsVerify()
{
    runDeviceCommand(*this, VERIFY_SHAPE, CM_OPTIONSVERIFY, MSG_OPERATION_VERIFY, &TFrame::verifyDevice);
}

void TFrame::CmOptionsLoad()
{
    runDeviceCommand(*this, LOAD_SHAPE, CM_OPTIONSLOAD, MSG_OPERATION_LOAD_MASTER, &TFrame::loadDevice);
}

void TFrame::CmOptionsBlank()
{
    runDeviceCommand(*this, BLANK_SHAPE, CM_OPTIONSBLANK, MSG_OPERATION_BLANK_CHECK, &TFrame::blankCheck);
}

void TFrame::CmOptionsSignature()
{
    runDeviceCommand(*this, SIGNATURE_SHAPE, CM_OPTIONSSIGNATURE, MSG_OPERATION_SIGNATURE, &TFrame::signatureString);
}

void TFrame::CmOptionsChecksum()
{
    runDeviceCommand(*this, CHECKSUM_SHAPE, CM_OPTIONSCHECKSUM, MSG_OPERATION_CHECKSUM, &TFrame::deviceChecksum);
}

void TFrame::CmQuit()
{
    if (!commandMayRun(*this, QUIT_SHAPE))
        return;
    quitPending = 1;
    dprint("quitPending==TRUE");
}

void TFrame::CmFileSelectDevice()
{
    if (!commandMayRun(*this, SELECT_DEVICE_SHAPE))
        return;
    selectDevice(0);
}

void TFrame::CmInitialize()
{
    if (!commandMayRun(*this, STARTUP_SHAPE))
        return;
    // Exit in the search has posted the quit message: nothing more is set up for a program that ends.
    if (initProgrammer(1) == 2)
        return;
    UpdateWindow();
    // A device that is not taken leaves -F pending for the first device dialog.
    if (argDevice[0] != '\0' && autoSelect(argDevice) == 1 && argFile[0] != '\0') {
        autoDownload(argFile);
        argFile[0] = '\0';
    }
}

void TFrame::CmReInitialize()
{
    if (!commandMayRun(*this, STARTUP_SHAPE))
        return;
    initProgrammer(0);
}

void TFrame::CmOptionsReset()
{
    if (!commandMayRun(*this, RESET_SHAPE))
        return;
    resetProgrammer();
}

void TFrame::CmOptionsHandlerOn()
{
    if (!commandMayRun(*this, HANDLER_SHAPE))
        return;
    enableHandler();
}

void TFrame::CmOptionsHandlerOff()
{
    if (!commandMayRun(*this, HANDLER_SHAPE))
        return;
    disableHandler();
}

void TFrame::CmOptionsSoundOn()
{
    if (!commandMayRun(*this, SOUND_SHAPE))
        return;
    soundFlag = 1;
    beep();  // the operator hears that sound is on
}

void TFrame::CmOptionsSoundOff()
{
    if (!commandMayRun(*this, SOUND_SHAPE))
        return;
    soundFlag = 0;
    beep();  // silent now: the same call every other refusal makes
}

void TFrame::CmAbortOperation()
{
    removeToolTip();
    // The running operation sees the flag at its next poll; with nothing running there is nothing
    // to abort.
    if (busyFlag == 1)
        abortFlag = 1;
    else
        beep();
}

void TFrame::CommandEnabler(TCommandEnabler& ce)
{
    for (const EnableRule& rule : ENABLE_RULES) {
        if (rule.id != ce.GetId())
            continue;
        bool enabled = profile.device[0] != '\0';
        if (rule.handlerModeOff && handlerMode == 1)
            enabled = false;
        if (rule.isPld != ANY_FAMILY && profile.isPld != rule.isPld)
            enabled = false;
        ce.Enable(enabled);
        return;
    }
    // Bound only to the ids above; any other stays as the library decides.
}

void TFrame::CmLogoOn()
{
    if (logoShown == 1)
        return;
    char caption[128];
    logoCaption(*this, caption);
    auto* logo = new TLogoWindow(this, caption);
    logo->Create();
    logo->Show(SW_SHOWNORMAL);
    PostMessage(WM_PAINT);
    if (TApplication* app = GetApplicationObject())
        app->PumpWaitingMessages();
    logoWindow = logo;
    logoShown = 1;
}

void TFrame::CmLogoOff()
{
    if (logoShown != 1)
        return;
    char caption[128];
    logoCaption(*this, caption);
    displayStatus(caption);
    delayMS(LOGO_LINGER_MS);
    if (logoWindow != nullptr) {
        logoWindow->Destroy();
        delete logoWindow;
    }
    logoWindow = nullptr;
    logoShown = 0;
}
