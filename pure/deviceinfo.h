// The device-information record as the operator reads it: the state byte, the manufacturer code
// and the device code most significant byte first, and the signature as characters up to the first
// zero byte. No interpretation: the dialog's labels say what the values mean for each family.
#pragma once

#include <cstddef>

constexpr size_t DEVICE_INFO_SIZE = 17;

struct DeviceInfoTexts {
    char state[4];
    char manufacturer[12];  // "HH HH HH HH"
    char deviceId[12];
    char signature[9];
};

// The four texts of a record of DEVICE_INFO_SIZE bytes.
DeviceInfoTexts deviceInfoTexts(const unsigned char* record);
