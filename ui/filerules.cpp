// Each rule is a row of a table, so that a family, a filter or a title is one line to change.
#include "ui/filerules.h"
#include "resources/msgids.h"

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
    {FamilyKind::SerialProm, 3500},  // "SPROM Files (*.mcs;*.exo;*.tek)|..."
    {FamilyKind::Cpld, 3503},        // "EPLD Files (*.jed)|..."
    {FamilyKind::OtherPld, 3501},    // "EPLD Files (*.prg)|..."
};

struct HelpRow {
    int titleId;
    unsigned long context;
};
constexpr HelpRow HELP_TOPICS[] = {
    {3063, 9},   // "Open File"
    {3068, 14},  // "Select Profile"
    {3069, 14},  // "Save Profile"
    {3089, 6},   // "Save RAM to File"
    {3090, 1},   // "Original Design File"
    {3091, 1},   // "Design to Be Appended"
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

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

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
