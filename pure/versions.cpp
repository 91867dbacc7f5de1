#include "pure/versions.h"

#include "pure/textutil.h"

uint8_t versionRecordSum(const uint8_t* body)
{
    uint8_t sum = 0;
    for (int i = 0; i < VERSION_RECORD_BODY; ++i)
        sum = static_cast<uint8_t>(sum + body[i]);
    return sum;
}

float versionValue(const uint8_t* digits)
{
    float value = static_cast<float>(digits[3]) / 100.0f;
    value += static_cast<float>(digits[2]) / 10.0f;
    value += static_cast<float>(digits[1]);
    value += static_cast<float>(digits[0]) * 10.0f;
    return value;
}

void versionText(const uint8_t* digits, char* out, size_t size)
{
    formatText(out, size, "%2.02f", static_cast<double>(versionValue(digits)));
}

void algorithmVersionText(const uint8_t* digits, char* out, size_t size)
{
    if (versionValue(digits) == 0.0f)
        copyText(out, size, "");
    else
        versionText(digits, out, size);
}
