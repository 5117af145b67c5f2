#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>

namespace VSTGUI {

// The fonts that draw the characters a face's font lacks (CJK and other
// scripts, emoji and other characters past U+FFFF in names from another
// machine's library or a folder listing). For each such character the
// choice is fontconfig's: the first font of its sorted list for the face's
// family and weight whose character set holds it, set up for drawing as
// fontconfig would set up that font for the face (hinting, synthetic bold).
// Choices are kept for the process (plain text descriptions, no fontconfig
// or cairo object, so freeing those libraries' caches stays possible); the
// lookups are made outside the lock, never under it.
class CPolicesSecours {
public:
    // The options every panel text is drawn with: grey antialiasing, full
    // hinting and hinted metrics (stems on whole pixels, whole-pixel
    // advances). The caller destroys them.
    static cairo_font_options_t* CreeOptions();

    // For each of the n code points, the description (fontconfig's name
    // syntax, with the file and face index) of the font that draws it, or
    // the empty text when no installed font has it.
    static void Choisit(const char* famille, bool gras, const unsigned long* caracteres, std::size_t n,
                        std::string* descriptions);

    // The cairo face of a description; a new reference the caller releases
    // (null for an empty description, or a font that cannot be opened).
    static cairo_font_face_t* Face(const std::string& description);
};

}  // namespace VSTGUI
