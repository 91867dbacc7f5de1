/*
 * Builds dialogs from resource templates over Qt widgets and runs them modally or modeless. Enter
 * and Esc become posted WM_COMMAND messages, which the response table leads to CmOk or CmCancel,
 * and these end in Destroy. For a modal dialog Destroy only records the result and sets ended_;
 * Execute then leaves its loop and removes the window itself, while a modeless window goes at
 * once. Shown dialogs are queued in pending() until announceShownDialogs tells the observer, which
 * Execute calls when it has no more messages to dispatch.
 */
#include "platform/dialog.h"

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialogunits.h"
#include "platform/observer.h"
#include "platform/system.h"
#include "platform/wait.h"
#include "platform/windowwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <set>

namespace platform {

// The widget of a dialog. Enter and Esc are the dialog's keys: Enter presses the push button that
// has the focus, else the default button (IDOK when there is none); Esc sends IDCANCEL. The close
// box sends WM_CLOSE. The dialog closes only through its window's Destroy.
class DialogWidget : public QDialog, public OwnedWidget {
public:
    DialogWidget(TDialog* owner, QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags), owner_(owner) {}
    // From here on owner_ is null: keys take QDialog's default path and size changes are no longer
    // reported.
    void detach() override { owner_ = nullptr; }

    // QDialog hides itself through these three calls. They are empty so that no key or button of
    // Qt's can close the window past TDialog::Destroy.
    void accept() override {}
    void reject() override {}
    void done(int) override {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Enter on the numeric keypad carries KeypadModifier and must count as Enter, so that flag
        // is masked out. With another modifier, such as Ctrl, the key is left to QDialog.
        if (!owner_ || (e->modifiers() & ~Qt::KeypadModifier)) {
            QDialog::keyPressEvent(e);
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            // The command is posted, so CmCancel runs from the message loop and not inside this
            // key event. In a dialog without a Cancel button, cancel is null and the command still
            // goes out.
            TWindow* cancel = owner_->GetDlgItem(IDCANCEL);
            ::PostMessage(owner_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->accept();
            enterPressed();
            return;
        }
        QDialog::keyPressEvent(e);
    }

    void closeEvent(QCloseEvent* e) override
    {
        // An accepted close event would make Qt hide the widget at once; ignoring it leaves the
        // decision to the owner.
        e->ignore();
        closeBoxPressed(owner_);
    }

    void paintEvent(QPaintEvent* e) override { paintThroughOwner(owner_, this, e); }

    void resizeEvent(QResizeEvent* e) override
    {
        QDialog::resizeEvent(e);
        if (owner_)
            platform_WindowAccess::sizeChanged(*owner_);
    }

private:
    void enterPressed()
    {
        // A focused push button counts only when it lies inside this dialog; otherwise the first
        // button marked as default is taken.
        QPushButton* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || !isAncestorOf(button)) {
            button = nullptr;
            for (QPushButton* b : findChildren<QPushButton*>())
                if (b->isDefault()) {
                    button = b;
                    break;
                }
        }
        // With no button, or one that belongs to no TWindow, IDOK is sent with a null control.
        TWindow* control = button ? TWindow::fromWidget(button) : nullptr;
        int id = control ? control->GetId() : IDOK;
        // A disabled button ends the matter with a beep; Enter does not fall back to IDOK.
        if (button && !button->isEnabled()) {
            MessageBeep(0);
            return;
        }
        ::PostMessage(owner_, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
                      reinterpret_cast<LPARAM>(control));
    }

    TDialog* owner_;
};

// ---- announcements to the observer ----

namespace {
// Not owned. While it is null, announceShownDialogs returns early and shown dialogs stay pending
// for a later observer.
UiObserver* g_observer = nullptr;
std::vector<TDialog*>& pending()
{
    static std::vector<TDialog*> p;
    return p;
}
// Dialogs the observer already knows. They are not queued again when shown again, until
// forgetDialog removes them.
std::set<TDialog*>& announced()
{
    static std::set<TDialog*> a;
    return a;
}
bool g_announcing = false;
}  // namespace

void setUiObserver(UiObserver* observer) { g_observer = observer; }
UiObserver* uiObserver() { return g_observer; }

void noteDialogShown(TDialog* dialog)
{
    if (announced().count(dialog))
        return;
    auto& p = pending();
    if (std::find(p.begin(), p.end(), dialog) == p.end())
        p.push_back(dialog);
}

// Both containers hold raw pointers, so this has to run before the dialog object is gone; ~TDialog
// calls it first. It also lets a dialog that is created again be announced anew.
void forgetDialog(TDialog* dialog)
{
    auto& p = pending();
    p.erase(std::remove(p.begin(), p.end(), dialog), p.end());
    announced().erase(dialog);
}

void announceShownDialogs()
{
    // The observer's callback may get here again; the nested call returns at once and leaves new
    // entries to the outer loop.
    if (g_announcing || !g_observer)
        return;
    g_announcing = true;
    while (!pending().empty()) {
        // The entry is removed before the callback, and pending() is read afresh each round,
        // because the callback may show or destroy dialogs and so change the vector.
        TDialog* d = pending().front();
        pending().erase(pending().begin());
        // A dialog that was hidden in the meantime is dropped without entering announced(), so its
        // next showing queues it again.
        if (!d->IsWindow() || !d->IsWindowVisible())
            continue;
        announced().insert(d);
        g_observer->dialogShown(*d);
    }
    g_announcing = false;
}

TRect centeredRect(const TRect& parentRect, const TRect& windowRect)
{
    int w = windowRect.Width(), h = windowRect.Height();
    // Each half is truncated on its own, and the order matters: a parent 4 wide and a window 3
    // wide give an offset of 2 - 1 = 1, while (4 - 3) / 2 would give 0.
    int left = parentRect.left + parentRect.Width() / 2 - w / 2;
    int top = parentRect.top + parentRect.Height() / 2 - h / 2;
    return {left, top, left + w, top + h};
}

void centerDialog(TWindow& window, bool repaint)
{
    if (!window.IsWindow())
        return;
    TWindow* parent = window.GetParentO();
    TRect pr = parent && parent->IsWindow() ? parent->GetWindowRect()
                                            : TRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    TRect r = centeredRect(pr, window.GetWindowRect());
    // A child window is placed in its parent's client coordinates, so the screen corner is
    // converted; the size stays as it is.
    if (!window.GetHandle()->isWindow() && parent) {
        TPoint tl = r.TopLeft();
        parent->ScreenToClient(tl);
        r = TRect(tl, r.Size());
    }
    window.MoveWindow(r, repaint);
}

}  // namespace platform

// ---------------------------------------------------------------------------------------------

TDialog::TDialog(TWindow* parent, const char* resName, TModule* module)
    : TWindow(parent, nullptr, module), resName_(resName ? resName : "")
{
    // During construction this call reaches TDialog::GetTemplate, not an override in a derived
    // class. A class that supplies its own template must set Attr.Style in its own constructor, as
    // TOpenSaveDialog does.
    if (const auto* t = GetTemplate()) {
        Attr.Style = t->style;
        Attr.ExStyle = t->exStyle;
        Title = t->caption;
    } else {
        Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    }
}

TDialog::~TDialog()
{
    platform::forgetDialog(this);
    // The base Destroy is called directly: TDialog::Destroy would only set flags for a modal
    // dialog, and it would report to the observer a dialog that is being destructed.
    if (IsWindow())
        TWindow::Destroy(result_);
}

const platform::res::DialogTemplate* TDialog::GetTemplate() const
{
    return platform::res::module().dialog(resName_);
}

QWidget* TDialog::CreateWidget(QWidget* parentWidget)
{
    const auto* t = GetTemplate();
    if (!t)
        return nullptr;
    bool child = platform::isChildStyle(Attr.Style);
    // A child dialog lives inside the given widget, while a popup belongs to the top-level window
    // around it.
    QWidget* owner = parentWidget ? (child ? parentWidget : parentWidget->window()) : nullptr;
    auto* d = new platform::DialogWidget(this, owner, child ? Qt::Widget : platform::topLevelFlags(Attr.Style, true));
    if (child)
        d->setWindowFlags(Qt::Widget);  // QDialog makes itself a window unless told again
    d->setFont(platform::dialogFont());
    // Execute sets the modality later, before it shows the window; a modeless dialog keeps this
    // value.
    d->setModal(false);
    QSize size(platform::dialogUnitsToPixelsX(t->cx), platform::dialogUnitsToPixelsY(t->cy));
    if (child)
        d->resize(size);
    else
        d->setFixedSize(size);
    return d;
}

TRect TDialog::NonClientMargins() const { return TWindow::NonClientMargins(); }

bool TDialog::WidgetCreated()
{
    const auto* t = GetTemplate();
    if (!t)
        return false;
    // The same object may be created more than once, so the announcement and the last result are
    // cleared for each new window.
    platform::forgetDialog(this);
    ended_ = false;
    result_ = -1;

    if (platform::isChildStyle(Attr.Style)) {
        MoveWindow(platform::dialogUnitsToPixelsX(t->x), platform::dialogUnitsToPixelsY(t->y),
                   platform::dialogUnitsToPixelsX(t->cx), platform::dialogUnitsToPixelsY(t->cy));
    } else {
        TPoint origin(0, 0);
        TWindow* parent = GetParentO();
        // Template positions count from the parent's client area, unless DS_ABSALIGN makes them
        // screen positions.
        if (!(Attr.Style & DS_ABSALIGN) && parent && parent->IsWindow())
            parent->ClientToScreen(origin);
        // The template gives the client size, so the frame's margins are added for the outer
        // rectangle: 200 units across are 300 pixels plus left and right margins.
        TRect nc = NonClientMargins();
        MoveWindow(origin.x + platform::dialogUnitsToPixelsX(t->x), origin.y + platform::dialogUnitsToPixelsY(t->y),
                   platform::dialogUnitsToPixelsX(t->cx) + nc.left + nc.right,
                   platform::dialogUnitsToPixelsY(t->cy) + nc.top + nc.bottom);
    }

    // Controls the dialog made for itself last time are gone with that window.
    for (TControl* stale : internal_)
        delete stale;
    // The list is refilled below with controls for this window; the pointers in it were deleted
    // just before.
    internal_.clear();

    for (const auto& ct : t->controls) {
        TRect px = platform::mapDialogRect(ct.x, ct.y, ct.cx, ct.cy);
        TControl* ctl = nullptr;
        // These two ids name no particular control, so no alias is looked for.
        if (ct.id != -1 && ct.id != 0xFFFF) {
            for (TWindow* c : GetChildren()) {
                auto* tc = dynamic_cast<TControl*>(c);
                // An alias that already has a window is passed over. If two template controls
                // share an id, the first takes the first alias and the second takes the next one
                // or gets a control made for it.
                if (tc && tc->IsAlias() && !tc->IsWindow() && tc->Attr.Id == ct.id) {
                    ctl = tc;
                    break;
                }
            }
        }
        if (!ctl) {
            ctl = platform::makeTemplateControl(this, ct);
            internal_.push_back(ctl);
        }
        ctl->CreateFromTemplate(ct, px);
    }
    return true;
}

bool TDialog::Create()
{
    if (IsWindow())
        return true;
    modal_ = false;
    return TWindow::Create();
}

void TDialog::SetupWindow() { TWindow::SetupWindow(); }

int TDialog::Execute()
{
    if (!GetTemplate())
        return -1;
    modal_ = true;
    // TWindow::Create is called directly because TDialog::Create would set modal_ back to false.
    if (!IsWindow() && !TWindow::Create()) {
        modal_ = false;
        return -1;
    }
    // A window that existed before this call did not pass through WidgetCreated, so an old result
    // is cleared here too.
    ended_ = false;
    result_ = -1;
    QWidget* w = GetHandle();
    if (w->isWindow()) {
        // Qt's window modality blocks the chain of parents. Without a parent it would block
        // nothing, so the dialog then blocks the whole application.
        bool sysModal = (Attr.Style & DS_SYSMODAL) || !GetParentO();
        w->setWindowModality(sysModal ? Qt::ApplicationModal : Qt::WindowModal);
    }
    Show(SW_SHOWNORMAL);
    if (Attr.Style & DS_SYSMODAL)
        SetSysModalWindow(this);

    // Each round handles Qt's events, then queued messages, and waits only after a round that
    // dispatched none. ended_ is tested after every step that can run a handler, since a handler
    // may end the dialog.
    while (!ended_) {
        platform::processWindowSystemEvents();
        bool any = false;
        MSG msg;
        while (!ended_ && platform::takeNextMessage(msg, true)) {
            DispatchMessage(msg);
            any = true;
            platform::processWindowSystemEvents();
        }
        if (ended_)
            break;
        // A quit ends this dialog as if it had been cancelled.
        if (platform::frontIsQuit()) {
            endModal(IDCANCEL);
            break;
        }
        platform::clearInputPending();
        if (any)
            continue;
        platform::announceShownDialogs();
        // The observer may have ended the dialog or posted messages, so both are checked before
        // the loop goes to sleep.
        if (ended_ || platform::queuedMessageCount() > 0)
            continue;
        platform::waitForNextInput();
    }

    int r = result_;
    modal_ = false;
    if (GetSysModalWindow() == this)
        SetSysModalWindow(nullptr);
    platform::forgetDialog(this);
    if (IsWindow())
        TWindow::Destroy(r);
    // The observer is told last, when the window is gone: the result can still be read, but
    // GetDlgItem finds no controls.
    if (auto* o = platform::uiObserver())
        o->dialogClosed(*this, r);
    return r;
}

void TDialog::endModal(int result)
{
    result_ = result;
    ended_ = true;
    platform::noteActivity();
}

void TDialog::Destroy(int retVal)
{
    if (!IsWindow())
        return;
    // The window outlives this call, so the handler that asked for the end can still use its
    // controls. The first result stands; later calls before the loop ends change nothing.
    if (modal_) {
        if (!ended_)
            endModal(retVal);
        return;
    }
    result_ = retVal;
    ended_ = true;
    platform::forgetDialog(this);
    TWindow::Destroy(retVal);
    if (auto* o = platform::uiObserver())
        o->dialogClosed(*this, retVal);
}

void TDialog::CloseWindow(int retVal)
{
    // CanClose may refuse, and then nothing changes, which is how a dialog keeps itself open on
    // invalid entries.
    if (CanClose())
        Destroy(retVal);
}

void TDialog::EvClose() { CloseWindow(IDCANCEL); }

void TDialog::CmOk() { CloseWindow(IDOK); }

// Goes straight to Destroy without asking CanClose, so bad entries cannot stop a cancel.
void TDialog::CmCancel() { Destroy(IDCANCEL); }

TWindow* TDialog::GetDlgItem(int id) const
{
    for (TWindow* c : GetChildren()) {
        auto* tc = dynamic_cast<TControl*>(c);
        // Only controls made from the template and having a window count; another child with the
        // same id is not found.
        if (tc && tc->IsFromTemplate() && tc->IsWindow() && tc->Attr.Id == id)
            return tc;
    }
    return nullptr;
}

QWidget* TDialog::GetDlgItemWidget(int id) const
{
    TWindow* w = GetDlgItem(id);
    return w ? w->GetHandle() : nullptr;
}

bool TDialog::SetDlgItemText(int id, const char* text)
{
    TWindow* w = GetDlgItem(id);
    if (!w)
        return false;
    w->SetWindowText(text);
    return true;
}

unsigned TDialog::GetDlgItemText(int id, char* buf, int maxChars) const
{
    TWindow* w = GetDlgItem(id);
    if (!w) {
        // The buffer becomes an empty string even when the control is missing, so callers may read
        // it without checking the result.
        if (buf && maxChars > 0)
            buf[0] = '\0';
        return 0;
    }
    return static_cast<unsigned>(w->GetWindowText(buf, maxChars));
}

std::string TDialog::GetDlgItemTextString(int id) const
{
    TWindow* w = GetDlgItem(id);
    return w ? w->GetWindowTextString() : std::string();
}

LRESULT TDialog::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWindow* w = GetDlgItem(id);
    return w ? w->SendMessage(msg, wParam, lParam) : 0;
}

bool TDialog::CheckDlgButton(int id, unsigned check)
{
    TWindow* w = GetDlgItem(id);
    if (!w)
        return false;
    w->SendMessage(BM_SETCHECK, check);
    return true;
}

unsigned TDialog::IsDlgButtonChecked(int id) const
{
    TWindow* w = GetDlgItem(id);
    // A missing control gives 0, the same as an unchecked button.
    return w ? static_cast<unsigned>(w->SendMessage(BM_GETCHECK)) : 0;
}

bool TDialog::CheckRadioButton(int first, int last, int id)
{
    bool found = false;
    for (TWindow* c : GetChildren()) {
        auto* tc = dynamic_cast<TControl*>(c);
        if (!tc || !tc->IsFromTemplate() || !tc->IsWindow() || tc->Attr.Id < first || tc->Attr.Id > last)
            continue;
        // The whole range is visited, so the old choice is cleared whichever it was: with 10, 12
        // and 11, button 11 is set and 10 and 12 are cleared. An id outside the range clears them
        // all and returns false.
        tc->SendMessage(BM_SETCHECK, tc->Attr.Id == id ? BF_CHECKED : BF_UNCHECKED);
        found = found || tc->Attr.Id == id;
    }
    return found;
}

DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
    EV_WM_CLOSE,
END_RESPONSE_TABLE;
