// The real program set up from its command line: sorvikw -D<serial PROM> -F<Intel file> under
// Xvfb against sorvik-sim on a pty configures the programmer for the device, loads its algorithm
// and downloads the file, so that the simulator's RAM afterwards holds the file's data; File > Exit
// then ends the program with status 0.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "pure/hexwriter.h"
#include "support/e2e_fixture.h"
#include "support/trace_checks.h"

namespace {

using testsupport::bytesRead;
using testsupport::slurp;
using testsupport::waitFor;

class ConfigE2E : public testsupport::E2EFixture {};

TEST_F(ConfigE2E, CommandLineDeviceAndFileReachTheProgrammer)
{
    // 4 KB of data in Intel records, from address 0.
    std::vector<uint8_t> data(4096);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    const QString design = tmp.filePath("designs/Board.mcs");
    ASSERT_TRUE(writeIntelFile(design, data));

    const QString ram = tmp.filePath("ram.bin");
    startSimulator({"--transcript", tmp.filePath("transcript.txt"), "--ram", ram});
    const std::string window = startAndWaitForTheProgrammer(app, {"-DZRS256", "-F" + design});
    ASSERT_FALSE(window.empty());

    // The set-up and the download are done once the line has been quiet for a while after at least
    // the configuration, the algorithm and the data have crossed it.
    const long long expected = setUpBytes("ZRSXXX.GTR", "ZRSALG1.ALG") + static_cast<long long>(data.size());
    long long last = -1;
    EXPECT_TRUE(simulatorQuietAfter(expected, last)) << "the simulator read " << last << " bytes";

    exitThroughTheMenu(app, window);

    stopSimulator();
    EXPECT_TRUE(ramHolds(ram, data));
    const std::string transcript = slurp(tmp.filePath("transcript.txt"));
    EXPECT_NE(transcript.find("gate array configured with ZRSXXX"), std::string::npos);
    EXPECT_NE(transcript.find("algorithm ZRSALG1"), std::string::npos);
    EXPECT_EQ(transcript.find("violation"), std::string::npos) << transcript.substr(0, 4000);
    EXPECT_NE(trace().find("gatraFile->" + prog.toStdString() + "/ZRSXXX.GTR"), std::string::npos);
}

}  // namespace
