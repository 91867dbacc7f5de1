// The application's idle poll of the serial line (the programmer's start request), the quit it
// posts, and the message pump that operations call while they wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame.h"
#include "platform/messages.h"
#include "platform/serialkit.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "sim/transcript.h"
#include "support/frame_tests.h"

namespace {

// A bench whose programmer has been found, idle in the main loop.
class IdleBench : public testsupport::RunningFrameTest {
protected:
    void SetUp() override
    {
        testsupport::RunningFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(f->gfCp, nullptr);
        // A repeated device operation runs against the simulated socket; whatever it shows (the
        // file dialog of Verify, a signature) is closed.
        b.op.answerUnexpectedWith(IDCANCEL);
        commandsBefore = b.frameCommands().size();
    }
    // Bytes from the programmer, as they arrive at the PC.
    void programmerSends(const std::vector<uint8_t>& bytes)
    {
        b.sim().sendRaw(bytes, b.bench().link.now());
        b.clock().advance(20);  // on the wire
    }
    // The programmer's start request, arrived at the PC.
    void startRequest()
    {
        b.bench().link.sendStartRequest();
        b.clock().advance(20);
    }
    // The main loop runs until every byte that came in has been read, then until idle.
    void drain()
    {
        b.runUntil([this] { return f->gfCp->RXCount() == 0; }, 2000);
        b.runUntilIdle();
    }
    std::vector<unsigned> commandsSince() const
    {
        const auto& all = b.frameCommands();
        return {all.begin() + static_cast<long>(commandsBefore), all.end()};
    }

    size_t commandsBefore = 0;
};

struct StartRequestCase {
    const char* name;
    short lastCommand;
    bool repeated;
};

class EntryStartRequest : public IdleBench, public testing::WithParamInterface<StartRequestCase> {};

TEST_P(EntryStartRequest, RepeatsOnlyTheSixDeviceOperations)
{
    const StartRequestCase& c = GetParam();
    f->lastCommand = c.lastCommand;
    startRequest();
    drain();

    EXPECT_EQ(f->gfCp->RXCount(), 0) << "the byte is consumed either way";
    const std::vector<unsigned> want =
        c.repeated ? std::vector<unsigned>{static_cast<unsigned>(c.lastCommand)} : std::vector<unsigned>{};
    EXPECT_EQ(commandsSince(), want);
}

INSTANTIATE_TEST_SUITE_P(
    LastCommand, EntryStartRequest,
    testing::Values(StartRequestCase{"Program", CM_OPTIONSPROGRAM, true},
                    StartRequestCase{"Verify", CM_OPTIONSVERIFY, true},
                    StartRequestCase{"Checksum", CM_OPTIONSCHECKSUM, true},
                    StartRequestCase{"LoadMaster", CM_OPTIONSLOAD, true},
                    StartRequestCase{"BlankCheck", CM_OPTIONSBLANK, true},
                    StartRequestCase{"Signature", CM_OPTIONSSIGNATURE, true},
                    StartRequestCase{"NoneYet", 0, false},
                    StartRequestCase{"SaveRamToFile", CM_FILECREATEFILE, false}),
    [](const testing::TestParamInfo<StartRequestCase>& info) { return std::string(info.param.name); });

TEST_F(IdleBench, OtherBytesAreConsumedWithoutEffect)
{
    f->lastCommand = CM_OPTIONSVERIFY;
    programmerSends({'Y', 0x00, 0xFF, 'z'});
    drain();
    EXPECT_EQ(f->gfCp->RXCount(), 0);
    EXPECT_TRUE(commandsSince().empty());

    // A start request after the noise still counts.
    programmerSends({0x13, 'Z'});
    drain();
    EXPECT_EQ(commandsSince(), std::vector<unsigned>{CM_OPTIONSVERIFY});
}

TEST_F(IdleBench, WithAQuitPendingBytesStayUnreadAndTheQuitIsPostedEveryTime)
{
    f->lastCommand = CM_OPTIONSVERIFY;
    f->quitPending = 1;
    startRequest();
    ASSERT_EQ(f->gfCp->RXCount(), 1);

    for (long i = 0; i < 3; ++i) {
        platform::resetMessageQueue();
        b.app()->IdleAction(i);
        EXPECT_TRUE(platform::quitPending()) << "idle call " << i;
        EXPECT_EQ(platform::quitCode(), 0);
        EXPECT_EQ(f->gfCp->RXCount(), 1);
    }
    EXPECT_EQ(platform::queuedMessageCount(), 0) << "no command was posted";
}

TEST_F(IdleBench, ExitSetsQuitPendingAndTheLoopEnds)
{
    PostMessage(f, WM_COMMAND, CM_QUIT);
    b.runUntil([] { return false; }, 5000);
    EXPECT_EQ(f->quitPending, 1);
    EXPECT_TRUE(b.quitTaken());
    EXPECT_EQ(b.quitCode(), 0);
}

// processMessages: what a wait inside an operation dispatches, and when Esc aborts.
struct PumpCase {
    const char* name;
    short abortFlag;
    short quitPending;
    short noPump;
    bool escDown;
    bool inputPending;
    bool dispatched;   // the waiting command ran
    short abortAfter;  // abortFlag afterwards
};

class EntryPump : public IdleBench, public testing::WithParamInterface<PumpCase> {};

TEST_P(EntryPump, DispatchesUnlessStoppedAndWatchesEsc)
{
    const PumpCase& c = GetParam();
    f->abortFlag = c.abortFlag;
    f->quitPending = c.quitPending;
    f->noPump = c.noPump;
    platform::setKeyDown(VK_ESCAPE, c.escDown);
    // A command waiting in the queue, as the operator's click would leave it.
    f->busyFlag = 1;  // Exit then only beeps: its effect is visible, nothing ends
    platform::resetBeepCount();
    PostMessage(f, WM_COMMAND, CM_QUIT);
    if (c.inputPending)
        platform::markInputPending();
    else
        platform::clearInputPending();

    f->processMessages();

    EXPECT_EQ(platform::beepCount() == 1, c.dispatched);
    EXPECT_EQ(platform::queuedMessageCount() == 0, c.dispatched);
    EXPECT_EQ(f->abortFlag, c.abortAfter);

    platform::setKeyDown(VK_ESCAPE, false);
    platform::resetMessageQueue();
    f->busyFlag = 0;
    f->abortFlag = 0;
    f->quitPending = 0;
    f->noPump = 0;
}

INSTANTIATE_TEST_SUITE_P(
    States, EntryPump,
    testing::Values(PumpCase{"Pumps", 0, 0, 0, false, false, true, 0},
                    PumpCase{"NoPumpWatchesOnly", 0, 0, 1, false, false, false, 0},
                    PumpCase{"EscWithInputAborts", 0, 0, 0, true, true, true, 1},
                    PumpCase{"EscWithInputAbortsWithoutPump", 0, 0, 1, true, true, false, 1},
                    PumpCase{"EscWithoutInputIsNotSeen", 0, 0, 0, true, false, true, 0},
                    PumpCase{"AbortUnderWayReturnsAtOnce", 1, 0, 0, true, true, false, 1},
                    PumpCase{"QuitPendingReturnsAtOnce", 0, 1, 0, true, true, false, 0}),
    [](const testing::TestParamInfo<PumpCase>& info) { return std::string(info.param.name); });

TEST(EntryReInitialize, SearchesAgainWithoutSplash)
{
    FrameBench b;
    ASSERT_EQ(b.start(), -1);
    ASSERT_TRUE(b.runStartup());
    TFrame* f = b.frame();
    unsigned resets = 0;
    bool logoSeen = false;
    // Each reset pulse of the search is a moment inside it.
    b.sim().setResetHook([&](sim::Simulator&, unsigned) {
        ++resets;
        logoSeen = logoSeen || f->logoShown == 1;
    });

    PostMessage(f, WM_COMMAND, CM_REINITIALIZE);
    b.runUntilIdle();

    EXPECT_GT(resets, 0u) << "the programmer was searched again";
    EXPECT_FALSE(logoSeen);
    EXPECT_EQ(b.bench().link.pcBaudRate(), 38400);
    EXPECT_EQ(f->noPump, 0);
}

TEST(EntryInitialize, StartupSearchShowsTheSplashWhileSearching)
{
    FrameBench b;
    bool logoSeen = false;
    bool pumpingWhileLogo = false;
    b.sim().setResetHook([&](sim::Simulator&, unsigned) {
        if (TFrame* f = b.frame(); f && f->logoShown == 1) {
            logoSeen = true;
            pumpingWhileLogo = pumpingWhileLogo || f->noPump == 0;
        }
    });
    ASSERT_EQ(b.start(), -1);
    ASSERT_TRUE(b.runStartup());
    EXPECT_TRUE(logoSeen);
    EXPECT_FALSE(pumpingWhileLogo) << "nothing is dispatched while the search waits";
    EXPECT_EQ(b.frame()->logoShown, 0);
}

}  // namespace
