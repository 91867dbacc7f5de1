// Gadget windows: the control bar with its button and separator gadgets, and the status bar with
// its text gadget. A gadget window is one widget that lays out and draws its gadgets itself, so
// that a gadget under the pointer is known whether or not it is enabled.
//
// The control bar reports to its parent (the frame) the way a menu does: the pointer entering a
// button sends WM_MENUSELECT(button id, flags 0) and leaving it WM_MENUSELECT(button id, flags
// 0xFFFF), each followed by WM_ENTERIDLE(MSGF_MENU, the bar); a click on an enabled button posts
// WM_COMMAND(id). Buttons start disabled; IdleAction asks the parent's command enablers for each
// button (the application's idle processing reaches it through the frame's IdleAction).
#pragma once

#include "platform/dc.h"
#include <QWidget>  // before window.h, which keeps a QPointer<QWidget>

#include "platform/window.h"

#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class TGadgetWindow;

// The font of gadget windows: a sans serif of the given size in points (on a 96-dpi screen).
class TGadgetWindowFont : public TFont {
public:
    explicit TGadgetWindowFont(int pointSize = 10, bool bold = false, bool italic = false);
};

class TGadget {
public:
    enum TBorderStyle { None, Plain, Raised, Recessed, Embossed };

    explicit TGadget(int id = 0, TBorderStyle borderStyle = None);
    TGadget(const TGadget&) = delete;
    TGadget& operator=(const TGadget&) = delete;
    virtual ~TGadget();

    int GetId() const { return Id; }
    // The gadget's rectangle in its window's client coordinates (empty before the window lays it out).
    TRect GetBounds() const { return Bounds; }
    void GetBounds(TRect& r) const { r = Bounds; }
    TBorderStyle GetBorderStyle() const { return BorderStyle; }
    bool GetEnabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    TGadgetWindow* GetGadgetWindow() const { return Window; }

    // Takes all the width its window has left (the status bar's message gadget).
    bool WideAsPossible = false;

protected:
    friend class TGadgetWindow;

    // The size the gadget asks for in the layout (borders included).
    virtual TSize GetDesiredSize() const;
    virtual void PaintGadget(QPainter& painter) const;
    // The pointer entering and leaving the gadget, the left button going down on it and up again.
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void LButtonDown() {}
    virtual void LButtonUp(bool inside) { (void)inside; }
    // Asks the command enablers for the gadget's state (buttons).
    virtual void CommandEnable() {}
    void Invalidate() const;

    int Id;
    TBorderStyle BorderStyle;
    TRect Bounds;
    TGadgetWindow* Window = nullptr;

private:
    bool enabled_ = true;
};

// Empty space between gadgets; size 0 gives a small default gap.
class TSeparatorGadget : public TGadget {
public:
    explicit TSeparatorGadget(int size = 0);

protected:
    TSize GetDesiredSize() const override;
    void PaintGadget(QPainter&) const override {}

private:
    int size_;
};

// A push button with a bitmap from the resources; its command id is sent when it is clicked.
class TButtonGadget : public TGadget {
public:
    enum TType { Command, Exclusive, NonExclusive };
    enum TState { Up, Down, Indeterminate };

    TButtonGadget(int bmpResId, int id, TType type = Command, bool enabled = false, TState state = Up,
                  bool repeat = false);

    TType GetType() const { return type_; }
    TState GetButtonState() const { return state_; }
    void SetButtonState(TState state);
    bool IsPressed() const { return pressed_; }
    const QPixmap& GetGlyph() const { return glyph_; }

protected:
    TSize GetDesiredSize() const override;
    void PaintGadget(QPainter& painter) const override;
    void MouseEnter() override;
    void MouseLeave() override;
    void LButtonDown() override;
    void LButtonUp(bool inside) override;
    void CommandEnable() override;

private:
    QPixmap glyph_;
    TType type_;
    TState state_;
    bool pressed_ = false;
};

// A line of text in a border; numChars sets the width it asks for.
class TTextGadget : public TGadget {
public:
    enum TAlign { Left, Center, Right };

    TTextGadget(int id = 0, TBorderStyle borderStyle = Recessed, TAlign align = Left, unsigned numChars = 10,
                const char* text = nullptr);

    void SetText(const char* text);
    const char* GetText() const { return text_.c_str(); }

protected:
    TSize GetDesiredSize() const override;
    void PaintGadget(QPainter& painter) const override;

private:
    TAlign align_;
    unsigned numChars_;
    std::string text_;
};

class TGadgetWindow : public TWindow {
public:
    enum TTileDirection { Horizontal, Vertical };
    enum TPlacement { Before, After };

    // Takes ownership of font; without one it uses a TGadgetWindowFont of 10 points.
    TGadgetWindow(TWindow* parent = nullptr, TTileDirection direction = Horizontal, TFont* font = nullptr,
                  TModule* module = nullptr);
    ~TGadgetWindow() override;

    // The window owns the gadgets inserted: after sibling (or at the end), or before it (or first).
    void Insert(TGadget& gadget, TPlacement placement = After, TGadget* sibling = nullptr);
    // Hands the gadget back to the caller; nullptr when it is not here.
    TGadget* Remove(TGadget& gadget);

    TTileDirection GetDirection() const { return direction_; }
    unsigned NumGadgets() const { return static_cast<unsigned>(gadgets_.size()); }
    TGadget* FirstGadget() const;
    TGadget* NextGadget(TGadget& gadget) const;
    TGadget* GadgetWithId(int id) const;
    // The gadget at a point of the window's client area; nullptr over empty space.
    TGadget* GadgetFromPoint(const TPoint& point) const;

    TFont& GetFont() const { return *font_; }
    QFont GetWindowFont() const override;

    // Asks the parent's command enablers for every gadget's state.
    void CommandEnable();
    // Enabling happens on the first idle call after activity; more idle time is not asked for.
    bool IdleAction(long idleCount) override;

    // Reports a hint to the parent as a menu selection: id > 0 the pointer is on that command
    // (flags 0), id <= 0 it left the command shown last (flags 0xFFFF); each report is followed by
    // WM_ENTERIDLE(MSGF_MENU, this window).
    void SetHintCommand(int id);

    // Lays the gadgets out again (after a change of size or contents) and repaints.
    void LayoutSession();
    // The size the window asks for: its gadgets plus margins.
    TSize GetDesiredSize() const;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    // Space between the window's edge and its gadgets.
    virtual TRect Margins() const;
    virtual void PaintWindow(QPainter& painter) const;

private:
    friend class TGadget;
    friend class GadgetBarWidget;
    void mouseMoved(const TPoint& p);
    void mouseLeft();
    void mousePressed(const TPoint& p);
    void mouseReleased(const TPoint& p);
    void layoutGadgets(const TSize& client);

    TTileDirection direction_;
    std::unique_ptr<TFont> font_;
    std::vector<std::unique_ptr<TGadget>> gadgets_;
    TGadget* hover_ = nullptr;
    TGadget* pressed_ = nullptr;
    int hintId_ = 0;
};

class TControlBar : public TGadgetWindow {
public:
    TControlBar(TWindow* parent = nullptr, TTileDirection direction = Horizontal, TFont* font = nullptr,
                TModule* module = nullptr);
};

// A status bar: one message gadget across the bar (the hint text), with no keyboard indicators.
class TStatusBar : public TGadgetWindow {
public:
    TStatusBar(TWindow* parent = nullptr, TGadget::TBorderStyle borderStyle = TGadget::Recessed,
               unsigned modeIndicators = 0, TFont* font = nullptr, TModule* module = nullptr);

    // The message gadget's text; both repaint it at once when the bar is shown.
    void SetHintText(const char* text);
    void SetText(const char* text);
    const char* GetHintText() const;

    TTextGadget* MessageGadget() const { return message_; }

private:
    TTextGadget* message_ = nullptr;
};
