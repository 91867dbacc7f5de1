// The calibration commands as fixed-parameter handlers over one shared state, which tracks the
// set-up steps so that a reading out of order is seen.
#include "sim/calibration.h"

#include <string>

namespace sim {

namespace {

// The parameter groups of the set-up command, by step.
constexpr std::array<std::array<uint8_t, 3>, 3> SETUP_STEPS{{
    {0x00, 0x02, 0x7F},
    {0x01, 0x00, 0xAA},
    {0x02, 0x00, 0xAA},
}};

bool adapterFits(Simulator& sim, const char* command)
{
    if (sim.state().adapterId == ADAPTER_CALIBRATION)
        return true;
    sim.violation(std::string(command) + " without the calibration adapter");
    return false;
}

}  // namespace

std::shared_ptr<CalibrationState> installCalibrationCommands(Simulator& sim)
{
    auto st = std::make_shared<CalibrationState>();
    CalibrationState* s = st.get();

    sim.registerCommand(CMD_CAL_SETUP, 3, [s](Simulator& sm, const std::vector<uint8_t>& p) {
        adapterFits(sm, "calibration set-up");
        const uint8_t step = p[0];
        if (step >= SETUP_STEPS.size() || p[1] != SETUP_STEPS[step][1] || p[2] != SETUP_STEPS[step][2]) {
            sm.violation("unknown calibration set-up " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]));
        } else if (step > 0 && !s->setupDone[step - 1]) {
            sm.violation("calibration set-up step " + std::to_string(step) + " out of order");
        } else {
            s->setupDone[step] = true;
            ++s->setups;
            sm.note("calibration set-up " + std::to_string(step));
        }
        sm.reply({REPLY_ACK});
    });

    sim.registerCommand(CMD_CAL_READ, 1, [s](Simulator& sm, const std::vector<uint8_t>& p) {
        adapterFits(sm, "calibration reading");
        const uint8_t channel = p[0];
        if (channel >= s->readings.size()) {
            sm.violation("unknown calibration channel " + std::to_string(channel));
            sm.reply({REPLY_ACK, 0, 0});
            return;
        }
        // PVcc and PVpp need the first two steps; PVsp its own third one.
        const bool ready = channel == CAL_CHANNEL_PVSP ? s->setupDone[2] : s->setupDone[0] && s->setupDone[1];
        if (!ready)
            sm.violation("channel " + std::to_string(channel) + " read before its set-up");
        ++s->reads[channel];
        s->channelOrder.push_back(channel);
        const uint16_t r = s->readings[channel];
        sm.note("calibration reading, channel " + std::to_string(channel));
        sm.reply({REPLY_ACK, static_cast<uint8_t>(r & 0xFF), static_cast<uint8_t>(r >> 8)});
    });

    sim.registerCommand(CMD_CAL_END, 0, [s](Simulator& sm, const std::vector<uint8_t>&) {
        adapterFits(sm, "calibration end");
        ++s->ends;
        s->setupDone = {};
        sm.note("calibration end");
        sm.reply({REPLY_ACK});
    });
    return st;
}

}  // namespace sim
