// The calibration commands of the simulated programmer: the set-up steps, the current readings of
// the three supply channels and the end command. The firmware takes them only with the calibration
// adapter in the socket and only in order (a channel is read after its set-up steps); anything else
// is recorded as a violation. installCalibrationCommands registers the handlers and returns the
// state they share.
//
// What the wire leaves open, decided here: every one-byte reply and the first byte of a reading
// are REPLY_ACK.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/simulator.h"

namespace sim {

constexpr uint8_t CAL_CHANNEL_PVCC = 0;
constexpr uint8_t CAL_CHANNEL_PVSP = 1;
constexpr uint8_t CAL_CHANNEL_PVPP = 2;

struct CalibrationState {
    // --- behaviour ---
    // The 16-bit reading of each channel (PVpp's bits 12 to 14 are its range bits).
    std::array<uint16_t, 3> readings{2048, 2048, 0x4800};

    // --- what arrived, for tests ---
    std::array<bool, 3> setupDone{};    // set-up steps 0, 1, 2 seen since the last end command
    std::array<unsigned, 3> reads{};    // readings sent per channel
    std::vector<uint8_t> channelOrder;  // channels read, in order
    unsigned setups = 0;
    unsigned ends = 0;
};

std::shared_ptr<CalibrationState> installCalibrationCommands(Simulator& sim);

}  // namespace sim
