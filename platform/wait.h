// The one blocking wait of the window layer, for every loop that waits for something to happen
// (the main loop's idle wait, modal loops, the serial link's dispatching waits).
#pragma once

#include <cstdint>

namespace platform {

// Blocks until window-system input, a posted message or serial input arrives, at most maxMs
// (callers pass 20 or less), without dispatching the message queue. Messages that were queued
// before the call do not end it: a wait that leaves the queue alone still blocks. Window-system events that
// arrive are delivered to their widgets (that is how input and serial notifiers are noticed);
// what they report is queued. Returns true when something arrived before the time was up.
//
// On a virtual clock (platform::clock().isVirtual()) it lets pending events through and then
// advances the clock to min(now + maxMs, the next registered event) instead of blocking.
bool waitForInput(uint32_t maxMs);

// Counts the times something arrived (posted messages, input events, serial wake-ups); a wait loop
// can compare it before and after.
uint64_t activityCount();
// Marks that something arrived and wakes a blocked waitForInput (from the main thread or another).
void noteActivity();

}  // namespace platform
