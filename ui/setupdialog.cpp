#include "ui/setupdialog.h"

#include "app/app.h"
#include "app/frame.h"

namespace {

constexpr int HELP_CONTEXT = 20;

struct ControlText {
    int id;
    int messageId;
};
constexpr ControlText TEXTS[] = {
    {10073, 4021},  // "Cannot Communicate to the Sorvik Programmer:"
    {10074, 4023},  // the four things to check
    {10075, 4024},
    {10076, 4025},
    {10077, 4026},
    {IDOK, 7010},  // "&Retry"
    {SETUP_DIALOG_SETUP, 7013},
    {SETUP_DIALOG_EXIT, 7014},
    {4, 7002},  // "&Help"
};

TFrame* frameOf(TWindow* self)
{
    if (TApp* app = theApp(); app && app->frame)
        return app->frame;
    for (TWindow* w = self->GetParent(); w; w = w->GetParent())
        if (auto* f = dynamic_cast<TFrame*>(w))
            return f;
    return nullptr;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TSetupDialog, TDialog)
    EV_COMMAND(SETUP_DIALOG_SETUP, CmSetup),
    EV_COMMAND(SETUP_DIALOG_EXIT, CmQuit),
    EV_COMMAND(4, CmHelp),
END_RESPONSE_TABLE;

TSetupDialog::TSetupDialog(TWindow* parent, const char* resName) : TDialog(parent, resName) {}

TSetupDialog::~TSetupDialog() = default;

void TSetupDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    for (const ControlText& t : TEXTS)
        SetDlgItemText(t.id, TFrame::getMsg(t.messageId));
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
