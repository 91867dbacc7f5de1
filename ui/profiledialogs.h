// The two dialogs of profile creation: the family's one option (security of a PLD, reset polarity
// of a serial PROM) and the summary that offers to save the profile, change it or cancel.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/dialog.h"

// Result of the summary's Change button: creation starts again at the device.
constexpr int SAVE_PROFILE_CHANGE = 7;

// The option of the profile's family, as two radio buttons; the first is preselected.
class TProfileFeatureDialog : public TDialog {
public:
    TProfileFeatureDialog(TWindow* parent, const char* resName);
    ~TProfileFeatureDialog() override;

    // Caption, family and choice texts by the device's family; selects the first choice.
    void SetupWindow() override;
    // Notes which choice is selected, then closes with 1.
    void CmOK();

    short optionChoice;  // 0 when the first radio button was selected at OK, else 1

    DECLARE_RESPONSE_TABLE(TProfileFeatureDialog);
};

// The profile's device, design file and option, with OK (1), Change (7) and Cancel (2).
class TSaveSettingsDialog : public TDialog {
public:
    TSaveSettingsDialog(TWindow* parent, const char* resName);
    ~TSaveSettingsDialog() override;

    // Caption, labels, the job state's values and the button texts.
    void SetupWindow() override;
    // The Change button: closes with 7.
    void CmNO();

    DECLARE_RESPONSE_TABLE(TSaveSettingsDialog);
};
