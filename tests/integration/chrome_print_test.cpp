// Printing a printout into a PDF file and reading the text back: what lands on paper, what the
// clip keeps off it, and what the print dialog's answer does.
#include <QWidget>

#include "platform/printer.h"
#include "platform/window.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/pdf_text.h"

namespace {

// Draws like a window scaled to the page: an isotropic mapping of a 480 x 360 "window", clipped
// to it, with one line placed below the window's bottom edge.
class ScaledPrintout : public TPrintout {
public:
    explicit ScaledPrintout(int pages = 1) : TPrintout("Test Printout"), pages_(pages) {}

    bool HasPage(int page) override { return page >= 1 && page <= pages_; }

    void PrintPage(int page, TRect& rect, unsigned) override
    {
        printed.push_back(page);
        DC->SetMapMode(MM_ISOTROPIC);
        DC->SetViewportExt(PageSize);
        DC->SetWindowExt({480, 360});
        DC->IntersectClipRect(TRect(0, 0, 480, 360));
        band = rect;
        DC->DPtoLP(band);
        DC->TextOut(10, 60, "Device Operation");
        DC->TextOut(250, 60, page == 1 ? "Verify" : "SecondPage");
        DC->TextOut(10, 380, "BelowTheWindow");
        DC->TextOut(420, 100, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }

    std::vector<int> printed;
    TRect band;

private:
    int pages_;
};

// A window that is never shown, drawing its contents in Paint; printed by a printout that scales
// its client area to the page.
class SummaryWindow : public TFrameWindow {
public:
    SummaryWindow() : TFrameWindow(nullptr, "")
    {
        Attr.X = 80;
        Attr.Y = 60;
        Attr.W = 480;
        Attr.H = 360;
    }
    void Paint(TDC& dc, bool, TRect&) override
    {
        dc.TextOut(10, 15, "Hidden Summary");
        dc.TextOut(10, GetClientRect().Height() + 5, "OffTheWindow");
    }
};

class WindowPrintout : public TPrintout {
public:
    explicit WindowPrintout(TWindow& w) : TPrintout("Summary"), window_(w) {}
    void PrintPage(int, TRect& rect, unsigned) override
    {
        TRect client = window_.GetClientRect();
        DC->SetMapMode(MM_ISOTROPIC);
        DC->SetViewportExt(PageSize);
        DC->SetWindowExt(client.Size());
        DC->IntersectClipRect(client);
        DC->DPtoLP(rect);
        window_.Paint(*DC, false, rect);
    }

private:
    TWindow& window_;
};

using testsupport::pdfText;

class PrintToPdf : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("out.pdf");
        setenv("SORVIK_PRINT_PDF", pdf.toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        unsetenv("SORVIK_PRINT_PDF");
        TPrinter::SetDialogHook({});
    }
    QTemporaryDir dir;
    QString pdf;
};

TEST_F(PrintToPdf, PageShowsTextInsideTheWindowOnly)
{
    TPrinter printer;
    ScaledPrintout printout;
    ASSERT_TRUE(printer.Print(nullptr, printout, false));
    EXPECT_EQ(printout.printed, std::vector<int>({1}));
    // The band is the whole page; in the window's units its width is the window's.
    EXPECT_NEAR(printout.band.Width(), 480, 1);
    EXPECT_GT(printout.band.Height(), 360);

    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Device Operation"), std::string::npos) << text;
    EXPECT_NE(text.find("Verify"), std::string::npos) << text;
    EXPECT_EQ(text.find("BelowTheWindow"), std::string::npos) << text;
    // A value running past the right edge is cut there.
    EXPECT_NE(text.find("ABC"), std::string::npos) << text;
    EXPECT_EQ(text.find("XYZ"), std::string::npos) << text;
}

TEST_F(PrintToPdf, HiddenWindowPaintsOntoThePage)
{
    SummaryWindow window;
    ASSERT_TRUE(window.Create());
    window.Show(SW_HIDE);
    TPrinter printer;
    WindowPrintout printout(window);
    ASSERT_TRUE(printer.Print(&window, printout, false));
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Hidden Summary"), std::string::npos) << text;
    EXPECT_EQ(text.find("OffTheWindow"), std::string::npos) << text;
    window.Destroy();
}

TEST_F(PrintToPdf, EveryPageThePrintoutHas)
{
    TPrinter printer;
    ScaledPrintout printout(2);
    ASSERT_TRUE(printer.Print(nullptr, printout, false));
    EXPECT_EQ(printout.printed, std::vector<int>({1, 2}));
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("SecondPage"), std::string::npos) << text;
    EXPECT_NE(text.find('\f'), std::string::npos) << "two pages";
}

TEST_F(PrintToPdf, DialogDecides)
{
    struct Case {
        bool accept;
        bool wantPrinted;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        QFile::remove(pdf);
        bool shown = false;
        bool pageRangeOffered = true;
        TPrinter::SetDialogHook([&](QPrintDialog& d) {
            shown = true;
            pageRangeOffered = d.testOption(QAbstractPrintDialog::PrintPageRange);
            c.accept ? d.accept() : d.reject();
        });
        TPrinter printer;
        ScaledPrintout printout;
        EXPECT_EQ(printer.Print(nullptr, printout, true), c.wantPrinted);
        EXPECT_TRUE(shown);
        // The printout's dialog info asks for no page range.
        EXPECT_FALSE(pageRangeOffered);
        EXPECT_EQ(QFile::exists(pdf), c.wantPrinted);
        EXPECT_EQ(printout.printed.size(), c.wantPrinted ? 1u : 0u);
        EXPECT_EQ(printer.GetError(), 0);
    }
}

}  // namespace
