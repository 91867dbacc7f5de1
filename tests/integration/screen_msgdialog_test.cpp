// The message box with its own loop and the two question boxes, over a plain owner window: what
// they show, how each way of answering ends them, and that the message box leaves every other
// window's messages queued while it reads the serial line.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "support/operator.h"
#include "ui/msgdialogs.h"

namespace {

using testsupport::ScriptedOperator;

// An owner window that counts the commands it is handed.
class Owner : public TFrameWindow {
public:
    Owner() : TFrameWindow(nullptr, "owner")
    {
        Attr.X = 0, Attr.Y = 0, Attr.W = 600, Attr.H = 400;
    }
    void CmAny() { ++commands; }
    int commands = 0;
    DECLARE_RESPONSE_TABLE(Owner);
};

DEFINE_RESPONSE_TABLE1(Owner, TFrameWindow)
EV_COMMAND(0x7701, CmAny),
END_RESPONSE_TABLE;

// The serial line as the message box sees it: bytes that wait, taken one by one.
struct FakeLine {
    std::deque<int> bytes;
    int reads = 0;
    std::function<void()> drained;  // runs once the last waiting byte was taken
    MessageDialogLine line()
    {
        return {[this] { return !bytes.empty(); },
                [this] {
                    ++reads;
                    int b = bytes.front();
                    bytes.pop_front();
                    if (bytes.empty() && drained)
                        drained();
                    return b;
                }};
    }
};

class MessageDialogTest : public testsupport::OperatorTest {
protected:
    void SetUp() override
    {
        OperatorTest::SetUp();
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOWNORMAL);
    }
    void TearDown() override
    {
        owner.Destroy();
        OperatorTest::TearDown();
    }
    int show(const char* text, int kind = 1) { return runMessageDialog(&owner, text, kind, line.line()); }

    Owner owner;
    FakeLine line;
};

struct KindCase {
    int kind;
    const char* caption;
    int icon;
};

class MessageDialogKind : public MessageDialogTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(MessageDialogKind, ShowsCaptionIconTextAndOkButton)
{
    const KindCase& c = GetParam();
    HICON icon = 0;
    op.onDialog("MESSAGE_BOX")
        .then([&](TDialog& d) { icon = static_cast<HICON>(d.SendDlgItemMessage(IDC_MESSAGE_ICON, STM_GETICON)); })
        .press(IDOK);
    EXPECT_EQ(show("Comm Time-Out", c.kind), 1);
    ASSERT_EQ(op.seen().size(), 1u);
    const auto& seen = op.seen()[0];
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.texts.at(IDC_MESSAGE_TEXT), "Comm Time-Out");
    EXPECT_EQ(seen.texts.at(IDOK), "OK");
    EXPECT_EQ(icon, LoadIcon(nullptr, c.icon));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageDialogKind,
                         ::testing::Values(KindCase{1, "Warning", IDI_EXCLAMATION},
                                           KindCase{2, "Dovrel Sorvik Programmer", IDI_QUESTION},
                                           KindCase{3, "Dovrel Sorvik Programmer", IDI_ASTERISK},
                                           KindCase{0, "Dovrel Sorvik Programmer", IDI_APPLICATION},
                                           KindCase{7, "Dovrel Sorvik Programmer", IDI_APPLICATION}));

struct AnswerCase {
    const char* name;
    std::function<void(ScriptedOperator::Script&)> answer;
    int result;
};

class MessageDialogAnswer : public MessageDialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageDialogAnswer, EndsWithTheResultOfTheAnswer)
{
    const AnswerCase& c = GetParam();
    TWindow* sysModal = nullptr;
    c.answer(op.onDialog("MESSAGE_BOX").then([&](TDialog&) { sysModal = GetSysModalWindow(); }));
    EXPECT_EQ(show("Please Insert Device 1 of 5 in Socket"), c.result);
    EXPECT_NE(sysModal, nullptr) << "system-modal while up";
    EXPECT_EQ(GetSysModalWindow(), nullptr) << "released once gone";
    ASSERT_EQ(op.seen().size(), 1u);
    EXPECT_EQ(op.seen()[0].result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MessageDialogAnswer,
    ::testing::Values(AnswerCase{"OkButton", [](ScriptedOperator::Script& s) { s.press(IDOK); }, 1},
                      AnswerCase{"Enter", [](ScriptedOperator::Script& s) { s.key(VK_RETURN); }, 1},
                      // No Cancel button, yet Esc and the close box answer Cancel.
                      AnswerCase{"Escape", [](ScriptedOperator::Script& s) { s.escape(); }, 2},
                      AnswerCase{"CloseBox", [](ScriptedOperator::Script& s) { s.close(); }, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageDialogTest, StartRequestOnTheLineAnswersOk)
{
    op.onDialog("MESSAGE_BOX").then([&](TDialog&) { line.bytes.push_back('Z'); });
    EXPECT_EQ(show("Please Insert Device 2 of 5 in Socket"), 1);
    EXPECT_TRUE(line.bytes.empty()) << "the start request is consumed";
    EXPECT_EQ(line.reads, 1);
}

TEST_F(MessageDialogTest, OtherBytesAreReadAndDropped)
{
    line.bytes = {'A', 0x00, 0x06, 0xFF};
    TDialog* box = nullptr;
    op.onDialog("MESSAGE_BOX").then([&](TDialog& d) { box = &d; });
    // Once every byte is read the box is still up: the operator then cancels it.
    line.drained = [&] {
        if (box)
            box->PostMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(show("Comm Time-Out"), 2) << "none of them answers the box";
    EXPECT_EQ(line.reads, 4);
}

TEST_F(MessageDialogTest, MessagesOfOtherWindowsWaitUntilTheBoxIsGone)
{
    owner.PostMessage(WM_COMMAND, 0x7701);
    int queuedWhileUp = -1;
    op.onDialog("MESSAGE_BOX")
        .then([&](TDialog&) {
            owner.PostMessage(WM_COMMAND, 0x7701);
            queuedWhileUp = platform::queuedMessageCount(&owner);
        })
        .press(IDOK);
    EXPECT_EQ(show("Comm Time-Out"), 1);
    EXPECT_EQ(queuedWhileUp, 2);
    EXPECT_EQ(owner.commands, 0);
    EXPECT_EQ(platform::queuedMessageCount(&owner), 2);
    MSG msg;
    while (PeekMessage(msg, &owner, 0, 0, PM_REMOVE))
        DispatchMessage(msg);
    EXPECT_EQ(owner.commands, 2) << "both run once the box is gone";
}

TEST_F(MessageDialogTest, KeepsAtMost127CharactersOfItsText)
{
    const std::string longText(200, 'x');
    op.onDialog("MESSAGE_BOX").press(IDOK);
    EXPECT_EQ(show(longText.c_str()), 1);
    ASSERT_EQ(op.seen().size(), 1u);
    EXPECT_EQ(op.seen()[0].texts.at(IDC_MESSAGE_TEXT), std::string(127, 'x'));
}

// ---- the question boxes ----

struct QuestionCase {
    const char* name;
    bool erase;  // the erase offer, else the OK / Cancel question
    std::function<void(ScriptedOperator::Script&)> answer;
    int result;
};

class QuestionDialog : public MessageDialogTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(QuestionDialog, ShowsItsLabelsAndReturnsTheAnswer)
{
    const QuestionCase& c = GetParam();
    HICON icon = 0;
    c.answer(op.onDialog("MSG_BOX").then(
        [&](TDialog& d) { icon = static_cast<HICON>(d.SendDlgItemMessage(IDC_MSGBOX_ICON, STM_GETICON)); }));
    TDialog* dialog = c.erase ? static_cast<TDialog*>(new TEraseDialog(&owner, "MSG_BOX", "Device is not blank"))
                              : static_cast<TDialog*>(new TMsgBoxDialog(&owner, "MSG_BOX", "Overwrite Existing File?"));
    EXPECT_EQ(runQuestionDialog(dialog), c.result);
    ASSERT_EQ(op.seen().size(), 1u);
    const auto& seen = op.seen()[0];
    EXPECT_EQ(seen.caption, "Dovrel Sorvik Programmer");
    EXPECT_EQ(seen.texts.at(IDC_MSGBOX_TEXT), c.erase ? "Device is not blank" : "Overwrite Existing File?");
    EXPECT_EQ(seen.texts.at(IDOK), c.erase ? "&Erase" : "OK");
    EXPECT_EQ(seen.texts.at(IDCANCEL), c.erase ? "&No" : "Cancel");
    EXPECT_EQ(icon, LoadIcon(nullptr, IDI_QUESTION));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuestionDialog,
    ::testing::Values(
        QuestionCase{"OkFirstButton", false, [](ScriptedOperator::Script& s) { s.press(IDOK); }, 1},
        QuestionCase{"CancelSecondButton", false, [](ScriptedOperator::Script& s) { s.press(IDCANCEL); }, 2},
        QuestionCase{"EscapeIsCancel", false, [](ScriptedOperator::Script& s) { s.escape(); }, 2},
        QuestionCase{"CloseBoxIsCancel", false, [](ScriptedOperator::Script& s) { s.close(); }, 2},
        QuestionCase{"Erase", true, [](ScriptedOperator::Script& s) { s.press(IDOK); }, 1},
        QuestionCase{"No", true, [](ScriptedOperator::Script& s) { s.press(IDCANCEL); }, 2},
        QuestionCase{"EscapeIsNo", true, [](ScriptedOperator::Script& s) { s.escape(); }, 2},
        QuestionCase{"CloseBoxIsNo", true, [](ScriptedOperator::Script& s) { s.close(); }, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
