// The link's byte wait on the real clock and a real line (a pty, the test keeping the programmer's
// end silent): the wait sleeps until something can change its outcome and then ends at once, for a
// byte on the line, for Esc from the window system, and for the moment the operation Timer runs out,
// without polling in between.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include "app/frame.h"
#include "app/globals.h"
#include "app/timer.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/observer.h"
#include "platform/resource.h"
#include "platform/serialdevice.h"
#include "platform/serialkit.h"
#include "platform/system.h"
#include "pure/textutil.h"
#include "resources/modules.h"
#include "support/process_helpers.h"

namespace {

using testsupport::EnvSetting;

long voluntarySwitches()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

// Answers the time-out message with OK, as the operator would.
class OkOperator : public platform::UiObserver {
public:
    void dialogShown(TDialog& dialog) override { ::PostMessage(&dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)); }
};

class LinkRealTime : public testing::Test {
protected:
    void SetUp() override
    {
        platform::setClock(nullptr);
        platform::installInputWatch();
        platform::setSerialDeviceFactory({});
        platform::resetMessageQueue();
        platform::resetKeyState();
        int slave = -1;
        char name[256] = {};
        ASSERT_EQ(::openpty(&master_, &slave, name, nullptr, nullptr), 0);
        termios raw{};
        ::tcgetattr(master_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master_, TCSANOW, &raw);
        ::close(slave);
        env_.push_back(std::make_unique<EnvSetting>("SORVIK_COM1", std::string(name)));
        for (const char* v : {"SORVIK_COM2", "SORVIK_COM3", "SORVIK_COM4"})
            env_.push_back(std::make_unique<EnvSetting>(v, std::string("none")));

        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QFile::copy(SORVIK_SOURCE_DIR "/data/SORVIK.DB", dir_.filePath("SORVIK.DB")));
        oldDir_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        copyText(startDir, dir_.path().toLocal8Bit().constData());
        argTrace = 0;
        platform::res::setModule(&sorvikwResources());
        ASSERT_EQ(platform::runCatchingExit([&] { frame_ = std::make_unique<TFrame>(nullptr, nullptr, nullptr, false); }), -1);
        ASSERT_EQ(frame_->initComm(0), 1);
        platform::setUiObserver(&op_);
    }
    void TearDown() override
    {
        platform::setUiObserver(nullptr);
        if (waker_.joinable())
            waker_.join();
        frame_.reset();
        QDir::setCurrent(oldDir_);
        if (master_ >= 0)
            ::close(master_);
        platform::resetKeyState();
        platform::resetMessageQueue();
        env_.clear();
    }

    int master_ = -1;
    QTemporaryDir dir_;
    QString oldDir_;
    std::vector<std::unique_ptr<EnvSetting>> env_;
    std::unique_ptr<TFrame> frame_;
    OkOperator op_;
    std::thread waker_;
};

TEST_F(LinkRealTime, ByteWaitSleepsUntilAByteEscOrTheTimeOut)
{
    enum class Event { Byte, Esc, None };
    struct Case {
        const char* name;
        Event event;  // what happens 300 ms into the wait
        double timerSeconds;
        short want;
        uint64_t minMs, maxMs;
    };
    const Case cases[] = {
        {"a byte arrives", Event::Byte, 40, 0x42, 250, 1500},
        {"Esc is pressed", Event::Esc, 40, RX_ABORTED, 250, 1500},
        // Whole calendar seconds: a limit of 2 runs out after more than 1 and at most 2 seconds.
        {"the Timer runs out", Event::None, 2, RX_ABORTED, 950, 2500},
    };
    QWidget keyTarget;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::resetKeyState();
        frame_->abortFlag = 0;
        frame_->timer->endTimer();
        frame_->timer->startTimer(c.timerSeconds);
        waker_ = std::thread([&, event = c.event] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (event == Event::Byte) {
                const unsigned char b = 0x42;
                EXPECT_EQ(::write(master_, &b, 1), 1);
            } else if (event == Event::Esc) {
                QCoreApplication::postEvent(&keyTarget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
        });
        const long switches = voluntarySwitches();
        const uint64_t t0 = platform::clock().nowMs();
        const short got = frame_->rxChar();
        const uint64_t elapsed = platform::clock().nowMs() - t0;
        const long slept = voluntarySwitches() - switches;
        waker_.join();
        frame_->timer->endTimer();

        EXPECT_EQ(got, c.want);
        EXPECT_GE(elapsed, c.minMs);
        EXPECT_LE(elapsed, c.maxMs);
        // It sleeps a few times (once per calendar second while the Timer counts); a wait that
        // polled in 20 ms slices would have gone to sleep 15 times or more in 300 ms.
        EXPECT_LE(slept, 6 + static_cast<long>(elapsed / 1000) * 2) << "times the wait went to sleep";
    }
}

// The device operations' byte wait with their gauge open: a step every half second while nothing
// comes, and a byte taken as soon as it arrives, not at the end of the step.
TEST_F(LinkRealTime, OperationWaitStepsItsGaugeAndTakesTheByteAtOnce)
{
    frame_->openScale(100);
    frame_->timer->startTimer(40);
    waker_ = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        const unsigned char b = 0x42;
        EXPECT_EQ(::write(master_, &b, 1), 1);
    });
    const long switches = voluntarySwitches();
    const uint64_t t0 = platform::clock().nowMs();
    frame_->waitForByte();
    const uint64_t elapsed = platform::clock().nowMs() - t0;
    const long slept = voluntarySwitches() - switches;
    waker_.join();

    EXPECT_EQ(frame_->rxChar(), 0x42);
    EXPECT_GE(elapsed, 1150u);
    EXPECT_LE(elapsed, 1450u) << "the byte waited for the end of the gauge step";
    EXPECT_EQ(frame_->gaugeCount, 3u) << "steps at 0, 0.5 and 1 s";
    // Two gauge steps and about one calendar second of the Timer in 1.2 s.
    EXPECT_LE(slept, 10) << "times the wait went to sleep";
    frame_->timer->endTimer();
    frame_->closeScale(0);
}

}  // namespace
