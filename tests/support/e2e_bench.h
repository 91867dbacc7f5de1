// The bench of the end-to-end tests: the real sorvikw in a real X window (Xvfb, driven with
// xdotool) against sorvik-sim on a pty, in a program directory of its own without a settings file.
// Every step is bounded; every child process is killed when the bench goes.
//
//   class MyE2E : public testsupport::E2EBench {};
//   TEST_F(MyE2E, ...) { const std::string w = startAndWaitForTheProgrammer(app, {"-T"}); ... }
#pragma once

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
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/clock.h"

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

class E2EBench : public testing::Test {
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
        QStringList args{"--link", link, "--transcript", tmp.filePath("transcript.txt")};
        args << simulatorOptions();
        sim.process.start(kSim, args);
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

    // Options of sorvik-sim besides its link and transcript.
    virtual QStringList simulatorOptions() const { return {}; }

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

    // The windows whose title is exactly title, as xdotool lists them.
    std::vector<std::string> windowsTitled(const QString& title)
    {
        std::vector<std::string> ids;
        for (const QString& l : QString::fromStdString(xdotool({"search", "--name", "^" + title + "$"})).split('\n'))
            if (!l.trimmed().isEmpty())
                ids.push_back(l.trimmed().toStdString());
        return ids;
    }
    std::vector<std::string> windowsTitledLikeUs() { return windowsTitled(kCaption); }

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

    // Started with -T (and args): the window is up and the first programmer search has ended.
    std::string startAndWaitForTheProgrammer(Child& child, const QStringList& args = {})
    {
        startProgram(child, QStringList{"-T"} << args);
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

    // File > Exit from the keyboard; true when the program then ended with status 0.
    bool exitThroughTheMenu(Child& child, const std::string& window)
    {
        xdotool({"windowfocus", "--sync", QString::fromStdString(window)});
        xdotool({"key", "alt+f"});
        platform::clock().sleepMs(300);
        xdotool({"key", "x"});
        if (!child.finished(20000)) {
            ADD_FAILURE() << "still running after File > Exit";
            return false;
        }
        return child.process.exitStatus() == QProcess::NormalExit && child.process.exitCode() == 0;
    }

    // Stops the simulator; the transcript of the session it wrote.
    std::string simulatorTranscript()
    {
        sim.process.terminate();
        EXPECT_TRUE(sim.finished(10000));
        return slurp(tmp.filePath("transcript.txt"));
    }

    QTemporaryDir tmp;
    int display = -1;
    QString prog, runtime, link;
    Child xvfb, sim, app, second, cover;
};

}  // namespace testsupport
