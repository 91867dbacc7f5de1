// Controls: statics (text, black frame, icon), edits, list boxes, combo boxes, push buttons, check
// boxes and radio buttons, on Qt widgets. A control is made either from a dialog template (by the
// dialog, or through an alias object built with the control's id before the dialog's window exists)
// or in code with a position in pixels.
//
// What the operator does to a control reaches its parent as a posted WM_COMMAND with the control's
// id and a notification code (BN_CLICKED, EN_CHANGE, LBN_SELCHANGE, LBN_DBLCLK, CBN_SELCHANGE), with
// the control object in lParam. EN_CHANGE also follows a text set by the program, as the window
// system does; list and combo selections set by the program notify nothing.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>

using HICON = std::intptr_t;

// Button states.
enum : unsigned { BF_UNCHECKED = 0, BF_CHECKED = 1, BF_GRAYED = 2 };

// List and combo results.
enum : int { LB_ERR = -1, LB_ERRSPACE = -2, CB_ERR = -1, CB_ERRSPACE = -2, LB_OKAY = 0, CB_OKAY = 0 };

// Control messages that SendDlgItemMessage and SendMessage understand.
enum : UINT {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_GETLINECOUNT = 0x00BA,
    EM_LINELENGTH = 0x00C1,
    EM_REPLACESEL = 0x00C2,
    EM_GETLINE = 0x00C4,
    EM_LIMITTEXT = 0x00C5,
    BM_GETCHECK = 0x00F0,
    BM_SETCHECK = 0x00F1,
    BM_CLICK = 0x00F5,
    STM_SETICON = 0x0170,
    STM_GETICON = 0x0171,
    CB_ADDSTRING = 0x0143,
    CB_GETCOUNT = 0x0146,
    CB_GETCURSEL = 0x0147,
    CB_RESETCONTENT = 0x014B,
    CB_SELECTSTRING = 0x014D,
    CB_SETCURSEL = 0x014E,
    LB_ADDSTRING = 0x0180,
    LB_RESETCONTENT = 0x0184,
    LB_SETCURSEL = 0x0186,
    LB_GETCURSEL = 0x0188,
    LB_GETCOUNT = 0x018B,
    LB_SELECTSTRING = 0x018C,
};

namespace platform::res {
struct ControlTemplate;
}
class TControl;
namespace platform {
// The control object a template control gets when no alias exists (by class name and style).
TControl* makeTemplateControl(TWindow* dialog, const res::ControlTemplate& t);
}

class TControl : public TWindow {
public:
    // Alias of the template control with this id in the parent dialog.
    TControl(TWindow* parent, int resourceId, TModule* module = nullptr);
    // A control made in code at (x, y) with size w x h pixels in the parent's client area.
    TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule* module = nullptr);

    // Made from a template control (an alias, or one the dialog made for itself).
    bool IsFromTemplate() const { return fromTemplate_; }
    bool IsAlias() const { return alias_; }
    // The window class: "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "BUTTON", or a custom one.
    const std::string& ClassName() const { return className_; }

    void SetWindowText(const char* text) override;
    std::string GetWindowTextString() const override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The dialog calls this for every control of its template, with the pixel rectangle.
    bool CreateFromTemplate(const platform::res::ControlTemplate& t, const TRect& pixels);

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    bool WidgetCreated() override
    {
        ConnectWidget();
        return true;
    }
    // Connects the widget's signals to notifications. Called once the widget exists.
    virtual void ConnectWidget();
    // Changes made by the program that must not notify the parent run inside this guard.
    struct Quiet {
        explicit Quiet(TControl& c) : c_(c) { ++c_.quiet_; }
        ~Quiet() { --c_.quiet_; }
        TControl& c_;
    };
    bool quiet() const { return quiet_ > 0; }
    void Notify(UINT code)
    {
        if (!quiet())
            NotifyParent(code);
    }

    std::string className_;
    bool fromTemplate_ = false;
    bool alias_ = false;
    int quiet_ = 0;
    bool creatingFromTemplate_ = false;

    friend class TDialog;
    friend TControl* platform::makeTemplateControl(TWindow* dialog, const platform::res::ControlTemplate& t);
};

// Text, black frame or icon, by style (SS_LEFT, SS_RIGHT, SS_CENTER, SS_BLACKFRAME, SS_ICON ...).
class TStatic : public TControl {
public:
    TStatic(TWindow* parent, int resourceId, unsigned textLen = 0, TModule* module = nullptr);
    TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, unsigned textLen = 0,
            TModule* module = nullptr);

    void SetText(const char* text) { SetWindowText(text); }
    // Copies at most maxChars - 1 characters and the NUL; returns the length copied.
    int GetText(char* buf, int maxChars) const { return GetWindowText(buf, maxChars); }
    int GetTextLen() const { return GetWindowTextLength(); }
    void Clear() { SetWindowText(""); }
    // An icon static shows the icon (LoadIcon, platform/system.h); returns the previous one.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const { return icon_; }

    unsigned TextLen;

    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    friend class TControl;
    HICON icon_ = 0;
};

// Single-line or multi-line (ES_MULTILINE) edit. The text length counts the terminating zero: a
// length of n lets the operator type n - 1 characters. ES_UPPERCASE turns typed letters into
// capitals. A multi-line edit keeps line breaks as CR LF in its text.
class TEdit : public TStatic {
public:
    TEdit(TWindow* parent, int resourceId, unsigned textLen = 0, TModule* module = nullptr);
    TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, unsigned textLen = 0,
          bool multiline = false, TModule* module = nullptr);

    // At most maxChars characters (0: no limit).
    void LimitText(int maxChars);
    int GetLimit() const { return limit_; }
    // Selection from start up to (not including) end; end -1 or past the text: up to its end.
    void SetSelection(int start, int end);
    void GetSelection(int& start, int& end) const;
    // Replaces the selection with text (at the caret when nothing is selected).
    void Insert(const char* text);
    // Lines as shown (word-wrapped lines count); 1 for a single-line edit.
    int GetNumLines() const;
    int GetLineLength(int lineNumber) const;
    // Copies line lineNumber (0-based, as shown) into buf, at most size - 1 characters.
    bool GetLine(char* buf, int size, int lineNumber) const;
    bool IsModified() const;
    void ClearModify();
    void SetReadOnly(bool readOnly);

    void SetWindowText(const char* text) override;
    std::string GetWindowTextString() const override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void ConnectWidget() override;

private:
    void applyLimit();
    int limit_ = 0;
    bool pendingCR_ = false;
    std::string lastText_;
};

// What the list box and the combo box share: their items. Indices are 0-based; -1 (LB_ERR, CB_ERR)
// for none or a failure.
class TItemControl : public TControl {
public:
    using TControl::TControl;

    // Appends (sorted in, ignoring case, when the control sorts); returns the index.
    int AddString(const char* text);
    // At index (-1: at the end); returns the index.
    int InsertString(const char* text, int index);
    // Returns the number of items left.
    int DeleteString(int index);
    void ClearList();
    int GetCount() const;
    // Copies item index into buf (at most maxChars - 1 characters); returns its length or -1.
    int GetString(char* buf, int index, int maxChars = 256) const;
    std::string GetStringText(int index) const;
    int GetStringLen(int index) const;
    // The first item after startIndex (-1: from the top, wrapping round) that begins with text,
    // ignoring case; -1 when none.
    int FindString(const char* text, int startIndex = -1) const;
    // The same for an item that is the whole text.
    int FindExactString(const char* text, int startIndex = -1) const;
    // FindString, then selects it; returns the index or -1 (the selection stays then).
    int SetSelString(const char* text, int startIndex = -1);
    virtual int GetSelIndex() const = 0;
    // -1 clears the selection; returns -1 for an index out of range.
    virtual int SetSelIndex(int index) = 0;

protected:
    // New items are sorted in (LBS_SORT, CBS_SORT).
    virtual bool sorted() const = 0;
};

// List box.
class TListBox : public TItemControl {
public:
    TListBox(TWindow* parent, int resourceId, TModule* module = nullptr);
    TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);

    int GetSelIndex() const override;
    int SetSelIndex(int index) override;
    int GetSelString(char* buf, int maxChars) const;

    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void ConnectWidget() override;
    bool sorted() const override { return (Attr.Style & LBS_SORT) != 0; }
};

// Combo box; a drop-down list (CBS_DROPDOWNLIST) shows the selected item as its text. Adding items
// leaves the selection as it was (none at first).
class TComboBox : public TItemControl {
public:
    TComboBox(TWindow* parent, int resourceId, unsigned textLen = 0, TModule* module = nullptr);
    TComboBox(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style, unsigned textLen = 0,
              TModule* module = nullptr);

    int GetSelIndex() const override;
    int SetSelIndex(int index) override;
    // The text shown: the selected item of a drop-down list ("" without a selection).
    int GetText(char* buf, int maxChars) const { return GetWindowText(buf, maxChars); }
    int GetTextLen() const { return GetWindowTextLength(); }
    void SetText(const char* text) { SetWindowText(text); }

    unsigned TextLen;

    void SetWindowText(const char* text) override;
    std::string GetWindowTextString() const override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void ConnectWidget() override;
    bool sorted() const override { return (Attr.Style & CBS_SORT) != 0; }
};

class TButton : public TControl {
public:
    TButton(TWindow* parent, int resourceId, TModule* module = nullptr);
    TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault = false,
            TModule* module = nullptr);

    void SetText(const char* text) { SetWindowText(text); }
    bool IsDefault() const;
    // As if the operator clicked it: the parent gets BN_CLICKED.
    void Click();

    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void ConnectWidget() override;
};

class TCheckBox : public TButton {
public:
    TCheckBox(TWindow* parent, int resourceId, TModule* module = nullptr);
    TCheckBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module = nullptr);

    void Check() { SetCheck(BF_CHECKED); }
    void Uncheck() { SetCheck(BF_UNCHECKED); }
    void Toggle() { SetCheck(GetCheck() == BF_CHECKED ? BF_UNCHECKED : BF_CHECKED); }
    // Sets this button only (the others of a radio group keep their state, as the window system
    // does for a state set by the program).
    void SetCheck(unsigned state);
    unsigned GetCheck() const;

    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void ConnectWidget() override;
};

// Automatic radio buttons (BS_AUTORADIOBUTTON): a click checks this one and unchecks the others of
// its group (the run of buttons from one WS_GROUP control to the next).
class TRadioButton : public TCheckBox {
public:
    TRadioButton(TWindow* parent, int resourceId, TModule* module = nullptr);
    TRadioButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module = nullptr);

    // The buttons of this one's group in the parent, in template order (itself included).
    std::vector<TRadioButton*> GroupMembers();

protected:
    void ConnectWidget() override;
};

class TGroupBox : public TControl {
public:
    TGroupBox(TWindow* parent, int resourceId, TModule* module = nullptr);
};

namespace platform {

// Removes the '&' mnemonic markers the way a static shows its text ("&&" stays one '&').
std::string stripMnemonics(const std::string& text);

}  // namespace platform
