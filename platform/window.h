// Windows of our window layer: TWindow (any window: frame, dialog, control, bar), TFrameWindow (a
// top-level window with a client window, a menu bar and an icon) and TDecoratedFrame (a frame with
// bars above and below its client). Each TWindow owns one Qt widget while it exists (between Create
// and Destroy); messages reach it through its response table (platform/messagemap.h).
//
// Geometry follows the window library's rules: GetWindowRect is in screen coordinates and covers
// the whole window; GetClientRect starts at (0, 0). The window manager draws captions and borders
// here, so a top-level window's frame is modelled: SM_CXBORDER/SM_CYBORDER on every side and
// SM_CYCAPTION above the client when it has a caption. MoveWindow on a top-level window thus takes
// the outer rectangle and gives the widget the rest, so a frame sized by the usual rule (client +
// bars + 2 borders + menu + caption) fits its contents exactly.
#pragma once

#include "platform/geometry.h"
#include "platform/messagemap.h"
#include "platform/messages.h"
#include "platform/styles.h"

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <climits>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class QMenuBar;
class TDC;
class TColor;
class TApplication;

// A program module: where resources come from. Every program has one resource module in force
// (platform::res::module()); the object is kept so calls read as usual.
class TModule {
public:
    explicit TModule(const char* name = nullptr) : name_(name ? name : "") {}
    virtual ~TModule() = default;
    const char* GetName() const { return name_.c_str(); }

private:
    std::string name_;
};

enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_NORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
};

enum : UINT {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
};

constexpr int CW_USEDEFAULT = INT_MIN;

// Creation attributes. For a top-level window X, Y, W, H are the outer rectangle in screen
// pixels; for a child, its rectangle in the parent's client area. CW_USEDEFAULT lets the window
// choose (a frame with a client window fits it).
struct TWindowAttr {
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    int X = CW_USEDEFAULT;
    int Y = CW_USEDEFAULT;
    int W = CW_USEDEFAULT;
    int H = CW_USEDEFAULT;
    int Id = 0;
};

class TWindow {
public:
    // With a parent the window is its child (destroyed and deleted with it); a top-level window has
    // no parent, or a parent that owns it (a dialog over its frame).
    explicit TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // ---- life ----
    // Builds the widget, runs the create hooks, then SetupWindow. False when it cannot be built.
    virtual bool Create();
    // Removes the widget (and those of the children); the object stays. Safe when not created.
    virtual void Destroy(int retVal = 0);
    // Runs once the widget exists. The base creates the children not created yet.
    virtual void SetupWindow();
    // Runs just before the widget goes.
    virtual void CleanupWindow() {}
    virtual bool CanClose() { return true; }
    // CanClose, then Destroy(retVal).
    virtual void CloseWindow(int retVal = 0);
    // WM_CLOSE (the close box): CloseWindow. The main window ends the program instead.
    virtual void EvClose();
    bool IsWindow() const;
    // Runs fn right after the widget is built (before SetupWindow), or now when it already exists.
    void AddCreateHook(std::function<void()> fn);

    // ---- display ----
    bool Show(int cmdShow);
    bool ShowWindow(int cmdShow) { return Show(cmdShow); }
    bool IsWindowVisible() const;
    bool EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    void Invalidate(bool erase = true);
    void InvalidateRect(const TRect& rect, bool erase = true);
    // Repaints now, before returning.
    void UpdateWindow();
    // Draws the window's own contents; the default draws nothing. rect is the area to paint.
    virtual void Paint(TDC& dc, bool erase, TRect& rect);
    void SetBkgndColor(const TColor& color);

    // ---- text ----
    // The caption of a top-level window, the text of a control. Before Create it is only kept.
    void SetCaption(const char* title);
    const char* GetCaption() const { return Title.c_str(); }
    virtual void SetWindowText(const char* text);
    // Copies at most maxChars - 1 characters and the NUL; returns the length copied.
    int GetWindowText(char* buf, int maxChars) const;
    virtual std::string GetWindowTextString() const;
    int GetWindowTextLength() const { return static_cast<int>(GetWindowTextString().size()); }

    // ---- geometry ----
    TRect GetClientRect() const;
    void GetClientRect(TRect& r) const { r = GetClientRect(); }
    TRect GetWindowRect() const;
    void GetWindowRect(TRect& r) const { r = GetWindowRect(); }
    void ClientToScreen(TPoint& p) const;
    void ScreenToClient(TPoint& p) const;
    // x, y in the parent's client coordinates (screen for a top-level window); w, h outer size.
    bool MoveWindow(int x, int y, int w, int h, bool repaint = false);
    bool MoveWindow(const TRect& r, bool repaint = false)
    {
        return MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
    }
    bool SetWindowPos(TWindow* insertAfter, int x, int y, int cx, int cy, UINT flags);
    bool SetWindowPos(TWindow* insertAfter, const TRect& r, UINT flags)
    {
        return SetWindowPos(insertAfter, r.left, r.top, r.Width(), r.Height(), flags);
    }

    // ---- focus, activation, cursor, font ----
    // Gives this window the keyboard focus; returns the window that had it.
    TWindow* SetFocus();
    bool IsActiveWindow() const;
    void BringWindowToTop();
    // The cursor shown over this window: IDC_ARROW, IDC_WAIT ... (platform/system.h).
    bool SetCursor(TModule* module, int cursorId);
    virtual void SetWindowFont(const QFont& font, bool redraw = true);
    virtual QFont GetWindowFont() const;

    // ---- family ----
    TWindow* GetParentO() const { return parent_; }
    TWindow* GetParent() const { return parent_; }
    void SetParent(TWindow* newParent);
    const std::vector<TWindow*>& GetChildren() const { return children_; }
    TWindow* ChildWithId(int id) const;
    int GetId() const { return Attr.Id; }
    TApplication* GetApplication() const;
    TModule* GetModule() const { return module_; }
    // The top-level window this one lies in (itself when top-level).
    TWindow* GetTopLevel();

    // ---- messages ----
    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return ::PostMessage(this, msg, wParam, lParam); }
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return WindowProc(msg, wParam, lParam); }
    LRESULT HandleMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return WindowProc(msg, wParam, lParam); }
    // Finds the handler in the response tables (WM_COMMAND through EvCommand), else DefWindowProc.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // What happens to a message nobody handles: WM_CLOSE closes, WM_PAINT repaints, WM_SETTEXT and
    // WM_GETTEXT set and read the text, a posted key goes to the focused widget as a key event.
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // From inside a handler: the default processing of the message being handled. For input that
    // came from the window system this lets the widget have it after the handler returns.
    LRESULT DefaultProcessing();
    // WM_COMMAND: a control's notification or a command. The windows of CommandRoute are asked in
    // turn; a command nobody takes is dropped.
    virtual LRESULT EvCommand(UINT id, UINT notifyCode, TWindow* control);
    // Asks the windows of CommandRoute: the first with an enabler for the id decides; without one,
    // the command is enabled when some window on the route has a handler for it, else disabled.
    virtual void EvCommandEnable(TCommandEnabler& ce);
    // Windows asked for a command sent here: this window; a frame puts the focus window and its
    // parents first and its client window last.
    virtual std::vector<TWindow*> CommandRoute();
    // Message-map lookup: this class's table first, then the base's.
    virtual bool Find(TEventInfo& info);
    static const platform::ResponseTable& ResponseTableOf();
    // A key message on its way to the focus window: windows from the focus up to the first dialog
    // are asked; true eats the key. The base asks nobody else.
    virtual bool PreProcessMsg(MSG& msg);
    // Idle time: the base gives each child its IdleAction; true asks for more idle time.
    virtual bool IdleAction(long idleCount);
    // The system message box with this window as owner (platform/msgbox.h).
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = 0);

    // ---- Qt side ----
    QWidget* GetHandle() const { return widget_.data(); }
    // The window that owns a widget (or the nearest ancestor widget that has one).
    static TWindow* fromWidget(const QWidget* widget);
    // True for dialogs: key routing stops there and aliases bind to its template's controls.
    virtual bool IsDialog() const { return false; }

    TWindowAttr Attr;
    std::string Title;

protected:
    // Builds the widget for this window inside parentWidget (nullptr: top-level). The base makes a
    // plain widget that paints through Paint. Subclasses (controls, dialogs, bars) make their own.
    virtual QWidget* CreateWidget(QWidget* parentWidget);
    // Non-client margins of the modelled frame (top-level windows only).
    virtual TRect NonClientMargins() const;
    // Called after the widget is resized (frames lay out their bars and client here).
    virtual void EvSizeChanged() {}
    // Runs right after CreateWidget, before the create hooks and SetupWindow (a dialog makes its
    // template's controls here). False fails the creation.
    virtual bool WidgetCreated() { return true; }
    // Height at the top of the widget that is not client area (a frame's menu bar).
    virtual int ClientTopInset() const { return 0; }
    // A control's notification, posted to its parent as WM_COMMAND(id, code) with the control.
    void NotifyParent(UINT code);

private:
    friend class platform_WindowAccess;
    void addChild(TWindow* child);
    void removeChild(TWindow* child);
    void destroyTree();
    void applyOuterGeometry(const TRect& outer);
    LRESULT dispatch(UINT msg, WPARAM wParam, LPARAM lParam, bool fromInput, bool* defaultAsked);

    TWindow* parent_ = nullptr;
    TModule* module_ = nullptr;
    std::vector<TWindow*> children_;
    QPointer<QWidget> widget_;
    std::vector<std::function<void()>> createHooks_;
    bool fontSet_ = false;
    QFont font_;
    int cursorId_ = 0;
    // The message being handled (for DefaultProcessing), and whether its default was asked for.
    struct Current {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool defaultAsked;
        bool fromInput;  // a key event of the window system, which the widget gets unless eaten
    };
    std::vector<Current> current_;
    bool destroying_ = false;
};

// The window with the keyboard focus, and the active top-level window; nullptr when none of ours.
TWindow* GetFocus();
TWindow* SetFocus(TWindow* window);
TWindow* GetActiveWindow();

class TFrameWindow : public TWindow {
public:
    // The client window becomes a child of the frame and fills the space between the bars.
    TFrameWindow(TWindow* parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
                 bool shrinkToClient = false, TModule* module = nullptr);
    ~TFrameWindow() override;

    TWindow* GetClientWindow() const { return client_; }
    // Returns the previous client window (no longer a child; the caller owns it).
    virtual TWindow* SetClientWindow(TWindow* client);

    // The window's icon from an icon resource of the module.
    bool SetIcon(TModule* module, const char* resName);
    // The menu bar from a menu resource. Defined by the menu code: it builds the bar now or, before
    // Create, through a create hook, and hands it to SetMenuBar.
    bool AssignMenu(const char* menuResName);
    // The frame's accelerator table. Defined by the accelerator code.
    bool LoadAcceleratorTable(int resId);
    // The bar sits at the top of the frame with the height GetSystemMetrics(SM_CYMENU); the frame
    // owns it from now on (a previous bar is deleted).
    void SetMenuBar(QMenuBar* bar);
    QMenuBar* GetMenuBar() const;
    std::string MenuName;  // the menu resource assigned, "" when none

    // Key messages that reach the frame (PreProcessMsg) go through this first; true eats the key.
    void SetAcceleratorHandler(std::function<bool(MSG&)> handler) { accelerator_ = std::move(handler); }
    bool PreProcessMsg(MSG& msg) override;

    void SetWindowText(const char* text) override;
    std::vector<TWindow*> CommandRoute() override;
    void EvClose() override;
    void Destroy(int retVal = 0) override;
    void SetupWindow() override;

    // Places the menu bar, the decorations and the client window in the widget.
    virtual void Layout();
    // Height of the menu bar as laid out (0 without one).
    int MenuBarHeight() const;

protected:
    int ClientTopInset() const override { return MenuBarHeight(); }
    bool WidgetCreated() override;
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void EvSizeChanged() override { Layout(); }
    // The size the frame's widget needs around the client window and bars.
    virtual TSize ContentsSizeFor(const TSize& clientSize) const;
    TSize ClientPreferredSize() const;

    TWindow* client_ = nullptr;
    bool shrinkToClient_ = false;

private:
    std::function<bool(MSG&)> accelerator_;
    QPointer<QMenuBar> menuBar_;
    std::string iconName_;
    int publishHandle_ = 0;
};

class TDecoratedFrame : public TFrameWindow {
public:
    enum TLocation { Top, Left, Bottom, Right };

    TDecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd, bool trackMenuSelection = false,
                    TModule* module = nullptr);

    // The decoration becomes a child of the frame: Top bars stack downwards under the menu bar in
    // the order inserted, Bottom bars upwards from the bottom edge. A bar's height is its widget's
    // size hint.
    void Insert(TWindow& decoration, TLocation location = Top);
    bool IsTrackingMenuSelection() const { return trackMenuSelection_; }

    void Layout() override;

protected:
    TSize ContentsSizeFor(const TSize& clientSize) const override;

private:
    int barExtent(TWindow* bar, bool vertical) const;

    struct Decoration {
        TWindow* window;
        TLocation where;
    };
    std::vector<Decoration> decorations_;
    bool trackMenuSelection_ = false;
};
