// The logo window that stands over the screen while the program looks for the programmer at start.
// While it is up the status texts of the search appear in its caption (TFrame::displayStatus).
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/window.h"

class TBitmap;

// Name of the logo's bitmap resource.
constexpr const char LOGO_BITMAP_NAME[] = "LOGO_BMP";

class TLogoWindow : public TFrameWindow {
public:
    // A frame window with this caption and no client, sized to the logo bitmap with its caption
    // and borders, with a title bar only (no system menu, sizing border, minimize or maximize box).
    TLogoWindow(TWindow* parent, const char* caption);
    ~TLogoWindow() override;

    // Centres the window over its parent and asks for a paint.
    void SetupWindow() override;
    // The whole bitmap at the top-left corner of the client area.
    void Paint(TDC& dc, bool erase, TRect& rect) override;

    TBitmap* logoBitmap = nullptr;  // LOGO_BMP, owned
};
