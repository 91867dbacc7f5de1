/*
 * Plays the programmer's end of a serial line as a discrete-event simulation. pcSend queues bytes,
 * runUntil steps the clock from event to event, receive decides whether a byte is heard, and
 * dispatch hands it to the active command or starts a new one. Replies pass through queueReply
 * into output_ and leave one byte at a time through inFlight_ to receiver_. One command is active
 * at a time, and the clock now_ moves forward only. Faults are consumed where a command starts, a
 * reply is queued or the handshake is built.
 */
#include "sim/simulator.h"

#include "sim/config.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

// Collects a fixed number of parameter bytes, then runs its handler.
class FixedCommand : public Command {
public:
    FixedCommand(size_t count, SimpleHandler handler) : count_(count), handler_(std::move(handler)) {}

    // A command without parameters has to run here, since no further byte belongs to it. Returning
    // true ends the command; false keeps it active for byte().
    bool begin(Simulator& sim) override
    {
        if (count_ > 0)
            return false;
        handler_(sim, params_);
        return true;
    }

    bool byte(Simulator& sim, uint8_t b) override
    {
        params_.push_back(b);
        if (params_.size() < count_)
            return false;
        handler_(sim, params_);
        return true;
    }

private:
    size_t count_;
    SimpleHandler handler_;
    std::vector<uint8_t> params_;
};

std::string hexByte(uint8_t b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", b);
    return buf;
}

}  // namespace

const char* faultName(Fault f)
{
    switch (f) {
    case Fault::Silence: return "silence";
    case Fault::LateReply: return "late reply";
    case Fault::WrongSum: return "wrong sum";
    case Fault::LateSum: return "late sum";
    case Fault::ZeroAlgorithmVersion: return "no algorithm version";
    case Fault::Garbage: return "garbage";
    case Fault::SilenceCommand: return "silence for one command";
    }
    return "?";
}

Simulator::Simulator(SimConfig config) : config_(config)
{
    // Runs in the constructor, so a handler registered later for the same byte replaces the
    // built-in one.
    registerBuiltins();
}

Simulator::~Simulator() = default;

void Simulator::registerBuiltins()
{
    registerLinkCommands(*this);
    registerConfigCommands(*this);
}

// --- line, PC side ---

void Simulator::pcSend(uint8_t byte, int32_t rate, SimTime at, bool format8N1)
{
    if (vanished_)
        return;
    // The byte itself is only queued; it takes its rate when it starts on the wire. A changed line
    // setting is applied first, which also moves the clock to at.
    if (rate != pcRate_ || format8N1 != pcFormat8N1_)
        pcSetLine(rate, format8N1, at);
    InByte in{};
    in.byte = byte;
    in.queuedAt = at;
    input_.push_back(in);
}

// Ends the byte now on the wire at the given time. Callers run the clock to that time first, so a
// started front byte is really still being sent. receive later treats it as lost, unless its space
// level already lasted long enough for a reset.
void Simulator::cutOnWire(SimTime at, const char* why)
{
    if (input_.empty() || !input_.front().started)
        return;
    InByte& f = input_.front();
    if (f.end <= at)
        return;
    f.end = std::max(at, f.start);
    f.cut = true;
    transcript_.event(at, std::string("PC ") + why + " with a byte on the wire");
}

void Simulator::pcSetLine(int32_t rate, bool format8N1, SimTime at)
{
    // Events due before the change must play out under the old rate. Bytes still waiting
    // afterwards go out at the new one.
    runUntil(at);
    if (rate == pcRate_ && format8N1 == pcFormat8N1_)
        return;
    cutOnWire(at, "changes its rate");
    pcRate_ = rate;
    pcFormat8N1_ = format8N1;
    transcript_.event(at, "PC rate " + std::to_string(rate) + (format8N1 ? "" : ", not 8N1"));
}

void Simulator::pcSetFlowControl(bool on, SimTime at)
{
    // Up to this moment CTS is applied by the old setting, so the clock has to catch up before the
    // switch.
    runUntil(at);
    pcFlow_ = on;
}

size_t Simulator::pcUnsent(SimTime at) const
{
    return static_cast<size_t>(std::count_if(input_.begin(), input_.end(),
                                             [at](const InByte& b) { return !b.started || b.end > at; }));
}

void Simulator::pcDiscardUnsent(SimTime at)
{
    runUntil(at);
    size_t dropped = 0;
    // Only the front byte can have started, so popping from the back stops at the byte on the
    // wire, which is then cut.
    while (!input_.empty() && !input_.back().started) {
        input_.pop_back();
        ++dropped;
    }
    cutOnWire(at, "flushes");
    transcript_.event(at, dropped ? "PC flushes its output, " + std::to_string(dropped) + " bytes dropped"
                                  : std::string("PC flushes its output"));
}

void Simulator::setBaudRate(int32_t rate)
{
    if (rate == baud_)
        return;
    // Affects bytes that start from now on; a reply byte in flight keeps the rate it started with.
    baud_ = rate;
    transcript_.event(now_, "simulator rate " + std::to_string(rate));
}

void Simulator::settle(uint32_t ms)
{
    // The later deadline wins, so a short settle time cannot shorten the deaf time after a reset.
    deafUntil_ = std::max(deafUntil_, now_ + fromMs(ms));
}

void Simulator::holdCts(SimTime until)
{
    ctsOffUntil_ = until;
    transcript_.event(now_, until == NEVER ? std::string("CTS off")
                                           : "CTS off for " + std::to_string(toMs(until - now_)) + " ms");
}

void Simulator::releaseCts()
{
    if (ctsOffUntil_ <= now_)
        return;
    ctsOffUntil_ = now_;
    transcript_.event(now_, "CTS on");
}

// --- time ---

SimTime Simulator::nextOutputStart() const
{
    // No start time exists while a byte is in flight, nothing is queued or the PC holds RTS off.
    // Without an RTS callback the output is never held.
    if (inFlight_.active || output_.empty() || (pcRts_ && !pcRts_()))
        return NEVER;
    const OutItem& o = output_.front();
    // notBefore is an absolute time, the gap counts from the end of the previous byte, and the
    // later of the two wins: with the line free at 10 ms, a gap of 5 ms and notBefore at 12 ms,
    // the byte starts at 15 ms.
    return std::max(o.notBefore, outputFreeAt_ + o.gap);
}

SimTime Simulator::nextInputEvent() const
{
    if (input_.empty())
        return NEVER;
    const InByte& f = input_.front();
    // A byte already started runs to its end whatever CTS does; flow control holds back only those
    // still waiting.
    if (f.started)
        return f.end;
    if (pcFlow_ && ctsOffUntil_ == NEVER)
        return NEVER;
    SimTime t = std::max(f.queuedAt, inputFreeAt_);
    return pcFlow_ ? std::max(t, ctsOffUntil_) : t;
}

SimTime Simulator::nextEventTime() const
{
    SimTime t = NEVER;
    if (inFlight_.active)
        t = std::min(t, inFlight_.end);
    t = std::min(t, nextOutputStart());
    t = std::min(t, commandTimerAt_);
    t = std::min(t, nextInputEvent());
    return t;
}

void Simulator::runUntil(SimTime t)
{
    for (;;) {
        SimTime next = nextEventTime();
        if (next == NEVER || next > t)
            break;
        // An event can lie behind the clock, for example output whose time passed while RTS held
        // it. It then happens now, as time must not run backwards.
        now_ = std::max(now_, next);
        // At equal times: finish the byte on the wire, start the next, then the timer, then input.
        if (inFlight_.active && inFlight_.end <= now_) {
            InFlight f = inFlight_;
            // Freed before receiver_ is called, so code reached from there finds the line idle.
            inFlight_ = InFlight{};
            outputFreeAt_ = f.end;
            TranscriptEntry e;
            e.kind = TranscriptEntry::ToPc;
            e.start = f.start;
            e.end = f.end;
            e.byte = f.byte;
            e.rate = f.rate;
            e.note = f.note;
            e.received = receiver_ ? receiver_(f.byte, f.rate, f.end) : -1;
            transcript_.add(std::move(e));
        } else if (nextOutputStart() <= now_) {
            OutItem o = std::move(output_.front());
            output_.pop_front();
            inFlight_.active = true;
            inFlight_.byte = o.byte;
            inFlight_.rate = baud_;
            inFlight_.start = now_;
            inFlight_.end = now_ + byteTime(baud_);
            inFlight_.note = std::move(o.note);
            inFlight_.strict = o.strict;
        } else if (commandTimerAt_ <= now_) {
            // Cleared before timeout runs, so that the handler may set a new timer and stay active
            // by returning false.
            commandTimerAt_ = NEVER;
            if (active_)
                if (runHandler([&] { return active_->timeout(*this); }))
                    finishCommand();
        } else if (input_.front().started) {
            // Nothing above was due, so the event comes from the input queue. The byte is copied
            // and removed before receive, which can empty the queue when the port vanishes.
            InByte in = input_.front();
            input_.pop_front();
            // Set again because a cut may have ended the byte earlier than the time noted at its
            // start.
            inputFreeAt_ = in.end;
            receive(in);
        } else {
            InByte& f = input_.front();
            f.started = true;
            f.rate = pcRate_;
            f.format8N1 = pcFormat8N1_;
            f.start = now_;
            f.end = now_ + byteTime(pcRate_);
            inputFreeAt_ = f.end;
        }
    }
    now_ = std::max(now_, t);
}

// --- receiving ---

void Simulator::receive(const InByte& in)
{
    TranscriptEntry e;
    e.kind = TranscriptEntry::FromPc;
    e.start = in.start;
    e.end = in.end;
    e.byte = in.byte;
    e.rate = in.rate;
    // The start bit and the zero data bits after it (least significant first) hold the line at space.
    unsigned spaceBits = 1;
    for (unsigned bit = 0; bit < 8 && !(in.byte >> bit & 1u); ++bit)
        ++spaceBits;
    // Takes the space time from the byte's real duration, so a cut pulse counts only as far as it
    // got. Byte 0x00 has 9 space bits of 10: about 30 ms at 300 baud, but under 1 ms at 9600. The
    // reset test comes first, so a pulse works at a foreign rate, while the programmer is deaf and
    // while CTS is off.
    SimTime space = std::min(in.end - in.start, byteTime(in.rate) * spaceBits / BITS_PER_BYTE);
    if (space >= fromMs(config_.resetSpaceMs)) {
        e.received = in.byte;
        e.note = "reset pulse, line at space for " + std::to_string(toMs(space)) + " ms";
        transcript_.add(std::move(e));
        reset();
    } else if (in.cut) {
        e.note = "cut short by the PC, lost";
        transcript_.add(std::move(e));
    } else if (now_ < deafUntil_) {
        e.note = "lost";
        transcript_.add(std::move(e));
        violation("byte " + hexByte(in.byte) + " while the programmer settles after a rate switch or reset");
    } else if (pcFlow_ ? false : now_ < ctsOffUntil_) {
        e.note = "lost";
        transcript_.add(std::move(e));
        violation("byte " + hexByte(in.byte) + " while CTS is off");
    } else {
        bool clean = in.format8N1 && in.rate == baud_;
        // A byte at the wrong rate or format is heard as its complement, 0x30 as 0xCF, so it
        // cannot pass for the right one. It still counts as a parameter of an active command but
        // does not start a new one.
        uint8_t seen = clean ? in.byte : static_cast<uint8_t>(~in.byte);
        e.received = seen;
        if (!clean)
            e.note = "simulator at " + std::to_string(baud_);
        transcript_.add(std::move(e));
        if (clean || active_)
            dispatch(seen);
    }
    // Both countdowns include lost bytes and reset pulses, and act after the byte has been
    // handled. Zero means switched off.
    if (vanishAfter_ > 0 && --vanishAfter_ == 0)
        vanish(now_);
    if (ctsAfter_ > 0 && --ctsAfter_ == 0)
        holdCts(now_ + fromMs(ctsOffMs_));
}

// Only strict output counts; unsolicited bytes and replies altered by a fault leave the PC free to
// send.
bool Simulator::replyGoingOut() const
{
    if (inFlight_.active && inFlight_.strict)
        return true;
    return std::any_of(output_.begin(), output_.end(), [](const OutItem& o) { return o.strict; });
}

template <class F>
bool Simulator::runHandler(F&& f)
{
    // queueReply looks at silenced_, so it is set just for the length of the handler call.
    // activeSilenced_ carries the choice from begin through later bytes and timeouts.
    silenced_ = activeSilenced_;
    bool done = f();
    silenced_ = false;
    return done;
}

void Simulator::dispatch(uint8_t b)
{
    // An active command gets the byte whatever its value, so 0x1B among parameters is data here
    // and does not reach the abort handler.
    if (active_) {
        if (runHandler([&] { return active_->byte(*this, b); }))
            finishCommand();
        return;
    }
    // An abort is meant to interrupt a reply, so it alone may arrive during one without a
    // violation.
    if (b != CMD_ABORT && replyGoingOut())
        violation("byte " + hexByte(b) + " while the reply to the last command is still going out");
    const CommandFactory& factory = table_[b];
    if (!factory) {
        transcript_.noteLast("no such command, ignored");
        violation("unknown command " + hexByte(b));
        return;
    }
    active_ = factory();
    if (!active_)
        return;
    activeSilenced_ = takeFault(Fault::Silence);
    const FaultState& perCommand = faults_[static_cast<size_t>(Fault::SilenceCommand)];
    // The command byte is compared before takeFault, so other commands do not use up the count.
    // The general silence goes first, and when it applies this one is not spent.
    if (!activeSilenced_ && perCommand.times != 0 && perCommand.value == b)
        activeSilenced_ = takeFault(Fault::SilenceCommand);
    if (activeSilenced_)
        transcript_.noteLast("silenced");
    if (runHandler([&] { return active_->begin(*this); }))
        finishCommand();
}

// Destroys the command object, so it is called after the object's own method has returned. The
// timer goes with it: a command that needs its timeout must stay active.
void Simulator::finishCommand()
{
    active_.reset();
    activeSilenced_ = false;
    commandTimerAt_ = NEVER;
}

void Simulator::reset()
{
    if (active_) {
        // The command is told first and the output dropped afterwards, so replies it queues while
        // being cancelled are discarded too.
        active_->cancelled(*this);
        finishCommand();
    }
    dropQueuedOutput();
    baud_ = RESET_BAUD;
    deafUntil_ = now_ + fromMs(config_.resetReplyDelayMs);
    ++resets_;
    transcript_.event(now_, "reset, simulator rate " + std::to_string(RESET_BAUD));
    // Runs before the answer is queued, so a fault the hook sets already applies to this reset's
    // reply.
    if (resetHook_)
        resetHook_(*this, resets_);
    // The answer to the pulse counts like a command's reply for the faults.
    silenced_ = takeFault(Fault::Silence);
    if (silenced_)
        transcript_.noteLast("silenced");
    reply({config_.resetReply}, config_.resetReplyDelayMs);
    silenced_ = false;
}

// --- sending ---

void Simulator::reply(const std::vector<uint8_t>& bytes, uint32_t extraDelayMs)
{
    // Delays count from now_, not from the previous reply; two replies queued together still leave
    // in order, since output_ is a queue.
    SimTime processing = SimTime(config_.processingUs) * 1000;
    queueReply(bytes, now_ + processing + fromMs(uint64_t(config_.responseDelayMs) + extraDelayMs), 0);
}

void Simulator::replyAfterPrevious(const std::vector<uint8_t>& bytes, uint32_t gapMs)
{
    // The gap starts when the byte before has left the line. 'P' relies on this: its result
    // follows programMs after the end of the acknowledge.
    queueReply(bytes, now_, fromMs(gapMs));
}

void Simulator::queueReply(const std::vector<uint8_t>& bytes, SimTime notBefore, SimTime gap)
{
    if (bytes.empty() || vanished_)
        return;
    // Comes before the fault checks, so a silenced reply uses up no late, garbage or late-byte
    // fault.
    if (silenced_) {
        transcript_.noteLast(std::to_string(bytes.size()) + " reply bytes not sent");
        return;
    }
    // A reply that a fault makes late or longer leaves the PC free to give up on it.
    bool strict = true;
    uint32_t late = 0;
    if (takeFault(Fault::LateReply, &late)) {
        notBefore += fromMs(late);
        transcript_.noteLast("reply " + std::to_string(late) + " ms late");
        strict = false;
    }
    size_t lateAt = SIZE_MAX;
    // skip counts the replies to let pass untouched. A reply too short to have the chosen position
    // leaves the fault pending for a later one.
    if (lateByte_.times != 0 && lateByte_.skip > 0) {
        --lateByte_.skip;
    } else if (lateByte_.times != 0 && lateByte_.position < bytes.size()) {
        lateAt = lateByte_.position;
        if (lateByte_.times > 0)
            --lateByte_.times;
        transcript_.noteLast("reply byte " + std::to_string(lateAt) + " " + std::to_string(lateByte_.ms) + " ms late");
        strict = false;
    }
    uint32_t garbage = 0;
    bool first = true;
    if (takeFault(Fault::Garbage, &garbage)) {
        transcript_.noteLast(std::to_string(garbage) + " garbage bytes first");
        strict = false;
        for (uint32_t i = 0; i < garbage; ++i) {
            // The first garbage byte takes over the gap, and the real bytes then follow without a
            // second one.
            output_.push_back({static_cast<uint8_t>(0xA5 ^ (i & 0x3F)), notBefore, first ? gap : 0, "garbage", false});
            first = false;
        }
    }
    if (gap > 0)
        strict = false;  // a byte a fault holds back (the late sum)
    for (size_t i = 0; i < bytes.size(); ++i) {
        OutItem o{bytes[i], notBefore, first ? gap : 0, std::string(), strict};
        // Byte 0 is delayed through its start time, a later byte through its gap: position 3 with
        // 20 ms starts 20 ms after byte 2 has ended. The bytes behind it move along.
        if (i == lateAt) {
            if (i == 0)
                o.notBefore += fromMs(lateByte_.ms);
            else
                o.gap += fromMs(lateByte_.ms);
            o.note = "late";
        }
        output_.push_back(std::move(o));
        first = false;
    }
}

void Simulator::sendStartRequest(SimTime at)
{
    runUntil(at);
    if (vanished_)
        return;
    transcript_.event(now_, "start request");
    output_.push_back({START_REQUEST, now_, 0, "start request", false});
}

void Simulator::sendRaw(const std::vector<uint8_t>& bytes, SimTime at)
{
    runUntil(at);
    if (vanished_)
        return;
    for (uint8_t b : bytes)
        output_.push_back({b, now_, 0, "unsolicited", false});
}

// Does not advance the clock. The bytes join the end of the queue, and as only the front is
// examined, a future time here also holds back replies queued later.
void Simulator::sendRawAt(const std::vector<uint8_t>& bytes, SimTime at)
{
    if (vanished_)
        return;
    for (uint8_t b : bytes)
        output_.push_back({b, at, 0, "unsolicited", false});
}

void Simulator::dropQueuedOutput()
{
    if (!output_.empty())
        transcript_.noteLast(std::to_string(output_.size()) + " queued reply bytes dropped");
    // The byte in flight is not in this queue and still reaches the PC.
    output_.clear();
}

// Operations that ended in begin exist only as queued replies, so dropping those stops them.
void Simulator::abortOperation()
{
    dropQueuedOutput();
    commandTimerAt_ = NEVER;
}

void Simulator::setCommandTimer(uint32_t ms)
{
    // Zero switches the timer off.
    commandTimerAt_ = ms == 0 ? NEVER : now_ + fromMs(ms);
}

void Simulator::vanish(SimTime at)
{
    if (vanished_)
        return;
    now_ = std::max(now_, at);
    if (active_) {
        active_->cancelled(*this);
        finishCommand();
    }
    // Set after the command was cancelled; from here on the sending methods return early, and
    // output queued by the cancellation is cleared below.
    vanished_ = true;
    input_.clear();
    output_.clear();
    inFlight_ = InFlight{};
    transcript_.event(now_, "port vanished");
}

// --- protocol violations ---

void Simulator::violation(const std::string& what)
{
    // Text and time go into two lists of equal length that violationText pairs by index, so they
    // must grow together.
    violations_.push_back(what);
    violationTimes_.push_back(now_);
    transcript_.event(now_, "protocol violation: " + what);
}

std::string Simulator::violationText() const
{
    std::string out;
    char at[32];
    for (size_t i = 0; i < violations_.size(); ++i) {
        std::snprintf(at, sizeof at, "%.4f ms: ", toMs(violationTimes_[i]));
        out += at + violations_[i] + "\n";
    }
    return out;
}

// --- faults ---

void Simulator::setLateByte(size_t position, uint32_t ms, int times, unsigned skip)
{
    lateByte_ = {position, ms, times, skip};
}

// A positive times is used up one by one, a negative one never runs out, and zero leaves the fault
// off.
void Simulator::setFault(Fault f, uint32_t value, int times)
{
    faults_[static_cast<size_t>(f)] = {times, value};
}

void Simulator::clearFault(Fault f)
{
    faults_[static_cast<size_t>(f)] = {};
}

void Simulator::clearFaults()
{
    faults_.fill({});
}

bool Simulator::takeFault(Fault f, uint32_t* value)
{
    FaultState& s = faults_[static_cast<size_t>(f)];
    if (s.times == 0)
        return false;
    if (s.times > 0)
        --s.times;
    // Written only when the fault applies, which is why callers start their variable at zero.
    if (value)
        *value = s.value;
    return true;
}

// --- command table ---

void Simulator::registerCommand(uint8_t commandByte, CommandFactory factory)
{
    table_[commandByte] = std::move(factory);
}

void Simulator::registerCommand(uint8_t commandByte, size_t paramCount, SimpleHandler handler)
{
    // The handler is copied into a new FixedCommand for each command received, so parameters
    // collected by one do not leak into the next.
    table_[commandByte] = [paramCount, handler = std::move(handler)]() {
        return std::make_unique<FixedCommand>(paramCount, handler);
    };
}

void Simulator::unregisterCommand(uint8_t commandByte)
{
    table_[commandByte] = nullptr;
}

// --- the link commands ---

void registerLinkCommands(Simulator& sim)
{
    sim.registerCommand(CMD_HANDSHAKE, 0, [](Simulator& s, const std::vector<uint8_t>&) {
        VersionRecord v = s.state().version;
        if (s.takeFault(Fault::ZeroAlgorithmVersion)) {
            // Zeroed before bytes() computes the sum, so the record remains valid apart from the
            // missing version.
            v.algorithm = {0, 0, 0, 0};
            s.note("algorithm version zero");
        }
        auto rec = v.bytes();
        if (s.takeFault(Fault::WrongSum)) {
            // Adding one with wrap-around, FF to 00 hex, yields a sum that is guaranteed to
            // differ.
            rec[VERSION_SUM] = static_cast<uint8_t>(rec[VERSION_SUM] + 1);
            s.note("wrong sum");
        }
        uint32_t late = 0;
        if (s.takeFault(Fault::LateSum, &late)) {
            s.reply(std::vector<uint8_t>(rec.begin(), rec.begin() + VERSION_SUM));
            s.note("sum " + std::to_string(late) + " ms late");
            s.replyAfterPrevious({rec[VERSION_SUM]}, late);
        } else {
            s.reply(std::vector<uint8_t>(rec.begin(), rec.end()));
        }
    });

    // No reply: the simulator switches as soon as it has the index; the PC follows 25 ms later.
    sim.registerCommand(CMD_SET_BAUD, 1, [](Simulator& s, const std::vector<uint8_t>& p) {
        int index = p[0];
        // 0..5 name a rate, 6 any other; the PC sends nothing beyond.
        if (index > OTHER_RATE_INDEX)
            s.violation("rate index " + std::to_string(index));
        // The table bound is tested first, so the lookup behind it stays in range. Index 6 stands
        // for 57600 here and is refused when maxBaud is lower. A refusal keeps the old rate and
        // starts no settle time.
        if (index >= static_cast<int>(baudTable.size()) || index > s.config().maxBaudIndex ||
            baudTable[static_cast<size_t>(index)] > s.config().maxBaud) {
            s.note("rate index " + std::to_string(index) + " refused");
            return;
        }
        s.setBaudRate(baudTable[static_cast<size_t>(index)]);
        s.settle(s.config().rateSettleMs);
    });

    // The two parameter bytes are fixed; the programmer takes no other.
    sim.registerCommand(CMD_READ_ADAPTER_ID, 2, [](Simulator& s, const std::vector<uint8_t>& p) {
        s.note("parameters " + hexByte(p[0]) + " " + hexByte(p[1]));
        if (p[0] != ADAPTER_ID_PARAM1 || p[1] != ADAPTER_ID_PARAM2)
            s.violation("adapter-id parameters " + hexByte(p[0]) + " " + hexByte(p[1]));
        // Wrong parameters are recorded as a violation but still answered.
        s.reply({s.config().adapterAck, s.state().adapterId});
    });

    // Handler mode on and off: one acknowledge byte each.
    for (uint8_t command : {CMD_HANDLER_MODE_ON, CMD_HANDLER_MODE_OFF})
        sim.registerCommand(command, 0, [command](Simulator& s, const std::vector<uint8_t>&) {
            s.state().handlerMode = command == CMD_HANDLER_MODE_ON;
            s.note(s.state().handlerMode ? "handler mode on" : "handler mode off");
            s.reply({s.config().handlerModeAck});
        });

    sim.registerCommand(CMD_ABORT, 0, [](Simulator& s, const std::vector<uint8_t>&) {
        s.note("abort");
        // The abort handler is itself the active command here and sends no reply of its own.
        s.abortOperation();
    });
}

}  // namespace sim
