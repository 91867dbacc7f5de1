// Device contexts over QPainter: the mapping modes with window and viewport origins and extents,
// clipping, text and icon output, fonts and device capabilities, in the window library's terms.
// A window's Paint draws through a TDC, so the same drawing goes to the screen or a printed page.
#pragma once

#include "platform/geometry.h"

#include <QColor>
#include <QFont>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPixmap;
class QPaintDevice;
class QPrinter;
class QWidget;
class TBitmap;
class TIcon;

enum : int {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};

// GetDeviceCaps indices.
enum : int {
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMCOLORS = 24,
    ASPECTX = 40,
    ASPECTY = 42,
    ASPECTXY = 44,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
};

// Region kinds returned by the clipping calls.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

enum : int { TRANSPARENT = 1, OPAQUE = 2 };

enum : int { FW_NORMAL = 400, FW_BOLD = 700 };

constexpr uint32_t SRCCOPY = 0x00CC0020;

// A colour as red, green and blue.
class TColor {
public:
    constexpr TColor() = default;
    constexpr TColor(int r, int g, int b) : r_(r), g_(g), b_(b) {}
    constexpr int Red() const { return r_; }
    constexpr int Green() const { return g_; }
    constexpr int Blue() const { return b_; }
    QColor qcolor() const { return QColor(r_, g_, b_); }
    friend constexpr bool operator==(const TColor&, const TColor&) = default;

    static const TColor Black;
    static const TColor White;
    static const TColor LtGray;
    static const TColor Gray;
    static const TColor LtYellow;  // 255, 255, 0

private:
    int r_ = 0, g_ = 0, b_ = 0;
};

// A logical font. height < 0: the character height in logical units; height > 0: the cell height
// (character plus internal leading); 0: the default size.
class TFont {
public:
    TFont(const char* faceName, int height, int width = 0, int escapement = 0, int orientation = 0,
          int weight = FW_NORMAL, int pitchAndFamily = 0, bool italic = false, bool underline = false,
          bool strikeout = false);
    explicit TFont(const QFont& font) : font_(font) {}
    virtual ~TFont() = default;

    // The Qt font; its pixel size is the height in logical units (96 per inch on the screen).
    const QFont& qfont() const { return font_; }
    int GetHeight() const;

protected:
    QFont font_;
};

// Metrics of the selected font, in logical units.
struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
};

namespace platform {

// The logical-to-device mapping of a device context, kept apart from painting so that its
// arithmetic can be checked on its own. Device resolution matters for the metric, English and
// isotropic modes.
class MapState {
public:
    explicit MapState(int dpiX = 96, int dpiY = 96) : dpiX_(dpiX > 0 ? dpiX : 96), dpiY_(dpiY > 0 ? dpiY : 96) {}

    int mode() const { return mode_; }
    // Returns the previous mode, 0 for an unknown mode (nothing changes then).
    int setMode(int mode);
    // Only the isotropic and anisotropic modes take extents; in the others the call changes nothing
    // and succeeds. A zero extent is refused.
    bool setWindowExt(const TSize& ext);
    bool setViewportExt(const TSize& ext);
    void setWindowOrg(const TPoint& p) { winOrg_ = p; }
    void setViewportOrg(const TPoint& p) { vpOrg_ = p; }

    TSize windowExt() const { return winExt_; }
    TSize viewportExt() const { return vpExt_; }
    TPoint windowOrg() const { return winOrg_; }
    TPoint viewportOrg() const { return vpOrg_; }

    TPoint toDevice(const TPoint& logical) const;
    TPoint toLogical(const TPoint& device) const;
    // Logical to device as a transform.
    QTransform transform() const;

private:
    void fixIsotropic();

    int mode_ = MM_TEXT;
    int dpiX_, dpiY_;
    TPoint winOrg_, vpOrg_;
    TSize winExt_{1, 1}, vpExt_{1, 1};
};

}  // namespace platform

class TDC {
public:
    // Over a painter that someone else began and ends (a window's paint event, a printer job).
    explicit TDC(QPainter& painter);
    TDC(const TDC&) = delete;
    TDC& operator=(const TDC&) = delete;
    virtual ~TDC();

    QPainter* painter() const { return painter_; }

    int SetMapMode(int mode);
    int GetMapMode() const { return map_.mode(); }
    bool SetWindowExt(const TSize& extent, TSize* oldExtent = nullptr);
    bool SetViewportExt(const TSize& extent, TSize* oldExtent = nullptr);
    bool SetWindowOrg(const TPoint& origin, TPoint* oldOrigin = nullptr);
    bool SetViewportOrg(const TPoint& origin, TPoint* oldOrigin = nullptr);
    TSize GetWindowExt() const { return map_.windowExt(); }
    TSize GetViewportExt() const { return map_.viewportExt(); }
    TPoint GetWindowOrg() const { return map_.windowOrg(); }
    TPoint GetViewportOrg() const { return map_.viewportOrg(); }

    bool DPtoLP(TPoint* points, int count = 1) const;
    bool DPtoLP(TRect& rect) const;
    bool LPtoDP(TPoint* points, int count = 1) const;
    bool LPtoDP(TRect& rect) const;

    // Narrows the clip region to the rectangle (logical units); returns the region kind left.
    int IntersectClipRect(const TRect& rect);
    // The clip box in logical units (the whole device when nothing clips).
    int GetClipBox(TRect& rect) const;

    virtual int GetDeviceCaps(int index) const;

    // Text with its top-left corner at (x, y), in the selected font; count -1: up to the NUL.
    bool TextOut(int x, int y, const char* text, int count = -1);
    bool TextOut(const TPoint& p, const char* text, int count = -1) { return TextOut(p.x, p.y, text, count); }
    TSize GetTextExtent(const char* text, int count = -1) const;
    bool GetTextMetrics(TEXTMETRIC& metrics) const;

    // The icon at its standard size of 32 by 32 logical units, top-left at (x, y).
    bool DrawIcon(int x, int y, const TIcon& icon);
    bool DrawIcon(const TPoint& p, const TIcon& icon) { return DrawIcon(p.x, p.y, icon); }

    // Copies from a memory context's selected bitmap.
    bool BitBlt(int x, int y, int w, int h, const TDC& src, int srcX, int srcY, uint32_t rop = SRCCOPY);
    bool BitBlt(const TRect& dst, const TDC& src, const TPoint& srcPos, uint32_t rop = SRCCOPY)
    {
        return BitBlt(dst.left, dst.top, dst.Width(), dst.Height(), src, srcPos.x, srcPos.y, rop);
    }

    void SelectObject(const TFont& font);
    void RestoreFont();
    TColor SetTextColor(const TColor& c);
    TColor SetBkColor(const TColor& c);
    int SetBkMode(int mode);
    bool FillRect(const TRect& rect, const TColor& color);
    bool FrameRect(const TRect& rect, const TColor& color);

    // Saves mapping, font, colours and clip; RestoreDC(-1) brings back the latest save.
    int SaveDC();
    bool RestoreDC(int savedIndex = -1);

protected:
    // For contexts that own their painter: attaches it after construction.
    TDC();
    void attach(QPainter* painter);

    virtual const QPixmap* selectedBitmap() const { return nullptr; }

private:
    void applyTransform();
    void applyFont();

    struct Saved;
    QPainter* painter_ = nullptr;
    QTransform base_;
    platform::MapState map_;
    QFont defaultFont_;
    QFont font_;
    TColor textColor_ = TColor::Black;
    TColor bkColor_ = TColor::White;
    int bkMode_ = OPAQUE;
    std::vector<Saved> saved_;
};

// A context over a printer job: begins the painter on the printer and ends it with the document.
class TPrintDC : public TDC {
public:
    explicit TPrintDC(QPrinter& printer);
    ~TPrintDC() override;

    bool IsOK() const { return ok_; }
    // Moves to a fresh page; the mapping and font stay as they were.
    bool NewPage();
    // Ends the document; false when the printer reported an error.
    bool EndDoc();

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> own_;
    bool ok_ = false;
};

// A source for BitBlt: holds the selected bitmap. It draws nowhere itself.
class TMemoryDC : public TDC {
public:
    TMemoryDC();
    explicit TMemoryDC(const TDC&) : TMemoryDC() {}
    ~TMemoryDC() override;
    void SelectObject(const TBitmap& bitmap);
    using TDC::SelectObject;

protected:
    const QPixmap* selectedBitmap() const override { return bitmap_.get(); }

private:
    std::unique_ptr<QImage> surface_;
    std::unique_ptr<QPainter> own_;
    std::unique_ptr<QPixmap> bitmap_;
};

// A context for measuring text as it would look in a window (font metrics, device capabilities of
// the screen). Qt paints windows only from their paint event, so drawing on it has no effect;
// windows draw in their Paint.
class TClientDC : public TDC {
public:
    explicit TClientDC(QWidget* window = nullptr);
    ~TClientDC() override;
    // Sizes are the screen's.
    int GetDeviceCaps(int index) const override;

private:
    std::unique_ptr<QImage> surface_;
    std::unique_ptr<QPainter> own_;
};

using TScreenDC = TClientDC;
