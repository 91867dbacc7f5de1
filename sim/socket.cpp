/*
 * Keeps the part in the socket in two places: its device lives in the shared ProgrammerState,
 * where the operations read and change it, while current_ holds the label and the failures to act
 * out. Queued parts pass through insertNext into the socket and leave through bin. The operations
 * do not check for an adapter or device themselves; a caller gets that answer from socketResult
 * first.
 */
#include "sim/socket.h"

#include <algorithm>

#include "sim/protocol.h"

namespace sim {

namespace {

// The sum wraps modulo 65536: 258 bytes of 0xFF add up to 65790, which gives 254.
uint16_t sum16(const std::vector<uint8_t>& data)
{
    uint16_t s = 0;
    for (uint8_t b : data)
        s = static_cast<uint16_t>(s + b);
    return s;
}

// Algorithms of the serial-PROM family are named after it.
const char SERIAL_PROM_ALGORITHM_PREFIX[] = "ZRS";

// The security states of the device-information record.
constexpr uint8_t SECURED_READ_WRITE = 0;
constexpr uint8_t SECURED_WRITE = 1;
constexpr uint8_t SECURED_READ = 2;

}  // namespace

Part Part::blank(std::string label, size_t size)
{
    Part p;
    p.label = std::move(label);
    p.device.contents.assign(size, p.device.blankValue);
    return p;
}

Part Part::programmed(std::string label, size_t size)
{
    Part p = blank(std::move(label), size);
    // A pattern without the blank value in it, so every address reads as programmed.
    for (size_t i = 0; i < size; ++i)
        p.device.contents[i] = static_cast<uint8_t>(i % 0xFF);
    // The values run from 0 to 0xFE and start again: offset 254 holds 0xFE, offset 255 holds 0.
    return p;
}

Part Part::missing(std::string label)
{
    Part p;
    p.label = std::move(label);
    p.device.present = false;
    return p;
}

void Socket::insert(const Part& part)
{
    // The device is copied, so later work on the socket leaves the caller's part as it was.
    state_.socket = part.device;
    current_ = part;
}

void Socket::remove()
{
    state_.socket.present = false;
    current_.label.clear();
}

bool Socket::insertNext()
{
    if (parts_.empty()) {
        remove();
        return false;
    }
    // insert() copies from the queue's front element, so the pop has to come after it.
    insert(parts_.front());
    parts_.pop_front();
    return true;
}

void Socket::bin(bool pass)
{
    // The label must be recorded before remove() clears it.
    bins_.push_back({current_.label, pass});
    remove();
}

std::vector<std::string> Socket::binned(bool pass) const
{
    std::vector<std::string> labels;
    for (const Binned& b : bins_)
        if (b.pass == pass)
            labels.push_back(b.label);
    return labels;
}

void Socket::forceResult(uint8_t command, uint8_t result, int times)
{
    forced_[command] = {result, times};
}

std::array<uint8_t, 17> Socket::infoRecord() const
{
    // Works on a copy, so the algorithm's choice of state byte is not written back; with no
    // algorithm loaded the device's own serialProm flag decides.
    SocketDevice d = state_.socket;
    if (state_.algorithmFile.loaded)
        d.serialProm = state_.algorithmFile.name.rfind(SERIAL_PROM_ALGORITHM_PREFIX, 0) == 0;
    return d.infoRecord();
}

uint8_t Socket::socketResult(uint8_t command)
{
    // Checked before the forced results, so a refusal here does not use up one of their counts.
    if (requireSetup && !setUp())
        return RESULT_INCOMPATIBLE_ALGORITHM;
    if (auto it = forced_.find(command); it != forced_.end()) {
        const uint8_t result = it->second.result;
        // A count of 2 answers twice and the entry is then erased; -1 is never counted down and
        // stays. The result was copied above because erasing invalidates the iterator.
        if (it->second.times > 0 && --it->second.times == 0)
            forced_.erase(it);
        return result;
    }
    if (state_.adapterId == ADAPTER_NONE)
        return RESULT_NO_ADAPTER;
    if (!state_.socket.present)
        return RESULT_NO_DEVICE;
    return RESULT_OK;
}

uint16_t Socket::deviceChecksum() const
{
    return sum16(state_.socket.contents);
}

uint16_t Socket::ramChecksum() const
{
    uint16_t s = 0;
    for (uint32_t a = 0; a < state_.socket.contents.size(); ++a)
        s = static_cast<uint16_t>(s + state_.ram.dataAt(a));
    return s;
}

void Socket::loadIntoRam()
{
    const std::vector<uint8_t>& c = state_.socket.contents;
    state_.ram.writeData(0, c.data(), c.size());
}

Socket::Difference Socket::compareWithRam() const
{
    Difference d;
    const std::vector<uint8_t>& c = state_.socket.contents;
    for (uint32_t a = 0; a < c.size(); ++a) {
        if (c[a] == state_.ram.dataAt(a))
            continue;
        d.differs = true;
        d.address = a;
        // Stops at the end of the contents: if the last two bytes are 0x12 0x34 and the first
        // differs, data is 0x3412 with its upper half zero.
        for (uint32_t i = 0; i < 4 && a + i < c.size(); ++i)
            d.data |= static_cast<uint32_t>(c[a + i]) << (8 * i);
        break;
    }
    return d;
}

uint8_t Socket::erase()
{
    if (current_.eraseFails)
        return RESULT_ERASE_FAILED;
    state_.socket.erase();
    // 3 is none of the three secured states that secure() sets.
    state_.socket.security = 3;
    return RESULT_OK;
}

uint8_t Socket::program(uint32_t* failedAt)
{
    std::vector<uint8_t>& c = state_.socket.contents;
    // With programFailAt 0x100, addresses 0 to 0xFF are written and 0x100 is reported; a value at
    // or past the size lets programming succeed.
    const size_t end = current_.programFailAt >= 0 ? std::min<size_t>(c.size(), current_.programFailAt) : c.size();
    for (uint32_t a = 0; a < end; ++a)
        c[a] = state_.ram.dataAt(a);
    if (end == c.size())
        return RESULT_OK;
    if (failedAt)
        *failedAt = static_cast<uint32_t>(end);
    return RESULT_PROGRAM_FAILED_AT;
}

uint8_t Socket::secure(uint8_t command)
{
    if (state_.socket.isBlank())
        return RESULT_BLANK_CANNOT_SECURE;
    switch (command) {
    case CMD_SECURE_WRITE: state_.socket.security = SECURED_WRITE; break;
    case CMD_SECURE_READ: state_.socket.security = SECURED_READ; break;
    default: state_.socket.security = SECURED_READ_WRITE; break;
    }
    return RESULT_OK;
}

}  // namespace sim
