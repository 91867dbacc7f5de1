// The tool tip: a small yellow window under a control-bar button that names the button's command.
// The frame creates it (TFrame::insertToolTip), gives it its text and font, and deletes it
// (TFrame::removeToolTip); at most one exists at a time.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/controls.h"


// Control id of the tool-tip window: it is no dialog control and sends no notifications.
constexpr int TOOLTIP_ID = -1;

class TToolTipText : public TStatic {
public:
    // A child of parent with a border, the black-frame static style and a yellow background, at
    // (x, y) with size width x height in the parent's client area.
    TToolTipText(TWindow* parent, int id, const char* title, int x, int y, int width, int height);
    ~TToolTipText() override;

    void SetupWindow() override;

    // The tip shows the text it is given at once.
    void SetWindowText(const char* text) override;

protected:
    // The tip paints itself (border, yellow frame, text centred in the rectangle 2 pixels in), so
    // its widget is a plain window's rather than a label's.
    QWidget* CreateWidget(QWidget* parentWidget) override;

public:
    void Paint(TDC& dc, bool erase, TRect& rect) override;
};
