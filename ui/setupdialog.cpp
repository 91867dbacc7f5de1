// The cannot-communicate dialog and its driver. It has no close box: only its buttons and Esc end
// it, and the programmer search takes Esc as Retry.
#include "ui/setupdialog.h"
#include "ui/dialogtexts.h"

#include "app/app.h"
#include "app/frame.h"
#include "app/msgids.h"
#include "resources/ids.h"

namespace {

constexpr int HELP_CONTEXT = 20;
constexpr int HELP_BUTTON = 4;

constexpr ControlText TEXTS[] = {
    {IDC_SETUP_TITLE, MSG_CANNOT_COMMUNICATE},
    // The four things to check, in the order of their texts.
    {IDC_SETUP_HINT1, MSG_CHECK_FIRST},
    {IDC_SETUP_HINT2, MSG_CHECK_FIRST + 1},
    {IDC_SETUP_HINT3, MSG_CHECK_FIRST + 2},
    {IDC_SETUP_HINT4, MSG_CHECK_FIRST + 3},
    {IDOK, MSG_BUTTON_RETRY},
    {SETUP_DIALOG_SETUP, MSG_BUTTON_SETUP},
    {SETUP_DIALOG_EXIT, MSG_BUTTON_EXIT},
    {HELP_BUTTON, MSG_BUTTON_HELP},
};

}  // namespace

DEFINE_RESPONSE_TABLE1(TSetupDialog, TDialog)
    EV_COMMAND(SETUP_DIALOG_SETUP, CmSetup),
    EV_COMMAND(SETUP_DIALOG_EXIT, CmQuit),
    EV_COMMAND(HELP_BUTTON, CmHelp),
END_RESPONSE_TABLE;

TSetupDialog::TSetupDialog(TWindow* parent, const char* resName) : TDialog(parent, resName) {}

TSetupDialog::~TSetupDialog() = default;

void TSetupDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    setControlTexts(*this, TEXTS);
}

void TSetupDialog::CmSetup() { CloseWindow(SETUP_DIALOG_SETUP); }

void TSetupDialog::CmQuit() { CloseWindow(SETUP_DIALOG_EXIT); }

void TSetupDialog::CmHelp()
{
    if (TFrame* f = frameOf(this))
        f->displayHelp(HELP_CONTEXT);
}

int TFrame::initPortOptions()
{
    auto* dialog = new TSetupDialog(this, "SETUP_DIALOG");
    const int result = dialog->Execute();
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    return result;
}
