// Format codes, data lengths and the record and file tests that run before a download.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "pure/formats.h"
#include "pure/records.h"
#include "formats_testutil.h"

using namespace formats;
using formats_test::fixturePath;

namespace {

TEST(FormatsFileFormat, ExtensionAloneDecidesInAnyCase)
{
    struct Case {
        const char* path;
        int16_t code;
    } cases[] = {
        {"DESIGN.RBT", FMT_RBT}, {"dir/x.mcs", FMT_MCS}, {"x.Exo", FMT_EXO},  {".tek", FMT_TEK},
        {"p.PRG", FMT_PRG},      {"a.alg", FMT_ALG},     {"ZRC.GTR", FMT_GTR}, {"fuse.jed", FMT_JED},
        {"v.ZpD", FMT_ZPD},      {"x.BIT", FMT_NONE},    {"x.hex", FMT_NONE},  {"mcs", FMT_NONE},
        {"", FMT_NONE},          {"x.mcs.bak", FMT_NONE}, {"x.mcsx", FMT_NONE}, {"x_mcs", FMT_NONE},
        {"dir.mcs/", FMT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getFileFormat(c.path), c.code) << c.path;
}

struct LengthCase {
    const char* name;
    int16_t format;
    std::string content;
    uint32_t length;
    FormatError error = FormatError::None;
    uint32_t line = 0;
};

const std::string rec16at0 = ":10000000000102030405060708090A0B0C0D0E0F78";
const std::string longLine(size_t n) { return std::string(n, 'x'); }

std::vector<LengthCase> lengthCases()
{
    return {
        {"intel 16 bytes at 0 is a last address", FMT_MCS, rec16at0 + "\n", 15},
        {"intel segment 0x1000 raises it by 0x10000", FMT_MCS, ":020000021000EC\n" + rec16at0 + "\n", 0x1000F},
        {"intel one byte at 0 gives 0", FMT_MCS, ":01000000AA55\r\n:00000001FF\r\n", 0},
        {"intel count 00 changes nothing", FMT_MCS, rec16at0 + "\n:00100000F0\n", 15},
        {"intel records after the end record count", FMT_MCS, rec16at0 + "\n:00000001FF\n:0100200011CE", 0x20},
        {"intel length takes no checksum test", FMT_MCS, ":0100200011FF\n", 0x20},
        {"intel type 04 is skipped", FMT_MCS, ":020000040001F9\n:0100200011CE\n", 0x20},
        {"intel lines without colon ignored", FMT_MCS, "comment 10FFF000\n:0100200011CE\n", 0x20},
        {"intel empty file", FMT_MCS, "", 0},
        {"motorola S2 at 012340 with 16 bytes", FMT_EXO, "S214012340000102030405060708090A0B0C0D0E0F0F\n", 0x1234F},
        {"motorola records without data give 0", FMT_EXO, "S00600004844521B\nS1030000FC\nS9030000FC\n", 0},
        {"motorola S3 address", FMT_EXO, "S307123456780102E1\nS1051234A55AB5\n", 0x12345679},
        {"motorola highest of all records", FMT_EXO, "S104FFF0010B\nS1051234A55AB5\n", 0xFFF0},
        {"tektronix last record decides", FMT_TEK,
         "/02001003000102030405060708090A0B0C0D0E0F78\n/0100100255555555555555555555555555555555A0\n/0000000000\n",
         0x110},
        {"tektronix only an end record", FMT_TEK, "/0000000000\n", 0},
        {"tektronix records after an end record do not count", FMT_TEK,
         "/0000030301020306\n/00000000\n/0100100255555555555555555555555555555555A0\n", 3},
        {"bitstream title 0101 then 17 bits", FMT_RBT, "0101\n10101010 1010\n10101\n", 2},
        {"bitstream title only", FMT_RBT, "title 01010101 01010101", 0},
        {"bitstream blanks letters and CR LF ignored", FMT_RBT, "t\r\n1111x1111\r\n0000 a 0000\r\n", 2},
        {"raw formats take the size", FMT_ZPD, std::string("\r\n\0\x1a", 4), 4},
        {"program file size counts CR LF", FMT_PRG, "a\r\nb\r\n", 6},
        {"unknown code", FMT_NONE, "abc", 0},
        // A reader's buffer holds 299 characters with the line feed: refuse instead of splitting.
        {"record line of 298 fits", FMT_MCS, longLine(298) + "\n" + rec16at0, 15},
        {"record line of 298 with CR LF fits", FMT_MCS, longLine(298) + "\r\n" + rec16at0, 15},
        {"last line of 299 without line feed fits", FMT_MCS, rec16at0 + "\n" + longLine(299), 15},
        {"record line of 299 is refused", FMT_MCS, rec16at0 + "\n" + longLine(299) + "\n", 0, FormatError::LineTooLong, 2},
        {"motorola long line refused", FMT_EXO, "S1030000FC\n\n" + longLine(400), 0, FormatError::LineTooLong, 3},
        {"tektronix long line refused", FMT_TEK, longLine(300) + "\n", 0, FormatError::LineTooLong, 1},
        {"bitstream title too long", FMT_RBT, longLine(299) + "\n11111111", 0, FormatError::LineTooLong, 1},
        {"bitstream long data lines are fine", FMT_RBT, "t\n" + std::string(4000, '1'), 500},
    };
}

TEST(FormatsFileLength, EveryFormatAndTheLineLimit)
{
    for (const auto& c : lengthCases()) {
        SCOPED_TRACE(c.name);
        LengthResult r = fileLength(c.content, c.format);
        EXPECT_EQ(r.length, c.length);
        EXPECT_EQ(r.status.error, c.error) << formatErrorName(r.status.error);
        EXPECT_EQ(r.status.line, c.line);
    }
}

TEST(FormatsFileLength, BitstreamCountStopsWhenAborted)
{
    int calls = 0;
    LengthResult r = fileLength("t\n" + std::string(64, '1'), FMT_RBT, [&] { return ++calls > 16; });
    EXPECT_EQ(r.length, 2u);
}

TEST(FormatsFileLength, FixturesAndFilesThatDoNotOpen)
{
    struct Case {
        const char* name;
        uint32_t length;
    } cases[] = {
        {"sample.mcs", 0x20002}, {"sample.exo", 0x21003}, {"sample.tek", 12},
        {"sample.rbt", 3},       {"sample.prg", 28},      {"sample.jed", 114},
    };
    for (const auto& c : cases) {
        std::string path = fixturePath(c.name);
        EXPECT_EQ(getFileLength(path, getFileFormat(path)), c.length) << c.name;
    }
    LengthResult missing = fileLengthAt(fixturePath("missing.mcs"), FMT_MCS);
    EXPECT_EQ(missing.length, 0u);
    EXPECT_EQ(missing.status.error, FormatError::OpenFailed);
    // A directory or a device is not a design file, whatever its name.
    EXPECT_EQ(fileLengthAt(fixturePath(""), FMT_ZPD).status.error, FormatError::OpenFailed);
    EXPECT_EQ(fileLengthAt("/dev/zero", FMT_MCS).status.error, FormatError::OpenFailed);
    EXPECT_EQ(fileLengthAt("/dev/zero", FMT_ALG).status.error, FormatError::OpenFailed);
}

TEST(FormatsRecordChecks, IntelRecords)
{
    struct Case {
        const char* line;
        int valid;
    } cases[] = {
        {":00000001FF", 1},
        {":0000000100", 0},          // end record with checksum 00
        {":00000001ff", 1},          // either case
        {":02000001FDFF", 1},        // type 01: checksum at 10-11 whatever the count says (2+1 -> FD)
        {":02000001FFFD", 0},
        {":020000040000FA", 0},      // type 04 is never valid
        {":0400000300000000F9", 0},  // type 03
        {":0400000500000000F7", 0},  // type 05
        {":020000021000EC", 1},
        {":020000021000ED", 0},
        {":03123400010203B1", 1},
        {":03123400010203b1", 1},
        {":03123400010203B2", 0},
        {":03123400010203B1  junk", 1},  // read by position: what follows the checksum is not read
        {":03123400010203", 0},          // checksum missing
        {":031234000102", 0},            // data short of the count
        {":0312340001G203B1", 0},        // not a hex digit
        {":00000001", 0},
        {":0000", 0},
        {"", 0},
        {":00100000F0", 1},
        {rec16at0.c_str(), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkMcsRecord(c.line), c.valid) << c.line;
}

TEST(FormatsRecordChecks, MotorolaRecords)
{
    struct Case {
        const char* line;
        int valid;
    } cases[] = {
        {"S1030000FC", 1},    // no data
        {"S1030000FD", 0},
        {"S1051234A55AB5", 1},
        {"s1051234A55AB5", 0},  // the record letter is upper case
        {"S1051234a55ab5", 1},
        {"S104FFF0010B", 1},
        {"S214012340000102030405060708090A0B0C0D0E0F0F", 1},
        {"S214012340000102030405060708090A0B0C0D0E0F0E", 0},
        {"S307123456780102E1", 1},
        {"S307123456780102E0", 0},
        {"S1020000FD", 0},  // count too small to reach a checksum
        {"S1051234A55A", 0},
        {"S9030000FC", 0},  // not a data record
        {"S00600004844521B", 0},
        {"S1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkExoRecord(c.line), c.valid) << c.line;
}

TEST(FormatsTekChecksum, LineNumbersAndEndRecord)
{
    struct Case {
        const char* name;
        std::string content;
        int result;
        uint32_t line;
        FormatError error = FormatError::None;
    } cases[] = {
        {"all good", "/0000030301020306\n/00030205040509\n/000501060606\n", 1, 3},
        {"third line data sum wrong", "/0000030301020306\n/00030205040509\n/000501060607\n", 0, 3, FormatError::BadRecord},
        {"header sum wrong", "/0000030301020306\r\n/00030205040509\r\n/000501070606\r\n", 0, 3, FormatError::BadRecord},
        {"either case", "/000501060a0a\n", 1, 1},
        {"non-hex data", "/0000030301020G06\n", 0, 1, FormatError::BadRecord},
        {"short record", "/000003\n", 0, 1, FormatError::BadRecord},
        {"other lines counted, not tested", "; title\n\n/00030205040509\nnot a record\n", 1, 4},
        {"lines after the end record are not read", "/00030205040509\n/0000000000\n/00030205040508\n" + longLine(500), 1, 2},
        {"end record is any line starting /0000000", "/00030205040509\n/00000000\n/bad\n", 1, 2},
        {"long line refused", "/00030205040509\n" + longLine(299) + "\n", 0, 2, FormatError::LineTooLong},
        {"empty file", "", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t line = 99;
        FormatStatus st;
        EXPECT_EQ(tekChecksumOf(c.content, line, &st), c.result);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(st.error, c.error);
    }
    uint32_t line = 99;
    EXPECT_EQ(checkTekChecksum(fixturePath("missing.tek"), line), 1);
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(checkTekChecksum(fixturePath("sample.tek"), line), 1);
    EXPECT_EQ(line, 4u);
}

TEST(FormatsFileChecksum, TransmissionSum)
{
    std::string ff257(257, '\xFF');
    std::string ff256(256, '\xFF');
    struct Case {
        const char* name;
        std::string content;
        int result;
    } cases[] = {
        {"matches", "\x02" "ABC\x03" "00CB", 1},
        {"lower-case digits", "\x02" "ABC\x03" "00cb", 1},
        {"mismatch", "\x02" "ABC\x03" "00CC", 0},
        {"0000 is compared like any value", "\x02" "ABC\x03" "0000", 0},
        {"0000 passes when the sum is 0", "\x02" + ff256 + "\xFB\x03" "0000", 1},
        {"bytes outside STX..ETX not summed", "hdr\r\n\x02" "ABC\x03" "00CB\r\nmore", 1},
        {"CR LF counts both bytes", "\x02" "A\r\n\x03" "005D", 1},
        {"no STX and no ETX", "ABC", 0},
        {"STX without ETX", "\x02" "ABC", 0},
        {"STX without ETX whose sum wraps to 1", "\x02" + ff257, 0},
        {"ETX 0000 without STX", "\x03" "0000", 0},
        {"several blocks: sum over all, last digits compared", "\x02" "A\x03" "0046\x02" "B\x03" "008D", 1},
        {"several blocks: digits of the last block alone", "\x02" "A\x03" "0046\x02" "B\x03" "0047", 0},
        {"digits not hex", "\x02" "ABC\x03" "00CG", 0},
        {"digits cut short", "\x02" "ABC\x03" "0CB", 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileChecksumOf(c.content), c.result) << c.name;
    EXPECT_EQ(checkFileChecksum(fixturePath("sample.jed")), 1);
    EXPECT_EQ(checkFileChecksum(fixturePath("missing.jed")), 0);
}

TEST(FormatsTekSize, DeviceSizeRule)
{
    EXPECT_EQ(isValidTek("a.tek", 65536), 0);
    EXPECT_EQ(isValidTek("a.TEK", 65535), 1);
    EXPECT_EQ(isValidTek("a.mcs", 1 << 20), 1);
    EXPECT_EQ(isValidTek("a.tek", 0), 1);

    struct Case {
        const char* text;
        long value;
    } cases[] = {
        {"65536", 65536}, {"  131072 bytes", 131072}, {"", 0}, {"abc", 0}, {"-5", -5}, {"+7", 7},
        {"99999999999999999999999", LONG_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deviceSizeValue(c.text), c.value) << c.text;
}

TEST(FormatsLineReader, SplitsWithoutCutting)
{
    LineReader r("ab\n\ncd", 3);
    std::string_view line;
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "ab");
    EXPECT_TRUE(r.hadLineFeed());
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "cd");
    EXPECT_FALSE(r.hadLineFeed());
    EXPECT_FALSE(r.next(line));
    EXPECT_FALSE(r.tooLong());
    EXPECT_EQ(r.lineNumber(), 3u);

    LineReader longer("ab\nabc\nx", 3);
    ASSERT_TRUE(longer.next(line));
    EXPECT_FALSE(longer.next(line));
    EXPECT_TRUE(longer.tooLong());
    EXPECT_EQ(longer.lineNumber(), 2u);
    EXPECT_FALSE(longer.next(line));  // stays refused

    EXPECT_EQ(textMode("a\r\nb\r\r\nc\rd\n\r"), "a\nb\r\nc\rd\n\r");
}

}  // namespace
