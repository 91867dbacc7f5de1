// Menus from the menu resources, on a Qt menu bar. The menu reports to its owner window as the
// window library's menus do:
//   - WM_INITMENU when a menu opens from the bar, WM_INITMENUPOPUP(popup, index) before each popup
//     shows, then every item's state from the owner's command enablers;
//   - WM_MENUSELECT(item id, flags, menu) for the item under the pointer or the keyboard, with
//     MF_POPUP and the item's position for a popup, then WM_ENTERIDLE(MSGF_MENU, owner);
//   - WM_MENUSELECT(0, 0xFFFF, 0) once the menu has closed;
//   - WM_COMMAND(id) for a chosen item, posted after the close report;
//   - F1 in an open menu: WM_ENTERIDLE(MSGF_MENU, owner) at once, while the key is down.
// Menu handles (HMENU) stand for the bar and its popups; positions count separators.
#pragma once

#include "platform/messages.h"
#include "platform/resource.h"

#include <string>

class QMenu;
class QMenuBar;
class QWidget;
class TWindow;

// Menu item flags, as the menu calls and WM_MENUSELECT carry them.
enum : UINT {
    MF_BYCOMMAND = 0x0000,
    MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_CHECKED = 0x0008,
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
};

// The frame's menu bar, nullptr when it has none.
HMENU GetMenu(TWindow* frame);
// The popup at a position of a menu; nullptr when that item is no popup.
HMENU GetSubMenu(HMENU menu, int position);
// Items of a menu, separators and popups included; -1 for a bad handle.
int GetMenuItemCount(HMENU menu);
// The command id at a position; 0 for a separator, 0xFFFFFFFF for a popup or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
// The state flags of an item (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR), found
// by command id (searching the popups too) or, with MF_BYPOSITION, by position; 0xFFFFFFFF when
// there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both return the previous state (MF_ENABLED/MF_GRAYED, MF_CHECKED/MF_UNCHECKED), 0xFFFFFFFF
// when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's text with its '&' marks; "" when there is no such item.
std::string GetMenuString(HMENU menu, UINT item, UINT flags);

namespace platform {

// Builds the bar of a menu template; the bar reports to owner (which must outlive it).
QMenuBar* buildMenuBar(const res::MenuTemplate& menu, TWindow* owner);
// The Qt objects behind handles, and the handles of Qt objects.
QMenuBar* menuBarOf(HMENU menu);
QMenu* popupOf(HMENU menu);
HMENU menuHandle(QMenuBar* bar);
HMENU menuHandle(QMenu* popup);
// True while a menu of ours is open (from its bar until the close report).
bool menuLoopActive();

}  // namespace platform
