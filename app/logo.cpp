// The logo window shown during the first programmer search.
#include "app/logo.h"

#include "app/app.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/messages.h"
#include "platform/styles.h"
#include "platform/system.h"

TLogoWindow::TLogoWindow(TWindow* parent, const char* caption) : TFrameWindow(parent, caption, nullptr)
{
    logoBitmap = new TBitmap(LOGO_BITMAP_NAME);
    Attr.W = logoBitmap->Width() + 2 * GetSystemMetrics(SM_CXBORDER);
    Attr.H = logoBitmap->Height() + GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
    Attr.Style &= ~(WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
}

TLogoWindow::~TLogoWindow() { delete logoBitmap; }

void TLogoWindow::SetupWindow()
{
    TFrameWindow::SetupWindow();
    TApp::centerDialog(this);
    PostMessage(WM_PAINT);
}

void TLogoWindow::Paint(TDC& dc, bool, TRect&)
{
    if (!logoBitmap->IsOK())
        return;
    TMemoryDC memory(dc);
    memory.SelectObject(*logoBitmap);
    dc.BitBlt(0, 0, logoBitmap->Width(), logoBitmap->Height(), memory, 0, 0, SRCCOPY);
}
