// The serial link on the virtual clock: the port probe, the search for the programmer and its rate,
// and the byte primitives with their waits, abort and link-down rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/globals.h"
#include "app/profile.h"
#include "app/timer.h"
#include "pure/protocol.h"
#include "integration/link_bench.h"
#include "platform/messages.h"
#include "platform/system.h"

using namespace linktest;

namespace {

const std::pair<std::string, std::string> TIME_OUT{"Warning", "Sorvik Not Responding. Comm Time-Out."};

// Silent from the given reset on, its reset reply included.
void silentFromReset(sim::Simulator& s, unsigned reset)
{
    s.setResetHook([reset](sim::Simulator& sim, unsigned resets) {
        if (resets == reset)
            sim.setFault(sim::Fault::Silence);
    });
}

// The rate commands the PC sent: command and parameter with the rate each went at.
std::vector<Sent> rateCommands(const sim::Simulator& s)
{
    std::vector<Sent> all = sentWithRates(s), v;
    for (size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].byte == CMD_SET_BAUD) {
            v.push_back(all[i]);
            v.push_back(all[i + 1]);
            ++i;
        }
    return v;
}

void pressEscNow()
{
    platform::setKeyDown(VK_ESCAPE, true);
    platform::markInputPending();
}

}  // namespace

TEST(LinkPorts, ProbeListsThePortsThatOpenInComOrder)
{
    LinkBench t;
    TFrame* f = t.start();
    ASSERT_TRUE(f);
    struct Case {
        std::array<bool, 4> present;
        std::vector<std::string> names;  // portName up to and with the closing ""
        std::vector<short> list;
    } cases[] = {
        {{false, true, false, true}, {"AUTO", "COM2", "COM4", ""}, {1, 3}},
        {{true, true, true, true}, {"AUTO", "COM1", "COM2", "COM3", "COM4", ""}, {0, 1, 2, 3}},
        {{false, false, true, false}, {"AUTO", "COM3", ""}, {2}},
        {{false, false, false, false}, {"AUTO", ""}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<ExtraProgrammer>> programmers;
        std::array<sim::InProcessLink*, 4> links{};
        for (size_t i = 0; i < 4; ++i)
            if (c.present[i]) {
                programmers.push_back(std::make_unique<ExtraProgrammer>(t.b.clock()));
                links[i] = &programmers.back()->link;
            }
        t.ports(links);
        std::memset(portName, 'x', sizeof portName);
        const short found = f->getCommPorts();
        EXPECT_EQ(found, static_cast<short>(c.list.size()));
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_STREQ(portName[i], c.names[i].c_str()) << i;
        for (size_t i = 0; i < c.list.size(); ++i)
            EXPECT_EQ(profile.portList[i], c.list[i]) << i;
        // Probing leaves every port closed.
        for (const auto& p : programmers)
            EXPECT_FALSE(p->link.portOpen());
    }
    // Every port traces its open; only the ports found trace the rest (last case: none).
    const std::vector<std::string> trace = t.traceTexts();
    EXPECT_TRUE(inOrder(trace, {"  Opening COM1", "  After Opening COM1", "  Opening COM2", "  After Opening COM2",
                                "  COM2 found", "  After closing COM2", "  Opening COM3", "  After Opening COM3",
                                "  Opening COM4", "  After Opening COM4", "  COM4 found", "  After closing COM4"}));
}

TEST(LinkSearch, RateClimbAndFallBack)
{
    struct Case {
        const char* name;
        std::function<void(sim::Simulator&)> setup;
        long reached;           // autoBaud's result
        int32_t pcRate;         // the PC's rate afterwards
        unsigned resets;        // reset pulses the programmer saw
        std::vector<Sent> rateCommands;
        std::vector<std::string> statuses;  // in this order, among others
    } cases[] = {
        {"climbs to 38400", [](sim::Simulator&) {}, 38400, 38400, 1,
         {{'1', 9600}, {4, 9600}, {'1', 19200}, {5, 19200}},
         {"Resetting programmer, Please Wait", " ", " Trying 19200 Baud on COM1", " Trying 38400 Baud on COM1", " "}},
        {"38400 refused, silent after the fall-back reset",
         [](sim::Simulator& s) {
             s.config().maxBaud = 19200;
             silentFromReset(s, 2);
         },
         19200, 19200, 2, {{'1', 9600}, {4, 9600}, {'1', 19200}, {5, 19200}, {'1', 9600}, {4, 9600}},
         {" Trying 38400 Baud on COM1", " Trying 19200 Baud on COM1", "Resetting programmer, Please Wait", " "}},
        {"38400 refused, answers after the fall-back",
         [](sim::Simulator& s) { s.config().maxBaud = 19200; }, 19200, 19200, 2,
         {{'1', 9600}, {4, 9600}, {'1', 19200}, {5, 19200}, {'1', 9600}, {4, 9600}},
         {" Trying 38400 Baud on COM1", " Trying 19200 Baud on COM1"}},
        {"9600 only, silent after the fall-back reset",
         [](sim::Simulator& s) {
             s.config().maxBaud = 9600;
             silentFromReset(s, 2);
         },
         0, 9600, 2, {{'1', 9600}, {4, 9600}, {'1', 9600}, {3, 9600}},
         {" Trying 19200 Baud on COM1", " Trying 9600 Baud on COM1", " "}},
        {"9600 only, answers after the fall-back", [](sim::Simulator& s) { s.config().maxBaud = 9600; }, 9600,
         9600, 2, {{'1', 9600}, {4, 9600}, {'1', 9600}, {3, 9600}}, {" Trying 9600 Baud on COM1"}},
        // 9600 answering is no result by itself: without the handshake there is no climb.
        {"silent", [](sim::Simulator& s) { s.setFault(sim::Fault::Silence); }, 0, 9600, 1, {}, {}},
    };
    for (const auto& c : cases) {
        LinkBench t;
        c.setup(t.sim());
        TFrame* f = t.start();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->initComm(0), 1) << c.name;
        EXPECT_EQ(f->autoBaud(0), c.reached) << c.name;
        EXPECT_EQ(t.com1().pcBaudRate(), c.pcRate) << c.name;
        EXPECT_EQ(t.sim().resetCount(), c.resets) << c.name;
        EXPECT_EQ(rateCommands(t.sim()), c.rateCommands) << c.name;
        EXPECT_TRUE(inOrder(t.statusTexts(), c.statuses)) << c.name;
        EXPECT_EQ(t.statusTexts().back(), " ") << c.name;
        // The search shows nothing while it looks.
        EXPECT_TRUE(t.messages().empty()) << c.name;
        // A rate that answered is the programmer's rate too.
        if (c.reached) {
            EXPECT_EQ(t.sim().baudRate(), c.reached) << c.name;
        }
    }
    // The search on that port succeeds exactly when a rate was reached.
    for (const auto& c : cases) {
        LinkBench t;
        c.setup(t.sim());
        TFrame* f = t.start();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->initSerialComm(0, -1), c.reached != 0 ? 1 : 0) << c.name;
        EXPECT_EQ(t.com1().pcBaudRate(), c.pcRate) << c.name;
    }
}

TEST(LinkSearch, FindsTheProgrammerOnTheGivenOrEachFoundPort)
{
    struct Case {
        const char* name;
        short port;
        long baud;
        short result;
        bool onSecond;       // the link ends open on COM2 (else COM1)
        int32_t rate;        // the PC's rate on that port
        unsigned firstResets;  // reset pulses on COM1 (silent there)
    } cases[] = {
        {"AUTO port, AUTO rate", -1, -1, 1, true, 38400, 1},
        {"AUTO port, 19200", -1, 19200, 1, true, 19200, 1},
        {"COM2 given", 1, -1, 1, true, 38400, 0},
        {"COM1 given, silent there", 0, -1, 0, false, 9600, 1},
    };
    for (const auto& c : cases) {
        LinkBench t;
        ExtraProgrammer second(t.b.clock());
        t.ports({&t.com1(), &second.link, nullptr, nullptr});
        t.sim().setFault(sim::Fault::Silence);
        TFrame* f = t.start();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->portCount, 2) << c.name;
        EXPECT_EQ(f->initSerialComm(c.port, c.baud), c.result) << c.name;
        EXPECT_EQ(second.link.portOpen(), c.onSecond) << c.name;
        EXPECT_EQ(t.com1().portOpen(), !c.onSecond) << c.name;
        EXPECT_EQ((c.onSecond ? second.link : t.com1()).pcBaudRate(), c.rate) << c.name;
        EXPECT_EQ(t.sim().resetCount(), c.firstResets) << c.name;
        if (c.onSecond) {
            EXPECT_EQ(second.sim.resetCount(), 1u) << c.name;
            EXPECT_EQ(second.link.pcFlowControl(), true) << c.name;
        }
        const std::string checking2 = " Checking COM2, Please Wait";
        std::vector<std::string> statuses;
        if (c.port == -1)
            statuses = {" Checking COM1, Please Wait", checking2, " "};
        else
            statuses = {c.port == 1 ? checking2 : " Checking COM1, Please Wait", " "};
        EXPECT_TRUE(inOrder(t.statusTexts(), statuses)) << c.name;
        EXPECT_EQ(t.statusTexts().back(), " ") << c.name;
    }
}

TEST(LinkSearch, GivenRateIsConfirmedWithItsIndex)
{
    struct Case {
        long baud;
        bool programmerKnowsIndex6;  // switches to 57600 for index 6
        uint8_t index;
        short result;
    } cases[] = {
        {9600, false, 3, 1},   {19200, false, 4, 1}, {38400, false, 5, 1},
        {57600, false, 6, 0},  {57600, true, 6, 1},  {115200, true, 6, 0},
    };
    for (const auto& c : cases) {
        sim::SimConfig config;
        if (c.programmerKnowsIndex6) {
            config.maxBaud = 57600;
            config.maxBaudIndex = 6;
        }
        FrameBenchSetup setup = LinkBench::withTrace();
        setup.sim = config;
        LinkBench t(setup);
        TFrame* f = t.start();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->initSerialComm(0, c.baud), c.result) << c.baud;
        // Even 9600 is confirmed with the rate command after the reset.
        EXPECT_EQ(rateCommands(t.sim()), (std::vector<Sent>{{'1', 9600}, {c.index, 9600}})) << c.baud;
        EXPECT_EQ(t.com1().pcBaudRate(), c.baud) << c.baud;
    }
}

TEST(LinkSearch, ASearchAfterAFailedOneMayUseTheLinkAgain)
{
    LinkBench t;
    TFrame* f = t.start();
    ASSERT_TRUE(f);
    // What a failed re-initialisation in the communications dialog leaves.
    f->commReady = 0;
    EXPECT_EQ(f->initSerialComm(0, -1), 1);
    EXPECT_EQ(f->commReady, 1);
    EXPECT_STREQ(f->firmwareVersion, "4.30");
}

TEST(LinkSearch, OpenAndCloseTraceEveryStep)
{
    LinkBench t;
    TFrame* f = t.start();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->initComm(0), 1);
    EXPECT_TRUE(t.com1().portOpen());
    EXPECT_TRUE(t.com1().pcFlowControl());
    EXPECT_EQ(f->gfCp->TXBufferSize(), 256);
    EXPECT_EQ(f->gfCp->RXBufferSize(), 256);
    f->deinitComm();
    EXPECT_FALSE(t.com1().portOpen());
    EXPECT_EQ(f->gfSio, nullptr);
    f->deinitComm();  // nothing open: harmless
    EXPECT_EQ(f->initComm(2), 0);  // no such port
    EXPECT_NE(f->gfCp, nullptr);   // kept for the next close
    f->deinitComm();
    EXPECT_TRUE(inOrder(t.traceTexts(),
                        {"  Start - Initcomm 0", "  after building gfSio", "  after building gfCp",
                         "  after building gfLs",
                         "  after building gfDf", "  End - Initcomm 0, status = 1", "  Start - deinitComm ()",
                         "   after deleting gfLs", "   after deleting gfDf", "   after gdeleting gfCp",
                         "   after deleting gfSio", "  End - deinitComm ()", "  Start - deinitComm ()",
                         "  End - deinitComm ()", "  Start - Initcomm 2", "  after building gfSio",
                         "  after building gfCp", "  Error 1 - serial err=-801 cerr=32768 comport=2",
                         "  End - Initcomm 2, status = 0", "  Start - deinitComm ()", "   after gdeleting gfCp",
                         "   after deleting gfSio", "  End - deinitComm ()"}));
}

// ---- the byte primitives ----

class LinkBytes : public OpenLinkTest {
protected:
    // A byte from the programmer that has fully arrived `afterMs` from now.
    void byteArriving(uint8_t b, uint64_t afterMs)
    {
        t.sim().sendRawAt({b}, sim::fromMs(t.now() + afterMs) - sim::byteTime(9600));
    }
};

TEST_F(LinkBytes, WaitForRxReportsAByteOnlyWithinItsTime)
{
    struct Case {
        int arrivalMs;  // -1: none
        short result;
        uint64_t returnsAfterMs;
    } cases[] = {{1999, 1, 1999}, {2000, 0, 2000}, {-1, 0, 2001}, {0, 1, 0}};
    for (const auto& c : cases) {
        f->gfCp->RXFlush(0);
        if (c.arrivalMs == 0) {
            byteArriving('x', 5);
            t.b.clock().advance(10);
        } else if (c.arrivalMs > 0) {
            byteArriving('x', static_cast<uint64_t>(c.arrivalMs));
        }
        const uint64_t t0 = t.now();
        EXPECT_EQ(f->waitForRx(2000), c.result) << c.arrivalMs;
        EXPECT_EQ(t.now() - t0, c.returnsAfterMs) << c.arrivalMs;
        t.b.clock().advance(10);
    }
}

TEST_F(LinkBytes, DelayLastsItsTimeAcrossTheTickWrap)
{
    struct Case {
        uint64_t beforeWrapMs;  // how far before the 32-bit tick count wraps the pause begins
        long ms;
    } cases[] = {{10, 100}, {1, 25}, {5000, 500}, {100, 0}};
    for (const auto& c : cases) {
        const uint64_t wrap = (t.now() / 0x100000000ULL + 1) * 0x100000000ULL;
        t.b.clock().advanceTo(wrap - c.beforeWrapMs);
        const uint64_t t0 = t.now();
        f->delayMS(c.ms);
        EXPECT_EQ(t.now() - t0, static_cast<uint64_t>(c.ms)) << c.beforeWrapMs;
    }
}

TEST_F(LinkBytes, BoundedWaitsDispatchNothing)
{
    const int waiting = platform::queuedMessageCount();
    PostMessage(f, WM_COMMAND, 65000);
    f->waitForRx(100);
    f->delayMS(100);
    EXPECT_EQ(platform::queuedMessageCount(), waiting + 1);
    // The byte wait dispatches what waits.
    byteArriving('x', 50);
    EXPECT_EQ(f->rxChar(), 'x');
    EXPECT_EQ(platform::queuedMessageCount(), 0);
}

TEST_F(LinkBytes, RxCharWithoutTimerWaitsForAByteOrEsc)
{
    // Nothing pumped (a download) and a message waiting that nobody takes: still a wait, not a spin.
    f->noPump = 1;
    const int waiting = platform::queuedMessageCount();
    PostMessage(f, WM_COMMAND, 65000);
    byteArriving('k', 60000);
    uint64_t t0 = t.now();
    EXPECT_EQ(f->rxChar(), 'k');
    EXPECT_EQ(t.now() - t0, 60000u);
    EXPECT_EQ(platform::queuedMessageCount(), waiting + 1);
    f->noPump = 0;

    t.onWaiting = [&, start = t.now()] {
        if (t.now() - start >= 30000)
            pressEscNow();
    };
    t0 = t.now();
    EXPECT_EQ(f->rxChar(), RX_ABORTED);
    EXPECT_EQ(f->abortFlag, 1);
    EXPECT_GE(t.now() - t0, 30000u);
    EXPECT_LE(t.now() - t0, 30040u);
    EXPECT_TRUE(t.messages().empty());
}

TEST_F(LinkBytes, RxCharEndsWithTheOperationTimeOut)
{
    t.op.onDialog("MESSAGE_BOX").press(IDOK);
    platform::resetBeepCount();
    f->timer->startTimer(40);
    const uint64_t t0 = t.now();
    EXPECT_EQ(f->rxChar(), RX_ABORTED);
    EXPECT_EQ(f->abortFlag, 1);
    EXPECT_GE(t.now() - t0, 39000u);
    EXPECT_LE(t.now() - t0, 40100u);
    t.expectMessages({TIME_OUT}, "time-out");
    EXPECT_EQ(platform::beepCount(), 1);
    // Once aborted, further waits end at once and show nothing more.
    EXPECT_EQ(f->rxChar(), RX_ABORTED);
    EXPECT_EQ(f->isAbort(), 1);
    f->timer->endTimer();
}

TEST_F(LinkBytes, TxCharRetriesAFullQueueUntilRoomOrAbort)
{
    // 300 bytes at 9600 baud: the queue of 256 fills, the rest goes as room comes. They are no
    // commands: the programmer rightly complains.
    t.b.expectViolations();
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<uint8_t>('A' + i % 8));
    for (uint8_t b : bytes)
        ASSERT_EQ(f->txChar(b), 1);
    t.b.clock().advance(400);
    EXPECT_EQ(t.sim().transcript().fromPc(), bytes);

    // At 300 baud a byte takes 33 ms: the queue stays full through a wait slice, and Esc then
    // gives up on the byte.
    f->setCommBaud(300);
    t.sim().transcript().clear();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(f->txChar('A'), 1);
    t.onWaiting = [] { pressEscNow(); };
    EXPECT_EQ(f->txChar(0xEE), 0);
    EXPECT_EQ(f->abortFlag, 1);
    t.b.clock().advance(2000);
    EXPECT_EQ(countSent(t.sim(), 0xEE), 0);
    // The abort flushed what was queued: only the byte on the wire went out.
    EXPECT_LE(t.sim().transcript().fromPc().size(), 1u);
}

TEST_F(LinkBytes, AbortAndLinkDownRules)
{
    struct Case {
        const char* name;
        std::function<void(TFrame&)> state;
        bool escSent;  // sendAbortCommand sends ESC
    } cases[] = {
        {"abort under way", [](TFrame& fr) { fr.abortFlag = 1; }, true},
        {"link down", [](TFrame& fr) { fr.commReady = 0; }, false},
    };
    for (const auto& c : cases) {
        f->abortFlag = 0;
        f->commReady = 1;
        byteArriving('w', 5);
        t.b.clock().advance(10);
        t.sim().transcript().clear();
        c.state(*f);
        const uint64_t t0 = t.now();
        EXPECT_EQ(f->txChar('0'), 1) << c.name;
        EXPECT_EQ(f->rxChar(), RX_ABORTED) << c.name;
        EXPECT_EQ(f->rxCharReady(), 0) << c.name;  // although a byte waits
        EXPECT_EQ(f->waitForRx(2000), 1) << c.name;
        EXPECT_EQ(t.now(), t0) << c.name;
        t.b.clock().advance(50);
        EXPECT_TRUE(t.sim().transcript().fromPc().empty()) << c.name;
        f->sendAbortCommand();
        t.b.clock().advance(50);
        EXPECT_EQ(t.sim().transcript().fromPc(), c.escSent ? std::vector<uint8_t>{CMD_ABORT} : std::vector<uint8_t>{})
            << c.name;
    }
    // With the link down the PC side's rate stays.
    EXPECT_EQ(f->setCommBaud(19200), 0);
    EXPECT_EQ(t.com1().pcBaudRate(), 9600);
    f->commReady = 1;
    EXPECT_EQ(f->setCommBaud(19200), 19200);
    EXPECT_EQ(t.com1().pcBaudRate(), 19200);
}

TEST_F(LinkBytes, IsAbortFlushesWhatWaitsOnceAborted)
{
    byteArriving('s', 5);
    t.b.clock().advance(10);
    EXPECT_EQ(f->isAbort(), 0);
    EXPECT_EQ(f->rxCharReady(), 1);
    pressEscNow();
    EXPECT_EQ(f->isAbort(), 1);
    f->abortFlag = 0;
    EXPECT_EQ(f->rxCharReady(), 0);
}
