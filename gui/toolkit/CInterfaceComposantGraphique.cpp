#include "gui/toolkit/CInterfaceComposantGraphique.h"

#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"

#include <algorithm>

CInterfaceComposantGraphique::CInterfaceComposantGraphique(VSTGUI::CFrame* frame) : pFrame(frame) {}

CInterfaceComposantGraphique::~CInterfaceComposantGraphique() {}

template <class T>
T* CInterfaceComposantGraphique::Descripteur(std::vector<T>& vListe,
                                              void (CInterfaceComposantGraphique::*pCreation)(), int iIndex) {
    // The hook is virtual: the call through the member pointer reaches the
    // derived class's version.
    if (vListe.empty()) (this->*pCreation)();
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= vListe.size()) return nullptr;
    return &vListe[static_cast<size_t>(iIndex)];
}

CTypeBoutonLineaire* CInterfaceComposantGraphique::GetTypeBoutonLineaire(int i) {
    return Descripteur(vTypeBoutonLineaire, &CInterfaceComposantGraphique::CreationTypeBoutonLineaire, i);
}
CTypeBoutonRotatifDouble* CInterfaceComposantGraphique::GetTypeBoutonRotatifDouble(int i) {
    return Descripteur(vTypeBoutonRotatifDouble, &CInterfaceComposantGraphique::CreationTypeBoutonRotatifDouble, i);
}
CTypeBoutonRotatif* CInterfaceComposantGraphique::GetTypeBoutonRotatif(int i) {
    return Descripteur(vTypeBoutonRotatif, &CInterfaceComposantGraphique::CreationTypeBoutonRotatif, i);
}
CTypeSwitch* CInterfaceComposantGraphique::GetTypeSwitch(int i) {
    return Descripteur(vTypeSwitch, &CInterfaceComposantGraphique::CreationTypeSwitch, i);
}
CTypeSwitchXPos* CInterfaceComposantGraphique::GetTypeSwitchXPos(int i) {
    return Descripteur(vTypeSwitchXPos, &CInterfaceComposantGraphique::CreationTypeSwitchXPos, i);
}
CTypeLed* CInterfaceComposantGraphique::GetTypeLed(int i) {
    return Descripteur(vTypeLed, &CInterfaceComposantGraphique::CreationTypeLed, i);
}
CTypeKick* CInterfaceComposantGraphique::GetTypeKick(int i) {
    return Descripteur(vTypeKick, &CInterfaceComposantGraphique::CreationTypeKick, i);
}
CTypeComposant2D* CInterfaceComposantGraphique::GetTypeComposant2D(int i) {
    return Descripteur(vTypeComposant2D, &CInterfaceComposantGraphique::CreationTypeComposant2D, i);
}
CTypeAffichageCourbe* CInterfaceComposantGraphique::GetTypeAffichageCourbe(int i) {
    return Descripteur(vTypeAffichageCourbe, &CInterfaceComposantGraphique::CreationTypeAffichageCourbe, i);
}
CTypeAffichageGrid* CInterfaceComposantGraphique::GetTypeAffichageGrid(int i) {
    return Descripteur(vTypeAffichageGrid, &CInterfaceComposantGraphique::CreationTypeAffichageGrid, i);
}
CTypeChoix* CInterfaceComposantGraphique::GetTypeChoix(int i) {
    return Descripteur(vTypeChoix, &CInterfaceComposantGraphique::CreationTypeChoix, i);
}
CTypeAfficheTexte* CInterfaceComposantGraphique::GetTypeAfficheTexte(int i) {
    return Descripteur(vTypeAfficheTexte, &CInterfaceComposantGraphique::CreationTypeAfficheTexte, i);
}
CTypePopUp* CInterfaceComposantGraphique::GetTypePopUp(int i) {
    return Descripteur(vTypePopUp, &CInterfaceComposantGraphique::CreationTypePopUp, i);
}
CTypeClavier* CInterfaceComposantGraphique::GetTypeClavier(int i) {
    return Descripteur(vTypeClavier, &CInterfaceComposantGraphique::CreationTypeClavier, i);
}
CTypeClavierNouveau* CInterfaceComposantGraphique::GetTypeClavierNouveau(int i) {
    return Descripteur(vTypeClavierNouveau, &CInterfaceComposantGraphique::CreationTypeClavierNouveau, i);
}
CTypeMatriceSwitch* CInterfaceComposantGraphique::GetTypeMatriceSwitch(int i) {
    return Descripteur(vTypeMatriceSwitch, &CInterfaceComposantGraphique::CreationTypeMatriceSwitch, i);
}
CTypeVuMetre* CInterfaceComposantGraphique::GetTypeVuMetre(int i) {
    return Descripteur(vTypeVuMetre, &CInterfaceComposantGraphique::CreationTypeVuMetre, i);
}
CTypeVuMetreMulti* CInterfaceComposantGraphique::GetTypeVuMetreMulti(int i) {
    return Descripteur(vTypeVuMetreMulti, &CInterfaceComposantGraphique::CreationTypeVuMetreMulti, i);
}
CTypeVuMetreAiguille* CInterfaceComposantGraphique::GetTypeVuMetreAiguille(int i) {
    return Descripteur(vTypeVuMetreAiguille, &CInterfaceComposantGraphique::CreationTypeVuMetreAiguille, i);
}

// ---- Fan-out by tag ----------------------------------------------------------
// Listeners only store a value or a state and ask for a redraw: the map does
// not change while a range is walked.

void CInterfaceComposantGraphique::MiseAjourComposantGraphique(int iTag, float fValeur) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it) it->second->MiseAJourComposant(iTag, fValeur);
}

void CInterfaceComposantGraphique::ChangementTypeComposantGraphique(int iTag, long lStyle) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it) it->second->ChangementTypeComposant(iTag, lStyle);
}

void CInterfaceComposantGraphique::AddRemoveComposant(int iTag, int iAffiche) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it) it->second->AddRemoveComposant(iTag, iAffiche);
}

void CInterfaceComposantGraphique::MiseAJourClavier(int iTag, int iNote, int iEtat) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it) it->second->MiseAJourClavier(iTag, iNote, iEtat);
}

void CInterfaceComposantGraphique::MiseAJourMenuSousMenu(int iTag, float fEntree, float fSousEntree) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it)
        it->second->MiseAJourMenuSousMenu(iTag, fEntree, fSousEntree);
}

// ---- Hit tests ----------------------------------------------------------------

int CInterfaceComposantGraphique::GetIndexVST(int x, int y) {
    for (const auto& entree : mapEcouteurs) {
        const int iIndex = entree.second->GetIndexVST(x, y);
        if (iIndex != -1) return iIndex;
    }
    return -1;
}

int CInterfaceComposantGraphique::GetViewIndexVST(VSTGUI::CView* pVue, int x, int y) {
    auto* pControle = dynamic_cast<VSTGUI::CControl*>(pVue);
    if (pControle == nullptr || pControle->getListener() == nullptr) return -1;
    const auto plage = mapEcouteurs.equal_range(static_cast<int>(pControle->getTag()));
    int iIndex = -1;
    for (auto it = plage.first; it != plage.second; ++it) iIndex = it->second->GetIndexVST(x, y);
    return iIndex;
}

// ---- Listener map ---------------------------------------------------------------

void CInterfaceComposantGraphique::addParameterListener(int iTag, CReceptionMiseAJourComposant* pEcouteur) {
    if (pEcouteur == nullptr) return;
    // Without a hint, a multimap inserts after the entries of an equal key.
    mapEcouteurs.insert(std::make_pair(iTag, pEcouteur));
}

void CInterfaceComposantGraphique::removeParameterListener(int iTag, CReceptionMiseAJourComposant* pEcouteur) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second;) {
        if (it->second == pEcouteur)
            it = mapEcouteurs.erase(it);
        else
            ++it;
    }
}

// ---- Common steps of the Init operations ---------------------------------------

CInterfaceComposantGraphique::stPlacement CInterfaceComposantGraphique::Placement(
    int x, int y, int iLargeur, int iHauteur, int iOffsetX, int iOffsetY, VSTGUI::CViewContainer* pConteneur) const {
    stPlacement p;
    // Computed in long: positions and sizes come from the panel's tables and
    // bitmaps, and their sum must not wrap.
    const long x0 = x, y0 = y, x1 = static_cast<long>(x) + iLargeur, y1 = static_cast<long>(y) + iHauteur;
    p.rect = VSTGUI::CRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    p.rectFrame = p.rect;
    if (pConteneur != nullptr) {
        p.pConteneur = pConteneur;
        p.rectFrame.offset(iOffsetX, iOffsetY);
    } else {
        p.pConteneur = pFrame;
    }
    return p;
}

void CInterfaceComposantGraphique::Installe(VSTGUI::CView* pVue, VSTGUI::CViewContainer* pConteneur, int iTag,
                                            CReceptionMiseAJourComposant* pRecepteur) {
    if (pVue == nullptr) return;
    if (pConteneur != nullptr) pConteneur->addView(pVue);
    addParameterListener(iTag, pRecepteur);
}
