// The ids of the texts the code names (defined once, with the string table, in resources/msgids.h)
// and the kinds of the message box.
#pragma once

#include "resources/msgids.h"

// Message box kinds: icon and caption of the message dialog.
constexpr int KIND_WARNING = 1;
constexpr int KIND_QUESTION = 2;
constexpr int KIND_INFORMATION = 3;

// The device operations.
constexpr int MSG_DEVICE_SIGNATURE = 2005;
constexpr int MSG_WAITING_FOR_HANDLER = 2022;
constexpr int MSG_DEVICE_NOT_BLANK = 2031;
constexpr int MSG_OPEN_FILE_TITLE = 3063;
constexpr int MSG_MASTER_LOADED = 3086;
constexpr int MSG_OPERATION_ABORTED = 4009;
constexpr int MSG_FILE_TOO_LARGE = 4020;
constexpr int MSG_HANDLER_NOT_FOUND = 4300;
constexpr int MSG_HANDLER_UNSUPPORTED = 4301;
constexpr int MSG_OPERATION_UNSUCCESSFUL = 4701;
constexpr int MSG_OPNAME_PROGRAM = 7600;
constexpr int MSG_OPNAME_BLANK_CHECK = 7601;
constexpr int MSG_OPNAME_VERIFY = 7602;
constexpr int MSG_OPNAME_LOAD_MASTER = 7603;
constexpr int MSG_OPNAME_SIGNATURE = 7604;
constexpr int MSG_OPNAME_CHECKSUM = 7605;
