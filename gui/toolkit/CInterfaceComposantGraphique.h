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
class CControlListener;
class CFrame;
class CView;
class CViewContainer;
}  // namespace VSTGUI

class CInterfaceEffetVst;
class CBoutonLineaire;
class CBoutonRotatif;
class CBoutonRotatifDouble;
class CSwitch;
class CSwitchXPos;
class CKick;
class CChoix;
class CEditTexte;
class CAfficheTexte;
class CPopUp;
class CElementClavier;
class CLed;
class CVuMetre;
class CVuMetreMulti;
class CElementClavierNouveau;
class CAffichageGrid;
class CMatriceSwitch;
class CComposant2D;
class CAffichageCourbe;
class CVuMetreAiguille;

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

    // Init operations of the knobs, fader, switches and button: each builds
    // one control from the descriptor, adds it to the container (the editor
    // frame when null), registers it under the tag and answers it; null,
    // with nothing built, for a descriptor index outside the vector. Each
    // also gets its rectangle in frame coordinates (moved by offsetX,
    // offsetY only when a container is given). The knobs and the switches
    // take one image of their strip as their size, the fader its
    // background's size. The knobs and the fader take the descriptor's
    // transparency; the switches and the button ignore the transparency
    // setting (they keep it off). The dual knob is registered under its
    // first tag (the ring), then under its second (the centre).
    CBoutonLineaire* InitBoutonLineaire(int x, int y, long lTag, long lIndexDescripteur, int iOffsetX, int iOffsetY,
                                        VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    CBoutonRotatif* InitBoutonRotatif(int x, int y, long lTag, long lIndexDescripteur, int iOffsetX, int iOffsetY,
                                      VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    CBoutonRotatifDouble* InitBoutonRotatifDouble(int x, int y, long lTag, long lTag2, long lIndexDescripteur,
                                                  int iOffsetX, int iOffsetY, VSTGUI::CControlListener* pEcouteur,
                                                  VSTGUI::CViewContainer* pConteneur);
    CSwitch* InitSwitch(int x, int y, long lTag, long lIndexDescripteur, int iOffsetX, int iOffsetY,
                        VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    CSwitchXPos* InitSwitchXPos(int x, int y, long lTag, long lIndexDescripteur, int iOffsetX, int iOffsetY,
                                VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    // iExtra non-zero lets the button answer GetIndexVST.
    CKick* InitKick(int x, int y, int iExtra, long lTag, long lIndexDescripteur, int iOffsetX, int iOffsetY,
                    VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);

    // Init operations of the menus, text fields, pop-up and keyboard: each
    // builds one control from the descriptor, adds it to the container (the
    // editor frame when null), registers it under the tag and answers it;
    // null, with nothing built, for a descriptor index outside the vector.
    // The menu takes the size of its background (zero without one), then
    // its entries, the plug-in's value of the tag, its font and colour.
    CChoix* InitChoix(int x, int y, long lTag, long lIndexDescripteur, long lNombre, const char* const* pEntrees,
                      VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    CEditTexte* InitEditTexte(int x, int y, long lTag, long lIndexDescripteur, VSTGUI::CControlListener* pEcouteur,
                              VSTGUI::CViewContainer* pConteneur);
    CAfficheTexte* InitAfficheTexte(int x, int y, long lTag, long lIndexDescripteur,
                                    VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    // The size of the first background; no listener.
    CPopUp* InitPopUp(int x, int y, long lTag, long lIndexDescripteur, VSTGUI::CViewContainer* pConteneur);
    // The size of the background; the descriptor's range.
    CElementClavier* InitClavier(int x, int y, long lTag, long lIndexDescripteur,
                                 VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);

    // Init operations of the kinds the panel does not build: the LED (strip
    // width by one frame's height, background offset (1, 0), transparency
    // setting without effect), the two bar meters, the per-key keyboard and
    // the grid (each on its background's size; the meters take the
    // descriptor's transparency). Null, with nothing built, for a
    // descriptor index outside the vector.
    CLed* InitLed(int x, int y, long lTag, long lIndexDescripteur, VSTGUI::CControlListener* pEcouteur,
                  VSTGUI::CViewContainer* pConteneur);
    CVuMetre* InitVuMetre(int x, int y, long lTag, long lIndexDescripteur, VSTGUI::CControlListener* pEcouteur,
                          VSTGUI::CViewContainer* pConteneur);
    CVuMetreMulti* InitVuMetreMulti(int x, int y, long lTag, long lIndexDescripteur,
                                    VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    CElementClavierNouveau* InitClavierNouveau(int x, int y, long lTag, long lIndexDescripteur,
                                               VSTGUI::CControlListener* pEcouteur,
                                               VSTGUI::CViewContainer* pConteneur);
    CAffichageGrid* InitAffichageGrid(int x, int y, long lTag, long lIndexDescripteur,
                                      VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);

    // Init operations of the pin matrix, the 2-D control, the curve display
    // and the needle meter: each builds one control sized to its descriptor's
    // background (face, image), adds it to the container (the editor frame
    // when null), registers it under the tag and answers it; null, with
    // nothing built, for a descriptor index outside the vector. The pin
    // matrix and the meter take the descriptor's transparency flag, the 2-D
    // control and the curve display are always transparent.
    CMatriceSwitch* InitMatriceSwitch(int x, int y, long lTag, long lIndexDescripteur,
                                      VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    CComposant2D* InitComposant2D(int x, int y, long lTag, long lIndexDescripteur,
                                  VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    CAffichageCourbe* InitAffichageCourbe(int x, int y, long lTag, long lIndexDescripteur,
                                          VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);
    CVuMetreAiguille* InitVuMetreAiguille(int x, int y, long lTag, long lIndexDescripteur,
                                          VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur);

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
    // The steps every Init operation shares: nothing for a null descriptor;
    // else the placement on the descriptor's size, the control built by the
    // kind's own construction (which also sets what is its own), then added
    // and registered under the tag. Answers the control (null for none).
    template <class TDescripteur, class FConstruction>
    auto Construit(TDescripteur* d, int x, int y, long lTag, int iOffsetX, int iOffsetY,
                   VSTGUI::CViewContainer* pConteneur, FConstruction construction);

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
