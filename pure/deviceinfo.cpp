// The device-information texts, byte by byte as the record holds them.
#include "pure/deviceinfo.h"

#include "pure/textutil.h"

namespace {

// Bytes first..first+3 hold a 32-bit number least significant byte first.
void codeText(char (&out)[12], const unsigned char* record, size_t first)
{
    formatText(out, "%02X %02X %02X %02X", record[first + 3], record[first + 2], record[first + 1], record[first]);
}

constexpr size_t STATE = 0;
constexpr size_t MANUFACTURER = 1;
constexpr size_t DEVICE_ID = 5;
constexpr size_t SIGNATURE = 9;
constexpr size_t SIGNATURE_SIZE = 8;

}  // namespace

DeviceInfoTexts deviceInfoTexts(const unsigned char* record)
{
    DeviceInfoTexts t{};
    formatText(t.state, "%02X", record[STATE]);
    codeText(t.manufacturer, record, MANUFACTURER);
    codeText(t.deviceId, record, DEVICE_ID);
    // Shown as read: a zero byte ends the text, any other byte is one character.
    size_t out = 0;
    for (size_t i = 0; i < SIGNATURE_SIZE && record[SIGNATURE + i] != 0; ++i) {
        const unsigned char c = record[SIGNATURE + i];
        if (c < 0x80) {
            t.signature[out++] = static_cast<char>(c);
        } else {
            t.signature[out++] = static_cast<char>(0xC0 | (c >> 6));
            t.signature[out++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return t;
}
