/*
 * Converts JEDEC text into the byte stream for a download and collects the fields of an upload.
 * jedecStream walks the lines twice, first to check them and then to build the stream, using
 * fuseLineWellFormed in the first pass and processLine in the second. JedecUpload gathers one
 * field at a time through feed; after a check byte is due the caller uses matches and then accept
 * or reject, which empties the field for the next one. finish closes the file with the sum
 * gathered by the accepted fields and the ETX.
 */
#include "pure/jedec.h"

namespace formats {

// "L0100 0110*" returns 100 and sets fuses to "0110". Characters other than '0' and '1' are
// skipped, and without a blank fuses stays empty.
uint32_t processLine(std::string_view line, std::string& fuses)
{
    fuses.clear();
    size_t blank = line.find(' ');
    uint32_t number = 0;
    for (size_t i = 1; i < line.size() && i < blank && line[i] >= '0' && line[i] <= '9'; ++i)
        number = number * 10 + static_cast<uint32_t>(line[i] - '0');
    if (blank == std::string_view::npos)
        return number;
    for (size_t i = blank + 1; i < line.size() && line[i] != '*'; ++i)
        if (line[i] == '0' || line[i] == '1')
            fuses.push_back(line[i]);
    return number;
}

bool fuseLineWellFormed(std::string_view line)
{
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return false;
    size_t star = line.find('*', blank + 1);
    if (star == std::string_view::npos)
        return false;
    for (size_t i = star + 1; i < line.size(); ++i)
        if (line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            return false;
    return true;
}

JedecStream jedecStream(std::string_view raw)
{
    JedecStream out;
    std::string text = textMode(raw);
    size_t stx = text.find(STX);
    if (stx == std::string::npos) {
        out.status = {FormatError::NoStx, 0};
        return out;
    }
    uint32_t firstLine = 1;
    for (size_t i = 0; i < stx; ++i)
        firstLine += text[i] == '\n' ? 1 : 0;
    std::string_view body = std::string_view(text).substr(stx + 1);

    // Check the whole file first: nothing is produced for a file that is refused.
    {
        LineReader lines(body, JEDEC_LINE_MAX);
        std::string_view line;
        while (lines.next(line)) {
            uint32_t at = firstLine + lines.lineNumber() - 1;
            // N lines are not sent, so their content is not checked.
            if (!line.empty() && line[0] == 'N')
                continue;
            if (line.find('\0') != std::string_view::npos) {
                out.status = {FormatError::BadJedecLine, at};
                return out;
            }
            if (!line.empty() && line[0] == 'L' && !fuseLineWellFormed(line)) {
                out.status = {FormatError::BadFuseLine, at};
                return out;
            }
        }
        // An overlong line also ends the loop above, so this must be asked after it. A bad line
        // that comes earlier is reported first.
        if (lines.tooLong()) {
            out.status = {FormatError::JedecLineTooLong, firstLine + lines.lineNumber() - 1};
            return out;
        }
    }

    std::string& s = out.bytes;
    s.reserve(body.size() / 4 + 16);
    s.push_back(static_cast<char>(CMD_WRITE_JEDEC));
    s.push_back(STX);
    // pending and bit live outside the loop because a byte may be filled from several L lines. The
    // first fuse goes to the lowest bit: "10110000" gives 1 + 4 + 8 = 0x0D.
    uint8_t pending = 0;
    int bit = 0;
    bool firstL = true;
    std::string fuses;
    LineReader lines(body, JEDEC_LINE_MAX);
    std::string_view line;
    while (lines.next(line)) {
        // An empty line has no first character; '\n' stands in so that it falls through and is
        // passed on as text.
        char first = line.empty() ? '\n' : line[0];
        if (first == 'N')
            continue;
        if (first == 'L') {
            // One 'L' opens the packed fuses; later L lines add only bits.
            if (firstL) {
                s.push_back('L');
                firstL = false;
            }
            // The returned fuse number is not used: fuses are packed in the order the lines stand.
            processLine(line, fuses);
            for (char f : fuses) {
                if (f == '1')
                    pending = static_cast<uint8_t>(pending | (1u << bit));
                if (++bit == 8) {
                    s.push_back(static_cast<char>(pending));
                    pending = 0;
                    bit = 0;
                }
            }
            continue;
        }
        if (first == 'C') {
            // After 12 fuses the second byte holds 4 bits and is sent here. The '*' goes out
            // before the C line even when no bits are pending.
            if (bit > 0) {
                s.push_back(static_cast<char>(pending));  // its unfilled high bits are 0
                pending = 0;
                bit = 0;
            }
            s.push_back('*');
        }
        s.append(line);
        // A last line without a line feed is sent without one.
        if (lines.hadLineFeed())
            s.push_back('\n');
    }
    return out;
}

uint8_t jedecFieldSum(std::string_view field)
{
    uint8_t sum = 0;
    for (char c : field)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    return sum;
}

JedecUpload::Next JedecUpload::feed(uint8_t byte)
{
    if (done_)
        return Next::Last;
    // ETX counts as the end only at the start of a field; inside a field it is an ordinary byte.
    // After it every further call answers Last.
    if (field_.empty() && byte == static_cast<uint8_t>(ETX)) {
        field_.push_back(ETX);
        fileSum_ = static_cast<uint16_t>(fileSum_ + 3);
        done_ = true;
        return Next::Last;
    }
    if (field_.size() >= JEDEC_FIELD_MAX)
        return Next::FieldTooLong;
    field_.push_back(static_cast<char>(byte));
    return byte == '*' ? Next::CheckByte : Next::FieldByte;
}

// The sum takes in the CR LF too, modulo 65536: "A*" adds 0x41 + 0x2A + 0x0D + 0x0A = 0x82.
std::string JedecUpload::accept()
{
    std::string line = field_;
    line += "\r\n";
    for (char c : line)
        fileSum_ = static_cast<uint16_t>(fileSum_ + static_cast<uint8_t>(c));
    field_.clear();
    return line;
}

// The file sum is left alone, so a field that is sent again counts only once.
size_t JedecUpload::reject()
{
    size_t n = field_.size();
    field_.clear();
    return n;
}

// After the single field "A*" the sum is 0x82 + 3 = 0x85, giving ETX and "0085".
std::string JedecUpload::finish() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out(1, ETX);
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(digits[(fileSum_ >> shift) & 0xF]);
    return out;
}

}  // namespace formats
