// The state machine shared by the diagnostics and calibration dialogs.
#include "ui/testloopdialog.h"

#include "app/frame.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "ui/msgdialogs.h"
#include "app/msgids.h"

DEFINE_RESPONSE_TABLE1(TTestLoopDialog, TDialog)
    EV_COMMAND(IDOK, CmExecute),
    EV_COMMAND(IDC_HELP_BUTTON, CmHelp),
    EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

TTestLoopDialog::TTestLoopDialog(TFrame& frame, const char* resName, uint32_t helpContext)
    : TDialog(&frame, resName), frame_(frame), helpContext_(helpContext)
{
}

TTestLoopDialog::~TTestLoopDialog() = default;

void TTestLoopDialog::Destroy(int retVal)
{
    if (running) {
        MessageBeep(0);
        return;
    }
    TDialog::Destroy(retVal);
}

namespace {

// The answers while the loop runs are shown in the usual message box, but one that leaves the
// serial line alone: the bytes waiting there are the running loop's replies, and a box that took
// them would leave the loop waiting for them for ever.
void tellWhileRunning(TFrame& frame, int messageId)
{
    const MessageDialogLine untouched{[] { return false; }, [] { return 0; }};
    runMessageDialog(&frame, TFrame::getMsg(messageId), KIND_WARNING, untouched);
    frame.UpdateWindow();
}

}  // namespace

void TTestLoopDialog::CmExecute()
{
    if (running) {
        tellWhileRunning(frame_, MSG_TEST_RUNNING);
        return;
    }
    running = 1;
    runLoop();
    running = 0;
}

void TTestLoopDialog::CmHelp()
{
    if (running)
        tellWhileRunning(frame_, MSG_CANCEL_BEFORE_HELP);
    else
        frame_.displayHelp(helpContext_);
}

void TTestLoopDialog::CmCancel()
{
    if (running)
        running = 0;
    else
        PostMessage(WM_CLOSE);
}
