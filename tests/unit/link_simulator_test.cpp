// The simulator's behaviour that the link's edge cases rely on: acknowledge bytes that can be
// wrong, the handler-mode switch, silence for one command, a change of behaviour from a given
// reset on, and bytes of its own at a chosen time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/protocol.h"
#include "sim/simulator.h"

using namespace sim;

namespace {

struct Arrival {
    uint8_t byte;
    SimTime at;
};

// The PC end of the line at 9600 baud.
struct Pc {
    Pc()
    {
        sim.setPcReceiver([this](uint8_t b, int32_t, SimTime at) {
            got.push_back({b, at});
            return b;
        });
    }
    void send(const std::vector<uint8_t>& bytes, uint64_t atMs, int32_t rate = RESET_BAUD)
    {
        for (uint8_t b : bytes)
            sim.pcSend(b, rate, fromMs(atMs));
    }
    void resetPulse(uint64_t atMs) { send({CMD_RESET_PULSE}, atMs, RESET_PULSE_BAUD); }
    void runMs(uint64_t ms) { sim.runUntil(fromMs(ms)); }
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> v;
        for (const auto& a : got)
            v.push_back(a.byte);
        return v;
    }

    Simulator sim;
    std::vector<Arrival> got;
};

}  // namespace

TEST(SimLinkGrowth, AcknowledgeBytes)
{
    struct Case {
        const char* name;
        std::function<void(Simulator&)> setup;
        std::vector<uint8_t> command;
        std::vector<uint8_t> reply;
        bool handlerModeAfter;
    } cases[] = {
        {"adapter id", [](Simulator& s) { s.state().adapterId = 0x8B; }, {CMD_READ_ADAPTER_ID, 0xED, 0xFF},
         {REPLY_ACK, 0x8B}, false},
        {"adapter id, wrong ack",
         [](Simulator& s) {
             s.state().adapterId = 7;
             s.config().adapterAck = 0x15;
         },
         {CMD_READ_ADAPTER_ID, 0xED, 0xFF}, {0x15, 7}, false},
        {"handler mode on", [](Simulator&) {}, {CMD_HANDLER_MODE_ON}, {REPLY_ACK}, true},
        {"handler mode off", [](Simulator& s) { s.state().handlerMode = true; }, {CMD_HANDLER_MODE_OFF},
         {REPLY_ACK}, false},
        {"handler mode on, wrong ack", [](Simulator& s) { s.config().handlerModeAck = 0x15; },
         {CMD_HANDLER_MODE_ON}, {0x15}, true},
        // The programmer switches but says nothing.
        {"handler mode on, silent", [](Simulator& s) { s.setFault(Fault::SilenceCommand, CMD_HANDLER_MODE_ON); },
         {CMD_HANDLER_MODE_ON}, {}, true},
    };
    for (const auto& c : cases) {
        Pc pc;
        c.setup(pc.sim);
        pc.send(c.command, 0);
        pc.runMs(100);
        EXPECT_EQ(pc.bytes(), c.reply) << c.name;
        EXPECT_EQ(pc.sim.state().handlerMode, c.handlerModeAfter) << c.name;
    }
}

TEST(SimLinkGrowth, SilenceForOneCommandLeavesTheOthersAnswering)
{
    Pc pc;
    pc.sim.setFault(Fault::SilenceCommand, CMD_READ_ADAPTER_ID, 1);
    pc.send({CMD_HANDSHAKE}, 0);
    pc.send({CMD_READ_ADAPTER_ID, 0xED, 0xFF}, 50);
    pc.send({CMD_READ_ADAPTER_ID, 0xED, 0xFF}, 100);
    pc.runMs(200);
    auto record = pc.sim.state().version.bytes();
    std::vector<uint8_t> expected(record.begin(), record.end());
    // The first adapter read goes unanswered, the second (the fault used up) is answered.
    expected.push_back(REPLY_ACK);
    expected.push_back(pc.sim.state().adapterId);
    EXPECT_EQ(pc.bytes(), expected);
}

TEST(SimLinkGrowth, ResetHookChangesBehaviourFromAGivenReset)
{
    Pc pc;
    std::vector<unsigned> seen;
    // From the second reset on the programmer is silent, its reset reply included.
    pc.sim.setResetHook([&](Simulator& s, unsigned resets) {
        seen.push_back(resets);
        if (resets == 2)
            s.setFault(Fault::Silence);
    });
    pc.resetPulse(0);
    pc.send({CMD_HANDSHAKE}, 100);
    pc.resetPulse(200);
    pc.send({CMD_HANDSHAKE}, 300);
    pc.runMs(400);
    auto record = pc.sim.state().version.bytes();
    std::vector<uint8_t> expected{pc.sim.config().resetReply};
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(pc.bytes(), expected);
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(pc.sim.resetCount(), 2u);
}

TEST(SimLinkGrowth, RawBytesAtAChosenTime)
{
    Pc pc;
    const SimTime at = fromMs(1998);
    pc.sim.sendRawAt({START_REQUEST, 'x'}, at);
    pc.runMs(1000);
    EXPECT_TRUE(pc.got.empty());
    pc.runMs(3000);
    ASSERT_EQ(pc.bytes(), (std::vector<uint8_t>{START_REQUEST, 'x'}));
    EXPECT_EQ(pc.got[0].at, at + byteTime(RESET_BAUD));
    EXPECT_EQ(pc.got[1].at, at + 2 * byteTime(RESET_BAUD));
}
