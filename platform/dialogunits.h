// Dialog units to pixels, with the fixed base units of the dialog font (MS Sans Serif 8 at 96 dpi:
// 6 x 13 pixels per 4 x 8 units), so a dialog has the same layout on every machine, offscreen
// included. Pixels are Qt's device-independent pixels, which the screen's pixel ratio scales.
// Each conversion rounds as the dialog manager does (MulDiv: the nearest pixel, halves away from 0).
#pragma once

#include "platform/geometry.h"

#include <QFont>

namespace platform {

constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
constexpr int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    long long p = static_cast<long long>(a) * b;
    long long half = (c < 0 ? -c : c) / 2;
    bool negative = (p < 0) != (c < 0);
    long long ap = p < 0 ? -p : p;
    long long ac = c < 0 ? -c : c;
    long long q = (ap + half) / ac;
    return static_cast<int>(negative ? -q : q);
}

constexpr int dialogUnitsToPixelsX(int du) { return MulDiv(du, kDialogBaseUnitX, 4); }
constexpr int dialogUnitsToPixelsY(int du) { return MulDiv(du, kDialogBaseUnitY, 8); }
// x, y, cx, cy in dialog units to a pixel rectangle (origin and size converted separately).
TRect mapDialogRect(int x, int y, int cx, int cy);

// The dialog font: a sans-serif at 8 points.
QFont dialogFont();
// The sans-serif the program's windows use. Arial-metric faces come first: the dialogs' label
// widths were made for a narrow system font, and the common wide default face would wrap them.
void useSystemSansSerif(QFont& font);
// Face names that stand for the system's own sans serif.
bool isSystemSansSerifName(const char* faceName);

}  // namespace platform

// The window-system call of the same name.
bool MapDialogRect(class TWindow* dialog, TRect& rect);
