// Message maps: which handler a message reaches (own table first, then the base's), how commands
// and control notifications are told apart, and how command enabling decides.
#include "platform/messagemap.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The handlers of all the windows below write here, so the entries show both which handler ran and
// in what order. A test that compares the log has to clear it first, as it outlives the single
// test.
std::vector<std::string> g_log;

class BaseWindow : public TWindow {
public:
    BaseWindow() : TWindow(nullptr) {}
    void CmOne() { g_log.push_back("base one"); }
    void CmTwo() { g_log.push_back("base two"); }
    // Switches off command 2 although a handler for it exists, which shows that an enabler
    // outweighs the handler.
    void EnableTwo(TCommandEnabler& ce) { ce.Enable(false); }
    // Has no entry in this class's table: WM_CLOSE is found in the root table, and the virtual
    // call leads back here.
    void EvClose() override { g_log.push_back("base close"); }
    DECLARE_RESPONSE_TABLE(BaseWindow);
};

// The second name is the class whose table is searched when this one has no matching entry.
DEFINE_RESPONSE_TABLE1(BaseWindow, TWindow)
    EV_COMMAND(1, CmOne),
    EV_COMMAND(2, CmTwo),
    EV_COMMAND_ENABLE(2, EnableTwo),
END_RESPONSE_TABLE;

class DerivedWindow : public BaseWindow {
public:
    void CmOneAgain() { g_log.push_back("derived one"); }
    void ListChanged() { g_log.push_back("derived list change"); }
    void ListDouble() { g_log.push_back("derived list double"); }
    LRESULT OnUser(WPARAM wp, LPARAM) { g_log.push_back("derived user " + std::to_string(wp)); return 42; }
    void EnableFour(TCommandEnabler& ce) { ce.Enable(true); }
    DECLARE_RESPONSE_TABLE(DerivedWindow);
};

// Both list entries share the control id 10 and are told apart by notification code alone. Command
// 1 is also in the base's table, but this entry is met first.
DEFINE_RESPONSE_TABLE1(DerivedWindow, BaseWindow)
    EV_COMMAND(1, CmOneAgain),
    EV_LBN_SELCHANGE(10, ListChanged),
    EV_LBN_DBLCLK(10, ListDouble),
    EV_MESSAGE(WM_USER + 1, OnUser),
    EV_COMMAND_ENABLE(4, EnableFour),
END_RESPONSE_TABLE;

struct Dispatch {
    const char* what;
    UINT msg;
    WPARAM wParam;
    // Decides whether lParam carries a control's window or 0, which is what separates a
    // notification from a menu or accelerator command.
    bool fromControl;
    std::vector<std::string> expected;
};

class MessageMapLookup : public ::testing::TestWithParam<Dispatch> {};

TEST_P(MessageMapLookup, ReachesTheHandlerOfTheNearestTable)
{
    const Dispatch& d = GetParam();
    DerivedWindow w;
    TWindow control(nullptr);
    g_log.clear();
    // The high word of wParam is ambiguous by itself: 1 marks an accelerator and is also
    // LBN_SELCHANGE. With lParam 0, MAKEWPARAM(1, 1) runs command 1; with a control in lParam it
    // is a notification, for which id 1 has no entry.
    w.SendMessage(d.msg, d.wParam, d.fromControl ? reinterpret_cast<LPARAM>(&control) : 0);
    EXPECT_EQ(g_log, d.expected) << d.what;
}

// A button click is the exception among the notifications: BN_CLICKED from a control is treated as
// the command with the button's id. The empty lists show that an unmatched message runs no handler
// at all.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageMapLookup,
    ::testing::Values(
        Dispatch{"own entry hides the base's", WM_COMMAND, 1, false, {"derived one"}},
        Dispatch{"base entry when the class has none", WM_COMMAND, 2, false, {"base two"}},
        Dispatch{"nobody's command is dropped", WM_COMMAND, 3, false, {}},
        Dispatch{"accelerator code 1 is a command", WM_COMMAND, MAKEWPARAM(1, 1), false, {"derived one"}},
        Dispatch{"a button click is a command", WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), true, {"derived one"}},
        Dispatch{"list selection change", WM_COMMAND, MAKEWPARAM(10, LBN_SELCHANGE), true, {"derived list change"}},
        Dispatch{"list double click", WM_COMMAND, MAKEWPARAM(10, LBN_DBLCLK), true, {"derived list double"}},
        Dispatch{"a control notification with code 1 is not the command of that id", WM_COMMAND,
                 MAKEWPARAM(1, LBN_SELCHANGE), true, {}},
        Dispatch{"other notification of a known control", WM_COMMAND, MAKEWPARAM(10, EN_CHANGE), true, {}},
        Dispatch{"window message of the derived table", WM_USER + 1, 5, false, {"derived user 5"}},
        Dispatch{"virtual handler of the root table", WM_CLOSE, 0, false, {"base close"}}));

TEST(MessageMap, MessageHandlerResultComesBack)
{
    DerivedWindow w;
    // The handler's own return value passes through SendMessage, while a message without an entry
    // gives 0.
    EXPECT_EQ(w.SendMessage(WM_USER + 1, 0, 0), 42);
    EXPECT_EQ(w.SendMessage(WM_USER + 2, 0, 0), 0);
}

struct Enabling {
    UINT id;
    bool enabled;
};

class CommandEnabling : public ::testing::TestWithParam<Enabling> {};

TEST_P(CommandEnabling, EnablerDecidesElseAHandlerEnables)
{
    DerivedWindow w;
    TCommandEnabler ce(GetParam().id);
    // An enabler in the tables is asked first. Without one, the command is enabled exactly when a
    // handler for it can be found, in the class's own table or in a base's.
    w.EvCommandEnable(ce);
    // Holds for the unknown command 3 as well: being disabled for want of a handler also counts as
    // a decision.
    EXPECT_TRUE(ce.GetHandled());
    EXPECT_EQ(ce.IsEnabled(), GetParam().enabled) << "command " << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(Table, CommandEnabling,
                         ::testing::Values(Enabling{1, true},    // handler, no enabler
                                           Enabling{2, false},   // the base's enabler disables despite a handler
                                           Enabling{3, false},   // nobody knows the command
                                           Enabling{4, true}));  // enabler without handler

// A frame asks its client window after itself; the frame's own entry wins.
class ClientWindow : public TWindow {
public:
    ClientWindow() : TWindow(nullptr) {}
    void CmFive() { g_log.push_back("client five"); }
    void CmSix() { g_log.push_back("client six"); }
    DECLARE_RESPONSE_TABLE(ClientWindow);
};
// Command 5 is known to the client alone and command 6 to both client and frame, so the two show
// the fallback and the precedence.
DEFINE_RESPONSE_TABLE1(ClientWindow, TWindow)
    EV_COMMAND(5, CmFive),
    EV_COMMAND(6, CmSix),
END_RESPONSE_TABLE;

class OwnFrame : public TFrameWindow {
public:
    explicit OwnFrame(TWindow* client) : TFrameWindow(nullptr, "frame", client) {}
    void CmSix() { g_log.push_back("frame six"); }
    DECLARE_RESPONSE_TABLE(OwnFrame);
};
DEFINE_RESPONSE_TABLE1(OwnFrame, TFrameWindow)
    EV_COMMAND(6, CmSix),
END_RESPONSE_TABLE;

TEST(MessageMap, FrameCommandsGoToTheFrameThenItsClient)
{
    auto* client = new ClientWindow;
    OwnFrame frame(client);
    g_log.clear();
    // The frame has no entry for 5, so the client gets it. For 6 the frame's entry ends the
    // search, and "client six" must not appear.
    frame.SendMessage(WM_COMMAND, 5);
    frame.SendMessage(WM_COMMAND, 6);
    EXPECT_EQ(g_log, (std::vector<std::string>{"client five", "frame six"}));

    // Enabling takes the same path as dispatch: neither window has an enabler for 5, and the
    // client's handler is enough to enable it through the frame.
    TCommandEnabler ce(5);
    frame.EvCommandEnable(ce);
    EXPECT_TRUE(ce.IsEnabled());
}

}  // namespace
