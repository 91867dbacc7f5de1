// What the main screen's device area shows for a job state: the field texts in drawing order.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pure/devicearea.h"
#include "pure/profile.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "resources/msgids.h"
#include "support/devicearea_cases.h"

namespace {

// The program's texts for the ids the rule fetches, handed out through one shared buffer as the
// program's own fetch does, so that a caller keeping a pointer across two fetches shows up.
const char* screenText(int id)
{
    // Built on the first call and kept for the later ones.
    static const std::map<int, std::string> texts = {
        {MSG_FAMILY_CPLD, "ZRCADW"},     {MSG_RESET_POLARITY, "Reset Polarity"},
        {MSG_DEVICE_SECURED, "Device Secured"}, {MSG_POLARITY_HIGH, "HIGH"},
        {MSG_POLARITY_LOW, "LOW"},       {MSG_YES, "YES"},
        {MSG_NO, "NO"},                  {MSG_SECURE_WRITE, "WRITE"},
        {MSG_SECURE_READ, "READ"},       {MSG_SECURE_READ_WRITE, "READ AND WRITE"},
        {MSG_ON, "ON"},                  {MSG_HANDLER_MODE, "Handler Mode"},
        {MSG_SECURED, "Secured"},
    };
    static char shared[MSG_TEXT_SIZE];
    auto it = texts.find(id);
    // An id missing from the table gives an empty text rather than a failure, so a wrong id shows
    // up as a wrong field text in the comparisons.
    copyText(shared, it != texts.end() ? it->second.c_str() : "");
    return shared;
}

// Runs the rule and returns its texts by field id. Each text is copied into a std::string, so the
// result stays valid after the local field array is gone.
std::map<int, std::string> fieldsFor(const DeviceAreaCase& c, const Profile& job)
{
    // The state holds only a pointer to the job, which must therefore outlive the call below.
    DeviceAreaState state{&job, c.dbFamily, "1.23", "PLCC 44", c.handlerMode};
    DeviceAreaField fields[DEVICE_AREA_FIELDS];
    int n = deviceAreaFields(state, screenText, fields);
    std::map<int, std::string> byId;
    // Only the first n entries are read, as the rest of the array was never filled.
    for (int i = 0; i < n; ++i)
        byId[fields[i].id] = fields[i].text;
    return byId;
}

class DeviceAreaTest : public ::testing::TestWithParam<DeviceAreaCase> {};

TEST_P(DeviceAreaTest, ShowsTheRowsOfTheJobState)
{
    const DeviceAreaCase& c = GetParam();
    // The braces zero the whole profile, so whatever is not set below is 0 or an empty text.
    Profile job{};
    copyText(job.family, c.family);
    copyText(job.device, c.device);
    copyText(job.designFile, "A.MCS");
    copyText(job.fileChecksum, "1A2B");
    copyText(job.devChecksum, "3C4D");
    job.isPld = c.isPld;
    job.resetPolarity = c.resetPolarity;
    job.secureOption = c.secureOption;
    job.passCount = 12;
    job.failCount = 3;

    // Not const, because operator[] inserts an empty text for an id that was not written. That
    // every field is written is checked by the order test below.
    auto f = fieldsFor(c, job);
    EXPECT_EQ(f[IDC_MAIN_OPTIONLABEL], c.optionLabel);
    EXPECT_EQ(f[IDC_MAIN_OPTION], c.optionValue);
    EXPECT_EQ(f[IDC_MAIN_OPTIONCOLON], c.optionColon);
    EXPECT_EQ(f[IDC_MAIN_HANDLERLABEL], c.handlerLabel);
    EXPECT_EQ(f[IDC_MAIN_HANDLER], c.handlerValue);
    EXPECT_EQ(f[IDC_MAIN_HANDLERCOLON], c.handlerColon);
    // Checksums that are not shown come out as one blank, not as an empty text, although the job
    // holds values for both.
    EXPECT_EQ(f[IDC_MAIN_FILECHECKSUM], c.checksumsShown ? "1A2B" : " ");
    EXPECT_EQ(f[IDC_MAIN_DEVICECHECKSUM], c.checksumsShown ? "3C4D" : " ");
    EXPECT_EQ(f[IDC_MAIN_PASS], "12");
    EXPECT_EQ(f[IDC_MAIN_FAIL], "3");
    EXPECT_EQ(f[IDC_MAIN_ALGOVERSION], "1.23");
    EXPECT_EQ(f[IDC_MAIN_ADAPTER], "PLCC 44");
}

// The generator names each case after its data, so a failure tells the job state and not just an
// index.
INSTANTIATE_TEST_SUITE_P(JobStates, DeviceAreaTest, ::testing::ValuesIn(DEVICE_AREA_CASES),
                         [](const auto& info) { return deviceAreaCaseName(info.param); });

TEST(DeviceAreaOrder, WritesEveryFieldOnceInDrawingOrder)
{
    Profile job{};
    copyText(job.family, "ZRSELK");
    copyText(job.device, "DEV1");
    DeviceAreaState state{&job, "ZRSELK", "", "", 0};
    DeviceAreaField fields[DEVICE_AREA_FIELDS];
    // An ASSERT, since the loop below reads all entries and would compare unfilled ones if fewer
    // were written.
    ASSERT_EQ(deviceAreaFields(state, screenText, fields), DEVICE_AREA_FIELDS);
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
    // Index 9 is the file checksum in the order above, and index 1 the design file.
    EXPECT_STREQ(fields[9].text, "");
}

}  // namespace
