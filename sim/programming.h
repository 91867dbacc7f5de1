// The programming commands of the simulated programmer, on the socket model of the device
// operations (sim/socket.h): 'P' writes data RAM into the device in the socket (a part that is to
// fail stops at its address), 'R' makes that programming set the reset polarity LOW, and 'E'
// prepares an EPLD for its security. The security commands, the blank check, verify and checksum
// are the device operations'; after 'P' they see the programmed contents.
//
// What the wire leaves open, decided here as simply as it stays consistent:
// - A successful 'P' programs the reset polarity HIGH unless an 'R' came since the last 'P'.
// - 'E' has no effect on the device; it is counted so that tests can see it arrived.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/operations.h"
#include "sim/simulator.h"

namespace sim {

struct ProgrammingState {
    explicit ProgrammingState(std::shared_ptr<OperationsState> operations) : ops(std::move(operations)) {}

    std::shared_ptr<OperationsState> ops;  // the socket the commands work on
    uint32_t programMs = 300;              // the time 'P' works before its result
    bool polarityLowNext = false;          // an 'R' came: the next 'P' programs LOW
    unsigned programs = 0;                 // 'P' commands answered
    unsigned prepares = 0;                 // 'E' commands answered
};

// Registers 'P', 'R' and 'E' on a simulator whose device operations are installed.
std::shared_ptr<ProgrammingState> installProgrammingCommands(Simulator& sim, std::shared_ptr<OperationsState> ops);

// A part by name, for a series given as text: "blank", "programmed" (not blank), "fail@ADDRESS"
// (blank, programming stops at the address, decimal or 0x hex) or "missing" (an empty socket).
// False for any other name.
bool partFromName(const std::string& name, size_t size, Part& out);

}  // namespace sim
