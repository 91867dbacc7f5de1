// Decoding of the handshake record: its sum and the version texts the main screen shows.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of the handshake record before its sum, and the offsets of the two versions the PC uses.
constexpr int VERSION_RECORD_BODY = 13;
constexpr int VERSION_FIRMWARE_OFFSET = 1;
constexpr int VERSION_ALGORITHM_OFFSET = 9;

// The 8-bit sum of the first 13 bytes, which the record's last byte must equal.
uint8_t versionRecordSum(const uint8_t* body);

// Value of a version from its four bytes (tens, units, tenths, hundredths), in single precision and
// in the order the programmer's own tools use: hundredths first, tens last.
float versionValue(const uint8_t* digits);

// "%2.02f" of the value into out[size] ("4.30"; "0.00" for all-zero bytes).
void versionText(const uint8_t* digits, char* out, size_t size);
// The same, but the empty text when the value is 0: no algorithm is loaded.
void algorithmVersionText(const uint8_t* digits, char* out, size_t size);
