#pragma once

#include "platform/vstgui/CFontDesc.h"

#include <cairo.h>

#include <cstddef>
#include <vector>

namespace VSTGUI {

// One line of text as runs of one font each: the face's font wherever it
// has the character, else the installed font fontconfig picks for it
// (CPolicesSecours). A text the face's font has whole (or whose missing
// characters no installed font has) stays one run, drawn and measured
// exactly as a plain text of the face's font. The face's font is the one
// selected on the context when the runs are made; measuring and drawing
// switch faces run by run and leave that font selected again, at whatever
// size the context has (the runs follow a reduced size too). The text is
// well-formed UTF-8 and outlives the object.
class CTronconsTexte {
public:
    CTronconsTexte(cairo_t* contexte, CPolice police, const char* texte);
    ~CTronconsTexte();
    CTronconsTexte(const CTronconsTexte&) = delete;
    CTronconsTexte& operator=(const CTronconsTexte&) = delete;

    // The advance of the whole text at the context's current size.
    double Avance();
    // Draws the text from the current point, on the baseline, and moves the
    // current point past it.
    void Dessine();

private:
    struct stTroncon {
        std::size_t debut, fin;   // bytes of the text
        cairo_font_face_t* face;  // null: the face's font
    };
    void Decoupe(CPolice police);
    // Selects the run's face and puts its bytes in sMorceau.
    const char* Prepare(const stTroncon& t);

    cairo_t* cr;
    const char* szTexte;
    cairo_font_face_t* pFace;
    std::vector<stTroncon> troncons;  // empty: the face's font draws the whole text
    std::vector<char> sMorceau;
};

}  // namespace VSTGUI
