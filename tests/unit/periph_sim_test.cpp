// The simulated programmer's diagnostic and calibration commands, driven byte by byte: what each
// test answers, and what the firmware refuses (recorded as violations).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/calibration.h"
#include "sim/diagnostics.h"
#include "sim/protocol.h"
#include "sim/simulator.h"

using namespace sim;

namespace {

using Bytes = std::vector<uint8_t>;

// The PC's end of the line. Bytes go in through send(), simulated time moves on in runMs(), and
// the replies gather in got until take() collects them.
struct Pc {
    Pc() : diag(installDiagnosticCommands(sim)), cal(installCalibrationCommands(sim))
    {
        // The receiver captures this, so a Pc has to stay where it was built: a copied or moved
        // one would leave the simulator writing into the old object.
        sim.setPcReceiver([this](uint8_t b, int32_t, SimTime) {
            got.push_back(b);
            return b;
        });
    }
    // The bytes are handed over at the current simulated time. A caller has to follow with runMs()
    // before it looks for the replies.
    void send(const Bytes& bytes)
    {
        for (uint8_t b : bytes)
            sim.pcSend(b, RESET_BAUD, sim.now());
    }
    // Times are relative to the present moment, so successive calls add up: 100 ms and then 1000
    // ms end 1100 ms after the start.
    void runMs(uint64_t ms) { sim.runUntil(sim.now() + fromMs(ms)); }
    // Commands one after the other, each once the reply to the one before has gone out.
    void exchange(std::initializer_list<Bytes> commands)
    {
        for (const Bytes& c : commands) {
            send(c);
            runMs(50);
        }
    }
    // Swapping leaves got empty, so each call returns just the bytes that came since the one
    // before.
    Bytes take()
    {
        Bytes b;
        b.swap(got);
        return b;
    }

    // Has to be declared before diag and cal: members are initialised in the order of declaration,
    // and both are made from the simulator.
    Simulator sim;
    std::shared_ptr<DiagnosticState> diag;
    std::shared_ptr<CalibrationState> cal;
    Bytes got;
};

TEST(SimDiagnostics, EachTestAnswers)
{
    struct Case {
        const char* name;
        int failingBank;
        uint8_t pin;
        Bytes sent;
        Bytes want;
        bool loops;
    };
    // A failing bank of -1 gives the passing result 0x00, while bank 2 gives 0x23. The last two
    // tests go on looping after their reply until an abort comes.
    const Case cases[] = {
        {"echo", -1, 0, {CMD_DIAGNOSTIC, 0, 0x5A}, {0x5A}, false},
        {"memory pass", -1, 0, {CMD_DIAGNOSTIC, 1}, {REPLY_ACK, 0x00}, false},
        {"memory bank 2", 2, 0, {CMD_DIAGNOSTIC, 1}, {REPLY_ACK, 0x23}, false},
        {"pin driver", -1, 0xE0, {CMD_DIAGNOSTIC, 2}, {REPLY_ACK, 0xE0}, true},
        {"supply", -1, 0, {CMD_DIAGNOSTIC, 3}, {REPLY_ACK}, true},
    };
    for (const Case& c : cases) {
        // A new simulator for each case, so that a running loop or a recorded violation can't
        // carry over into the next one.
        Pc pc;
        pc.diag->failingBank = c.failingBank;
        pc.diag->pinDriverResult = c.pin;
        pc.send(c.sent);
        pc.runMs(1000);
        EXPECT_EQ(pc.take(), c.want) << c.name;
        EXPECT_EQ(pc.diag->looping, c.loops) << c.name;
        // The abort is also sent to the tests that don't loop, which shows that aborting with no
        // loop running is no violation.
        pc.send({CMD_ABORT});
        pc.runMs(50);
        EXPECT_FALSE(pc.diag->looping) << c.name;
        EXPECT_TRUE(pc.sim.violations().empty()) << c.name;
    }
}

TEST(SimDiagnostics, AbortBeforeTheMemoryResultDropsIt)
{
    Pc pc;
    // The acknowledgement goes out before the result is due. After 100 ms only REPLY_ACK has come;
    // the abort follows, and the run then goes far past 500 ms, so an empty reply means the result
    // was dropped and not merely late.
    pc.diag->memoryTestMs = 500;
    pc.send({CMD_DIAGNOSTIC, 1});
    pc.runMs(100);
    EXPECT_EQ(pc.take(), Bytes({REPLY_ACK}));
    pc.send({CMD_ABORT});
    pc.runMs(1000);
    EXPECT_TRUE(pc.take().empty());
}

TEST(SimDiagnostics, RefusesWhatTheFirmwareWouldNotTake)
{
    struct Case {
        const char* name;
        Bytes sent;
    };
    const Case cases[] = {
        {"echo counter 0x1B", {CMD_DIAGNOSTIC, 0, 0x1B}},
        {"unknown test", {CMD_DIAGNOSTIC, 7}},
        {"bytes inside a loop", {CMD_DIAGNOSTIC, 3, '0'}},
    };
    for (const Case& c : cases) {
        Pc pc;
        pc.send(c.sent);
        pc.runMs(100);
        // Exactly one violation is expected, so the valid bytes ahead of the refused one must
        // pass. In the loop case test 3 itself starts normally and only the '0' counts.
        EXPECT_EQ(pc.sim.violations().size(), 1u) << c.name;
    }
}

// The set-up steps carry their number in the second byte and have to be sent in that order.
// Channel 1 can't be read after the first two alone; it also needs the third.
const Bytes SETUP_0{CMD_CAL_SETUP, 0x00, 0x02, 0x7F};
const Bytes SETUP_1{CMD_CAL_SETUP, 0x01, 0x00, 0xAA};
const Bytes SETUP_2{CMD_CAL_SETUP, 0x02, 0x00, 0xAA};

TEST(SimCalibration, ReadingsAfterTheSetUp)
{
    Pc pc;
    pc.sim.state().adapterId = ADAPTER_CALIBRATION;
    // Each reading is sent after its acknowledgement, low byte first: 0x0123 arrives as 0x23,
    // 0x01. Three set-up replies, three readings of three bytes and the reply to the end command
    // make 13 bytes.
    pc.cal->readings = {0x0800, 0x0123, 0x4800};
    pc.exchange({SETUP_0, SETUP_1, SETUP_2, {CMD_CAL_READ, 0}, {CMD_CAL_READ, 1}, {CMD_CAL_READ, 2}, {CMD_CAL_END}});
    EXPECT_EQ(pc.take(), Bytes({REPLY_ACK, REPLY_ACK, REPLY_ACK, REPLY_ACK, 0x00, 0x08, REPLY_ACK, 0x23, 0x01,
                                REPLY_ACK, 0x00, 0x48, REPLY_ACK}));
    EXPECT_EQ(pc.cal->channelOrder, Bytes({0, 1, 2}));
    EXPECT_EQ(pc.cal->ends, 1u);
    EXPECT_TRUE(pc.sim.violations().empty());
}

TEST(SimCalibration, RefusesWhatTheFirmwareWouldNotTake)
{
    struct Case {
        const char* name;
        uint8_t adapter;
        std::vector<Bytes> sent;
    };
    // In each case the refused command is the last one sent, and the ones before it are accepted,
    // which is why the count below is one. The unknown group differs from the valid first step
    // only in its last byte.
    const Case cases[] = {
        {"no calibration adapter", 0x01, {SETUP_0}},
        {"reading before the set-up", ADAPTER_CALIBRATION, {{CMD_CAL_READ, 0}}},
        {"PVsp without its step", ADAPTER_CALIBRATION, {SETUP_0, SETUP_1, {CMD_CAL_READ, 1}}},
        {"steps out of order", ADAPTER_CALIBRATION, {SETUP_1}},
        {"unknown set-up group", ADAPTER_CALIBRATION, {{CMD_CAL_SETUP, 0x00, 0x02, 0x7E}}},
        {"unknown channel", ADAPTER_CALIBRATION, {SETUP_0, SETUP_1, {CMD_CAL_READ, 3}}},
    };
    for (const Case& c : cases) {
        Pc pc;
        pc.sim.state().adapterId = c.adapter;
        // Sending the commands singly gives each its own 50 ms, so a refusal comes from the
        // command and not from bytes arriving during the reply before.
        for (const Bytes& command : c.sent)
            pc.exchange({command});
        EXPECT_EQ(pc.sim.violations().size(), 1u) << c.name;
    }
}

}  // namespace
