// Bounded copies into fixed text fields: where texts are cut, and that nothing is written past a field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pure/textutil.h"

namespace {

// A field with guard bytes behind it, to see any write past its end.
struct Guarded {
    char field[8];
    char guard[8];
    Guarded()
    {
        memset(field, 'x', sizeof field);
        memset(guard, 'G', sizeof guard);
    }
    bool guardIntact() const { return std::string(guard, sizeof guard) == std::string(8, 'G'); }
};

TEST(TextUtil, CopyCutsAtTheFieldSize)
{
    struct Case {
        const char* src;
        const char* expected;
        bool fit;
    };
    const Case cases[] = {
        {"", "", true},
        {"abc", "abc", true},
        {"abcdefg", "abcdefg", true},   // 7 characters and the NUL: exactly full
        {"abcdefgh", "abcdefg", false}, // one too many
        {"abcdefghijklmnop", "abcdefg", false},
        {nullptr, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src ? c.src : "(null)");
        Guarded g;
        EXPECT_EQ(copyText(g.field, c.src), c.fit);
        EXPECT_STREQ(g.field, c.expected);
        EXPECT_TRUE(g.guardIntact());
    }
}

TEST(TextUtil, AppendFillsUpToTheFieldSize)
{
    struct Case {
        const char* start;
        const char* add;
        const char* expected;
        bool fit;
    };
    const Case cases[] = {
        {"dir", "/a", "dir/a", true},
        {"dir", "/name", "dir/nam", false},
        {"abcdefg", "x", "abcdefg", false},
        {"", "abcdefgh", "abcdefg", false},
        {"ab", nullptr, "ab", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Guarded g;
        copyText(g.field, c.start);
        EXPECT_EQ(appendText(g.field, c.add), c.fit);
        EXPECT_STREQ(g.field, c.expected);
        EXPECT_TRUE(g.guardIntact());
    }
}

TEST(TextUtil, AppendToAnUnterminatedFieldStaysInside)
{
    Guarded g;  // field holds 'x' throughout, no NUL
    EXPECT_FALSE(appendText(g.field, "y"));
    EXPECT_STREQ(g.field, "xxxxxxx");
    EXPECT_TRUE(g.guardIntact());
}

TEST(TextUtil, FormatCutsAtTheFieldSize)
{
    Guarded g;
    EXPECT_TRUE(formatText(g.field, "%04lX", 0xBEEFul));
    EXPECT_STREQ(g.field, "BEEF");
    EXPECT_FALSE(formatText(g.field, "%ld-%s", 123456L, "long"));
    EXPECT_STREQ(g.field, "123456-");
    EXPECT_TRUE(g.guardIntact());
    EXPECT_TRUE(formatText(g.field, nullptr));
    EXPECT_STREQ(g.field, "");
}

TEST(TextUtil, PointerAndSizeForms)
{
    Guarded g;
    EXPECT_FALSE(copyText(g.field, 4, "abcdef"));
    EXPECT_STREQ(g.field, "abc");
    EXPECT_FALSE(formatText(g.field, 3, "%d", 12345));
    EXPECT_STREQ(g.field, "12");
    // A size of 0 writes nothing at all.
    EXPECT_FALSE(copyText(g.field, 0, "a"));
    EXPECT_FALSE(formatText(g.field, 0, "a"));
    EXPECT_STREQ(g.field, "12");
}

}  // namespace
