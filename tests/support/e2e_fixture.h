// The end-to-end bench: the real sorvikw under Xvfb against sorvik-sim on a pty, in a program
// directory of its own, driven with xdotool. Every step is bounded; every child is stopped.
//
//   class MyE2E : public testsupport::E2EFixture {};
//   TEST_F(MyE2E, X) { const std::string w = startAndWaitForTheProgrammer(app); key(w, "alt+f"); ... }
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/clock.h"
#include "pure/hexwriter.h"

namespace testsupport {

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

    // Asks politely first, so a program's own end removes its socket and lock file.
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

// Bytes a process has read so far (all its descriptors), -1 when unknown.
inline long long bytesRead(qint64 pid)
{
    const std::string io = slurp(QStringLiteral("/proc/%1/io").arg(pid));
    const size_t at = io.find("rchar: ");
    return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

class E2EFixture : public testing::Test {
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
        startSimulator({"--transcript", tmp.filePath("transcript.txt")});
    }

    void TearDown() override
    {
        second.stop();
        cover.stop();
        app.stop();
        sim.stop();
        xvfb.stop();
    }

    // sorvik-sim on the bench's COM1 link with more options; a simulator still running is stopped
    // first (and writes its files).
    void startSimulator(const QStringList& options)
    {
        stopSimulator();
        sim.process.start(kSim, QStringList{"--link", link} + options);
        ASSERT_TRUE(sim.process.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(link); }, 10000)) << sim.output();
    }
    // Ends the simulator as SIGTERM does, so that it writes its transcript and RAM.
    void stopSimulator()
    {
        if (sim.process.state() == QProcess::NotRunning)
            return;
        sim.process.terminate();
        EXPECT_TRUE(sim.finished(10000));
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
        waitFor(
            [&] {
                xvfb.process.waitForReadyRead(20);
                out += xvfb.process.readAllStandardOutput();
                return out.contains('\n') || !xvfb.running();
            },
            10000);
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

    // Keys (xdotool names, one after the other) to the window that has the focus, with time for
    // the program to take each.
    void keys(const QStringList& names, int pauseMs = 250)
    {
        for (const QString& k : names) {
            xdotool({"key", k});
            platform::clock().sleepMs(static_cast<uint32_t>(pauseMs));
        }
    }
    // Text typed where the focus is.
    void type(const QString& text)
    {
        xdotool({"type", "--delay", "20", text});
        platform::clock().sleepMs(250);
    }

    std::vector<std::string> windowsTitled(const QString& caption)
    {
        std::vector<std::string> ids;
        for (const QString& l : QString::fromStdString(xdotool({"search", "--name", "^" + caption + "$"})).split('\n'))
            if (!l.trimmed().isEmpty())
                ids.push_back(l.trimmed().toStdString());
        return ids;
    }
    std::vector<std::string> windowsTitledLikeUs() { return windowsTitled(kCaption); }
    // Waits until a window of that caption is up; true when one came within ms.
    bool waitForWindow(const QString& caption, int ms = 10000)
    {
        return waitFor([&] { return !windowsTitled(caption).empty(); }, ms);
    }

    std::string trace() const { return slurp(prog + "/TRACE.TXT"); }

    // File > Exit from the keyboard in the window; the program ends with status 0.
    void exitThroughTheMenu(Child& child, const std::string& window)
    {
        xdotool({"windowfocus", "--sync", QString::fromStdString(window)});
        platform::clock().sleepMs(200);
        keys({"alt+f", "x"}, 300);
        ASSERT_TRUE(child.finished(20000)) << "still running after File > Exit";
        EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.process.exitCode(), 0);
    }
    // The simulator's RAM file (--ram, written when it stops) begins with data.
    static ::testing::AssertionResult ramHolds(const QString& ramFile, const std::vector<uint8_t>& data)
    {
        const std::string image = slurp(ramFile);
        if (image.size() < data.size())
            return ::testing::AssertionFailure() << "RAM file of " << image.size() << " bytes";
        if (!std::equal(data.begin(), data.end(), reinterpret_cast<const uint8_t*>(image.data())))
            return ::testing::AssertionFailure() << "RAM does not hold the file's data";
        return ::testing::AssertionSuccess();
    }

    // An Intel file of the data from address 0 (16 bytes a record) at path; false when it cannot
    // be written.
    static bool writeIntelFile(const QString& path, const std::vector<uint8_t>& data)
    {
        std::string hex;
        for (size_t i = 0; i < data.size(); i += 16)
            hex += formats::intelRecord(0, static_cast<uint16_t>(i), data.data() + i,
                                        static_cast<uint8_t>(std::min<size_t>(16, data.size() - i)));
        hex += ":00000001FF";
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(hex.data(), static_cast<qint64>(hex.size())) ==
                                                     static_cast<qint64>(hex.size());
    }

    // Waits until the simulator has read at least `bytes` in all and then been quiet for 1.5 s: an
    // exchange of that size is over. False (last holding what it read) when that did not come in ms.
    bool simulatorQuietAfter(long long bytes, long long& last, int ms = 60000)
    {
        last = -1;
        uint64_t quietSince = nowMs();
        return waitFor(
            [&] {
                const long long now = bytesRead(sim.process.processId());
                if (now != last) {
                    last = now;
                    quietSince = nowMs();
                }
                return now >= bytes && nowMs() - quietSince > 1500;
            },
            ms);
    }
    // The bytes of the device's configuration and algorithm files in the program directory.
    long long setUpBytes(const QString& gtr, const QString& alg) const
    {
        return QFile(prog + "/" + gtr).size() + QFile(prog + "/" + alg).size();
    }

    // Started with -T (and more options): the window is up and the first programmer search has ended.
    std::string startAndWaitForTheProgrammer(Child& child, const QStringList& options = {})
    {
        startProgram(child, QStringList{"-T"} + options);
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

    QTemporaryDir tmp;
    int display = -1;
    QString prog, runtime, link;
    Child xvfb, sim, app, second, cover;
};

}  // namespace testsupport
