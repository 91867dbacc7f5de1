// The diagnostics dialog: the operator picks one of the programmer's four test loops and runs it
// until Cancel, inside the Execute handler (ui/testloopdialog.h).
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include <cstdint>

#include "ui/testloopdialog.h"

class TFrame;

class TDiagDialog : public TTestLoopDialog {
public:
    TDiagDialog(TFrame& frame, const char* resName);
    ~TDiagDialog() override;

    // Texts from the string table; the serial-link test selected.
    void SetupWindow() override;
    // Notes that Execute was pressed, then runs the selected test.
    void CmExecute() override;
    // Runs the selected test until Cancel or Esc; ends with the abort byte.
    void runDiagnostics();

    int16_t executed = 0;  // Execute was pressed while the dialog was up

protected:
    void runLoop() override { runDiagnostics(); }

private:
    void memoryTest();
    void pinDriverTest();
    void supplyTest();
    void serialTest();
    // Pumps messages and blocks until something arrives, while the test may go on; false once
    // Cancel or Esc ended it.
    bool keepRunning();
    void showCounts();
    void showStatus(int id, int messageId);

    int32_t passes_ = 0;
    int32_t fails_ = 0;
    uint8_t echoCounter_ = 0;
};
