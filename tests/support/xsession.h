// End-to-end helpers: a child process that is always gone with its object, a bounded wait, and an
// Xvfb display of its own (Xvfb picks a free display and names it) with xdotool to drive it.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace testsupport {

// Polls cond every 20 ms until it holds or ms have passed.
inline bool waitUntil(const std::function<bool()>& cond, int ms)
{
    const uint64_t deadline = platform::clock().nowMs() + static_cast<uint64_t>(ms);
    while (platform::clock().nowMs() < deadline) {
        if (cond())
            return true;
        platform::clock().sleepMs(20);
    }
    return cond();
}

class ChildProcess {
public:
    ChildProcess() { process.setProcessChannelMode(QProcess::MergedChannels); }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(3000);
    }
    bool running() { return !process.waitForFinished(0) && process.state() != QProcess::NotRunning; }
    // True when it ended within ms.
    bool finished(int ms) { return process.state() == QProcess::NotRunning || process.waitForFinished(ms); }
    std::string output() { return process.readAll().toStdString(); }

    QProcess process;
};

class XSession {
public:
    // Starts Xvfb; display() is -1 when it could not.
    void start()
    {
        xvfb_.process.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb_.process.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (!xvfb_.process.waitForStarted(5000))
            return;
        QByteArray out;
        waitUntil(
            [&] {
                xvfb_.process.waitForReadyRead(20);
                out += xvfb_.process.readAllStandardOutput();
                return out.contains('\n') || !xvfb_.running();
            },
            10000);
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (ok && n >= 0 && xvfb_.running())
            display_ = n;
        else
            xvfb_.stop();
    }
    void stop() { xvfb_.stop(); }
    int display() const { return display_; }
    QString displayName() const { return QStringLiteral(":%1").arg(display_); }

    // xdotool on this display; its output, trimmed.
    std::string xdotool(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", displayName());
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(1000);
            return {};
        }
        return p.readAllStandardOutput().trimmed().toStdString();
    }
    // The ids xdotool's search prints, one per line.
    std::vector<std::string> search(const QStringList& args) const
    {
        std::vector<std::string> ids;
        for (const QString& l : QString::fromStdString(xdotool(QStringList{"search"} + args)).split('\n'))
            if (!l.trimmed().isEmpty())
                ids.push_back(l.trimmed().toStdString());
        return ids;
    }

private:
    ChildProcess xvfb_;
    int display_ = -1;
};

}  // namespace testsupport
