// Frames, keys and system services: the decorated frame's layout and the sizing rule the program
// applies to it, the published title, centring, key state and key routing, the message box, the
// system-modal window and the cursor.
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialogunits.h"
#include "platform/instance.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "support/dialogbuilder.h"
#include "support/operator.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::DialogBuilder;

// A bar of a fixed height, as the control and status bars are.
class Bar : public TWindow {
public:
    // Sets the height alone; the width is left to the frame, which stretches the bar across its
    // client width.
    explicit Bar(int height) : TWindow(nullptr) { Attr.H = height; }
};

class FrameTest : public testsupport::OperatorTest {
protected:
    void SetUp() override
    {
        OperatorTest::SetUp();
        ASSERT_TRUE(runtime_.isValid());
        // The last argument 1 overwrites an existing value, which matters because the directory
        // named by the previous test has been removed with its fixture.
        setenv("SORVIK_RUNTIME_DIR", runtime_.path().toLocal8Bit().constData(), 1);
    }
    // Deletes the directory when the fixture is destroyed, so it must live as long as the test and
    // not just through SetUp.
    QTemporaryDir runtime_;
};

TEST_F(FrameTest, DecoratedFrameFitsClientBarsAndMenuByTheSizingRule)
{
    auto* client = new TDialog(nullptr, "MAIN_SCREEN");
    TDecoratedFrame frame(nullptr, nullptr, client, true);
    auto* top = new Bar(28);
    auto* bottom = new Bar(22);
    frame.Insert(*top, TDecoratedFrame::Top);
    frame.Insert(*bottom, TDecoratedFrame::Bottom);
    frame.SetMenuBar(new QMenuBar);
    ASSERT_TRUE(frame.Create());
    frame.Show(SW_SHOWNORMAL);

    const int cw = platform::dialogUnitsToPixelsX(362), ch = platform::dialogUnitsToPixelsY(179);
    TRect c = client->GetWindowRect(), t = top->GetWindowRect(), b = bottom->GetWindowRect();
    // Fatal, because the frame size and the rectangles below are all worked out from these two
    // numbers.
    ASSERT_EQ(c.Size(), TSize(cw, ch));
    // The width is the client and two borders. The height stacks client, both bars, two borders,
    // menu and caption. If one term were missing, the client would have to shrink or a bar would
    // be cut.
    int w = c.Width() + 2 * GetSystemMetrics(SM_CXBORDER);
    int h = c.Height() + b.Height() + t.Height() + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYMENU) +
            GetSystemMetrics(SM_CYCAPTION);
    frame.MoveWindow(0, 0, w, h, true);

    EXPECT_EQ(frame.GetWindowRect(), TRect(0, 0, w, h));
    const int menu = GetSystemMetrics(SM_CYMENU);
    EXPECT_EQ(frame.GetMenuBar()->geometry(), QRect(0, 0, cw, menu));
    // Positions run down from the menu: the top bar starts at menu, the client 28 lower, and the
    // bottom bar after the client's height ch, with no gaps.
    EXPECT_EQ(top->GetHandle()->geometry(), QRect(0, menu, cw, 28));
    EXPECT_EQ(client->GetHandle()->geometry(), QRect(0, menu + 28, cw, ch)) << "the client keeps its size";
    EXPECT_EQ(bottom->GetHandle()->geometry(), QRect(0, menu + 28 + ch, cw, 22));
    EXPECT_EQ(frame.GetClientRect(), TRect(0, 0, cw, 28 + ch + 22)) << "the menu bar is no client area";
}

TEST_F(FrameTest, FrameTitleIsPublishedWhileTheFrameExists)
{
    TFrameWindow frame(nullptr, nullptr);
    frame.SetCaption("Published Frame Title");
    EXPECT_EQ(platform::FindWindow("OwlWindow", "Published Frame Title"), 0u) << "not before it is created";
    ASSERT_TRUE(frame.Create());
    // The title is given in lower case on purpose: the search ignores case.
    EXPECT_NE(platform::FindWindow("OwlWindow", "published frame title"), 0u);
    // A new caption replaces the published one: the old title is gone at once, so a search cannot
    // find the frame under both.
    frame.SetCaption("Renamed Frame");
    EXPECT_EQ(platform::FindWindow("OwlWindow", "Published Frame Title"), 0u);
    EXPECT_NE(platform::FindWindow("OwlWindow", "Renamed Frame"), 0u);
    frame.Destroy();
    EXPECT_EQ(platform::FindWindow("OwlWindow", "Renamed Frame"), 0u);
}

TEST_F(FrameTest, CentringMovesADialogOverItsFrame)
{
    TFrameWindow frame(nullptr, "centre");
    // The odd sizes leave half a pixel over when centring a dialog of even size, so rounding takes
    // part in the result.
    frame.Attr.X = 10, frame.Attr.Y = 20, frame.Attr.W = 601, frame.Attr.H = 451;
    ASSERT_TRUE(frame.Create());
    TDialog dialog(&frame, "MSG_BOX");
    ASSERT_TRUE(dialog.Create());
    TRect before = dialog.GetWindowRect();
    platform::centerDialog(dialog);
    TRect after = dialog.GetWindowRect();
    EXPECT_EQ(after.Size(), before.Size());
    // The expected place is worked out from the rectangle before the move, and the size must come
    // through unchanged.
    EXPECT_EQ(after, platform::centeredRect(frame.GetWindowRect(), before));
    dialog.Destroy(2);
}

// Takes Enter away from the edit: its handler counts the key and inserts the line break itself,
// and hands the other keys back for normal handling.
class EnterEdit : public TEdit {
public:
    EnterEdit(TWindow* parent, int id) : TEdit(parent, id, 512) {}
    void EvKeyDown(UINT key, UINT, UINT)
    {
        if (key != VK_RETURN) {
            // The handler stands in place of the edit's own, so without this call keys other than
            // Enter would not reach their normal handling.
            DefaultProcessing();
            return;
        }
        ++enters;
        // Two separate insertions have to end up as one line break, "\r\n", in the text read back
        // by the test.
        Insert("\r");
        Insert("\n");
    }
    int enters = 0;
    DECLARE_RESPONSE_TABLE(EnterEdit);
};
DEFINE_RESPONSE_TABLE1(EnterEdit, TEdit)
    EV_WM_KEYDOWN,
END_RESPONSE_TABLE;

// Passes keys on to the frame, as an edit whose frame's accelerators must work does.
class ForwardingEdit : public TEdit {
public:
    ForwardingEdit(TWindow* parent, int id, TWindow* frame) : TEdit(parent, id, 10), frame_(frame) {}
    // The edit has first call on the message. The frame is asked only if the edit did not take it,
    // and true from either means the key is used up and is not typed.
    bool PreProcessMsg(MSG& msg) override { return TEdit::PreProcessMsg(msg) || frame_->PreProcessMsg(msg); }

private:
    // Borrowed from the caller and not deleted here.
    TWindow* frame_;
};

TEST_F(FrameTest, KeysGoThroughKeyHandlersAndTheAcceleratorRoute)
{
    platform::res::ResourceModule module;
    // The template is built in memory as a visible child, so that the dialog can serve as the
    // client of a frame.
    DialogBuilder("KEYS", 0, 0, 150, 80, WS_CHILD | WS_VISIBLE)
        .edit(1, 5, 5, 100, 40, ES_MULTILINE)
        .edit(2, 5, 50, 40, 12)
        .edit(3, 60, 50, 40, 12)
        .into(module);
    useModule(module);
    auto* client = new TDialog(nullptr, "KEYS");
    TFrameWindow frame(nullptr, "keys", client);
    int accelerators = 0;
    // The key code in wParam is the upper-case letter even for a typed "p". Returning true uses up
    // the key, so it does not arrive as text.
    frame.SetAcceleratorHandler([&](MSG& m) {
        if (m.message == WM_KEYDOWN && m.wParam == 'P') {
            ++accelerators;
            return true;
        }
        return false;
    });
    // The objects are tied to the template's edits by their ids 1 to 3, and have to exist before
    // Create() builds the dialog.
    auto* lot = new EnterEdit(client, 1);
    auto* quantity = new ForwardingEdit(client, 2, &frame);
    auto* plain = new TEdit(client, 3, 10);
    ASSERT_TRUE(frame.Create());
    frame.Show(SW_SHOWNORMAL);

    lot->SetFocus();
    QTest::keyClicks(lot->GetHandle(), "ab");
    QTest::keyClick(lot->GetHandle(), Qt::Key_Return);
    QTest::keyClicks(lot->GetHandle(), "c");
    EXPECT_EQ(lot->GetWindowTextString(), "ab\r\nc");
    EXPECT_EQ(lot->enters, 1) << "Enter went to the handler, not to the edit's own handling";

    quantity->SetFocus();
    // Of the three keys "p" goes to the accelerator and the digits stay, so the text is "12" and
    // the count 1.
    QTest::keyClicks(quantity->GetHandle(), "1p2");
    EXPECT_EQ(quantity->GetWindowTextString(), "12");
    EXPECT_EQ(accelerators, 1);

    plain->SetFocus();
    QTest::keyClicks(plain->GetHandle(), "p");
    EXPECT_EQ(plain->GetWindowTextString(), "p") << "the route stops at the dialog";
    EXPECT_EQ(accelerators, 1);
}

TEST_F(FrameTest, KeyStateAndPendingInputFollowTheOperator)
{
    TApplication app;
    TFrameWindow frame(nullptr, "keys");
    ASSERT_TRUE(frame.Create());
    frame.Show(SW_SHOWNORMAL);
    EXPECT_FALSE(GetInputState());
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);

    QTest::keyPress(frame.GetHandle(), Qt::Key_Escape);
    EXPECT_TRUE(GetInputState());
    // 0x8000 means the key is down now, 0x0001 that it was pressed since the last query. Reading
    // clears the second bit, so the first query gives 0x8001 and the next 0x8000. Swapping or
    // adding a query would change the result.
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8001, 0x8001);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8001, 0x8000) << "pressed-since is told once";
    QTest::keyRelease(frame.GetHandle(), Qt::Key_Escape);
    // Release clears the down bit at once, but the input stays pending until the messages are
    // pumped.
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
    app.PumpWaitingMessages();
    EXPECT_FALSE(GetInputState()) << "the pump took the input";

    platform::setKeyDown(VK_F1, true);
    // A held key sets the top bit of a signed 16-bit value, so it reads as negative.
    EXPECT_LT(GetKeyState(VK_F1), 0);
    EXPECT_TRUE(GetInputState());
    platform::setKeyDown(VK_F1, false);
    EXPECT_EQ(GetKeyState(VK_F1), 0);

    // A posted key is not the operator's: it changes no key state.
    frame.PostMessage(WM_KEYDOWN, VK_ESCAPE);
    app.PumpWaitingMessages();
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(FrameTest, MessageBoxIsAnsweredAndRecorded)
{
    // The answers are queued before the boxes open and are found by a part of the text: "Delete"
    // matches "Delete it?". The second also asks for a caption.
    op.onMessageBox("Serial Port", IDOK);
    op.onMessageBox("Delete", IDNO, "Caption");
    EXPECT_EQ(MessageBox(nullptr, "Serial Port Not Installed", " ", MB_OK), IDOK);
    TFrameWindow frame(nullptr, "owner");
    ASSERT_TRUE(frame.Create());
    EXPECT_EQ(frame.MessageBox("Delete it?", "Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(op.seen().size(), 2u);
    EXPECT_EQ(op.seen()[0].text, "Serial Port Not Installed");
    EXPECT_EQ(op.seen()[0].caption, " ");
    EXPECT_EQ(op.seen()[1].result, IDNO);
}

TEST_F(FrameTest, SystemServices)
{
    TFrameWindow frame(nullptr, "services");
    ASSERT_TRUE(frame.Create());

    // Returns the window that was modal before, here none. Passing null ends the modal state,
    // without which the frame would go on blocking the other windows.
    TWindow* previous = SetSysModalWindow(&frame);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(frame.GetHandle()->windowModality(), Qt::ApplicationModal);
    SetSysModalWindow(nullptr);
    EXPECT_EQ(frame.GetHandle()->windowModality(), Qt::NonModal);

    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Returns the cursor that was set before. The arrow removes the override instead of adding
    // another, so widgets get their own cursors back.
    EXPECT_EQ(SetCursor(LoadCursor(nullptr, IDC_ARROW)), IDC_WAIT);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The counter is shared by the whole process, so the test compares the difference and not a
    // fixed number.
    int beeps = platform::beepCount();
    MessageBeep(0);
    EXPECT_EQ(platform::beepCount(), beeps + 1);

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYMENU), 0);
    EXPECT_NE(LoadIcon(nullptr, IDI_EXCLAMATION), 0);
    EXPECT_FALSE(platform::iconForHandle(LoadIcon(nullptr, IDI_QUESTION)).isNull());
}

}  // namespace
