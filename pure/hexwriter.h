// Record writers for files saved from programmer RAM: Intel, Motorola and Tektronix records of
// 16-byte blocks with their extra and end records, and the program file with its trailer. Lines end
// in CR LF as a text-mode file holds them; the end record has no line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pure/formats.h"

namespace formats {

constexpr uint32_t UPLOAD_BLOCK = 16;
// Length of the block at address for a device of size bytes: min(16, size - address).
inline uint32_t uploadBlockLength(uint32_t address, uint32_t size)
{
    return size - address < UPLOAD_BLOCK ? size - address : UPLOAD_BLOCK;
}

// Single records with their line end. Checksums: Intel two's complement over count, address, type
// and data; Motorola one's complement over count, address and data; Tektronix nibble sums.
std::string intelRecord(uint8_t type, uint16_t address, const uint8_t* data, size_t n);
std::string motorolaRecord(uint32_t address, const uint8_t* data, size_t n);  // S1 below 0x10000, else S2
std::string tektronixRecord(uint16_t address, const uint8_t* data, size_t n);

extern const char* const INTEL_END;      // ":00000001FF"
extern const char* const MOTOROLA_END;   // "S9030000FC"
extern const char* const TEKTRONIX_END;  // "/0000000000"

// Writes the blocks of an Intel, Motorola or Tektronix file in address order.
class HexRecordWriter {
public:
    explicit HexRecordWriter(int16_t format);
    // Appends the block's record to out, preceded by any extra record that its address first needs
    // (Intel: a segment record once before the first block of each 64 KB above the first, that is
    // segment 0x1000 at 0x10000 and 0x2000 at 0x20000 and so on). AddressOutOfRange when the format
    // cannot carry the address (Tektronix from 0x10000, Motorola S2 from 0x1000000, Intel from
    // 0x100000) or a block is longer than a record can hold (250 bytes), WrongFormat for another
    // format; nothing is appended then.
    FormatStatus block(uint32_t address, const uint8_t* data, size_t n, std::string& out);
    // The end record, without line end.
    std::string end() const;

private:
    int16_t format_;
    uint32_t segment_ = 0;  // Intel segment base in force
};

// Program-file writer: Intel data records with addresses from 0 in each bank, the trailer record at
// 0xFFFE after bank 0, and for the two-bank parts the segment record that opens bank 1.
class PrgFileWriter {
public:
    void block(uint16_t address, const uint8_t* data, size_t n, std::string& out) const;
    // Trailer record of the two bytes at 0xFFFE and 0xFFFF; with twoBanks then ":020000021000EC".
    void trailer(uint8_t atFFFE, uint8_t atFFFF, bool twoBanks, std::string& out) const;
    std::string end() const { return INTEL_END; }
};

// The EPLDs with a second bank of the same size, compared ignoring case.
bool isTwoBankEpld(std::string_view device);

// Whole files as an upload of a device holding image writes them (blocks of 16 from address 0).
FormatStatus writeHexFile(int16_t format, const std::vector<uint8_t>& image, std::string& out);
// bank1 is empty for the one-bank devices.
std::string writePrgFile(const std::vector<uint8_t>& bank0, const std::vector<uint8_t>& bank1,
                         uint8_t trailerFFFE, uint8_t trailerFFFF);

}  // namespace formats
