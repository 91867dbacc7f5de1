// A block that takes longer on the line than the programmer's status wait: the real program at
// 9600 baud (from its settings file) downloads a Tektronix file of 14000 bytes, one block of about
// 14.6 s of line time, into sorvik-sim on a pty. sorvik-sim takes the bytes at the line's pace, so
// the program's 12000 ms status wait only starts once its output queue has drained; the download
// must end with the data in RAM and no "Comm Time-Out".
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

#include "pure/hexwriter.h"
#include "support/e2e_fixture.h"

namespace {

using testsupport::slurp;

class TransferE2E : public testsupport::E2EFixture {};

TEST_F(TransferE2E, ABlockLongerThanTheStatusWaitArrivesWhole)
{
    std::vector<uint8_t> data(14000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 13 + (i >> 7));
    std::string tek;
    for (size_t a = 0; a < data.size(); a += 32)
        tek += formats::tektronixRecord(static_cast<uint16_t>(a), data.data() + a, std::min<size_t>(32, data.size() - a));
    tek += formats::TEKTRONIX_END;
    const QString design = tmp.filePath("Long.tek");
    {
        QFile f(design);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tek.data(), static_cast<qint64>(tek.size()));
    }
    // COM1 at 9600 baud, as Save Settings writes it.
    {
        QFile ini(prog + "/SORVIK.INI");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("; Comm Port (0-COM1, 1-COM2, 2-COM3, 3-COM4)\r\n0\r\n; Baud Rate (1200 to 38400)\r\n9600\r\n"
                  "; Sound Flag (1-On, 0 - Off)\r\n1\r\n");
    }

    const QString ram = tmp.filePath("ram.bin");
    startSimulator({"--transcript", tmp.filePath("transcript.txt"), "--ram", ram});
    const std::string window = startAndWaitForTheProgrammer(app, {"-DZRS256", "-F" + design});
    ASSERT_FALSE(window.empty());

    const long long expected = setUpBytes("ZRSXXX.GTR", "ZRSALG1.ALG") + static_cast<long long>(data.size());
    long long last = -1;
    EXPECT_TRUE(simulatorQuietAfter(expected, last, 90000)) << "the simulator read " << last << " bytes";

    exitThroughTheMenu(app, window);
    stopSimulator();
    EXPECT_TRUE(ramHolds(ram, data));
    const std::string transcript = slurp(tmp.filePath("transcript.txt"));
    EXPECT_EQ(transcript.find("violation"), std::string::npos) << transcript.substr(0, 4000);
    // The program reads the RAM's checksum only after a download that succeeded: no time-out came.
    EXPECT_TRUE(QString::fromStdString(transcript).contains(QRegularExpression(R"(PC->SIM\s+4B 'K'\s+9600)")))
        << transcript.substr(transcript.size() > 4000 ? transcript.size() - 4000 : 0);
}

}  // namespace
