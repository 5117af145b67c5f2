#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CPoint.h"
#include "platform/vstgui/CView.h"

class CInterfaceEffetVst;

namespace VSTGUI {
class CViewContainer;
}

// The small floating pop-up that shows the name, value and unit of the
// parameter under the mouse. One look in four widths: four backgrounds from
// the widest to the narrowest, of which it takes the narrowest that holds
// its text as measured with the font it draws with; a text wider than the
// widest stretches the widest background (its ends kept, its middle
// repeated) to fit, within its container's width. The editor fills it
// (SetIndexParametre), sizes it (SelectTaille) and places it (SetPosition),
// in that order; it is shown and hidden by adding it to its container and
// taking it off.
class CPopUp : public VSTGUI::CView, public CReceptionMiseAJourComposant {
public:
    // 131 characters and the closing NUL.
    static constexpr int kTailleTexte = 132;
    static constexpr int kNombreFonds = 4;
    // Blank pixels kept on either side of the text.
    static constexpr int kMarge = 10;
    // Pixels of each end of a stretched background drawn as they stand.
    static constexpr int kBordEtire = 20;

    // The point is not used.
    CPopUp(const VSTGUI::CRect& taille, VSTGUI::CBitmap* premier, VSTGUI::CBitmap* deuxieme,
           VSTGUI::CBitmap* troisieme, VSTGUI::CBitmap* quatrieme, const VSTGUI::CPoint& offset,
           CInterfaceEffetVst* facade, VSTGUI::CViewContainer* conteneur);

    // Stores the index; for an index other than -1 the text becomes
    // [name " : "] value " " unit (the name when iAvecNom is non-zero), cut
    // to 131 characters, and the view takes the current background's size
    // at the position.
    void SetIndexParametre(int iIndex, int iAvecNom);
    // The text needs its width in the pop-up's font and kMarge pixels on
    // either side: takes the narrowest background wide enough; when none
    // is, the first stretched to the need (at most the container's width).
    // The view takes that size at the position.
    void SelectTaille();
    // The pixels the text needs: its width in the pop-up's font plus the
    // margins.
    long LargeurNecessaire() const;
    // The view moves there at the next SelectTaille, SetIndexParametre or draw.
    void SetPosition(int x, int y);

    void MiseAJourComposant(int iTag, float fValeur) override;
    void AddRemoveComposant(int iTag, int iAffiche) override;

    // The current background at the position (stretched to the box), then
    // the text in white, centred in the box less its 10 bottom rows.
    void draw(VSTGUI::CDrawContext* contexte) override;

    const char* GetTexte() const { return szTexte; }
    int GetIndexParametre() const { return iIndexParametre; }
    VSTGUI::CBitmap* GetFondCourant() const { return pFondCourant; }
    long GetLargeur() const { return lLargeur; }

private:
    // (x, y, x + box width, y + height of the current background).
    VSTGUI::CRect RectanglePosition() const;
    // The current background drawn across the wider box r: its two ends as
    // they stand, its middle repeated between them.
    void DessineFondEtire(VSTGUI::CDrawContext* contexte, const VSTGUI::CRect& r);

    CInterfaceEffetVst* pInterfaceEffetVst;
    VSTGUI::CBitmap* pFonds[kNombreFonds];
    VSTGUI::CViewContainer* pConteneur;
    int iAffiche = 1;
    int iIndexParametre = 0;
    int iPositionX = 10;
    int iPositionY = 10;
    char szTexte[kTailleTexte] = " ";
    VSTGUI::CBitmap* pFondCourant;
    long lLargeur;  // the box's width: the current background's, or more
};
