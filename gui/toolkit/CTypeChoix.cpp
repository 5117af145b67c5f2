/*
 * Builds the option menu's descriptor, keeping every argument as given and reading the rectangle's
 * size from the background.
 */
#include "gui/toolkit/CTypeChoix.h"

#include "platform/vstgui/CBitmap.h"

// The size is read from the fond parameter, so it does not rest on the order in which members are
// initialised.
CTypeChoix::CTypeChoix(VSTGUI::CFontDesc* police, long premier, long style, VSTGUI::CColor couleurTexte_,
                       VSTGUI::CColor couleurFond_, VSTGUI::CBitmap* fond, VSTGUI::CBitmap* second,
                       VSTGUI::CBitmap* alternatif)
    : pPolice(police),
      lPremier(premier),
      lStyle(style),
      couleurTexte(couleurTexte_),
      couleurFond(couleurFond_),
      pFond(fond),
      pSecond(second),
      pAlternatif(alternatif),
      iLargeur(fond != nullptr ? static_cast<int>(fond->getWidth()) : 0),
      iHauteur(fond != nullptr ? static_cast<int>(fond->getHeight()) : 0) {}
