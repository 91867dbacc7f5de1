// The profile file's text: thirteen lines read and written by position (comments, family, device,
// design-file path, the family's option), CR LF line ends, the option words compared ignoring case
// on reading. Pure logic over the file's contents; the frame does the file, the gauge and what is
// loaded into the programmer.
//
// A profile is outside input, so reading it never cuts a value into its field: a file with fewer
// lines than its family needs, or a family, device or design-file name longer than the field that
// would hold it, is refused whole (and nothing of it is taken).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace profilefile {

// The serial-PROM family's key in the device database.
constexpr std::string_view SPROM_FAMILY = "ZRSELK";

// Characters of a line that are read; the rest of a longer line is dropped.
constexpr size_t LINE_TEXT_MAX = 127;
constexpr size_t LINE_COUNT = 13;
// Lines a PLD profile needs (up to its security value) and a serial-PROM profile (up to its polarity).
constexpr size_t PLD_LINES = 10;
constexpr size_t SPROM_LINES = 13;
// Longest texts of the job record's fields (their sizes less the terminating NUL).
constexpr size_t NAME_FIELD_MAX = 19;  // family, device, design-file name
constexpr size_t DIR_FIELD_MAX = 127;  // design-file directory

// The security command bytes of a PLD.
constexpr short SECURE_NONE = 0;
constexpr short SECURE_YES = 0x40;
constexpr short SECURE_WRITE = 0x59;
constexpr short SECURE_READ = 0x5A;
constexpr short SECURE_READ_WRITE = 0x5B;
// Reset polarity of a serial PROM.
constexpr short POLARITY_LOW = 0;
constexpr short POLARITY_HIGH = 1;

// 0 for the serial-PROM family (case ignored), 1 for any other.
short isPldFamily(std::string_view family);

// The value words the file uses: "YES", "NO", "WRITE", "READ", "READ AND WRITE".
struct Words {
    std::string_view yes, no, write, read, readAndWrite;
};

// The security word written for secureOption, by the device's family in the database.
std::string_view securityWord(std::string_view deviceFamily, short secureOption, const Words& words);
// The secureOption a security word gives (case ignored), by the device's family; current when the
// word is none the family knows and the family keeps the option then.
short securityValue(std::string_view deviceFamily, std::string_view word, short current, const Words& words);
// The reset-polarity word written, and the polarity a word gives (case ignored).
std::string_view polarityWord(short resetPolarity, const Words& words);
short polarityValue(std::string_view word, const Words& words);

// A design-file path split as the profile keeps it: the directory without trailing separator ("" for
// a file in the root or a bare name) and the name with its extension.
struct DesignPath {
    std::string dir;
    std::string file;
};
DesignPath splitDesignPath(std::string_view path);
// The path line written: dir + "/" + file, or "" without a design file.
std::string designPathLine(std::string_view dir, std::string_view file);

// The values of one profile.
struct Job {
    std::string family;
    std::string device;
    std::string designDir;   // "" and hasDesignDir false when line 7 was empty
    std::string designFile;
    bool hasDesignDir = true;
    std::string optionWord;  // the security word (PLD) or the polarity word (serial PROM)
};

// The eight comment lines in file order: texts 3200 to 3207.
struct Comments {
    std::string_view line[8];
};

// The file's text in the four parts the writer lays down one gauge step each: lines 1-3, 4-5, 6-7
// and 8-13 (every line ending in CR LF). isPld decides which option line holds the word.
struct Parts {
    std::string part[4];
};
Parts compose(const Job& job, short isPld, const Comments& comments);

enum class ReadStatus {
    Ok,
    TooFewLines,   // fewer lines than the family's option line needs
    FieldTooLong,  // a family, device, design-file name or directory that would not fit its field
};
struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    size_t line = 0;  // 1-based line of the fault
    short isPld = 0;
    Job job;
};
ReadResult parse(std::string_view text);

}  // namespace profilefile
