// A serial line on a device path (a UART, a USB adapter, a pty) through QSerialPort.
//
// Works without anybody running the Qt event loop: reads pull what the kernel holds, writes go to
// the kernel at once (its queue is the output queue), waits block on the descriptor with poll. A pty has no modem lines
// and may ignore flow control; both are reported as absent rather than as failures.
#pragma once

#include <memory>
#include <string>

#include "platform/serialdevice.h"

class QSerialPort;

namespace platform {

// The device path of COM(port + 1), port 0..3: SORVIK_COMn, /dev/ttyS(n-1) when unset or empty,
// "" when SORVIK_COMn is "none" (no such port) or the port number is out of range.
std::string serialPortPath(int port);

class QtSerialDevice : public SerialDevice {
public:
    explicit QtSerialDevice(std::string path);
    ~QtSerialDevice() override;

    bool open() override;
    void close() override;
    bool isOpen() const override;
    std::string errorText() const override { return error_; }

    bool setBaudRate(int32_t rate) override;
    int32_t baudRate() const override { return rate_; }
    bool setDataFormat(int dataBits, char parity, int stopBits) override;
    bool setHardwareFlowControl(bool on) override;

    size_t bytesAvailable() override;
    int readByte() override;
    size_t write(const uint8_t* data, size_t n) override;
    size_t bytesToWrite() override;
    void clearInput() override;
    void clearOutput() override;
    bool waitReadable(uint32_t ms) override;

    bool hasModemLines() const override { return modemLines_; }
    bool cts() override;
    bool rts() override;
    int readNotifierFd() const override;

    const std::string& path() const { return path_; }

private:
    void pull();
    int fd() const;
    void noteError(const char* what);

    std::string path_;
    std::unique_ptr<QSerialPort> port_;
    std::string error_;
    int32_t rate_ = 9600;
    bool modemLines_ = false;
    bool gone_ = false;  // the line vanished under us (hang-up, unplugged adapter)
};

}  // namespace platform
