// The one blocking wait of the window layer, for every loop that waits for something to happen
// (the main loop's idle wait, modal loops, the serial link's dispatching waits). It blocks in the
// event dispatcher, which watches the window system's connection, the serial line's descriptor
// and the termination-signal pipe, until one of them has something or the caller's deadline comes:
// an idle program wakes only for events.
#pragma once

#include <cstdint>

namespace platform {

// No deadline: the wait ends only when something arrives.
constexpr uint64_t NO_DEADLINE = UINT64_MAX;

// Blocks until window-system input, a posted message, serial input (the line's own notifier) or a
// termination signal arrives, or until clock().nowNs() reaches deadlineNs, without dispatching the
// message queue. Messages that were queued before the call do not end it: a wait that leaves the
// queue alone still blocks. Window-system events that arrive are delivered to their widgets (that
// is how input, serial data and signals are noticed); what they report is queued. Returns true
// when something arrived before the deadline (always true without one).
//
// On a virtual clock (platform::clock().isVirtual()) it lets pending events through and then
// advances the clock to the earliest of the deadline, the next registered event and
// VIRTUAL_SLICE_MS from now, instead of blocking (the scripted operator acts at every wait); false
// there when that time passed with nothing arriving.
bool waitForInputUntil(uint64_t deadlineNs);
// The same with the deadline maxMs from now.
bool waitForInput(uint32_t maxMs);
// The same without a deadline.
bool waitForNextInput();
constexpr uint32_t VIRTUAL_SLICE_MS = 20;

// When a count of whole calendar seconds (the operation Timer) can next change: the clock's
// nanoseconds just after the next calendar second begins. NO_DEADLINE on a virtual clock, whose
// waits advance in bounded slices anyway.
uint64_t nextCalendarSecondNs();

// Counts the times something arrived (posted messages, input events, serial wake-ups); a wait loop
// can compare it before and after.
uint64_t activityCount();
// Marks that something arrived and wakes a blocked waitForInput (from the main thread or another).
void noteActivity();

}  // namespace platform
