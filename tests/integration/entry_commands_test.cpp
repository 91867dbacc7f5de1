// The common shape of the frame's command handlers (tool tip, busy test, help test, worker), the
// bookkeeping of the device operations, and Exit, on the real frame.
#include <gtest/gtest.h>

#include <string>

#include "app/frame.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "app/tooltip.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/winhelp.h"
#include "resources/ids.h"
#include "support/frame_tests.h"
#include "ui/commands.h"

namespace {

using testsupport::helpShown;

class EntryCommandBench : public testsupport::RunningFrameTest {
protected:
    void SetUp() override
    {
        testsupport::RunningFrameTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it is checked
        // here before f is used.
        if (HasFatalFailure())
            return;
        WinHelp(f, "", HELP_QUIT, 0);  // no help window from an earlier test
        // The beep count is not part of the bench. Starting from zero lets the tests compare it
        // with absolute numbers.
        platform::resetBeepCount();
    }
    void TearDown() override
    {
        // The tests set these flags by hand, so they are put back before the frame goes away.
        f->busyFlag = 0;
        f->helpMode = 0;
        WinHelp(f, "", HELP_QUIT, 0);
    }
};

struct ShapeCase {
    const char* name;
    CommandShape shape;
    short busy;
    short helpMode;
    bool runs;
    int beeps;
    // Showing a topic uses up help mode, so it goes from 1 to 0. It stays at 1 when the command is
    // refused as busy or has no help test.
    short helpModeAfter;
    const char* help;  // help anchor shown, "" for none
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface and not through TestWithParam, which would bring in a second Test base.
class EntryCommandShape : public EntryCommandBench, public testing::WithParamInterface<ShapeCase> {};

TEST_P(EntryCommandShape, StepsRunInOrderAndStopWhereTheyShould)
{
    const ShapeCase& c = GetParam();
    // The frame takes over this tool tip. It is removed either by the call under test or by
    // removeToolTip() at the end.
    f->toolTip = new TToolTipText(f, TOOLTIP_ID, "", 10, 10, 40, 16);
    f->busyFlag = c.busy;
    f->helpMode = c.helpMode;

    // The call does more than answer: it removes the tip, beeps or shows the topic on the way, and
    // the checks below look at these effects.
    const bool runs = commandMayRun(*f, c.shape);

    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(platform::beepCount(), c.beeps);
    EXPECT_EQ(f->helpMode, c.helpModeAfter);
    EXPECT_EQ(helpShown(), c.help);
    // The tool tip goes first, whatever follows.
    EXPECT_EQ(f->toolTip == nullptr, c.shape.removesToolTip);
    // Shapes that keep the tip leave it to be removed here. For the others it is already gone, so
    // this call also has to cope with a null pointer.
    f->removeToolTip();
}

// In order: whether the tool tip is removed, whether the busy flag is tested, and the help topic,
// where 15 appears as "ctx-15".
constexpr CommandShape FULL{true, true, 15};
constexpr CommandShape NO_TIP{false, true, 11};
constexpr CommandShape NO_BUSY_TEST{false, false, 22};
constexpr CommandShape NO_HELP{true, true, NO_HELP_TEST};

// With both flags set, busy wins: one beep, no topic, and help mode kept for the next command.
// Only a shape without the busy test shows its topic while busy.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EntryCommandShape,
    testing::Values(ShapeCase{"Runs", FULL, 0, 0, true, 0, 0, ""},
                    ShapeCase{"BusyBeeps", FULL, 1, 0, false, 1, 0, ""},
                    ShapeCase{"BusyBeforeHelpKeepsHelpMode", FULL, 1, 1, false, 1, 1, ""},
                    ShapeCase{"HelpInsteadOfWork", FULL, 0, 1, false, 0, 0, "ctx-15"},
                    ShapeCase{"NoTipStillTestsBusy", NO_TIP, 1, 0, false, 1, 0, ""},
                    ShapeCase{"NoBusyTestRunsWhileBusy", NO_BUSY_TEST, 1, 0, true, 0, 0, ""},
                    ShapeCase{"NoBusyTestStillShowsHelp", NO_BUSY_TEST, 1, 1, false, 0, 0, "ctx-22"},
                    ShapeCase{"NoHelpTestRunsInHelpMode", NO_HELP, 0, 1, true, 0, 1, ""}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// A device operation stores its name and its id, whatever the worker did; a refused one stores nothing.
struct DeviceCommandCase {
    const char* name;
    short busy;
    short helpMode;
    bool stored;
};

class EntryDeviceCommand : public EntryCommandBench, public testing::WithParamInterface<DeviceCommandCase> {};

TEST_P(EntryDeviceCommand, StoresNameAndLastCommandOnlyWhenItRan)
{
    const DeviceCommandCase& c = GetParam();
    // An earlier operation is put in place first, so a refused command can be told by values that
    // have not changed.
    f->lastCommand = CM_OPTIONSPROGRAM;
    copyText(f->operationName, "Program");
    f->busyFlag = c.busy;
    f->helpMode = c.helpMode;
    // The worker here is resetMenu: whether it ran shows in the device it forgets.
    copyText(profile.device, "ZRS256");
    runDeviceCommand(*f, CommandShape{true, true, 23}, CM_OPTIONSVERIFY, 7602, &TFrame::resetMenu);

    // In the refused cases the device is still ZRS256, so an empty name is proof that the worker
    // ran.
    EXPECT_EQ(std::string(profile.device).empty(), c.stored) << "the worker runs exactly when the rest is stored";
    EXPECT_EQ(f->lastCommand, c.stored ? CM_OPTIONSVERIFY : CM_OPTIONSPROGRAM);
    EXPECT_STREQ(f->operationName, c.stored ? "Verify" : "Program");
}

INSTANTIATE_TEST_SUITE_P(States, EntryDeviceCommand,
                         testing::Values(DeviceCommandCase{"Runs", 0, 0, true},
                                         DeviceCommandCase{"Busy", 1, 0, false},
                                         DeviceCommandCase{"HelpMode", 0, 1, false}),
                         [](const testing::TestParamInfo<DeviceCommandCase>& info) {
                             // GoogleTest builds the test name from this, so case names must be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// Exit through the frame's message map.
struct ExitCase {
    const char* name;
    short busy;
    short helpMode;
    short quitPending;
    int beeps;
    const char* help;
};

class EntryExit : public EntryCommandBench, public testing::WithParamInterface<ExitCase> {};

TEST_P(EntryExit, SetsQuitPendingUnlessBusyOrInHelpMode)
{
    const ExitCase& c = GetParam();
    f->busyFlag = c.busy;
    f->helpMode = c.helpMode;
    PostMessage(f, WM_COMMAND, CM_QUIT);
    // An empty queue alone does not prove that Exit was handled, so the frame's last command must
    // also be CM_QUIT. The list is tested for being empty before back() is called, and the limit
    // of 1000 ends the wait if the command never arrives.
    b.runUntil([&] { return platform::queuedMessageCount() == 0 && !b.frameCommands().empty() &&
                            b.frameCommands().back() == CM_QUIT; },
               1000);
    f->busyFlag = 0;

    // The flag is set only in the plain case. A busy frame answers with one beep and help mode
    // with topic 11, and both leave it at 0.
    EXPECT_EQ(f->quitPending, c.quitPending);
    EXPECT_EQ(platform::beepCount(), c.beeps);
    EXPECT_EQ(helpShown(), c.help);
}

INSTANTIATE_TEST_SUITE_P(States, EntryExit,
                         testing::Values(ExitCase{"Quits", 0, 0, 1, 0, ""}, ExitCase{"BusyBeeps", 1, 0, 0, 1, ""},
                                         ExitCase{"HelpTopic11", 0, 1, 0, 0, "ctx-11"}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

}  // namespace
