// The serial kit the programmer link is written against: a port driver (GFComWin3), a port object
// (GFSerial) with its queues and byte calls, a line-status object (GFLineStatus) for flow control and
// modem lines, and a data-format object (GFDataFormat) for the character format and rate. Plus the
// system's OpenComm/CloseComm used by the start-up port probe.
//
// Everything sits on a platform::SerialDevice made by platform::makeSerialDevice, so the same kit
// drives a UART, a pty or the in-process simulator. The kit never throws; results are the kit's
// codes below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/serialdevice.h"

// Results of the byte calls.
constexpr int RX_ABORTED = -802;     // 0xFCDE as a 16-bit word: no byte came in time
constexpr int TX_QUEUE_FULL = -805;  // 0xFCDB: the output queue is full, the byte was not queued
// Our own codes for the rest (the link only tests results against the two above, or for nonzero).
constexpr int GF_OK = 0;
constexpr int GF_PORT_NOT_OPEN = -801;  // the port driver has no open line
constexpr int GF_BAD_SETTING = -803;    // the line refused a setting or the argument is out of range

// Error bit of GetCommError's out word: the port is not open, or refused a setting.
constexpr unsigned short CE_MODE = 0x8000;

// Handshake modes of GFLineStatus::SetHandShake: input side RTS, output side CTS.
constexpr int GF_IN_RTS = 4;
constexpr int GF_OUT_CTS = 12;

// The port driver: owns the open line of COM(port + 1).
class GFComWin3 {
public:
    // port 0..3; the queue sizes are requests (the device buffers as it can).
    GFComWin3(int port, int inQueue, int outQueue);
    ~GFComWin3();
    GFComWin3(const GFComWin3&) = delete;
    GFComWin3& operator=(const GFComWin3&) = delete;

    bool isOpen() const { return device_ && device_->isOpen(); }
    int port() const { return port_; }
    int inQueueSize() const { return inQueue_; }
    int outQueueSize() const { return outQueue_; }
    // Why the port did not open ("" when open).
    std::string errorText() const;
    // The line (open or not); null when the port does not exist.
    platform::SerialDevice* device() const { return device_.get(); }

private:
    int port_;
    int inQueue_;
    int outQueue_;
    std::unique_ptr<platform::SerialDevice> device_;
};

// The port object: queues, flushes and the byte calls. Starts the line at 9600 baud, 8N1.
class GFSerial {
public:
    explicit GFSerial(GFComWin3* driver);
    GFSerial(const GFSerial&) = delete;
    GFSerial& operator=(const GFSerial&) = delete;

    // 0 when the port is open and no setting failed since the last call; otherwise a kit code,
    // and errorBits holds the error bits (CE_MODE). Reading clears a recorded failure; a port
    // that did not open keeps reporting it.
    int GetCommError(unsigned short& errorBits);

    // Output queue size: PutChar refuses a byte while that many are handed to the line and not
    // yet sent. Input queue size and flow-control limit are recorded; flow control itself is the
    // line's (RTS/CTS through the driver), so no received byte is ever dropped here.
    int SetTXBuffer(int size);
    int SetRXBuffer(int size, int flowLimit);
    int TXBufferSize() const { return txSize_; }
    int RXBufferSize() const { return rxSize_; }

    // Empty the output (unsent bytes are lost), respectively the input queue.
    int TXFlush();
    int RXFlush(int how = 0);

    // Received bytes waiting; bytes handed to the line but not yet sent.
    int RXCount();
    int TXCount();

    // Next byte 0..255, or RX_ABORTED when none came within ms milliseconds (0: do not wait).
    // A wait blocks on the line until a byte or the limit and dispatches nothing.
    int GetChar(uint32_t ms = 0);
    // 0 when queued, TX_QUEUE_FULL when the output queue is full, GF_PORT_NOT_OPEN without a line.
    int PutChar(int b);

    // Blocks until a byte waits or ms milliseconds have passed, dispatching nothing; true when a
    // byte waits.
    bool WaitForInput(uint32_t ms);

    GFComWin3* driver() const { return driver_; }
    platform::SerialDevice* device() const { return driver_ ? driver_->device() : nullptr; }
    // Records a failed setting for the next GetCommError.
    void noteError(unsigned short bits) { errorBits_ |= bits; }

private:
    bool lineOpen() const { return driver_ && driver_->isOpen(); }

    GFComWin3* driver_;
    int txSize_;
    int rxSize_;
    int rxFlowLimit_;
    unsigned short errorBits_ = 0;
};

// Flow control and modem lines of a port object.
class GFLineStatus {
public:
    explicit GFLineStatus(GFSerial* port);

    // inMode GF_IN_RTS / outMode GF_OUT_CTS: RTS/CTS hardware flow control on; (0, 0): all flow
    // control off. Any nonzero mode switches hardware flow control on (the line cannot do one side
    // alone). Switchable at any time. Returns 0, or a kit code when the line refused it.
    int SetHandShake(int inMode, int outMode);
    bool handShakeOn() const { return handShake_; }

    // Reads the modem lines again. CTS() and RTS() give 1 when the line is on; a line without modem
    // lines (a pty) reports both off.
    int Refresh();
    int CTS() const { return cts_; }
    int RTS() const { return rts_; }

private:
    GFSerial* port_;
    bool handShake_ = false;
    int cts_ = 0;
    int rts_ = 0;
};

// Character format and rate of a port object; every change takes effect at once.
class GFDataFormat {
public:
    explicit GFDataFormat(GFSerial* port);

    // 0, or GF_BAD_SETTING (also recorded for GetCommError) when the line refuses the value.
    int DataLength(int bits);
    int Parity(char parity);  // 'N', 'E', 'O', 'M', 'S' (either case)
    int StopBits(int bits);
    // The rate now in force (the one asked for), or a negative kit code when refused.
    long BaudRate(long rate);
    long baudRate() const;

private:
    int apply();

    GFSerial* port_;
    int dataBits_ = 8;
    char parity_ = 'N';
    int stopBits_ = 1;
};

// The system's own port open, used to probe which ports exist. name "COM1".."COM4" (any case);
// returns a handle >= 0, or a negative value when the port does not exist or cannot be opened
// (-1 unknown name or no such port, -2 already open through OpenComm, -10 the line would not open).
int OpenComm(const char* name, int inQueue, int outQueue);
// Closes a handle of OpenComm; 0 when closed, -1 for an unknown handle.
int CloseComm(int handle);
