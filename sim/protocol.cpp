/*
 * Translates version numbers between text, digit values and the handshake record, and looks up
 * rate indexes. Text parses into four digits; bytes() lays three such groups out by the header's
 * offsets and closes them with versionSum.
 */
#include "sim/protocol.h"

#include <cstdio>

namespace sim {

std::array<uint8_t, VERSION_RECORD_SIZE> VersionRecord::bytes() const
{
    std::array<uint8_t, VERSION_RECORD_SIZE> b{};
    b[VERSION_BYTE0] = byte0;
    for (size_t i = 0; i < 4; ++i) {
        b[VERSION_FIRMWARE + i] = firmware[i];
        b[VERSION_SECOND + i] = second[i];
        b[VERSION_ALGORITHM + i] = algorithm[i];
    }
    // Must come last: the sum covers the 13 bytes filled above.
    b[VERSION_SUM] = versionSum(b.data());
    return b;
}

uint8_t versionSum(const uint8_t* bytes13)
{
    unsigned sum = 0;
    for (size_t i = 0; i < VERSION_SUM; ++i)
        sum += bytes13[i];
    return static_cast<uint8_t>(sum & 0xFF);
}

bool parseVersion(const std::string& text, VersionDigits& out)
{
    size_t dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // A missing or empty fraction passes, so "4" and "4." both mean 4.00; ".5" is refused.
    if (whole.empty() || whole.size() > 2 || frac.size() > 2)
        return false;
    for (char c : whole + frac)
        if (c < '0' || c > '9')
            return false;
    // Padding goes left of the units but right of the tenths, so "4.3" becomes 0,4,3,0 like
    // "4.30", while "4.03" becomes 0,4,0,3.
    if (whole.size() == 1)
        whole.insert(whole.begin(), '0');
    while (frac.size() < 2)
        frac.push_back('0');
    out = {static_cast<uint8_t>(whole[0] - '0'), static_cast<uint8_t>(whole[1] - '0'),
           static_cast<uint8_t>(frac[0] - '0'), static_cast<uint8_t>(frac[1] - '0')};
    return true;
}

std::string formatVersion(const VersionDigits& d)
{
    char buf[32];
    if (d[0])
        std::snprintf(buf, sizeof buf, "%u%u.%u%u", d[0], d[1], d[2], d[3]);
    else
        std::snprintf(buf, sizeof buf, "%u.%u%u", d[1], d[2], d[3]);
    return buf;
}

int baudIndex(int32_t rate)
{
    for (size_t i = 0; i < baudTable.size(); ++i)
        if (baudTable[i] == rate)
            return static_cast<int>(i);
    return -1;
}

}  // namespace sim
