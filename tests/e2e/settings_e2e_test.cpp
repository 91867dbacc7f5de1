// The real program with its settings file: Options > Communications sets COM1 at 19200 (the
// programmer is reset and brought to that rate at once), File > Save Settings writes it, and the
// next start goes straight to COM1 at 19200 without the AUTO climb.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <string>

#include "platform/clock.h"
#include "support/e2e_fixture.h"

namespace {

using testsupport::slurp;
using testsupport::Child;
using testsupport::waitFor;

class SettingsE2E : public testsupport::E2EFixture {};

// The rate commands in a transcript ('1' and its parameter byte) as "index@rate" texts.
QStringList rateCommands(const std::string& transcript)
{
    static const QRegularExpression re(R"(PC->SIM\s+31 '1'\s+(\d+)\s*\n[^\n]*PC->SIM\s+([0-9A-F]{2}) '.'\s+\d+)");
    QStringList out;
    auto it = re.globalMatch(QString::fromStdString(transcript));
    while (it.hasNext()) {
        const auto m = it.next();
        out << QStringLiteral("%1@%2").arg(m.captured(2).toInt(nullptr, 16)).arg(m.captured(1));
    }
    return out;
}

bool handshakeAt(const std::string& transcript, int rate)
{
    return QString::fromStdString(transcript)
        .contains(QRegularExpression(QStringLiteral(R"(PC->SIM\s+30 '0'\s+%1\s*\n[^\n]*SIM->PC\s+01 '.'\s+%1)").arg(rate)));
}

TEST_F(SettingsE2E, SavedPortAndRateAreUsedByTheNextStart)
{
    const std::string window = startAndWaitForTheProgrammer(app);
    ASSERT_FALSE(window.empty());
    xdotool({"windowfocus", "--sync", QString::fromStdString(window)});

    // Options > Communications: the rate list has the focus; 19200 is five below AUTO, COM1 one below.
    keys({"alt+o", "c"});
    ASSERT_TRUE(waitForWindow("Communications"));
    keys({"Down", "Down", "Down", "Down", "Down", "Tab", "Down", "Return"});
    ASSERT_TRUE(waitFor([&] { return windowsTitled("Communications").empty(); }, 10000));
    platform::clock().sleepMs(2000);  // the link is re-opened at the new rate

    // File > Save Settings, then File > Exit.
    xdotool({"windowfocus", "--sync", QString::fromStdString(window)});
    keys({"alt+f", "s"});
    const QString ini = prog + "/SORVIK.INI";
    ASSERT_TRUE(waitFor([&] { return slurp(ini).find("19200") != std::string::npos; }, 10000)) << slurp(ini);
    platform::clock().sleepMs(500);
    EXPECT_EQ(slurp(ini), "; Comm Port (0-COM1, 1-COM2, 2-COM3, 3-COM4)\r\n0\r\n; Baud Rate (1200 to 38400)\r\n19200\r\n"
                          "; Sound Flag (1-On, 0 - Off)\r\n1\r\n");
    keys({"alt+f", "x"});
    ASSERT_TRUE(app.finished(20000)) << "still running after File > Exit";
    EXPECT_EQ(app.process.exitCode(), 0);

    // The first run climbed to 38400 and then, after the dialog, was told 19200 after a reset.
    stopSimulator();
    const std::string first = slurp(tmp.filePath("transcript.txt"));
    EXPECT_EQ(rateCommands(first), (QStringList{"4@9600", "5@19200", "4@9600"})) << first;
    EXPECT_TRUE(handshakeAt(first, 19200)) << first;

    // The second start reads the file and goes straight to 19200 on COM1.
    startSimulator({"--transcript", tmp.filePath("transcript2.txt")});
    QFile::remove(prog + "/TRACE.TXT");
    Child next;
    const std::string again = startAndWaitForTheProgrammer(next);
    ASSERT_FALSE(again.empty());
    EXPECT_NE(trace().find("  After reading ini file. iniFile=1"), std::string::npos) << trace();
    next.stop();
    stopSimulator();
    const std::string second = slurp(tmp.filePath("transcript2.txt"));
    EXPECT_EQ(rateCommands(second), QStringList{"4@9600"}) << second;
    EXPECT_TRUE(handshakeAt(second, 19200)) << second;
    EXPECT_FALSE(handshakeAt(second, 38400)) << second;
}

}  // namespace
