// The diagnostic command of the simulated programmer: the echo test of the serial link, the RAM
// test (a bank can be made to fail), the pin-driver test and the supply-voltage loop. The last two
// run until the abort byte and take nothing else meanwhile. installDiagnosticCommands registers the
// handler and returns the state it shares with the test or tool that set it up.
//
// What the wire leaves open, decided here: the first reply byte of the memory, pin-driver and
// supply tests is REPLY_ACK; the memory test's result follows memoryTestMs later (the test takes
// that long), so a PC that gives up meanwhile never sees it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/simulator.h"

namespace sim {

constexpr uint8_t DIAG_TEST_RS232 = 0;
constexpr uint8_t DIAG_TEST_MEMORY = 1;
constexpr uint8_t DIAG_TEST_PIN_DRIVER = 2;
constexpr uint8_t DIAG_TEST_SUPPLY = 3;
// Memory-test results: 0x21 + bank for a failed bank.
constexpr uint8_t DIAG_RAM_BANK_FAILED = 0x21;

struct DiagnosticState {
    // --- behaviour ---
    int failingBank = -1;             // 0..3: that RAM bank fails every memory test; -1 none
    int memoryResult = -1;            // 0..255: the memory test answers this result instead
    uint8_t pinDriverResult = 0x00;   // 0x25 logic level failed, 0xE0 tie-back failed
    uint32_t memoryTestMs = 200;      // time the RAM test takes before its result
    int wrongEchoes = 0;              // the next echoes that come back wrong (-1: every one)

    // --- what arrived, for tests ---
    std::vector<uint8_t> echoes;      // counter bytes received, in order
    unsigned memoryTests = 0;
    unsigned pinDriverTests = 0;
    unsigned supplyTests = 0;
    bool looping = false;             // a pin-driver or supply loop runs until the abort byte
};

std::shared_ptr<DiagnosticState> installDiagnosticCommands(Simulator& sim);

}  // namespace sim
