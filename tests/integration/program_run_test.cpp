// Programming a quantity of devices through the real frame against the simulated socket: the
// quantity check, the insert prompts answered by OK or by the programmer's start request, each
// family's command sequence, the not-blank choices, secure only, the part handler, the device's
// time limit, and what the run leaves in the counts and on the screen.
#include <algorithm>
#include <string>
#include <vector>

#include "ops_fixture.h"
#include "resources/ids.h"
#include "resources/msgids.h"
#include "sim/programming.h"
#include "ui/progdialogs.h"

using namespace ops_test;

namespace {

constexpr const char* INSERT_PREFIX = "Please Insert Device";

// Fixture for whole programming runs. A test queues or inserts simulated parts, sets the quantity
// and chooses CM_OPTIONSPROGRAM. The dialog hook then feeds the socket at each insert prompt,
// while the base class records the messages and the bytes sent. Results are read from the
// profile's counts, from operations() and from the simulator's state.
class ProgramRun : public OpsTest {
public:
    void SetUp() override
    {
        OpsTest::SetUp();
        programming = sim::installProgrammingCommands(sim(), ops);
        // The image that every device gets: a pattern over the device's size.
        for (uint32_t a = 0; a < DEVICE_SIZE; ++a) {
            // The cast keeps the low byte: address 0 gives 3, address 36 gives 255, address 37
            // gives 262 - 256 = 6. Because 7 is odd, the pattern repeats only every 256 bytes, so
            // data written a few addresses off does not pass for a match.
            const uint8_t v = static_cast<uint8_t>(a * 7 + 3);
            sim().state().ram.writeData(a, &v, 1);
        }
        frame->masterLoaded = 1;
        profile.promptAtProgramming = 0;
        // With 2 a ZRS256 run has no R step, so the default sequence in these tests is BPVC; a
        // polarity of 0 would make it BRPVC.
        profile.resetPolarity = 2;
        // At every insert prompt the operator puts the next part of the series in.
        onDialog = [this](TDialog& d) {
            // The hook sees other dialogs too, so the cast and the prefix test let only insert
            // prompts move the series on.
            auto* m = dynamic_cast<TMessageDialog*>(&d);
            if (m && std::string(m->messageText).rfind(INSERT_PREFIX, 0) == 0) {
                prompts.push_back(m->messageText);
                socket().insertNext();
            }
        };
        startRecording();
    }

    void setQuantity(const char* text)
    {
        // The ASSERT leaves only this helper when it fails; the calling test goes on.
        auto* screen = dynamic_cast<TDialog*>(frame->GetClientWindow());
        ASSERT_NE(screen, nullptr);
        screen->SetDlgItemText(IDC_MAIN_QUANTITY, text);
    }
    void queue(std::initializer_list<const char*> names)
    {
        // Queued parts are not in the socket yet. Without handler mode they get there through the
        // insert prompt, so a run of quantity 1, which has no prompt, needs insert() instead.
        for (const char* n : names) {
            sim::Part p;
            ASSERT_TRUE(sim::partFromName(n, DEVICE_SIZE, p)) << n;
            socket().queue(p);
        }
    }
    // The operation bytes the PC sent, as text ("B", "P" ..., ESC as "^").
    std::string operations() const
    {
        std::string out;
        for (uint8_t b : commandBytes())
            out.push_back(b == 0x1B ? '^' : static_cast<char>(b));
        return out;
    }
    bool contentsMatchRam()
    {
        // Looks at the part that is in the socket now, so after a run over several devices it
        // speaks for the last one only.
        const auto& c = sim().state().socket.contents;
        for (uint32_t a = 0; a < c.size(); ++a)
            if (c[a] != sim().state().ram.dataAt(a))
                return false;
        return true;
    }
    static std::string insertText(long n, long q) { return text(MSG_INSERT_DEVICE, n, q); }

    std::shared_ptr<sim::ProgrammingState> programming;
    std::vector<std::string> prompts;
};

TEST_F(ProgramRun, QuantityOutsideItsRangeSendsNothing)
{
    for (const char* q : {"0", "-2", "ab", "", "00000"}) {
        SCOPED_TRACE(q);
        // Starts the record afresh in each round, so that exactly one message per bad quantity can
        // be demanded.
        startRecording();
        setQuantity(q);
        choose(CM_OPTIONSPROGRAM);
        EXPECT_EQ(messages, std::vector<std::string>{text(MSG_INVALID_QUANTITY)});
        EXPECT_TRUE(fromPc().empty());
        // The refused command is still remembered as the last one.
        EXPECT_EQ(frame->lastCommand, CM_OPTIONSPROGRAM);
    }
}

TEST_F(ProgramRun, QuantityThreeAsksAgainForAFailedDeviceAndEndsAtThreeGood)
{
    // Four parts for a quantity of three: the second fails at 0x10 and does not count towards the
    // quantity, so the prompt asks for device 2 of 3 twice.
    queue({"blank", "fail@0x10", "blank", "blank"});
    // A left-over count: the run has to start from zero and end at 3, not at 10.
    profile.passCount = 7;
    setQuantity("3");
    choose(CM_OPTIONSPROGRAM);
    EXPECT_EQ(prompts, (std::vector<std::string>{insertText(1, 3), insertText(2, 3), insertText(2, 3), insertText(3, 3)}));
    EXPECT_EQ(profile.passCount, 3);
    EXPECT_EQ(profile.failCount, 1);
    EXPECT_NE(std::find(messages.begin(), messages.end(), text(MSG_PROGRAM_FAILED_AT, 0x10u)), messages.end());
    EXPECT_EQ(messages.back(), text(MSG_QUANTITY_REACHED));
    // One literal per device, joined by the language. The failed device's part stops after P,
    // without V and C.
    EXPECT_EQ(operations(), "BPVC" "BP" "BPVC" "BPVC");
    EXPECT_TRUE(contentsMatchRam());
    EXPECT_EQ(frame->busyFlag, 0);
    EXPECT_EQ(frame->timer->isTimerOn(), 0);
}

TEST_F(ProgramRun, QuantityOneShowsNoPromptAndNoEndMessage)
{
    for (const char* part : {"blank", "fail@0x100"}) {
        SCOPED_TRACE(part);
        sim::Part p;
        ASSERT_TRUE(sim::partFromName(part, DEVICE_SIZE, p));
        // The part goes straight into the socket because no prompt will call for it.
        insert(p);
        startRecording();
        prompts.clear();
        setQuantity("1");
        choose(CM_OPTIONSPROGRAM);
        EXPECT_TRUE(prompts.empty());
        EXPECT_EQ(std::count(messages.begin(), messages.end(), text(MSG_QUANTITY_REACHED)), 0);
        // The run ends after one device whether it passed or failed; a failed one is not asked for
        // again, unlike with a larger quantity.
        EXPECT_EQ(profile.passCount + profile.failCount, 1);
    }
}

TEST_F(ProgramRun, EachFamilySendsItsSequence)
{
    const struct {
        const char* device;
        // A secure option other than 0 is itself the last byte sent: 0x40 is '@', 0x59 is 'Y' and
        // 0x5B is '['. With 0 the sequence ends at C.
        short polarity, secure;
        const char* sequence;
        uint8_t securityAfter;  // the device's security state afterwards (3 unsecured)
        // -1 leaves the polarity unchecked; the rows of the ZRB and ZRC devices use it.
        short polarityAfter;
    } cases[] = {
        {"ZRS256", 0, 0, "BRPVC", 3, 0},
        {"ZRS256", 1, 0, "BPVC", 3, 1},
        {"ZRS256", 2, 0, "BPVC", 3, 1},
        {"ZRBSML", 2, 0x40, "BEPC@", 0, -1},
        {"ZRBSML", 2, 0, "BPC", 3, -1},
        {"ZRCSML", 2, 0x59, "BPCY", 1, -1},
        {"ZRCSML", 2, 0x5B, "BPC[", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.sequence);
        selectDevice(c.device);
        insert(sim::Part::blank("one", DEVICE_SIZE));
        profile.resetPolarity = c.polarity;
        profile.secureOption = c.secure;
        copyText(profile.devChecksum, "FFFF");
        startRecording();
        setQuantity("1");
        choose(CM_OPTIONSPROGRAM);
        EXPECT_EQ(operations(), c.sequence);
        EXPECT_EQ(profile.passCount, 1);
        EXPECT_EQ(profile.failCount, 0);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(sim().state().socket.security, c.securityAfter);
        if (c.polarityAfter >= 0) {
            EXPECT_EQ(sim().state().socket.resetPolarity, c.polarityAfter);
        }
        EXPECT_EQ(std::string(profile.devChecksum).size(), 4u);
    }
}

TEST_F(ProgramRun, OptionsAskedWhenPromptedAndSecureOnlySecuresEachDevice)
{
    selectDevice("ZRBSML");
    profile.promptAtProgramming = 1;
    queue({"programmed", "programmed"});
    // Secure only leaves out B, P and C: each programmed part gets just the 0x40 byte, hence "@@"
    // for two devices.
    bench().op.onDialog("SECURE_DIALOG").check(IDC_SECURE_ONLY).press(IDYES);
    setQuantity("2");
    choose(CM_OPTIONSPROGRAM);
    EXPECT_EQ(operations(), "@@");
    EXPECT_EQ(profile.passCount, 2);
    // The dialog's choice is written back to the profile, and the flag that asks for the dialog
    // stays set, so the next run asks again.
    EXPECT_EQ(profile.secureOption, 0x40);
    EXPECT_EQ(profile.promptAtProgramming, 1);

    startRecording();
    bench().op.onDialog("SECURE_DIALOG").press(IDCANCEL);
    choose(CM_OPTIONSPROGRAM);
    EXPECT_EQ(operations(), "");  // Cancel ends the run quietly
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProgramRun, NotBlankDevicesOfferContinueRetryCancelOrErase)
{
    const struct {
        const char* device;
        const char* dialog;  // the serial PROM's question, the PLD's erase offer
        // The answers are given to successive dialogs in order. The extra button repeats B on the
        // same part, which asks again, and IDOK then goes on: BBPVC.
        std::vector<int> answers;
        // Refusing ends differently by device: the serial PROM's Cancel sends Esc after B, while
        // answer 2 to the PLD's erase offer sends nothing more. Both count one fail. Accepting the
        // erase puts U between B and P.
        const char* sequence;
        long passes, fails;
    } cases[] = {
        {"ZRS256", "OPTIONS_DIALOG", {IDOK}, "BPVC", 1, 0},
        {"ZRS256", "OPTIONS_DIALOG", {OPTIONS_EXTRA_BUTTON, IDOK}, "BBPVC", 1, 0},
        // Cancel aborts without "Operation Aborted" and counts the fail.
        {"ZRS256", "OPTIONS_DIALOG", {IDCANCEL}, "B^", 0, 1},
        {"ZRBSML", "MSG_BOX", {1}, "BUPC", 1, 0},
        {"ZRBSML", "MSG_BOX", {2}, "B", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.sequence);
        selectDevice(c.device);
        profile.secureOption = 0;
        insert(sim::Part::programmed("old", DEVICE_SIZE));
        for (int a : c.answers)
            bench().op.onDialog(c.dialog).press(a);
        startRecording();
        setQuantity("1");
        choose(CM_OPTIONSPROGRAM);
        EXPECT_EQ(operations(), c.sequence);
        EXPECT_EQ(profile.passCount, c.passes);
        EXPECT_EQ(profile.failCount, c.fails);
        EXPECT_EQ(std::count(messages.begin(), messages.end(), text(4009)), 0);
    }
}

TEST_F(ProgramRun, StartRequestAnswersTheInsertPromptAndEscThereAborts)
{
    queue({"blank", "blank"});
    // The first prompt is answered by the programmer, the second with Esc.
    bench().op.onDialog("MESSAGE_BOX").then([this](TDialog&) { sim().sendStartRequest(sim().now()); });
    // Scripts are used in the order they were added, so this one meets the second prompt. The hook
    // has put the second part in by then, but only Esc is sent for it.
    bench().op.onDialog("MESSAGE_BOX").escape();
    setQuantity("2");
    choose(CM_OPTIONSPROGRAM);
    EXPECT_EQ(prompts, (std::vector<std::string>{insertText(1, 2), insertText(2, 2)}));
    EXPECT_EQ(operations(), "BPVC^");
    // Aborting keeps the count of the device already finished.
    EXPECT_EQ(profile.passCount, 1);
    EXPECT_EQ(messages.back(), text(4009));
}

TEST_F(ProgramRun, HandlerModeProgramsPartAfterPartWithoutPrompts)
{
    // Both sides are switched by hand, the frame here and the simulator on the next line, because
    // this test does not send the switch command.
    frame->handlerMode = 1;
    sim().state().handlerMode = true;
    queue({"blank", "fail@0x20", "blank"});
    setQuantity("2");
    choose(CM_OPTIONSPROGRAM);
    EXPECT_TRUE(prompts.empty());
    // Each part opens with T. A good one closes with I, the failed one with J straight after P,
    // and the binned lists show where each part went. The failed part does not use up the
    // quantity, so three parts are handled for two passes.
    EXPECT_EQ(operations(), "TBPVCI" "TBPJ" "TBPVCI");
    EXPECT_EQ(profile.passCount, 2);
    EXPECT_EQ(profile.failCount, 1);
    EXPECT_EQ(socket().binned(true).size(), 2u);
    EXPECT_EQ(socket().binned(false), std::vector<std::string>{"fail@0x20"});
}

TEST_F(ProgramRun, SilentProgrammingTimesOutAfterTheDevicesTimeLimit)
{
    // P gets no answer, so only the time limit can end the operation; the run then sends Esc.
    sim().setFault(sim::Fault::SilenceCommand, sim::CMD_PROGRAM, 1);
    setQuantity("1");
    // Measured on the bench's clock, not on real time.
    const uint64_t start = bench().clock().nowMs();
    choose(CM_OPTIONSPROGRAM);
    const uint64_t took = bench().clock().nowMs() - start;
    EXPECT_GE(took, 119000u);  // the Timer counts whole seconds
    EXPECT_LT(took, 125000u);
    EXPECT_EQ(operations(), "BP^");
    EXPECT_EQ(messages.back(), text(4009));
    // A time-out counts neither as pass nor as fail, unlike a Cancel at the not-blank question,
    // which counts a fail.
    EXPECT_EQ(profile.passCount + profile.failCount, 0);
}

}  // namespace
