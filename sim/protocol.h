// The programmer's side of the serial protocol: command bytes, replies and records, as the
// simulator needs them. Self-contained on purpose: the simulator is test equipment and must not
// share definitions with the code it tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// Command bytes the PC sends.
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
constexpr uint8_t CMD_ABORT = 0x1B;

// The reset pulse: this byte at RESET_PULSE_BAUD holds the line at space level long enough for
// the programmer to see a reset, whatever rate it runs at.
constexpr uint8_t CMD_RESET_PULSE = 0x00;
constexpr int32_t RESET_PULSE_BAUD = 300;
// The rate after power-up and after every reset.
constexpr int32_t RESET_BAUD = 9600;

// The one byte the programmer sends on its own.
constexpr uint8_t START_REQUEST = 'Z';

// The fixed parameters of CMD_READ_ADAPTER_ID.
constexpr uint8_t ADAPTER_ID_PARAM1 = 0xED;
constexpr uint8_t ADAPTER_ID_PARAM2 = 0xFF;
// The rate index the PC sends for a rate not among the first six.
constexpr int OTHER_RATE_INDEX = 6;

constexpr uint8_t REPLY_ACK = 0x06;
constexpr uint8_t RESULT_OK = 0;
constexpr uint8_t HANDLER_UNSUPPORTED = 'E';
constexpr uint8_t FIELD_ACCEPT = 0x00;
constexpr uint8_t FIELD_REJECT = 0xFF;
constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;

// Result codes the operations know by number.
constexpr uint8_t RESULT_WRONG_ADAPTER = 22;
constexpr uint8_t RESULT_NO_DEVICE = 39;
constexpr uint8_t RESULT_NO_ADAPTER = 50;
constexpr uint8_t RESULT_NOT_BLANK = 56;

// Socket adapter ids with a meaning of their own.
constexpr uint8_t ADAPTER_44PIN = 0x8B;
constexpr uint8_t ADAPTER_CALIBRATION = 0xFE;
constexpr uint8_t ADAPTER_NONE = 0xFF;

// Memory selects of the memory-block header.
constexpr uint8_t MEM_ALGORITHM = 0;
constexpr uint8_t MEM_BANK2 = 1;
constexpr uint8_t MEM_BANK0 = 2;
constexpr uint8_t MEM_BANK1 = 3;

// Rates by the index that CMD_SET_BAUD carries. Index 6 is what the PC sends for any rate not in
// the first six entries.
constexpr std::array<int32_t, 8> baudTable{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// VersionRecord, the reply to CMD_HANDSHAKE: 13 bytes and their 8-bit sum.
constexpr size_t VERSION_RECORD_SIZE = 14;
constexpr size_t VERSION_BYTE0 = 0;
constexpr size_t VERSION_FIRMWARE = 1;
constexpr size_t VERSION_SECOND = 5;
constexpr size_t VERSION_ALGORITHM = 9;
constexpr size_t VERSION_SUM = 13;

// A version number as four digit values: tens, units, tenths, hundredths.
using VersionDigits = std::array<uint8_t, 4>;

struct VersionRecord {
    uint8_t byte0 = 0x01;
    VersionDigits firmware{0, 4, 3, 0};
    VersionDigits second{0, 1, 0, 0};
    VersionDigits algorithm{0, 1, 0, 0};

    // The 14 bytes on the wire, the sum included.
    std::array<uint8_t, VERSION_RECORD_SIZE> bytes() const;
};

// 8-bit sum of the first 13 bytes of a version record.
uint8_t versionSum(const uint8_t* bytes13);

// "4.30" or "12.05" to digits; false when the text is not such a number (at most two digits
// before the point, at most two after).
bool parseVersion(const std::string& text, VersionDigits& out);
// Digits to "d.dd" or "dd.dd", for transcripts and logs.
std::string formatVersion(const VersionDigits& d);

// 10 bits per byte on the wire: start, eight data, stop.
constexpr int BITS_PER_BYTE = 10;

// Index of a rate in baudTable, or -1.
int baudIndex(int32_t rate);

}  // namespace sim
