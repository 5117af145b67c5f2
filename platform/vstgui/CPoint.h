#pragma once

namespace VSTGUI {

// A point in pixels. x grows to the right, y downwards.
struct CPoint {
    long x = 0;
    long y = 0;

    CPoint() = default;
    CPoint(long px, long py) : x(px), y(py) {}

    CPoint& offset(long dx, long dy) {
        x += dx;
        y += dy;
        return *this;
    }
    bool operator==(const CPoint& autre) const { return x == autre.x && y == autre.y; }
    bool operator!=(const CPoint& autre) const { return !(*this == autre); }
};

}  // namespace VSTGUI
