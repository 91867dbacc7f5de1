// The auto-calibration's arithmetic: readings of the programmer's supply-current channels turned
// into milliamperes (the PVpp channel carries range bits whose factors apply one after the other),
// and the firmware's major version, which decides whether the PVsp channel exists.
#pragma once

#include <cstdint>

// The calibration read command's channels.
enum : uint8_t { CAL_PVCC = 0, CAL_PVSP = 1, CAL_PVPP = 2 };
constexpr int CAL_CHANNELS = 3;

// Firmware from this major version on has no PVsp channel.
constexpr int CAL_NO_PVSP_MAJOR = 4;

// A 16-bit reading (high byte x 256 + low byte) of a channel in mA, each scaling step stored as a
// 32-bit float as the programmer's own tables were computed.
float calibrationMilliamps(uint8_t channel, uint16_t reading);

// The integer at the start of a version text such as "3.90" (0 when there is none).
int firmwareMajor(const char* version);
