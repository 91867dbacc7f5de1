// The frame's command handlers. Each follows one shape (commandMayRun), then runs its worker.
#include "ui/commands.h"

#include "app/frame.h"
#include "app/globals.h"
#include "app/logo.h"
#include "app/textutil.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "resources/ids.h"

namespace {

constexpr int MSG_LOGO_CAPTION = 3026;  // "Sorvik Software Version:"
constexpr long LOGO_LINGER_MS = 1000;   // the last search status stays readable this long

constexpr CommandShape QUIT_SHAPE{false, true, 11};
constexpr CommandShape STARTUP_SHAPE{false, true, NO_HELP_TEST};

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
    if (shape.busyBeeps && frame.busyFlag != 0) {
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
    (frame.*worker)();
    frame.lastCommand = static_cast<short>(commandId);
}

void TFrame::CmQuit()
{
    if (!commandMayRun(*this, QUIT_SHAPE))
        return;
    quitPending = 1;
    dprint("quitPending==TRUE");
}

void TFrame::CmInitialize()
{
    if (!commandMayRun(*this, STARTUP_SHAPE))
        return;
    initProgrammer(1);
    UpdateWindow();
    // The command-line device and design file are taken here once device selection exists.
}

void TFrame::CmReInitialize()
{
    if (!commandMayRun(*this, STARTUP_SHAPE))
        return;
    initProgrammer(0);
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
