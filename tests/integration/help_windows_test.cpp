// The logo window and the tool-tip window on their own, over a plain parent frame, offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "app/logo.h"
#include "app/tooltip.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/messages.h"
#include "platform/resource.h"
#include "platform/styles.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/modules.h"

namespace {

class HelpWindows : public testing::Test {
protected:
    void SetUp() override
    {
        platform::res::setModule(&sorvikwResources());
        parent_.Attr.X = 40;
        parent_.Attr.Y = 30;
        parent_.Attr.W = 701;
        parent_.Attr.H = 517;
        ASSERT_TRUE(parent_.Create());
        parent_.Show(SW_SHOWNORMAL);
    }
    void TearDown() override
    {
        platform::resetMessageQueue();
        platform::res::setModule(nullptr);
    }

    TFrameWindow parent_{nullptr, "parent"};
};

TEST_F(HelpWindows, LogoIsItsBitmapWithBordersAndCaptionCentredOverItsParent)
{
    const QImage bitmap = platform::loadBitmap(LOGO_BITMAP_NAME).toImage();
    ASSERT_EQ(bitmap.size(), QSize(323, 200));

    TLogoWindow logo(&parent_, "Sorvik Software Version: 4.30");
    ASSERT_TRUE(logo.Create());
    logo.Show(SW_SHOWNORMAL);

    const TRect r = logo.GetWindowRect();
    EXPECT_EQ(r.Width(), 323 + 2 * GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(r.Height(), 200 + GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION));
    const TRect p = parent_.GetWindowRect();
    EXPECT_EQ(r.left, p.left + p.Width() / 2 - r.Width() / 2);
    EXPECT_EQ(r.top, p.top + p.Height() / 2 - r.Height() / 2);

    // A title bar only: the caption stays, the system menu and the boxes go.
    EXPECT_STREQ(logo.GetCaption(), "Sorvik Software Version: 4.30");
    EXPECT_EQ(logo.Attr.Style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    EXPECT_EQ(logo.Attr.Style & WS_CAPTION, WS_CAPTION);
    const Qt::WindowFlags flags = logo.GetHandle()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // The picture is the bitmap from the client's top-left corner on.
    const QImage shown = logo.GetHandle()->grab().toImage();
    ASSERT_GE(shown.width(), 300);
    ASSERT_GE(shown.height(), 190);
    int differing = 0;
    for (int y = 0; y < shown.height() && y < bitmap.height(); y += 7) {
        for (int x = 0; x < shown.width() && x < bitmap.width(); x += 7) {
            if (shown.pixelColor(x, y).rgb() != bitmap.pixelColor(x, y).rgb())
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

// Bounds of the dark (text) pixels inside a rectangle of an image; empty when there are none.
QRect darkPixels(const QImage& image, const QRect& inside)
{
    QRect bounds;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 100)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST_F(HelpWindows, ToolTipIsYellowWithABorderAndItsTextCentred)
{
    const TFont font("Helvetica", 16, 0, 0, 0, FW_NORMAL);
    struct Case {
        const char* text;
        bool hasText;
    };
    for (const Case& c : {Case{"Program Device", true}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        TToolTipText tip(&parent_, TOOLTIP_ID, "", 20, 30, 0, 0);
        ASSERT_TRUE(tip.Create());
        EXPECT_EQ(tip.Attr.Style & (WS_CHILD | WS_BORDER), unsigned{WS_CHILD | WS_BORDER});
        EXPECT_EQ(tip.Attr.Style & SS_TYPEMASK, unsigned{SS_BLACKFRAME});
        tip.MoveWindow(20, 30, 160, 22);
        tip.SetWindowFont(font.qfont(), false);
        tip.SetWindowText(c.text);
        EXPECT_EQ(tip.GetWindowTextString(), c.text);

        const QImage image = tip.GetHandle()->grab().toImage();
        ASSERT_EQ(image.size(), QSize(160, 22));
        EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::black));
        EXPECT_EQ(QColor(image.pixel(159, 21)), QColor(Qt::black));
        EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(255, 255, 0));
        EXPECT_EQ(QColor(image.pixel(157, 19)), QColor(255, 255, 0));

        const QRect text = darkPixels(image, QRect(1, 1, 158, 20));
        EXPECT_EQ(text.isValid(), c.hasText);
        if (c.hasText) {
            // Centred across: as much yellow left of the text as right of it.
            const int left = text.left() - 1;
            const int right = 158 - text.right();
            EXPECT_LE(std::abs(left - right), 3) << left << " " << right;
        }
    }
}

}  // namespace
