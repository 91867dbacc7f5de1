// The programming option dialogs and their drivers. Texts come from the string table at set-up;
// the radio button of the default choice is selected there, so OK without a click takes it.
#include "ui/progdialogs.h"
#include "ui/dialogtexts.h"

#include "app/app.h"
#include "app/frame.h"
#include "app/msgids.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "platform/messages.h"
#include "resources/ids.h"
#include "pure/filerules.h"

namespace {

constexpr unsigned long HELP_POLARITY = 16;
constexpr unsigned long HELP_SECURE = 19;
// The Help button's command id, which the polarity and secure dialogs route to CmHelp.
// TOptionsDialog uses the same number for its second button, which is no conflict because each
// dialog has its own response table.
constexpr int HELP_BUTTON = 4;

// The OK button carries IDYES here, so it reaches CmYes through the response table and not the
// base dialog's OK handling.
constexpr ControlText POLARITY_TEXTS[] = {
    {IDC_POLARITY_LABEL, 2003}, {IDC_POLARITY_HIGH, 3603}, {IDC_POLARITY_LOW, 3604},
    {IDYES, MSG_BUTTON_OK},     {IDCANCEL, MSG_BUTTON_CANCEL}, {HELP_BUTTON, MSG_BUTTON_HELP},
};
// IDYES serves as OK here too; IDOK is kept free as the result that means secure only.
constexpr ControlText SECURE_TEXTS[] = {
    {IDC_SECURE_LABEL, 2002}, {IDC_SECURE_NO, 3600},         {IDC_SECURE_YES, 3601},
    {IDC_SECURE_ONLY, 3602},  {IDYES, MSG_BUTTON_OK},        {IDCANCEL, MSG_BUTTON_CANCEL},
    {HELP_BUTTON, MSG_BUTTON_HELP},
};
constexpr ControlText VESK_TEXTS[] = {
    {IDC_VESK_LABEL, 2040}, {IDC_VESK_READ, 2042},  {IDC_VESK_WRITE, 2041},
    {IDC_VESK_READWRITE, 2043}, {IDOK, MSG_BUTTON_OK}, {IDCANCEL, MSG_BUTTON_CANCEL},
};

// The kind of security each radio button of the nested dialog stores.
struct VeskChoice {
    int id;
    short secureOption;
};
constexpr VeskChoice VESK_CHOICES[] = {
    {IDC_VESK_WRITE, 0x59},
    {IDC_VESK_READ, 0x5A},
    {IDC_VESK_READWRITE, 0x5B},
};
// Yes and Secure Only both store this value for a PLD outside the CPLD family; the dialog result
// alone tells the two apart.
constexpr short SECURE_EPLD = 0x40;

// N is deduced from the table, so a row can be added without a count to maintain. The controls
// must already exist, hence the calls after TDialog::SetupWindow.
template <size_t N>
void setTexts(TDialog& dialog, const ControlText (&texts)[N])
{
    dialog.SetCaption(TFrame::getMsg(MSG_CAPTION));
    setControlTexts(dialog, texts);
}

bool cpldSelected()
{
    // The family is looked up from the device name on every call, so the answer follows the job's
    // current device.
    return filerules::familyKind(profile.isPld, TFrame::getDeviceFamily(profile.device)) == filerules::FamilyKind::Cpld;
}

// The question dialog with its texts copied at once (getMsg's buffer is shared).
int runQuestion(TFrame& frame, int questionId, int okId, int extraId, int cancelId)
{
    auto* dialog = new TOptionsDialog(&frame, "OPTIONS_DIALOG");
    // The fields must be filled before the dialog runs, because its SetupWindow puts them into the
    // controls.
    copyText(dialog->questionText, TFrame::getMsg(questionId));
    copyText(dialog->okLabel, TFrame::getMsg(okId));
    copyText(dialog->extraLabel, TFrame::getMsg(extraId));
    copyText(dialog->cancelLabel, TFrame::getMsg(cancelId));
    return runOptionDialog(frame, dialog);
}

}  // namespace

// ---- TPolarityDialog ----

DEFINE_RESPONSE_TABLE1(TPolarityDialog, TDialog)
    EV_COMMAND(IDYES, CmYes),
    EV_COMMAND(HELP_BUTTON, CmHelp),
END_RESPONSE_TABLE;

TPolarityDialog::TPolarityDialog(TWindow* parent, const char* resName) : TDialog(parent, resName) {}
TPolarityDialog::~TPolarityDialog() = default;

void TPolarityDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    setTexts(*this, POLARITY_TEXTS);
    // The first two arguments are the ends of the id range whose buttons are cleared, the third is
    // the one checked. LOW therefore comes first although HIGH is the default.
    CheckRadioButton(IDC_POLARITY_LOW, IDC_POLARITY_HIGH, IDC_POLARITY_HIGH);
}

// The polarity is written before closing, so Cancel leaves the old one in place. HIGH stores 1 and
// closes with 6, LOW stores 0 and closes with 7: the codes are shared with TSecureDialog, but say
// nothing about security here.
void TPolarityDialog::CmYes()
{
    if (IsDlgButtonChecked(IDC_POLARITY_HIGH)) {
        profile.resetPolarity = 1;
        CloseWindow(OPTION_PROGRAM_AND_SECURE);
    } else {
        profile.resetPolarity = 0;
        CloseWindow(OPTION_PROGRAM_ONLY);
    }
}

void TPolarityDialog::CmHelp()
{
    if (TFrame* f = frameOf(this))
        f->displayHelp(HELP_POLARITY);
}

// ---- TSecureDialog ----

DEFINE_RESPONSE_TABLE1(TSecureDialog, TDialog)
    EV_COMMAND(IDYES, CmYes),
    EV_COMMAND(HELP_BUTTON, CmHelp),
END_RESPONSE_TABLE;

TSecureDialog::TSecureDialog(TWindow* parent, const char* resName) : TDialog(parent, resName) {}
TSecureDialog::~TSecureDialog() = default;

void TSecureDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    setTexts(*this, SECURE_TEXTS);
    CheckRadioButton(IDC_SECURE_ONLY, IDC_SECURE_NO, IDC_SECURE_NO);
}

// With No checked, the option becomes 0, the loop finds nothing and the result stays 7. Outside
// the CPLD family, Yes stores 0x40 and gives 6, Secure Only stores 0x40 and gives 1. For a CPLD
// the nested dialog stores the option: Yes, then Read and OK, leaves 0x5A and gives 6.
void TSecureDialog::CmYes()
{
    int result = OPTION_PROGRAM_ONLY;
    if (IsDlgButtonChecked(IDC_SECURE_NO))
        profile.secureOption = 0;
    const struct {
        int id;
        int result;
    } secureChoices[] = {{IDC_SECURE_YES, OPTION_PROGRAM_AND_SECURE}, {IDC_SECURE_ONLY, IDOK}};
    // The radio buttons exclude one another, so at most one row gets past the test and at most one
    // nested dialog opens.
    for (const auto& choice : secureChoices) {
        if (!IsDlgButtonChecked(choice.id))
            continue;
        if (!cpldSelected()) {
            profile.secureOption = SECURE_EPLD;
            result = choice.result;
        } else {
            // The nested dialog writes profile.secureOption itself, so nothing but its result is
            // needed from it before it is deleted.
            auto* vesk = new TSecureVeskDialog(this, "SECURE_VESK_DIALOG");
            const int r = vesk->Execute();
            vesk->Destroy(IDCANCEL);
            delete vesk;
            if (TWindow* parent = GetParent())
                parent->UpdateWindow();
            // Cancelling the nested dialog cancels the whole question and leaves the stored option
            // as it was; it does not return to the Yes, No and Secure Only choice.
            result = r == IDOK ? choice.result : IDCANCEL;
        }
    }
    CloseWindow(result);
}

void TSecureDialog::CmHelp()
{
    if (TFrame* f = frameOf(this))
        f->displayHelp(HELP_SECURE);
}

// ---- TSecureVeskDialog ----

DEFINE_RESPONSE_TABLE1(TSecureVeskDialog, TDialog)
    EV_COMMAND(IDOK, CmYes),
END_RESPONSE_TABLE;

TSecureVeskDialog::TSecureVeskDialog(TWindow* parent, const char* resName) : TDialog(parent, resName) {}
TSecureVeskDialog::~TSecureVeskDialog() = default;

void TSecureVeskDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    setTexts(*this, VESK_TEXTS);
    CheckRadioButton(IDC_VESK_WRITE, IDC_VESK_READWRITE, IDC_VESK_READ);
}

// The option changes on OK alone. The closing value must remain IDOK, since TSecureDialog takes
// any other result as a cancel.
void TSecureVeskDialog::CmYes()
{
    for (const VeskChoice& c : VESK_CHOICES)
        if (IsDlgButtonChecked(c.id))
            profile.secureOption = c.secureOption;
    CloseWindow(IDOK);
}

// ---- TOptionsDialog ----

DEFINE_RESPONSE_TABLE1(TOptionsDialog, TDialog)
    EV_COMMAND(OPTIONS_EXTRA_BUTTON, CmExitWithID),
END_RESPONSE_TABLE;

TOptionsDialog::TOptionsDialog(TWindow* parent, const char* resName) : TDialog(parent, resName) {}
TOptionsDialog::~TOptionsDialog() = default;

void TOptionsDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetCaption(TFrame::getMsg(MSG_CAPTION));
    // These texts come from the object's own arrays, filled by runQuestion; the caption is fetched
    // here and used at once.
    SetDlgItemText(IDC_OPTIONS_QUESTION, questionText);
    SetDlgItemText(IDOK, okLabel);
    SetDlgItemText(OPTIONS_EXTRA_BUTTON, extraLabel);
    SetDlgItemText(IDCANCEL, cancelLabel);
}

void TOptionsDialog::CmExitWithID() { CloseWindow(OPTIONS_EXTRA_BUTTON); }

// ---- drivers ----

int runOptionDialog(TFrame& frame, TDialog* dialog)
{
    // This function takes ownership: the pointer is dead on return, so a caller that needs a field
    // of the dialog cannot use it. The option dialogs fit because their choice is already in the
    // job state.
    const int result = dialog->Execute();
    dialog->Destroy(IDCANCEL);
    delete dialog;
    frame.UpdateWindow();
    return result;
}

int programOptions(TFrame& frame)
{
    // The casts give both branches the common type TDialog*, which the conditional operator needs
    // for two unrelated derived classes.
    TDialog* dialog = profile.isPld == 1 ? static_cast<TDialog*>(new TSecureDialog(&frame, "SECURE_DIALOG"))
                                         : static_cast<TDialog*>(new TPolarityDialog(&frame, "POLARITY_DIALOG"));
    const int result = runOptionDialog(frame, dialog);
    // The device area is redrawn after Cancel as well, whatever the result.
    frame.drawDeviceArea();
    return result;
}

int TFrame::displayOptions()
{
    // Continue gives 1, Retry 4 and Cancel 2.
    return runQuestion(*this, MSG_NOT_BLANK_QUESTION, MSG_BUTTON_CONTINUE, MSG_BUTTON_RETRY, MSG_BUTTON_CANCEL);
}

int TFrame::appendOptions()
{
    // Program gives 1, Create File 4 and Cancel 2.
    return runQuestion(*this, MSG_FILE_APPENDED, MSG_BUTTON_PROGRAM, MSG_BUTTON_CREATE_FILE, MSG_BUTTON_CANCEL);
}
