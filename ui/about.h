// The two small read-only dialogs of the Help menu and Ctrl+Q: the about box with the program's and
// the programmer's versions, and the device-information record of the device in the socket.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "platform/dialog.h"

class TFrame;

class TAboutDialog : public TDialog {
public:
    TAboutDialog(TFrame& frame, const char* resName);
    ~TAboutDialog() override;

    // The program's name, the maker line and both versions from the string table and the frame.
    void SetupWindow() override;

private:
    TFrame& frame_;
};

// System-modal; its caption and labels are the resource's own texts.
class TDeviceInfoDialog : public TDialog {
public:
    TDeviceInfoDialog(TFrame& frame, const char* resName);
    ~TDeviceInfoDialog() override;

    // The bytes of the frame's device-information record in the dialog's value fields.
    void SetupWindow() override;

private:
    TFrame& frame_;
};
