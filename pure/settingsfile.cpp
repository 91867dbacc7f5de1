// The settings file's values by line position. Numbers are read the way the file has always been
// read (leading digits), but held at the limits of their fields instead of wrapping round.
#include "pure/settingsfile.h"

#include "pure/positionlines.h"

#include <climits>
#include <string>

namespace settingsfile {

long decimalValue(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (value > (LONG_MAX - digit) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

namespace {

short shortValue(long v)
{
    if (v > SHRT_MAX)
        return SHRT_MAX;
    if (v < SHRT_MIN)
        return SHRT_MIN;
    return static_cast<short>(v);
}

long autoOrDecimal(const std::string& line, std::string_view autoWord)
{
    return line == autoWord ? AUTO_VALUE : decimalValue(line);
}

}  // namespace

Values parse(std::string_view text, std::string_view autoWord)
{
    const std::vector<std::string> lines = linesByPosition(text, LINE_TEXT_MAX, LINE_COUNT);
    Values v;
    if (lines.size() > PORT_LINE)
        v.commPort = shortValue(autoOrDecimal(lines[PORT_LINE], autoWord));
    if (lines.size() > BAUD_LINE)
        v.baudRate = autoOrDecimal(lines[BAUD_LINE], autoWord);
    if (lines.size() > SOUND_LINE)
        v.soundFlag = shortValue(decimalValue(lines[SOUND_LINE]));
    return v;
}

Lines compose(const Values& values, const Texts& texts)
{
    auto autoOr = [&](long v) { return v == AUTO_VALUE ? std::string(texts.autoWord) : std::to_string(v); };
    Lines out;
    out.part[0] = crlfLine(texts.comment[0]) + crlfLine(autoOr(values.commPort));
    out.part[1] = crlfLine(texts.comment[1]) + crlfLine(autoOr(values.baudRate));
    out.part[2] = crlfLine(texts.comment[2]) + crlfLine(std::to_string(values.soundFlag));
    return out;
}

}  // namespace settingsfile
