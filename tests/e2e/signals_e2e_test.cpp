// A termination signal (SIGTERM, SIGINT, SIGHUP) ends sorvikw as File > Exit does, also in the
// middle of the programmer search or at the retry dialog: exit status 0, the trace's end, and no
// single-instance socket or serial lock file left behind; sorvik-sim ends on SIGTERM and SIGINT
// with its transcript written and its link removed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <ostream>
#include <string>

#include "support/e2e_fixture.h"
#include "support/trace_checks.h"

namespace {

using testsupport::Child;
using testsupport::inOrder;
using testsupport::slurp;
using testsupport::traceTexts;
using testsupport::waitFor;

class SignalE2E : public testsupport::E2EFixture {
protected:
    // The serial lock file QSerialPort keeps for a port path while it is open.
    static bool lockFileExists(const QString& port)
    {
        const QString name = "LCK.." + QString(port).replace('/', '_');
        return QFileInfo::exists("/var/lock/" + name) || QFileInfo::exists("/run/lock/" + name);
    }

    // What the run-time directory holds, sockets included.
    std::string runtimeEntries() const
    {
        return QDir(runtime)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
            .join(' ')
            .toStdString();
    }

    // True when a visible window of the process is a dialog (as the window system is told).
    bool showsDialog(qint64 pid)
    {
        const QString ids = QString::fromStdString(xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)}));
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
            QProcess p;
            p.setProcessEnvironment(environment());
            p.start("xprop", {"-id", id.trimmed(), "_NET_WM_WINDOW_TYPE"});
            if (!p.waitForFinished(5000)) {
                p.kill();
                p.waitForFinished(1000);
                continue;
            }
            if (p.readAllStandardOutput().contains("_NET_WM_WINDOW_TYPE_DIALOG"))
                return true;
        }
        return false;
    }
};

struct SignalCase {
    const char* name;
    int signal;
    bool simulatorStopsOnIt;  // sorvik-sim ends on SIGTERM and SIGINT
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalByNameE2E : public SignalE2E, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalByNameE2E, EndsAsFileExitDoesAndLeavesNothingBehind)
{
    const SignalCase& c = GetParam();
    ASSERT_FALSE(startAndWaitForTheProgrammer(app).empty());
    EXPECT_TRUE(lockFileExists(link));
    EXPECT_NE(runtimeEntries(), "") << "no single-instance socket while running";

    ASSERT_EQ(::kill(static_cast<pid_t>(app.process.processId()), c.signal), 0);
    ASSERT_TRUE(app.finished(20000)) << "still running after the signal";
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process.exitCode(), 0);
    EXPECT_TRUE(inOrder(traceTexts(trace()), {
                                                 "  End - initProgrammer ()",
                                                 "quitPending==TRUE",
                                                 " Start - Deleting TFrame",
                                                 "  End - deinitComm ()",
                                                 " End - Deleting TFrame",
                                                 "END -> app.run ()",
                                             }));
    EXPECT_EQ(runtimeEntries(), "");
    EXPECT_FALSE(lockFileExists(link));

    if (!c.simulatorStopsOnIt)
        return;
    ASSERT_EQ(::kill(static_cast<pid_t>(sim.process.processId()), c.signal), 0);
    ASSERT_TRUE(sim.finished(10000));
    EXPECT_EQ(sim.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the simulator's link is left";
    EXPECT_NE(slurp(tmp.filePath("transcript.txt")).find("PC->SIM"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalByNameE2E,
                         testing::Values(SignalCase{"Terminate", SIGTERM, true}, SignalCase{"Interrupt", SIGINT, true},
                                         SignalCase{"HangUp", SIGHUP, false}),
                         [](const testing::TestParamInfo<SignalCase>& i) { return std::string(i.param.name); });

TEST_F(SignalE2E, TerminationInTheSearchOrAtTheRetryDialogEndsTheProgram)
{
    // A programmer that never answers: the search fails and the retry dialog waits for the operator.
    startSimulator({"--silence"});
    struct Moment {
        const char* name;
        bool atTheDialog;
    };
    for (const Moment m : {Moment{"in the search", false}, Moment{"at the retry dialog", true}}) {
        SCOPED_TRACE(m.name);
        QFile::remove(prog + "/TRACE.TXT");
        Child program;
        startProgram(program, {"-T"});
        ASSERT_TRUE(waitFor([&] { return trace().find("  Start - findProgrammer ()") != std::string::npos; }, 30000));
        if (m.atTheDialog) {
            ASSERT_TRUE(waitFor([&] { return showsDialog(program.process.processId()); }, 60000));
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(program.process.processId()), SIGTERM), 0);
        ASSERT_TRUE(program.finished(20000)) << "still running after SIGTERM";
        EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process.exitCode(), 0);
        EXPECT_TRUE(inOrder(traceTexts(trace()), {
                                                     "quitPending==TRUE",
                                                     "  End - findProgrammer ()",
                                                     "  End - initProgrammer ()",
                                                     " End - Deleting TFrame",
                                                     "END -> app.run ()",
                                                 }));
        EXPECT_FALSE(lockFileExists(link));
        EXPECT_EQ(runtimeEntries(), "");
    }
}

}  // namespace
