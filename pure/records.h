// Record tests and the download plan of every design-file format: what goes to programmer memory,
// block by block, or as one byte stream, exactly as the download sends it. No port is touched: the
// download walks the plan, sends each block (header, ready byte, data, 16-bit sum, status) and stops
// where the link says so.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pure/formats.h"
#include "pure/protocol.h"

namespace formats {

// Memory selects of the memory-block frames.
constexpr uint8_t MEM_ALGORITHM = 0;
constexpr uint8_t MEM_BANK2 = 1;  // data RAM from 0x20000
constexpr uint8_t MEM_BANK0 = 2;  // data RAM 0x00000-0x0FFFF
constexpr uint8_t MEM_BANK1 = 3;  // data RAM 0x10000-0x1FFFF

// The command bytes (CMD_WRITE_MEMORY, CMD_READ_MEMORY, CMD_WRITE_PRG) are the protocol's.

// The first six bytes of a memory-block frame; numbers low byte first.
struct MemoryBlockHeader {
    uint8_t command;
    uint8_t memorySelect;
    uint8_t addressLow;
    uint8_t addressHigh;
    uint8_t lengthLow;
    uint8_t lengthHigh;

    std::array<uint8_t, 6> bytes() const
    {
        return {command, memorySelect, addressLow, addressHigh, lengthLow, lengthHigh};
    }
};

// Header of a frame; address and length keep their low 16 bits.
MemoryBlockHeader makeMemoryBlockHeader(uint8_t command, uint8_t memorySelect, uint32_t address,
                                        uint32_t length);
// Memory of an absolute data address: below 0x10000 bank 0, up to 0x1FFFF bank 1, then bank 2.
uint8_t memorySelectFor(uint32_t address);
// 16-bit sum of data bytes, as the frames carry it.
uint16_t blockSum(const uint8_t* data, size_t n);
inline uint16_t blockSum(const std::vector<uint8_t>& data) { return blockSum(data.data(), data.size()); }

// One memory block of a download.
struct MemoryBlock {
    uint8_t memorySelect = MEM_BANK0;
    uint32_t address = 0;  // absolute address (start included); the header carries its low 16 bits
    uint32_t length = 0;   // the length value; the header carries its low 16 bits
    std::vector<uint8_t> data;  // the bytes sent after the ready byte

    MemoryBlockHeader header(uint8_t command = CMD_WRITE_MEMORY) const
    {
        return makeMemoryBlockHeader(command, memorySelect, address, length);
    }
    uint16_t sum() const { return blockSum(data); }
};

// ---- record tests (one line, line feed removed) ----

// Intel record: 1 when valid. Types 00 and 02 are tested over count, address, type and data; type
// 01 over count, address and type with the checksum at characters 10-11; other types are invalid,
// and so is a line too short for its fields or with a non-hex digit in them.
int checkMcsRecord(std::string_view line);
// Motorola S1, S2 or S3 record: 1 when the one's complement checksum matches. Any other line, and a
// count too small to hold the address and checksum, gives 0.
int checkExoRecord(std::string_view line);

// A Tektronix record line parsed: address, count, data and both sums as they stand.
struct TekRecord {
    uint16_t address = 0;
    uint8_t count = 0;
    uint8_t headerSum = 0;  // as written in the line
    uint8_t dataSum = 0;    // as written in the line
    std::string_view dataHex;  // the 2n data digits
};
// Parses a line beginning with "/"; false when a field is missing or not hex.
bool parseTekRecord(std::string_view line, TekRecord& rec);
// Both nibble sums of a parsed record agree with what the line says.
bool tekRecordSumsMatch(const TekRecord& rec);
// Sum of the two hex digits of a byte, as the Tektronix sums count it.
inline uint8_t nibbleSum(uint8_t byte) { return static_cast<uint8_t>((byte >> 4) + (byte & 0x0F)); }
// Line that ends the Tektronix records: its first eight characters are "/0000000".
bool isTekEndRecord(std::string_view line);
// Walks the Tektronix records of a text-mode file up to the end record, calling visit for each data
// record that parses and passes both sums. The first one that does not, or a line too long, ends
// the walk with its status. lineNumber is the line last read.
FormatStatus walkTekRecords(std::string_view text, const std::function<void(const TekRecord&)>& visit,
                            uint32_t& lineNumber);

// ---- download plans ----

// Raw bytes, bitstream and Tektronix files: one block. ALG goes to algorithm memory, the others to
// bank 0 whatever the start address; the length value is the file's data length (file size for ALG
// and ZPD). Text formats are read in text mode. A Tektronix file's data are its records' data bytes
// back to back; its records are read up to the same end record the checksum test stops at, and
// every record sent has passed both sums.
struct BlockPlan {
    MemoryBlock block;
    FormatStatus status;
};
BlockPlan decodeSingleBlock(int16_t format, std::string_view raw, uint32_t start);

// Intel and Motorola files: one block per record, in file order.
struct RecordItem {
    enum class Kind {
        Block,   // send it
        NotSent  // Intel data record with count 00: traced, not sent
    };
    Kind kind = Kind::Block;
    uint32_t line = 0;   // the record's line in the file
    MemoryBlock block;   // for NotSent: address A and no data
};
// The items up to the first bad record, then the status naming its line: the records before it are
// sent, as the download does line by line. A too-long line refuses the whole file (no items).
struct RecordPlan {
    std::vector<RecordItem> items;
    FormatStatus status;
};
// Intel: type 00 records with data become blocks at A = segment base + address + start; type 02 sets
// the base to its value x 16; type 01 does not end the file.
RecordPlan decodeMcs(std::string_view raw, uint32_t start);
// Motorola: every S1, S2, S3 record, also without data, is a block at address + start.
RecordPlan decodeExo(std::string_view raw, uint32_t start);
// Trace text of an Intel record with count 00.
std::string mcsNotSentTrace(uint32_t absoluteAddress);

// Program file: the bytes after the 'D' command, the file as read in text mode.
std::string prgStream(std::string_view raw);

}  // namespace formats
