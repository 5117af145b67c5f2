#include "gui/editor/Viv3Edit.h"

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/editor/CViv3InterfaceGUI.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CGestionBitMap.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CPopUp.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"

using namespace VSTGUI;

namespace {
constexpr int kImageFond = 10000;
constexpr int kNombreTags = CAppelsDifferes::kNbTags;
constexpr int kTagClavier = CAppelsDifferes::kTagClavier;
// Options read through the facade (on above 0.5).
constexpr int kOptionPopUp = POP_UP_ACTIVE;
constexpr int kOptionPopUpNom = NOM_POP_UP_ACTIVE;
constexpr int kOptionPopUpSurvol = POP_UP_SWITCH_ACTIVE;
// Parameters the opening brings up to date.
constexpr int kParamEnvoiSequencer = SEQUENCEUR;  // 0: the plug-in sends the sequencer rows again
constexpr int kParamFaderSequencer = SEQ_ZOOM_OCTAVE_OFFSET;
constexpr int kParamZoomSequencer = SEQ_ZOOM_OCTAVE;
constexpr int kParamPolyphonie = NBR_VOICE_POLYPHONY;
constexpr int kParamLu = REDESSINE_CLAVIER;
// The menus the unused clearing operations empty.
constexpr int kTagMenuPreset = MENU_PRESET;
constexpr int kTagMenuMatricePanneau = MENU_MATRICE_PANNEAU;
constexpr int kTagMenuMatricePage = MENU_MATRICE_PAGE;
constexpr int kTagMenuSequencer = MENU_SEQUENCER;
// Pin matrices: main panel, pin-matrix page's four.
constexpr int kTagMatricePanneau = MATRICE_SWITCH;
constexpr int kTagMatriceSup = MATRICE_SWITCH_SUP;
constexpr int kTagMatriceTrigg = MATRICE_SWITCH_TRIGG;
constexpr int kTagMatriceSeqSup = MATRICE_SWITCH_SEQ_SUP;
constexpr int kTagMatriceSeqTrigg = MATRICE_SWITCH_SEQ_TRIGG;
// Matrix 161 lies 100 pixels below matrix 163 on the page: its column under
// the point is lit from the point moved up by that much.
constexpr int kDecalageMatriceSup = 100;
// Rows of matrix 164 from which matrix 162 has no matching row.
constexpr int kLignesMatriceTrigg = 3;

bool Option(CViv3Interface* f, int iIndex) { return f != nullptr && f->getParameter(iIndex) > 0.5f; }

// Inside the view's rectangle, edges included.
bool Dans(const CView* v, const CPoint& p) {
    const CRect& r = v->getViewSize();
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}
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
    if (EstThreadEditeur() && iOuvert != 0) pCommandes->FinMessage();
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
