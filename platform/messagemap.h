// Message maps: each window class has a response table of its own that binds command ids, control
// notifications (control id + code), command enablers and window messages to member functions.
// Lookup (`Find`) searches the class's own table first, then its base's, up to TWindow's.
//
//   class TMyDialog : public TDialog {
//       ...
//       void CmHelp();
//       void CmSelChange();
//       DECLARE_RESPONSE_TABLE(TMyDialog);
//   };
//   DEFINE_RESPONSE_TABLE1(TMyDialog, TDialog)
//       EV_COMMAND(4, CmHelp),
//       EV_LBN_SELCHANGE(10048, CmSelChange),
//   END_RESPONSE_TABLE;
//
// DECLARE_RESPONSE_TABLE leaves the members after it public.
#pragma once

#include "platform/messages.h"

#include <functional>
#include <string>
#include <vector>

class TWindow;

// Asked of the windows on a command's route whether a command is available; the menu and the
// control bar make one per item. Enable() marks it handled. Subclasses show the state.
class TCommandEnabler {
public:
    enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };

    explicit TCommandEnabler(UINT id, TWindow* receiver = nullptr) : Id(id), receiver_(receiver) {}
    virtual ~TCommandEnabler() = default;

    virtual void Enable(bool enable = true)
    {
        enabled_ = enable;
        handled_ = true;
    }
    virtual void SetText(const char* text);
    virtual void SetCheck(int state) { check_ = state; }

    UINT GetId() const { return Id; }
    TWindow* GetReceiver() const { return receiver_; }
    bool GetHandled() const { return handled_; }
    bool IsEnabled() const { return enabled_; }
    int GetCheck() const { return check_; }
    const char* GetText() const { return text_.c_str(); }

    const UINT Id;

protected:
    TWindow* receiver_;
    bool handled_ = false;
    bool enabled_ = false;
    int check_ = Unchecked;
    std::string text_;
};

namespace platform {

enum class EntryKind { Message, Command, Notify, CommandEnable };

struct ResponseEntry {
    EntryKind kind = EntryKind::Message;
    UINT msg = 0;   // Message: the message number; otherwise WM_COMMAND
    UINT id = 0;    // Command, Notify, CommandEnable
    UINT code = 0;  // Notify
    // The handler, given the window (cast to the class that declared the member), wParam and
    // lParam. For CommandEnable, wParam carries the TCommandEnabler*.
    std::function<LRESULT(TWindow&, WPARAM, LPARAM)> call;
};

struct ResponseTable {
    std::vector<ResponseEntry> entries;
};

}  // namespace platform

// What is being looked for, and where it was found.
struct TEventInfo {
    platform::EntryKind kind;
    UINT Msg;
    UINT Id;
    UINT Code;
    bool fromControl;  // WM_COMMAND sent by a control (a notification, BN_CLICKED included)
    const platform::ResponseEntry* Entry = nullptr;
    TWindow* Object = nullptr;

    // A window message.
    explicit TEventInfo(UINT msg)
        : kind(platform::EntryKind::Message), Msg(msg), Id(0), Code(0), fromControl(false)
    {
    }
    // A WM_COMMAND: from a menu, an accelerator or PostMessage (fromControl false), or a control.
    static TEventInfo command(UINT id, UINT code = 0, bool fromControl = false)
    {
        TEventInfo e(WM_COMMAND);
        e.kind = platform::EntryKind::Command;
        e.Id = id;
        e.Code = code;
        e.fromControl = fromControl;
        return e;
    }
    static TEventInfo commandEnable(UINT id)
    {
        TEventInfo e(WM_COMMAND);
        e.kind = platform::EntryKind::CommandEnable;
        e.Id = id;
        return e;
    }
};

namespace platform {

// Looks for info in one table (not its bases); fills Entry and Object on success.
bool findInTable(const ResponseTable& table, TWindow& object, TEventInfo& info);

template <class C>
C& handlerObject(TWindow& w)
{
    return *dynamic_cast<C*>(&w);
}

template <class C>
ResponseEntry commandEntry(UINT id, void (C::*fn)())
{
    return {EntryKind::Command, WM_COMMAND, id, 0, [fn](TWindow& w, WPARAM, LPARAM) -> LRESULT {
                (handlerObject<C>(w).*fn)();
                return 0;
            }};
}
template <class C>
ResponseEntry commandAndIdEntry(UINT id, void (C::*fn)(UINT))
{
    return {EntryKind::Command, WM_COMMAND, id, 0, [fn, id](TWindow& w, WPARAM, LPARAM) -> LRESULT {
                (handlerObject<C>(w).*fn)(id);
                return 0;
            }};
}
template <class C>
ResponseEntry enablerEntry(UINT id, void (C::*fn)(TCommandEnabler&))
{
    return {EntryKind::CommandEnable, WM_COMMAND, id, 0, [fn](TWindow& w, WPARAM wp, LPARAM) -> LRESULT {
                (handlerObject<C>(w).*fn)(*reinterpret_cast<TCommandEnabler*>(wp));
                return 0;
            }};
}
template <class C>
ResponseEntry notifyEntry(UINT id, UINT code, void (C::*fn)())
{
    return {EntryKind::Notify, WM_COMMAND, id, code, [fn](TWindow& w, WPARAM, LPARAM) -> LRESULT {
                (handlerObject<C>(w).*fn)();
                return 0;
            }};
}
template <class C>
ResponseEntry messageEntry(UINT msg, LRESULT (C::*fn)(WPARAM, LPARAM))
{
    return {EntryKind::Message, msg, 0, 0,
            [fn](TWindow& w, WPARAM wp, LPARAM lp) -> LRESULT { return (handlerObject<C>(w).*fn)(wp, lp); }};
}
template <class C>
ResponseEntry closeEntry(void (C::*fn)())
{
    return {EntryKind::Message, WM_CLOSE, 0, 0, [fn](TWindow& w, WPARAM, LPARAM) -> LRESULT {
                (handlerObject<C>(w).*fn)();
                return 0;
            }};
}
// WM_MENUSELECT: item id, flags, menu.
template <class C>
ResponseEntry menuSelectEntry(void (C::*fn)(UINT, UINT, HMENU))
{
    return {EntryKind::Message, WM_MENUSELECT, 0, 0, [fn](TWindow& w, WPARAM wp, LPARAM lp) -> LRESULT {
                (handlerObject<C>(w).*fn)(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp));
                return 0;
            }};
}
// WM_ENTERIDLE: source (MSGF_MENU or MSGF_DIALOGBOX), the window of the menu or dialog.
template <class C>
ResponseEntry enterIdleEntry(void (C::*fn)(UINT, TWindow*))
{
    return {EntryKind::Message, WM_ENTERIDLE, 0, 0, [fn](TWindow& w, WPARAM wp, LPARAM lp) -> LRESULT {
                (handlerObject<C>(w).*fn)(static_cast<UINT>(wp), reinterpret_cast<TWindow*>(lp));
                return 0;
            }};
}
// WM_KEYDOWN, WM_KEYUP, WM_CHAR: key (virtual key, or character for WM_CHAR), repeat count, flags.
template <class C>
ResponseEntry keyEntry(UINT msg, void (C::*fn)(UINT, UINT, UINT))
{
    return {EntryKind::Message, msg, 0, 0, [fn](TWindow& w, WPARAM wp, LPARAM lp) -> LRESULT {
                (handlerObject<C>(w).*fn)(static_cast<UINT>(wp), LOWORD(static_cast<std::uintptr_t>(lp)),
                                          HIWORD(static_cast<std::uintptr_t>(lp)));
                return 0;
            }};
}
// WM_INITMENUPOPUP: popup, its index, whether it is the system menu.
template <class C>
ResponseEntry initMenuPopupEntry(void (C::*fn)(HMENU, UINT, bool))
{
    return {EntryKind::Message, WM_INITMENUPOPUP, 0, 0, [fn](TWindow& w, WPARAM wp, LPARAM lp) -> LRESULT {
                (handlerObject<C>(w).*fn)(reinterpret_cast<HMENU>(wp), LOWORD(static_cast<std::uintptr_t>(lp)),
                                          HIWORD(static_cast<std::uintptr_t>(lp)) != 0);
                return 0;
            }};
}
template <class C>
ResponseEntry timerEntry(void (C::*fn)(UINT))
{
    return {EntryKind::Message, WM_TIMER, 0, 0, [fn](TWindow& w, WPARAM wp, LPARAM) -> LRESULT {
                (handlerObject<C>(w).*fn)(static_cast<UINT>(wp));
                return 0;
            }};
}

}  // namespace platform

#define DECLARE_RESPONSE_TABLE(cls)                            \
public:                                                        \
    static const ::platform::ResponseTable& ResponseTableOf(); \
    bool Find(::TEventInfo& info) override

#define DEFINE_RESPONSE_TABLE1(cls, base)                                                         \
    bool cls::Find(::TEventInfo& info)                                                            \
    {                                                                                             \
        return ::platform::findInTable(cls::ResponseTableOf(), *this, info) || base::Find(info); \
    }                                                                                             \
    const ::platform::ResponseTable& cls::ResponseTableOf()                                       \
    {                                                                                             \
        using Self_ = cls;                                                                        \
        static const ::platform::ResponseTable table_{{

#define END_RESPONSE_TABLE \
    }};                    \
    return table_;         \
    }                      \
    static_assert(true, "")

#define EV_COMMAND(id, fn) ::platform::commandEntry((id), &Self_::fn)
#define EV_COMMAND_AND_ID(id, fn) ::platform::commandAndIdEntry((id), &Self_::fn)
#define EV_COMMAND_ENABLE(id, fn) ::platform::enablerEntry((id), &Self_::fn)
#define EV_CHILD_NOTIFY(id, code, fn) ::platform::notifyEntry((id), (code), &Self_::fn)
#define EV_BN_CLICKED(id, fn) ::platform::notifyEntry((id), BN_CLICKED, &Self_::fn)
#define EV_EN_CHANGE(id, fn) ::platform::notifyEntry((id), EN_CHANGE, &Self_::fn)
#define EV_LBN_SELCHANGE(id, fn) ::platform::notifyEntry((id), LBN_SELCHANGE, &Self_::fn)
#define EV_LBN_DBLCLK(id, fn) ::platform::notifyEntry((id), LBN_DBLCLK, &Self_::fn)
#define EV_CBN_SELCHANGE(id, fn) ::platform::notifyEntry((id), CBN_SELCHANGE, &Self_::fn)
#define EV_CBN_DBLCLK(id, fn) ::platform::notifyEntry((id), CBN_DBLCLK, &Self_::fn)
#define EV_MESSAGE(msg, fn) ::platform::messageEntry((msg), &Self_::fn)
#define EV_WM_CLOSE ::platform::closeEntry(&Self_::EvClose)
#define EV_WM_MENUSELECT ::platform::menuSelectEntry(&Self_::EvMenuSelect)
#define EV_WM_ENTERIDLE ::platform::enterIdleEntry(&Self_::EvEnterIdle)
#define EV_WM_KEYDOWN ::platform::keyEntry(WM_KEYDOWN, &Self_::EvKeyDown)
#define EV_WM_KEYUP ::platform::keyEntry(WM_KEYUP, &Self_::EvKeyUp)
#define EV_WM_CHAR ::platform::keyEntry(WM_CHAR, &Self_::EvChar)
#define EV_WM_INITMENUPOPUP ::platform::initMenuPopupEntry(&Self_::EvInitMenuPopup)
#define EV_WM_TIMER ::platform::timerEntry(&Self_::EvTimer)
