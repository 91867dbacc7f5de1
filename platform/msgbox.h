// The system message box: a text, a caption, an icon and a set of buttons; runs modally (its loop
// dispatches every queued message) and returns the id of the button that closed it. Esc and the
// close box answer IDCANCEL when the box has a Cancel button, IDOK for a box with OK alone, and do
// nothing otherwise. Button labels are the window system's own (Qt's standard button texts).
#pragma once

#include "platform/messages.h"

class TWindow;

enum : UINT {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_TYPEMASK = 0x000F,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONWARNING = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONMASK = 0x00F0,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
    MB_DEFMASK = 0x0F00,
    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
};

// parent may be null (no owner: before any window exists). A null text or caption shows empty.
int MessageBox(TWindow* parent, const char* text, const char* caption, UINT flags);

namespace platform {

// The buttons a MessageBox of these flags shows, in order (IDOK, IDCANCEL ...); count returned.
int messageBoxButtons(UINT flags, int ids[3]);
// What Esc or the close box answers for these flags; 0 when they do nothing.
int messageBoxEscapeResult(UINT flags);

}  // namespace platform
