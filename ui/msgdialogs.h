// The message dialogs: the one-button message box that the programmer's start request can answer,
// and the two-button question box (OK / Cancel, or Erase / No on the same template).
#pragma once

#include "platform/dialog.h"

#include <functional>

// Status of a TMessageDialog while it is up and nobody has answered yet.
constexpr short MESSAGE_PENDING = 4;

// What a message dialog shows by kind: 1 warning, 2 question, 3 information, anything else plain.
struct MessageKindLook {
    int captionId;  // message id of the caption
    int iconId;     // stock icon (IDI_...)
};
MessageKindLook messageKindLook(int kind);

// The one-button message box (resource MESSAGE_BOX). It does not close itself: OK and Cancel only
// set the status, and the loop that drives it (runMessageDialog) destroys it once the status changed.
class TMessageDialog : public TDialog {
public:
    TMessageDialog(TWindow* parent, const char* resName, const char* text, int kind);
    ~TMessageDialog() override;

    void SetupWindow() override;
    // Closing by any way but OK (the close box, the loop's own clean-up) answers 2.
    void Destroy(int retVal = IDCANCEL) override;

    void CmOkCmd();
    void CmCancelCmd();

    char messageText[128];
    short status;
    short kind;

    DECLARE_RESPONSE_TABLE(TMessageDialog);
};

// The question box (resource MSG_BOX) with OK and Cancel, closed by the dialog's own OK and
// Cancel handling with 1 and 2.
class TMsgBoxDialog : public TDialog {
public:
    TMsgBoxDialog(TWindow* parent, const char* resName, const char* text);
    ~TMsgBoxDialog() override;

    void SetupWindow() override;

    char questionText[128];
};

// The erase offer on the same template: Erase (1) and No (2).
class TEraseDialog : public TDialog {
public:
    TEraseDialog(TWindow* parent, const char* resName, const char* text);
    ~TEraseDialog() override;

    void SetupWindow() override;

    char questionText[128];
};

// Where the message box's loop reads the serial line: ready() says a byte waits, read() takes it.
struct MessageDialogLine {
    std::function<bool()> ready;
    std::function<int()> read;
};

// Shows the message box over parent and runs its own loop until it is answered: it takes only the
// messages of the box and its controls from the queue (everything else stays queued) and, between
// them, reads the serial line, where the start request answers OK and every other byte is dropped.
// The box is system-modal while it is up. Returns 1 (OK or start request) or 2 (Esc, close box);
// 2 also when the box cannot be created.
int runMessageDialog(TWindow* parent, const char* text, int kind, const MessageDialogLine& line);

// Runs a question box modally, destroys and deletes it; returns its result (1 or 2).
int runQuestionDialog(TDialog* dialog);
