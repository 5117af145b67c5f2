#pragma once

#include "gui/editor/CAppelsDifferes.h"
#include "gui/editor/CReceptionAppelsDifferes.h"
#include "gui/editor/CReceptionCommandes.h"
#include "gui/editor/CReceptionConstruction.h"
#include "gui/editor/DispositionPanneau.h"
#include "platform/vstgui/AEffGUIEditor.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CPoint.h"
#include "plugin/CInterfaceEditeurViv3.h"
#include "plugin/IndexParametres.h"

#include <memory>

namespace VSTGUI {
class CBitmap;
class CControl;
class CView;
class CViewContainer;
}  // namespace VSTGUI

class CAffichageCourbe;
class CChoix;
class CCommandesPanneau;
class CConstructionPanneau;
class CMatriceSwitch;
class CPopUp;
class CViv3Fonctions;
class CViv3Interface;
class CViv3InterfaceGUI;
class CInterfaceComposantGraphique;

// The instrument's editor window. While the host keeps the window open it
// owns the frame, the facade over the plug-in and the panel's control
// framework; it shows the main panel, one of seven pages and the overlays,
// listens to every control, and at idle runs the plug-in's display refresh,
// the value pop-up and hover lighting, the deferred menu rebuilds and the
// calls the plug-in made from its other threads.
//
// Threads: the kit and the controls are touched only on the editor's thread
// (the thread of the latest open or idle). Every operation the plug-in calls
// (CInterfaceEditeurViv3) acts at once on that thread; from any other it
// only stores the call in CAppelsDifferes (no allocation, no lock, no wait)
// and the next idle applies it: the queued calls in order, then the keys,
// then the values in ascending tag order, then the flags. The reading
// operations (sequencer rows, tag at a point, draw, mouse, wheel) are not
// served off the editor's thread: they answer as for a closed window.
//
// The commands and menus behind valueChanged live in CCommandesPanneau; the
// window forwards to it and gives it what it needs of the panel.
class Viv3Edit : public AEffGUIEditor,
                 public VSTGUI::CControlListener,
                 public CInterfaceEditeurViv3,
                 public CReceptionAppelsDifferes,
                 public CReceptionConstruction,
                 public CReceptionCommandes {
public:
    // Pages in the page selector's order: page k for k/7 <= v < (k+1)/7.
    enum ePage {
        kPageCouverture,
        kPageModules,
        kPageMatrice,
        kPageModeJeux,
        kPageSequencer,
        kPageEntree,
        kPageEffets,
        kNombrePages
    };

    // Tags this window works with by number.
    static constexpr int kTagPage = SELECT_AFFICHAGE;
    static constexpr int kTagSauve = SAUVEGARDE;
    static constexpr int kTagLedTexte = NOM_PRESET_SEQUENCER;
    static constexpr int kTagNomMatrice = NOM_PRESET_MATRICE;
    static constexpr int kTagNomPresetNavigateur = INFO_NOM;
    static constexpr int kTagGroupeBas = GROUPE_BAS;
    static constexpr int kTagGroupeHaut = GROUPE_HAUT;
    static constexpr int kTagHelp = BOUTON_AIDE;
    static constexpr int kTagPopUp = POP_UP_VALEUR;
    static constexpr int kTagMenuMidi = PARAMETRE_MIDI;
    static constexpr int kTagCourbe = AFFICHAGE_COURBES;
    // The pop-up's fixed placement limits (frame coordinates) and offsets.
    static constexpr int kLimitePopUpX = 490;
    static constexpr int kLimitePopUpY = 45;
    static constexpr int kEcartPopUp = 15;
    // Idle ticks on one control before its pop-up shows.
    static constexpr int kToursAvantPopUp = 6;
    // The pin-matrix page's origin in the frame.
    static constexpr int kOrigineMatriceX = 33;
    static constexpr int kOrigineMatriceY = 59;
    // Where the pop-up is first made.
    static constexpr int kPopUpInitX = 403;
    static constexpr int kPopUpInitY = 42;

    explicit Viv3Edit(AudioEffect* effect);
    ~Viv3Edit() override;
    Viv3Edit(const Viv3Edit&) = delete;
    Viv3Edit& operator=(const Viv3Edit&) = delete;

    // ---------------------------------------------------------------- host side
    bool open(void* ptr) override;
    void close() override;
    void idle() override;
    bool onWheel(float fDistance) override;
    void draw(ERect* pRect) override;

    int mouse(int x, int y) override;
    // A press on the frame: a message shown on a menu's face goes.
    void AppuiCadre() override;
    // Escape left by the views (no menu, dialog or field took it) closes the
    // overlays up, as their close keys do.
    bool ToucheCadre(const VSTGUI::stToucheClavier& touche) override;
    int GetIndexVST(int x, int y) override;
    virtual int GetViewIndexVST(VSTGUI::CView* pVue, int x, int y);

    // ---------------------------------------------------------------- listener
    void valueChanged(VSTGUI::CControl* pControle) override;
    void controlBeginEdit(VSTGUI::CControl* pControle) override;
    void controlEndEdit(VSTGUI::CControl* pControle) override;

    // ---------------------------------------------------------------- plug-in side
    void MiseAjourComposantGraphique(int iTag, float fValeur) override;
    void ChangementTypeComposant(int iTag, int iType) override;
    void AddRemoveComposant(int iTag, int iMontre) override;
    void MiseAJourClavier(int iTag, int iNote, int iOn) override;
    int IsFenetreOuverte() override;
    void setDurty() override;
    void MiseAJourModule(float fValeur) override;
    void OpenCloseFenetreMIDI(int iOuvre, int iParametre) override;
    void SelectPinMatrix(int iType) override;
    void SelectEditSequencer(int iSelection) override;
    void SelectCourbe(int iCourbe, int iOn) override;
    void SelectZoomOctave(int iZoom, float fPosition) override;
    void MiseAJourTimeSlotSequencer(int iPas) override;
    void MiseAJourCourbeSequencer(int iCourbe, float* pValeurs, int iNbPas) override;
    void MiseAJourTriggSequencer(int iLigne, float* pValeurs, int iNbPas) override;
    void MiseAJourTempsStep(float fTemps, int iAffichage) override;
    void LectureCourbeSequencer(int iCourbe, float* pValeurs, int iNbPas) override;
    void LectureTriggSequencer(int iLigne, float* pValeurs, int iNbPas) override;
    void MiseAjourMenuPreset() override;
    void MiseAjourMenuPresetMatrice() override;
    void MiseAjourMenuPresetSequencer() override;
    void CheckMenuGroupe2() override;
    // Calls were lost: every control shows its parameter, the rows are sent again.
    void Resynchronisation() override;

    // ---------------------------------------------------------------- pages
    // Shows page k of v and stores (2k + 1) / 14 back (page selector).
    void SelectionAffichage(float fValeur) override;
    void SuitSelecteurPage() override;
    static int PageDe(float fValeur);

    // ---------------------------------------------------------------- pop-up and hover
    // Shows (index >= 0), refreshes or hides (index < 0) the value pop-up.
    void SetPositionPopUp(int iIndex, int iAvecNom, int iMode);
    // The pop-up at its last position, moved to lie wholly inside the panel.
    void PlacePopUpDansLePanneau();
    static bool IsIndexPopup(int iIndex);

    // ---------------------------------------------------------------- commands and menus
    // (forwards to CCommandesPanneau)
    void FermetureDialogueOuverts();
    void ConstructionMenuGroupe2();
    void ConstructionMenuGroupe1();
    void ConstructionMenuPresets();
    void ConstructionMenuPresetsMatrice();
    void ConstructionMenuPresetsSequencer();
    void ConstructionMenuOption();
    void CheckMenuMatrice();
    void CheckMenuSequencer();
    void CheckMenuOption() override;
    void MiseAJourInfoPresets() override;

    // ---------------------------------------------------------------- unused by the system
    void* getWindowsPtr() const { return pFenetreSysteme; }
    void EffacementMenuPresets();
    void EffacementMenuPresetsMatrice();
    void EffacementMenuPresetsSequencer();
    static int IsMouseInContainer(VSTGUI::CPoint p, int* pX, int* pY, VSTGUI::CViewContainer* pConteneur);

    // ---------------------------------------------------------------- what the commands reach
    CViv3Interface* Facade() override { return pInterface; }
    CInterfaceComposantGraphique* Framework() override;
    VSTGUI::CFrame* Cadre() override { return frame; }
    CConstructionPanneau* Construction() override { return pConstruction.get(); }
    VSTGUI::CControlListener* Ecouteur() override { return this; }
    bool EstOuvert() override { return iOuvert != 0; }
    bool ReconstructionPresetsEnAttente() override { return iMenuPreset != 0; }
    bool EstAffiche(eConteneur eQuel) override;
    void Montre(eConteneur eQuel) override;
    void Cache(eConteneur eQuel) override;
    void CadreSale() override;
    void IdleFenetre() override { idle(); }

    // ---------------------------------------------------------------- state (tests)
    bool PageAffichee(ePage k);
    CViv3InterfaceGUI* InterfaceGUI() const { return pInterfaceGUI; }
    CCommandesPanneau& Commandes() { return *pCommandes; }
    CPopUp* PopUp() const { return pPopUp; }
    bool PopUpAffiche() const { return iPopUpAffiche != 0; }
    int DernierIndexSurvole() const { return iDernierIndex; }
    int DernierePositionPopUpX() const { return iDernierePositionX; }
    int DernierePositionPopUpY() const { return iDernierePositionY; }
    int EditionEnCours() const { return iEdition; }
    bool SourisSurMenuMidi() const { return iSourisSurMenuMidi != 0; }
    CAppelsDifferes& AppelsDifferes() { return mAppels; }

private:
    // The page's container.
    static eConteneur ConteneurDePage(int k);
    // Steps 2 and 3 of showing page k.
    void MontrePage(int k);
    void EtapeSurvol();
    // Under the modal MIDI page: the hover step of the page's own menu.
    void EtapeSurvolMidi();
    void EclairageMatricePage(VSTGUI::CPoint m);
    bool ModalDuCadre() const;
    // An overlay Escape closes is up.
    bool OverlayAffiche() const;
    // While an overlay is up the panel takes keys from its own window too (a
    // host that forwards none still reaches Escape); the keys the panel does
    // not use go on to the host.
    void SuitTouchesOverlays();
    // The texts (202..205, 208) some menu face shows.
    static bool EstTexteDeFace(int iTag);

    int iOuvert = 0;
    CViv3Fonctions* pFonctions = nullptr;  // the plug-in seen as its facade's target (null: open fails)
    CViv3Interface* pInterface = nullptr;
    CViv3InterfaceGUI* pInterfaceGUI = nullptr;
    std::unique_ptr<CConstructionPanneau> pConstruction;
    std::unique_ptr<CCommandesPanneau> pCommandes;
    VSTGUI::CBitmap* pFond = nullptr;
    void* pFenetreSysteme = nullptr;

    int iEdition = 0;
    // Menu rebuilds at the next idle.
    int iMenuMatrice = 0, iMenuSequencer = 0, iMenuPreset = 0, iMenuGroupe = 0;
    // The mouse rests on the MIDI settings page's parameter menu.
    int iSourisSurMenuMidi = 0;

    // Value pop-up.
    CPopUp* pPopUp = nullptr;
    VSTGUI::CViewContainer* pParentPopUp = nullptr;
    int iPopUpAffiche = 0;
    int iPopUpCollant = 0;
    int iDernierIndex = -1;
    int iDernierePositionX = 0, iDernierePositionY = 0;
    int iCompteurSurvol = 0;

    CAppelsDifferes mAppels;
    // The plug-in's applied-state generation the texts were last computed for.
    unsigned iGenerationVue = 0;
    // The A/B selector as it stood when the sequencer display was last
    // asked for (the opening, an applied switch).
    float fSelecteurVu = -1.0f;
};
