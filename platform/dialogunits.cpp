/*
 * Converts rectangles from dialog units to pixels and picks the sans-serif font that the dialogs
 * use.
 */
#include "platform/dialogunits.h"

#include "platform/window.h"

#include <QByteArray>

namespace platform {

TRect mapDialogRect(int x, int y, int cx, int cy)
{
    // Position and size are rounded separately: x = 1 and cx = 1 are 1.5 pixels each, become 2 and
    // 2, and put the right edge at 4.
    int left = dialogUnitsToPixelsX(x);
    int top = dialogUnitsToPixelsY(y);
    return {left, top, left + dialogUnitsToPixelsX(cx), top + dialogUnitsToPixelsY(cy)};
}

void useSystemSansSerif(QFont& font)
{
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
}

bool isSystemSansSerifName(const char* faceName)
{
    // No name at all counts as the system font.
    if (!faceName || !*faceName)
        return true;
    for (const char* name : {"Sans Serif", "MS Sans Serif", "Helv", "System"})
        if (qstricmp(faceName, name) == 0)
            return true;
    return false;
}

QFont dialogFont()
{
    QFont f;
    useSystemSansSerif(f);
    f.setPointSize(8);
    return f;
}

}  // namespace platform

bool MapDialogRect(TWindow*, TRect& rect)
{
    // Here the four edges are converted, not a size: left 1 and right 2 become 2 and 3. The window
    // is not needed because the base units are fixed.
    rect = {platform::dialogUnitsToPixelsX(rect.left), platform::dialogUnitsToPixelsY(rect.top),
            platform::dialogUnitsToPixelsX(rect.right), platform::dialogUnitsToPixelsY(rect.bottom)};
    return true;
}
