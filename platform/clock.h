// The one clock seam of the program. Everything that reads time or waits goes through here, so that
// tests can swap in a virtual clock that jumps straight to the next thing that can happen.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since some fixed start; never goes back.
    virtual uint64_t nowMs() = 0;
    // Calendar time in whole seconds since the epoch (what a wall clock says).
    virtual int64_t calendarSeconds() = 0;
    // Blocks for ms milliseconds without dispatching anything. A virtual clock advances instead.
    virtual void sleepMs(uint32_t ms) = 0;
    virtual bool isVirtual() const { return false; }
};

// Production clock: steady_clock for nowMs, system_clock for calendarSeconds, nanosleep for sleepMs.
class RealClock : public Clock {
public:
    uint64_t nowMs() override;
    int64_t calendarSeconds() override;
    void sleepMs(uint32_t ms) override;
};

// Test clock. Time moves only when somebody sleeps or waits (or a test calls advance). Anything that
// has something to do at a given time (the in-process simulator) registers a wake source: before the
// clock passes a time, it lets each source run everything due up to it, in time order.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(int64_t calendarStart = 1700000000, uint64_t msStart = 0);
    uint64_t nowMs() override { return now_; }
    int64_t calendarSeconds() override;
    void sleepMs(uint32_t ms) override { advanceTo(now_ + ms); }
    bool isVirtual() const override { return true; }

    // A wake source reports the time of its next event (UINT64_MAX for none) and runs events due
    // at or before a given time.
    struct WakeSource {
        std::function<uint64_t()> nextEventMs;
        std::function<void(uint64_t)> runUntil;
    };
    int addWakeSource(WakeSource source);
    void removeWakeSource(int handle);

    // Moves time forward to t, stopping at every registered event on the way.
    void advanceTo(uint64_t t);
    void advance(uint64_t ms) { advanceTo(now_ + ms); }
    // The earliest registered event time, UINT64_MAX when none.
    uint64_t nextEventMs();

private:
    uint64_t now_;
    int64_t calendarStart_;
    uint64_t msStart_;
    int nextHandle_ = 1;
    std::vector<std::pair<int, WakeSource>> sources_;
};

// The clock in force; a RealClock unless a test installed another. Not owned by the caller.
Clock& clock();
// Installs c (nullptr restores the real clock). The caller keeps ownership.
void setClock(Clock* c);

// 32-bit millisecond tick count that wraps, as the programmer link expects.
uint32_t GetTickCount();

}  // namespace platform
