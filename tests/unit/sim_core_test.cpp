// The simulated programmer's core on its own time base: line timing, reset, rates, the link
// commands, faults and the command table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/protocol.h"
#include "sim/simulator.h"

using namespace sim;

namespace {

// In nanoseconds, with the fraction cut off: 10 * 1e9 / 9600 = 1041666.67 becomes 1041666. The
// timing tests compare for exact equality and multiply this truncated value, so rounding it up
// would put them off by a nanosecond per byte.
constexpr SimTime BYTE_9600 = 1041666;  // 10 bits at 9600 baud: 1.0417 ms
// The programmer's turnaround before every reply, and its boot time after a reset.
const SimTime PROCESSING = SimTime(SimConfig{}.processingUs) * 1000;
// Taken from the configuration's defaults, like PROCESSING, so the expected times follow when
// those defaults change. Tests that set their own delays build a separate SimConfig.
const SimTime BOOT = fromMs(SimConfig{}.resetReplyDelayMs);

// One byte as the PC received it. The time is the end of the byte on the wire, not its start: the
// first byte of a handshake reply is expected two byte times plus the turnaround after the command
// began.
struct Arrival {
    uint8_t byte;
    int32_t rate;
    SimTime at;
};

// The PC end of the line: what it sends, and every byte it receives with its time and rate.
struct Pc {
    // The receiver keeps a pointer to this object, so a Pc has to stay where it was constructed
    // and must not be copied or moved.
    explicit Pc(SimConfig config = {}) : sim(config)
    {
        sim.setPcReceiver([this](uint8_t b, int32_t rate, SimTime at) {
            got.push_back({b, rate, at});
            return b;
        });
    }
    // All bytes are handed over with the same start time and the simulator lines them up back to
    // back. Three bytes given at t0 start at t0, t0 + 1 and t0 + 2 byte times.
    void send(const std::vector<uint8_t>& bytes, int32_t rate, SimTime at)
    {
        for (uint8_t b : bytes)
            sim.pcSend(b, rate, at);
    }
    // The argument is a point on the simulator's time base, not a duration: runMs(260) after
    // switchTo(4, 0) runs only from 200 to 260 ms.
    void runMs(uint64_t ms) { sim.runUntil(fromMs(ms)); }
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> v;
        for (const auto& a : got)
            v.push_back(a.byte);
        return v;
    }
    // Brings the simulator to a rate with the rate command, as the PC's setBaud does, and waits
    // until it has settled (at + 200 ms).
    void switchTo(int index, SimTime at)
    {
        // The command still goes out at the old rate. Its two bytes take about 2.1 ms at 9600
        // baud, so the run to 10 ms lets them through before the PC's own line changes at 30 ms.
        // Callers that switch at 0 go on from 200 ms, where the clock then stands.
        send({CMD_SET_BAUD, static_cast<uint8_t>(index)}, sim.baudRate(), at);
        sim.runUntil(at + fromMs(10));
        sim.pcSetLine(baudTable[size_t(index)], true, at + fromMs(30));
        sim.runUntil(at + fromMs(200));
    }

    Simulator sim;
    std::vector<Arrival> got;
};

// The handshake reply of a simulator in its default state: one leading byte, three groups of four
// version digits and the low 8 bits of their sum. Here 1 + (4 + 3) + 1 + 1 = 10, which is 0x0A.
const std::vector<uint8_t> DEFAULT_RECORD{0x01, 0, 4, 3, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0x0A};

// Takes the first vector by value and appends to that copy, so the shared DEFAULT_RECORD stays
// unchanged even when it is passed for both arguments.
std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(SimVersion, ParseAndFormat)
{
    // Accepted texts have up to two digits before the point and up to two after it. A missing
    // place is filled with zero: "4.3" gives 0, 4, 3, 0, the same as "4.30", while "123.0" and
    // "4.305" have a digit too many.
    struct Case {
        const char* text;
        bool ok;
        VersionDigits digits;
    } cases[] = {
        {"4.30", true, {0, 4, 3, 0}}, {"12.05", true, {1, 2, 0, 5}}, {"4.3", true, {0, 4, 3, 0}},
        {"0", true, {0, 0, 0, 0}},    {"", false, {}},               {"123.0", false, {}},
        {"4.305", false, {}},         {"a.bc", false, {}},           {"-1.00", false, {}},
    };
    for (const auto& c : cases) {
        // Starts at nines so that a digit the parser failed to set would show, above all in the
        // "0" case, where all four must become zero.
        VersionDigits d{9, 9, 9, 9};
        EXPECT_EQ(parseVersion(c.text, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d, c.digits) << c.text;
            VersionDigits back{};
            // The formatted text is not compared with the input, because "4.3" and "4.30" share
            // their digits. Only the digits have to survive the round trip.
            EXPECT_TRUE(parseVersion(formatVersion(d), back)) << c.text;
            EXPECT_EQ(back, d) << c.text;
        }
    }
}

// Both faults are checked against the default sum 0x0A. The wrong sum is one higher, 0x0B, whereas
// the missing algorithm version turns a 1 into 0 in the last group and the sum follows correctly
// to 0x09.
TEST(SimHandshake, RecordAndSum)
{
    struct Case {
        const char* name;
        std::function<void(Simulator&)> setup;
        std::vector<uint8_t> reply;
    } cases[] = {
        {"default", [](Simulator&) {}, DEFAULT_RECORD},
        // 0xFF + twelve nines = 363: the sum keeps its low 8 bits.
        {"sum wraps",
         [](Simulator& s) {
             s.state().version = {0xFF, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
         },
         {0xFF, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0x6B}},
        {"wrong sum", [](Simulator& s) { s.setFault(Fault::WrongSum); },
         {0x01, 0, 4, 3, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0x0B}},
        {"no algorithm", [](Simulator& s) { s.setFault(Fault::ZeroAlgorithmVersion); },
         {0x01, 0, 4, 3, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x09}},
    };
    for (const auto& c : cases) {
        Pc pc;
        c.setup(pc.sim);
        pc.send({CMD_HANDSHAKE}, 9600, 0);
        pc.runMs(100);
        EXPECT_EQ(pc.bytes(), c.reply) << c.name;
        // The reply follows the command byte after the turnaround and runs back to back.
        for (size_t i = 0; i < pc.got.size(); ++i)
            EXPECT_EQ(pc.got[i].at, PROCESSING + BYTE_9600 * (i + 2)) << c.name << " byte " << i;
    }
}

// The fault's arguments are the delay in milliseconds and how many times it strikes. With a count
// of 1 the second record, at positions 14 to 27, has its sum directly behind byte 12 again.
TEST(SimHandshake, LateSumComesAfterByte12AndOnlyAsOftenAsSet)
{
    Pc pc;
    pc.sim.setFault(Fault::LateSum, 40, 1);
    pc.send({CMD_HANDSHAKE}, 9600, 0);
    pc.send({CMD_HANDSHAKE}, 9600, fromMs(200));
    pc.runMs(400);
    ASSERT_EQ(pc.bytes(), concat(DEFAULT_RECORD, DEFAULT_RECORD));
    // Sum starts 40 ms after byte 12 has arrived.
    EXPECT_EQ(pc.got[13].at - pc.got[12].at, fromMs(40) + BYTE_9600);
    EXPECT_EQ(pc.got[27].at - pc.got[26].at, BYTE_9600);
}

TEST(SimLine, TranscriptTimesAreWireTimes)
{
    struct Case {
        int index;  // -1: stay at 9600
        int32_t rate;
        SimTime byteNs;
    } cases[] = {{-1, 9600, 1041666}, {0, 1200, 8333333}, {4, 19200, 520833}, {5, 38400, 260416}};
    for (const auto& c : cases) {
        Pc pc;
        SimTime t0 = 0;
        // Entries in these cases start at 200 ms because switchTo has already run the clock that
        // far. The transcript is cleared afterwards so that the bytes of the rate command are not
        // counted.
        if (c.index >= 0) {
            pc.switchTo(c.index, 0);
            t0 = fromMs(200);
        }
        ASSERT_EQ(pc.sim.baudRate(), c.rate);
        EXPECT_EQ(byteTime(c.rate), c.byteNs);
        pc.sim.transcript().clear();
        pc.send({CMD_READ_ADAPTER_ID, 0xED, 0xFF}, c.rate, t0);
        pc.runMs(1000);
        const auto& e = pc.sim.transcript().entries();
        std::vector<TranscriptEntry> bytes;
        // The transcript also holds events that are not bytes. They are left out so that the
        // positions 0 to 4 below mean the three sent bytes and the two replies.
        for (const auto& x : e)
            if (x.kind != TranscriptEntry::Event)
                bytes.push_back(x);
        ASSERT_EQ(bytes.size(), 5u) << c.rate;
        // Three bytes in, two out, each one byte time long, each starting when the one before ended
        // (the reply after the turnaround).
        SimTime t = t0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // The turnaround is added once, before the first reply byte. The second reply byte
            // starts exactly where the first one ended.
            if (i == 3)
                t += PROCESSING;
            EXPECT_EQ(bytes[i].kind, i < 3 ? TranscriptEntry::FromPc : TranscriptEntry::ToPc) << c.rate;
            EXPECT_EQ(bytes[i].start, t) << c.rate << " byte " << i;
            EXPECT_EQ(bytes[i].end, t + c.byteNs) << c.rate << " byte " << i;
            EXPECT_EQ(bytes[i].rate, c.rate);
            t = bytes[i].end;
        }
        EXPECT_EQ(pc.bytes(), (std::vector<uint8_t>{REPLY_ACK, 1}));
    }
    EXPECT_NEAR(toMs(byteTime(9600)), 1.0417, 0.00005);
}

// The pulse is a zero byte at 300 baud, which lasts 10 / 300 s = 33.3 ms. The expected arrival
// counts from the end of that whole byte, although the line has been at space long enough for a
// reset earlier than that.
TEST(SimLine, ResetPulseAnsweredAt9600FromAnyRate)
{
    for (int index : {3, 4, 5}) {
        Pc pc;
        pc.switchTo(index, 0);
        ASSERT_EQ(pc.sim.baudRate(), baudTable[index]);
        SimTime t0 = fromMs(200);
        pc.send({CMD_RESET_PULSE}, RESET_PULSE_BAUD, t0);
        pc.runMs(500);
        EXPECT_EQ(pc.sim.baudRate(), 9600);
        // The rate command sends no answer of its own, so the only arrival is the answer to the
        // reset, sent at 9600 whatever rate was set before.
        ASSERT_EQ(pc.got.size(), 1u) << index;
        EXPECT_EQ(pc.got[0].byte, REPLY_ACK);
        EXPECT_EQ(pc.got[0].rate, 9600);
        // Reset once the pulse has ended, then boot and turnaround.
        EXPECT_EQ(pc.got[0].at, t0 + byteTime(300) + BOOT + PROCESSING + BYTE_9600);
    }
}

// The limit lies at 20 ms: a cut there still resets, one at 19 ms does not. An uncut pulse holds
// the line at space for its start bit and eight zero bits, 9 * 3.33 = 30 ms, and so passes easily.
TEST(SimLine, PulseResetsOnlyWhenTheLineStaysAtSpaceLongEnough)
{
    struct Case {
        const char* name;
        uint64_t cutMs;  // the PC's switch to 9600 after the pulse started; 0: not cut
        unsigned resets;
    } cases[] = {
        {"whole pulse", 0, 1},
        {"cut after 25 ms", 25, 1},
        {"cut after 20 ms", 20, 1},
        {"cut after 19 ms", 19, 0},
        {"cut after 5 ms", 5, 0},
    };
    for (const auto& c : cases) {
        Pc pc;
        const SimTime t0 = fromMs(10);
        pc.sim.pcSend(CMD_RESET_PULSE, RESET_PULSE_BAUD, t0);
        if (c.cutMs)
            pc.sim.pcSetLine(9600, true, t0 + fromMs(c.cutMs));
        pc.runMs(200);
        EXPECT_EQ(pc.sim.resetCount(), c.resets) << c.name;
        // Each reset is answered by one byte and a cut pulse by none, so the number of resets is
        // also the number of arrivals.
        EXPECT_EQ(pc.got.size(), c.resets) << c.name;
    }
}

// The 100 ms response delay keeps the first handshake's reply pending when the pulse ends at about
// 53 ms, so the reset can still drop it. If the half-received adapter command survived, it would
// take the handshake at 300 ms as its last parameter and the second record would be missing.
TEST(SimLine, ResetDropsRepliesNotYetStartedAndAbandonsCommand)
{
    SimConfig cfg;
    cfg.responseDelayMs = 100;
    cfg.resetReply = 0x55;
    Pc pc(cfg);
    pc.send({CMD_HANDSHAKE}, 9600, 0);
    pc.send({CMD_READ_ADAPTER_ID, 0xED}, 9600, fromMs(10));  // left waiting for its last parameter
    pc.send({CMD_RESET_PULSE}, RESET_PULSE_BAUD, fromMs(20));
    pc.send({CMD_HANDSHAKE}, 9600, fromMs(300));
    pc.runMs(1000);
    // Only the reset answer (after the processing time) and the second handshake.
    EXPECT_EQ(pc.bytes(), concat({0x55}, DEFAULT_RECORD));
}

// A byte sent at a rate or format the simulator does not use is received as its complement: 0x30
// arrives as 0xCF. For the reset, a zero at 1200 baud holds the line at space for only 9 * 0.83 =
// 7.5 ms, well under the 20 ms needed.
TEST(SimLine, BytesAtAnotherRateAreGarbledAndNotAnswered)
{
    struct Case {
        const char* name;
        int simIndex;  // rate the simulator runs at
        uint8_t byte;
        int32_t pcRate;
        bool format8N1;
    } cases[] = {
        {"faster PC", 3, CMD_HANDSHAKE, 19200, true},
        {"slower PC", 4, CMD_HANDSHAKE, 9600, true},
        {"non-zero byte at 300 is no reset", 3, CMD_HANDSHAKE, 300, true},
        {"zero at 1200 is too short for a reset", 4, CMD_RESET_PULSE, 1200, true},
        {"other format", 3, CMD_HANDSHAKE, 9600, false},
    };
    for (const auto& c : cases) {
        Pc pc;
        if (c.simIndex != 3)
            pc.switchTo(c.simIndex, 0);
        int32_t simRate = pc.sim.baudRate();
        pc.sim.transcript().clear();
        // Calls pcSend directly because Pc::send has no argument for the line format. The start at
        // 300 ms lies after the 200 ms that a rate switch uses up.
        pc.sim.pcSend(c.byte, c.pcRate, fromMs(300), c.format8N1);
        pc.runMs(3000);
        EXPECT_TRUE(pc.got.empty()) << c.name;
        EXPECT_EQ(pc.sim.baudRate(), simRate) << c.name;
        std::vector<TranscriptEntry> in;
        for (const auto& x : pc.sim.transcript().entries())
            if (x.kind == TranscriptEntry::FromPc)
                in.push_back(x);
        ASSERT_EQ(in.size(), 1u) << c.name;
        const TranscriptEntry& e = in.front();
        EXPECT_EQ(e.byte, c.byte) << c.name;
        EXPECT_EQ(e.received, static_cast<uint8_t>(~c.byte)) << c.name;
        EXPECT_TRUE(e.garbled()) << c.name;
    }
}

TEST(SimLine, ZeroAtTheLineRateIsNoReset)
{
    Pc pc;
    pc.switchTo(4, 0);
    pc.send({CMD_RESET_PULSE}, 19200, fromMs(100));
    pc.runMs(200);
    EXPECT_EQ(pc.sim.baudRate(), 19200);
    EXPECT_TRUE(pc.got.empty());
}

// Two limits are tested apart: the highest rate and the highest table index the simulator accepts.
// Index 5 means 38400, so with a maximum of 19200 it is refused although the index is known, and
// the simulator stays at 9600.
TEST(SimRate, SetBaudThenHandshakeAtTheNewRate)
{
    struct Case {
        const char* name;
        int32_t maxBaud;
        int maxIndex;
        uint8_t index;
        int32_t expected;  // the simulator's rate afterwards
    } cases[] = {
        {"1200", 38400, 5, 0, 1200},
        {"9600", 38400, 5, 3, 9600},
        {"19200", 38400, 5, 4, 19200},
        {"38400", 38400, 5, 5, 38400},
        {"over the maximum rate", 19200, 5, 5, 9600},
        {"index 6 unknown", 38400, 5, 6, 9600},
        {"index 6 known", 115200, 7, 6, 57600},
        {"past the table", 115200, 7, 8, 9600},
        {"garbage index", 38400, 5, 0xED, 9600},
    };
    for (const auto& c : cases) {
        SimConfig cfg;
        cfg.maxBaud = c.maxBaud;
        cfg.maxBaudIndex = c.maxIndex;
        Pc pc(cfg);
        pc.send({CMD_SET_BAUD, c.index}, 9600, 0);
        // The PC's line is not switched here, so this shows that the simulator changes its rate by
        // itself, within 25 ms of the command.
        pc.runMs(25);
        EXPECT_EQ(pc.sim.baudRate(), c.expected) << c.name;
        // The PC follows to the rate it asked for; the handshake there tells whether it took.
        int32_t asked = size_t(c.index) < baudTable.size() ? baudTable[c.index] : 9600;
        pc.send({CMD_HANDSHAKE}, asked, fromMs(525));
        pc.runMs(3000);
        // For an index past the table the PC stays at 9600 and still gets its record. When the
        // simulator refused a rate that is in the table, such as 57600 with index 6 unknown, the
        // two ends differ, the handshake arrives garbled and nothing comes back.
        if (asked == c.expected) {
            EXPECT_EQ(pc.bytes(), DEFAULT_RECORD) << c.name;
            for (const auto& a : pc.got)
                EXPECT_EQ(a.rate, c.expected) << c.name;
        } else {
            EXPECT_TRUE(pc.got.empty()) << c.name;
        }
    }
}

TEST(SimCommands, AdapterId)
{
    for (uint8_t id : {uint8_t(1), ADAPTER_44PIN, ADAPTER_NONE}) {
        Pc pc;
        pc.sim.state().adapterId = id;
        pc.send({CMD_READ_ADAPTER_ID, 0xED, 0xFF}, 9600, 0);
        pc.runMs(100);
        EXPECT_EQ(pc.bytes(), (std::vector<uint8_t>{REPLY_ACK, id}));
    }
}

// An abort only cancels a command whose parameters are complete or absent. Wrong parameters and
// stray bytes are recorded as violations but do not stop the exchange: the adapter command with ED
// 1B is still answered.
TEST(SimCommands, AbortParametersAndStrayBytes)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> reply;
        const char* violation;  // "" when the PC did nothing wrong
    } cases[] = {
        // The handshake is still being processed when ESC comes.
        {"abort after a command", {CMD_HANDSHAKE, CMD_ABORT}, {}, ""},
        // Parameters are numbers: ESC among them is one (and here a wrong one).
        {"ESC among parameters", {CMD_READ_ADAPTER_ID, 0xED, CMD_ABORT}, {REPLY_ACK, 1},
         "adapter-id parameters ED 1B"},
        {"unknown byte ignored", {'~', CMD_HANDSHAKE}, DEFAULT_RECORD, "unknown command 7E"},
        {"command while a reply goes out", {CMD_HANDSHAKE, CMD_HANDSHAKE}, concat(DEFAULT_RECORD, DEFAULT_RECORD),
         "byte 30 while the reply to the last command is still going out"},
    };
    for (const auto& c : cases) {
        SimConfig cfg;
        // The delay holds the handshake's reply back long enough for the next byte, which ends
        // about 1 ms later, to arrive before any of it has gone out.
        cfg.responseDelayMs = 50;
        Pc pc(cfg);
        pc.send(c.bytes, 9600, 0);
        pc.runMs(1000);
        EXPECT_EQ(pc.bytes(), c.reply) << c.name;
        // An empty text means that no violation is expected. Otherwise exactly one must have been
        // recorded, and the size is asserted first because the next line reads element 0.
        if (c.violation[0]) {
            ASSERT_EQ(pc.sim.violations().size(), 1u) << c.name << pc.sim.violationText();
            EXPECT_EQ(pc.sim.violations()[0], c.violation) << c.name;
        } else {
            EXPECT_EQ(pc.sim.violationText(), "") << c.name;
        }
    }
}

TEST(SimCommands, StartRequestOnDemandAfterWhatIsOnTheWire)
{
    Pc pc;
    pc.switchTo(4, 0);
    pc.sim.sendStartRequest(fromMs(250));
    pc.runMs(260);
    ASSERT_EQ(pc.got.size(), 1u);
    EXPECT_EQ(pc.got[0].byte, START_REQUEST);
    EXPECT_EQ(pc.got[0].rate, 19200);
    // One byte time after the request and no turnaround: that delay belongs to replies, and the
    // start request is sent unasked.
    EXPECT_EQ(pc.got[0].at, fromMs(250) + byteTime(19200));

    // Asked for while a reply is going out: it follows the reply.
    pc.got.clear();
    // Fourteen bytes at 19200 baud take about 7.3 ms, so the request at 302 ms comes before the
    // record is through. It must wait and not break into it.
    pc.send({CMD_HANDSHAKE}, 19200, fromMs(300));
    pc.sim.sendStartRequest(fromMs(302));
    pc.runMs(400);
    EXPECT_EQ(pc.bytes(), concat(DEFAULT_RECORD, {START_REQUEST}));
}

// The handshakes lie 100 ms apart, so a fault limited to one use must leave the second record
// whole. Garbage bytes come in front of an intact record, hence 0xA5 arrives at the time the
// record otherwise would, and a late first byte shifts the reply just as a late reply does.
TEST(SimFaults, EachFaultOnTwoHandshakes)
{
    struct Case {
        const char* name;
        std::function<void(Simulator&)> setup;
        std::vector<uint8_t> received;
        // Given without the turnaround, which the check adds. It is not looked at when nothing is
        // received, so those cases hold 0.
        SimTime firstArrival;
    } cases[] = {
        {"none", [](Simulator&) {}, concat(DEFAULT_RECORD, DEFAULT_RECORD), 2 * BYTE_9600},
        {"silence once", [](Simulator& s) { s.setFault(Fault::Silence, 0, 1); }, DEFAULT_RECORD,
         fromMs(100) + 2 * BYTE_9600},
        {"silence", [](Simulator& s) { s.setFault(Fault::Silence); }, {}, 0},
        {"late reply once", [](Simulator& s) { s.setFault(Fault::LateReply, 30, 1); },
         concat(DEFAULT_RECORD, DEFAULT_RECORD), fromMs(30) + 2 * BYTE_9600},
        {"late first byte once", [](Simulator& s) { s.setLateByte(0, 30); },
         concat(DEFAULT_RECORD, DEFAULT_RECORD), fromMs(30) + 2 * BYTE_9600},
        {"garbage once", [](Simulator& s) { s.setFault(Fault::Garbage, 2, 1); },
         concat(concat({0xA5, 0xA4}, DEFAULT_RECORD), DEFAULT_RECORD), 2 * BYTE_9600},
        {"wrong sum once", [](Simulator& s) { s.setFault(Fault::WrongSum, 0, 1); },
         concat({0x01, 0, 4, 3, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0x0B}, DEFAULT_RECORD), 2 * BYTE_9600},
        {"vanish after 1 byte", [](Simulator& s) { s.setVanishAfterBytes(1); }, {}, 0},
        {"cleared", [](Simulator& s) {
             s.setFault(Fault::Silence);
             s.setFault(Fault::WrongSum);
             s.clearFaults();
         },
         concat(DEFAULT_RECORD, DEFAULT_RECORD), 2 * BYTE_9600},
    };
    for (const auto& c : cases) {
        Pc pc;
        c.setup(pc.sim);
        pc.send({CMD_HANDSHAKE}, 9600, 0);
        pc.send({CMD_HANDSHAKE}, 9600, fromMs(100));
        pc.runMs(1000);
        EXPECT_EQ(pc.bytes(), c.received) << c.name;
        if (!pc.got.empty()) {
            EXPECT_EQ(pc.got[0].at, c.firstArrival + PROCESSING) << c.name;
        }
    }
}

// The answer to the reset uses up the single silence, so the handshake after it is answered
// normally. Were the reset answer exempt, an ACK would arrive and the record would be lost
// instead.
TEST(SimFaults, SilenceAlsoKeepsTheResetAnswer)
{
    Pc pc;
    pc.sim.setFault(Fault::Silence, 0, 1);
    pc.send({CMD_RESET_PULSE}, RESET_PULSE_BAUD, 0);
    pc.send({CMD_HANDSHAKE}, 9600, fromMs(100));
    pc.runMs(500);
    EXPECT_EQ(pc.bytes(), DEFAULT_RECORD);
}

TEST(SimFaults, VanishedPortTakesAndSendsNothing)
{
    Pc pc;
    pc.send({CMD_HANDSHAKE}, 9600, 0);
    pc.runMs(5);  // the reply is under way
    pc.sim.vanish(fromMs(5));
    EXPECT_TRUE(pc.sim.vanished());
    pc.send({CMD_HANDSHAKE}, 9600, fromMs(10));
    pc.sim.sendStartRequest(fromMs(20));
    pc.runMs(500);
    // A full record would need 15 byte times, about 15.6 ms, plus the turnaround. At 5 ms it
    // cannot be complete, whatever part of it has arrived.
    EXPECT_LT(pc.got.size(), DEFAULT_RECORD.size());
    // Vanishing leaves nothing scheduled, neither the rest of the reply nor the start request, and
    // the second handshake does not even reach the transcript.
    EXPECT_EQ(pc.sim.nextEventTime(), NEVER);
    EXPECT_EQ(pc.sim.transcript().fromPc(), (std::vector<uint8_t>{CMD_HANDSHAKE}));
}

namespace {

// A streaming command of the kind later commands are: it takes bytes until the PC has been quiet
// for 20 ms, then answers how many it got.
class CountUntilQuiet : public Command {
public:
    // Starts the timer before any data, so the command also ends, with a count of 0, when no byte
    // follows. Returning false keeps the command active.
    bool begin(Simulator& sim) override
    {
        sim.setCommandTimer(20);
        return false;
    }
    bool byte(Simulator& sim, uint8_t) override
    {
        ++count_;
        // Setting the timer again replaces the running one, so the 20 ms count from the latest
        // byte and not from the start of the command.
        sim.setCommandTimer(20);
        return false;
    }
    bool timeout(Simulator& sim) override
    {
        sim.reply({static_cast<uint8_t>(count_)});
        // True ends the command, and the byte that comes next is looked up in the command table
        // again.
        return true;
    }

private:
    int count_ = 0;
};

}  // namespace

TEST(SimCommandTable, HandlersTakeParametersAndReplyLater)
{
    Pc pc;
    pc.sim.registerCommand('~', 2, [](Simulator& s, const std::vector<uint8_t>& p) {
        s.reply({REPLY_ACK});
        s.reply({static_cast<uint8_t>(p[0] + p[1])}, 500);
    });
    pc.send({'~', 3, 4}, 9600, 0);
    pc.runMs(1000);
    ASSERT_EQ(pc.bytes(), (std::vector<uint8_t>{REPLY_ACK, 7}));
    SimTime lastParam = 3 * BYTE_9600;
    EXPECT_EQ(pc.got[0].at, lastParam + PROCESSING + BYTE_9600);
    // The 500 ms count from the same moment as the first reply's start, not from its end;
    // otherwise one more byte time would be needed here.
    EXPECT_EQ(pc.got[1].at, lastParam + PROCESSING + fromMs(500) + BYTE_9600);
}

TEST(SimCommandTable, StreamingCommandWithTimerSeesEscAsData)
{
    Pc pc;
    // The factory makes a new object for a command, so its count begins at 0. The command byte '4'
    // is not passed on as data, which is why five bytes sent give an answer of 4.
    pc.sim.registerCommand('4', [] { return std::make_unique<CountUntilQuiet>(); });
    pc.send({'4', 1, CMD_ABORT, 3, 4}, 9600, 0);
    pc.send({CMD_HANDSHAKE}, 9600, fromMs(100));
    pc.runMs(1000);
    // Four data bytes, ESC among them; then the next command is dispatched normally.
    EXPECT_EQ(pc.bytes(), concat({4}, DEFAULT_RECORD));
    EXPECT_EQ(pc.got[0].at, 5 * BYTE_9600 + fromMs(20) + PROCESSING + BYTE_9600);
}

// Registering a code that already has a handler replaces it, and a removed code is treated like an
// unknown byte. The handshake therefore passes without a reply and the adapter command behind it
// is still recognised.
TEST(SimCommandTable, ReplacingAndRemovingHandlers)
{
    Pc pc;
    pc.sim.state().adapterId = 9;
    pc.sim.registerCommand(CMD_READ_ADAPTER_ID, 2, [](Simulator& s, const std::vector<uint8_t>&) {
        s.reply({0x15, s.state().adapterId});
    });
    pc.sim.unregisterCommand(CMD_HANDSHAKE);
    pc.send({CMD_HANDSHAKE, CMD_READ_ADAPTER_ID, 0xED, 0xFF}, 9600, 0);
    pc.runMs(100);
    EXPECT_EQ(pc.bytes(), (std::vector<uint8_t>{0x15, 9}));
}

TEST(SimTranscript, TextNamesDirectionRateAndGarbling)
{
    Pc pc;
    pc.sim.pcSend(CMD_HANDSHAKE, 19200, 0);
    pc.send({CMD_RESET_PULSE}, RESET_PULSE_BAUD, fromMs(10));
    pc.runMs(100);
    std::string t = pc.sim.transcript().text();
    EXPECT_NE(t.find("PC->SIM  30 '0'  19200  garbled, received as CF"), std::string::npos) << t;
    EXPECT_NE(t.find("PC->SIM  00 '.'    300  reset pulse"), std::string::npos) << t;
    EXPECT_NE(t.find("SIM->PC  06 '.'   9600"), std::string::npos) << t;
    // Start and end of the reset pulse in milliseconds: 10 + 33.3333.
    EXPECT_NE(t.find("     10.0000      43.3333"), std::string::npos) << t;
}

// The three banks form one linear range of 0x30000 bytes. Writing 1, 2, 3, 4 at 0xFFFE puts 1 and
// 2 at the end of bank 0 and 3 and 4 at the start of bank 1. The return value is the number of
// bytes stored, so a write at 0x2FFFF keeps one, and reading past the end gives the fill value.
TEST(SimState, MemorySelectsAndAddresses)
{
    ProgrammerState st;
    EXPECT_EQ(st.ram.select(MEM_BANK0), &st.ram.bank0);
    EXPECT_EQ(st.ram.select(MEM_BANK1), &st.ram.bank1);
    EXPECT_EQ(st.ram.select(MEM_BANK2), &st.ram.bank2);
    EXPECT_EQ(st.ram.select(MEM_ALGORITHM), &st.ram.algorithm);
    EXPECT_EQ(st.ram.select(4), nullptr);

    // A write across the bank boundary lands in both banks; past the end it is cut off.
    const uint8_t data[] = {1, 2, 3, 4};
    EXPECT_EQ(st.ram.writeData(0xFFFE, data, 4), 4u);
    EXPECT_EQ(st.ram.bank0[0xFFFF], 2);
    EXPECT_EQ(st.ram.bank1[0x0000], 3);
    EXPECT_EQ(st.ram.dataAt(0x10001), 4);
    EXPECT_EQ(st.ram.writeData(0x2FFFF, data, 4), 1u);
    EXPECT_EQ(st.ram.bank2[0xFFFF], 1);
    EXPECT_EQ(st.ram.dataAt(0x30000), ProgrammerRam::FILL);
    auto image = st.ram.dataImage();
    ASSERT_EQ(image.size(), ProgrammerRam::DATA_SIZE);
    EXPECT_EQ(image[0x10000], 3);
}

TEST(SimState, SocketDevice)
{
    SocketDevice d;
    EXPECT_TRUE(d.isBlank());
    d.load({0x12, 0xFF});
    EXPECT_FALSE(d.isBlank());
    // Loading two bytes does not shrink the device; its contents keep their full size.
    EXPECT_EQ(d.contents.size(), 0x20000u);
    d.erase();
    EXPECT_TRUE(d.isBlank());

    d.security = 1;
    d.manufacturerCode = 0x11223344;
    d.deviceCode = 0xA1B2C3D4;
    auto r = d.infoRecord();
    // The layout is one status byte, the two codes with their low byte first, and eight characters
    // of name: 1 + 4 + 4 + 8 = 17 bytes.
    std::array<uint8_t, 17> expected{1, 0x44, 0x33, 0x22, 0x11, 0xD4, 0xC3, 0xB2, 0xA1,
                                     'S', 'I', 'M', 'D', 'E', 'V', '0', '1'};
    EXPECT_EQ(r, expected);
    d.serialProm = true;
    d.resetPolarity = 1;
    EXPECT_EQ(d.infoRecord()[0], 1);
    // For a serial PROM the first byte carries the reset polarity in place of the security value.
    // Security is still 1 here, so only the polarity of 0 tells the two apart.
    d.resetPolarity = 0;
    EXPECT_EQ(d.infoRecord()[0], 0);
}
