/*
 * Runs bars of small windowless controls: buttons, separators and text fields share one Qt widget,
 * which passes painting, resizing and the pointer to its TGadgetWindow. The window owns the
 * gadgets, lays them out in a row or column, and tracks which button is hovered and which is
 * pressed. A completed click posts WM_COMMAND to the parent window, and hovering sends it
 * menu-select messages for hints. In the other direction, the first idle pass has buttons ask the
 * parent whether their commands are enabled or checked. Painting and hit tests both rely on the
 * Bounds set by the last layout.
 */
#include "platform/gadgets.h"

#include "platform/bitmap.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int kButtonBevel = 3;      // frame around a button's glyph, each side
constexpr int kSeparatorDefault = 6;
constexpr int kTextPad = 2;          // inside a text gadget's border

// Goes by width and height because QRect's own right() is left + width - 1; building it from two
// corners would make it a pixel too large each way.
QRect qrect(const TRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// A disabled button's glyph as desktop toolkits etch it: every pixel that is not the glyph's
// background (its corner colour, the button face) becomes the shadow colour, over a copy in the
// highlight colour one pixel down and right. The glyph's own colours are gone, so a disabled
// command cannot be mistaken for an enabled one.
QPixmap etchedGlyph(const QPixmap& glyph, const QPalette& pal)
{
    const QImage src = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    // Needs a non-empty glyph whose top-left pixel is background; PaintGadget returns before
    // coming here when the glyph is null.
    const QRgb background = src.pixel(0, 0);
    QImage mask(src.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (src.pixel(x, y) != background && qAlpha(src.pixel(x, y)) != 0)
                mask.setPixel(x, y, 0xFF000000);
    // SourceIn keeps the mask's alpha and replaces only its colour, so the fill lands on glyph
    // pixels and nowhere else.
    auto tinted = [&](const QColor& c) {
        QImage t = mask;
        QPainter p(&t);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(t.rect(), c);
        return t;
    };
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The highlight goes first so that the shadow copy covers it where they overlap, leaving light
    // only along lower right edges. Its last row and column fall outside the image and are
    // clipped.
    p.drawImage(1, 1, tinted(pal.color(QPalette::Light)));
    p.drawImage(0, 0, tinted(pal.color(QPalette::Dark)));
    // Painting must have ended before the image is turned into a pixmap.
    p.end();
    return QPixmap::fromImage(out);
}

// An enabler that shows the answer on a button gadget.
class TButtonGadgetEnabler : public TCommandEnabler {
public:
    TButtonGadgetEnabler(UINT id, TWindow* receiver, TButtonGadget& gadget)
        : TCommandEnabler(id, receiver), gadget_(gadget)
    {
    }
    void Enable(bool enable) override
    {
        TCommandEnabler::Enable(enable);
        gadget_.SetEnabled(enable);
    }
    void SetCheck(int state) override
    {
        TCommandEnabler::SetCheck(state);
        // Any state other than Checked and Indeterminate releases the button.
        gadget_.SetButtonState(state == Checked         ? TButtonGadget::Down
                               : state == Indeterminate ? TButtonGadget::Indeterminate
                                                        : TButtonGadget::Up);
    }

private:
    // A plain reference: the enabler must not outlive the gadget. CommandEnable keeps it on the
    // stack for one query.
    TButtonGadget& gadget_;
};

}  // namespace

// The one widget of a gadget window: it forwards painting and the pointer to the window object.
class GadgetBarWidget : public QWidget {
public:
    GadgetBarWidget(TGadgetWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner)
    {
        // Without tracking, Qt reports moves only while a button is held, and hovering would give
        // no hints.
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover, false);
        setAutoFillBackground(true);
        setFont(owner->GetFont().qfont());
    }

    QSize sizeHint() const override
    {
        TSize s = owner_->GetDesiredSize();
        return QSize(s.cx, s.cy);
    }
    // The same as the hint, so that a Qt layout does not squeeze the bar below the room its
    // gadgets ask for.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        owner_->PaintWindow(p);
    }
    void resizeEvent(QResizeEvent*) override { owner_->layoutGadgets({width(), height()}); }
    void mouseMoveEvent(QMouseEvent* e) override { owner_->mouseMoved(point(e)); }
    void leaveEvent(QEvent*) override { owner_->mouseLeft(); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            owner_->mousePressed(point(e));
    }
    // Qt keeps sending the pointer to the widget that took the press, so this also arrives, with a
    // point outside the bar, when the button is let go elsewhere.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            owner_->mouseReleased(point(e));
    }

private:
    static TPoint point(QMouseEvent* e)
    {
        QPoint p = e->position().toPoint();
        return {p.x(), p.y()};
    }
    TGadgetWindow* owner_;
};

// ---------------------------------------------------------------------------------------------

TGadgetWindowFont::TGadgetWindowFont(int pointSize, bool bold, bool italic)
    : TFont("Sans Serif", -std::max(1, (pointSize * 96 + 36) / 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, italic)
{
}

// ---------------------------------------------------------------------------------------------
// TGadget

TGadget::TGadget(int id, TBorderStyle borderStyle) : Id(id), BorderStyle(borderStyle) {}

TGadget::~TGadget() = default;

void TGadget::SetEnabled(bool enabled)
{
    // The enablers repeat their answer at idle time; returning here keeps an unchanged answer from
    // causing a repaint.
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Invalidate();
}

TSize TGadget::GetDesiredSize() const
{
    return {0, 0};
}

// Draws the border only. Text gadgets call this and add their content; buttons replace it
// entirely.
void TGadget::PaintGadget(QPainter& painter) const
{
    const QRect r = qrect(Bounds);
    if (!Window || r.isEmpty())
        return;
    const QPalette pal = Window->GetHandle() ? Window->GetHandle()->palette() : QPalette();
    switch (BorderStyle) {
    case Plain:
        painter.setPen(pal.color(QPalette::WindowText));
        // A one-pixel outline covers one pixel more than the rectangle's width and height, hence
        // the shrink to stay inside Bounds.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case Raised:
        qDrawShadePanel(&painter, r, pal, false, 1);
        break;
    case Recessed:
        qDrawShadePanel(&painter, r, pal, true, 1);
        break;
    case Embossed:
        qDrawShadeRect(&painter, r, pal, true, 1, 0);
        break;
    case None:
        break;
    }
}

void TGadget::Invalidate() const
{
    // A gadget outside a window, or in one without a widget yet, has nothing on screen to refresh.
    if (Window && Window->GetHandle())
        Window->GetHandle()->update(qrect(Bounds));
}

// ---------------------------------------------------------------------------------------------
// TSeparatorGadget

TSeparatorGadget::TSeparatorGadget(int size) : TGadget(0, None), size_(size > 0 ? size : kSeparatorDefault)
{
    SetEnabled(false);
}

TSize TSeparatorGadget::GetDesiredSize() const
{
    // Square, so that the same gap works in a horizontal and a vertical bar.
    return {size_, size_};
}

// ---------------------------------------------------------------------------------------------
// TButtonGadget

TButtonGadget::TButtonGadget(int bmpResId, int id, TType type, bool enabled, TState state, bool /*repeat*/)
    : TGadget(id, Raised), glyph_(platform::loadBitmap(bmpResId)), type_(type), state_(state)
{
    SetEnabled(enabled);
}

void TButtonGadget::SetButtonState(TState state)
{
    if (state_ == state)
        return;
    state_ = state;
    Invalidate();
}

TSize TButtonGadget::GetDesiredSize() const
{
    // A button without a glyph still takes the room of a 16 by 16 one: 16 + 2 * 3 = 22 pixels each
    // way.
    const int w = glyph_.isNull() ? 16 : glyph_.width();
    const int h = glyph_.isNull() ? 16 : glyph_.height();
    return {w + 2 * kButtonBevel, h + 2 * kButtonBevel};
}

void TButtonGadget::PaintGadget(QPainter& painter) const
{
    const QRect r = qrect(Bounds);
    if (!Window || r.isEmpty())
        return;
    const QPalette pal = Window->GetHandle() ? Window->GetHandle()->palette() : QPalette();
    // Looks down either while the mouse holds it or because its lasting state is Down.
    const bool down = pressed_ || state_ == Down;
    const QBrush face = pal.button();
    qDrawWinButton(&painter, r, pal, down, &face);
    if (glyph_.isNull())
        return;
    QPixmap pm = GetEnabled() ? glyph_ : etchedGlyph(glyph_, pal);
    // Centres the glyph: 16 pixels in a 22 pixel button start 3 in. When down, it moves by one
    // pixel along with the face.
    QPoint at(r.left() + (r.width() - glyph_.width()) / 2, r.top() + (r.height() - glyph_.height()) / 2);
    if (down)
        at += QPoint(1, 1);
    painter.drawPixmap(at, pm);
}

void TButtonGadget::MouseEnter()
{
    if (Window)
        Window->SetHintCommand(Id);
}

void TButtonGadget::MouseLeave()
{
    // Sliding off a held button cancels the press for good: coming back does not push it in again,
    // and LButtonUp then finds pressed_ false and sends no command.
    if (pressed_) {
        pressed_ = false;
        Invalidate();
    }
    if (Window)
        Window->SetHintCommand(0);
}

void TButtonGadget::LButtonDown()
{
    if (!GetEnabled())
        return;
    pressed_ = true;
    Invalidate();
}

void TButtonGadget::LButtonUp(bool inside)
{
    // Covers a press that was refused because the button was disabled, and one cancelled by
    // MouseLeave.
    if (!pressed_)
        return;
    pressed_ = false;
    Invalidate();
    if (!inside || !GetEnabled() || !Window)
        return;
    // NonExclusive toggles: Down becomes Up, while Up and Indeterminate become Down. Exclusive
    // goes Down and stays there when clicked again. Other types keep their state.
    if (type_ == NonExclusive)
        SetButtonState(state_ == Down ? Up : Down);
    else if (type_ == Exclusive)
        SetButtonState(Down);
    // Posted, not sent, so that the command is carried out after this mouse event has finished
    // with the gadget.
    if (TWindow* target = Window->GetParentO())
        ::PostMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(Id), 0), 0);
}

void TButtonGadget::CommandEnable()
{
    TWindow* target = Window ? Window->GetParentO() : nullptr;
    if (!target)
        return;
    // The parent answers during the call, through Enable and SetCheck, which change this button
    // directly.
    TButtonGadgetEnabler ce(static_cast<UINT>(Id), target, *this);
    target->EvCommandEnable(ce);
}

// ---------------------------------------------------------------------------------------------
// TTextGadget

TTextGadget::TTextGadget(int id, TBorderStyle borderStyle, TAlign align, unsigned numChars, const char* text)
    : TGadget(id, borderStyle), align_(align), numChars_(numChars), text_(text ? text : "")
{
}

void TTextGadget::SetText(const char* text)
{
    // Null counts as empty text.
    const std::string t = text ? text : "";
    if (t == text_)
        return;
    text_ = t;
    Invalidate();
}

TSize TTextGadget::GetDesiredSize() const
{
    QFontMetrics fm(Window ? Window->GetFont().qfont() : QFont());
    const int border = BorderStyle == None ? 0 : 1;
    // Room for numChars_ characters of average width, so wider text may not fit and is then
    // elided. Border and padding add 2 * (1 + 2) = 6 pixels, or 4 without a border.
    return {static_cast<int>(numChars_) * fm.averageCharWidth() + 2 * (border + kTextPad),
            fm.height() + 2 * (border + kTextPad)};
}

void TTextGadget::PaintGadget(QPainter& painter) const
{
    TGadget::PaintGadget(painter);
    const int inset = (BorderStyle == None ? 0 : 1) + kTextPad;
    // Inset at the sides only; vertically the text is centred over the full height.
    const QRect r = qrect(Bounds).adjusted(inset, 0, -inset, 0);
    if (r.isEmpty())
        return;
    const Qt::Alignment h = align_ == Center ? Qt::AlignHCenter : align_ == Right ? Qt::AlignRight : Qt::AlignLeft;
    // Must come before the eliding below, which measures with the painter's current font.
    painter.setFont(Window ? Window->GetFont().qfont() : QFont());
    if (Window && Window->GetHandle())
        painter.setPen(Window->GetHandle()->palette().color(QPalette::WindowText));
    const QString s = painter.fontMetrics().elidedText(QString::fromLocal8Bit(text_.c_str()), Qt::ElideRight, r.width());
    painter.drawText(r, static_cast<int>(h | Qt::AlignVCenter), s);
}

// ---------------------------------------------------------------------------------------------
// TGadgetWindow

TGadgetWindow::TGadgetWindow(TWindow* parent, TTileDirection direction, TFont* font, TModule* module)
    : TWindow(parent, nullptr, module), direction_(direction), font_(font ? font : new TGadgetWindowFont(10))
{
    Attr.Style |= WS_CHILD | WS_VISIBLE;
}

TGadgetWindow::~TGadgetWindow() = default;

// Takes ownership, so the gadget must come from new and not already be in a bar. Without a
// sibling, Before puts it first and After last; a sibling that is not found also means last.
void TGadgetWindow::Insert(TGadget& gadget, TPlacement placement, TGadget* sibling)
{
    auto pos = gadgets_.end();
    if (sibling) {
        pos = std::find_if(gadgets_.begin(), gadgets_.end(), [sibling](const auto& g) { return g.get() == sibling; });
        if (pos != gadgets_.end() && placement == After)
            ++pos;
    } else if (placement == Before) {
        pos = gadgets_.begin();
    }
    // Set before the layout, because a text gadget measures itself with its window's font.
    gadget.Window = this;
    gadgets_.insert(pos, std::unique_ptr<TGadget>(&gadget));
    LayoutSession();
}

// Hands ownership back to the caller; null if the gadget is not in this bar.
TGadget* TGadgetWindow::Remove(TGadget& gadget)
{
    auto it = std::find_if(gadgets_.begin(), gadgets_.end(), [&](const auto& g) { return g.get() == &gadget; });
    if (it == gadgets_.end())
        return nullptr;
    // Released before the erase, which would otherwise delete it.
    TGadget* g = it->release();
    gadgets_.erase(it);
    g->Window = nullptr;
    // The mouse handlers use these raw pointers later, so neither may keep pointing at a gadget
    // the caller may delete.
    if (hover_ == g)
        hover_ = nullptr;
    if (pressed_ == g)
        pressed_ = nullptr;
    LayoutSession();
    return g;
}

TGadget* TGadgetWindow::FirstGadget() const
{
    return gadgets_.empty() ? nullptr : gadgets_.front().get();
}

TGadget* TGadgetWindow::NextGadget(TGadget& gadget) const
{
    // Written as i + 1 < size because size() - 1 would wrap around on an empty bar. The last
    // gadget, or one not in the bar, gives null.
    for (size_t i = 0; i + 1 < gadgets_.size(); ++i) {
        if (gadgets_[i].get() == &gadget)
            return gadgets_[i + 1].get();
    }
    return nullptr;
}

// Returns the first match. Separators and the status bar's message all have id 0, so that id does
// not single one out.
TGadget* TGadgetWindow::GadgetWithId(int id) const
{
    for (const auto& g : gadgets_) {
        if (g->GetId() == id)
            return g.get();
    }
    return nullptr;
}

TGadget* TGadgetWindow::GadgetFromPoint(const TPoint& point) const
{
    for (const auto& g : gadgets_) {
        if (g->Bounds.Contains(point))
            return g.get();
    }
    return nullptr;
}

QFont TGadgetWindow::GetWindowFont() const
{
    return font_->qfont();
}

void TGadgetWindow::CommandEnable()
{
    for (const auto& g : gadgets_)
        g->CommandEnable();
}

bool TGadgetWindow::IdleAction(long idleCount)
{
    // Only the pass numbered 0 queries the commands; later passes of the same idle period skip it.
    if (idleCount == 0)
        CommandEnable();
    return TWindow::IdleAction(idleCount);
}

// Speaks to the parent as a menu would: a positive id reports a highlighted item, while 0 reports,
// with flags 0xFFFF, that the menu has closed.
void TGadgetWindow::SetHintCommand(int id)
{
    TWindow* target = GetParentO();
    if (!target)
        return;
    if (id > 0) {
        hintId_ = id;
        ::SendMessage(target, WM_MENUSELECT, MAKEWPARAM(static_cast<unsigned>(id), 0), 0);
    } else {
        ::SendMessage(target, WM_MENUSELECT, MAKEWPARAM(static_cast<unsigned>(hintId_), 0xFFFF), 0);
        // Cleared only after the closing message, which still names the command whose hint is
        // ending.
        hintId_ = 0;
    }
    ::SendMessage(target, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(this));
}

TRect TGadgetWindow::Margins() const
{
    // A raised edge along the bar, a little room inside it.
    return direction_ == Horizontal ? TRect(4, 3, 4, 3) : TRect(3, 4, 3, 4);
}

// Lengths add up along the bar and the thickest gadget sets the other dimension. Two 22 pixel
// buttons and a 6 pixel separator in a horizontal bar give 4 + 50 + 4 = 58 by 3 + 22 + 3 = 28.
TSize TGadgetWindow::GetDesiredSize() const
{
    const TRect m = Margins();
    int along = 0, across = 0;
    for (const auto& g : gadgets_) {
        TSize s = g->GetDesiredSize();
        along += direction_ == Horizontal ? s.cx : s.cy;
        across = std::max(across, direction_ == Horizontal ? s.cy : s.cx);
    }
    if (direction_ == Horizontal)
        return {m.left + along + m.right, m.top + across + m.bottom};
    return {m.left + across + m.right, m.top + along + m.bottom};
}

void TGadgetWindow::LayoutSession()
{
    // Before the widget exists there is nothing to lay out; CreateWidget does it then.
    if (QWidget* w = GetHandle()) {
        layoutGadgets({w->width(), w->height()});
        // Tells an enclosing Qt layout that the size hint may have changed.
        w->updateGeometry();
    }
}

// Works in two passes: the first adds up the fixed lengths, the second places the gadgets, with
// the WideAsPossible ones sharing what is left.
void TGadgetWindow::layoutGadgets(const TSize& client)
{
    const TRect m = Margins();
    const bool horizontal = direction_ == Horizontal;
    const int room = horizontal ? client.cx - m.left - m.right : client.cy - m.top - m.bottom;
    const int acrossRoom = horizontal ? client.cy - m.top - m.bottom : client.cx - m.left - m.right;
    int fixed = 0, wide = 0;
    for (const auto& g : gadgets_) {
        if (g->WideAsPossible)
            ++wide;
        else
            fixed += horizontal ? g->GetDesiredSize().cx : g->GetDesiredSize().cy;
    }
    // With a room of 192, 50 of it fixed and two wide gadgets, each gets 142 / 2 = 71; a remainder
    // stays empty at the end. If the fixed ones already overflow, the wide ones get length 0.
    const int extra = wide > 0 ? std::max(0, room - fixed) / wide : 0;
    int at = horizontal ? m.left : m.top;
    for (const auto& g : gadgets_) {
        const TSize s = g->GetDesiredSize();
        int len = g->WideAsPossible ? extra : (horizontal ? s.cx : s.cy);
        // A wide gadget fills the bar's thickness; others keep theirs, capped to the room. With 22
        // pixels across, a 6 pixel separator is offset by (22 - 6) / 2 = 8.
        int thick = g->WideAsPossible ? acrossRoom : std::min(horizontal ? s.cy : s.cx, std::max(acrossRoom, 0));
        // Centre a gadget that is thinner than the bar.
        int offset = std::max(0, (acrossRoom - thick) / 2);
        if (horizontal)
            g->Bounds = TRect(at, m.top + offset, at + len, m.top + offset + thick);
        else
            g->Bounds = TRect(m.left + offset, at, m.left + offset + thick, at + len);
        at += len;
    }
    if (QWidget* w = GetHandle())
        w->update();
}

void TGadgetWindow::PaintWindow(QPainter& painter) const
{
    const QWidget* w = GetHandle();
    if (!w)
        return;
    const QPalette pal = w->palette();
    // A highlight along the top and a shadow along the bottom set the bar off from its neighbours.
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(0, 0, w->width() - 1, 0);
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(0, w->height() - 1, w->width() - 1, w->height() - 1);
    for (const auto& g : gadgets_)
        g->PaintGadget(painter);
}

QWidget* TGadgetWindow::CreateWidget(QWidget* parentWidget)
{
    auto* w = new GadgetBarWidget(this, parentWidget);
    w->resize(w->sizeHint());
    // Qt holds back the resize event of a widget that has not been shown, so the gadgets get their
    // first Bounds here.
    layoutGadgets({w->width(), w->height()});
    return w;
}

void TGadgetWindow::mouseMoved(const TPoint& p)
{
    TGadget* g = GadgetFromPoint(p);
    // hover_ and pressed_ therefore only ever hold buttons; over a separator or text the pointer
    // counts as being on nothing.
    if (g && !dynamic_cast<TButtonGadget*>(g))
        g = nullptr;  // only buttons give hints
    if (g == hover_) {
        return;
    }
    // Leave has to come before enter: the old button's leave ends the hint held in hintId_, and in
    // the other order it would end the new button's hint.
    if (hover_)
        hover_->MouseLeave();
    hover_ = g;
    if (hover_)
        hover_->MouseEnter();
}

void TGadgetWindow::mouseLeft()
{
    if (!hover_)
        return;
    TGadget* g = hover_;
    // Cleared before the call, since MouseLeave sends messages to the parent, whose handlers may
    // come back into this window.
    hover_ = nullptr;
    g->MouseLeave();
}

void TGadgetWindow::mousePressed(const TPoint& p)
{
    // Brings hover_ up to date first, in case no move event preceded the press.
    mouseMoved(p);
    pressed_ = hover_;
    if (pressed_)
        pressed_->LButtonDown();
}

void TGadgetWindow::mouseReleased(const TPoint& p)
{
    TGadget* g = pressed_;
    pressed_ = nullptr;
    // The button that took the press gets the release wherever the pointer is; it decides from the
    // flag whether this was a click.
    if (g)
        g->LButtonUp(g->Bounds.Contains(p));
}

// ---------------------------------------------------------------------------------------------

TControlBar::TControlBar(TWindow* parent, TTileDirection direction, TFont* font, TModule* module)
    : TGadgetWindow(parent, direction, font, module)
{
}

TStatusBar::TStatusBar(TWindow* parent, TGadget::TBorderStyle borderStyle, unsigned /*modeIndicators*/, TFont* font,
                       TModule* module)
    : TGadgetWindow(parent, Horizontal, font, module)
{
    // Keyboard-mode indicators are not offered; the message gadget is the whole bar.
    message_ = new TTextGadget(0, borderStyle, TTextGadget::Left, 10, "");
    // Set before Insert, which already lays out the bar. Insert also passes ownership to the bar,
    // so message_ is only a borrowed pointer.
    message_->WideAsPossible = true;
    Insert(*message_);
}

void TStatusBar::SetHintText(const char* text)
{
    message_->SetText(text);
    // Repaints at once instead of queueing an update, so that the text shows even if the caller
    // stays busy and does not return to the event loop.
    if (QWidget* w = GetHandle(); w && w->isVisible())
        w->repaint(qrect(message_->GetBounds()));
}

void TStatusBar::SetText(const char* text)
{
    SetHintText(text);
}

const char* TStatusBar::GetHintText() const
{
    return message_->GetText();
}
