// The real program in a real X window: sorvikw under Xvfb against sorvik-sim on a pty finds the
// programmer with no settings file (AUTO port, AUTO baud, up to 38400), idles without using the
// processor, ends through File > Exit with status 0 and leaves its trace; a second copy brings
// the first to the front and ends with status 1. Every step is bounded; every child is killed.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStandardPaths>

#include <string>

#include <unistd.h>

#include "platform/clock.h"
#include "support/e2e_bench.h"
#include "support/trace_checks.h"

namespace {

using testsupport::Child;
using testsupport::inOrder;
using testsupport::slurp;
using testsupport::traceTexts;
using testsupport::waitFor;

// Processor time a process has used, in clock ticks.
long cpuTicks(qint64 pid)
{
    const std::string stat = slurp(QStringLiteral("/proc/%1/stat").arg(pid));
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    const QStringList f = QString::fromStdString(stat.substr(close + 2)).split(' ');
    // After the name: state is field 3 of the file, utime 14 and stime 15.
    if (f.size() < 13)
        return -1;
    return f[11].toLong() + f[12].toLong();
}

class EntryE2E : public testsupport::E2EBench {};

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
    EXPECT_TRUE(exitThroughTheMenu(app, window));

    // The programmer answered the handshake at 38400 baud.
    const std::string transcript = simulatorTranscript();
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
