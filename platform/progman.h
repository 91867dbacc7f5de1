// The built-in program manager: the PROGMAN service of platform/ddeml.h, which carries out group
// and item commands on the user's freedesktop menu, laid out as xdg-desktop-menu lays it out:
//
//   $XDG_DATA_HOME/desktop-directories/sorvik-<group>.directory   the group (its name)
//   $XDG_DATA_HOME/applications/sorvik-<group>-<item>.desktop     one per item
//   $XDG_CONFIG_HOME/menus/applications-merged/sorvik-<group>.menu  the submenu holding the items
//   <Windows directory>/<group file>                              the group file, header and name
//
// Commands: [CreateGroup(name[,file])], [ShowGroup(name,state)], [AddItem(command line[,name])],
// [ReplaceItem(name)]; items go to the group last created or shown in the conversation. A command
// text holds one or more commands; it is carried out up to the first command that fails.
#pragma once

#include "platform/ddeml.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::dde {

// A program manager for one conversation.
std::shared_ptr<Server> makeProgmanServer();

struct ProgmanCommand {
    std::string name;
    std::vector<std::string> args;
};
// Splits a command text into its commands: "[Name(arg,arg)]..."; an argument in double quotes may
// hold commas and brackets. False when the text does not have that form.
bool parseProgmanCommands(const std::string& text, std::vector<ProgmanCommand>& out);

// An item's command line as an Exec key value and a working directory ("" for none): a program file
// runs in its own directory; a document, and Notepad with its file, open in the desktop's viewer.
struct DesktopCommand {
    std::string exec;
    std::string path;
};
DesktopCommand desktopCommandFor(const std::string& commandLine);

// One argument of an Exec key, quoted where the desktop-entry rules want it (before the value's
// own escaping).
std::string desktopExecArgument(const std::string& arg);
// A text as the value of a desktop-entry key: backslash, line breaks and tabs escaped.
std::string desktopValue(const std::string& text);
// The file-name part for a group or item name: lower-case letters and digits, "-" between words.
std::string menuId(const std::string& name);

// The group file of a group: a 34-byte header whose word at byte 22 is the offset of the name, then
// the name and its NUL; the words of the file add up to 0.
std::vector<unsigned char> groupFileImage(const std::string& name);

}  // namespace platform::dde
