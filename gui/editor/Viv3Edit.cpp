#include "gui/editor/Viv3Edit.h"

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/editor/CViv3InterfaceGUI.h"
#include "gui/editor/Viv3EditCommun.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CGestionBitMap.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CPopUp.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"

// The editor window's life (open, close, idle), its host-side calls, the
// listener, and the plug-in's calls with their deferral off the editor's
// thread. The pages and containers are in Viv3EditPages.cpp, the value
// pop-up and hover in Viv3EditSurvol.cpp.

using namespace VSTGUI;
using namespace viv3_edit;

namespace {
constexpr int kImageFond = 10000;
constexpr int kNombreTags = CAppelsDifferes::kNbTags;
constexpr int kTagClavier = CAppelsDifferes::kTagClavier;
// Parameters the opening brings up to date.
constexpr int kParamEnvoiSequencer = SEQUENCEUR;  // 0: the plug-in sends the sequencer rows again
constexpr int kParamFaderSequencer = SEQ_ZOOM_OCTAVE_OFFSET;
constexpr int kParamZoomSequencer = SEQ_ZOOM_OCTAVE;
constexpr int kParamPolyphonie = NBR_VOICE_POLYPHONY;
constexpr int kParamLu = REDESSINE_CLAVIER;
// Which program plays, A or B.
constexpr int kParamSelecteurAB = SELECT_AB;
// The menus the unused clearing operations empty.
constexpr int kTagMenuPreset = MENU_PRESET;
constexpr int kTagMenuMatricePanneau = MENU_MATRICE_PANNEAU;
constexpr int kTagMenuMatricePage = MENU_MATRICE_PAGE;
constexpr int kTagMenuSequencer = MENU_SEQUENCER;
}  // namespace

Viv3Edit::Viv3Edit(AudioEffect* effect) : AEffGUIEditor(effect), pCommandes(new CCommandesPanneau(*this)) {
    CGestionBitMap::EnregistrementInstance();
    pFond = CGestionBitMap::getBitmap(kImageFond);
    // Without the main panel's image the rectangle stays 0 x 0 and open fails.
    if (pFond != nullptr) {
        rect.top = 0;
        rect.left = 0;
        rect.bottom = static_cast<VstInt16>(pFond->getHeight());
        rect.right = static_cast<VstInt16>(pFond->getWidth());
    }
}

Viv3Edit::~Viv3Edit() {
    if (frame != nullptr) close();
    delete pInterfaceGUI;
    pInterfaceGUI = nullptr;
    delete pInterface;
    pInterface = nullptr;
    // The cache frees its images with the last editor.
    CGestionBitMap::LiberationInstance();
}

// ==================================================================== host side

bool Viv3Edit::open(void* ptr) {
    if (!AEffGUIEditor::open(ptr)) return false;
    // The plug-in is reached only through its extension interface (a
    // cross-cast: the plug-in object is built by now).
    pFonctions = dynamic_cast<CViv3Fonctions*>(effect);
    if (pFond == nullptr || pFonctions == nullptr) {
        AEffGUIEditor::close();
        return false;
    }
    pFenetreSysteme = ptr;
    // What other threads stored while the window was closed: the panel is
    // rebuilt from the plug-in's state below.
    mAppels.Efface();
    iEdition = 0;
    iSourisSurMenuMidi = 0;

    // 2. The frame on the main panel's size.
    frame = new CFrame(CRect(0, 0, pFond->getWidth(), pFond->getHeight()), ptr, this);
    // 3. Facade and framework, each told the other.
    if (pInterface == nullptr) pInterface = new CViv3Interface(pFonctions);
    if (pInterfaceGUI == nullptr) pInterfaceGUI = new CViv3InterfaceGUI(frame);
    pInterface->setInterfaceComposantGraphique(pInterfaceGUI);
    pInterfaceGUI->setInterfaceEffetVst(pInterface);
    // 4. Background.
    frame->setBackground(pFond);
    // 5. Modal and pending flags cleared, then every builder, main panel last.
    pCommandes->Ouverture();
    pConstruction.reset(new CConstructionPanneau(*pInterfaceGUI, frame, this, this));
    pConstruction->ConstruitTout();
    // 6. The plug-in's preset catalogue image.
    pInterface->InitImageDisqueRecherchePreset();
    // 7. Every menu is built at the first idle.
    iMenuMatrice = iMenuSequencer = iMenuPreset = iMenuGroupe = 1;
    // 8. A factory preset cannot be saved over: the save button's other look.
    if (pInterface->RetourneUsineCourant() != 0) ChangementTypeComposant(kTagSauve, 1);
    // 9. The value pop-up, made and kept aside until shown.
    pPopUp = pInterfaceGUI->InitPopUp(kPopUpInitX, kPopUpInitY, kTagPopUp, 0, frame);
    if (pPopUp != nullptr) frame->removeView(pPopUp, false);
    iPopUpAffiche = 0;
    iPopUpCollant = 0;
    pParentPopUp = nullptr;
    iDernierIndex = -1;
    iCompteurSurvol = 0;
    // 10. The stored page.
    SelectionAffichage(pInterface->getParameter(kTagPage));
    // 11.
    iOuvert = 1;
    // 12. The plug-in brings the sequencer display and the re-applied
    // controls up to date.
    fSelecteurVu = pInterface->getParameter(kParamSelecteurAB);
    pInterface->setParameter(kParamEnvoiSequencer, 0.0f);
    pInterface->setParameter(kParamFaderSequencer, pInterface->getParameter(kParamFaderSequencer));
    pInterface->setParameter(kParamZoomSequencer, pInterface->getParameter(kParamZoomSequencer));
    MiseAjourComposantGraphique(kParamEnvoiSequencer, 0.0f);
    pInterface->setParameter(kParamPolyphonie, pInterface->getParameter(kParamPolyphonie));
    (void)pInterface->getParameter(kParamLu);
    return true;
}

void Viv3Edit::close() {
    iOuvert = 0;
    if (frame != nullptr) {
        // A drag under way ends here, while the panel is whole: the host
        // gets the end of its gesture.
        frame->AbandonCapture();
        pCommandes->Fermeture();
        // Pages, overlays and the pop-up off the frame go with it (kept aside)
        // or here (never added).
        if (pConstruction) pConstruction->LiberationHorsCadre();
        pConstruction.reset();
        frame->forget();
        frame = nullptr;
    }
    pPopUp = nullptr;
    pParentPopUp = nullptr;
    iPopUpAffiche = 0;
    iEdition = 0;
    // The controls are gone with the frame; their framework and facade after them.
    delete pInterfaceGUI;
    pInterfaceGUI = nullptr;
    delete pInterface;
    pInterface = nullptr;
    AEffGUIEditor::close();
}

bool Viv3Edit::ModalDuCadre() const { return frame != nullptr && frame->isModal(); }

void Viv3Edit::idle() {
    // Only on the thread that opened the panel (another's is ignored).
    if (!IdleAdmis() || iOuvert == 0 || frame == nullptr) return;
    // An open pop-up menu or file panel: its events and drawing only, the
    // rest waits; a file panel the user answered meanwhile finishes here.
    if (ModalDuCadre()) {
        AEffGUIEditor::idle();
        if (iOuvert != 0 && frame != nullptr) pCommandes->SuitDialogueFichier();
        return;
    }
    // What the plug-in's other threads asked, applied here before drawing.
    mAppels.Vidange(*this);
    // 1. The kit's events and drawing (an event may close the window).
    AEffGUIEditor::idle();
    if (iOuvert == 0 || frame == nullptr || ModalDuCadre()) return;
    // A change the plug-in applied since the last idle (a queued load that
    // landed, a program change): every text from the applied state.
    if (const unsigned g = pFonctions->RetourneGenerationAppliquee(); g != iGenerationVue) {
        iGenerationVue = g;
        // The browser's menus follow the program that plays now (a state
        // restored, a program change): built again below, with their ticks.
        iMenuPreset = iMenuGroupe = 1;
        pCommandes->RafraichitTextes();
        // The save button's look says whether Save can write over the
        // program's own preset: the factory look for a factory program, the
        // user look otherwise, whatever load brought it (a restored state too).
        ChangementTypeComposant(kTagSauve, pInterface->RetourneUsineCourant() != 0 ? 1 : 0);
        // An A/B switch applied: the sequencer display and its LED digits
        // show the program that plays now (the switch moves the engine's
        // step without a step trigger), asked again as an opening asks them.
        if (const float ab = pInterface->getParameter(kParamSelecteurAB); ab != fSelecteurVu) {
            fSelecteurVu = ab;
            pInterface->setParameter(kParamEnvoiSequencer, 0.0f);
        }
    }
    pCommandes->SuitEchecs();
    if (pCommandes->EstModal() == 0) {
        // 2. The plug-in's display refresh, then the hover step.
        pFonctions->IdleFunction();
        EtapeSurvol();
    } else {
        // 3. Under a modal page the value pop-up of a control beneath it goes
        // (a Ctrl+Super-click opens the MIDI page over the hovered knob).
        if (iPopUpAffiche != 0) SetPositionPopUp(-1, 1, -1);
        if (EstAffiche(kConteneurMIDI)) EtapeSurvolMidi();
    }
    // 4. Menu rebuilds, each flag cleared first.
    if (iMenuGroupe != 0) {
        iMenuGroupe = 0;
        ConstructionMenuGroupe2();
    }
    if (iMenuPreset != 0) {
        iMenuPreset = 0;
        ConstructionMenuPresets();
    }
    if (iMenuMatrice != 0) {
        iMenuMatrice = 0;
        ConstructionMenuPresetsMatrice();
    }
    if (iMenuSequencer != 0) {
        iMenuSequencer = 0;
        ConstructionMenuPresetsSequencer();
    }
    // 5. The menus' faces, when due, from the plug-in's texts.
    pCommandes->MiseAJourFacesDues();
}

void Viv3Edit::draw(ERect* pRect) {
    if (!EstThreadEditeur()) return;
    AEffGUIEditor::draw(pRect);
}

int Viv3Edit::mouse(int /*x*/, int /*y*/) {
    if (!EstThreadEditeur() || frame == nullptr) return 1;
    if (EstAffiche(kConteneurHelp)) {
        Cache(kConteneurHelp);
        pCommandes->SetModal(0);
        if (pInterfaceGUI != nullptr) pInterfaceGUI->MiseAjourComposantGraphique(kTagHelp, 0.0f);
    }
    return 1;
}

void Viv3Edit::AppuiCadre() {
    if (!EstThreadEditeur() || iOuvert == 0) return;
    pCommandes->FinMessage();
    if (frame != nullptr) pCommandes->AppuiCadre(frame->getCurrentMouseLocation());
}

bool Viv3Edit::OverlayAffiche() const {
    static const eConteneur sOverlays[] = {kConteneurInformation,        kConteneurHelp,
                                           kConteneurAbout,              kConteneurChoixNouveauPreset,
                                           kConteneurEditNom,            kConteneurEditRename,
                                           kConteneurConfirmationPreset, kConteneurConfirmationBank,
                                           kConteneurConfirmationAllSeq, kConteneurMIDI};
    if (iOuvert == 0 || !pConstruction) return false;
    for (eConteneur e : sOverlays)
        if (pConstruction->Affiche(e)) return true;
    return false;
}

bool Viv3Edit::ToucheCadre(const VSTGUI::stToucheClavier& touche) {
    if (touche.lToucheVirtuelle != VSTGUI::kToucheEchap || !EstThreadEditeur() || !OverlayAffiche()) return false;
    FermetureDialogueOuverts();
    CadreSale();
    return true;
}

void Viv3Edit::SuitTouchesOverlays() {
    if (frame != nullptr) frame->SetTouchesEditeur(OverlayAffiche());
}

bool Viv3Edit::onWheel(float /*fDistance*/) { return false; }

int Viv3Edit::GetIndexVST(int x, int y) {
    if (!EstThreadEditeur() || frame == nullptr || iOuvert == 0 || pInterfaceGUI == nullptr) return -1;
    return pInterfaceGUI->GetIndexVST(x, y);
}

int Viv3Edit::GetViewIndexVST(CView* pVue, int x, int y) {
    if (!EstThreadEditeur() || frame == nullptr || iOuvert == 0 || pVue == nullptr || pInterfaceGUI == nullptr)
        return -1;
    return pInterfaceGUI->GetViewIndexVST(pVue, x, y);
}

// ==================================================================== listener

void Viv3Edit::valueChanged(CControl* pControle) { pCommandes->valueChanged(pControle); }

void Viv3Edit::controlBeginEdit(CControl* /*pControle*/) { iEdition = 1; }

void Viv3Edit::controlEndEdit(CControl* /*pControle*/) { iEdition = 0; }

// ==================================================================== plug-in side
// Off the editor's thread each entry only stores the call; the next idle
// applies it here, on the editor's thread.

void Viv3Edit::MiseAjourComposantGraphique(int iTag, float fValeur) {
    if (!EstThreadEditeur()) {
        mAppels.MiseAjourComposantGraphique(iTag, fValeur);
        return;
    }
    if (frame == nullptr || pInterfaceGUI == nullptr) return;
    pInterfaceGUI->MiseAjourComposantGraphique(iTag, fValeur);
    // A name the menus' faces show changed (a modified mark, a rename).
    if (EstTexteDeFace(iTag)) pCommandes->DemandeFaces();
}

bool Viv3Edit::EstTexteDeFace(int iTag) {
    return iTag == kTagNomPresetNavigateur || iTag == kTagLedTexte || iTag == kTagNomMatrice ||
           iTag == kTagGroupeBas || iTag == kTagGroupeHaut;
}

void Viv3Edit::ChangementTypeComposant(int iTag, int iType) {
    if (!EstThreadEditeur()) {
        mAppels.ChangementTypeComposant(iTag, iType);
        return;
    }
    // Guarded by the frame and the framework, so that the looks the opening
    // sets itself (before the open flag) take effect.
    if (frame == nullptr || pInterfaceGUI == nullptr || !pConstruction) return;
    if (iTag == kTagLedTexte) {
        // The LED area back to the digits.
        Cache(kConteneurTexteLed);
        Montre(kConteneurChiffreLed);
        return;
    }
    pInterfaceGUI->ChangementTypeComposantGraphique(iTag, static_cast<long>(iType));
    frame->setDirty();
}

void Viv3Edit::AddRemoveComposant(int iTag, int iMontre) {
    if (!EstThreadEditeur()) {
        mAppels.AddRemoveComposant(iTag, iMontre);
        return;
    }
    if (frame != nullptr && pInterfaceGUI != nullptr) pInterfaceGUI->AddRemoveComposant(iTag, iMontre);
}

void Viv3Edit::MiseAJourClavier(int iTag, int iNote, int iOn) {
    if (!EstThreadEditeur()) {
        mAppels.MiseAJourClavier(iTag, iNote, iOn);
        return;
    }
    if (pInterfaceGUI != nullptr) pInterfaceGUI->MiseAJourClavier(iTag, iNote, iOn);
}

int Viv3Edit::IsFenetreOuverte() { return pCommandes->EstModal(); }

void Viv3Edit::setDurty() {
    if (!EstThreadEditeur()) {
        mAppels.setDurty();
        return;
    }
    if (frame != nullptr) frame->setDirty();
}

void Viv3Edit::MiseAJourModule(float fValeur) {
    if (!EstThreadEditeur()) {
        mAppels.MiseAJourModule(fValeur);
        return;
    }
    if (iOuvert == 0) return;
    FermetureDialogueOuverts();
    MontrePage(PageDe(fValeur));
    frame->setDirty();
}

void Viv3Edit::OpenCloseFenetreMIDI(int iOuvre, int iParametre) {
    if (!EstThreadEditeur()) {
        mAppels.OpenCloseFenetreMIDI(iOuvre, iParametre);
        return;
    }
    if (frame == nullptr || !pConstruction) return;
    // The index is not used: the plug-in keeps the parameter the page shows.
    if (iOuvre != 0 && !EstAffiche(kConteneurMIDI)) {
        // Over no other overlay: the one up closes first.
        pCommandes->MontrePageMidi();
    } else if (iOuvre == 0 && EstAffiche(kConteneurMIDI)) {
        Cache(kConteneurMIDI);
        pCommandes->SetMidiOuvertParPlugin(false);
        pCommandes->SetModal(0);
    }
}

void Viv3Edit::SelectPinMatrix(int iType) {
    if (!EstThreadEditeur()) {
        mAppels.SelectPinMatrix(iType);
        return;
    }
    if (iOuvert == 0 || !pConstruction) return;
    // The page's trigger matrices (162, 164) keep their own pin.
    for (int iTag : {kTagMatricePanneau, kTagMatriceSup, kTagMatriceSeqSup})
        if (CMatriceSwitch* m = pConstruction->Matrice(iTag)) m->SelectPin(iType);
}

void Viv3Edit::SelectEditSequencer(int iSelection) {
    if (!EstThreadEditeur()) {
        mAppels.SelectEditSequencer(iSelection);
        return;
    }
    if (iOuvert != 0 && pConstruction && pConstruction->AffichageCourbe())
        pConstruction->AffichageCourbe()->SelectEdit(iSelection);
}

void Viv3Edit::SelectCourbe(int iCourbe, int iOn) {
    if (!EstThreadEditeur()) {
        mAppels.SelectCourbe(iCourbe, iOn);
        return;
    }
    if (iOuvert != 0 && pConstruction && pConstruction->AffichageCourbe())
        pConstruction->AffichageCourbe()->SelectCourbe(iCourbe, iOn);
}

void Viv3Edit::SelectZoomOctave(int iZoom, float fPosition) {
    if (!EstThreadEditeur()) {
        mAppels.SelectZoomOctave(iZoom, fPosition);
        return;
    }
    if (iOuvert != 0 && pConstruction && pConstruction->AffichageCourbe())
        pConstruction->AffichageCourbe()->SelectZoomOctave(iZoom, fPosition);
}

void Viv3Edit::MiseAJourTimeSlotSequencer(int iPas) {
    if (!EstThreadEditeur()) {
        mAppels.MiseAJourTimeSlotSequencer(iPas);
        return;
    }
    if (iOuvert != 0 && pConstruction && pConstruction->AffichageCourbe())
        pConstruction->AffichageCourbe()->MiseAJourTimeSlotCourant(iPas);
}

void Viv3Edit::MiseAJourCourbeSequencer(int iCourbe, float* pValeurs, int iNbPas) {
    if (!EstThreadEditeur()) {
        mAppels.MiseAJourCourbeSequencer(iCourbe, pValeurs, iNbPas);
        return;
    }
    if (iOuvert != 0 && pConstruction && pConstruction->AffichageCourbe())
        pConstruction->AffichageCourbe()->MiseAJourCourbe(iCourbe, pValeurs, iNbPas);
}

void Viv3Edit::MiseAJourTriggSequencer(int iLigne, float* pValeurs, int iNbPas) {
    if (!EstThreadEditeur()) {
        mAppels.MiseAJourTriggSequencer(iLigne, pValeurs, iNbPas);
        return;
    }
    if (iOuvert != 0 && pConstruction && pConstruction->AffichageCourbe())
        pConstruction->AffichageCourbe()->MiseAJourTrigg(iLigne, pValeurs, iNbPas);
}

void Viv3Edit::MiseAJourTempsStep(float fTemps, int iAffichage) {
    if (!EstThreadEditeur()) {
        mAppels.MiseAJourTempsStep(fTemps, iAffichage);
        return;
    }
    // The display takes (index, time).
    if (iOuvert != 0 && pConstruction && pConstruction->AffichageCourbe())
        pConstruction->AffichageCourbe()->SetTemps(iAffichage, fTemps);
}

void Viv3Edit::LectureCourbeSequencer(int iCourbe, float* pValeurs, int iNbPas) {
    // Not served off the editor's thread or while closed: the array stays as it was.
    if (!EstThreadEditeur() || pValeurs == nullptr) return;
    if (iOuvert != 0 && pConstruction && pConstruction->AffichageCourbe())
        pConstruction->AffichageCourbe()->ExtractionCourbe(iCourbe, pValeurs, iNbPas);
}

void Viv3Edit::LectureTriggSequencer(int iLigne, float* pValeurs, int iNbPas) {
    if (!EstThreadEditeur() || pValeurs == nullptr) return;
    if (iOuvert != 0 && pConstruction && pConstruction->AffichageCourbe())
        pConstruction->AffichageCourbe()->ExtractionTrigg(iLigne, pValeurs, iNbPas);
}

void Viv3Edit::MiseAjourMenuPreset() {
    if (!EstThreadEditeur()) {
        mAppels.MiseAjourMenuPreset();
        return;
    }
    iMenuPreset = 1;
    iMenuGroupe = 1;
}

void Viv3Edit::MiseAjourMenuPresetMatrice() {
    if (!EstThreadEditeur()) {
        mAppels.MiseAjourMenuPresetMatrice();
        return;
    }
    iMenuMatrice = 1;
}

void Viv3Edit::MiseAjourMenuPresetSequencer() {
    if (!EstThreadEditeur()) {
        mAppels.MiseAjourMenuPresetSequencer();
        return;
    }
    iMenuSequencer = 1;
}

void Viv3Edit::CheckMenuGroupe2() {
    if (!EstThreadEditeur()) {
        mAppels.CheckMenuGroupe2();
        return;
    }
    pCommandes->CheckMenuGroupe2();
}

void Viv3Edit::Resynchronisation() {
    if (iOuvert == 0 || pInterface == nullptr || pInterfaceGUI == nullptr) return;
    // Every control shows its parameter's stored value; the keyboard is
    // redrawn by the plug-in itself when its tag is read.
    // The browser and library menus hold no parameter: their entries come
    // from the ticks, computed again with every text after the values.
    for (int iTag = 0; iTag < kNombreTags; ++iTag) {
        if (iTag == kTagClavier || CCommandesPanneau::EstMenuDeNavigation(iTag)) continue;
        pInterfaceGUI->MiseAjourComposantGraphique(iTag, pInterface->getParameter(iTag));
    }
    pInterface->setParameter(kParamEnvoiSequencer, 0.0f);
    pCommandes->RafraichitTextes();
}

// ==================================================================== commands and menus

void Viv3Edit::FermetureDialogueOuverts() { pCommandes->FermetureDialogueOuverts(); }
void Viv3Edit::ConstructionMenuGroupe2() { pCommandes->ConstructionMenuGroupe2(); }
void Viv3Edit::ConstructionMenuGroupe1() { pCommandes->ConstructionMenuGroupe1(); }
void Viv3Edit::ConstructionMenuPresets() { pCommandes->ConstructionMenuPresets(); }
void Viv3Edit::ConstructionMenuPresetsMatrice() { pCommandes->ConstructionMenuPresetsMatrice(); }
void Viv3Edit::ConstructionMenuPresetsSequencer() { pCommandes->ConstructionMenuPresetsSequencer(); }
void Viv3Edit::ConstructionMenuOption() {
    if (pConstruction) pConstruction->ConstructionMenuOption();
}
void Viv3Edit::CheckMenuMatrice() { pCommandes->CheckMenuMatrice(); }
void Viv3Edit::CheckMenuSequencer() { pCommandes->CheckMenuSequencer(); }
void Viv3Edit::CheckMenuOption() { pCommandes->CheckMenuOption(); }
void Viv3Edit::MiseAJourInfoPresets() { pCommandes->MiseAJourInfoPresets(); }

// ==================================================================== unused by the system

void Viv3Edit::EffacementMenuPresets() {
    if (!pConstruction) return;
    if (CChoix* c = pConstruction->Menu(kTagMenuPreset)) c->removeAllEntry();
}

void Viv3Edit::EffacementMenuPresetsMatrice() {
    if (!pConstruction) return;
    for (int iTag : {kTagMenuMatricePanneau, kTagMenuMatricePage})
        if (CChoix* c = pConstruction->Menu(iTag)) c->removeAllEntry();
}

void Viv3Edit::EffacementMenuPresetsSequencer() {
    if (!pConstruction) return;
    if (CChoix* c = pConstruction->Menu(kTagMenuSequencer)) c->removeAllEntry();
}

int Viv3Edit::IsMouseInContainer(CPoint p, int* pX, int* pY, CViewContainer* pConteneur) {
    *pX = 0;
    *pY = 0;
    if (pConteneur == nullptr || !Dans(pConteneur, p)) return 0;
    *pX = static_cast<int>(pConteneur->getViewSize().left);
    *pY = static_cast<int>(pConteneur->getViewSize().top);
    return 1;
}
