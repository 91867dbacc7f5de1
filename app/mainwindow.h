// The main screen: the frame's client, a child dialog that shows the job state in two panels. It
// holds no state of its own; the frame's drawDeviceArea rewrites its value fields.
#pragma once

#include "platform/controls.h"
#include "platform/dialog.h"

// The program quantity: at most five characters. Keys typed into it still reach the frame's
// accelerators.
class TQuantityEdit : public TEdit {
public:
    TQuantityEdit(TWindow* parent, int resourceId, unsigned textLen);
    ~TQuantityEdit() override;

    // The edit's own pre-processing, then the frame's: its accelerator keys work here too.
    bool PreProcessMsg(MSG& msg) override;

    DECLARE_RESPONSE_TABLE(TQuantityEdit);
};

// Text length of the quantity edit, its terminating zero included.
constexpr unsigned QUANTITY_TEXT_LEN = 6;

class TMainWindow : public TDialog {
public:
    explicit TMainWindow(TWindow* parent, const char* resName = "MAIN_SCREEN");
    ~TMainWindow() override;

    void SetupWindow() override;

    // Enter and Esc never close the main screen.
    void CmOk() override;
    void CmCancel() override;

    // Writes a quantity into the quantity field.
    void showQuantity(long quantity);

    TQuantityEdit* quantityEdit;
    TStatic* deviceLabel;
    TStatic* deviceText;
    TStatic* designFileLabel;
    TStatic* designFileText;
    TStatic* quantityLabel;
    TStatic* passLabel;
    TStatic* passText;
    TStatic* failLabel;
    TStatic* failText;
    TStatic* optionLabel;
    TStatic* optionText;
    TStatic* algoVersionLabel;
    TStatic* algoVersionText;
    TStatic* adapterLabel;
    TStatic* adapterText;
    TStatic* fileChecksumLabel;
    TStatic* fileChecksumText;
    TStatic* deviceChecksumLabel;
    TStatic* deviceChecksumText;
    TStatic* handlerLabel;
    TStatic* handlerText;

    DECLARE_RESPONSE_TABLE(TMainWindow);

private:
    // The 22 control objects in member order.
    TWindow* controlAt(int index) const;
};
