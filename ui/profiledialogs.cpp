// The profile option dialogs and the option's driver. What they show and store depends on the
// family only, one table row per family kind; profile creation keeps the job state aside and puts
// it back, so what they store lasts only for the profile being made.
#include "ui/profiledialogs.h"
#include "ui/dialogtexts.h"

#include "app/app.h"
#include "app/frame.h"
#include "app/msgids.h"
#include "platform/controls.h"
#include "pure/filerules.h"
#include "pure/profilefile.h"
#include "resources/ids.h"

namespace {


using Kind = filerules::FamilyKind;

Kind kindOfJob() { return filerules::familyKind(profile.isPld, TFrame::getDeviceFamily(profile.device)); }

// What the option dialog shows for a kind.
struct FeatureLook {
    Kind kind;
    int familyText;  // control 10060
    int firstText;   // radio button 10058, preselected
    int secondText;  // radio button 10059
};
constexpr FeatureLook FEATURE_LOOKS[] = {
    {Kind::SerialProm, MSG_FAMILY_SPROM, MSG_POLARITY_ACTIVE_HIGH, MSG_POLARITY_ACTIVE_LOW},
    {Kind::Cpld, MSG_FAMILY_CPLD, MSG_DO_NOT_SECURE, MSG_SECURE_DEVICES},
    {Kind::OtherPld, MSG_FAMILY_EPLD, MSG_DO_NOT_SECURE, MSG_SECURE_DEVICES},
};

// The summary's option row for a kind: its label and the value text of the option.
struct OptionValueText {
    short value;
    int text;
};
struct SummaryLook {
    Kind kind;
    int label;                       // control 10054
    OptionValueText values[4];       // by the option's value; the last row is what any other gives
    int valueCount;
};
constexpr SummaryLook SUMMARY_LOOKS[] = {
    // HIGH, else LOW
    {Kind::SerialProm, MSG_LABEL_RESET_POLARITY, {{profilefile::POLARITY_HIGH, MSG_POLARITY_HIGH}, {0, MSG_POLARITY_LOW}}, 2},
    // WRITE, READ, READ AND WRITE, NO
    {Kind::Cpld,
     MSG_LABEL_SECURED,
     {{profilefile::SECURE_WRITE, MSG_SECURE_WRITE},
      {profilefile::SECURE_READ, MSG_SECURE_READ},
      {profilefile::SECURE_READ_WRITE, MSG_SECURE_READ_WRITE},
      {profilefile::SECURE_NONE, MSG_NO}},
     4},
    // YES, else NO
    {Kind::OtherPld, MSG_LABEL_DEVICE_SECURED, {{profilefile::SECURE_YES, MSG_YES}, {0, MSG_NO}}, 2},
};

template <typename Look, size_t N>
const Look& lookOf(const Look (&looks)[N], Kind kind)
{
    for (const Look& l : looks)
        if (l.kind == kind)
            return l;
    return looks[0];
}

int summaryValueText(const SummaryLook& look, short value)
{
    for (int i = 0; i < look.valueCount; ++i)
        if (look.values[i].value == value)
            return look.values[i].text;
    return look.values[look.valueCount - 1].text;
}

constexpr ControlText SUMMARY_TEXTS[] = {
    {IDC_SAVEPROFILE_TITLE, MSG_PROFILE_SETTINGS},
    {IDC_SAVEPROFILE_DEVICELABEL, MSG_LABEL_DEVICE},
    {IDC_SAVEPROFILE_DESIGNFILELABEL, MSG_LABEL_DESIGN_FILE},
    {IDC_SAVEPROFILE_QUESTION, MSG_SAVE_SETTINGS_QUESTION},
    {IDOK, MSG_BUTTON_OK},
    {SAVE_PROFILE_CHANGE, MSG_BUTTON_CHANGE},
    {IDCANCEL, MSG_BUTTON_CANCEL},
};

}  // namespace

// ---- TProfileFeatureDialog ----

DEFINE_RESPONSE_TABLE1(TProfileFeatureDialog, TDialog)
    EV_COMMAND(IDOK, CmOK),
END_RESPONSE_TABLE;

TProfileFeatureDialog::TProfileFeatureDialog(TWindow* parent, const char* resName)
    : TDialog(parent, resName), optionChoice(0)
{
}

TProfileFeatureDialog::~TProfileFeatureDialog() = default;

void TProfileFeatureDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    const FeatureLook& look = lookOf(FEATURE_LOOKS, kindOfJob());
    SetCaption(TFrame::getMsg(MSG_FEATURE_CAPTION));
    SetDlgItemText(IDC_FEATURE_FAMILY, TFrame::getMsg(look.familyText));
    SetDlgItemText(IDC_FEATURE_FIRST, TFrame::getMsg(look.firstText));
    SetDlgItemText(IDC_FEATURE_SECOND, TFrame::getMsg(look.secondText));
    SetDlgItemText(IDOK, TFrame::getMsg(MSG_BUTTON_OK));
    SetDlgItemText(IDCANCEL, TFrame::getMsg(MSG_BUTTON_CANCEL));
    CheckRadioButton(IDC_FEATURE_FIRST, IDC_FEATURE_SECOND, IDC_FEATURE_FIRST);
}

void TProfileFeatureDialog::CmOK()
{
    optionChoice = IsDlgButtonChecked(IDC_FEATURE_FIRST) == BF_CHECKED ? 0 : 1;
    TDialog::CmOk();
}

int TFrame::profileOptions()
{
    displayStatus(getMsg(MSG_STATUS_OPTIONS));
    auto* dialog = new TProfileFeatureDialog(this, "FEATURE_DIALOG");
    const int result = dialog->Execute();
    if (result == IDOK) {
        const bool first = dialog->optionChoice == 0;
        if (profile.isPld == 0)
            profile.resetPolarity = first ? profilefile::POLARITY_HIGH : profilefile::POLARITY_LOW;
        else
            profile.secureOption = first ? profilefile::SECURE_NONE : profilefile::SECURE_YES;
    }
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    return result;
}

// ---- TSaveSettingsDialog ----

DEFINE_RESPONSE_TABLE1(TSaveSettingsDialog, TDialog)
    EV_COMMAND(SAVE_PROFILE_CHANGE, CmNO),
END_RESPONSE_TABLE;

TSaveSettingsDialog::TSaveSettingsDialog(TWindow* parent, const char* resName) : TDialog(parent, resName) {}

TSaveSettingsDialog::~TSaveSettingsDialog() = default;

void TSaveSettingsDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetCaption(TFrame::getMsg(MSG_CAPTION));
    setControlTexts(*this, SUMMARY_TEXTS);
    SetDlgItemText(IDC_SAVEPROFILE_DEVICE, profile.device);
    SetDlgItemText(IDC_SAVEPROFILE_DESIGNFILE, profile.designFile);
    const Kind kind = kindOfJob();
    const SummaryLook& look = lookOf(SUMMARY_LOOKS, kind);
    const short option = kind == Kind::SerialProm ? profile.resetPolarity : profile.secureOption;
    SetDlgItemText(IDC_SAVEPROFILE_OPTIONLABEL, TFrame::getMsg(look.label));
    SetDlgItemText(IDC_SAVEPROFILE_OPTION, TFrame::getMsg(summaryValueText(look, option)));
}

void TSaveSettingsDialog::CmNO() { CloseWindow(SAVE_PROFILE_CHANGE); }
