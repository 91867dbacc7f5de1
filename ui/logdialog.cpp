// The Lot Summary command: the lot-information dialog, then the summary printed from its hidden
// window. The lot information lives in the frame only, for the rest of the run.
#include "ui/logdialog.h"

#include "app/app.h"
#include "app/frame.h"
#include "platform/printer.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "resources/msgids.h"
#include "ui/commands.h"
#include "ui/dialogtexts.h"
#include "ui/logwin.h"

namespace {

constexpr CommandShape LOG_SHAPE{false, true, 32};

// The text lengths of the edits, the terminating zero counted, as the frame's fields hold them.
constexpr unsigned OPERATOR_NAME_LEN = sizeof(TFrame::operatorName) - 1;
constexpr unsigned OPERATOR_NUMBER_LEN = sizeof(TFrame::operatorNumber) - 1;
constexpr unsigned LOT_NUMBER_LEN = sizeof(TFrame::lotNumber) - 1;
constexpr unsigned LOT_INFO_LEN = sizeof(TFrame::lotInfo) - 1;

// Enter breaks the line while no more than this many lines are shown.
constexpr int LOT_INFO_LINES_BEFORE_BEEP = 5;

constexpr ControlText TEXTS[] = {
    {IDC_LOG_OPERATORNAMELABEL, MSG_LOG_OPERATOR_NAME},
    {IDC_LOG_OPERATORNUMBERLABEL, MSG_LOG_OPERATOR_NUMBER},
    {IDC_LOG_LOTNUMBERLABEL, MSG_LOG_LOT_NUMBER},
    {IDC_LOG_LOTINFOLABEL, MSG_LOG_LOT_INFO},
    {IDOK, MSG_BUTTON_OK},
    {IDCANCEL, MSG_BUTTON_CANCEL},
};

}  // namespace

DEFINE_RESPONSE_TABLE1(TInfoEdit, TEdit)
    EV_WM_KEYDOWN,
END_RESPONSE_TABLE;

TInfoEdit::TInfoEdit(TFrame& frame, TWindow* parent, int resourceId, unsigned textLen)
    : TEdit(parent, resourceId, textLen), frame_(frame)
{
}

void TInfoEdit::EvKeyDown(UINT key, UINT, UINT)
{
    if (key != VK_RETURN) {
        DefaultProcessing();
        return;
    }
    if (GetNumLines() > LOT_INFO_LINES_BEFORE_BEEP) {
        frame_.beep();
        return;
    }
    Insert("\r");
    Insert("\n");
}

DEFINE_RESPONSE_TABLE1(TLogDialog, TDialog)
    EV_COMMAND(IDOK, CmOK),
    EV_COMMAND(CM_INIT, CmInit),
END_RESPONSE_TABLE;

TLogDialog::TLogDialog(TFrame& frame, const char* resName)
    : TDialog(&frame, resName),
      frame_(frame),
      operatorName_(new TEdit(this, IDC_LOG_OPERATORNAME, OPERATOR_NAME_LEN)),
      operatorNumber_(new TEdit(this, IDC_LOG_OPERATORNUMBER, OPERATOR_NUMBER_LEN)),
      lotNumber_(new TEdit(this, IDC_LOG_LOTNUMBER, LOT_NUMBER_LEN)),
      lotInfo_(new TInfoEdit(frame, this, IDC_LOG_LOTINFO, LOT_INFO_LEN))
{
}

TLogDialog::~TLogDialog()
{
    delete operatorName_;
    delete operatorNumber_;
    delete lotNumber_;
    delete lotInfo_;
}

void TLogDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetCaption(TFrame::getMsg(MSG_LOG_CAPTION));
    setControlTexts(*this, TEXTS);
    // The dialog always opens empty: the previous lot's texts are not offered again.
    for (TEdit* edit : {operatorName_, operatorNumber_, lotNumber_, static_cast<TEdit*>(lotInfo_)})
        edit->SetWindowText("");
    PostMessage(WM_COMMAND, CM_INIT);
}

void TLogDialog::CmInit() { operatorName_->SetFocus(); }

void TLogDialog::CmOK()
{
    operatorName_->GetText(frame_.operatorName, sizeof frame_.operatorName);
    operatorNumber_->GetText(frame_.operatorNumber, sizeof frame_.operatorNumber);
    lotNumber_->GetText(frame_.lotNumber, sizeof frame_.lotNumber);
    lotInfo_->GetText(frame_.lotInfo, sizeof frame_.lotInfo);
    TDialog::CmOk();
}

int TFrame::printLog()
{
    auto* dialog = new TLogDialog(*this, "LOG_DIALOG");
    const int result = dialog->Execute();
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    return result;
}

void TFrame::CmFileLog()
{
    if (!commandMayRun(*this, LOG_SHAPE)) {
        // After the busy beep the frame takes the focus back; after help the help window keeps it.
        if (busyFlag != 0)
            SetFocus();
        return;
    }
    const int result = printLog();
    if (printer && result == IDOK) {
        // The summary is drawn by a window that is never shown; its client area is the page.
        auto* window = new LogWin(this, "");
        window->Create();
        window->Show(SW_HIDE);
        // The print job carries this title, as it always has.
        auto* printout = new TWindowPrintout(getMsg(MSG_DEVICE_CHECKSUM_TITLE), window);
        printout->SetBanding(true);
        printer->Print(window, *printout, true);
        delete printout;
        window->Destroy();
        delete window;
    }
    SetFocus();
}
