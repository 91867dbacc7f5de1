// Status-line help, tool tips and F1 help on the running frame: the operator moves the pointer over
// the control bar and through the menus, offscreen, against the simulated programmer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "app/tooltip.h"
#include "support/frame_fixture.h"
#include "platform/application.h"
#include "platform/gadgets.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "platform/winhelp.h"
#include "resources/ids.h"

namespace {

class HelpFrame : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(b.start(), -1);
        ASSERT_TRUE(b.runStartup());
        f = b.frame();
        ASSERT_NE(f, nullptr);
        activate(f->GetHandle());
        selectSerialProm();
        b.runUntilIdle();  // the control bar asks for its buttons' states
        parkPointer();
    }

    // A serial PROM as the selected device: the device commands of that family are enabled,
    // Signature String (for the other families) stays greyed.
    static void selectSerialProm()
    {
        copyText(profile.device, "ZRS256");
        copyText(profile.family, "ZRSELK");
        profile.isPld = 0;
    }

    void TearDown() override
    {
        platform::setKeyDown(VK_F1, false);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        WinHelp(nullptr, "", HELP_QUIT, 0);
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            platform::processWindowSystemEvents();
    }

    void activate(QWidget* w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        settle();
    }

    // The pointer over the middle of a control-bar button, as the operator moves it there.
    TPoint pointAt(int command)
    {
        TGadget* g = f->controlBar->GadgetWithId(command);
        EXPECT_NE(g, nullptr) << command;
        if (!g)
            return {};
        const TRect r = g->GetBounds();
        TPoint p(r.left + r.Width() / 2, r.top + r.Height() / 2);
        f->controlBar->ClientToScreen(p);
        movePointer(p);
        return p;
    }

    // The pointer over the main screen, away from the bar.
    void parkPointer()
    {
        const TRect bar = f->controlBar->GetWindowRect();
        movePointer({bar.left + 40, bar.bottom + 60});
    }

    void movePointer(const TPoint& screen)
    {
        QCursor::setPos(screen.x, screen.y);
        settle();
        b.runUntilIdle();
    }

    std::string statusLine() const { return f->statusBar->GetHintText(); }
    std::string tipText() const { return f->toolTip ? f->toolTip->GetWindowTextString() : "<none>"; }

    // The tip's rectangle in the frame's client coordinates.
    TRect tipRect() const
    {
        TRect r = f->toolTip->GetWindowRect();
        TPoint tl = r.TopLeft(), br = r.BottomRight();
        f->ScreenToClient(tl);
        f->ScreenToClient(br);
        return {tl, TSize(br.x - tl.x, br.y - tl.y)};
    }

    TPoint clientPoint(TPoint screen) const
    {
        f->ScreenToClient(screen);
        return screen;
    }

    FrameBench b;
    TFrame* f = nullptr;
};

// A walk of the pointer over the bar, with a serial PROM selected: Signature String is greyed.
struct HoverStep {
    const char* what;
    int button;  // 0: off the bar
    const char* status;
    const char* tip;  // "<none>": no tip
};

const HoverStep HOVER_WALK[] = {
    {"enabled button", CM_FILEDESIGNFILE, "Selects File to be Programmed", "Select File"},
    {"straight on to the next enabled button", CM_ABORTOPERATION, "Aborts the Current Operation", "Abort Operation"},
    {"disabled button: text, no tip", CM_OPTIONSSIGNATURE, "Displays the Signature String for EPLD Devices",
     "<none>"},
    {"off the bar", 0, "", "<none>"},
    {"back on the bar: a fresh tip", CM_OPTIONSPROGRAM, "Programs Device with File Selected", "Program Device"},
    {"leaving removes it", 0, "", "<none>"},
};

TEST_F(HelpFrame, PointerWalkOverTheControlBar)
{
    ASSERT_FALSE(f->controlBar->GadgetWithId(CM_OPTIONSSIGNATURE)->GetEnabled());
    ASSERT_TRUE(f->controlBar->GadgetWithId(CM_FILEDESIGNFILE)->GetEnabled());
    ASSERT_TRUE(f->controlBar->GadgetWithId(CM_OPTIONSPROGRAM)->GetEnabled());
    for (const HoverStep& s : HOVER_WALK) {
        SCOPED_TRACE(s.what);
        TPoint at;
        if (s.button)
            at = pointAt(s.button);
        else
            parkPointer();
        EXPECT_EQ(statusLine(), s.status);
        EXPECT_EQ(tipText(), s.tip);
        if (f->toolTip) {
            // Under the pointer, 20 pixels down, large enough for its text.
            const TPoint p = clientPoint(at);
            const TRect r = tipRect();
            EXPECT_EQ(r.TopLeft(), TPoint(p.x, p.y + 20));
            EXPECT_GT(r.Width(), static_cast<int>(std::strlen(s.tip)) * 4);
            EXPECT_GE(r.Height(), 14);
            EXPECT_TRUE(f->toolTip->IsWindowVisible());
        }
    }
    // The status texts of the walk were not traced.
    EXPECT_EQ(f->inMenuSelect, 0);
}

TEST_F(HelpFrame, TipNearTheRightEdgeEndsAtThePointer)
{
    // Narrow the frame until the Abort button, the last one, sits close to its right edge.
    const TRect abort = f->controlBar->GadgetWithId(CM_ABORTOPERATION)->GetBounds();
    const TRect frame = f->GetWindowRect();
    struct Case {
        const char* what;
        int width;
        bool leftOfPointer;
    };
    const Case cases[] = {
        {"room enough", frame.Width() + 200, false},
        {"near the edge", abort.right + 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parkPointer();
        f->MoveWindow(frame.left, frame.top, c.width, frame.Height(), true);
        settle();
        const TPoint p = clientPoint(pointAt(CM_ABORTOPERATION));
        ASSERT_NE(f->toolTip, nullptr);
        const TRect r = tipRect();
        EXPECT_EQ(r.top, p.y + 20);
        if (c.leftOfPointer)
            EXPECT_EQ(r.right, p.x);
        else
            EXPECT_EQ(r.left, p.x);
    }
}

TEST_F(HelpFrame, NoHelpWhileBusyAndATipUpGoes)
{
    pointAt(CM_FILEDESIGNFILE);
    ASSERT_NE(f->toolTip, nullptr);
    f->busyFlag = 1;
    pointAt(CM_ABORTOPERATION);
    EXPECT_EQ(f->toolTip, nullptr);
    EXPECT_EQ(statusLine(), "Selects File to be Programmed");
    parkPointer();
    EXPECT_EQ(statusLine(), "Selects File to be Programmed");
    f->busyFlag = 0;
    pointAt(CM_ABORTOPERATION);
    EXPECT_EQ(tipText(), "Abort Operation");
}

TEST_F(HelpFrame, NoTipWhileAnotherWindowIsActive)
{
    const TRect frame = f->GetWindowRect();
    TFrameWindow other(nullptr, "in front");
    other.Attr.X = frame.right + 50;
    other.Attr.Y = frame.top;
    other.Attr.W = 200;
    other.Attr.H = 150;
    ASSERT_TRUE(other.Create());
    other.Show(SW_SHOWNORMAL);
    activate(other.GetHandle());
    ASSERT_FALSE(f->IsActiveWindow());
    ASSERT_TRUE(f->controlBar->GadgetWithId(CM_FILEDESIGNFILE)->GetEnabled());

    pointAt(CM_FILEDESIGNFILE);
    EXPECT_EQ(statusLine(), "Selects File to be Programmed");
    EXPECT_EQ(f->toolTip, nullptr);
    other.Destroy();
}

// The menus as the operator opens them: the bar's popups, an item, a submenu.
class HelpMenus : public HelpFrame {
protected:
    QMenu* openTop(int index)
    {
        QMenuBar* bar = f->GetMenuBar();
        QAction* a = bar->actions().at(index);
        bar->setActiveAction(a);
        settle();
        return a->menu();
    }

    void highlight(QMenu* menu, int position)
    {
        menu->setActiveAction(menu->actions().at(position));
        settle();
    }

    // Opens the submenu at position as the operator does from the keyboard.
    QMenu* openSubmenu(QMenu* menu, int position)
    {
        highlight(menu, position);
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(menu, &right);
        settle();
        return menu->actions().at(position)->menu();
    }
};

TEST_F(HelpMenus, StatusTextsOfItemsAndSubmenus)
{
    f->displayStatus("before");
    struct Step {
        const char* what;
        int top;
        int position;  // -1: the bar's popup itself
        const char* status;
    };
    const Step steps[] = {
        {"File on the bar keeps the line", 0, -1, "before"},
        {"File > Select Device", 0, 0, "Selects Device to be Programmed"},
        {"File > Profile", 0, 8, "Selects Device Profile"},
        {"File > Exit", 0, 12, "Closes the Sorvik Application"},
        {"Options > Autohandler Mode", 1, 12, "Selects Handler Support"},
        {"Options > Sound", 1, 15, "Selects Sound Option"},
        {"Options > Communications", 1, 14, "Allows Manual Selection of Baud Rate and Comm Port"},
        {"Help > Contents", 2, 0, "Search for Help Using Table of Contents"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QMenu* menu = openTop(s.top);
        ASSERT_NE(menu, nullptr);
        if (s.position >= 0)
            highlight(menu, s.position);
        EXPECT_EQ(statusLine(), s.status);
    }
    QApplication::activePopupWidget()->close();
    settle();
    b.runUntilIdle();
    EXPECT_EQ(statusLine(), "");
    EXPECT_EQ(f->inMenuSelect, 0);
}

TEST_F(HelpMenus, SystemMenuItemShowsTheEmptyText)
{
    f->displayStatus("before");
    SendMessage(f, WM_MENUSELECT, MAKEWPARAM(SC_CLOSE, unsigned{MF_HILITE} | MF_SYSMENU), 0);
    EXPECT_EQ(statusLine(), "");
}

TEST_F(HelpMenus, SubmenuTakesTheTipAway)
{
    pointAt(CM_FILEDESIGNFILE);
    ASSERT_NE(f->toolTip, nullptr);
    SendMessage(f, WM_MENUSELECT, MAKEWPARAM(8, unsigned{MF_HILITE} | MF_POPUP),
                reinterpret_cast<LPARAM>(GetSubMenu(GetMenu(f), 0)));
    EXPECT_EQ(f->toolTip, nullptr);
    EXPECT_EQ(statusLine(), "Selects Device Profile");
}

// F1 held on a highlighted item: the item's topic opens instead of its command, once.
TEST_F(HelpMenus, F1OnAnOpenMenuShowsTheItemsTopic)
{
    struct Case {
        const char* what;
        int top;
        int submenu;  // position of the submenu that holds the item, -1 for none
        int position;
        const char* anchor;
        std::function<bool()> commandRan;  // whether the command did its work
    };
    // Reset Programmer sets the quantity back to 1 when it runs.
    profile.quantity = 5;
    ASSERT_EQ(f->soundFlag, 1);
    const Case cases[] = {
        {"Help > Contents", 2, -1, 0, "contents", nullptr},
        {"Options > Sound > Off", 1, 15, 2, "ctx-22", [&] { return f->soundFlag == 0; }},
        {"Options > Reset Programmer", 1, -1, 10, "ctx-17", [&] { return profile.quantity == 1; }},
        {"File > Exit", 0, -1, 12, "ctx-11", [&] { return f->quitPending == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinHelp(nullptr, "", HELP_QUIT, 0);
        QMenu* menu = openTop(c.top);
        ASSERT_NE(menu, nullptr);
        if (c.submenu >= 0) {
            menu = openSubmenu(menu, c.submenu);
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(QApplication::activePopupWidget(), menu);
        }
        highlight(menu, c.position);
        const unsigned command = menu->actions().at(c.position)->data().toUInt();

        platform::setKeyDown(VK_F1, true);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
        EXPECT_EQ(f->helpMode, 1);
        platform::setKeyDown(VK_F1, false);
        b.runUntil([&] { return platform::helpViewerState().open; }, 5000);
        b.runUntilIdle();

        const platform::HelpViewerState help = platform::helpViewerState();
        EXPECT_TRUE(help.open);
        EXPECT_EQ(help.anchor, c.anchor);
        EXPECT_EQ(help.file, b.dir() + "/SORVIKW.HLP");
        EXPECT_EQ(f->helpMode, 0);
        ASSERT_FALSE(b.frameCommands().empty());
        EXPECT_EQ(b.frameCommands().back(), command);

        if (c.commandRan) {
            // Help instead of the work; chosen again without F1 it runs.
            EXPECT_FALSE(c.commandRan());
            PostMessage(f, WM_COMMAND, command, 0);
            b.runUntilIdle();
            EXPECT_TRUE(c.commandRan());
        }
    }
}

TEST_F(HelpFrame, F1HeldAsThePointerEntersAButtonTurnsHelpModeOn)
{
    platform::setKeyDown(VK_F1, true);
    pointAt(CM_FILESELECTDEVICE);
    platform::setKeyDown(VK_F1, false);
    EXPECT_EQ(f->helpMode, 1);
    parkPointer();
    EXPECT_EQ(f->helpMode, 1);
}

TEST_F(HelpFrame, DisplayHelpOpensTheHelpFileAtTheContext)
{
    struct Case {
        uint32_t context;
        const char* anchor;
    };
    for (const Case& c : {Case{8, "ctx-8"}, Case{15, "ctx-15"}, Case{25, "ctx-25"}, Case{32, "ctx-32"}}) {
        SCOPED_TRACE(c.context);
        f->displayHelp(c.context);
        const platform::HelpViewerState help = platform::helpViewerState();
        EXPECT_TRUE(help.open);
        EXPECT_EQ(help.file, b.dir() + "/SORVIKW.HLP");
        EXPECT_EQ(help.anchor, c.anchor);
    }
    f->helpMode = 1;
    PostMessage(f, WM_COMMAND, CM_HELPSEARCH, 0);
    b.runUntilIdle();
    EXPECT_EQ(platform::helpViewerState().anchor, "contents");
    EXPECT_EQ(f->helpMode, 0);
}

}  // namespace
