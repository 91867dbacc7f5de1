// The simulated programmer's set-up commands on its own time base: the gate-array configuration
// exchange with what it stores, answers and counts as a violation, and the algorithm file that
// follows it into algorithm memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/config.h"
#include "sim/protocol.h"
#include "sim/simulator.h"
#include "sim/transfer.h"

using namespace sim;

namespace {

using Bytes = std::vector<uint8_t>;

void putLe32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A configuration file: magic, whole length, 8-character name, body.
Bytes gtrFile(const std::string& name, size_t bodySize, const char* magic = "SGTR")
{
    Bytes b(magic, magic + 4);
    putLe32(b, static_cast<uint32_t>(16 + bodySize));
    std::string padded = name;
    padded.resize(8, ' ');
    b.insert(b.end(), padded.begin(), padded.end());
    for (size_t i = 0; i < bodySize; ++i)
        b.push_back(static_cast<uint8_t>(i * 7 + 3));
    return b;
}

// An algorithm file: magic, whole length, version digits, 12-character name, body.
Bytes algFile(const std::string& name, const Bytes& version, size_t bodySize)
{
    Bytes b{'S', 'A', 'L', 'G'};
    putLe32(b, static_cast<uint32_t>(24 + bodySize));
    b.insert(b.end(), version.begin(), version.end());
    std::string padded = name;
    padded.resize(12, ' ');
    b.insert(b.end(), padded.begin(), padded.end());
    for (size_t i = 0; i < bodySize; ++i)
        b.push_back(static_cast<uint8_t>(i * 5 + 1));
    return b;
}

// The PC end of the line at 9600 baud, with its flow-control setting.
struct Pc {
    Pc()
    {
        transfer = installTransferCommands(sim);
        sim.setPcReceiver([this](uint8_t b, int32_t, SimTime) {
            got.push_back(b);
            return b;
        });
        sim.setPcFlowProbe([this] { return flow; });
    }
    void send(const Bytes& bytes)
    {
        for (uint8_t b : bytes)
            sim.pcSend(b, RESET_BAUD, sim.now());
    }
    void runMs(uint64_t ms) { sim.runUntil(sim.now() + fromMs(ms)); }
    // '4', the ready byte, then the file with flow control off, as the PC's exchange goes.
    Bytes configure(const Bytes& file, uint64_t waitMs = 200)
    {
        got.clear();
        flow = true;
        send({CMD_CONFIGURE_GATE_ARRAY});
        runMs(5);
        flow = false;
        send(file);
        runMs(file.size() * 2 + waitMs);
        return got;
    }
    Bytes writeAlgorithm(uint16_t address, const Bytes& data)
    {
        got.clear();
        uint16_t sum = 0;
        for (uint8_t b : data)
            sum = static_cast<uint16_t>(sum + b);
        send({CMD_WRITE_MEMORY, MEM_ALGORITHM, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
              static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)});
        runMs(5);
        send(data);
        send({static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8)});
        runMs(data.size() * 2 + 200);
        return got;
    }

    Simulator sim;
    std::shared_ptr<TransferState> transfer;
    bool flow = true;
    Bytes got;
};

TEST(ConfigSimTest, WellFormedConfigurationIsStoredAndAnsweredZero)
{
    Pc pc;
    const Bytes file = gtrFile("ZRCMID44", 300);
    EXPECT_EQ(pc.configure(file), (Bytes{REPLY_ACK, RESULT_OK}));
    const GateArrayConfig& ga = pc.sim.state().gateArray;
    EXPECT_TRUE(ga.configured);
    EXPECT_EQ(ga.name, "ZRCMID44");
    EXPECT_EQ(ga.image, file);
    EXPECT_EQ(ga.loads, 1u);
    EXPECT_TRUE(pc.sim.violations().empty());
    // The exchange is over: the next byte is a command again.
    pc.got.clear();
    pc.send({CMD_HANDSHAKE});
    pc.runMs(50);
    EXPECT_EQ(pc.got.size(), VERSION_RECORD_SIZE);
}

// What a malformed or interrupted configuration gets: its answer, and whether the PC broke the protocol.
struct BadCase {
    const char* name;
    Bytes file;
    bool flowOn;       // the PC left flow control on for the stream
    Bytes answer;      // after '4'
    bool violation;
};

class ConfigSimBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(ConfigSimBadTest, AnswerAndViolation)
{
    const BadCase& c = GetParam();
    Pc pc;
    pc.got.clear();
    pc.send({CMD_CONFIGURE_GATE_ARRAY});
    pc.runMs(5);
    pc.flow = c.flowOn;
    pc.send(c.file);
    pc.runMs(c.file.size() * 2 + 300);
    EXPECT_EQ(pc.got, c.answer);
    EXPECT_EQ(!pc.sim.violations().empty(), c.violation);
    EXPECT_EQ(pc.sim.state().gateArray.configured, c.answer == (Bytes{REPLY_ACK, RESULT_OK}));
}

Bytes withTail(Bytes b, const Bytes& tail)
{
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

Bytes cut(Bytes b, size_t n)
{
    b.resize(n);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ConfigSimBadTest,
    ::testing::Values(
        BadCase{"flow_control_on", gtrFile("ZRSXXX", 64), true, {REPLY_ACK, RESULT_OK}, true},
        BadCase{"no_header", gtrFile("ZRSXXX", 64, "XGTR"), false, {REPLY_ACK, RESULT_CONFIG_FAILED}, true},
        BadCase{"impossible_length", withTail(Bytes{'S', 'G', 'T', 'R', 4, 0, 0, 0}, Bytes(20, 0)), false,
                {REPLY_ACK, RESULT_CONFIG_FAILED}, true},
        // Shorter than its header: the programmer cannot tell it from a PC that stopped on Esc.
        BadCase{"stops_short", cut(gtrFile("ZRSXXX", 64), 40), false, {REPLY_ACK, RESULT_CONFIG_FAILED}, false},
        BadCase{"longer_than_header", withTail(gtrFile("ZRSXXX", 64), {1}), false, {REPLY_ACK, RESULT_OK}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigSimTest, StatusFaultAnswersItOrNothing)
{
    for (int status : {5, -1}) {
        Pc pc;
        pc.sim.config().gateArrayStatus = status;
        const Bytes answer = pc.configure(gtrFile("ZRBXXX", 32), 13000);
        EXPECT_EQ(answer, status < 0 ? Bytes{REPLY_ACK} : (Bytes{REPLY_ACK, static_cast<uint8_t>(status)})) << status;
        EXPECT_FALSE(pc.sim.state().gateArray.configured) << status;
        EXPECT_TRUE(pc.sim.violations().empty()) << status;
    }
}

TEST(ConfigSimTest, ResetPulseEndsAConfiguration)
{
    Pc pc;
    pc.send({CMD_CONFIGURE_GATE_ARRAY});
    pc.runMs(5);
    pc.send(cut(gtrFile("ZRSXXX", 64), 20));
    pc.runMs(30);
    pc.sim.pcSend(CMD_RESET_PULSE, RESET_PULSE_BAUD, pc.sim.now());
    pc.runMs(100);
    EXPECT_FALSE(pc.sim.state().gateArray.configured);
    EXPECT_EQ(pc.sim.resetCount(), 1u);
}

// The algorithm file after the configuration: where it goes and what it must look like.
struct AlgorithmCase {
    const char* name;
    bool configureFirst;
    uint16_t address;
    Bytes file;
    bool loaded;
    bool violation;
};

class AlgorithmSimTest : public ::testing::TestWithParam<AlgorithmCase> {};

TEST_P(AlgorithmSimTest, CheckedAndRecorded)
{
    const AlgorithmCase& c = GetParam();
    Pc pc;
    if (c.configureFirst) {
        ASSERT_EQ(pc.configure(gtrFile("ZRSXXX", 32)), (Bytes{REPLY_ACK, RESULT_OK}));
    }
    pc.writeAlgorithm(c.address, c.file);
    const LoadedAlgorithm& alg = pc.sim.state().algorithmFile;
    EXPECT_EQ(alg.loaded, c.loaded);
    EXPECT_EQ(!pc.sim.violations().empty(), c.violation);
    if (c.loaded) {
        EXPECT_EQ(alg.name, "ZRSALG1");
        EXPECT_EQ(alg.image, c.file);
        // The version record now reports the algorithm's version.
        EXPECT_EQ(formatVersion(pc.sim.state().version.algorithm), "2.10");
    }
}

Bytes corruptLength(Bytes b)
{
    b[4] = static_cast<uint8_t>(b[4] + 1);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, AlgorithmSimTest,
    ::testing::Values(AlgorithmCase{"good", true, 0x4000, algFile("ZRSALG1", {0, 2, 1, 0}, 100), true, false},
                      AlgorithmCase{"before_configuration", false, 0x4000, algFile("ZRSALG1", {0, 2, 1, 0}, 100), true, true},
                      AlgorithmCase{"wrong_address", true, 0x0000, algFile("ZRSALG1", {0, 2, 1, 0}, 100), true, true},
                      AlgorithmCase{"no_header", true, 0x4000, Bytes(100, 0x55), false, true},
                      AlgorithmCase{"length_mismatch", true, 0x4000, corruptLength(algFile("ZRSALG1", {0, 2, 1, 0}, 100)),
                                    false, true},
                      AlgorithmCase{"bad_version_digit", true, 0x4000, algFile("ZRSALG1", {0, 12, 1, 0}, 100), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
