// Blank Check end to end: the real program with a serial PROM selected on its command line, the
// command chosen with its accelerator, against sorvik-sim with a blank and with a programmed device.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/e2e_fixture.h"

namespace {

using testsupport::waitFor;

// The simulator's answer to the blank check, as its transcript shows it.
const QRegularExpression kBlankCheckAnswered(R"(PC->SIM\s+42 'B'[^\n]*\n[^\n]*SIM->PC\s+06[^\n]*\n[^\n]*SIM->PC\s+(\w\w))");

class OpsE2E : public testsupport::E2EFixture {
protected:
    // The program up with ZRS256 selected from the command line and its set-up loaded.
    std::string startWithTheDevice()
    {
        const std::string window = startAndWaitForTheProgrammer(app, {"-DZRS256"});
        EXPECT_TRUE(waitFor([&] { return trace().find("gatraFile->") != std::string::npos; }, 30000)) << trace();
        // The set-up downloads leave nothing in the trace once done: give them time.
        platform::clock().sleepMs(3000);
        return window;
    }
    // Ctrl+B until the operation opens its gauge (which empties the status line, as the trace
    // shows): a program still busy with the set-up only beeps.
    void blankCheckFromTheKeyboard(const std::string& window)
    {
        for (int tries = 0; tries < 5; ++tries) {
            const size_t before = gaugesOpened();
            xdotool({"windowfocus", "--sync", QString::fromStdString(window)});
            keys({"ctrl+b"});
            if (waitFor([&] { return gaugesOpened() > before; }, 2000))
                return;
        }
        ADD_FAILURE() << "Blank Check never started: " << trace();
    }
    size_t gaugesOpened() const
    {
        const std::string t = trace();
        const std::string mark = "STATUSLINE -> ";
        size_t n = 0;
        for (size_t at = t.find(mark); at != std::string::npos; at = t.find(mark, at + 1)) {
            const size_t end = at + mark.size();
            n += end < t.size() && (t[end] == '\r' || t[end] == '\n') ? 1 : 0;
        }
        return n;
    }
    // Stops the simulator; the transcript of the session it wrote.
    std::string simulatorTranscript()
    {
        stopSimulator();
        return testsupport::slurp(tmp.filePath("transcript.txt"));
    }
    // The result byte of the last blank check in the transcript, -1 when there was none.
    static int blankCheckResult(const std::string& transcript)
    {
        int result = -1;
        auto it = kBlankCheckAnswered.globalMatch(QString::fromStdString(transcript));
        while (it.hasNext())
            result = it.next().captured(1).toInt(nullptr, 16);
        return result;
    }
};

class OpsE2EBlank : public OpsE2E {};

TEST_F(OpsE2EBlank, ABlankDevicePassesWithoutAWord)
{
    const std::string window = startWithTheDevice();
    ASSERT_FALSE(window.empty());

    blankCheckFromTheKeyboard(window);
    platform::clock().sleepMs(2000);
    EXPECT_EQ(windowsTitledLikeUs().size(), 1u) << "no dialog for a pass";
    EXPECT_TRUE(windowsTitled("Warning").empty());

    exitThroughTheMenu(app, window);
    EXPECT_EQ(blankCheckResult(simulatorTranscript()), 0);
}

class OpsE2ENotBlank : public OpsE2E {
protected:
    void SetUp() override
    {
        OpsE2E::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        startSimulator({"--transcript", tmp.filePath("transcript.txt"), "--not-blank"});
    }
};

TEST_F(OpsE2ENotBlank, AProgrammedDeviceIsOfferedTheEraseAndFails)
{
    const std::string window = startWithTheDevice();
    ASSERT_FALSE(window.empty());

    blankCheckFromTheKeyboard(window);
    // The erase offer comes up over the main window, with the program's caption.
    std::string offer;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const std::string& w : windowsTitledLikeUs())
                if (w != window)
                    offer = w;
            return !offer.empty();
        },
        20000))
        << trace();
    xdotool({"windowfocus", "--sync", QString::fromStdString(offer)});
    keys({"Escape"});
    // No: the fail is told with its warning.
    std::vector<std::string> warning;
    ASSERT_TRUE(waitFor([&] { return !(warning = windowsTitled("Warning")).empty(); }, 20000));
    xdotool({"windowfocus", "--sync", QString::fromStdString(warning.front())});
    keys({"Return"});
    ASSERT_TRUE(waitFor([&] { return windowsTitled("Warning").empty(); }, 20000));

    exitThroughTheMenu(app, window);
    EXPECT_EQ(blankCheckResult(simulatorTranscript()), 0x38);
}

}  // namespace
