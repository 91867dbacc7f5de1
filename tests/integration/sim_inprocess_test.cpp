// The in-process simulator seen only through the serial-device seam, as the link code will see it:
// reset pulse, handshake, rate climb, output pacing, start request, a vanished port.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/serialdevice.h"
#include "sim/comports.h"

namespace {

using platform::SerialDevice;

// Waits for one byte the way the link does: a bounded wait, then a read; -1 when none came.
int waitByte(SerialDevice& d, uint32_t ms)
{
    return d.waitReadable(ms) ? d.readByte() : -1;
}

void put(SerialDevice& d, std::vector<uint8_t> bytes)
{
    ASSERT_EQ(d.write(bytes.data(), bytes.size()), bytes.size());
}

void setRate(SerialDevice& d, int32_t rate)
{
    d.clearInput();
    d.clearOutput();
    ASSERT_TRUE(d.setBaudRate(rate));
    platform::clock().sleepMs(10);
    d.clearInput();
    d.clearOutput();
}

// The reset pulse: 0x00 at 300 baud, 9600 after 25 ms, then up to 6000 ms for the answer.
int resetPulse(SerialDevice& d)
{
    d.setHardwareFlowControl(false);
    setRate(d, 300);
    uint8_t zero = 0;
    d.write(&zero, 1);
    platform::clock().sleepMs(25);
    d.setBaudRate(9600);
    d.clearInput();
    d.clearOutput();
    int b = waitByte(d, 6000);
    d.setHardwareFlowControl(true);
    return b;
}

// One handshake try as the PC makes it; true when the record and its sum came in time.
bool handshake(SerialDevice& d, std::vector<uint8_t>* record = nullptr)
{
    platform::clock().sleepMs(50);
    d.clearInput();
    d.clearOutput();
    put(d, {'0'});
    if (!d.waitReadable(2000))
        return false;
    unsigned sum = 0;
    std::vector<uint8_t> got;
    for (int i = 0; i < 13; ++i) {
        int b = waitByte(d, 1000);
        if (b < 0)
            return false;
        got.push_back(static_cast<uint8_t>(b));
        sum += static_cast<unsigned>(b);
    }
    platform::clock().sleepMs(25);
    int s = d.readByte();
    if (record)
        *record = got;
    return s == static_cast<int>(sum & 0xFF);
}

// '1' with the index, 25 ms, the PC's new rate, 500 ms, a handshake.
bool setBaud(SerialDevice& d, uint8_t index, int32_t rate)
{
    put(d, {'1', index});
    platform::clock().sleepMs(25);
    setRate(d, rate);
    platform::clock().sleepMs(500);
    return handshake(d) || handshake(d);
}

}  // namespace

TEST(SimInProcess, ResetHandshakeAndAdapterThroughTheSeam)
{
    sim::InProcessBench bench;
    bench.sim.state().adapterId = 0x8B;
    std::unique_ptr<SerialDevice> dev = platform::makeSerialDevice(0);
    ASSERT_TRUE(dev);
    EXPECT_FALSE(platform::makeSerialDevice(1));
    ASSERT_TRUE(dev->open());
    EXPECT_EQ(dev->baudRate(), 9600);

    uint64_t t0 = platform::clock().nowNs();
    EXPECT_EQ(resetPulse(*dev), sim::REPLY_ACK);
    // 10 ms of rate change, 25 ms of pulse until the PC's switch to 9600 ends it, 10 ms of boot,
    // 0.2 ms of processing and 1.04 ms of answer: seen when it arrives, to the nanosecond.
    EXPECT_EQ(platform::clock().nowNs() - t0, sim::fromMs(45) + 200000 + sim::byteTime(9600));

    std::vector<uint8_t> record;
    ASSERT_TRUE(handshake(*dev, &record));
    EXPECT_EQ(record, (std::vector<uint8_t>{0x01, 0, 4, 3, 0, 0, 1, 0, 0, 0, 1, 0, 0}));

    put(*dev, {'2', 0xED, 0xFF});
    EXPECT_EQ(waitByte(*dev, 1000), sim::REPLY_ACK);
    EXPECT_EQ(waitByte(*dev, 1000), 0x8B);

    EXPECT_TRUE(dev->hasModemLines());
    EXPECT_TRUE(dev->cts());
    dev->close();
    EXPECT_FALSE(bench.link.portOpen());
}

// A programmer asked for a rate above its own highest stays where it is: a PC that follows to the
// new rate hears nothing, one that stays is still answered; a reset brings it back to 9600.
TEST(SimInProcess, RateAboveTheProgrammersHighestIsRefused)
{
    sim::SimConfig cfg;
    cfg.maxBaud = 19200;
    sim::InProcessBench bench(cfg);
    auto dev = platform::makeSerialDevice(0);
    ASSERT_TRUE(dev && dev->open());
    ASSERT_GE(resetPulse(*dev), 0);
    ASSERT_TRUE(setBaud(*dev, 4, 19200));
    EXPECT_EQ(bench.sim.baudRate(), 19200);
    EXPECT_FALSE(setBaud(*dev, 5, 38400));
    EXPECT_EQ(bench.sim.baudRate(), 19200);
    setRate(*dev, 19200);
    EXPECT_TRUE(handshake(*dev));
    resetPulse(*dev);
    EXPECT_EQ(bench.sim.baudRate(), 9600);
    EXPECT_TRUE(handshake(*dev));
}

TEST(SimInProcess, OutputDrainsAtLineRateAndFlushDropsUnsentBytes)
{
    sim::InProcessBench bench;
    auto dev = platform::makeSerialDevice(0);
    ASSERT_TRUE(dev && dev->open());
    bench.sim.transcript().clear();
    put(*dev, {'~', '~', '~', '~'});
    EXPECT_EQ(dev->bytesToWrite(), 4u);
    platform::clock().sleepMs(2);  // byte 1 done at 1.04 ms, byte 2 under way
    EXPECT_EQ(dev->bytesToWrite(), 3u);
    // A flush drops what has not started and ends the byte on the wire: it is lost.
    dev->clearOutput();
    EXPECT_EQ(dev->bytesToWrite(), 0u);
    platform::clock().sleepMs(5);
    std::vector<sim::TranscriptEntry> bytes;
    for (const auto& e : bench.sim.transcript().entries())
        if (e.kind == sim::TranscriptEntry::FromPc)
            bytes.push_back(e);
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0].received, '~');
    EXPECT_EQ(bytes[1].received, -1);
    EXPECT_EQ(bytes[1].end - bytes[1].start, sim::fromMs(2) - sim::byteTime(9600));

    // A rate change applies to what is written afterwards; a byte on the wire is cut by it.
    bench.sim.transcript().clear();
    put(*dev, {'~'});
    platform::clock().sleepMs(2);
    dev->setBaudRate(19200);
    put(*dev, {'~', '~'});
    dev->setBaudRate(9600);
    platform::clock().sleepMs(10);
    bytes.clear();
    for (const auto& e : bench.sim.transcript().entries())
        if (e.kind == sim::TranscriptEntry::FromPc)
            bytes.push_back(e);
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[0].rate, 9600);
    EXPECT_EQ(bytes[0].received, '~');
    EXPECT_EQ(bytes[1].rate, 19200);
    EXPECT_EQ(bytes[1].received, -1);
    EXPECT_EQ(bytes[2].rate, 9600);
    EXPECT_EQ(bytes[2].start, bytes[1].end);
}

TEST(SimInProcess, StartRequestAndGarblingOnThePcSide)
{
    sim::InProcessBench bench;
    auto dev = platform::makeSerialDevice(0);
    ASSERT_TRUE(dev && dev->open());
    bench.clock.advance(100);
    bench.link.sendStartRequest();
    EXPECT_FALSE(dev->bytesAvailable());
    EXPECT_EQ(waitByte(*dev, 100), sim::START_REQUEST);
    EXPECT_EQ(platform::clock().nowNs(), sim::fromMs(100) + sim::byteTime(9600));

    // The PC listening at another rate gets a wrong value.
    dev->setBaudRate(19200);
    bench.link.sendStartRequest();
    EXPECT_EQ(waitByte(*dev, 100), static_cast<uint8_t>(~sim::START_REQUEST));

    // Nothing waiting: the wait takes its whole time.
    uint64_t t = platform::clock().nowMs();
    EXPECT_FALSE(dev->waitReadable(40));
    EXPECT_EQ(platform::clock().nowMs(), t + 40);
}

TEST(SimInProcess, OnePortOneUserAndAVanishedPort)
{
    sim::InProcessBench bench;
    auto a = platform::makeSerialDevice(0);
    auto b = platform::makeSerialDevice(0);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->open());
    EXPECT_FALSE(b->open());
    a->close();
    ASSERT_TRUE(b->open());

    bench.link.vanish();
    EXPECT_FALSE(b->isOpen());
    EXPECT_FALSE(b->errorText().empty());
    uint8_t c = '0';
    EXPECT_EQ(b->write(&c, 1), 0u);
    uint64_t t = platform::clock().nowMs();
    EXPECT_FALSE(b->waitReadable(100));
    EXPECT_EQ(platform::clock().nowMs(), t + 100);
    b->close();
    EXPECT_FALSE(platform::makeSerialDevice(0)->open());
}

TEST(SimInProcess, DevicesOutliveTheirLink)
{
    std::unique_ptr<SerialDevice> dev;
    {
        sim::InProcessBench bench;
        dev = platform::makeSerialDevice(0);
        ASSERT_TRUE(dev->open());
    }
    EXPECT_FALSE(dev->isOpen());
    uint8_t c = '0';
    EXPECT_EQ(dev->write(&c, 1), 0u);
    dev->close();
}
