// Device database reader and lookups: the file format, the malformed-line rules and the table bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "pure/devicedb.h"
#include "app/globals.h"

namespace {

struct Entry {
    std::string family, name, algo, size;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << '{' << e.family << '|' << e.name << '|' << e.algo << '|' << e.size << '}';
}

std::vector<Entry> tables()
{
    std::vector<Entry> out;
    for (int i = 0; i < devicedb::count(); ++i)
        out.push_back({devFamily[i], devName[i], devAlgo[i], devSize[i]});
    return out;
}

// The slot after the last entry is empty in all four tables.
void expectEndMark()
{
    int n = devicedb::count();
    ASSERT_LT(n, DEVICE_DB_SLOTS);
    EXPECT_STREQ(devFamily[n], "");
    EXPECT_STREQ(devName[n], "");
    EXPECT_STREQ(devAlgo[n], "");
    EXPECT_STREQ(devSize[n], "");
}

struct ParseCase {
    std::string name;
    std::string input;
    std::vector<Entry> expected;
};

const Entry A{"ZRSELK", "ZRS17", "ZRS17A", "65536"};
const Entry B{"ZRBREM", "ZRB5032", "ZRB5K", "8192"};

std::vector<ParseCase> parseCases()
{
    using namespace std::string_literals;
    return {
        {"TwoEntries", "ZRSELK ZRS17 ZRS17A 65536\nZRBREM ZRB5032 ZRB5K 8192\n", {A, B}},
        {"EmptyFile", "", {}},
        {"OnlyComments", "; devices\n;ZRSELK ZRS17 ZRS17A 65536\n", {}},
        {"LastLineWithoutLineFeed", "ZRSELK ZRS17 ZRS17A 65536\nZRBREM ZRB5032 ZRB5K 8192", {A, B}},
        {"SeveralBlanksAndTrailingBlanks", "ZRSELK   ZRS17  ZRS17A     65536   \n", {A}},
        {"LeadingBlanksAreSkipped", "   ZRSELK ZRS17 ZRS17A 65536\n", {A}},
        {"FifthFieldIsIgnored", "ZRSELK ZRS17 ZRS17A 65536 extra words here\n", {A}},
        {"CrLfLikeLf", "; c\r\nZRSELK ZRS17 ZRS17A 65536\r\nZRBREM ZRB5032 ZRB5K 8192\r\n", {A, B}},
        {"CrAtTheVeryEnd", "ZRSELK ZRS17 ZRS17A 65536\r", {A}},
        // Only the first column makes a comment.
        {"BlankThenSemicolonIsAnEntry", " ;X ZRS17 ZRS17A 65536\n", {{";X", "ZRS17", "ZRS17A", "65536"}}},
        {"SemicolonAfterFirstColumnIsText", "ZRSELK ZRS17 ZRS17A 65536 ; comment\n", {A}},
        // A tab is no separator: this line has three fields.
        {"TabIsNoSeparator", "ZRSELK\tZRS17 ZRS17A 65536\nZRBREM ZRB5032 ZRB5K 8192\n", {B}},
        {"TooFewFieldsSkipped", "ZRSELK ZRS17 ZRS17A\nZRBREM ZRB5032 ZRB5K 8192\n", {B}},
        {"EmptyAndBlankLinesSkipped", "\n   \n\r\nZRSELK ZRS17 ZRS17A 65536\n\n", {A}},
        {"FieldsAtTheirLimitsKept", "FAMILY567890123 NAME567890123 ALGO56789 123456789012345\n",
         {{"FAMILY567890123", "NAME567890123", "ALGO56789", "123456789012345"}}},
        {"FamilyTooLongSkipped", "FAMILY5678901234 ZRS17 ZRS17A 65536\nZRBREM ZRB5032 ZRB5K 8192\n", {B}},
        {"NameTooLongSkipped", "ZRSELK NAME567890123456 ZRS17A 65536\n", {}},
        {"AlgoTooLongSkipped", "ZRSELK ZRS17 ALGO567890 65536\nZRBREM ZRB5032 ZRB5K 8192\n", {B}},
        {"SizeTooLongSkipped", "ZRSELK ZRS17 ZRS17A 1234567890123456\n", {}},
        {"OverlongFifthFieldDoesNotMatter", "ZRSELK ZRS17 ZRS17A 65536 " + std::string(500, 'x') + "\n", {A}},
        // A line longer than 127 characters is not cut: its fields are judged whole.
        {"FieldCrossingColumn127IsKeptWhole", std::string(120, ' ') + "ZRSELK ZRS17 ZRS17A 65536\n", {A}},
        {"OverlongLineDoesNotBecomeTwoLines",
         "ZRSELK ZRS17 ZRS17A 65536" + std::string(110, ' ') + "ZRBREM ZRB5032 ZRB5K 8192\n", {A}},
        {"NulEndsTheLine", "ZRSELK ZRS17\0 ZRS17A 65536\nZRBREM ZRB5032 ZRB5K 8192\n"s, {B}},
        {"NulAfterFourthField", "ZRSELK ZRS17 ZRS17A 65536\0junk\n"s, {A}},
        {"LoneCrIsPartOfItsField", "ZRSELK ZRS17\rX ZRS17A 65536\n", {{"ZRSELK", "ZRS17\rX", "ZRS17A", "65536"}}},
        {"SizeIsKeptAsText", "ZRSELK ZRS17 ZRS17A 64K\n", {{"ZRSELK", "ZRS17", "ZRS17A", "64K"}}},
    };
}

class DeviceDbParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DeviceDbParse, FillsTables)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(devicedb::parse(c.input.data(), c.input.size()), static_cast<int>(c.expected.size()));
    EXPECT_EQ(tables(), c.expected);
    expectEndMark();
}

INSTANTIATE_TEST_SUITE_P(DeviceDb, DeviceDbParse, testing::ValuesIn(parseCases()),
                         [](const auto& info) { return info.param.name; });

std::string numbered(int from, int to)
{
    std::string s;
    for (int i = from; i < to; ++i)
        s += "ZRSELK D" + std::to_string(i) + " A" + std::to_string(i) + " " + std::to_string(i) + "\n";
    return s;
}

TEST(DeviceDbLimits, KeepsNinetyNineEntriesAndTheEndMark)
{
    std::string input = numbered(0, 150);
    EXPECT_EQ(devicedb::parse(input.data(), input.size()), 99);
    EXPECT_EQ(devicedb::count(), 99);
    EXPECT_STREQ(devName[98], "D98");
    expectEndMark();
    EXPECT_STREQ(devicedb::algo("D98"), "A98");
    EXPECT_STREQ(devicedb::algo("D99"), "");
}

TEST(DeviceDbLimits, SkippedLinesDoNotUseSlots)
{
    // 99 good entries behind many bad lines still all fit.
    std::string input;
    for (int i = 0; i < 300; ++i)
        input += "BAD LINE\n";
    input += numbered(0, 99);
    EXPECT_EQ(devicedb::parse(input.data(), input.size()), 99);
    EXPECT_STREQ(devName[0], "D0");
    expectEndMark();
}

TEST(DeviceDbLimits, ParseReplacesEarlierContents)
{
    std::string first = numbered(0, 10);
    devicedb::parse(first.data(), first.size());
    std::string second = "ZRBREM ZRB5032 ZRB5K 8192\n";
    devicedb::parse(second.data(), second.size());
    EXPECT_EQ(tables(), std::vector<Entry>{B});
    EXPECT_STREQ(devName[1], "");
    EXPECT_STREQ(devicedb::size("D3"), "");
}

TEST(DeviceDbLookup, ByExactNameFirstWins)
{
    std::string input = "ZRSELK ZRS17 ZRS17A 65536\n"
                        "ZRBREM ZRB5032 ZRB5K 8192\n"
                        "ZRCADW ZRS17 OTHER 1\n";
    devicedb::parse(input.data(), input.size());
    struct Case {
        const char* name;
        const char* family;
        const char* algo;
        const char* size;
        int index;
    };
    const Case cases[] = {
        {"ZRS17", "ZRSELK", "ZRS17A", "65536", 0},  // duplicate name: the first entry
        {"ZRB5032", "ZRBREM", "ZRB5K", "8192", 1},
        {"zrs17", "", "", "", 3},   // case-sensitive
        {"ZRS1", "", "", "", 3},    // whole name, not a prefix
        {"ZRS170", "", "", "", 3},
        {"", "", "", "", 3},
        {nullptr, "", "", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_STREQ(devicedb::family(c.name), c.family);
        EXPECT_STREQ(devicedb::algo(c.name), c.algo);
        EXPECT_STREQ(devicedb::size(c.name), c.size);
        EXPECT_EQ(devicedb::indexOf(c.name), c.index);
    }
    EXPECT_EQ(devicedb::count(), 3);
}

TEST(DeviceDbLookup, EmptyTablesFindNothing)
{
    devicedb::clear();
    EXPECT_EQ(devicedb::count(), 0);
    EXPECT_STREQ(devicedb::family("ZRS17"), "");
    EXPECT_EQ(devicedb::indexOf("ZRS17"), 0);
}

class DeviceDbFile : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("devicedb_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& content)
    {
        std::string path = (dir_ / name).string();
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(DeviceDbFile, ReadsLikeParse)
{
    // Larger than one read chunk, with a CR LF pair split across the chunk boundary.
    std::string content = std::string(4095, ';') + "\r\nZRSELK ZRS17 ZRS17A 65536\r\nZRBREM ZRB5032 ZRB5K 8192";
    EXPECT_EQ(devicedb::read(write("SORVIK.DB", content).c_str()), 1);
    EXPECT_EQ(tables(), (std::vector<Entry>{A, B}));
    expectEndMark();
}

TEST_F(DeviceDbFile, CommentsOnlyReadsAsEmpty)
{
    EXPECT_EQ(devicedb::read(write("SORVIK.DB", "; nothing\n").c_str()), 1);
    EXPECT_EQ(devicedb::count(), 0);
}

TEST_F(DeviceDbFile, MissingFileIsNotRead)
{
    std::string input = "ZRSELK ZRS17 ZRS17A 65536\n";
    devicedb::parse(input.data(), input.size());
    EXPECT_EQ(devicedb::read((dir_ / "NONE.DB").string().c_str()), 0);
    EXPECT_EQ(devicedb::read(nullptr), 0);
    // Nothing was read, so nothing changed.
    EXPECT_EQ(tables(), std::vector<Entry>{A});
}

TEST_F(DeviceDbFile, DirectoryIsNotADatabase)
{
    EXPECT_EQ(devicedb::read(dir_.string().c_str()), 0);
    EXPECT_EQ(devicedb::count(), 0);
}

}  // namespace
