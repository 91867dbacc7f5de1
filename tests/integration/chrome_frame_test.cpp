// The frame's chrome as the program's frame sees it: what the menu, the control bar and the
// accelerators report as messages, in which order, and what command enabling does to them.
#include <QWidget>

#include "platform/accel.h"
#include "platform/controls.h"
#include "platform/gadgets.h"
#include "platform/gauge.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/modules.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The "%#x" format puts 0x before a nonzero value but prints zero as a bare "0", which is why
// entering a button is expected as "select 1020 0" and highlighting a menu item as "select 1020
// 0x80".
std::string hex(unsigned v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%#x", v);
    return buf;
}

// A frame that writes down every menu report it gets.
class ChromeFrame : public TDecoratedFrame {
public:
    explicit ChromeFrame(TWindow* client) : TDecoratedFrame(nullptr, "Chrome", client, true)
    {
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 640;
        Attr.H = 420;
    }

    // Menu items and control bar buttons both report here. A closing menu arrives as id 0 with
    // flags 0xffff and a null menu, so lastMenu goes back to null at that point.
    void EvMenuSelect(UINT id, UINT flags, HMENU menu)
    {
        log.push_back("select " + std::to_string(id) + " " + hex(flags));
        lastMenu = menu;
    }
    void EvEnterIdle(UINT source, TWindow*)
    {
        // A source other than MSGF_MENU is written as "idle?", so a wrong source breaks the exact
        // log comparisons in the tests.
        log.push_back(source == MSGF_MENU ? "idle" : "idle?");
        // As the program's frame does: F1 held in a menu asks for help on the item chosen next.
        if (source == MSGF_MENU && (GetKeyState(VK_F1) & 0x8000)) {
            // The flag has to stand before the posted Return is taken from the queue, because the
            // Command that Return leads to reads it.
            helpMode = true;
            PostMessage(WM_KEYDOWN, VK_RETURN);
        }
    }
    void EvInitMenuPopup(HMENU, UINT index, bool) { log.push_back("initpopup " + std::to_string(index)); }
    void Command(UINT id)
    {
        log.push_back("command " + std::to_string(id) + (helpMode ? " help" : ""));
        // Help mode lasts for one command: the flag is dropped once it has been logged, and the
        // next command is logged plain.
        helpMode = false;
    }
    // One handler serves the three ids that have an enabler in the response table; an id is
    // enabled unless the test has put it in the disabled set.
    void Enabler(TCommandEnabler& ce) { ce.Enable(!disabled.count(ce.GetId())); }

    std::vector<std::string> log;
    // Read afresh at each enabling pass, so a test can change the set between two openings of a
    // menu or two key presses.
    std::set<UINT> disabled;
    HMENU lastMenu = nullptr;
    bool helpMode = false;

    DECLARE_RESPONSE_TABLE(ChromeFrame);
};

// EV_COMMAND_AND_ID hands the id to the handler, which lets Command serve all seven commands.
// CM_OPTIONSSAVESETTINGS and CM_OPTIONSAPPEND are left out on purpose of the checks below: with
// neither handler nor enabler they must come out disabled.
DEFINE_RESPONSE_TABLE1(ChromeFrame, TDecoratedFrame)
    EV_WM_MENUSELECT,
    EV_WM_ENTERIDLE,
    EV_WM_INITMENUPOPUP,
    EV_COMMAND_AND_ID(CM_FILESELECTDEVICE, Command),
    EV_COMMAND_AND_ID(CM_FILEDESIGNFILE, Command),
    EV_COMMAND_AND_ID(CM_FILECREATEFILE, Command),
    EV_COMMAND_AND_ID(CM_OPTIONSPROGRAM, Command),
    EV_COMMAND_AND_ID(CM_FILEPROFILELOAD, Command),
    EV_COMMAND_AND_ID(CM_DEVICEINFO, Command),
    EV_COMMAND_AND_ID(CM_QUIT, Command),
    EV_COMMAND_ENABLE(CM_FILEDESIGNFILE, Enabler),
    EV_COMMAND_ENABLE(CM_FILECREATEFILE, Enabler),
    EV_COMMAND_ENABLE(CM_OPTIONSPROGRAM, Enabler),
END_RESPONSE_TABLE;

void pump()
{
    // Qt events and the platform's own message queue can each feed the other, so the two are
    // drained in turn. Several rounds let a chain settle, such as a key that posts a message whose
    // handler closes a menu.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        MSG m;
        // A WM_QUIT ends the draining for this round and is not dispatched.
        while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT)
            DispatchMessage(m);
    }
}

QWidget* popup()
{
    return QApplication::activePopupWidget();
}

void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Looked up for each key, since the previous key may have opened a submenu or closed one. With
    // a submenu open, the key goes to that submenu.
    QWidget* w = popup();
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_NE(w, nullptr) << "no menu open";
    QTest::keyClick(w, static_cast<Qt::Key>(k), mods);
    pump();
}

class ChromeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The module must be set before build(), where AssignMenu looks up "COMMANDS" by name.
        platform::res::setModule(&sorvikwResources());
        platform::installInputWatch();
        // Key state outlives a single test. An F1 left down would make EvEnterIdle turn on help
        // mode in a test that never pressed it.
        platform::resetKeyState();
        platform::resetMessageQueue();
    }
    void TearDown() override
    {
        // Popups go first, while the frame they report to still exists; the loop covers a submenu
        // open over its parent menu. The queue is reset after Destroy so that nothing left in it
        // reaches the next test.
        while (QWidget* p = popup())
            p->close();
        frame.Destroy();
        platform::resetMessageQueue();
        platform::resetKeyState();
    }

    // Tests insert bars and child controls before calling this, so that they are created along
    // with the frame. The log is cleared last, which keeps reports from creation and showing out
    // of the expected sequences.
    void build()
    {
        ASSERT_TRUE(frame.AssignMenu("COMMANDS"));
        ASSERT_TRUE(frame.Create());
        frame.Show(SW_SHOWNORMAL);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.GetHandle()));
        pump();
        frame.log.clear();
    }

    void openMenu(int index)
    {
        QMenuBar* bar = frame.GetMenuBar();
        ASSERT_NE(bar, nullptr);
        // Activating the menu bar's action opens its popup without a mouse; index counts the
        // top-level menus from 0.
        bar->setActiveAction(bar->actions().at(index));
        pump();
    }

    // Declared before frame because members are initialised in declaration order and the frame's
    // constructor takes this pointer.
    TWindow* client = new TWindow(nullptr);  // the frame owns its client
    ChromeFrame frame{client};
};

using Log = std::vector<std::string>;

TEST_F(ChromeTest, MenuReportsSelectionsThenCloseThenCommand)
{
    build();
    openMenu(0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);  // over the separator
    key(Qt::Key_Return);
    // 0x90 is MF_HILITE (0x80) with MF_POPUP (0x10): the File menu itself, reported by position 0.
    // The second Down passes the separator and lands on 1201. The close report comes before the
    // command, so a handler runs with the menu already gone.
    EXPECT_EQ(frame.log, Log({"select 0 0x90", "idle", "initpopup 0", "select 1020 0x80", "idle", "select 1201 0x80",
                              "idle", "select 0 0xffff", "command 1201"}));
    EXPECT_EQ(frame.lastMenu, nullptr);
    EXPECT_FALSE(platform::menuLoopActive());
}

TEST_F(ChromeTest, SubmenuIsReportedByPositionInItsMenu)
{
    build();
    HMENU file = GetSubMenu(GetMenu(&frame), 0);
    ASSERT_NE(file, nullptr);
    openMenu(0);
    // Positions count separators, which the arrow keys pass over, so six Downs are enough to reach
    // position 8.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Down);
    ASSERT_FALSE(frame.log.empty());
    // Each selection is followed by an "idle", which puts the latest selection second from the end
    // of the log.
    EXPECT_EQ(frame.log[frame.log.size() - 2], "select 8 0x90");  // File > Profile
    EXPECT_EQ(frame.lastMenu, file);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(file, 8)), 3);
    key(Qt::Key_Right);
    EXPECT_NE(std::find(frame.log.begin(), frame.log.end(), "initpopup 8"), frame.log.end());
    EXPECT_EQ(frame.log.back(), "idle");
    // The submenu's first item, reported by the submenu.
    EXPECT_EQ(frame.log[frame.log.size() - 2], "select 1101 0x80");
    EXPECT_EQ(frame.lastMenu, GetSubMenu(file, 8));
    // The first Escape leaves the submenu and the second the File menu; the 0xffff report must
    // then be the last entry.
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_EQ(frame.log.back(), "select 0 0xffff");
}

TEST_F(ChromeTest, EnablersGreyItemsWhenTheMenuOpens)
{
    frame.disabled = {CM_FILEDESIGNFILE};
    build();
    HMENU file = GetSubMenu(GetMenu(&frame), 0);
    openMenu(0);
    EXPECT_EQ(GetMenuState(file, CM_FILEDESIGNFILE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(file, CM_FILESELECTDEVICE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // An item without an enabler is enabled by its handler alone, greyed without one.
    EXPECT_EQ(GetMenuState(file, CM_OPTIONSSAVESETTINGS, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    // A greyed item still shows its status help, but cannot be chosen.
    EXPECT_EQ(frame.log[frame.log.size() - 2], "select 1201 " + hex(unsigned(MF_HILITE) | MF_GRAYED | MF_DISABLED));
    // Return must leave the menu open here, because key() asserts an open popup when Escape
    // follows.
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    pump();
    // rfind with position 0 matches only at the start of the entry, so this checks that no entry
    // begins with "command".
    for (const std::string& entry : frame.log)
        EXPECT_EQ(entry.rfind("command", 0), std::string::npos) << entry;

    // The next opening asks again.
    frame.disabled.clear();
    openMenu(0);
    EXPECT_EQ(GetMenuState(file, CM_FILEDESIGNFILE, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(ChromeTest, F1InAnOpenMenuChoosesTheItemInHelpMode)
{
    build();
    openMenu(0);
    key(Qt::Key_Down);
    key(Qt::Key_F1);
    pump();
    ASSERT_GE(frame.log.size(), 3u);
    // A command has no "idle" after it, so the entry before the last is the menu's close report.
    EXPECT_EQ(frame.log[frame.log.size() - 2], "select 0 0xffff");
    EXPECT_EQ(frame.log.back(), "command 1020 help");
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(ChromeTest, ControlBarReportsEnterAndLeaveAndClicks)
{
    auto* bar = new TControlBar(&frame);
    // The first argument picks the bitmap, the second is the command id that GadgetWithId searches
    // for.
    bar->Insert(*new TButtonGadget(CM_FILESELECTDEVICE, CM_FILESELECTDEVICE));
    bar->Insert(*new TSeparatorGadget(6));
    bar->Insert(*new TButtonGadget(CM_FILEDESIGNFILE, CM_FILEDESIGNFILE));
    bar->Insert(*new TButtonGadget(CM_OPTIONSAPPEND, CM_OPTIONSAPPEND));
    frame.Insert(*bar, TDecoratedFrame::Top);
    frame.disabled = {CM_FILEDESIGNFILE};
    build();

    auto* select = dynamic_cast<TButtonGadget*>(bar->GadgetWithId(CM_FILESELECTDEVICE));
    auto* open = dynamic_cast<TButtonGadget*>(bar->GadgetWithId(CM_FILEDESIGNFILE));
    auto* append = dynamic_cast<TButtonGadget*>(bar->GadgetWithId(CM_OPTIONSAPPEND));
    ASSERT_TRUE(select && open && append);
    EXPECT_FALSE(select->GetGlyph().isNull()) << "bitmap resource with the command's id";
    EXPECT_EQ(open->GetBounds().left - select->GetBounds().right, 6);

    // Created disabled; the idle pass asks the frame.
    EXPECT_FALSE(select->GetEnabled());
    // Runs the idle pass by hand, so the enabled states do not depend on when the event loop would
    // get to it.
    frame.IdleAction(0);
    EXPECT_TRUE(select->GetEnabled());
    EXPECT_FALSE(open->GetEnabled());
    EXPECT_FALSE(append->GetEnabled()) << "no enabler and no handler";

    QWidget* w = bar->GetHandle();
    // Sends the move straight to the bar's widget, aimed at the gadget's centre; the real pointer
    // stays where it is.
    auto move = [&](TGadget* g) {
        TRect r = g->GetBounds();
        QPointF p(r.left + r.Width() / 2, r.top + r.Height() / 2);
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    auto click = [&](TGadget* g) {
        TRect r = g->GetBounds();
        QPointF p(r.left + r.Width() / 2, r.top + r.Height() / 2);
        QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The release carries NoButton as its held buttons, as Qt reports the state after the
        // button has gone up.
        QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &down);
        QCoreApplication::sendEvent(w, &up);
        pump();
    };

    move(select);
    move(select);  // moving inside the same button reports nothing more
    move(open);    // a disabled button still gives its hint
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
    // Flags 0 mean entered and 0xffff left. Going from one button to the next reports the leave of
    // 1020 before the entry of 1201.
    EXPECT_EQ(frame.log, Log({"select 1020 0", "idle", "select 1020 0xffff", "idle", "select 1201 0", "idle",
                              "select 1201 0xffff", "idle"}));

    frame.log.clear();
    click(open);
    click(select);
    EXPECT_EQ(frame.log.back(), "command 1020");
    EXPECT_EQ(std::count(frame.log.begin(), frame.log.end(), "command 1201"), 0);

    // The point lookup the tool tip uses: in the button, and in the gap between buttons.
    TRect r = select->GetBounds();
    EXPECT_EQ(bar->GadgetFromPoint({r.left + 1, r.top + 1}), select);
    // Two pixels past the edge lies inside the 6-pixel separator. The cast gives null both for a
    // separator gadget and for no gadget at all.
    EXPECT_EQ(dynamic_cast<TButtonGadget*>(bar->GadgetFromPoint({r.right + 2, r.top + 1})), nullptr);
}

TEST_F(ChromeTest, DisabledButtonShowsItsGlyphEtchedInGrey)
{
    auto* bar = new TControlBar(&frame);
    // Both buttons use the same bitmap, so the enabled one's glyph can serve as the reference for
    // the disabled one.
    bar->Insert(*new TButtonGadget(CM_OPTIONSVERIFY, CM_FILESELECTDEVICE));
    bar->Insert(*new TButtonGadget(CM_OPTIONSVERIFY, CM_FILEDESIGNFILE));
    frame.Insert(*bar, TDecoratedFrame::Top);
    frame.disabled = {CM_FILEDESIGNFILE};
    build();
    frame.IdleAction(0);
    auto* on = dynamic_cast<TButtonGadget*>(bar->GadgetWithId(CM_FILESELECTDEVICE));
    auto* off = dynamic_cast<TButtonGadget*>(bar->GadgetWithId(CM_FILEDESIGNFILE));
    ASSERT_TRUE(on && off && on->GetEnabled() && !off->GetEnabled());

    const QImage glyph = on->GetGlyph().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shot = bar->GetHandle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Cuts out the glyph-sized area centred in the button; a 16-pixel glyph in a 24-pixel button
    // would start 4 pixels in.
    auto shown = [&](TButtonGadget* g) {
        const TRect r = g->GetBounds();
        return shot.copy(r.left + (r.Width() - glyph.width()) / 2, r.top + (r.Height() - glyph.height()) / 2,
                         glyph.width(), glyph.height());
    };
    EXPECT_EQ(shown(on), glyph) << "an enabled button shows its glyph as it is";

    // Disabled: the glyph's shape in the shadow colour, its highlight one pixel down and right,
    // the button face elsewhere; none of the glyph's own colours.
    const QPalette pal = bar->GetHandle()->palette();
    // The glyph's top left pixel stands for its background; any pixel of another colour counts as
    // shape.
    const QRgb background = glyph.pixel(0, 0);
    const QImage etched = shown(off);
    // Coordinates outside the glyph give false, so asking for (x - 1, y - 1) in the first row or
    // column is valid.
    auto inGlyph = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < glyph.width() && y < glyph.height() && glyph.pixel(x, y) != background;
    };
    int shapePixels = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            QRgb want = pal.color(QPalette::Button).rgb();
            // The shape is tested before the highlight: where the two overlap, the shadow colour
            // wins.
            if (inGlyph(x, y)) {
                want = pal.color(QPalette::Dark).rgb();
                ++shapePixels;
            } else if (inGlyph(x - 1, y - 1)) {
                want = pal.color(QPalette::Light).rgb();
            }
            ASSERT_EQ(etched.pixel(x, y), want) << "at " << x << "," << y;
        }
    }
    // Without a single shape pixel the loop above would pass on a plain button face.
    EXPECT_GT(shapePixels, 0);
}

TEST_F(ChromeTest, AcceleratorsFireWhileAnEditHasTheFocus)
{
    auto* edit = new TEdit(client, 10001, "", 10, 10, 80, 20, 6);
    build();
    ASSERT_TRUE(frame.LoadAcceleratorTable(IDA_COMMANDS));
    auto* le = qobject_cast<QLineEdit*>(edit->GetHandle());
    ASSERT_NE(le, nullptr);
    le->setText("123");
    // With the whole text selected, a character that reached the edit would replace "123", which
    // the later text check would show.
    le->selectAll();
    edit->SetFocus();

    struct Case {
        Qt::Key key;
        std::string want;  // the command logged, "" for none
    };
    frame.disabled = {CM_FILECREATEFILE};
    for (Case c : {Case{Qt::Key_D, "command 1020"}, Case{Qt::Key_Q, "command 1505"}, Case{Qt::Key_P, "command 1023"},
                   Case{Qt::Key_C, ""} /* Save RAM disabled */, Case{Qt::Key_G, ""} /* not in the table */}) {
        frame.log.clear();
        // The key is sent to the edit and not to the frame, so the table has to take it on its way
        // to the focused control.
        QTest::keyClick(le, c.key, Qt::ControlModifier);
        pump();
        EXPECT_EQ(frame.log, c.want.empty() ? Log{} : Log{c.want}) << c.key;
    }
    // The edit never saw a key the table took.
    EXPECT_EQ(le->text().toStdString(), "123");

    frame.disabled.clear();
    frame.log.clear();
    // The same key now gives 1026, so its silence above came from the enabler and not from a gap
    // in the table.
    QTest::keyClick(le, Qt::Key_C, Qt::ControlModifier);
    pump();
    EXPECT_EQ(frame.log, Log{"command 1026"});
}

TEST_F(ChromeTest, StatusBarTextAndTheGaugeOverIt)
{
    auto* status = new TStatusBar(&frame, TGadget::Recessed, 0, new TGadgetWindowFont(10));
    frame.Insert(*status, TDecoratedFrame::Bottom);
    build();

    status->SetHintText("Selects Device to be Programmed");
    EXPECT_STREQ(status->GetHintText(), "Selects Device to be Programmed");
    TRect text = status->FirstGadget()->GetBounds();
    EXPECT_GT(text.Width(), status->GetClientRect().Width() - 20) << "the message gadget spans the bar";
    // 10 * 96 / 72 is 13.3, shown as 13 whole pixels.
    EXPECT_EQ(status->GetWindowFont().pixelSize(), 13) << "10 points at 96 dpi";

    auto* gauge = new TGauge(status, "%d%%", 208, text.left, text.top, text.Width(), text.Height(), true, 1);
    ASSERT_TRUE(gauge->Create());
    gauge->SetRange(0, 100);
    const QRect g = gauge->GetHandle()->geometry();
    // QRect's right() and bottom() name the last pixel inside, while TRect's edges lie one past
    // it, hence the + 1.
    EXPECT_EQ(TRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1), text);

    struct Case {
        int value;
        std::string text;
        int filledPercent;
    };
    // 130 and -5 lie outside the range set above and must be held at its ends, in the text as well
    // as in the bar.
    for (Case c : {Case{0, "0%", 0}, Case{45, "45%", 45}, Case{100, "100%", 100}, Case{130, "100%", 100},
                   Case{-5, "0%", 0}}) {
        gauge->SetValue(c.value);
        EXPECT_EQ(gauge->GetDisplayText(), c.text);
        // The bar fills that share of the inside (border 1, margin 1), along a row clear of the text.
        QImage img = gauge->GetHandle()->grab().toImage();
        const QColor hl = gauge->GetHandle()->palette().color(QPalette::Highlight);
        const int y = 3;
        int filled = 0;
        for (int x = 0; x < img.width(); ++x)
            filled += img.pixelColor(x, y) == hl;
        // Border and margin take 2 pixels on each side. An image 204 wide would leave 200 inside,
        // of which 45% fills 90; the tolerance of 1 allows for rounding.
        const int inside = img.width() - 4;
        EXPECT_NEAR(filled, inside * c.filledPercent / 100, 1) << c.value;
    }
}

}  // namespace
