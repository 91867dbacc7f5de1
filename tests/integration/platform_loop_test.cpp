// The loops of the window layer: what a modal dialog returns, when idle processing runs, what a
// loop filtered on one window leaves waiting, where a pump stops, and that waiting costs no CPU.
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/wait.h"
#include "support/dialogbuilder.h"
#include "support/operator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::DialogBuilder;
using Script = testsupport::ScriptedOperator::Script;

// Each test queues an operator's answers first, then runs a dialog or message loop, and finally
// reads back the loop's result, the entries in g_log and what is still queued. LoopTest registers
// the LOOPDLG template that LoopDialog names, so its SetUp has to run before such a dialog is
// opened. LogFrame and LoopDialog turn posted WM_COMMAND messages into log entries or changed
// text, which makes the order of dispatch visible. IdleLoop is the one test that stands outside
// this fixture, because it measures real time and processor use.
constexpr UINT CM_INIT_ = 1504;
constexpr int kEdit = 10;

// Shared by LogFrame and IdleApp, so commands and idle calls land in one sequence and their
// relative order can be compared. SetUp empties it for each LoopTest.
std::vector<std::string> g_log;

class LoopTest : public testsupport::OperatorTest {
protected:
    void SetUp() override
    {
        OperatorTest::SetUp();
        // Button 6 has an entry in LoopDialog's response table and button 7 has none, so the
        // template offers both a handled and an unhandled id.
        DialogBuilder("LOOPDLG", 20, 20, 160, 80)
            .edit(kEdit, 5, 5, 60, 12)
            .button(IDOK, 100, 5, true)
            .button(IDCANCEL, 100, 22)
            .button(6, 100, 39)
            .button(7, 100, 56)
            .into(module_);
        useModule(module_);
        g_log.clear();
    }
    // A member and not a local of SetUp, so the template still exists while the test body runs its
    // dialogs.
    platform::res::ResourceModule module_;
};

class LogFrame : public TFrameWindow {
public:
    LogFrame() : TFrameWindow(nullptr, "loop frame") {}
    void CmOne()
    {
        g_log.push_back("one");
        // Posted, not called: "two" can appear only if some loop fetches one more message after
        // "one". Tests use this to see where a loop stopped.
        PostMessage(WM_COMMAND, 2);
    }
    void CmTwo() { g_log.push_back("two"); }
    DECLARE_RESPONSE_TABLE(LogFrame);
};
DEFINE_RESPONSE_TABLE1(LogFrame, TFrameWindow)
    EV_COMMAND(1, CmOne),
    EV_COMMAND(2, CmTwo),
END_RESPONSE_TABLE;

class LoopDialog : public TDialog {
public:
    explicit LoopDialog(TWindow* parent) : TDialog(parent, "LOOPDLG") { edit = new TEdit(this, kEdit, 20); }
    void SetupWindow() override
    {
        TDialog::SetupWindow();
        edit->SetText("from setup");
        // The command waits until the dialog's loop dispatches it. Text "from init" instead of
        // "from setup" therefore proves that the loop handled the dialog's own message before the
        // operator's answer.
        PostMessage(WM_COMMAND, CM_INIT_);
    }
    void CmInit() { edit->SetText("from init"); }
    // The id handed to Destroy becomes Execute's return value, here 6.
    void CmYes() { Destroy(6); }
    // The message box's own answer: the status word, which the caller's loop watches.
    void CmOkCmd() { status = 1; }
    TEdit* edit;
    // 4 stands for "not answered yet" in the caller's loop; CmOkCmd changes it to 1 without
    // closing the window.
    int status = 4;
    bool statusMode = false;
    // IDOK has two outcomes. With statusMode false the base CmOk ends a modal Execute; with it
    // true only status changes, and the caller has to destroy the window itself.
    void CmOkOrStatus()
    {
        if (statusMode)
            CmOkCmd();
        else
            CmOk();
    }
    DECLARE_RESPONSE_TABLE(LoopDialog);
};
DEFINE_RESPONSE_TABLE1(LoopDialog, TDialog)
    EV_COMMAND(CM_INIT_, CmInit),
    EV_COMMAND(6, CmYes),
    EV_COMMAND(IDOK, CmOkOrStatus),
END_RESPONSE_TABLE;

// One way to close the dialog: act queues the operator's steps, and result is expected both from
// Execute and from the operator's own record.
struct ModalCase {
    const char* what;
    std::function<void(Script&)> act;
    int result;
};

class ModalResult : public LoopTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalResult, IsTheIdOfWhatClosedIt)
{
    LogFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.Show(SW_SHOWNORMAL);
    LoopDialog dialog(&frame);
    // The script has to be queued before Execute, which does not return until something closes the
    // dialog.
    GetParam().act(op.onDialog("LOOPDLG"));
    EXPECT_EQ(dialog.Execute(), GetParam().result) << GetParam().what;
    EXPECT_FALSE(dialog.IsWindow());
    dialog.Destroy(2);  // as the drivers do afterwards: nothing left to destroy
    ASSERT_EQ(op.seen().size(), 1u);
    EXPECT_EQ(op.seen()[0].texts.at(kEdit), "from init") << "what the dialog posted itself ran before";
    EXPECT_EQ(op.seen()[0].result, GetParam().result);
}

// In the last row, a dialog that closed on button 7 would return 7; getting IDCANCEL (2) shows
// that it stayed open for the second press.
INSTANTIATE_TEST_SUITE_P(
    Table, ModalResult,
    ::testing::Values(ModalCase{"OK", [](Script& s) { s.press(IDOK); }, IDOK},
                      ModalCase{"Enter in the edit presses the default button",
                                [](Script& s) { s.type(kEdit, "x").key(VK_RETURN); }, IDOK},
                      ModalCase{"Cancel", [](Script& s) { s.press(IDCANCEL); }, IDCANCEL},
                      ModalCase{"Esc", [](Script& s) { s.escape(); }, IDCANCEL},
                      ModalCase{"close box", [](Script& s) { s.close(); }, IDCANCEL},
                      ModalCase{"a button the dialog closes with itself", [](Script& s) { s.press(6); }, 6},
                      ModalCase{"a button nobody handles leaves it open",
                                [](Script& s) { s.press(7).press(IDCANCEL); }, IDCANCEL}));

TEST_F(LoopTest, ModalDialogWithoutTemplateFails)
{
    TDialog dialog(nullptr, "NO_SUCH_DIALOG");
    EXPECT_EQ(dialog.Execute(), -1);
    EXPECT_FALSE(dialog.Create());
}

class IdleApp : public TApplication {
public:
    void InitMainWindow() override { SetMainWindow(frame = new LogFrame); }
    // The first call posts command 1 and sets posted. Later calls do nothing but log until the
    // count reaches 2, when the quit with code 7 is posted, and Run returns that code.
    bool IdleAction(long idleCount) override
    {
        g_log.push_back("idle" + std::to_string(idleCount));
        if (!posted) {
            posted = true;
            frame->PostMessage(WM_COMMAND, 1);
        } else if (idleCount == 2) {
            PostQuitMessage(7);
        }
        return true;
    }
    LogFrame* frame = nullptr;
    bool posted = false;
};

TEST_F(LoopTest, IdleRunsWhenTheQueueIsEmptyAndCountsFromTheLastMessage)
{
    IdleApp app;
    EXPECT_EQ(app.Run(), 7);
    // No idle entry stands between "one" and "two", because CmOne's post had already filled the
    // queue again. After "two" the count restarts at 0 and climbs to 2, which ends the run.
    EXPECT_EQ(g_log, (std::vector<std::string>{"idle0", "one", "two", "idle0", "idle1", "idle2"}));
    EXPECT_EQ(app.GetMainWindow(), nullptr) << "the main window is gone when Run returns";
    EXPECT_FALSE(platform::quitPending());
}

TEST_F(LoopTest, FilteredLoopTakesOnlyItsWindowsMessages)
{
    TApplication app;
    LogFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.Show(SW_SHOWNORMAL);
    auto* box = new LoopDialog(&frame);
    box->statusMode = true;
    op.onDialog("LOOPDLG").press(IDOK);

    // This command and the quit are queued before the dialog exists, so an unfiltered loop would
    // meet them first.
    frame.PostMessage(WM_COMMAND, 1);
    PostQuitMessage(0);
    ASSERT_TRUE(box->Create());
    box->Show(SW_SHOWNORMAL);
    SetSysModalWindow(box);
    EXPECT_EQ(box->GetHandle()->windowModality(), Qt::ApplicationModal);
    // The message carries just a pointer, so the text has to live until the loop dispatches it.
    static const char kPosted[] = "posted";
    box->edit->PostMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kPosted));

    int rounds = 0;
    // The round limit makes a dialog that never answers fail the checks below instead of hanging
    // the test.
    while (box->status == 4 && ++rounds < 1000) {
        MSG msg;
        if (PeekMessage(msg, box, 0, 0, PM_REMOVE)) {
            // A true result means the message has already been processed, keyboard handling
            // included; dispatching it again would handle it twice.
            if (!IsDialogMessage(box, msg)) {
                TranslateMessage(msg);
                DispatchMessage(msg);
            }
        } else {
            platform::waitForInput(20);
        }
    }
    EXPECT_EQ(box->status, 1);
    EXPECT_EQ(box->edit->GetWindowTextString(), kPosted) << "messages of the dialog's controls are its own";
    EXPECT_TRUE(g_log.empty()) << "the frame's command waited";
    EXPECT_EQ(platform::queuedMessageCount(&frame), 1);
    EXPECT_TRUE(platform::quitPending()) << "the filtered loop leaves the quit alone";

    box->Destroy(2);
    EXPECT_EQ(GetSysModalWindow(), nullptr);
    // The dialog came from new and Destroy ends only its window, so the object is deleted
    // separately.
    delete box;
    app.PumpWaitingMessages();
    // Command 1 was queued ahead of the quit and runs. Its handler posts command 2 behind the
    // quit, where the pump does not reach it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"one"})) << "the pump stops at the quit; what follows it waits";
    // Command 2 is still queued for the frame, so the queue is emptied before the frame goes out
    // of scope.
    platform::resetMessageQueue();
}

TEST_F(LoopTest, ModalLoopDispatchesOtherWindowsMessages)
{
    LogFrame frame;
    ASSERT_TRUE(frame.Create());
    LoopDialog dialog(&frame);
    // Both steps queue their message before the frame's command is dispatched. The order is then
    // command 1, Cancel, command 2, and the Cancel ends the loop with command 2 left over.
    op.onDialog("LOOPDLG").then([&frame](TDialog&) { frame.PostMessage(WM_COMMAND, 1); }).then([](TDialog& d) {
        d.PostMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    // The frame's command ran inside the dialog's loop; what it posted after the Cancel waits.
    EXPECT_EQ(g_log, (std::vector<std::string>{"one"}));
    EXPECT_EQ(platform::queuedMessageCount(&frame), 1);
}

TEST_F(LoopTest, UnexpectedDialogIsAnsweredAsToldWithoutFailing)
{
    LogFrame frame;
    ASSERT_TRUE(frame.Create());
    LoopDialog dialog(&frame);
    // No script is queued for LOOPDLG; this sets the answer for such a dialog, and Execute returns
    // it.
    op.answerUnexpectedWith(6);
    EXPECT_EQ(dialog.Execute(), 6);
}

TEST_F(LoopTest, VirtualWaitJumpsToTheNextEventOrTheSlice)
{
    bool fired = false;
    uint64_t start = clock_.nowMs();
    // The first function tells when the source is next due, with UINT64_MAX for nothing more; the
    // second is given the time reached. Due at start + 7, it ends a 20 ms wait after 7 ms.
    int source = clock_.addWakeSource({[&]() -> uint64_t { return fired ? UINT64_MAX : start + 7; },
                                       [&](uint64_t t) {
                                           if (t >= start + 7)
                                               fired = true;
                                       }});
    EXPECT_TRUE(platform::waitForInput(20));
    EXPECT_TRUE(fired);
    EXPECT_EQ(clock_.nowMs(), start + 7);
    // With nothing due, the wait uses its whole slice: 7 + 20 = 27, and the result is false.
    EXPECT_FALSE(platform::waitForInput(20));
    EXPECT_EQ(clock_.nowMs(), start + 27);
    clock_.removeWakeSource(source);

    // A message that already waits does not end the next wait (nobody dispatching it must not
    // make the wait spin); one posted while waiting does.
    TWindow w(nullptr);
    w.PostMessage(WM_USER);
    EXPECT_FALSE(platform::waitForInput(20));
    EXPECT_EQ(clock_.nowMs(), start + 47);
    bool posted = false;
    source = clock_.addWakeSource({[&]() -> uint64_t { return posted ? UINT64_MAX : start + 50; },
                                   [&](uint64_t t) {
                                       // The posted flag keeps the source from posting again. The
                                       // wait begins at 47 and ends at 50, after 3 ms of its 20.
                                       if (t >= start + 50 && !posted) {
                                           posted = true;
                                           w.PostMessage(WM_USER);
                                       }
                                   }});
    EXPECT_TRUE(platform::waitForInput(20));
    EXPECT_EQ(clock_.nowMs(), start + 50);
    // The source's functions refer to locals of this test, so it is removed before they go out of
    // scope.
    clock_.removeWakeSource(source);
    platform::resetMessageQueue();
}

// On the real clock: an idle program sleeps in the event dispatcher until something arrives (here
// a wake-up from another thread, as a byte on the line would be), and only then polls again.
class IdleCpuApp : public TApplication {
public:
    // Destroying a std::thread that is still joinable ends the process, so the thread is joined
    // first, also when the run stopped early.
    ~IdleCpuApp() override
    {
        if (waker.joinable())
            waker.join();
    }
    void InitMainWindow() override { SetMainWindow(new TFrameWindow(nullptr, "idle cpu")); }
    bool IdleAction(long) override
    {
        uint64_t now = clock.nowMs();
        // The first call takes both starting values before the thread begins its 400 ms sleep, so
        // the wake-up falls at or after the 400 ms mark.
        if (!calls++) {
            startMs = now;
            startCpu = std::clock();
            waker = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                platform::noteActivity();
            });
        } else if (now - startMs >= 400) {
            endCpu = std::clock();
            wallMs = now - startMs;
            PostQuitMessage(0);
        }
        return true;
    }
    platform::RealClock clock;
    std::thread waker;
    int calls = 0;
    uint64_t startMs = 0, wallMs = 0;
    std::clock_t startCpu = 0, endCpu = 0;
};

TEST(IdleLoop, SleepsUntilSomethingArrives)
{
    platform::setClock(nullptr);
    platform::resetMessageQueue();
    IdleCpuApp app;
    app.Run();
    // Ticks of processor time are converted to milliseconds. A run of 400 ms may use less than 20
    // ms of it, far below what a loop polling without sleep would need.
    double cpuMs = 1000.0 * static_cast<double>(app.endCpu - app.startCpu) / CLOCKS_PER_SEC;
    EXPECT_GE(app.wallMs, 400u);
    EXPECT_LE(app.calls, 5) << "idle calls without anything arriving";
    EXPECT_LT(cpuMs, 0.05 * static_cast<double>(app.wallMs)) << "CPU used while idle: " << cpuMs << " ms";
}

}  // namespace

namespace {

class EndingApp : public TApplication {
public:
    void InitMainWindow() override
    {
        // As the program does when another copy runs: nothing of it has been built.
        platform::exitProgram(1);
    }
};

TEST_F(LoopTest, EndingTheProgramEarlyLeavesWithItsStatus)
{
    bool afterRun = false;
    // The lambda's app is destroyed while the exit unwinds, before the status comes back. A
    // callback that ends normally gives -1, so an exit with status 1 can be told from no exit.
    int status = platform::runCatchingExit([&]() {
        EndingApp app;
        app.Run();
        afterRun = true;
    });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(afterRun) << "what follows the run is skipped, as at a real exit";
    EXPECT_EQ(GetApplicationObject(), nullptr) << "the application object was unwound";
    EXPECT_EQ(platform::runCatchingExit([] {}), -1);
}

}  // namespace
