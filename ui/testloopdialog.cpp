#include "ui/testloopdialog.h"

#include "app/frame.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "resources/msgids.h"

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

void TTestLoopDialog::CmExecute()
{
    if (running) {
        frame_.messageBox(TFrame::getMsg(MSG_TEST_RUNNING), KIND_WARNING);
        return;
    }
    running = 1;
    runLoop();
    running = 0;
}

void TTestLoopDialog::CmHelp()
{
    if (running)
        frame_.messageBox(TFrame::getMsg(MSG_CANCEL_BEFORE_HELP), KIND_WARNING);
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
