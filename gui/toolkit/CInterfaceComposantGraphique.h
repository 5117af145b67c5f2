#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "gui/toolkit/CTypeAffichageCourbe.h"
#include "gui/toolkit/CTypeAffichageGrid.h"
#include "gui/toolkit/CTypeAfficheTexte.h"
#include "gui/toolkit/CTypeBoutonLineaire.h"
#include "gui/toolkit/CTypeBoutonRotatif.h"
#include "gui/toolkit/CTypeBoutonRotatifDouble.h"
#include "gui/toolkit/CTypeChoix.h"
#include "gui/toolkit/CTypeClavier.h"
#include "gui/toolkit/CTypeClavierNouveau.h"
#include "gui/toolkit/CTypeComposant2D.h"
#include "gui/toolkit/CTypeKick.h"
#include "gui/toolkit/CTypeLed.h"
#include "gui/toolkit/CTypeMatriceSwitch.h"
#include "gui/toolkit/CTypePopUp.h"
#include "gui/toolkit/CTypeSwitch.h"
#include "gui/toolkit/CTypeSwitchXPos.h"
#include "gui/toolkit/CTypeVuMetre.h"
#include "gui/toolkit/CTypeVuMetreAiguille.h"
#include "gui/toolkit/CTypeVuMetreMulti.h"
#include "platform/vstgui/CRect.h"

#include <map>
#include <vector>

namespace VSTGUI {
class CFrame;
class CView;
class CViewContainer;
}  // namespace VSTGUI

class CInterfaceEffetVst;

// The control framework of one open editor. It holds the looks (descriptors)
// of the nineteen control kinds, builds controls from a position, a control
// tag and a descriptor index, and keeps the listener map from control tag to
// the controls that show it: every value, look, show/hide order, key light
// and menu selection pushed for a tag is fanned out to the controls
// registered under it, in the order they were registered. It also answers
// which parameter index lies under a point of the panel.
//
// The panel's framework derives from it and fills the descriptor vectors in
// its creation hooks; each hook runs on the first lookup of its kind while
// the kind's vector is empty. A descriptor index outside its vector answers
// null, and an Init operation given one builds, adds and registers nothing.
//
// Owns the descriptor vectors and the map entries; not the controls (their
// container does), the facade or the editor frame. Runs on the editor's
// thread: nothing here is locked.
class CInterfaceComposantGraphique {
public:
    explicit CInterfaceComposantGraphique(VSTGUI::CFrame* frame);
    CInterfaceComposantGraphique(const CInterfaceComposantGraphique&) = delete;
    CInterfaceComposantGraphique& operator=(const CInterfaceComposantGraphique&) = delete;

    // Creation hooks: each appends the descriptors of its kind to the kind's
    // vector. The base versions add nothing. (Their order, which lists the
    // knob before the dual knob and the per-key keyboard before the keyboard,
    // is the slot order.)
    virtual void CreationTypeBoutonLineaire() {}
    virtual void CreationTypeBoutonRotatif() {}
    virtual void CreationTypeBoutonRotatifDouble() {}
    virtual void CreationTypeSwitch() {}
    virtual void CreationTypeSwitchXPos() {}
    virtual void CreationTypeLed() {}
    virtual void CreationTypeKick() {}
    virtual void CreationTypeComposant2D() {}
    virtual void CreationTypeAffichageCourbe() {}
    virtual void CreationTypeAffichageGrid() {}
    virtual void CreationTypeChoix() {}
    virtual void CreationTypeAfficheTexte() {}
    virtual void CreationTypePopUp() {}
    virtual void CreationTypeClavierNouveau() {}
    virtual void CreationTypeClavier() {}
    virtual void CreationTypeMatriceSwitch() {}
    virtual void CreationTypeVuMetre() {}
    virtual void CreationTypeVuMetreMulti() {}
    virtual void CreationTypeVuMetreAiguille() {}

    virtual ~CInterfaceComposantGraphique();

    // Fan-out by tag: the same-named operation of every listener registered
    // under the tag, in registration order, with the arguments unchanged
    // (MiseAjourComposantGraphique calls MiseAJourComposant and
    // ChangementTypeComposantGraphique calls ChangementTypeComposant). A tag
    // without listeners does nothing.
    virtual void MiseAjourComposantGraphique(int iTag, float fValeur);
    virtual void ChangementTypeComposantGraphique(int iTag, long lStyle);
    virtual void AddRemoveComposant(int iTag, int iAffiche);
    virtual void MiseAJourClavier(int iTag, int iNote, int iEtat);
    virtual void MiseAJourMenuSousMenu(int iTag, float fEntree, float fSousEntree);
    // The first answer other than -1 of the listeners' GetIndexVST, walking
    // the whole map in ascending tag order, then registration order (a
    // control registered under two tags is asked twice); -1 when none.
    virtual int GetIndexVST(int x, int y);
    // For a control view with a listener: the answer of the last listener
    // registered under the view's tag; -1 for a null view, a view that is no
    // control, a control without listener or a tag without listeners.
    virtual int GetViewIndexVST(VSTGUI::CView* pVue, int x, int y);

    // Descriptor lookups: the descriptor at the index of the kind's vector,
    // running the kind's creation hook first while the vector is empty;
    // null when the index lies outside the vector.
    virtual CTypeBoutonLineaire* GetTypeBoutonLineaire(int iIndex);
    virtual CTypeBoutonRotatifDouble* GetTypeBoutonRotatifDouble(int iIndex);
    virtual CTypeBoutonRotatif* GetTypeBoutonRotatif(int iIndex);
    virtual CTypeSwitch* GetTypeSwitch(int iIndex);
    virtual CTypeSwitchXPos* GetTypeSwitchXPos(int iIndex);
    virtual CTypeLed* GetTypeLed(int iIndex);
    virtual CTypeKick* GetTypeKick(int iIndex);
    virtual CTypeComposant2D* GetTypeComposant2D(int iIndex);
    virtual CTypeAffichageCourbe* GetTypeAffichageCourbe(int iIndex);
    virtual CTypeAffichageGrid* GetTypeAffichageGrid(int iIndex);
    virtual CTypeChoix* GetTypeChoix(int iIndex);
    virtual CTypeAfficheTexte* GetTypeAfficheTexte(int iIndex);
    virtual CTypePopUp* GetTypePopUp(int iIndex);
    virtual CTypeClavier* GetTypeClavier(int iIndex);
    virtual CTypeClavierNouveau* GetTypeClavierNouveau(int iIndex);
    virtual CTypeMatriceSwitch* GetTypeMatriceSwitch(int iIndex);
    virtual CTypeVuMetre* GetTypeVuMetre(int iIndex);
    virtual CTypeVuMetreMulti* GetTypeVuMetreMulti(int iIndex);
    virtual CTypeVuMetreAiguille* GetTypeVuMetreAiguille(int iIndex);

    // The facade handed to every control built afterwards (not owned).
    void setInterfaceEffetVst(CInterfaceEffetVst* pFacade) { pInterfaceEffetVst = pFacade; }
    CInterfaceEffetVst* getInterfaceEffetVst() const { return pInterfaceEffetVst; }
    VSTGUI::CFrame* getFrame() const { return pFrame; }

    // Adds a listener under the tag after those already there; removes every
    // entry with both this tag and this listener. A null listener is not added.
    void addParameterListener(int iTag, CReceptionMiseAJourComposant* pEcouteur);
    void removeParameterListener(int iTag, CReceptionMiseAJourComposant* pEcouteur);

    // Listeners registered under the tag (tests and diagnostics).
    int NombreEcouteurs(int iTag) const { return static_cast<int>(mapEcouteurs.count(iTag)); }

protected:
    // Where a control goes, worked out by the common steps of every Init
    // operation from the position, the descriptor's size and the container.
    struct stPlacement {
        // The control rectangle in its container's coordinates, normalised
        // (a negative width or height extends it left or up).
        VSTGUI::CRect rect;
        // The same rectangle in editor frame coordinates: moved by the
        // container's offset only when a container was given.
        VSTGUI::CRect rectFrame;
        // The container given, else the editor frame.
        VSTGUI::CViewContainer* pConteneur = nullptr;
    };
    stPlacement Placement(int x, int y, int iLargeur, int iHauteur, int iOffsetX, int iOffsetY,
                          VSTGUI::CViewContainer* pConteneur) const;
    // The last common steps: adds the built control to its container, then
    // registers it under the tag after the listeners already there.
    void Installe(VSTGUI::CView* pVue, VSTGUI::CViewContainer* pConteneur, int iTag,
                  CReceptionMiseAJourComposant* pRecepteur);

    // The descriptor vectors, filled by the derived class's creation hooks.
    std::vector<CTypeBoutonLineaire> vTypeBoutonLineaire;
    std::vector<CTypeBoutonRotatifDouble> vTypeBoutonRotatifDouble;
    std::vector<CTypeBoutonRotatif> vTypeBoutonRotatif;
    std::vector<CTypeSwitch> vTypeSwitch;
    std::vector<CTypeSwitchXPos> vTypeSwitchXPos;
    std::vector<CTypeLed> vTypeLed;
    std::vector<CTypeKick> vTypeKick;
    std::vector<CTypeComposant2D> vTypeComposant2D;
    std::vector<CTypeAffichageCourbe> vTypeAffichageCourbe;
    std::vector<CTypeAffichageGrid> vTypeAffichageGrid;
    std::vector<CTypeChoix> vTypeChoix;
    std::vector<CTypeAfficheTexte> vTypeAfficheTexte;
    std::vector<CTypePopUp> vTypePopUp;
    std::vector<CTypeClavier> vTypeClavier;
    std::vector<CTypeClavierNouveau> vTypeClavierNouveau;
    std::vector<CTypeMatriceSwitch> vTypeMatriceSwitch;
    std::vector<CTypeVuMetre> vTypeVuMetre;
    std::vector<CTypeVuMetreMulti> vTypeVuMetreMulti;
    std::vector<CTypeVuMetreAiguille> vTypeVuMetreAiguille;

private:
    // The lookup shared by the nineteen getters.
    template <class T>
    T* Descripteur(std::vector<T>& vListe, void (CInterfaceComposantGraphique::*pCreation)(), int iIndex);

    // Control tag -> listeners; a multimap keeps equal tags in insertion order.
    std::multimap<int, CReceptionMiseAJourComposant*> mapEcouteurs;
    CInterfaceEffetVst* pInterfaceEffetVst = nullptr;
    VSTGUI::CFrame* pFrame;
};
