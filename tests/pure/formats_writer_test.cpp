// Files written from programmer RAM, byte for byte, and read back by our own readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pure/formats.h"
#include "pure/hexwriter.h"
#include "pure/records.h"
#include "formats_testutil.h"

using namespace formats;
using formats_test::imageOf;
using formats_test::randomBytes;
using Bytes = std::vector<uint8_t>;

namespace {

// Pins the text of written hex files and checks that it decodes to the same data. Single records
// are compared whole, with their checksums; complete files are cut by lines() and checked by
// record count, by position and by the start of chosen records, since their data is often random.
// writeOk wraps writeHexFile for images that must succeed, while the refused addresses are tested
// on writeHexFile and HexRecordWriter directly. The last test sends images of many sizes through
// writer and reader, and counting() supplies data whose bytes can be worked out by hand.
Bytes counting(size_t n, uint8_t from = 0)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(from + i);
    return b;
}

// The text behind the last CR LF becomes the last element, even when empty. A file that ended in a
// line end would therefore give an empty back(), which is how the tests notice one after the end
// record.
std::vector<std::string> lines(const std::string& file)
{
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        size_t e = file.find("\r\n", pos);
        if (e == std::string::npos) {
            out.push_back(file.substr(pos));
            return out;
        }
        out.push_back(file.substr(pos, e - pos));
        pos = e + 2;
    }
}

std::string writeOk(int16_t format, const Bytes& image)
{
    std::string out;
    FormatStatus st = writeHexFile(format, image, out);
    // EXPECT does not stop the test, so the caller goes on with whatever text was written.
    EXPECT_TRUE(st.ok()) << formatErrorName(st.error);
    return out;
}

TEST(FormatsWriterRecords, SingleRecords)
{
    Bytes d = counting(16);
    // The checksum makes the record's bytes add up to 0 in the low byte: 0x10 for the count plus
    // 0x78 for the data is 0x88, and 0x100 - 0x88 = 0x78.
    EXPECT_EQ(intelRecord(0, 0, d.data(), 16), ":10000000000102030405060708090A0B0C0D0E0F78\r\n");
    // Tektronix sums hex digits, not bytes, and has two sums: 0+1+2+0+1+0 = 04 for address and
    // count, then 0x78 for the data.
    EXPECT_EQ(tektronixRecord(0x0120, d.data(), 16), "/01201004000102030405060708090A0B0C0D0E0F78\r\n");
    Bytes m = counting(16, 0x20);
    // The Motorola checksum is the complement of the low byte: 0x13 + 0x278 = 0x28B, and the
    // complement of 0x8B is 0x74. The count 0x13 includes two address bytes and the checksum.
    EXPECT_EQ(motorolaRecord(0, m.data(), 16), "S1130000202122232425262728292A2B2C2D2E2F74\r\n");
    // An address above 0xFFFF takes three bytes, which turns S1 into S2 and the count into 0x14.
    EXPECT_EQ(motorolaRecord(0x12340, d.data(), 16), "S214012340000102030405060708090A0B0C0D0E0F0F\r\n");
    uint8_t v[2] = {0x10, 0x00};
    EXPECT_EQ(intelRecord(2, 0, v, 2), ":020000021000EC\r\n");
    // The whole name has to match, in either case; a longer name and an empty one do not.
    EXPECT_TRUE(isTwoBankEpld("zrblrg"));
    EXPECT_TRUE(isTwoBankEpld("ZRBHUG"));
    EXPECT_FALSE(isTwoBankEpld("ZRBLRG1"));
    EXPECT_FALSE(isTwoBankEpld(""));
}

TEST(FormatsWriterFiles, IntelLayout)
{
    // 0x8000 bytes: 2048 records from 0000 to 7FF0, no segment record, end without line end.
    std::string f = writeOk(FMT_MCS, randomBytes(0x8000, 1));
    auto ls = lines(f);
    ASSERT_EQ(ls.size(), 2049u);
    EXPECT_EQ(ls[0].substr(0, 9), ":10000000");
    EXPECT_EQ(ls[2047].substr(0, 9), ":107FF000");
    EXPECT_EQ(ls.back(), ":00000001FF");
    EXPECT_EQ(f.substr(f.size() - 13), "\r\n:00000001FF");
    EXPECT_EQ(f.find(":02000002"), std::string::npos);

    // 16 bytes beyond 0x20000: each segment record once, just before the first block it covers.
    ls = lines(writeOk(FMT_MCS, randomBytes(0x20010, 2)));
    // 0x2001 data records, two segment records and the end record.
    ASSERT_EQ(ls.size(), 0x2001u + 2 + 1);
    // Segment 0x1000 stands for address 0x10000, since a segment counts in units of 16 bytes; the
    // offsets in the data records start again at 0000 behind it.
    EXPECT_EQ(ls[0x1000], ":020000021000EC");
    EXPECT_EQ(ls[0x1001].substr(0, 9), ":10000000");
    EXPECT_EQ(ls[0x2001], ":020000022000DC");
    EXPECT_EQ(ls[0x2002].substr(0, 9), ":10000000");
    EXPECT_EQ(ls[0x2003], ":00000001FF");

    // A size that is no multiple of 16: the last record holds 11 bytes.
    ls = lines(writeOk(FMT_MCS, randomBytes(0x1FFB, 3)));
    EXPECT_EQ(ls[ls.size() - 2].substr(0, 9), ":0B1FF000");
}

TEST(FormatsWriterFiles, MotorolaAndTektronixLayout)
{
    auto ls = lines(writeOk(FMT_EXO, randomBytes(0x10020, 4)));
    ASSERT_EQ(ls.size(), 0x1002u + 1);
    EXPECT_EQ(ls[0].substr(0, 8), "S1130000");
    EXPECT_EQ(ls[0xFFF].substr(0, 8), "S113FFF0");
    // Motorola needs no segment record at 0x10000: the record type changes and the full address
    // stays in the record.
    EXPECT_EQ(ls[0x1000].substr(0, 10), "S214010000");
    EXPECT_EQ(ls[0x1001].substr(0, 10), "S214010010");
    EXPECT_EQ(ls.back(), "S9030000FC");

    std::string tek = writeOk(FMT_TEK, counting(0x130));
    ls = lines(tek);
    EXPECT_EQ(ls[0x12].substr(0, 9), "/01201004");
    EXPECT_EQ(ls.back(), "/0000000000");
    EXPECT_EQ(tek.substr(tek.size() - 13), "\r\n/0000000000");

    // One record for a device of one byte; nothing but the end record for none.
    EXPECT_EQ(writeOk(FMT_MCS, Bytes{0xAA}), ":01000000AA55\r\n:00000001FF");
    EXPECT_EQ(writeOk(FMT_EXO, Bytes{}), "S9030000FC");
}

TEST(FormatsWriterFiles, ProgramFileTrailerAndBanks)
{
    // 0x20 bytes make two records. 0x11 bytes make a full one and one of a single byte, whose
    // value is 0x80 + 0x10 = 0x90.
    Bytes bank0 = counting(0x20), bank1 = counting(0x11, 0x80);
    std::string one = writePrgFile(bank0, {}, 0x5A, 0xA5);
    auto ls = lines(one);
    ASSERT_EQ(ls.size(), 4u);
    EXPECT_EQ(ls[1].substr(0, 9), ":10001000");
    EXPECT_EQ(ls[2], ":02FFFE005AA502");  // 02+FF+FE+00+5A+A5 = 0x2FE -> 02
    EXPECT_EQ(ls[3], ":00000001FF");

    ls = lines(writePrgFile(bank0, bank1, 0x5A, 0xA5));
    ASSERT_EQ(ls.size(), 7u);
    // The trailer comes before the segment record, because its address 0xFFFE lies in the first 64
    // KB; after the segment record it would land in bank 1's segment.
    EXPECT_EQ(ls[2], ":02FFFE005AA502");
    EXPECT_EQ(ls[3], ":020000021000EC");
    EXPECT_EQ(ls[4].substr(0, 9), ":10000000");
    EXPECT_EQ(ls[5].substr(0, 11), ":0100100090");
    EXPECT_EQ(ls[6], ":00000001FF");

    // Read back as Intel: bank 0 from 0, the trailer at 0xFFFE, bank 1 from 0x10000.
    RecordPlan p = decodeMcs(writePrgFile(bank0, bank1, 0x5A, 0xA5), 0);
    ASSERT_TRUE(p.status.ok());
    auto img = imageOf(p);
    // The map holds an address once, so overlapping records would make it smaller than the sum of
    // the parts.
    EXPECT_EQ(img.size(), bank0.size() + 2 + bank1.size());
    EXPECT_EQ(img.at(0xFFFE), 0x5A);
    EXPECT_EQ(img.at(0xFFFF), 0xA5);
    EXPECT_EQ(img.at(0x10010), 0x90);
}

TEST(FormatsWriterFiles, AddressesAFormatCannotCarry)
{
    std::string out;
    EXPECT_TRUE(writeHexFile(FMT_TEK, Bytes(0x10000), out).ok());  // the last block starts at 0xFFF0
    out.clear();
    // One byte more needs a block at 0x10000, which four address digits cannot hold.
    EXPECT_EQ(writeHexFile(FMT_TEK, Bytes(0x10001), out).error, FormatError::AddressOutOfRange);
    out.clear();
    EXPECT_EQ(writeHexFile(FMT_RBT, Bytes(16), out).error, FormatError::WrongFormat);
    HexRecordWriter w(FMT_EXO);
    out.clear();
    uint8_t b = 0;
    // The first address past 24 bits, the reach of S2; the writer refuses it and does not change
    // to S3.
    EXPECT_EQ(w.block(0x1000000, &b, 1, out).error, FormatError::AddressOutOfRange);
    HexRecordWriter intel(FMT_MCS);
    // The first address past 20 bits, the reach of a 16-bit segment times 16.
    EXPECT_EQ(intel.block(0x100000, &b, 1, out).error, FormatError::AddressOutOfRange);
    // Neither refused block left any text behind in out.
    EXPECT_TRUE(out.empty());
}

// Whatever the writers produce, the readers give back the same data at the same addresses.
TEST(FormatsRoundTrip, EveryHexFormat)
{
    // The sizes lie around the edges of a 16-byte record and of 64 KB, where short last records
    // and changes of segment or record type occur.
    struct Case {
        int16_t format;
        size_t size;
    } cases[] = {
        {FMT_MCS, 1},     {FMT_MCS, 17},      {FMT_MCS, 0x1FFB},  {FMT_MCS, 0x20010}, {FMT_MCS, 0x2FFFF},
        {FMT_MCS, 0x40000},  // past 192 KB each further 64 KB gets its own segment record
        {FMT_EXO, 1},     {FMT_EXO, 16},      {FMT_EXO, 0x10010}, {FMT_EXO, 0x30000},
        {FMT_TEK, 1},     {FMT_TEK, 0x1FFB},  {FMT_TEK, 0xFFFF},
    };
    uint32_t seed = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " size " + std::to_string(c.size));
        Bytes image = randomBytes(c.size, seed++);
        std::string file = writeOk(c.format, image);
        LengthResult len = fileLength(file, c.format);
        ASSERT_TRUE(len.status.ok());
        if (c.format == FMT_TEK) {
            uint32_t line = 0;
            EXPECT_EQ(tekChecksumOf(file, line), 1);
            // Tektronix data comes back as one block, so it compares directly; the other two
            // formats give a block per record and go through imageOf.
            BlockPlan p = decodeSingleBlock(FMT_TEK, file, 0);
            ASSERT_TRUE(p.status.ok());
            EXPECT_EQ(p.block.data, image);
            EXPECT_EQ(len.length, c.size);
        } else {
            RecordPlan p = c.format == FMT_MCS ? decodeMcs(file, 0) : decodeExo(file, 0);
            ASSERT_TRUE(p.status.ok()) << p.status.line;
            EXPECT_EQ(imageOf(p), imageOf(image));
            EXPECT_EQ(len.length, c.size - 1);  // a last address
        }
    }
}

}  // namespace
