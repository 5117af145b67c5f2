/*
 * An RGBA colour with one byte per channel, defaulting to opaque black, plus a constexpr maker and
 * stock constants that are compared channel by channel.
 */
#pragma once

#include <cstdint>

namespace VSTGUI {

// A colour as four bytes; alpha 255 is opaque.
struct CColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    // All four bytes count, so {0, 0, 0, 0} is not equal to kCouleurTransparente, though both have
    // alpha 0.
    bool operator==(const CColor& c) const {
        return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
    }
    bool operator!=(const CColor& c) const { return !(*this == c); }
};

constexpr CColor CouleurRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return CColor{r, g, b, a}; }

// Stock colours.
inline constexpr CColor kCouleurTransparente{255, 255, 255, 0};  // fully transparent
inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};
inline constexpr CColor kGreenCColor{0, 255, 0, 255};

}  // namespace VSTGUI
