// Setting a dialog's texts from the string table by a table of ids, and finding its frame.
#include "ui/dialogtexts.h"

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include "app/app.h"
#include "app/frame.h"
#include "platform/dialog.h"

void setControlTexts(TDialog& dialog, const ControlText* texts, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        dialog.SetDlgItemText(texts[i].id, TFrame::getMsg(texts[i].messageId));
}

TFrame* frameOf(TWindow* self)
{
    if (TApp* app = theApp(); app && app->frame)
        return app->frame;
    for (TWindow* w = self ? self->GetParent() : nullptr; w; w = w->GetParent())
        if (auto* f = dynamic_cast<TFrame*>(w))
            return f;
    return nullptr;
}
