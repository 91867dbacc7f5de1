// Status-line help and tool-tip decisions, checked against the program's own menu and string table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages.h"
#include "app/statushelp.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "resources/modules.h"

namespace {

// Checks which status text and tool tip belong to a command, and where the tip and the help file
// path end up. The decision functions return message ids and flags, and the fixture turns ids into
// texts through loadMsg, which needs the program's resource module installed for the duration of
// each test. Tables of cases cover the single decisions, and one test walks the real menu resource
// so that menu, positions and texts stay in step. The geometry and path tests need no module and
// work on plain numbers and buffers.
class HelpRules : public testing::Test {
protected:
    void SetUp() override { platform::res::setModule(&sorvikwResources()); }
    void TearDown() override { platform::res::setModule(nullptr); }

    // Returns a copy because loadMsg hands out one shared buffer that the next fetch overwrites.
    // Id 0 means that there is no text.
    static std::string text(int id) { return id == 0 ? std::string() : std::string(loadMsg(id)); }
};

// One report as the menu or the control bar sends it, and what the frame must do with it.
struct SelectCase {
    const char* what;
    // A command id, or, when flags contains MF_POPUP, the position of the submenu within its menu.
    unsigned item;
    unsigned flags;
    // Position on the menu bar of the menu that holds the submenu, or -1 where none applies.
    int holder;
    bool removeFirst;
    bool show;
    const char* status;
    bool removeAfter;
    bool insert;
};

// A submenu is recognised by position and holder together: 8 counts only under menu 0, and 12 and
// 15 only under menu 1. The crossed pairs near the end make sure that neither number is enough
// alone.
const SelectCase SELECT_CASES[] = {
    {"menu item", 1024, MF_HILITE, -1, false, true, "Verifies Device Against the File in Programmer Memory", false,
     false},
    {"greyed menu item", 1029, unsigned{MF_HILITE} | MF_GRAYED | MF_DISABLED, -1, false, true,
     "Displays the Signature String for EPLD Devices", false, false},
    {"control-bar button", 1023, 0, -1, false, true, "Programs Device with File Selected", false, true},
    {"button without tip text still gets one", 1031, 0, -1, false, true, "Aborts the Current Operation", false, true},
    {"menu closed / pointer left", 0, MENU_CLOSED, -1, false, true, "", true, false},
    {"system-menu item", 0xF060, MF_HILITE | MF_SYSMENU, -1, false, true, "", false, false},
    {"File > Profile", 8, MF_HILITE | MF_POPUP, 0, true, true, "Selects Device Profile", false, false},
    {"Options > Autohandler Mode", 12, MF_HILITE | MF_POPUP, 1, true, true, "Selects Handler Support", false, false},
    {"Options > Sound", 15, MF_HILITE | MF_POPUP, 1, true, true, "Selects Sound Option", false, false},
    {"File on the bar keeps the line", 0, MF_HILITE | MF_POPUP, -1, true, false, "", false, false},
    {"Options on the bar keeps the line", 1, MF_HILITE | MF_POPUP, -1, true, false, "", false, false},
    {"position 8 of the second menu is no submenu of note", 8, MF_HILITE | MF_POPUP, 1, true, false, "", false,
     false},
    {"position 12 of the first menu", 12, MF_HILITE | MF_POPUP, 0, true, false, "", false, false},
};

TEST_F(HelpRules, MenuSelectionReports)
{
    for (const SelectCase& c : SELECT_CASES) {
        SCOPED_TRACE(c.what);
        const MenuSelectAction a = decideMenuSelect(c.item, c.flags, c.holder);
        EXPECT_EQ(a.removeTipFirst, c.removeFirst);
        EXPECT_EQ(a.showStatus, c.show);
        // Rows that show nothing carry an empty status merely as a filler, so it is not compared.
        if (c.show) {
            EXPECT_EQ(text(a.statusId), c.status);
        }
        EXPECT_EQ(a.removeTipAfter, c.removeAfter);
        EXPECT_EQ(a.insertTip, c.insert);
    }
}

// Every command of the menu resource shows a status text, and the three submenus with texts of
// their own sit at the positions the frame looks for.
TEST_F(HelpRules, EveryItemOfTheMenuResourceHasItsStatusText)
{
    const platform::res::MenuTemplate* menu = platform::res::module().menu("COMMANDS");
    ASSERT_NE(menu, nullptr);
    int popupsWithText = 0;
    for (size_t top = 0; top < menu->items.size(); ++top) {
        const auto& popup = menu->items[top];
        // pos counts entries without an id or children too. They are skipped by the checks below
        // but still shift the position of what follows, so adding one above a submenu changes the
        // number decideMenuSelect must know.
        for (size_t pos = 0; pos < popup.children.size(); ++pos) {
            const auto& item = popup.children[pos];
            SCOPED_TRACE(item.text);
            if (!item.children.empty()) {
                const MenuSelectAction a = decideMenuSelect(static_cast<unsigned>(pos), MF_HILITE | MF_POPUP,
                                                            static_cast<int>(top));
                // Applies to each submenu found here, so a new one without a status text of its
                // own fails this test.
                ASSERT_TRUE(a.showStatus);
                EXPECT_FALSE(text(a.statusId).empty());
                ++popupsWithText;
                for (const auto& sub : item.children) {
                    if (sub.id != 0) {
                        EXPECT_FALSE(text(decideMenuSelect(sub.id, MF_HILITE, -1).statusId).empty()) << sub.text;
                    }
                }
            } else if (item.id != 0) {
                EXPECT_FALSE(text(decideMenuSelect(item.id, MF_HILITE, -1).statusId).empty());
            }
        }
    }
    // Also guards against a walk that finds no submenus and would otherwise pass without checking
    // them.
    EXPECT_EQ(popupsWithText, 3);
}

struct TipCase {
    unsigned command;
    const char* tip;
};

// An empty tip means the command has none. Leading and trailing blanks, as in " Device Checksum ",
// belong to the stored text and are compared too.
const TipCase TIP_CASES[] = {
    {1020, "Select Device"},      {1201, "Select File"},       {1101, "Load Profile"},
    {1026, "Save RAM to File"},   {1030, "Append Data"},       {1023, "Program Device"},
    {1024, "Verify Device"},      {1027, "Load Master"},       {1028, "Blank Check"},
    {1025, " Device Checksum "},  {1029, "Signature String"},  {1031, "Abort Operation"},
    {1009, " Lot Summary"},       {1005, ""},                  {1010, ""},
    {1102, ""},                   {0, ""},                     {1700, ""},
};

TEST_F(HelpRules, ToolTipTextsOfTheCommands)
{
    for (const TipCase& c : TIP_CASES) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(text(toolTipTextId(c.command)), c.tip);
    }
}

// Width is the characters times the average width plus one widest character, 16 * 7 + 14 = 126;
// height is the line plus both leadings, 16 + 3 + 1 = 20.
TEST(HelpTipGeometry, ExtentFromTheFontMetrics)
{
    // 16 characters of average width 7, one widest of 14; line 16 with leadings 3 and 1.
    EXPECT_EQ(toolTipExtent(16, 7, 14, 16, 3, 1), TSize(126, 20));
    EXPECT_EQ(toolTipExtent(0, 7, 14, 16, 3, 1), TSize(14, 20));
}

struct PlaceCase {
    const char* what;
    TPoint pointer;
    int width;
    int frameWidth;
    TPoint origin;
};

// The tip sits 20 below the pointer and starts at its x while x + width stays below frameWidth -
// 10. With 509 + 80 = 589 it still fits under 590; 510 + 80 = 590 does not, so it ends at the
// pointer and starts at 510 - 80 = 430.
const PlaceCase PLACE_CASES[] = {
    {"room to the right", {100, 10}, 80, 600, {100, 30}},
    {"one pixel short of the margin", {509, 10}, 80, 600, {509, 30}},
    {"reaching the margin goes left", {510, 10}, 80, 600, {430, 30}},
    {"at the right edge ends at the pointer", {590, 12}, 80, 600, {510, 32}},
};

TEST(HelpTipGeometry, PlacementNearTheRightEdge)
{
    for (const PlaceCase& c : PLACE_CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toolTipOrigin(c.pointer, c.width, c.frameWidth), c.origin);
    }
}

TEST(HelpFile, PathInTheProgramDirectory)
{
    char path[128];
    EXPECT_TRUE(helpFilePath(path, sizeof path, "/opt/sorvik"));
    EXPECT_STREQ(path, "/opt/sorvik/SORVIKW.HLP");

    // Holds 15 characters and the terminator, while the full path needs 23. Unlike
    // programDirectory, a failing helpFilePath leaves the cut path in the buffer, so only the
    // return value tells that it is unusable.
    char small[16];
    EXPECT_FALSE(helpFilePath(small, sizeof small, "/opt/sorvik"));
    EXPECT_STREQ(small, "/opt/sorvik/SOR");
}

}  // namespace
