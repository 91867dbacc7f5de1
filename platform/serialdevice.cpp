#include "platform/serialdevice.h"

#include <cstdlib>

#include "platform/qtserialdevice.h"

namespace platform {

namespace {

SerialDeviceFactory& installedFactory()
{
    static SerialDeviceFactory factory;
    return factory;
}

std::unique_ptr<SerialDevice> defaultDevice(int port)
{
    const std::string path = serialPortPath(port);
    if (path.empty())
        return nullptr;
    return std::make_unique<QtSerialDevice>(path);
}

}  // namespace

std::string serialPortPath(int port)
{
    if (port < 0 || port > 3)
        return {};
    const std::string var = "SORVIK_COM" + std::to_string(port + 1);
    const char* value = std::getenv(var.c_str());
    // An empty value counts as unset, as a shell's VAR= usually means "no setting".
    if (!value || !*value)
        return "/dev/ttyS" + std::to_string(port);
    if (std::string(value) == "none")
        return {};
    return value;
}

namespace {
uint64_t g_bytesTaken = 0;
}  // namespace

uint64_t serialBytesTaken() { return g_bytesTaken; }
void countSerialByteTaken() { ++g_bytesTaken; }

void setSerialDeviceFactory(SerialDeviceFactory factory) { installedFactory() = std::move(factory); }

std::unique_ptr<SerialDevice> makeSerialDevice(int port)
{
    if (port < 0 || port > 3)
        return nullptr;
    if (installedFactory())
        return installedFactory()(port);
    return defaultDevice(port);
}

}  // namespace platform
