// Window messages of our own window layer: the message numbers, notification codes, virtual keys and
// button ids the program's code uses, and the posted-message queue.
//
// The queue is ours, not Qt's: Qt delivers input to the widgets, and what the widgets report
// (a button click, a list selection, a menu command) is posted here as a message to the window
// that owns the control. Our loops decide when the queue is dispatched: the main loop, every modal
// dialog's loop and PumpWaitingMessages dispatch everything waiting; a loop filtered on one window
// (PeekMessage with a window) takes only that window's messages and leaves the rest queued.
#pragma once

#include <cstdint>

class TWindow;

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
// Menus are the menu code's business; here only an opaque handle travels in messages.
using HMENU = void*;

constexpr uint16_t LOWORD(std::uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HIWORD(std::uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) { return static_cast<WPARAM>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)); }
constexpr LPARAM MAKELPARAM(unsigned lo, unsigned hi)
{
    return static_cast<LPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr uint32_t MAKELONG(unsigned lo, unsigned hi) { return (lo & 0xFFFF) | ((hi & 0xFFFF) << 16); }

// Message numbers.
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_SHOWWINDOW = 0x0018,
    WM_SETCURSOR = 0x0020,
    WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_INITMENU = 0x0116,
    WM_INITMENUPOPUP = 0x0117,
    WM_MENUSELECT = 0x011F,
    WM_ENTERIDLE = 0x0121,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_USER = 0x0400,
};

// WM_SYSCOMMAND codes.
enum : UINT { SC_CLOSE = 0xF060 };

// WM_ENTERIDLE sources (wParam); lParam is the TWindow* of the dialog or menu owner.
enum : UINT { MSGF_DIALOGBOX = 0, MSGF_MENU = 2 };

// WM_MENUSELECT: wParam = MAKEWPARAM(item id or popup index, flags), lParam = the HMENU.
// flags 0xFFFF with lParam 0: the menu closed (or the pointer left a control-bar button).
enum : UINT {
    MF_HILITE = 0x0080,
    MF_POPUP = 0x0010,
    MF_SYSMENU = 0x2000,
    MF_MOUSESELECT = 0x8000,
};

// PeekMessage removal flags.
enum : UINT { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001 };

// Button ids of dialogs and message boxes.
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// Control notification codes (HIWORD of wParam in WM_COMMAND).
enum : UINT {
    BN_CLICKED = 0,
    BN_DOUBLECLICKED = 5,
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
    EN_UPDATE = 0x0400,
    EN_MAXTEXT = 0x0501,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    LBN_SETFOCUS = 4,
    LBN_KILLFOCUS = 5,
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_DROPDOWN = 7,
    CBN_CLOSEUP = 8,
};

// Virtual-key codes.
enum : int {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F7 = 0x76,
    VK_F8 = 0x77,
    VK_F9 = 0x78,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
    VK_F12 = 0x7B,
};

// One queued message. window is the addressee (nullptr for WM_QUIT); time is GetTickCount at posting.
struct MSG {
    TWindow* hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0;
};
using TMsg = MSG;

// The queue belongs to the main thread; another thread wakes it with platform::noteActivity.
// Appends a message for window to the queue; false when window is null. Wakes a blocked wait.
bool PostMessage(TWindow* window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Runs the window's handler at once and returns its result (0 for a null window).
LRESULT SendMessage(TWindow* window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Ends the innermost main loop with exitCode once the messages before it are handled.
void PostQuitMessage(int exitCode);

// Lets waiting window-system events through (without blocking), then looks for a queued message:
// with filter null, any message (WM_QUIT once a quit is pending and nothing else waits); with a
// filter, only messages addressed to that window or one of its descendants, in queue order.
// PM_REMOVE takes the message off the queue. msgMin/msgMax 0 mean every message number.
bool PeekMessage(MSG& msg, TWindow* filter, UINT msgMin, UINT msgMax, UINT removeFlags);
// Blocks until a message is queued (for filter, as PeekMessage), then removes and returns it; false
// for WM_QUIT. Sleeps until something arrives; never burns the processor.
bool GetMessage(MSG& msg, TWindow* filter, UINT msgMin, UINT msgMax);
// Blocks until something new arrives (input, a posted message, serial data, a signal).
void WaitMessage();
// Key translation is the window system's own here; kept so loops read as usual. Always false.
bool TranslateMessage(const MSG& msg);
// Hands the message to its window's handler; messages of windows already destroyed are dropped.
LRESULT DispatchMessage(const MSG& msg);
// The dialog keyboard (Enter, Esc, Tab) is handled by the dialog's widget as input arrives, so a
// queued message is never the dialog manager's: always false.
bool IsDialogMessage(TWindow* dialog, MSG& msg);

namespace platform {

// Number of messages waiting (for filter as PeekMessage); tests and wait loops use it.
int queuedMessageCount(TWindow* filter = nullptr);
// True once PostQuitMessage was called and the main loop has not yet taken it.
bool quitPending();
int quitCode();
// Clears a pending quit and drops every queued message (between tests).
void resetMessageQueue();
// Drops the queued messages of one window (it is being destroyed).
void dropMessagesFor(TWindow* window);

}  // namespace platform
