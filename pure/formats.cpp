#include "pure/formats.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "pure/records.h"

namespace formats {

const char* formatErrorName(FormatError e)
{
    switch (e) {
    case FormatError::None: return "none";
    case FormatError::OpenFailed: return "open failed";
    case FormatError::LineTooLong: return "line too long";
    case FormatError::BadRecord: return "bad record";
    case FormatError::NoStx: return "no STX";
    case FormatError::JedecLineTooLong: return "JEDEC line too long";
    case FormatError::BadFuseLine: return "bad fuse line";
    case FormatError::BadJedecLine: return "bad JEDEC line";
    case FormatError::FieldTooLong: return "field too long";
    case FormatError::AddressOutOfRange: return "address out of range";
    case FormatError::WrongFormat: return "wrong format";
    }
    return "?";
}

// ---- files and text mode ----

static bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && !ec;
}

bool readFile(const std::string& path, std::string& out)
{
    out.clear();
    if (!isRegularFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string textMode(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;  // the LF that follows stands for the pair
        out.push_back(raw[i]);
    }
    return out;
}

LineReader::LineReader(std::string_view text, size_t maxWithLineFeed) : text_(text), max_(maxWithLineFeed) {}

bool LineReader::next(std::string_view& line)
{
    if (tooLong_ || pos_ >= text_.size())
        return false;
    ++lineNumber_;
    size_t lf = text_.find('\n', pos_);
    size_t len = (lf == std::string_view::npos ? text_.size() : lf) - pos_;
    bool hasLf = lf != std::string_view::npos;
    if (len + (hasLf ? 1 : 0) > max_) {
        tooLong_ = true;
        return false;
    }
    line = text_.substr(pos_, len);
    hadLineFeed_ = hasLf;
    pos_ += len + (hasLf ? 1 : 0);
    return true;
}

// ---- hex digits ----

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool readHex(std::string_view s, size_t pos, size_t digits, uint32_t& value)
{
    if (pos > s.size() || s.size() - pos < digits)
        return false;
    uint32_t v = 0;
    for (size_t i = 0; i < digits; ++i) {
        int d = hexDigit(s[pos + i]);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    value = v;
    return true;
}

// ---- format code ----

int16_t getFileFormat(std::string_view path)
{
    if (path.size() < 4)
        return FMT_NONE;
    std::string_view tail = path.substr(path.size() - 4);
    static const struct {
        const char* ext;
        int16_t code;
    } table[] = {{".RBT", FMT_RBT}, {".MCS", FMT_MCS}, {".EXO", FMT_EXO}, {".TEK", FMT_TEK}, {".PRG", FMT_PRG},
                 {".ALG", FMT_ALG}, {".GTR", FMT_GTR}, {".JED", FMT_JED}, {".ZPD", FMT_ZPD}};
    for (const auto& e : table) {
        bool same = true;
        for (size_t i = 0; i < 4 && same; ++i) {
            char c = tail[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            same = c == e.ext[i];
        }
        if (same)
            return e.code;
    }
    return FMT_NONE;
}

// ---- data length ----

static LengthResult bitstreamLength(std::string_view text, const AbortCheck& aborted)
{
    LengthResult r;
    LineReader lines(text, RECORD_LINE_MAX);
    std::string_view title;
    if (!lines.next(title)) {
        if (lines.tooLong())
            r.status = {FormatError::LineTooLong, lines.lineNumber()};
        return r;
    }
    uint32_t bits = 0;
    for (char c : lines.rest()) {
        if (aborted && aborted())
            break;
        if (c == '0' || c == '1')
            ++bits;
    }
    r.length = bits / 8;
    return r;
}

// The length a record file gives: measure(line, length) for every line; a line too long refuses it.
template <class Measure>
static LengthResult recordFileLength(std::string_view text, Measure measure)
{
    LineReader lines(text, RECORD_LINE_MAX);
    std::string_view line;
    uint32_t length = 0;
    while (lines.next(line))
        measure(line, length);
    if (lines.tooLong())
        return {0, {FormatError::LineTooLong, lines.lineNumber()}};
    return {length, {}};
}

static LengthResult intelLength(std::string_view text)
{
    uint32_t base = 0;
    return recordFileLength(text, [&base](std::string_view line, uint32_t& highest) {
        if (line.empty() || line[0] != ':')
            return;
        uint32_t type, count, address, segment;
        if (!readHex(line, 7, 2, type))
            return;
        if (type == 2) {
            if (readHex(line, 9, 4, segment))
                base = segment * 16;
        } else if (type == 0 && readHex(line, 1, 2, count) && readHex(line, 3, 4, address) && count >= 1) {
            uint32_t last = base + address + count - 1;
            if (last > highest)
                highest = last;
        }
    });
}

static bool isSRecord(std::string_view line)
{
    return line.size() >= 2 && line[0] == 'S' && line[1] >= '1' && line[1] <= '3';
}

static LengthResult motorolaLength(std::string_view text)
{
    return recordFileLength(text, [](std::string_view line, uint32_t& highest) {
        if (!isSRecord(line))
            return;
        uint32_t t = static_cast<uint32_t>(line[1] - '0');
        uint32_t count, address;
        if (!readHex(line, 2, 2, count) || !readHex(line, 4, 2 * (t + 1), address))
            return;
        int dataBytes = static_cast<int>(count) - static_cast<int>(t + 1) - 1;
        if (dataBytes >= 1) {
            uint32_t last = address + static_cast<uint32_t>(dataBytes) - 1;
            if (last > highest)
                highest = last;
        }
    });
}

// The records end at the first end record, for the length as for the sums and the data sent: a
// header that counted records behind it would announce bytes that never come.
static LengthResult tektronixLength(std::string_view text)
{
    LineReader lines(text, RECORD_LINE_MAX);
    std::string_view line;
    uint32_t length = 0;
    while (lines.next(line) && !isTekEndRecord(line)) {
        uint32_t address, count;
        if (!line.empty() && line[0] == '/' && readHex(line, 1, 4, address) && readHex(line, 5, 2, count))
            length = address + count;
    }
    if (lines.tooLong())
        return {0, {FormatError::LineTooLong, lines.lineNumber()}};
    return {length, {}};
}

LengthResult fileLength(std::string_view raw, int16_t format, const AbortCheck& aborted)
{
    switch (format) {
    case FMT_RBT: return bitstreamLength(textMode(raw), aborted);
    case FMT_MCS: return intelLength(textMode(raw));
    case FMT_EXO: return motorolaLength(textMode(raw));
    case FMT_TEK: return tektronixLength(textMode(raw));
    case FMT_PRG:
    case FMT_ALG:
    case FMT_GTR:
    case FMT_JED:
    case FMT_ZPD: return {static_cast<uint32_t>(raw.size()), {}};
    default: return {0, {}};
    }
}

LengthResult fileLengthAt(const std::string& path, int16_t format, const AbortCheck& aborted)
{
    if (format < FMT_RBT || format > FMT_ZPD)
        return {0, {}};
    if (format >= FMT_PRG) {
        std::error_code ec;
        if (!isRegularFile(path))
            return {0, {FormatError::OpenFailed, 0}};
        auto size = std::filesystem::file_size(path, ec);
        if (ec)
            return {0, {FormatError::OpenFailed, 0}};
        return {static_cast<uint32_t>(size), {}};
    }
    std::string raw;
    if (!readFile(path, raw))
        return {0, {FormatError::OpenFailed, 0}};
    return fileLength(raw, format, aborted);
}

uint32_t getFileLength(const std::string& path, int16_t format, const AbortCheck& aborted)
{
    LengthResult r = fileLengthAt(path, format, aborted);
    return r.status.ok() ? r.length : 0;
}

// ---- whole-file tests ----

int tekChecksumOf(std::string_view raw, uint32_t& lineNumber, FormatStatus* detail)
{
    const std::string text = textMode(raw);
    const FormatStatus st = walkTekRecords(text, [](const TekRecord&) {}, lineNumber);
    if (detail)
        *detail = st;
    return st.ok() ? 1 : 0;
}

int checkTekChecksum(const std::string& path, uint32_t& lineNumber, FormatStatus* detail)
{
    std::string raw;
    if (!readFile(path, raw)) {
        lineNumber = 0;
        if (detail)
            *detail = {};
        return 1;
    }
    return tekChecksumOf(raw, lineNumber, detail);
}

int fileChecksumOf(std::string_view raw)
{
    uint16_t sum = 0;
    bool summing = false;
    bool sawStx = false;
    bool haveExpected = false;
    uint32_t expected = 1;
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == STX) {
            summing = true;
            sawStx = true;
        }
        if (summing)
            sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
        if (c == ETX) {
            summing = false;
            haveExpected = readHex(raw, i + 1, 4, expected);
            i += 4;  // the sum digits are not scanned for STX or ETX
        }
    }
    // Without these conditions a sum that wraps to 1, or an ETX "0000" with no STX, would pass.
    if (!sawStx || summing || !haveExpected)
        return 0;
    return sum == expected ? 1 : 0;
}

int checkFileChecksum(const std::string& path)
{
    std::string raw;
    if (!readFile(path, raw))
        return 0;
    return fileChecksumOf(raw);
}

long deviceSizeValue(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        int d = s[i] - '0';
        if (v > (LONG_MAX - d) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        v = v * 10 + d;
    }
    return negative ? -v : v;
}

int isValidTek(std::string_view path, long deviceSize)
{
    return getFileFormat(path) == FMT_TEK && deviceSize > MAX_TEK_DEVICE_SIZE ? 0 : 1;
}

}  // namespace formats
