// What the program's dialogs share: they take the texts of their labels and buttons from the
// string table (each keeps a table of control id and message id, set in one go), and they reach
// the frame window that runs them.
#pragma once

#include <cstddef>

class TDialog;
class TFrame;
class TWindow;

struct ControlText {
    int id;
    int messageId;
};

// Sets every control of the table to its message's text.
void setControlTexts(TDialog& dialog, const ControlText* texts, size_t count);

template <size_t N>
void setControlTexts(TDialog& dialog, const ControlText (&texts)[N])
{
    setControlTexts(dialog, texts, N);
}

// The frame of the running program, else the first frame among a window's parents; null when
// neither exists.
TFrame* frameOf(TWindow* self);
