// The programming option dialogs: reset polarity of a serial PROM, security of a PLD (with the
// CPLD family's kind of security in a nested dialog), and the three-button question that the
// non-blank serial PROM and Append Data ask. The option dialogs write their choice into the job
// state themselves; their result tells the caller what to do with it.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/dialog.h"

// Results of the option dialogs besides IDOK (secure only) and IDCANCEL (nothing).
constexpr int OPTION_PROGRAM_AND_SECURE = 6;  // also: polarity HIGH
constexpr int OPTION_PROGRAM_ONLY = 7;        // also: polarity LOW
// The second button of the question dialog.
constexpr int OPTIONS_EXTRA_BUTTON = 4;

// Reset polarity (POLARITY_DIALOG): OK stores HIGH (6) or LOW (7); Help opens topic 16.
class TPolarityDialog : public TDialog {
public:
    TPolarityDialog(TWindow* parent, const char* resName);
    ~TPolarityDialog() override;
    void SetupWindow() override;
    void CmYes();   // OK: stores the choice and closes with 6 or 7
    void CmHelp();  // the dialog stays open
    DECLARE_RESPONSE_TABLE(TPolarityDialog);
};

// Security (SECURE_DIALOG): No 7, Yes 6, Secure Only 1; the CPLD family asks the kind in
// TSecureVeskDialog, whose Cancel makes this one answer 2. Help opens topic 19.
class TSecureDialog : public TDialog {
public:
    TSecureDialog(TWindow* parent, const char* resName);
    ~TSecureDialog() override;
    void SetupWindow() override;
    void CmYes();   // OK: stores the choice and closes with its result
    void CmHelp();  // the dialog stays open
    DECLARE_RESPONSE_TABLE(TSecureDialog);
};

// The CPLD family's kind of security (SECURE_VESK_DIALOG): OK stores 'Y', 'Z' or '[' and closes
// with 1.
class TSecureVeskDialog : public TDialog {
public:
    TSecureVeskDialog(TWindow* parent, const char* resName);
    ~TSecureVeskDialog() override;
    void SetupWindow() override;
    void CmYes();
    DECLARE_RESPONSE_TABLE(TSecureVeskDialog);
};

// A question with three buttons (OPTIONS_DIALOG) whose texts the driver fills in: 1, 4 or 2.
class TOptionsDialog : public TDialog {
public:
    TOptionsDialog(TWindow* parent, const char* resName);
    ~TOptionsDialog() override;
    void SetupWindow() override;
    void CmExitWithID();  // the second button: closes with 4
    char questionText[80] = {};
    char okLabel[20] = {};
    char extraLabel[20] = {};
    char cancelLabel[20] = {};
    DECLARE_RESPONSE_TABLE(TOptionsDialog);
};

class TFrame;
// Runs a dialog modally over the frame, destroys and deletes it, repaints the frame: its result.
int runOptionDialog(TFrame& frame, TDialog* dialog);
// The option dialog of the selected family before programming (security for a PLD, polarity for a
// serial PROM), then the main window redrawn: 2, 1, 6 or 7.
int programOptions(TFrame& frame);
