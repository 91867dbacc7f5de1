// The result bytes of the diagnostic tests as tables of byte and message.
#include "pure/diagnostics.h"

#include "resources/msgids.h"

namespace {

struct ResultText {
    uint8_t result;
    int messageId;
};

// DIAG_RAM_BANK_FAILED 0x21 .. 0x24: banks 0 to 3.
constexpr ResultText MEMORY_FAILURES[] = {
    {0x21, MSG_RAM_BANK0_FAILED},
    {0x22, MSG_RAM_BANK1_FAILED},
    {0x23, MSG_RAM_BANK2_FAILED},
    {0x24, MSG_RAM_BANK3_FAILED},
};

constexpr ResultText PIN_DRIVER_FAILURES[] = {
    {0x25, MSG_LOGIC_LEVEL_FAILED},  // DIAG_LOGIC_LEVEL_FAILED
    {0xE0, MSG_TIE_BACK_FAILED},     // DIAG_TIE_BACK_FAILED
};

template <class Table>
int messageOf(const Table& table, uint8_t result)
{
    for (const ResultText& r : table)
        if (r.result == result)
            return r.messageId;
    return 0;
}

}  // namespace

uint8_t echoByteToSend(uint8_t counter)
{
    return counter == DIAG_ECHO_SKIPPED ? static_cast<uint8_t>(DIAG_ECHO_SKIPPED + 1) : counter;
}

MemoryResult memoryResult(uint8_t result)
{
    return {result == 0x00, messageOf(MEMORY_FAILURES, result)};
}

int pinDriverMessage(uint8_t result) { return messageOf(PIN_DRIVER_FAILURES, result); }
