// Accelerator tables: key presses that become commands of a frame window. TFrameWindow's
// LoadAcceleratorTable installs the table as the frame's PreProcessMsg handler, so a key reaches it
// before the focused control (an edit) takes it, from every window whose PreProcessMsg route
// leads to the frame.
#pragma once

#include "platform/messages.h"
#include "platform/resource.h"

#include <Qt>
#include <QString>
#include <vector>

class QKeyEvent;
class TWindow;

namespace platform {

// The Qt key of a virtual-key code; 0 when it has none.
int qtKeyForVirtualKey(int vk);

// Matches key presses against one accelerator table.
class AcceleratorMatcher {
public:
    AcceleratorMatcher() = default;
    explicit AcceleratorMatcher(const res::AcceleratorTable& table) : entries_(table.entries) {}

    bool empty() const { return entries_.empty(); }
    // The command id of the first entry the key press matches, -1 when none. A character entry
    // below 32 is that control character, typed as Ctrl and a letter (Shift does not matter, as
    // the character is the same); a printable character entry matches the character typed without
    // Ctrl or Alt; a virtual-key entry needs exactly its Ctrl, Shift and Alt.
    int match(const QKeyEvent& event) const;
    int match(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) const;
    // A key message: WM_KEYDOWN / WM_SYSKEYDOWN (wParam a virtual key) or WM_CHAR / WM_SYSCHAR
    // (wParam the character), with the modifier keys held at that moment.
    int match(const MSG& msg, Qt::KeyboardModifiers modifiers) const;

private:
    std::vector<res::Accelerator> entries_;
};

// Sends the command of a key message that matches to frame as WM_COMMAND, unless the frame's
// command enabling says the command is disabled. True when the command was sent.
bool translateAccelerator(TWindow* frame, const AcceleratorMatcher& matcher, MSG& msg);

}  // namespace platform
