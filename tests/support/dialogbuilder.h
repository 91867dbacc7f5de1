// Small dialog templates built in a test, for tests of the window layer that need a dialog of a
// particular shape rather than one of the programs' own.
#pragma once

#include "platform/resource.h"
#include "platform/styles.h"

#include <string>

namespace testsupport {

// Assembles a platform::res::DialogTemplate in memory. The constructor fills in the frame and
// font, the helpers append controls in call order through control(), and returning *this lets the
// calls be chained. into() copies the result into the module's map under the dialog's name, so
// controls added afterwards reach the module only through another into().
class DialogBuilder {
public:
    DialogBuilder(std::string name, int x, int y, int cx, int cy,
                  uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)
    {
        t_.name = std::move(name);
        t_.x = x, t_.y = y, t_.cx = cx, t_.cy = cy;
        t_.style = style;
        // Reads t_.name, because the parameter has already been moved from.
        t_.caption = "caption of " + t_.name;
        t_.fontName = "MS Sans Serif";
        t_.fontPointSize = 8;
    }
    DialogBuilder& control(const std::string& kind, const std::string& cls, int id, uint32_t style, int x, int y,
                           int cx, int cy, const std::string& text = {})
    {
        platform::res::ControlTemplate c;
        c.kind = kind;
        c.className = cls;
        c.id = id;
        // Callers pass only the extra bits; leaving out WS_VISIBLE does not give a hidden control.
        c.style = WS_CHILD | WS_VISIBLE | style;
        c.x = x, c.y = y, c.cx = cx, c.cy = cy;
        c.text = text;
        t_.controls.push_back(c);
        return *this;
    }
    DialogBuilder& button(int id, int x, int y, bool isDefault = false, const std::string& text = "button")
    {
        return control(isDefault ? "DEFPUSHBUTTON" : "PUSHBUTTON", "BUTTON", id,
                       (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, x, y, 50, 14, text);
    }
    DialogBuilder& edit(int id, int x, int y, int cx, int cy, uint32_t style = 0)
    {
        return control("EDITTEXT", "EDIT", id, WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
    }
    DialogBuilder& text(int id, int x, int y, int cx, int cy, const std::string& text, uint32_t ss = SS_LEFT)
    {
        // WS_GROUP on a label ends the group before it, so a label placed between two radio
        // buttons separates them.
        return control("LTEXT", "STATIC", id, ss | WS_GROUP, x, y, cx, cy, text);
    }
    DialogBuilder& radio(int id, int x, int y, bool group = false)
    {
        // Pass group = true for the first button of a set; those after it belong to the same set
        // until the next control with WS_GROUP.
        return control("AUTORADIOBUTTON", "BUTTON", id, BS_AUTORADIOBUTTON | WS_TABSTOP | (group ? uint32_t(WS_GROUP) : 0u), x, y,
                       60, 12, "radio");
    }
    DialogBuilder& list(int id, int x, int y, int cx, int cy, uint32_t style = LBS_NOTIFY)
    {
        // A style given by the caller replaces the default, so LBS_NOTIFY must be repeated if it
        // is still wanted.
        return control("LISTBOX", "LISTBOX", id, style | WS_BORDER | WS_VSCROLL | WS_TABSTOP, x, y, cx, cy);
    }
    DialogBuilder& combo(int id, int x, int y, int cx, int cy, uint32_t style = CBS_DROPDOWNLIST)
    {
        return control("COMBOBOX", "COMBOBOX", id, style | WS_TABSTOP, x, y, cx, cy);
    }
    // Adds the template to the module (replacing one of the same name).
    void into(platform::res::ResourceModule& module) const { module.dialogs[t_.name] = t_; }

private:
    platform::res::DialogTemplate t_;
};

}  // namespace testsupport
