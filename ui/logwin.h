// The lot summary's window and its printout. The window is never shown: its Paint draws the summary
// into whatever context it is given, and the printout scales the window's client area to the page,
// so the page keeps the window's proportions and what lies outside the client area stays off it.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/printer.h"
#include "platform/window.h"

class LogWin : public TFrameWindow {
public:
    // Placed by the screen's size: an eighth in from the top-left, six eighths wide and high.
    LogWin(TWindow* parent, const char* title);

    // Draws the whole summary from the frame's state at the moment of drawing.
    void Paint(TDC& dc, bool erase, TRect& rect) override;
};

class TWindowPrintout : public TPrintout {
public:
    TWindowPrintout(const char* title, TWindow* window);

    // No page range and no selection to offer.
    void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    // One page.
    bool HasPage(int pageNumber) override;
    // The window's drawing, scaled to the page when scaleToPage is set.
    void PrintPage(int page, TRect& rect, unsigned flags) override;

    TWindow* printWindow;
    bool scaleToPage;
};
