// The resource compiler on small scripts held in memory.
#ifdef SORVIK_HAVE_RCCORE

#include "tools/rc/compiler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using platform::res::ControlTemplate;
using platform::res::MenuItem;

// The style bits are spelled out here instead of being read through rc::builtinConstant, so a
// wrong value in the compiler's own table cannot change the expected side of a comparison along
// with the result.
constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, WS_VSCROLL = 0x00200000;
constexpr uint32_t DS_MODALFRAME = 0x80, DS_SETFONT = 0x40;

// A small file system for the compiler: the key is the path exactly as the compiler asks for it.
// Nothing here normalises paths, so an included file has to be stored under the joined name, for
// example "res/sub/more.h" for an include of "more.h" from "res/sub/extra.rc".
struct Files {
    std::map<std::string, std::string> files;
    // The returned function captures this, so the Files object must stay alive and in place while
    // the reader is used. It looks into the live map on each call, so files added after the reader
    // was made are found as well.
    rc::FileReader reader() const
    {
        return [this](const std::string& path, std::string& out) {
            auto it = files.find(path);
            // An unknown path answers false and leaves out untouched. The tests for missing
            // includes, pictures and main scripts rest on this answer.
            if (it == files.end())
                return false;
            out = it->second;
            return true;
        };
    }
    // Makes a fresh reader for the call. The default name suits scripts that do not care about
    // their path; tests of relative includes pass a path with a directory.
    rc::CompileResult compile(const std::string& main = "main.rc") const { return rc::compile(main, reader()); }
};

// The script is stored as "main.rc", which is why the messages expected further down begin with
// that name and why a script can name itself as a picture file. The Files object ends with this
// function, and the result is handed back by value.
rc::CompileResult compileText(const std::string& script)
{
    Files f;
    f.files["main.rc"] = script;
    return f.compile();
}

// Gives a reference into r, so r has to outlive it. It looks for a dialog named D, the name that
// the style test puts into its script, and at() throws if the dialog or its first control is
// missing. The number of controls is not checked.
const ControlTemplate& onlyControl(const rc::CompileResult& r)
{
    return r.module.dialogs.at("D").controls.at(0);
}

TEST(RcCompiler, StringLiteralEscapes)
{
    // The literal is script text with its quotes, written raw so that the backslashes reach the
    // compiler. Octal escapes take at most three digits: \101\102C is 65, 66 and C, hence "ABC",
    // while \0017 is byte 1 followed by the character 7. Two quotes inside a literal make one
    // quote, but an empty literal set apart by a space is a piece of its own and is joined with
    // the pieces after it.
    struct Case {
        const char* literal;
        std::string expected;
    } cases[] = {
        {R"("plain text")", "plain text"},
        {R"("say ""hi""")", "say \"hi\""},
        {R"("say \"hi\"")", "say \"hi\""},
        {R"("back\\slash")", "back\\slash"},
        {R"("a\tb\nc\rd")", "a\tb\nc\rd"},
        {R"("\101\102C")", "ABC"},
        {R"("\0017")", std::string("\001" "7")},
        {R"("100%% \q")", "100%% \\q"},  // an unknown escape stays as written
        {R"("" "joined" " text")", "joined text"},
        {R"("// not a comment")", "// not a comment"},
    };
    for (const Case& c : cases) {
        // Each literal becomes string 7 of a table of its own, so the cases cannot disturb each
        // other.
        rc::CompileResult r = compileText(std::string("STRINGTABLE\nBEGIN\n  7, ") + c.literal + "\nEND\n");
        // A failed compile has to stop the test here, because at(7) on the next line would throw
        // on an empty table.
        ASSERT_TRUE(r.ok) << c.literal << ": " << r.error;
        EXPECT_EQ(r.module.strings.at(7), c.expected) << c.literal;
    }
}

TEST(RcCompiler, StringTableIdsAndSymbols)
{
    // Braces stand for BEGIN and END, and the comma between id and text may be left out: the
    // expression BASE + 1 ends where the string starts and gives 3001. The block comment runs over
    // a line break right before an id, and 0x10 is 16.
    rc::CompileResult r = compileText(
        "#define BASE 3000\n"
        "STRINGTABLE DISCARDABLE\n"
        "{\n"
        "  BASE, \"first\"\n"
        "  BASE + 1 \"no comma\"  // comment after\n"
        "  /* block\n comment */ 0x10, \"hex\"\n"
        "}\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.module.strings.at(3000), "first");
    EXPECT_EQ(r.module.strings.at(3001), "no comma");
    EXPECT_EQ(r.module.strings.at(16), "hex");
    // Three entries and no more, so neither comment left an entry behind.
    EXPECT_EQ(r.module.strings.size(), 3u);
}

TEST(RcCompiler, ControlStylesCombineDefaultsWithTheLine)
{
    struct Case {
        const char* line;
        const char* kind;
        const char* className;
        uint32_t style;
    } cases[] = {
        {"LTEXT \"t\", 5, 1, 2, 3, 4", "LTEXT", "STATIC", WS_CHILD | WS_VISIBLE | WS_GROUP},
        {"RTEXT \"t\", 5, 1, 2, 3, 4", "RTEXT", "STATIC", WS_CHILD | WS_VISIBLE | WS_GROUP | 0x2},
        {"CTEXT \"t\", 5, 1, 2, 3, 4, NOT WS_GROUP", "CTEXT", "STATIC", WS_CHILD | WS_VISIBLE | 0x1},
        {"LTEXT \"t\", 5, 1, 2, 3, 4, NOT WS_VISIBLE | SS_NOPREFIX", "LTEXT", "STATIC", WS_CHILD | WS_GROUP | 0x80},
        {"PUSHBUTTON \"t\", 5, 1, 2, 3, 4", "PUSHBUTTON", "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
        {"DEFPUSHBUTTON \"t\", 5, 1, 2, 3, 4", "DEFPUSHBUTTON", "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x1},
        {"AUTORADIOBUTTON \"t\", 5, 1, 2, 3, 4, WS_GROUP", "AUTORADIOBUTTON", "BUTTON",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | 0x9},
        {"AUTORADIOBUTTON \"t\", 5, 1, 2, 3, 4, NOT WS_TABSTOP", "AUTORADIOBUTTON", "BUTTON", WS_CHILD | WS_VISIBLE | 0x9},
        {"GROUPBOX \"t\", 5, 1, 2, 3, 4", "GROUPBOX", "BUTTON", WS_CHILD | WS_VISIBLE | 0x7},
        {"AUTOCHECKBOX \"t\", 5, 1, 2, 3, 4", "AUTOCHECKBOX", "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x3},
        {"EDITTEXT 5, 1, 2, 3, 4", "EDITTEXT", "EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP},
        {"EDITTEXT 5, 1, 2, 3, 4, ES_MULTILINE | ES_UPPERCASE | NOT WS_TABSTOP", "EDITTEXT", "EDIT",
         WS_CHILD | WS_VISIBLE | WS_BORDER | 0x4 | 0x8},
        {"LISTBOX 5, 1, 2, 3, 4, WS_VSCROLL", "LISTBOX", "LISTBOX", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | 0x1},
        {"COMBOBOX 5, 1, 2, 3, 4, CBS_DROPDOWNLIST", "COMBOBOX", "COMBOBOX", WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x3},
        {"CONTROL \"\", 5, \"STATIC\", SS_BLACKFRAME, 1, 2, 3, 4", "CONTROL", "STATIC", WS_CHILD | WS_VISIBLE | 0x7},
        {"CONTROL \"t\", 5, \"Gauge\", 0x1 + 0x2 | (WS_BORDER & ~0), 1, 2, 3, 4", "CONTROL", "Gauge",
         WS_CHILD | WS_VISIBLE | WS_BORDER | 0x3},
        {"CONTROL \"t\", 5, BUTTON, BS_AUTORADIOBUTTON | NOT WS_VISIBLE, 1, 2, 3, 4", "CONTROL", "BUTTON", WS_CHILD | 0x9},
        {"ICON \"APP\", 5, 1, 2", "ICON", "STATIC", WS_CHILD | WS_VISIBLE | 0x3},
    };
    for (const Case& c : cases) {
        // The line under test becomes the single control of dialog D, where onlyControl picks it
        // up.
        rc::CompileResult r = compileText(std::string("D DIALOG 0, 0, 100, 50\nBEGIN\n  ") + c.line + "\nEND\n");
        ASSERT_TRUE(r.ok) << c.line << ": " << r.error;
        const ControlTemplate& ctl = onlyControl(r);
        EXPECT_EQ(ctl.kind, c.kind) << c.line;
        EXPECT_EQ(ctl.className, c.className) << c.line;
        EXPECT_EQ(ctl.style, c.style) << c.line << std::hex << " got 0x" << ctl.style << " want 0x" << c.style;
        // All lines use id 5 and position 1, 2, though the place of these arguments differs:
        // CONTROL has class and style between id and position, and EDITTEXT has no text in front.
        // A slip in the argument order shows up here. Width and height are left out because the
        // ICON line gives none.
        EXPECT_EQ(ctl.id, 5) << c.line;
        EXPECT_EQ(ctl.x, 1) << c.line;
        EXPECT_EQ(ctl.y, 2) << c.line;
    }
}

TEST(RcCompiler, DialogHeaderAndControlGeometry)
{
    // MAIN uses all the header statements of this test, PLAIN uses none, and EX is the extended
    // form, whose additional numbers after the size, the font and the control have to be accepted.
    // For MAIN the style adds up to 0x80C800C0: the three words of the STYLE line give 0x80080080,
    // CAPTION adds 0x00C00000 and FONT adds 0x40.
    rc::CompileResult r = compileText(
        "#define IDC_EDIT 10001\n"
        "MAIN DIALOG DISCARDABLE 6, 57, 362, 179\n"
        "STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU\n"
        "CAPTION \"Title\"\n"
        "FONT 8, \"MS Sans Serif\"\n"
        "MENU COMMANDS\n"
        "BEGIN\n"
        "  EDITTEXT IDC_EDIT, 137, 70, 29, 14, ES_LEFT, WS_EX_CLIENTEDGE\n"
        "  ICON \"DOVREL_ICON\", -1, 8, 10, 16, 16\n"
        "  CONTROL 300, IDC_STATIC, \"STATIC\", SS_ICON, 1, 1, 0, 0\n"
        "END\n"
        "PLAIN DIALOG 0, 0, 10, 10\n"
        "BEGIN\n"
        "END\n"
        "EX DIALOGEX 1, 2, 3, 4, 99\n"
        "FONT 8, \"MS Sans Serif\", 400, 0, 0x1\n"
        "BEGIN\n"
        "  PUSHBUTTON \"x\", 1, 1, 2, 3, 4, 0, 0, 77\n"
        "END\n");
    ASSERT_TRUE(r.ok) << r.error;
    const auto& d = r.module.dialogs.at("MAIN");
    EXPECT_EQ(d.x, 6);
    EXPECT_EQ(d.y, 57);
    EXPECT_EQ(d.cx, 362);
    EXPECT_EQ(d.cy, 179);
    // CAPTION adds the caption bar and FONT the set-font flag, as a resource compiler does.
    EXPECT_EQ(d.style, DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION | DS_SETFONT);
    EXPECT_EQ(d.caption, "Title");
    EXPECT_EQ(d.fontName, "MS Sans Serif");
    EXPECT_EQ(d.fontPointSize, 8);
    EXPECT_EQ(d.menu, "COMMANDS");
    // The controls are read by index below, so a wrong count has to end the test first.
    ASSERT_EQ(d.controls.size(), 3u);
    EXPECT_EQ(d.controls[0].id, 10001);
    EXPECT_EQ(d.controls[0].cx, 29);
    EXPECT_EQ(d.controls[0].cy, 14);
    // ES_LEFT fills the style argument and the one after it is the extended style, which must be
    // kept in its own field and not be mixed into style.
    EXPECT_EQ(d.controls[0].exStyle, 0x200u);
    // The first argument of ICON names a picture; it is kept in the text field, where the dialog
    // checks of the compiled modules look it up.
    EXPECT_EQ(d.controls[1].text, "DOVREL_ICON");
    EXPECT_EQ(d.controls[1].id, -1);
    EXPECT_EQ(d.controls[1].cx, 16);
    // A number in the place of the text is kept as its decimal digits, so a picture with a numeric
    // name can be found by a string key like one with a word for a name.
    EXPECT_EQ(d.controls[2].text, "300");
    // Without STYLE a dialog is a bordered popup with a system menu.
    EXPECT_EQ(r.module.dialogs.at("PLAIN").style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    // BEGIN directly followed by END is a valid dialog with an empty control list, not an error.
    EXPECT_TRUE(r.module.dialogs.at("PLAIN").controls.empty());
    // The numbers after the geometry of the extended button must not shift the earlier arguments:
    // its id is still the 1 that follows the text.
    EXPECT_EQ(r.module.dialogs.at("EX").controls.at(0).id, 1);
}

TEST(RcCompiler, MenuNestingAndFlags)
{
    // Options may be separated by a comma or by a space alone, as in "12 INACTIVE" and "HELP
    // MENUBARBREAK", and a POPUP may carry options of its own after its text.
    rc::CompileResult r = compileText(
        "COMMANDS MENU\n"
        "BEGIN\n"
        "  POPUP \"&File\"\n"
        "  BEGIN\n"
        "    MENUITEM \"&Open...\\tCtrl+O\", 10\n"
        "    MENUITEM SEPARATOR\n"
        "    POPUP \"&Recent\", GRAYED\n"
        "    BEGIN\n"
        "      MENUITEM \"One\", 11, CHECKED, MENUBREAK\n"
        "      MENUITEM \"Two\", 12 INACTIVE\n"
        "    END\n"
        "  END\n"
        "  MENUITEM \"&Help\", 20, HELP MENUBARBREAK\n"
        "END\n");
    ASSERT_TRUE(r.ok) << r.error;
    const auto& items = r.module.menus.at("COMMANDS").items;
    // The script has seven entries, but just &File and &Help stand at the top level; the others
    // must end up in children.
    ASSERT_EQ(items.size(), 2u);
    const MenuItem& file = items[0];
    EXPECT_EQ(file.text, "&File");
    // Compared as a whole: a popup without options carries the popup bit and nothing else.
    EXPECT_EQ(file.flags, platform::res::MF_POPUP_);
    ASSERT_EQ(file.children.size(), 3u);
    // The doubled backslash of the C++ literal leaves \t in the script, and the compiler turns
    // that into a real tab between text and shortcut.
    EXPECT_EQ(file.children[0].text, "&Open...\tCtrl+O");
    EXPECT_EQ(file.children[0].id, 10);
    EXPECT_EQ(file.children[1].flags, platform::res::MF_SEPARATOR_);
    // A separator has no id in the script and is stored with 0.
    EXPECT_EQ(file.children[1].id, 0);
    const MenuItem& recent = file.children[2];
    // Options given on a popup are added to the popup bit and do not replace it.
    EXPECT_EQ(recent.flags, platform::res::MF_POPUP_ | platform::res::MF_GRAYED_);
    ASSERT_EQ(recent.children.size(), 2u);
    EXPECT_EQ(recent.children[0].flags, platform::res::MF_CHECKED_ | platform::res::MF_MENUBREAK_);
    // INACTIVE maps to the disabled flag alone, whereas GRAYED on the popup above has a flag of
    // its own.
    EXPECT_EQ(recent.children[1].flags, platform::res::MF_DISABLED_);
    EXPECT_EQ(items[1].id, 20);
    EXPECT_EQ(items[1].flags, platform::res::MF_HELP_ | platform::res::MF_MENUBARBREAK_);
}

TEST(RcCompiler, AcceleratorKeys)
{
    // A caret makes a control character, in which the letter counts from 1 in either case: "^C" is
    // 3 and "^d" is 4. The control flag stays false there, because Ctrl is already part of the
    // key. A plain "a" stays 97, but with VIRTKEY it becomes 65, since virtual keys for letters
    // are the capitals. A number such as 27 is taken as it stands, and NOINVERT is accepted
    // without a field to check here.
    struct Case {
        const char* line;
        int key;
        bool virtKey, control, shift, alt;
    } cases[] = {
        {"\"^C\", 100", 3, false, false, false, false},
        {"\"^d\", 100, ASCII", 4, false, false, false, false},
        {"\"a\", 100", 'a', false, false, false, false},
        {"\"a\", 100, ASCII, ALT", 'a', false, false, false, true},
        {"\"a\", 100, VIRTKEY, CONTROL", 'A', true, true, false, false},
        {"VK_F1, 100, VIRTKEY", 0x70, true, false, false, false},
        {"VK_DELETE, 100, VIRTKEY, SHIFT, CONTROL, ALT, NOINVERT", 0x2E, true, true, true, true},
        {"65, 100, VIRTKEY, SHIFT", 65, true, false, true, false},
        {"27, 100", 27, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A number as table name is stored under its decimal text, so the lookup below uses the
        // string "10078".
        rc::CompileResult r = compileText(std::string("10078 ACCELERATORS\nBEGIN\n  ") + c.line + "\nEND\n");
        ASSERT_TRUE(r.ok) << c.line << ": " << r.error;
        const auto& table = r.module.accelerators.at("10078");
        // Guards the access to entries[0].
        ASSERT_EQ(table.entries.size(), 1u) << c.line;
        const auto& a = table.entries[0];
        EXPECT_EQ(a.key, c.key) << c.line;
        EXPECT_EQ(a.id, 100) << c.line;
        EXPECT_EQ(a.virtKey, c.virtKey) << c.line;
        EXPECT_EQ(a.control, c.control) << c.line;
        EXPECT_EQ(a.shift, c.shift) << c.line;
        EXPECT_EQ(a.alt, c.alt) << c.line;
    }
}

TEST(RcCompiler, IncludesDefinesAndConditionals)
{
    Files f;
    // ids.h has to be read first, since it supplies both HAVE_EXTRA and CM_OPEN. With CM_OPEN at
    // 1201 the #if is false on both sides of ||, and the #elif is true on both sides of &&, so
    // string 1201 is compiled. The #error lines sit in branches that must be skipped; reaching one
    // would fail the compile.
    f.files["res/main.rc"] =
        "#include \"ids.h\"\n"
        "#include <windows.h>\n"  // not there: the compiler knows the constants itself
        "#ifdef HAVE_EXTRA\n"
        "#include \"sub/extra.rc\"\n"
        "#else\n"
        "#error extra missing\n"
        "#endif\n"
        "#if defined(NOT_DEFINED) || CM_OPEN != 1201\n"
        "#error wrong\n"
        "#elif CM_OPEN == 1201 && !defined NOT_DEFINED\n"
        "STRINGTABLE BEGIN CM_OPEN, \"open\" END\n"
        "#endif\n"
        "#ifndef CM_OPEN\n"
        "STRINGTABLE BEGIN 1, \"skipped\" END\n"
        "#endif\n"
        "#undef HAVE_EXTRA\n"
        "#ifdef HAVE_EXTRA\n"
        "STRINGTABLE BEGIN 2, \"skipped\" END\n"
        "#endif\n"
        "CM_OPEN BITMAP \"art/open.bmp\"\n"
        "LOGO BITMAP \"art/open.bmp\"\n";
    // A header shared with C++ holds things that are not script. The macro with parameters and the
    // extern line, with its lone apostrophe inside a string, must not cause an error or spoil what
    // follows. CM_NEXT refers to another macro and comes to 1202.
    f.files["res/ids.h"] =
        "// ids shared with C++\n"
        "#ifndef IDS_H\n"
        "#define IDS_H\n"
        "#define CM_OPEN 1201 /* File > Open */\n"
        "#define CM_NEXT (CM_OPEN + 1)\n"
        "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"
        "#define HAVE_EXTRA\n"
        "extern \"C\" int notScript(const char* s = \"'\");\n"
        "#endif\n";
    // Uses CM_NEXT without including ids.h, so definitions made by an earlier include must still
    // hold here. Two entries on one line need no separator between them.
    f.files["res/sub/extra.rc"] =
        "#include \"more.h\"\n"  // relative to sub/
        "STRINGTABLE BEGIN CM_NEXT, \"next\" MORE, \"more\" END\n";
    // MORE expands through CM_NEXT to 1202 + 10, which is 1212.
    f.files["res/sub/more.h"] = "#define MORE CM_NEXT + 10\n";
    // Only the first two bytes are those of a BMP; the rest is filler that no picture decoder
    // would accept. The compiler has to take the file by its signature and carry it over unread,
    // including the zero byte at the end.
    f.files["res/art/open.bmp"] = std::string("BM") + std::string(40, '\x01') + std::string(1, '\0');
    rc::CompileResult r = f.compile("res/main.rc");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.module.strings.at(1201), "open");
    EXPECT_EQ(r.module.strings.at(1202), "next");
    EXPECT_EQ(r.module.strings.at(1212), "more");
    // String 1 sits under #ifndef of a defined name and string 2 after #undef of HAVE_EXTRA, so
    // neither may be in the table.
    EXPECT_EQ(r.module.strings.count(1), 0u);
    EXPECT_EQ(r.module.strings.count(2), 0u);
    // A defined symbol as resource name is its number; an undefined one stays a name.
    ASSERT_EQ(r.module.bitmaps.count("1201"), 1u);
    ASSERT_EQ(r.module.bitmaps.count("LOGO"), 1u);
    const auto& data = r.module.bitmaps.at("1201").data;
    // Compared byte for byte, 43 bytes in all, so a copy that stopped at the zero byte would fail.
    EXPECT_EQ(std::string(data.begin(), data.end()), f.files["res/art/open.bmp"]);
    // Files are listed in the order in which they are read. The picture stands there twice because
    // two resources use it, so the list is not reduced to unique names, and the absent windows.h
    // does not appear.
    std::vector<std::string> deps = {"res/main.rc", "res/ids.h", "res/sub/extra.rc", "res/sub/more.h",
                                     "res/art/open.bmp", "res/art/open.bmp"};
    EXPECT_EQ(r.dependencies, deps);
}

TEST(RcCompiler, ErrorsNameFileAndLine)
{
    struct Case {
        const char* script;
        const char* expected;  // part of the message
    } cases[] = {
        {"STRINGTABLE\nBEGIN\n  1, \"open\nEND\n", "main.rc:3: unterminated string"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n", "main.rc:4: duplicate string id 1 (first at main.rc:3)"},
        {"STRINGTABLE\nBEGIN\n  70000, \"a\"\nEND\n", "main.rc:3: string id 70000 out of range"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n", "STRINGTABLE without END"},
        {"\nD DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", IDC_NOPE, 1, 2, 3, 4\nEND\n", "main.rc:4: undefined symbol IDC_NOPE"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 1, 2, 3\nEND\n", "main.rc:4: expected ',' after control width"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1 1, 2, 3, 4\nEND\n", "main.rc:3: expected ',' after control id"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 1, 1, 2, 3, 4\nEND\n", "main.rc:3: unknown control 'SLIDER'"},
        {"D DIALOG 0, 0, 10, 10\nSTYLES WS_POPUP\nBEGIN\nEND\n", "main.rc:2: unknown dialog statement 'STYLES'"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\nEND\nD DIALOG 0, 0, 5, 5\nBEGIN\nEND\n", "main.rc:4: duplicate DIALOG D (first at main.rc:1)"},
        {"M MENU\nBEGIN\n  MENUITEM \"a\", 1, BOLD\nEND\n", "main.rc:3: unknown MENUITEM option 'BOLD'"},
        {"M MENU\nBEGIN\n  ITEM \"a\", 1\nEND\n", "main.rc:3: expected MENUITEM or POPUP"},
        {"A ACCELERATORS\nBEGIN\n  VK_F1, 1\nEND\n", "main.rc:3: virtual key VK_F1 needs VIRTKEY"},
        {"A ACCELERATORS\nBEGIN\n  \"^C\", 1, VIRTKEY\nEND\n", "main.rc:3: control key \"^C\" cannot be a VIRTKEY"},
        {"A ACCELERATORS\nBEGIN\n  \"^1\", 1\nEND\n", "main.rc:3: control key \"^1\" must be ^ and a letter"},
        {"A ACCELERATORS\nBEGIN\n  \"ab\", 1\nEND\n", "main.rc:3: accelerator key \"ab\" must be one character"},
        {"A ACCELERATORS\nBEGIN\n  \"c\", 1, CONTROL\nEND\n", "main.rc:3: CONTROL and SHIFT need VIRTKEY"},
        {"A ACCELERATORS\nBEGIN\n  \"c\", 1, VIRTKEY, CTRL\nEND\n", "main.rc:3: unknown accelerator option 'CTRL'"},
        {"#include \"missing.h\"\n", "main.rc:1: cannot open include file \"missing.h\""},
        {"\n#else\n", "main.rc:2: #else without #if"},
        {"#ifdef X\nSTRINGTABLE BEGIN END\n", "missing #endif"},
        {"#if 1 / 0\n#endif\n", "main.rc:1: division by zero in #if"},
        {"#define E 1\n#ifdef E\n#error stop here\n#endif\n", "main.rc:3: #error stop here"},
        {"B BITMAP \"missing.bmp\"\n", "main.rc:1: cannot read BITMAP file \"missing.bmp\""},
        {"B BITMAP \"main.rc\"\n", "main.rc:1: \"main.rc\" is not a BMP file"},
        {"I ICON \"main.rc\"\n", "main.rc:1: \"main.rc\" is not an ICO file"},
        {"B BITMAP logo.bmp\n", "main.rc:1: unexpected character '.'"},
        {"X RCDATA\n", "main.rc:1: unknown resource type 'RCDATA' for X"},
        {"STRINGTABLE\nBEGIN\n 0x, \"a\"\nEND\n", "main.rc:3: hex number without digits"},
        {"STRINGTABLE\nBEGIN\n 99999999999, \"a\"\nEND\n", "main.rc:3: number too large"},
    };
    for (const Case& c : cases) {
        rc::CompileResult r = compileText(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        // EXPECT keeps the loop going, so one wrong message does not hide the cases after it.
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << "script:\n" << c.script << "\nerror: " << r.error;
        EXPECT_TRUE(r.module.dialogs.empty() && r.module.strings.empty()) << c.script;
    }
}

TEST(RcCompiler, ErrorInIncludedFileNamesThatFile)
{
    Files f;
    f.files["main.rc"] = "#include \"dlg/part.rc\"\n";
    f.files["dlg/part.rc"] = "\n\nD DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 1, 2, 3, 4, WS_BOGUS\nEND\n";
    rc::CompileResult r = f.compile();
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("dlg/part.rc:5: undefined symbol WS_BOGUS"), std::string::npos) << r.error;

    // With an empty map even the main script cannot be read. There is no line to point to yet, so
    // the message gives the path alone.
    Files missing;
    rc::CompileResult m = missing.compile("nothing.rc");
    ASSERT_FALSE(m.ok);
    EXPECT_NE(m.error.find("nothing.rc: cannot read file"), std::string::npos) << m.error;
}

TEST(RcCompiler, RecursiveIncludeIsRefused)
{
    Files f;
    // The file includes itself without a guard, so reading it would never end by itself. The
    // compiler has to stop at a depth limit and report that, not run out of stack.
    f.files["main.rc"] = "#include \"main.rc\"\n";
    rc::CompileResult r = f.compile();
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("nested too deeply"), std::string::npos) << r.error;
}

TEST(RcCompiler, BuiltinConstantsHaveTheStandardValues)
{
    // Values are 64 bits wide so that WS_POPUP stays the positive number 2147483648 while
    // IDC_STATIC can be -1.
    struct Case {
        const char* name;
        int64_t value;
    } cases[] = {
        {"WS_POPUP", 0x80000000}, {"WS_CAPTION", 0x00C00000}, {"WS_SYSMENU", 0x00080000},
        {"DS_MODALFRAME", 0x80},  {"DS_SYSMODAL", 0x2},        {"SS_BLACKFRAME", 7},
        {"ES_UPPERCASE", 0x8},    {"ES_MULTILINE", 0x4},       {"LBS_NOTIFY", 1},
        {"CBS_DROPDOWNLIST", 3},  {"BS_AUTORADIOBUTTON", 9},   {"WS_EX_CLIENTEDGE", 0x200},
        {"VK_RETURN", 0x0D},      {"VK_F1", 0x70},             {"VK_ESCAPE", 0x1B},
        {"IDOK", 1},              {"IDCANCEL", 2},             {"IDC_STATIC", -1},
    };
    for (const Case& c : cases) {
        // None of the expected values is 0, so a lookup that reports success without writing v is
        // caught by the comparison.
        int64_t v = 0;
        ASSERT_TRUE(rc::builtinConstant(c.name, v)) << c.name;
        EXPECT_EQ(v, c.value) << c.name;
    }
    int64_t v = 0;
    // An unknown name has to be refused; this is what lets a misspelt style end in "undefined
    // symbol" and not in a silent zero.
    EXPECT_FALSE(rc::builtinConstant("WS_NOTHING", v));
}

}  // namespace

#endif  // SORVIK_HAVE_RCCORE
