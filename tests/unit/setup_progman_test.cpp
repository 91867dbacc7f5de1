// The desktop program manager's rules: how command texts split into commands, how an item's command
// line becomes an Exec key and a working directory, and how names become menu file names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/progman.h"

namespace {

using platform::dde::ProgmanCommand;

TEST(SetupProgman, CommandTextsSplitIntoCommands)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<ProgmanCommand> commands;
    };
    // An argument may be empty, as before the comma in (,2). Blanks after a comma are dropped but
    // kept inside an argument, and quotes protect commas and parentheses. A command without
    // parentheses has no arguments. A missing bracket, parenthesis or name fails the whole text.
    const std::vector<Case> cases = {
        {"[CreateGroup(Dovrel Sorvik Programmer,SORVIK.GRP)]", true,
         {{"CreateGroup", {"Dovrel Sorvik Programmer", "SORVIK.GRP"}}}},
        {"[ShowGroup(,2)]", true, {{"ShowGroup", {"", "2"}}}},
        {"[ReplaceItem(Help)] [AddItem(/a/b c, Help)]", true,
         {{"ReplaceItem", {"Help"}}, {"AddItem", {"/a/b c", "Help"}}}},
        {"[AddItem(\"/opt/x,y/run\",\"Name (new)\")]", true, {{"AddItem", {"/opt/x,y/run", "Name (new)"}}}},
        {"[ExitProgman]", true, {{"ExitProgman", {}}}},
        {"", false, {}},
        {"CreateGroup(x)", false, {}},
        {"[CreateGroup(x]", false, {}},
        {"[CreateGroup(x)", false, {}},
        {"[(x)]", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<ProgmanCommand> out;
        EXPECT_EQ(platform::dde::parseProgmanCommands(c.text, out), c.ok) << c.text;
        // After a failure the test makes no demand on what is left in out.
        if (!c.ok)
            continue;
        // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(out.size(), c.commands.size()) << c.text;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].name, c.commands[i].name) << c.text;
            EXPECT_EQ(out[i].args, c.commands[i].args) << c.text;
        }
    }
}

TEST(SetupProgman, ExecArgumentsAreQuotedAndEscaped)
{
    // Quotes appear only where needed: for a space, for $ or a backtick, which also get a
    // backslash, and for an empty argument. A percent sign is doubled and needs no quotes.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/op/SORVIKW/sorvikw", "/home/op/SORVIKW/sorvikw"},
        {"/home/op/my tools/sorvikw", "\"/home/op/my tools/sorvikw\""},
        {"/a/$HOME/`x`", "\"/a/\\$HOME/\\`x\\`\""},
        {"/a/100%", "/a/100%%"},
        {"", "\"\""},
    };
    for (const auto& [arg, exec] : cases)
        EXPECT_EQ(platform::dde::desktopExecArgument(arg), exec) << arg;
    // Without the C++ escapes: a backslash becomes two, and a real line break becomes a backslash
    // followed by the letter n.
    EXPECT_EQ(platform::dde::desktopValue("a\\b\nc"), "a\\\\b\\nc");
    EXPECT_EQ(platform::dde::menuId("Dovrel Sorvik Programmer"), "dovrel-sorvik-programmer");
    // Letters are lowered, and each run of other characters becomes one hyphen, with none at the
    // ends: "! (" between Me and v2 gives a single one.
    EXPECT_EQ(platform::dde::menuId("  Read Me! (v2) "), "read-me-v2");
    EXPECT_EQ(platform::dde::menuId("***"), "");
}

TEST(SetupProgman, ItemCommandLinesBecomeDesktopCommands)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The blank in the name is deliberate: it forces quoting and makes it harder to find where the
    // program ends in a command line.
    const std::string dir = tmp.filePath("my dest").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    const std::string program = dir + "/sorvikw";
    QFile f(QString::fromStdString(program));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // An empty file will do, as nothing is run. This one gets execute permission, while
    // SORVIKW.HLP stays a plain file.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile doc(QString::fromStdString(dir + "/SORVIKW.HLP"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();

    struct Case {
        std::string line;
        std::string exec;
        std::string path;
    };
    // A program is run from its own directory, with its options left outside the quotes. A
    // document, alone or behind NOTEPAD.EXE, goes to xdg-open with no working directory.
    // README.TXT is never created, so that result cannot depend on the file being there.
    const Case cases[] = {
        {program, "\"" + program + "\"", dir},
        {dir + "/SORVIKW.HLP", "xdg-open \"" + dir + "/SORVIKW.HLP\"", ""},
        {"/w in/NOTEPAD.EXE " + dir + "/README.TXT", "xdg-open \"" + dir + "/README.TXT\"", ""},
        {program + " -T", "\"" + program + "\" -T", dir},
    };
    for (const Case& c : cases) {
        const auto cmd = platform::dde::desktopCommandFor(c.line);
        EXPECT_EQ(cmd.exec, c.exec) << c.line;
        EXPECT_EQ(cmd.path, c.path) << c.line;
    }
}

}  // namespace
