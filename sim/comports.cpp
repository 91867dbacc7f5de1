/*
 * Routes the platform's serial-port opening to in-process links, and sets up and takes down the
 * bench that pairs a virtual clock with a simulator on COM1.
 */
#include "sim/comports.h"

#include <functional>
#include <memory>

namespace sim {

void installSimulatorPorts(const std::array<InProcessLink*, 4>& links)
{
    std::array<std::function<std::unique_ptr<platform::SerialDevice>()>, 4> factories;
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i])
            factories[i] = links[i]->deviceFactory();
    // The lambda owns a copy of the factories, so the links array is not needed later. Ports count
    // from zero: 0 is COM1, and 4 returns null.
    platform::setSerialDeviceFactory([factories](int port) -> std::unique_ptr<platform::SerialDevice> {
        if (port < 0 || port >= static_cast<int>(factories.size()) || !factories[static_cast<size_t>(port)])
            return nullptr;
        return factories[static_cast<size_t>(port)]();
    });
}

void installSimulatorAsCom1(InProcessLink& link)
{
    installSimulatorPorts({&link, nullptr, nullptr, nullptr});
}

void removeSimulatorPorts()
{
    platform::setSerialDeviceFactory({});
}

InProcessBench::InProcessBench(SimConfig config) : sim(config), link(sim, clock)
{
    platform::setClock(&clock);
    installSimulatorAsCom1(link);
}

InProcessBench::~InProcessBench()
{
    // The factory and the clock are withdrawn before the members behind them are destroyed.
    removeSimulatorPorts();
    platform::setClock(nullptr);
}

}  // namespace sim
