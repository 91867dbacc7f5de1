// The pieces of the operation skeleton that run on their own or inside programming: the device-
// information read, the security step and the checksum of programmer RAM.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "app/msgids.h"
#include "app/timer.h"
#include "integration/ops_fixture.h"
#include "pure/protocol.h"
#include "resources/ids.h"

namespace {

using ops_test::Bytes;
using ops_test::OpsTest;

// ---- device information ----

struct InfoCase {
    const char* name;
    // May be null. It runs after the part is inserted and the record is filled with a pattern, so
    // it can remove the part again or break the reply.
    std::function<void(OpsTest&)> prepare;
    short result;
    const char* message;  // "" for none
    bool abortSent;
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class OpsDeviceInfo : public OpsTest, public testing::WithParamInterface<InfoCase> {};

TEST_P(OpsDeviceInfo, ReadsTheRecordOrTellsWhyNot)
{
    const InfoCase& c = GetParam();
    sim::Part p = sim::Part::programmed("p", DEVICE_SIZE);
    p.device.manufacturerCode = 0x11223344;
    insert(p);
    // Fills the record with a pattern, so that a match with the device's record below can come
    // only from this read and not from older contents.
    std::memset(&frame->deviceInfo, 0xEE, sizeof frame->deviceInfo);
    if (c.prepare)
        c.prepare(*this);
    startRecording();

    EXPECT_EQ(frame->getDeviceInfo(), c.result);

    EXPECT_EQ(messages, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(sentCount(CMD_ABORT), c.abortSent ? 1u : 0u);
    const auto record = socket().device().infoRecord();
    // The record must match exactly when the result is 1. After a failure it must differ, even if
    // part of a reply arrived.
    EXPECT_EQ(std::memcmp(&frame->deviceInfo, record.data(), record.size()) == 0, c.result == 1);
    EXPECT_EQ(frame->abortFlag, 0);
}

// A programmer that answers the information read with only part of the record.
void shortRecord(OpsTest& t)
{
    // Replaces the simulator's own handler. The reply begins with a good acknowledge but stops
    // after seven bytes, so the read waits for the rest until it times out.
    t.sim().registerCommand(CMD_DEVICE_INFO, 0, [](sim::Simulator& s, const std::vector<uint8_t>&) {
        s.reply({REPLY_ACK, 0, 1, 2, 3, 4, 5});
    });
}

// Silent and RecordCutShort show the same time-out text but differ in the abort: it is sent when a
// reply broke off midway, not when none came.
INSTANTIATE_TEST_SUITE_P(
    Ops, OpsDeviceInfo,
    testing::Values(InfoCase{"Read", nullptr, 1, "", false},
                    InfoCase{"WrongAcknowledge", [](OpsTest& t) { t.ops->infoAck = 0x15; }, 0,
                             "Invalid acknowledgement from the programmer.", false},
                    InfoCase{"NoDevice", [](OpsTest& t) { t.socket().remove(); }, 0, "Operation unsuccessful.",
                             false},
                    InfoCase{"Silent", [](OpsTest& t) { t.sim().setFault(sim::Fault::SilenceCommand, CMD_DEVICE_INFO); },
                             0, "Comm Time-Out", false},
                    InfoCase{"RecordCutShort", shortRecord, 0, "Comm Time-Out", true}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// ---- the security step ----

struct SecureCase {
    const char* name;
    uint8_t command;
    bool blankDevice;
    // 0 means secured and counts as a pass; another value, such as 41 for a blank device, counts
    // as a failure.
    short result;
    uint8_t securityAfter;
    const char* message;
};

void PrintTo(const SecureCase& c, std::ostream* os) { *os << c.name; }

class OpsSecure : public OpsTest, public testing::WithParamInterface<SecureCase> {};

TEST_P(OpsSecure, OwnGaugeSecuresAndCounts)
{
    const SecureCase& c = GetParam();
    selectDevice("ZRCSML");
    insert(c.blankDevice ? sim::Part::blank("p", 4608) : sim::Part::programmed("p", 4608));
    // Zeroed by hand because secureDevice() is called directly here, not through a chosen command
    // that would restart the counts.
    profile.passCount = profile.failCount = 0;

    // With 0 as first argument the step opens its own gauge and timer and has to close both, on
    // failure as well as on success.
    EXPECT_EQ(frame->secureDevice(0, c.command), c.result);

    EXPECT_EQ(socket().device().security, c.securityAfter);
    EXPECT_EQ(profile.passCount, c.result == 0 ? 1 : 0);
    EXPECT_EQ(profile.failCount, c.result == 0 ? 0 : 1);
    EXPECT_EQ(messages, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(frame->gaugeOpen, 0);
    EXPECT_FALSE(frame->timer->isTimerOn());
}

INSTANTIATE_TEST_SUITE_P(
    Ops, OpsSecure,
    testing::Values(SecureCase{"WriteSecure", CMD_SECURE_WRITE, false, 0, 1, ""},
                    SecureCase{"ReadWriteSecure", CMD_SECURE_READ_WRITE, false, 0, 0, ""},
                    SecureCase{"BlankCannotBeSecured", CMD_SECURE_READ, true, 41, 3, "Device is Blank, Cannot Secure"}),
    [](const testing::TestParamInfo<SecureCase>& info) { return std::string(info.param.name); });

TEST_F(OpsTest, SecureRepeatsAfterASocketCodeInManualMode)
{
    selectDevice("ZRBSML");
    insert(sim::Part::programmed("p", 8192));
    // Forces code 39 for one command. The first attempt shows the message and the step tries again
    // by itself; the second succeeds, so two commands give one pass.
    socket().forceResult(CMD_SECURE, 39, 1);

    EXPECT_EQ(frame->secureDevice(0, CMD_SECURE), 0);

    EXPECT_EQ(messages, std::vector<std::string>{"No Device in Socket"});
    EXPECT_EQ(sentCount(CMD_SECURE), 2u);
    EXPECT_EQ(profile.passCount, 1);
}

TEST_F(OpsTest, InlineSecureLeavesTheCallersGaugeAndTimerRunning)
{
    selectDevice("ZRBSML");
    insert(sim::Part::programmed("p", 8192));
    // Stands in for a programming run that already has its gauge and timer going when it calls the
    // security step.
    frame->openScale(100);
    frame->timer->startTimer(120.0);

    // With 1 the step works inside the caller's operation: it still counts its pass but must leave
    // the gauge and timer alone.
    EXPECT_EQ(frame->secureDevice(1, CMD_SECURE), 0);

    EXPECT_EQ(frame->gaugeOpen, 1);
    EXPECT_TRUE(frame->timer->isTimerOn());
    EXPECT_EQ(profile.passCount, 1);
    // The test opened these, and the inline step leaves them open, so they are ended here.
    frame->timer->endTimer();
    frame->closeScale(0);
}

// ---- the checksum of programmer RAM ----

TEST_F(OpsTest, ImageChecksumReadsTheRamChecksum)
{
    const uint8_t data[] = {0x10, 0x20, 0x30};
    // Written straight into the simulated RAM, with no download, so the checksum request is the
    // one command in the list.
    sim().state().ram.writeData(0, data, sizeof data);
    // Emptied first, so the text found afterwards must have been written by the call.
    copyText(profile.fileChecksum, "");

    frame->imageChecksum();

    char want[16];
    formatText(want, "%04X", socket().ramChecksum());
    EXPECT_STREQ(profile.fileChecksum, want);
    EXPECT_EQ(commandBytes(), Bytes{CMD_IMAGE_CHECKSUM});
}

TEST_F(OpsTest, EscDuringTheImageChecksumKeepsTheOldText)
{
    sim().setFault(sim::Fault::SilenceCommand, CMD_IMAGE_CHECKSUM);
    copyText(profile.fileChecksum, "1234");
    // Esc is pressed once the request has gone out. Since the simulator does not answer, the call
    // is then waiting for the reply, which is the moment to be tested.
    escapeWhen([this] { return sentCount(CMD_IMAGE_CHECKSUM) > 0; });

    frame->imageChecksum();

    // The old text must survive whole: the field is not emptied or half written before a reply is
    // in.
    EXPECT_STREQ(profile.fileChecksum, "1234");
    EXPECT_EQ(frame->abortFlag, 0);
}

}  // namespace
