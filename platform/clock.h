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
    // The same time in nanoseconds, for what must be timed finer than a millisecond (the line's
    // bytes and the waits for them). nowMs() is its whole milliseconds.
    virtual uint64_t nowNs() { return nowMs() * NS_PER_MS; }
    static constexpr uint64_t NS_PER_MS = 1000000;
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
    uint64_t nowNs() override;
    int64_t calendarSeconds() override;
    void sleepMs(uint32_t ms) override;
};

// Test clock, kept in nanoseconds. Time moves only when somebody sleeps or waits (or a test calls
// advance). Anything that has something to do at a given time (the in-process simulator) registers a
// wake source: before the clock passes a time, it lets each source run everything due up to it, in
// time order. A source times its events in milliseconds or, finer, in nanoseconds.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(int64_t calendarStart = 1700000000, uint64_t msStart = 0);
    uint64_t nowMs() override { return now_ / NS_PER_MS; }
    uint64_t nowNs() override { return now_; }
    int64_t calendarSeconds() override;
    void sleepMs(uint32_t ms) override { advanceToNs(now_ + ms * NS_PER_MS); }
    bool isVirtual() const override { return true; }

    // A wake source reports the time of its next event (UINT64_MAX for none) and runs events due
    // at or before a given time: in milliseconds (nextEventMs, runUntil) or, when nextEventNs is
    // set, in nanoseconds (nextEventNs, runUntilNs).
    struct WakeSource {
        std::function<uint64_t()> nextEventMs;
        std::function<void(uint64_t)> runUntil;
        std::function<uint64_t()> nextEventNs = nullptr;
        std::function<void(uint64_t)> runUntilNs = nullptr;
    };
    int addWakeSource(WakeSource source);
    void removeWakeSource(int handle);

    // Moves time forward to t (ms, or ns), stopping at every registered event on the way.
    void advanceTo(uint64_t t) { advanceToNs(t * NS_PER_MS); }
    void advanceToNs(uint64_t t);
    void advance(uint64_t ms) { advanceToNs(now_ + ms * NS_PER_MS); }
    // The earliest registered event time, UINT64_MAX when none: in whole milliseconds (the first
    // millisecond at or after it), or in nanoseconds.
    uint64_t nextEventMs();
    uint64_t nextEventNs();

private:
    uint64_t now_;  // ns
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
