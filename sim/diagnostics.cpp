// One command class for the diagnostic command: the test byte decides what follows.
#include "sim/diagnostics.h"

#include <cstdio>
#include <optional>

namespace sim {

namespace {

std::string hex(uint8_t b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

// Works as a small state machine: the first byte picks the test, after which the command ends,
// waits for the echo counter, or loops until the abort byte. looping_ belongs to this one command,
// while st_->looping shows the same fact to whoever holds the shared state.
class Diagnostic : public Command {
public:
    explicit Diagnostic(std::shared_ptr<DiagnosticState> st) : st_(std::move(st)) {}

    bool begin(Simulator&) override { return false; }

    bool byte(Simulator& sim, uint8_t b) override
    {
        // Asked before test_, because a running loop has test_ set as well and its bytes would
        // otherwise be echoed.
        if (looping_) {
            if (b == CMD_ABORT) {
                sim.note("abort: loop ends");
                st_->looping = false;
                sim.abortOperation();
                return true;
            }
            sim.violation("byte " + hex(b) + " while a diagnostic loop runs");
            return false;
        }
        if (!test_) {
            if (b == CMD_ABORT) {
                sim.note("abort inside parameters");
                sim.abortOperation();
                return true;
            }
            test_ = b;
            return startTest(sim, b);
        }
        // The echo test's counter byte.
        if (b == CMD_ABORT) {
            sim.violation("echo counter 0x1B: the firmware takes it as the abort byte");
            sim.abortOperation();
            return true;
        }
        st_->echoes.push_back(b);
        // A positive count runs down to 0, while -1 is left alone and spoils every echo. With 2
        // set, three counters of 0x01 come back as 0x54, 0x54 and 0x01.
        bool wrong = st_->wrongEchoes != 0;
        if (st_->wrongEchoes > 0)
            --st_->wrongEchoes;
        sim.note(wrong ? "echo (wrong)" : "echo");
        sim.reply({wrong ? static_cast<uint8_t>(b ^ 0x55) : b});
        return true;
    }

    // A cancelled loop gets no abort byte, so without this the shared flag would go on showing a
    // loop.
    void cancelled(Simulator&) override { st_->looping = false; }

private:
    bool startTest(Simulator& sim, uint8_t test)
    {
        switch (test) {
        case DIAG_TEST_RS232: return false;  // the counter byte follows
        case DIAG_TEST_MEMORY: {
            ++st_->memoryTests;
            // memoryResult wins over failingBank. With only bank 2 failing the result is 0x23;
            // with neither set it is 0.
            uint8_t result = 0;
            if (st_->memoryResult >= 0)
                result = static_cast<uint8_t>(st_->memoryResult);
            else if (st_->failingBank >= 0 && st_->failingBank <= 3)
                result = static_cast<uint8_t>(DIAG_RAM_BANK_FAILED + st_->failingBank);
            sim.note("memory test, result " + hex(result));
            sim.reply({REPLY_ACK});
            sim.replyAfterPrevious({result}, st_->memoryTestMs);
            return true;
        }
        case DIAG_TEST_PIN_DRIVER:
            ++st_->pinDriverTests;
            sim.note("pin-driver test, result " + hex(st_->pinDriverResult));
            sim.reply({REPLY_ACK, st_->pinDriverResult});
            return loop();
        case DIAG_TEST_SUPPLY:
            ++st_->supplyTests;
            sim.note("supply-voltage loop");
            sim.reply({REPLY_ACK});
            return loop();
        default:
            // An unknown test gets no acknowledge: the command ends with just the violation
            // recorded.
            sim.violation("unknown diagnostic test " + hex(test));
            return true;
        }
    }

    // The false returned here keeps the command open, which is how later bytes reach the looping_
    // branch of byte().
    bool loop()
    {
        looping_ = true;
        st_->looping = true;
        return false;
    }

    std::shared_ptr<DiagnosticState> st_;
    bool looping_ = false;
    // Optional because test 0 is a real choice: a plain zero could not tell the echo test from no
    // byte yet.
    std::optional<uint8_t> test_;
};

}  // namespace

std::shared_ptr<DiagnosticState> installDiagnosticCommands(Simulator& sim)
{
    auto st = std::make_shared<DiagnosticState>();
    sim.registerCommand(CMD_DIAGNOSTIC, [st] { return std::make_unique<Diagnostic>(st); });
    return st;
}

}  // namespace sim
