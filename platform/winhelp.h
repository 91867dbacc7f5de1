// The help viewer: shows topics of the program's help file, an HTML file in which each topic starts
// at an element with id="ctx-<context number>" and the contents at id="contents". One help window
// serves every request and is reused.
#pragma once

#include <string>

class QTextBrowser;
class TWindow;

enum : unsigned {
    HELP_CONTEXT = 0x0001,
    HELP_QUIT = 0x0002,
    HELP_CONTENTS = 0x0003,
    HELP_INDEX = 0x0003,
};

// command HELP_CONTEXT: the topic of context number data; HELP_CONTENTS: the contents;
// HELP_QUIT: closes the help window. Returns false when the file cannot be read (after telling the
// operator) or the command is unknown.
bool WinHelp(TWindow* owner, const char* helpFile, unsigned command, unsigned long data);

namespace platform {

// What the help window shows, for tests and the scripted operator.
struct HelpViewerState {
    bool open = false;
    std::string file;    // path as given
    std::string anchor;  // "contents" or "ctx-N" last asked for
    std::string title;   // window caption
};
HelpViewerState helpViewerState();

// The browser of the open help window, nullptr when none.
QTextBrowser* helpBrowser();

// An OK message box of the platform layer itself (help and printer troubles), owned by owner.
void systemMessage(TWindow* owner, const std::string& text, const std::string& caption);

}  // namespace platform
