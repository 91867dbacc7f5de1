#include "ui/msgdialogs.h"
#include "app/msgids.h"

#include "app/frame.h"
#include "app/messages.h"
#include "app/timer.h"
#include "app/app.h"
#include "pure/protocol.h"
#include "pure/textutil.h"
#include "platform/controls.h"
#include "platform/observer.h"
#include "platform/system.h"
#include "platform/wait.h"
#include "resources/ids.h"
#include "resources/msgids.h"

namespace {

// Caption, question, question-mark icon and button labels of the MSG_BOX template.
void setQuestionTexts(TDialog& dialog, const char* question, int okTextId, int cancelTextId)
{
    dialog.SetCaption(loadMsg(MSG_CAPTION));
    dialog.SetDlgItemText(IDC_MSGBOX_TEXT, question);
    dialog.SetDlgItemText(IDOK, loadMsg(okTextId));
    dialog.SetDlgItemText(IDCANCEL, loadMsg(cancelTextId));
    dialog.SendDlgItemMessage(IDC_MSGBOX_ICON, STM_SETICON, static_cast<WPARAM>(LoadIcon(nullptr, IDI_QUESTION)));
}

}  // namespace

MessageKindLook messageKindLook(int kind)
{
    switch (kind) {
    case 1:
        return {MSG_WARNING, IDI_EXCLAMATION};
    case 2:
        return {MSG_CAPTION, IDI_QUESTION};
    case 3:
        return {MSG_CAPTION, IDI_ASTERISK};
    default:
        return {MSG_CAPTION, IDI_APPLICATION};
    }
}

// ---- TMessageDialog ----

DEFINE_RESPONSE_TABLE1(TMessageDialog, TDialog)
EV_COMMAND(IDOK, CmOkCmd),
EV_COMMAND(IDCANCEL, CmCancelCmd),
END_RESPONSE_TABLE;

TMessageDialog::TMessageDialog(TWindow* parent, const char* resName, const char* text, int kind)
    : TDialog(parent, resName), status(0), kind(static_cast<short>(kind))
{
    copyText(messageText, text);
}

TMessageDialog::~TMessageDialog() = default;

void TMessageDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    MessageKindLook look = messageKindLook(kind);
    SetCaption(loadMsg(look.captionId));
    SetDlgItemText(IDC_MESSAGE_TEXT, messageText);
    SetDlgItemText(IDOK, loadMsg(MSG_BUTTON_OK));
    SendDlgItemMessage(IDC_MESSAGE_ICON, STM_SETICON, static_cast<WPARAM>(LoadIcon(nullptr, look.iconId)));
    status = MESSAGE_PENDING;
}

void TMessageDialog::Destroy(int retVal)
{
    status = IDCANCEL;
    TDialog::Destroy(retVal);
}

void TMessageDialog::CmOkCmd()
{
    status = IDOK;
}

void TMessageDialog::CmCancelCmd()
{
    status = IDCANCEL;
}

// ---- TMsgBoxDialog and TEraseDialog ----

TMsgBoxDialog::TMsgBoxDialog(TWindow* parent, const char* resName, const char* text) : TDialog(parent, resName)
{
    copyText(questionText, text);
}

TMsgBoxDialog::~TMsgBoxDialog() = default;

void TMsgBoxDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    setQuestionTexts(*this, questionText, MSG_BUTTON_OK, MSG_BUTTON_CANCEL);
}

TEraseDialog::TEraseDialog(TWindow* parent, const char* resName, const char* text) : TDialog(parent, resName)
{
    copyText(questionText, text);
}

TEraseDialog::~TEraseDialog() = default;

void TEraseDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    setQuestionTexts(*this, questionText, MSG_BUTTON_ERASE, MSG_BUTTON_NO);
}

// ---- drivers ----

int runMessageDialog(TWindow* parent, const char* text, int kind, const MessageDialogLine& line)
{
    auto* dialog = new TMessageDialog(parent, "MESSAGE_BOX", text, kind);
    int result = IDCANCEL;
    if (dialog->Create()) {
        dialog->Show(SW_SHOWNORMAL);
        SetSysModalWindow(dialog);
        while (dialog->status == MESSAGE_PENDING) {
            bool handled = false;
            MSG msg;
            if (PeekMessage(msg, dialog, 0, 0, PM_REMOVE)) {
                handled = true;
                if (!IsDialogMessage(dialog, msg)) {
                    TranslateMessage(msg);
                    DispatchMessage(msg);
                }
            }
            if (line.ready && line.ready()) {
                handled = true;
                int b = line.read ? line.read() : -1;
                if (b == START_REQUEST)
                    dialog->status = IDOK;
            }
            if (!handled && dialog->status == MESSAGE_PENDING) {
                // Nothing for the box right now: sleep until input, a posted message or a byte
                // arrives (a bounded slice), letting the operator's watcher see the box first.
                platform::announceShownDialogs();
                // What the announcement brought is taken first; the wait is for what comes next.
                if (platform::queuedMessageCount(dialog) == 0)
                    platform::waitForNextInput();
            }
        }
        result = dialog->status;
        // Destroying sets the status to 2; the result is already taken (and reported as it is).
        dialog->Destroy(result);
    }
    delete dialog;
    return result;
}

int runQuestionDialog(TDialog* dialog)
{
    int result = dialog->Execute();
    dialog->Destroy(IDCANCEL);
    delete dialog;
    return result;
}

// ---- the frame's message dialogs ----

int TFrame::messageDialog(const char* text, int kind)
{
    MessageDialogLine line{[this] { return rxCharReady() == 1; }, [this] { return static_cast<int>(rxChar()); }};
    int result = runMessageDialog(this, text, kind, line);
    // The main screen under the box is repainted before the caller goes on.
    UpdateWindow();
    return result;
}

int TFrame::msgBox(const char* text)
{
    int result = runQuestionDialog(new TMsgBoxDialog(this, "MSG_BOX", text));
    UpdateWindow();
    return result;
}

int TFrame::eraseDialog(const char* text)
{
    timer->stopTimer();
    int result = runQuestionDialog(new TEraseDialog(this, "MSG_BOX", text));
    UpdateWindow();
    // A fresh full period: the operation gets its whole time again after the answer.
    timer->restartTimer();
    return result;
}
