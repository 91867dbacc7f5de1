/*
 * Draws, measures and maps coordinates for a GDI-style device context on top of a QPainter.
 * MapState holds the window and viewport origins and extents; TDC turns them into the painter's
 * world transform after each change, so drawing calls pass logical coordinates straight to Qt.
 * attach must run before drawing: it binds the painter, takes the resolution from its device and
 * resets the mapping. Fonts, colours and background mode live in TDC itself and are saved and
 * restored in step with the painter's own state. The print, memory and client contexts differ
 * mainly in the surface they open a painter on.
 */
#include "platform/dc.h"
#include "platform/dialogunits.h"

#include "platform/bitmap.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <cstring>

const TColor TColor::Black(0, 0, 0);
const TColor TColor::White(255, 255, 255);
const TColor TColor::LtGray(192, 192, 192);
const TColor TColor::Gray(128, 128, 128);
const TColor TColor::LtYellow(255, 255, 0);

namespace {

// a * b / c rounded half away from zero, in 64 bits so page-sized products cannot overflow.
int mulDiv(int64_t a, int64_t b, int64_t c)
{
    // A zero divisor gives 0 instead of a division fault.
    if (c == 0)
        return 0;
    int64_t n = a * b;
    bool negative = (n < 0) != (c < 0);
    int64_t an = std::llabs(n), ac = std::llabs(c);
    // Rounding works on magnitudes and the sign is put back afterwards, so both directions round
    // alike: -5 * 1 / 2 gives (5 + 1) / 2 = 3, returned as -3.
    int64_t q = (an + ac / 2) / ac;
    return static_cast<int>(negative ? -q : q);
}

int sign(int v)
{
    // Zero counts as positive, so multiplying by the result never yields a zero extent.
    return v < 0 ? -1 : 1;
}

QString textOf(const char* text, int count)
{
    if (!text)
        return {};
    // A negative count means the text ends at its NUL; otherwise no NUL is needed. The count is in
    // bytes of the local encoding, which can be more than the number of characters.
    size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    return QString::fromLocal8Bit(text, static_cast<qsizetype>(n));
}

// The context's font before any selection: a plain sans serif like the system font of a window.
QFont systemFont()
{
    QFont f;
    platform::useSystemSansSerif(f);
    f.setPixelSize(13);
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFont

TFont::TFont(const char* faceName, int height, int width, int /*escapement*/, int /*orientation*/, int weight,
             int /*pitchAndFamily*/, bool italic, bool underline, bool strikeout)
{
    font_ = QFont(QString::fromLatin1(faceName ? faceName : ""));
    font_.setStyleHint(QFont::SansSerif);
    if (platform::isSystemSansSerifName(faceName))
        platform::useSystemSansSerif(font_);
    // A negative height is the character (em) size in pixels and is used directly: -16 gives a
    // pixel size of 16. Zero falls back to the 13 pixels that systemFont uses too.
    if (height < 0) {
        font_.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height asks for the cell (with internal leading): pick the pixel size whose
        // line height comes closest.
        font_.setPixelSize(height);
        // Measured at a trial size first, then scaled: for height 20 with a measured line of 24,
        // 20 * 20 / 24 rounds to 17 pixels.
        QFontMetrics fm(font_);
        if (fm.height() > 0)
            font_.setPixelSize(std::max(1, mulDiv(height, height, fm.height())));
    } else {
        font_.setPixelSize(13);
    }
    // The size must be final before this point, since the stretch is a percentage of the average
    // width at that size: asking for 10 where the font averages 8 gives 125.
    if (width > 0) {
        QFontMetrics fm(font_);
        int avg = fm.averageCharWidth();
        if (avg > 0)
            font_.setStretch(std::clamp(mulDiv(width, 100, avg), 1, 4000));
    }
    // Weights from FW_BOLD up all become Bold and zero or less becomes Normal; only values in
    // between pass to Qt as they are.
    font_.setWeight(weight >= FW_BOLD ? QFont::Bold : weight <= 0 ? QFont::Normal : QFont::Weight(weight));
    font_.setItalic(italic);
    font_.setUnderline(underline);
    font_.setStrikeOut(strikeout);
}

int TFont::GetHeight() const
{
    return QFontMetrics(font_).height();
}

// ---------------------------------------------------------------------------------------------
// MapState

namespace platform {

// Returns the previous mode, or 0 for an unknown one, which leaves everything as it was. The
// origins are not touched by a mode change.
int MapState::setMode(int mode)
{
    const int old = mode_;
    switch (mode) {
    case MM_TEXT:
        // One unit is one pixel, with y growing downwards.
        winExt_ = {1, 1};
        vpExt_ = {1, 1};
        break;
    case MM_LOMETRIC:  // 0.1 mm: 254 units to the inch
    case MM_ISOTROPIC: // starts from the low-metric extents
        winExt_ = {254, 254};
        // The negative y extent makes y grow upwards. At 96 dpi, 254 units span 96 pixels, so
        // logical (254, 254) lands at device (96, -96) with both origins at zero.
        vpExt_ = {dpiX_, -dpiY_};
        break;
    case MM_HIMETRIC:
        winExt_ = {2540, 2540};
        vpExt_ = {dpiX_, -dpiY_};
        break;
    case MM_LOENGLISH:
        winExt_ = {100, 100};
        vpExt_ = {dpiX_, -dpiY_};
        break;
    case MM_HIENGLISH:
        winExt_ = {1000, 1000};
        vpExt_ = {dpiX_, -dpiY_};
        break;
    case MM_TWIPS:
        winExt_ = {1440, 1440};
        vpExt_ = {dpiX_, -dpiY_};
        break;
    case MM_ANISOTROPIC:  // keeps the extents in force
        break;
    default:
        return 0;
    }
    mode_ = mode;
    return old;
}

// Zero extents are refused because both mapping directions divide by an extent. In the fixed modes
// the call succeeds but changes nothing.
bool MapState::setWindowExt(const TSize& ext)
{
    if (ext.cx == 0 || ext.cy == 0)
        return false;
    if (mode_ != MM_ISOTROPIC && mode_ != MM_ANISOTROPIC)
        return true;
    winExt_ = ext;
    // This step can only shorten the viewport extent, never lengthen it again. In isotropic mode,
    // set the window extent first and the viewport extent second, so the fit starts from the full
    // viewport asked for.
    if (mode_ == MM_ISOTROPIC)
        fixIsotropic();
    return true;
}

bool MapState::setViewportExt(const TSize& ext)
{
    if (ext.cx == 0 || ext.cy == 0)
        return false;
    if (mode_ != MM_ISOTROPIC && mode_ != MM_ANISOTROPIC)
        return true;
    vpExt_ = ext;
    if (mode_ == MM_ISOTROPIC)
        fixIsotropic();
    return true;
}

// One logical unit must cover the same physical length on both axes: the axis whose unit came out
// longer gets its viewport extent shortened. Signs (axis directions) stay as they were set.
void MapState::fixIsotropic()
{
    // Magnitudes only, in 64 bits, because the comparison below multiplies three factors.
    const int64_t vx = std::abs(vpExt_.cx), vy = std::abs(vpExt_.cy);
    const int64_t wx = std::abs(winExt_.cx), wy = std::abs(winExt_.cy);
    // Physical length of a unit: x: vx / (wx * dpiX), y: vy / (wy * dpiY). Compare cross-multiplied.
    const int64_t lx = vx * wy * dpiY_;
    const int64_t ly = vy * wx * dpiX_;
    // With equal resolutions, window (100, 100) and viewport (200, 100), the x unit is twice as
    // long, so the x viewport extent drops to 100. The lower bound of 1 keeps toLogical from
    // dividing by zero.
    if (lx > ly) {
        int nx = mulDiv(vy * wx, dpiX_, wy * dpiY_);
        vpExt_.cx = sign(vpExt_.cx) * std::max(1, nx);
    } else if (ly > lx) {
        int ny = mulDiv(vx * wy, dpiY_, wx * dpiX_);
        vpExt_.cy = sign(vpExt_.cy) * std::max(1, ny);
    }
}

// Moves to the window origin, scales, then adds the viewport origin. Results are rounded to whole
// pixels, unlike transform, so a point converted here can differ by a fraction of a pixel from
// where the painter puts it.
TPoint MapState::toDevice(const TPoint& p) const
{
    return {mulDiv(p.x - winOrg_.x, vpExt_.cx, winExt_.cx) + vpOrg_.x,
            mulDiv(p.y - winOrg_.y, vpExt_.cy, winExt_.cy) + vpOrg_.y};
}

// Exact inverse of the toDevice formula apart from rounding: where several pixels share one
// logical unit, or the reverse, a round trip need not return the starting point.
TPoint MapState::toLogical(const TPoint& p) const
{
    return {mulDiv(p.x - vpOrg_.x, winExt_.cx, vpExt_.cx) + winOrg_.x,
            mulDiv(p.y - vpOrg_.y, winExt_.cy, vpExt_.cy) + winOrg_.y};
}

// The same mapping as toDevice in floating point. The origins are folded into the translation:
// logical winOrg_ lands on vpOrg_.
QTransform MapState::transform() const
{
    const double sx = double(vpExt_.cx) / winExt_.cx;
    const double sy = double(vpExt_.cy) / winExt_.cy;
    return QTransform(sx, 0, 0, sy, vpOrg_.x - winOrg_.x * sx, vpOrg_.y - winOrg_.y * sy);
}

}  // namespace platform

// ---------------------------------------------------------------------------------------------
// TDC

struct TDC::Saved {
    platform::MapState map;
    QFont font;
    TColor text, bk;
    int bkMode;
};

// font_ is copied from defaultFont_, so defaultFont_ has to be declared before it in the class.
TDC::TDC() : defaultFont_(systemFont()), font_(defaultFont_) {}

// The painter is borrowed: the caller keeps ownership and must keep it alive while this context is
// used.
TDC::TDC(QPainter& painter) : TDC()
{
    attach(&painter);
}

// Defined here, where Saved is a complete type, because destroying the saved states needs it.
TDC::~TDC() = default;

void TDC::attach(QPainter* painter)
{
    painter_ = painter;
    // A transform the caller has already set is kept as the base, and the logical mapping is
    // applied on top of it. Without this, the first mapping change would wipe it out.
    base_ = painter_->worldTransform();
    QPaintDevice* dev = painter_->device();
    map_ = platform::MapState(dev ? dev->logicalDpiX() : 96, dev ? dev->logicalDpiY() : 96);
    applyTransform();
    applyFont();
}

void TDC::applyTransform()
{
    // Qt applies the left factor first: logical to device units, then the caller's base. It is
    // rebuilt from base_ each time, so repeated changes do not accumulate.
    if (painter_)
        painter_->setWorldTransform(map_.transform() * base_);
}

void TDC::applyFont()
{
    if (painter_)
        painter_->setFont(font_);
}

int TDC::SetMapMode(int mode)
{
    int old = map_.setMode(mode);
    applyTransform();
    return old;
}

bool TDC::SetWindowExt(const TSize& extent, TSize* oldExtent)
{
    // The old extent is handed out even when the new one is then refused.
    if (oldExtent)
        *oldExtent = map_.windowExt();
    bool ok = map_.setWindowExt(extent);
    applyTransform();
    return ok;
}

bool TDC::SetViewportExt(const TSize& extent, TSize* oldExtent)
{
    if (oldExtent)
        *oldExtent = map_.viewportExt();
    bool ok = map_.setViewportExt(extent);
    applyTransform();
    return ok;
}

bool TDC::SetWindowOrg(const TPoint& origin, TPoint* oldOrigin)
{
    if (oldOrigin)
        *oldOrigin = map_.windowOrg();
    map_.setWindowOrg(origin);
    applyTransform();
    return true;
}

bool TDC::SetViewportOrg(const TPoint& origin, TPoint* oldOrigin)
{
    if (oldOrigin)
        *oldOrigin = map_.viewportOrg();
    map_.setViewportOrg(origin);
    applyTransform();
    return true;
}

bool TDC::DPtoLP(TPoint* points, int count) const
{
    if (!points || count < 0)
        return false;
    for (int i = 0; i < count; ++i)
        points[i] = map_.toLogical(points[i]);
    return true;
}

bool TDC::DPtoLP(TRect& rect) const
{
    // The two corners are mapped separately and not reordered. In MM_LOMETRIC at 96 dpi with zero
    // origins, device top 0 and bottom 96 become 0 and -254, so top ends up the larger; normalize
    // before testing for emptiness.
    TPoint a = map_.toLogical(rect.TopLeft()), b = map_.toLogical(rect.BottomRight());
    rect = TRect(a.x, a.y, b.x, b.y);
    return true;
}

bool TDC::LPtoDP(TPoint* points, int count) const
{
    if (!points || count < 0)
        return false;
    for (int i = 0; i < count; ++i)
        points[i] = map_.toDevice(points[i]);
    return true;
}

bool TDC::LPtoDP(TRect& rect) const
{
    TPoint a = map_.toDevice(rect.TopLeft()), b = map_.toDevice(rect.BottomRight());
    rect = TRect(a.x, a.y, b.x, b.y);
    return true;
}

int TDC::IntersectClipRect(const TRect& rect)
{
    if (!painter_)
        return RGN_ERROR;
    TRect r = rect.Normalized();
    QRect q(r.left, r.top, r.Width(), r.Height());
    // The rectangle is in logical units, since the painter's transform applies to clips too. With
    // no clip in force there is nothing to intersect, so the first one is set outright.
    painter_->setClipRect(q, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    return painter_->clipBoundingRect().isEmpty() ? NULLREGION : SIMPLEREGION;
}

int TDC::GetClipBox(TRect& rect) const
{
    if (!painter_)
        return RGN_ERROR;
    // Without a clip the box is the whole device area, mapped back to logical units. It is
    // normalized because an upward y axis swaps top and bottom.
    if (!painter_->hasClipping()) {
        TPoint a = map_.toLogical({0, 0});
        TPoint b = map_.toLogical({GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)});
        rect = TRect(a.x, a.y, b.x, b.y).Normalized();
        return SIMPLEREGION;
    }
    QRectF c = painter_->clipBoundingRect();
    // Rounded outwards, so units that are only partly inside the clip are still included.
    rect = TRect(int(std::floor(c.left())), int(std::floor(c.top())), int(std::ceil(c.right())),
                 int(std::ceil(c.bottom())));
    return rect.IsEmpty() ? NULLREGION : SIMPLEREGION;
}

int TDC::GetDeviceCaps(int index) const
{
    QPaintDevice* dev = painter_ ? painter_->device() : nullptr;
    if (!dev)
        return 0;
    switch (index) {
    case HORZSIZE:
        return dev->widthMM();
    case VERTSIZE:
        return dev->heightMM();
    case HORZRES:
        return dev->width();
    case VERTRES:
        return dev->height();
    case BITSPIXEL:
        return dev->depth();
    case PLANES:
        return 1;
    case NUMCOLORS:
        // Depths of 16 bits and more report -1, and smaller ones the palette size: 8 bits give
        // 256.
        return dev->depth() >= 16 ? -1 : (1 << dev->depth());
    case ASPECTX:
        return dev->logicalDpiX();
    case ASPECTY:
        return dev->logicalDpiY();
    case ASPECTXY: {
        double x = dev->logicalDpiX(), y = dev->logicalDpiY();
        // The diagonal of the two resolutions: 96 by 96 gives 136.
        return int(std::lround(std::sqrt(x * x + y * y)));
    }
    case LOGPIXELSX:
        return dev->logicalDpiX();
    case LOGPIXELSY:
        return dev->logicalDpiY();
    default:
        return 0;
    }
}

bool TDC::TextOut(int x, int y, const char* text, int count)
{
    if (!painter_ || !text)
        return false;
    QString s = textOf(text, count);
    QFontMetrics fm = painter_->fontMetrics();
    if (painter_->hasClipping()) {
        // Leave out the characters that the clip hides completely, so that a page (and the text a
        // reader takes from it) holds only what shows.
        const QRectF clip = painter_->clipBoundingRect();
        // Text hidden entirely by the clip still counts as success, here and when no character is
        // left below.
        if (y + fm.height() <= clip.top() || y >= clip.bottom())
            return true;
        // Characters in [first, last) remain; partly visible ones are kept. With x = 0, seven
        // characters 10 wide and a clip from 25 to 47, first is 2 and last is 5, and drawing
        // starts at x = 20.
        qsizetype first = 0, last = s.size();
        while (first < s.size() && x + fm.horizontalAdvance(s.left(first + 1)) <= clip.left())
            ++first;
        while (last > first && x + fm.horizontalAdvance(s.left(last - 1)) >= clip.right())
            --last;
        if (first >= last)
            return true;
        x += fm.horizontalAdvance(s.left(first));
        s = s.mid(first, last - first);
    }
    // The background is filled only behind the characters that remain, and before they are drawn,
    // or it would cover them.
    if (bkMode_ == OPAQUE)
        painter_->fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), bkColor_.qcolor());
    painter_->setPen(textColor_.qcolor());
    // y is the top of the character cell, while Qt draws from the baseline, hence the ascent.
    painter_->drawText(QPoint(x, y + fm.ascent()), s);
    return true;
}

TSize TDC::GetTextExtent(const char* text, int count) const
{
    if (!painter_)
        return {};
    QFontMetrics fm = painter_->fontMetrics();
    return {fm.horizontalAdvance(textOf(text, count)), fm.height()};
}

bool TDC::GetTextMetrics(TEXTMETRIC& tm) const
{
    if (!painter_)
        return false;
    QFontMetrics fm = painter_->fontMetrics();
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = fm.ascent() + fm.descent();
    // The cell above the characters: what the line height gives beyond the em square.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - painter_->font().pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    tm.tmWeight = painter_->font().bold() ? FW_BOLD : FW_NORMAL;
    return true;
}

bool TDC::DrawIcon(int x, int y, const TIcon& icon)
{
    if (!painter_ || !icon.IsOK())
        return false;
    // Ask for an image as large as it will land on the device, so a page gets the best the file has.
    QRectF target(x, y, 32, 32);
    QRect onDevice = painter_->worldTransform().mapRect(target).toAlignedRect();
    int side = std::max(32, std::max(onDevice.width(), onDevice.height()));
    QPixmap pm = icon.icon().pixmap(side, side);
    // The source is the whole pixmap, whatever size the icon delivered, scaled into 32 by 32
    // logical units.
    painter_->drawPixmap(target, pm, QRectF(pm.rect()));
    return true;
}

bool TDC::BitBlt(int x, int y, int w, int h, const TDC& src, int srcX, int srcY, uint32_t rop)
{
    // Copies from the bitmap selected into src, not from what was drawn on src. The source
    // position is therefore in bitmap pixels and ignores the mapping of src.
    const QPixmap* pm = src.selectedBitmap();
    if (!painter_ || !pm || rop != SRCCOPY)
        return false;
    painter_->drawPixmap(QRect(x, y, w, h), *pm, QRect(srcX, srcY, w, h));
    return true;
}

void TDC::SelectObject(const TFont& font)
{
    font_ = font.qfont();
    applyFont();
}

void TDC::RestoreFont()
{
    // Goes back to the font from construction, not to the one selected before the last.
    font_ = defaultFont_;
    applyFont();
}

TColor TDC::SetTextColor(const TColor& c)
{
    TColor old = textColor_;
    textColor_ = c;
    return old;
}

TColor TDC::SetBkColor(const TColor& c)
{
    TColor old = bkColor_;
    bkColor_ = c;
    return old;
}

int TDC::SetBkMode(int mode)
{
    int old = bkMode_;
    // Unknown modes are ignored; the caller still gets the mode in force.
    if (mode == TRANSPARENT || mode == OPAQUE)
        bkMode_ = mode;
    return old;
}

bool TDC::FillRect(const TRect& rect, const TColor& color)
{
    if (!painter_)
        return false;
    TRect r = rect.Normalized();
    painter_->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), color.qcolor());
    return true;
}

bool TDC::FrameRect(const TRect& rect, const TColor& color)
{
    if (!painter_)
        return false;
    TRect r = rect.Normalized();
    if (r.IsEmpty())
        return false;
    const QColor c = color.qcolor();
    // The border lies inside the rectangle, as right and bottom are exclusive. It is one logical
    // unit thick, so it scales with the mapping.
    painter_->fillRect(QRect(r.left, r.top, r.Width(), 1), c);
    painter_->fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), c);
    painter_->fillRect(QRect(r.left, r.top, 1, r.Height()), c);
    painter_->fillRect(QRect(r.right - 1, r.top, 1, r.Height()), c);
    return true;
}

int TDC::SaveDC()
{
    if (!painter_)
        return 0;
    // The painter's stack and saved_ grow together, one entry each; RestoreDC relies on that
    // pairing. The returned index starts at 1, leaving 0 for failure.
    painter_->save();
    saved_.push_back({map_, font_, textColor_, bkColor_, bkMode_});
    return static_cast<int>(saved_.size());
}

bool TDC::RestoreDC(int savedIndex)
{
    if (!painter_ || saved_.empty())
        return false;
    const int n = static_cast<int>(saved_.size());
    // Negative values count back from the latest save: with three saved, -1 means 3 and -2 means
    // 2.
    const int target = savedIndex < 0 ? n + savedIndex + 1 : savedIndex;
    if (target < 1 || target > n)
        return false;
    // The target itself is popped too, along with everything saved after it: RestoreDC(1) with
    // three saved empties the stack.
    while (static_cast<int>(saved_.size()) >= target) {
        // Copied, because pop_back destroys the entry before its fields are read.
        const Saved s = saved_.back();
        saved_.pop_back();
        painter_->restore();
        map_ = s.map;
        font_ = s.font;
        textColor_ = s.text;
        bkColor_ = s.bk;
        bkMode_ = s.bkMode;
    }
    applyTransform();
    applyFont();
    return true;
}

// ---------------------------------------------------------------------------------------------
// TPrintDC

TPrintDC::TPrintDC(QPrinter& printer) : printer_(printer), own_(std::make_unique<QPainter>())
{
    // Only a painter that started is attached. The printer is held by reference and must outlive
    // this object.
    ok_ = own_->begin(&printer_);
    if (ok_)
        attach(own_.get());
}

TPrintDC::~TPrintDC()
{
    // EndDoc may already have ended the painter, so it is ended here only if still active.
    if (own_->isActive())
        own_->end();
}

bool TPrintDC::NewPage()
{
    return ok_ && printer_.newPage();
}

bool TPrintDC::EndDoc()
{
    if (!own_->isActive())
        return false;
    return own_->end();
}

// ---------------------------------------------------------------------------------------------
// TMemoryDC, TClientDC

TMemoryDC::TMemoryDC() : surface_(std::make_unique<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied))
{
    own_ = std::make_unique<QPainter>(surface_.get());
    attach(own_.get());
}

TMemoryDC::~TMemoryDC()
{
    // Ends painting while the image still exists, whatever order the members are destroyed in.
    own_->end();
}

void TMemoryDC::SelectObject(const TBitmap& bitmap)
{
    // Holds its own QPixmap, which shares its pixels until one side changes, so this is cheap.
    bitmap_ = std::make_unique<QPixmap>(bitmap.pixmap());
}

TClientDC::TClientDC(QWidget* window) : surface_(std::make_unique<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied))
{
    // Measure at the window's resolution, so text metrics match what the window shows.
    const int dpiX = window ? window->logicalDpiX() : 96;
    const int dpiY = window ? window->logicalDpiY() : 96;
    // Must precede attach, which reads the resolution from the image. 96 dpi becomes 3780 dots per
    // metre, which reads back as 96.
    surface_->setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
    surface_->setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
    own_ = std::make_unique<QPainter>(surface_.get());
    attach(own_.get());
}

TClientDC::~TClientDC()
{
    own_->end();
}

int TClientDC::GetDeviceCaps(int index) const
{
    // The surface is a single pixel, so sizes come from the primary screen instead; resolution and
    // depth still come from the surface.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return TDC::GetDeviceCaps(index);
    switch (index) {
    case HORZRES: return screen->geometry().width();
    case VERTRES: return screen->geometry().height();
    case HORZSIZE: return int(std::lround(screen->physicalSize().width()));
    case VERTSIZE: return int(std::lround(screen->physicalSize().height()));
    default: return TDC::GetDeviceCaps(index);
    }
}
