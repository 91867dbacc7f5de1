// What the main screen shows for a job state, and the progress gauge's percentage rules.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "app/messages.h"
#include "pure/devicearea.h"
#include "app/profile.h"
#include "app/prompts.h"
#include "pure/textutil.h"
#include "platform/resource.h"
#include "resources/ids.h"
#include "resources/modules.h"

namespace {

struct JobCase {
    const char* name;
    const char* family;   // profile.family ("" = no device selected)
    const char* dbFamily; // family of the device in the database
    short isPld;
    short resetPolarity;
    short secureOption;
    int handlerMode;
    // expected option row and handler row
    const char* optionLabel;
    const char* optionValue;
    const char* optionColon;
    const char* handlerLabel;
    const char* handlerValue;
    const char* handlerColon;
    bool checksumsShown;
};

const JobCase JOB_CASES[] = {
    {"NothingSelected", "", "", 0, 2, 0, 0, " ", " ", " ", " ", " ", " ", false},
    // The empty family hides what the options still hold.
    {"NothingSelectedOptionsKept", "", "", 1, 0, 0x5B, 0, " ", " ", " ", " ", " ", " ", false},
    {"SpromPolarityNotChosen", "ZRSELK", "ZRSELK", 0, 2, 0, 0, " ", " ", " ", " ", " ", " ", true},
    {"SpromLow", "ZRSELK", "ZRSELK", 0, 0, 0, 0, "Reset Polarity", "LOW", ":", " ", " ", " ", true},
    {"SpromHigh", "ZRSELK", "ZRSELK", 0, 1, 0, 0, "Reset Polarity", "HIGH", ":", " ", " ", " ", true},
    {"EpldSecured", "ZRBREM", "ZRBREM", 1, 2, 0x40, 0, "Device Secured", "YES", ":", " ", " ", " ", true},
    {"EpldNotSecured", "ZRBREM", "ZRBREM", 1, 2, 0, 0, "Device Secured", "NO", ":", " ", " ", " ", true},
    {"CpldReadWrite", "ZRCADW", "ZRCADW", 1, 2, 0x5B, 0, "Secured", "READ AND WRITE", ":", " ", " ", " ", true},
    {"CpldWrite", "ZRCADW", "ZRCADW", 1, 2, 0x59, 0, "Secured", "WRITE", ":", " ", " ", " ", true},
    {"CpldRead", "ZRCADW", "ZRCADW", 1, 2, 0x5A, 0, "Secured", "READ", ":", " ", " ", " ", true},
    {"CpldNone", "ZRCADW", "ZRCADW", 1, 2, 0, 0, "Secured", "NO", ":", " ", " ", " ", true},
    // The database family decides, ignoring case.
    {"CpldFamilyLowerCase", "ZRCADW", "zrcadw", 1, 2, 0x5A, 0, "Secured", "READ", ":", " ", " ", " ", true},
    {"CpldOtherOption", "ZRCADW", "ZRCADW", 1, 2, 0x40, 0, "Secured", "YES", ":", " ", " ", " ", true},
    {"HandlerOnNoDevice", "", "", 0, 2, 0, 1, " ", " ", " ", "Handler Mode", "ON", ":", false},
    {"HandlerOnSprom", "ZRSELK", "ZRSELK", 0, 0, 0, 1, "Reset Polarity", "LOW", ":", "Handler Mode", "ON", ":",
     true},
};

class DeviceAreaTest : public ::testing::TestWithParam<JobCase> {
protected:
    void SetUp() override { platform::res::setModule(&sorvikwResources()); }
};

std::map<int, std::string> fieldsFor(const JobCase& c, const Profile& job)
{
    DeviceAreaState state{&job, c.dbFamily, "1.23", "PLCC 44", c.handlerMode};
    DeviceAreaField fields[DEVICE_AREA_FIELDS];
    int n = deviceAreaFields(state, loadMsg, fields);
    std::map<int, std::string> byId;
    for (int i = 0; i < n; ++i)
        byId[fields[i].id] = fields[i].text;
    return byId;
}

TEST_P(DeviceAreaTest, ShowsTheRowsOfTheJobState)
{
    const JobCase& c = GetParam();
    Profile job{};
    copyText(job.family, c.family);
    copyText(job.device, c.family[0] ? "DEV1" : "");
    copyText(job.designFile, "A.MCS");
    copyText(job.fileChecksum, "1A2B");
    copyText(job.devChecksum, "3C4D");
    job.isPld = c.isPld;
    job.resetPolarity = c.resetPolarity;
    job.secureOption = c.secureOption;
    job.passCount = 12;
    job.failCount = 3;

    auto f = fieldsFor(c, job);
    EXPECT_EQ(f[IDC_MAIN_OPTIONLABEL], c.optionLabel);
    EXPECT_EQ(f[IDC_MAIN_OPTION], c.optionValue);
    EXPECT_EQ(f[IDC_MAIN_OPTIONCOLON], c.optionColon);
    EXPECT_EQ(f[IDC_MAIN_HANDLERLABEL], c.handlerLabel);
    EXPECT_EQ(f[IDC_MAIN_HANDLER], c.handlerValue);
    EXPECT_EQ(f[IDC_MAIN_HANDLERCOLON], c.handlerColon);
    EXPECT_EQ(f[IDC_MAIN_FILECHECKSUM], c.checksumsShown ? "1A2B" : " ");
    EXPECT_EQ(f[IDC_MAIN_DEVICECHECKSUM], c.checksumsShown ? "3C4D" : " ");
    EXPECT_EQ(f[IDC_MAIN_PASS], "12");
    EXPECT_EQ(f[IDC_MAIN_FAIL], "3");
    EXPECT_EQ(f[IDC_MAIN_ALGOVERSION], "1.23");
    EXPECT_EQ(f[IDC_MAIN_ADAPTER], "PLCC 44");
}

INSTANTIATE_TEST_SUITE_P(JobStates, DeviceAreaTest, ::testing::ValuesIn(JOB_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceAreaOrder, WritesEveryFieldOnceInDrawingOrder)
{
    platform::res::setModule(&sorvikwResources());
    Profile job{};
    copyText(job.family, "ZRSELK");
    copyText(job.device, "DEV1");
    DeviceAreaState state{&job, "ZRSELK", "", "", 0};
    DeviceAreaField fields[DEVICE_AREA_FIELDS];
    ASSERT_EQ(deviceAreaFields(state, loadMsg, fields), DEVICE_AREA_FIELDS);
    const int order[DEVICE_AREA_FIELDS] = {
        IDC_MAIN_DEVICE,       IDC_MAIN_DESIGNFILE,     IDC_MAIN_PASS,         IDC_MAIN_FAIL,
        IDC_MAIN_OPTIONLABEL,  IDC_MAIN_OPTION,         IDC_MAIN_OPTIONCOLON,  IDC_MAIN_ALGOVERSION,
        IDC_MAIN_ADAPTER,      IDC_MAIN_FILECHECKSUM,   IDC_MAIN_DEVICECHECKSUM, IDC_MAIN_HANDLERLABEL,
        IDC_MAIN_HANDLER,      IDC_MAIN_HANDLERCOLON,
    };
    for (int i = 0; i < DEVICE_AREA_FIELDS; ++i)
        EXPECT_EQ(fields[i].id, order[i]) << "field " << i;
    EXPECT_STREQ(fields[0].text, "DEV1");
    // An empty design file and empty checksums of a selected device stay empty, not blank.
    EXPECT_STREQ(fields[1].text, "");
    EXPECT_STREQ(fields[9].text, "");
}

// ---- gauge ----

struct PercentCase {
    uint32_t count;
    uint32_t total;
    int percent;
};

class GaugePercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(GaugePercentTest, FollowsTheRuleOfItsSize)
{
    const PercentCase& c = GetParam();
    EXPECT_EQ(gaugePercentage(c.count, c.total), c.percent) << c.count << " of " << c.total;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GaugePercentTest,
    ::testing::Values(
        // 100 steps or fewer: the step's share first, so every step adds the same whole percent.
        PercentCase{1, 3, 33}, PercentCase{2, 3, 66}, PercentCase{3, 3, 99}, PercentCase{1, 40, 2},
        PercentCase{39, 40, 78}, PercentCase{40, 40, 80}, PercentCase{1, 1, 100}, PercentCase{100, 100, 100},
        PercentCase{7, 60, 7},
        // More than 100 steps: the share of the count.
        PercentCase{1, 150, 0}, PercentCase{2, 150, 1}, PercentCase{149, 150, 99}, PercentCase{150, 150, 100},
        PercentCase{1, 101, 0}, PercentCase{101, 101, 100},
        // A large transfer does not overflow on the way.
        PercentCase{3000000000u, 4000000000u, 75}, PercentCase{4000000000u, 4000000000u, 100},
        // No steps at all shows nothing.
        PercentCase{0, 0, 0}));

}  // namespace
