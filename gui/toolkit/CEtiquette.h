#pragma once

#include "platform/vstgui/CParamDisplay.h"
#include "platform/vstgui/CLigneTexte.h"

// A line of text the panel sets itself (not a parameter's value): what a
// confirmation is about. Takes no mouse: a click goes to what lies under it.
class CEtiquette : public VSTGUI::CParamDisplay {
public:
    explicit CEtiquette(const VSTGUI::CRect& taille);

    // The text shown (cut to 255 characters; null empties it).
    void SetTexte(const char* sTexte);
    const char* Texte() const { return szTexte; }

    void draw(VSTGUI::CDrawContext* contexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& boutons) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

private:
    char szTexte[VSTGUI::CLigneTexte::kLongueurMax + 1] = {};
};
