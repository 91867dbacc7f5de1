// Internal to the window layer: the widget of a plain window, and access to TWindow's inner parts
// for the dialog, control and message code.
#pragma once

#include "platform/window.h"

#include <QDialog>
#include <QWidget>

class QPaintEvent;

namespace platform {

// What the widgets of our windows do alike: paint through the owner's Paint, report size changes
// and turn the close box into WM_CLOSE (the window decides whether to close).
void paintThroughOwner(TWindow* owner, QWidget* widget, QPaintEvent* event);
void closeBoxPressed(TWindow* owner);

// A widget that calls back into its window; told when the window lets go of it.
class OwnedWidget {
public:
    virtual ~OwnedWidget() = default;
    virtual void detach() = 0;
};

class WindowWidget : public QWidget, public OwnedWidget {
public:
    WindowWidget(TWindow* owner, QWidget* parent, Qt::WindowFlags flags = {});
    void detach() override { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TWindow* owner_;
};

// Brings a window to the front; the headless platform has no stacking (and says so on every try).
void raiseWindow(QWidget* w);
// Window flags of a top-level window of this style.
Qt::WindowFlags topLevelFlags(uint32_t style, bool dialog);
bool isChildStyle(uint32_t style);

// Widgets are deleted at once unless Qt is delivering an event to one of ours (then later).
void deleteWidget(QWidget* widget);
// Routes the key presses that reach this widget of ours through PreProcessMsg and the key
// handlers of its window's table.
void watchKeysOf(QWidget* widget);
// Sends a key event made by the program (a posted key message) to a widget; the input watch lets
// it pass without routing it through the response tables again.
void sendSyntheticKey(QWidget* target, class QKeyEvent& event);
// The queue as the loops take it: the next message in order (false when empty, or when the next
// is a quit and stopAtQuit); whether the next is a quit; dropping leftover quits after a loop.
bool takeNextMessage(MSG& msg, bool stopAtQuit);
bool frontIsQuit();
void dropQuitMessages();
// Makes the object that wakes a blocked wait (on the main thread, once a QApplication exists).
void initWaker();
// Depth of Qt event deliveries into our own code (key handlers run synchronously from them).
int& qtCallbackDepth();

}  // namespace platform

class platform_WindowAccess {
public:
    static LRESULT dispatchInput(TWindow& w, UINT msg, WPARAM wp, LPARAM lp, bool& defaultAsked)
    {
        return w.dispatch(msg, wp, lp, true, &defaultAsked);
    }
    static TRect nonClient(const TWindow& w) { return w.NonClientMargins(); }
    static int inset(const TWindow& w) { return w.ClientTopInset(); }
    static void sizeChanged(TWindow& w) { w.EvSizeChanged(); }
};
