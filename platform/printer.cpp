#include "platform/printer.h"

#include <QWidget>  // before window.h, which keeps a QPointer<QWidget>

#include "platform/application.h"
#include "platform/window.h"
#include "platform/wait.h"
#include "platform/windowwidget.h"
#include "platform/winhelp.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <climits>
#include <cstdlib>

namespace {

TPrinter::DialogHook& dialogHook()
{
    static TPrinter::DialogHook hook;
    return hook;
}

enum PrintError { PE_NONE = 0, PE_NO_PRINTER = 1, PE_START = 2, PE_END = 3 };

// Runs the print dialog the way our modal loops run: queued messages are dispatched while it is up.
bool runPrintDialog(QPrintDialog& dialog)
{
    bool done = false;
    int result = QDialog::Rejected;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&](int r) {
        done = true;
        result = r;
        platform::noteActivity();
    });
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    if (dialogHook()) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (dialog.isVisible() && dialogHook())
                dialogHook()(dialog);
        });
    }
    while (!done) {
        platform::processWindowSystemEvents();
        MSG msg;
        while (!done && platform::takeNextMessage(msg, true)) {
            DispatchMessage(msg);
            platform::processWindowSystemEvents();
        }
        if (done)
            break;
        if (platform::frontIsQuit()) {
            dialog.reject();
            break;
        }
        platform::waitForNextInput();
    }
    return result == QDialog::Accepted;
}

void tellOperator(TWindow* parent, const char* text)
{
    platform::systemMessage(parent, QCoreApplication::translate("TPrinter", text).toStdString(),
                            QCoreApplication::translate("TPrinter", "Print").toStdString());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPrintout

TPrintout::TPrintout(const char* title) : title_(title ? title : "") {}

TPrintout::~TPrintout() = default;

void TPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    minPage = maxPage = selFromPage = selToPage = 0;
}

void TPrintout::SetPrintParams(TPrintDC* dc, TSize pageSize)
{
    DC = dc;
    PageSize = pageSize;
}

bool TPrintout::HasPage(int pageNumber)
{
    return pageNumber == 1;
}

// ---------------------------------------------------------------------------------------------
// TPrinter

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() = default;

TPrinter::DialogHook TPrinter::SetDialogHook(DialogHook hook)
{
    DialogHook old = std::move(dialogHook());
    dialogHook() = std::move(hook);
    return old;
}

bool TPrinter::Print(TWindow* parent, TPrintout& printout, bool prompt)
{
    error_ = PE_NONE;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromLocal8Bit(printout.GetTitle()));
    const std::string pdf = platform::printToPdfPath();
    auto toPdf = [&] {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(pdf.c_str()));
    };
    if (!pdf.empty())
        toPdf();

    int minPage = 0, maxPage = 0, selFrom = 0, selTo = 0;
    printout.GetDialogInfo(minPage, maxPage, selFrom, selTo);
    int from = 1, to = INT_MAX;

    if (prompt) {
        QPrintDialog dialog(&printer, parent && parent->GetHandle() ? parent->GetHandle()->window() : nullptr);
        QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
        options.setFlag(QAbstractPrintDialog::PrintSelection, selFrom > 0 && selTo >= selFrom);
        options.setFlag(QAbstractPrintDialog::PrintPageRange, minPage > 0 && maxPage >= minPage);
        options.setFlag(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOptions(options);
        if (minPage > 0 && maxPage >= minPage)
            dialog.setMinMax(minPage, maxPage);
        if (!runPrintDialog(dialog))
            return false;
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            from = printer.fromPage();
            to = std::max(from, printer.toPage());
        }
        // The file stands in for the printer whatever the dialog offered.
        if (!pdf.empty())
            toPdf();
    } else if (pdf.empty() && QPrinterInfo::defaultPrinter().isNull()) {
        error_ = PE_NO_PRINTER;
        tellOperator(parent, "No default printer is installed.");
        return false;
    }

    if (!printer.isValid()) {
        error_ = PE_NO_PRINTER;
        tellOperator(parent, "The printer is not available.");
        return false;
    }

    TPrintDC dc(printer);
    if (!dc.IsOK()) {
        error_ = PE_START;
        tellOperator(parent, "Cannot start printing.");
        return false;
    }
    const TSize page(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    printout.SetPrintParams(&dc, page);
    printout.BeginPrinting();
    printout.BeginDocument(from, to, 0);
    for (int p = from; p <= to && printout.HasPage(p); ++p) {
        if (p > from)
            dc.NewPage();
        // Each page starts from the context's defaults, whatever the previous page selected.
        dc.SaveDC();
        TRect band(0, 0, page.cx, page.cy);
        printout.PrintPage(p, band, 0);
        dc.RestoreDC();
    }
    printout.EndDocument();
    printout.EndPrinting();
    const bool ended = dc.EndDoc();
    printout.SetPrintParams(nullptr, page);
    if (!ended) {
        error_ = PE_END;
        tellOperator(parent, "An error occurred while printing.");
        return false;
    }
    return true;
}

namespace platform {

std::string printToPdfPath()
{
    const char* v = std::getenv("SORVIK_PRINT_PDF");
    return v ? std::string(v) : std::string();
}

}  // namespace platform
