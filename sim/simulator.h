// The simulated programmer: its side of the serial line and its command table, driven event by
// event on a time base of its own (nanoseconds; see transcript.h). It knows nothing of clocks or
// ports: the in-process link (inprocess.h) runs it on the virtual clock, sorvik-sim on real time.
//
// The line. Each byte takes 10 bits at the PC's rate when it starts; the PC's bytes go out one after
// the other, and with hardware flow control on only while the simulator holds CTS on. A byte is
// received when its stop bit ends; when the PC sent it at another rate than the simulator's, or in
// another format than 8N1, it is received garbled: as its bitwise complement (a deterministic wrong
// value that is never a printable command byte). The same rule holds on the PC's side for the
// simulator's bytes (the link applies it). A byte's wire time ends early when the PC changes its
// rate or flushes while it is on the wire: such a byte is lost. The line at space level (a start bit
// and the zero bits after it) for config().resetSpaceMs or longer is a reset: the simulator goes to
// 9600 baud and, once booted, answers one byte (config().resetReply). The PC's 0x00 at 300 baud
// gives that; cut after a few milliseconds it does not.
//
// The programmer needs its time: after a rate switch it is deaf for config().rateSettleMs, after a
// reset until it has booted, and every reply starts config().processingUs after what it answers.
//
// Commands. A byte that arrives while no command is in progress is looked up in the command table;
// the handler it names takes the following bytes until it is done, and schedules reply bytes with
// reply(). Reply bytes go out one after the other at the simulator's rate at the time each one
// starts, each only while the PC's RTS is on.
//
// Strict reception. What the PC must not do is recorded as a protocol violation (violation()): an
// unknown command, a byte while the reply to the previous command is still going out (ESC aside), a
// byte during the settle or boot time, a byte while CTS is off, wrong parameter bytes (the command
// handlers check theirs). Garbled bytes are line noise, not violations. Benches assert at their end
// that there were none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/protocol.h"
#include "sim/state.h"
#include "sim/transcript.h"

namespace sim {

class Simulator;

// One command in progress. The simulator creates it when its command byte arrives and hands it
// every following byte from the PC until it reports that it is complete.
class Command {
public:
    virtual ~Command() = default;
    // The command byte has arrived. True: complete, it takes no more bytes.
    virtual bool begin(Simulator& sim) = 0;
    // The next byte from the PC (ESC included: a command that streams data must see it as data).
    virtual bool byte(Simulator& sim, uint8_t b) = 0;
    // The timer set with Simulator::setCommandTimer has run out.
    virtual bool timeout(Simulator& sim)
    {
        (void)sim;
        return true;
    }
    // A reset pulse or a vanished port ended the command.
    virtual void cancelled(Simulator& sim) { (void)sim; }
};



using CommandFactory = std::function<std::unique_ptr<Command>()>;
// A command with a fixed number of parameter bytes, called once they have all arrived. An ESC among
// them is a parameter like any other (parameters are numbers); the handler checks their values.
using SimpleHandler = std::function<void(Simulator& sim, const std::vector<uint8_t>& params)>;

// Injected faults. Each is set with a value and a number of times it applies (-1: until cleared);
// the handlers consume them with takeFault.
enum class Fault {
    Silence,               // the next commands (and reset pulses) get no reply at all
    LateReply,             // value ms more before the next replies
    WrongSum,              // the next handshake sums are off by one
    LateSum,               // the next handshake sums come value ms after byte 12
    ZeroAlgorithmVersion,  // the next version records report no algorithm
    Garbage,               // value garbage bytes before the next replies
    SilenceCommand,        // the next commands whose byte is value get no reply (others answer)
};
constexpr size_t FAULT_COUNT = 7;
const char* faultName(Fault f);

struct SimConfig {
    // Highest rate CMD_SET_BAUD may switch to, and the highest rate index it knows; any other index
    // is refused and the simulator stays at its rate.
    int32_t maxBaud = 38400;
    int maxBaudIndex = 5;
    // The byte that answers a reset pulse, and the boot time before it (deaf meanwhile).
    uint8_t resetReply = REPLY_ACK;
    uint32_t resetReplyDelayMs = 10;
    // Extra processing time before the first byte of every reply (for slow-programmer tests).
    uint32_t responseDelayMs = 0;
    // The programmer's own turnaround: every reply starts this long after what it answers.
    uint32_t processingUs = 200;
    // After switching its rate the programmer's UART settles; bytes arriving meanwhile are lost.
    uint32_t rateSettleMs = 100;
    // How long the line must stay at space level to reset the programmer.
    uint32_t resetSpaceMs = 20;
    // The acknowledge byte of the adapter-id read and of the handler-mode commands ('M', 'Q'); a
    // programmer that answers something else is what the PC must report.
    uint8_t adapterAck = REPLY_ACK;
    uint8_t handlerModeAck = REPLY_ACK;
    // The status that answers a well-formed gate-array configuration; -1: no status at all.
    int gateArrayStatus = RESULT_OK;
};

class Simulator {
public:
    explicit Simulator(SimConfig config = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    SimConfig& config() { return config_; }
    ProgrammerState& state() { return state_; }
    const ProgrammerState& state() const { return state_; }
    const Transcript& transcript() const { return transcript_; }
    Transcript& transcript() { return transcript_; }

    // --- the line, PC side ---
    // The PC hands a byte to its line at time `at`: it goes on the wire after the bytes before it
    // (a rate or format other than the line's is a change of the PC's line at `at` first).
    void pcSend(uint8_t byte, int32_t rate, SimTime at, bool format8N1 = true);
    // The PC sets its line's rate and format at `at`; a byte then on the wire is cut short.
    void pcSetLine(int32_t rate, bool format8N1, SimTime at);
    // The PC switches hardware flow control: with it on, it starts a byte only while CTS is on.
    void pcSetFlowControl(bool on, SimTime at);
    // Bytes the PC handed over that have not completely left at `at`.
    size_t pcUnsent(SimTime at) const;
    // A flush of the PC's output queue at `at`: bytes not yet started are dropped, the byte on the
    // wire is cut short.
    void pcDiscardUnsent(SimTime at);
    // Whether the PC's RTS is on (its receive queue below its flow limit); the simulator starts a
    // byte only while it is. Unset: always on.
    void setPcRts(std::function<bool()> rtsOn) { pcRts_ = std::move(rtsOn); }
    // Receives the simulator's bytes at their arrival; returns what the PC saw (garbled or not), or -1
    // when nobody received the byte.
    using PcReceiver = std::function<int(uint8_t byte, int32_t rate, SimTime arrival)>;
    void setPcReceiver(PcReceiver receiver) { receiver_ = std::move(receiver); }

    // --- the line, simulator side ---
    int32_t baudRate() const { return baud_; }
    // Switches the rate at once (no settle time; CMD_SET_BAUD adds its own).
    void setBaudRate(int32_t rate);
    // Deaf for ms from now: bytes arriving meanwhile are lost (a violation).
    void settle(uint32_t ms);
    // CTS, the simulator's "ready to receive": off until `until` (NEVER: until released).
    void holdCts(SimTime until);
    void releaseCts();
    bool ctsOn(SimTime at) const { return at >= ctsOffUntil_; }
    // CTS goes off for ms once `bytes` more bytes from the PC have arrived (0: off), as a full
    // receive buffer would.
    void setCtsOffAfterBytes(uint64_t bytes, uint32_t ms)
    {
        ctsAfter_ = bytes;
        ctsOffMs_ = ms;
    }

    // --- time ---
    SimTime now() const { return now_; }
    // The earliest pending event (a byte arriving or starting, a command timer), NEVER when none.
    SimTime nextEventTime() const;
    // Runs every event due at or before t, in time order; afterwards now() is t (never earlier).
    void runUntil(SimTime t);

    // --- on demand ---
    void sendStartRequest(SimTime at);
    // Sends bytes of its own (unsolicited, no faults applied).
    void sendRaw(const std::vector<uint8_t>& bytes, SimTime at);
    // The same, the first byte's start bit at `at`, which may lie ahead: nothing runs now. Bytes
    // queued later (replies included) go after these.
    void sendRawAt(const std::vector<uint8_t>& bytes, SimTime at);
    // The port vanishes: nothing more is received or sent; the link reports the port gone.
    void vanish(SimTime at);
    // The port vanishes once `bytes` more bytes from the PC have been handled (0: off).
    void setVanishAfterBytes(uint64_t bytes) { vanishAfter_ = bytes; }
    bool vanished() const { return vanished_; }

    // --- resets ---
    // Reset pulses seen so far.
    unsigned resetCount() const { return resets_; }
    // Called at every reset pulse with the count (1 for the first), before the pulse is answered,
    // so a test can change the programmer's behaviour from a given reset on.
    using ResetHook = std::function<void(Simulator& sim, unsigned resets)>;
    void setResetHook(ResetHook hook) { resetHook_ = std::move(hook); }

    // --- protocol violations: what the PC sent that the programmer would not take ---
    // Records one (in the transcript too, with its time). Command handlers call it.
    void violation(const std::string& what);
    // Their texts, in order.
    const std::vector<std::string>& violations() const { return violations_; }
    // All of them, one a line with its time, for a test's failure message ("" when none).
    std::string violationText() const;
    void clearViolations()
    {
        violations_.clear();
        violationTimes_.clear();
    }

    // --- faults ---
    // Byte `position` of the next `times` replies comes ms late (after the byte before it, or
    // after the processing time for position 0), once `skip` replies have gone as usual.
    void setLateByte(size_t position, uint32_t ms, int times = 1, unsigned skip = 0);
    void setFault(Fault f, uint32_t value = 0, int times = -1);
    void clearFault(Fault f);
    void clearFaults();
    // True (and *value set) when the fault applies now; counts one use.
    bool takeFault(Fault f, uint32_t* value = nullptr);

    // --- command table ---
    void registerCommand(uint8_t commandByte, CommandFactory factory);
    void registerCommand(uint8_t commandByte, size_t paramCount, SimpleHandler handler);
    void unregisterCommand(uint8_t commandByte);
    bool hasCommand(uint8_t commandByte) const { return static_cast<bool>(table_[commandByte]); }

    // --- for handlers ---
    // Queues reply bytes to start extraDelayMs (plus the configured processing time) after now.
    void reply(const std::vector<uint8_t>& bytes, uint32_t extraDelayMs = 0);
    // Queues reply bytes to start gapMs after the end of the bytes queued before them.
    void replyAfterPrevious(const std::vector<uint8_t>& bytes, uint32_t gapMs);
    // What CMD_ABORT does: abandons the operation under way, dropping replies not yet started.
    void abortOperation();
    // Calls the command in progress back (Command::timeout) ms from now; 0 cancels.
    void setCommandTimer(uint32_t ms);
    // Adds a note to the transcript entry of the byte being handled.
    void note(const std::string& text) { transcript_.noteLast(text); }
    // True while the handler runs for a command that the Silence fault keeps quiet.
    bool silenced() const { return silenced_; }

    // --- the PC's line settings the simulator cannot see on the wire ---
    // Tells whether the PC has RTS/CTS flow control on; without a probe it is unknown.
    using FlowProbe = std::function<bool()>;
    void setPcFlowProbe(FlowProbe probe) { flowProbe_ = std::move(probe); }
    bool pcFlowKnown() const { return static_cast<bool>(flowProbe_); }
    bool pcFlowControl() const { return flowProbe_ && flowProbe_(); }

private:
    struct InByte {
        uint8_t byte;
        SimTime queuedAt;
        bool started = false;
        bool cut = false;
        int32_t rate = 0;
        bool format8N1 = true;
        SimTime start = 0, end = 0;
    };
    struct OutItem {
        uint8_t byte;
        SimTime notBefore;
        SimTime gap;  // after the end of the previous byte
        std::string note;
        bool strict = true;  // a plain reply: the PC must let it finish before its next command
    };
    struct InFlight {
        bool active = false;
        uint8_t byte = 0;
        int32_t rate = 0;
        SimTime start = 0, end = 0;
        std::string note;
        bool strict = false;
    };
    struct LateByte {
        size_t position = 0;
        uint32_t ms = 0;
        int times = 0;
        unsigned skip = 0;
    };
    struct FaultState {
        int times = 0;  // 0 off, -1 until cleared
        uint32_t value = 0;
    };

    SimTime nextOutputStart() const;
    SimTime nextInputEvent() const;
    void cutOnWire(SimTime at, const char* why);
    bool replyGoingOut() const;
    void receive(const InByte& in);
    void dispatch(uint8_t b);
    template <class F>
    bool runHandler(F&& f);
    void finishCommand();
    void reset();
    void queueReply(const std::vector<uint8_t>& bytes, SimTime notBefore, SimTime gap);
    void dropQueuedOutput();
    void registerBuiltins();

    SimConfig config_;
    ProgrammerState state_;
    Transcript transcript_;
    PcReceiver receiver_;

    SimTime now_ = 0;
    int32_t baud_ = RESET_BAUD;

    std::deque<InByte> input_;
    SimTime inputFreeAt_ = 0;  // end of the PC's last byte on the wire
    int32_t pcRate_ = RESET_BAUD;
    bool pcFormat8N1_ = true;
    bool pcFlow_ = false;
    std::function<bool()> pcRts_;
    SimTime ctsOffUntil_ = 0;
    uint64_t ctsAfter_ = 0;
    uint32_t ctsOffMs_ = 0;
    SimTime deafUntil_ = 0;
    std::vector<std::string> violations_;
    std::vector<SimTime> violationTimes_;
    LateByte lateByte_;
    std::deque<OutItem> output_;
    InFlight inFlight_;
    SimTime outputFreeAt_ = 0;

    std::array<CommandFactory, 256> table_;
    std::unique_ptr<Command> active_;
    bool activeSilenced_ = false;
    bool silenced_ = false;
    SimTime commandTimerAt_ = NEVER;

    std::array<FaultState, FAULT_COUNT> faults_{};
    bool vanished_ = false;
    uint64_t vanishAfter_ = 0;
    unsigned resets_ = 0;
    ResetHook resetHook_;
    FlowProbe flowProbe_;
};

// The handlers of the link commands: handshake, rate, adapter id, abort and the handler-mode
// switch. The constructor registers them; later command groups register theirs the same way.
void registerLinkCommands(Simulator& sim);

}  // namespace sim
