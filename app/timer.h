// The operation time-out: a limit in whole calendar seconds, started before a command goes to the
// programmer, paused around prompts and polled by every byte wait.
#pragma once

class Timer {
public:
    Timer();
    ~Timer();

    // Starts counting limit seconds from now. Refused (0) while the timer is on: it then keeps its
    // start time and its limit.
    short startTimer(double limit);
    // Pauses the count; only while on.
    void stopTimer();
    // Counts again with a fresh full limit from now (not the rest of the paused period); only while on.
    void restartTimer();
    // Switches the timer off; 1 if it was on.
    short endTimer();
    // 1 once the whole-second difference between now and the start has reached the limit; only while
    // counting (on and not paused).
    short isTimeOut();
    short isTimerOn() const { return timerOn == 1; }
    short isTimerRunning() const { return timerRunning; }

private:
    long startTime = 0;    // calendar seconds at the latest start or restart
    long currentTime = 0;  // calendar seconds at the latest look at the clock by isTimeOut
    double timeLimit = 0;  // seconds
    short timerRunning;    // 1 while counting; 0 while paused or off
    short timerOn;         // 1 between startTimer and endTimer
};
