// The lot summary's hidden window and its printout. The layout itself is pure (pure/lotsummary.h);
// this file only gathers the frame's state and draws it.
#include "ui/logwin.h"

#include "app/app.h"
#include "app/frame.h"
#include "app/globals.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/system.h"
#include "pure/lotsummary.h"

#include <ctime>

namespace {

// Copies the text into a string at once, because getMsg's buffer is shared and the next lookup
// would overwrite it.
std::string messageText(int id) { return TFrame::getMsg(id); }

SummaryMoment now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts months from 0 and years from 1900, so tm_mon 0 with tm_year 99 gives month 1 of
    // 1999.
    return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

LogWin::LogWin(TWindow* parent, const char* title) : TFrameWindow(parent, title)
{
    const SummaryPlace place = summaryPlace(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    Attr.X = place.x;
    Attr.Y = place.y;
    Attr.W = place.w;
    Attr.H = place.h;
}

void LogWin::Paint(TDC& dc, bool, TRect&)
{
    // Without a frame there is no state to read, so nothing is drawn and a printed page stays
    // blank.
    TFrame* frame = theApp() ? theApp()->frame : nullptr;
    if (!frame)
        return;
    SummaryInputs in;
    in.operationName = frame->operationName;
    in.device = profile.device;
    in.algoVersion = frame->algoVersion;
    in.profileName = frame->profileName;
    in.designFile = profile.designFile;
    in.fileChecksum = profile.fileChecksum;
    in.passCount = profile.passCount;
    in.failCount = profile.failCount;
    in.operatorName = frame->operatorName;
    in.operatorNumber = frame->operatorNumber;
    in.lotNumber = frame->lotNumber;
    in.lotInfo = frame->lotInfo;
    in.masterLoaded = frame->masterLoaded != 0;
    in.moment = now();

    const TIcon icon("DOVREL_ICON");
    if (icon.IsOK())
        dc.DrawIcon(SUMMARY_ICON_X, SUMMARY_ICON_Y, icon);
    for (const SummaryText& t : summaryTexts(in, messageText))
        dc.TextOut(t.x, t.y, t.text.c_str());
}

TWindowPrintout::TWindowPrintout(const char* title, TWindow* window)
    : TPrintout(title), printWindow(window), scaleToPage(true)
{
}

void TWindowPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    minPage = maxPage = selFromPage = selToPage = 0;
}

bool TWindowPrintout::HasPage(int pageNumber) { return pageNumber == 1; }

void TWindowPrintout::PrintPage(int, TRect& rect, unsigned)
{
    if (!printWindow || !DC)
        return;
    int oldMode = 0;
    TSize oldViewport, oldWindow;
    if (scaleToPage) {
        // The mode comes first, since extents have no effect under a fixed mode such as MM_TEXT.
        // Isotropic scaling uses the smaller factor for both axes: an 800 x 600 client area on a
        // 2400 x 3000 page grows by 3, not 5, and covers 2400 x 1800.
        oldMode = DC->SetMapMode(MM_ISOTROPIC);
        const TRect client = printWindow->GetClientRect();
        DC->SetViewportExt(PageSize, &oldViewport);
        DC->SetWindowExt(client.Size(), &oldWindow);
        DC->IntersectClipRect(client);
        DC->DPtoLP(rect);
    }
    // Paint is called directly with the printer's context, so the drawing needs no paint message
    // and the window can stay hidden.
    printWindow->Paint(*DC, false, rect);
    if (scaleToPage) {
        // The extents go back while the isotropic mode still holds; after the mode's return they
        // could be ignored.
        DC->SetWindowExt(oldWindow);
        DC->SetViewportExt(oldViewport);
        DC->SetMapMode(oldMode);
    }
}
