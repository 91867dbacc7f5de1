// The simulated programmer's programming commands on its own time base: what 'P' leaves in the
// device and answers, 'R' and the security commands changing the device's state, and the series
// of devices fed into the socket.
#include <gtest/gtest.h>

#include <vector>

#include "sim/programming.h"
#include "sim/protocol.h"
#include "sim/simulator.h"

using namespace sim;

namespace {

using Bytes = std::vector<uint8_t>;

struct Pc {
    Pc() : st(installProgrammingCommands(sim))
    {
        sim.setPcReceiver([this](uint8_t b, int32_t, SimTime) {
            got.push_back(b);
            return b;
        });
        for (uint32_t a = 0; a < 0x100; ++a) {
            const uint8_t v = static_cast<uint8_t>(a * 3 + 1);
            sim.state().ram.writeData(a, &v, 1);
        }
    }
    Bytes exchange(uint8_t command)
    {
        got.clear();
        sim.pcSend(command, RESET_BAUD, sim.now());
        sim.runUntil(sim.now() + fromMs(2000));
        return got;
    }
    Simulator sim;
    std::shared_ptr<ProgrammingState> st;
    Bytes got;
};

TEST(FilesSimProgramming, ProgramWritesRamWithThePolarityChosen)
{
    Pc pc;
    EXPECT_EQ(pc.exchange(CMD_PROGRAM), (Bytes{REPLY_ACK, RESULT_OK, 0, 0}));
    const SocketDevice& dev = pc.sim.state().socket;
    EXPECT_EQ(dev.contents[0x10], 0x31);
    EXPECT_EQ(dev.contents[0x100], 0xFF);  // RAM beyond the data is still its fill
    EXPECT_EQ(dev.resetPolarity, 1);

    EXPECT_EQ(pc.exchange(CMD_RESET_POLARITY_LOW), Bytes{REPLY_ACK});
    pc.exchange(CMD_PROGRAM);
    EXPECT_EQ(dev.resetPolarity, 0);
    pc.exchange(CMD_PROGRAM);  // 'R' counts for one 'P' only
    EXPECT_EQ(dev.resetPolarity, 1);
}

TEST(FilesSimProgramming, SecurityCommandsSetTheDevicesSecurity)
{
    const struct {
        uint8_t command, security;
    } cases[] = {{CMD_SECURE, 0}, {CMD_SECURE_WRITE, 1}, {CMD_SECURE_READ, 2}, {CMD_SECURE_READ_WRITE, 0}};
    for (const auto& c : cases) {
        Pc pc;
        EXPECT_EQ(pc.exchange(c.command), (Bytes{REPLY_ACK, RESULT_OK}));
        EXPECT_EQ(pc.sim.state().socket.security, c.security) << c.command;
    }
}

TEST(FilesSimProgramming, SeriesFeedsBlankProgrammedFailingAndMissingDevices)
{
    Pc pc;
    for (const char* name : {"programmed", "fail@0x20", "missing"}) {
        FedDevice d;
        ASSERT_TRUE(fedDeviceFromName(name, pc.sim.state().socket, d)) << name;
        pc.st->series.push_back(d);
    }
    FedDevice bad;
    EXPECT_FALSE(fedDeviceFromName("fail@x", pc.sim.state().socket, bad));
    EXPECT_FALSE(fedDeviceFromName("warm", pc.sim.state().socket, bad));

    pc.exchange(CMD_PROGRAM);
    insertNextDevice(pc.sim, *pc.st);
    EXPECT_FALSE(pc.sim.state().socket.isBlank());
    ASSERT_EQ(pc.st->removed.size(), 1u);
    EXPECT_EQ(pc.st->removed[0].contents[1], 4);  // the programmed device keeps what it got

    insertNextDevice(pc.sim, *pc.st);
    EXPECT_EQ(pc.exchange(CMD_PROGRAM), (Bytes{REPLY_ACK, RESULT_PROGRAM_FAILED, 0x20, 0x00}));
    EXPECT_EQ(pc.sim.state().socket.contents[0x1F], 0x1F * 3 + 1);
    EXPECT_EQ(pc.sim.state().socket.contents[0x20], 0xFF);

    insertNextDevice(pc.sim, *pc.st);
    EXPECT_EQ(pc.exchange(CMD_PROGRAM), (Bytes{REPLY_ACK, RESULT_NO_DEVICE, 0, 0}));
    EXPECT_EQ(pc.exchange(CMD_SECURE), (Bytes{REPLY_ACK, RESULT_NO_DEVICE}));

    // With the series used up a fresh blank device comes, and it programs.
    insertNextDevice(pc.sim, *pc.st);
    EXPECT_TRUE(pc.sim.state().socket.isBlank());
    EXPECT_EQ(pc.exchange(CMD_PROGRAM), (Bytes{REPLY_ACK, RESULT_OK, 0, 0}));
}

}  // namespace
