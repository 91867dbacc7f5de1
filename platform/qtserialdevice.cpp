#include "platform/qtserialdevice.h"

#include <QFileInfo>
#include <QSerialPort>

#include <cerrno>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/wait.h"

namespace platform {

QtSerialDevice::QtSerialDevice(std::string path) : path_(std::move(path)) {}

QtSerialDevice::~QtSerialDevice() { close(); }

int QtSerialDevice::fd() const { return port_ && port_->isOpen() ? static_cast<int>(port_->handle()) : -1; }

bool QtSerialDevice::isOpen() const { return port_ && port_->isOpen() && !gone_; }

int QtSerialDevice::readNotifierFd() const { return isOpen() ? fd() : -1; }

void QtSerialDevice::noteError(const char* what)
{
    error_ = std::string(what) + " " + path_ + ": " + port_->errorString().toStdString();
}

bool QtSerialDevice::open()
{
    close();
    error_.clear();
    gone_ = false;
    if (path_.empty()) {
        error_ = "no device path";
        return false;
    }
    // QSerialPort reads a bare name as one under /dev; keep relative paths relative to us.
    const QString location = QFileInfo(QString::fromStdString(path_)).absoluteFilePath();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(location);
    port_->setBaudRate(9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        noteError("cannot open");
        port_.reset();
        return false;
    }
    // Bytes the port's notifier takes in from the descriptor wake a blocked wait.
    QObject::connect(port_.get(), &QSerialPort::readyRead, [] { noteActivity(); });
    int bits = 0;
    modemLines_ = ::ioctl(fd(), TIOCMGET, &bits) == 0;
    rate_ = 9600;
    return true;
}

void QtSerialDevice::close()
{
    if (port_) {
        if (port_->isOpen())
            port_->close();
        port_.reset();
    }
    gone_ = false;
    modemLines_ = false;
}

bool QtSerialDevice::setBaudRate(int32_t rate)
{
    if (!isOpen() || rate <= 0)
        return false;
    if (!port_->setBaudRate(rate) && modemLines_) {
        noteError("cannot set the rate of");
        return false;
    }
    // A pty has no line rate: whatever it says, the setting is no fault.
    rate_ = rate;
    return true;
}

bool QtSerialDevice::setDataFormat(int dataBits, char parity, int stopBits)
{
    if (!isOpen())
        return false;
    QSerialPort::DataBits db;
    switch (dataBits) {
    case 5: db = QSerialPort::Data5; break;
    case 6: db = QSerialPort::Data6; break;
    case 7: db = QSerialPort::Data7; break;
    case 8: db = QSerialPort::Data8; break;
    default: return false;
    }
    QSerialPort::Parity p;
    switch (parity) {
    case 'N': case 'n': p = QSerialPort::NoParity; break;
    case 'E': case 'e': p = QSerialPort::EvenParity; break;
    case 'O': case 'o': p = QSerialPort::OddParity; break;
    case 'M': case 'm': p = QSerialPort::MarkParity; break;
    case 'S': case 's': p = QSerialPort::SpaceParity; break;
    default: return false;
    }
    QSerialPort::StopBits sb;
    switch (stopBits) {
    case 1: sb = QSerialPort::OneStop; break;
    case 2: sb = QSerialPort::TwoStop; break;
    default: return false;
    }
    const bool ok = port_->setDataBits(db) && port_->setParity(p) && port_->setStopBits(sb);
    if (!ok && modemLines_) {
        noteError("cannot set the character format of");
        return false;
    }
    return true;
}

bool QtSerialDevice::setHardwareFlowControl(bool on)
{
    if (!isOpen())
        return false;
    const bool ok = port_->setFlowControl(on ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    if (!ok && modemLines_) {
        noteError("cannot switch flow control of");
        return false;
    }
    // Without modem lines (a pty) there is nothing to control: a refusal is no fault.
    return true;
}

// Moves what the kernel holds into the port's buffer, whether or not an event loop runs.
void QtSerialDevice::pull()
{
    if (!isOpen())
        return;
    int waiting = 0;
    if (::ioctl(fd(), FIONREAD, &waiting) == 0 && waiting > 0)
        port_->waitForReadyRead(0);
    if (port_->error() == QSerialPort::ResourceError)
        gone_ = true;
}

size_t QtSerialDevice::bytesAvailable()
{
    if (!isOpen())
        return 0;
    pull();
    return static_cast<size_t>(port_->bytesAvailable());
}

int QtSerialDevice::readByte()
{
    if (!isOpen())
        return -1;
    if (port_->bytesAvailable() == 0)
        pull();
    char c = 0;
    if (port_->bytesAvailable() > 0 && port_->getChar(&c)) {
        countSerialByteTaken();
        return static_cast<uint8_t>(c);
    }
    return -1;
}

// Written straight to the descriptor, never into QSerialPort's buffer: that one drains only from
// the event loop, and bytes must keep going out while the link waits without one. The kernel's
// queue is then the output queue: the driver sends it by itself, flow control included.
size_t QtSerialDevice::write(const uint8_t* data, size_t n)
{
    if (!isOpen() || n == 0)
        return 0;
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd(), data + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            gone_ = true;  // EIO and the like: the line is no more
        break;
    }
    return done;
}

size_t QtSerialDevice::bytesToWrite()
{
    if (!isOpen())
        return 0;
    int inKernel = 0;
    if (::ioctl(fd(), TIOCOUTQ, &inKernel) != 0 || inKernel < 0)
        inKernel = 0;
    return static_cast<size_t>(inKernel);
}

void QtSerialDevice::clearInput()
{
    if (isOpen())
        port_->clear(QSerialPort::Input);
}

void QtSerialDevice::clearOutput()
{
    if (isOpen())
        port_->clear(QSerialPort::Output);
}

bool QtSerialDevice::waitReadable(uint32_t ms)
{
    if (!isOpen()) {
        // A vanished line must not turn its callers' wait loops into spins.
        clock().sleepMs(ms);
        return false;
    }
    if (bytesAvailable() > 0)
        return true;
    pollfd p{fd(), POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(ms));
    if (r <= 0)
        return false;
    if (p.revents & (POLLIN | POLLHUP | POLLERR))
        pull();
    if (port_ && port_->bytesAvailable() > 0)
        return true;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        // The other end is gone (an unplugged adapter, a pty whose master closed).
        gone_ = true;
        clock().sleepMs(ms);
    }
    return false;
}

bool QtSerialDevice::cts()
{
    int bits = 0;
    return isOpen() && modemLines_ && ::ioctl(fd(), TIOCMGET, &bits) == 0 && (bits & TIOCM_CTS);
}

bool QtSerialDevice::rts()
{
    int bits = 0;
    return isOpen() && modemLines_ && ::ioctl(fd(), TIOCMGET, &bits) == 0 && (bits & TIOCM_RTS);
}

}  // namespace platform
