/*
 * Checks the text records of design files and turns the files into blocks for the programmer's
 * memory. A record's digits and checksum are tested first, and the decoders then read the same
 * character positions again, relying on that test. decodeSingleBlock makes one block of a whole
 * file, while decodeMcs and decodeExo make one item per data record in file order. Faults come
 * back as a status in the plan, which can still hold items decoded before the fault, so the status
 * must be looked at first.
 */
#include "pure/records.h"

#include <cstdio>

namespace formats {

// Address and length are laid down low byte first, 16 bits each: address 0x12345 becomes 45 23.
// The bits above that are not in the header, so memorySelect has to name the bank they stand for.
MemoryBlockHeader makeMemoryBlockHeader(uint8_t command, uint8_t memorySelect, uint32_t address, uint32_t length)
{
    return {command,
            memorySelect,
            static_cast<uint8_t>(address & 0xFF),
            static_cast<uint8_t>((address >> 8) & 0xFF),
            static_cast<uint8_t>(length & 0xFF),
            static_cast<uint8_t>((length >> 8) & 0xFF)};
}

// Banks are 64 KB each: 0xFFFF is still in bank 0, 0x10000 is the first address of bank 1, and
// everything from 0x20000 up gives bank 2.
uint8_t memorySelectFor(uint32_t address)
{
    if (address < 0x10000)
        return MEM_BANK0;
    if (address < 0x20000)
        return MEM_BANK1;
    return MEM_BANK2;
}

// The sum wraps at 65536: 257 bytes of 0xFF give 65535, and one more gives 254.
uint16_t blockSum(const uint8_t* data, size_t n)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum = static_cast<uint16_t>(sum + data[i]);
    return sum;
}

// ---- record tests ----

// Adds n bytes written as hex digits from index pos; false when one is missing or not hex.
static bool addHexBytes(std::string_view s, size_t pos, size_t n, uint32_t& sum)
{
    // On failure sum already includes the bytes before the bad one, so the caller must give the
    // record up.
    for (size_t i = 0; i < n; ++i) {
        uint32_t b;
        if (!readHex(s, pos + 2 * i, 2, b))
            return false;
        sum += b;
    }
    return true;
}

// Returns 1 for a good record, 0 otherwise. Character 0 is not tested here; decodeMcs looks for
// the ':' itself. The positions are count at 1, address at 3, type at 7 and data from 9.
int checkMcsRecord(std::string_view line)
{
    uint32_t type, count, address, checksum;
    if (!readHex(line, 7, 2, type))
        return 0;
    if (type != 0 && type != 1 && type != 2)
        return 0;
    if (!readHex(line, 1, 2, count) || !readHex(line, 3, 4, address))
        return 0;
    uint32_t sum = count + (address >> 8) + (address & 0xFF) + type;
    // An end record (type 1) has its checksum straight after the type, whatever its count says;
    // for the others it follows the data.
    size_t checksumAt = 9;
    if (type != 1) {
        if (!addHexBytes(line, 9, count, sum))
            return 0;
        checksumAt = 9 + 2 * count;
    }
    if (!readHex(line, checksumAt, 2, checksum))
        return 0;
    // Two's complement of the sum: ":00000001FF" adds up to 1, and 256 - 1 is 0xFF. The outer %
    // 256 turns 256 into 0 when the sum is a multiple of 256.
    return (256 - sum % 256) % 256 == checksum ? 1 : 0;
}

int checkExoRecord(std::string_view line)
{
    if (line.size() < 2 || line[0] != 'S' || line[1] < '1' || line[1] > '3')
        return 0;
    // The digit after 'S' sets the address width, t + 1 bytes: two for S1, three for S2, four for
    // S3. The data therefore starts at character 2 * t + 6.
    size_t t = static_cast<size_t>(line[1] - '0');
    uint32_t count, address, checksum;
    if (!readHex(line, 2, 2, count) || !readHex(line, 4, 2 * (t + 1), address))
        return 0;
    if (count < t + 2)
        return 0;  // too small for address and checksum: no field where the checksum could be
    // The count covers address, data and checksum: an S1 record with count 0x13 holds 19 - 1 - 2 =
    // 16 data bytes. The test above keeps this unsigned subtraction from wrapping.
    size_t dataBytes = count - t - 2;
    uint32_t sum = count + (address & 0xFF) + ((address >> 8) & 0xFF) + ((address >> 16) & 0xFF) + (address >> 24);
    if (!addHexBytes(line, 2 * t + 6, dataBytes, sum))
        return 0;
    if (!readHex(line, 2 * t + 6 + 2 * dataBytes, 2, checksum))
        return 0;
    // One's complement of the sum: "S1030000FC" adds up to 3, and 255 - 3 is 0xFC.
    return 255 - sum % 256 == checksum ? 1 : 0;
}

bool parseTekRecord(std::string_view line, TekRecord& rec)
{
    uint32_t address, count, headerSum, dataSum;
    if (line.empty() || line[0] != '/')
        return false;
    if (!readHex(line, 1, 4, address) || !readHex(line, 5, 2, count) || !readHex(line, 7, 2, headerSum))
        return false;
    size_t dataEnd = 9 + 2 * static_cast<size_t>(count);
    // Each data digit is tested here because tekRecordSumsMatch and hexBytes use the result of
    // hexDigit without looking for a negative value.
    for (size_t i = 9; i < dataEnd; ++i)
        if (i >= line.size() || hexDigit(line[i]) < 0)
            return false;
    if (!readHex(line, dataEnd, 2, dataSum))
        return false;
    // rec is filled only once the whole record has parsed, so a refused line leaves it as it was.
    // dataHex is a view into line and lives no longer than the text behind it.
    rec.address = static_cast<uint16_t>(address);
    rec.count = static_cast<uint8_t>(count);
    rec.headerSum = static_cast<uint8_t>(headerSum);
    rec.dataSum = static_cast<uint8_t>(dataSum);
    rec.dataHex = line.substr(9, 2 * static_cast<size_t>(count));
    return true;
}

// The data sum adds single digits, not bytes: "1F" counts as 1 + 15 = 16. The record must come
// from a successful parseTekRecord.
bool tekRecordSumsMatch(const TekRecord& rec)
{
    uint32_t header = nibbleSum(static_cast<uint8_t>(rec.address >> 8)) + nibbleSum(static_cast<uint8_t>(rec.address)) +
                      nibbleSum(rec.count);
    uint32_t data = 0;
    for (char c : rec.dataHex)
        data += static_cast<uint32_t>(hexDigit(c));
    return header % 256 == rec.headerSum && data % 256 == rec.dataSum;
}

bool isTekEndRecord(std::string_view line)
{
    return line.substr(0, 8) == "/0000000";
}

// Lines that do not start with '/' are skipped. visit runs for each good record as it is met, so
// records before a bad one have already been handed over when the status reports it.
FormatStatus walkTekRecords(std::string_view text, const std::function<void(const TekRecord&)>& visit,
                            uint32_t& lineNumber)
{
    LineReader lines(text, RECORD_LINE_MAX);
    std::string_view line;
    FormatStatus st;
    while (lines.next(line)) {
        // Must come before the parse: the end record stops the walk without having its sums
        // tested.
        if (isTekEndRecord(line))
            break;
        if (line.empty() || line[0] != '/')
            continue;
        TekRecord rec;
        if (!parseTekRecord(line, rec) || !tekRecordSumsMatch(rec)) {
            st = {FormatError::BadRecord, lines.lineNumber()};
            break;
        }
        visit(rec);
    }
    if (lines.tooLong())
        st = {FormatError::LineTooLong, lines.lineNumber()};
    lineNumber = lines.lineNumber();
    return st;
}

// ---- download plans ----

static std::vector<uint8_t> hexBytes(std::string_view hex)
{
    std::vector<uint8_t> out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]));
    return out;
}

static BlockPlan tektronixBlock(std::string_view raw, uint32_t start)
{
    BlockPlan plan;
    LengthResult len = fileLength(raw, FMT_TEK);
    if (!len.status.ok()) {
        plan.status = len.status;
        return plan;
    }
    plan.block.memorySelect = MEM_BANK0;
    plan.block.address = start;
    plan.block.length = len.length;
    // Stop where the checksum test stops, so that nothing it did not test is sent.
    const std::string text = textMode(raw);
    uint32_t lineNumber = 0;
    plan.status = walkTekRecords(
        text,
        [&](const TekRecord& rec) {
            // The bytes are joined in file order; the walk has already tested the digits and sums.
            std::vector<uint8_t> bytes = hexBytes(rec.dataHex);
            plan.block.data.insert(plan.block.data.end(), bytes.begin(), bytes.end());
        },
        lineNumber);
    // Drops the bytes gathered before the fault, so a failed plan carries no data.
    if (!plan.status.ok())
        plan.block.data.clear();
    return plan;
}

static BlockPlan bitstreamBlock(std::string_view raw, uint32_t start)
{
    BlockPlan plan;
    std::string text = textMode(raw);
    LineReader lines(text, RECORD_LINE_MAX);
    std::string_view title;
    plan.block.memorySelect = MEM_BANK0;
    plan.block.address = start;
    // The first line is a title and is taken off, so that a '0' or '1' in it is not read as a bit.
    // A file without any line gives an empty block and no error.
    if (!lines.next(title)) {
        if (lines.tooLong())
            plan.status = {FormatError::LineTooLong, lines.lineNumber()};
        return plan;
    }
    uint8_t pending = 0;
    int bit = 0;
    for (char c : lines.rest()) {
        if (c != '0' && c != '1')
            continue;
        // The first bit of each eight is the lowest: "11000000" gives 0x03. Bits left over at the
        // end that do not fill a byte are not added.
        if (c == '1')
            pending = static_cast<uint8_t>(pending | (1u << bit));
        if (++bit == 8) {
            plan.block.data.push_back(pending);
            pending = 0;
            bit = 0;
        }
    }
    plan.block.length = static_cast<uint32_t>(plan.block.data.size());
    return plan;
}

BlockPlan decodeSingleBlock(int16_t format, std::string_view raw, uint32_t start)
{
    BlockPlan plan;
    switch (format) {
    case FMT_ALG:
    case FMT_ZPD:
        plan.block.memorySelect = format == FMT_ALG ? MEM_ALGORITHM : MEM_BANK0;
        plan.block.address = start;
        plan.block.length = static_cast<uint32_t>(raw.size());
        // These two formats are taken byte for byte, without the textMode step the text formats go
        // through.
        plan.block.data.assign(raw.begin(), raw.end());
        return plan;
    case FMT_RBT: return bitstreamBlock(raw, start);
    case FMT_TEK: return tektronixBlock(raw, start);
    default: plan.status = {FormatError::WrongFormat, 0}; return plan;
    }
}

static MemoryBlock recordBlock(uint32_t absolute, std::vector<uint8_t> data)
{
    MemoryBlock b;
    b.memorySelect = memorySelectFor(absolute);
    b.address = absolute;
    b.length = static_cast<uint32_t>(data.size());
    b.data = std::move(data);
    return b;
}

// Every line is read by the record readers, so a too-long one anywhere refuses the file up front.
static FormatStatus checkLineLengths(std::string_view text)
{
    LineReader lines(text, RECORD_LINE_MAX);
    std::string_view line;
    while (lines.next(line)) {
    }
    if (lines.tooLong())
        return {FormatError::LineTooLong, lines.lineNumber()};
    return {};
}

// A record file decoded line by line once every line has passed the length test:
// decode(line, lineNumber, plan) adds the line's items; false ends the decoding (plan.status says why).
template <class Decode>
static RecordPlan decodeRecordFile(std::string_view raw, Decode decode)
{
    RecordPlan plan;
    const std::string text = textMode(raw);
    // Tested before the first decode call, so a file with a too-long line yields no items at all.
    plan.status = checkLineLengths(text);
    if (!plan.status.ok())
        return plan;
    LineReader lines(text, RECORD_LINE_MAX);
    std::string_view line;
    while (lines.next(line)) {
        if (!decode(line, lines.lineNumber(), plan))
            break;
    }
    return plan;
}

RecordPlan decodeMcs(std::string_view raw, uint32_t start)
{
    // Set by a segment record and kept for the data records after it, until the next segment
    // record.
    uint32_t base = 0;
    return decodeRecordFile(raw, [&base, start](std::string_view line, uint32_t lineNumber, RecordPlan& plan) {
        if (line.empty() || line[0] != ':')
            return true;
        uint32_t type = 0, count = 0, address = 0, segment = 0;
        bool valid = checkMcsRecord(line) == 1;
        if (valid) {
            readHex(line, 7, 2, type);
            readHex(line, 1, 2, count);
            readHex(line, 3, 4, address);
            // A segment record whose count leaves no four digits at characters 10-13 has no value.
            if (type == 2)
                valid = readHex(line, 9, 4, segment);
        }
        if (!valid) {
            plan.status = {FormatError::BadRecord, lineNumber};
            return false;
        }
        if (type == 2) {
            // Segment 0x1000 gives base 0x10000; a data record at 0x0100 with start 0 then lands
            // at 0x10100, in bank 1.
            base = segment * 16;
            return true;
        }
        // An end record adds no item and does not stop the decoding.
        if (type != 0)
            return true;
        uint32_t absolute = address + base + start;
        RecordItem item;
        item.line = lineNumber;
        // A data record without bytes stays in the plan, marked as not sent, with its address and
        // line.
        if (count == 0) {
            item.kind = RecordItem::Kind::NotSent;
            item.block = recordBlock(absolute, {});
        } else {
            item.block = recordBlock(absolute, hexBytes(line.substr(9, 2 * count)));
        }
        plan.items.push_back(std::move(item));
        return true;
    });
}

RecordPlan decodeExo(std::string_view raw, uint32_t start)
{
    return decodeRecordFile(raw, [start](std::string_view line, uint32_t lineNumber, RecordPlan& plan) {
        if (line.size() < 2 || line[0] != 'S' || line[1] < '1' || line[1] > '3')
            return true;
        if (checkExoRecord(line) != 1) {
            plan.status = {FormatError::BadRecord, lineNumber};
            return false;
        }
        size_t t = static_cast<size_t>(line[1] - '0');
        uint32_t count = 0, address = 0;
        readHex(line, 2, 2, count);
        readHex(line, 4, 2 * (t + 1), address);
        // Cannot wrap, since checkExoRecord has refused any count below t + 2. Each record carries
        // its full address, so no base is kept between lines.
        size_t dataBytes = count - t - 2;
        RecordItem item;
        item.line = lineNumber;
        item.block = recordBlock(address + start, hexBytes(line.substr(2 * t + 6, 2 * dataBytes)));
        plan.items.push_back(std::move(item));
        return true;
    });
}

std::string mcsNotSentTrace(uint32_t absoluteAddress)
{
    // The text has a fixed length of 47 characters, as 32 bits never need more than the eight
    // digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "no download lineCount=0, baseAddress = %08lX",
                  static_cast<unsigned long>(absoluteAddress));
    return buf;
}

std::string prgStream(std::string_view raw)
{
    return textMode(raw);
}

}  // namespace formats
