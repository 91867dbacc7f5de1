#include "platform/messagemap.h"

void TCommandEnabler::SetText(const char* text) { text_ = text ? text : ""; }

namespace platform {

namespace {

bool matches(const ResponseEntry& e, const TEventInfo& info)
{
    switch (info.kind) {
    case EntryKind::Message: return e.kind == EntryKind::Message && e.msg == info.Msg;
    case EntryKind::CommandEnable: return e.kind == EntryKind::CommandEnable && e.id == info.Id;
    case EntryKind::Command:
        if (e.id != info.Id)
            return false;
        if (e.kind == EntryKind::Notify)
            return e.code == info.Code;
        // A command comes from a menu, an accelerator (code 1) or a posted message; from a control
        // only a button's click counts as its command (code 1 of a control is a notification).
        return e.kind == EntryKind::Command && (info.Code == 0 || (info.Code == 1 && !info.fromControl));
    case EntryKind::Notify: return e.kind == EntryKind::Notify && e.id == info.Id && e.code == info.Code;
    }
    return false;
}

}  // namespace

bool findInTable(const ResponseTable& table, TWindow& object, TEventInfo& info)
{
    for (const ResponseEntry& e : table.entries) {
        if (matches(e, info)) {
            info.Entry = &e;
            info.Object = &object;
            return true;
        }
    }
    return false;
}

}  // namespace platform
