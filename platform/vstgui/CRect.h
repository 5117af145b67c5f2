#pragma once

#include "platform/vstgui/CPoint.h"

#include <algorithm>

namespace VSTGUI {

// A rectangle by its edges: left and top inside, right and bottom one past
// the last pixel column and row (a rectangle (0, 0, 10, 5) covers 10 x 5
// pixels). Callers write their own inclusive or exclusive tests where they
// need a particular rule; Contient is the usual half-open one.
struct CRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;

    CRect() = default;
    CRect(long l, long t, long r, long b) : left(l), top(t), right(r), bottom(b) {}
    CRect(const CPoint& origine, const CPoint& taille)
        : left(origine.x), top(origine.y), right(origine.x + taille.x), bottom(origine.y + taille.y) {}

    long width() const { return right - left; }
    long height() const { return bottom - top; }
    CRect& setWidth(long w) {
        right = left + w;
        return *this;
    }
    CRect& setHeight(long h) {
        bottom = top + h;
        return *this;
    }
    // Shifts the rectangle by (dx, dy).
    CRect& offset(long dx, long dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    // Moves the top-left corner to (x, y), keeping the size.
    CRect& moveTo(long x, long y) { return offset(x - left, y - top); }
    CRect& inset(long dx, long dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    CPoint getTopLeft() const { return CPoint(left, top); }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool Contient(const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool Chevauche(const CRect& r) const {
        return !isEmpty() && !r.isEmpty() && r.left < right && left < r.right && r.top < bottom && top < r.bottom;
    }
    // Keeps only the part inside r (an empty rectangle when they do not meet).
    CRect& Intersection(const CRect& r) {
        left = std::max(left, r.left);
        top = std::max(top, r.top);
        right = std::max(left, std::min(right, r.right));
        bottom = std::max(top, std::min(bottom, r.bottom));
        return *this;
    }
    // Grows to hold r as well (an empty rectangle adds nothing).
    CRect& Union(const CRect& r) {
        if (r.isEmpty()) return *this;
        if (isEmpty()) return *this = r;
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
        return *this;
    }
    bool operator==(const CRect& r) const {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    bool operator!=(const CRect& r) const { return !(*this == r); }
};

}  // namespace VSTGUI
