// The command line as the program entry reads it, and the stamped lines of the trace file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

#include "pure/cmdline.h"
#include "app/globals.h"
#include "platform/clock.h"

namespace {

// Runs parseCommandLine over a table of argument lists and compares the StartOptions fields with
// the expected ones, then checks the length limits and the lines dprint writes to the trace file.
// Each CmdCase passes through parse, which turns its strings into the argc and argv form of a
// program entry. The trace tests depend on process-wide state: argTrace, the current directory, TZ
// and the platform clock. The TraceFile fixture therefore replaces the last three before each test
// and restores them and argTrace afterwards.
struct CmdCase {
    const char* name;
    std::vector<std::string> args;  // argv[0] first
    std::string startDir;
    std::string argFile;
    std::string argDevice;
    short argTrace;
};

StartOptions parse(const std::vector<std::string>& args)
{
    // These pointers refer into the strings of args, which must outlive the call. No null pointer
    // follows the last one, so the count is the only end mark.
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

const std::string P = "/opt/sorvik/sorvikw";

class CommandLine : public testing::TestWithParam<CmdCase> {};

TEST_P(CommandLine, FillsTheStartOptions)
{
    const CmdCase& c = GetParam();
    const StartOptions o = parse(c.args);
    // The right-hand side is a std::string, so the characters are compared, not addresses. Full
    // equality holds here because the table's program paths are shorter than the 127-character
    // limit.
    EXPECT_EQ(o.cmdLine, c.args[0]);
    EXPECT_EQ(o.startDir, c.startDir);
    EXPECT_EQ(o.argFile, c.argFile);
    EXPECT_EQ(o.argDevice, c.argDevice);
    EXPECT_EQ(o.argTrace, c.argTrace);
}

// Option letters count in either case; a -D value is upper-cased ("zr-12a" gives "ZR-12A") while a
// -F value keeps its spelling. The lambda turns each name into part of a test name, so names must
// be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        CmdCase{"NoOptions", {P}, "/opt/sorvik", "", "", 0},
        CmdCase{"RootDirectory", {"/sorvikw", "-T"}, "", "", "", 1},
        CmdCase{"RelativeDirectory", {"bin/x/sorvikw"}, "bin/x", "", "", 0},
        CmdCase{"BareName", {"sorvikw"}, "", "", "", 0},
        CmdCase{"QuestionAlone", {P, "-?"}, "/opt/sorvik", "", "", 0},
        CmdCase{"HelpAlone", {P, "-h"}, "/opt/sorvik", "", "", 0},
        CmdCase{"QuestionWithDevice", {P, "-?", "-Dzrcmid"}, "/opt/sorvik", "", "ZRCMID", 0},
        CmdCase{"HelpIgnoredBesideTrace", {P, "-H", "-t"}, "/opt/sorvik", "", "", 1},
        CmdCase{"AllThree", {P, "-Fdesign.Mcs", "-dzr-12a", "-T"}, "/opt/sorvik", "design.Mcs", "ZR-12A", 1},
        CmdCase{"FileWithNothing", {P, "-F"}, "/opt/sorvik", "", "", 0},
        CmdCase{"LaterFileReplaces", {P, "-Fa.mcs", "-fB.JED"}, "/opt/sorvik", "B.JED", "", 0},
        CmdCase{"LaterEmptyFileReplaces", {P, "-Fa.mcs", "-F"}, "/opt/sorvik", "", "", 0},
        CmdCase{"LaterDeviceReplaces", {P, "-Done", "-Dtwo"}, "/opt/sorvik", "", "TWO", 0},
        CmdCase{"NonOptionsAndUnknownLetters", {P, "x.mcs", "T", "-Q", "-", "", "-Xfoo"}, "/opt/sorvik", "", "",
                0},
        CmdCase{"ValueIsInTheSameArgument", {P, "-F", "x.mcs"}, "/opt/sorvik", "", "", 0}),
    [](const testing::TestParamInfo<CmdCase>& info) { return std::string(info.param.name); });

TEST(CommandLineLimits, LongTextsAreCutButTheProgramDirectoryIsWhole)
{
    const std::string longName(300, 'n');
    // 201 characters, past the 127 at which the other texts are cut, so a whole startDir proves
    // that it has a larger limit.
    const std::string dir = "/" + std::string(200, 'd');
    const StartOptions o = parse({dir + "/sorvikw", "-F" + longName, "-D" + longName});
    EXPECT_EQ(std::string(o.argFile), longName.substr(0, 127));
    EXPECT_EQ(std::string(o.argDevice), std::string(127, 'N'));
    EXPECT_EQ(std::string(o.cmdLine), (dir + "/sorvikw").substr(0, 127));
    // Cut, the program directory would name another directory, where nothing is found.
    EXPECT_EQ(std::string(o.startDir), dir);

    // One the field cannot hold is refused whole, never cut.
    char small[8];
    // "/abcdef" takes 7 characters and the terminator, exactly the 8 bytes; "/abcdefg" would need
    // 9.
    EXPECT_TRUE(programDirectory("/abcdef/x", small, sizeof small));
    EXPECT_STREQ(small, "/abcdef");
    EXPECT_FALSE(programDirectory("/abcdefg/x", small, sizeof small));
    // The buffer still held "/abcdef" from the call before, so the empty text shows that a refusal
    // clears it.
    EXPECT_STREQ(small, "");
}

// The trace lines: stamp, text and CR LF, appended in the current directory, only with -T.
class TraceFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Must be read before the directory changes, or TearDown would have nowhere to return to.
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* tz = std::getenv("TZ"))
            oldTz_ = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the new TZ at once.
        tzset();
        platform::setClock(&clock_);
        oldTrace_ = argTrace;
    }
    void TearDown() override
    {
        argTrace = oldTrace_;
        // clock_ is a member of the fixture, so the platform must let go of it before the fixture
        // is destroyed.
        platform::setClock(nullptr);
        // oldTz_ stays empty when TZ was not set; the variable is then removed, not set to an
        // empty value.
        if (oldTz_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", oldTz_.c_str(), 1);
        tzset();
        // Leaves the temporary directory before the destructor of dir_ removes it.
        QDir::setCurrent(oldDir_);
    }
    // A file that cannot be opened and an empty one both give an empty result, so the tests about
    // a missing file ask the file system instead.
    QByteArray trace() const
    {
        QFile f(dir_.filePath("TRACE.TXT"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    QTemporaryDir dir_;
    QString oldDir_;
    std::string oldTz_;
    short oldTrace_ = 0;
    // 1997-03-07 14:05:09 UTC
    platform::VirtualClock clock_{857743509};
};

TEST_F(TraceFile, AppendsStampedLinesWithCrLf)
{
    argTrace = 1;
    dprint("START -> app.run ()");
    // In milliseconds: 61 seconds take the stamp from 14:05:09 to 14:06:10.
    clock_.advance(61000);
    // The text's own line feed also comes out as CR LF, ahead of the one that ends each entry,
    // which leaves a blank line in the file.
    dprint("  Error 1 - serial err=1 cerr=2 comport=0\n");
    dprint("");
    EXPECT_EQ(trace(), QByteArray("03/07/1997-14:05:09-> START -> app.run ()\r\n"
                                  "03/07/1997-14:06:10->   Error 1 - serial err=1 cerr=2 comport=0\r\n\r\n"
                                  "03/07/1997-14:06:10-> \r\n"));
}

TEST_F(TraceFile, WithoutTheOptionNoFileIsTouched)
{
    argTrace = 0;
    dprint("START -> app.run ()");
    EXPECT_FALSE(QFile::exists(dir_.filePath("TRACE.TXT")));
}

TEST_F(TraceFile, AnUnopenableFileDropsTheLine)
{
    argTrace = 1;
    // Opening a directory for writing fails, which forces the error path without touching
    // permissions.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("TRACE.TXT"));  // a directory in the file's place
    dprint("dropped");
    EXPECT_TRUE(QFileInfo(dir_.filePath("TRACE.TXT")).isDir());
}

}  // namespace
