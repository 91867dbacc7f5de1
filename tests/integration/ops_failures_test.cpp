// The failure paths of the device operations: the adapter and socket codes that make the operator
// fix the socket and the command run again, and the ways an operation is aborted (Esc, the abort
// command, Cancel in a message, the 40 s time-out), each ending with ESC to the programmer and
// "Operation Aborted" and no count changed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/msgids.h"
#include "integration/ops_fixture.h"
#include "pure/protocol.h"
#include "resources/ids.h"

namespace {

using ops_test::Bytes;
using ops_test::OpsTest;

// ---- the retry codes ----

struct RetryCase {
    const char* name;
    unsigned command;
    uint8_t commandByte;
    uint8_t code;
    const char* message;
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class OpsRetry : public OpsTest, public testing::WithParamInterface<RetryCase> {
public:
    void SetUp() override
    {
        OpsTest::SetUp();
        // An operator takes a moment to read a message: the rest of the reply has arrived by then.
        onDialog = [this](TDialog&) { bench().clock().advance(100); };
    }
};

TEST_P(OpsRetry, ShowsTheCodeAndRepeatsTheCommandAfterOk)
{
    const RetryCase& c = GetParam();
    frame->masterLoaded = 1;
    socket().forceResult(c.commandByte, c.code, 2);

    choose(c.command);

    EXPECT_EQ(messages, (std::vector<std::string>{c.message, c.message}));
    EXPECT_EQ(sentCount(c.commandByte), 3u);
    EXPECT_EQ(profile.passCount, 1);
    EXPECT_EQ(profile.failCount, 0);
}

TEST_P(OpsRetry, CancelInTheMessageAborts)
{
    const RetryCase& c = GetParam();
    frame->masterLoaded = 1;
    socket().forceResult(c.commandByte, c.code, -1);
    bench().op.onDialog("MESSAGE_BOX").press(IDOK);
    bench().op.onDialog("MESSAGE_BOX").escape();

    choose(c.command);

    EXPECT_EQ(messages, (std::vector<std::string>{c.message, c.message, text(MSG_OPERATION_ABORTED)}));
    EXPECT_EQ(sentFrom(c.commandByte), (Bytes{c.commandByte, c.commandByte, CMD_ABORT}));
    EXPECT_EQ(profile.passCount + profile.failCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, OpsRetry,
    testing::Values(
        RetryCase{"LoadWrongAdapter", CM_OPTIONSLOAD, CMD_LOAD_MASTER, 22,
                  "Incorrect Adapter for Programming Algorithm, Please Select Approriate Adapter."},
        RetryCase{"BlankCheckNoDevice", CM_OPTIONSBLANK, CMD_BLANK_CHECK, 39, "No Device in Socket"},
        RetryCase{"VerifyNoAdapter", CM_OPTIONSVERIFY, CMD_VERIFY, 50,
                  "No Adapter Present, Please Insert Appropriate Adapter."}),
    [](const testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST_F(OpsTest, AnEmptySocketIsAskedForUntilADeviceIsInserted)
{
    socket().remove();
    // The operator puts the device in while the message is up.
    onDialog = [this](TDialog&) {
        if (messages.size() == 2)
            insert(sim::Part::blank("late", DEVICE_SIZE));
    };

    choose(CM_OPTIONSBLANK);

    EXPECT_EQ(messages, (std::vector<std::string>{"No Device in Socket", "No Device in Socket"}));
    EXPECT_EQ(profile.passCount, 1);
}

// ---- aborts ----

struct AbortCase {
    const char* name;
    unsigned command;
    uint8_t commandByte;
    // How the operation is stopped once its command byte has gone out.
    enum How { Esc, AbortCommand, Silence } how;
};

void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.name; }

class OpsAbort : public OpsTest, public testing::WithParamInterface<AbortCase> {};

TEST_P(OpsAbort, SendsEscShowsOperationAbortedAndCountsNothing)
{
    const AbortCase& c = GetParam();
    selectDevice("ZRBSML");
    frame->masterLoaded = 1;
    profile.passCount = 4;
    profile.failCount = 2;
    frame->lastCommand = static_cast<short>(c.command);  // the counts are kept: they must not move
    if (c.how == AbortCase::Silence) {
        sim().setFault(sim::Fault::SilenceCommand, c.commandByte);
    } else {
        ops->operationMs = 20000;
        const bool esc = c.how == AbortCase::Esc;
        onWait = [this, c, esc, posted = false]() mutable {
            if (posted || sentCount(c.commandByte) == 0 || frame->busyFlag != 1)
                return;
            posted = true;
            if (esc)
                platform::setKeyDown(VK_ESCAPE, true);
            else
                PostMessage(frame, WM_COMMAND, CM_ABORTOPERATION, 0);
        };
    }
    const uint64_t start = bench().clock().nowMs();

    choose(c.command);

    std::vector<std::string> want;
    if (c.how == AbortCase::Silence) {
        want.push_back(text(MSG_NOT_RESPONDING) + ". " + text(MSG_COMM_TIMEOUT) + ".");
        // The Timer counts whole seconds of the calendar clock.
        EXPECT_GE(bench().clock().nowMs() - start, 39000u);
        EXPECT_LT(bench().clock().nowMs() - start, 42000u);
    }
    want.push_back(text(MSG_OPERATION_ABORTED));
    EXPECT_EQ(messages, want);
    EXPECT_EQ(sentFrom(c.commandByte), (Bytes{c.commandByte, CMD_ABORT}));
    EXPECT_EQ(profile.passCount, 4);
    EXPECT_EQ(profile.failCount, 2);
    EXPECT_EQ(frame->busyFlag, 0);
    EXPECT_EQ(frame->abortFlag, 0);
    EXPECT_FALSE(frame->timer->isTimerOn());
}

INSTANTIATE_TEST_SUITE_P(
    Ops, OpsAbort,
    testing::Values(AbortCase{"LoadTimesOut", CM_OPTIONSLOAD, CMD_LOAD_MASTER, AbortCase::Silence},
                    AbortCase{"ChecksumTimesOut", CM_OPTIONSCHECKSUM, CMD_DEVICE_CHECKSUM, AbortCase::Silence},
                    AbortCase{"BlankCheckEsc", CM_OPTIONSBLANK, CMD_BLANK_CHECK, AbortCase::Esc},
                    AbortCase{"SignatureEsc", CM_OPTIONSSIGNATURE, CMD_READ_SIGNATURE, AbortCase::Esc},
                    AbortCase{"VerifyAbortCommand", CM_OPTIONSVERIFY, CMD_VERIFY, AbortCase::AbortCommand}),
    [](const testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.name); });

TEST_F(OpsTest, ProgrammerSilentAtTheHandshakeDoesNothingElse)
{
    sim().setFault(sim::Fault::Silence);

    choose(CM_OPTIONSBLANK);

    EXPECT_EQ(messages, std::vector<std::string>{text(MSG_NOT_RESPONDING)});
    EXPECT_TRUE(commandBytes().empty());
    EXPECT_EQ(frame->lastCommand, CM_OPTIONSBLANK) << "stored whatever the outcome";
}

// ---- the wait ----

TEST_F(OpsTest, TheGaugeMovesOnePercentPerHalfSecondOfWaiting)
{
    ops->operationMs = 2600;
    int highest = 0;
    bool busySeen = false;
    onWait = [&] {
        if (frame->gaugeOpen == 1) {
            highest = std::max<int>(highest, frame->gaugePercent);
            busySeen = busySeen || frame->busyFlag == 1;
        }
    };

    choose(CM_OPTIONSBLANK);

    EXPECT_TRUE(busySeen);
    // One step at once, then one a half second: six or seven for 2.6 s.
    EXPECT_GE(highest, 6);
    EXPECT_LE(highest, 7);
    EXPECT_EQ(profile.passCount, 1);
}

TEST_F(OpsTest, OtherCommandsOnlyBeepWhileTheOperationWaits)
{
    ops->operationMs = 3000;
    onWait = [this, posted = false]() mutable {
        if (!posted && frame->busyFlag == 1) {
            posted = true;
            PostMessage(frame, WM_COMMAND, CM_OPTIONSCHECKSUM, 0);
        }
    };

    choose(CM_OPTIONSBLANK);
    bench().runUntilIdle();

    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(sentCount(CMD_DEVICE_CHECKSUM), 0u);
    EXPECT_EQ(frame->lastCommand, CM_OPTIONSBLANK);
}

}  // namespace
