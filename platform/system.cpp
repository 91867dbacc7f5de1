#include "platform/system.h"

#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/resource.h"
#include "platform/wait.h"
#include "platform/window.h"
#include "platform/windowwidget.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <map>
#include <vector>

namespace {

int g_beeps = 0;

struct KeyState {
    bool down = false;
    bool pressedSinceAsk = false;
};
std::map<int, KeyState>& keys()
{
    static std::map<int, KeyState> k;
    return k;
}
bool g_inputPending = false;
bool g_synthetic = false;

TWindow* g_sysModal = nullptr;
Qt::WindowModality g_sysModalPrevious = Qt::NonModal;

HCURSOR g_cursor = IDC_ARROW;

void keyPressed(int vk)
{
    if (!vk)
        return;
    KeyState& s = keys()[vk];
    s.down = true;
    s.pressedSinceAsk = true;
}

void keyReleased(int vk)
{
    if (vk)
        keys()[vk].down = false;
}

// Application-wide: keeps the key state and the input mark from every key and mouse event that
// reaches any widget of the program.
class InputWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            if (g_synthetic)
                break;
            auto* ke = static_cast<QKeyEvent*>(event);
            keyPressed(platform::virtualKeyForQtKey(ke->key()));
            if (!g_inputPending) {
                g_inputPending = true;
                platform::noteActivity();
            }
            break;
        }
        case QEvent::KeyRelease: {
            if (g_synthetic)
                break;
            auto* ke = static_cast<QKeyEvent*>(event);
            if (!ke->isAutoRepeat())
                keyReleased(platform::virtualKeyForQtKey(ke->key()));
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (!g_inputPending) {
                g_inputPending = true;
                platform::noteActivity();
            }
            break;
        case QEvent::FocusOut:
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Per widget of our windows: a key press at the window that has the focus goes through the
// PreProcessMsg route (accelerators) and then to the window's key handlers, if its table has any.
class KeyRoute : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || g_synthetic)
            return QObject::eventFilter(watched, event);
        auto* widget = qobject_cast<QWidget*>(watched);
        TWindow* owner = TWindow::fromWidget(widget);
        if (!owner || owner->GetHandle() != widget)
            return false;
        // Only where the key is meant for: the window's focus widget (or a part of it), not a parent
        // the key travels on to when the focus widget leaves it.
        QWidget* fw = widget->window()->focusWidget();
        bool focused = widget->hasFocus() || fw == widget ||
                       (fw && widget->isAncestorOf(fw) && TWindow::fromWidget(fw) == owner);
        if (!focused)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        int vk = platform::virtualKeyForQtKey(ke->key());
        LPARAM lp = MAKELPARAM(ke->isAutoRepeat() ? 2 : 1, 0);
        ++platform::qtCallbackDepth();
        bool eat = false;
        if (vk) {
            MSG m{owner, WM_KEYDOWN, static_cast<WPARAM>(vk), lp, platform::GetTickCount()};
            for (TWindow* w = owner; w && !eat; w = w->GetParentO()) {
                if (w->PreProcessMsg(m))
                    eat = true;
                if (w->IsDialog())
                    break;
            }
            TEventInfo info(WM_KEYDOWN);
            if (!eat && owner->Find(info)) {
                bool defaultAsked = false;
                platform_WindowAccess::dispatchInput(*owner, WM_KEYDOWN, static_cast<WPARAM>(vk), lp, defaultAsked);
                eat = !defaultAsked;
            }
        }
        if (!eat && !ke->text().isEmpty()) {
            TEventInfo info(WM_CHAR);
            if (owner->Find(info)) {
                bool defaultAsked = false;
                platform_WindowAccess::dispatchInput(*owner, WM_CHAR, static_cast<WPARAM>(ke->text().at(0).unicode()),
                                                     lp, defaultAsked);
                eat = !defaultAsked;
            }
        }
        --platform::qtCallbackDepth();
        return eat;
    }
};

KeyRoute* keyRoute()
{
    static KeyRoute* r = new KeyRoute;
    return r;
}

std::vector<QIcon>& iconTable()
{
    static std::vector<QIcon> t;
    return t;
}

HICON addIcon(const QIcon& icon)
{
    if (icon.isNull())
        return 0;
    iconTable().push_back(icon);
    return static_cast<HICON>(iconTable().size());
}

Qt::CursorShape shapeOf(HCURSOR c)
{
    switch (c) {
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    default: return Qt::ArrowCursor;
    }
}

int menuBarHeight()
{
    static int h = 0;
    if (!h && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMenuBar bar;
        bar.addAction(QStringLiteral("M"));
        h = bar.sizeHint().height();
        if (h <= 0)
            h = 20;
    }
    return h ? h : 20;
}

}  // namespace

bool MessageBeep(UINT)
{
    ++g_beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return true;
}

short GetAsyncKeyState(int vk)
{
    auto it = keys().find(vk);
    if (it == keys().end())
        return 0;
    short r = static_cast<short>((it->second.down ? 0x8000 : 0) | (it->second.pressedSinceAsk ? 1 : 0));
    it->second.pressedSinceAsk = false;
    return r;
}

short GetKeyState(int vk)
{
    auto it = keys().find(vk);
    return (it != keys().end() && it->second.down) ? static_cast<short>(0x8000) : 0;
}

bool GetInputState() { return g_inputPending; }

int GetSystemMetrics(int index)
{
    QStyle* style = QApplication::style();
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
    case SM_CXSCREEN: return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN: return screen ? screen->geometry().height() : 0;
    case SM_CXFULLSCREEN: return screen ? screen->availableGeometry().width() : 0;
    case SM_CYFULLSCREEN:
        return screen ? screen->availableGeometry().height() - GetSystemMetrics(SM_CYCAPTION) : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    case SM_CYCAPTION: return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return style ? std::max(style->pixelMetric(QStyle::PM_DefaultFrameWidth), 1) : 2;
    case SM_CXFRAME:
    case SM_CYFRAME: return style ? std::max(style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth), 1) : 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return menuBarHeight();
    case SM_CXMIN: return 100;
    case SM_CYMIN: return GetSystemMetrics(SM_CYCAPTION) + 2;
    default: return 0;
    }
}

TWindow* SetSysModalWindow(TWindow* window)
{
    TWindow* previous = g_sysModal;
    if (previous == window)
        return previous;
    if (previous && previous->IsWindow()) {
        QWidget* w = previous->GetHandle();
        bool visible = w->isVisible();
        if (visible)
            w->hide();
        w->setWindowModality(g_sysModalPrevious);
        if (visible)
            w->show();
    }
    g_sysModal = window;
    if (window && window->IsWindow()) {
        QWidget* w = window->GetHandle();
        if (w->isWindow() && w->windowModality() == Qt::ApplicationModal) {
            g_sysModalPrevious = Qt::ApplicationModal;
        } else if (w->isWindow()) {
            g_sysModalPrevious = w->windowModality();
            bool visible = w->isVisible();
            if (visible)
                w->hide();
            w->setWindowModality(Qt::ApplicationModal);
            if (visible) {
                w->show();
                platform::raiseWindow(w);
                w->activateWindow();
            }
        }
    }
    return previous;
}

TWindow* GetSysModalWindow() { return g_sysModal; }

HCURSOR LoadCursor(TModule*, int cursorId) { return cursorId; }

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_cursor;
    g_cursor = cursor ? cursor : IDC_ARROW;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return previous;
    if (g_cursor == IDC_ARROW) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(shapeOf(g_cursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shapeOf(g_cursor)));
    }
    return previous;
}

bool GetCursorPos(TPoint& point)
{
    QPoint p = QCursor::pos();
    point = {p.x(), p.y()};
    return true;
}

HICON LoadIcon(TModule* module, int iconId)
{
    static std::map<int, HICON> stock;
    if (iconId >= IDI_APPLICATION && iconId <= IDI_ASTERISK && (!module || !platform::res::module().icon(platform::res::idName(iconId)))) {
        auto it = stock.find(iconId);
        if (it != stock.end())
            return it->second;
        QStyle* style = QApplication::style();
        if (!style)
            return 0;
        QStyle::StandardPixmap sp = QStyle::SP_ComputerIcon;
        switch (iconId) {
        case IDI_HAND: sp = QStyle::SP_MessageBoxCritical; break;
        case IDI_QUESTION: sp = QStyle::SP_MessageBoxQuestion; break;
        case IDI_EXCLAMATION: sp = QStyle::SP_MessageBoxWarning; break;
        case IDI_ASTERISK: sp = QStyle::SP_MessageBoxInformation; break;
        default: sp = QStyle::SP_ComputerIcon; break;
        }
        HICON h = addIcon(style->standardIcon(sp));
        stock[iconId] = h;
        return h;
    }
    return addIcon(platform::loadIcon(platform::res::idName(iconId)));
}

HICON LoadIcon(TModule*, const char* resName)
{
    if (!resName)
        return 0;
    return addIcon(platform::loadIcon(std::string(resName)));
}

void Yield() { platform::processWindowSystemEvents(); }

namespace platform {

int beepCount() { return g_beeps; }
void resetBeepCount() { g_beeps = 0; }

void setKeyDown(int vk, bool down)
{
    if (down) {
        keyPressed(vk);
        markInputPending();
    } else {
        keyReleased(vk);
    }
}

void markInputPending()
{
    g_inputPending = true;
    noteActivity();
}

void clearInputPending() { g_inputPending = false; }

void resetKeyState()
{
    keys().clear();
    g_inputPending = false;
}

void installInputWatch()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    initWaker();
    QCoreApplication::instance()->installEventFilter(new InputWatch);
}

void watchKeysOf(QWidget* widget)
{
    if (widget)
        widget->installEventFilter(keyRoute());
}

void sendSyntheticKey(QWidget* target, QKeyEvent& event)
{
    bool was = g_synthetic;
    g_synthetic = true;
    QCoreApplication::sendEvent(target, &event);
    g_synthetic = was;
}

int virtualKeyForQtKey(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
    }
}

HCURSOR currentCursor() { return g_cursor; }

QIcon iconForHandle(HICON icon)
{
    if (icon <= 0 || static_cast<size_t>(icon) > iconTable().size())
        return {};
    return iconTable()[static_cast<size_t>(icon) - 1];
}


}  // namespace platform
