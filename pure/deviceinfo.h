// The device-information record as the operator reads it: the state byte, the manufacturer code
// and the device code most significant byte first, and the signature as characters up to the first
// zero byte. No interpretation: the dialog's labels say what the values mean for each family.
// Window texts are UTF-8 here, so each signature byte becomes the one character it stands for in
// ISO 8859-1 (bytes from 0x80 on take two bytes of UTF-8).
#pragma once

#include <cstddef>

constexpr size_t DEVICE_INFO_SIZE = 17;

struct DeviceInfoTexts {
    char state[4];
    char manufacturer[12];  // "HH HH HH HH"
    char deviceId[12];
    char signature[17];  // UTF-8
};

// The four texts of a record of DEVICE_INFO_SIZE bytes.
DeviceInfoTexts deviceInfoTexts(const unsigned char* record);
