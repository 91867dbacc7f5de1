// The extension map is one table row per compressed extension; the rest is string work on "/" paths.
#include "pure/install_rules.h"
#include "pure/textutil.h"

#include <cctype>

namespace {

struct ExtensionRow {
    const char* compressed;
    const char* expanded;
};
constexpr ExtensionRow EXTENSION_MAP[] = {
    {".EX_", ".EXE"}, {".HL_", ".HLP"}, {".DB_", ".DB"}, {".AL_", ".ALG"}, {".GT_", ".GTR"}, {".TX_", ".TXT"},
};

}  // namespace

bool isCompressedName(std::string_view found)
{
    return !found.empty() && found.back() == '_';
}

std::string expandedName(std::string_view found)
{
    if (!isCompressedName(found))
        return std::string(found);
    const size_t dot = found.rfind('.');
    if (dot == std::string_view::npos)
        return std::string(found.substr(0, found.size() - 1));
    const std::string_view base = found.substr(0, dot);
    const std::string_view ext = found.substr(dot);
    for (const ExtensionRow& row : EXTENSION_MAP)
        if (equalIgnoringCase(ext, row.compressed))
            return std::string(base) + row.expanded;
    // An extension outside the map: the "_" gives way to the base name's last character.
    std::string name(found);
    name.back() = base.empty() ? '_' : base.back();
    return name;
}

std::string sourceDirOf(std::string_view exePath)
{
    const size_t slash = exePath.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return std::string(exePath.substr(0, slash));
}

std::string withoutTrailingSlash(std::string_view path)
{
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

std::string defaultDestination(std::string_view home)
{
    return withoutTrailingSlash(home) + "/SORVIKW";
}
