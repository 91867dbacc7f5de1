// The real program in a real X window: sorvikw under Xvfb against sorvik-sim on a pty finds the
// programmer with no settings file (AUTO port, AUTO baud, up to 38400), idles without using the
// processor, ends through File > Exit with status 0 and leaves its trace; a second copy brings
// the first to the front and ends with status 1. Every step is bounded; every child is killed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <string>
#include <vector>

#include <unistd.h>

#include "platform/clock.h"
#include "support/e2e_fixture.h"
#include "support/trace_checks.h"

namespace {

using testsupport::slurp;
using testsupport::waitFor;
using testsupport::inOrder;
using testsupport::traceTexts;

using testsupport::cpuTicks;

class EntryE2E : public testsupport::E2EFixture {
protected:
    // The top-level windows that have a name, topmost first.
    std::vector<std::string> stacking()
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("xwininfo", {"-root", "-children", "-int"});
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(1000);
            return {};
        }
        static const QRegularExpression line(R"(^\s+(\d+) "[^"]+":)");
        std::vector<std::string> ids;
        for (const QString& l : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n'))
            if (const auto m = line.match(l); m.hasMatch())
                ids.push_back(m.captured(1).toStdString());
        return ids;
    }
    long position(const std::string& window)
    {
        const auto ids = stacking();
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == window)
                return static_cast<long>(i);
        return -1;
    }
};

TEST_F(EntryE2E, FindsTheProgrammerIdlesQuietlyAndExitsThroughTheMenu)
{
    const std::string window = startAndWaitForTheProgrammer(app);
    ASSERT_FALSE(window.empty());

    // Idle: the loop sleeps between polls of the line.
    const long before = cpuTicks(app.process.processId());
    platform::clock().sleepMs(2000);
    const long after = cpuTicks(app.process.processId());
    ASSERT_GE(before, 0);
    const double share = static_cast<double>(after - before) / (2.0 * static_cast<double>(sysconf(_SC_CLK_TCK)));
    EXPECT_LT(share, 0.05) << "processor share while idle";

    // File > Exit from the keyboard.
    xdotool({"windowfocus", "--sync", QString::fromStdString(window)});
    xdotool({"key", "alt+f"});
    platform::clock().sleepMs(300);
    xdotool({"key", "x"});
    ASSERT_TRUE(app.finished(20000)) << "still running after File > Exit";
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process.exitCode(), 0);

    // The programmer answered the handshake at 38400 baud.
    sim.process.terminate();
    ASSERT_TRUE(sim.finished(10000));
    const std::string transcript = slurp(tmp.filePath("transcript.txt"));
    EXPECT_TRUE(QString::fromStdString(transcript)
                    .contains(QRegularExpression(R"(PC->SIM\s+30 '0'\s+38400\s*\n[^\n]*SIM->PC\s+01 '.'\s+38400)")))
        << transcript;

    const auto texts = traceTexts(trace());
    EXPECT_TRUE(inOrder(texts, testsupport::startAndExitTrace()));
    EXPECT_TRUE(inOrder(texts, {"  Start - findProgrammer ()", "  STATUSLINE ->  Trying 38400 Baud on COM1",
                                "  End - findProgrammer ()"}));
}

TEST_F(EntryE2E, SecondCopyBringsTheFirstToTheFrontAndEnds)
{
    const std::string window = startAndWaitForTheProgrammer(app);
    ASSERT_FALSE(window.empty());

    // Another program's window over the first copy's.
    if (QStandardPaths::findExecutable("xmessage").isEmpty())
        GTEST_SKIP() << "xmessage is not installed";
    cover.process.setProcessEnvironment(environment());
    cover.process.start("xmessage", {"-geometry", "700x500+0+0", "cover"});
    ASSERT_TRUE(cover.process.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return stacking().size() > 1 && stacking().front() != window; }, 10000));
    ASSERT_GT(position(window), 0) << "the first copy is covered";

    startProgram(second, {});
    ASSERT_TRUE(second.finished(20000)) << "the second copy still runs";
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 1);
    EXPECT_EQ(windowsTitledLikeUs().size(), 1u) << "the second copy showed a window";
    EXPECT_TRUE(waitFor([&] { return !stacking().empty() && stacking().front() == window; }, 5000))
        << "the first copy did not come to the front";
    EXPECT_TRUE(app.running());
}

}  // namespace
