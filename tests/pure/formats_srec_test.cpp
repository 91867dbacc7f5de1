// Interop with srec_cat (Debian's srecord): files it writes read into the same data by our readers,
// and files our writers produce read into the same data by it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pure/formats.h"
#include "pure/hexwriter.h"
#include "pure/records.h"
#include "formats_testutil.h"

using namespace formats;
using namespace formats_test;
using Bytes = std::vector<uint8_t>;

namespace {

// Exchanges hex files with an outside converter in both directions, using random images of a fixed
// seed. One test lets srec_cat convert a binary file and decodes the result with the readers; the
// other writes hex files with the writers, lets srec_cat turn them back into binary and compares
// the bytes. SrecCase rows drive both, and the options of a row go straight into the command line.
// The fixture skips the tests where the tool is not installed and gives each test its own
// temporary directory, whose files are overwritten from case to case.
struct SrecCase {
    const char* name;
    int16_t format;
    size_t size;
    std::vector<std::string> options;  // srec_cat's output format and options
};

class FormatsSrecInterop : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp at once and the test body does not run, so a machine without the
        // tool reports a skip and no failure.
        if (!haveSrecCat())
            GTEST_SKIP() << "srec_cat is not installed";
        ASSERT_TRUE(dir_.ok());
    }
    TempDir dir_;
};

TEST_F(FormatsSrecInterop, TheirFilesReadByUs)
{
    // The Motorola sizes pick the record type: 0x8000 bytes fit the 16-bit addresses of S1,
    // 0x2FFF0 need S2, and S3 has to be forced by the address length since 0x12345 would fit S2.
    // Tektronix stays within 16-bit addresses.
    const std::vector<SrecCase> cases = {
        {"intel 256 bytes", FMT_MCS, 0x100, {"-Intel", "-address-length=3"}},
        {"intel across both segments", FMT_MCS, 0x2FFF0, {"-Intel", "-address-length=3"}},
        {"intel CR LF and long records", FMT_MCS, 0x5000, {"-Intel", "-address-length=3", "-CRLF", "-obs=128"}},
        {"motorola S1", FMT_EXO, 0x8000, {"-Motorola"}},
        {"motorola S2", FMT_EXO, 0x2FFF0, {"-Motorola"}},
        {"motorola S3 with CR LF", FMT_EXO, 0x12345, {"-Motorola", "-address-length=4", "-CRLF"}},
        {"tektronix", FMT_TEK, 0xFFFF, {"-Tektronix"}},
        {"tektronix CR LF", FMT_TEK, 0x333, {"-Tektronix", "-CRLF"}},
    };
    uint32_t seed = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = randomBytes(c.size, seed++);
        std::string bin = dir_.file("in.bin"), hex = dir_.file("theirs.hex");
        writeBytes(bin, std::string(image.begin(), image.end()));
        // srec_cat applies a format option to the file name before it, so -Binary describes the
        // input and the options of the case the output.
        std::vector<std::string> argv = {SREC_CAT, bin, "-Binary", "-o", hex};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(runProgram(argv), 0);
        std::string file = readBytes(hex);

        LengthResult len = fileLength(file, c.format);
        ASSERT_TRUE(len.status.ok()) << formatErrorName(len.status.error) << " line " << len.status.line;
        if (c.format == FMT_TEK) {
            uint32_t line = 0;
            EXPECT_EQ(tekChecksumOf(file, line), 1) << "line " << line;
            BlockPlan p = decodeSingleBlock(FMT_TEK, file, 0);
            ASSERT_TRUE(p.status.ok()) << "line " << p.status.line;
            EXPECT_EQ(p.block.data, image);
            EXPECT_EQ(len.length, c.size);
        } else {
            RecordPlan p = c.format == FMT_MCS ? decodeMcs(file, 0) : decodeExo(file, 0);
            ASSERT_TRUE(p.status.ok()) << formatErrorName(p.status.error) << " line " << p.status.line;
            // Compared by address, because the tool chooses its own record lengths and the plan's
            // blocks need not match ours.
            EXPECT_EQ(imageOf(p), imageOf(image));
            // For Intel and Motorola the length is the last address, 0xFF for 0x100 bytes; for
            // Tektronix above it is the byte count.
            EXPECT_EQ(len.length, c.size - 1);
        }
    }
}

TEST_F(FormatsSrecInterop, OurFilesReadByThem)
{
    const std::vector<SrecCase> cases = {
        {"intel", FMT_MCS, 0x8000, {"-Intel"}},
        {"intel with both segment records", FMT_MCS, 0x2FFFB, {"-Intel"}},
        {"motorola S1 and S2", FMT_EXO, 0x20010, {"-Motorola"}},
        {"tektronix", FMT_TEK, 0xFFFF, {"-Tektronix"}},
        {"tektronix short last record", FMT_TEK, 0x1FFB, {"-Tektronix"}},
    };
    uint32_t seed = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The seed moves on with the case, so images differ between cases yet repeat from run to
        // run, and a failure can be reproduced.
        Bytes image = randomBytes(c.size, seed++);
        std::string file;
        ASSERT_TRUE(writeHexFile(c.format, image, file).ok());
        std::string hex = dir_.file("ours.hex"), bin = dir_.file("out.bin");
        if (c.format == FMT_TEK) {
            // srec_cat takes only the eight-character terminator "/AAAA00CC" and rejects our
            // "/0000000000" (which every reader here accepts); give it the short form instead.
            ASSERT_EQ(file.substr(file.size() - 11), TEKTRONIX_END);
            file.replace(file.size() - 11, 11, "/00000000");
        }
        writeBytes(hex, file);
        std::vector<std::string> argv = {SREC_CAT, hex};
        // The format options must stand between the hex file and -o, otherwise they would not
        // describe the input.
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.insert(argv.end(), {"-o", bin, "-Binary"});
        ASSERT_EQ(runProgram(argv), 0);
        EXPECT_EQ(toBytes(readBytes(bin)), image);
    }

    // The program file is Intel too: bank 0, the trailer at 0xFFFE, bank 1 from 0x10000.
    Bytes bank0 = randomBytes(0x800, 300), bank1 = randomBytes(0x800, 301);
    std::string hex = dir_.file("ours.prg"), bin = dir_.file("prg.bin");
    writeBytes(hex, writePrgFile(bank0, bank1, 0x12, 0x34));
    // The fill range excludes its end: 0x10800 is 0x10000 plus the 0x800 bytes of bank 1. It puts
    // 0xEE into the addresses the file leaves open, 0x800 to 0xFFFD, so that a record written
    // there by mistake would show.
    ASSERT_EQ(runProgram({SREC_CAT, hex, "-Intel", "-fill", "0xEE", "0", "0x10800", "-o", bin, "-Binary"}), 0);
    Bytes want(0x10800, 0xEE);
    std::copy(bank0.begin(), bank0.end(), want.begin());
    want[0xFFFE] = 0x12;
    want[0xFFFF] = 0x34;
    std::copy(bank1.begin(), bank1.end(), want.begin() + 0x10000);
    EXPECT_EQ(toBytes(readBytes(bin)), want);
}

}  // namespace
