// Status-line help and tool tips of the frame, decided without any window: which text a menu or
// control-bar selection shows, the tip text of a control-bar command, the size and place of a tip,
// and the help file's path. The frame's handlers (app/statushelp.cpp) only carry these out.
#pragma once

#include "platform/geometry.h"
#include "resources/msgids.h"

#include <cstddef>

// Help file of the program, in the program's directory.
constexpr const char HELP_FILE_NAME[] = "SORVIKW.HLP";

// Flags of a menu-selection report that mean the menu closed or the pointer left a button.
constexpr unsigned MENU_CLOSED = 0xFFFF;

// Message ids of the submenus that have status texts of their own.

// What the frame does for one menu-selection report, in this order: remove the tip, show the status
// text, remove the tip, insert the tip.
struct MenuSelectAction {
    bool removeTipFirst = false;  // a submenu is highlighted
    bool showStatus = false;      // false: the status line keeps its text
    int statusId = 0;             // the message shown; 0 is the empty text
    bool removeTipAfter = false;  // the menu closed, or the pointer left a button
    bool insertTip = false;       // the pointer entered a control-bar button (flags 0)
};

// item: the command id, or a submenu's position inside the menu that holds it (flags with MF_POPUP).
// holderMenu: which popup of the menu bar holds that submenu: 0 the first, 1 the second, -1 any
// other menu (the bar itself, a deeper popup, the system menu).
MenuSelectAction decideMenuSelect(unsigned item, unsigned flags, int holderMenu);

// The tool-tip text id of a control-bar command (1700 to 1712); 0 (the empty text) for any other.
int toolTipTextId(unsigned commandId);

// Size of a tip for a text of chars characters in a font with these metrics: the width of chars
// average characters and one widest, the height of a line with both leadings.
TSize toolTipExtent(int chars, int aveCharWidth, int maxCharWidth, int height, int internalLeading,
                    int externalLeading);

// Top-left corner of a tip of width tipWidth for the pointer at pointer (frame client coordinates) in
// a frame frameWidth wide: under the pointer, moved left to end at the pointer near the right edge.
TPoint toolTipOrigin(const TPoint& pointer, int tipWidth, int frameWidth);

// dst = appDir, the separator and the help file's name, cut to size - 1 characters. True when whole.
bool helpFilePath(char* dst, size_t size, const char* appDir);
