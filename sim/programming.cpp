/*
 * Adds 'P', 'R' and 'E' to a simulator as command handlers that share one ProgrammingState, and
 * builds test parts from their text names. 'R' and 'E' just leave a mark in that state; 'P' takes
 * up the mark of 'R', works on the socket at once and queues the outcome for later. The handlers
 * finish inside begin, so the command slot is free again while the result still waits in the
 * output queue.
 */
#include "sim/programming.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace sim {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t POLARITY_HIGH = 1;

// 'P': the acknowledge at once, then the result and the failing address once programmed.
class Program : public Command {
public:
    explicit Program(std::shared_ptr<ProgrammingState> st) : st_(std::move(st)) {}

    bool begin(Simulator& sim) override
    {
        Socket& socket = st_->ops->socket;
        ++st_->programs;
        const bool low = st_->polarityLowNext;
        // Used up before the socket is checked, so a 'P' that fails also spends the 'R' before it.
        st_->polarityLowNext = false;
        uint8_t result = socket.socketResult(CMD_PROGRAM);
        uint32_t failedAt = 0;
        if (result == RESULT_OK)
            result = socket.program(&failedAt);
        if (result == RESULT_OK) {
            if (low)
                socket.resetPolarityLow();
            else
                socket.device().resetPolarity = POLARITY_HIGH;
        } else if (result == RESULT_PROGRAM_FAILED_AT) {
            sim.note("programming stops at " + std::to_string(failedAt));
        }
        sim.reply({REPLY_ACK});
        // The address goes out low byte first: a stop at 0x1234 sends the result, then 34 and 12
        // hex. When the socket check already fails, the address stays zero.
        sim.replyAfterPrevious({result, static_cast<uint8_t>(failedAt), static_cast<uint8_t>(failedAt >> 8)},
                               st_->programMs);
        return true;
    }
    bool byte(Simulator&, uint8_t) override { return true; }

private:
    std::shared_ptr<ProgrammingState> st_;
};

// 'R' and 'E': one reply byte; what each means for the device is noted for the next 'P'.
class Prepare : public Command {
public:
    Prepare(std::shared_ptr<ProgrammingState> st, uint8_t command) : st_(std::move(st)), command_(command) {}

    bool begin(Simulator& sim) override
    {
        if (command_ == CMD_RESET_POLARITY_LOW)
            st_->polarityLowNext = true;
        else
            ++st_->prepares;
        sim.reply({REPLY_ACK});
        return true;
    }
    bool byte(Simulator&, uint8_t) override { return true; }

private:
    std::shared_ptr<ProgrammingState> st_;
    uint8_t command_;
};

}  // namespace

std::shared_ptr<ProgrammingState> installProgrammingCommands(Simulator& sim, std::shared_ptr<OperationsState> ops)
{
    auto st = std::make_shared<ProgrammingState>(std::move(ops));
    sim.registerCommand(CMD_PROGRAM, [st] { return std::make_unique<Program>(st); });
    for (uint8_t command : {CMD_RESET_POLARITY_LOW, CMD_PREPARE_SECURE})
        sim.registerCommand(command, [st, command] { return std::make_unique<Prepare>(st, command); });
    return st;
}

// out is left alone when the name is refused.
bool partFromName(const std::string& name, size_t size, Part& out)
{
    if (name == "blank") {
        out = Part::blank(name, size);
        return true;
    }
    if (name == "programmed") {
        out = Part::programmed(name, size);
        return true;
    }
    if (name == "missing") {
        out = Part::missing(name);
        return true;
    }
    const std::string prefix = "fail@";
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size())
        return false;
    char* end = nullptr;
    // Base 0 accepts the 0x prefix, so "fail@0x10" stops at 16. Text left after the number makes
    // *end nonzero and the name is refused; an address equal to size is refused too.
    const long long at = std::strtoll(name.c_str() + prefix.size(), &end, 0);
    if (!end || *end != '\0' || at < 0 || static_cast<unsigned long long>(at) >= size)
        return false;
    out = Part::blank(name, size);
    out.programFailAt = at;
    return true;
}

}  // namespace sim
