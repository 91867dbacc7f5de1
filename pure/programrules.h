// The window-free rules of programming a quantity of devices: the quantity the operator typed, the
// family's command sequence for one device, and when the run is complete. Std only.
#pragma once

#include <cstdint>

#include "pure/filerules.h"

namespace programrules {

constexpr long QUANTITY_MIN = 1;
constexpr long QUANTITY_MAX = 99999;

// The quantity text read as a decimal number the way atol reads it (leading blanks and sign,
// then digits; letters give 0), and whether it lies in 1 to 99999.
long quantityValue(const char* text);
bool quantityValid(long quantity);

// What one device gets after a blank check that lets it be programmed.
struct DeviceSteps {
    uint8_t beforeProgram = 0;   // 'R' or 'E' sent before 'P' (one reply byte), 0 none
    bool clearsChecksum = false; // the device checksum text is emptied with beforeProgram
    bool verify = false;         // 'V' with the polarity test after a good 'P'
    uint8_t secureAfter = 0;     // the security command after a good 'C', 0 none
};
// One row per family kind: the serial PROM sends 'R' for a LOW polarity and verifies; the EPLD
// family prepares with 'E' for its '@' security; every PLD ends with its security command.
DeviceSteps deviceSteps(filerules::FamilyKind kind, short resetPolarity, short secureOption);

// The run is complete after this device: the good devices reached the quantity, or the quantity
// is 1 (one device, passed or failed).
bool runComplete(long quantity, long passCount);

}  // namespace programrules
