// The profile option dialog and the profile summary on the running frame: texts and preselection by
// family, what each choice stores (and that Cancel stores nothing), the summary's option row for
// each family, and the results of its three buttons.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/frame.h"
#include "app/profile.h"
#include "platform/dialog.h"
#include "platform/gadgets.h"
#include "platform/messages.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "support/frame_tests.h"
#include "ui/profiledialogs.h"

namespace {

// Device and family values go straight into the global profile, a dialog runs against queued
// answers, and the profile and the recorded window texts are compared with a table row. The
// selection has to be made before the dialog opens, because the family decides which texts and
// which profile field are used. The option tests go through the frame's own profileOptions; the
// summary tests build TSaveSettingsDialog themselves and delete it after Execute. Answers are
// queued before the dialog starts, since Execute returns only once it is closed.
void selectDevice(const char* device, const char* family, short isPld)
{
    copyText(profile.device, device);
    copyText(profile.family, family);
    profile.isPld = isPld;
}

// A row gives the selected device, the texts expected for its family, the operator's choice and
// both profile fields afterwards. A field the family does not use is expected to keep the value
// the test put there.
struct OptionCase {
    const char* name;
    const char* device;
    const char* family;
    short isPld;
    const char* familyText;
    const char* first;
    const char* second;
    // False leaves the radio buttons alone, so OK then stores the preselected first choice.
    bool chooseSecond;
    int answer;  // IDOK or IDCANCEL
    short polarityAfter;
    short secureAfter;
};

// Lets a failing case print its name instead of a dump of the row's bytes.
std::ostream& operator<<(std::ostream& os, const OptionCase& c) { return os << c.name; }

class ProfileOptions : public testsupport::RunningFrameTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(ProfileOptions, ShowTheFamilysChoiceAndStoreIt)
{
    const OptionCase& c = GetParam();
    selectDevice(c.device, c.family, c.isPld);
    // 2 is neither of the values a choice stores (1 or 0), so an untouched polarity can be told
    // from a stored one.
    profile.resetPolarity = 2;
    profile.secureOption = 0x11;  // neither choice: shows what is stored
    bool firstPreselected = false;
    // This step is queued ahead of the check below, so it sees the preselection before the
    // operator changes it. The reference lets the later steps join the same script.
    auto& script = b.op.onDialog("FEATURE_DIALOG").then([&](TDialog& d) {
        firstPreselected = d.IsDlgButtonChecked(IDC_FEATURE_FIRST) == 1 && d.IsDlgButtonChecked(IDC_FEATURE_SECOND) == 0;
    });
    if (c.chooseSecond)
        script.check(IDC_FEATURE_SECOND);
    script.press(c.answer);

    // The return value is the id of the pressed button, so Cancel can be told from OK by the
    // caller.
    EXPECT_EQ(f->profileOptions(), c.answer);
    EXPECT_EQ(f->statusBar->GetHintText(), std::string("Selects Device Specific Options"));

    EXPECT_TRUE(firstPreselected);
    // The last window recorded is the one just closed, whatever the frame showed earlier.
    const auto& seen = b.op.seen().back();
    EXPECT_EQ(seen.caption, "Options Dialog");
    const std::map<int, std::string> texts{{IDC_FEATURE_FAMILY, c.familyText},
                                           {IDC_FEATURE_FIRST, c.first},
                                           {IDC_FEATURE_SECOND, c.second},
                                           {IDOK, "OK"},
                                           {IDCANCEL, "Cancel"}};
    // Comparing whole maps also catches a control that is missing or one that should not be there.
    EXPECT_EQ(seen.texts, texts);
    EXPECT_EQ(profile.resetPolarity, c.polarityAfter);
    EXPECT_EQ(profile.secureOption, c.secureAfter);
}

constexpr const char* HIGH = "Reset Polarity Active High";
constexpr const char* LOW = "Reset Polarity Active Low";
constexpr const char* NOT_SECURE = "Do Not Secure Device(s)";
constexpr const char* SECURE = "Secure Device(s)";

// ZRSELK rows change only resetPolarity: first choice 1, second 0. The PLD rows change only
// secureOption: first choice 0, second 0x40. Cancel rows pick the second choice as well and still
// expect the starting values 2 and 0x11, so a dialog that stored on selection would fail.
INSTANTIATE_TEST_SUITE_P(
    Families, ProfileOptions,
    testing::Values(
        OptionCase{"SerialPromHigh", "ZRS256", "ZRSELK", 0, "ZRSELK", HIGH, LOW, false, IDOK, 1, 0x11},
        OptionCase{"SerialPromLow", "ZRS256", "ZRSELK", 0, "ZRSELK", HIGH, LOW, true, IDOK, 0, 0x11},
        OptionCase{"SerialPromCancel", "ZRS256", "ZRSELK", 0, "ZRSELK", HIGH, LOW, true, IDCANCEL, 2, 0x11},
        OptionCase{"EpldNotSecured", "ZRBMED", "ZRBREM", 1, "ZRBREM", NOT_SECURE, SECURE, false, IDOK, 2, 0},
        OptionCase{"EpldSecured", "ZRBMED", "ZRBREM", 1, "ZRBREM", NOT_SECURE, SECURE, true, IDOK, 2, 0x40},
        // The CPLD family is told by the database's family of the device, not by the job's field.
        OptionCase{"CpldSecured", "ZRCMID", "zrcadw", 1, "ZRCADW", NOT_SECURE, SECURE, true, IDOK, 2, 0x40},
        OptionCase{"CpldCancel", "ZRCMID", "ZRCADW", 1, "ZRCADW", NOT_SECURE, SECURE, true, IDCANCEL, 2, 0x11}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// Both option fields are set in each row, but the family decides which of them the summary's
// option row shows.
struct SummaryCase {
    const char* name;
    const char* device;
    const char* family;
    short isPld;
    short resetPolarity;
    short secureOption;
    const char* label;
    const char* value;
};

class ProfileSummary : public testsupport::RunningFrameTest, public testing::WithParamInterface<SummaryCase> {};

TEST_P(ProfileSummary, ShowsDeviceDesignFileAndTheFamilysOption)
{
    const SummaryCase& c = GetParam();
    selectDevice(c.device, c.family, c.isPld);
    copyText(profile.designFile, "TOP.MCS");
    profile.resetPolarity = c.resetPolarity;
    profile.secureOption = c.secureOption;
    b.op.onDialog("SAVE_PROFILE_DIALOG").press(IDOK);
    // The dialog is made for one Execute and deleted by the test afterwards; what it showed is
    // read from the operator's record, not from the deleted object.
    auto* dialog = new TSaveSettingsDialog(f, "SAVE_PROFILE_DIALOG");
    EXPECT_EQ(dialog->Execute(), IDOK);
    delete dialog;

    const auto& seen = b.op.seen().back();
    EXPECT_EQ(seen.caption, "Dovrel Sorvik Programmer");
    // The leading spaces of the labels are part of the comparison, so changed padding fails the
    // test.
    const std::map<int, std::string> texts{
        {IDC_SAVEPROFILE_TITLE, "Profile Settings"},
        {IDC_SAVEPROFILE_DEVICELABEL, "         Device :"},
        {IDC_SAVEPROFILE_DEVICE, c.device},
        {IDC_SAVEPROFILE_DESIGNFILELABEL, "    Design File :"},
        {IDC_SAVEPROFILE_DESIGNFILE, "TOP.MCS"},
        {IDC_SAVEPROFILE_OPTIONLABEL, c.label},
        {IDC_SAVEPROFILE_OPTION, c.value},
        {IDC_SAVEPROFILE_QUESTION, "Save Settings?"},
        {IDOK, "OK"},
        {SAVE_PROFILE_CHANGE, "&Change"},
        {IDCANCEL, "Cancel"},
    };
    EXPECT_EQ(seen.texts, texts);
}

// Polarity 1 alone reads HIGH; both 0 and the unchosen 2 read LOW. For ZRBREM, 0x40 reads YES and
// 0 reads NO. For ZRCADW, 0x59, 0x5A and 0x5B read WRITE, READ and READ AND WRITE, and 0 reads NO.
INSTANTIATE_TEST_SUITE_P(
    Families, ProfileSummary,
    testing::Values(SummaryCase{"SerialPromHigh", "ZRS256", "ZRSELK", 0, 1, 0, " Reset Polarity :", "HIGH"},
                    SummaryCase{"SerialPromLow", "ZRS256", "ZRSELK", 0, 0, 0, " Reset Polarity :", "LOW"},
                    SummaryCase{"SerialPromNotChosen", "ZRS256", "ZRSELK", 0, 2, 0, " Reset Polarity :", "LOW"},
                    SummaryCase{"EpldSecured", "ZRBMED", "ZRBREM", 1, 2, 0x40, " Device Secured :", "YES"},
                    SummaryCase{"EpldNotSecured", "ZRBMED", "ZRBREM", 1, 2, 0, " Device Secured :", "NO"},
                    SummaryCase{"CpldWrite", "ZRCMID", "ZRCADW", 1, 2, 0x59, "        Secured :", "WRITE"},
                    SummaryCase{"CpldRead", "ZRCMID", "ZRCADW", 1, 2, 0x5A, "        Secured :", "READ"},
                    SummaryCase{"CpldReadAndWrite", "ZRCMID", "ZRCADW", 1, 2, 0x5B, "        Secured :",
                                "READ AND WRITE"},
                    SummaryCase{"CpldNone", "ZRCMID", "ZRCADW", 1, 2, 0, "        Secured :", "NO"}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

using ProfileSummaryButtons = testsupport::RunningFrameTest;

TEST_F(ProfileSummaryButtons, AnswerOkChangeAndCancel)
{
    selectDevice("ZRS256", "ZRSELK", 0);
    // The results are written as plain numbers, so a change to one of the button ids shows up here
    // as well as a wrong return.
    const struct {
        int press;
        int result;
    } cases[] = {{IDOK, 1}, {SAVE_PROFILE_CHANGE, 7}, {IDCANCEL, 2}};
    for (const auto& c : cases) {
        b.op.onDialog("SAVE_PROFILE_DIALOG").press(c.press);
        auto* dialog = new TSaveSettingsDialog(f, "SAVE_PROFILE_DIALOG");
        EXPECT_EQ(dialog->Execute(), c.result);
        delete dialog;
    }
    // Esc has to give the same result as the Cancel button, although no button is pressed.
    b.op.onDialog("SAVE_PROFILE_DIALOG").escape();
    auto* dialog = new TSaveSettingsDialog(f, "SAVE_PROFILE_DIALOG");
    EXPECT_EQ(dialog->Execute(), IDCANCEL);
    delete dialog;
}

}  // namespace
