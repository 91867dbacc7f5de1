// Each rule is a row of a table, so that a family, a filter or a title is one line to change.
#include "pure/filerules.h"
#include "resources/msgids.h"
#include "pure/textutil.h"

#include <sys/stat.h>

#include <cctype>

namespace filerules {

namespace {

constexpr std::string_view CPLD_FAMILY = "ZRCADW";

struct FilterRow {
    FamilyKind kind;
    int messageId;
};
constexpr FilterRow FILTERS[] = {
    {FamilyKind::SerialProm, MSG_FILTER_SPROM},
    {FamilyKind::Cpld, MSG_FILTER_CPLD},
    {FamilyKind::OtherPld, MSG_FILTER_EPLD},
};

struct HelpRow {
    int titleId;
    unsigned long context;
};
constexpr HelpRow HELP_TOPICS[] = {
    {MSG_TITLE_OPEN_FILE, 9},      {MSG_TITLE_SELECT_PROFILE, 14}, {MSG_TITLE_SAVE_PROFILE, 14},
    {MSG_TITLE_SAVE_RAM, 6},       {MSG_TITLE_ORIGINAL_FILE, 1},   {MSG_TITLE_APPENDED_FILE, 1},
};
constexpr unsigned long DEFAULT_HELP = 9;

struct FormatRow {
    FamilyKind kind;
    int16_t first, last;  // format codes accepted, inclusive
};
constexpr FormatRow FORMATS[] = {
    {FamilyKind::SerialProm, 1, 4},  // .RBT .MCS .EXO .TEK
    {FamilyKind::Cpld, 8, 8},        // .JED
    {FamilyKind::OtherPld, 5, 5},    // .PRG
};

}  // namespace

FamilyKind familyKind(short isPld, std::string_view family)
{
    if (isPld == 0)
        return FamilyKind::SerialProm;
    return equalIgnoringCase(family, CPLD_FAMILY) ? FamilyKind::Cpld : FamilyKind::OtherPld;
}

int filterMessageId(int filterKind, FamilyKind kind)
{
    if (filterKind == FILTER_PROFILES)
        return MSG_FILTER_PROFILES;
    for (const FilterRow& row : FILTERS)
        if (row.kind == kind)
            return row.messageId;
    return MSG_FILTER_PROFILES;
}

unsigned long helpContextOf(int titleId)
{
    for (const HelpRow& row : HELP_TOPICS)
        if (row.titleId == titleId)
            return row.context;
    return DEFAULT_HELP;
}

bool formatFitsFamily(int16_t format, FamilyKind kind)
{
    for (const FormatRow& row : FORMATS)
        if (row.kind == kind)
            return format >= row.first && format <= row.last;
    return false;
}

std::string directoryOf(std::string_view path, std::string_view unchanged)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(unchanged);
    return std::string(path.substr(0, slash));
}

std::string nameOf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string joinPath(std::string_view dir, std::string_view name)
{
    std::string path(dir);
    path += '/';
    path += name;
    return path;
}

std::string workingDirectoryFor(std::string_view designDir)
{
    return designDir.empty() ? std::string("/") : std::string(designDir);
}

bool isReservedDevice(int statResult, unsigned mode)
{
    return statResult == 0 && S_ISCHR(mode);
}

}  // namespace filerules
