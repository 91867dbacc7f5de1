#include "sim/programming.h"

#include <algorithm>
#include <cstdlib>

namespace sim {

namespace {

constexpr uint8_t POLARITY_LOW = 0;
constexpr uint8_t POLARITY_HIGH = 1;

struct SecurityRow {
    uint8_t command;
    uint8_t security;  // the device's security afterwards (0 read and write, 1 write, 2 read)
};
constexpr SecurityRow SECURITY[] = {
    {CMD_SECURE, 0},
    {CMD_SECURE_WRITE, 1},
    {CMD_SECURE_READ, 2},
    {CMD_SECURE_READ_WRITE, 0},
};

void program(Simulator& sim, ProgrammingState& st)
{
    SocketDevice& dev = sim.state().socket;
    ++st.programs;
    const bool low = st.polarityLowNext;
    st.polarityLowNext = false;
    if (!dev.present) {
        sim.reply({REPLY_ACK}, 0);
        sim.replyAfterPrevious({RESULT_NO_DEVICE, 0, 0}, st.programMs);
        return;
    }
    const ProgrammerRam& ram = sim.state().ram;
    const size_t end = st.failAt >= 0 ? std::min(dev.contents.size(), static_cast<size_t>(st.failAt)) : dev.contents.size();
    for (size_t a = 0; a < end; ++a)
        dev.contents[a] = ram.dataAt(static_cast<uint32_t>(a));
    sim.reply({REPLY_ACK}, 0);
    if (st.failAt >= 0) {
        const auto at = static_cast<uint32_t>(st.failAt);
        sim.note("program fails at " + std::to_string(at));
        sim.replyAfterPrevious({RESULT_PROGRAM_FAILED, static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8)}, st.programMs);
        return;
    }
    dev.resetPolarity = low ? POLARITY_LOW : POLARITY_HIGH;
    sim.replyAfterPrevious({RESULT_OK, 0, 0}, st.programMs);
}

}  // namespace

std::shared_ptr<ProgrammingState> installProgrammingCommands(Simulator& sim)
{
    auto st = std::make_shared<ProgrammingState>();
    sim.registerCommand(CMD_PROGRAM, 0, [st](Simulator& s, const std::vector<uint8_t>&) { program(s, *st); });
    sim.registerCommand(CMD_RESET_POLARITY_LOW, 0, [st](Simulator& s, const std::vector<uint8_t>&) {
        st->polarityLowNext = true;
        s.reply({REPLY_ACK});
    });
    sim.registerCommand(CMD_PREPARE_SECURE, 0, [st](Simulator& s, const std::vector<uint8_t>&) {
        ++st->prepares;
        s.reply({REPLY_ACK});
    });
    for (const SecurityRow& row : SECURITY)
        sim.registerCommand(row.command, 0, [row](Simulator& s, const std::vector<uint8_t>&) {
            SocketDevice& dev = s.state().socket;
            if (!dev.present) {
                s.reply({REPLY_ACK, RESULT_NO_DEVICE});
                return;
            }
            dev.security = row.security;
            s.reply({REPLY_ACK, RESULT_OK});
        });
    return st;
}

void insertNextDevice(Simulator& sim, ProgrammingState& st)
{
    SocketDevice& socket = sim.state().socket;
    st.removed.push_back(socket);
    if (st.series.empty()) {
        SocketDevice fresh = socket;
        fresh.present = true;
        fresh.erase();
        fresh.security = 3;
        socket = fresh;
        st.failAt = -1;
        return;
    }
    socket = st.series.front().device;
    st.failAt = st.series.front().failAt;
    st.series.pop_front();
}

bool fedDeviceFromName(const std::string& name, const SocketDevice& like, FedDevice& out)
{
    out = FedDevice{};
    out.device = like;
    out.device.present = true;
    out.device.erase();
    out.device.security = 3;
    if (name == "blank")
        return true;
    if (name == "programmed") {
        std::fill(out.device.contents.begin(), out.device.contents.end(), static_cast<uint8_t>(~like.blankValue));
        return true;
    }
    if (name == "missing") {
        out.device.present = false;
        return true;
    }
    const std::string prefix = "fail@";
    if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size()) {
        char* end = nullptr;
        const long long at = std::strtoll(name.c_str() + prefix.size(), &end, 0);
        if (end && *end == '\0' && at >= 0 && at <= 0xFFFF) {
            out.failAt = at;
            return true;
        }
    }
    return false;
}

}  // namespace sim
