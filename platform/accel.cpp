/*
 * Turns key messages into WM_COMMAND for a frame window. Installing a table copies its entries
 * into a matcher that the frame's handler keeps. A message reaching the handler is reduced to a Qt
 * key, modifiers and text, then compared with the entries in table order. The id found is put to
 * the frame's command enabling before the command is sent.
 */
#include "platform/accel.h"

#include "platform/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

int qtKeyForVirtualKey(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= 0x70 && vk <= 0x87)  // F1 to F24
        return Qt::Key_F1 + (vk - 0x70);
    // Keypad digits give the same Qt keys as the digit row: 0x63 becomes Key_3, just as '3' does,
    // so an entry for either one matches both.
    if (vk >= 0x60 && vk <= 0x69)  // numeric keypad digits
        return Qt::Key_0 + (vk - 0x60);
    switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    default: return 0;
    }
}

namespace {

bool sameKey(int qtKey, int wanted)
{
    if (qtKey == wanted)
        return true;
    // The keypad's Enter is Return to an accelerator table.
    return wanted == Qt::Key_Return && qtKey == Qt::Key_Enter;
}

}  // namespace

int AcceleratorMatcher::match(const QKeyEvent& event) const
{
    return match(event.key(), event.modifiers(), event.text());
}

int AcceleratorMatcher::match(const MSG& msg, Qt::KeyboardModifiers modifiers) const
{
    // A key-down message carries no text and a character message carries key 0, so a printable
    // entry can match only the character and a virtual-key entry only the key.
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return match(qtKeyForVirtualKey(static_cast<int>(msg.wParam)), modifiers, QString());
    case WM_CHAR:
    case WM_SYSCHAR:
        return match(0, modifiers, QString(QChar(static_cast<char16_t>(msg.wParam))));
    default:
        return -1;
    }
}

int AcceleratorMatcher::match(int key, Qt::KeyboardModifiers mods, const QString& text) const
{
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);

    for (const res::Accelerator& a : entries_) {
        if (a.virtKey) {
            int wanted = qtKeyForVirtualKey(a.key);
            // Without the test for 0, an entry whose code has no Qt key would match every
            // character message, since those pass key 0.
            if (wanted != 0 && sameKey(key, wanted) && ctrl == a.control && shift == a.shift && alt == a.alt)
                return a.id;
            continue;
        }
        if (a.key > 0 && a.key < 32) {
            // Control characters: Ctrl with the letter (or one of @ [ \ ] ^ _) that makes them.
            if (!ctrl || alt)
                continue;
            // Adding '@' (64) gives the character typed with Ctrl: entry 3 becomes 67, 'C', and so
            // wants Key_C.
            const int letter = a.key + '@';
            int wanted = 0;
            if (letter >= 'A' && letter <= 'Z')
                wanted = Qt::Key_A + (letter - 'A');
            else if (letter == '@')
                wanted = Qt::Key_At;
            else if (letter == '[')
                wanted = Qt::Key_BracketLeft;
            else if (letter == '\\')
                wanted = Qt::Key_Backslash;
            else if (letter == ']')
                wanted = Qt::Key_BracketRight;
            else if (letter == '^')
                wanted = Qt::Key_AsciiCircum;
            else if (letter == '_')
                wanted = Qt::Key_Underscore;
            // Either form will do: the key itself from a key-down, or the finished control
            // character as text.
            if ((wanted != 0 && key == wanted) || (text.size() == 1 && text.at(0).unicode() == a.key))
                return a.id;
            continue;
        }
        // Shift is not tested because the text already shows its effect: an entry for 'a' does not
        // match 'A'.
        if (a.key >= 32 && !ctrl && !alt && text.size() == 1 && text.at(0).unicode() == a.key)
            return a.id;
    }
    return -1;
}

bool translateAccelerator(TWindow* frame, const AcceleratorMatcher& matcher, MSG& msg)
{
    if (!frame)
        return false;
    const int id = matcher.match(msg, QGuiApplication::keyboardModifiers());
    if (id < 0)
        return false;
    // A command that is greyed in the menu is not available from its key either.
    TCommandEnabler ce(static_cast<UINT>(id), frame);
    frame->EvCommandEnable(ce);
    // Only an enabler that was handled and left disabled stops the command; one that nobody
    // handled is still sent.
    if (ce.GetHandled() && !ce.IsEnabled())
        return false;
    // The 1 in the high word marks the command as coming from an accelerator.
    SendMessage(frame, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), 1), 0);
    return true;
}

}  // namespace platform

bool TFrameWindow::LoadAcceleratorTable(int resId)
{
    const platform::res::AcceleratorTable* table =
        platform::res::module().acceleratorTable(platform::res::idName(resId));
    if (!table)
        return false;
    // The handler holds its own matcher but only a plain pointer to the frame, so it must not
    // outlive the frame.
    SetAcceleratorHandler([this, matcher = platform::AcceleratorMatcher(*table)](MSG& msg) {
        return platform::translateAccelerator(this, matcher, msg);
    });
    return true;
}
