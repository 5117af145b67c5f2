/*
 * Builds the text look's descriptor: the size comes from the background, zero without one, and the
 * prefix text is copied into the record.
 */
#include "gui/toolkit/CTypeAfficheTexte.h"

#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CBitmap.h"

#include <cstring>

CTypeAfficheTexte::CTypeAfficheTexte(VSTGUI::CBitmap* fond, long style, VSTGUI::CFontDesc* police,
                                     const VSTGUI::CColor& couleurTexte_, const VSTGUI::CColor& couleurFond_,
                                     const char* texte)
    : pFond(fond),
      iLargeur(fond != nullptr ? static_cast<int>(fond->getWidth()) : 0),
      iHauteur(fond != nullptr ? static_cast<int>(fond->getHeight()) : 0),
      lStyle(style),
      pPolice(police),
      couleurTexte(couleurTexte_),
      couleurFond(couleurFond_) {
    // The text lands in the record's own array, so the caller's string need not outlive the
    // descriptor.
    vst::CopieDansTableau(szTexte, texte);
}
