// The simulated programmer's set-up for a device: the gate-array configuration ('4') and the
// algorithm file that follows it into algorithm memory. Both are checked as the hardware would take
// them and kept in ProgrammerState (gateArray, algorithmFile) for tests.
//
// What the wire leaves open, decided here as simply as it stays consistent, from the files the
// program directory carries:
// - A configuration file is "SGTR", its whole length in 32 bits (least significant byte first), an
//   8-character name and its body. The programmer answers '4' with one ready byte, takes exactly
//   the length its header gives and answers a status (RESULT_OK, or RESULT_CONFIG_FAILED). A stream
//   that stops short (the PC stopped, or the file is shorter than its header) is answered with
//   RESULT_CONFIG_FAILED once the line has been quiet for CONFIG_IDLE_MS.
// - An algorithm file is "SALG", its length in 32 bits, its version as four digits, a 12-character
//   name and its body. Once it is in algorithm memory the version record reports its version.
// Violations recorded: configuration bytes sent with the PC's flow control on, a configuration
// without its header or with an impossible length, bytes beyond the length before the status, an
// algorithm that is malformed, not at ALGORITHM_ADDRESS, or loaded before any configuration.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/simulator.h"

namespace sim {

constexpr size_t GTR_HEADER_SIZE = 16;
constexpr size_t GTR_MAX_SIZE = 0x100000;
constexpr size_t ALG_HEADER_SIZE = 24;
constexpr uint16_t ALGORITHM_ADDRESS = 0x4000;
constexpr uint32_t CONFIG_IDLE_MS = 80;

// Status of CMD_CONFIGURE_GATE_ARRAY besides RESULT_OK.
constexpr uint8_t RESULT_CONFIG_FAILED = 1;

// Registers the configuration command ('4').
void registerConfigCommands(Simulator& sim);

// An algorithm block has been written to algorithm memory at address: checks it and records it.
void algorithmWritten(Simulator& sim, uint16_t address, const uint8_t* data, size_t n);

}  // namespace sim
