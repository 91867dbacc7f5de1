// Readers for the program's trace file: the texts of its lines without their stamps, and a check
// that wanted lines come in order.
#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <string>
#include <vector>

namespace testsupport {

// The texts of the trace's lines without their stamps; every line must carry one.
inline std::vector<std::string> traceTexts(const std::string& trace)
{
    static const QRegularExpression stamp(R"(^\d\d/\d\d/\d{4}-\d\d:\d\d:\d\d-> )");
    std::vector<std::string> texts;
    for (const QString& l : QString::fromStdString(trace).split("\r\n", Qt::SkipEmptyParts)) {
        const auto m = stamp.match(l);
        EXPECT_TRUE(m.hasMatch()) << l.toStdString();
        texts.push_back(l.mid(m.capturedLength()).toStdString());
    }
    return texts;
}

// True when want appears in have in this order (other entries may come between).
inline ::testing::AssertionResult inOrder(const std::vector<std::string>& have, const std::vector<std::string>& want)
{
    size_t at = 0;
    for (const std::string& w : want) {
        while (at < have.size() && have[at] != w)
            ++at;
        if (at == have.size())
            return ::testing::AssertionFailure() << "missing or out of order: '" << w << "'";
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The trace of a run that starts without a settings file, finds the programmer and is told to
// exit, in order (the lines the program writes between these are not part of it).
inline const std::vector<std::string>& startAndExitTrace()
{
    static const std::vector<std::string> lines = {
        "START -> app.run ()",
        "  Start - TApp::InitMainWindow ()",
        "  Enabling CTL3D",
        " Start - Building TFrame",
        "  stackAvail=0",
        "  Device DB Loaded",
        "  Timer initialized",
        "  Printer initialized",
        "  Before reading ini file",
        "  After reading ini file. iniFile=0",
        "  Checking number of ports",
        "  Number of ports = 1",
        "  stackAvail=0",
        " End - Building TFrame",
        "  Creating status bar",
        "  Creating control bar",
        "  Inserting sb and cb to framewindow",
        "  Assigning main window - SetMainWindow ()",
        "  Assigning menu",
        "  Setting the dovrel icon",
        "  Setting the title",
        "  End - TApp::InitMainWindow ()",
        "  Post Initialize Message",
        "  stackAvail=0",
        "  Start - initProgrammer ()",
        "  Start - findProgrammer ()",
        "  End - findProgrammer ()",
        "  End - initProgrammer ()",
        "quitPending==TRUE",
        "PostQuitMessage",
        " Start - Deleting TFrame",
        " End - Deleting TFrame",
        "END -> app.run ()",
    };
    return lines;
}

}  // namespace testsupport
