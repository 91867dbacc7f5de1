// The device operations in part-handler mode: part after part from the handler, each to its bin,
// no message for a failed part, until Esc; and the handler that is missing or not supported.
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

// Runs device operations with handler mode switched on in both the frame and the simulator,
// feeding them parts queued in the socket model. Blank check and verify go on from part to part
// until Esc, a checksum takes a single part, and an absent or unsupported handler aborts at once.
// Parts, handler settings and the Esc condition must be in place before choose(), which returns
// only when the operation has ended.
class OpsHandler : public OpsTest {
public:
    void SetUp() override
    {
        OpsTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->handlerMode = 1;
        sim().state().handlerMode = true;
        frame->masterLoaded = 1;
        profile.resetPolarity = 2;
        profile.passCount = 5;  // handler mode starts every operation from zero
        profile.failCount = 5;
        // The same command as the blank check tests choose, a repeat that would otherwise keep the
        // counts, so a start from zero is owed to handler mode.
        frame->lastCommand = CM_OPTIONSBLANK;
    }
    // Esc once the handler has been asked for a part it does not have.
    void escapeWhenPartsRunOut(size_t parts)
    {
        // The number must equal the parts queued: with four, Esc goes down once the fourth is
        // binned and the frame is busy again.
        escapeWhen([this, parts] { return socket().bins().size() == parts && frame->busyFlag == 1; });
    }
};

struct LoopCase {
    const char* name;
    unsigned command;
    uint8_t commandByte;
};

// Makes googletest print the case by its name in failure messages.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class OpsHandlerLoop : public OpsHandler, public testing::WithParamInterface<LoopCase> {};

TEST_P(OpsHandlerLoop, BinsEveryPartSilentlyUntilEsc)
{
    const LoopCase& c = GetParam();
    // Verify compares with RAM, which holds the good parts' contents.
    const sim::Part good = sim::Part::blank("good", DEVICE_SIZE);
    // Has to come before the queue is used: the part's blank contents go into RAM, so a and d
    // match in Verify, while the programmed b and the missing c fail in both operations.
    insert(good);
    socket().loadIntoRam();
    socket().queue(sim::Part::blank("a", DEVICE_SIZE));
    socket().queue(sim::Part::programmed("b", DEVICE_SIZE));
    socket().queue(sim::Part::missing("c"));
    socket().queue(sim::Part::blank("d", DEVICE_SIZE));
    escapeWhenPartsRunOut(4);

    choose(c.command);

    EXPECT_EQ(socket().binned(true), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(socket().binned(false), (std::vector<std::string>{"b", "c"}));
    // The abort is the only message, so the two failed parts raised none.
    EXPECT_EQ(messages, std::vector<std::string>{text(MSG_OPERATION_ABORTED)});
    EXPECT_EQ(profile.passCount, 2);
    EXPECT_EQ(profile.failCount, 2);
    EXPECT_EQ(sentCount(c.commandByte), 4u) << "no retry in handler mode";
    // One request for each of the four parts and a fifth, unanswered, during which Esc ends the
    // loop.
    EXPECT_EQ(sentCount(CMD_FIND_HANDLER), 5u);
    EXPECT_EQ(commandBytes().back(), CMD_ABORT);
    EXPECT_EQ(frame->busyFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Ops, OpsHandlerLoop,
                         testing::Values(LoopCase{"BlankCheck", CM_OPTIONSBLANK, CMD_BLANK_CHECK},
                                         LoopCase{"Verify", CM_OPTIONSVERIFY, CMD_VERIFY}),
                         [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST_F(OpsHandler, AnOperationWithoutLoopTakesOnePartAndNoBin)
{
    socket().queue(sim::Part::programmed("a", DEVICE_SIZE));

    choose(CM_OPTIONSCHECKSUM);

    EXPECT_EQ(commandBytes(), (Bytes{CMD_FIND_HANDLER, CMD_DEVICE_CHECKSUM}));
    EXPECT_EQ(profile.passCount, 1);
    // The part is counted as a pass, yet it goes to neither bin.
    EXPECT_TRUE(socket().bins().empty());
    EXPECT_TRUE(messages.empty());
}

struct MissingCase {
    const char* name;
    bool present;
    bool supported;
    const char* message;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class OpsHandlerMissing : public OpsHandler, public testing::WithParamInterface<MissingCase> {};

TEST_P(OpsHandlerMissing, TellsWhyAndAborts)
{
    const MissingCase& c = GetParam();
    socket().handlerPresent = c.present;
    socket().handlerSupported = c.supported;
    // A part is waiting, so an empty handler cannot be the reason for the abort.
    socket().queue(sim::Part::blank("a", DEVICE_SIZE));

    choose(CM_OPTIONSBLANK);

    EXPECT_EQ(messages, (std::vector<std::string>{c.message, text(MSG_OPERATION_ABORTED)}));
    // The blank check byte never goes out: the abort follows the handler request directly.
    EXPECT_EQ(commandBytes(), (Bytes{CMD_FIND_HANDLER, CMD_ABORT}));
    // SetUp left 5 and 5, so the counts are cleared even when no part gets tested.
    EXPECT_EQ(profile.passCount + profile.failCount, 0);
    EXPECT_EQ(frame->busyFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, OpsHandlerMissing,
    testing::Values(MissingCase{"NotFound", false, true, "Cannot Find Handler, Aborting Operation."},
                    MissingCase{"NotSupported", true, false,
                                "Handler Mode Not Supported by this Algorithm, Please Update Software."}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

}  // namespace
