// Compiled resources of one program: string table, dialog templates, menus, accelerator tables,
// bitmaps and icons. tools/ compiles the .rc scripts of resources/ into a C++ source that fills a
// ResourceModule; each program installs its own module at start.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::res {

// One control line of a DIALOG. kind is the script keyword as written (LTEXT, RTEXT, CTEXT, ICON,
// EDITTEXT, LISTBOX, COMBOBOX, PUSHBUTTON, DEFPUSHBUTTON, AUTORADIOBUTTON, RADIOBUTTON, CHECKBOX,
// AUTOCHECKBOX, GROUPBOX, CONTROL). For CONTROL, className holds the class ("STATIC", "BUTTON",
// "EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR" or a custom one such as a gauge). style is the final
// style word: the keyword's default styles combined with what the line adds or removes (NOT).
struct ControlTemplate {
    std::string kind;
    std::string className;
    std::string text;  // text, or for ICON the icon resource name
    int id = -1;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    uint32_t style = 0;
    uint32_t exStyle = 0;
};

struct DialogTemplate {
    std::string name;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    uint32_t style = 0;
    uint32_t exStyle = 0;
    std::string caption;
    std::string fontName;
    int fontPointSize = 0;
    std::string className;  // CLASS statement, usually empty
    std::string menu;
    std::vector<ControlTemplate> controls;
};

// Menu item flags as the script writes them.
enum MenuFlags : uint32_t {
    MF_GRAYED_ = 0x0001,
    MF_DISABLED_ = 0x0002,
    MF_CHECKED_ = 0x0008,
    MF_POPUP_ = 0x0010,
    MF_MENUBARBREAK_ = 0x0020,
    MF_MENUBREAK_ = 0x0040,
    MF_SEPARATOR_ = 0x0800,
    MF_HELP_ = 0x4000,
};

struct MenuItem {
    std::string text;  // with '&' mnemonics and "\t" before the shortcut text, as written
    int id = 0;        // 0 for popups and separators
    uint32_t flags = 0;
    std::vector<MenuItem> children;  // popup contents
};

struct MenuTemplate {
    std::string name;
    std::vector<MenuItem> items;
};

// One accelerator line. key is the virtual-key code (VIRTKEY) or the character code (ASCII).
struct Accelerator {
    int key = 0;
    int id = 0;
    bool virtKey = false;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

struct AcceleratorTable {
    std::string name;  // the resource name; a numeric id is kept as its decimal text
    std::vector<Accelerator> entries;
};

// Bitmap and icon contents are the bytes of the file the script names (.bmp, .ico).
struct BinaryResource {
    std::string name;  // resource name, or decimal text of a numeric id
    std::vector<uint8_t> data;
};

struct ResourceModule {
    std::map<int, std::string> strings;
    std::map<std::string, DialogTemplate> dialogs;
    std::map<std::string, MenuTemplate> menus;
    std::map<std::string, AcceleratorTable> accelerators;
    std::map<std::string, BinaryResource> bitmaps;
    std::map<std::string, BinaryResource> icons;

    // nullptr when absent.
    const std::string* string(int id) const;
    const DialogTemplate* dialog(const std::string& name) const;
    const MenuTemplate* menu(const std::string& name) const;
    const AcceleratorTable* acceleratorTable(const std::string& name) const;
    const BinaryResource* bitmap(const std::string& name) const;
    const BinaryResource* icon(const std::string& name) const;
};

// The module in force for this program (installed once at start).
const ResourceModule& module();
void setModule(const ResourceModule* m);

// A numeric resource id as its lookup name (10078 -> "10078").
std::string idName(int id);

}  // namespace platform::res
