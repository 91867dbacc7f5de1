// Layout arithmetic of the window layer: dialog units to pixels, the centring rule, and the
// buttons and Esc answer of the system message box.
#include "platform/dialog.h"
#include "platform/dialogunits.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

namespace {

struct UnitCase {
    int du;
    int px;  // 6 pixels per 4 units across, 13 per 8 down, rounded to the nearest (halves away from 0)
    int py;
};

class DialogUnits : public ::testing::TestWithParam<UnitCase> {};

// Both directions are checked from the same number of units, since across and down have different
// ratios.
TEST_P(DialogUnits, ConvertWithTheFixedBaseUnits)
{
    EXPECT_EQ(platform::dialogUnitsToPixelsX(GetParam().du), GetParam().px) << GetParam().du;
    EXPECT_EQ(platform::dialogUnitsToPixelsY(GetParam().du), GetParam().py) << GetParam().du;
}

// Across, 1 unit is 1.5 pixels and gives 2, and -1 gives -2, so halves move away from zero on both
// sides. Down, 50 units are 81.25 and give 81, while 179 are 290.875 and give 291.
INSTANTIATE_TEST_SUITE_P(Table, DialogUnits,
                         ::testing::Values(UnitCase{0, 0, 0}, UnitCase{1, 2, 2}, UnitCase{2, 3, 3}, UnitCase{3, 5, 5},
                                           UnitCase{4, 6, 7}, UnitCase{8, 12, 13}, UnitCase{14, 21, 23},
                                           UnitCase{50, 75, 81}, UnitCase{179, 269, 291}, UnitCase{362, 543, 588},
                                           UnitCase{-1, -2, -2}));

TEST(DialogUnits, RectangleKeepsOriginAndSizeApart)
{
    // 9,12 165x155: the size is converted on its own, not as the difference of converted edges.
    TRect r = platform::mapDialogRect(9, 12, 165, 155);
    // The width of 165 units is 247.5 pixels, rounded to 248. Converting the edges instead would
    // give 261 for the right one, less 14 for the left, a width of 247; the height would likewise
    // be 251 and not 252.
    EXPECT_EQ(r, TRect(14, 20, 14 + 248, 20 + 252));
}

struct CenterCase {
    const char* what;
    TRect parent;
    TRect window;
    TPoint topLeft;
};

class Centring : public ::testing::TestWithParam<CenterCase> {};

// The window's own position plays no part, only its size: the corner is the parent's origin plus
// half the parent's extent less half the window's.
TEST_P(Centring, CentreOnTheParentsCentreKeepingTheSize)
{
    const CenterCase& c = GetParam();
    TRect r = platform::centeredRect(c.parent, c.window);
    EXPECT_EQ(r.TopLeft(), c.topLeft) << c.what;
    EXPECT_EQ(r.Size(), c.window.Size()) << c.what;
}

// Each half is cut on its own before the subtraction: 801 / 2 - 200 / 2 is 400 - 100 = 300. In the
// last case the extent is -5 and its half -2, so the corner is 10 - 2 - 2 = 6; rounding down would
// give 5.
INSTANTIATE_TEST_SUITE_P(
    Table, Centring,
    ::testing::Values(
        CenterCase{"even sizes", {0, 0, 800, 600}, {5, 5, 205, 105}, {300, 250}},
        CenterCase{"odd parent: its half is cut", {0, 0, 801, 601}, {0, 0, 200, 100}, {300, 250}},
        CenterCase{"odd window: its half is cut", {0, 0, 800, 600}, {0, 0, 201, 101}, {300, 250}},
        CenterCase{"parent away from the origin", {100, 40, 300, 140}, {0, 0, 50, 20}, {175, 80}},
        CenterCase{"window larger than its parent goes negative", {-100, -50, 100, 50}, {0, 0, 401, 301},
                   {-200, -150}},
        CenterCase{"a half of a negative extent truncates toward zero", {10, 10, 5, 5}, {0, 0, 4, 4}, {6, 6}}));

struct BoxCase {
    UINT flags;
    std::vector<int> buttons;
    int escape;
};

class MessageBoxButtons : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxButtons, ButtonsAndTheEscAnswer)
{
    // Room for three, the largest number of buttons in the table. The call fills the array from
    // the front and returns how many it used, so only that part is compared.
    int ids[3] = {};
    int n = platform::messageBoxButtons(GetParam().flags, ids);
    EXPECT_EQ(std::vector<int>(ids, ids + n), GetParam().buttons);
    EXPECT_EQ(platform::messageBoxEscapeResult(GetParam().flags), GetParam().escape);
}

// Esc answers IDCANCEL where there is a Cancel button and IDOK where OK is the only one. The
// yes/no and abort/retry/ignore boxes have neither, and 0 means Esc gives no answer there. The
// icon flags don't affect the buttons.
INSTANTIATE_TEST_SUITE_P(Table, MessageBoxButtons,
                         ::testing::Values(BoxCase{MB_OK | MB_ICONSTOP, {IDOK}, IDOK},
                                           BoxCase{MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
                                           BoxCase{MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, 0},
                                           BoxCase{MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
                                           BoxCase{MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL},
                                           BoxCase{MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, 0}));

}  // namespace
