// Mapping modes of the device context: the arithmetic that turns device points into logical ones,
// and the isotropic adjustment that keeps one logical unit equally long on both axes.
#include "platform/dc.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::MapState;

namespace {

struct Step {
    enum Kind { Mode, WinExt, VpExt, WinOrg, VpOrg } kind;
    int a = 0, b = 0;
};

struct MapCase {
    std::string name;
    int dpiX, dpiY;
    std::vector<Step> steps;
    TSize wantVp;        // viewport extent after the steps
    TPoint device;       // a device point ...
    TPoint wantLogical;  // ... and where it lands
};

class MapCases : public testing::TestWithParam<MapCase> {};

TEST_P(MapCases, DeviceToLogical)
{
    const MapCase& c = GetParam();
    MapState m(c.dpiX, c.dpiY);
    for (const Step& s : c.steps) {
        switch (s.kind) {
        case Step::Mode: m.setMode(s.a); break;
        case Step::WinExt: m.setWindowExt({s.a, s.b}); break;
        case Step::VpExt: m.setViewportExt({s.a, s.b}); break;
        case Step::WinOrg: m.setWindowOrg({s.a, s.b}); break;
        case Step::VpOrg: m.setViewportOrg({s.a, s.b}); break;
        }
    }
    EXPECT_EQ(m.viewportExt(), c.wantVp);
    EXPECT_EQ(m.toLogical(c.device), c.wantLogical);
    // The transform used for drawing agrees with the point arithmetic.
    QPointF back = m.transform().map(QPointF(c.wantLogical.x, c.wantLogical.y));
    EXPECT_NEAR(back.x(), c.device.x, 1.0);
    EXPECT_NEAR(back.y(), c.device.y, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MapCases,
    testing::Values(
        MapCase{"TextWithOrigins", 96, 96, {{Step::VpOrg, 10, 20}, {Step::WinOrg, 3, 4}}, {1, 1}, {15, 25}, {8, 9}},
        MapCase{"LoMetricYUp", 254, 254, {{Step::Mode, MM_LOMETRIC}}, {254, -254}, {100, 50}, {100, -50}},
        MapCase{"LoEnglishAt96", 96, 96, {{Step::Mode, MM_LOENGLISH}}, {96, -96}, {96, 48}, {100, -50}},
        MapCase{"TwipsAt96", 96, 96, {{Step::Mode, MM_TWIPS}}, {96, -96}, {96, 96}, {1440, -1440}},
        MapCase{"AnisotropicStretch", 96, 96,
                {{Step::Mode, MM_ANISOTROPIC}, {Step::WinExt, 100, 100}, {Step::VpExt, 200, 50}}, {200, 50},
                {50, 50}, {25, 100}},
        // A window of 480 x 360 fitted to a portrait page of 4800 x 6600 (viewport first, then
        // window, as a printout scales a window to the page): the width limits, 10 to 1.
        MapCase{"IsotropicPageFit", 600, 600,
                {{Step::Mode, MM_ISOTROPIC}, {Step::VpExt, 4800, 6600}, {Step::WinExt, 480, 360}}, {4800, 3600},
                {4800, 6600}, {480, 660}},
        // The same, window first: the extents settle the same way.
        MapCase{"IsotropicWindowFirst", 600, 600,
                {{Step::Mode, MM_ISOTROPIC}, {Step::WinExt, 480, 360}, {Step::VpExt, 4800, 6600}}, {4800, 3600},
                {2400, 1800}, {240, 180}},
        // Pixels twice as tall as wide: equal lengths need twice as many pixels down as across.
        MapCase{"IsotropicNonSquarePixels", 300, 600,
                {{Step::Mode, MM_ISOTROPIC}, {Step::WinExt, 100, 100}, {Step::VpExt, 300, 300}}, {150, 300},
                {150, 300}, {100, 100}},
        MapCase{"IsotropicKeepsDirection", 96, 96,
                {{Step::Mode, MM_ISOTROPIC}, {Step::WinExt, 10, 20}, {Step::VpExt, -1000, 1000}}, {-500, 1000},
                {-250, 500}, {5, 10}},
        // Rounding goes half away from zero, on both sides of the origin.
        MapCase{"RoundsHalfAwayFromZero", 96, 96,
                {{Step::Mode, MM_ANISOTROPIC}, {Step::WinExt, 3, 3}, {Step::VpExt, 2, 2}}, {2, 2}, {-1, 1}, {-2, 2}},
        // MM_TEXT takes no extents; a zero extent is refused in any mode.
        MapCase{"TextIgnoresExtents", 96, 96, {{Step::WinExt, 5, 5}, {Step::VpExt, 7, 7}}, {1, 1}, {3, 4}, {3, 4}},
        MapCase{"ZeroExtentRefused", 96, 96,
                {{Step::Mode, MM_ANISOTROPIC}, {Step::WinExt, 2, 2}, {Step::VpExt, 4, 4}, {Step::VpExt, 0, 9}},
                {4, 4}, {8, 8}, {4, 4}},
        // Isotropic starts from the low-metric extents; anisotropic keeps whatever is in force.
        MapCase{"IsotropicStartsLoMetric", 254, 254, {{Step::Mode, MM_ISOTROPIC}}, {254, -254}, {10, 10}, {10, -10}},
        MapCase{"AnisotropicKeepsPrevious", 96, 96,
                {{Step::Mode, MM_LOENGLISH}, {Step::Mode, MM_ANISOTROPIC}}, {96, -96}, {96, 96}, {100, -100}}),
    [](const testing::TestParamInfo<MapCase>& i) { return i.param.name; });

TEST(MapState, UnknownModeChangesNothing)
{
    MapState m;
    m.setMode(MM_LOENGLISH);
    EXPECT_EQ(m.setMode(42), 0);
    EXPECT_EQ(m.mode(), MM_LOENGLISH);
    EXPECT_EQ(m.setMode(MM_TEXT), MM_LOENGLISH);
}

// The context over a painter: conversions, saved state and clipping in logical units.
TEST(TDC, ClipAndConversionFollowTheMapping)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter p(&image);
    TDC dc(p);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 400);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 300);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);

    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    TSize oldWin, oldVp;
    dc.SetWindowExt({100, 100}, &oldWin);
    dc.SetViewportExt({200, 200}, &oldVp);
    EXPECT_EQ(oldWin, TSize(1, 1));
    EXPECT_EQ(oldVp, TSize(1, 1));

    TRect band(0, 0, 400, 300);
    dc.DPtoLP(band);
    EXPECT_EQ(band, TRect(0, 0, 200, 150));

    EXPECT_EQ(dc.IntersectClipRect(TRect(10, 10, 60, 40)), SIMPLEREGION);
    TRect box;
    dc.GetClipBox(box);
    EXPECT_EQ(box, TRect(10, 10, 60, 40));
    // Clipping again outside what is left leaves nothing.
    EXPECT_EQ(dc.IntersectClipRect(TRect(100, 100, 120, 120)), NULLREGION);

    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    TPoint pt(50, 60);
    dc.DPtoLP(&pt);
    EXPECT_EQ(pt, TPoint(50, 60));
    p.end();
}

// Text lands with the top of its cell at the given point, where the mapping puts it.
TEST(TDC, TextOutDrawsBelowItsPoint)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TDC dc(p);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt({100, 50});
    dc.SetViewportExt({200, 100});
    dc.SetBkMode(TRANSPARENT);
    TFont font("Sans Serif", -10);
    dc.SelectObject(font);
    ASSERT_TRUE(dc.TextOut(10, 20, "WWWW"));
    p.end();

    // Device rows above y = 40 (logical 20) stay white; something dark lies below it.
    auto darkInRows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_FALSE(darkInRows(0, 39));
    EXPECT_TRUE(darkInRows(40, 70));
}

}  // namespace
