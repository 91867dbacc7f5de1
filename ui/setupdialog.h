// The dialog shown when the programmer does not answer: what to check, and Retry, Setup and Exit.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/dialog.h"
#include "platform/messages.h"

// Answers of the dialog besides Retry (IDOK) and Esc (IDCANCEL): its Setup and Exit buttons carry
// the ids IDYES and IDNO and close the dialog with them.
constexpr int SETUP_DIALOG_SETUP = IDYES;
constexpr int SETUP_DIALOG_EXIT = IDNO;

class TSetupDialog : public TDialog {
public:
    TSetupDialog(TWindow* parent, const char* resName);
    ~TSetupDialog() override;

    void SetupWindow() override;

    void CmSetup();  // closes with 6
    void CmQuit();   // closes with 7
    void CmHelp();   // help topic 20; the dialog stays

    DECLARE_RESPONSE_TABLE(TSetupDialog);
};
