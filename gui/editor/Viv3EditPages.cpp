#include "gui/editor/Viv3Edit.h"

#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/editor/CViv3InterfaceGUI.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"

// The editor window's pages and containers: which page a selector value
// shows, and the showing and hiding of pages and overlays on the frame.

using namespace VSTGUI;

// ==================================================================== pages

int Viv3Edit::PageDe(float fValeur) {
    const double v = fValeur;
    for (int k = 0; k < kNombrePages - 1; ++k)
        if (v < static_cast<double>(k + 1) / kNombrePages) return k;
    return kNombrePages - 1;
}

eConteneur Viv3Edit::ConteneurDePage(int k) {
    static const eConteneur tPages[kNombrePages] = {kConteneurCouverture, kConteneurModules, kConteneurMatrice,
                                                    kConteneurModeJeux,   kConteneurSequencer, kConteneurEntree,
                                                    kConteneurEffets};
    return tPages[k];
}

bool Viv3Edit::PageAffichee(ePage k) { return EstAffiche(ConteneurDePage(k)); }

void Viv3Edit::MontrePage(int k) {
    for (int j = 0; j < kNombrePages; ++j)
        if (j != k) Cache(ConteneurDePage(j));
    if (frame != nullptr) frame->setDirty();
    Montre(ConteneurDePage(k));
}

void Viv3Edit::SelectionAffichage(float fValeur) {
    const int k = PageDe(fValeur);
    MontrePage(k);
    // Stored back snapped to the page's centre, (2k + 1) / 14.
    const float s = static_cast<float>(2 * k + 1) / (2 * kNombrePages);
    if (pInterfaceGUI != nullptr) pInterfaceGUI->MiseAjourComposantGraphique(kTagPage, s);
    if (pInterface != nullptr) pInterface->setParameter(kTagPage, s);
}

void Viv3Edit::SuitSelecteurPage() {
    if (pInterfaceGUI == nullptr) return;
    for (int k = 0; k < kNombrePages; ++k)
        if (PageAffichee(static_cast<ePage>(k))) {
            pInterfaceGUI->MiseAjourComposantGraphique(kTagPage, static_cast<float>(2 * k + 1) / (2 * kNombrePages));
            return;
        }
}

// ==================================================================== containers

CInterfaceComposantGraphique* Viv3Edit::Framework() { return pInterfaceGUI; }

bool Viv3Edit::EstAffiche(eConteneur eQuel) { return pConstruction && pConstruction->Affiche(eQuel); }

void Viv3Edit::Montre(eConteneur eQuel) {
    if (frame == nullptr || !pConstruction || pConstruction->Affiche(eQuel)) return;
    CViewContainer* c = pConstruction->Conteneur(eQuel);
    if (c == nullptr) return;
    pConstruction->SetAffiche(eQuel, true);
    frame->addView(c);
    frame->setDirty();
    // An overlay up: its window's keys are the panel's too (Escape).
    SuitTouchesOverlays();
}

void Viv3Edit::Cache(eConteneur eQuel) {
    if (frame == nullptr || !pConstruction || !pConstruction->Affiche(eQuel)) return;
    pConstruction->SetAffiche(eQuel, false);
    if (CViewContainer* c = pConstruction->Conteneur(eQuel)) frame->removeView(c, false);
    frame->setDirty();
    SuitTouchesOverlays();
    // An overlay gone, whoever closed it: the selector lights the page it
    // uncovers (a tab clicked under it did not change the page).
    bool bPage = false;
    for (int k = 0; k < kNombrePages; ++k) bPage = bPage || ConteneurDePage(k) == eQuel;
    if (!bPage) SuitSelecteurPage();
}

void Viv3Edit::CadreSale() {
    if (frame != nullptr) frame->setDirty();
}
