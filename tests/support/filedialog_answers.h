// How the scripted operator answers the program's file dialog: a name typed and OK, "" for
// Cancel, "<esc>" for Esc.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include <string>

#include "platform/filedialog.h"
#include "platform/system.h"

namespace testsupport {

inline void answerFileDialog(TOpenSaveDialog& dialog, const std::string& typed)
{
    if (typed == "<esc>") {
        platform::setKeyDown(VK_ESCAPE, true);
        dialog.PressCancel();
    } else if (typed.empty()) {
        dialog.PressCancel();
    } else {
        dialog.SetFileNameText(typed);
        dialog.PressOk();
    }
}

}  // namespace testsupport
