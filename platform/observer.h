// A watcher of what the program shows, for the scripted operator of the tests: told when a dialog
// or a message box comes up, so that it can answer it like an operator would.
#pragma once

#include "platform/messages.h"

#include <string>

class TDialog;
class TWindow;

namespace platform {

class UiObserver {
public:
    virtual ~UiObserver() = default;
    // A dialog is up: called once per dialog window, at the first quiet moment after it was shown
    // (its SetupWindow has run and what it posted to itself has been dispatched). The observer
    // acts by posting (pressing a button posts its command); it must not run a loop itself.
    virtual void dialogShown(TDialog& dialog) { (void)dialog; }
    virtual void dialogClosed(TDialog& dialog, int result)
    {
        (void)dialog;
        (void)result;
    }
    // A system message box is up; return the id of the button to answer with, or 0 to leave it to
    // the operator (the box then waits for a click like any other).
    virtual int messageBoxShown(TWindow* owner, const std::string& text, const std::string& caption, UINT flags)
    {
        (void)owner;
        (void)text;
        (void)caption;
        (void)flags;
        return 0;
    }
    // Every wait of a loop (at most 20 ms apart): a chance to give up on a loop that waits forever.
    virtual void waiting() {}
};

// nullptr removes it. The caller keeps ownership.
void setUiObserver(UiObserver* observer);
UiObserver* uiObserver();

// Dialogs note themselves when shown and leave when they go.
void noteDialogShown(TDialog* dialog);
void forgetDialog(TDialog* dialog);
// Announces the dialogs shown and not yet announced (the loops call this when they are idle).
void announceShownDialogs();

}  // namespace platform
