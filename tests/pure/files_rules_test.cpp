// The window-free rules of the design-file dialogs.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "pure/filerules.h"

using filerules::FamilyKind;

namespace {

TEST(FilesRules, FamilyNameDecidesAmongPldsIgnoringCase)
{
    EXPECT_EQ(filerules::familyKind(0, "ZRCADW"), FamilyKind::SerialProm);  // isPld decides first
    EXPECT_EQ(filerules::familyKind(1, "zrcadw"), FamilyKind::Cpld);
    EXPECT_EQ(filerules::familyKind(1, "ZRBREM"), FamilyKind::OtherPld);
    EXPECT_EQ(filerules::familyKind(1, ""), FamilyKind::OtherPld);
}

TEST(FilesRules, FormatsByFamily)
{
    // Codes 1..9 and none: RBT MCS EXO TEK PRG ALG GTR JED ZPD.
    const struct {
        FamilyKind kind;
        const char* fits;  // one character per code -1, 1..9
    } rows[] = {
        {FamilyKind::SerialProm, "-XXXX-----"},
        {FamilyKind::Cpld, "--------X-"},
        {FamilyKind::OtherPld, "-----X----"},
    };
    const int16_t codes[] = {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const auto& row : rows)
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(filerules::formatFitsFamily(codes[i], row.kind), row.fits[i] == 'X')
                << static_cast<int>(row.kind) << " code " << codes[i];
}

TEST(FilesRules, FilterAndHelpTables)
{
    EXPECT_EQ(filerules::filterMessageId(2, FamilyKind::Cpld), 3502);
    EXPECT_EQ(filerules::filterMessageId(0, FamilyKind::SerialProm), 3500);
    EXPECT_EQ(filerules::filterMessageId(1, FamilyKind::Cpld), 3503);
    EXPECT_EQ(filerules::filterMessageId(0, FamilyKind::OtherPld), 3501);
    EXPECT_EQ(filerules::helpContextOf(3090), 1u);
    EXPECT_EQ(filerules::helpContextOf(3069), 14u);
    EXPECT_EQ(filerules::helpContextOf(4000), 9u);
}

TEST(FilesRules, RootDirectoryLeavesAnEmptyDirectoryThatStillNamesTheFile)
{
    EXPECT_EQ(filerules::directoryOf("/a.mcs", "keep"), "");
    EXPECT_EQ(filerules::joinPath(filerules::directoryOf("/a.mcs", "keep"), "a.mcs"), "/a.mcs");
    EXPECT_EQ(filerules::workingDirectoryFor(""), "/");
    EXPECT_EQ(filerules::directoryOf("/w/d/a.mcs", "keep"), "/w/d");
    EXPECT_EQ(filerules::directoryOf("a.mcs", "keep"), "keep");
    EXPECT_EQ(filerules::nameOf("/w/d/a.mcs"), "a.mcs");
}

TEST(FilesRules, OnlyACharacterDeviceThatStatsIsReserved)
{
    EXPECT_TRUE(filerules::isReservedDevice(0, S_IFCHR | 0666));
    EXPECT_FALSE(filerules::isReservedDevice(-1, S_IFCHR | 0666));
    EXPECT_FALSE(filerules::isReservedDevice(0, S_IFREG | 0644));
    EXPECT_FALSE(filerules::isReservedDevice(0, S_IFDIR | 0755));
}

}  // namespace

#include "pure/programrules.h"

namespace {

TEST(ProgramRules, QuantityIsReadAsAtolAndMustLieInRange)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"1", true}, {"99999", true}, {"0", false}, {"", false}, {"-3", false},
                 {"abc", false}, {"100000", false}, {" 12", true}};
    for (const auto& c : cases)
        EXPECT_EQ(programrules::quantityValid(programrules::quantityValue(c.text)), c.valid) << c.text;
}

TEST(ProgramRules, EachFamilyHasItsSequence)
{
    const struct {
        FamilyKind kind;
        short polarity, secure;
        uint8_t before;
        bool clears, verify;
        uint8_t after;
    } cases[] = {
        {FamilyKind::SerialProm, 0, 0, 'R', false, true, 0},
        {FamilyKind::SerialProm, 1, 0x40, 0, false, true, 0},
        {FamilyKind::SerialProm, 2, 0, 0, false, true, 0},
        {FamilyKind::OtherPld, 0, 0x40, 'E', true, false, '@'},
        {FamilyKind::OtherPld, 0, 0, 0, false, false, 0},
        {FamilyKind::Cpld, 0, 0x59, 0, false, false, 'Y'},
        {FamilyKind::Cpld, 0, 0x40, 0, false, false, '@'},
    };
    for (const auto& c : cases) {
        const programrules::DeviceSteps s = programrules::deviceSteps(c.kind, c.polarity, c.secure);
        SCOPED_TRACE(static_cast<int>(c.kind) * 1000 + c.polarity * 100 + c.secure);
        EXPECT_EQ(s.beforeProgram, c.before);
        EXPECT_EQ(s.clearsChecksum, c.clears);
        EXPECT_EQ(s.verify, c.verify);
        EXPECT_EQ(s.secureAfter, c.after);
    }
}

}  // namespace
