// The handlers of the device operations in their common shape: the tool tip goes first, a busy
// program only beeps, help mode shows the topic instead of running, and nothing of the job changes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/tooltip.h"
#include "integration/ops_fixture.h"
#include "platform/winhelp.h"
#include "resources/ids.h"
#include "support/frame_tests.h"

namespace {

using ops_test::OpsTest;

struct ShapeCase {
    const char* name;
    unsigned command;
    const char* help;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class OpsCommandShape : public OpsTest, public testing::WithParamInterface<ShapeCase> {
public:
    void TearDown() override
    {
        frame->busyFlag = 0;
        frame->helpMode = 0;
        WinHelp(frame, "", HELP_QUIT, 0);
        OpsTest::TearDown();
    }
    void prepare(short busy, short helpMode)
    {
        frame->toolTip = new TToolTipText(frame, TOOLTIP_ID, "", 10, 10, 40, 16);
        frame->busyFlag = busy;
        frame->helpMode = helpMode;
        frame->lastCommand = CM_OPTIONSPROGRAM;
        copyText(frame->operationName, "before");
        WinHelp(frame, "", HELP_QUIT, 0);
        startRecording();
    }
    void expectNothingRan()
    {
        EXPECT_TRUE(commandBytes().empty());
        EXPECT_EQ(frame->lastCommand, CM_OPTIONSPROGRAM);
        EXPECT_STREQ(frame->operationName, "before");
        EXPECT_EQ(frame->toolTip, nullptr);
    }
};

TEST_P(OpsCommandShape, BusyOnlyBeeps)
{
    prepare(1, 1);
    choose(GetParam().command);
    expectNothingRan();
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(frame->helpMode, 1) << "the busy test comes before the help test";
    EXPECT_EQ(testsupport::helpShown(), "");
}

TEST_P(OpsCommandShape, HelpModeShowsTheTopic)
{
    prepare(0, 1);
    choose(GetParam().command);
    expectNothingRan();
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(frame->helpMode, 0);
    EXPECT_EQ(testsupport::helpShown(), GetParam().help);
}

INSTANTIATE_TEST_SUITE_P(Ops, OpsCommandShape,
                         testing::Values(ShapeCase{"Verify", CM_OPTIONSVERIFY, "ctx-23"},
                                         ShapeCase{"LoadMaster", CM_OPTIONSLOAD, "ctx-13"},
                                         ShapeCase{"BlankCheck", CM_OPTIONSBLANK, "ctx-4"},
                                         ShapeCase{"Signature", CM_OPTIONSSIGNATURE, "ctx-21"},
                                         ShapeCase{"Checksum", CM_OPTIONSCHECKSUM, "ctx-7"}),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A command chosen while an operation's first handshake waits (before its gauge makes every
// command beep) is refused the same way, instead of running inside the operation's exchange.
using OpsGuard = ops_test::OpsTest;

TEST_F(OpsGuard, ACommandDuringAnOperationsHandshakeIsRefused)
{
    bool posted = false;
    onWait = [&] {
        if (!posted && frame->operationRunning == 1 && frame->gaugeOpen == 0) {
            posted = true;
            PostMessage(frame, WM_COMMAND, CM_OPTIONSCHECKSUM, 0);
        }
    };
    choose(CM_OPTIONSBLANK);
    bench().runUntilIdle();
    EXPECT_TRUE(posted);
    EXPECT_GE(beeps(), 1);
    EXPECT_EQ(commandBytes(), ops_test::Bytes{'B'});
    EXPECT_EQ(frame->lastCommand, CM_OPTIONSBLANK);
    EXPECT_EQ(frame->operationRunning, 0);
    EXPECT_EQ(profile.passCount, 1);
}

}  // namespace
