// Ids of the texts the program shows, where more than one file shows them, and the kinds of the
// message box. Texts themselves live in the string table.
#pragma once

constexpr int MSG_CAPTION = 3000;
constexpr int MSG_NOT_RESPONDING = 4000;
constexpr int MSG_DATA_OPEN = 4006;
constexpr int MSG_INVALID_FORMAT = 4010;
constexpr int MSG_COMM_TIMEOUT = 4016;
constexpr int MSG_JEDEC_CHECKSUM = 4158;
constexpr int MSG_INVALID_JEDEC = 4160;
constexpr int MSG_INVALID_ACK = 4700;
constexpr int MSG_EXTENDED_TEK = 4901;

// Message box kinds: icon and caption of the message dialog.
constexpr int KIND_WARNING = 1;
constexpr int KIND_QUESTION = 2;
constexpr int KIND_INFORMATION = 3;
