// The pieces of the device-operation skeleton that more than one operation runs (the operations
// themselves, and programming with its quantity loop): the exchange of one command byte with its
// fixed reply, the counter rule, the abort path and the clean-up. TFrame's own members of the
// skeleton (waitForByte, preProcessResult, the part-handler exchanges ...) are in app/frame.h.
#pragma once

#include <cstddef>
#include <cstdint>

class TFrame;

// Seconds the Timer allows one exchange of an operation (programming allows more per device).
constexpr double OPERATION_TIME_LIMIT = 40.0;
// Steps of the gauge of one exchange: one percent each.
constexpr unsigned long OPERATION_GAUGE_STEPS = 100;

// Both queues of the link emptied; nothing while the link is down.
void flushLinkQueues(TFrame& f);

// Sends a command byte, then reads the acknowledge byte (not examined) and the result byte, each
// after waitForByte: the result, or RX_ABORTED once an abort is pending.
short commandExchange(TFrame& f, uint8_t command);

// Reads n payload bytes, each after waitForByte. A read that an abort ended stores 0.
void readPayload(TFrame& f, uint8_t* bytes, size_t n);

// The counter rule of the operation commandId: in handler mode, or after another operation, the
// pass and fail counts start from zero (and the screen shows it).
void applyCounterRule(TFrame& f, short commandId);

// The abort path: when abortFlag is set, clears it, sends the abort byte and, when showMessage,
// tells the operator "Operation Aborted".
void abortPath(TFrame& f, bool showMessage);

// The clean-up on every path of an operation: Timer off, abortFlag 0, the gauge closed if it is
// still open, both queues empty.
void operationCleanUp(TFrame& f);

// What an operation does after the design download that Verify and Program run first.
enum class DesignStep { Run, End };
// The design download before the first device, when programmer RAM holds neither a master nor a
// design file: the operator chooses a file (or to use RAM as it is), it is downloaded, its checksum
// read and, for a serial PROM, checked against the device size.
DesignStep prepareDesign(TFrame& f);
