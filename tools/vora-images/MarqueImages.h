#pragma once

#include <cstdint>

// The marker pixel that every frame of a strip and every page or overlay
// background carries at the point its manifest row names: an opaque colour
// whose red and green bytes hold a number (the frame index, or the
// resource number of a background) and whose blue byte is a fixed check
// value, so that tests read what is drawn without comparing pictures.
namespace marque_images {

constexpr uint8_t kOctetControle = 0xC3;

struct stCouleur {
    uint8_t r, g, b, a;
};

inline stCouleur Code(int valeur) {
    return stCouleur{static_cast<uint8_t>((valeur >> 8) & 0xFF), static_cast<uint8_t>(valeur & 0xFF), kOctetControle,
                     255};
}

// The number a pixel encodes, -1 when it is not a marker.
inline int Decode(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a != 255 || b != kOctetControle) return -1;
    return (static_cast<int>(r) << 8) | g;
}

}  // namespace marque_images
