// System services of the window layer: beeps, key state and pending input, system metrics, the
// system-modal window, cursors, stock and resource icons, the pointer position and Yield.
#pragma once

#include "platform/geometry.h"
#include "platform/messages.h"

#include <cstdint>
#include <string>

class TWindow;
class TModule;
class QIcon;

using HCURSOR = int;  // a cursor id (IDC_...); 0 for none
using HICON = std::intptr_t;

// ---- sounds ----
// Sounds the system beep (any type); every call is counted for tests.
bool MessageBeep(UINT type);

// ---- keyboard ----
// The state of a key as the program's windows last saw it: bit 0x8000 while it is down. The
// asynchronous form also sets bit 0x0001 when the key went down since the last asynchronous ask.
// Kept from the key events the application receives (an application-wide event filter), so Esc
// and F1 are seen in every window, also while a wait dispatches nothing.
short GetAsyncKeyState(int vk);
short GetKeyState(int vk);
// True when keyboard or mouse input came in since the message queue was last dispatched (the
// input that a pump of waiting messages would handle).
bool GetInputState();

// ---- metrics ----
enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXCURSOR = 13,
    SM_CYCURSOR = 14,
    SM_CYMENU = 15,
    SM_CXFULLSCREEN = 16,
    SM_CYFULLSCREEN = 17,
    SM_CXMIN = 28,
    SM_CYMIN = 29,
    SM_CXFRAME = 32,
    SM_CYFRAME = 33,
};
// Screen size from the primary screen; caption, menu-bar, frame and scroll-bar sizes from the Qt
// style; borders 1. 0 for an unknown index.
int GetSystemMetrics(int index);

// ---- modality ----
// Makes window modal over every other window of the program until it is destroyed or another
// window takes its place (nullptr releases it). Returns the previous system-modal window.
TWindow* SetSysModalWindow(TWindow* window);
TWindow* GetSysModalWindow();

// ---- cursors ----
enum : int { IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515, IDC_UPARROW = 32516 };
HCURSOR LoadCursor(TModule* module, int cursorId);
// The cursor shown by the whole program from now on (IDC_ARROW gives every window its own back).
// Returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
bool GetCursorPos(TPoint& point);

// ---- icons ----
enum : int {
    IDI_APPLICATION = 32512,
    IDI_HAND = 32513,
    IDI_QUESTION = 32514,
    IDI_EXCLAMATION = 32515,
    IDI_ASTERISK = 32516,
};
// A stock icon (module null, IDI_...), or an icon resource of the module by name. 0 when none.
HICON LoadIcon(TModule* module, int iconId);
HICON LoadIcon(TModule* module, const char* resName);

// ---- tasks ----
// Lets waiting window-system events through without blocking and without dispatching the queue.
// A loop that waits for time to pass blocks in platform::waitForInput instead.
// (WinExec is platform::WinExec in platform/sysdirs.h.)
void Yield();

namespace platform {

// For tests: beeps counted since the last reset.
int beepCount();
void resetBeepCount();
// For tests and the scripted operator: holds or releases a key as if the operator did.
void setKeyDown(int vk, bool down);
// Marks keyboard or mouse input as waiting (what a key press does).
void markInputPending();
// Clears the input-waiting mark (the message queue was dispatched).
void clearInputPending();
// Forgets every key state and the input mark (between tests).
void resetKeyState();
// Installs the application-wide watch on key and mouse events (once; idempotent).
void installInputWatch();
// The virtual key of a Qt key, 0 when none.
int virtualKeyForQtKey(int qtKey);
// The program-wide cursor in force (IDC_...), and the one shown over a window.
HCURSOR currentCursor();
// The Qt icon of an icon handle (null icon for 0).
QIcon iconForHandle(HICON icon);

}  // namespace platform
