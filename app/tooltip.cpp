// The tool-tip window under a control-bar button.
#include "app/tooltip.h"

#include "platform/dc.h"
#include "platform/styles.h"

TToolTipText::TToolTipText(TWindow* parent, int id, const char* title, int x, int y, int width, int height)
    : TStatic(parent, id, title, x, y, width, height)
{
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER | SS_BLACKFRAME;
    SetBkgndColor(TColor::LtYellow);
}

TToolTipText::~TToolTipText() = default;

void TToolTipText::SetupWindow() { TStatic::SetupWindow(); }

QWidget* TToolTipText::CreateWidget(QWidget* parentWidget) { return TWindow::CreateWidget(parentWidget); }

void TToolTipText::SetWindowText(const char* text)
{
    TStatic::SetWindowText(text);
    Invalidate();
}

void TToolTipText::Paint(TDC& dc, bool, TRect&)
{
    // The border, then inside it a one-pixel yellow frame and the text on yellow, centred across
    // the rectangle 2 pixels in from the frame.
    TRect client = GetClientRect();
    dc.FillRect(client, TColor::LtYellow);
    dc.FrameRect(client, TColor::Black);
    const TRect inner = client.InflatedBy(-1, -1);
    dc.FrameRect(inner, TColor::LtYellow);
    const TRect textRect = inner.InflatedBy(-2, -2);
    if (Title.empty() || textRect.IsEmpty())
        return;
    dc.SelectObject(TFont(GetWindowFont()));
    dc.SetTextColor(TColor::Black);
    dc.SetBkColor(TColor::LtYellow);
    dc.SetBkMode(OPAQUE);
    const TSize extent = dc.GetTextExtent(Title.c_str());
    dc.IntersectClipRect(textRect);
    dc.TextOut(textRect.left + (textRect.Width() - extent.cx) / 2, textRect.top, Title.c_str());
}
