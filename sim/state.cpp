/*
 * Holds the programmer's memory and the socket device's contents. Data addresses run on through
 * three banks, which dataAt and writeData map in the same way, so what one stores the other finds.
 */
#include "sim/state.h"

#include <algorithm>

namespace sim {

std::vector<uint8_t>* ProgrammerRam::select(uint8_t memorySelect)
{
    switch (memorySelect) {
    case MEM_ALGORITHM: return &algorithm;
    case MEM_BANK0: return &bank0;
    case MEM_BANK1: return &bank1;
    case MEM_BANK2: return &bank2;
    default: return nullptr;
    }
}

const std::vector<uint8_t>* ProgrammerRam::select(uint8_t memorySelect) const
{
    // The cast is sound because the other overload only picks an address and modifies nothing.
    return const_cast<ProgrammerRam*>(this)->select(memorySelect);
}

uint8_t ProgrammerRam::dataAt(uint32_t address) const
{
    if (address >= DATA_SIZE)
        return FILL;
    // The bank follows from the address, the offset from the remainder: BANK_SIZE + 5 is bank1[5].
    const std::vector<uint8_t>& bank = address < BANK_SIZE ? bank0 : address < 2 * BANK_SIZE ? bank1 : bank2;
    return bank[address % BANK_SIZE];
}

size_t ProgrammerRam::writeData(uint32_t address, const uint8_t* data, size_t n)
{
    size_t stored = 0;
    for (; stored < n; ++stored) {
        // Computed in 64 bits so that an address near the top of the 32-bit range cannot wrap to 0
        // and land in bank0.
        uint64_t a = uint64_t(address) + stored;
        if (a >= DATA_SIZE)
            break;
        std::vector<uint8_t>& bank = a < BANK_SIZE ? bank0 : a < 2 * BANK_SIZE ? bank1 : bank2;
        bank[a % BANK_SIZE] = data[stored];
    }
    // Less than n when the data ran past DATA_SIZE; the bytes before that point stay written.
    return stored;
}

std::vector<uint8_t> ProgrammerRam::dataImage() const
{
    std::vector<uint8_t> image;
    image.reserve(DATA_SIZE);
    image.insert(image.end(), bank0.begin(), bank0.end());
    image.insert(image.end(), bank1.begin(), bank1.end());
    image.insert(image.end(), bank2.begin(), bank2.end());
    return image;
}

void ProgrammerRam::clear()
{
    for (auto* m : {&bank0, &bank1, &bank2, &algorithm})
        std::fill(m->begin(), m->end(), FILL);
}

bool SocketDevice::isBlank() const
{
    // Empty contents count as blank, since all_of is true for an empty range.
    return std::all_of(contents.begin(), contents.end(), [this](uint8_t b) { return b == blankValue; });
}

void SocketDevice::load(const std::vector<uint8_t>& image)
{
    // Grows but never shrinks: a shorter image leaves the bytes after it unchanged. The resize
    // must come before the copy, which needs the room.
    if (contents.size() < image.size())
        contents.resize(image.size(), blankValue);
    std::copy(image.begin(), image.end(), contents.begin());
}

void SocketDevice::erase()
{
    std::fill(contents.begin(), contents.end(), blankValue);
}

std::array<uint8_t, 17> SocketDevice::infoRecord() const
{
    std::array<uint8_t, 17> r{};
    // Byte 0 is the state, 1 to 4 the manufacturer code, 5 to 8 the device code, both low byte
    // first, and 9 to 16 the signature.
    r[0] = serialProm ? resetPolarity : security;
    for (int i = 0; i < 4; ++i) {
        r[1 + i] = static_cast<uint8_t>(manufacturerCode >> (8 * i));
        r[5 + i] = static_cast<uint8_t>(deviceCode >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        r[9 + i] = static_cast<uint8_t>(signature[i]);
    return r;
}

}  // namespace sim
