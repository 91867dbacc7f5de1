// The simulated programmer: its side of the serial line and its command table, driven event by
// event on a time base of its own (nanoseconds; see transcript.h). It knows nothing of clocks or
// ports: the in-process link (inprocess.h) runs it on the virtual clock, sorvik-sim on real time.
//
// The line. Each byte takes 10 bits at its sender's rate. A byte from the PC is received when its
// stop bit ends; when the PC sent it at another rate than the simulator's, or in another format than
// 8N1, it is received garbled: as its bitwise complement (a deterministic wrong value that is never a
// printable command byte). The same rule holds on the PC's side for the simulator's bytes (the link
// applies it). The exception is the reset pulse: 0x00 sent at 300 baud keeps the line at space level
// long enough to be seen at any rate, and resets the simulator to 9600 baud; it answers one byte
// (config().resetReply) at 9600.
//
// Commands. A byte that arrives while no command is in progress is looked up in the command table;
// the handler it names takes the following bytes until it is done, and schedules reply bytes with
// reply(), possibly after a processing delay. Reply bytes go out one after the other at the
// simulator's rate at the time each one starts. Bytes without a handler are ignored (the transcript
// says so).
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
// the parameters ends the command as CMD_ABORT would (the firmware watches for ESC in parameters).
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
    // The byte that answers a reset pulse, and the time before it.
    uint8_t resetReply = REPLY_ACK;
    uint32_t resetReplyDelayMs = 0;
    // Processing time before the first byte of every reply.
    uint32_t responseDelayMs = 0;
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
    // The PC hands a byte to its line at time `at`: it goes on the wire after the bytes before it,
    // at `rate`, and arrives when its stop bit ends.
    void pcSend(uint8_t byte, int32_t rate, SimTime at, bool format8N1 = true);
    // Bytes the PC handed over that have not completely left at `at`.
    size_t pcUnsent(SimTime at) const;
    // Drops the PC's bytes whose start bit has not begun at `at` (a flush of its output queue).
    void pcDiscardUnsent(SimTime at);
    // Receives the simulator's bytes at their arrival; returns what the PC saw (garbled or not), or -1
    // when nobody received the byte.
    using PcReceiver = std::function<int(uint8_t byte, int32_t rate, SimTime arrival)>;
    void setPcReceiver(PcReceiver receiver) { receiver_ = std::move(receiver); }

    // --- the line, simulator side ---
    int32_t baudRate() const { return baud_; }
    void setBaudRate(int32_t rate);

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

    // --- faults ---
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

    // --- protocol violations: what the PC sent that the programmer would not take ---
    // Records one (also as a note on the byte being handled).
    void violation(const std::string& what);
    const std::vector<std::string>& violations() const { return violations_; }

    // --- the PC's line settings the simulator cannot see on the wire ---
    // Tells whether the PC has RTS/CTS flow control on; without a probe it is unknown.
    using FlowProbe = std::function<bool()>;
    void setPcFlowProbe(FlowProbe probe) { flowProbe_ = std::move(probe); }
    bool pcFlowKnown() const { return static_cast<bool>(flowProbe_); }
    bool pcFlowControl() const { return flowProbe_ && flowProbe_(); }

private:
    struct InByte {
        uint8_t byte;
        int32_t rate;
        bool format8N1;
        SimTime start, end;
    };
    struct OutItem {
        uint8_t byte;
        SimTime notBefore;
        SimTime gap;  // after the end of the previous byte
        std::string note;
    };
    struct InFlight {
        bool active = false;
        uint8_t byte = 0;
        int32_t rate = 0;
        SimTime start = 0, end = 0;
        std::string note;
    };
    struct FaultState {
        int times = 0;  // 0 off, -1 until cleared
        uint32_t value = 0;
    };

    SimTime nextOutputStart() const;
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
    SimTime inputFreeAt_ = 0;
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
    std::vector<std::string> violations_;
    FlowProbe flowProbe_;
};

// The handlers of the link commands: handshake, rate, adapter id, abort and the handler-mode
// switch. The constructor registers them; later command groups register theirs the same way.
void registerLinkCommands(Simulator& sim);

}  // namespace sim
