// Points, sizes and rectangles in the window library's integer form. A rectangle holds its left,
// top, right and bottom edges; right and bottom lie just outside it.
#pragma once

#include <algorithm>

struct TPoint {
    int x = 0;
    int y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int x_, int y_) : x(x_), y(y_) {}
    constexpr TPoint OffsetBy(int dx, int dy) const { return {x + dx, y + dy}; }
    void Offset(int dx, int dy) { x += dx, y += dy; }
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    constexpr TSize() = default;
    constexpr TSize(int cx_, int cy_) : cx(cx_), cy(cy_) {}
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    // The far edges are origin plus extent: origin (10, 20) with extent (30, 5) gives right 40 and
    // bottom 25.
    constexpr TRect(const TPoint& origin, const TSize& extent)
        : left(origin.x), top(origin.y), right(origin.x + extent.cx), bottom(origin.y + extent.cy)
    {
    }
    // Constructors do not order the edges, so left 8 and right 3 give a width of -5 until
    // Normalized swaps them.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr TSize Size() const { return {Width(), Height()}; }
    constexpr TPoint TopLeft() const { return {left, top}; }
    constexpr TPoint BottomRight() const { return {right, bottom}; }
    // Crossed edges count as empty too, which operator& relies on.
    constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
    // Of two rectangles that share an edge, only one contains a point on it.
    constexpr bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr TRect Normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    constexpr TRect OffsetBy(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Each side moves by the full amount, so dx = 2 adds 4 to the width. Negative amounts shrink,
    // and may cross the edges of a small rectangle.
    constexpr TRect InflatedBy(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    void Offset(int dx, int dy) { *this = OffsetBy(dx, dy); }
    void Inflate(int dx, int dy) { *this = InflatedBy(dx, dy); }
    // The common part; empty (all zero) when they do not overlap.
    constexpr TRect operator&(const TRect& o) const
    {
        // Along one axis, 0..10 and 6..20 give 6..10, while 0..5 and 8..12 give the crossed pair
        // 8..5.
        TRect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
        // One fixed form for every empty result lets them compare equal.
        return r.IsEmpty() ? TRect() : r;
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};
