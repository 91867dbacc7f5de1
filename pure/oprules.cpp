/*
 * Turns bytes read from a device into display texts and answers small questions about counters,
 * retries and reset polarity, keeping no state between calls.
 */
#include "pure/oprules.h"

#include "pure/textutil.h"

void checksumText(char (&text)[CHECKSUM_TEXT_SIZE], uint8_t low, uint8_t high)
{
    // low 0x34 and high 0x12 give "1234".
    const long value = static_cast<long>(high) * 256 + low;
    formatText(text, "%04lX", value);
}

void signatureText(const uint8_t (&bytes)[SIGNATURE_LENGTH], char (&text)[SIGNATURE_LENGTH + 1])
{
    // Bytes outside printable ASCII become blanks, so a zero byte cannot cut the text short.
    for (size_t i = 0; i < SIGNATURE_LENGTH; ++i)
        text[i] = bytes[i] >= 0x20 && bytes[i] <= 0x7E ? static_cast<char>(bytes[i]) : ' ';
    text[SIGNATURE_LENGTH] = '\0';
}

CountRule counterRule(bool handlerMode, short lastCommand, short commandId)
{
    return handlerMode || lastCommand != commandId ? CountRule::Restart : CountRule::Keep;
}

ResultStep retryStep(int result)
{
    const bool retry = result == RESULT_WRONG_ADAPTER || result == RESULT_NO_DEVICE || result == RESULT_NO_ADAPTER;
    return retry ? ResultStep::Retry : ResultStep::GoOn;
}

PolarityCheck polarityCheck(bool isPld, short resetPolarity, uint8_t readBack)
{
    if (isPld || (resetPolarity != 0 && resetPolarity != 1))
        return PolarityCheck::Pass;
    // Read as signed, 0xFF is -1 and matches neither polarity.
    return static_cast<int8_t>(readBack) == resetPolarity ? PolarityCheck::Pass : PolarityCheck::Mismatch;
}
