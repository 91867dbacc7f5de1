// The real program with a profile: one run creates it through File > Profile > Create (device,
// option, design file, summary, name), the next loads it through File > Profile > Load, and the
// simulated programmer is then configured for the device and holds the design file's data.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "pure/hexwriter.h"
#include "support/e2e_fixture.h"

namespace {

using testsupport::bytesRead;
using testsupport::Child;
using testsupport::slurp;
using testsupport::waitFor;

class ProfileE2E : public testsupport::E2EFixture {
protected:
    void focus(const std::string& window)
    {
        xdotool({"windowfocus", "--sync", QString::fromStdString(window)});
        platform::clock().sleepMs(200);
    }
};

TEST_F(ProfileE2E, AProfileMadeInOneRunSetsTheProgrammerUpInTheNext)
{
    // 4 KB of data in Intel records from address 0.
    std::vector<uint8_t> data(4096);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
    const QString design = tmp.filePath("designs/Board.mcs");
    ASSERT_TRUE(writeIntelFile(design, data));

    // ---- the first run creates the profile ----
    const std::string window = startAndWaitForTheProgrammer(app);
    ASSERT_FALSE(window.empty());
    focus(window);
    keys({"alt+f", "p", "c"});
    ASSERT_TRUE(waitForWindow("Select Device")) << "no device dialog";
    type("S256");  // behind the "ZR" the dialog opens with
    keys({"Return"});
    ASSERT_TRUE(waitForWindow("Options Dialog"));
    keys({"Return"});  // Reset Polarity Active High
    ASSERT_TRUE(waitForWindow("Open File"));
    type(design);
    keys({"Return"});
    // The summary has the program's caption too.
    ASSERT_TRUE(waitFor([&] { return windowsTitledLikeUs().size() == 2; }, 10000)) << "no summary";
    keys({"Return"});
    ASSERT_TRUE(waitForWindow("Save Profile"));
    type("JOB");
    keys({"Return"});
    const QString profile = prog + "/JOB.PRO";
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string t = slurp(profile);
            return std::count(t.begin(), t.end(), '\n') == 13;
        },
        10000))
        << slurp(profile);
    const std::string text = slurp(profile);
    EXPECT_NE(text.find("\r\nZRSELK\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nZRS256\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n" + design.toStdString() + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nNO\r\n"), std::string::npos) << text;  // polarity HIGH
    platform::clock().sleepMs(500);
    exitThroughTheMenu(app, window);

    // ---- the next run loads it ----
    const QString ram = tmp.filePath("ram.bin");
    startSimulator({"--transcript", tmp.filePath("transcript2.txt"), "--ram", ram});
    QFile::remove(prog + "/TRACE.TXT");
    Child next;
    const std::string again = startAndWaitForTheProgrammer(next);
    ASSERT_FALSE(again.empty());
    const long long before = bytesRead(sim.process.processId());
    focus(again);
    keys({"alt+f", "p", "l"});
    ASSERT_TRUE(waitForWindow("Select Profile"));
    type("JOB.PRO");
    keys({"Return"});

    // Done once the configuration, the algorithm and the data have crossed and the line is quiet.
    const long long expected =
        before + setUpBytes("ZRSXXX.GTR", "ZRSALG1.ALG") + static_cast<long long>(data.size());
    long long last = -1;
    EXPECT_TRUE(simulatorQuietAfter(expected, last)) << "the simulator read " << last << " bytes";
    exitThroughTheMenu(next, again);

    stopSimulator();
    EXPECT_TRUE(ramHolds(ram, data));
    const std::string transcript = slurp(tmp.filePath("transcript2.txt"));
    EXPECT_NE(transcript.find("gate array configured with ZRSXXX"), std::string::npos);
    EXPECT_NE(transcript.find("algorithm ZRSALG1"), std::string::npos);
    EXPECT_EQ(transcript.find("violation"), std::string::npos) << transcript.substr(0, 4000);
}

}  // namespace
