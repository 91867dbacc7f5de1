// The programming commands of the simulated programmer: 'P' writes data RAM into the device in the
// socket (or fails at a chosen address), 'R' makes the next 'P' program the reset polarity LOW, 'E'
// prepares an EPLD for its security, and the security commands change the device's security. A
// series of devices can be fed into the socket one after another, as an operator or the part
// handler would between the devices of a quantity run.
//
// What the wire leaves open, decided here as simply as it stays consistent:
// - 'P' copies data RAM from address 0 over the device's whole contents; a serial PROM gets the
//   polarity HIGH unless an 'R' came since the last 'P'.
// - A device that is to fail gets its contents up to the failing address, then 'P' answers
//   RESULT_PROGRAM_FAILED with that address.
// - '@' secures the device for reading and writing (security 0), 'Y' for writing (1), 'Z' for
//   reading (2), '[' for both (0); an empty socket answers RESULT_NO_DEVICE.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "sim/simulator.h"

namespace sim {

constexpr uint8_t RESULT_PROGRAM_FAILED = 10;  // followed by the failing address, low byte first

// A device as it goes into the socket.
struct FedDevice {
    SocketDevice device;
    int64_t failAt = -1;  // 'P' fails at this address (-1: it programs)
};

struct ProgrammingState {
    // --- behaviour ---
    uint32_t programMs = 300;  // time 'P' takes before its result
    // --- the socket ---
    int64_t failAt = -1;                // the device in the socket fails 'P' at this address
    bool polarityLowNext = false;       // an 'R' came: the next 'P' programs LOW
    std::deque<FedDevice> series;       // devices still to come, in order
    std::vector<SocketDevice> removed;  // devices taken out of the socket, in order
    // --- what arrived, for tests ---
    unsigned programs = 0;  // 'P' commands answered
    unsigned prepares = 0;  // 'E' commands answered
};

std::shared_ptr<ProgrammingState> installProgrammingCommands(Simulator& sim);

// Takes the device out of the socket (into `removed`) and puts in the next of the series; with the
// series used up, a fresh blank device of the same kind goes in.
void insertNextDevice(Simulator& sim, ProgrammingState& st);

// A device of the series by name: "blank", "programmed" (not blank), "fail@ADDRESS" (blank, fails
// 'P' at the address, decimal or 0x hex) or "missing" (an empty socket). False for any other name.
bool fedDeviceFromName(const std::string& name, const SocketDevice& like, FedDevice& out);

}  // namespace sim
