/*
 * Turns the typed quantity into a number, picks the commands for one device from a table by family
 * kind, and decides when a run ends. Nothing is sent or remembered here: the caller carries out
 * the returned steps and keeps the counts.
 */
#include "pure/programrules.h"

#include <cstdlib>

namespace programrules {

namespace {

// Same values as the constants of these names in pure/protocol.h; the two must change together.
constexpr uint8_t CMD_PREPARE_SECURE = 'E';
constexpr uint8_t CMD_RESET_POLARITY_LOW = 'R';
constexpr short SECURE_EPLD = 0x40;  // '@'
constexpr short POLARITY_LOW = 0;

struct FamilyRow {
    filerules::FamilyKind kind;
    bool resetLowFirst;         // 'R' before 'P' when the polarity is LOW
    bool prepareForEpldSecure;  // 'E' before 'P' when the security is '@'
    bool verify;                // 'V' after 'P'
    bool secures;               // the security command after 'C'
};
constexpr FamilyRow FAMILY_STEPS[] = {
    {filerules::FamilyKind::SerialProm, true, false, true, false},
    {filerules::FamilyKind::OtherPld, false, true, false, true},
    {filerules::FamilyKind::Cpld, false, false, false, true},
};

}  // namespace

// Null and text without a number both give 0, which quantityValid refuses.
long quantityValue(const char* text) { return text ? std::atol(text) : 0; }

bool quantityValid(long quantity) { return quantity >= QUANTITY_MIN && quantity <= QUANTITY_MAX; }

DeviceSteps deviceSteps(filerules::FamilyKind kind, short resetPolarity, short secureOption)
{
    DeviceSteps s;
    for (const FamilyRow& row : FAMILY_STEPS) {
        if (row.kind != kind)
            continue;
        if (row.resetLowFirst && resetPolarity == POLARITY_LOW)
            s.beforeProgram = CMD_RESET_POLARITY_LOW;
        if (row.prepareForEpldSecure && secureOption == SECURE_EPLD) {
            s.beforeProgram = CMD_PREPARE_SECURE;
            s.clearsChecksum = true;
        }
        s.verify = row.verify;
        // The option is itself the command byte: 0x59 is sent as 'Y', and 0 means no command.
        if (row.secures)
            s.secureAfter = static_cast<uint8_t>(secureOption);
    }
    return s;
}

bool runComplete(long quantity, long passCount) { return passCount == quantity || quantity == 1; }

}  // namespace programrules
