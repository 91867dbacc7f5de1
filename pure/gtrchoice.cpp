#include "pure/gtrchoice.h"
#include "pure/textutil.h"

#include <cctype>

namespace gtr {

namespace {

// A device that loads another file when it sits in a given adapter.
struct AdapterRow {
    const char* device;
    uint8_t adapterId;
    const char* file;
};

constexpr AdapterRow ADAPTER_FILES[] = {
    {"ZRCMID", 0x8B, "ZRCMID44.GTR"},
    {"ZRCMIDF", 0x8B, "ZRCMID44.GTR"},
};

// The family files, first matching row wins; a null family matches any family of that isPld.
struct FamilyRow {
    short isPld;
    const char* family;
    const char* file;
};

constexpr FamilyRow FAMILY_FILES[] = {
    {0, nullptr, "ZRSXXX.GTR"},
    {1, "ZRCADW", "ZRCXXX.GTR"},
    {1, nullptr, "ZRBXXX.GTR"},
};

}  // namespace

bool asksAdapter(std::string_view device)
{
    for (const AdapterRow& row : ADAPTER_FILES)
        if (equalIgnoringCase(device, row.device))
            return true;
    return false;
}

AdapterChoice adapterChoice(std::string_view device, uint8_t adapterId)
{
    if (!asksAdapter(device))
        return {AdapterVerdict::NotAsked, nullptr};
    if (adapterId == NO_ADAPTER)
        return {AdapterVerdict::AskAgain, nullptr};
    for (const AdapterRow& row : ADAPTER_FILES)
        if (equalIgnoringCase(device, row.device) && row.adapterId == adapterId)
            return {AdapterVerdict::AdapterFile, row.file};
    return {AdapterVerdict::OwnFile, nullptr};
}

std::string deviceFile(std::string_view device)
{
    std::string name(device);
    name += ".GTR";
    return name;
}

const char* familyFile(short isPld, std::string_view family)
{
    const short kind = isPld != 0 ? 1 : 0;
    for (const FamilyRow& row : FAMILY_FILES)
        if (row.isPld == kind && (row.family == nullptr || equalIgnoringCase(family, row.family)))
            return row.file;
    return FAMILY_FILES[0].file;  // not reached: every isPld has a catch-all row
}

}  // namespace gtr
