// The communications dialog: the serial port and the baud rate the programmer is looked for on,
// each of them possibly AUTO. Its driver, TFrame::commSetupDialog, turns the job state's values into
// the texts the lists show and the chosen texts back into values.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/dialog.h"

class TComboBox;

// Port and baud rate, offered from the lists of ports found at start-up and of baud rates.
class TCommSetupDialog : public TDialog {
public:
    TCommSetupDialog(TWindow* parent, const char* resName);
    // Deletes the two list objects.
    ~TCommSetupDialog() override;

    // Texts and lists; selects the current texts (no selection when a text is not listed).
    void SetupWindow() override;
    // Reads both lists' texts, then closes with 1.
    void CmOK();
    // The communications help topic; the dialog stays.
    void CmHelp();

    TComboBox* baudList;  // control 10069, owned
    TComboBox* portList;  // control 10070, owned
    char baudText[10];    // the current rate before the dialog, the chosen entry after OK
    char portText[10];    // the same for the port

    DECLARE_RESPONSE_TABLE(TCommSetupDialog);
};

// The texts the dialog shows for the job state's values: the rate as "%ld" or AUTO; port 0..3 as
// COM1..COM4, -1 as AUTO, any other value as COM2.
void commBaudText(long baudRate, char (&text)[10]);
void commPortText(short commPort, char (&text)[10]);
// And back: AUTO gives -1; a rate its decimal value (0 for an empty text); COM1..COM3 give 0..2,
// any other text 3.
long commBaudValue(const char* text);
short commPortValue(const char* text);
