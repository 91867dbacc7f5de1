// The printer object and printouts. Print runs a printout page by page into a printer context:
// on the default printer, on the printer the print dialog chose, or into a PDF file when
// SORVIK_PRINT_PDF names one (what the tests and a machine without a printer use).
#pragma once

#include "platform/dc.h"

#include <functional>
#include <memory>
#include <string>

class QPrintDialog;
class QPrinter;
class TWindow;

// One document to print. The printer calls, in order: SetPrintParams, GetDialogInfo (before the
// dialog), BeginPrinting, BeginDocument, then HasPage / PrintPage for each page, EndDocument,
// EndPrinting, and SetPrintParams(nullptr) at the end.
class TPrintout {
public:
    explicit TPrintout(const char* title);
    TPrintout(const TPrintout&) = delete;
    TPrintout& operator=(const TPrintout&) = delete;
    virtual ~TPrintout();

    // The page range the print dialog offers; all 0 (the default) offers none.
    virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage);
    virtual void SetPrintParams(TPrintDC* dc, TSize pageSize);
    virtual void BeginPrinting() {}
    virtual void BeginDocument(int /*startPage*/, int /*endPage*/, unsigned /*flags*/) {}
    virtual bool HasPage(int pageNumber);
    // rect: the band to draw, in device units (the whole page: pages are printed in one band).
    virtual void PrintPage(int /*page*/, TRect& /*rect*/, unsigned /*flags*/) {}
    virtual void EndDocument() {}
    virtual void EndPrinting() {}

    const char* GetTitle() const { return title_.c_str(); }
    void SetBanding(bool banding) { Banding = banding; }
    bool WantBanding() const { return Banding; }
    TPrintDC* GetDC() const { return DC; }
    TSize GetPageSize() const { return PageSize; }

protected:
    bool Banding = false;
    TPrintDC* DC = nullptr;
    TSize PageSize;

private:
    std::string title_;
};

class TPrinter {
public:
    TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;
    virtual ~TPrinter();

    // prompt: the print dialog first (its Cancel prints nothing). Returns true when the document
    // went to the printer. Printer errors are told to the operator here.
    virtual bool Print(TWindow* parent, TPrintout& printout, bool prompt);

    // The error of the last Print, 0 when none.
    int GetError() const { return error_; }

    // Tests and the scripted operator: called with the print dialog once it is shown; the callee
    // accepts or rejects it. Returns the previous hook.
    using DialogHook = std::function<void(QPrintDialog&)>;
    static DialogHook SetDialogHook(DialogHook hook);

private:
    int error_ = 0;
};

namespace platform {
// The PDF file printing goes to instead of a printer, from SORVIK_PRINT_PDF; empty when unset.
std::string printToPdfPath();
}
