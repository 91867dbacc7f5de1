// The installer's naming rules: what a compressed file is written as, which directory the installer
// installs from, and how a typed destination is tidied.
#include <gtest/gtest.h>

#include "pure/install_rules.h"

namespace {

struct NameCase {
    const char* found;
    const char* written;
};

TEST(SetupRules, CompressedFilesGetTheirNamesBack)
{
    const NameCase cases[] = {
        {"README.TX_", "README.TXT"},   {"SORVIK.DB_", "SORVIK.DB"},   {"SORVIKW.HL_", "SORVIKW.HLP"},
        {"ZRBALG1.AL_", "ZRBALG1.ALG"}, {"ZRCMID.GT_", "ZRCMID.GTR"},  {"SORVIKW.EX_", "SORVIKW.EXE"},
        // Case is ignored on reading; the map's spelling is written.
        {"tool.ex_", "tool.EXE"},       {"Readme.Tx_", "Readme.TXT"},
        // Outside the map the base name's last character takes the underscore's place.
        {"FOO.BA_", "FOO.BAO"},         {"a.b.c_", "a.b.cb"},
        // No extension: the underscore goes.
        {"LICENSE_", "LICENSE"},        {"sorvikw_", "sorvikw"},
        // Not compressed: the name stays, an underscore inside the base name included.
        {"NAME_.TXT", "NAME_.TXT"},     {"setup", "setup"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(isCompressedName(c.found), std::string(c.found).back() == '_') << c.found;
        EXPECT_EQ(expandedName(c.found), c.written) << c.found;
    }
}

TEST(SetupRules, SourceDirectoryIsWhereTheInstallerLies)
{
    const NameCase cases[] = {
        {"/media/disk1/setup", "/media/disk1"},
        {"/home/Op/Dist/setup", "/home/Op/Dist"},  // case kept
        {"/setup", ""},                             // root: "" + "/" + name is still the right path
        {"setup", "."},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(sourceDirOf(c.found), c.written) << c.found;
}

TEST(SetupRules, OneTrailingSlashIsRemovedFromTheDestination)
{
    const NameCase cases[] = {
        {"/opt/tools/", "/opt/tools"}, {"/opt/tools//", "/opt/tools/"}, {"/opt/tools", "/opt/tools"},
        {"", ""},                      {"/", ""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(withoutTrailingSlash(c.found), c.written) << c.found;
    EXPECT_EQ(defaultDestination("/home/op"), "/home/op/SORVIKW");
    EXPECT_EQ(defaultDestination("/home/op/"), "/home/op/SORVIKW");
}

}  // namespace
