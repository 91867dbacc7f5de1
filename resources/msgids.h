// Ids of the texts that the code of sorvikw names, shared by the C++ code and the string table
// (sorvikw_strings.rc names each of these ids by the same name). Only #define lines with plain
// numbers: the resource compiler reads nothing else from here. Texts the code reaches by
// arithmetic on a base (adapter names, baud and port names) are named by their base.
#ifndef SORVIK_RESOURCES_MSGIDS_H
#define SORVIK_RESOURCES_MSGIDS_H

// Status-line help and status texts
#define MSG_HELP_SOUND_POPUP 1014
#define MSG_TRYING_BAUD 1034
#define MSG_CHECKING_PORT 1035
#define MSG_RESETTING 1036
#define MSG_FAMILY_CPLD 1052
#define MSG_HELP_PROFILE_POPUP 1100
#define MSG_HELP_HANDLER_POPUP 1108

// Captions and labels
#define MSG_CAPTION 3000
#define MSG_RESET_POLARITY 3007
#define MSG_DEVICE_SECURED 3008
#define MSG_LOGO_CAPTION 3026
#define MSG_POLARITY_HIGH 3071
#define MSG_POLARITY_LOW 3072
#define MSG_YES 3073
#define MSG_NO 3074
#define MSG_SECURE_WRITE 3075
#define MSG_SECURE_READ 3076
#define MSG_SECURE_READ_WRITE 3077
#define MSG_ON 3087
#define MSG_HANDLER_MODE 3100
#define MSG_SECURED 3800

// Messages
#define MSG_NOT_RESPONDING 4000
#define MSG_DB_OPEN_ERROR 4003
#define MSG_ALGORITHM_OPEN 4005
#define MSG_DATA_OPEN 4006
#define MSG_FILE_OPEN 4007
#define MSG_INVALID_FORMAT 4010
#define MSG_NO_SERIAL_PORT 4014
#define MSG_COMM_TIMEOUT 4016
#define MSG_UPLOAD_CHECKSUM 4018
#define MSG_PROGRAM_FAILED 4103
#define MSG_VERIFY_FAILED 4104
#define MSG_PROGRAM_FAILED_AT 4114
#define MSG_VERIFY_FAILED_SPROM 4115
#define MSG_VERIFY_FAILED_PLD 4135
#define MSG_JEDEC_DOWNLOAD 4155
#define MSG_JEDEC_CHECKSUM 4158
#define MSG_INVALID_JEDEC 4160
#define MSG_UNKNOWN_RESULT 4200
#define MSG_WARNING 4400
#define MSG_POLARITY_MISMATCH 4500
#define MSG_INVALID_ACK 4700
#define MSG_TOO_LARGE 4900
#define MSG_EXTENDED_TEK 4901
#define MSG_RECORD_CHECKSUM 4902

// Buttons
#define MSG_BUTTON_OK 7000
#define MSG_BUTTON_CANCEL 7001
#define MSG_BUTTON_ERASE 7005
#define MSG_BUTTON_NO 7006

// Port and baud-rate names
#define MSG_AUTO 7200
#define MSG_PORT_COM1 7210

// Version
#define MSG_SOFTWARE_VERSION 8000

// Single-instance texts
#define MSG_ANOTHER_INSTANCE 11000
#define MSG_FIRST_TITLE 11001

// Further ids named by the code
#define MSG_STATUS_SELECT_FILE 1201
#define MSG_FILE_APPENDED 3092
#define MSG_FILTER_PROFILES 3502
#define MSG_NOT_BLANK_QUESTION 4011
#define MSG_RESERVED_NAME 4139
#define MSG_BUTTON_HELP 7002
#define MSG_BUTTON_CONTINUE 7009
#define MSG_BUTTON_RETRY 7010
#define MSG_BUTTON_CREATE_FILE 7011
#define MSG_BUTTON_PROGRAM 7012
#define MSG_BUTTON_IGNORE 7016

#endif
