// The device selection dialog: every part number of the device database in a list beside an edit
// field, the list following what the operator types (the first part number that begins with it).
// A part number is always taken from the list, so it is spelled as the database spells it.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/dialog.h"

// Makes a device of the database the job's device: its name, family and isPld.
void takeDevice(const char* name);

class TEdit;
class TListBox;

class TSelectDeviceDialog : public TDialog {
public:
    // Makes the edit (14 characters) and the list objects over the template's controls.
    TSelectDeviceDialog(TWindow* parent, const char* resName);
    // Deletes the list object, then the edit object.
    ~TSelectDeviceDialog() override;

    // Texts, the part numbers in database order, entry 0 selected; posts CM_INIT to itself.
    void SetupWindow() override;

    void CmInit();        // the part-number prefix in the edit, caret behind it
    void CmEditChange();  // incremental search: selects the first part number beginning with the text
    void CmSelChange();   // the selected part number into the edit, starting no search
    void CmDblClick();    // chooses the selected part number and closes with 1
    void CmOK();          // chooses the first part number beginning with the text, or says it is invalid
    void CmHelp();        // the Select Device help topic; the dialog stays

    TEdit* partEdit = nullptr;     // control 10049, owned
    TListBox* deviceList = nullptr;  // control 10048, owned
    char typedName[16] = {};       // the edit text OK read; the chosen part number after a choice
    char chosenName[16] = {};      // the part number chosen, read by selectDevice after a 1
    short ignoreEditChange = 0;    // the next edit change came from the program: no search

    DECLARE_RESPONSE_TABLE(TSelectDeviceDialog);

private:
    // Copies list entry index into chosenName and typedName and closes with 1.
    void choose(int index);
};
