// The running frame with the simulated programmer's diagnostic and calibration commands, and a way to
// act on a test-loop dialog while its loop runs inside the Execute handler: the bench's onWaiting
// hook is called at every wait of that loop, where a step can look at the simulator and press a
// button of the dialog as the operator would.
#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/winhelp.h"
#include "resources/ids.h"
#include "sim/calibration.h"
#include "sim/diagnostics.h"
#include "support/frame_tests.h"

namespace testsupport {

// The operator answers the next message box (MESSAGE_BOX) with OK, checking that it says `text`.
inline void answerMessage(FrameBench& bench, const std::string& text)
{
    bench.op.onDialog("MESSAGE_BOX")
        .then([text](TDialog& d) { EXPECT_EQ(d.GetDlgItemTextString(IDC_MESSAGE_TEXT), text); })
        .press(IDOK);
}

class TestLoopBench : public RunningFrameTest {
protected:
    void SetUp() override
    {
        diag = sim::installDiagnosticCommands(b.sim());
        cal = sim::installCalibrationCommands(b.sim());
        configure();
        RunningFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        WinHelp(f, "", HELP_QUIT, 0);
        f->soundFlag = 1;
    }
    void TearDown() override
    {
        platform::setKeyDown(VK_ESCAPE, false);
        WinHelp(f, "", HELP_QUIT, 0);
    }
    // The simulator's set-up before the programmer search.
    virtual void configure() {}

    // Chooses a command as the menu does and runs until the frame has handled it.
    void choose(unsigned id)
    {
        const size_t before = b.frameCommands().size();
        PostMessage(f, WM_COMMAND, id, 0);
        b.runUntil([&] { return b.frameCommands().size() > before && platform::queuedMessageCount() == 0; },
                   600000);
        ASSERT_GT(b.frameCommands().size(), before);
    }

    // One step of the operator while a loop runs: when `when` holds, `act` runs once and the next
    // step is armed.
    struct Step {
        std::function<bool()> when;
        std::function<void()> act;
    };
    // Arms the steps in order; the dialog is the one the script captured.
    void duringLoop(std::vector<Step> steps)
    {
        steps_ = std::move(steps);
        next_ = 0;
        b.onWaiting = [this] {
            if (next_ < steps_.size() && steps_[next_].when()) {
                auto act = steps_[next_].act;
                ++next_;
                act();
            }
        };
    }
    bool allStepsTaken() const { return next_ == steps_.size(); }

    // Clicks a push button of the dialog.
    void click(int id)
    {
        ASSERT_NE(dialog, nullptr);
        auto* button = qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(id));
        if (button)
            button->click();
        else
            dialog->PostMessage(WM_COMMAND, static_cast<WPARAM>(id));
    }
    void pressEsc()
    {
        platform::setKeyDown(VK_ESCAPE, true);
        platform::markInputPending();
    }
    std::string text(int id) const { return dialog ? dialog->GetDlgItemTextString(id) : std::string(); }
    // The bytes the programmer received, in order.
    std::vector<uint8_t> fromPc() { return b.sim().transcript().fromPc(); }

    // Captures the dialog when its script runs.
    std::function<void(TDialog&)> capture()
    {
        return [this](TDialog& d) { dialog = &d; };
    }

    std::shared_ptr<sim::DiagnosticState> diag;
    std::shared_ptr<sim::CalibrationState> cal;
    TDialog* dialog = nullptr;

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
};

}  // namespace testsupport
