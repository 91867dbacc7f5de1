// Controls as the program's dialogs rely on them: combo and list search by text, the edit's text
// limit and upper case, which changes notify the parent, automatic radio groups, and the
// multi-line edit's lines.
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "support/dialogbuilder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::DialogBuilder;

constexpr int kCombo = 100, kList = 101, kEdit = 102, kUpper = 103, kMulti = 104, kR1 = 110, kR2 = 111, kR3 = 112,
              kR4 = 113, kLabel = 120;

// Builds one dialog with every kind of control these tests need. A test first makes the control
// objects it wants to call, then creates the dialog's window, and only then uses them.
class ControlsTest : public ::testing::Test {
protected:
    // The resource module has to be current before the dialog is built, since the dialog is named
    // only by its template's name. The queue is emptied so that no test sees another's messages.
    void SetUp() override
    {
        DialogBuilder("CONTROLS", 10, 10, 200, 160)
            .combo(kCombo, 5, 5, 60, 80)
            .list(kList, 70, 5, 60, 60)
            .edit(kEdit, 5, 70, 60, 12)
            .edit(kUpper, 5, 85, 60, 12, ES_UPPERCASE)
            .edit(kMulti, 70, 70, 60, 40, ES_MULTILINE)
            .text(kLabel, 140, 5, 50, 8, "first group")
            .radio(kR1, 140, 15)
            .radio(kR2, 140, 30)
            .text(-1, 140, 45, 50, 8, "second group")
            .radio(kR3, 140, 55)
            .radio(kR4, 140, 70)
            .into(module_);
        previous_ = &platform::res::module();
        platform::res::setModule(&module_);
        platform::resetMessageQueue();
        dialog_ = std::make_unique<TDialog>(nullptr, "CONTROLS");
    }
    // The dialog goes first, while its module is still current, and then the messages it left
    // behind. Restoring the earlier module last matters because module_ dies with the fixture and
    // the global pointer would otherwise dangle.
    void TearDown() override
    {
        dialog_.reset();
        platform::resetMessageQueue();
        platform::res::setModule(previous_);
    }

    // The WM_COMMAND notifications waiting for the dialog, as (control id, code).
    std::vector<std::pair<int, int>> notifications()
    {
        std::vector<std::pair<int, int>> n;
        MSG m;
        // Messages are removed as they are read, and those other than WM_COMMAND are dropped. A
        // second call therefore reports only what has come since the first.
        while (PeekMessage(m, dialog_.get(), 0, 0, PM_REMOVE))
            if (m.message == WM_COMMAND)
                n.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
        return n;
    }

    platform::res::ResourceModule module_;
    const platform::res::ResourceModule* previous_ = nullptr;
    std::unique_ptr<TDialog> dialog_;
};

struct ComboSearch {
    const char* text;
    int start;
    int result;
    int selectionAfter;
};

class ComboSelectString : public ControlsTest, public ::testing::WithParamInterface<ComboSearch> {};

TEST_P(ComboSelectString, FindsTheFirstItemBeginningWithTheTextIgnoringCase)
{
    auto* combo = new TComboBox(dialog_.get(), kCombo);
    ASSERT_TRUE(dialog_->Create());
    for (const char* t : {"AUTO", "1200", "2400", "19200"})
        combo->AddString(t);
    // Starts from a selection that no successful search in the table gives, so a failed search can
    // be seen to leave it alone.
    combo->SetSelIndex(2);
    const ComboSearch& c = GetParam();
    EXPECT_EQ(combo->SetSelString(c.text, c.start), c.result) << c.text;
    EXPECT_EQ(combo->GetSelIndex(), c.selectionAfter) << c.text;
    EXPECT_TRUE(notifications().empty()) << "a selection by the program notifies nothing";
}

// The search begins with the item after the start index, so -1 begins at the top. "1" after index
// 1 passes "2400" and finds "19200" at 3; after index 3 it wraps round to "1200" at 1. An empty
// text matches the first item.
INSTANTIATE_TEST_SUITE_P(Table, ComboSelectString,
                         ::testing::Values(ComboSearch{"12", -1, 1, 1}, ComboSearch{"19", -1, 3, 3},
                                           ComboSearch{"auto", -1, 0, 0}, ComboSearch{"1", 1, 3, 3},
                                           ComboSearch{"1", 3, 1, 1},  // wraps round past the end
                                           ComboSearch{"", -1, 0, 0},
                                           ComboSearch{"9600", -1, CB_ERR, 2}));  // no match: selection stays

TEST_F(ControlsTest, DropDownListStartsWithoutSelectionAndReadsEmpty)
{
    auto* combo = new TComboBox(dialog_.get(), kCombo);
    ASSERT_TRUE(dialog_->Create());
    combo->AddString("AUTO");
    combo->AddString("COM1");
    EXPECT_EQ(combo->GetSelIndex(), CB_ERR);
    // Filled beforehand so that an empty string afterwards proves GetText wrote the terminator
    // even with nothing selected.
    char buf[10] = "x";
    EXPECT_EQ(combo->GetText(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(combo->SetSelString("COM3", -1), CB_ERR);
    EXPECT_EQ(combo->GetSelIndex(), CB_ERR);

    // The operator's choice notifies the dialog once.
    qobject_cast<QComboBox*>(combo->GetHandle())->setCurrentIndex(1);
    EXPECT_EQ(notifications(), (std::vector<std::pair<int, int>>{{kCombo, CBN_SELCHANGE}}));
    EXPECT_EQ(combo->GetWindowTextString(), "COM1");
}

TEST_F(ControlsTest, ListNotifiesOnlyTheOperatorsSelection)
{
    auto* list = new TListBox(dialog_.get(), kList);
    ASSERT_TRUE(dialog_->Create());
    for (const char* t : {"ZR1", "ZR10", "ZRX", "zr2"})
        list->AddString(t);
    EXPECT_EQ(list->SetSelIndex(1), 1);
    // The list is searched like the combo box, by beginning and ignoring case, from the item after
    // the given index. Starting after 0 skips the exact "ZR1" and finds "ZR10" at 1.
    EXPECT_EQ(list->FindString("zr1", -1), 0);
    EXPECT_EQ(list->FindString("ZR1", 0), 1);
    EXPECT_EQ(list->FindString("ZR2", -1), 3);
    EXPECT_EQ(list->FindString("ZQ", -1), LB_ERR);
    EXPECT_TRUE(notifications().empty());

    auto* w = qobject_cast<QListWidget*>(list->GetHandle());
    // Acting on the Qt widget stands for the operator, whereas SetSelIndex above is the program's
    // own doing and notifies nothing.
    w->setCurrentRow(2);
    emit w->itemDoubleClicked(w->item(2));
    EXPECT_EQ(notifications(), (std::vector<std::pair<int, int>>{{kList, LBN_SELCHANGE}, {kList, LBN_DBLCLK}}));
    char buf[16];
    // The result is the length of the copied text without its terminator, 3 for "ZRX".
    EXPECT_EQ(list->GetSelString(buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "ZRX");
}

struct Typing {
    int id;
    unsigned textLen;
    const char* typed;
    const char* result;
};

class EditTyping : public ControlsTest, public ::testing::WithParamInterface<Typing> {};

TEST_P(EditTyping, LengthCountsTheTerminatorAndUpperCaseApplies)
{
    const Typing& t = GetParam();
    auto* edit = new TEdit(dialog_.get(), t.id, t.textLen);
    ASSERT_TRUE(dialog_->Create());
    // Real key events are used, one for each character, so the limit drops the characters that no
    // longer fit and keeps those typed before.
    QTest::keyClicks(edit->GetHandle(), QString::fromLatin1(t.typed));
    EXPECT_EQ(edit->GetWindowTextString(), t.result);
}

// A length of 6 leaves room for 5 characters and one of 15 for 14, while 0 means no limit. The
// limit works together with upper case, where length 3 turns "abc" into "AB", and in the
// multi-line edit.
INSTANTIATE_TEST_SUITE_P(Table, EditTyping,
                         ::testing::Values(Typing{kEdit, 6, "1234567", "12345"},
                                           Typing{kEdit, 15, "abcdefghijklmnopq", "abcdefghijklmn"},
                                           Typing{kEdit, 0, "no limit given", "no limit given"},
                                           Typing{kUpper, 15, "zr1a-b", "ZR1A-B"},
                                           Typing{kUpper, 3, "abc", "AB"},
                                           Typing{kMulti, 6, "1234567", "12345"}));

TEST_F(ControlsTest, EditChangeFollowsEveryTextChange)
{
    auto* edit = new TEdit(dialog_.get(), kEdit, 15);
    ASSERT_TRUE(dialog_->Create());
    EXPECT_TRUE(notifications().empty()) << "the template's own text does not notify";
    // Unlike a selection in a combo or list box, a text set by the program does notify. SetText
    // counts once for the whole text and the key once more, which gives two.
    edit->SetText("ZR");
    QTest::keyClicks(edit->GetHandle(), "X");
    EXPECT_EQ(notifications(), (std::vector<std::pair<int, int>>{{kEdit, EN_CHANGE}, {kEdit, EN_CHANGE}}));
}

TEST_F(ControlsTest, SelectionAndInsertInASingleLineEdit)
{
    auto* edit = new TEdit(dialog_.get(), kEdit, 80);
    ASSERT_TRUE(dialog_->Create());
    // Ten characters long, so the selection end of 11 asked for next is cut back to 10.
    edit->SetText("C:\\SORVIKW");
    edit->SetSelection(0, 11);  // up to its length plus one: the whole text
    int s = -1, e = -1;
    edit->GetSelection(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 10);
    // Inserting replaces the selection, here the whole text.
    edit->Insert("D:\\X");
    EXPECT_EQ(edit->GetWindowTextString(), "D:\\X");
    // Equal ends select nothing and only place the caret.
    edit->SetSelection(2, 2);
    edit->GetSelection(s, e);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 2);
}

TEST_F(ControlsTest, MultiLineEditKeepsCrLfAndCountsLines)
{
    auto* edit = new TEdit(dialog_.get(), kMulti, 512);
    ASSERT_TRUE(dialog_->Create());
    edit->SetText("one");
    EXPECT_EQ(edit->GetNumLines(), 1);
    // Puts the caret behind "one", so that the pieces inserted next are appended.
    edit->SetSelection(3, 3);
    // CR and LF arrive in separate calls, yet they have to end up as a single line break: two
    // lines, and exactly one CR LF in the text.
    edit->Insert("\r");
    edit->Insert("\n");
    edit->Insert("two");
    EXPECT_EQ(edit->GetWindowTextString(), "one\r\ntwo");
    EXPECT_EQ(edit->GetNumLines(), 2);
    char line[16];
    // Lines are counted from 0, so 1 is the second one, and it comes back without any line break
    // characters.
    ASSERT_TRUE(edit->GetLine(line, sizeof line, 1));
    EXPECT_STREQ(line, "two");
    // A long word-wrapped paragraph counts as the lines it shows.
    edit->SetText(std::string(40, 'w').insert(20, " ").c_str());
    // The text has 40 letters, a space after the first 20 and no line break, so a count above 1
    // can only come from wrapping at the control's width.
    EXPECT_GT(edit->GetNumLines(), 1);
}

TEST_F(ControlsTest, AutomaticRadioButtonsChangeOnlyTheirOwnGroup)
{
    ASSERT_TRUE(dialog_->Create());
    // The test makes no radio button objects itself; once the dialog is created, GetDlgItem
    // supplies them for the template's controls.
    auto radio = [&](int id) { return dynamic_cast<TRadioButton*>(dialog_->GetDlgItem(id)); };
    radio(kR1)->Check();
    radio(kR3)->Check();
    radio(kR2)->Check();  // the program's own setting unchecks nothing
    EXPECT_EQ(radio(kR1)->GetCheck(), BF_CHECKED);
    EXPECT_EQ(radio(kR2)->GetCheck(), BF_CHECKED);

    // A click, unlike Check(), clears the other button of the group. kR1 and kR2 belong together,
    // and the second static text stands between them and kR3 in the template.
    qobject_cast<QRadioButton*>(radio(kR1)->GetHandle())->click();
    EXPECT_EQ(radio(kR1)->GetCheck(), BF_CHECKED);
    EXPECT_EQ(radio(kR2)->GetCheck(), BF_UNCHECKED);
    EXPECT_EQ(radio(kR3)->GetCheck(), BF_CHECKED) << "another group keeps its choice";
    qobject_cast<QRadioButton*>(radio(kR1)->GetHandle())->click();
    EXPECT_EQ(radio(kR1)->GetCheck(), BF_CHECKED) << "clicking the checked one keeps it checked";
    // Both clicks notify, even the second one, which changed nothing; the three Check() calls
    // notify nothing.
    EXPECT_EQ(notifications(), (std::vector<std::pair<int, int>>{{kR1, BN_CLICKED}, {kR1, BN_CLICKED}}));
    EXPECT_EQ(dialog_->IsDlgButtonChecked(kR4), BF_UNCHECKED);
}

TEST_F(ControlsTest, TextsAreKeptOnlyWhileTheControlExists)
{
    auto* label = new TStatic(dialog_.get(), kLabel, 20);
    label->SetText("before the window");  // no window yet: nothing to write to
    ASSERT_TRUE(dialog_->Create());
    // The template's text shows, because the earlier text was not kept for the window to come.
    EXPECT_EQ(label->GetWindowTextString(), "first group");
    EXPECT_TRUE(dialog_->SetDlgItemText(kLabel, "&Help"));
    // Room for three characters and the terminator, so the text is cut to "&He". The ampersand is
    // stored text and is counted like any other character.
    char buf[4];
    EXPECT_EQ(dialog_->GetDlgItemText(kLabel, buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "&He");
    // An id that no control has is reported by the return value.
    EXPECT_FALSE(dialog_->SetDlgItemText(999, "x"));
    // A single ampersand is removed, and a doubled one stands for one real ampersand.
    EXPECT_EQ(platform::stripMnemonics("&Help && more"), "Help & more");
}

}  // namespace
