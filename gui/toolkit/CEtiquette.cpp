/*
 * Shows a fixed text label held in a fixed buffer, drawn with the display's text settings on a
 * transparent ground. It lets clicks pass through. A copy takes the original's appearance and
 * text.
 */
#include "gui/toolkit/CEtiquette.h"

#include "platform/vst/ChainesVst.h"

#include <cstdio>
#include <cstring>

CEtiquette::CEtiquette(const VSTGUI::CRect& taille) : VSTGUI::CParamDisplay(taille) {
    setTextTransparency(true);
    setTransparency(true);
}

void CEtiquette::SetTexte(const char* sTexte) {
    vst::CopieDansTableau(szTexte, sTexte);
    setDirty(true);
}

void CEtiquette::draw(VSTGUI::CDrawContext* contexte) { drawText(contexte, szTexte); }

// Reporting the click as unhandled lets it reach the view underneath.
long CEtiquette::onMouseDown(VSTGUI::CPoint&, const long&) { return VSTGUI::kSourisNonTraite; }

bool CEtiquette::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CEtiquette") == 0) || VSTGUI::CParamDisplay::isTypeOf(nom);
}

VSTGUI::CView* CEtiquette::newCopy() const {
    CEtiquette* pCopie = new CEtiquette(size);
    // The appearance is copied before the text is set.
    pCopie->CopieApparenceTexte(*this);
    pCopie->SetTexte(szTexte);
    return pCopie;
}
