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

// Texts of the string table that the code asks for by name.
#define MSG_SETUP_CAPTION 1000
#define MSG_SOURCE_LABEL 1001
#define MSG_DEST_LABEL 1002
#define MSG_DIR_CAPTION 1003
#define MSG_INSTALL_ABORTED 1004
#define MSG_CANNOT_CREATE_DIR 1005
#define MSG_INSTALL_FAILED 1006
#define MSG_INSTALL_DONE 1007
#define MSG_TRANSFERRING 1008
#define MSG_VIEW_README 1009
#define MSG_OVERWRITE_FILES 1010
#define MSG_CMD_CREATEGROUP 2000
#define MSG_CMD_SHOWGROUP_NORMAL 2001
#define MSG_CMD_REPLACEITEM 2002
#define MSG_CMD_ADDITEM 2003
#define MSG_GROUP_FILE 2004
#define MSG_CMD_SHOWGROUP_MIN 2006
#define MSG_NOTEPAD 2010
#define MSG_DDE_DISCONNECTED 2020
#define MSG_DDE_ERROR 2021
#define MSG_DDE_STRINGS_FAILED 2022
#define MSG_DDE_INIT_FAILED 2023
#define MSG_DDE_CALLBACK_FAILED 2024
#define MSG_DDE_NO_CONVERSATION 2025
#define MSG_GROUP_NAME 3000
#define MSG_ITEM_PROGRAM 3001
#define MSG_ITEM_HELP 3002
#define MSG_ITEM_README 3003
#define MSG_SETUP_OK 7000
#define MSG_SETUP_CANCEL 7001
#define MSG_SETUP_YES 7002
#define MSG_SETUP_NO 7003

#endif
