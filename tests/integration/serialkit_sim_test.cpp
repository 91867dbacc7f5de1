// The serial kit against sorvik-sim on its pty, in real time: the reset pulse at 300 baud, the
// handshake at 9600, the adapter-id read and a rate change, driven the way the link drives them (kit calls and
// 20 ms waits, no event loop).
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serialdevice.h"
#include "platform/serialkit.h"

namespace {

// The path is fixed at compile time, so the tests start the simulator from the build tree they
// were built in.
const QString kSim = QStringLiteral(SORVIK_BINARY_DIR "/bin/sorvik-sim");

// Each test gets its own simulator process and its own kit objects on COM1. The test body then
// plays the link: resetPulse must come first, and handshake shows that both sides speak at the
// same rate.
class KitOnSimulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(kSim).isExecutable())
            GTEST_SKIP() << "sorvik-sim not built";
        sim_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim_.start(kSim, {});
        // At most 250 waits of 20 ms, about five seconds. The loop ends as soon as a whole line is
        // there, since half a path would be useless.
        for (int i = 0; i < 250 && !sim_.canReadLine(); ++i)
            sim_.waitForReadyRead(20);
        ASSERT_TRUE(sim_.canReadLine()) << "sorvik-sim printed no pty";
        const std::string pty = sim_.readLine().trimmed().toStdString();
        // The old value is copied into a string before setenv replaces it, so TearDown can put it
        // back.
        if (const char* old = std::getenv("SORVIK_COM1"))
            oldCom1_ = old;
        ::setenv("SORVIK_COM1", pty.c_str(), 1);
        platform::setSerialDeviceFactory({});

        sio = std::make_unique<GFComWin3>(0, 4096, 2048);
        cp = std::make_unique<GFSerial>(sio.get());
        unsigned short bits = 0;
        ASSERT_EQ(cp->GetCommError(bits), 0) << sio->errorText();
        ls = std::make_unique<GFLineStatus>(cp.get());
        ls->SetHandShake(4, 12);
        df = std::make_unique<GFDataFormat>(cp.get());
        df->DataLength(8);
        df->Parity('N');
        df->StopBits(1);
        cp->SetTXBuffer(256);
        cp->SetRXBuffer(256, 128);
        cp->TXFlush();
        cp->RXFlush(0);
    }
    void TearDown() override
    {
        // ls and df were built on cp, and cp on sio, so the users are destroyed before what they
        // use.
        ls.reset();
        df.reset();
        cp.reset();
        sio.reset();
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            if (!sim_.waitForFinished(3000))
                sim_.kill();
        }
        if (oldCom1_)
            ::setenv("SORVIK_COM1", oldCom1_->c_str(), 1);
        else
            ::unsetenv("SORVIK_COM1");
    }

    void send(std::initializer_list<int> bytes)
    {
        // A failed assertion leaves only this helper; the calling test goes on with its next step.
        for (int b : bytes)
            ASSERT_EQ(cp->PutChar(b), 0);
    }

    // The next byte within ms, waiting in 20 ms slices as waitForRx does; -1 when none came.
    int receive(uint32_t ms)
    {
        platform::Clock& c = platform::clock();
        const uint64_t end = c.nowMs() + ms;
        // Each wait is cut to the time left: 8 ms before the end it waits 8 ms, not 20. If the
        // clock passes end between the two readings, the unsigned difference wraps to a huge
        // number and min still gives 20.
        while (cp->RXCount() == 0 && c.nowMs() < end)
            cp->WaitForInput(static_cast<uint32_t>(std::min<uint64_t>(20, end - c.nowMs())));
        // The queue is asked even after a timeout, so a byte that came during the last wait still
        // counts.
        const int b = cp->GetChar(0);
        return b == RX_ABORTED ? -1 : b;
    }

    void resetPulse()
    {
        ASSERT_EQ(ls->SetHandShake(0, 0), 0);
        cp->TXFlush();
        cp->RXFlush(0);
        ASSERT_EQ(df->BaudRate(300), 300);
        platform::clock().sleepMs(10);
        cp->TXFlush();
        cp->RXFlush(0);
        // On a UART at 300 baud a bit lasts about 3.3 ms, so the start bit and eight zero bits
        // hold the line low for about 30 ms.
        ASSERT_EQ(cp->PutChar(0x00), 0);
        platform::clock().sleepMs(25);
        ASSERT_EQ(df->BaudRate(9600), 9600);
        // Whatever came in before the return to 9600 is dropped, so it cannot pass for the answer.
        cp->TXFlush();
        cp->RXFlush(0);
        EXPECT_NE(receive(6000), -1) << "no answer to the reset pulse";
        ASSERT_EQ(ls->SetHandShake(4, 12), 0);
    }

    // One handshake try: '0', the 13 bytes of the version record, then its sum.
    void handshake()
    {
        platform::clock().sleepMs(50);
        cp->TXFlush();
        // A leftover byte would shift the whole record and spoil both the version and the sum.
        cp->RXFlush(0);
        send({'0'});
        std::vector<int> record;
        record.push_back(receive(2000));
        ASSERT_NE(record[0], -1) << "no handshake reply";
        for (int i = 1; i < 13; ++i) {
            record.push_back(receive(1000));
            ASSERT_NE(record.back(), -1) << "version record cut at byte " << i;
        }
        // The sum is read below with a single GetChar and not with receive, so it must have
        // arrived by the end of this pause.
        platform::clock().sleepMs(25);
        uint8_t sum = 0;
        // The cast keeps the sum modulo 256: 200 + 100 gives 44.
        for (int b : record)
            sum = static_cast<uint8_t>(sum + b);
        EXPECT_EQ(cp->GetChar(0), sum) << "version record sum";
        EXPECT_EQ((std::vector<int>{record[1], record[2], record[3], record[4]}), (std::vector<int>{0, 4, 3, 0}))
            << "firmware 4.30 by default";
    }

    QProcess sim_;
    std::optional<std::string> oldCom1_;
    std::unique_ptr<GFComWin3> sio;
    std::unique_ptr<GFSerial> cp;
    std::unique_ptr<GFLineStatus> ls;
    std::unique_ptr<GFDataFormat> df;
};

TEST_F(KitOnSimulator, ResetThenHandshakeAndAdapterIdAt9600)
{
    resetPulse();
    handshake();
    send({'2', 0xED, 0xFF});
    EXPECT_EQ(receive(1000), 0x06) << "acknowledge";
    EXPECT_EQ(receive(1000), 1) << "adapter id";
    // Here the timeout is the expected result: -1 after 100 ms of silence.
    EXPECT_EQ(receive(100), -1) << "stray bytes after the adapter id";
}

TEST_F(KitOnSimulator, RateChangeIsFollowedByTheSimulator)
{
    resetPulse();
    // '1' with index 4: 19200 baud; the PC side follows 25 ms later and confirms.
    send({'1', 4});
    platform::clock().sleepMs(25);
    cp->TXFlush();
    cp->RXFlush(0);
    ASSERT_EQ(df->BaudRate(19200), 19200);
    platform::clock().sleepMs(10);
    cp->TXFlush();
    cp->RXFlush(0);
    platform::clock().sleepMs(500);
    // The record can only arrive intact if the simulator has moved to 19200 as well.
    handshake();
}

}  // namespace
