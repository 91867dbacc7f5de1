// The settings file's text: values read by line position (AUTO only as the exact upper-case word,
// decimal values otherwise, no range test), what a short or over-long file gives, and the six CR LF
// lines written.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "pure/settingsfile.h"

namespace {

using settingsfile::Values;

struct ReadCase {
    const char* name;
    std::string text;
    short port;
    long baud;
    short sound;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.name; }

const std::string C1 = "; Comm Port (0-COM1, 1-COM2, 2-COM3, 3-COM4)\r\n";
const std::string C2 = "; Baud Rate (1200 to 38400)\r\n";
const std::string C3 = "; Sound Flag (1-On, 0 - Off)\r\n";

class SettingsRead : public testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, TakesEachValueFromItsLine)
{
    const ReadCase& c = GetParam();
    const Values v = settingsfile::parse(c.text, "AUTO");
    EXPECT_EQ(v.commPort, c.port);
    EXPECT_EQ(v.baudRate, c.baud);
    EXPECT_EQ(v.soundFlag, c.sound);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    testing::Values(
        ReadCase{"AsWritten", C1 + "1\r\n" + C2 + "19200\r\n" + C3 + "1\r\n", 1, 19200, 1},
        ReadCase{"AutoBoth", C1 + "AUTO\r\n" + C2 + "AUTO\r\n" + C3 + "0\r\n", -1, -1, 0},
        ReadCase{"LineFeedsOnly", "x\n2\nx\n9600\nx\n0\n", 2, 9600, 0},
        ReadCase{"AutoInLowerCaseIsNoWord", C1 + "auto\r\n" + C2 + "Auto\r\n" + C3 + "1\r\n", 0, 0, 1},
        ReadCase{"AutoWithMoreIsNoWord", C1 + "AUTO \r\n" + C2 + "AUTOMATIC\r\n" + C3 + "1\r\n", 0, 0, 1},
        ReadCase{"CommentsSayingOtherThings", "[serial]\r\n3\r\nspeed\r\n4800\r\n\r\n0\r\n", 3, 4800, 0},
        ReadCase{"NoRangeTest", C1 + "7\r\n" + C2 + "57600\r\n" + C3 + "5\r\n", 7, 57600, 5},
        ReadCase{"LeadingDigitsAndSign", C1 + " 2x\r\n" + C2 + "-9600 baud\r\n" + C3 + "+1\r\n", 2, -9600, 1},
        ReadCase{"NoDigitsGiveZero", C1 + "COM2\r\n" + C2 + "\r\n" + C3 + "on\r\n", 0, 0, 0},
        ReadCase{"HugeNumbersHeldAtTheLimits", C1 + "99999999\r\n" + C2 + "999999999999999999999999\r\n" + C3 +
                                                   "-99999999\r\n",
                 SHRT_MAX, LONG_MAX, SHRT_MIN},
        // Values whose lines are missing are those of a missing file: AUTO, AUTO, sound on.
        ReadCase{"Empty", "", -1, -1, 1},
        ReadCase{"PortOnly", C1 + "0\r\n", 0, -1, 1},
        ReadCase{"NoSoundLine", C1 + "0\r\n" + C2 + "2400\r\n" + C3, 0, 2400, 1},
        ReadCase{"LastLineWithoutLineEnd", C1 + "0\r\n" + C2 + "2400\r\n" + C3 + "0", 0, 2400, 0},
        // A line longer than a line's buffer stays one line: the values after it keep their places.
        ReadCase{"OverLongComment", std::string(500, ';') + "\r\n1\r\n" + C2 + "4800\r\n" + C3 + "0\r\n", 1, 4800, 0},
        ReadCase{"OverLongValue", C1 + std::string(200, '3') + "\r\n" + C2 + "1200\r\n" + C3 + "1\r\n", SHRT_MAX,
                 1200, 1},
        ReadCase{"AutoBeyondTheBufferIsNoWord", C1 + std::string(127, ' ') + "AUTO\r\n" + C2 + "AUTO\r\n" + C3 +
                                                    "1\r\n",
                 0, -1, 1}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(SettingsWrite, SixLinesWithCrLfInThreeSteps)
{
    const settingsfile::Texts texts{{"; Comm Port (0-COM1, 1-COM2, 2-COM3, 3-COM4)\n", "; Baud Rate (1200 to 38400)\n",
                                     "; Sound Flag (1-On, 0 - Off)\n"},
                                    "AUTO"};
    const settingsfile::Lines com2 = settingsfile::compose({1, 19200, 1}, texts);
    EXPECT_EQ(com2.part[0], C1 + "1\r\n");
    EXPECT_EQ(com2.part[1], C2 + "19200\r\n");
    EXPECT_EQ(com2.part[2], C3 + "1\r\n");

    const settingsfile::Lines autos = settingsfile::compose({-1, -1, 0}, texts);
    EXPECT_EQ(autos.part[0] + autos.part[1] + autos.part[2], C1 + "AUTO\r\n" + C2 + "AUTO\r\n" + C3 + "0\r\n");

    // What is written reads back as it was.
    const Values back = settingsfile::parse(com2.part[0] + com2.part[1] + com2.part[2], "AUTO");
    EXPECT_EQ(back.commPort, 1);
    EXPECT_EQ(back.baudRate, 19200);
    EXPECT_EQ(back.soundFlag, 1);
}

}  // namespace
