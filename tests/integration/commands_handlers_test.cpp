// Abort, Reset Programmer, Autohandler Mode On/Off and Sound On/Off chosen as commands on the
// running frame: what each does when idle, while busy and in help mode.
#include <gtest/gtest.h>

#include <ostream>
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

namespace {

using testsupport::helpShown;

class CommandsBench : public testsupport::RunningFrameTest {
protected:
    void SetUp() override
    {
        testsupport::RunningFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        WinHelp(f, "", HELP_QUIT, 0);
        copyText(profile.family, "ZRSELK");
        copyText(profile.device, "ZRS256");
        profile.isPld = 0;
    }
    void TearDown() override
    {
        f->busyFlag = 0;
        f->helpMode = 0;
        f->removeToolTip();
        WinHelp(f, "", HELP_QUIT, 0);
    }
};

// ---- the handlers' steps, command by command ----

struct HandlerCase {
    const char* name;
    unsigned command;
    short busy;
    short helpMode;
    bool worked;  // the command did its work
    int beeps;
    const char* help;  // help anchor shown, "" for none
    short helpModeAfter;
    bool tipGone;
};

// The job state each command starts from, so that its work shows.
void prepare(TFrame& f, unsigned command)
{
    f.abortFlag = 0;
    f.soundFlag = command == CM_OPTIONSSOUNDON ? 0 : 1;
    f.handlerMode = command == CM_OPTIONSHANDLEROFF ? 1 : 0;
    profile.quantity = 5;
    profile.passCount = 3;
    profile.failCount = 2;
}

bool workDone(const TFrame& f, unsigned command)
{
    switch (command) {
    case CM_ABORTOPERATION: return f.abortFlag == 1;
    case CM_OPTIONSRESET: return profile.quantity == 1;
    case CM_OPTIONSHANDLERON: return f.handlerMode == 1 && profile.passCount == 0 && profile.failCount == 0;
    case CM_OPTIONSHANDLEROFF: return f.handlerMode == 0 && profile.passCount == 0 && profile.failCount == 0;
    case CM_OPTIONSSOUNDON: return f.soundFlag == 1;
    case CM_OPTIONSSOUNDOFF: return f.soundFlag == 0;
    default: ADD_FAILURE() << command; return false;
    }
}

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }

class CommandsHandler : public CommandsBench, public testing::WithParamInterface<HandlerCase> {};

TEST_P(CommandsHandler, IdleBusyAndHelpMode)
{
    const HandlerCase& c = GetParam();
    prepare(*f, c.command);
    f->toolTip = new TToolTipText(f, TOOLTIP_ID, "", 10, 10, 40, 16);
    f->busyFlag = c.busy;
    f->helpMode = c.helpMode;
    platform::resetBeepCount();

    choose(c.command);

    EXPECT_EQ(workDone(*f, c.command), c.worked);
    EXPECT_EQ(platform::beepCount(), c.beeps);
    EXPECT_EQ(helpShown(), c.help);
    EXPECT_EQ(f->helpMode, c.helpModeAfter);
    EXPECT_EQ(f->toolTip == nullptr, c.tipGone);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandsHandler,
    testing::Values(
        // Abort acts only while busy, beeps otherwise, and has no help topic.
        HandlerCase{"AbortIdleBeeps", CM_ABORTOPERATION, 0, 0, false, 1, "", 0, true},
        HandlerCase{"AbortBusySetsTheFlag", CM_ABORTOPERATION, 1, 0, true, 0, "", 0, true},
        HandlerCase{"AbortIgnoresHelpMode", CM_ABORTOPERATION, 0, 1, false, 1, "", 1, true},
        HandlerCase{"AbortBusyInHelpMode", CM_ABORTOPERATION, 1, 1, true, 0, "", 1, true},
        // Reset leaves the tool tip alone and is refused while busy.
        HandlerCase{"ResetRuns", CM_OPTIONSRESET, 0, 0, true, 0, "", 0, false},
        HandlerCase{"ResetBusyBeeps", CM_OPTIONSRESET, 1, 0, false, 1, "", 0, false},
        HandlerCase{"ResetHelp", CM_OPTIONSRESET, 0, 1, false, 0, "ctx-17", 0, false},
        HandlerCase{"ResetBusyBeforeHelp", CM_OPTIONSRESET, 1, 1, false, 1, "", 1, false},
        // The handler switches: the switch itself takes the tip away, the handler does not.
        HandlerCase{"HandlerOnRuns", CM_OPTIONSHANDLERON, 0, 0, true, 0, "", 0, true},
        HandlerCase{"HandlerOnBusyBeepsOnce", CM_OPTIONSHANDLERON, 1, 0, false, 1, "", 0, false},
        HandlerCase{"HandlerOnHelp", CM_OPTIONSHANDLERON, 0, 1, false, 0, "ctx-24", 0, false},
        HandlerCase{"HandlerOnBusyBeforeHelp", CM_OPTIONSHANDLERON, 1, 1, false, 1, "", 1, false},
        HandlerCase{"HandlerOffRuns", CM_OPTIONSHANDLEROFF, 0, 0, true, 0, "", 0, true},
        HandlerCase{"HandlerOffBusyBeepsOnce", CM_OPTIONSHANDLEROFF, 1, 0, false, 1, "", 0, false},
        HandlerCase{"HandlerOffHelp", CM_OPTIONSHANDLEROFF, 0, 1, false, 0, "ctx-24", 0, false},
        // Sound: one beep heard when switched on, none when off; it runs while busy.
        HandlerCase{"SoundOnBeeps", CM_OPTIONSSOUNDON, 0, 0, true, 1, "", 0, false},
        HandlerCase{"SoundOnWhileBusy", CM_OPTIONSSOUNDON, 1, 0, true, 1, "", 0, false},
        HandlerCase{"SoundOnHelp", CM_OPTIONSSOUNDON, 0, 1, false, 0, "ctx-22", 0, false},
        HandlerCase{"SoundOffIsSilent", CM_OPTIONSSOUNDOFF, 0, 0, true, 0, "", 0, false},
        HandlerCase{"SoundOffWhileBusy", CM_OPTIONSSOUNDOFF, 1, 0, true, 0, "", 0, false},
        // No busy test: the help topic is shown even while busy.
        HandlerCase{"SoundOffHelpWhileBusy", CM_OPTIONSSOUNDOFF, 1, 1, false, 0, "ctx-22", 0, false}),
    [](const testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

// ---- what reaches the programmer ----

TEST_F(CommandsBench, HandlerSwitchesTellTheProgrammer)
{
    const struct {
        unsigned command;
        bool programmerMode;
    } steps[] = {{CM_OPTIONSHANDLERON, true}, {CM_OPTIONSHANDLEROFF, false}, {CM_OPTIONSHANDLERON, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        choose(s.command);
        EXPECT_EQ(b.sim().state().handlerMode, s.programmerMode);
        EXPECT_EQ(b.countShown("MESSAGE_BOX"), 0);
    }
}

TEST_F(CommandsBench, RefusedOrHelpSwitchSendsNothing)
{
    const struct {
        const char* what;
        short busy;
        short helpMode;
    } cases[] = {{"busy", 1, 0}, {"help mode", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t sent = b.sim().transcript().fromPc().size();
        f->busyFlag = c.busy;
        f->helpMode = c.helpMode;
        choose(CM_OPTIONSHANDLERON);
        f->busyFlag = 0;
        f->helpMode = 0;
        EXPECT_EQ(b.sim().transcript().fromPc().size(), sent);
        EXPECT_FALSE(b.sim().state().handlerMode);
        EXPECT_EQ(f->handlerMode, 0);
    }
}

TEST_F(CommandsBench, ResetSearchesForTheProgrammerAndShowsQuantityOne)
{
    const size_t sent = b.sim().transcript().fromPc().size();
    profile.quantity = 40;
    choose(CM_OPTIONSRESET);
    EXPECT_EQ(profile.quantity, 1);
    TWindow* field = f->GetClientWindow()->ChildWithId(IDC_MAIN_QUANTITY);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetWindowTextString(), "1");
    const auto bytes = b.sim().transcript().fromPc();
    ASSERT_GT(bytes.size(), sent) << "the programmer was searched for again";
    EXPECT_EQ(b.countShown("SETUP_DIALOG"), 0) << "it answered";
}

// Abort while an operation holds the gauge: the flag is set, the gauge and busy state stay for the
// operation to end.
TEST_F(CommandsBench, AbortDuringAnOperationLeavesItsGauge)
{
    f->openScale(10);
    ASSERT_EQ(f->busyFlag, 1);
    platform::resetBeepCount();
    choose(CM_ABORTOPERATION);
    EXPECT_EQ(f->abortFlag, 1);
    EXPECT_EQ(f->busyFlag, 1);
    EXPECT_EQ(f->gaugeOpen, 1);
    EXPECT_EQ(platform::beepCount(), 0);
    f->closeScale(0);
    f->abortFlag = 0;
}

}  // namespace
