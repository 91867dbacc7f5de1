// The settings file's text: six lines read by position (comment, port, comment, baud rate, comment,
// sound), written with CR LF line ends. Pure logic over the file's contents; the frame's reader and
// writer do the file handling, the gauge and the pauses.
//
// Short and over-long files. A value whose line is missing (a file of fewer than six lines) keeps
// the value a missing file gives it: port AUTO, baud rate AUTO, sound on. A line longer than
// LINE_TEXT_MAX characters counts as one line; only its first LINE_TEXT_MAX characters are its text, so a
// long line never shifts the lines after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace settingsfile {

// Characters of a line that are read; the rest of a longer line is dropped.
constexpr size_t LINE_TEXT_MAX = 127;
// Lines of the file, and the line (0-based) of each value.
constexpr int LINE_COUNT = 6;
constexpr int PORT_LINE = 1;
constexpr int BAUD_LINE = 3;
constexpr int SOUND_LINE = 5;
// The value of AUTO for port and baud rate.
constexpr long AUTO_VALUE = -1;

struct Values {
    short commPort = AUTO_VALUE;  // 0..3 for COM1..COM4, -1 AUTO; not range-tested
    long baudRate = AUTO_VALUE;   // -1 AUTO; not range-tested
    short soundFlag = 1;          // 1 on, 0 off; not range-tested
};

// The texts the file is made of: the three comment lines (a line break at their end is dropped and
// CR LF written instead) and the word for AUTO.
struct Texts {
    std::string_view comment[3];
    std::string_view autoWord;
};

// The values of a file's text. autoWord is compared with the whole value line, case and all;
// any other text gives its decimal value (leading blanks, a sign and digits; 0 without digits).
Values parse(std::string_view text, std::string_view autoWord);

// The six lines, each ending in CR LF, in three parts of two lines (comment and value), the way
// the writer lays them down step by step.
struct Lines {
    std::string part[3];
};
Lines compose(const Values& values, const Texts& texts);

// The decimal value of a text as the file reads it: leading blanks, an optional sign, the digits
// that follow; 0 when there are none; held at the limits of long instead of overflowing.
long decimalValue(std::string_view text);

}  // namespace settingsfile
