// The serial kit's results over a scripted line: what the programmer link relies on (-802 for no
// byte, -805 for a full output queue, flushes, flow-control switching, rate changes, open errors)
// and the port probe's OpenComm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/qtserialdevice.h"
#include "platform/serialdevice.h"
#include "platform/serialkit.h"

namespace {

// A line whose wire is driven by the test: bytes handed over stay pending until drain() sends them.
class FakeLine : public platform::SerialDevice {
public:
    // Becomes the answer of open() and the new value of opened; the fixture's factory sets it
    // before the kit sees the line.
    bool openResult = true;
    bool opened = false;
    int32_t rate = 1200;  // not the kit's start rate, so the kit's own setting shows
    // The format starts as 7E2 for the same reason as the rate: an 8N1 found later must have been
    // set by the kit.
    int dataBits = 7;
    char parity = 'E';
    int stopBits = 2;
    bool flow = false;
    // With either refuse flag set, the setter returns false before it stores anything, so a test
    // can check that the old value survived a refusal.
    bool refuseFlow = false;
    bool refuseRate = false;
    bool modem = false;
    bool ctsOn = false;
    bool rtsOn = false;
    std::deque<uint8_t> rx;
    // write() appends here and only drain() moves bytes on to wire. clearOutput() drops what is
    // still pending, so wire holds just the bytes that really went out.
    std::deque<uint8_t> pending;
    std::vector<uint8_t> wire;
    // Gets one entry per waitReadable() call, which lets a test tell a single long wait from many
    // short ones.
    std::vector<uint32_t> waits;
    std::shared_ptr<int> closes = std::make_shared<int>(0);  // outlives the line

    bool open() override { return opened = openResult; }
    void close() override
    {
        // Only the change from open to closed counts, so closing a line twice, or closing one that
        // never opened, leaves the count alone.
        if (opened)
            ++*closes;
        opened = false;
    }
    bool isOpen() const override { return opened; }
    std::string errorText() const override { return opened ? "" : "refused"; }
    bool setBaudRate(int32_t r) override
    {
        if (refuseRate)
            return false;
        rate = r;
        return true;
    }
    int32_t baudRate() const override { return rate; }
    bool setDataFormat(int d, char p, int s) override
    {
        dataBits = d;
        parity = p;
        stopBits = s;
        return true;
    }
    bool setHardwareFlowControl(bool on) override
    {
        if (refuseFlow)
            return false;
        flow = on;
        return true;
    }
    size_t bytesAvailable() override { return rx.size(); }
    int readByte() override
    {
        // A result of -1 lies outside 0 to 255, so an empty line cannot be mistaken for the byte
        // 0xFF.
        if (rx.empty())
            return -1;
        int b = rx.front();
        rx.pop_front();
        return b;
    }
    size_t write(const uint8_t* data, size_t n) override
    {
        // The line takes whatever it is handed and sets no limit. Any full-queue refusal a test
        // sees must therefore come from the kit.
        pending.insert(pending.end(), data, data + n);
        return n;
    }
    size_t bytesToWrite() override { return pending.size(); }
    void clearInput() override { rx.clear(); }
    void clearOutput() override { pending.clear(); }
    bool waitReadable(uint32_t ms) override
    {
        waits.push_back(ms);
        // Moves the installed test clock instead of really sleeping. SetUp() has to install that
        // clock first, or elapsed times measured on it would not match the waits.
        platform::clock().sleepMs(ms);
        return !rx.empty();
    }
    bool hasModemLines() const override { return modem; }
    bool cts() override { return ctsOn; }
    bool rts() override { return rtsOn; }

    void drain(size_t n)
    {
        // Ends at n bytes or at an empty queue, whichever comes first, so asking for more than is
        // pending is fine.
        for (; n && !pending.empty(); --n) {
            wire.push_back(pending.front());
            pending.pop_front();
        }
    }
};

class SerialKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clock and factory must both be in place before openLink() or OpenComm() runs, since that
        // is when the kit asks for its device.
        platform::setClock(&clock);
        platform::setSerialDeviceFactory([this](int port) -> std::unique_ptr<platform::SerialDevice> {
            // Noted before the noDevice check, so a request that ends without a device is recorded
            // too.
            asked.push_back(port);
            if (noDevice)
                return nullptr;
            auto d = std::make_unique<FakeLine>();
            // Copied when the device is made: changing the fixture's openResult later affects the
            // next line, not the present one.
            d->openResult = openResult;
            d->closes = closes;
            // A borrowed pointer, good only while the kit keeps the device alive. When noDevice is
            // set the factory returns earlier and this pointer is not updated.
            line = d.get();
            return d;
        });
    }
    void TearDown() override
    {
        // The factory lambda captures this fixture and the clock is one of its members, so both
        // are unhooked before the fixture goes away.
        platform::setSerialDeviceFactory({});
        platform::setClock(nullptr);
    }

    // The link's own open sequence.
    void openLink(int port = 0)
    {
        // The order is fixed by the pointers: cp is built on sio, then ls and df on cp. On a
        // repeated call each new object is built before the one it replaces is destroyed.
        sio = std::make_unique<GFComWin3>(port, 4096, 2048);
        cp = std::make_unique<GFSerial>(sio.get());
        ls = std::make_unique<GFLineStatus>(cp.get());
        df = std::make_unique<GFDataFormat>(cp.get());
    }

    platform::VirtualClock clock;
    bool noDevice = false;
    bool openResult = true;
    std::vector<int> asked;
    // Shared with each FakeLine the factory makes, so it adds up closes over the whole test and
    // can be read after a line is gone.
    std::shared_ptr<int> closes = std::make_shared<int>(0);
    FakeLine* line = nullptr;
    // Members are destroyed in reverse order, so df and ls go first, then cp, then sio, and no
    // object outlives the one it was built on.
    std::unique_ptr<GFComWin3> sio;
    std::unique_ptr<GFSerial> cp;
    std::unique_ptr<GFLineStatus> ls;
    std::unique_ptr<GFDataFormat> df;
};

TEST_F(SerialKit, ResultCodesHaveTheirWordValues)
{
    // The codes are negative, and the cast shows them as 16-bit words: 65536 - 802 = 64734 =
    // 0xFCDE, and 65536 - 805 = 64731 = 0xFCDB.
    EXPECT_EQ(static_cast<uint16_t>(RX_ABORTED), 0xFCDE);
    EXPECT_EQ(static_cast<uint16_t>(TX_QUEUE_FULL), 0xFCDB);
}

TEST_F(SerialKit, OpenReportsThroughGetCommError)
{
    struct Case {
        const char* name;
        bool noDevice;
        bool openResult;
        bool opens;
    };
    const Case cases[] = {
        {"line opens", false, true, true},
        {"no such port", true, true, false},
        {"line refuses to open", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        noDevice = c.noDevice;
        openResult = c.openResult;
        // The list grows with each request, so it is emptied per case; the check below then proves
        // one request, for port 2 exactly.
        asked.clear();
        openLink(2);
        EXPECT_EQ(asked, std::vector<int>{2});
        // Starts with all bits set, so a zero afterwards can only have been written by
        // GetCommError().
        unsigned short bits = 0xFFFF;
        // An open failure must still be there on the second read below. A refused setting differs:
        // HandShakeSwitchesAtRunTime expects one read to clear it.
        const int err = cp->GetCommError(bits);
        EXPECT_EQ(err == 0, c.opens);
        EXPECT_EQ(bits == 0, c.opens);
        EXPECT_EQ(sio->isOpen(), c.opens);
        if (!c.opens) {
            // A port that did not open keeps saying so, and nothing on it misbehaves.
            EXPECT_NE(cp->GetCommError(bits), 0);
            EXPECT_EQ(cp->GetChar(0), RX_ABORTED);
            EXPECT_EQ(cp->RXCount(), 0);
            EXPECT_NE(cp->PutChar('0'), 0);
            EXPECT_NE(ls->SetHandShake(4, 12), 0);
            EXPECT_LT(df->BaudRate(9600), 0);
        }
    }
}

TEST_F(SerialKit, PortObjectStartsAt9600EightNoneOne)
{
    openLink();
    EXPECT_EQ(line->rate, 9600);
    EXPECT_EQ(line->dataBits, 8);
    EXPECT_EQ(line->parity, 'N');
    EXPECT_EQ(line->stopBits, 1);
}

TEST_F(SerialKit, DestructionOfTheDriverClosesTheLine)
{
    openLink();
    ASSERT_TRUE(line->opened);
    // The objects built on the driver go first. The close count staying at 0 shows that they
    // merely borrow the line.
    ls.reset();
    df.reset();
    cp.reset();
    EXPECT_EQ(*closes, 0) << "only the driver owns the line";
    sio.reset();
    // The device may be gone by now, so the result is read from the shared counter and not through
    // line.
    EXPECT_EQ(*closes, 1);
}

TEST_F(SerialKit, GetCharGivesEveryByteValueThenNoByte)
{
    openLink();
    // Includes the values that go wrong if a byte is sign-extended: 0xFF would come back as -1 and
    // 0x80 as -128, both looking like errors.
    const std::vector<uint8_t> sent = {0x00, 0xFF, 0x80, 0x1B, 0x5A};
    line->rx.assign(sent.begin(), sent.end());
    EXPECT_EQ(cp->RXCount(), 5);
    std::vector<uint8_t> got;
    for (size_t i = 0; i < sent.size(); ++i) {
        const int b = cp->GetChar(0);
        // Checked before the cast, which would otherwise turn an error code into a plausible byte:
        // -802 becomes 0xDE.
        ASSERT_GE(b, 0);
        ASSERT_LE(b, 255);
        got.push_back(static_cast<uint8_t>(b));
    }
    EXPECT_EQ(got, sent);
    EXPECT_EQ(cp->RXCount(), 0);
    EXPECT_EQ(cp->GetChar(0), RX_ABORTED);
    EXPECT_TRUE(line->waits.empty()) << "GetChar(0) must not wait";
}

TEST_F(SerialKit, PutCharRefusesOnlyWhileTheOutputQueueIsFull)
{
    struct Case {
        const char* name;
        int txBuffer;  // 0: the driver's own output queue
        // The number of bytes accepted before the first refusal. The 2048 of the driver's own
        // queue is the last constructor argument in openLink().
        int limit;
    };
    const Case cases[] = {{"link's queue", 256, 256}, {"driver's queue", 0, 2048}, {"one byte", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openLink();
        if (c.txBuffer) {
            ASSERT_EQ(cp->SetTXBuffer(c.txBuffer), 0);
        }
        for (int i = 0; i < c.limit; ++i)
            ASSERT_EQ(cp->PutChar(i & 0xFF), 0) << "byte " << i;
        EXPECT_EQ(cp->PutChar(0xAA), TX_QUEUE_FULL);
        EXPECT_EQ(line->pending.size(), static_cast<size_t>(c.limit)) << "the refused byte was queued";
        EXPECT_EQ(cp->TXCount(), c.limit);
        // Frees exactly one place. With a limit of 256, 255 bytes stay pending, 0x55 makes it 256
        // again, and 0x56 is refused.
        line->drain(1);
        EXPECT_EQ(cp->PutChar(0x55), 0);
        EXPECT_EQ(cp->PutChar(0x56), TX_QUEUE_FULL);
        line->drain(static_cast<size_t>(c.limit));
        // One byte drained earlier plus a full queue now. With a limit of 1 the wire holds 0x00
        // and 0x55, and neither refused byte.
        EXPECT_EQ(line->wire.size(), static_cast<size_t>(c.limit) + 1);
        EXPECT_EQ(line->wire.back(), 0x55);
    }
}

TEST_F(SerialKit, FlushesEmptyTheirQueueOnly)
{
    openLink();
    cp->SetTXBuffer(256);
    cp->SetRXBuffer(256, 128);
    line->rx = {1, 2, 3};
    for (int b : {'A', 'B', 'C'})
        cp->PutChar(b);

    EXPECT_EQ(cp->TXFlush(), 0);
    EXPECT_EQ(cp->TXCount(), 0);
    EXPECT_EQ(cp->RXCount(), 3) << "TXFlush touched the input";
    // Asks for more than the three bytes queued, so anything the flush had left behind would show
    // up on the wire.
    line->drain(10);
    EXPECT_TRUE(line->wire.empty()) << "unsent bytes went out after the flush";

    EXPECT_EQ(cp->RXFlush(0), 0);
    EXPECT_EQ(cp->RXCount(), 0);
    EXPECT_EQ(cp->GetChar(0), RX_ABORTED);
}

TEST_F(SerialKit, HandShakeSwitchesAtRunTime)
{
    openLink();
    struct Step {
        int in, out;
        bool flow;
    };
    // Nonzero limits switch flow control on and 0,0 switches it off. The repeated 4,12 checks that
    // setting the same state again is accepted.
    const Step steps[] = {{4, 12, true}, {0, 0, false}, {4, 12, true}, {4, 12, true}, {0, 0, false}};
    for (const Step& s : steps) {
        EXPECT_EQ(ls->SetHandShake(s.in, s.out), 0);
        EXPECT_EQ(line->flow, s.flow) << s.in << "," << s.out;
        EXPECT_EQ(ls->handShakeOn(), s.flow);
    }
    unsigned short bits = 0;
    EXPECT_EQ(cp->GetCommError(bits), 0);

    line->refuseFlow = true;
    EXPECT_NE(ls->SetHandShake(4, 12), 0);
    EXPECT_FALSE(line->flow);
    EXPECT_NE(cp->GetCommError(bits), 0) << "a refused setting must show in GetCommError";
    // Has to come before the next read, which writes to bits again.
    EXPECT_NE(bits, 0);
    EXPECT_EQ(cp->GetCommError(bits), 0) << "reading the error clears it";
}

TEST_F(SerialKit, RateAndFormatChangeAtOnce)
{
    openLink();
    EXPECT_EQ(df->DataLength(8), 0);
    EXPECT_EQ(df->Parity('N'), 0);
    EXPECT_EQ(df->StopBits(1), 0);
    EXPECT_EQ(line->dataBits, 8);
    EXPECT_EQ(line->parity, 'N');
    EXPECT_EQ(line->stopBits, 1);

    // The reset pulse goes at 300 baud; the climb goes up to 38400 and back down.
    for (long rate : {300L, 9600L, 19200L, 38400L, 57600L, 115200L, 9600L}) {
        // BaudRate() answers with the rate it set, or with a negative value on failure, so success
        // is not 0 here as it is for the format calls.
        EXPECT_EQ(df->BaudRate(rate), rate);
        EXPECT_EQ(line->rate, rate);
        EXPECT_EQ(df->baudRate(), rate);
    }

    struct Bad {
        const char* name;
        int result;
    };
    // The four calls run while this array is being filled; the loop only looks at their results.
    // The checks after it confirm that the format and the last good rate, 9600, were left alone.
    const Bad bad[] = {{"nine data bits", df->DataLength(9)},
                       {"parity X", df->Parity('X')},
                       {"three stop bits", df->StopBits(3)},
                       {"rate 0", static_cast<int>(df->BaudRate(0))}};
    for (const Bad& b : bad)
        EXPECT_LT(b.result, 0) << b.name;
    EXPECT_EQ(line->dataBits, 8);
    EXPECT_EQ(line->rate, 9600);

    // The rate 300 was accepted above, so this failure comes from the line and not from a range
    // check.
    line->refuseRate = true;
    EXPECT_LT(df->BaudRate(300), 0);
    unsigned short bits = 0;
    EXPECT_NE(cp->GetCommError(bits), 0);
}

TEST_F(SerialKit, ModemLinesOnlyWhereTheLineHasThem)
{
    struct Case {
        bool modem, cts, rts;
        int expectCts, expectRts;
    };
    // The last case has both signals on but no modem lines. Both must read 0, so the kit may not
    // pass on levels from a line that says it has none.
    const Case cases[] = {{true, true, false, 1, 0}, {true, false, true, 0, 1}, {false, true, true, 0, 0}};
    for (const Case& c : cases) {
        openLink();
        line->modem = c.modem;
        line->ctsOn = c.cts;
        line->rtsOn = c.rts;
        // The levels are set after the port was opened, so Refresh() comes before they are read.
        EXPECT_EQ(ls->Refresh(), 0);
        EXPECT_EQ(ls->CTS(), c.expectCts);
        EXPECT_EQ(ls->RTS(), c.expectRts);
    }
}

TEST_F(SerialKit, WaitsBlockOnTheLineForTheirWholeTimeEvenOnADeadLine)
{
    openLink();
    // A byte that is already there is returned without waiting.
    line->rx = {7};
    EXPECT_EQ(cp->GetChar(100), 7);
    EXPECT_TRUE(line->waits.empty());

    // No byte: one wait on the line for the whole time, not a poll in slices.
    const uint64_t t0 = clock.nowMs();
    EXPECT_EQ(cp->GetChar(95), RX_ABORTED);
    EXPECT_EQ(clock.nowMs() - t0, 95u);
    // The elapsed time alone would not prove this: nineteen waits of 5 ms also add up to 95, but
    // would leave nineteen entries.
    EXPECT_EQ(line->waits, std::vector<uint32_t>{95});

    // A line that did not open still takes the caller's time instead of returning at once.
    noDevice = true;
    openLink();
    const uint64_t t1 = clock.nowMs();
    // No device exists to record a wait, so only the clock can show that the 20 ms were spent.
    EXPECT_FALSE(cp->WaitForInput(20));
    EXPECT_EQ(clock.nowMs() - t1, 20u);
}

TEST_F(SerialKit, OpenCommProbesByName)
{
    struct Case {
        const char* name;
        int port;  // expected port asked for, -1: none asked
        bool opens;
    };
    // The digit less one is the port asked for, and case does not matter. Digits outside 1 to 4,
    // other prefixes and trailing characters are turned down before any device is requested.
    const Case cases[] = {
        {"COM1", 0, true}, {"COM2", 1, true}, {"COM3", 2, true}, {"COM4", 3, true}, {"com2", 1, true},
        {"COM5", -1, false}, {"COM0", -1, false}, {"LPT1", -1, false}, {"COM1:", -1, false}, {"", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        const int h = OpenComm(c.name, 256, 256);
        EXPECT_EQ(h >= 0, c.opens);
        EXPECT_EQ(asked, c.port < 0 ? std::vector<int>{} : std::vector<int>{c.port});
        if (h >= 0) {
            // Needed for the cases that follow: COM2 and com2 name the same port, and a port that
            // is still open cannot be opened again.
            EXPECT_EQ(CloseComm(h), 0);
        }
    }
    EXPECT_LT(OpenComm(nullptr, 256, 256), 0);

    noDevice = true;
    EXPECT_LT(OpenComm("COM1", 256, 256), 0) << "\"none\" port";
    noDevice = false;
    openResult = false;
    EXPECT_LT(OpenComm("COM1", 256, 256), 0) << "line refuses to open";
    openResult = true;

    const int h = OpenComm("COM3", 256, 256);
    ASSERT_GE(h, 0);
    EXPECT_LT(OpenComm("COM3", 256, 256), 0) << "second open of an open port";
    // Taken after the refused second open, so the difference below counts CloseComm() alone.
    const int closedBefore = *closes;
    EXPECT_EQ(CloseComm(h), 0);
    EXPECT_EQ(*closes, closedBefore + 1) << "CloseComm left the line open";
    // A handle is good for one close. The port itself can be opened again afterwards, as the next
    // lines show.
    EXPECT_NE(CloseComm(h), 0);
    const int again = OpenComm("COM3", 256, 256);
    EXPECT_GE(again, 0);
    CloseComm(again);
}

TEST(SerialPortNames, ComPortsMapToDevicePaths)
{
    struct Case {
        int port;
        std::optional<std::string> setting;  // SORVIK_COM(port + 1); nullopt: unset
        std::string path;                    // "": no such port
    };
    // Device numbers start at 0 and variable numbers at 1: port 3 reads SORVIK_COM4 and defaults
    // to /dev/ttyS3. An empty setting counts as unset, while "none" removes the port.
    const Case cases[] = {
        {0, std::nullopt, "/dev/ttyS0"}, {3, std::nullopt, "/dev/ttyS3"},
        {1, std::string(""), "/dev/ttyS1"}, {1, std::string("none"), ""},
        {2, std::string("/dev/serial/by-id/usb-x"), "/dev/serial/by-id/usb-x"},
        {4, std::nullopt, ""}, {-1, std::nullopt, ""},
    };
    platform::setSerialDeviceFactory({});
    for (const Case& c : cases) {
        const std::string var = "SORVIK_COM" + std::to_string(c.port + 1);
        std::optional<std::string> old;
        // Copied into a string at once, because the setenv or unsetenv below may invalidate the
        // pointer getenv returned.
        if (const char* v = std::getenv(var.c_str()))
            old = v;
        if (c.setting)
            ::setenv(var.c_str(), c.setting->c_str(), 1);
        else
            ::unsetenv(var.c_str());
        EXPECT_EQ(platform::serialPortPath(c.port), c.path) << var;
        if (c.path.empty()) {
            EXPECT_EQ(platform::makeSerialDevice(c.port), nullptr) << var;
        }
        // Puts the caller's environment back. The checks above are EXPECTs, which do not leave the
        // loop on failure, so this step is still reached.
        if (old)
            ::setenv(var.c_str(), old->c_str(), 1);
        else
            ::unsetenv(var.c_str());
    }
}

}  // namespace
