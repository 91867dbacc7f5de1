// Options > Diagnostics on the running frame against the simulated programmer: each test loop, what
// it shows, how Cancel, Esc, Execute, Help and the close box act while it runs, the abort byte at
// the end of every run and the device selection cleared after any Execute.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diag_bench.h"
#include "pure/profile.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "ui/diagnostics.h"

namespace {

using testsupport::helpShown;

// The abort byte that expectRunEnded() looks for, and the one value the echo test has to leave
// out.
constexpr uint8_t ESC = 0x1B;

// The dialog lives inside the frame's handling of the menu command, and choose() returns only when
// that is over. Whatever a test wants to see or press during a run therefore has to be done in a
// step, not after runTest().
class Diagnostics : public testsupport::TestLoopBench {
protected:
    // Opens the dialog, selects a test and presses Execute; the steps act while it runs, and the
    // last of them is expected to end the run. The dialog is closed with Cancel afterwards.
    void runTest(int testButton, std::vector<Step> steps)
    {
        // The capture comes first in the script, so that the dialog pointer is set before Execute
        // starts the loop in which the steps use it.
        b.op.onDialog("DIAGNOSTICS_DIALOG").then(capture()).check(testButton).press(IDOK);
        // Once the run has ended, Cancel closes the dialog.
        steps.push_back({[this] { return !running(); }, [this] { click(IDCANCEL); }});
        duringLoop(std::move(steps));
        const int shown = b.countShown("DIAGNOSTICS_DIALOG");
        choose(CM_OPTIONSDIAGNOSTICS);
        // A step whose condition never held would take its expectations with it unnoticed; this
        // makes it a failure.
        EXPECT_TRUE(allStepsTaken());
        // Exactly one more showing means that the dialog was opened once and did not come back
        // after the run.
        EXPECT_EQ(b.countShown("DIAGNOSTICS_DIALOG"), shown + 1);
    }
    // False before the dialog has been captured. The cast relies on the captured dialog being the
    // diagnostics one, which holds because runTest() hooks the capture to that dialog.
    bool running() const { return dialog && static_cast<TDiagDialog*>(dialog)->running; }

    // What a run leaves behind whatever ended it: the abort byte last, the flag clear.
    void expectRunEnded()
    {
        const auto sent = fromPc();
        ASSERT_FALSE(sent.empty());
        // The transcript covers everything sent so far, so the abort byte has to be the very last
        // one, with no other command after it.
        EXPECT_EQ(sent.back(), ESC);
        EXPECT_EQ(f->abortFlag, 0);
    }
};

TEST_F(Diagnostics, MemoryTestCountsAndNamesTheFailedBank)
{
    // In both simulator settings -1 stands for no failure, as the first case shows. In the last
    // case the result 0x01 counts as a failure but names no bank, so the fourth line stays a
    // single space.
    struct Case {
        const char* name;
        int failingBank;
        int memoryResult;
        const char* pass;
        const char* fail;
        const char* bankLine;
    };
    const Case cases[] = {
        {"pass", -1, -1, "Pass->00000003", "Fail->00000000", " "},
        {"bank2", 2, -1, "Pass->00000000", "Fail->00000003", "Ram Bank 2 FAILED"},
        {"noTextFailure", -1, 0x01, "Pass->00000000", "Fail->00000003", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        diag->failingBank = c.failingBank;
        diag->memoryResult = c.memoryResult;
        // The simulator's state outlives a run. Left at 4 by the previous case, the counter would
        // make the step act at once, before the new test had shown anything.
        diag->memoryTests = 0;
        std::string seen[4];
        // The fourth test's result has not come when Cancel is pressed: three are counted.
        runTest(IDC_DIAG_MEMORY, {{[&] { return diag->memoryTests == 4; },
                                   [&] {
                                       // The status controls are addressed by adding to the first
                                       // id, so the four ids must be consecutive.
                                       for (int i = 0; i < 4; ++i)
                                           seen[i] = text(IDC_DIAG_STATUS1 + i);
                                       click(IDCANCEL);
                                   }}});
        EXPECT_EQ(seen[0], "Running Memory Test");
        EXPECT_EQ(seen[1], c.pass);
        EXPECT_EQ(seen[2], c.fail);
        EXPECT_EQ(seen[3], c.bankLine);
        // Exactly four exchanges show that Cancel let no fifth one start.
        EXPECT_EQ(diag->memoryTests, 4u);
        expectRunEnded();
    }
}

TEST_F(Diagnostics, CancelDuringTheMemoryWaitEndsBeforeTheResult)
{
    // The minute is virtual time. If Cancel took effect only after the result had come, the clock
    // would have moved by at least 60000 ms and the comparison below would fail.
    diag->memoryTestMs = 60000;
    const uint64_t start = b.clock().nowMs();
    runTest(IDC_DIAG_MEMORY, {{[&] { return diag->memoryTests == 1 && running(); }, [&] { click(IDCANCEL); }}});
    EXPECT_EQ(diag->memoryTests, 1u);
    EXPECT_LT(b.clock().nowMs() - start, 60000u);
    expectRunEnded();
}

TEST_F(Diagnostics, PinDriverShowsItsFailure)
{
    struct Case {
        uint8_t result;
        const char* line;
    };
    for (const Case& c : {Case{0x25, "Logic Level Test FAILED"}, Case{0xE0, "Tie Back Test FAILED"}, Case{0x00, " "}}) {
        diag->pinDriverResult = c.result;
        std::string line, title;
        // The first step only notes the time, and the second counts 100 ms from it. The order
        // matters: with loopSeen still 0, the second condition could hold too early.
        uint64_t loopSeen = 0;
        // The result has been read well before the loop has run 100 ms.
        runTest(IDC_DIAG_PINDRIVER, {{[&] { return diag->looping; }, [&] { loopSeen = b.clock().nowMs(); }},
                                     {[&] { return b.clock().nowMs() >= loopSeen + 100; },
                                      [&] {
                                          title = text(IDC_DIAG_STATUS1);
                                          line = text(IDC_DIAG_STATUS4);
                                          click(IDCANCEL);
                                      }}});
        EXPECT_EQ(title, "Running Pin Driver Test");
        EXPECT_EQ(line, c.line) << int(c.result);
        // The programmer has to have left its loop as well, not just the dialog.
        EXPECT_FALSE(diag->looping);
        expectRunEnded();
    }
}

TEST_F(Diagnostics, EscEndsEveryTestWithTheAbortByteAndAClearFlag)
{
    // Each test has its own sign of being under way: the number of exchanges for the memory test,
    // the looping flag for the other two.
    struct Case {
        const char* name;
        int button;
        std::function<bool(const sim::DiagnosticState&)> underWay;
    };
    const Case cases[] = {
        {"memory", IDC_DIAG_MEMORY, [](const sim::DiagnosticState& d) { return d.memoryTests >= 2; }},
        {"pinDriver", IDC_DIAG_PINDRIVER, [](const sim::DiagnosticState& d) { return d.looping; }},
        {"supply", IDC_DIAG_SUPPLY, [](const sim::DiagnosticState& d) { return d.looping; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulated key stays down until it is released. The second step does that once the
        // run has ended; otherwise Esc would still be held when the next case starts.
        runTest(c.button, {{[&] { return c.underWay(*diag); }, [&] { pressEsc(); }},
                           {[&] { return !running(); }, [&] { platform::setKeyDown(VK_ESCAPE, false); }}});
        expectRunEnded();
        EXPECT_FALSE(diag->looping);
        // The run's end took the abort back: the next command is not refused.
        EXPECT_EQ(f->abortFlag, 0);
    }
    // Only one of the three runs was a supply test, and it was started once, not repeated while
    // looping.
    EXPECT_EQ(diag->supplyTests, 1u);
}

TEST_F(Diagnostics, WhileRunningExecuteHelpAndTheCloseBoxOnlyAnswer)
{
    // The two answers are used in order, the first for the second Execute and the next for Help.
    testsupport::answerMessage(b, "Test Already Running");
    testsupport::answerMessage(b, "Cancel test before invoking help.");
    int beepsBefore = 0;
    // Each step waits for one more exchange than the one before. A count that goes on rising shows
    // that the loop survived the previous button.
    runTest(IDC_DIAG_MEMORY,
            {{[&] { return diag->memoryTests == 2; }, [&] { click(IDOK); }},
             {[&] { return diag->memoryTests == 3; }, [&] { click(4); }},
             {[&] { return diag->memoryTests == 4; },
              [&] {
                  // Taken right before the close, so that a beep from the earlier message boxes is
                  // not counted.
                  beepsBefore = platform::beepCount();
                  dialog->GetHandle()->close();
              }},
             {[&] { return diag->memoryTests == 5; },
              [&] {
                  // Checked one exchange later and still inside the run, when the close request
                  // has been answered and the dialog must still be there.
                  EXPECT_EQ(platform::beepCount(), beepsBefore + 1);
                  EXPECT_NE(dialog->GetHandle(), nullptr);
                  click(IDCANCEL);
              }}});
    // The second Execute started nothing: the first test went on to the fifth exchange.
    EXPECT_EQ(diag->memoryTests, 5u);
    EXPECT_EQ(helpShown(), "");
    expectRunEnded();
}

TEST_F(Diagnostics, HelpWhenIdleShowsTheTopic)
{
    // Cancel is posted to the dialog after Help has been pressed, since choose() would not return
    // while the dialog stayed open.
    b.op.onDialog("DIAGNOSTICS_DIALOG").press(4).then([](TDialog& d) { d.PostMessage(WM_COMMAND, IDCANCEL); });
    choose(CM_OPTIONSDIAGNOSTICS);
    EXPECT_EQ(helpShown(), "ctx-10");
}

TEST_F(Diagnostics, DeviceClearedAfterAnyExecuteOnly)
{
    // Opening the dialog and leaving it with Cancel keeps the device, while a run that was merely
    // started and cancelled clears it. The names are set anew in each pass.
    for (bool execute : {false, true}) {
        copyText(profile.device, "ZRS256");
        copyText(profile.family, "ZRSELK");
        if (execute) {
            runTest(IDC_DIAG_SUPPLY, {{[&] { return diag->looping; }, [&] { click(IDCANCEL); }}});
        } else {
            b.op.onDialog("DIAGNOSTICS_DIALOG").press(IDCANCEL);
            choose(CM_OPTIONSDIAGNOSTICS);
        }
        EXPECT_STREQ(profile.device, execute ? "" : "ZRS256") << execute;
    }
}

TEST_F(Diagnostics, SilentProgrammerShowsNoDialog)
{
    // The fault is set only now, after the fixture has started the program with a programmer that
    // answers.
    b.sim().setFault(sim::Fault::Silence);
    testsupport::answerMessage(b, "Sorvik Not Responding");
    choose(CM_OPTIONSDIAGNOSTICS);
    EXPECT_EQ(b.countShown("DIAGNOSTICS_DIALOG"), 0);
}

}  // namespace

namespace {

TEST_F(Diagnostics, EchoCounterNeverSendsTheAbortByte)
{
    // This test asks for the communication settings before its loop, so the answer must be
    // scripted before the run begins.
    b.op.onDialog("COMM_SETUP_DIALOG").press(IDOK);
    std::string pass, fail;
    // One round is 255 bytes, as 0x1B is left out. At 300 the counter is 45 bytes into the second
    // round, so both the wrap to 0x00 and a second skip of 0x1B are covered.
    runTest(IDC_DIAG_RS232, {{[&] { return diag->echoes.size() == 300; },
                              [&] {
                                  pass = text(IDC_DIAG_STATUS2);
                                  fail = text(IDC_DIAG_STATUS3);
                                  click(IDCANCEL);
                              }}});
    // At least 300, since further bytes may go out before the loop notices Cancel.
    ASSERT_GE(diag->echoes.size(), 300u);
    // 0x00 to 0x1A, 0x1C to 0xFF, then round again from 0x00.
    std::vector<uint8_t> want;
    // The expected list is made as long as the received one. The skipped value adds nothing, so
    // the loop runs on its size and not on i.
    for (int i = 0; want.size() < diag->echoes.size(); i = (i + 1) & 0xFF)
        if (i != ESC)
            want.push_back(static_cast<uint8_t>(i));
    EXPECT_EQ(diag->echoes, want);
    EXPECT_EQ(fail, "Fail->00000000");
    // The last three digits are left open, because the latest echo may not be counted yet when the
    // text is read.
    EXPECT_EQ(pass.rfind("Pass->00000", 0), 0u) << pass;
    expectRunEnded();
}

TEST_F(Diagnostics, WrongEchoCountsAFailAndShowsTheLines)
{
    // One echo is wrong and the text is read at the third, so the count of 1 also shows that the
    // good echoes after it added no failure.
    diag->wrongEchoes = 1;
    b.op.onDialog("COMM_SETUP_DIALOG").press(IDOK);
    std::string fail, lines;
    runTest(IDC_DIAG_RS232, {{[&] { return diag->echoes.size() == 3; },
                              [&] {
                                  fail = text(IDC_DIAG_STATUS3);
                                  lines = text(IDC_DIAG_STATUS4);
                                  click(IDCANCEL);
                              }}});
    EXPECT_EQ(fail, "Fail->00000001");
    // The test does not set the state of the lines, so each of the four combinations is accepted.
    EXPECT_TRUE(lines == "CTS = ON, RTS = ON" || lines == "CTS = OFF, RTS = ON" || lines == "CTS = ON, RTS = OFF" ||
                lines == "CTS = OFF, RTS = OFF")
        << lines;
    expectRunEnded();
}

TEST_F(Diagnostics, CancelInTheCommunicationsDialogRunsNoTest)
{
    b.op.onDialog("COMM_SETUP_DIALOG").press(IDCANCEL);
    // No steps are needed: the run ends by itself and the closing step of runTest() is the only
    // one. The abort byte is still expected.
    runTest(IDC_DIAG_RS232, {});
    EXPECT_TRUE(diag->echoes.empty());
    expectRunEnded();
}

TEST_F(Diagnostics, LinkThatDoesNotOpenEndsTheRunWithItsMessage)
{
    // The programmer goes silent while the communications dialog is open. Earlier, the diagnostics
    // dialog would not have appeared at all; later, the link would already be open.
    b.op.onDialog("COMM_SETUP_DIALOG").then([this](TDialog&) { b.sim().setFault(sim::Fault::Silence); }).press(IDOK);
    testsupport::answerMessage(b, "Error Initializing Serial Port");
    const int beeps = platform::beepCount();
    runTest(IDC_DIAG_RS232, {});
    EXPECT_EQ(platform::beepCount(), beeps + 1);
    EXPECT_TRUE(diag->echoes.empty());
    // Only the flag is checked here, not the abort byte, because the link did not open.
    EXPECT_EQ(f->abortFlag, 0);
}

}  // namespace
