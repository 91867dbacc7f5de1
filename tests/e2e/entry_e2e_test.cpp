// The real program in a real X window: sorvikw under Xvfb against sorvik-sim on a pty finds the
// programmer with no settings file (AUTO port, AUTO baud, up to 38400), idles without using the
// processor, ends through File > Exit with status 0 and leaves its trace; a second copy brings
// the first to the front and ends with status 1; a termination signal ends both programs as their
// own exit does, also at a dialog or in the middle of the programmer search, leaving no socket and
// no lock file behind. Every step is bounded; every child is stopped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.h"
#include "support/trace_checks.h"

namespace {

const QString kSim = QStringLiteral(SORVIK_BINARY_DIR "/bin/sorvik-sim");
const QString kProgDir = QStringLiteral(SORVIK_PROGDIR);
const QString kCaption = QStringLiteral("Dovrel Sorvik Programmer");

uint64_t nowMs() { return platform::clock().nowMs(); }

// Polls cond every 20 ms until it holds or ms have passed.
bool waitFor(const std::function<bool()>& cond, int ms)
{
    const uint64_t deadline = nowMs() + static_cast<uint64_t>(ms);
    while (nowMs() < deadline) {
        if (cond())
            return true;
        platform::clock().sleepMs(20);
    }
    return cond();
}

// A child process that is always gone when the object goes.
class Child {
public:
    Child() { process.setProcessChannelMode(QProcess::MergedChannels); }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Asks politely first, so the program's own end removes its socket and lock file.
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (process.waitForFinished(5000))
            return;
        process.kill();
        process.waitForFinished(3000);
    }
    bool running() { return !process.waitForFinished(0) && process.state() != QProcess::NotRunning; }
    // Waits for the end; true when it ended within ms.
    bool finished(int ms) { return process.state() == QProcess::NotRunning || process.waitForFinished(ms); }
    std::string output() { return process.readAll().toStdString(); }

    QProcess process;
};

std::string slurp(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

using testsupport::inOrder;
using testsupport::traceTexts;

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

class EntryE2E : public testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(QFileInfo(kProgDir + "/sorvikw").isExecutable());
        ASSERT_TRUE(tmp.isValid());
        startXvfb();
        ASSERT_GE(display, 0) << "no free display for Xvfb";
        copyProgramDirectory();
        runtime = tmp.filePath("runtime");
        ASSERT_EQ(::mkdir(runtime.toLocal8Bit().constData(), 0700), 0);

        link = tmp.filePath("com1");
        sim.process.start(kSim, QStringList{"--link", link, "--transcript", tmp.filePath("transcript.txt")} + simOptions);
        ASSERT_TRUE(sim.process.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(link); }, 10000)) << sim.output();
    }

    void TearDown() override
    {
        second.stop();
        cover.stop();
        app.stop();
        sim.stop();
        xvfb.stop();
    }

    void startXvfb()
    {
        // Xvfb picks a free display itself and names it on stdout once it is ready, so tests that
        // start together never race for one display.
        xvfb.process.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb.process.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (!xvfb.process.waitForStarted(5000))
            return;
        QByteArray out;
        waitFor([&] {
            xvfb.process.waitForReadyRead(20);
            out += xvfb.process.readAllStandardOutput();
            return out.contains('\n') || !xvfb.running();
        }, 10000);
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (ok && n >= 0 && xvfb.running())
            display = n;
        else
            xvfb.stop();
    }

    // A program directory of our own: the program and its data files, no settings file.
    void copyProgramDirectory()
    {
        prog = tmp.filePath("prog");
        ASSERT_TRUE(QDir().mkpath(prog));
        for (const QFileInfo& f : QDir(kProgDir).entryInfoList(QDir::Files)) {
            if (f.fileName() == "SORVIK.INI" || f.fileName() == "TRACE.TXT")
                continue;
            ASSERT_TRUE(QFile::copy(f.filePath(), prog + "/" + f.fileName())) << f.fileName().toStdString();
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SORVIK_COM1", link);
        env.insert("SORVIK_COM2", "none");
        env.insert("SORVIK_COM3", "none");
        env.insert("SORVIK_COM4", "none");
        env.insert("DISPLAY", QStringLiteral(":%1").arg(display));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("SORVIK_RUNTIME_DIR", runtime);
        return env;
    }

    void startProgram(Child& child, const QStringList& args)
    {
        child.process.setProcessEnvironment(environment());
        child.process.setWorkingDirectory(prog);
        child.process.start(prog + "/sorvikw", args);
        ASSERT_TRUE(child.process.waitForStarted(5000));
    }

    // xdotool on our display; its output, trimmed.
    std::string xdotool(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QStringLiteral(":%1").arg(display));
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(1000);
            return {};
        }
        return p.readAllStandardOutput().trimmed().toStdString();
    }

    std::vector<std::string> windowsTitledLikeUs()
    {
        std::vector<std::string> ids;
        for (const QString& l : QString::fromStdString(xdotool({"search", "--name", "^" + kCaption + "$"})).split('\n'))
            if (!l.trimmed().isEmpty())
                ids.push_back(l.trimmed().toStdString());
        return ids;
    }

    std::string trace() const { return slurp(prog + "/TRACE.TXT"); }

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

    // Started with -T: the window is up and the first programmer search has ended.
    std::string startAndWaitForTheProgrammer(Child& child)
    {
        startProgram(child, {"-T"});
        std::string window;
        EXPECT_TRUE(waitFor(
            [&] {
                const auto ids = windowsTitledLikeUs();
                window = ids.empty() ? "" : ids.front();
                return !window.empty() || !child.running();
            },
            30000));
        EXPECT_FALSE(window.empty()) << "no window; program said: " << child.output();
        EXPECT_TRUE(waitFor([&] { return trace().find("  End - initProgrammer ()") != std::string::npos; }, 30000))
            << trace();
        return window;
    }

    // The serial lock file QSerialPort keeps for a port path while it is open.
    static bool lockFileExists(const QString& port)
    {
        const QString name = "LCK.." + QString(port).replace('/', '_');
        return QFileInfo::exists("/var/lock/" + name) || QFileInfo::exists("/run/lock/" + name);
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

    // What the run-time directory holds, sockets included.
    std::string runtimeEntries() const
    {
        return QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden).join(' ').toStdString();
    }

    QStringList simOptions;
    QTemporaryDir tmp;
    int display = -1;
    QString prog, runtime, link;
    Child xvfb, sim, app, second, cover;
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

struct SignalCase {
    const char* name;
    int signal;
    bool simulatorStopsOnIt;  // sorvik-sim ends on SIGTERM and SIGINT
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EntrySignalE2E : public EntryE2E, public testing::WithParamInterface<SignalCase> {};

TEST_P(EntrySignalE2E, EndsAsFileExitDoesAndLeavesNothingBehind)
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

INSTANTIATE_TEST_SUITE_P(Signals, EntrySignalE2E,
                         testing::Values(SignalCase{"Terminate", SIGTERM, true}, SignalCase{"Interrupt", SIGINT, true},
                                         SignalCase{"HangUp", SIGHUP, false}),
                         [](const testing::TestParamInfo<SignalCase>& i) { return std::string(i.param.name); });

// A programmer that never answers: the search fails and the retry dialog waits for the operator.
class EntrySilentProgrammerE2E : public EntryE2E {
protected:
    void SetUp() override
    {
        simOptions = {"--silence"};
        EntryE2E::SetUp();
    }
};

TEST_F(EntrySilentProgrammerE2E, TerminationInTheSearchOrAtTheRetryDialogEndsTheProgram)
{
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
