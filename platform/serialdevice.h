// The seam under the serial kit: one open serial line, whatever is behind it (a UART or pty through
// QSerialPort, or the in-process programmer simulator). The kit classes (GFComWin3, GFSerial, ...)
// keep queue sizes, flow-control modes and result codes; a device only moves bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // Opens the line at 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control.
    // Returns false (and leaves errorText set) when it cannot be opened.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual std::string errorText() const = 0;

    // Changes take effect at once; bytes already in flight go at the rate they were sent with.
    virtual bool setBaudRate(int32_t rate) = 0;
    virtual int32_t baudRate() const = 0;
    virtual bool setDataFormat(int dataBits, char parity, int stopBits) = 0;
    // RTS/CTS hardware flow control on or off.
    virtual bool setHardwareFlowControl(bool on) = 0;
    // With flow control on, RTS goes off while this many received bytes or more wait (0: the
    // line's own limit). A line that cannot set it keeps its own.
    virtual void setInputFlowLimit(size_t limit) { (void)limit; }

    // Received bytes waiting to be read (never blocks).
    virtual size_t bytesAvailable() = 0;
    // Next waiting byte 0..255, or -1 when none waits (never blocks).
    virtual int readByte() = 0;
    // Hands bytes to the line; returns how many were taken (all of them unless the device is gone).
    virtual size_t write(const uint8_t* data, size_t n) = 0;
    // Bytes handed over but not yet on the wire.
    virtual size_t bytesToWrite() = 0;
    // Discards waiting input, respectively unsent output.
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;

    // Blocks until a byte waits or ms milliseconds have passed, without dispatching window events.
    // Returns true when a byte waits. A device on the virtual clock advances that clock instead.
    virtual bool waitReadable(uint32_t ms) = 0;

    // Modem lines. A device without them (a pty) reports false and has* false; that is no error.
    virtual bool hasModemLines() const { return false; }
    virtual bool cts() { return false; }
    virtual bool rts() { return false; }

    // The file descriptor a window-system loop can watch for input, or -1.
    virtual int readNotifierFd() const { return -1; }
};

// Makes the device for COM port n (0..3). The default factory maps COMn to SORVIK_COMn (or
// /dev/ttyS(n-1) when unset; "none" means no such port, and the factory returns nullptr).
// Tests install their own factory to connect the in-process simulator.
using SerialDeviceFactory = std::function<std::unique_ptr<SerialDevice>(int port)>;
// An empty factory restores the default.
void setSerialDeviceFactory(SerialDeviceFactory factory);
std::unique_ptr<SerialDevice> makeSerialDevice(int port);

// Bytes taken from any line on a device path by readByte since the start: the main loop compares
// it around its idle poll (bytes already taken in from the descriptor wake no wait).
uint64_t serialBytesTaken();
void countSerialByteTaken();

}  // namespace platform
