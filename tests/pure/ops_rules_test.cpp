// The window-free rules of the device operations: the texts made from reply bytes and the
// decisions of the shared skeleton.
#include <gtest/gtest.h>

#include <string>

#include "pure/oprules.h"

namespace {

TEST(OpsRules, ChecksumTextIsFourUpperCaseDigitsHighByteFirst)
{
    const struct {
        uint8_t low, high;
        const char* text;
    } cases[] = {{0x00, 0x00, "0000"}, {0x0A, 0x00, "000A"}, {0xCD, 0xAB, "ABCD"}, {0xFF, 0xFF, "FFFF"},
                 {0x34, 0x12, "1234"}};
    for (const auto& c : cases) {
        char text[CHECKSUM_TEXT_SIZE];
        checksumText(text, c.low, c.high);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(OpsRules, SignatureKeepsOnlyPrintableCharacters)
{
    // 0x00, 0x7F and 0xC0 become blanks; 0x20 and 0x7E are the edges of what stays.
    const uint8_t bytes[SIGNATURE_LENGTH] = {0x41, 0x00, 0x42, 0x7F, 0x43, 0xC0, 0x44, 0x20};
    char text[SIGNATURE_LENGTH + 1];
    signatureText(bytes, text);
    EXPECT_STREQ(text, "A B C D ");

    const uint8_t edges[SIGNATURE_LENGTH] = {0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, '%', 's'};
    signatureText(edges, text);
    EXPECT_STREQ(text, "  ~   %s");
}

TEST(OpsRules, CountsRestartInHandlerModeOrAfterAnotherOperation)
{
    constexpr short BLANK = 1028;
    constexpr short CHECKSUM = 1025;
    EXPECT_EQ(counterRule(false, BLANK, BLANK), CountRule::Keep);
    EXPECT_EQ(counterRule(false, CHECKSUM, BLANK), CountRule::Restart);
    EXPECT_EQ(counterRule(false, 0, BLANK), CountRule::Restart);
    EXPECT_EQ(counterRule(true, BLANK, BLANK), CountRule::Restart);
}

TEST(OpsRules, OnlyAdapterAndSocketCodesRetry)
{
    for (int code : {22, 39, 50})
        EXPECT_EQ(retryStep(code), ResultStep::Retry) << code;
    for (int code : {0, 1, 21, 23, 38, 40, 49, 51, 56, -802})
        EXPECT_EQ(retryStep(code), ResultStep::GoOn) << code;
}

TEST(OpsRules, PolarityIsTestedOnlyForAChosenSerialPromPolarity)
{
    const struct {
        bool isPld;
        short chosen;
        uint8_t readBack;
        PolarityCheck want;
    } cases[] = {
        {false, 0, 0, PolarityCheck::Pass},      {false, 0, 1, PolarityCheck::Mismatch},
        {false, 1, 1, PolarityCheck::Pass},      {false, 1, 0, PolarityCheck::Mismatch},
        // Compared as a signed byte: 0xFF reads as -1, which is no HIGH choice.
        {false, 1, 0xFF, PolarityCheck::Mismatch}, {false, 2, 1, PolarityCheck::Pass},
        {true, 0, 1, PolarityCheck::Pass},
    };
    for (const auto& c : cases)
        EXPECT_EQ(polarityCheck(c.isPld, c.chosen, c.readBack), c.want)
            << c.isPld << " " << c.chosen << " " << int(c.readBack);
}

}  // namespace
