// The link's fixed limits and pauses, pinned from the programmer's side of the line: every limit
// with a row just inside and one just outside it, every pause the protocol needs measured in the
// simulator's transcript, the search that stops at the first programmer, and flow control both ways.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link_bench.h"
#include "platform/system.h"

namespace {

using namespace linktest;

// Takes every byte after its command byte as data (the simulator's receive buffer).
class Sink : public sim::Command {
public:
    explicit Sink(std::vector<uint8_t>& got) : got_(got) {}
    bool begin(sim::Simulator&) override { return false; }
    bool byte(sim::Simulator&, uint8_t b) override
    {
        got_.push_back(b);
        return false;
    }

private:
    std::vector<uint8_t>& got_;
};

// Start time (ms) of the first transcript entry from `from` on that matches.
template <class Match>
double firstTime(const sim::Simulator& s, size_t from, Match match, size_t* at = nullptr)
{
    const auto& e = s.transcript().entries();
    for (size_t i = from; i < e.size(); ++i)
        if (match(e[i])) {
            if (at)
                *at = i;
            return sim::toMs(e[i].start);
        }
    return -1;
}

// Times are compared to the nanosecond; this is rounding, not slack.
constexpr double EPS_MS = 1e-6;

bool fromPcByte(const sim::TranscriptEntry& e, uint8_t b)
{
    return e.kind == sim::TranscriptEntry::FromPc && e.byte == b;
}

bool eventStarting(const sim::TranscriptEntry& e, const std::string& text)
{
    return e.kind == sim::TranscriptEntry::Event && e.note.rfind(text, 0) == 0;
}

}  // namespace

// Handshake: the first byte within 2000 ms of the command, each next byte within 1000 ms of the one
// before, the sum already there 25 ms after byte 12; the adapter query's two bytes 1000 ms each. A
// byte too late fails the try, and the handshake tries again.
TEST(LinkLimits, HandshakeByteWaits)
{
    struct Case {
        const char* name;
        unsigned skip;    // replies before the late one: 0 the version record, 1 the adapter query
        size_t position;  // the late byte in that reply
        uint32_t lateMs;
        int tries;
    } cases[] = {
        {"first byte just in time", 0, 0, 1995, 1},
        {"first byte too late", 0, 0, 2000, 2},
        {"next byte just in time", 0, 5, 995, 1},
        {"next byte too late", 0, 5, 1000, 2},
        {"last byte just in time", 0, 12, 995, 1},
        {"last byte too late", 0, 12, 1000, 2},
        {"sum there 25 ms after byte 12", 0, 13, 20, 1},
        {"sum after 25 ms", 0, 13, 25, 2},
        // The query's three bytes take 3.1 ms on the line after the PC has handed them over.
        {"adapter acknowledge just in time", 1, 0, 990, 1},
        {"adapter acknowledge too late", 1, 0, 1000, 2},
        {"adapter id just in time", 1, 1, 990, 1},
        {"adapter id too late", 1, 1, 1000, 2},
    };
    for (const auto& c : cases) {
        LinkBench t;
        TFrame* f = t.start();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->initComm(0), 1);
        t.sim().transcript().clear();
        t.sim().setLateByte(c.position, c.lateMs, 1, c.skip);
        EXPECT_EQ(f->connectTest(0), 1) << c.name;
        EXPECT_EQ(countSent(t.sim(), sim::CMD_HANDSHAKE), c.tries) << c.name;
    }
}

// The separate adapter-id read waits 2000 ms for each of its two bytes.
TEST(LinkLimits, AdapterIdReadWaits)
{
    struct Case {
        const char* name;
        size_t position;
        uint32_t lateMs;
        short result;
    } cases[] = {
        {"acknowledge just in time", 0, 1990, 1},
        {"acknowledge too late", 0, 2000, 0},
        {"id just in time", 1, 1990, 1},
        {"id too late", 1, 2000, 0},
    };
    for (const auto& c : cases) {
        LinkBench t;
        TFrame* f = t.start();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->initComm(0), 1);
        if (c.result == 0)
            t.op.onDialog("MESSAGE_BOX").press(IDOK);
        // After the handshake's record and its own adapter query.
        t.sim().setLateByte(c.position, c.lateMs, 1, 2);
        unsigned char id = 0;
        EXPECT_EQ(f->readIDReg(&id), c.result) << c.name;
        if (c.result == 0) {
            t.expectMessages({{"Warning", "Comm Time-Out"}}, c.name);
        } else {
            EXPECT_TRUE(t.messages().empty()) << c.name;
        }
    }
}

// With port AUTO the search takes the ports in order and stops at the first that answers: a
// programmer on COM2 as well is never touched.
TEST(LinkLimits, AutoSearchStopsAtTheFirstPortThatAnswers)
{
    LinkBench t;
    ExtraProgrammer second(t.b.clock());
    t.ports({&t.com1(), &second.link, nullptr, nullptr});
    TFrame* f = t.start();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->portCount, 2);
    EXPECT_EQ(f->initSerialComm(-1, -1), 1);
    EXPECT_TRUE(t.com1().portOpen());
    EXPECT_EQ(t.com1().pcBaudRate(), 38400);
    EXPECT_FALSE(second.link.portOpen());
    EXPECT_TRUE(second.sim.transcript().fromPc().empty());
    EXPECT_EQ(second.sim.resetCount(), 0u);
}

// The pauses the protocol needs, as the programmer sees them on the line.
TEST_F(OpenLinkTest, PausesBetweenBytes)
{
    sim::Simulator& s = t.sim();

    // The reset pulse: 0x00 at 300 baud, cut 25 ms after it started by the switch to 9600. That
    // long at space level resets the programmer; shorter does not.
    f->resetProg();
    EXPECT_EQ(s.resetCount(), 1u);
    size_t at = 0;
    ASSERT_GE(firstTime(s, 0, [](const sim::TranscriptEntry& e) { return fromPcByte(e, 0x00); }, &at), 0);
    const sim::TranscriptEntry pulse = s.transcript().entries()[at];
    EXPECT_EQ(pulse.rate, 300);
    EXPECT_GE(sim::toMs(pulse.end - pulse.start), 25.0 - EPS_MS);
    EXPECT_LT(pulse.end - pulse.start, sim::byteTime(300)) << "cut by the switch to 9600";

    // The rate command: the PC's own rate 25 ms after the command's first byte, then 500 ms (and
    // the handshake's own 50 ms, after the rate change's 10 ms) before the handshake's first byte.
    f->setCommBaud(9600);
    const size_t mark = s.transcript().entries().size();
    ASSERT_EQ(f->setBaud(19200), 1);
    const double command = firstTime(s, mark, [](const sim::TranscriptEntry& e) { return fromPcByte(e, '1'); });
    const double switched =
        firstTime(s, mark, [](const sim::TranscriptEntry& e) { return eventStarting(e, "PC rate 19200"); });
    const double handshake = firstTime(s, mark, [](const sim::TranscriptEntry& e) { return fromPcByte(e, '0'); });
    ASSERT_GE(command, 0);
    EXPECT_GE(switched - command, 25.0 - EPS_MS);
    EXPECT_GE(handshake - switched, 560.0 - EPS_MS);

    // The climb: each rate command as above; it ends with 250 ms after its last handshake (whose
    // own end adds 50 ms).
    s.transcript().clear();
    EXPECT_EQ(f->autoBaud(0), 38400);
    int steps = 0;
    for (size_t i = 0; i < s.transcript().entries().size(); ++i) {
        if (!fromPcByte(s.transcript().entries()[i], '1'))
            continue;
        ++steps;
        const double sentAt = sim::toMs(s.transcript().entries()[i].start);
        size_t rateAt = 0;
        const double rate =
            firstTime(s, i, [](const sim::TranscriptEntry& e) { return eventStarting(e, "PC rate "); }, &rateAt);
        const double next = firstTime(s, rateAt, [](const sim::TranscriptEntry& e) { return fromPcByte(e, '0'); });
        EXPECT_GE(rate - sentAt, 25.0 - EPS_MS) << "step " << steps;
        EXPECT_GE(next - rate, 560.0 - EPS_MS) << "step " << steps;
    }
    EXPECT_EQ(steps, 2);
    double lastByte = 0;
    for (const auto& e : s.transcript().entries())
        if (e.kind != sim::TranscriptEntry::Event)
            lastByte = sim::toMs(e.end);
    EXPECT_GE(sim::toMs(sim::fromMs(t.now())) - lastByte, 299.0);

    // The abort byte has 100 ms on the line before the queues are flushed.
    s.transcript().clear();
    f->sendAbortCommand();
    size_t esc = 0;
    const double sent = firstTime(s, 0, [](const sim::TranscriptEntry& e) { return fromPcByte(e, sim::CMD_ABORT); }, &esc);
    ASSERT_GE(sent, 0);
    EXPECT_EQ(s.transcript().entries()[esc].received, sim::CMD_ABORT);
    const double flushed =
        firstTime(s, esc, [](const sim::TranscriptEntry& e) { return eventStarting(e, "PC flushes its output"); });
    EXPECT_GE(flushed - sent, 100.0 - EPS_MS);
}

// Flow control. The programmer's CTS off (its receive buffer full): the PC's queue fills, the PC
// waits without spinning and without losing a byte. The PC's RTS off once 128 bytes wait unread:
// the programmer stops sending until the PC has read.
TEST_F(OpenLinkTest, FlowControlBothWays)
{
    sim::Simulator& s = t.sim();
    std::vector<uint8_t> got;
    s.registerCommand('~', [&got] { return std::make_unique<Sink>(got); });
    std::vector<uint8_t> bytes{'~'};
    for (int i = 0; i < 299; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    const uint64_t t0 = t.now();
    s.holdCts(sim::fromMs(t0 + 300));
    int waits = 0;
    t.onWaiting = [&] { ++waits; };
    for (uint8_t b : bytes)
        ASSERT_EQ(f->txChar(b), 1);
    t.onWaiting = nullptr;
    // 256 queued at once; the rest as the queue drains once CTS is on again.
    EXPECT_GE(t.now() - t0, 300u + 40u);
    EXPECT_LT(waits, 60) << "the PC spun while CTS was off";
    t.b.clock().advance(400);
    EXPECT_EQ(got, std::vector<uint8_t>(bytes.begin() + 1, bytes.end()));
    EXPECT_GE(firstTime(s, 0, [](const sim::TranscriptEntry& e) { return e.kind == sim::TranscriptEntry::FromPc; }),
              300.0 + static_cast<double>(t0));

    std::vector<uint8_t> unsolicited;
    for (int i = 0; i < 300; ++i)
        unsolicited.push_back(static_cast<uint8_t>(i));
    f->gfCp->RXFlush(0);
    s.sendRaw(unsolicited, t.com1().now());
    t.b.clock().advance(1000);
    EXPECT_EQ(f->gfCp->RXCount(), 128);
    std::vector<uint8_t> read;
    while (read.size() < unsolicited.size()) {
        const short b = f->rxChar();
        ASSERT_GE(b, 0);
        read.push_back(static_cast<uint8_t>(b));
    }
    EXPECT_EQ(read, unsolicited);
    for (const auto& e : s.transcript().entries()) {
        if (e.kind == sim::TranscriptEntry::ToPc) {
            EXPECT_GE(e.received, 0) << "a byte was lost";
        }
    }
}
