// JEDEC fuse maps: the download stream and the upload's fields and file sum.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pure/formats.h"
#include "pure/jedec.h"
#include "formats_testutil.h"

using namespace formats;
using formats_test::fixturePath;
using formats_test::readBytes;

namespace {

// Compares both directions of a fuse map transfer with literal bytes. Downwards, jedecStream turns
// a whole file into one byte string: note lines vanish, the digits of L lines become packed fuse
// bits and other lines stay text; processLine, which reads one L line, is also tested alone.
// Upwards, runUpload feeds a wire string byte by byte into a JedecUpload, accepts or rejects a
// field by the sum byte behind it, and collects the file text until ETX or an overlong field ends
// the run. withSum builds the fields for such a wire string.
const std::string HEAD = "\x5C\x02";  // command byte and STX

TEST(FormatsJedecStream, LineRules)
{
    struct Case {
        const char* name;
        // A std::string and not a char pointer, so that the NUL cases can give their length and
        // keep the bytes behind the NUL.
        std::string file;
        // Fuses fill a byte from bit 0 upwards: 1100 and then 1010 set bits 0, 1, 4 and 6, which
        // is 0x53. Ten fuses 11001010 11 give 0x53 and a partial byte 0x03.
        std::string stream;  // after HEAD
        FormatError error = FormatError::None;
        // Counted from 1 at the start of the file, so text before STX counts too; 0 goes with
        // success and with a missing STX.
        uint32_t line = 0;
    } cases[] = {
        {"fuses packed across L lines, C line flushes nothing when full",
         "\x02\nL0 1100*\nL4 1010*\nC0000*\n", std::string("\nL\x53*C0000*\n")},
        {"ten fuses: the partial byte goes before the star",
         "\x02L0 11001010 11*\nC1234*\n\x03" "0000", std::string("L\x53\x03*C1234*\n\x03" "0000")},
        {"fuse number and blanks between fuses are not data", "\x02\nL123 1 0 1*\nC0*\n", std::string("\nL\x05*C0*\n")},
        {"only the first L line sends L", "\x02\nL0 11111111*\nC1*\nL8 00000001*\n",
         std::string("\nL\xFF*C1*\n\x80")},
        {"note lines are dropped, others sent as text", "\x02" "QF16*\nN note 1111*\nF0*\n 9 blank\n5 digit\n\x03" "1234\nX0*",
         std::string("QF16*\nF0*\n 9 blank\n5 digit\n\x03" "1234\nX0*")},
        {"lower-case letters are text", "\x02l0 1111*\nc0*\n", std::string("l0 1111*\nc0*\n")},
        {"text before STX is not sent; CR LF reads as LF", "junk\r\nmore\x02QF8*\r\nL0 10000000*\r\n",
         std::string("QF8*\nL\x01")},
        {"no C line: the partial byte is never sent", "\x02L0 101*\n", std::string("L")},
        {"C line with no fuses still sends the star", "\x02" "C0000*\n", std::string("*C0000*\n")},
        {"line of 1022 and its line feed fits", "\x02\n" + std::string(1022, 'Q') + "\n",
         "\n" + std::string(1022, 'Q') + "\n"},
        {"no STX", "QF8*\nL0 1*\n", "", FormatError::NoStx, 0},
        {"line over 1023 with its line feed", "x\n\x02\nQ*\n" + std::string(1023, 'Q') + "\nL0 1*\n", "",
         FormatError::JedecLineTooLong, 4},
        {"L line without star (fuses on the next line)", "\x02\nL0 1111\n0000*\nC0*\n", "", FormatError::BadFuseLine, 2},
        {"L line without blank", "\x02\nL0*\n", "", FormatError::BadFuseLine, 2},
        {"L line with a second field", "\x02\nL0 11* L2 00*\n", "", FormatError::BadFuseLine, 2},
        {"NUL in a line to be sent", std::string("\x02\nQF8*\nF0\0*\n", 12), "", FormatError::BadJedecLine, 3},
        {"NUL in a note line is harmless", std::string("\x02N a\0b\nF0*\n", 11), std::string("F0*\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JedecStream s = jedecStream(c.file);
        EXPECT_EQ(s.status.error, c.error) << formatErrorName(s.status.error);
        EXPECT_EQ(s.status.line, c.line);
        // A refused file gives no bytes at all, not even HEAD, so a caller cannot send the part
        // that came before the bad line.
        if (c.error == FormatError::None)
            EXPECT_EQ(s.bytes, HEAD + c.stream);
        else
            EXPECT_TRUE(s.bytes.empty());
    }
}

TEST(FormatsJedecStream, Fixture)
{
    JedecStream s = jedecStream(readBytes(fixturePath("sample.jed")));
    ASSERT_TRUE(s.status.ok());
    // The literal is split after \x03 because a hex escape takes in every hex digit that follows
    // it.
    EXPECT_EQ(s.bytes, HEAD + "Sample fuse map*\nQF16*\nF0*\nL\x53\x0F*C0123*\n\x03" "126A\n");
}

TEST(FormatsJedecStream, ProcessLine)
{
    struct Case {
        const char* line;
        uint32_t number;
        const char* fuses;
    } cases[] = {
        {"L0000 1100*", 0, "1100"},
        {"L123 0 1 1 0*", 123, "0110"},
        {"L42 *", 42, ""},
        {"L7 10x01*01", 7, "1001"},  // only '0' and '1' up to the star
        {"L4294967297 1*", 1, "1"},  // 32 bits
        {"L5", 5, ""},
    };
    for (const auto& c : cases) {
        // The old content shows that processLine replaces the string and does not append to it,
        // even when the line has no fuses.
        std::string fuses = "old";
        EXPECT_EQ(processLine(c.line, fuses), c.number) << c.line;
        EXPECT_EQ(fuses, c.fuses) << c.line;
    }
}

// Plays the programmer's side of the field exchange into the collector.
struct UploadRun {
    std::string file;
    std::vector<uint8_t> answers;
    // Sum of what reject() returns, the bytes of refused fields by which a progress display has to
    // go back.
    size_t gaugeBack = 0;
    JedecUpload::Next last = JedecUpload::Next::FieldByte;
};

// Stops at the end of the wire string, at Last or at FieldTooLong; the state that ended the run
// stays in last.
UploadRun runUpload(const std::string& wire)
{
    UploadRun run;
    JedecUpload up;
    for (size_t i = 0; i < wire.size(); ++i) {
        run.last = up.feed(static_cast<uint8_t>(wire[i]));
        if (run.last == JedecUpload::Next::CheckByte) {
            // The sum byte is taken here and never passed to feed(), since its value could equal a
            // star or ETX. A wire string that ends before it makes at() throw.
            uint8_t check = static_cast<uint8_t>(wire.at(++i));
            if (up.matches(check)) {
                run.answers.push_back(FIELD_ACCEPT);
                run.file += up.accept();
            } else {
                run.answers.push_back(FIELD_REJECT);
                run.gaugeBack += up.reject();
            }
        } else if (run.last == JedecUpload::Next::Last) {
            run.file += up.finish();
            break;
        } else if (run.last == JedecUpload::Next::FieldTooLong) {
            break;
        }
    }
    return run;
}

std::string withSum(const std::string& field)
{
    // The sum covers the field with its star, and the cast keeps the low byte.
    return field + static_cast<char>(jedecFieldSum(field));
}

TEST(FormatsJedecUpload, FieldsSumAndFile)
{
    std::string f1 = "\x02QF16*";
    std::string f2 = "L0 10%1*";  // written unchanged
    // The second field comes first with a sum one too high and then again with the right one, as a
    // sender repeats it after a rejection.
    std::string wire = withSum(f1) + f2 + static_cast<char>(jedecFieldSum(f2) + 1) + withSum(f2) + "\x03";
    UploadRun run = runUpload(wire);
    EXPECT_EQ(run.last, JedecUpload::Next::Last);
    EXPECT_EQ(run.answers, (std::vector<uint8_t>{FIELD_ACCEPT, FIELD_REJECT, FIELD_ACCEPT}));
    // Eight bytes for the one refused field; its sum byte is not counted.
    EXPECT_EQ(run.gaugeBack, f2.size());
    // Starts at 3 because the ETX byte itself belongs to the file sum; STX comes in through f1.
    uint32_t sum = 3;
    for (char c : f1 + "\r\n" + f2 + "\r\n")
        sum += static_cast<uint8_t>(c);
    char digits[5];
    snprintf(digits, sizeof digits, "%04X", sum & 0xFFFF);
    EXPECT_EQ(run.file, f1 + "\r\n" + f2 + "\r\n\x03" + digits);
    // The written file passes the transmission test because the first field starts with STX.
    EXPECT_EQ(fileChecksumOf(run.file), 1);

    // Without STX in the first field the test has nothing to sum.
    EXPECT_EQ(fileChecksumOf(runUpload(withSum("QF16*") + "\x03").file), 0);
}

TEST(FormatsJedecUpload, FieldLimit)
{
    // 299 bytes with the star are the longest field that fits; one more Q below makes 300.
    std::string fits = std::string(298, 'Q') + "*";
    UploadRun ok = runUpload(withSum(fits) + "\x03");
    EXPECT_EQ(ok.last, JedecUpload::Next::Last);
    EXPECT_EQ(ok.answers, std::vector<uint8_t>{FIELD_ACCEPT});

    UploadRun tooLong = runUpload(std::string(299, 'Q') + "*" + "\x03");
    EXPECT_EQ(tooLong.last, JedecUpload::Next::FieldTooLong);
    EXPECT_TRUE(tooLong.file.empty());
    // An overlong field ends the run before any sum byte is looked at, so it gets neither an
    // accept nor a reject.
    EXPECT_TRUE(tooLong.answers.empty());

    // ETX inside a field is an ordinary byte; only a field's first byte ends the upload.
    UploadRun inner = runUpload(withSum("A\x03*") + "\x03");
    EXPECT_EQ(inner.file.substr(0, 5), "A\x03*\r\n");
    EXPECT_EQ(inner.last, JedecUpload::Next::Last);
}

}  // namespace
