/*
 * Builds hex text records and joins them into whole files in a caller's string. The three record
 * functions each return one complete line with its checksums. HexRecordWriter picks one of them by
 * format and remembers the Intel segment in force, so one writer serves one file, its blocks given
 * in order and end() called last. PrgFileWriter holds no state and leaves the order of banks and
 * trailer to writePrgFile. Both whole-file functions append the end record after the last block.
 */
#include "pure/hexwriter.h"

#include "pure/records.h"

namespace formats {

const char* const INTEL_END = ":00000001FF";
const char* const MOTOROLA_END = "S9030000FC";
const char* const TEKTRONIX_END = "/0000000000";

// Writes exactly the given number of digits, highest first, with leading zeros; higher digits of
// value are dropped. Four digits use shifts 12, 8, 4 and 0, so 0x1A comes out as "001A".
static void putHex(std::string& out, uint32_t value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.push_back(hex[(value >> shift) & 0xF]);
}

std::string intelRecord(uint8_t type, uint16_t address, const uint8_t* data, size_t n)
{
    std::string r;
    // 13 is the fixed text: colon 1, count 2, address 4, type 2, checksum 2, CR LF 2.
    r.reserve(13 + 2 * n);
    r.push_back(':');
    putHex(r, static_cast<uint32_t>(n), 2);
    putHex(r, address, 4);
    putHex(r, type, 2);
    uint32_t sum = static_cast<uint32_t>(n) + (address >> 8) + (address & 0xFF) + type;
    for (size_t i = 0; i < n; ++i) {
        putHex(r, data[i], 2);
        sum += data[i];
    }
    // The record's bytes and checksum add up to 0 modulo 256. For ":020000021000EC" the sum is 2 +
    // 2 + 0x10 = 20, and 256 - 20 = 236 = 0xEC. The outer modulo turns 256 into 0 when the sum is
    // already a multiple of 256.
    putHex(r, (256 - sum % 256) % 256, 2);
    r += "\r\n";
    return r;
}

std::string motorolaRecord(uint32_t address, const uint8_t* data, size_t n)
{
    bool s2 = address >= 0x10000;
    // The count covers the address bytes and the checksum as well as the data: 16 data bytes give
    // 0x13 in an S1 record and 0x14 in an S2 record.
    uint32_t count = static_cast<uint32_t>(n) + (s2 ? 4 : 3);
    std::string r;
    r.reserve(14 + 2 * n);
    r += s2 ? "S2" : "S1";
    putHex(r, count, 2);
    putHex(r, address, s2 ? 6 : 4);
    // The third address byte is 0 for S1, so one sum serves both record types.
    uint32_t sum = count + (address & 0xFF) + ((address >> 8) & 0xFF) + ((address >> 16) & 0xFF);
    for (size_t i = 0; i < n; ++i) {
        putHex(r, data[i], 2);
        sum += data[i];
    }
    putHex(r, 255 - sum % 256, 2);
    r += "\r\n";
    return r;
}

std::string tektronixRecord(uint16_t address, const uint8_t* data, size_t n)
{
    std::string r;
    r.reserve(13 + 2 * n);
    r.push_back('/');
    putHex(r, address, 4);
    putHex(r, static_cast<uint32_t>(n), 2);
    // Two separate sums: this one covers address and count and stands before the data; the one at
    // the line's end covers the data alone.
    uint32_t header = nibbleSum(static_cast<uint8_t>(address >> 8)) + nibbleSum(static_cast<uint8_t>(address)) +
                      nibbleSum(static_cast<uint8_t>(n));
    putHex(r, header % 256, 2);
    uint32_t dataSum = 0;
    for (size_t i = 0; i < n; ++i) {
        putHex(r, data[i], 2);
        dataSum += nibbleSum(data[i]);
    }
    putHex(r, dataSum % 256, 2);
    r += "\r\n";
    return r;
}

HexRecordWriter::HexRecordWriter(int16_t format) : format_(format) {}

FormatStatus HexRecordWriter::block(uint32_t address, const uint8_t* data, size_t n, std::string& out)
{
    // Checked before anything is appended. With 250 bytes the Motorola S2 count is 254, which
    // still fits its two digits.
    if (n > 250)
        return {FormatError::AddressOutOfRange, 0};  // more than one record's count can say
    switch (format_) {
    case FMT_MCS: {
        if (address >= 0x100000)
            return {FormatError::AddressOutOfRange, 0};
        // One segment record before the first block of each further 64 KB; for the first two
        // ranges these are ":020000021000EC" and ":020000022000DC".
        uint32_t segment = (address & 0xF0000) >> 4;
        // For address 0x12340 the segment is 0x1000 and the record carries the offset 0x2340.
        // segment_ starts at 0, so the first 64 KB needs no segment record.
        if (segment != segment_) {
            uint8_t value[2] = {static_cast<uint8_t>(segment >> 8), static_cast<uint8_t>(segment & 0xFF)};
            out += intelRecord(2, 0, value, 2);
            segment_ = segment;
        }
        out += intelRecord(0, static_cast<uint16_t>(address & 0xFFFF), data, n);
        return {};
    }
    case FMT_EXO:
        if (address >= 0x1000000)
            return {FormatError::AddressOutOfRange, 0};
        out += motorolaRecord(address, data, n);
        return {};
    case FMT_TEK:
        if (address > 0xFFFF)
            return {FormatError::AddressOutOfRange, 0};
        out += tektronixRecord(static_cast<uint16_t>(address), data, n);
        return {};
    // The constructor accepts any format; an unknown one is reported here, while end() gives an
    // empty text for it.
    default: return {FormatError::WrongFormat, 0};
    }
}

std::string HexRecordWriter::end() const
{
    switch (format_) {
    case FMT_MCS: return INTEL_END;
    case FMT_EXO: return MOTOROLA_END;
    case FMT_TEK: return TEKTRONIX_END;
    default: return {};
    }
}

// Nothing is checked here: n must fit the two-digit count, and the caller must have placed the
// right bank in force.
void PrgFileWriter::block(uint16_t address, const uint8_t* data, size_t n, std::string& out) const
{
    out += intelRecord(0, address, data, n);
}

void PrgFileWriter::trailer(uint8_t atFFFE, uint8_t atFFFF, bool twoBanks, std::string& out) const
{
    uint8_t t[2] = {atFFFE, atFFFF};
    out += intelRecord(0, 0xFFFE, t, 2);
    if (twoBanks)
        out += ":020000021000EC\r\n";
}

bool isTwoBankEpld(std::string_view device)
{
    // Only device is folded to upper case, so the names compared with must be written in upper
    // case. The length test first keeps both indexes in range.
    auto same = [&](std::string_view name) {
        if (device.size() != name.size())
            return false;
        for (size_t i = 0; i < name.size(); ++i) {
            char c = device[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c != name[i])
                return false;
        }
        return true;
    };
    return same("ZRBLRG") || same("ZRBHUG");
}

// Appends to out without clearing it. When a block is refused, the records before it stay in out
// and no end record follows. An image of 40 bytes gives blocks of 16, 16 and 8.
FormatStatus writeHexFile(int16_t format, const std::vector<uint8_t>& image, std::string& out)
{
    HexRecordWriter w(format);
    uint32_t size = static_cast<uint32_t>(image.size());
    for (uint32_t a = 0; a < size; a += UPLOAD_BLOCK) {
        FormatStatus st = w.block(a, image.data() + a, uploadBlockLength(a, size), out);
        if (!st.ok())
            return st;
    }
    out += w.end();
    return {};
}

std::string writePrgFile(const std::vector<uint8_t>& bank0, const std::vector<uint8_t>& bank1, uint8_t trailerFFFE,
                         uint8_t trailerFFFF)
{
    PrgFileWriter w;
    std::string out;
    // Addresses restart at 0 for each bank and are cut to 16 bits, so a bank may hold at most 64
    // KB.
    auto bank = [&](const std::vector<uint8_t>& data) {
        uint32_t size = static_cast<uint32_t>(data.size());
        for (uint32_t a = 0; a < size; a += UPLOAD_BLOCK)
            w.block(static_cast<uint16_t>(a), data.data() + a, uploadBlockLength(a, size), out);
    };
    bank(bank0);
    // The trailer must come between the banks: its segment record moves the addresses of bank 1,
    // which start again at 0, up to 0x10000.
    w.trailer(trailerFFFE, trailerFFFF, !bank1.empty(), out);
    if (!bank1.empty())
        bank(bank1);
    out += w.end();
    return out;
}

}  // namespace formats
