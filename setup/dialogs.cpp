// The installer's own dialogs. Their texts come from the installer's string table; unlike the
// application's message boxes they are ordinary modal dialogs without a caption (the status dialog
// is modeless and lives as long as the copying).
#include "setup/setup.h"

#include "pure/textutil.h"
#include "platform/system.h"
#include "resources/setup_ids.h"

#include <cstring>

namespace setupapp {

namespace {

int iconForKind(int kind)
{
    switch (kind) {
    case 1: return IDI_EXCLAMATION;
    case 2: return IDI_QUESTION;
    case 3: return IDI_ASTERISK;
    default: return IDI_APPLICATION;
    }
}

}  // namespace

// ---- TDirectoryDialog ----

DEFINE_RESPONSE_TABLE1(TDirectoryDialog, TDialog)
EV_COMMAND(CM_DIRINIT, CmInit),
EV_COMMAND(IDOK, CmOK),
END_RESPONSE_TABLE;

TDirectoryDialog::TDirectoryDialog(TWindow* parent, const char* resName)
    : TDialog(parent, resName), edit(new TEdit(this, IDC_DIR_EDIT, DIR_TEXT_SIZE))
{
}

TDirectoryDialog::~TDirectoryDialog() = default;  // the edit goes with the dialog, as its child

void TDirectoryDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetCaption(TFrame::getMsg(MSG_DIR_CAPTION));
    SetDlgItemText(IDC_DIR_SOURCELABEL, TFrame::getMsg(MSG_SOURCE_LABEL));
    char source[PATH_SIZE + 1];
    copyText(source, sourceDir);
    appendText(source, "/");
    SetDlgItemText(IDC_DIR_SOURCE, source);
    SetDlgItemText(IDC_DIR_DESTLABEL, TFrame::getMsg(MSG_DEST_LABEL));
    SetDlgItemText(IDOK, TFrame::getMsg(MSG_SETUP_OK));
    SetDlgItemText(IDCANCEL, TFrame::getMsg(MSG_SETUP_CANCEL));
    edit->SetText(destDir);
    PostMessage(WM_COMMAND, CM_DIRINIT);
}

void TDirectoryDialog::CmInit()
{
    edit->SetText(destDir);
    edit->SetSelection(0, static_cast<int>(std::strlen(destDir)) + 1);
    edit->SetFocus();
}

void TDirectoryDialog::CmOK()
{
    edit->GetText(pathText, static_cast<int>(sizeof pathText));
    TDialog::CmOk();
}

// ---- TMessageDialog and TMsgBoxDialog ----

TMessageDialog::TMessageDialog(TWindow* parent, const char* resName, const char* text, int kind)
    : TDialog(parent, resName), kind(static_cast<short>(kind))
{
    copyText(messageText, text);
}

TMessageDialog::~TMessageDialog() = default;

void TMessageDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetDlgItemText(IDC_MESSAGE_TEXT, messageText);
    SetDlgItemText(IDOK, TFrame::getMsg(MSG_SETUP_OK));
    SendDlgItemMessage(IDC_MESSAGE_ICON, STM_SETICON, static_cast<WPARAM>(LoadIcon(nullptr, iconForKind(kind))));
}

TMsgBoxDialog::TMsgBoxDialog(TWindow* parent, const char* resName, const char* text) : TDialog(parent, resName)
{
    copyText(questionText, text);
}

TMsgBoxDialog::~TMsgBoxDialog() = default;

void TMsgBoxDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetDlgItemText(IDC_MSGBOX_TEXT, questionText);
    SetDlgItemText(IDOK, TFrame::getMsg(MSG_SETUP_YES));
    SetDlgItemText(IDCANCEL, TFrame::getMsg(MSG_SETUP_NO));
    SendDlgItemMessage(IDC_MSGBOX_ICON, STM_SETICON, static_cast<WPARAM>(LoadIcon(nullptr, IDI_QUESTION)));
}

// ---- TStatusDialog ----

DEFINE_RESPONSE_TABLE1(TStatusDialog, TDialog)
EV_COMMAND(IDCANCEL, CmAbort),
END_RESPONSE_TABLE;

TStatusDialog::TStatusDialog(TWindow* parent, const char* resName) : TDialog(parent, resName) {}

TStatusDialog::~TStatusDialog() = default;

void TStatusDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetDlgItemText(IDCANCEL, TFrame::getMsg(MSG_SETUP_CANCEL));
}

void TStatusDialog::CmAbort()
{
    if (setupFrame != nullptr)
        setupFrame->abortFlag = 1;
}

}  // namespace setupapp
