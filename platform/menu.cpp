/*
 * Builds Qt menu bars from resource templates, reports their use to the owner window as messages,
 * and answers the handle-based menu calls. Each bar owns a tracker that listens to the bar and its
 * popups. Opening a popup from the bar starts a loop, which brackets the messages for opening,
 * highlighting and refreshing items; a choice made meanwhile is held until every popup is hidden,
 * then posted as a command. Handles are the Qt objects themselves seen as QObject pointers, so the
 * query and change calls work directly on the live actions.
 */
#include "platform/menu.h"

#include "platform/window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>

namespace {

constexpr int kPopupId = -1;
constexpr UINT kNoItem = 0xFFFFFFFF;

// Gives three kinds of answer: the positive command id stored by addItems, 0 for a separator or an
// action without a number, and kPopupId for a submenu. Callers that send commands or ask enablers
// therefore skip everything at or below 0.
int itemId(const QAction* a)
{
    if (a->isSeparator())
        return 0;
    if (a->menu())
        return kPopupId;
    bool ok = false;
    int id = a->data().toInt(&ok);
    return ok ? id : 0;
}

// Highlighting a greyed item still shows its status help, as the window library's menus do.
class MenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* menuStyle()
{
    // QWidget::setStyle takes no ownership, so one instance serves all popups and the application
    // deletes it. The QPointer then turns null, and a later call would build a new one instead of
    // using a dead pointer.
    static QPointer<MenuStyle> style;
    if (!style) {
        style = new MenuStyle;
        style->setParent(qApp);
    }
    return style.data();
}

// A count and not a flag, since each bar has its own tracker. startLoop adds one; endCheck or the
// tracker's destructor takes it back.
int g_openLoops = 0;

// An enabler that shows the answer on the menu item.
class TMenuItemEnabler : public TCommandEnabler {
public:
    TMenuItemEnabler(UINT id, TWindow* receiver, QAction* action) : TCommandEnabler(id, receiver), action_(action) {}
    void Enable(bool enable) override
    {
        // The base call records the answer and marks it handled; the second call makes it visible.
        // An item whose enabler nobody answers keeps the state it had.
        TCommandEnabler::Enable(enable);
        action_->setEnabled(enable);
    }
    void SetCheck(int state) override
    {
        TCommandEnabler::SetCheck(state);
        // A check mark needs a checkable action. Indeterminate has no look of its own here: it
        // shows unchecked, while GetCheck still returns it.
        action_->setCheckable(true);
        action_->setChecked(state == Checked);
    }
    void SetText(const char* text) override
    {
        TCommandEnabler::SetText(text);
        action_->setText(QString::fromLocal8Bit(text ? text : ""));
    }

private:
    QAction* action_;
};

// Watches one bar and its popups and turns what Qt reports into the owner's menu messages.
class MenuTracker : public QObject {
public:
    // As a child of the bar, the tracker is deleted with it and needs no owner of its own.
    MenuTracker(QMenuBar* bar, TWindow* owner) : QObject(bar), bar_(bar), owner_(owner)
    {
        connect(bar, &QMenuBar::hovered, this, &MenuTracker::barHovered);
        connect(bar, &QMenuBar::triggered, this, &MenuTracker::triggered);
    }
    ~MenuTracker() override
    {
        // A bar destroyed while its menu is open never reaches endCheck, so its share of the count
        // is returned here; otherwise menuLoopActive would stay true.
        if (loop_)
            --g_openLoops;
    }

    void watch(QMenu* popup, bool onBar)
    {
        // Qt does not pass a widget's style on to its children, so each popup, nested ones
        // included, is given it here.
        popup->setStyle(menuStyle());
        popup->installEventFilter(this);
        connect(popup, &QMenu::aboutToShow, this, [this, popup, onBar] { aboutToShow(popup, onBar); });
        connect(popup, &QMenu::aboutToHide, this, [this] { scheduleEndCheck(); });
        connect(popup, &QMenu::hovered, this, [this, popup](QAction* a) { hovered(popup, a); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
            qobject_cast<QMenu*>(watched)) {
            // The owner looks at the key state now and may post Enter to choose the item.
            SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(owner_));
            // Consumes F1 so that the popup does not handle it as well; other events pass through
            // untouched.
            return true;
        }
        return false;
    }

private:
    void startLoop()
    {
        if (loop_)
            return;
        // The state is set before the message goes out, so an owner that calls menuLoopActive from
        // its handler gets true, and a nested call returns at once. A choice left from an earlier
        // loop is dropped.
        loop_ = true;
        ++g_openLoops;
        pendingCommand_ = -1;
        SendMessage(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(platform::menuHandle(bar_)), 0);
    }

    void select(int item, UINT flags, HMENU menu)
    {
        // The item goes in the low word and the flags in the high word, which is how
        // menuSelectEntry takes them apart, so 16 bits of each arrive.
        SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(static_cast<unsigned>(item), flags),
                    reinterpret_cast<LPARAM>(menu));
        SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(owner_));
    }

    static UINT stateFlags(const QAction* a)
    {
        UINT f = MF_HILITE;
        if (!a->isEnabled())
            f |= MF_GRAYED | MF_DISABLED;
        if (a->isChecked())
            f |= MF_CHECKED;
        if (a->menu())
            f |= MF_POPUP;
        return f;
    }

    void report(QWidget* menu, QAction* a, HMENU handle)
    {
        const int pos = static_cast<int>(menu->actions().indexOf(a));
        if (pos < 0 || a->isSeparator())
            return;
        // The same a->menu() test sets MF_POPUP in stateFlags, so the receiver can tell from the
        // flags whether the number is a position or a command id.
        select(a->menu() ? pos : itemId(a), stateFlags(a), handle);
    }

    void barHovered(QAction* a)
    {
        // The pointer over the bar means nothing until a menu is open.
        if (!loop_ || !bar_->actions().contains(a))
            return;
        report(bar_, a, platform::menuHandle(bar_.data()));
    }

    void aboutToShow(QMenu* popup, bool onBar)
    {
        // Only the first popup opened from the bar starts the loop and reports its title. When the
        // pointer moves on to another title the loop is already running, and barHovered reports
        // that one.
        if (onBar && !loop_) {
            startLoop();
            report(bar_, popup->menuAction(), platform::menuHandle(bar_.data()));
        }
        const int index = onBar ? static_cast<int>(bar_->actions().indexOf(popup->menuAction())) : parentIndex(popup);
        // indexOf gives -1 when the action is not found, which is sent as 0. The high word 0 tells
        // initMenuPopupEntry's handler that this is not the system menu.
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(platform::menuHandle(popup)),
                    MAKELPARAM(static_cast<unsigned>(std::max(index, 0)), 0));
        // Runs after WM_INITMENUPOPUP, so items the owner adds or changes in that handler are
        // asked about too, and the enablers have the last word on their state.
        for (QAction* a : popup->actions()) {
            const int id = itemId(a);
            if (id <= 0)
                continue;
            TMenuItemEnabler ce(static_cast<UINT>(id), owner_, a);
            owner_->EvCommandEnable(ce);
        }
    }

    // The position of a submenu inside the popup that holds it.
    int parentIndex(QMenu* popup) const
    {
        // The title action may be attached to several objects; the first menu that really lists it
        // decides. If none does, the answer is 0.
        for (QObject* o : popup->menuAction()->associatedObjects()) {
            if (auto* holder = qobject_cast<QMenu*>(o)) {
                int i = static_cast<int>(holder->actions().indexOf(popup->menuAction()));
                if (i >= 0)
                    return i;
            }
        }
        return 0;
    }

    void hovered(QMenu* popup, QAction* a)
    {
        // A submenu's hover reaches its parents too; each item is reported once, by its own menu.
        if (!popup->actions().contains(a))
            return;
        report(popup, a, platform::menuHandle(popup));
    }

    void triggered(QAction* a)
    {
        const int id = itemId(a);
        if (id <= 0)
            return;
        // With no menu open there is no close report to wait for. The code in the high word is 0,
        // which the message map accepts as a menu command.
        if (!loop_) {
            ::PostMessage(owner_, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), 0), 0);
            return;
        }
        pendingCommand_ = id;
        scheduleEndCheck();
    }

    // Qt hides one popup before or after showing the next as the pointer crosses the bar, so the
    // menu counts as closed only when, once events have settled, none of its popups is open.
    void scheduleEndCheck()
    {
        // Several popups may hide in one go; one queued check covers them all.
        if (checkScheduled_)
            return;
        checkScheduled_ = true;
        // Passing this as the context cancels the call if the tracker is deleted first. The flag
        // is cleared before endCheck, so a handler run from there can schedule another check.
        QTimer::singleShot(0, this, [this] {
            checkScheduled_ = false;
            endCheck();
        });
    }

    void endCheck()
    {
        if (!loop_)
            return;
        // The search is recursive, and addItems makes each popup a child of the menu holding it,
        // so open submenus at any depth keep the loop alive.
        for (QMenu* m : bar_->findChildren<QMenu*>()) {
            if (m->isVisible())
                return;
        }
        // Closed before the report is sent, so the owner's handler already sees this loop as ended
        // and a menu opened from there starts a fresh one.
        loop_ = false;
        --g_openLoops;
        SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        if (pendingCommand_ > 0) {
            const int id = pendingCommand_;
            pendingCommand_ = -1;
            ::PostMessage(owner_, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), 0), 0);
        }
    }

    QPointer<QMenuBar> bar_;
    TWindow* owner_;
    bool loop_ = false;
    bool checkScheduled_ = false;
    int pendingCommand_ = -1;
};

void addItems(QWidget* target, const std::vector<platform::res::MenuItem>& items, MenuTracker* tracker, bool onBar)
{
    using namespace platform::res;
    for (const MenuItem& item : items) {
        const QString text = QString::fromLocal8Bit(item.text.c_str());
        // An entry without id, children or popup flag counts as a separator too. With the popup
        // flag but no children it becomes an empty popup instead. On the bar itself a separator
        // adds no action.
        if ((item.flags & MF_SEPARATOR_) || (item.id == 0 && item.children.empty() && !(item.flags & MF_POPUP_))) {
            if (auto* m = qobject_cast<QMenu*>(target))
                m->addSeparator();
            continue;
        }
        QAction* a = nullptr;
        if ((item.flags & MF_POPUP_) || !item.children.empty()) {
            auto* popup = new QMenu(text, target);
            tracker->watch(popup, onBar);
            // Passes false because nested popups must neither start a loop nor look for their
            // index on the bar.
            addItems(popup, item.children, tracker, false);
            // From here on a popup is handled through its title action, so the grey and check
            // flags below apply to the title, not to the entries inside.
            a = popup->menuAction();
            target->addAction(a);
        } else {
            a = new QAction(text, target);
            // itemId reads the command id back from this data.
            a->setData(item.id);
            target->addAction(a);
        }
        if (item.flags & (MF_GRAYED_ | MF_DISABLED_))
            a->setEnabled(false);
        if (item.flags & MF_CHECKED_) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
}

QWidget* widgetOf(HMENU menu)
{
    if (!menu)
        return nullptr;
    // menuHandle stored a QObject pointer, so the void pointer must be turned back into exactly
    // that before qobject_cast picks the type. The object must still exist, since the cast reads
    // it.
    QObject* o = static_cast<QObject*>(menu);
    if (auto* bar = qobject_cast<QMenuBar*>(o))
        return bar;
    return qobject_cast<QMenu*>(o);
}

// Finds an item by command id (depth first) or by position in menu itself.
QAction* findItem(HMENU menu, UINT item, UINT flags)
{
    QWidget* w = widgetOf(menu);
    if (!w)
        return nullptr;
    const QList<QAction*> actions = w->actions();
    // Positions stay within this one menu. Without this flag the search enters submenus in order
    // and the first match wins; popups themselves have no command id and are found by position
    // alone.
    if (flags & MF_BYPOSITION)
        return item < static_cast<UINT>(actions.size()) ? actions.at(static_cast<qsizetype>(item)) : nullptr;
    for (QAction* a : actions) {
        if (a->menu()) {
            if (QAction* found = findItem(platform::menuHandle(a->menu()), item, flags))
                return found;
        } else if (!a->isSeparator() && itemId(a) == static_cast<int>(item)) {
            return a;
        }
    }
    return nullptr;
}

}  // namespace

namespace platform {

QMenuBar* buildMenuBar(const res::MenuTemplate& menu, TWindow* owner)
{
    // Created without a parent: the caller has to give the bar an owner.
    auto* bar = new QMenuBar;
    bar->setObjectName(QString::fromStdString(menu.name));
    // Must exist before addItems, which registers every popup with it.
    auto* tracker = new MenuTracker(bar, owner);
    addItems(bar, menu.items, tracker, true);
    return bar;
}

QMenuBar* menuBarOf(HMENU menu)
{
    // A popup's handle gives nullptr here, as a bar's handle does in popupOf.
    return menu ? qobject_cast<QMenuBar*>(static_cast<QObject*>(menu)) : nullptr;
}

QMenu* popupOf(HMENU menu)
{
    return menu ? qobject_cast<QMenu*>(static_cast<QObject*>(menu)) : nullptr;
}

HMENU menuHandle(QMenuBar* bar)
{
    return bar ? static_cast<void*>(static_cast<QObject*>(bar)) : nullptr;
}

HMENU menuHandle(QMenu* popup)
{
    return popup ? static_cast<void*>(static_cast<QObject*>(popup)) : nullptr;
}

bool menuLoopActive()
{
    return g_openLoops > 0;
}

}  // namespace platform

bool TFrameWindow::AssignMenu(const char* menuResName)
{
    const std::string name = menuResName ? menuResName : "";
    // An unknown name fails before MenuName changes, so the earlier assignment stays in force.
    if (!platform::res::module().menu(name))
        return false;
    MenuName = name;
    // The hook keeps its own copy of the name and looks the template up when it runs. A true
    // result therefore means the template exists, not that the bar has been built.
    AddCreateHook([this, name] {
        // The menu named last wins when it was changed before the window existed.
        if (MenuName != name)
            return;
        if (const platform::res::MenuTemplate* t = platform::res::module().menu(name))
            SetMenuBar(platform::buildMenuBar(*t, this));
    });
    return true;
}

HMENU GetMenu(TWindow* frame)
{
    // A window that is not a frame, or a null pointer, gives a null handle.
    auto* f = dynamic_cast<TFrameWindow*>(frame);
    return f ? platform::menuHandle(f->GetMenuBar()) : nullptr;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    QWidget* w = widgetOf(menu);
    if (!w || position < 0 || position >= w->actions().size())
        return nullptr;
    QAction* a = w->actions().at(position);
    return a->menu() ? platform::menuHandle(a->menu()) : nullptr;
}

int GetMenuItemCount(HMENU menu)
{
    QWidget* w = widgetOf(menu);
    return w ? static_cast<int>(w->actions().size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    QWidget* w = widgetOf(menu);
    if (!w || position < 0 || position >= w->actions().size())
        return kNoItem;
    const int id = itemId(w->actions().at(position));
    // Made explicit to keep the popup marker apart from the 0 that a separator returns.
    return id == kPopupId ? kNoItem : static_cast<UINT>(id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    QAction* a = findItem(menu, item, flags);
    if (!a)
        return kNoItem;
    UINT state = 0;
    if (a->isSeparator())
        state |= MF_SEPARATOR;
    if (!a->isEnabled())
        state |= MF_GRAYED | MF_DISABLED;
    if (a->isChecked())
        state |= MF_CHECKED;
    if (a->menu())
        state |= MF_POPUP | (static_cast<UINT>(a->menu()->actions().size()) << 8);
    return state;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    QAction* a = findItem(menu, item, flags);
    if (!a)
        return kNoItem;
    const UINT old = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    // Either flag disables, as Qt knows one disabled state. Flags 0x0401 with item 2 grey the
    // third entry by position and return MF_ENABLED if it was enabled. An enabler that answers
    // when the popup next opens replaces this state.
    a->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    return old;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    QAction* a = findItem(menu, item, flags);
    if (!a)
        return kNoItem;
    const UINT old = a->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    // Without this an item that never had a check mark could not show one.
    a->setCheckable(true);
    a->setChecked(flags & MF_CHECKED);
    return old;
}

std::string GetMenuString(HMENU menu, UINT item, UINT flags)
{
    QAction* a = findItem(menu, item, flags);
    // An item with empty text and a missing item give the same result; GetMenuState tells them
    // apart.
    return a ? a->text().toLocal8Bit().toStdString() : std::string();
}
