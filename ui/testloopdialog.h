// The common behaviour of the dialogs that run a programmer test loop inside their Execute handler
// (diagnostics, auto-calibration). While the loop runs, window messages keep flowing, so Cancel,
// Help, a second Execute and the close box reach the dialog; `running` is the one signal from those
// handlers to the loop: Cancel clears it, Execute and Help only answer with a message, and the
// close box only beeps.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include <cstdint>

#include "platform/dialog.h"

class TFrame;

class TTestLoopDialog : public TDialog {
public:
    TTestLoopDialog(TFrame& frame, const char* resName, uint32_t helpContext);
    ~TTestLoopDialog() override;

    // While the loop runs: the system beep (whatever the sound setting), and the dialog stays open.
    void Destroy(int retVal = IDCANCEL) override;
    // Runs the loop ("Test Already Running" while it runs).
    virtual void CmExecute();
    // The help topic, or a message while the loop runs.
    void CmHelp();
    // Stops the loop, or closes the dialog.
    void CmCancel() override;

    int16_t running = 0;  // the loop runs

    DECLARE_RESPONSE_TABLE(TTestLoopDialog);

protected:
    // The dialog's loop, until Cancel or Esc.
    virtual void runLoop() = 0;

    TFrame& frame_;

private:
    uint32_t helpContext_;
};
