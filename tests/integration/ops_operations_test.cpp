// The device operations chosen as commands on the running frame against the simulated socket: what
// each sends, counts, shows and leaves in the job state, on its main path and on its failures.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/msgids.h"
#include "pure/replies.h"
#include "pure/protocol.h"
#include "integration/ops_fixture.h"
#include "resources/ids.h"

namespace {

using ops_test::Bytes;
using ops_test::OpsTest;

std::string checksumOf(uint16_t sum)
{
    char buf[16];
    formatText(buf, "%04X", sum);
    return buf;
}

// ---- the main path of each operation ----

struct MainCase {
    const char* name;
    unsigned command;
    const char* device;
    uint8_t commandByte;
    int operationName;
    std::function<void(OpsTest&)> prepare;
    std::function<void(OpsTest&)> check;
};

void PrintTo(const MainCase& c, std::ostream* os) { *os << c.name; }

class OpsMainPath : public OpsTest, public testing::WithParamInterface<MainCase> {};

TEST_P(OpsMainPath, SendsItsCommandCountsAPassAndStoresItself)
{
    const MainCase& c = GetParam();
    selectDevice(c.device);
    profile.passCount = 7;  // another operation ran before: the counts start again
    profile.failCount = 3;
    frame->lastCommand = 0;
    if (c.prepare)
        c.prepare(*this);
    startRecording();

    choose(c.command);

    EXPECT_EQ(commandBytes(), Bytes{c.commandByte});
    EXPECT_EQ(profile.passCount, 1);
    EXPECT_EQ(profile.failCount, 0);
    EXPECT_EQ(frame->lastCommand, static_cast<short>(c.command));
    EXPECT_EQ(std::string(frame->operationName), text(c.operationName));
    EXPECT_EQ(frame->busyFlag, 0);
    EXPECT_EQ(frame->abortFlag, 0);
    EXPECT_FALSE(frame->timer->isTimerOn());
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, OpsMainPath,
    testing::Values(
        MainCase{"LoadMaster", CM_OPTIONSLOAD, "ZRS256", CMD_LOAD_MASTER, MSG_OPERATION_LOAD_MASTER,
                 [](OpsTest& t) {
                     sim::Part p = sim::Part::programmed("master", OpsTest::DEVICE_SIZE);
                     p.device.resetPolarity = 1;
                     t.insert(p);
                     profile.resetPolarity = 2;
                 },
                 [](OpsTest& t) {
                     const std::string sum = checksumOf(t.socket().deviceChecksum());
                     EXPECT_EQ(profile.devChecksum, sum);
                     EXPECT_EQ(profile.fileChecksum, sum);
                     EXPECT_EQ(t.frame->masterLoaded, 1);
                     EXPECT_EQ(std::string(profile.designFile), OpsTest::text(MSG_MASTER_LOADED));
                     EXPECT_EQ(profile.resetPolarity, 1);
                     EXPECT_FALSE(t.socket().compareWithRam().differs);
                     EXPECT_TRUE(t.messages.empty());
                 }},
        MainCase{"BlankCheck", CM_OPTIONSBLANK, "ZRS256", CMD_BLANK_CHECK, MSG_OPERATION_BLANK_CHECK, nullptr,
                 [](OpsTest& t) { EXPECT_TRUE(t.messages.empty()); }},
        MainCase{"Signature", CM_OPTIONSSIGNATURE, "ZRBSML", CMD_READ_SIGNATURE, MSG_OPERATION_SIGNATURE, nullptr,
                 [](OpsTest& t) {
                     EXPECT_EQ(t.messages, std::vector<std::string>{OpsTest::text(MSG_DEVICE_SIGNATURE, "SIMDEV01")});
                 }},
        MainCase{"DeviceChecksum", CM_OPTIONSCHECKSUM, "ZRBSML", CMD_DEVICE_CHECKSUM, MSG_OPERATION_CHECKSUM,
                 [](OpsTest& t) { t.insert(sim::Part::programmed("p", 8192)); },
                 [](OpsTest& t) {
                     EXPECT_EQ(profile.devChecksum, checksumOf(t.socket().deviceChecksum()));
                     EXPECT_TRUE(t.messages.empty());
                 }},
        MainCase{"VerifyAgainstRam", CM_OPTIONSVERIFY, "ZRS256", CMD_VERIFY, MSG_OPERATION_VERIFY,
                 [](OpsTest& t) {
                     t.insert(sim::Part::programmed("p", OpsTest::DEVICE_SIZE));
                     t.socket().loadIntoRam();
                     t.frame->masterLoaded = 1;
                     profile.resetPolarity = 2;
                 },
                 [](OpsTest& t) { EXPECT_TRUE(t.messages.empty()); }}),
    [](const testing::TestParamInfo<MainCase>& info) { return std::string(info.param.name); });

}  // namespace
