// The handshake, the reset pulse, the adapter-id read and Options > Reset against the simulated
// programmer on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "pure/protocol.h"
#include "integration/link_bench.h"
#include "platform/system.h"
#include "resources/ids.h"

using namespace linktest;

namespace {

// Caption and text, in the order in which LinkBench::messages() returns them.
const std::pair<std::string, std::string> NOT_RESPONDING{"Warning", "Sorvik Not Responding"};

// Adds a beep count of zero to the open port and the empty transcript of OpenLinkTest.
class LinkHandshake : public OpenLinkTest {
protected:
    void SetUp() override
    {
        OpenLinkTest::SetUp();
        // A failed ASSERT in the base's SetUp returns from that function alone, so without this
        // check the set-up would go on with a link that is not open.
        if (HasFatalFailure())
            return;
        platform::resetBeepCount();
    }
};

}  // namespace

// All rows run on one frame and one open port, so each must undo what the one before left behind.
// The delays lie on both sides of the link's limits: the sum is awaited for 25 ms, so 20 passes
// and 30 fails, and 1900 ms is inside the 2000 ms for the first byte. Two tries are the most a
// handshake makes.
TEST_F(LinkHandshake, VersionsAndAdapterFromTheReply)
{
    struct Case {
        const char* name;
        std::function<void(sim::Simulator&)> setup;
        short result;
        const char* firmware;
        const char* algorithm;
        const char* adapter;
        int handshakes;  // tries: '0' sent
    } cases[] = {
        {"default", [](sim::Simulator&) {}, 1, "4.30", "1.00", "Ambrel ADAPTER", 1},
        {"no algorithm loaded", [](sim::Simulator& s) { s.setFault(sim::Fault::ZeroAlgorithmVersion); }, 1, "4.30",
         "", "Ambrel ADAPTER", 1},
        {"all-zero versions",
         [](sim::Simulator& s) {
             // All zeros mean different things in the two records: the firmware is still shown as
             // "0.00", while the algorithm counts as not loaded and its text is empty.
             s.state().version.firmware = {0, 0, 0, 0};
             s.state().version.algorithm = {0, 0, 0, 0};
         },
         1, "0.00", "", "Ambrel ADAPTER", 1},
        {"two-digit versions",
         [](sim::Simulator& s) {
             // Two digits stand before the point and two after it, and just a leading zero is
             // dropped: {1, 2, 0, 5} reads "12.05" and {0, 0, 0, 1} reads "0.01".
             s.state().version.firmware = {1, 2, 0, 5};
             s.state().version.algorithm = {0, 0, 0, 1};
         },
         1, "12.05", "0.01", "Ambrel ADAPTER", 1},
        {"44-pin adapter", [](sim::Simulator& s) { s.state().adapterId = 0x8B; }, 1, "4.30", "1.00", "Lunor-PC44", 1},
        {"adapter without a name", [](sim::Simulator& s) { s.state().adapterId = 7; }, 1, "4.30", "1.00", "", 1},
        {"no adapter", [](sim::Simulator& s) { s.state().adapterId = 0xFF; }, 1, "4.30", "1.00", "No Adapter", 1},
        // The sum 30 ms after byte 12 is too late; the second try gets it in time.
        {"late sum once", [](sim::Simulator& s) { s.setFault(sim::Fault::LateSum, 30, 1); }, 1, "4.30", "1.00",
         "Ambrel ADAPTER", 2},
        {"sum just in time", [](sim::Simulator& s) { s.setFault(sim::Fault::LateSum, 20); }, 1, "4.30", "1.00",
         "Ambrel ADAPTER", 1},
        {"late sum always", [](sim::Simulator& s) { s.setFault(sim::Fault::LateSum, 30); }, 0, "old", "old", "old", 2},
        {"wrong sum once", [](sim::Simulator& s) { s.setFault(sim::Fault::WrongSum, 0, 1); }, 1, "4.30", "1.00",
         "Ambrel ADAPTER", 2},
        {"wrong sum always", [](sim::Simulator& s) { s.setFault(sim::Fault::WrongSum); }, 0, "old", "old", "old", 2},
        {"slow first byte", [](sim::Simulator& s) { s.setFault(sim::Fault::LateReply, 1900, 1); }, 1, "4.30", "1.00",
         "Ambrel ADAPTER", 1},
        {"silent", [](sim::Simulator& s) { s.setFault(sim::Fault::Silence); }, 0, "old", "old", "old", 2},
        // No adapter id after a good record: the try fails, the new versions stay.
        {"adapter id missing",
         [](sim::Simulator& s) {
             // A version unlike the default 4.30 shows that the text came from this record. The
             // adapter name stays "old", as no id arrived in either try.
             s.state().version.firmware = {0, 5, 1, 0};
             s.setFault(sim::Fault::SilenceCommand, CMD_READ_ADAPTER_ID);
         },
         0, "5.10", "1.00", "old", 2},
        {"adapter id missing once",
         [](sim::Simulator& s) { s.setFault(sim::Fault::SilenceCommand, CMD_READ_ADAPTER_ID, 1); },
         1, "4.30", "1.00", "Ambrel ADAPTER", 2},
    };
    for (const auto& c : cases) {
        // Faults and state go back to their defaults before the row's own set-up, which would
        // otherwise be wiped out. The transcript is cleared last, so the counts below cover this
        // row alone.
        t.sim().clearFaults();
        t.sim().state() = sim::ProgrammerState{};
        c.setup(t.sim());
        t.sim().transcript().clear();
        // "old" marks a field that the handshake did not write; rows that fail before a good
        // version record expect it in all three.
        copyText(f->firmwareVersion, "old");
        copyText(f->algoVersion, "old");
        copyText(f->adapterName, "old");
        EXPECT_EQ(f->connectTest(0), c.result) << c.name;
        EXPECT_STREQ(f->firmwareVersion, c.firmware) << c.name;
        EXPECT_STREQ(f->algoVersion, c.algorithm) << c.name;
        EXPECT_STREQ(f->adapterName, c.adapter) << c.name;
        if (c.result == 1) {
            // Checked on success only, as a failed try may have no id to store. "No adapter" is a
            // success too, with the code 0xFF.
            EXPECT_EQ(f->adapterCode, t.sim().state().adapterId) << c.name;
        }
        EXPECT_EQ(countSent(t.sim(), CMD_HANDSHAKE), c.handshakes) << c.name;
        // Each version record is followed by the adapter query with its two parameters.
        const std::vector<uint8_t> sent = t.sim().transcript().fromPc();
        // The scan covers every query, so a row with two tries has both checked. The ASSERT stops
        // a query cut short from being read past the end of the vector.
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i] == CMD_READ_ADAPTER_ID) {
                ASSERT_LT(i + 2, sent.size()) << c.name;
                EXPECT_EQ(sent[i + 1], 0xED) << c.name;
                EXPECT_EQ(sent[i + 2], 0xFF) << c.name;
            }
        // connectTest(0) never shows anything.
        EXPECT_TRUE(t.messages().empty()) << c.name;
        EXPECT_EQ(platform::beepCount(), 0) << c.name;
        // A handshake that succeeds leaves nothing over for the next exchange.
        t.b.clock().advance(100);
        // Failed rows are left out: a sum that came too late may still be waiting in the receive
        // queue.
        if (c.result == 1) {
            EXPECT_EQ(f->rxCharReady(), 0) << c.name;
        }
        // Drops such leftovers, which the next row would otherwise take for the start of its
        // reply.
        f->gfCp->RXFlush(0);
    }
}

// Three things must agree in each row: the prompt, the beep and the abort flag afterwards. Cancel
// in the prompt sets the flag and OK leaves it clear; a flag that is already set suppresses the
// prompt and stays set.
TEST(LinkHandshakeFailure, ShownOnlyWhenAskedAndNoAbortIsUnderWay)
{
    struct Case {
        const char* name;
        int showError;
        bool aborting;
        // 0 where no prompt may come, so nothing is scripted for it: LinkBench's destructor fails
        // a test whose expected dialog was never shown.
        int answer;  // the operator's answer to the prompt
        std::vector<std::pair<std::string, std::string>> shown;
        short abortAfter;
    } cases[] = {
        {"shown", 1, false, IDOK, {NOT_RESPONDING}, 0},
        {"cancel aborts", 1, false, IDCANCEL, {NOT_RESPONDING}, 1},
        {"abort under way", 1, true, 0, {}, 1},
        {"not asked", 0, false, 0, {}, 0},
    };
    for (const auto& c : cases) {
        // The operator keeps every message it has seen, so a bench for each row lets the list be
        // compared whole.
        LinkBench fresh;
        // Opening the port needs no answer from the programmer: initComm still returns 1 with this
        // fault set.
        fresh.sim().setFault(sim::Fault::Silence);
        TFrame* fr = fresh.start();
        ASSERT_TRUE(fr);
        ASSERT_EQ(fr->initComm(0), 1);
        if (c.answer)
            fresh.op.onDialog("MESSAGE_BOX").press(c.answer);
        // Set just before the call, so the port is opened without an abort pending.
        fr->abortFlag = c.aborting ? 1 : 0;
        platform::resetBeepCount();
        const uint64_t t0 = fresh.now();
        EXPECT_EQ(fr->connectTest(c.showError), 0) << c.name;
        fresh.expectMessages(c.shown, c.name);
        // The beep goes with the prompt: none while an abort is under way.
        EXPECT_EQ(platform::beepCount(), c.shown.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(fr->abortFlag, c.abortAfter) << c.name;
        // Two tries of 50 ms, the query and a 2000 ms wait each; an abort ends them at once.
        if (!c.aborting) {
            // 2 x (50 + 2000) ms = 4100 ms, so a missing second try or a shortened wait fails
            // here.
            EXPECT_GE(fresh.now() - t0, 4100u) << c.name;
        } else {
            EXPECT_LT(fresh.now() - t0, 200u) << c.name;
            // An abort under way stops the handshake before its first byte, not merely during the
            // wait for the reply.
            EXPECT_EQ(countSent(fresh.sim(), CMD_HANDSHAKE), 0) << c.name;
        }
    }
}

// The failure is reported just as for a silent programmer, prompt and beep included, though
// nothing was tried on the line.
TEST_F(LinkHandshake, LinkDownFailsWithoutSending)
{
    t.op.onDialog("MESSAGE_BOX").press(IDOK);
    f->commReady = 0;
    EXPECT_EQ(f->connectTest(1), 0);
    t.expectMessages({NOT_RESPONDING}, "link down");
    EXPECT_EQ(platform::beepCount(), 1);
    // A byte that was only queued would reach the transcript during these 100 ms; without them the
    // check could pass too early.
    t.b.clock().advance(100);
    EXPECT_TRUE(t.sim().transcript().fromPc().empty());
}

// readIDReg first makes a handshake, which queries the adapter itself, and then sends a query of
// its own. A fault meant for the read must therefore let the first query through, or the handshake
// would fail instead.
TEST(LinkAdapterId, ReadChecksTheAcknowledge)
{
    struct Case {
        const char* name;
        std::function<void(sim::Simulator&)> setup;
        short result;
        unsigned char id;
        std::vector<std::pair<std::string, std::string>> shown;
    } cases[] = {
        {"read", [](sim::Simulator& s) { s.state().adapterId = 0x8B; }, 1, 0x8B, {}},
        {"wrong acknowledge",
         [](sim::Simulator& s) {
             // The programmer has a real id to send, so the expected 0 shows that it was refused
             // and not merely absent.
             s.state().adapterId = 7;
             // The handshake's own query takes any acknowledge; only the read checks it.
             s.config().adapterAck = 0x15;
         },
         0, 0, {{"Warning", "Invalid acknowledgement from the programmer."}}},
        {"no reply to the read",
         [](sim::Simulator& s) {
             // The handshake's query answers, the read's does not.
             s.registerCommand(CMD_READ_ADAPTER_ID, 2,
                               [n = std::make_shared<int>(0)](sim::Simulator& sim, const std::vector<uint8_t>&) {
                                   // The count sits behind a shared pointer because the handler is
                                   // a const lambda that may be copied: all copies see one count.
                                   // Query 0 is the handshake's and is answered; from query 1 on
                                   // there is silence.
                                   if ((*n)++ == 0)
                                       sim.reply({REPLY_ACK, sim.state().adapterId});
                               });
         },
         0, 0, {{"Warning", "Comm Time-Out"}}},
        {"acknowledge but no id",
         [](sim::Simulator& s) {
             s.registerCommand(CMD_READ_ADAPTER_ID, 2,
                               [n = std::make_shared<int>(0)](sim::Simulator& sim, const std::vector<uint8_t>&) {
                                   // The read gets its acknowledge and then waits in vain for the
                                   // id, so this row times out on the second byte where the row
                                   // above does on the first.
                                   sim.reply((*n)++ == 0 ? std::vector<uint8_t>{REPLY_ACK, 1}
                                                         : std::vector<uint8_t>{REPLY_ACK});
                               });
         },
         0, 0, {{"Warning", "Comm Time-Out"}}},
        {"no programmer", [](sim::Simulator& s) { s.setFault(sim::Fault::Silence); }, 0, 0, {NOT_RESPONDING}},
    };
    for (const auto& c : cases) {
        LinkBench fresh;
        c.setup(fresh.sim());
        TFrame* fr = fresh.start();
        ASSERT_TRUE(fr);
        ASSERT_EQ(fr->initComm(0), 1);
        if (!c.shown.empty())
            fresh.op.onDialog("MESSAGE_BOX").press(IDOK);
        platform::resetBeepCount();
        // No row expects 0x55, so a result of 0 shows that readIDReg clears the id on failure
        // instead of leaving the caller's value.
        unsigned char id = 0x55;
        EXPECT_EQ(fr->readIDReg(&id), c.result) << c.name;
        // On a wrong acknowledge the id that follows is not taken.
        EXPECT_EQ(id, c.id) << c.name;
        fresh.expectMessages(c.shown, c.name);
        EXPECT_EQ(platform::beepCount(), c.shown.empty() ? 0 : 1) << c.name;
    }
}

TEST_F(LinkHandshake, ResetPulse)
{
    // Both start at values the checks below reject, so a hook that never ran cannot pass
    // unnoticed.
    bool flowDuringPulse = true;
    int32_t rateAtPulse = 0;
    t.sim().setResetHook([&](sim::Simulator&, unsigned) {
        flowDuringPulse = t.com1().pcFlowControl();
        rateAtPulse = t.com1().pcBaudRate();
    });
    // Starts away from 9600, so that the return to 9600 is the work of resetProg. The clear keeps
    // the transcript to the pulse alone.
    f->setCommBaud(38400);
    t.sim().transcript().clear();
    f->resetProg();
    ASSERT_EQ(t.sim().resetCount(), 1u);
    EXPECT_FALSE(flowDuringPulse);
    // The PC is at 9600 again 25 ms after handing the pulse over, before it is all on the wire.
    EXPECT_EQ(rateAtPulse, 9600);
    // At 300 baud a byte of ten bits lasts about 33 ms, so the switch after 25 ms cuts it short;
    // it is still recorded as one 0x00 at 300, and nothing else may be sent.
    EXPECT_EQ(sentWithRates(t.sim()), (std::vector<Sent>{{0x00, 300}}));
    EXPECT_TRUE(t.com1().pcFlowControl());
    EXPECT_EQ(t.com1().pcBaudRate(), 9600);
    // The reset reply is read and dropped.
    EXPECT_EQ(f->rxCharReady(), 0);
    // The single blank wipes the message from the status line once the reset is over.
    EXPECT_TRUE(inOrder(t.statusTexts(), {"Resetting programmer, Please Wait", " "}));

    // A programmer that does not answer the pulse costs the full 6000 ms, and nothing more.
    t.sim().setFault(sim::Fault::Silence, 0, 1);
    uint64_t t0 = t.now();
    f->resetProg();
    EXPECT_EQ(t.sim().resetCount(), 2u);
    // The 100 ms between the two bounds leave room for the pulse itself but not for a second wait.
    EXPECT_GE(t.now() - t0, 6000u);
    EXPECT_LT(t.now() - t0, 6100u);

    // The pulse goes out even while an abort is pending; the wait for its reply then ends at once.
    f->abortFlag = 1;
    t0 = t.now();
    f->resetProg();
    EXPECT_LT(t.now() - t0, 100u);
    // With the wait cut short, resetProg can return while the pulse is still on the line; 50 ms
    // let it finish before it is counted.
    t.b.clock().advance(50);
    EXPECT_EQ(t.sim().resetCount(), 3u);
    f->abortFlag = 0;
}

// The port is not opened beforehand: resetProgrammer must do that itself from the port and rate in
// the profile.
TEST(LinkReset, ResetCommandStartsAFreshSearchWithQuantityOne)
{
    LinkBench t;
    TFrame* f = t.start();
    ASSERT_TRUE(f);
    // The profile is global and outlives the bench, so all the values the command depends on are
    // set here. 25 makes the change to 1 visible.
    profile.quantity = 25;
    profile.commPort = 0;
    profile.baudRate = 19200;
    f->resetProgrammer();
    EXPECT_EQ(profile.quantity, 1);
    TWindow* field = f->GetClientWindow() ? f->GetClientWindow()->ChildWithId(IDC_MAIN_QUANTITY) : nullptr;
    ASSERT_TRUE(field);
    // The quantity is kept twice, in the profile and in the main window's field, and the command
    // must change both.
    EXPECT_EQ(field->GetWindowTextString(), "1");
    EXPECT_EQ(t.sim().resetCount(), 1u);
    // Both ends are checked, since the rate is changed on the programmer by a command and on the
    // PC separately.
    EXPECT_EQ(t.com1().pcBaudRate(), 19200);
    EXPECT_EQ(t.sim().baudRate(), 19200);
    // The version text is filled in by a handshake, so it proves that the programmer answered
    // after the reset.
    EXPECT_STREQ(f->firmwareVersion, "4.30");
}
