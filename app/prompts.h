// The progress gauge's arithmetic and constants, and the part-handler acknowledge wait.
#pragma once

#include <cstdint>

// The gauge control over the status bar.
constexpr int GAUGE_ID = 208;
constexpr int GAUGE_MIN = 0;
constexpr int GAUGE_MAX = 100;
constexpr int GAUGE_MARGIN = 1;
// The gauge writes its value through this format (45 shows as "45%").
constexpr const char* GAUGE_TITLE = "%d%%";

// Pause after the last step of a completed operation, so the operator sees the full gauge.
constexpr long GAUGE_COMPLETE_PAUSE_MS = 350;

// How long the programmer may take to acknowledge a handler-mode switch.
constexpr short HANDLER_ACK_WAIT_MS = 2000;

// The percentage shown after count of total steps (total not 0). With more than 100 steps it is
// count * 100 / total; with 100 or fewer every step adds the same whole number, 100 / total, so
// 3 steps show 33, 66 and 99 and 40 steps end at 80.
int gaugePercentage(uint32_t count, uint32_t total);
