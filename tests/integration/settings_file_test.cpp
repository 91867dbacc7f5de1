// The settings file on the running program: read by position when the frame is built (and used by
// the programmer search), written by Save Settings with its four-step gauge, and never left cut:
// while the save runs the old file stays whole, and a save that cannot finish leaves it as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "platform/clock.h"
#include "resources/ids.h"
#include "support/frame_tests.h"
#include "support/sampler.h"

namespace {

// The expected comment lines are spelled out with their CR LF endings, because the saved file is
// compared byte for byte.
const std::string C1 = "; Comm Port (0-COM1, 1-COM2, 2-COM3, 3-COM4)\r\n";
const std::string C2 = "; Baud Rate (1200 to 38400)\r\n";
const std::string C3 = "; Sound Flag (1-On, 0 - Off)\r\n";

// The marker text keeps a missing file apart from an empty one, which gives "". Without the Text
// flag Qt leaves CR LF as it is.
std::string slurp(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

void put(const std::string& path, const std::string& text)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

// Files in the directory besides the ones the bench put there.
std::vector<std::string> strayFiles(const std::string& dir)
{
    std::vector<std::string> out;
    // QDir leaves out names with a leading dot unless Hidden is asked for, and those are the names
    // collected here.
    for (const QString& n : QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::Hidden))
        if (n.startsWith('.'))
            out.push_back(n.toStdString());
    return out;
}

using testsupport::Sampler;

// One settings file and the values expected from it. For port and baud, -1 is what AUTO or an
// absent line gives.
struct ReadCase {
    const char* name;
    const char* text;  // nullptr: no file
    short iniFile;
    short port;
    long baud;
    short sound;
};

class SettingsAtStart : public testing::TestWithParam<ReadCase> {};

TEST_P(SettingsAtStart, TheFrameTakesThemWhenItIsBuilt)
{
    const ReadCase& c = GetParam();
    FrameBench b;
    // The file has to be in place before start, because the frame reads it while it is being
    // built.
    if (c.text)
        put(b.dir() + "/SORVIK.INI", c.text);
    ASSERT_EQ(b.start(), -1);
    TFrame* f = b.frame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->iniFile, c.iniFile);
    EXPECT_EQ(profile.commPort, c.port);
    EXPECT_EQ(profile.baudRate, c.baud);
    EXPECT_EQ(f->soundFlag, c.sound);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsAtStart,
    testing::Values(ReadCase{"NoFile", nullptr, 0, -1, -1, 1},
                    ReadCase{"Com2At19200", "; c\r\n1\r\n; b\r\n19200\r\n; s\r\n1\r\n", 1, 1, 19200, 1},
                    ReadCase{"AutoAndSoundOff", "\r\nAUTO\r\n\r\nAUTO\r\n\r\n0\r\n", 1, -1, -1, 0},
                    // Only the upper-case word is AUTO: auto is COM1 and rate 0.
                    ReadCase{"AutoInLowerCase", "x\r\nauto\r\nx\r\nauto\r\nx\r\n1\r\n", 1, 0, 0, 1},
                    ReadCase{"ShortFile", "x\r\n2\r\n", 1, 2, -1, 1},
                    ReadCase{"EmptyFile", "", 1, -1, -1, 1}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(SettingsAtStart, TheSearchUsesTheConfiguredPortAndRate)
{
    FrameBench b;
    put(b.dir() + "/SORVIK.INI", C1 + "0\r\n" + C2 + "19200\r\n" + C3 + "1\r\n");
    ASSERT_EQ(b.start(), -1);
    ASSERT_TRUE(b.runStartup());
    EXPECT_EQ(b.bench().link.pcBaudRate(), 19200);
    // One rate command, straight to 19200 (index 4): no climb from 9600 to 38400.
    std::vector<uint8_t> rates;
    const std::vector<uint8_t> pc = b.sim().transcript().fromPc();
    // The inner ++i steps over the index that follows '1', so an index is not taken for a command.
    // The bound i + 1 keeps a '1' at the very end from reading past the vector.
    for (size_t i = 0; i + 1 < pc.size(); ++i)
        if (pc[i] == '1')
            rates.push_back(pc[++i]);
    EXPECT_EQ(rates, std::vector<uint8_t>{4});
}

class SaveSettings : public testsupport::RunningFrameTest {
protected:
    std::string ini() const { return b.dir() + "/SORVIK.INI"; }
};

TEST_F(SaveSettings, WritesSixCrLfLinesBehindAFourStepGauge)
{
    struct Case {
        short port;
        long baud;
        short sound;
        std::string file;
    } cases[] = {
        {2, 9600, 1, C1 + "2\r\n" + C2 + "9600\r\n" + C3 + "1\r\n"},  // COM3 and 9600 chosen
        {-1, -1, 0, C1 + "AUTO\r\n" + C2 + "AUTO\r\n" + C3 + "0\r\n"},
    };
    // The cases run in one frame, so the second save also has to replace the file left by the
    // first.
    for (const Case& c : cases) {
        profile.commPort = c.port;
        profile.baudRate = c.baud;
        f->soundFlag = c.sound;
        std::vector<int> percents;
        bool busyThroughout = true;
        const uint64_t start = b.clock().nowMs();
        {
            Sampler sampler(b.clock(), [&] {
                if (f->gaugeOpen == 0)
                    return;
                busyThroughout = busyThroughout && f->busyFlag == 1;
                // Only a changed percentage is recorded: samples of 25, 25, 50 leave 25, 50. The
                // list therefore shows the steps, however often the sampler looks.
                if (percents.empty() || percents.back() != f->gaugePercent)
                    percents.push_back(f->gaugePercent);
            });
            choose(CM_OPTIONSSAVESETTINGS);
        }

        EXPECT_EQ(slurp(ini()), c.file);
        EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100}));
        EXPECT_TRUE(busyThroughout);
        EXPECT_EQ(f->gaugeOpen, 0);
        EXPECT_EQ(f->busyFlag, 0);
        // The save takes time on the bench's clock: at least 800 ms and less than 1500 ms for the
        // four steps.
        EXPECT_GE(b.clock().nowMs() - start, 800u);
        EXPECT_LT(b.clock().nowMs() - start, 1500u);
    }
    // The search's findings are not the configuration: AUTO stays AUTO although the link runs at 38400.
    EXPECT_EQ(b.bench().link.pcBaudRate(), 38400);
    EXPECT_EQ(b.countShown("MESSAGE_BOX"), 0);
}

TEST_F(SaveSettings, TheOldFileStaysWholeUntilTheNewOneIsComplete)
{
    const std::string old = C1 + "0\r\n" + C2 + "2400\r\n" + C3 + "1\r\n";
    put(ini(), old);
    profile.commPort = 1;
    profile.baudRate = 19200;
    bool alwaysWhole = true;
    int waits = 0;
    {
        Sampler sampler(b.clock(), [&] {
            if (f->gaugeOpen == 0)
                return;
            // Counting the samples matters because alwaysWhole starts out true: without a single
            // look at the open gauge the test would prove nothing.
            ++waits;
            // Once false it stays false, so one cut or early replaced file is enough to fail the
            // test.
            alwaysWhole = alwaysWhole && slurp(ini()) == old;
        });
        choose(CM_OPTIONSSAVESETTINGS);
    }

    EXPECT_GT(waits, 0);
    EXPECT_TRUE(alwaysWhole) << "the settings file was cut while the save ran";
    EXPECT_EQ(slurp(ini()), C1 + "1\r\n" + C2 + "19200\r\n" + C3 + "1\r\n");
    // No file with a leading dot may be left beside the settings after a successful save either.
    EXPECT_TRUE(strayFiles(b.dir()).empty());
}

TEST_F(SaveSettings, ASaveThatCannotFinishLeavesNothingBehindAndSaysNothing)
{
    // A directory where the file should be: the new file is written but cannot take its place.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(ini())));
    EXPECT_EQ(f->writeIniFile("SORVIK.INI"), 0);
    // The obstacle itself must survive: the failed save may not remove the directory to make room.
    EXPECT_TRUE(QDir(QString::fromStdString(ini())).exists());
    EXPECT_TRUE(strayFiles(b.dir()).empty());
    EXPECT_EQ(b.countShown("MESSAGE_BOX"), 0);
    EXPECT_EQ(f->gaugeOpen, 0);
    EXPECT_EQ(f->busyFlag, 0);

    // A directory that does not exist: nothing can be created at all.
    const std::string keep = f->appDir;
    // The frame's own directory text is pointed at a path that does not exist. Its old text is
    // kept in a string and copied back before the test ends.
    copyText(f->appDir, (b.dir() + "/gone").c_str());
    EXPECT_EQ(f->writeIniFile("SORVIK.INI"), 0);
    copyText(f->appDir, keep.c_str());
    EXPECT_EQ(f->gaugeOpen, 0);
}

TEST_F(SaveSettings, WhileAnOperationHoldsTheGaugeItIsLeftAlone)
{
    // This gauge stands for a running operation with a total of 10. The save must write its file
    // without changing the total or percentage, closing the gauge or clearing the busy flag.
    f->openScale(10);
    f->displayScale();
    const int percent = f->gaugePercent;
    profile.baudRate = 4800;
    choose(CM_OPTIONSSAVESETTINGS);

    // The line ends on both sides make sure that 4800 stands alone on its line and is not part of
    // another number.
    EXPECT_NE(slurp(ini()).find("\r\n4800\r\n"), std::string::npos);
    EXPECT_EQ(f->gaugeOpen, 1);
    EXPECT_EQ(f->busyFlag, 1);
    EXPECT_EQ(f->gaugeTotal, 10u);
    EXPECT_EQ(f->gaugePercent, percent);
    // The test opened this gauge, so the test closes it.
    f->closeScale(0);
}

TEST(SettingsRoundTrip, WhatOneRunSavesTheNextRunReads)
{
    // The text outlives the first bench, which is gone with its directory handling before the
    // second one starts. The file is the only thing handed over on purpose.
    std::string saved;
    {
        FrameBench b;
        ASSERT_EQ(b.start(), -1);
        ASSERT_TRUE(b.runStartup());
        profile.commPort = 0;
        profile.baudRate = 19200;
        b.frame()->soundFlag = 0;
        ASSERT_EQ(b.frame()->writeIniFile("SORVIK.INI"), 1);
        saved = slurp(b.dir() + "/SORVIK.INI");
    }
    FrameBench next;
    put(next.dir() + "/SORVIK.INI", saved);
    ASSERT_EQ(next.start(), -1);
    EXPECT_EQ(profile.commPort, 0);
    EXPECT_EQ(profile.baudRate, 19200);
    EXPECT_EQ(next.frame()->soundFlag, 0);
    ASSERT_TRUE(next.runStartup());
    // Reading the values back is not enough: the search of the second run must also end at the
    // saved 19200.
    EXPECT_EQ(next.bench().link.pcBaudRate(), 19200);
}

}  // namespace
