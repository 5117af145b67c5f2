#include "gui/editor/Viv3Edit.h"

#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/editor/CViv3InterfaceGUI.h"
#include "gui/editor/Viv3EditCommun.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CPopUp.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"

// The editor window's value pop-up and hover: where the pop-up shows and
// stays within the panel, the pin matrices lit under the mouse, and the
// idle's hover step that times the pop-up over the control under the mouse.

using namespace VSTGUI;
using namespace viv3_edit;

namespace {
// Options read through the facade (on above 0.5).
constexpr int kOptionPopUp = POP_UP_ACTIVE;
constexpr int kOptionPopUpNom = NOM_POP_UP_ACTIVE;
constexpr int kOptionPopUpSurvol = POP_UP_SWITCH_ACTIVE;
// Matrix 161 lies 100 pixels below matrix 163 on the page: its column under
// the point is lit from the point moved up by that much.
constexpr int kDecalageMatriceSup = 100;
// Rows of matrix 164 from which matrix 162 has no matching row.
constexpr int kLignesMatriceTrigg = 3;

bool Option(CViv3Interface* f, int iIndex) { return f != nullptr && f->getParameter(iIndex) > 0.5f; }
}  // namespace

// ==================================================================== pop-up and hover

bool Viv3Edit::IsIndexPopup(int iIndex) {
    return (iIndex >= 0 && iIndex <= SUIVI_AMOUNT2) || iIndex == RANGE_OSCILLATEUR1 || iIndex == RANGE_OSCILLATEUR2 || iIndex == RANGE_OSCILLATEUR3 || iIndex == PITCH_BEND_RANGE;
}

void Viv3Edit::SetPositionPopUp(int iIndex, int iAvecNom, int iMode) {
    if (iOuvert == 0 || pPopUp == nullptr || frame == nullptr) return;
    if (iIndex < 0) {
        if (pParentPopUp != nullptr && iPopUpAffiche != 0) {
            pParentPopUp->removeView(pPopUp, false);
            pParentPopUp->setDirty();
        }
        pParentPopUp = nullptr;
        iPopUpAffiche = 0;
        if (iMode == 0) iPopUpCollant = 0;
        return;
    }
    pPopUp->SetIndexParametre(iIndex, iAvecNom);
    if (iPopUpAffiche == 0 && iPopUpCollant == 0) {
        pPopUp->SelectTaille();
        const long w = pPopUp->getViewSize().width();
        const long h = pPopUp->getViewSize().height();
        const CPoint m = frame->getCurrentMouseLocation();
        CView* pSous = frame->getViewAt(m);
        frame->addView(pPopUp);
        pParentPopUp = frame;
        if (pSous != nullptr) {
            // Right of the pointer left of the fixed limit, else to its left;
            // above it when there is room below the fixed top line, else below.
            iDernierePositionX = static_cast<int>(m.x + w + kEcartPopUp < kLimitePopUpX ? m.x + kEcartPopUp
                                                                                          : m.x - kEcartPopUp - w);
            iDernierePositionY = static_cast<int>(m.y - h >= kLimitePopUpY ? m.y - kEcartPopUp - h
                                                                            : m.y + h + kEcartPopUp);
        }
        iPopUpAffiche = 1;
        PlacePopUpDansLePanneau();
    } else if (iPopUpAffiche != 0) {
        // A text that grows while shown (a value dragged from "9.9" to
        // "10.0") widens the box with it, still within the panel.
        pPopUp->SelectTaille();
        PlacePopUpDansLePanneau();
    }
    if (iMode == 1) iPopUpCollant = 1;
    pPopUp->setDirty();
    pPopUp->invalid();
}

void Viv3Edit::PlacePopUpDansLePanneau() {
    // A wide box beside the pointer could leave the panel: moved back in.
    const long w = pPopUp->getViewSize().width(), h = pPopUp->getViewSize().height();
    const CRect& panneau = frame->getViewSize();
    const long xMax = panneau.width() - w, yMax = panneau.height() - h;
    if (iDernierePositionX > xMax) iDernierePositionX = static_cast<int>(xMax);
    if (iDernierePositionY > yMax) iDernierePositionY = static_cast<int>(yMax);
    if (iDernierePositionX < 0) iDernierePositionX = 0;
    if (iDernierePositionY < 0) iDernierePositionY = 0;
    pPopUp->SetPosition(iDernierePositionX, iDernierePositionY);
}

void Viv3Edit::EclairageMatricePage(CPoint m) {
    const CPoint p(m.x - pConstruction->OrigineX(kConteneurMatrice), m.y - pConstruction->OrigineY(kConteneurMatrice));
    CMatriceSwitch* m164 = pConstruction->Matrice(kTagMatriceSeqTrigg);
    CMatriceSwitch* m162 = pConstruction->Matrice(kTagMatriceTrigg);
    CMatriceSwitch* m163 = pConstruction->Matrice(kTagMatriceSeqSup);
    CMatriceSwitch* m161 = pConstruction->Matrice(kTagMatriceSup);
    if (m164 != nullptr && m162 != nullptr) {
        CPoint q = p;
        if (m164->EclaireLigneColonne(0, 0, q) != -1) {
            const int r = m164->GetLigneEclairee();
            const int c = m164->GetColonneEclairee();
            if (c == 0)
                m162->SetLigneColonneEclairee(-1, 0, 1);
            else if (c > 0 && r >= kLignesMatriceTrigg)
                m162->SetLigneColonneEclairee(-1, -1, -1);
            else
                m162->SetLigneColonneEclairee(r, -1, 1);
        } else {
            q = p;
            m162->EclaireLigneColonne(0, 0, q);
        }
    }
    if (m163 != nullptr && m161 != nullptr) {
        CPoint q = p;
        if (m163->EclaireLigneColonne(0, 0, q) != -1) {
            CPoint d(p.x, p.y - kDecalageMatriceSup);
            m161->EclaireLigneColonne(1, 0, d);
        } else {
            q = p;
            m161->EclaireLigneColonne(0, 0, q);
        }
    }
}

void Viv3Edit::EtapeSurvolMidi() {
    // The MIDI page's parameter menu lights while the mouse is over it. Asked
    // of the page's own view under the mouse (frame coordinates, which the
    // controls take): a search of the whole panel would answer the main
    // panel's controls beneath the page first.
    const CPoint m = frame->getCurrentMouseLocation();
    int i = -1;
    CViewContainer* c = pConstruction->Conteneur(kConteneurMIDI);
    if (c != nullptr && Dans(c, m))
        if (CView* v = c->getViewAt(m)) i = GetViewIndexVST(v, static_cast<int>(m.x), static_cast<int>(m.y));
    if (i == kTagMenuMidi) {
        ChangementTypeComposant(kTagMenuMidi, 0);
        iSourisSurMenuMidi = 1;
    } else if (iSourisSurMenuMidi != 0) {
        iSourisSurMenuMidi = 0;
        ChangementTypeComposant(kTagMenuMidi, 1);
    }
}

void Viv3Edit::EtapeSurvol() {
    if (frame == nullptr || !pConstruction) return;
    const CPoint m = frame->getCurrentMouseLocation();
    const int iAvecNom = Option(pInterface, kOptionPopUpNom) ? 1 : 0;

    if (iEdition != 0) {
        // A control is being dragged: the pop-up follows the edited parameter.
        if (iDernierIndex < 0 && pInterface != nullptr) {
            const int e = pInterface->RetourneIndexEnCours();
            if (e >= 0 && IsIndexPopup(e)) {
                iDernierIndex = e;
                if (Option(pInterface, kOptionPopUp)) SetPositionPopUp(e, iAvecNom, -1);
            }
        }
        const int L = iDernierIndex;
        if (iPopUpAffiche != 0)
            SetPositionPopUp(L, iAvecNom, -1);
        else if (L >= 0 && IsIndexPopup(L) && Option(pInterface, kOptionPopUp))
            SetPositionPopUp(L, iAvecNom, -1);
        return;
    }

    // The control under the mouse, page by page (a later page overrides).
    int i = -1;
    bool bDansPage = false;
    auto Page = [&](eConteneur e) -> CViewContainer* {
        if (!pConstruction->Affiche(e)) return nullptr;
        CViewContainer* c = pConstruction->Conteneur(e);
        if (c == nullptr || !Dans(c, m)) return nullptr;
        bDansPage = true;
        return c;
    };
    auto IndexDans = [&](CViewContainer* c) {
        CView* v = c->getViewAt(m);
        i = v != nullptr ? GetViewIndexVST(v, static_cast<int>(m.x), static_cast<int>(m.y)) : -1;
    };
    if (CViewContainer* c = Page(kConteneurMatrice)) {
        EclairageMatricePage(m);
        IndexDans(c);
    }
    for (eConteneur e : {kConteneurModeJeux, kConteneurSequencer})
        if (CViewContainer* c = Page(e)) IndexDans(c);
    (void)Page(kConteneurCouverture);
    for (eConteneur e : {kConteneurModules, kConteneurEntree, kConteneurEffets})
        if (CViewContainer* c = Page(e)) IndexDans(c);
    if (!bDansPage) {
        if (CMatriceSwitch* mp = pConstruction->Matrice(kTagMatricePanneau)) {
            CPoint q = m;
            mp->EclaireLigneColonne(0, 0, q);
        }
        i = GetIndexVST(static_cast<int>(m.x), static_cast<int>(m.y));
    }

    // Pop-up timing.
    if (i < 0) {
        iCompteurSurvol = 0;
        if (iPopUpAffiche != 0) SetPositionPopUp(-1, 1, -1);
    } else {
        if (i != iDernierIndex) {
            iCompteurSurvol = 0;
            if (iPopUpAffiche != 0) SetPositionPopUp(-1, 1, -1);
        }
        ++iCompteurSurvol;
        if (iCompteurSurvol >= kToursAvantPopUp && IsIndexPopup(i) && Option(pInterface, kOptionPopUp) &&
            Option(pInterface, kOptionPopUpSurvol))
            SetPositionPopUp(i, iAvecNom, -1);
    }
    iDernierIndex = i;
}
