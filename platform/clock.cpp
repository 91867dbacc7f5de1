/*
 * Supplies the program's time and waiting from two clocks: one reads the system, the other moves
 * only when told. clock() hands out whichever setClock last installed, and GetTickCount reads
 * through it. The virtual clock advances by jumping from one wake source event to the next and
 * running the sources at each stop.
 */
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <cerrno>

namespace platform {

uint64_t RealClock::nowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t RealClock::nowNs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t RealClock::calendarSeconds()
{
    using namespace std::chrono;
    return static_cast<int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

void RealClock::sleepMs(uint32_t ms)
{
    // nanosleep wants less than a full second in the nanosecond part: 2500 ms becomes 2 s and
    // 500000000 ns.
    timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    timespec rem{};
    // A signal can cut the sleep short; go on with the time left.
    while (nanosleep(&req, &rem) != 0 && errno == EINTR)
        req = rem;
}

VirtualClock::VirtualClock(int64_t calendarStart, uint64_t msStart)
    : now_(msStart * NS_PER_MS), calendarStart_(calendarStart), msStart_(msStart)
{
}

int64_t VirtualClock::calendarSeconds()
{
    return calendarStart_ + static_cast<int64_t>((nowMs() - msStart_) / 1000);
}

int VirtualClock::addWakeSource(WakeSource source)
{
    int h = nextHandle_++;
    sources_.emplace_back(h, std::move(source));
    return h;
}

void VirtualClock::removeWakeSource(int handle)
{
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [handle](const auto& s) { return s.first == handle; }),
                   sources_.end());
}

uint64_t VirtualClock::nextEventNs()
{
    uint64_t next = UINT64_MAX;
    for (auto& s : sources_) {
        if (s.second.nextEventNs) {
            next = std::min(next, s.second.nextEventNs());
        } else if (s.second.nextEventMs) {
            const uint64_t ms = s.second.nextEventMs();
            if (ms != UINT64_MAX)
                next = std::min(next, ms * NS_PER_MS);
        }
    }
    return next;
}

uint64_t VirtualClock::nextEventMs()
{
    const uint64_t ns = nextEventNs();
    // Rounded up, so that the event is due at the time returned: 1500000 ns gives 2 ms.
    return ns == UINT64_MAX ? UINT64_MAX : (ns + NS_PER_MS - 1) / NS_PER_MS;
}

void VirtualClock::advanceToNs(uint64_t t)
{
    // Step through events in time order, so that one source's output at time x is seen by another
    // before anything later happens.
    for (;;) {
        uint64_t next = nextEventNs();
        if (next == UINT64_MAX || next > t)
            break;
        // An event already overdue runs at the present time. Running the sources must use up the
        // event, or this loop does not end.
        if (next > now_)
            now_ = next;
        // A callback may add or remove sources, which would upset a loop over sources_ itself.
        auto copy = sources_;
        for (auto& s : copy) {
            if (s.second.runUntilNs)
                s.second.runUntilNs(now_);
            else if (s.second.runUntil)
                s.second.runUntil(now_ / NS_PER_MS);
        }
    }
    if (t > now_)
        now_ = t;
}

namespace {
RealClock realClock;
Clock* current = &realClock;
}  // namespace

Clock& clock() { return *current; }

void setClock(Clock* c) { current = c ? c : &realClock; }

uint32_t GetTickCount() { return static_cast<uint32_t>(clock().nowMs() & 0xFFFFFFFFu); }

}  // namespace platform
