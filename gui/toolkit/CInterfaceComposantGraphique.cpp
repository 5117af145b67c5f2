/*
 * Builds the panel's controls from descriptor tables and routes parameter updates back to them by
 * tag. Each Get accessor fills its descriptor vector through a virtual creation hook the first
 * time it is asked, then hands out one element by index, or null. Each Init method fetches a
 * descriptor and passes it to Construit, which takes the control's size from the descriptor, gets
 * its rectangle and container from Placement, builds the control through a lambda, and lets
 * Installe add it to the container and register it in the multimap mapEcouteurs under its tag. The
 * update methods then walk the entries of one tag, and the hit tests ask the registered controls
 * for an index, so a control only receives updates once Installe has registered it.
 */
#include "gui/toolkit/CInterfaceComposantGraphique.h"

#include "gui/toolkit/CAfficheTexte.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CElementClavier.h"
#include "gui/toolkit/CAffichageGrid.h"
#include "gui/toolkit/CElementClavierNouveau.h"
#include "gui/toolkit/CLed.h"
#include "gui/toolkit/CVuMetre.h"
#include "gui/toolkit/CVuMetreMulti.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CComposant2D.h"
#include "gui/toolkit/CBoutonLineaire.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CBoutonRotatifDouble.h"
#include "gui/toolkit/CKick.h"
#include "gui/toolkit/CSwitch.h"
#include "gui/toolkit/CSwitchXPos.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CVuMetreAiguille.h"
#include "gui/toolkit/CPopUp.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"

#include <algorithm>
#include <utility>

// The frame is kept as the default container: Placement falls back to it when an Init call names
// no container.
CInterfaceComposantGraphique::CInterfaceComposantGraphique(VSTGUI::CFrame* frame) : pFrame(frame) {}

// Empty: it neither releases the controls registered in mapEcouteurs nor touches the descriptors
// or their images.
CInterfaceComposantGraphique::~CInterfaceComposantGraphique() {}

template <class T>
T* CInterfaceComposantGraphique::Descripteur(std::vector<T>& vListe,
                                              void (CInterfaceComposantGraphique::*pCreation)(), int iIndex) {
    // The hook is virtual: the call through the member pointer reaches the
    // derived class's version.
    if (vListe.empty()) (this->*pCreation)();
    // Rejects both ends: with three descriptors, indexes 0 to 2 resolve while -1 and 3 give null.
    // If the hook left the vector empty, every call runs the hook again and then returns null.
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= vListe.size()) return nullptr;
    // The pointer points into the vector, so it stays valid only while the vector is neither
    // resized nor refilled.
    return &vListe[static_cast<size_t>(iIndex)];
}

// Each accessor below pairs one descriptor vector with the hook that fills it. The descriptor
// index arrives as an int, and a wrong index gives null rather than a descriptor of another kind.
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
    // Gives an empty range when nothing is registered under the tag, so the call does nothing.
    // Equal keys keep their insertion order, so two controls on tag 5 receive the value in the
    // order they were added.
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it) it->second->MiseAJourComposant(iTag, fValeur);
}

// Same walk as the value update, passing a new style to every control registered under the tag.
void CInterfaceComposantGraphique::ChangementTypeComposantGraphique(int iTag, long lStyle) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it) it->second->ChangementTypeComposant(iTag, lStyle);
}

// Same walk, asking each control of the tag to show or hide itself according to iAffiche.
void CInterfaceComposantGraphique::AddRemoveComposant(int iTag, int iAffiche) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it) it->second->AddRemoveComposant(iTag, iAffiche);
}

// Same walk, passing one note and its state to each keyboard registered under the tag.
void CInterfaceComposantGraphique::MiseAJourClavier(int iTag, int iNote, int iEtat) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it) it->second->MiseAJourClavier(iTag, iNote, iEtat);
}

// Same walk, passing an entry and a sub-entry value to each menu registered under the tag.
void CInterfaceComposantGraphique::MiseAJourMenuSousMenu(int iTag, float fEntree, float fSousEntree) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    for (auto it = plage.first; it != plage.second; ++it)
        it->second->MiseAJourMenuSousMenu(iTag, fEntree, fSousEntree);
}

// ---- Hit tests ----------------------------------------------------------------

int CInterfaceComposantGraphique::GetIndexVST(int x, int y) {
    // Visits every entry in ascending tag order, and the first answer other than -1 wins. Where
    // two controls overlap, the one under the lower tag answers, and a double knob, registered
    // under two tags, can be asked twice.
    for (const auto& entree : mapEcouteurs) {
        const int iIndex = entree.second->GetIndexVST(x, y);
        if (iIndex != -1) return iIndex;
    }
    return -1;
}

int CInterfaceComposantGraphique::GetViewIndexVST(VSTGUI::CView* pVue, int x, int y) {
    // Only a control with a listener is looked up. Any other view, or a null view, gives -1
    // without touching the map.
    auto* pControle = dynamic_cast<VSTGUI::CControl*>(pVue);
    if (pControle == nullptr || pControle->getListener() == nullptr) return -1;
    const auto plage = mapEcouteurs.equal_range(static_cast<int>(pControle->getTag()));
    int iIndex = -1;
    // Each listener in the range overwrites iIndex, so the result is the last one's answer, -1
    // included. With no entry for the tag the result stays -1.
    for (auto it = plage.first; it != plage.second; ++it) iIndex = it->second->GetIndexVST(x, y);
    return iIndex;
}

// ---- Listener map ---------------------------------------------------------------

void CInterfaceComposantGraphique::addParameterListener(int iTag, CReceptionMiseAJourComposant* pEcouteur) {
    // A null listener is dropped here, so the fan-out loops never call through null.
    if (pEcouteur == nullptr) return;
    // Without a hint, a multimap inserts after the entries of an equal key.
    mapEcouteurs.insert(std::make_pair(iTag, pEcouteur));
}

// Removes every entry pairing this listener with this tag, duplicates included, and leaves its
// entries under other tags in place. A double knob therefore needs one call per tag.
void CInterfaceComposantGraphique::removeParameterListener(int iTag, CReceptionMiseAJourComposant* pEcouteur) {
    const auto plage = mapEcouteurs.equal_range(iTag);
    // erase returns the next iterator and invalidates only the erased entry, so plage.second
    // remains a valid end for the loop.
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
    // Filled in three parts: the control's rectangle, the same rectangle shifted into the
    // container's coordinates, and the container that receives the view.
    stPlacement p;
    // Computed in long: positions and sizes come from the panel's tables and
    // bitmaps, and their sum must not wrap.
    const long x0 = x, y0 = y, x1 = static_cast<long>(x) + iLargeur, y1 = static_cast<long>(y) + iHauteur;
    // min and max turn a negative size into a normal rectangle: x = 10 with width -4 gives left 6
    // and right 10. A zero size gives an empty rectangle at (x, y).
    p.rect = VSTGUI::CRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    // Stays equal to rect when no container is given: the offsets are then ignored.
    p.rectFrame = p.rect;
    if (pConteneur != nullptr) {
        p.pConteneur = pConteneur;
        // Only the frame copy moves. With offset (100, 50), a control at (10, 20) inside the
        // container gets a rectFrame starting at (110, 70), while rect keeps (10, 20).
        p.rectFrame.offset(iOffsetX, iOffsetY);
    } else {
        // With no container the frame receives the view. If pFrame is null too, Installe adds the
        // view nowhere but still registers it.
        p.pConteneur = pFrame;
    }
    return p;
}

void CInterfaceComposantGraphique::Installe(VSTGUI::CView* pVue, VSTGUI::CViewContainer* pConteneur, int iTag,
                                            CReceptionMiseAJourComposant* pRecepteur) {
    // A null view, as Construit gives for a missing descriptor, is neither added nor registered.
    if (pVue == nullptr) return;
    // Added before registration, so the view is in the container by the time any update under its
    // tag can reach it.
    if (pConteneur != nullptr) pConteneur->addView(pVue);
    // The receiver, not the view, goes into the map. Construit passes the same control as both.
    addParameterListener(iTag, pRecepteur);
}

namespace {
// The size a control of each kind takes from its descriptor. Most kinds carry
// it as a width and a height; the others take the size of one of their
// images (0 without one).
struct stTaille {
    // Width in pixels as the control's rectangle will use it.
    int iLargeur;
    // Height in pixels. For image-sized kinds it is the whole image's height.
    int iHauteur;
};

// A missing image gives a 0 by 0 size, so the control is placed as an empty rectangle at its
// position.
stTaille TailleImage(const VSTGUI::CBitmap* b) {
    if (b == nullptr) return {0, 0};
    return {static_cast<int>(b->getWidth()), static_cast<int>(b->getHeight())};
}

// Used by every descriptor kind without an overload below, for example the rotary knobs and the
// switches. It needs iLargeur and iHauteur on the descriptor.
template <class TDescripteur>
stTaille TailleControle(const TDescripteur& d) {
    return {static_cast<int>(d.iLargeur), static_cast<int>(d.iHauteur)};
}
// The exact-match overloads below win over the template, so these kinds never read iLargeur or
// iHauteur. The fader takes the size of its background image.
stTaille TailleControle(const CTypeBoutonLineaire& d) { return TailleImage(d.pBitmapFond); }
// The first of the pop-up's four backgrounds sets its size.
stTaille TailleControle(const CTypePopUp& d) { return TailleImage(d.pFonds[0]); }
// The matrix takes the size of its background image.
stTaille TailleControle(const CTypeMatriceSwitch& d) { return TailleImage(d.pFond); }
// The needle meter takes the size of its face image.
stTaille TailleControle(const CTypeVuMetreAiguille& d) { return TailleImage(d.pFace); }
// The bar meter takes the size of its background image.
stTaille TailleControle(const CTypeVuMetre& d) { return TailleImage(d.pFond); }
// The multi-channel meter takes the size of its background image.
stTaille TailleControle(const CTypeVuMetreMulti& d) { return TailleImage(d.pFond); }
// The LED is one frame of its strip high.
stTaille TailleControle(const CTypeLed& d) { return {d.iLargeur, d.iHauteurImage}; }
// The newer keyboard takes the size its descriptor gives for the background.
stTaille TailleControle(const CTypeClavierNouveau& d) { return {d.iLargeurFond, d.iHauteurFond}; }
// The curve display keeps its size in long fields, narrowed here to int.
stTaille TailleControle(const CTypeAffichageCourbe& d) {
    return {static_cast<int>(d.lLargeur), static_cast<int>(d.lHauteur)};
}
}  // namespace

// The return type is whatever the lambda returns, so each Init method gets its own concrete
// control type back without a cast.
template <class TDescripteur, class FConstruction>
auto CInterfaceComposantGraphique::Construit(TDescripteur* d, int x, int y, long lTag, int iOffsetX, int iOffsetY,
                                             VSTGUI::CViewContainer* pConteneur, FConstruction construction) {
    using TControle = decltype(construction(*d, std::declval<const stPlacement&>()));
    // A missing descriptor gives a typed null, and nothing is built, added or registered.
    if (d == nullptr) return static_cast<TControle>(nullptr);
    // Overload resolution on the descriptor's type picks how the size is found.
    const stTaille t = TailleControle(*d);
    const stPlacement p = Placement(x, y, t.iLargeur, t.iHauteur, iOffsetX, iOffsetY, pConteneur);
    // The lambda gets the descriptor by reference, so a lambda that takes a non-const reference
    // can keep a pointer to it.
    TControle c = construction(*d, p);
    // The control goes in as the view and as the receiver, so it must convert to both. The tag is
    // narrowed from long to int.
    Installe(c, p.pConteneur, static_cast<int>(lTag), c);
    return c;
}

// ---- Knobs, fader, switches and button -----------------------------------------
// The background offset point (1, 0) of the knobs, switches and button.

CBoutonLineaire* CInterfaceComposantGraphique::InitBoutonLineaire(int x, int y, long lTag, long lIndexDescripteur,
                                                                  int iOffsetX, int iOffsetY,
                                                                  VSTGUI::CControlListener* pEcouteur,
                                                                  VSTGUI::CViewContainer* pConteneur) {
    // The fader's background offset is (iDecalageX, 0) from its descriptor, not (1, 0) as for the
    // knobs. The tag stays long here.
    return Construit(GetTypeBoutonLineaire(static_cast<int>(lIndexDescripteur)), x, y, lTag, iOffsetX, iOffsetY,
                     pConteneur, [&](const CTypeBoutonLineaire& d, const stPlacement& p) {
                         auto* c = new CBoutonLineaire(p.rect, pEcouteur, lTag, d.iPositionMin, d.iPositionMax,
                                                       d.pBitmapPoignee, d.pBitmapFond, VSTGUI::CPoint(d.iDecalageX, 0),
                                                       pInterfaceEffetVst, p.pConteneur, d.fFacteurFin, p.rectFrame,
                                                       d.iHorizontal);
                         // Transparency follows the descriptor for the fader, unlike the switches
                         // and the button.
                         c->setTransparency(d.bTransparent);
                         return c;
                     });
}

CBoutonRotatif* CInterfaceComposantGraphique::InitBoutonRotatif(int x, int y, long lTag, long lIndexDescripteur,
                                                                int iOffsetX, int iOffsetY,
                                                                VSTGUI::CControlListener* pEcouteur,
                                                                VSTGUI::CViewContainer* pConteneur) {
    return Construit(GetTypeBoutonRotatif(static_cast<int>(lIndexDescripteur)), x, y, lTag, iOffsetX, iOffsetY,
                     pConteneur, [&](const CTypeBoutonRotatif& d, const stPlacement& p) {
                         // Unlike the fader, the knob gets both the container and rectFrame, plus
                         // the half-sizes of its zone and its centre.
                         auto* c = new CBoutonRotatif(p.rect, pEcouteur, lTag, d.iNbImages, d.iHauteur, d.pBitmap,
                                                      d.pBitmap2, VSTGUI::CPoint(1, 0), pInterfaceEffetVst,
                                                      p.pConteneur, d.iDemiHauteurZone, d.iDemiLargeurZone,
                                                      d.iCentreX, d.iCentreY, d.fFacteurFin, p.rectFrame);
                         // Transparency follows the descriptor.
                         c->setTransparency(d.bTransparent);
                         return c;
                     });
}

CBoutonRotatifDouble* CInterfaceComposantGraphique::InitBoutonRotatifDouble(int x, int y, long lTag, long lTag2,
                                                                            long lIndexDescripteur, int iOffsetX,
                                                                            int iOffsetY,
                                                                            VSTGUI::CControlListener* pEcouteur,
                                                                            VSTGUI::CViewContainer* pConteneur) {
    // Construit registers the control under lTag only. The second tag is handled below, once the
    // control exists.
    CBoutonRotatifDouble* c = Construit(
        GetTypeBoutonRotatifDouble(static_cast<int>(lIndexDescripteur)), x, y, lTag, iOffsetX, iOffsetY, pConteneur,
        [&](const CTypeBoutonRotatifDouble& d, const stPlacement& p) {
            // Both tags are narrowed to int: one drives the ring images and the other the centre
            // images, each with its own image count.
            auto* pDouble = new CBoutonRotatifDouble(
                p.rect, pEcouteur, static_cast<int>(lTag), static_cast<int>(lTag2), d.iNbImagesAnneau,
                d.iNbImagesCentre, d.iHauteur, d.iHauteurCentre, d.pBitmapAnneau, d.pBitmapCentre, d.iCentreX,
                d.iCentreY, d.iRayonCentre, d.iDemiHauteurZone, d.iDemiLargeurZone, d.iReserve, d.iInverse,
                VSTGUI::CPoint(1, 0), pInterfaceEffetVst, p.pConteneur, d.fFacteurFin, p.rectFrame);
            pDouble->setTransparency(d.bTransparent);
            return pDouble;
        });
    // Registered under its first tag (the ring) above, then under the second.
    if (c != nullptr) addParameterListener(static_cast<int>(lTag2), c);
    // Null when the descriptor index is wrong: then nothing was built, and neither tag is
    // registered.
    return c;
}

// "Transparency on" has no effect on the switches and the button: they stay opaque.

CSwitch* CInterfaceComposantGraphique::InitSwitch(int x, int y, long lTag, long lIndexDescripteur, int iOffsetX,
                                                  int iOffsetY, VSTGUI::CControlListener* pEcouteur,
                                                  VSTGUI::CViewContainer* pConteneur) {
    // Receives rectFrame but no container, and takes four images for its states.
    return Construit(GetTypeSwitch(static_cast<int>(lIndexDescripteur)), x, y, lTag, iOffsetX, iOffsetY, pConteneur,
                     [&](const CTypeSwitch& d, const stPlacement& p) {
                         return new CSwitch(p.rect, pEcouteur, lTag, d.iNbImages, d.iHauteur, d.iInverse, d.pBitmap,
                                            d.pBitmap2, d.pBitmap3, d.pBitmap4, VSTGUI::CPoint(1, 0),
                                            pInterfaceEffetVst, p.rectFrame, d.iSurvol);
                     });
}

CSwitchXPos* CInterfaceComposantGraphique::InitSwitchXPos(int x, int y, long lTag, long lIndexDescripteur,
                                                          int iOffsetX, int iOffsetY,
                                                          VSTGUI::CControlListener* pEcouteur,
                                                          VSTGUI::CViewContainer* pConteneur) {
    // Unlike the plain switch, this one gets its container, its zone, a cycle flag and an
    // orientation from the descriptor.
    return Construit(GetTypeSwitchXPos(static_cast<int>(lIndexDescripteur)), x, y, lTag, iOffsetX, iOffsetY,
                     pConteneur, [&](const CTypeSwitchXPos& d, const stPlacement& p) {
                         return new CSwitchXPos(p.rect, pEcouteur, lTag, d.iNbImages, d.iHauteur, d.iInverse,
                                                d.pBitmap, d.pBitmap2, VSTGUI::CPoint(1, 0), pInterfaceEffetVst,
                                                d.iDemiHauteurZone, d.iDemiLargeurZone, d.iCycle, d.iHorizontal,
                                                p.pConteneur, p.rectFrame, d.iSurvol);
                     });
}

CKick* CInterfaceComposantGraphique::InitKick(int x, int y, int iExtra, long lTag, long lIndexDescripteur,
                                              int iOffsetX, int iOffsetY, VSTGUI::CControlListener* pEcouteur,
                                              VSTGUI::CViewContainer* pConteneur) {
    // iExtra is passed through to the button as given and plays no part in placement or
    // registration.
    return Construit(GetTypeKick(static_cast<int>(lIndexDescripteur)), x, y, lTag, iOffsetX, iOffsetY, pConteneur,
                     [&](const CTypeKick& d, const stPlacement& p) {
                         return new CKick(p.rect, pEcouteur, lTag, d.iNbImages, d.iHauteur, d.iInverse, d.pBitmap,
                                          d.pBitmap2, d.pBitmap3, d.pBitmap4, VSTGUI::CPoint(1, 0), iExtra,
                                          pInterfaceEffetVst, p.rectFrame, d.iSurvol);
                     });
}

// ---- Menus, text fields, pop-up and keyboard -------------------------------------

CChoix* CInterfaceComposantGraphique::InitChoix(int x, int y, long lTag, long lIndexDescripteur, long lNombre,
                                                const char* const* pEntrees, VSTGUI::CControlListener* pEcouteur,
                                                VSTGUI::CViewContainer* pConteneur) {
    // Narrowed once and used for the construction, the registration and the value read below.
    const int iTag = static_cast<int>(lTag);
    // Set by the lambda only when a descriptor exists, and read only after the null check, which
    // guarantees that.
    const CTypeChoix* pType = nullptr;
    // No offset is applied: menus, text fields, pop-ups and the controls after them get rectFrame
    // equal to rect.
    CChoix* pMenu = Construit(GetTypeChoix(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                              [&](const CTypeChoix& d, const stPlacement& p) {
                                  // Keeps the descriptor to read its font and colour after
                                  // construction, while the vector still holds it.
                                  pType = &d;
                                  return new CChoix(p.rect, pEcouteur, iTag, d.pFond, d.pAlternatif, d.pSecond,
                                                    d.lStyle, d.lPremier, pInterfaceEffetVst);
                              });
    // A wrong descriptor index ends here, before any entry or font is applied.
    if (pMenu == nullptr) return nullptr;
    // After registration: the entries, the plug-in's value, then the look.
    for (long i = 0; i < lNombre && pEntrees != nullptr; ++i) pMenu->AjoutMenu(pEntrees[i], 1);
    // Without an effect interface the menu keeps whatever initial state its constructor gives it.
    if (pInterfaceEffetVst != nullptr) pMenu->MiseAJourComposant(iTag, pInterfaceEffetVst->getParameter(iTag));
    // A descriptor without a font leaves the menu's default font in place. The text colour is set
    // in both cases.
    if (pType->pPolice != nullptr) pMenu->setFont(pType->pPolice);
    pMenu->setFontColor(pType->couleurTexte);
    return pMenu;
}

CEditTexte* CInterfaceComposantGraphique::InitEditTexte(int x, int y, long lTag, long lIndexDescripteur,
                                                        VSTGUI::CControlListener* pEcouteur,
                                                        VSTGUI::CViewContainer* pConteneur) {
    // The editable field and the read-only text share one descriptor table, so the same index
    // gives the same look.
    return Construit(GetTypeAfficheTexte(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypeAfficheTexte& d, const stPlacement& p) {
                         auto* pChamp = new CEditTexte(p.rect, pEcouteur, static_cast<int>(lTag), d.pFond, d.lStyle,
                                                       pInterfaceEffetVst, p.pConteneur);
                         pChamp->setFontColor(d.couleurTexte);
                         if (d.pPolice != nullptr) pChamp->setFont(d.pPolice);
                         // Only the editable field takes the descriptor's background colour.
                         pChamp->setBackColor(d.couleurFond);
                         // Transparency is always on here, whatever the descriptor says.
                         pChamp->setTransparency(true);
                         return pChamp;
                     });
}

CAfficheTexte* CInterfaceComposantGraphique::InitAfficheTexte(int x, int y, long lTag, long lIndexDescripteur,
                                                              VSTGUI::CControlListener* pEcouteur,
                                                              VSTGUI::CViewContainer* pConteneur) {
    return Construit(GetTypeAfficheTexte(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypeAfficheTexte& d, const stPlacement& p) {
                         // szTexte is the descriptor's text, handed to the display at
                         // construction.
                         auto* pAffiche = new CAfficheTexte(p.rect, pEcouteur, static_cast<int>(lTag), d.pFond,
                                                            d.lStyle, pInterfaceEffetVst, p.pConteneur, d.szTexte);
                         pAffiche->setFontColor(d.couleurTexte);
                         if (d.pPolice != nullptr) pAffiche->setFont(d.pPolice);
                         // Always transparent, like the editable field.
                         pAffiche->setTransparency(true);
                         return pAffiche;
                     });
}

CPopUp* CInterfaceComposantGraphique::InitPopUp(int x, int y, long lTag, long lIndexDescripteur,
                                                VSTGUI::CViewContainer* pConteneur) {
    // Takes no control listener and no offset. It is still registered under lTag, so updates for
    // that tag reach it.
    return Construit(GetTypePopUp(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypePopUp& d, const stPlacement& p) {
                         // The four backgrounds are passed in order, and the first one also set
                         // the size.
                         return new CPopUp(p.rect, d.pFonds[0], d.pFonds[1], d.pFonds[2], d.pFonds[3],
                                           VSTGUI::CPoint(1, 0), pInterfaceEffetVst, p.pConteneur);
                     });
}

CElementClavier* CInterfaceComposantGraphique::InitClavier(int x, int y, long lTag, long lIndexDescripteur,
                                                           VSTGUI::CControlListener* pEcouteur,
                                                           VSTGUI::CViewContainer* pConteneur) {
    // The descriptor is taken non-const because the keyboard keeps &d, a pointer into the
    // descriptor vector.
    return Construit(GetTypeClavier(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](CTypeClavier& d, const stPlacement& p) {
                         // The octave and note bounds come from the descriptor and are passed in
                         // that order.
                         return new CElementClavier(p.rect, pEcouteur, static_cast<int>(lTag), pInterfaceEffetVst,
                                                    d.iOctavePremiere, d.iOctaveDerniere, d.iNotePremiere,
                                                    d.iNoteDerniere, &d, d.pFond);
                     });
}

// ---- Pin matrix, 2-D control, curve display and needle meter -----------------------

CMatriceSwitch* CInterfaceComposantGraphique::InitMatriceSwitch(int x, int y, long lTag, long lIndexDescripteur,
                                                                VSTGUI::CControlListener* pEcouteur,
                                                                VSTGUI::CViewContainer* pConteneur) {
    // Placed at (x, y) with the size of its background image.
    return Construit(
        GetTypeMatriceSwitch(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
        [&](const CTypeMatriceSwitch& d, const stPlacement& p) {
            // The row and column counts, the centres and steps of the cells, and one image per pin
            // value, positive and negative, all come from the descriptor.
            auto* pMatrice = new CMatriceSwitch(
                p.rect, pEcouteur, static_cast<int>(lTag), pInterfaceEffetVst, d.iNbLignes, d.iNbColonnes,
                d.iCentreLumiereLigneY, d.iDecalageLumiereLigneX, d.iDecalageLumiereColonneY,
                d.iCentreLumiereColonneX, d.iCentrePinY, d.iCentrePinX, d.iCentreCelluleY, d.iCentreCelluleX,
                d.iPasColonne, d.iPasLigne, d.iHauteurCellule, d.iLargeurCellule, d.pPin10, d.pPin075, d.pPin05,
                d.pPin025, d.pPinM10, d.pPinM075, d.pPinM05, d.pPinM025, d.pReserve, d.pFond, d.pLumiereLigne,
                d.pLumiereColonne);
            // Transparency follows the descriptor.
            pMatrice->setTransparency(d.bTransparent);
            return pMatrice;
        });
}

CComposant2D* CInterfaceComposantGraphique::InitComposant2D(int x, int y, long lTag, long lIndexDescripteur,
                                                            VSTGUI::CControlListener* pEcouteur,
                                                            VSTGUI::CViewContainer* pConteneur) {
    // Sized by the template from the descriptor's width and height.
    return Construit(GetTypeComposant2D(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypeComposant2D& d, const stPlacement& p) {
                         auto* p2D = new CComposant2D(p.rect, pEcouteur, static_cast<int>(lTag), pInterfaceEffetVst,
                                                      d.pFond, d.iCapacite);
                         // Always transparent, whatever the descriptor holds.
                         p2D->setTransparency(true);
                         return p2D;
                     });
}

CAffichageCourbe* CInterfaceComposantGraphique::InitAffichageCourbe(int x, int y, long lTag, long lIndexDescripteur,
                                                                    VSTGUI::CControlListener* pEcouteur,
                                                                    VSTGUI::CViewContainer* pConteneur) {
    // Sized from the descriptor's long width and height.
    return Construit(GetTypeAffichageCourbe(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypeAffichageCourbe& d, const stPlacement& p) {
                         // Capacity, curve count and trigger count, three left margins and the
                         // legend layout come from the descriptor.
                         auto* pCourbe = new CAffichageCourbe(
                             p.rect, pEcouteur, static_cast<int>(lTag), pInterfaceEffetVst, d.iCapacite, d.iNbCourbes,
                             d.iNbTrigg, d.iMargeGauche1, d.iMargeGauche2, d.iMargeGauche4, d.iLegendeX, d.iLegendeY,
                             d.iEspaceLegende, d.iLongueurLegende, d.pImage);
                         // Always transparent.
                         pCourbe->setTransparency(true);
                         return pCourbe;
                     });
}

CVuMetreAiguille* CInterfaceComposantGraphique::InitVuMetreAiguille(int x, int y, long lTag, long lIndexDescripteur,
                                                                    VSTGUI::CControlListener* pEcouteur,
                                                                    VSTGUI::CViewContainer* pConteneur) {
    // Sized by its face image. The needle images are passed with their count.
    return Construit(GetTypeVuMetreAiguille(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypeVuMetreAiguille& d, const stPlacement& p) {
                         auto* pVuMetre = new CVuMetreAiguille(p.rect, pEcouteur, static_cast<int>(lTag),
                                                               pInterfaceEffetVst, d.iNbImages, d.pFace, d.pAiguilles);
                         // Transparency follows the descriptor.
                         pVuMetre->setTransparency(d.bTransparent);
                         return pVuMetre;
                     });
}

// ---- LED, bar meters, per-key keyboard and grid ---------------------------------

CLed* CInterfaceComposantGraphique::InitLed(int x, int y, long lTag, long lIndexDescripteur,
                                            VSTGUI::CControlListener* pEcouteur, VSTGUI::CViewContainer* pConteneur) {
    // Sized one frame high: with iLargeur 20 and iHauteurImage 12 the rectangle is 20 by 12,
    // however many frames the strip holds.
    return Construit(GetTypeLed(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypeLed& d, const stPlacement& p) {
                         // Given the frame count and height to pick its frame from the strip, and
                         // the container, but no rectFrame.
                         auto* pLed = new CLed(p.rect, pEcouteur, static_cast<int>(lTag), d.iNbImages,
                                               d.iHauteurImage, d.iInverse, d.pBande, d.pBande2, VSTGUI::CPoint(1, 0),
                                               pInterfaceEffetVst, p.pConteneur);
                         // Always transparent.
                         pLed->setTransparency(true);
                         return pLed;
                     });
}

CVuMetre* CInterfaceComposantGraphique::InitVuMetre(int x, int y, long lTag, long lIndexDescripteur,
                                                    VSTGUI::CControlListener* pEcouteur,
                                                    VSTGUI::CViewContainer* pConteneur) {
    // Sized by its background image.
    return Construit(GetTypeVuMetre(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypeVuMetre& d, const stPlacement& p) {
                         // The scale, the segment count and spacing, the offsets and corrections,
                         // and one image per fill level all come from the descriptor.
                         auto* pVu = new CVuMetre(p.rect, pEcouteur, static_cast<int>(lTag), pInterfaceEffetVst,
                                                  p.pConteneur, d.iEchelle, d.iNbSegments, d.iEspacement,
                                                  d.iDecalageX, d.iDecalageY, d.iCorrectionX, d.iCorrectionY,
                                                  d.pFond, d.pEteint, d.pTiers, d.pDeuxTiers, d.pPlein);
                         // Transparency follows the descriptor.
                         pVu->setTransparency(d.bTransparent);
                         return pVu;
                     });
}

CVuMetreMulti* CInterfaceComposantGraphique::InitVuMetreMulti(int x, int y, long lTag, long lIndexDescripteur,
                                                              VSTGUI::CControlListener* pEcouteur,
                                                              VSTGUI::CViewContainer* pConteneur) {
    // Sized by its background image. The channel and segment counts set how it is divided.
    return Construit(GetTypeVuMetreMulti(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypeVuMetreMulti& d, const stPlacement& p) {
                         auto* pVu = new CVuMetreMulti(p.rect, pEcouteur, static_cast<int>(lTag), pInterfaceEffetVst,
                                                       d.iNbVoies, d.iNbSegments, d.pFond, d.pSecond, d.pBas,
                                                       d.pHaut, d.pSommet);
                         // Transparency follows the descriptor.
                         pVu->setTransparency(d.bTransparent);
                         return pVu;
                     });
}

CElementClavierNouveau* CInterfaceComposantGraphique::InitClavierNouveau(int x, int y, long lTag,
                                                                         long lIndexDescripteur,
                                                                         VSTGUI::CControlListener* pEcouteur,
                                                                         VSTGUI::CViewContainer* pConteneur) {
    // As with the older keyboard, the descriptor is non-const because the control keeps &d. The
    // size is the descriptor's background size.
    return Construit(GetTypeClavierNouveau(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](CTypeClavierNouveau& d, const stPlacement& p) {
                         // Takes the octave and key bounds, the descriptor pointer and its
                         // background.
                         return new CElementClavierNouveau(p.rect, pEcouteur, static_cast<int>(lTag),
                                                           pInterfaceEffetVst, d.iPremiereOctave, d.iDerniereOctave,
                                                           d.iPremiereTouche, d.iDerniereTouche, &d, d.pFond);
                     });
}

CAffichageGrid* CInterfaceComposantGraphique::InitAffichageGrid(int x, int y, long lTag, long lIndexDescripteur,
                                                                VSTGUI::CControlListener* pEcouteur,
                                                                VSTGUI::CViewContainer* pConteneur) {
    // Sized by the template from the descriptor's width and height.
    return Construit(GetTypeAffichageGrid(static_cast<int>(lIndexDescripteur)), x, y, lTag, 0, 0, pConteneur,
                     [&](const CTypeAffichageGrid& d, const stPlacement& p) {
                         // Takes its image, capacity and colour setting from the descriptor, with
                         // no transparency call.
                         return new CAffichageGrid(p.rect, pEcouteur, static_cast<int>(lTag), pInterfaceEffetVst,
                                                   d.pImage, d.iCapacite, d.iCouleurs);
                     });
}
