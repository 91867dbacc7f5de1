#include "app/timer.h"

#include "platform/clock.h"

namespace {

long now()
{
    return static_cast<long>(platform::clock().calendarSeconds());
}

}  // namespace

Timer::Timer() : timerRunning(0), timerOn(0) {}

Timer::~Timer()
{
    timerOn = 0;
    timerRunning = 0;
}

short Timer::startTimer(double limit)
{
    if (timerOn != 0)
        return 0;
    timeLimit = limit;
    startTime = now();
    timerOn = 1;
    timerRunning = 1;
    return 1;
}

void Timer::stopTimer()
{
    if (timerOn == 1)
        timerRunning = 0;
}

void Timer::restartTimer()
{
    if (timerOn == 1) {
        startTime = now();
        timerRunning = 1;
    }
}

short Timer::endTimer()
{
    if (timerOn != 1)
        return 0;
    timerOn = 0;
    timerRunning = 0;
    return 1;
}

short Timer::isTimeOut()
{
    if (timerOn != 1 || timerRunning != 1)
        return 0;
    currentTime = now();
    // Whole-second readings: the limit is reached the moment their difference reaches it.
    return static_cast<double>(currentTime - startTime) >= timeLimit ? 1 : 0;
}
