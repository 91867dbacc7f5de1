/*
 * Puts the window classes on top of Qt widgets: a window object holds attributes, a title and a
 * child list, and its widget exists only between Create and destroyTree. Create builds the widget
 * from Attr, enters it in a widget-to-window registry, runs the stored hooks and calls
 * SetupWindow, which brings up the children and, in frames, sizes and lays out the contents.
 * Messages enter through dispatch, which searches the response table with Find and falls back on
 * DefWindowProc; commands travel along CommandRoute instead. Deleting a window deletes its
 * children too. A shared depth counter tells whether a widget may be deleted at once or must wait
 * for Qt to return.
 */
#include "platform/window.h"

#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/instance.h"
#include "platform/messages.h"
#include "platform/observer.h"
#include "platform/system.h"
#include "platform/windowwidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Entries are added by Create and removed by destroyTree, or by the destroyed signal when Qt
// deletes the widget first. The pointers serve as keys only.
std::unordered_map<const QWidget*, TWindow*>& registry()
{
    static std::unordered_map<const QWidget*, TWindow*> r;
    return r;
}

Qt::CursorShape cursorShape(int id)
{
    switch (id) {
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

namespace platform {

// Counts the Qt callbacks that are running owner code at this moment. It is handed out by
// reference so that a callback can raise it on entry and lower it on return; deleteWidget reads
// it.
int& qtCallbackDepth()
{
    static int depth = 0;
    return depth;
}

void deleteWidget(QWidget* widget)
{
    if (!widget)
        return;
    // Inside a callback Qt still uses the widget after our code returns, so deleting it here would
    // pull it from under Qt. It is hidden at once and freed later by the event loop.
    if (qtCallbackDepth() > 0) {
        widget->hide();
        widget->deleteLater();
    } else {
        delete widget;
    }
}

bool isChildStyle(uint32_t style) { return (style & WS_CHILD) != 0; }

void raiseWindow(QWidget* w)
{
    // The platform name is asked for once, at the first call. On the offscreen platform top-level
    // windows are not raised, while child widgets still are.
    static const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (w && (!headless || !w->isWindow()))
        w->raise();
}

Qt::WindowFlags topLevelFlags(uint32_t style, bool dialog)
{
    // CustomizeWindowHint switches off Qt's default decorations, so the window gets just the title
    // bar and buttons that the style bits below ask for.
    Qt::WindowFlags f = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    // The whole mask is compared, so a style holding only part of the WS_CAPTION bits gets no
    // title bar.
    if ((style & WS_CAPTION) == WS_CAPTION)
        f |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // The minimize and maximize buttons need the system menu bit as well as their own, and a
    // dialog gets neither.
    if (!dialog && (style & WS_MINIMIZEBOX) && (style & WS_SYSMENU))
        f |= Qt::WindowMinimizeButtonHint;
    if (!dialog && (style & WS_MAXIMIZEBOX) && (style & WS_SYSMENU))
        f |= Qt::WindowMaximizeButtonHint;
    return f;
}

void paintThroughOwner(TWindow* owner, QWidget* widget, QPaintEvent* event)
{
    if (!owner)
        return;
    QPainter painter(widget);
    TDC dc(painter);
    QRect r = event->rect();
    // QRect::right() and bottom() name the last pixel inside, whereas TRect ends one past it. A 10
    // pixel wide area at 0 has right() 9 and becomes 0 to 10.
    TRect rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    // While Paint runs, a handler that destroys a window must not free a widget that Qt is
    // painting; the raised depth makes deleteWidget defer it.
    ++qtCallbackDepth();
    owner->Paint(dc, true, rect);
    --qtCallbackDepth();
}

void closeBoxPressed(TWindow* owner)
{
    // The close is posted, not carried out here, so the window goes when the queue is dispatched
    // and not inside Qt's own close event. Without WS_SYSMENU the request is dropped.
    if (owner && (owner->Attr.Style & WS_SYSMENU))
        ::PostMessage(owner, WM_CLOSE);
}

WindowWidget::WindowWidget(TWindow* owner, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), owner_(owner)
{
}

void WindowWidget::paintEvent(QPaintEvent* event) { paintThroughOwner(owner_, this, event); }

void WindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (owner_)
        platform_WindowAccess::sizeChanged(*owner_);
}

void WindowWidget::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from hiding the window by itself. Whether it closes is settled
    // later, when the posted WM_CLOSE is handled.
    event->ignore();
    closeBoxPressed(owner_);
}

}  // namespace platform

// ---------------------------------------------------------------------------------------------
// TWindow

TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
    : Title(title ? title : ""), module_(module ? module : GetApplicationObject())
{
    // A window with a parent starts as a visible child, one without as an overlapped top-level
    // window. Callers may change Attr until Create, which is what reads it to make the widget.
    Attr.Style = parent ? (WS_CHILD | WS_VISIBLE) : WS_OVERLAPPEDWINDOW;
    if (parent)
        parent->addChild(this);
}

TWindow::~TWindow()
{
    // The destructor of each child calls removeChild on this window, which shortens children_, so
    // the loop below takes the last entry until none is left.
    destroying_ = true;
    // Children first: each leaves our list as it goes.
    while (!children_.empty()) {
        TWindow* c = children_.back();
        delete c;
    }
    if (IsWindow())
        destroyTree();
    // destroyTree releases the modal state only for a window that has a widget; this covers one
    // that has none.
    if (GetSysModalWindow() == this)
        SetSysModalWindow(nullptr);
    // Queued messages name their target by address, so this has to happen while the object still
    // exists.
    platform::dropMessagesFor(this);
    if (parent_)
        parent_->removeChild(this);
}

// Appends without looking for a former parent. The child must already be off any other list, as
// SetParent sees to, or two parents would both delete it.
void TWindow::addChild(TWindow* child)
{
    child->parent_ = this;
    children_.push_back(child);
}

void TWindow::removeChild(TWindow* child)
{
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    if (child->parent_ == this)
        child->parent_ = nullptr;
}

void TWindow::SetParent(TWindow* newParent)
{
    if (newParent == parent_)
        return;
    if (parent_)
        parent_->removeChild(this);
    if (newParent)
        newParent->addChild(this);
    // Qt hides a widget when its parent changes, so a visible window has to be shown again by the
    // caller. The one-argument setParent clears the window flags, which suits a child; a top-level
    // window passes its flags along, or it would end up embedded in the new parent.
    if (IsWindow()) {
        QWidget* w = widget_.data();
        QWidget* pw = newParent ? newParent->GetHandle() : nullptr;
        if (platform::isChildStyle(Attr.Style))
            w->setParent(pw);
        else
            w->setParent(pw, w->windowFlags());
    }
}

bool TWindow::IsWindow() const { return !widget_.isNull(); }

// Climbs from the given widget to the nearest registered one, so an inner widget that has no
// TWindow of its own resolves to the window around it. Null in gives null out.
TWindow* TWindow::fromWidget(const QWidget* widget)
{
    auto& r = registry();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = r.find(w);
        if (it != r.end())
            return it->second;
    }
    return nullptr;
}

TApplication* TWindow::GetApplication() const { return GetApplicationObject(); }

// Looks at direct children only; with duplicate ids the earliest added wins.
TWindow* TWindow::ChildWithId(int id) const
{
    for (TWindow* c : children_)
        if (c->Attr.Id == id)
            return c;
    return nullptr;
}

// Climbs only through child-style windows, so an owned dialog or frame is its own top level
// although it has a parent.
TWindow* TWindow::GetTopLevel()
{
    TWindow* w = this;
    while (w->parent_ && platform::isChildStyle(w->Attr.Style))
        w = w->parent_;
    return w;
}

// With a widget present the function runs right away. Otherwise Create runs it once, after
// WidgetCreated and before SetupWindow, so fn may rely on widget_ being set.
void TWindow::AddCreateHook(std::function<void()> fn)
{
    if (IsWindow())
        fn();
    else
        createHooks_.push_back(std::move(fn));
}

QWidget* TWindow::CreateWidget(QWidget* parentWidget)
{
    if (platform::isChildStyle(Attr.Style))
        return new platform::WindowWidget(this, parentWidget);
    return new platform::WindowWidget(this, parentWidget, platform::topLevelFlags(Attr.Style, false));
}

// The space between the outer window rectangle and the widget, which covers only the area inside
// the frame. With 1 pixel borders and a 20 pixel caption this is left 1, top 21, right 1, bottom
// 1. A menu bar is not counted, since it lies inside the widget.
TRect TWindow::NonClientMargins() const
{
    if (platform::isChildStyle(Attr.Style))
        return {};
    int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    int top = by + ((Attr.Style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0);
    return {bx, top, bx, by};
}

bool TWindow::Create()
{
    if (IsWindow())
        return true;
    platform::installInputWatch();
    bool child = platform::isChildStyle(Attr.Style);
    // A child needs its parent's widget to live in, so creating it before the parent fails with no
    // change made; the parent's SetupWindow creates it later.
    QWidget* pw = parent_ ? parent_->GetHandle() : nullptr;
    if (child && !pw)
        return false;
    QWidget* w = CreateWidget(pw);
    if (!w)
        return false;
    widget_ = w;
    registry()[w] = this;
    platform::watchKeysOf(w);
    // Covers a widget deleted by Qt, for instance together with its parent widget: without this a
    // stale address would stay in the registry. The pointer is used as a key and not followed, as
    // the widget is already being destroyed.
    QObject::connect(w, &QObject::destroyed, [w]() { registry().erase(w); });

    if (fontSet_)
        w->setFont(font_);
    if (cursorId_)
        w->setCursor(cursorShape(cursorId_));
    if (Attr.Style & WS_DISABLED)
        w->setEnabled(false);
    if (!child)
        w->setWindowTitle(QString::fromStdString(Title));

    // Geometry from the attributes.
    if (child) {
        int x = Attr.X == CW_USEDEFAULT ? 0 : Attr.X;
        int y = Attr.Y == CW_USEDEFAULT ? 0 : Attr.Y;
        // A widget without a size hint reports -1, which the max turns into 0. The position is
        // relative to the parent's client area: y 10 under an inset of 20 places the widget at 30.
        QSize hint = w->sizeHint();
        int cw = Attr.W == CW_USEDEFAULT ? std::max(hint.width(), 0) : Attr.W;
        int ch = Attr.H == CW_USEDEFAULT ? std::max(hint.height(), 0) : Attr.H;
        int inset = parent_ ? parent_->ClientTopInset() : 0;
        w->setGeometry(x, y + inset, std::max(cw, 0), std::max(ch, 0));
    } else if (Attr.W != CW_USEDEFAULT && Attr.H != CW_USEDEFAULT) {
        int x = Attr.X == CW_USEDEFAULT ? 0 : Attr.X;
        int y = Attr.Y == CW_USEDEFAULT ? 0 : Attr.Y;
        // Attr.W and Attr.H of a top-level window measure the outer window, so the margins are
        // taken off before the widget is sized.
        applyOuterGeometry({x, y, x + Attr.W, y + Attr.H});
    } else if (Attr.X != CW_USEDEFAULT && Attr.Y != CW_USEDEFAULT) {
        // Only a position was given: the widget is moved in by the margins so that the outer
        // corner lands on Attr.X and Attr.Y, and its size is left as it is.
        TRect nc = NonClientMargins();
        w->move(Attr.X + nc.left, Attr.Y + nc.top);
    }

    if (!WidgetCreated()) {
        destroyTree();
        return false;
    }
    // The list is taken over before the hooks run. A moved-from vector may hold anything, so it is
    // cleared explicitly.
    auto hooks = std::move(createHooks_);
    createHooks_.clear();
    for (auto& h : hooks)
        h();
    SetupWindow();
    // SetupWindow may be overridden and may destroy the window again, so the widget is checked
    // once more before it is shown.
    if (!IsWindow())
        return false;
    if (child) {
        if (Attr.Style & WS_VISIBLE)
            w->show();
        else
            w->hide();
    } else if (Attr.Style & WS_VISIBLE) {
        // Showing comes last, when geometry and children are in place. Top-level windows go
        // through Show so that they are also raised, activated and, for dialogs, noted.
        Show(SW_SHOWNORMAL);
    }
    return true;
}

void TWindow::SetupWindow()
{
    // Children that are parts of this window come up with it; owned top-level windows (dialogs,
    // other frames) and aliases of template controls wait for their own creation.
    std::vector<TWindow*> kids = children_;
    // The loop runs over a copy, because creating a child can add to or remove from children_.
    for (TWindow* c : kids) {
        if (c->IsWindow() || !platform::isChildStyle(c->Attr.Style))
            continue;
        if (auto* ctl = dynamic_cast<TControl*>(c); ctl && ctl->IsAlias())
            continue;
        // The result is not looked at: a child that cannot be created does not stop the parent
        // from coming up.
        c->Create();
    }
}

void TWindow::destroyTree()
{
    if (!IsWindow())
        return;
    // Cleanup runs while this window and its children still have their widgets, so it can still
    // read from them.
    CleanupWindow();
    for (TWindow* c : std::vector<TWindow*>(children_))
        c->destroyTree();
    // Letting go of widget_ first makes IsWindow false, so a nested call to destroyTree during the
    // rest returns at once. The TWindow object itself stays, and Create can give it a new widget.
    QWidget* w = widget_.data();
    widget_.clear();
    // Released after the widget is let go of, so that nothing is shown again on the way out.
    if (GetSysModalWindow() == this)
        SetSysModalWindow(nullptr);
    if (w) {
        registry().erase(w);
        // The widget can outlive this call when its deletion is deferred, so it is cut off from
        // its owner and its signals before it is handed to deleteWidget.
        if (auto* ww = dynamic_cast<platform::OwnedWidget*>(w))
            ww->detach();
        QObject::disconnect(w, nullptr, nullptr, nullptr);
        platform::deleteWidget(w);
    }
}

void TWindow::Destroy(int) { destroyTree(); }

void TWindow::CloseWindow(int retVal)
{
    if (CanClose())
        Destroy(retVal);
}

void TWindow::EvClose() { CloseWindow(0); }

// ---- display ----

bool TWindow::Show(int cmdShow)
{
    // Returns whether the window was visible before the call, not whether the call worked; without
    // a widget it returns false and leaves Attr.Style alone. Minimizing and maximizing apply to
    // top-level windows only, and a child asked for either is simply shown.
    QWidget* w = GetHandle();
    if (!w)
        return false;
    bool was = w->isVisible();
    bool top = w->isWindow();
    switch (cmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: top ? w->showMinimized() : w->show(); break;
    case SW_SHOWMAXIMIZED: top ? w->showMaximized() : w->show(); break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: w->show(); break;
    default:
        if (top) {
            w->showNormal();
            platform::raiseWindow(w);
            w->activateWindow();
        } else {
            w->show();
        }
        break;
    }
    // The style bit follows the last request, so a later Create of the same object shows or hides
    // it accordingly.
    if (cmdShow != SW_HIDE)
        Attr.Style |= WS_VISIBLE;
    else
        Attr.Style &= ~WS_VISIBLE;
    if (cmdShow != SW_HIDE && IsDialog())
        platform::noteDialogShown(static_cast<TDialog*>(this));
    return was;
}

bool TWindow::IsWindowVisible() const { return IsWindow() && widget_->isVisible(); }

bool TWindow::EnableWindow(bool enable)
{
    // Returns the former disabled state. Without a widget it comes from the style bit; with one it
    // comes from Qt, where a widget inside a disabled parent also counts as disabled.
    bool wasDisabled = (Attr.Style & WS_DISABLED) != 0;
    if (enable)
        Attr.Style &= ~WS_DISABLED;
    else
        Attr.Style |= WS_DISABLED;
    if (IsWindow()) {
        wasDisabled = !widget_->isEnabled();
        widget_->setEnabled(enable);
    }
    return wasDisabled;
}

bool TWindow::IsWindowEnabled() const { return IsWindow() ? widget_->isEnabled() : !(Attr.Style & WS_DISABLED); }

void TWindow::Invalidate(bool)
{
    if (IsWindow())
        widget_->update();
}

void TWindow::InvalidateRect(const TRect& r, bool)
{
    // The rectangle is in client coordinates, which begin below ClientTopInset, so it is moved
    // down to widget coordinates.
    if (IsWindow())
        widget_->update(QRect(r.left, r.top + ClientTopInset(), r.Width(), r.Height()));
}

void TWindow::UpdateWindow()
{
    // repaint paints before it returns, whereas the update used by Invalidate only schedules a
    // paint.
    if (IsWindow())
        widget_->repaint();
}

void TWindow::Paint(TDC&, bool, TRect&) {}

void TWindow::SetBkgndColor(const TColor& color)
{
    QColor c = color.qcolor();
    // The colour is captured by value, so the hook can run long after the caller's TColor is gone.
    // Qt fills a plain child widget with its palette colour only when autoFillBackground is on.
    AddCreateHook([this, c]() {
        QPalette p = widget_->palette();
        p.setColor(QPalette::Window, c);
        widget_->setPalette(p);
        widget_->setAutoFillBackground(true);
    });
}

// ---- text ----

void TWindow::SetCaption(const char* title) { SetWindowText(title ? title : ""); }

void TWindow::SetWindowText(const char* text)
{
    // Title holds the text with or without a widget; Create uses it for a top-level window made
    // later. Embedded widgets have no title bar to update.
    Title = text ? text : "";
    if (IsWindow() && widget_->isWindow())
        widget_->setWindowTitle(QString::fromStdString(Title));
}

std::string TWindow::GetWindowTextString() const { return Title; }

int TWindow::GetWindowText(char* buf, int maxChars) const
{
    if (!buf || maxChars <= 0)
        return 0;
    std::string t = GetWindowTextString();
    // One byte is kept for the terminator: "ABCDEF" into a buffer of 4 stores "ABC" and returns 3.
    size_t n = std::min(t.size(), static_cast<size_t>(maxChars - 1));
    std::memcpy(buf, t.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

// ---- geometry ----

TRect TWindow::GetClientRect() const
{
    if (!IsWindow())
        return {};
    // Client coordinates start at 0,0 below the inset: a widget 300 high with an inset of 20 has a
    // client bottom of 280.
    int inset = ClientTopInset();
    return {0, 0, widget_->width(), std::max(widget_->height() - inset, 0)};
}

TRect TWindow::GetWindowRect() const
{
    if (!IsWindow())
        return {};
    QWidget* w = widget_.data();
    // Adds the margins back to the widget's geometry, the reverse of applyOuterGeometry. Left plus
    // width is used because QRect::right() would be one pixel short.
    if (w->isWindow()) {
        QRect g = w->geometry();
        TRect nc = NonClientMargins();
        return {g.left() - nc.left, g.top() - nc.top, g.left() + g.width() + nc.right,
                g.top() + g.height() + nc.bottom};
    }
    QPoint p = w->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y(), p.x() + w->width(), p.y() + w->height()};
}

void TWindow::ClientToScreen(TPoint& p) const
{
    if (!IsWindow())
        return;
    QPoint g = widget_->mapToGlobal(QPoint(p.x, p.y + ClientTopInset()));
    p = {g.x(), g.y()};
}

void TWindow::ScreenToClient(TPoint& p) const
{
    if (!IsWindow())
        return;
    QPoint l = widget_->mapFromGlobal(QPoint(p.x, p.y));
    p = {l.x(), l.y() - ClientTopInset()};
}

void TWindow::applyOuterGeometry(const TRect& outer)
{
    QWidget* w = widget_.data();
    if (!w)
        return;
    TRect nc = NonClientMargins();
    // With margins 1, 21, 1, 1 an outer size of 200 by 100 at 0,0 gives a widget of 198 by 78 at
    // 1,21. A size smaller than the margins becomes 0 instead of negative.
    int cw = std::max(outer.Width() - nc.left - nc.right, 0);
    int ch = std::max(outer.Height() - nc.top - nc.bottom, 0);
    w->setGeometry(outer.left + nc.left, outer.top + nc.top, cw, ch);
}

bool TWindow::MoveWindow(int x, int y, int w, int h, bool repaint)
{
    // The wish is stored first, so a window without a widget gets this geometry from Create.
    Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
    if (!IsWindow())
        return true;
    if (widget_->isWindow()) {
        applyOuterGeometry({x, y, x + w, y + h});
    } else {
        int inset = parent_ ? parent_->ClientTopInset() : 0;
        widget_->setGeometry(x, y + inset, std::max(w, 0), std::max(h, 0));
    }
    if (repaint)
        widget_->repaint();
    return true;
}

bool TWindow::SetWindowPos(TWindow* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!IsWindow())
        return false;
    TRect r = GetWindowRect();
    // MoveWindow takes a child's position in the parent's client coordinates, but GetWindowRect
    // gives screen coordinates. Without this step a call that only changes the size would also
    // shift the child.
    if (!widget_->isWindow() && parent_) {
        TPoint tl = r.TopLeft();
        parent_->ScreenToClient(tl);
        r = TRect(tl, r.Size());
    }
    if (!(flags & SWP_NOMOVE))
        r = TRect(TPoint(x, y), r.Size());
    if (!(flags & SWP_NOSIZE))
        r = TRect(r.TopLeft(), TSize(cx, cy));
    if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE))
        MoveWindow(r, !(flags & SWP_NOREDRAW));
    // Only a null insertAfter changes the stacking order, by raising the window; with any other
    // value the order stays as it was.
    if (!(flags & SWP_NOZORDER) && !insertAfter)
        platform::raiseWindow(widget_);
    if (flags & SWP_SHOWWINDOW)
        Show((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        Show(SW_HIDE);
    return true;
}

// ---- focus, cursor, font ----

TWindow* TWindow::SetFocus()
{
    // Read before the focus moves, since it is the return value.
    TWindow* previous = GetFocus();
    if (IsWindow()) {
        // Qt gives a widget the keyboard focus only while its window is active, so a top-level
        // window is activated first.
        if (widget_->isWindow())
            widget_->activateWindow();
        widget_->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

bool TWindow::IsActiveWindow() const { return IsWindow() && widget_->isActiveWindow(); }

void TWindow::BringWindowToTop()
{
    if (IsWindow()) {
        platform::raiseWindow(widget_);
        if (widget_->isWindow())
            widget_->activateWindow();
    }
}

bool TWindow::SetCursor(TModule*, int cursorId)
{
    // Remembered so that Create can apply it to a widget made later.
    cursorId_ = cursorId;
    if (IsWindow())
        widget_->setCursor(cursorShape(cursorId));
    return true;
}

void TWindow::SetWindowFont(const QFont& font, bool redraw)
{
    font_ = font;
    fontSet_ = true;
    if (IsWindow()) {
        widget_->setFont(font);
        if (redraw)
            widget_->update();
    }
}

QFont TWindow::GetWindowFont() const
{
    if (IsWindow())
        return widget_->font();
    return fontSet_ ? font_ : QApplication::font();
}

// ---- messages ----

LRESULT TWindow::dispatch(UINT msg, WPARAM wp, LPARAM lp, bool fromInput, bool* defaultAsked)
{
    // A stack, because a handler can cause another message to be dispatched to the same window.
    // DefaultProcessing works on the innermost entry, and fromInput tells it where the message
    // came from.
    current_.push_back({msg, wp, lp, false, fromInput});
    LRESULT result = 0;
    if (msg == WM_COMMAND) {
        result = EvCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<TWindow*>(lp));
    } else {
        // An input message without a handler is only marked as wanting the default, because the
        // widget then receives the real event. DefWindowProc would send it a second, synthetic
        // key.
        TEventInfo info(msg);
        if (Find(info))
            result = info.Entry->call(*info.Object, wp, lp);
        else if (fromInput)
            current_.back().defaultAsked = true;
        else
            result = DefWindowProc(msg, wp, lp);
    }
    // Read before the pop, as the handler may have set the flag through DefaultProcessing.
    if (defaultAsked)
        *defaultAsked = current_.back().defaultAsked;
    current_.pop_back();
    return result;
}

LRESULT TWindow::WindowProc(UINT msg, WPARAM wp, LPARAM lp) { return dispatch(msg, wp, lp, false, nullptr); }

LRESULT TWindow::DefaultProcessing()
{
    // Outside a message there is nothing to pass on. For input the flag alone is enough, and a
    // command has no default action.
    if (current_.empty())
        return 0;
    Current& c = current_.back();
    c.defaultAsked = true;
    if (c.fromInput)
        return 0;  // the widget gets the event once the handler returns
    if (c.msg == WM_COMMAND)
        return 0;
    return DefWindowProc(c.msg, c.wParam, c.lParam);
}

namespace {

int qtKeyOfVk(int vk)
{
    // Letters and digits run consecutively in both numberings, so an offset is enough: 'C' becomes
    // Key_A + 2. Keys not listed give 0, which makes sendKeyToWidget drop the message.
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    default: return 0;
    }
}

// A posted key message goes to the open menu when there is one, else to the focused widget
// inside the window, else to the window's widget.
void sendKeyToWidget(TWindow* w, UINT msg, WPARAM wp)
{
    QWidget* target = QApplication::activePopupWidget();
    QWidget* own = w->GetHandle();
    if (!target && own) {
        QWidget* f = QApplication::focusWidget();
        // The focused widget is taken only when it is this window's widget or lies inside it, so
        // keys posted to one window do not land in another.
        target = (f && (f == own || own->isAncestorOf(f))) ? f : own;
    }
    if (!target)
        return;
    QEvent::Type type = msg == WM_KEYUP ? QEvent::KeyRelease : QEvent::KeyPress;
    int key = 0;
    QString text;
    if (msg == WM_CHAR) {
        QChar ch(static_cast<char16_t>(wp));
        text = QString(ch);
        // Qt numbers letter keys by their capitals: 'a' sends the text "a" with the key code of
        // 'A'.
        key = ch.toUpper().unicode();
        if (wp == '\r')
            key = Qt::Key_Return;
    } else {
        // Key messages carry a virtual key and no character, so the text is made up here. Letters
        // come out in lower case, as the event is sent without modifiers.
        key = qtKeyOfVk(static_cast<int>(wp));
        if (wp == VK_RETURN)
            text = QStringLiteral("\r");
        else if (wp >= 'A' && wp <= 'Z')
            text = QString(QChar(static_cast<char16_t>(wp + ('a' - 'A'))));
        else if ((wp >= '0' && wp <= '9') || wp == ' ')
            text = QString(QChar(static_cast<char16_t>(wp)));
    }
    if (!key)
        return;
    QKeyEvent ev(type, key, Qt::NoModifier, text);
    platform::sendSyntheticKey(target, ev);
}

}  // namespace

LRESULT TWindow::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CLOSE: EvClose(); return 0;
    case WM_PAINT: UpdateWindow(); return 0;
    case WM_SETTEXT: SetWindowText(reinterpret_cast<const char*>(lp)); return 1;
    case WM_GETTEXT: return GetWindowText(reinterpret_cast<char*>(lp), static_cast<int>(wp));
    case WM_GETTEXTLENGTH: return GetWindowTextLength();
    case WM_SYSCOMMAND:
        // The low four bits are ignored when the command is compared. The close is posted, so it
        // runs from the queue and not inside this message.
        if ((wp & 0xFFF0) == SC_CLOSE)
            PostMessage(WM_CLOSE);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: sendKeyToWidget(this, msg, wp); return 0;
    default: return 0;
    }
}

std::vector<TWindow*> TWindow::CommandRoute() { return {this}; }

LRESULT TWindow::EvCommand(UINT id, UINT notifyCode, TWindow* control)
{
    bool fromControl = control != nullptr;
    // A notification from a control is looked up in this window only, while a menu or accelerator
    // command tries each window of the route in order. The first match handles it, and no match
    // returns 0.
    std::vector<TWindow*> route = fromControl ? std::vector<TWindow*>{this} : CommandRoute();
    for (TWindow* w : route) {
        TEventInfo info = TEventInfo::command(id, notifyCode, fromControl);
        if (w->Find(info))
            return info.Entry->call(*info.Object, MAKEWPARAM(id, notifyCode), reinterpret_cast<LPARAM>(control));
    }
    return 0;
}

void TWindow::EvCommandEnable(TCommandEnabler& ce)
{
    // First an explicit enable handler on the route decides. Failing that, the command is enabled
    // when some window on the route would handle it, and disabled otherwise. The order matters: a
    // handler must be able to disable a command that is handled.
    std::vector<TWindow*> route = CommandRoute();
    for (TWindow* w : route) {
        TEventInfo info = TEventInfo::commandEnable(ce.Id);
        if (w->Find(info)) {
            info.Entry->call(*info.Object, reinterpret_cast<WPARAM>(&ce), 0);
            return;
        }
    }
    for (TWindow* w : route) {
        TEventInfo info = TEventInfo::command(ce.Id);
        if (w->Find(info)) {
            ce.Enable(true);
            return;
        }
    }
    ce.Enable(false);
}

const platform::ResponseTable& TWindow::ResponseTableOf()
{
    static const platform::ResponseTable table{{platform::closeEntry(&TWindow::EvClose)}};
    return table;
}

bool TWindow::Find(TEventInfo& info) { return platform::findInTable(ResponseTableOf(), *this, info); }

bool TWindow::PreProcessMsg(MSG&) { return false; }

bool TWindow::IdleAction(long idleCount)
{
    bool more = false;
    // Each child is called before its answer is joined with more, so one child asking for more
    // idle time does not cut the others short. The copy allows children to come and go meanwhile.
    for (TWindow* c : std::vector<TWindow*>(children_))
        if (c->IsWindow())
            more = c->IdleAction(idleCount) || more;
    return more;
}

void TWindow::NotifyParent(UINT code)
{
    // The id goes in the low word and the code in the high word, as dispatch takes them apart. The
    // sender in the last argument makes EvCommand treat it as coming from a control.
    if (parent_)
        ::PostMessage(parent_, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(Attr.Id), code),
                      reinterpret_cast<LPARAM>(this));
}

TWindow* GetFocus() { return TWindow::fromWidget(QApplication::focusWidget()); }

TWindow* SetFocus(TWindow* window) { return window ? window->SetFocus() : GetFocus(); }

TWindow* GetActiveWindow() { return TWindow::fromWidget(QApplication::activeWindow()); }

// ---------------------------------------------------------------------------------------------
// TFrameWindow

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd, bool shrinkToClient,
                           TModule* module)
    : TWindow(parent, title, module), shrinkToClient_(shrinkToClient)
{
    // Replaces the child style that the base constructor gives a window with a parent, so a frame
    // with a parent is an owned top-level window.
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (clientWnd)
        SetClientWindow(clientWnd);
}

TFrameWindow::~TFrameWindow()
{
    // A frame deleted directly, or destroyed along with its parent, does not pass through Destroy,
    // so the published entry is withdrawn here too.
    if (publishHandle_) {
        platform::unpublishWindow(publishHandle_);
        publishHandle_ = 0;
    }
    // A bar with a Qt parent is deleted with that parent; one never attached to a widget has no
    // other owner.
    if (menuBar_ && !menuBar_->parent())
        delete menuBar_.data();
}

TWindow* TFrameWindow::SetClientWindow(TWindow* client)
{
    TWindow* old = client_;
    if (old == client)
        return old;
    // The former client is taken off the child list, so the frame no longer deletes it; it belongs
    // to the caller, who gets it as the result.
    if (old)
        old->SetParent(nullptr);
    client_ = client;
    if (client) {
        // The style must be right before SetParent and Create, which both test WS_CHILD to choose
        // between an embedded widget and a window.
        client->Attr.Style = (client->Attr.Style & ~WS_POPUP) | WS_CHILD | WS_VISIBLE;
        client->SetParent(this);
        if (IsWindow()) {
            client->Create();
            Layout();
        }
    }
    return old;
}

QWidget* TFrameWindow::CreateWidget(QWidget* parentWidget)
{
    auto* w = new platform::WindowWidget(this, parentWidget, platform::topLevelFlags(Attr.Style, false));
    return w;
}

bool TFrameWindow::WidgetCreated()
{
    if (menuBar_)
        menuBar_->setParent(GetHandle());
    if (!iconName_.empty())
        GetHandle()->setWindowIcon(platform::loadIcon(iconName_));
    return true;
}

// The frame takes the bar over and deletes the one it replaces; setting the same bar again keeps
// it. Null removes the current bar.
void TFrameWindow::SetMenuBar(QMenuBar* bar)
{
    if (menuBar_ && menuBar_.data() != bar)
        delete menuBar_.data();
    menuBar_ = bar;
    if (bar && IsWindow()) {
        bar->setParent(GetHandle());
        // Qt leaves a widget hidden when it is given a parent that is already visible, so it is
        // shown explicitly.
        bar->show();
        Layout();
    }
}

QMenuBar* TFrameWindow::GetMenuBar() const { return menuBar_.data(); }

int TFrameWindow::MenuBarHeight() const { return menuBar_ ? GetSystemMetrics(SM_CYMENU) : 0; }

bool TFrameWindow::SetIcon(TModule*, const char* resName)
{
    iconName_ = resName ? resName : "";
    if (IsWindow())
        GetHandle()->setWindowIcon(platform::loadIcon(iconName_));
    return !platform::loadIcon(iconName_).isNull();
}

bool TFrameWindow::PreProcessMsg(MSG& msg) { return accelerator_ ? accelerator_(msg) : false; }

void TFrameWindow::SetWindowText(const char* text)
{
    TWindow::SetWindowText(text);
    if (publishHandle_)
        platform::updatePublishedTitle(publishHandle_, Title);
}

std::vector<TWindow*> TFrameWindow::CommandRoute()
{
    std::vector<TWindow*> route;
    TWindow* f = GetFocus();
    // The focus chain counts only inside this frame's own window, not in a dialog in front of it.
    if (f && f != this && f->GetTopLevel() == this) {
        // The route runs from the focus outwards, then the frame, then the client unless it is
        // already there. With the focus on an edit control inside the client it is edit, client,
        // frame; without focus in the frame it is frame, client.
        for (TWindow* w = f; w && w != this; w = w->GetParentO())
            route.push_back(w);
    }
    route.push_back(this);
    if (client_ && std::find(route.begin(), route.end(), client_) == route.end())
        route.push_back(client_);
    return route;
}

void TFrameWindow::EvClose()
{
    TApplication* app = GetApplicationObject();
    // The window and the application must both agree before the quit message is posted. The widget
    // stays alive here, and the base version, which destroys it, is left to other frames.
    if (app && app->GetMainWindow() == this) {
        // The main window goes when the loop has ended, not from inside a handler that may still run.
        if (CanClose() && app->CanClose())
            PostQuitMessage(0);
        return;
    }
    TWindow::EvClose();
}

void TFrameWindow::Destroy(int retVal)
{
    if (publishHandle_) {
        platform::unpublishWindow(publishHandle_);
        publishHandle_ = 0;
    }
    TWindow::Destroy(retVal);
}

TSize TFrameWindow::ClientPreferredSize() const
{
    if (!client_ || !client_->IsWindow())
        return {};
    QWidget* w = client_->GetHandle();
    return {w->width(), w->height()};
}

TSize TFrameWindow::ContentsSizeFor(const TSize& clientSize) const
{
    return {clientSize.cx, clientSize.cy + MenuBarHeight()};
}

void TFrameWindow::SetupWindow()
{
    // The base call creates the client and the other children, whose sizes are needed below.
    TWindow::SetupWindow();
    bool defaultSize = Attr.W == CW_USEDEFAULT || Attr.H == CW_USEDEFAULT;
    // The frame is fitted around its client when asked to shrink or when a dimension is left to
    // default. A 300 by 200 client under a 20 pixel menu bar gives 300 by 220.
    if (client_ && client_->IsWindow() && (defaultSize || shrinkToClient_)) {
        TSize s = ContentsSizeFor(ClientPreferredSize());
        GetHandle()->resize(s.cx, s.cy);
    } else if (defaultSize && !client_) {
        GetHandle()->resize(400, 300);
    }
    Layout();
    if (!platform::isChildStyle(Attr.Style) && !publishHandle_) {
        // The callback holds a guarded pointer, so a call that comes after the widget is gone does
        // nothing. A nonzero handle marks the frame as published and keeps it from being published
        // twice.
        QPointer<QWidget> w = GetHandle();
        publishHandle_ = platform::publishWindow("OwlWindow", Title, [w]() {
            if (!w)
                return;
            if (w->isMinimized())
                w->showNormal();
            platform::raiseWindow(w);
            w->activateWindow();
        });
    }
}

void TFrameWindow::Layout()
{
    QWidget* w = GetHandle();
    if (!w)
        return;
    int width = w->width(), height = w->height();
    int top = 0;
    if (menuBar_) {
        int mh = MenuBarHeight();
        menuBar_->setGeometry(0, 0, width, mh);
        top = mh;
    }
    // The client gets what the menu bar leaves, down to a height of 0 in a very low window.
    if (client_ && client_->IsWindow())
        client_->GetHandle()->setGeometry(0, top, width, std::max(height - top, 0));
}

// ---------------------------------------------------------------------------------------------
// TDecoratedFrame

TDecoratedFrame::TDecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd, bool trackMenuSelection,
                                 TModule* module)
    : TFrameWindow(parent, title, clientWnd, false, module), trackMenuSelection_(trackMenuSelection)
{
}

// The frame becomes the parent and deletes the decoration with its other children, so it must have
// been made with new although it is passed by reference. The order of insertion sets the order in
// which bars on one side are stacked.
void TDecoratedFrame::Insert(TWindow& decoration, TLocation location)
{
    decoration.Attr.Style = (decoration.Attr.Style & ~WS_POPUP) | WS_CHILD | WS_VISIBLE;
    decoration.SetParent(this);
    decorations_.push_back({&decoration, location});
    if (IsWindow()) {
        decoration.Create();
        Layout();
    }
}

int TDecoratedFrame::barExtent(TWindow* bar, bool vertical) const
{
    // A bar without a widget takes no room. Otherwise the size hint counts, and the current size
    // stands in when there is no positive hint.
    if (!bar->IsWindow())
        return 0;
    QWidget* w = bar->GetHandle();
    QSize hint = w->sizeHint();
    if (vertical)
        return hint.height() > 0 ? hint.height() : w->height();
    return hint.width() > 0 ? hint.width() : w->width();
}

TSize TDecoratedFrame::ContentsSizeFor(const TSize& clientSize) const
{
    // Horizontal bars add height and side bars add width. A 300 by 200 client with a 20 pixel menu
    // bar, a 30 pixel top bar and an 18 pixel bottom bar needs 300 by 268.
    TSize s = TFrameWindow::ContentsSizeFor(clientSize);
    for (const auto& d : decorations_) {
        if (d.where == Top || d.where == Bottom)
            s.cy += barExtent(d.window, true);
        else
            s.cx += barExtent(d.window, false);
    }
    return s;
}

void TDecoratedFrame::Layout()
{
    QWidget* w = GetHandle();
    if (!w)
        return;
    // The base call places the menu bar and gives the client all the rest; the client is placed
    // again at the end, once the bars have taken their share.
    TFrameWindow::Layout();
    int width = w->width(), height = w->height();
    int top = MenuBarHeight(), bottom = height, left = 0, right = width;
    for (const auto& d : decorations_) {
        if (!d.window->IsWindow())
            continue;
        QWidget* bw = d.window->GetHandle();
        if (d.where == Top) {
            int h = barExtent(d.window, true);
            bw->setGeometry(0, top, width, h);
            top += h;
        }
    }
    for (const auto& d : decorations_) {
        if (!d.window->IsWindow() || d.where != Bottom)
            continue;
        int h = barExtent(d.window, true);
        // Bottom bars stack upwards, so the first one inserted is the lowest.
        bottom -= h;
        d.window->GetHandle()->setGeometry(0, bottom, width, h);
    }
    // Side bars come last because they fill the height between the top and bottom bars. In a 300
    // pixel high frame with 20 of menu, 30 of top bar and 18 of bottom bar they run from 50 to
    // 282.
    for (const auto& d : decorations_) {
        if (!d.window->IsWindow())
            continue;
        if (d.where == Left) {
            int bw = barExtent(d.window, false);
            d.window->GetHandle()->setGeometry(left, top, bw, std::max(bottom - top, 0));
            left += bw;
        } else if (d.where == Right) {
            int bw = barExtent(d.window, false);
            right -= bw;
            d.window->GetHandle()->setGeometry(right, top, bw, std::max(bottom - top, 0));
        }
    }
    // The client takes the remaining rectangle; when the bars need more room than there is, its
    // size stops at 0.
    if (client_ && client_->IsWindow())
        client_->GetHandle()->setGeometry(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}
