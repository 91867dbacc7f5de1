#include "platform/serialkit.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/clock.h"
#include "platform/diagnostics.h"

using platform::SerialDevice;

// ---- GFComWin3 -------------------------------------------------------------------------------

GFComWin3::GFComWin3(int port, int inQueue, int outQueue)
    : port_(port), inQueue_(inQueue), outQueue_(outQueue)
{
    device_ = platform::makeSerialDevice(port);
    if (device_)
        device_->open();
}

GFComWin3::~GFComWin3()
{
    if (device_ && device_->isOpen())
        device_->close();
}

std::string GFComWin3::errorText() const
{
    if (!device_)
        return "no such port";
    return device_->isOpen() ? std::string() : device_->errorText();
}

// ---- GFSerial --------------------------------------------------------------------------------

GFSerial::GFSerial(GFComWin3* driver)
    : driver_(driver),
      txSize_(driver ? driver->outQueueSize() : 0),
      rxSize_(driver ? driver->inQueueSize() : 0),
      rxFlowLimit_(rxSize_ / 2)
{
    if (!lineOpen())
        return;
    SerialDevice* d = device();
    if (!d->setBaudRate(9600) || !d->setDataFormat(8, 'N', 1))
        noteError(CE_MODE);
}

int GFSerial::GetCommError(unsigned short& errorBits)
{
    if (!lineOpen()) {
        errorBits = CE_MODE;
        return GF_PORT_NOT_OPEN;
    }
    errorBits = errorBits_;
    errorBits_ = 0;
    return errorBits ? GF_BAD_SETTING : GF_OK;
}

int GFSerial::SetTXBuffer(int size)
{
    if (size <= 0)
        return GF_BAD_SETTING;
    txSize_ = size;
    return GF_OK;
}

int GFSerial::SetRXBuffer(int size, int flowLimit)
{
    if (size <= 0 || flowLimit < 0 || flowLimit > size)
        return GF_BAD_SETTING;
    rxSize_ = size;
    rxFlowLimit_ = flowLimit;
    if (lineOpen())
        device()->setInputFlowLimit(static_cast<size_t>(flowLimit));
    return GF_OK;
}

int GFSerial::TXFlush()
{
    if (!lineOpen())
        return GF_PORT_NOT_OPEN;
    device()->clearOutput();
    return GF_OK;
}

int GFSerial::RXFlush(int)
{
    if (!lineOpen())
        return GF_PORT_NOT_OPEN;
    device()->clearInput();
    return GF_OK;
}

int GFSerial::RXCount()
{
    if (!lineOpen())
        return 0;
    return static_cast<int>(std::min<size_t>(device()->bytesAvailable(), 0x7FFFFFFF));
}

int GFSerial::TXCount()
{
    if (!lineOpen())
        return 0;
    return static_cast<int>(std::min<size_t>(device()->bytesToWrite(), 0x7FFFFFFF));
}

int GFSerial::GetChar(uint32_t ms)
{
    if (!lineOpen())
        return RX_ABORTED;
    SerialDevice* d = device();
    int b = d->readByte();
    if (b >= 0 || ms == 0)
        return b >= 0 ? b : RX_ABORTED;
    platform::Clock& c = platform::clock();
    const uint64_t end = c.nowMs() + ms;
    for (;;) {
        const uint64_t now = c.nowMs();
        if (now >= end)
            break;
        d->waitReadable(static_cast<uint32_t>(std::min<uint64_t>(end - now, UINT32_MAX)));
        b = d->readByte();
        if (b >= 0)
            return b;
    }
    b = d->readByte();
    return b >= 0 ? b : RX_ABORTED;
}

int GFSerial::PutChar(int b)
{
    if (!lineOpen())
        return GF_PORT_NOT_OPEN;
    SerialDevice* d = device();
    if (d->bytesToWrite() >= static_cast<size_t>(txSize_))
        return TX_QUEUE_FULL;
    const uint8_t byte = static_cast<uint8_t>(b & 0xFF);
    if (d->write(&byte, 1) == 1)
        return GF_OK;
    // A line that has gone (an unplugged adapter) is reported as such; one that is only
    // congested as a full queue, so the caller retries.
    return d->isOpen() ? TX_QUEUE_FULL : GF_PORT_NOT_OPEN;
}

bool GFSerial::WaitForInput(uint32_t ms)
{
    if (!lineOpen()) {
        // Still a wait: the caller's loop must not spin on a closed line.
        platform::clock().sleepMs(ms);
        return false;
    }
    return device()->waitReadable(ms);
}

// ---- GFLineStatus ----------------------------------------------------------------------------

GFLineStatus::GFLineStatus(GFSerial* port) : port_(port) {}

int GFLineStatus::SetHandShake(int inMode, int outMode)
{
    SerialDevice* d = port_ ? port_->device() : nullptr;
    if (!d || !d->isOpen())
        return GF_PORT_NOT_OPEN;
    const bool on = inMode != 0 || outMode != 0;
    if (!d->setHardwareFlowControl(on)) {
        port_->noteError(CE_MODE);
        return GF_BAD_SETTING;
    }
    handShake_ = on;
    return GF_OK;
}

int GFLineStatus::Refresh()
{
    SerialDevice* d = port_ ? port_->device() : nullptr;
    cts_ = 0;
    rts_ = 0;
    if (!d || !d->isOpen())
        return GF_PORT_NOT_OPEN;
    if (d->hasModemLines()) {
        cts_ = d->cts() ? 1 : 0;
        rts_ = d->rts() ? 1 : 0;
    }
    return GF_OK;
}

// ---- GFDataFormat ----------------------------------------------------------------------------

GFDataFormat::GFDataFormat(GFSerial* port) : port_(port) {}

int GFDataFormat::apply()
{
    SerialDevice* d = port_ ? port_->device() : nullptr;
    if (!d || !d->isOpen())
        return GF_PORT_NOT_OPEN;
    if (!d->setDataFormat(dataBits_, parity_, stopBits_)) {
        port_->noteError(CE_MODE);
        return GF_BAD_SETTING;
    }
    return GF_OK;
}

int GFDataFormat::DataLength(int bits)
{
    if (bits < 5 || bits > 8)
        return GF_BAD_SETTING;
    dataBits_ = bits;
    return apply();
}

int GFDataFormat::Parity(char parity)
{
    const char p = static_cast<char>(std::toupper(static_cast<unsigned char>(parity)));
    if (p != 'N' && p != 'E' && p != 'O' && p != 'M' && p != 'S')
        return GF_BAD_SETTING;
    parity_ = p;
    return apply();
}

int GFDataFormat::StopBits(int bits)
{
    if (bits != 1 && bits != 2)
        return GF_BAD_SETTING;
    stopBits_ = bits;
    return apply();
}

long GFDataFormat::BaudRate(long rate)
{
    SerialDevice* d = port_ ? port_->device() : nullptr;
    if (!d || !d->isOpen())
        return GF_PORT_NOT_OPEN;
    if (rate <= 0 || rate > 0x7FFFFFFFL || !d->setBaudRate(static_cast<int32_t>(rate))) {
        port_->noteError(CE_MODE);
        return GF_BAD_SETTING;
    }
    return rate;
}

long GFDataFormat::baudRate() const
{
    SerialDevice* d = port_ ? port_->device() : nullptr;
    return d && d->isOpen() ? d->baudRate() : 0;
}

// ---- OpenComm / CloseComm --------------------------------------------------------------------

namespace {

struct OpenPort {
    int port;
    std::unique_ptr<SerialDevice> device;
};

std::map<int, OpenPort>& openPorts()
{
    static std::map<int, OpenPort> ports;
    return ports;
}

// "COM1".."COM4" in any case -> 0..3; -1 for anything else.
int portFromName(const char* name)
{
    if (!name)
        return -1;
    const char* com = "COM";
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != com[i])
            return -1;
    if (name[3] < '1' || name[3] > '4' || name[4] != '\0')
        return -1;
    return name[3] - '1';
}

}  // namespace

int OpenComm(const char* name, int, int)
{
    const int port = portFromName(name);
    if (port < 0)
        return -1;
    for (const auto& [handle, open] : openPorts())
        if (open.port == port)
            return -2;
    std::unique_ptr<SerialDevice> device = platform::makeSerialDevice(port);
    if (!device) {
        platform::notePortFailure(port, "no such port (SORVIK_COM" + std::to_string(port + 1) + "=none)");
        return -1;
    }
    if (!device->open()) {
        platform::notePortFailure(port, device->errorText());
        return -10;
    }
    platform::notePortFailure(port, "");
    // The handle is the port number, as the probe expects one open per port at a time.
    openPorts()[port] = OpenPort{port, std::move(device)};
    return port;
}

int CloseComm(int handle)
{
    auto it = openPorts().find(handle);
    if (it == openPorts().end())
        return -1;
    it->second.device->close();
    openPorts().erase(it);
    return 0;
}
