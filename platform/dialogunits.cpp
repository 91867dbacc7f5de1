#include "platform/dialogunits.h"

#include "platform/window.h"

namespace platform {

TRect mapDialogRect(int x, int y, int cx, int cy)
{
    int left = dialogUnitsToPixelsX(x);
    int top = dialogUnitsToPixelsY(y);
    return {left, top, left + dialogUnitsToPixelsX(cx), top + dialogUnitsToPixelsY(cy)};
}

QFont dialogFont()
{
    QFont f(QStringLiteral("Sans Serif"), 8);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

}  // namespace platform

bool MapDialogRect(TWindow*, TRect& rect)
{
    rect = {platform::dialogUnitsToPixelsX(rect.left), platform::dialogUnitsToPixelsY(rect.top),
            platform::dialogUnitsToPixelsX(rect.right), platform::dialogUnitsToPixelsY(rect.bottom)};
    return true;
}
