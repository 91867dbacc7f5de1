// The desk of the end-to-end tests and benchmarks: the real sorvikw in a real X window (Xvfb,
// driven with xdotool) against sorvik-sim on a pty, in a program directory of its own. Every wait
// is bounded and every child is killed when the desk goes. No test framework here, so that the
// benchmarks use it too (tests/support/e2e_bench.h puts the GoogleTest fixture on it).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.h"

namespace e2e {

inline const QString kSim = QStringLiteral(SORVIK_BINARY_DIR "/bin/sorvik-sim");
inline const QString kProgDir = QStringLiteral(SORVIK_PROGDIR);
inline const QString kCaption = QStringLiteral("Dovrel Sorvik Programmer");

inline uint64_t nowMs() { return platform::clock().nowMs(); }

// Polls cond every 20 ms until it holds or ms have passed.
inline bool waitFor(const std::function<bool()>& cond, int ms)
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

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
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

inline std::string slurp(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

// Processor time a process has used, in clock ticks.
inline long cpuTicks(qint64 pid)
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

// The share of one core a process used over ms milliseconds from now.
inline double cpuShare(qint64 pid, int ms)
{
    const long before = cpuTicks(pid);
    platform::clock().sleepMs(static_cast<uint64_t>(ms));
    const long after = cpuTicks(pid);
    if (before < 0 || after < 0)
        return -1;
    return static_cast<double>(after - before) / (ms / 1000.0 * static_cast<double>(sysconf(_SC_CLK_TCK)));
}

class Desktop {
public:
    ~Desktop() { stopAll(); }

    // Starts Xvfb, lays out the program directory and starts sorvik-sim with these options: "" when
    // all stand, else what did not.
    std::string startDesk(const QStringList& simOptions)
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            return "Xvfb or xdotool is not installed";
        if (!QFileInfo(kProgDir + "/sorvikw").isExecutable())
            return "sorvikw is not built";
        if (!tmp.isValid())
            return "no temporary directory";
        startXvfb();
        if (display < 0)
            return "no free display for Xvfb";
        if (!copyProgramDirectory())
            return "the program directory cannot be laid out";
        runtime = tmp.filePath("runtime");
        if (::mkdir(runtime.toLocal8Bit().constData(), 0700) != 0)
            return "no run-time directory";
        link = tmp.filePath("com1");
        sim.process.start(kSim, QStringList{"--link", link, "--transcript", tmp.filePath("transcript.txt")} + simOptions);
        if (!sim.process.waitForStarted(5000) || !waitFor([&] { return QFileInfo::exists(link); }, 10000))
            return "sorvik-sim did not start: " + sim.output();
        return {};
    }

    void stopAll()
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
    bool copyProgramDirectory()
    {
        prog = tmp.filePath("prog");
        if (!QDir().mkpath(prog))
            return false;
        for (const QFileInfo& f : QDir(kProgDir).entryInfoList(QDir::Files)) {
            if (f.fileName() == "SORVIK.INI" || f.fileName() == "TRACE.TXT")
                continue;
            if (!QFile::copy(f.filePath(), prog + "/" + f.fileName()))
                return false;
        }
        return true;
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

    bool startProgram(Child& child, const QStringList& args)
    {
        child.process.setProcessEnvironment(environment());
        child.process.setWorkingDirectory(prog);
        child.process.start(prog + "/sorvikw", args);
        return child.process.waitForStarted(5000);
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
    void key(const QString& keys) { xdotool({"key", "--clearmodifiers", keys}); }
    void type(const QString& text) { xdotool({"type", "--delay", "20", text}); }

    // The ids of the windows titled like the program (its frame, its dialogs and message boxes).
    std::vector<std::string> windowsTitledLikeUs() { return windowsNamed("^" + kCaption + "$"); }
    std::vector<std::string> windowsNamed(const QString& pattern)
    {
        std::vector<std::string> ids;
        for (const QString& l : QString::fromStdString(xdotool({"search", "--name", pattern})).split('\n'))
            if (!l.trimmed().isEmpty())
                ids.push_back(l.trimmed().toStdString());
        return ids;
    }
    // Waits until a window of this title is shown (or gone).
    bool windowNamed(const QString& title, bool shown, int ms = 20000)
    {
        return waitFor([&] { return windowsNamed("^" + title + "$").empty() != shown; }, ms);
    }

    std::string trace() const { return slurp(prog + "/TRACE.TXT"); }

    // Started with -T and args: the frame's window id once it is up and the first programmer
    // search has ended; "" when that did not happen.
    std::string startAndWaitForTheProgrammer(Child& child, const QStringList& args = {})
    {
        if (!startProgram(child, QStringList{"-T"} + args))
            return {};
        std::string window;
        waitFor(
            [&] {
                const auto ids = windowsTitledLikeUs();
                window = ids.empty() ? "" : ids.front();
                return !window.empty() || !child.running();
            },
            30000);
        if (window.empty())
            return {};
        if (!waitFor([&] { return trace().find("  End - initProgrammer ()") != std::string::npos; }, 30000))
            return {};
        return window;
    }

    QTemporaryDir tmp;
    int display = -1;
    QString prog, runtime, link;
    Child xvfb, sim, app, second, cover;
};

}  // namespace e2e
