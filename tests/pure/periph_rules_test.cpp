// The window-free rules of the lot summary, the device-information record, the diagnostics' result
// bytes and the calibration's conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pure/calibration.h"
#include "pure/deviceinfo.h"
#include "pure/diagnostics.h"
#include "pure/lotsummary.h"
#include "resources/msgids.h"

namespace {

// ---- lot summary ----

TEST(LotSummaryPlace, AnEighthInAndSixEighthsInSize)
{
    struct Case {
        int w, h;
        SummaryPlace want;
    };
    // The eighth is cut to a whole number first and the size is six times that result: 1366 / 8
    // gives 170 and 170 * 6 = 1020, while 1366 * 6 / 8 would give 1024. The widths 1366 and 1023
    // catch a change of that order.
    for (const Case& c : {Case{640, 480, {80, 60, 480, 360}}, Case{800, 600, {100, 75, 600, 450}},
                          Case{1366, 768, {170, 96, 1020, 576}}, Case{1023, 767, {127, 95, 762, 570}}}) {
        const SummaryPlace p = summaryPlace(c.w, c.h);
        EXPECT_EQ(p.x, c.want.x) << c.w;
        EXPECT_EQ(p.y, c.want.y) << c.h;
        EXPECT_EQ(p.w, c.want.w) << c.w;
        EXPECT_EQ(p.h, c.want.h) << c.h;
    }
}

TEST(LotSummaryLines, BreaksAtLineEndsAndTildesWithoutEmptyLines)
{
    struct Case {
        const char* info;
        std::vector<std::string> lines;
    };
    // A run of separators counts as one break, so "~~\r\nonly~~" leaves a single line, and a lone
    // CR or LF breaks as the pair does. The list stops at six lines: 7 and 8 of the fifth case are
    // dropped.
    const Case cases[] = {
        {"", {}},
        {"A\r\n\r\nB", {"A", "B"}},
        {"first line~second", {"first line", "second"}},
        {"~~\r\nonly~~", {"only"}},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", {"1", "2", "3", "4", "5", "6"}},
        {"lone\rcr\nlf", {"lone", "cr", "lf"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lotInfoLines(c.info), c.lines) << c.info;
}

// The string table's texts as tests see them: the id itself, so a row's label is recognisable.
std::string idText(int id)
{
    // The title has to be a format with two places, as summaryTexts puts the date and the time
    // into it. The "#" texts carry the id, so swapped labels fail the row test.
    if (id == MSG_SUMMARY_TITLE)
        return "Title    %s - %s";
    if (id == MSG_MASTER_LOADED)
        return "MASTER LOADED";
    return "#" + std::to_string(id);
}

// The text at a place, "" when none.
std::string at(const std::vector<SummaryText>& texts, int x, int y)
{
    // An absent text and an empty one both come back as "", so a check against "" can't tell them
    // apart.
    for (const SummaryText& t : texts)
        if (t.x == x && t.y == y)
            return t.text;
    return "";
}

// Chosen so that the formatting shows: one-digit date and time parts need leading zeros, failCount
// is negative to show its sign kept, and lotInfo breaks into three lines with the blank one
// dropped.
SummaryInputs sampleInputs()
{
    SummaryInputs in;
    in.operationName = "Verify";
    in.device = "ZRS256";
    in.algoVersion = "1.00";
    in.profileName = "LINE3.PRO";
    in.designFile = "TEST.MCS";
    in.fileChecksum = "1A2B";
    in.passCount = 12;
    in.failCount = -1;
    in.operatorName = "Ada";
    in.operatorNumber = "42";
    in.lotNumber = "L-7";
    in.lotInfo = "x\r\n\r\ny~z";
    in.moment = {3, 7, 2027, 9, 5, 4};
    return in;
}

TEST(LotSummaryTexts, EveryRowAtItsPlace)
{
    const auto texts = summaryTexts(sampleInputs(), idText);
    EXPECT_EQ(at(texts, 60, 15), "Title    03/07/2027 - 09:05:04");
    struct Row {
        int y;
        int label;
        const char* value;
    };
    const Row rows[] = {
        {60, MSG_SUMMARY_OPERATION, "Verify"},   {80, MSG_SUMMARY_DEVICE, "ZRS256"},
        {100, MSG_ALGORITHM_VERSION, "1.00"},    {120, MSG_SUMMARY_PROFILE, "LINE3.PRO"},
        {140, MSG_SUMMARY_DESIGN_FILE, "TEST.MCS"}, {160, MSG_SUMMARY_CHECKSUM, "1A2B"},
        {180, MSG_SUMMARY_PASS, "12"},           {200, MSG_SUMMARY_FAIL, "-1"},
        {220, MSG_SUMMARY_OPERATOR_NAME, "Ada"}, {240, MSG_SUMMARY_OPERATOR_NUMBER, "42"},
        {260, MSG_SUMMARY_LOT_NUMBER, "L-7"},    {280, MSG_SUMMARY_LOT_INFO, "x"},
    };
    // The rows lie 20 apart from y = 60 to 280, in three columns: label at x = 10, colon at 200,
    // value at 250.
    for (const Row& r : rows) {
        EXPECT_EQ(at(texts, 10, r.y), idText(r.label)) << r.y;
        EXPECT_EQ(at(texts, 200, r.y), ":") << r.y;
        EXPECT_EQ(at(texts, 250, r.y), r.value) << r.y;
    }
    // Lot information after its first line goes on in the value column, 20 lower each time; three
    // lines leave 340 free.
    EXPECT_EQ(at(texts, 250, 300), "y");
    EXPECT_EQ(at(texts, 250, 320), "z");
    EXPECT_EQ(at(texts, 250, 340), "");
}

TEST(LotSummaryTexts, MasterLoadedStandsForProfileAndDesignFile)
{
    SummaryInputs in = sampleInputs();
    // The profile and design names are still filled in, so this shows the flag taking precedence
    // over them.
    in.masterLoaded = true;
    const auto texts = summaryTexts(in, idText);
    EXPECT_EQ(at(texts, 250, 120), "MASTER LOADED");
    EXPECT_EQ(at(texts, 250, 140), "MASTER LOADED");
    EXPECT_EQ(at(texts, 250, 160), "1A2B");
}

TEST(LotSummaryTexts, EmptyValuesLeaveTheirPlaceBlank)
{
    // Relies on the struct's own initial values. Texts stay blank but a zero count is printed as
    // "0", and the year is padded with blanks to four places where the other parts get zeros.
    SummaryInputs in;
    const auto texts = summaryTexts(in, idText);
    EXPECT_EQ(at(texts, 250, 60), "");
    EXPECT_EQ(at(texts, 250, 180), "0");
    EXPECT_EQ(at(texts, 250, 280), "");
    EXPECT_EQ(at(texts, 60, 15), "Title    00/00/   0 - 00:00:00");
}

// ---- device information ----

TEST(DeviceInfoTexts, NumbersMostSignificantFirstSignatureToItsZero)
{
    struct Case {
        unsigned char record[DEVICE_INFO_SIZE];
        const char* state;
        const char* manufacturer;
        const char* deviceId;
        const char* signature;
    };
    // Byte 0 is the state, bytes 1 to 4 and 5 to 8 are numbers stored low byte first, and the
    // signature starts at byte 9. It ends at a zero or after eight bytes, so "SIGNATUR" has no
    // terminator in the record. Signature bytes from 0x80 up come out as two UTF-8 bytes (0xE9
    // becomes C3 A9). The last literal is split before "1" because the hex escape would otherwise
    // take that digit in.
    const Case cases[] = {
        {{0x03, 0x12, 0x34, 0x56, 0x78, 0x01, 0x02, 0x03, 0x04, 'S', 'I', 'G', 'N', 'A', 'T', 'U', 'R'},
         "03", "78 56 34 12", "04 03 02 01", "SIGNATUR"},
        {{0xAB, 0xFF, 0, 0, 0, 0, 0, 0, 0x80, 'A', 'B', 0, 'C', 'D', 'E', 'F', 'G'}, "AB", "00 00 00 FF", "80 00 00 00", "AB"},
        {{0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'X', 'Y', 0, 0, 0, 0, 0}, "00", "00 00 00 00", "00 00 00 00", ""},
        {{0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xE9, 0xFF, 0x80, '1', 0, 0, 0, 0}, "01", "00 00 00 00", "00 00 00 00", "\xC3\xA9\xC3\xBF\xC2\x80" "1"},
    };
    for (const Case& c : cases) {
        const DeviceInfoTexts t = deviceInfoTexts(c.record);
        EXPECT_STREQ(t.state, c.state);
        EXPECT_STREQ(t.manufacturer, c.manufacturer);
        EXPECT_STREQ(t.deviceId, c.deviceId);
        EXPECT_STREQ(t.signature, c.signature);
    }
}

// ---- diagnostics ----

TEST(DiagnosticResults, MemoryAndPinDriverBytes)
{
    struct Case {
        uint8_t result;
        bool pass;
        int bank;
        int pin;
    };
    // The same byte goes through both functions. 0x21 and 0x24 name banks 0 and 3, 0x25 and 0xE0 a
    // pin-driver message. 0x01 and 0x20 fail with no message from either, so a zero message must
    // not be taken for a pass.
    const Case cases[] = {
        {0x00, true, 0, 0},
        {0x21, false, MSG_RAM_BANK0_FAILED, 0},
        {0x24, false, MSG_RAM_BANK3_FAILED, 0},
        {0x01, false, 0, 0},
        {0x25, false, 0, MSG_LOGIC_LEVEL_FAILED},
        {0xE0, false, 0, MSG_TIE_BACK_FAILED},
        {0x20, false, 0, 0},
    };
    for (const Case& c : cases) {
        const MemoryResult m = memoryResult(c.result);
        EXPECT_EQ(m.pass, c.pass) << int(c.result);
        EXPECT_EQ(m.bankMessage, c.bank) << int(c.result);
        EXPECT_EQ(pinDriverMessage(c.result), c.pin) << int(c.result);
    }
}

// ---- calibration ----

// The value as the readings table computes it, step by step in 32-bit floats.
float stepwise(float v, std::initializer_list<double> factors)
{
    // Each step is narrowed to float before the next, because the results are compared exactly:
    // 2048 with 3 and 30 goes to 1.5 and then to 45 / 4096. Multiplying the factors together first
    // could round differently.
    for (double f : factors)
        v = static_cast<float>(static_cast<double>(v) * f / 4096.0);
    return v;
}

TEST(CalibrationConversion, ChannelFactorsAndRangeBits)
{
    struct Case {
        uint8_t channel;
        uint16_t reading;
        float mA;
    };
    // For CAL_PVPP the low twelve bits are the count, and bits 14, 13 and 12 bring in the factors
    // 3, 30 and 300: 0x4800 is 2048 with bit 14, so 2048 * 3 / 4096 = 1.5. CAL_PVCC takes 1000 and
    // CAL_PVSP 100 without range bits.
    const Case cases[] = {
        {CAL_PVCC, 2048, 500.0f},
        {CAL_PVCC, 0, 0.0f},
        {CAL_PVCC, 4095, stepwise(4095, {1000.0})},
        {CAL_PVSP, 2048, 50.0f},
        {CAL_PVPP, 0x4800, 1.5f},
        {CAL_PVPP, 0x0800, 2048.0f},  // no range bit: the bare count
        {CAL_PVPP, 0x2800, 15.0f},
        {CAL_PVPP, 0x1800, 150.0f},
        {CAL_PVPP, 0x6800, stepwise(2048, {3.0, 30.0})},  // both factors, one after the other
        {CAL_PVPP, 0x7FFF, stepwise(4095, {3.0, 30.0, 300.0})},
        {CAL_PVPP, 0x8800, 2048.0f},  // bit 15 is no range bit
    };
    for (const Case& c : cases)
        EXPECT_EQ(calibrationMilliamps(c.channel, c.reading), c.mA) << int(c.channel) << " " << c.reading;
}

TEST(CalibrationConversion, FirmwareMajorAsPercentDReadsIt)
{
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "12.05" gives 12; text that doesn't start with a number gives 0.
    const std::map<std::string, int> cases = {
        {"3.90", 3}, {"4.00", 4}, {"12.05", 12}, {" 4.30", 4}, {"", 0}, {"x4", 0},
    };
    for (const auto& [text, major] : cases)
        EXPECT_EQ(firmwareMajor(text.c_str()), major) << text;
}

}  // namespace
