// The rules of the programmer's diagnostic loops that need no window: the echo counter of the
// serial-link test, which must never send the abort byte, and what a memory or pin-driver result
// byte tells the operator.
#pragma once

#include <cstdint>

// The diagnostic command's test numbers.
enum : uint8_t { DIAG_RS232 = 0, DIAG_MEMORY = 1, DIAG_PIN_DRIVER = 2, DIAG_SUPPLY = 3 };

// The abort byte the echo counter must not carry: the programmer would take it as an abort.
constexpr uint8_t DIAG_ECHO_SKIPPED = 0x1B;

// The counter byte to send for a counter value: the value itself, 0x1C in place of 0x1B.
uint8_t echoByteToSend(uint8_t counter);

// What a memory-test result byte means.
struct MemoryResult {
    bool pass;
    int bankMessage;  // the failed bank's message id, 0 for none
};
MemoryResult memoryResult(uint8_t result);

// The message id a pin-driver result byte shows, 0 for none.
int pinDriverMessage(uint8_t result);
