/*
 * Takes a gate-array configuration byte by byte and checks algorithm blocks once they are in
 * memory, recording both in the simulator's state. A configuration is collected until the length
 * in its header is reached or the line falls quiet; one status byte then answers it, unless the
 * status is withheld. Success sets gateArray.configured, which algorithmWritten looks at, so the
 * configuration has to come before the algorithm.
 */
#include "sim/config.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace sim {

namespace {

// Least significant byte first: the bytes 10 02 00 00 (hex) give 0x0210, which is 528. Each byte
// is widened before its shift, so a high top byte does not run into the sign bit of an int.
uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// A blank-padded name field without its padding.
std::string nameField(const uint8_t* p, size_t n)
{
    std::string s(reinterpret_cast<const char*>(p), n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// ---- CMD_CONFIGURE_GATE_ARRAY ----

class ConfigureGateArray : public Command {
public:
    bool begin(Simulator& sim) override
    {
        // The old configuration is gone the moment the gate array starts to load.
        sim.state().gateArray.configured = false;
        sim.reply({REPLY_ACK});
        sim.setCommandTimer(CONFIG_IDLE_MS);
        return false;
    }

    bool byte(Simulator& sim, uint8_t b) override
    {
        if (answered_) {
            sim.violation("configuration longer than its header says");
            return false;
        }
        if (sim.pcFlowKnown() && sim.pcFlowControl() && !flowReported_) {
            sim.violation("configuration sent with flow control on");
            flowReported_ = true;
        }
        data_.push_back(b);
        sim.setCommandTimer(CONFIG_IDLE_MS);
        // Checked once, when the fourth byte arrives. A malformed stream is still swallowed to its
        // end, and the idle timer then answers it with RESULT_CONFIG_FAILED.
        if (data_.size() == 4 && std::memcmp(data_.data(), "SGTR", 4) != 0) {
            sim.violation("configuration without its header");
            malformed_ = true;
        }
        if (!malformed_ && data_.size() == 8) {
            declared_ = le32(data_.data() + 4);
            if (declared_ < GTR_HEADER_SIZE || declared_ > GTR_MAX_SIZE) {
                sim.violation("configuration length " + std::to_string(declared_) + " impossible");
                malformed_ = true;
            }
        }
        // declared_ has passed the range check by now and is at least GTR_HEADER_SIZE, which is
        // why complete() can read the name at offset 8 without testing the size.
        if (!malformed_ && declared_ != 0 && data_.size() == declared_)
            return complete(sim);
        return false;
    }

    bool timeout(Simulator& sim) override
    {
        // After the status this timer only closes the window for surplus bytes. Before it, the
        // stream stopped short or was malformed.
        if (answered_)
            return true;
        sim.note("configuration stopped after " + std::to_string(data_.size()) + " bytes");
        sim.reply({RESULT_CONFIG_FAILED});
        return true;
    }

    void cancelled(Simulator& sim) override
    {
        sim.note("configuration cancelled after " + std::to_string(data_.size()) + " bytes");
    }

private:
    bool complete(Simulator& sim)
    {
        GateArrayConfig& ga = sim.state().gateArray;
        ga.name = nameField(data_.data() + 8, 8);
        ga.image = data_;
        ++ga.loads;
        const int status = sim.config().gateArrayStatus;
        sim.note("gate array configured with " + ga.name);
        // A negative status ends the command without an answer and leaves configured false, as
        // begin() set it.
        if (status < 0) {
            sim.note("status withheld");
            return true;
        }
        ga.configured = status == RESULT_OK;
        sim.reply({static_cast<uint8_t>(status)});
        // Until the status has left, anything more from the PC still belongs to the stream: the PC
        // sends nothing before it has the status.
        answered_ = true;
        sim.setCommandTimer(static_cast<uint32_t>(ceilMs(byteTime(sim.baudRate()))) + sim.config().responseDelayMs + 1);
        return false;
    }

    std::vector<uint8_t> data_;
    uint32_t declared_ = 0;
    bool malformed_ = false;
    bool flowReported_ = false;
    bool answered_ = false;
};

}  // namespace

void registerConfigCommands(Simulator& sim)
{
    sim.registerCommand(CMD_CONFIGURE_GATE_ARRAY, [] { return std::make_unique<ConfigureGateArray>(); });
}

void algorithmWritten(Simulator& sim, uint16_t address, const uint8_t* data, size_t n)
{
    ProgrammerState& st = sim.state();
    // A new block displaces the old algorithm, so a rejected one leaves loaded false. A wrong
    // address or a missing configuration is recorded but does not stop the load; a bad header,
    // length or version digit does.
    st.algorithmFile.loaded = false;
    if (address != ALGORITHM_ADDRESS) {
        char text[64];
        std::snprintf(text, sizeof text, "algorithm at 0x%04X, not 0x%04X", address, ALGORITHM_ADDRESS);
        sim.violation(text);
    }
    if (!st.gateArray.configured)
        sim.violation("algorithm loaded before the gate array was configured");
    // The size is tested first because the reads below reach up to offset 23.
    if (n < ALG_HEADER_SIZE || std::memcmp(data, "SALG", 4) != 0) {
        sim.violation("algorithm without its header");
        return;
    }
    if (le32(data + 4) != n) {
        sim.violation("algorithm of " + std::to_string(n) + " bytes, its header says " + std::to_string(le32(data + 4)));
        return;
    }
    VersionDigits version{data[8], data[9], data[10], data[11]};
    for (uint8_t d : version)
        if (d > 9) {
            sim.violation("algorithm version digit " + std::to_string(d));
            return;
        }
    st.algorithmFile.loaded = true;
    st.algorithmFile.name = nameField(data + 12, 12);
    st.algorithmFile.address = address;
    st.algorithmFile.image.assign(data, data + n);
    st.version.algorithm = version;
    sim.note("algorithm " + st.algorithmFile.name + " " + formatVersion(version));
}

}  // namespace sim
