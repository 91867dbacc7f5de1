// Design-file formats: the format code of a file name, the data length of a file, the whole-file
// tests (Tektronix record sums, JEDEC transmission sum, Tektronix size rule) and the text-mode line
// reading that every text reader shares. Pure logic over file contents; the path functions only read
// the file. The frame's members of the same names call these and choose the messages.
//
// Over-long input. The record readers read text lines into a buffer of 300 characters (299 with the
// line feed), the JEDEC reader into one of 1024 (1023 with the line feed). A line that would not fit
// is never cut into pieces and passed on: the reader refuses the whole file with LineTooLong (record
// and bitstream-title lines) or JedecLineTooLong, naming the line, before it produces anything.
// Likewise an L line without a blank and a '*' after it is refused (BadFuseLine), and a JEDEC upload
// field of more than 299 bytes (FieldTooLong). Suggested messages: 4902 with the line number for
// LineTooLong and BadRecord, 4160 "Invalid JEDEC file" for NoStx, JedecLineTooLong, BadFuseLine and
// BadJedecLine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace formats {

// Format codes; the extension alone decides, never the content.
constexpr int16_t FMT_NONE = -1;
constexpr int16_t FMT_RBT = 1;
constexpr int16_t FMT_MCS = 2;
constexpr int16_t FMT_EXO = 3;
constexpr int16_t FMT_TEK = 4;
constexpr int16_t FMT_PRG = 5;
constexpr int16_t FMT_ALG = 6;
constexpr int16_t FMT_GTR = 7;
constexpr int16_t FMT_JED = 8;
constexpr int16_t FMT_ZPD = 9;

// Line buffers of the readers: characters of a line counting its line feed.
constexpr size_t RECORD_LINE_MAX = 299;
constexpr size_t JEDEC_LINE_MAX = 1023;
// Field buffer of the JEDEC upload: field bytes, without the terminating NUL of the 300-byte buffer.
constexpr size_t JEDEC_FIELD_MAX = 299;
// Intel and Motorola files of this data length or more are not downloaded (192 KB).
constexpr uint32_t MAX_HEX_LENGTH = 0x30000;
// Largest device a Tektronix file can address.
constexpr long MAX_TEK_DEVICE_SIZE = 65535;

constexpr char STX = 0x02;
constexpr char ETX = 0x03;

enum class FormatError : uint8_t {
    None = 0,
    OpenFailed,         // the file does not open: missing, unreadable, or not a regular file
    LineTooLong,        // a record line (or bitstream title) longer than RECORD_LINE_MAX
    BadRecord,          // record checksum, record type or record syntax wrong
    NoStx,              // JEDEC file without STX
    JedecLineTooLong,   // a JEDEC line longer than JEDEC_LINE_MAX
    BadFuseLine,        // an L line without a blank and a '*' after it, or with a second field
    BadJedecLine,       // a JEDEC line to be sent that holds a NUL byte
    FieldTooLong,       // a JEDEC upload field of more than JEDEC_FIELD_MAX bytes
    AddressOutOfRange,  // a writer was given an address its record format cannot carry
    WrongFormat,        // the function does not handle this format code
};

// Result of a reader: the error and, where it has one, the 1-based line of the fault.
struct FormatStatus {
    FormatError error = FormatError::None;
    uint32_t line = 0;
    bool ok() const { return error == FormatError::None; }
};

// Short name for traces and test output (operator texts come from the string table).
const char* formatErrorName(FormatError e);

using AbortCheck = std::function<bool()>;

// ---- files and text mode ----

// Reads a regular file whole, as raw bytes. False when it does not open; a directory, a device or a
// FIFO counts as not opening (reading one would never end or make no sense as a design file).
bool readFile(const std::string& path, std::string& out);

// What reading in text mode gives: every CR LF pair becomes one line feed; nothing else changes.
std::string textMode(std::string_view raw);

// Splits text-mode text into lines the way a fixed-buffer line reader sees them, refusing a line
// that would not fit rather than splitting it. A final line without line feed counts as a line;
// text ending in a line feed has no empty line after it.
class LineReader {
public:
    LineReader(std::string_view text, size_t maxWithLineFeed);
    // Next line without its line feed. False at the end, or at a line that is too long (tooLong()).
    bool next(std::string_view& line);
    uint32_t lineNumber() const { return lineNumber_; }  // of the line last returned or refused
    bool tooLong() const { return tooLong_; }
    bool hadLineFeed() const { return hadLineFeed_; }     // the line last returned ended in one
    // The text after the lines read so far.
    std::string_view rest() const { return text_.substr(pos_); }

private:
    std::string_view text_;
    size_t max_;
    size_t pos_ = 0;
    uint32_t lineNumber_ = 0;
    bool tooLong_ = false;
    bool hadLineFeed_ = false;
};

// ---- hex digits ----

// Value of a hex digit of either case, -1 for any other character.
int hexDigit(char c);
// Reads `digits` hex digits from index pos (0-based) of s; false when s is too short or a character
// is not a hex digit.
bool readHex(std::string_view s, size_t pos, size_t digits, uint32_t& value);

// ---- format code and data length ----

// Format code from the last four characters of the path, compared ignoring case. DOS ignored case,
// and the tree here is case-sensitive, so ".mcs" and ".MCS" both name an Intel file.
int16_t getFileFormat(std::string_view path);

struct LengthResult {
    uint32_t length = 0;
    FormatStatus status;
};

// Data length of a file's content (raw bytes as on disk) in its format: a last address for Intel
// and Motorola files, the end of the last record before the first end record for Tektronix, whole
// bytes for a bitstream, the size for the raw formats; 0 for any other code. `aborted` stops the
// bitstream count early.
LengthResult fileLength(std::string_view raw, int16_t format, const AbortCheck& aborted = {});
// The same for a file; OpenFailed when it does not open. The raw formats take the size unread.
LengthResult fileLengthAt(const std::string& path, int16_t format, const AbortCheck& aborted = {});
// The frame's form: the length, or 0 when the file does not open or is refused.
uint32_t getFileLength(const std::string& path, int16_t format, const AbortCheck& aborted = {});

// ---- whole-file tests ----

// Tektronix record sums over the content. 1 when every record line up to the end record passes both
// sums, else 0; lineNumber is the number of lines read (on failure the failing line). Lines after
// the end record (first eight characters "/0000000") are not read. `detail` says why it failed.
int tekChecksumOf(std::string_view raw, uint32_t& lineNumber, FormatStatus* detail = nullptr);
// The same for a file; a file that does not open passes with line number 0.
int checkTekChecksum(const std::string& path, uint32_t& lineNumber, FormatStatus* detail = nullptr);

// JEDEC transmission sum over the raw bytes: the 16-bit sum from STX through ETX, both included,
// against the four hex digits after ETX (the last ones read when the file holds several blocks).
// 1 only when an STX ... ETX transmission was found, the digits are four hex digits and the sums
// agree; a file without STX, an unterminated block or a malformed sum fails.
int fileChecksumOf(std::string_view raw);
int checkFileChecksum(const std::string& path);

// A device size text read as a long number (leading blanks, sign, digits; stops at the first other
// character; saturates instead of overflowing).
long deviceSizeValue(std::string_view sizeText);
// 0 when the path names a Tektronix file and the device holds more than 65535 bytes, else 1.
int isValidTek(std::string_view path, long deviceSize);

}  // namespace formats
