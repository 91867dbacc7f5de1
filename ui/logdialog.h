// The lot-information dialog of the lot summary: operator name and number, lot number and up to six
// lines of free text. It opens empty every time and hands its texts to the frame on OK only, so a
// Cancel keeps what the previous lot summary stored.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/controls.h"
#include "platform/dialog.h"

class TFrame;

// The multi-line lot-information edit: Enter breaks the line (CR LF) up to the sixth line, then it
// only beeps.
class TInfoEdit : public TEdit {
public:
    TInfoEdit(TFrame& frame, TWindow* parent, int resourceId, unsigned textLen);

    // Enter: the line-break rule; every other key goes to the edit.
    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);

    DECLARE_RESPONSE_TABLE(TInfoEdit);

private:
    TFrame& frame_;
};

class TLogDialog : public TDialog {
public:
    TLogDialog(TFrame& frame, const char* resName);
    ~TLogDialog() override;

    // Texts from the string table, all four edits empty, then CM_INIT to itself.
    void SetupWindow() override;
    // The focus into the operator-name edit, once the dialog is up.
    void CmInit();
    // Stores the four texts in the frame and closes with 1.
    void CmOK();

    DECLARE_RESPONSE_TABLE(TLogDialog);

private:
    TFrame& frame_;
    TEdit* operatorName_;
    TEdit* operatorNumber_;
    TEdit* lotNumber_;
    TInfoEdit* lotInfo_;
};
