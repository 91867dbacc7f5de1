/*
 * Connects a PC-side serial device to the simulator through one shared record, with virtual time
 * driving both directions. Writes go to the simulator stamped with the clock's time and the
 * device's rate; replies come back when the clock runs the simulator and its receiver callback
 * puts them into the open device's queue. The link fills in the record and hooks up the callbacks.
 * Of the code here only waitReadable moves the clock, so a reader that merely polls does not make
 * a reply arrive.
 */
#include "sim/inprocess.h"

#include <deque>
#include <string>

namespace sim {

namespace {
class InProcessDevice;
// Input the PC side holds before bytes are lost, as a UART driver's buffer would.
constexpr size_t INPUT_CAPACITY = 4096;
}  // namespace

// Owned jointly by the link, its factories and its devices. sim and clock are borrowed and may be
// used only while alive is true, which is why usable() asks alive first. open is a plain pointer
// to the one open device, cleared when that device closes or the link goes.
struct InProcessLink::Shared {
    Simulator* sim = nullptr;
    platform::VirtualClock* clock = nullptr;
    int wakeHandle = 0;
    bool alive = true;
    InProcessDevice* open = nullptr;

    SimTime now() const { return clock->nowNs(); }
    bool usable() const { return alive && !sim->vanished(); }
};

namespace {

class InProcessDevice : public platform::SerialDevice {
public:
    explicit InProcessDevice(std::shared_ptr<InProcessLink::Shared> shared) : shared_(std::move(shared)) {}
    ~InProcessDevice() override { close(); }

    bool open() override
    {
        if (open_)
            return true;
        if (!shared_->usable()) {
            error_ = "no such device";
            return false;
        }
        if (shared_->open) {
            error_ = "device busy";
            return false;
        }
        open_ = true;
        shared_->open = this;
        baud_ = 9600;
        dataBits_ = 8;
        parity_ = 'N';
        stopBits_ = 1;
        flow_ = false;
        input_.clear();
        error_.clear();
        shared_->sim->pcSetLine(baud_, true, shared_->now());
        shared_->sim->pcSetFlowControl(false, shared_->now());
        return true;
    }

    void close() override
    {
        // Tests open_ and not isOpen(): after the simulator has vanished the device must still
        // give up its slot, or shared_->open would be left pointing to a destroyed device.
        if (!open_)
            return;
        if (shared_->alive) {
            shared_->sim->pcDiscardUnsent(shared_->now());
            if (shared_->open == this)
                shared_->open = nullptr;
        }
        open_ = false;
        input_.clear();
    }

    bool isOpen() const override { return open_ && shared_->usable(); }

    std::string errorText() const override
    {
        if (open_ && !shared_->usable())
            return "device vanished";
        return error_;
    }

    bool setBaudRate(int32_t rate) override
    {
        if (!isOpen() || rate <= 0)
            return false;
        baud_ = rate;
        shared_->sim->pcSetLine(baud_, is8N1(), shared_->now());
        return true;
    }
    int32_t baudRate() const override { return baud_; }

    bool setDataFormat(int dataBits, char parity, int stopBits) override
    {
        if (!isOpen())
            return false;
        dataBits_ = dataBits;
        parity_ = parity;
        stopBits_ = stopBits;
        shared_->sim->pcSetLine(baud_, is8N1(), shared_->now());
        return true;
    }

    bool setHardwareFlowControl(bool on) override
    {
        if (!isOpen())
            return false;
        flow_ = on;
        shared_->sim->pcSetFlowControl(on, shared_->now());
        return true;
    }

    size_t bytesAvailable() override { return isOpen() ? input_.size() : 0; }

    int readByte() override
    {
        if (!isOpen() || input_.empty())
            return -1;
        int b = input_.front();
        input_.pop_front();
        return b;
    }

    size_t write(const uint8_t* data, size_t n) override
    {
        if (!isOpen())
            return 0;
        SimTime t = shared_->now();
        for (size_t i = 0; i < n; ++i)
            shared_->sim->pcSend(data[i], baud_, t, is8N1());
        return n;
    }

    size_t bytesToWrite() override { return isOpen() ? shared_->sim->pcUnsent(shared_->now()) : 0; }

    void clearInput() override { input_.clear(); }

    void clearOutput() override
    {
        if (isOpen())
            shared_->sim->pcDiscardUnsent(shared_->now());
    }

    bool waitReadable(uint32_t ms) override
    {
        platform::VirtualClock& clock = *shared_->clock;
        uint64_t deadline = clock.nowNs() + fromMs(ms);
        // Steps the clock from event to event instead of straight to the deadline, so the wait
        // ends when the first byte arrives. With 50 ms allowed and a reply due after 3 ms, only 3
        // ms of virtual time pass.
        while (isOpen() && input_.empty()) {
            uint64_t next = clock.nextEventNs();
            if (next > deadline)
                break;
            clock.advanceToNs(next);
        }
        if (isOpen() && !input_.empty())
            return true;
        // An unsuccessful wait uses up its full time, even on a port that is closed or has
        // vanished, so a caller that counts timeouts still sees time pass.
        clock.advanceToNs(deadline);
        return isOpen() && !input_.empty();
    }

    bool hasModemLines() const override { return true; }
    // CTS is the simulator's; RTS goes off while flow control is on and the input holds the
    // flow limit or more, as the kit asked.
    bool cts() override { return isOpen() && shared_->sim->ctsOn(shared_->now()); }
    bool rts() override { return isOpen() && rtsOn(); }
    void setInputFlowLimit(size_t limit) override { flowLimit_ = limit; }

    // With a limit of 100, RTS is on at 99 queued bytes and off at 100; reading one byte turns it
    // on again. A limit of 0 means no limit.
    bool rtsOn() const { return !flow_ || flowLimit_ == 0 || input_.size() < flowLimit_; }

    // A byte from the simulator arrives; what this side makes of it.
    int deliver(uint8_t b, int32_t rate)
    {
        if (!isOpen())
            return -1;
        // A mismatch in rate or format turns the byte into its complement, so 0x41 is read as
        // 0xBE, the same in every run.
        uint8_t seen = (rate == baud_ && is8N1()) ? b : static_cast<uint8_t>(~b);
        if (input_.size() >= INPUT_CAPACITY)
            return -1;
        input_.push_back(seen);
        return seen;
    }

    bool flowControl() const { return flow_; }

private:
    bool is8N1() const { return dataBits_ == 8 && (parity_ == 'N' || parity_ == 'n') && stopBits_ == 1; }

    std::shared_ptr<InProcessLink::Shared> shared_;
    bool open_ = false;
    std::string error_;
    int32_t baud_ = 9600;
    int dataBits_ = 8;
    char parity_ = 'N';
    int stopBits_ = 1;
    bool flow_ = false;
    size_t flowLimit_ = 0;
    std::deque<uint8_t> input_;
};

}  // namespace

InProcessLink::InProcessLink(Simulator& sim, platform::VirtualClock& clock) : shared_(std::make_shared<Shared>())
{
    shared_->sim = &sim;
    shared_->clock = &clock;
    // The callbacks can hold the raw pointer because the destructor unhooks them before the link
    // lets go of the record.
    Shared* s = shared_.get();
    platform::VirtualClock::WakeSource source;
    source.nextEventNs = [s] { return s->sim->nextEventTime(); };
    source.runUntilNs = [s](uint64_t ns) { s->sim->runUntil(ns); };
    shared_->wakeHandle = clock.addWakeSource(std::move(source));
    sim.setPcReceiver([s](uint8_t b, int32_t rate, SimTime) { return s->open ? s->open->deliver(b, rate) : -1; });
    sim.setPcRts([s] { return !s->open || !s->open->isOpen() || s->open->rtsOn(); });
    sim.setPcFlowProbe([s] { return s->open && s->open->isOpen() && s->open->flowControl(); });
}

InProcessLink::~InProcessLink()
{
    // Clock and simulator are unhooked while both still exist, and only then is the record marked
    // dead. Devices left over see alive false, report themselves closed and leave the simulator
    // alone in close().
    shared_->clock->removeWakeSource(shared_->wakeHandle);
    shared_->sim->setPcReceiver(nullptr);
    shared_->sim->setPcRts(nullptr);
    shared_->sim->setPcFlowProbe(nullptr);
    shared_->alive = false;
    shared_->open = nullptr;
}

std::unique_ptr<platform::SerialDevice> InProcessLink::makeDevice()
{
    return std::make_unique<InProcessDevice>(shared_);
}

std::function<std::unique_ptr<platform::SerialDevice>()> InProcessLink::deviceFactory()
{
    // The lambda captures a copy of the shared pointer and not this, so it still works after the
    // link has gone; devices it makes then fail to open with "no such device".
    std::shared_ptr<Shared> s = shared_;
    return [s]() -> std::unique_ptr<platform::SerialDevice> { return std::make_unique<InProcessDevice>(s); };
}

Simulator& InProcessLink::simulator() { return *shared_->sim; }
platform::VirtualClock& InProcessLink::clock() { return *shared_->clock; }
SimTime InProcessLink::now() const { return shared_->now(); }

void InProcessLink::sendStartRequest() { shared_->sim->sendStartRequest(now()); }

void InProcessLink::vanish() { shared_->sim->vanish(now()); }

bool InProcessLink::portOpen() const { return shared_->open && shared_->open->isOpen(); }

int32_t InProcessLink::pcBaudRate() const { return portOpen() ? shared_->open->baudRate() : 0; }

bool InProcessLink::pcFlowControl() const { return portOpen() && shared_->open->flowControl(); }

}  // namespace sim
