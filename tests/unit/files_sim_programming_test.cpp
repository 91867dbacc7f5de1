// The simulated programmer's programming commands on its own time base: what 'P' leaves in the
// device and answers, 'R' choosing the polarity it programs, and the parts a series is made of.
#include <gtest/gtest.h>

#include <vector>

#include "sim/operations.h"
#include "sim/programming.h"
#include "sim/protocol.h"
#include "sim/simulator.h"

using namespace sim;

namespace {

using Bytes = std::vector<uint8_t>;

// Plays the PC against the simulated programmer in simulated time and checks both the bytes
// answered and what is left in the socket device. Pc fills the programmer's RAM with a known
// pattern and collects the reply bytes; exchange sends one command and returns its reply. The
// tests reach through ops to queue and insert parts between commands.
struct Pc {
    Pc() : ops(installOperationCommands(sim)), st(installProgrammingCommands(sim, ops))
    {
        sim.setPcReceiver([this](uint8_t b, int32_t, SimTime) {
            got.push_back(b);
            return b;
        });
        for (uint32_t a = 0; a < 0x100; ++a) {
            // The value wraps at 256: address 0x10 holds 0x31, and address 0x55 holds 0.
            const uint8_t v = static_cast<uint8_t>(a * 3 + 1);
            sim.state().ram.writeData(a, &v, 1);
        }
    }
    Bytes exchange(uint8_t command)
    {
        // Dropped first, so that the result holds only bytes arriving in the two simulated seconds
        // after this command.
        got.clear();
        sim.pcSend(command, RESET_BAUD, sim.now());
        sim.runUntil(sim.now() + fromMs(2000));
        return got;
    }
    // Members are initialised in declaration order: sim must exist before ops, and both before st.
    Simulator sim;
    std::shared_ptr<OperationsState> ops;
    std::shared_ptr<ProgrammingState> st;
    Bytes got;
};

TEST(FilesSimProgramming, ProgramWritesRamWithThePolarityChosenAndVerifySeesIt)
{
    Pc pc;
    EXPECT_EQ(pc.exchange(CMD_PROGRAM), (Bytes{REPLY_ACK, RESULT_OK, 0, 0}));
    // A reference, so the later checks see what each further command changes.
    const SocketDevice& dev = pc.sim.state().socket;
    EXPECT_EQ(dev.contents[0x10], 0x31);
    EXPECT_EQ(dev.resetPolarity, 1);
    const Bytes verified = pc.exchange(CMD_VERIFY);
    ASSERT_EQ(verified.size(), 9u);
    EXPECT_EQ(verified[1], RESULT_OK);
    EXPECT_EQ(verified[8], 1);  // the polarity read back

    EXPECT_EQ(pc.exchange(CMD_RESET_POLARITY_LOW), Bytes{REPLY_ACK});
    pc.exchange(CMD_PROGRAM);
    EXPECT_EQ(dev.resetPolarity, 0);
    pc.exchange(CMD_PROGRAM);  // 'R' counts for one 'P' only
    EXPECT_EQ(dev.resetPolarity, 1);
    EXPECT_EQ(pc.exchange(CMD_PREPARE_SECURE), Bytes{REPLY_ACK});
    EXPECT_EQ(pc.st->prepares, 1u);
}

TEST(FilesSimProgramming, SeriesOfNamedPartsProgramOrFail)
{
    Pc pc;
    for (const char* name : {"programmed", "fail@0x20", "missing", "blank"}) {
        Part p;
        ASSERT_TRUE(partFromName(name, 0x1000, p)) << name;
        pc.ops->socket.queue(p);
    }
    Part bad;
    // With a size of 0x1000 the last address is 0xFFF, so "fail@0x1000" lies just outside.
    for (const char* name : {"fail@x", "fail@0x1000", "warm", "fail@"})
        EXPECT_FALSE(partFromName(name, 0x1000, bad)) << name;

    ASSERT_TRUE(pc.ops->socket.insertNext());
    EXPECT_FALSE(pc.sim.state().socket.isBlank());

    ASSERT_TRUE(pc.ops->socket.insertNext());
    // Result 10 carries the failing address low byte first: 0x20, 0x00. Bytes below it are already
    // programmed, while the one at 0x20 stays at 0xFF.
    EXPECT_EQ(pc.exchange(CMD_PROGRAM), (Bytes{REPLY_ACK, 10, 0x20, 0x00}));
    EXPECT_EQ(pc.sim.state().socket.contents[0x1F], 0x1F * 3 + 1);
    EXPECT_EQ(pc.sim.state().socket.contents[0x20], 0xFF);

    ASSERT_TRUE(pc.ops->socket.insertNext());
    EXPECT_EQ(pc.exchange(CMD_PROGRAM), (Bytes{REPLY_ACK, RESULT_NO_DEVICE, 0, 0}));

    ASSERT_TRUE(pc.ops->socket.insertNext());
    EXPECT_EQ(pc.exchange(CMD_PROGRAM), (Bytes{REPLY_ACK, RESULT_OK, 0, 0}));
}

}  // namespace
