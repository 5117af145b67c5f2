#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What an X window shows, read back from the server: the window with what its
// children drew (they share its depth, so the image holds them), as
// 0xRRGGBB pixels row by row, and the same written as a PNG file. Used by the
// window tests and by the tools that take screenshots of a panel.
class CCaptureFenetreX11 {
public:
    struct stImage {
        int iLargeur = 0, iHauteur = 0;
        std::vector<std::uint32_t> tPixels;  // 0xRRGGBB, iLargeur per row
        std::uint32_t Pixel(int x, int y) const {
            return tPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(iLargeur) + static_cast<std::size_t>(x)];
        }
    };

    // False (and an empty image) when the window is not viewable or cannot be read.
    // pAffichage is the connection (a Display*), iFenetre the window.
    static bool Lit(void* pAffichage, unsigned long iFenetre, stImage& image);
    static bool EcritPng(const stImage& image, const std::string& sFichier);
    // Both: false when either fails.
    static bool Capture(void* pAffichage, unsigned long iFenetre, const std::string& sFichier);
};
