// The operation time-out on the virtual clock: whole calendar seconds, pause and restart, refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/timer.h"
#include "platform/clock.h"

namespace {

// The calls a scenario can make on the timer, plus AdvanceMs, which moves only the virtual clock.
// A new entry also needs a case in the switch of the Runs test.
enum class Op { Start, Stop, Restart, End, AdvanceMs, TimedOut, On, Running };

struct Step {
    Op op;
    double arg;  // limit for Start, milliseconds for AdvanceMs
    int expect;  // result of Start, End, TimedOut, On, Running; ignored otherwise
};

// One independent run with its own clock and timer. The name becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct Scenario {
    std::string name;
    uint64_t clockStartMs;  // where the millisecond clock stands inside its calendar second
    std::vector<Step> steps;
};

// A double like Step::arg, so that 5 * S can stand in the tables without a narrowing error.
constexpr double S = 1000.0;  // one second in milliseconds

// The steps fix these rules: a limit counts as reached when the elapsed whole seconds equal it, a
// restart grants the full limit again, and a timer that has timed out stays on until it is ended.
// In the first scenario 5 of 40 seconds pass before the pause, yet after the restart it is still
// running at 39 seconds and times out at 40, not at the remaining 35.
std::vector<Scenario> scenarios()
{
    return {
        {"PausedTenMinutesTimesOutFortySecondsAfterRestart", 0,
         {{Op::Start, 40, 1}, {Op::AdvanceMs, 5 * S, 0}, {Op::Stop, 0, 0}, {Op::AdvanceMs, 600 * S, 0},
          {Op::Restart, 0, 0}, {Op::TimedOut, 0, 0}, {Op::AdvanceMs, 39 * S, 0}, {Op::TimedOut, 0, 0},
          {Op::AdvanceMs, 1 * S, 0}, {Op::TimedOut, 0, 1}}},
        {"PausedNeverTimesOut", 0,
         {{Op::Start, 40, 1}, {Op::Stop, 0, 0}, {Op::AdvanceMs, 3600 * S, 0}, {Op::TimedOut, 0, 0},
          {Op::On, 0, 1}, {Op::Running, 0, 0}}},
        {"RestartWhileCountingGivesAFreshLimit", 0,
         {{Op::Start, 10, 1}, {Op::AdvanceMs, 9 * S, 0}, {Op::Restart, 0, 0}, {Op::AdvanceMs, 9 * S, 0},
          {Op::TimedOut, 0, 0}, {Op::AdvanceMs, 1 * S, 0}, {Op::TimedOut, 0, 1}}},
        {"EndTwiceGivesOneThenZero", 0,
         {{Op::End, 0, 0}, {Op::Start, 40, 1}, {Op::End, 0, 1}, {Op::End, 0, 0}, {Op::On, 0, 0},
          {Op::Running, 0, 0}}},
        {"StartWhileOnIsRefusedAndKeepsFirstLimitAndStart", 0,
         {{Op::Start, 40, 1}, {Op::AdvanceMs, 10 * S, 0}, {Op::Start, 5, 0}, {Op::AdvanceMs, 29 * S, 0},
          {Op::TimedOut, 0, 0}, {Op::AdvanceMs, 1 * S, 0}, {Op::TimedOut, 0, 1}}},
        {"StartWhilePausedIsRefusedAndStaysPaused", 0,
         {{Op::Start, 1, 1}, {Op::Stop, 0, 0}, {Op::Start, 1, 0}, {Op::Running, 0, 0},
          {Op::AdvanceMs, 5 * S, 0}, {Op::TimedOut, 0, 0}}},
        {"ZeroLimitTimesOutAtOnce", 0, {{Op::Start, 0, 1}, {Op::TimedOut, 0, 1}}},
        {"StopAndRestartWhileOffLeaveItOff", 0,
         {{Op::Stop, 0, 0}, {Op::Restart, 0, 0}, {Op::On, 0, 0}, {Op::Running, 0, 0},
          {Op::AdvanceMs, 100 * S, 0}, {Op::TimedOut, 0, 0}}},
        {"EndedTimerStartsAfresh", 0,
         {{Op::Start, 2, 1}, {Op::AdvanceMs, 5 * S, 0}, {Op::TimedOut, 0, 1}, {Op::End, 0, 1},
          {Op::TimedOut, 0, 0}, {Op::Start, 2, 1}, {Op::TimedOut, 0, 0}, {Op::AdvanceMs, 2 * S, 0},
          {Op::TimedOut, 0, 1}}},
        // Whole-second readings: started just before a second turns, one second is over 1 ms later.
        {"StartJustBeforeASecondTurnsCountsThatSecond", 999,
         {{Op::Start, 1, 1}, {Op::AdvanceMs, 1, 0}, {Op::TimedOut, 0, 1}}},
        {"StartRightAtASecondNeedsTheWholeSecond", 0,
         {{Op::Start, 1, 1}, {Op::AdvanceMs, 999, 0}, {Op::TimedOut, 0, 0}, {Op::AdvanceMs, 1, 0},
          {Op::TimedOut, 0, 1}}},
        {"FractionalLimitIsReachedOnlyAtTheNextWholeSecond", 0,
         {{Op::Start, 1.5, 1}, {Op::AdvanceMs, 1 * S, 0}, {Op::TimedOut, 0, 0},
          {Op::AdvanceMs, 1 * S, 0}, {Op::TimedOut, 0, 1}}},
    };
}

class TimerScenario : public testing::TestWithParam<Scenario> {
protected:
    void SetUp() override
    {
        clock_ = std::make_unique<platform::VirtualClock>(1700000000, 0);
        // Moves the clock inside its second before a timer exists. With 999, one further
        // millisecond turns the second, and a limit of 1 is already reached.
        clock_->advance(GetParam().clockStartMs);
        // The clock is installed for the whole program, so this has to come before the test body
        // makes its Timer.
        platform::setClock(clock_.get());
    }
    // Takes the clock out again before the fixture destroys it; otherwise the installed pointer
    // would outlive its object and reach into the next test.
    void TearDown() override { platform::setClock(nullptr); }

    std::unique_ptr<platform::VirtualClock> clock_;
};

TEST_P(TimerScenario, Runs)
{
    Timer timer;
    int i = 0;
    for (const Step& s : GetParam().steps) {
        // Names the step, counted from 0, in each failure message, since all steps share the same
        // few check lines below. The trace lasts for one pass of the loop.
        SCOPED_TRACE("step " + std::to_string(i++));
        switch (s.op) {
        // The refused starts expect 0 here, and the steps after them show that the first limit and
        // starting time are still in force.
        case Op::Start: EXPECT_EQ(timer.startTimer(s.arg), s.expect); break;
        case Op::Stop: timer.stopTimer(); break;
        case Op::Restart: timer.restartTimer(); break;
        case Op::End: EXPECT_EQ(timer.endTimer(), s.expect); break;
        case Op::AdvanceMs: clock_->advance(static_cast<uint64_t>(s.arg)); break;
        case Op::TimedOut: EXPECT_EQ(timer.isTimeOut(), s.expect); break;
        case Op::On: EXPECT_EQ(timer.isTimerOn(), s.expect); break;
        case Op::Running: EXPECT_EQ(timer.isTimerRunning(), s.expect); break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Timer, TimerScenario, testing::ValuesIn(scenarios()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
