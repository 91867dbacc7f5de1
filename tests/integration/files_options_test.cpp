// The programming option dialogs through the real frame: what each choice stores and answers, the
// nested security dialog of the CPLD family, Help with the dialog left open, and the two
// three-button questions.
#include <string>

#include "platform/geometry.h"
#include "platform/winhelp.h"
#include "resources/ids.h"
#include "transfer_fixture.h"
#include "ui/progdialogs.h"

using namespace transfer_test;

namespace {

// Fixture for the option dialogs. Tests queue the operator's clicks with answer or directly on the
// bench, then call the frame, which opens the dialog and returns the result.
class FilesOptions : public TransferTest {
public:
    void TearDown() override
    {
        // The Help test leaves the viewer open; this closes it so that its state does not carry
        // over to the next test.
        WinHelp(nullptr, "", HELP_QUIT, 0);
        TransferTest::TearDown();
    }
    // A click on the radio button (0: none, the default stays), then a button.
    void answer(const char* dialog, int radio, int button)
    {
        // A reference, so the steps are added to the queued script itself. They run in order: the
        // radio button has to be set before the button closes the dialog.
        auto& s = bench().op.onDialog(dialog);
        if (radio)
            s.check(radio);
        s.press(button);
    }
};

// Differs from every value the dialogs are expected to store here (0, 1, 0x40 and 0x59 to 0x5B),
// so a Cancel that stores something is noticed.
constexpr short UNCHANGED = 0x77;

TEST_F(FilesOptions, PolarityStoresTheChoice)
{
    // The same button, IDYES, gives 6 or 7 depending on the radio button, so the result carries
    // the choice and not the button pressed. The last case selects Low before Cancel, which must
    // discard the selection.
    const struct {
        int radio, button, result;
        short polarity;
    } cases[] = {
        {0, IDYES, 6, 1},
        {IDC_POLARITY_LOW, IDYES, 7, 0},
        {IDC_POLARITY_LOW, IDCANCEL, IDCANCEL, UNCHANGED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio * 10 + c.button);
        profile.resetPolarity = UNCHANGED;
        answer("POLARITY_DIALOG", c.radio, c.button);
        EXPECT_EQ(programOptions(*frame), c.result);
        EXPECT_EQ(profile.resetPolarity, c.polarity);
    }
    // The last dialog shown is that of the Cancel case; its texts do not depend on how it was
    // answered.
    const auto& seen = bench().op.seen().back();
    EXPECT_EQ(seen.caption, "Dovrel Sorvik Programmer");
    EXPECT_EQ(seen.texts.at(IDC_POLARITY_HIGH), "High");
    EXPECT_EQ(seen.texts.at(IDYES), "OK");
}

TEST_F(FilesOptions, SecurityStoresTheChoiceByFamily)
{
    // Yes and Only store the same value and differ only in the result, 6 against IDOK, so a caller
    // needs both. On ZRCSML these two also open the nested dialog, which picks the stored value;
    // No stores 0 without it. Cancel in the nested dialog cancels the whole question and leaves
    // secureOption alone.
    const struct {
        const char* device;
        int radio;       // in the security dialog
        int veskRadio;   // -1: no nested dialog; 0: its default; IDCANCEL: Cancel there
        int result;
        short secureOption;
    } cases[] = {
        {"ZRBSML", IDC_SECURE_NO, -1, 7, 0},
        {"ZRBSML", IDC_SECURE_YES, -1, 6, 0x40},
        {"ZRBSML", IDC_SECURE_ONLY, -1, IDOK, 0x40},
        {"ZRCSML", IDC_SECURE_YES, 0, 6, 0x5A},
        {"ZRCSML", IDC_SECURE_YES, IDC_VESK_WRITE, 6, 0x59},
        {"ZRCSML", IDC_SECURE_ONLY, IDC_VESK_READWRITE, IDOK, 0x5B},
        {"ZRCSML", IDC_SECURE_YES, IDCANCEL, IDCANCEL, UNCHANGED},
        {"ZRCSML", IDC_SECURE_NO, -1, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.radio) + " " + std::to_string(c.veskRadio));
        selectDevice(c.device);
        // Set again for each case, otherwise the value stored by the case before could pass for
        // this one's.
        profile.secureOption = UNCHANGED;
        answer("SECURE_DIALOG", c.radio, IDYES);
        // Cancel is tested first because IDCANCEL is 2 and would also pass the test for 0 or more,
        // where it would be taken for a radio button.
        if (c.veskRadio == IDCANCEL)
            answer("SECURE_VESK_DIALOG", 0, IDCANCEL);
        else if (c.veskRadio >= 0)
            answer("SECURE_VESK_DIALOG", c.veskRadio, IDOK);
        EXPECT_EQ(programOptions(*frame), c.result);
        EXPECT_EQ(profile.secureOption, c.secureOption);
    }
}

TEST_F(FilesOptions, NestedSecurityOpensCentredOverTheSecurityDialogWithReadSelected)
{
    selectDevice("ZRCSML");
    TRect outer, inner;
    bool readChecked = false;
    // The rectangle is read before IDYES is pressed, while the dialog is still open; that press is
    // what brings up the nested dialog.
    bench().op.onDialog("SECURE_DIALOG").check(IDC_SECURE_YES).then([&](TDialog& d) { outer = d.GetWindowRect(); }).press(IDYES);
    bench().op.onDialog("SECURE_VESK_DIALOG").then([&](TDialog& d) {
        inner = d.GetWindowRect();
        // Nothing is clicked in this dialog beforehand, so this reads its default.
        readChecked = d.IsDlgButtonChecked(IDC_VESK_READ) != 0;
    }).press(IDOK);
    EXPECT_EQ(programOptions(*frame), 6);
    EXPECT_TRUE(readChecked);
    // Each half is rounded down on its own. With outer.left 100, widths 301 and 200, the expected
    // left is 100 + 150 - 100 = 150.
    EXPECT_EQ(inner.left, outer.left + outer.Width() / 2 - inner.Width() / 2);
    EXPECT_EQ(inner.top, outer.top + outer.Height() / 2 - inner.Height() / 2);
}

TEST_F(FilesOptions, HelpOpensItsTopicAndTheDialogStays)
{
    // No radio button is clicked, so the results also fix the defaults: 6 is High for polarity,
    // and 7 is No for security. The anchors differ, so the second case cannot pass on the topic
    // opened by the first.
    const struct {
        const char* device;
        const char* dialog;
        const char* anchor;
        int result;
    } cases[] = {{"ZRS256", "POLARITY_DIALOG", "ctx-16", 6}, {"ZRBSML", "SECURE_DIALOG", "ctx-19", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        selectDevice(c.device);
        // OK after Help still answers: Help left the dialog open.
        bench().op.onDialog(c.dialog).press(4).press(IDYES);
        EXPECT_EQ(programOptions(*frame), c.result);
        EXPECT_EQ(platform::helpViewerState().anchor, c.anchor);
    }
}

TEST_F(FilesOptions, QuestionsShowTheirTextsAndAnswerByButton)
{
    // Both questions use the same dialog with their own texts. The extra button therefore means
    // Retry in one and Create A File in the other, and the caller has to interpret the returned
    // id.
    const struct {
        bool appended;
        const char* question;
        const char* buttons[3];
    } drivers[] = {
        {false, "Program Over Non Blank Device?", {"&Continue", "&Retry", "Cancel"}},
        {true, "File Appended", {"&Program", "Create A &File", "Cancel"}},
    };
    for (const auto& d : drivers) {
        // A braced list in a range-for needs a single element type, hence the casts. Every button
        // is tried on both questions, six runs in all.
        for (int button : {int(IDOK), OPTIONS_EXTRA_BUTTON, int(IDCANCEL)}) {
            SCOPED_TRACE(std::string(d.question) + " " + std::to_string(button));
            answer("OPTIONS_DIALOG", 0, button);
            // The id of the pressed button comes back unchanged, unlike programOptions, which
            // turns the selection into its result.
            EXPECT_EQ(d.appended ? frame->appendOptions() : frame->displayOptions(), button);
            const auto& seen = bench().op.seen().back();
            EXPECT_EQ(seen.texts.at(IDC_OPTIONS_QUESTION), d.question);
            EXPECT_EQ(seen.texts.at(IDOK), d.buttons[0]);
            EXPECT_EQ(seen.texts.at(OPTIONS_EXTRA_BUTTON), d.buttons[1]);
            EXPECT_EQ(seen.texts.at(IDCANCEL), d.buttons[2]);
        }
    }
}

}  // namespace
