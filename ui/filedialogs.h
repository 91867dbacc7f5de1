// The design-file dialog: the common file-open dialog with the program's button texts, its Help
// topic and, on Verify and Program, Ignore in place of Cancel. The drivers (TFrame::selectFile and
// TFrame::checkFile) choose the title, the filter set and the flags; the dialog only tells apart
// how it was closed.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/filedialog.h"

// Flags of TFrame::selectFile and TFrame::checkFile.
constexpr int SELECT_FILE_IGNORE = 1;       // the Cancel button reads "&Ignore" and closes with 7
constexpr int SELECT_FILE_STATUS_TEXT = 2;  // the status line says what the file is for first

class TSelectFileDialog : public TFileOpenDialog {
public:
    TSelectFileDialog(TWindow* parent, TData& data, const char* title);
    ~TSelectFileDialog() override;

    void SetupWindow() override;
    // Runs the library's handling; notes Esc held down in ignore mode.
    bool DialogFunction(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Opens the help topic; the dialog stays open.
    void CmHelp();

    unsigned long helpContext = 0;  // topic of the Help button
    short ignoreMode = 0;           // 1: the second button is Ignore
    short escPressed = 0;           // 1 once Esc was seen held down in ignore mode

    DECLARE_RESPONSE_TABLE(TSelectFileDialog);
};
