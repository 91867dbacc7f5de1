// The simulator wired to the PC side in-process, on the virtual clock: a SerialDevice whose bytes go
// on the wire at the device's rate and whose input is the simulator's replies at their arrival times.
// Nothing here sleeps or reads real time, so every run is the same.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/serialdevice.h"
#include "sim/simulator.h"

namespace sim {

class InProcessLink {
public:
    // Registers the simulator as a wake source of the clock; both must outlive the link. Devices
    // made here may outlive it: they then report the port gone.
    InProcessLink(Simulator& sim, platform::VirtualClock& clock);
    ~InProcessLink();
    InProcessLink(const InProcessLink&) = delete;
    InProcessLink& operator=(const InProcessLink&) = delete;

    // A new, closed device on this line. One device can be open at a time, as with a real port.
    std::unique_ptr<platform::SerialDevice> makeDevice();
    // The same as a factory function, safe to keep after the link is gone.
    std::function<std::unique_ptr<platform::SerialDevice>()> deviceFactory();

    Simulator& simulator();
    platform::VirtualClock& clock();
    // The clock's time on the simulator's time base.
    SimTime now() const;

    // The simulator acts now (at the clock's current time).
    void sendStartRequest();
    void vanish();

    // The open device, as the simulator sees it.
    bool portOpen() const;
    int32_t pcBaudRate() const;  // 0 when no device is open
    bool pcFlowControl() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace sim
