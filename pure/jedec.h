// JEDEC fuse maps: the download stream (fuses packed eight to a byte across L lines, C line rule,
// everything else passed on as text) and the upload's field collection with its file sum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pure/formats.h"
#include "pure/protocol.h"

namespace formats {

constexpr uint8_t FIELD_ACCEPT = 0x00;
constexpr uint8_t FIELD_REJECT = 0xFF;

// An L line: returns the fuse number (decimal after "L" up to the first blank, modulo 2^32) and sets
// fuses to the '0' and '1' characters between the first blank and the '*' after it.
uint32_t processLine(std::string_view line, std::string& fuses);
// An L line the stream can carry: a blank, a '*' after it, and after that '*' nothing but blanks
// (a second field on the line would be lost).
bool fuseLineWellFormed(std::string_view line);

// Everything the host sends for a JEDEC download, from the command byte on: '\', STX, then the
// stream built from the lines after STX. The whole file is checked before anything is produced: no
// STX (NoStx), a line over JEDEC_LINE_MAX (JedecLineTooLong), a malformed L line (BadFuseLine) or a
// NUL in a line to be sent (BadJedecLine) gives an empty stream and the line (counted over the whole
// file from 1).
struct JedecStream {
    std::string bytes;
    FormatStatus status;
};
JedecStream jedecStream(std::string_view raw);

// 8-bit sum of a field as the upload checks it ('*' included).
uint8_t jedecFieldSum(std::string_view field);

// The upload's side of the field exchange. Feed it the bytes the programmer sends; it says when a
// check byte is due and which bytes to write to the file, and keeps the file sum.
class JedecUpload {
public:
    enum class Next {
        FieldByte,     // read the next byte of the field
        CheckByte,     // the field ended with '*': read its check byte, then accept or reject
        Last,          // the ETX field came: write finish() and stop
        FieldTooLong,  // the field passed JEDEC_FIELD_MAX bytes without '*': refuse the upload
    };
    Next feed(uint8_t byte);
    // After CheckByte: does the check byte match the field's sum?
    bool matches(uint8_t checkByte) const { return jedecFieldSum(field_) == checkByte; }
    // Takes the field: returns the bytes to write (the field and CR LF) and adds them to the file sum.
    std::string accept();
    // Drops the field (the programmer sends it again); returns its length to take off the gauge.
    size_t reject();
    // After Last: ETX and the four upper-case hex digits of the file sum (3 for ETX included); no
    // line end.
    std::string finish() const;
    uint16_t fileSum() const { return fileSum_; }
    const std::string& field() const { return field_; }

private:
    std::string field_;
    uint16_t fileSum_ = 0;
    bool done_ = false;
};

}  // namespace formats
