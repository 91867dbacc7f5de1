// Command and control ids of the installer, shared by the C++ code and the resource script.
// Only #define lines with plain numbers: the resource compiler reads nothing else from here.
#ifndef SORVIK_RESOURCES_SETUP_IDS_H
#define SORVIK_RESOURCES_SETUP_IDS_H

// Commands: the directory dialog's work once visible, the installation itself.
#define CM_DIRINIT 100
#define CM_INSTALL 200

// DIR_DIALOG
#define IDC_DIR_EDIT 100
#define IDC_DIR_SOURCELABEL 101
#define IDC_DIR_DESTLABEL 102
#define IDC_DIR_SOURCE 103

// MESSAGE_BOX and MSG_BOX
#define IDC_MESSAGE_TEXT 300
#define IDC_MSGBOX_TEXT 400
#define IDC_MSGBOX_ICON 600
#define IDC_MESSAGE_ICON 601

// STATUS_DIALOG: the gauge lies in the empty static 500.
#define IDC_STATUS_GAUGEHOST 500
#define IDC_STATUS_TITLE 501
#define IDC_STATUS_FILE 502
#define IDC_STATUS_GAUGE 208

#endif
