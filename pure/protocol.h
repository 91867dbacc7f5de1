// The programmer's serial protocol as the PC speaks it: every command byte and the reply bytes
// the PC knows by value. The record layouts are in pure/replies.h, their decoding in
// pure/versions.h.
#pragma once

#include <cstdint>

// Command bytes, in the order of their values. Most are followed by a fixed number of parameter
// bytes; the PC knows every reply's length from the command it sent.
constexpr uint8_t CMD_RESET_PULSE = 0x00;  // sent at RESET_PULSE_BAUD; answered by one byte at 9600
constexpr uint8_t CMD_ABORT = 0x1B;        // ESC: abandon the operation under way, no reply
constexpr uint8_t CMD_HANDSHAKE = '0';
constexpr uint8_t CMD_SET_BAUD = '1';
constexpr uint8_t CMD_READ_ADAPTER_ID = '2';
constexpr uint8_t CMD_DIAGNOSTIC = '3';
constexpr uint8_t CMD_CONFIGURE_GATE_ARRAY = '4';
constexpr uint8_t CMD_WRITE_MEMORY = '5';
constexpr uint8_t CMD_READ_MEMORY = '6';
constexpr uint8_t CMD_CAL_SETUP = '7';
constexpr uint8_t CMD_CAL_END = '9';
constexpr uint8_t CMD_CAL_READ = ':';
constexpr uint8_t CMD_SECURE = '@';
constexpr uint8_t CMD_BLANK_CHECK = 'B';
constexpr uint8_t CMD_DEVICE_CHECKSUM = 'C';
constexpr uint8_t CMD_WRITE_PRG = 'D';
constexpr uint8_t CMD_PREPARE_SECURE = 'E';
constexpr uint8_t CMD_HANDLER_PASS = 'I';
constexpr uint8_t CMD_HANDLER_FAIL = 'J';
constexpr uint8_t CMD_IMAGE_CHECKSUM = 'K';
constexpr uint8_t CMD_LOAD_MASTER = 'L';
constexpr uint8_t CMD_HANDLER_MODE_ON = 'M';
constexpr uint8_t CMD_READ_PRG_TRAILER = 'O';
constexpr uint8_t CMD_PROGRAM = 'P';
constexpr uint8_t CMD_HANDLER_MODE_OFF = 'Q';
constexpr uint8_t CMD_RESET_POLARITY_LOW = 'R';
constexpr uint8_t CMD_READ_SIGNATURE = 'S';
constexpr uint8_t CMD_FIND_HANDLER = 'T';
constexpr uint8_t CMD_ERASE = 'U';
constexpr uint8_t CMD_VERIFY = 'V';
constexpr uint8_t CMD_SECURE_WRITE = 'Y';
constexpr uint8_t CMD_SECURE_READ = 'Z';
constexpr uint8_t CMD_SECURE_READ_WRITE = '[';
constexpr uint8_t CMD_WRITE_JEDEC = '\\';
constexpr uint8_t CMD_READ_JEDEC = ']';
constexpr uint8_t CMD_DEVICE_INFO = 'x';

// The rate the reset pulse goes at: 0x00 then holds the line at space level long enough for the
// programmer to see a reset at whatever rate it runs.
constexpr long RESET_PULSE_BAUD = 300;
// The rate of the programmer after every reset.
constexpr long RESET_BAUD = 9600;
// Parameter of CMD_SET_BAUD for a rate outside the first six entries of baudTable.
constexpr short BAUD_INDEX_OTHER = 6;

// Parameters of CMD_READ_ADAPTER_ID.
constexpr uint8_t ADAPTER_ID_PARAM1 = 0xED;
constexpr uint8_t ADAPTER_ID_PARAM2 = 0xFF;

// The one byte the programmer sends on its own: start the last device operation again, or answer
// an open message as OK. The same value goes the other way as CMD_SECURE_READ.
constexpr uint8_t START_REQUEST = 'Z';
// The acknowledge the commands that check it require.
constexpr uint8_t REPLY_ACK = 0x06;
// First reply byte of CMD_FIND_HANDLER when the loaded algorithm has no handler mode.
constexpr uint8_t HANDLER_UNSUPPORTED = 'E';

// Message of a socket adapter's name: ADAPTER_NAME_BASE + id.
constexpr int ADAPTER_NAME_BASE = 5000;

// The socket adapter the auto-calibration requires.
constexpr uint8_t ADAPTER_CALIBRATION = 0xFE;
