// Free helpers of the serial link (the link itself is a set of TFrame members, engine/link.cpp).
#pragma once

// Position of a rate among the first six entries of baudTable (the parameter of CMD_SET_BAUD);
// BAUD_INDEX_OTHER (6) for any other rate.
short getBaudIndex(long rate);

// Waits no longer than this between two looks at the line, the keyboard and the window queue.
constexpr unsigned LINK_WAIT_SLICE_MS = 20;

class GFSerial;

// Empties both queues of the port (nothing while it is not open).
void flushBoth(GFSerial* cp);

// The blocking step between two abort polls of a dispatching wait (rxChar, txChar on a full
// queue, the operations' byte wait): platform::waitForInput, which ends early when something
// arrives, so the loop around it never spins.
class DispatchingWait {
public:
    explicit DispatchingWait(GFSerial* cp) : cp_(cp) {}
    // Blocks until input arrives or LINK_WAIT_SLICE_MS have passed.
    void step();

private:
    GFSerial* cp_;
    bool immediate_ = false;
};
