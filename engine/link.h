// Free helpers of the serial link (the link itself is a set of TFrame members, engine/link.cpp).
#pragma once

// Position of a rate among the first six entries of baudTable (the parameter of CMD_SET_BAUD);
// BAUD_INDEX_OTHER (6) for any other rate.
short getBaudIndex(long rate);

// The bounded slice of a wait that no descriptor ends (the output queue draining, the fall-back of
// a dispatching wait), and the slice in which the virtual clock advances.
constexpr unsigned LINK_WAIT_SLICE_MS = 20;

class GFSerial;
class Timer;

// Empties both queues of the port (nothing while it is not open).
void flushBoth(GFSerial* cp);

// The blocking step between two abort polls of a dispatching wait (rxChar, txChar on a full
// queue, the operations' byte wait): platform::waitForInputUntil, which ends when something
// arrives (input, bytes on the line, a posted message, a signal) or at the nearest deadline: the
// moment the operation Timer can next run out (the next calendar second while it counts; with no
// timer given, every calendar second), or sliceMs from now when the caller waits for something
// no descriptor reports. The loop around it never spins.
class DispatchingWait {
public:
    explicit DispatchingWait(GFSerial* cp, const Timer* timer = nullptr, unsigned sliceMs = 0)
        : cp_(cp), timer_(timer), sliceMs_(sliceMs)
    {
    }
    // Blocks until something arrives or the nearest deadline.
    void step();

private:
    GFSerial* cp_;
    const Timer* timer_;
    unsigned sliceMs_;
    bool immediate_ = false;
};
