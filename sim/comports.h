// Puts simulated programmers behind COM1..COM4 for code that opens its ports through
// platform::makeSerialDevice, and a ready-made bench for tests: a virtual clock installed as the
// clock in force and one simulator on COM1.
#pragma once

#include <array>

#include "platform/clock.h"
#include "sim/inprocess.h"
#include "sim/simulator.h"

namespace sim {

// Installs the serial-device factory: port n opens the line of links[n]; a null entry is a port that
// does not exist. The factory keeps what it needs, so a link may go before the factory is removed.
void installSimulatorPorts(const std::array<InProcessLink*, 4>& links);
// COM1 is the link, COM2 to COM4 do not exist.
void installSimulatorAsCom1(InProcessLink& link);
// The default factory again (device paths).
void removeSimulatorPorts();

// Everything an in-process test needs; undone on destruction. For a port that exists but has no
// programmer behind it, put a second simulator with the Silence fault on it.
class InProcessBench {
public:
    explicit InProcessBench(SimConfig config = {});
    ~InProcessBench();
    InProcessBench(const InProcessBench&) = delete;
    InProcessBench& operator=(const InProcessBench&) = delete;

    platform::VirtualClock clock;
    Simulator sim;
    InProcessLink link;
};

}  // namespace sim
