// The serial kit on a real line: a pty pair, the kit on the slave through the default device
// factory (SORVIK_COM1), the test playing the programmer on the master. Nothing runs the Qt event
// loop here, as in the link's own waits.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/serialdevice.h"
#include "platform/serialkit.h"
#include "support/process_helpers.h"

namespace {

using testsupport::EnvSetting;

class KitOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setSerialDeviceFactory({});
        int slave = -1;
        char name[256] = {};
        ASSERT_EQ(::openpty(&master_, &slave, name, nullptr, nullptr), 0) << std::strerror(errno);
        termios raw{};
        ::tcgetattr(master_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master_, TCSANOW, &raw);
        ::close(slave);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        slavePath_ = name;
        env_ = std::make_unique<EnvSetting>("SORVIK_COM1", slavePath_);
    }
    void TearDown() override
    {
        ls.reset();
        df.reset();
        cp.reset();
        sio.reset();
        if (master_ >= 0)
            ::close(master_);
        env_.reset();
    }

    void openLink()
    {
        sio = std::make_unique<GFComWin3>(0, 4096, 2048);
        cp = std::make_unique<GFSerial>(sio.get());
        unsigned short bits = 0;
        ASSERT_EQ(cp->GetCommError(bits), 0) << sio->errorText();
        ls = std::make_unique<GFLineStatus>(cp.get());
        EXPECT_EQ(ls->SetHandShake(4, 12), 0);
        df = std::make_unique<GFDataFormat>(cp.get());
        EXPECT_EQ(df->DataLength(8), 0);
        EXPECT_EQ(df->Parity('N'), 0);
        EXPECT_EQ(df->StopBits(1), 0);
        EXPECT_EQ(cp->SetTXBuffer(256), 0);
        EXPECT_EQ(cp->SetRXBuffer(256, 128), 0);
        EXPECT_EQ(cp->GetCommError(bits), 0);
        cp->TXFlush();
        cp->RXFlush(0);
    }

    void programmerSends(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What the programmer side received within a bounded time.
    std::vector<uint8_t> programmerReads(size_t want, int slices = 100)
    {
        std::vector<uint8_t> got;
        for (int i = 0; i < slices && got.size() < want; ++i) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            uint8_t buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0)
                got.insert(got.end(), buf, buf + n);
        }
        return got;
    }

    // Reads n bytes through the kit, waiting in 20 ms slices as the link does.
    std::vector<uint8_t> kitReads(size_t n, int slices = 100)
    {
        std::vector<uint8_t> got;
        for (int i = 0; i < slices && got.size() < n; ++i) {
            if (cp->RXCount() == 0 && !cp->WaitForInput(20))
                continue;
            int b;
            while (got.size() < n && (b = cp->GetChar(0)) != RX_ABORTED)
                got.push_back(static_cast<uint8_t>(b));
        }
        return got;
    }

    int master_ = -1;
    std::string slavePath_;
    std::unique_ptr<EnvSetting> env_;
    std::unique_ptr<GFComWin3> sio;
    std::unique_ptr<GFSerial> cp;
    std::unique_ptr<GFLineStatus> ls;
    std::unique_ptr<GFDataFormat> df;
};

std::vector<uint8_t> everyByte()
{
    std::vector<uint8_t> v;
    for (int i = 0; i < 256; ++i)
        v.push_back(static_cast<uint8_t>(i));
    return v;
}

TEST_F(KitOnPty, EveryByteValueCrossesBothWays)
{
    openLink();
    EXPECT_EQ(cp->GetChar(0), RX_ABORTED);

    programmerSends(everyByte());
    EXPECT_EQ(kitReads(256), everyByte());
    EXPECT_EQ(cp->RXCount(), 0);

    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(cp->PutChar(b), 0) << b;
    EXPECT_EQ(programmerReads(256), everyByte()) << "bytes must go out without an event loop";
    EXPECT_EQ(cp->TXCount(), 0);
}

TEST_F(KitOnPty, BytesTakenInByTheEventLoopKeepTheirOrder)
{
    openLink();
    // The main loop reads the port by itself when it runs (the idle poll's case); bytes it took in
    // and bytes still in the pty come out as one stream.
    programmerSends({1, 2, 3});
    for (int i = 0; i < 5; ++i) {
        platform::clock().sleepMs(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    programmerSends({4, 5});
    EXPECT_EQ(kitReads(5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(KitOnPty, RateAndFlowControlChangesKeepTheLineWorking)
{
    openLink();
    // The reset pulse: flow control off, 300 baud, one zero byte, back to 9600, flow control on.
    EXPECT_EQ(ls->SetHandShake(0, 0), 0);
    EXPECT_EQ(df->BaudRate(300), 300);
    EXPECT_EQ(cp->PutChar(0x00), 0);
    EXPECT_EQ(df->BaudRate(9600), 9600);
    EXPECT_EQ(ls->SetHandShake(4, 12), 0);
    for (long rate : {19200L, 38400L, 57600L, 115200L, 9600L})
        EXPECT_EQ(df->BaudRate(rate), rate);
    unsigned short bits = 0;
    EXPECT_EQ(cp->GetCommError(bits), 0);
    EXPECT_EQ(bits, 0);

    EXPECT_EQ(programmerReads(1), std::vector<uint8_t>{0x00});
    programmerSends({'0', 0x5A});
    EXPECT_EQ(kitReads(2), (std::vector<uint8_t>{'0', 0x5A}));
}

TEST_F(KitOnPty, PtyReportsModemLinesOff)
{
    openLink();
    EXPECT_EQ(ls->Refresh(), 0);
    EXPECT_EQ(ls->CTS(), 0);
    EXPECT_EQ(ls->RTS(), 0);
}

TEST_F(KitOnPty, FullOutputQueueRefusesUntilTheLineDrains)
{
    openLink();
    // Nobody reads the master: once the pty holds all it can, the queue is full. (A pty does not
    // count what it holds, so the 256-byte queue limit shows only on a UART.)
    int queued = 0;
    int r = 0;
    while ((r = cp->PutChar(queued & 0xFF)) == 0 && queued < (1 << 20))
        ++queued;
    ASSERT_EQ(r, TX_QUEUE_FULL) << "after " << queued << " bytes";

    // The programmer takes everything, the refused byte excepted, without anybody calling the kit.
    const std::vector<uint8_t> got = programmerReads(static_cast<size_t>(queued), 500);
    ASSERT_EQ(got.size(), static_cast<size_t>(queued));
    for (int i = 0; i < queued; ++i)
        ASSERT_EQ(got[i], static_cast<uint8_t>(i & 0xFF)) << "byte " << i;
    EXPECT_EQ(cp->PutChar(0x42), 0);
    EXPECT_EQ(programmerReads(1), std::vector<uint8_t>{0x42});
}

TEST_F(KitOnPty, FlushesDropWhatWaits)
{
    openLink();
    programmerSends({1, 2, 3, 4});
    for (int i = 0; i < 50 && cp->RXCount() < 4; ++i)
        cp->WaitForInput(20);
    ASSERT_EQ(cp->RXCount(), 4);
    EXPECT_EQ(cp->RXFlush(0), 0);
    EXPECT_EQ(cp->RXCount(), 0);
    EXPECT_EQ(cp->GetChar(0), RX_ABORTED);
    programmerSends({9});
    EXPECT_EQ(kitReads(1), std::vector<uint8_t>{9});
}

TEST_F(KitOnPty, VanishedLineDoesNotTurnWaitsIntoSpins)
{
    openLink();
    ::close(master_);
    master_ = -1;
    platform::Clock& c = platform::clock();
    const uint64_t t0 = c.nowMs();
    int slices = 0;
    for (; slices < 10; ++slices)
        EXPECT_FALSE(cp->WaitForInput(20));
    EXPECT_GE(c.nowMs() - t0, 150u) << "waits on a hung-up line returned at once";
    EXPECT_EQ(cp->GetChar(0), RX_ABORTED);
    unsigned short bits = 0;
    EXPECT_NE(cp->GetCommError(bits), 0) << "a hung-up line must read as not open";
}

TEST(KitPorts, PathsThatAreNoSerialPortDoNotOpen)
{
    platform::setSerialDeviceFactory({});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string plainFile = dir.filePath("plain").toStdString();
    ::close(::open(plainFile.c_str(), O_CREAT | O_WRONLY, 0600));
    const std::string cases[] = {"none", dir.filePath("missing").toStdString(), plainFile, "/dev/null"};
    for (const std::string& value : cases) {
        SCOPED_TRACE(value);
        EnvSetting env("SORVIK_COM2", value);
        GFComWin3 sio(1, 4096, 2048);
        GFSerial cp(&sio);
        unsigned short bits = 0;
        EXPECT_NE(cp.GetCommError(bits), 0);
        EXPECT_NE(bits, 0);
        EXPECT_LT(OpenComm("COM2", 256, 256), 0);
    }
}

TEST_F(KitOnPty, ProbeOpensAndClosesThePort)
{
    const int h = OpenComm("COM1", 256, 256);
    ASSERT_GE(h, 0);
    EXPECT_EQ(CloseComm(h), 0);
    // Closed again: the link can open it after the probe.
    openLink();
    programmerSends({0x33});
    EXPECT_EQ(kitReads(1), std::vector<uint8_t>{0x33});
}

}  // namespace
