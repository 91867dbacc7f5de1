// The choice of a device's gate-array configuration file: the adapter question of the devices that
// have an adapter file of their own, and the family files of devices without a file.
#include <gtest/gtest.h>

#include <string>

#include "pure/gtrchoice.h"

using gtr::AdapterVerdict;

namespace {

struct AdapterCase {
    const char* device;
    uint8_t adapterId;
    AdapterVerdict verdict;
    const char* file;
};

class AdapterChoiceTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterChoiceTest, VerdictAndFile)
{
    const AdapterCase& c = GetParam();
    const gtr::AdapterChoice choice = gtr::adapterChoice(c.device, c.adapterId);
    EXPECT_EQ(choice.verdict, c.verdict);
    EXPECT_EQ(std::string(choice.file ? choice.file : ""), c.file);
    EXPECT_EQ(gtr::asksAdapter(c.device), c.verdict != AdapterVerdict::NotAsked);
}

INSTANTIATE_TEST_SUITE_P(Devices, AdapterChoiceTest,
                         ::testing::Values(
                             // The 44-pin adapter has a file of its own for both devices.
                             AdapterCase{"ZRCMID", 0x8B, AdapterVerdict::AdapterFile, "ZRCMID44.GTR"},
                             AdapterCase{"ZRCMIDF", 0x8B, AdapterVerdict::AdapterFile, "ZRCMID44.GTR"},
                             AdapterCase{"zrcmidf", 0x8B, AdapterVerdict::AdapterFile, "ZRCMID44.GTR"},
                             // An empty socket: the operator is asked for an adapter.
                             AdapterCase{"ZRCMID", 0xFF, AdapterVerdict::AskAgain, ""},
                             // Any other adapter: the device's own file or its family's.
                             AdapterCase{"ZRCMIDF", 0x8A, AdapterVerdict::OwnFile, ""},
                             AdapterCase{"ZRCMID", 0x01, AdapterVerdict::OwnFile, ""},
                             // Other devices never ask, whatever the socket holds.
                             AdapterCase{"ZRCSML", 0x8B, AdapterVerdict::NotAsked, ""},
                             AdapterCase{"ZRCMI", 0xFF, AdapterVerdict::NotAsked, ""},
                             AdapterCase{"ZRCMID44", 0x8B, AdapterVerdict::NotAsked, ""}));

struct FamilyCase {
    short isPld;
    const char* family;
    const char* file;
};

class FamilyFileTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FamilyFileTest, FileOfTheFamily)
{
    const FamilyCase& c = GetParam();
    EXPECT_STREQ(gtr::familyFile(c.isPld, c.family), c.file);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyFileTest,
                         ::testing::Values(FamilyCase{0, "ZRSELK", "ZRSXXX.GTR"}, FamilyCase{1, "ZRCADW", "ZRCXXX.GTR"},
                                           FamilyCase{1, "zrcadw", "ZRCXXX.GTR"}, FamilyCase{1, "ZRBREM", "ZRBXXX.GTR"},
                                           // Any other PLD family takes the EPLD file; isPld decides, not the name.
                                           FamilyCase{1, "ZRQNEW", "ZRBXXX.GTR"}, FamilyCase{1, "", "ZRBXXX.GTR"},
                                           FamilyCase{0, "ZRCADW", "ZRSXXX.GTR"}));

TEST(DeviceFileTest, KeepsTheNamesCase)
{
    EXPECT_EQ(gtr::deviceFile("ZRBHUG"), "ZRBHUG.GTR");
    EXPECT_EQ(gtr::deviceFile("zrBhug"), "zrBhug.GTR");
}

}  // namespace
