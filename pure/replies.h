// Byte layouts of the programmer's fixed reply records (the memory-block header lives with the
// download, in pure/records.h). Every field is a byte or an array of bytes, so the
// structs have no padding and match the wire exactly; numbers of more than one byte travel least
// significant byte first and are read with the helpers below.
#pragma once

#include <cstdint>

// Reply to the handshake command: 14 bytes.
struct VersionRecord {
    uint8_t reserved;         // not interpreted; counted in the sum
    uint8_t firmware[4];      // tens, units, tenths, hundredths, each the digit's value 0 to 9
    uint8_t secondVersion[4]; // same form; not used
    uint8_t algorithm[4];     // same form; all zero when no algorithm is loaded
    uint8_t sum;              // 8-bit sum of bytes 0 to 12
};
static_assert(sizeof(VersionRecord) == 14);

// Result bytes behind the result byte of program (bytes 0-1) and verify (bytes 0-6).
struct ErrorPayload {
    uint8_t address[2];  // 16 bits
    uint8_t data[4];     // 32 bits
    uint8_t polarity;    // reset polarity read back from a serial PROM: 1 HIGH; 0 and 2 name LOW
};
static_assert(sizeof(ErrorPayload) == 7);

// The 17 bytes behind acknowledge and status of the device-information command.
struct DeviceInfoRecord {
    uint8_t state;            // CPLD security, or serial-PROM reset polarity
    uint8_t manufacturer[4];  // 32 bits
    uint8_t deviceId[4];      // device id or product code, 32 bits
    char signature[8];        // 8 characters, not NUL-terminated
};
static_assert(sizeof(DeviceInfoRecord) == 17);

inline uint16_t le16(const uint8_t (&b)[2])
{
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

inline uint32_t le32(const uint8_t (&b)[4])
{
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}
