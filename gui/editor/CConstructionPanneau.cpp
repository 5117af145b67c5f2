/*
 * Builds the editor's panel from layout tables. Each builder creates a container sized to its
 * background image, places it at its origin or centres it on the frame, and records it hidden. It
 * then runs every row of that container's table through Place, which calls the framework's Init
 * operation for the row's kind, and then through ApresPlacement, which runs any extra step a tag
 * needs right after its row. Place records the first control and first menu under each tag, plus
 * the matrices, joystick, curve display and sequencer fader, so that later steps and the editor
 * can find them. ConstruitTout builds the containers before the main panel, because the main
 * panel's steps put the digit-LED overlay on the frame and fill the option menus. Values and looks
 * go through the receiver when there is one, and straight through the framework otherwise.
 */
#include "gui/editor/CConstructionPanneau.h"

#include "gui/editor/CReceptionConstruction.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CAfficheTexte.h"
#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CBoutonLineaire.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CBoutonRotatifDouble.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CComposant2D.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CElementClavier.h"
#include "gui/toolkit/CEtiquette.h"
#include "gui/toolkit/CGestionBitMap.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CKick.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CSwitch.h"
#include "gui/toolkit/CSwitchXPos.h"
#include "gui/toolkit/CVuMetreAiguille.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"

using namespace VSTGUI;

namespace {
// Tags the builders' steps name.
constexpr int kTagMenuOption = MENU_OPTION;
constexpr int kTagMenuBanque = MENU_BANQUE;  // the browser menus
constexpr int kTagMenuGroupe = MENU_GROUPE;
constexpr int kTagMenuPreset = MENU_PRESET;
constexpr int kTagJoystick = JOYSTICK_PANNEAU;
constexpr int kTagJoystickX = STICK_H;  // the stick's two parameters
constexpr int kTagJoystickY = STICK_V;
constexpr int kTagDernierSwitchPanneau = SEQ_PAS_PAS;  // the digit-LED overlay goes on after it
constexpr int kTagSwitchLed = BOUTON_LED;
constexpr int kTagParametreReapplique = SEQ_NRB_CLOCK;
constexpr int kTagBoutonCopie = COPIE_A_B;
constexpr int kTagSelecteurAB = SELECT_AB;
constexpr int kTagTriGroupe1 = TRI_NIVEAU1;
constexpr int kTagTriGroupe2 = TRI_NIVEAU2;
constexpr int kTagModeJeu = MODE_JEUX;
constexpr int kTagPolyphonie = NBR_VOICE_POLYPHONY;
constexpr int kTagSelecteurPin = SELECTEUR_PIN;
constexpr int kTagPremiereSource = MENU_SOURCE1;
constexpr int kTagDerniereSource = MENU_SOURCE2;
constexpr int kTagPremiereDestination = MENU_DESTINATION1;
constexpr int kTagDerniereDestination = MENU_DESTINATION4;
constexpr int kTagPremierMarqueCourbe = COURBE1;  // the display switches of the six curves
constexpr int kTagDernierMarqueCourbe = COURBE6;
constexpr int kTagFaderSequencer = SEQ_ZOOM_OCTAVE_OFFSET;
constexpr int kTagMenuMIDI = PARAMETRE_MIDI;
constexpr int kTagPremiereMatrice = MATRICE_SWITCH;
// Must match the size of pMatrices; Place and Matrice both bound their slot index by it.
constexpr int kNombreMatrices = 5;
// A count, not a last index: KEYB_HOLD itself gets an entry in the MIDI menu.
constexpr int kNombreParametresHote = KEYB_HOLD + 1;  // the MIDI parameter menu names parameters 0 .. 151

// Images the steps hand to controls.
constexpr int kImageElementJoystick = 1034;
constexpr int kImageCourbeZoom2 = 8006;
constexpr int kImageCourbeZoom4 = 8007;
constexpr int kImagePoigneeSansZoom = 8001;
constexpr int kImagePoigneeQuart = 8003;
constexpr int kImagePoigneeDemi = 8002;

// Guards every index into pControles and pMenus, which hold kNombreTags slots each.
bool TagValide(int iTag) { return iTag >= 0 && iTag < CConstructionPanneau::kNombreTags; }
}  // namespace

// Stores the framework, frame, listener and receiver without taking ownership, and builds nothing
// until a builder runs; the receiver may be null.
CConstructionPanneau::CConstructionPanneau(CInterfaceComposantGraphique& interface_, CFrame* frame,
                                           CControlListener* ecouteur, CReceptionConstruction* editeur)
    : interface(interface_), pFrame(frame), pEcouteur(ecouteur), pEditeur(editeur) {}

// Order matters: the main panel's steps add the digit-LED container, so ConstructionChiffreLed
// must run before OpenWithFull, or that step finds no container and does nothing.
void CConstructionPanneau::ConstruitTout() {
    ConstructionModeJeux();
    ConstructionHide();
    ConstructionEffets();
    ConstructionSetMatrice();
    ConstructionCourbeSequencer();
    ConstructionGateEntree();
    ConstructionModules();
    ConstructionChiffreLed();
    ConstructionTextLed();
    ConstructionSaisieInformation();
    ConstructionHelp();
    ConstructionAbout();
    ConstructionChoixInitNouveauPreset();
    ConstructionEditNom();
    ConstructionEditRename();
    ConstructionConfirmationDeletePreset();
    ConstructionConfirmationDeleteBank();
    ConstructionConfirmationDeleteAllSeq();
    ConstructionMIDI2();
    OpenWithFull();
}

void CConstructionPanneau::ConstructionModeJeux() { Construit(kConteneurModeJeux); }
void CConstructionPanneau::ConstructionHide() { Construit(kConteneurCouverture); }
void CConstructionPanneau::ConstructionEffets() { Construit(kConteneurEffets); }
void CConstructionPanneau::ConstructionSetMatrice() { Construit(kConteneurMatrice); }
void CConstructionPanneau::ConstructionCourbeSequencer() { Construit(kConteneurSequencer); }
void CConstructionPanneau::ConstructionGateEntree() { Construit(kConteneurEntree); }
void CConstructionPanneau::ConstructionModules() { Construit(kConteneurModules); }
void CConstructionPanneau::ConstructionChiffreLed() { Construit(kConteneurChiffreLed); }
void CConstructionPanneau::ConstructionTextLed() { Construit(kConteneurTexteLed); }
void CConstructionPanneau::ConstructionSaisieInformation() {
    Construit(kConteneurInformation);
    // The receiver's preset refresh runs only after the information container and its controls
    // exist; without a receiver it is skipped.
    if (pEditeur) pEditeur->MiseAJourInfoPresets();
}
void CConstructionPanneau::ConstructionHelp() { Construit(kConteneurHelp); }
void CConstructionPanneau::ConstructionAbout() { Construit(kConteneurAbout); }
void CConstructionPanneau::ConstructionChoixInitNouveauPreset() { Construit(kConteneurChoixNouveauPreset); }
void CConstructionPanneau::ConstructionEditNom() { Construit(kConteneurEditNom); }
void CConstructionPanneau::ConstructionEditRename() { Construit(kConteneurEditRename); }
// The three confirmations share one layout of text lines and differ only in their container.
void CConstructionPanneau::ConstructionConfirmationDeletePreset() { ConstruitConfirmation(kConteneurConfirmationPreset); }
void CConstructionPanneau::ConstructionConfirmationDeleteBank() { ConstruitConfirmation(kConteneurConfirmationBank); }
void CConstructionPanneau::ConstructionConfirmationDeleteAllSeq() { ConstruitConfirmation(kConteneurConfirmationAllSeq); }

void CConstructionPanneau::ConstruitConfirmation(eConteneur eQuel) {
    Construit(eQuel);
    CViewContainer* c = pConteneurs[eQuel];
    if (c == nullptr) return;
    // The texts, set by the command that shows it (a deletion, a file
    // replaced): first what it acts on, between the title and the question,
    // then the title, the question and the label under the Yes button, in
    // the looks of the overlays' printed texts.
    static CFontDesc sPoliceTitre("DejaVu Sans", 13, true);
    // The fonts are function statics shared by all three confirmations, so the font pointers the
    // labels keep stay valid for the program's life.
    static CFontDesc sPoliceQuestion("DejaVu Sans", 10);
    static CFontDesc sPoliceBouton("DejaVu Sans", 7.5);
    const CColor kAmbre = CouleurRGBA(255, 176, 56), kTexte = CouleurRGBA(219, 223, 228);
    // Rows follow eTexteConfirmation, the order the header gives for the container's CEtiquette
    // views, so they must stay in that order.
    const struct {
        CRect r;
        CFontDesc* pPolice;
        CColor couleur;
        eAlignementTexte eAlignement;
    } tLignes[kNombreTextesConfirmation] = {
        {CRect(20, 30, 400, 47), kNormalFont, kAmbre, kTexteGauche},
        {CRect(17, 12, 400, 30), &sPoliceTitre, kAmbre, kTexteGauche},
        {CRect(17, 48, 400, 63), &sPoliceQuestion, kTexte, kTexteGauche},
        {CRect(78, 113, 178, 127), &sPoliceBouton, kTexte, kTexteCentre},
    };
    for (const auto& l : tLignes) {
        CRect r = l.r;
        CEtiquette* pLigne = new CEtiquette(r);
        pLigne->setFont(l.pPolice);
        pLigne->setFontColor(l.couleur);
        pLigne->setHoriAlign(l.eAlignement);
        // The container takes each label; labels are added after Construit's table rows, so they
        // draw above the background and those controls.
        c->addView(pLigne);
    }
}
void CConstructionPanneau::ConstructionMIDI2() { Construit(kConteneurMIDI); }

// Places the main panel's rows straight on the frame with no container and origin 0,0, and passes
// kNombreConteneurs to ApresPlacement as the main panel's marker; no container, shown flag or
// origin is recorded for it.
void CConstructionPanneau::OpenWithFull() {
    const stTablePlacements& t = sTablePanneauPrincipal;
    for (int i = 0; i < t.iNombre; ++i) {
        Place(t.pPlacements[i], nullptr, 0, 0);
        ApresPlacement(kNombreConteneurs, t.pPlacements[i]);
    }
}

void CConstructionPanneau::ConstructionMenuOption() {
    // The Misc menu has its own placement row outside every table and goes on the frame; its
    // entries are appended before it is attached to the option menu, and the option menu's own
    // entries follow.
    pMenuMisc = static_cast<CChoix*>(Place(sPlacementMenuMisc, nullptr, 0, 0));
    Remplit(pMenuMisc, kTextesOptionMisc);
    // Finds the option menu only because ApresPlacement calls this right after that menu's row;
    // called earlier, it finds none, and only Misc is built and filled.
    CChoix* pOption = Menu(kTagMenuOption);
    if (pOption) {
        if (pMenuMisc) pOption->AjoutSousMenu(pMenuMisc, "Misc");
        Remplit(pOption, kTextesOption);
    }
    // The receiver's CheckMenuOption runs once both menus hold their entries.
    if (pEditeur) pEditeur->CheckMenuOption();
}

void CConstructionPanneau::Construit(eConteneur eQuel) {
    const stConteneur& c = sTableConteneurs[eQuel];
    CBitmap* pFond = CGestionBitMap::getBitmap(c.iImage);
    // Without a bitmap the container is 0 by 0, and a centred one sits at half the frame width.
    const long lLargeur = pFond ? pFond->getWidth() : 0;
    const long lHauteur = pFond ? pFond->getHeight() : 0;
    // Halving rounds toward zero, as the layout's coordinates do.
    const int x = c.x == kCentre ? static_cast<int>(pFrame->getWidth() / 2 - lLargeur / 2) : c.x;
    const int y = c.y;
    // With kCentre, a frame 800 wide and a background 301 wide give x = 400 - 150 = 250, so the
    // container spans 250 .. 551.
    CViewContainer* pConteneur = new CViewContainer(CRect(x, y, x + lLargeur, y + lHauteur), pFrame, pFond);
    // Recorded hidden and not yet on the frame; until the editor adds it, this object owns it and
    // LiberationHorsCadre releases it.
    pConteneurs[eQuel] = pConteneur;
    bAffiche[eQuel] = false;
    iOrigineX[eQuel] = x;
    iOrigineY[eQuel] = y;

    // Each row is placed with the container's origin and its step runs at once, so a step sees
    // only the rows before it and its own.
    const stTablePlacements& t = TablePlacements(eQuel);
    for (int i = 0; i < t.iNombre; ++i) {
        Place(t.pPlacements[i], pConteneur, x, y);
        ApresPlacement(eQuel, t.pPlacements[i]);
    }
}

CView* CConstructionPanneau::Place(const stPlacement& p, CViewContainer* pConteneur, int iOrigineX_,
                                   int iOrigineY_) {
    // Rows marked kDecalageZero ignore the container origin and the rest get it; the offset
    // reaches only the kinds whose Init call takes ox and oy.
    const int ox = p.eDecalage == kDecalageZero ? 0 : iOrigineX_;
    const int oy = p.eDecalage == kDecalageZero ? 0 : iOrigineY_;
    CView* pVue = nullptr;
    switch (p.eGenre) {
        case kGenreBouton:
            pVue = interface.InitBoutonRotatif(p.x, p.y, p.iTag, p.iLook, ox, oy, pEcouteur, pConteneur);
            break;
        case kGenreBoutonDouble:
            pVue = interface.InitBoutonRotatifDouble(p.x, p.y, p.iTag, p.iTag2, p.iLook, ox, oy, pEcouteur,
                                                     pConteneur);
            break;
        case kGenreFader: {
            CBoutonLineaire* pF =
                interface.InitBoutonLineaire(p.x, p.y, p.iTag, p.iLook, ox, oy, pEcouteur, pConteneur);
            // Only the fader carrying the sequencer tag is kept, for the step that gives it its
            // handle images.
            if (pF && p.iTag == kTagFaderSequencer) pFader = pF;
            pVue = pF;
            break;
        }
        case kGenreSwitch:
            pVue = interface.InitSwitch(p.x, p.y, p.iTag, p.iLook, ox, oy, pEcouteur, pConteneur);
            break;
        case kGenreSwitchXPos:
            pVue = interface.InitSwitchXPos(p.x, p.y, p.iTag, p.iLook, ox, oy, pEcouteur, pConteneur);
            break;
        case kGenreKick:
            pVue = interface.InitKick(p.x, p.y, 0, p.iTag, p.iLook, ox, oy, pEcouteur, pConteneur);
            break;
        case kGenreMenu: {
            CChoix* pM = interface.InitChoix(p.x, p.y, p.iTag, p.iLook, 0, nullptr, pEcouteur, pConteneur);
            // Only the first menu under a valid tag is kept; a later menu with the same tag is
            // placed, but Menu still returns the first.
            if (pM && TagValide(p.iTag) && !pMenus[p.iTag]) pMenus[p.iTag] = pM;
            pVue = pM;
            break;
        }
        case kGenreTexte:
            pVue = interface.InitAfficheTexte(p.x, p.y, p.iTag, p.iLook, pEcouteur, pConteneur);
            break;
        case kGenreEdit: {
            CEditTexte* pE = interface.InitEditTexte(p.x, p.y, p.iTag, p.iLook, pEcouteur, pConteneur);
            // A negative second tag means the edit field shows no other tag's text.
            if (pE != nullptr && p.iTag2 >= 0) {
                // Shows the other tag's text, and is told when it changes.
                pE->SetTagTexte(p.iTag2);
                interface.addParameterListener(p.iTag2, pE);
            }
            pVue = pE;
            break;
        }
        case kGenreClavier:
            pVue = interface.InitClavier(p.x, p.y, p.iTag, p.iLook, pEcouteur, pConteneur);
            break;
        case kGenreMatrice: {
            CMatriceSwitch* pM = interface.InitMatriceSwitch(p.x, p.y, p.iTag, p.iLook, pEcouteur, pConteneur);
            const int i = p.iTag - kTagPremiereMatrice;
            // A matrix is kept only when its tag is one of the five starting at
            // kTagPremiereMatrice; any other is placed but not tracked.
            if (pM && i >= 0 && i < kNombreMatrices) pMatrices[i] = pM;
            pVue = pM;
            break;
        }
        case kGenreJoystick:
            // A later joystick or curve row replaces the pointer kept here, so the last one placed
            // is the one the editor gets.
            pJoystick = interface.InitComposant2D(p.x, p.y, p.iTag, p.iLook, pEcouteur, pConteneur);
            pVue = pJoystick;
            break;
        case kGenreCourbe:
            pCourbe = interface.InitAffichageCourbe(p.x, p.y, p.iTag, p.iLook, pEcouteur, pConteneur);
            pVue = pCourbe;
            break;
        case kGenreVuMetre:
            pVue = interface.InitVuMetreAiguille(p.x, p.y, p.iTag, p.iLook, pEcouteur, pConteneur);
            break;
        case kGenreEtiquette: {
            // Shows the frame of its tag's value (an envelope's type) and
            // takes no click: a label, not a second lever.
            CSwitch* pS = interface.InitSwitch(p.x, p.y, p.iTag, p.iLook, ox, oy, nullptr, pConteneur);
            if (pS) pS->setMouseEnabled(false);
            pVue = pS;
            break;
        }
    }
    // An unknown kind, or an Init operation that returns null, builds nothing and is not counted.
    if (pVue) {
        ++iNombrePlaces;
        // A label that follows a tag is not that tag's control.
        if (TagValide(p.iTag) && !pControles[p.iTag] && p.eGenre != kGenreEtiquette) pControles[p.iTag] = pVue;
    }
    return pVue;
}

void CConstructionPanneau::ApresPlacement(eConteneur eQuel, const stPlacement& p) {
    // The facade may be null; the steps that read or set a parameter are then skipped, and the
    // copy button takes look 0.
    CInterfaceEffetVst* pFacade = interface.getInterfaceEffetVst();
    switch (eQuel) {
        case kNombreConteneurs:  // the main panel
            if (p.iTag == kTagMenuOption) {
                ConstructionMenuOption();
            } else if (p.iTag == kTagJoystick && p.eGenre == kGenreJoystick) {
                if (pJoystick) {
                    // Mouse lock on, and one element on the stick's two
                    // parameters: one image, no image-index tag, not reversed,
                    // the plain x range.
                    pJoystick->SetLockMouse(1);
                    CBitmap* pElement = CGestionBitMap::getBitmap(kImageElementJoystick);
                    pJoystick->AddElement(pElement, pElement, kTagJoystickX, kTagJoystickY, -1, 1, 0, 0);
                }
            } else if (p.iTag == kTagDernierSwitchPanneau) {
                // When the main panel's last switch is placed, the digit-LED overlay goes on the
                // frame once, above the rows placed so far; the text-LED overlay is marked hidden.
                CViewContainer* pLed = pConteneurs[kConteneurChiffreLed];
                if (pLed && !bAffiche[kConteneurChiffreLed]) {
                    pFrame->addView(pLed);
                    bAffiche[kConteneurChiffreLed] = true;
                }
                bAffiche[kConteneurTexteLed] = false;
            } else if (p.iTag == kTagSwitchLed) {
                // The plug-in applies this parameter once more.
                if (pFacade)
                    pFacade->setParameter(kTagParametreReapplique, pFacade->getParameter(kTagParametreReapplique));
            } else if (p.iTag == kTagBoutonCopie && p.eGenre == kGenreKick) {
                // The copy button reads A->B or B->A from the A/B selector,
                // given once the button is placed: it comes after the needle
                // meter in the table, and a look change before it reaches no
                // control.
                const float fAB = pFacade ? pFacade->getParameter(kTagSelecteurAB) : 0.0f;
                // A selector value of 0.7 gives look 1; 0.3, or no facade, gives look 0.
                ChangementType(kTagBoutonCopie, fAB >= 0.5f ? 1 : 0);
            } else if (p.eGenre == kGenreMenu &&
                       (p.iTag == kTagMenuBanque || p.iTag == kTagMenuGroupe || p.iTag == kTagMenuPreset)) {
                // A failure's bar under a browser face covers no section title.
                if (CChoix* pMenu = Menu(p.iTag))
                    pMenu->SetZoneMessage(CRect(kGaucheMessagesNavigateur, 0, kDroiteMessagesNavigateur, 1));
            } else if (p.iTag == kTagTriGroupe1 || p.iTag == kTagTriGroupe2) {
                // Remplit and EntreeCourante do nothing on a null menu, so a sort tag placed as
                // another kind gets no entries.
                Remplit(Menu(p.iTag), kTextesSort);
                EntreeCourante(Menu(p.iTag), p.iTag);
            }
            break;
        case kConteneurModeJeux:
            if (p.iTag == kTagModeJeu || p.iTag == kTagPolyphonie) {
                Remplit(Menu(p.iTag), p.iTag == kTagModeJeu ? kTextesTypePlay : kTextesPolyphonie);
                EntreeCourante(Menu(p.iTag), p.iTag);
            }
            break;
        case kConteneurMatrice:
            if (p.iTag == kTagSelecteurPin) {
                // The pin selector is pushed to 1.0 as soon as it is placed.
                Pousse(kTagSelecteurPin, 1.0f);
            } else if (p.iTag >= kTagPremiereSource && p.iTag <= kTagDerniereDestination) {
                // Tags up to kTagDerniereSource take the source list; the rest of the range takes
                // the destination list.
                Remplit(Menu(p.iTag), p.iTag <= kTagDerniereSource ? kTextesSources : kTextesDestinations);
                EntreeCourante(Menu(p.iTag), p.iTag);
            }
            break;
        case kConteneurSequencer:
            if (p.iTag == kTagDernierMarqueCourbe) {
                // Waits for the sixth curve switch so that all six, each already placed, are
                // pushed to 0 together.
                for (int t = kTagPremierMarqueCourbe; t <= kTagDernierMarqueCourbe; ++t) Pousse(t, 0.0f);
            } else if (p.iTag == kTagFaderSequencer) {
                // The curve display must be placed before the fader row, or only the fader gets
                // its images; pFader was set by Place for this very row.
                if (pCourbe) {
                    pCourbe->setImageBouton(1, CGestionBitMap::getBitmap(kImageCourbeZoom2));
                    pCourbe->setImageBouton(2, CGestionBitMap::getBitmap(kImageCourbeZoom4));
                    pCourbe->DisableSelectVelocite(1);
                }
                if (pFader) {
                    pFader->setImageBouton(0, CGestionBitMap::getBitmap(kImagePoigneeSansZoom));
                    pFader->setImageBouton(1, CGestionBitMap::getBitmap(kImagePoigneeQuart));
                    pFader->setImageBouton(2, CGestionBitMap::getBitmap(kImagePoigneeDemi));
                }
            }
            break;
        case kConteneurMIDI:
            if (p.iTag == kTagMenuMIDI) {
                CChoix* pM = Menu(kTagMenuMIDI);
                if (pM && pFacade) {
                    // One entry for every host parameter index, empty when the name is null, so
                    // entry i stays parameter i.
                    for (int i = 0; i < kNombreParametresHote; ++i) {
                        const char* sNom = pFacade->ParamName(i, 1);
                        pM->AjoutMenu(sNom ? sNom : "", 1);
                    }
                }
            }
            break;
        default:
            break;
    }
}

void CConstructionPanneau::Remplit(CChoix* pMenu, eTextesMenu eQuel) {
    if (!pMenu) return;
    const stTextesMenu l = TextesMenu(eQuel);
    // Each entry is appended enabled, after any entries the menu already holds.
    for (int i = 0; i < l.iNombre; ++i) pMenu->AjoutMenu(l.pTextes[i], 1);
}

void CConstructionPanneau::EntreeCourante(CChoix* pMenu, int iTag) {
    CInterfaceEffetVst* pFacade = interface.getInterfaceEffetVst();
    if (!pMenu || !pFacade) return;
    // A value that is no number or lies past the entries names no entry.
    pMenu->setCurrent(CBandeImages::IndexBorne(pFacade->getParameter(iTag), -1, pMenu->getNbEntries()), true);
}

void CConstructionPanneau::ChangementType(int iTag, int iLook) {
    // With a receiver, the look change goes through it; otherwise the framework applies it and the
    // whole frame is marked for redraw.
    if (pEditeur) {
        pEditeur->ChangementTypeComposant(iTag, iLook);
    } else {
        interface.ChangementTypeComposantGraphique(iTag, iLook);
        pFrame->setDirty();
    }
}

void CConstructionPanneau::Pousse(int iTag, float fValeur) {
    // Values follow the same route as look changes: through the receiver when there is one, else
    // through the framework.
    if (pEditeur)
        pEditeur->MiseAjourComposantGraphique(iTag, fValeur);
    else
        interface.MiseAjourComposantGraphique(iTag, fValeur);
}

// Tags outside 0 .. kNombreTags - 1 return null instead of indexing past the arrays.
CView* CConstructionPanneau::Controle(int iTag) const { return TagValide(iTag) ? pControles[iTag] : nullptr; }
CChoix* CConstructionPanneau::Menu(int iTag) const { return TagValide(iTag) ? pMenus[iTag] : nullptr; }
CMatriceSwitch* CConstructionPanneau::Matrice(int iTag) const {
    // For example, kTagPremiereMatrice + 2 gives slot 2; a tag below the first, or five or more
    // past it, gives null.
    const int i = iTag - kTagPremiereMatrice;
    return i >= 0 && i < kNombreMatrices ? pMatrices[i] : nullptr;
}

void CConstructionPanneau::LiberationHorsCadre() {
    // Containers on the frame, or kept aside by it, are left for the frame; the others are
    // released and their slots nulled, so Conteneur then returns null and a second call releases
    // nothing twice.
    for (CViewContainer*& c : pConteneurs) {
        if (c && !c->getParentView() && !pFrame->isKeptAside(c)) {
            c->forget();
            c = nullptr;
        }
    }
}
