#pragma once

#include "gui/editor/DispositionPanneau.h"
#include "gui/editor/TextesMenusPanneau.h"
#include "plugin/IndexParametres.h"

namespace VSTGUI {
class CControlListener;
class CFrame;
class CView;
class CViewContainer;
}  // namespace VSTGUI

class CInterfaceComposantGraphique;
class CInterfaceEffetVst;
class CReceptionConstruction;
class CAffichageCourbe;
class CBoutonLineaire;
class CChoix;
class CComposant2D;
class CMatriceSwitch;

// The panel's builders: they create the seven pages and the overlays as
// containers at their origins, and place every control of the layout
// tables (DispositionPanneau.h) through the control framework, in the
// containers or directly on the editor frame, running between the rows
// the steps that fill menus, configure the joystick, the curve display and
// the fader, and push the first values and looks.
//
// Built for one opening of the editor window; the builders reach the
// plug-in through the framework's facade (none: the steps that read or set
// parameters are skipped); the editor then shows and hides the containers it keeps here.
// Every container starts hidden and off the frame except the digit-LED
// overlay, which the main panel's builder puts on the frame. Owns the
// containers until they are added to the frame; LiberationHorsCadre
// releases those never added (call it before the frame goes). Does not own
// the framework, the frame, the listener or the receiver. Editor's thread
// only.
class CConstructionPanneau {
public:
    // A confirmation's text lines, in the order of its CEtiquette views: what
    // it acts on, its title, its question, the Yes button's label.
    enum eTexteConfirmation { kTexteCible, kTexteTitre, kTexteQuestion, kTexteOui, kNombreTextesConfirmation };
    static constexpr int kNombreTags = DERNIER_INDEX + 1;  // control tags 0 .. 298

    CConstructionPanneau(CInterfaceComposantGraphique& interface, VSTGUI::CFrame* pFrame,
                         VSTGUI::CControlListener* pEcouteur, CReceptionConstruction* pEditeur);
    ~CConstructionPanneau() = default;
    CConstructionPanneau(const CConstructionPanneau&) = delete;
    CConstructionPanneau& operator=(const CConstructionPanneau&) = delete;

    // The twenty builders in their order, the main panel last.
    void ConstruitTout();

    void ConstructionModeJeux();
    void ConstructionHide();
    void ConstructionEffets();
    void ConstructionSetMatrice();
    void ConstructionCourbeSequencer();
    void ConstructionGateEntree();
    void ConstructionModules();
    void ConstructionChiffreLed();
    void ConstructionTextLed();
    void ConstructionSaisieInformation();
    void ConstructionHelp();
    void ConstructionAbout();
    void ConstructionChoixInitNouveauPreset();
    void ConstructionEditNom();
    void ConstructionEditRename();
    void ConstructionConfirmationDeletePreset();
    void ConstructionConfirmationDeleteBank();
    void ConstructionConfirmationDeleteAllSeq();
    void ConstructionMIDI2();
    // The main panel, on the editor frame; runs ConstructionMenuOption
    // right after placing the option menu.
    void OpenWithFull();
    // The "Misc" menu, its entries, the option menu's entries.
    void ConstructionMenuOption();

    // A container (null before its builder ran), its shown flag and its
    // origin in the editor frame.
    VSTGUI::CViewContainer* Conteneur(eConteneur eQuel) const { return pConteneurs[eQuel]; }
    bool Affiche(eConteneur eQuel) const { return bAffiche[eQuel]; }
    void SetAffiche(eConteneur eQuel, bool bOui) { bAffiche[eQuel] = bOui; }
    int OrigineX(eConteneur eQuel) const { return iOrigineX[eQuel]; }
    int OrigineY(eConteneur eQuel) const { return iOrigineY[eQuel]; }

    // The first control placed under a tag (null for none or a tag outside
    // 0 .. 298), and the controls the editor works with by kind.
    VSTGUI::CView* Controle(int iTag) const;
    CChoix* Menu(int iTag) const;
    CMatriceSwitch* Matrice(int iTag) const;
    CAffichageCourbe* AffichageCourbe() const { return pCourbe; }
    CComposant2D* Joystick() const { return pJoystick; }
    CBoutonLineaire* FaderSequencer() const { return pFader; }
    CChoix* MenuMisc() const { return pMenuMisc; }
    // Placements made (rows whose Init operation built a control).
    int NombrePlaces() const { return iNombrePlaces; }

    // Releases the containers that were never added to the frame (those the
    // frame holds, on it or kept aside, go with the frame).
    void LiberationHorsCadre();

private:
    // Creates the container at its origin, hidden, and walks its table.
    void Construit(eConteneur eQuel);
    // A confirmation, with its texts (CEtiquette lines the commands fill,
    // in the order of eTexteConfirmation).
    void ConstruitConfirmation(eConteneur eQuel);
    // One row through its kind's Init operation; null when nothing was built.
    VSTGUI::CView* Place(const stPlacement& p, VSTGUI::CViewContainer* pConteneur, int iOrigineX, int iOrigineY);
    // The steps that follow a row in a container (the main panel is
    // kNombreConteneurs).
    void ApresPlacement(eConteneur eQuel, const stPlacement& p);
    // Appends the list's entries, enabled.
    void Remplit(CChoix* pMenu, eTextesMenu eQuel);
    // The entry of the menu's own parameter, truncated, separators counted.
    void EntreeCourante(CChoix* pMenu, int iTag);
    void ChangementType(int iTag, int iLook);
    void Pousse(int iTag, float fValeur);

    CInterfaceComposantGraphique& interface;
    VSTGUI::CFrame* const pFrame;
    VSTGUI::CControlListener* const pEcouteur;
    CReceptionConstruction* const pEditeur;

    VSTGUI::CViewContainer* pConteneurs[kNombreConteneurs] = {};
    bool bAffiche[kNombreConteneurs] = {};
    int iOrigineX[kNombreConteneurs] = {};
    int iOrigineY[kNombreConteneurs] = {};

    VSTGUI::CView* pControles[kNombreTags] = {};
    CChoix* pMenus[kNombreTags] = {};
    CMatriceSwitch* pMatrices[5] = {};  // tags 160 .. 164
    CAffichageCourbe* pCourbe = nullptr;
    CComposant2D* pJoystick = nullptr;
    CBoutonLineaire* pFader = nullptr;
    CChoix* pMenuMisc = nullptr;
    int iNombrePlaces = 0;
};
