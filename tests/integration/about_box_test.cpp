// Help > About on the running frame: the box shows the firmware version read afresh by the
// handshake; without an answer from the programmer there is no box; while busy the command does
// nothing at all. And the common handler steps of the commands of the summary, about, diagnostics
// and calibration (busy beep, help topic).
#include <gtest/gtest.h>

#include <string>

#include "app/frame.h"
#include "platform/system.h"
#include "platform/winhelp.h"
#include "resources/ids.h"
#include "diag_bench.h"

namespace {

using testsupport::helpShown;

class AboutBox : public testsupport::RunningFrameTest {
protected:
    void SetUp() override
    {
        testsupport::RunningFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        WinHelp(f, "", HELP_QUIT, 0);
        f->soundFlag = 1;
    }
    void TearDown() override
    {
        f->busyFlag = 0;
        f->helpMode = 0;
        WinHelp(f, "", HELP_QUIT, 0);
    }
    void choose(unsigned id)
    {
        const size_t before = b.frameCommands().size();
        PostMessage(f, WM_COMMAND, id, 0);
        b.runUntil([&] { return b.frameCommands().size() > before && platform::queuedMessageCount() == 0; });
        ASSERT_GT(b.frameCommands().size(), before);
    }
};

TEST_F(AboutBox, ShowsTheFirmwareVersionReadNow)
{
    ASSERT_STREQ(f->firmwareVersion, "4.30");
    // The programmer was updated since the search: the box shows what it says now.
    b.sim().state().version.firmware = {0, 3, 9, 0};
    b.op.onDialog("IDD_ABOUT").press(IDOK);
    choose(CM_HELPABOUT);
    ASSERT_EQ(b.countShown("IDD_ABOUT"), 1);
    const auto& box = b.op.seen().back();
    EXPECT_EQ(box.caption, "About Sorvik");
    EXPECT_EQ(box.texts.at(IDC_ABOUT_NAME), "Sorvik Programmer");
    EXPECT_FALSE(box.texts.at(IDC_ABOUT_NOTICE).empty());
    EXPECT_EQ(box.texts.at(IDC_ABOUT_SOFTWARE), "Sorvik Software Version: 4.30");
    EXPECT_EQ(box.texts.at(IDC_ABOUT_FIRMWARE), "Firmware Version: 3.90");
    EXPECT_EQ(box.texts.at(IDOK), "OK");
    EXPECT_EQ(box.result, IDOK);
}

TEST_F(AboutBox, SilentProgrammerNoBox)
{
    b.sim().setFault(sim::Fault::Silence);
    testsupport::answerMessage(b, "Sorvik Not Responding");
    choose(CM_HELPABOUT);
    EXPECT_EQ(b.countShown("IDD_ABOUT"), 0);
    EXPECT_EQ(b.countShown("MESSAGE_BOX"), 1);
}

TEST_F(AboutBox, BusyDoesNothingAtAll)
{
    f->busyFlag = 1;
    const int beeps = platform::beepCount();
    const size_t sent = b.sim().transcript().fromPc().size();
    choose(CM_HELPABOUT);
    EXPECT_EQ(platform::beepCount(), beeps);
    EXPECT_EQ(b.sim().transcript().fromPc().size(), sent);
    EXPECT_EQ(b.countShown("IDD_ABOUT"), 0);
}

// Busy: a beep (About: nothing); help mode: the topic instead of the dialog.
TEST_F(AboutBox, HandlerStepsOfTheseCommands)
{
    struct Case {
        unsigned command;
        int busyBeeps;
        const char* help;
    };
    const Case cases[] = {
        {CM_FILELOG, 1, "ctx-32"},
        {CM_HELPABOUT, 0, "ctx-25"},
        {CM_OPTIONSCALIBRATE, 1, "ctx-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        f->busyFlag = 1;
        f->helpMode = 1;
        const int beeps = platform::beepCount();
        choose(c.command);
        EXPECT_EQ(platform::beepCount(), beeps + c.busyBeeps);
        EXPECT_EQ(f->helpMode, 1) << "the busy test comes first";
        EXPECT_EQ(helpShown(), "");
        f->busyFlag = 0;
        choose(c.command);
        EXPECT_EQ(f->helpMode, 0);
        EXPECT_EQ(helpShown(), c.help);
        WinHelp(f, "", HELP_QUIT, 0);
    }
    EXPECT_TRUE(b.op.seenNames().empty());
}

}  // namespace
