// The profile file's text: the option words by family (written, and read back ignoring case), the
// design-file path kept as directory and name, the thirteen CR LF lines, and the files that are
// refused rather than half taken.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pure/profilefile.h"

namespace {

using namespace profilefile;

// Filled by position, so the order has to stay yes, no, write, read, read and write.
const Words WORDS{"YES", "NO", "WRITE", "READ", "READ AND WRITE"};

// ---- the security words ----

struct SecurityCase {
    const char* family;
    short secureOption;
    const char* written;
    // Kept apart from secureOption because writing can lose detail: ZRBREM with 0x5B is written as
    // "YES" and comes back as 0x40.
    short readBack;
};

// GoogleTest finds this by the argument's type and prints the failing case with it; without it the
// parameter would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const SecurityCase& c)
{
    return os << c.family << '/' << c.secureOption;
}

class SecurityWords : public testing::TestWithParam<SecurityCase> {};

TEST_P(SecurityWords, AreWrittenByTheDatabaseFamilyAndReadBack)
{
    const SecurityCase& c = GetParam();
    EXPECT_EQ(securityWord(c.family, c.secureOption, WORDS), c.written);
    // 0x11 is the option's value before reading and is expected in none of the cases, so a word
    // that was not recognised and left the option alone would fail here.
    EXPECT_EQ(securityValue(c.family, c.written, 0x11, WORDS), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(Families, SecurityWords,
                         testing::Values(SecurityCase{"ZRCADW", 0x59, "WRITE", 0x59},
                                         SecurityCase{"ZRCADW", 0x5A, "READ", 0x5A},
                                         SecurityCase{"ZRCADW", 0x5B, "READ AND WRITE", 0x5B},
                                         SecurityCase{"ZRCADW", 0, "NO", 0},
                                         SecurityCase{"zrcadw", 0x5A, "READ", 0x5A},
                                         SecurityCase{"ZRBREM", 0x40, "YES", 0x40},
                                         // Any security at all is "YES" for the one-way family.
                                         SecurityCase{"ZRBREM", 0x5B, "YES", 0x40},
                                         SecurityCase{"ZRBREM", 0, "NO", 0}));

struct WordCase {
    const char* family;
    const char* word;
    // The option before reading. Where a word should be ignored or clear the option this is not
    // zero, so that "kept" and "cleared" give different results: ZRCADW keeps 0x59 on "MAYBE",
    // ZRBREM drops 0x40 on "READ".
    short before;
    short after;
};

TEST(SecurityWords, ReadIgnoringCaseAndByWhatTheFamilyKnows)
{
    const WordCase cases[] = {
        {"ZRBREM", "yes", 0, 0x40},
        {"ZRBREM", "Yes", 0, 0x40},
        {"ZRBREM", "READ", 0x40, 0},      // anything but YES is no security
        {"ZRBREM", "", 0x40, 0},
        {"ZRCADW", "read and write", 0, 0x5B},
        {"ZRCADW", "no", 0x59, 0},
        {"ZRCADW", "YES", 0x5A, 0x5A},    // not a word of this family: the option stays
        {"ZRCADW", "MAYBE", 0x59, 0x59},
        {"ZRCADW", "", 0x5B, 0x5B},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(securityValue(c.family, c.word, c.before, WORDS), c.after) << c.family << " '" << c.word << "'";
}

TEST(PolarityWords, NoForHighYesOtherwiseAndBack)
{
    // The words hold two states. The unchosen value 2 is written as "YES" and would therefore read
    // back as POLARITY_LOW, and text other than YES reads as POLARITY_HIGH.
    EXPECT_EQ(polarityWord(POLARITY_HIGH, WORDS), "NO");
    EXPECT_EQ(polarityWord(POLARITY_LOW, WORDS), "YES");
    EXPECT_EQ(polarityWord(2, WORDS), "YES");  // not chosen
    EXPECT_EQ(polarityValue("YES", WORDS), POLARITY_LOW);
    EXPECT_EQ(polarityValue("yes", WORDS), POLARITY_LOW);
    EXPECT_EQ(polarityValue("NO", WORDS), POLARITY_HIGH);
    EXPECT_EQ(polarityValue("", WORDS), POLARITY_HIGH);
}

// ---- the whole text ----

const Comments COMMENTS{{";Sorvik PROFILE FILE", ";Device Family", ";Device", ";Design File",
                         ";Security Option for PLD's.",
                         ";  (ZRBXXX = 'YES'or'NO') (ZRCXXX = 'READ'or'WRITE'or'READ AND WRITE'or'NO')",
                         ";Reset Polarity Option.",
                         ";  'YES' - Always programming Low, 'NO' - do not program (active high)."}};

std::vector<std::string> linesOf(const Parts& p)
{
    const std::string all = p.part[0] + p.part[1] + p.part[2] + p.part[3];
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < all.size()) {
        const size_t end = all.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        // EXPECT doesn't leave the function, so the loop has to end here: npos + 2 wraps round to
        // 1 and the search would start again near the beginning.
        if (end == std::string::npos)
            break;
        lines.push_back(all.substr(pos, end - pos));
        // Steps over both CR and LF, so two line ends in a row yield an empty line, which the
        // layout tests count on.
        pos = end + 2;
    }
    return lines;
}

TEST(ProfileText, SerialPromLayout)
{
    const Job job{"ZRSELK", "ZRS17", "/designs", "TOP.MCS", true, "YES"};
    const Parts p = compose(job, 0, COMMENTS);
    EXPECT_EQ(p.part[0], ";Sorvik PROFILE FILE\r\n;Device Family\r\nZRSELK\r\n");
    EXPECT_EQ(p.part[1], ";Device\r\nZRS17\r\n");
    EXPECT_EQ(p.part[2], ";Design File\r\n/designs/TOP.MCS\r\n");
    const std::vector<std::string> lines = linesOf(p);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], ";Reset Polarity Option.");
    EXPECT_EQ(lines[12], "YES");
}

TEST(ProfileText, PldLayoutAndNoDesignFile)
{
    const Job job{"ZRBREM", "ZRB5032", "/designs", "", true, "YES"};
    const std::vector<std::string> lines = linesOf(compose(job, 1, COMMENTS));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[6], "");  // no design file: an empty path line
    EXPECT_EQ(lines[9], "YES");
    EXPECT_EQ(lines[12], "");
}

struct RoundTrip {
    const char* name;
    Job job;
    // Tells compose which layout to write; parse gets no such hint and has to arrive at the same
    // value from the family line.
    short isPld;
};

TEST(ProfileText, WhatIsWrittenReadsBackTheSame)
{
    const RoundTrip cases[] = {
        {"SerialProm", {"ZRSELK", "ZRS17", "/home/op/designs", "TOP.MCS", true, "NO"}, 0},
        {"Epld", {"ZRBREM", "ZRB5032", "/d", "A.PRG", true, "YES"}, 1},
        {"Cpld", {"ZRCADW", "ZRC44", "/d/e", "B.JED", true, "READ AND WRITE"}, 1},
        {"RootDirectory", {"ZRSELK", "ZRS17", "", "ROOT.MCS", true, "YES"}, 0},
    };
    for (const RoundTrip& c : cases) {
        const Parts p = compose(c.job, c.isPld, COMMENTS);
        const ReadResult r = parse(p.part[0] + p.part[1] + p.part[2] + p.part[3]);
        // Stops the test at the first refused text, since comparing the fields of a failed read
        // would say nothing.
        ASSERT_EQ(r.status, ReadStatus::Ok) << c.name;
        EXPECT_EQ(r.isPld, c.isPld) << c.name;
        EXPECT_EQ(r.job.family, c.job.family) << c.name;
        EXPECT_EQ(r.job.device, c.job.device) << c.name;
        EXPECT_EQ(r.job.designDir, c.job.designDir) << c.name;
        EXPECT_EQ(r.job.designFile, c.job.designFile) << c.name;
        EXPECT_EQ(r.job.optionWord, c.job.optionWord) << c.name;
    }
}

// ---- reading outside input ----

// A profile's lines joined with the given line end, padded or cut to `count` lines.
std::string file(std::vector<std::string> lines, size_t count, const std::string& end = "\r\n")
{
    // Growing adds empty lines at the end, so pld(), which has ten, gets three blank ones when 13
    // are asked for.
    lines.resize(count);
    std::string s;
    for (const std::string& l : lines)
        s += l + end;
    return s;
}

std::vector<std::string> sprom(const std::string& path = "/d/TOP.MCS")
{
    return {";", ";", "ZRSELK", ";", "ZRS17", ";", path, ";", ";", "", ";", ";", "yes"};
}
std::vector<std::string> pld(const std::string& family = "ZRBREM", const std::string& device = "ZRB5032")
{
    return {";", ";", family, ";", device, ";", "/d/A.PRG", ";", ";", "yes"};
}

struct ParseCase {
    // Also becomes part of the test's name through the generator below, so it must be unique and
    // made of letters, digits or underscores.
    const char* name;
    std::string text;
    ReadStatus status;
    // The line the refusal points to, counted from 1. For missing lines it is the first one
    // absent: two lines give 3. The 0 in the Ok cases is not compared.
    size_t line;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.name; }

class ProfileParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ProfileParse, RefusesWhatWouldNotFitOrIsMissing)
{
    const ParseCase& c = GetParam();
    const ReadResult r = parse(c.text);
    EXPECT_EQ(r.status, c.status);
    if (c.status != ReadStatus::Ok) {
        EXPECT_EQ(r.line, c.line);
    }
}

// The pairs sit on both sides of each limit: 19 characters for family, device and file name (15 +
// ".MCS" fits, 16 does not) and 127 for the directory, its leading slash counted and the one
// before the name not. The 19 Z's are accepted with ten lines, so an unknown family is read as a
// PLD.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileParse,
    testing::Values(ParseCase{"Empty", "", ReadStatus::TooFewLines, 1},
                    ParseCase{"NoFamilyLine", file(sprom(), 2), ReadStatus::TooFewLines, 3},
                    // A serial PROM needs its polarity on line 13, a PLD only its security on line 10.
                    ParseCase{"SerialPromOfTwelveLines", file(sprom(), 12), ReadStatus::TooFewLines, 13},
                    ParseCase{"SerialPromOfThirteen", file(sprom(), 13), ReadStatus::Ok, 0},
                    ParseCase{"PldOfNineLines", file(pld(), 9), ReadStatus::TooFewLines, 10},
                    ParseCase{"PldOfTenLines", file(pld(), 10), ReadStatus::Ok, 0},
                    ParseCase{"LineFeedsOnly", file(sprom(), 13, "\n"), ReadStatus::Ok, 0},
                    ParseCase{"LongFamily", file(pld(std::string(20, 'Z')), 10), ReadStatus::FieldTooLong, 3},
                    ParseCase{"FamilyThatFits", file(pld(std::string(19, 'Z')), 10), ReadStatus::Ok, 0},
                    ParseCase{"LongDevice", file(pld("ZRBREM", std::string(20, 'D')), 10), ReadStatus::FieldTooLong,
                              5},
                    ParseCase{"LongDesignName", file(sprom("/d/" + std::string(16, 'N') + ".MCS"), 13),
                              ReadStatus::FieldTooLong, 7},
                    ParseCase{"DesignNameThatFits", file(sprom("/d/" + std::string(15, 'N') + ".MCS"), 13),
                              ReadStatus::Ok, 0},
                    ParseCase{"LongDesignDirectory", file(sprom("/" + std::string(127, 'd') + "/A.MCS"), 13),
                              ReadStatus::FieldTooLong, 7},
                    ParseCase{"DirectoryThatFits", file(sprom("/" + std::string(126, 'd') + "/A.MCS"), 13),
                              ReadStatus::Ok, 0}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ProfileParse, TakesTheValuesByPosition)
{
    const ReadResult s = parse(file(sprom(), 13));
    EXPECT_EQ(s.isPld, 0);
    EXPECT_EQ(s.job.optionWord, "yes");  // line 13; line 10 is skipped
    EXPECT_EQ(s.job.designDir, "/d");
    EXPECT_EQ(s.job.designFile, "TOP.MCS");

    const ReadResult p = parse(file(pld(), 13));
    EXPECT_EQ(p.isPld, 1);
    EXPECT_EQ(p.job.optionWord, "yes");  // line 10

    // The family decides the kind, ignoring case.
    EXPECT_EQ(parse(file({";", ";", "zrselk", ";", "ZRS17"}, 13)).isPld, 0);

    // No design file: nothing for the directory either.
    const ReadResult none = parse(file(sprom(""), 13));
    // An empty designDir also stands for the root directory, as in the RootDirectory round trip,
    // so the flag is checked here and not the text.
    EXPECT_FALSE(none.job.hasDesignDir);
    EXPECT_EQ(none.job.designFile, "");
}

TEST(DesignPath, SplitsIntoDirectoryAndName)
{
    // The cut is at the last slash, which belongs to neither half. "/TOP.MCS" and "TOP.MCS" both
    // give an empty directory, and designPathLine writes that as "/TOP.MCS", so a bare name does
    // not come back as it was.
    EXPECT_EQ(splitDesignPath("/home/op/TOP.MCS").dir, "/home/op");
    EXPECT_EQ(splitDesignPath("/home/op/TOP.MCS").file, "TOP.MCS");
    EXPECT_EQ(splitDesignPath("/TOP.MCS").dir, "");
    EXPECT_EQ(splitDesignPath("TOP.MCS").dir, "");
    EXPECT_EQ(splitDesignPath("TOP.MCS").file, "TOP.MCS");
    EXPECT_EQ(designPathLine("", "TOP.MCS"), "/TOP.MCS");
    EXPECT_EQ(designPathLine("/d", ""), "");
}

}  // namespace
