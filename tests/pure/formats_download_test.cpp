// What each design-file format sends into programmer memory: blocks with their memory select,
// address and length fields and data, or the program-file stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pure/records.h"
#include "formats_testutil.h"

using namespace formats;
using formats_test::fixturePath;
using formats_test::readBytes;
using formats_test::toBytes;
using Bytes = std::vector<uint8_t>;

namespace {

struct ExpectedBlock {
    RecordItem::Kind kind;
    uint32_t line;
    uint8_t memorySelect;
    uint32_t address;  // absolute
    Bytes data;
};

constexpr auto SENT = RecordItem::Kind::Block;
constexpr auto NOT_SENT = RecordItem::Kind::NotSent;

void expectItems(const RecordPlan& plan, const std::vector<ExpectedBlock>& want)
{
    ASSERT_EQ(plan.items.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const RecordItem& got = plan.items[i];
        EXPECT_EQ(got.kind, want[i].kind);
        EXPECT_EQ(got.line, want[i].line);
        EXPECT_EQ(got.block.memorySelect, want[i].memorySelect);
        EXPECT_EQ(got.block.address, want[i].address);
        EXPECT_EQ(got.block.length, want[i].data.size());
        EXPECT_EQ(got.block.data, want[i].data);
    }
}

Bytes range(uint8_t from, uint8_t to)
{
    Bytes b;
    for (int v = from; v <= to; ++v)
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

TEST(FormatsDownloadFrames, HeaderSelectsAndSum)
{
    // The algorithm file at 0x4000 with 0x1234 bytes.
    std::string alg(0x1234, '\0');
    for (size_t i = 0; i < alg.size(); ++i)
        alg[i] = static_cast<char>(i * 7);
    BlockPlan p = decodeSingleBlock(FMT_ALG, alg, 0x4000);
    ASSERT_TRUE(p.status.ok());
    auto h = p.block.header().bytes();
    EXPECT_EQ(Bytes(h.begin(), h.end()), (Bytes{0x35, 0x00, 0x00, 0x40, 0x34, 0x12}));
    uint32_t sum = 0;
    for (unsigned char c : alg)
        sum += c;
    EXPECT_EQ(p.block.sum(), static_cast<uint16_t>(sum));
    EXPECT_EQ(p.block.data, toBytes(alg));

    struct Case {
        uint32_t address;
        uint8_t select;
    } cases[] = {{0, MEM_BANK0},        {0xFFFF, MEM_BANK0}, {0x10000, MEM_BANK1},
                 {0x1FFFF, MEM_BANK1}, {0x20000, MEM_BANK2}, {0x3FFFF, MEM_BANK2}};
    for (const auto& c : cases)
        EXPECT_EQ(memorySelectFor(c.address), c.select) << c.address;

    auto rh = makeMemoryBlockHeader(CMD_READ_MEMORY, MEM_BANK2, 0x2ABCD, 0x10).bytes();
    EXPECT_EQ(Bytes(rh.begin(), rh.end()), (Bytes{0x36, 0x01, 0xCD, 0xAB, 0x10, 0x00}));
}

TEST(FormatsDownloadSingleBlock, Formats)
{
    struct Case {
        const char* name;
        int16_t format;
        std::string content;
        uint32_t start;
        uint8_t select;
        uint32_t length;
        Bytes data;
        FormatError error = FormatError::None;
        uint32_t line = 0;
    } cases[] = {
        {"vector file to bank 0 at the low start bits", FMT_ZPD, std::string("\x01\r\n\x00", 4), 0x12345, MEM_BANK0, 4,
         {0x01, 0x0D, 0x0A, 0x00}},
        {"bitstream first bit into bit 0", FMT_RBT, "title\n10000000\n", 0, MEM_BANK0, 1, {0x01}},
        {"bitstream 17 bits send two bytes", FMT_RBT, "0101\n11110000 0000 1111 1\n", 0, MEM_BANK0, 2, {0x0F, 0xF0}},
        {"bitstream title digits are not data", FMT_RBT, "1111111100000000\n00000000\n", 0, MEM_BANK0, 1, {0x00}},
        {"bitstream second header line is data", FMT_RBT, "t\nhdr 11111111\n", 0, MEM_BANK0, 1, {0xFF}},
        {"tektronix back to back, blank line sends nothing", FMT_TEK,
         "/0000030301020306\n\n/00030205040509\r\n/000501060606\n/0000000000\n", 0x100, MEM_BANK0, 6,
         {1, 2, 3, 4, 5, 6}},
        // The header's length describes the bytes sent: both end at the first end record.
        {"tektronix records after the end record are neither sent nor counted", FMT_TEK,
         "/0000030301020306\n/0000000000\n/0100100255555555555555555555555555555555A0\n", 0, MEM_BANK0, 3, {1, 2, 3}},
        {"tektronix count-00 record ends data, sums and length", FMT_TEK,
         "/0000030301020306\n/00000000\n/00030205040509\n", 0, MEM_BANK0, 3, {1, 2, 3}},
        {"tektronix bad record", FMT_TEK, "/0000030301020306\n/00030205040508\n", 0, MEM_BANK0, 5, {},
         FormatError::BadRecord, 2},
        {"tektronix long line", FMT_TEK, "/0000030301020306\n" + std::string(299, '/') + "\n", 0, MEM_BANK0, 0, {},
         FormatError::LineTooLong, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockPlan p = decodeSingleBlock(c.format, c.content, c.start);
        EXPECT_EQ(p.status.error, c.error);
        EXPECT_EQ(p.status.line, c.line);
        if (!p.status.ok()) {
            EXPECT_TRUE(p.block.data.empty());
            continue;
        }
        EXPECT_EQ(p.block.memorySelect, c.select);
        EXPECT_EQ(p.block.address, c.start);
        EXPECT_EQ(p.block.length, c.length);
        EXPECT_EQ(p.block.data, c.data);
        auto h = p.block.header().bytes();
        EXPECT_EQ(h[2] | h[3] << 8, static_cast<int>(c.start & 0xFFFF));
        EXPECT_EQ(h[4] | h[5] << 8, static_cast<int>(c.length & 0xFFFF));
    }
    EXPECT_EQ(decodeSingleBlock(FMT_GTR, "x", 0).status.error, FormatError::WrongFormat);
    EXPECT_EQ(decodeSingleBlock(FMT_MCS, "x", 0).status.error, FormatError::WrongFormat);
}

TEST(FormatsDownloadFixtures, EveryFormatFromDisk)
{
    BlockPlan tek = decodeSingleBlock(FMT_TEK, readBytes(fixturePath("sample.tek")), 0);
    ASSERT_TRUE(tek.status.ok());
    EXPECT_EQ(tek.block.length, 12u);
    EXPECT_EQ(tek.block.data, range(0, 11));

    BlockPlan rbt = decodeSingleBlock(FMT_RBT, readBytes(fixturePath("sample.rbt")), 0);
    ASSERT_TRUE(rbt.status.ok());
    EXPECT_EQ(rbt.block.data, (Bytes{0xFF, 0x00, 0x01}));

    EXPECT_EQ(prgStream(readBytes(fixturePath("sample.prg"))), "PRG header\nline two\n\nlast");

    RecordPlan mcs = decodeMcs(readBytes(fixturePath("sample.mcs")), 0);
    ASSERT_TRUE(mcs.status.ok());
    expectItems(mcs, {{SENT, 2, MEM_BANK0, 0x0, range(0, 15)},
                      {NOT_SENT, 3, MEM_BANK0, 0x10, {}},
                      {SENT, 5, MEM_BANK1, 0x1FFF0, {0xDE, 0xAD, 0xBE, 0xEF}},
                      {SENT, 8, MEM_BANK2, 0x20000, {0xAA, 0xBB, 0xCC}}});
    EXPECT_EQ(mcs.items[2].block.header().addressLow, 0xF0);
    EXPECT_EQ(mcs.items[2].block.header().addressHigh, 0xFF);
    EXPECT_EQ(mcsNotSentTrace(mcs.items[1].block.address), "no download lineCount=0, baseAddress = 00000010");

    // The second file of an append goes at its start address plus each record's own.
    RecordPlan shifted = decodeMcs(readBytes(fixturePath("sample.mcs")), 0x100);
    expectItems(shifted, {{SENT, 2, MEM_BANK0, 0x100, range(0, 15)},
                          {NOT_SENT, 3, MEM_BANK0, 0x110, {}},
                          {SENT, 5, MEM_BANK2, 0x200F0, {0xDE, 0xAD, 0xBE, 0xEF}},
                          {SENT, 8, MEM_BANK2, 0x20100, {0xAA, 0xBB, 0xCC}}});

    RecordPlan exo = decodeExo(readBytes(fixturePath("sample.exo")), 0);
    ASSERT_TRUE(exo.status.ok());
    expectItems(exo, {{SENT, 2, MEM_BANK0, 0x0, range(0x20, 0x2F)},
                      {SENT, 3, MEM_BANK0, 0x100, {}},
                      {SENT, 4, MEM_BANK1, 0x12340, {0x11, 0x22, 0x33, 0x44}},
                      {SENT, 5, MEM_BANK2, 0x21000, {0x55, 0x66, 0x77, 0x88}}});
    EXPECT_EQ(exo.items[1].block.sum(), 0);
}

TEST(FormatsDownloadRecords, IntelRules)
{
    const std::string good = ":0100200011CE\n";
    struct Case {
        const char* name;
        std::string content;
        uint32_t start;
        std::vector<ExpectedBlock> items;
        FormatError error = FormatError::None;
        uint32_t line = 0;
    } cases[] = {
        {"bank edges", ":10FFF000000102030405060708090A0B0C0D0E0F89\n:020000021000EC\n:0100000011EE\n", 0,
         {{SENT, 1, MEM_BANK0, 0xFFF0, range(0, 15)}, {SENT, 3, MEM_BANK1, 0x10000, {0x11}}}},
        {"records after the end record are sent", ":00000001FF\n" + good, 0, {{SENT, 2, MEM_BANK0, 0x20, {0x11}}}},
        {"fifth line bad: the four before are sent", good + good + "; comment\n" + good + ":0100200011CF\n" + good, 0,
         {{SENT, 1, MEM_BANK0, 0x20, {0x11}}, {SENT, 2, MEM_BANK0, 0x20, {0x11}}, {SENT, 4, MEM_BANK0, 0x20, {0x11}}},
         FormatError::BadRecord, 5},
        {"type 04 is a bad record", good + ":020000040001F9\n" + good, 0, {{SENT, 1, MEM_BANK0, 0x20, {0x11}}},
         FormatError::BadRecord, 2},
        {"segment record without four value digits", ":00000002FE\n" + good, 0, {}, FormatError::BadRecord, 1},
        {"long line anywhere refuses the whole file", good + good + std::string(299, 'x') + "\n", 0, {},
         FormatError::LineTooLong, 3},
        {"address field wraps from 0x30000", ":0100100011DE\n", 0x2FFF8, {{SENT, 1, MEM_BANK2, 0x30008, {0x11}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordPlan p = decodeMcs(c.content, c.start);
        EXPECT_EQ(p.status.error, c.error);
        EXPECT_EQ(p.status.line, c.line);
        expectItems(p, c.items);
    }
    RecordPlan wrap = decodeMcs(":0100100011DE\n", 0x2FFF8);
    EXPECT_EQ(wrap.items.at(0).block.header().addressLow, 0x08);
    EXPECT_EQ(wrap.items.at(0).block.header().addressHigh, 0x00);
}

TEST(FormatsDownloadRecords, MotorolaRules)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<ExpectedBlock> items;
        FormatError error = FormatError::None;
        uint32_t line = 0;
    } cases[] = {
        {"records without data are sent empty", "S1030000FC\n", {{SENT, 1, MEM_BANK0, 0, {}}}},
        {"other lines skipped", "S00600004844521B\n\nS1051234A55AB5\nS5030001FB\nS9030000FC\n",
         {{SENT, 3, MEM_BANK0, 0x1234, {0xA5, 0x5A}}}},
        {"S3 address", "S307123456780102E1\n", {{SENT, 1, MEM_BANK2, 0x12345678, {1, 2}}}},
        {"bad record ends it", "S1051234A55AB5\nS1051234A55AB6\nS1030000FC\n", {{SENT, 1, MEM_BANK0, 0x1234, {0xA5, 0x5A}}},
         FormatError::BadRecord, 2},
        {"count too small is a bad record", "S1020000FD\n", {}, FormatError::BadRecord, 1},
        {"long line", "S1030000FC\n" + std::string(300, 'S'), {}, FormatError::LineTooLong, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordPlan p = decodeExo(c.content, 0);
        EXPECT_EQ(p.status.error, c.error);
        EXPECT_EQ(p.status.line, c.line);
        expectItems(p, c.items);
    }
    RecordPlan empty = decodeExo("S1030000FC\n", 0);
    auto h = empty.items.at(0).block.header().bytes();
    EXPECT_EQ(Bytes(h.begin(), h.end()), (Bytes{0x35, MEM_BANK0, 0, 0, 0, 0}));
    EXPECT_EQ(empty.items.at(0).block.sum(), 0);
}

}  // namespace
