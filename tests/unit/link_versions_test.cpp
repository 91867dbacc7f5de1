// What the handshake makes of its record, and the rate index the rate command carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "engine/link.h"
#include "pure/versions.h"

TEST(LinkVersions, TextsFromDigitBytes)
{
    struct Case {
        std::array<uint8_t, 4> digits;
        const char* version;    // firmware: always a number
        const char* algorithm;  // empty for a value of 0
    } cases[] = {
        {{0, 4, 3, 0}, "4.30", "4.30"},
        {{0, 0, 0, 0}, "0.00", ""},
        {{1, 2, 0, 5}, "12.05", "12.05"},
        {{0, 0, 0, 1}, "0.01", "0.01"},
        {{9, 9, 9, 9}, "99.99", "99.99"},
        // The programmer's bytes are taken as they come, also past 9.
        {{0, 0, 12, 0}, "1.20", "1.20"},
        {{255, 255, 255, 255}, "2833.05", "2833.05"},
    };
    for (const auto& c : cases) {
        char text[10];
        versionText(c.digits.data(), text, sizeof text);
        EXPECT_STREQ(text, c.version) << c.version;
        std::fill(std::begin(text), std::end(text), 'x');
        algorithmVersionText(c.digits.data(), text, sizeof text);
        EXPECT_STREQ(text, c.algorithm) << c.version;
    }
}

TEST(LinkVersions, RecordSumKeepsLowEightBits)
{
    struct Case {
        std::array<uint8_t, 13> body;
        uint8_t sum;
    } cases[] = {
        {{0x01, 0, 4, 3, 0, 0, 1, 0, 0, 0, 1, 0, 0}, 0x0A},
        {{0}, 0},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xF3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionRecordSum(c.body.data()), c.sum);
}

TEST(LinkBaudIndex, PositionAmongTheFirstSixRates)
{
    struct Case {
        long rate;
        short index;
    } cases[] = {
        {1200, 0}, {2400, 1}, {4800, 2}, {9600, 3}, {19200, 4}, {38400, 5},
        // The two fastest entries of the table are never sent by position.
        {57600, 6}, {115200, 6}, {300, 6}, {-1, 6}, {0, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getBaudIndex(c.rate), c.index) << c.rate;
}
