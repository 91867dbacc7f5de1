// Dialogs built from the named dialog templates of the resource module. A dialog runs modally
// (Execute: its own loop, which dispatches every queued message, until Destroy or CloseWindow ends
// it) or modeless (Create: it stays until destroyed). The controls of the template are made when the
// window is created, before SetupWindow runs; control objects made in the constructor with a
// control id (`new TEdit(this, IDC_X, 15)`) take over the template's control of that id.
//
// The library's own handling: IDOK goes to CmOk, which closes with 1; IDCANCEL (the Cancel button
// and Esc) goes to CmCancel, which closes with 2; the close box sends WM_CLOSE, which closes with 2
// through CloseWindow and Destroy (so a dialog that overrides Destroy decides). A push button of
// another id does nothing unless the dialog's table binds it.
#pragma once

#include "platform/resource.h"
#include "platform/window.h"

#include <string>
#include <vector>

class TDialog : public TWindow {
public:
    TDialog(TWindow* parent, const char* resName, TModule* module = nullptr);
    ~TDialog() override;

    // Creates, shows and runs the dialog until it ends; returns the result given to Destroy (or
    // CloseWindow, CmOk, CmCancel), -1 when the template does not exist. The window is gone after.
    virtual int Execute();
    // Modeless: creates the window (shown when the template says WS_VISIBLE).
    bool Create() override;
    // Modal: ends the loop with retVal (the window goes when the loop ends). Modeless: destroys
    // the window. Nothing when the window does not exist.
    void Destroy(int retVal = IDCANCEL) override;
    void CloseWindow(int retVal = IDCANCEL) override;
    void EvClose() override;
    void SetupWindow() override;

    virtual void CmOk();
    virtual void CmCancel();

    // Keys in a dialog are the dialog's: the route to the frame stops here.
    bool PreProcessMsg(MSG&) override { return false; }
    bool IsDialog() const override { return true; }

    bool IsModal() const { return modal_; }
    // The result once the dialog ended (-1 before).
    int GetResult() const { return result_; }
    const std::string& GetResourceName() const { return resName_; }
    // The template, nullptr when the module has none of that name.
    virtual const platform::res::DialogTemplate* GetTemplate() const;

    // The control object of a template control (an alias when one was made, else the dialog's own);
    // nullptr when the id is not there or the window does not exist.
    TWindow* GetDlgItem(int id) const;
    QWidget* GetDlgItemWidget(int id) const;
    // No effect and false when the control does not exist.
    bool SetDlgItemText(int id, const char* text);
    // Copies at most maxChars - 1 characters and the NUL; returns the length copied (0 when none).
    unsigned GetDlgItemText(int id, char* buf, int maxChars) const;
    std::string GetDlgItemTextString(int id) const;
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool CheckDlgButton(int id, unsigned check);
    unsigned IsDlgButtonChecked(int id) const;
    // Checks id and unchecks the other buttons with ids from first to last.
    bool CheckRadioButton(int first, int last, int id);

    DECLARE_RESPONSE_TABLE(TDialog);

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    TRect NonClientMargins() const override;
    // Places the window and makes the template's controls (aliases first take their own).
    bool WidgetCreated() override;

private:
    void endModal(int result);

    std::string resName_;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = -1;
    std::vector<class TControl*> internal_;  // controls the dialog made for itself
};

namespace platform {

// The centring rule for a window over its parent: same size, centre on the parent's centre;
// left = parent.left + parent.width / 2 - window.width / 2, top likewise, each half a signed
// integer division that truncates toward zero. Rectangles in screen coordinates.
TRect centeredRect(const TRect& parentRect, const TRect& windowRect);
// Moves the window by that rule over its parent (the screen when it has none), from the two
// windows' screen rectangles; with repaint the window is repainted at once.
void centerDialog(TWindow& window, bool repaint = true);

}  // namespace platform
