// Status-line help for menu items, submenus and control-bar buttons, the tool tip under a button,
// F1 help in an open menu and the help file's contents.
#include "app/statushelp.h"

#include "app/frame.h"
#include "pure/textutil.h"
#include "app/tooltip.h"
#include "platform/dc.h"
#include "platform/gadgets.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/winhelp.h"

#include <cstring>

namespace {

// Control-bar commands and the ids of their tip texts.
struct TipEntry {
    unsigned command;
    int textId;
};
constexpr TipEntry TIP_TABLE[] = {
    {1020, 1700}, {1201, 1701}, {1101, 1702}, {1026, 1703}, {1030, 1704}, {1023, 1705}, {1024, 1706},
    {1027, 1707}, {1028, 1708}, {1025, 1709}, {1029, 1710}, {1031, 1711}, {1009, 1712},
};

// Submenus with a status text: the popup of the bar that holds them, their position in it.
struct PopupEntry {
    int holderMenu;
    unsigned position;
    int textId;
};
constexpr PopupEntry POPUP_TABLE[] = {
    {0, 8, MSG_HELP_PROFILE_POPUP},
    {1, 12, MSG_HELP_HANDLER_POPUP},
    {1, 15, MSG_HELP_SOUND_POPUP},
};

}  // namespace

MenuSelectAction decideMenuSelect(unsigned item, unsigned flags, int holderMenu)
{
    MenuSelectAction a;
    // The close report carries every flag bit, MF_POPUP included, so it is tested first.
    if (flags == MENU_CLOSED) {
        a.showStatus = true;
        a.statusId = 0;
        a.removeTipAfter = true;
        return a;
    }
    if (flags & MF_POPUP) {
        a.removeTipFirst = true;
        for (const PopupEntry& p : POPUP_TABLE) {
            if (p.holderMenu == holderMenu && p.position == item) {
                a.showStatus = true;
                a.statusId = p.textId;
            }
        }
        return a;
    }
    a.showStatus = true;
    a.statusId = static_cast<int>(item);
    // Menu items come with MF_HILITE at least; only the control bar reports flags 0.
    a.insertTip = flags == 0;
    return a;
}

int toolTipTextId(unsigned commandId)
{
    for (const TipEntry& t : TIP_TABLE) {
        if (t.command == commandId)
            return t.textId;
    }
    return 0;
}

TSize toolTipExtent(int chars, int aveCharWidth, int maxCharWidth, int height, int internalLeading,
                    int externalLeading)
{
    return {chars * aveCharWidth + maxCharWidth, height + internalLeading + externalLeading};
}

TPoint toolTipOrigin(const TPoint& pointer, int tipWidth, int frameWidth)
{
    const int y = pointer.y + 20;
    if (pointer.x + tipWidth < frameWidth - 10)
        return {pointer.x, y};
    return {pointer.x - tipWidth, y};
}

bool helpFilePath(char* dst, size_t size, const char* appDir)
{
    bool whole = copyText(dst, size, appDir);
    whole = appendText(dst, size, "/") && whole;
    return appendText(dst, size, HELP_FILE_NAME) && whole;
}

// ---- the frame's side ----

namespace {

// Which popup of the frame's menu bar holds a menu: 0 the first, 1 the second, -1 none of them.
int holderMenuOf(TFrame& frame, HMENU menu)
{
    HMENU bar = GetMenu(&frame);
    if (!menu || !bar)
        return -1;
    for (int i = 0; i < 2; ++i) {
        if (GetSubMenu(bar, i) == menu)
            return i;
    }
    return -1;
}

}  // namespace

void TFrame::EvMenuSelect(UINT menuItemId, UINT flags, HMENU menu)
{
    // displayStatus leaves the trace alone while this runs.
    inMenuSelect = 1;
    if (busyFlag) {
        // No help while an operation holds the gauge; a tip already up goes.
        removeToolTip();
    } else {
        DefaultProcessing();
        const MenuSelectAction a = decideMenuSelect(menuItemId, flags, holderMenuOf(*this, menu));
        if (a.removeTipFirst)
            removeToolTip();
        if (a.showStatus)
            displayStatus(a.statusId ? getMsg(a.statusId) : "");
        if (a.removeTipAfter)
            removeToolTip();
        if (a.insertTip)
            insertToolTip(static_cast<int>(menuItemId));
    }
    inMenuSelect = 0;
}

void TFrame::EvEnterIdle(UINT source, TWindow* /*window*/)
{
    if (source == MSGF_MENU && (GetKeyState(VK_F1) & 0x8000)) {
        // Enter chooses the highlighted item; its handler then shows its topic instead of running.
        helpMode = 1;
        PostMessage(WM_KEYDOWN, VK_RETURN, 1);
        return;
    }
    DefaultProcessing();
}

void TFrame::insertToolTip(int id)
{
    if (!IsActiveWindow() || toolTip)
        return;
    char text[MSG_TEXT_SIZE];
    const int textId = toolTipTextId(static_cast<unsigned>(id));
    copyText(text, textId ? getMsg(textId) : "");

    UpdateWindow();
    delayMS(50);
    // The pointer may have moved on meanwhile, and a report handled during the wait may have put a
    // tip up already: there is never more than one.
    if (toolTip || !controlBar || !controlBar->IsWindow())
        return;
    TPoint screen;
    GetCursorPos(screen);
    TPoint pointer = screen;
    ScreenToClient(pointer);
    TPoint inBar = screen;
    controlBar->ScreenToClient(inBar);
    auto* button = dynamic_cast<TButtonGadget*>(controlBar->GadgetFromPoint(inBar));
    if (!button || !button->GetEnabled() || pointer.x <= 0 || pointer.y <= 0)
        return;

    toolTip = new TToolTipText(this, TOOLTIP_ID, "", pointer.x, pointer.y + 20, 0, 0);
    toolTip->Create();

    const TFont font("Helvetica", 16, 0, 0, 0, FW_NORMAL);
    TEXTMETRIC tm;
    {
        TClientDC dc(GetHandle());
        dc.SelectObject(font);
        dc.GetTextMetrics(tm);
    }
    const TSize size = toolTipExtent(static_cast<int>(std::strlen(text)), tm.tmAveCharWidth, tm.tmMaxCharWidth,
                                     tm.tmHeight, tm.tmInternalLeading, tm.tmExternalLeading);
    const TPoint origin = toolTipOrigin(pointer, size.cx, GetWindowRect().Width());
    toolTip->MoveWindow(origin.x, origin.y, size.cx, size.cy);

    UpdateWindow();
    toolTip->SetWindowFont(font.qfont(), false);
    toolTip->SetWindowText(text);
    toolTip->UpdateWindow();
}

void TFrame::removeToolTip()
{
    if (!toolTip)
        return;
    TToolTipText* tip = toolTip;
    toolTip = nullptr;
    tip->Destroy();
    delete tip;
    UpdateWindow();
}

void TFrame::displayHelp(uint32_t context)
{
    char path[FILE_PATH_SIZE];
    helpFilePath(path, sizeof path, appDir);
    WinHelp(this, path, HELP_CONTEXT, context);
}

void TFrame::CmHelpSearch()
{
    char path[FILE_PATH_SIZE];
    helpFilePath(path, sizeof path, appDir);
    WinHelp(this, path, HELP_CONTENTS, 0);
    // A help request made with F1 on this item is used up like on every other item.
    helpMode = 0;
}
