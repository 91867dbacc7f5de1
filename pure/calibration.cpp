// The channel factors and the PVpp range bits as tables, in the order the conversion applies them.
#include "pure/calibration.h"

#include <cctype>

namespace {

constexpr double FULL_SCALE = 4096.0;

// One scaling step: multiply, divide, keep a 32-bit float.
float scaled(float value, double factor) { return static_cast<float>(static_cast<double>(value) * factor / FULL_SCALE); }

struct ChannelScale {
    uint8_t channel;
    double factor;  // mA at full scale; 0: the channel uses range bits
};
constexpr ChannelScale SCALES[] = {
    {CAL_PVCC, 1000.0},
    {CAL_PVSP, 100.0},
    {CAL_PVPP, 0.0},
};

// The PVpp range bits in the order their factors apply; a reading with none shows the bare count.
struct RangeBit {
    uint16_t bit;
    double factor;
};
constexpr RangeBit PVPP_RANGES[] = {
    {0x4000, 3.0},
    {0x2000, 30.0},
    {0x1000, 300.0},
};
constexpr uint16_t PVPP_COUNT_MASK = 0x0FFF;

}  // namespace

float calibrationMilliamps(uint8_t channel, uint16_t reading)
{
    for (const ChannelScale& s : SCALES) {
        if (s.channel != channel)
            continue;
        if (s.factor != 0.0)
            return scaled(static_cast<float>(reading), s.factor);
        float value = static_cast<float>(reading & PVPP_COUNT_MASK);
        for (const RangeBit& r : PVPP_RANGES)
            if (reading & r.bit)
                value = scaled(value, r.factor);
        return value;
    }
    return 0.0f;
}

int firmwareMajor(const char* version)
{
    // As "%d" reads it: leading blanks, a sign, digits.
    const char* p = version ? version : "";
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)) && value < 100000; ++p)
        value = value * 10 + (*p - '0');
    return static_cast<int>(negative ? -value : value);
}
