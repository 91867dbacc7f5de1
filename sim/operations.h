// The device operations of the simulated programmer: Load Master, Blank Check, Signature, Device
// Checksum, Verify, the RAM checksum, Erase, the security commands, the part-handler commands and
// the device-information read. installOperationCommands registers one handler class per command on
// a simulator and returns the state they share (the socket model, sim/socket.h); it lives as long
// as the handlers.
//
// Every operation answers its acknowledge at once and the rest of its reply operationMs later, as
// the hardware does while it works on the device; an ESC in between drops what was not yet sent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/simulator.h"
#include "sim/socket.h"

namespace sim {

struct OperationsState {
    explicit OperationsState(ProgrammerState& state) : socket(state) {}

    Socket socket;
    uint32_t operationMs = 50;      // the time the programmer works on the device
    uint8_t infoAck = REPLY_ACK;    // acknowledge of the device-information read
};

std::shared_ptr<OperationsState> installOperationCommands(Simulator& sim);

}  // namespace sim
