#include "gui/editor/CCommandesPanneau.h"

#include "gui/editor/CCommandesPanneauCommun.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CReceptionCommandes.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CControl.h"

#include <cstdio>
#include <cstring>

// The editor window's commands: life, the routing of a control's change by
// tag, and the commands of the browser, the overlays and the library menus.
// The overlays' showing and closing are in CCommandesPanneauOverlays.cpp, the
// name fields, the checks and the file flows in CCommandesPanneauTextes.cpp,
// the menus' builds and ticks in CCommandesPanneauMenus.cpp.

using namespace panneau_commandes;

namespace {

// The mouse-button word the MIDI settings page is asked with.
constexpr int kBoutonsPageMidi = 160;

// A kick or switch value: pressed (on) above one half.
bool Appui(float v) { return v > 0.5f; }

// The "Misc" sub-menu's entries: what each does.
enum eActionMisc { kMiscRien, kMiscValeursDefaut, kMiscBascule, kMiscFixe };
struct stActionMisc {
    eActionMisc eAction;
    int iParametre;
    float fValeur;
};
const stActionMisc sTableMisc[] = {
    {kMiscValeursDefaut, 0, 0.0f}, {kMiscRien, 0, 0.0f},   {kMiscBascule, FREQ_AS_BPM, 0.0f}, {kMiscBascule, OSC_AS_FREQ, 0.0f},
    {kMiscRien, 0, 0.0f},          {kMiscBascule, GUI_FOLLOW_PRESET, 0.0f}, {kMiscRien, 0, 0.0f},   {kMiscBascule, POP_UP_ACTIVE, 0.0f},
    {kMiscBascule, NOM_POP_UP_ACTIVE, 0.0f},     {kMiscBascule, POP_UP_SWITCH_ACTIVE, 0.0f}, {kMiscRien, 0, 0.0f},   {kMiscFixe, INCR_WHEEL, 0.0f},
    {kMiscFixe, INCR_WHEEL, 1.0f},        {kMiscFixe, INCR_WHEEL, 2.0f},    {kMiscRien, 0, 0.0f},   {kMiscFixe, RAFRAICHISSEMENT_VUMETRE, 0.0f},
    {kMiscFixe, RAFRAICHISSEMENT_VUMETRE, 1.0f},        {kMiscFixe, RAFRAICHISSEMENT_VUMETRE, 2.0f},
};
constexpr int kNbMisc = static_cast<int>(sizeof sTableMisc / sizeof sTableMisc[0]);
static_assert(kNbMisc == 18, "the Misc sub-menu has 18 entries");

// A count the handlers treat as at least one entry (0 counts as 1).
int AuMoinsUn(int n) { return n == 0 ? 1 : n; }

}  // namespace

CCommandesPanneau::CCommandesPanneau(CReceptionCommandes& f) : fenetre(f) {
    for (int& p : iPositionBanque) p = -1;
    for (int& p : iPositionGroupe) p = -1;
}

CCommandesPanneau::~CCommandesPanneau() { LibereDialogue(); }

CViv3Interface* CCommandesPanneau::Facade() const { return fenetre.Facade(); }

CChoix* CCommandesPanneau::Menu(int iTag) const {
    CConstructionPanneau* c = fenetre.Construction();
    return c ? c->Menu(iTag) : nullptr;
}

void CCommandesPanneau::Ouverture() {
    SetModal(0);
    bMidiParPlugin = false;
    for (bool& b : bAttente) b = false;
    echec = stEchec();
    for (int& p : iPositionBanque) p = -1;
    for (int& p : iPositionGroupe) p = -1;
    nommeBanque = nommeGroupe = aEffacer = stNomme();
    sBanqueAEffacer.clear();
    presetAEffacer = stCiblePreset();
    petitAEffacer = stCiblePetit();
    vSousMenusBanque.clear();
    vSousMenusGroupe.clear();
}

void CCommandesPanneau::Fermeture() {
    LibereDialogue();
    // A writer still held up by the user folder gets its last try (its
    // failure waits on the plug-in's message line).
    if (CViv3Interface* f = Facade()) ecrivains.Abandonne(*f);
    vSousMenusBanque.clear();
    vSousMenusGroupe.clear();
}

// ---- Routing ----------------------------------------------------------------

void CCommandesPanneau::valueChanged(VSTGUI::CControl* pControle) {
    if (pControle == nullptr) return;
    const int iTag = static_cast<int>(pControle->getTag());
    const float fValeur = pControle->getValue();
    CViv3Interface* f = Facade();
    // The user acted: a shown failure gives way to the plug-in's texts (not
    // to the release of the button that failed).
    if (echec.iTagMenu >= 0 && !(iTag == echec.iTagCause && !Appui(fValeur))) {
        echec = stEchec();
        DemandeFaces();
    }
    // A writer this change starts that fails is shown (below).
    const unsigned iEchecsAvant = f != nullptr ? f->RetourneNombreEchecs() : 0;
    iTagCommande = iTag;
    if (f != nullptr && iTag >= 0) {
        if (iTag > kDernierTag) {
            ChoixNavigateur(iTag, static_cast<int>(fValeur));
        } else if (iTag == kTagPage) {
            if (EstModal() == 0) fenetre.SelectionAffichage(fValeur);
            else fenetre.SuitSelecteurPage();
        } else if (iTag < kPremierTagCommande || iTag > kDernierTagCommande ||
                   !Commande(iTag, fValeur, pControle)) {
            f->setParameterAutomated(iTag, fValeur);
        }
        MontreEchecEcriture(iEchecsAvant, iTag);
    }
    iTagCommande = -1;
    fenetre.IdleFenetre();
}

void CCommandesPanneau::ChoixNavigateur(int iTag, int iEntree) {
    CViv3Interface* f = Facade();
    if (iTag < kTagPremiereBanque) {
        const int g = iTag - kTagPremierGroupe;
        const int n = AuMoinsUn(f->RetourneNombreGroupe(kNiveauGroupe, -1));
        if (g < n) f->ChangeGroupePreset(g, f->RetourneGroupeCourant(kNiveauBanque), iEntree);
        return;
    }
    const int b = iTag / kMaxEntreesNiveau - 2;
    const int g = iTag - (kTagPremiereBanque + kMaxEntreesNiveau * b);
    const int n = AuMoinsUn(f->RetourneNombreGroupe(kNiveauBanque, -1));
    const int m = AuMoinsUn(f->RetourneNombreSousGroupe(kNiveauBanque, b));
    if (b < n && g < m) f->ChangeGroupePreset(g, b, iEntree);
}

// The commands by tag, in tag order: a tag in no range is not a command.
using C = CCommandesPanneau;
const C::stCommande C::sCommandes[] = {
    {kTagMenuBanque, kTagMenuBanque, &C::CommandeBanque},
    {kTagMenuGroupe, kTagMenuGroupe, &C::CommandeGroupe},
    {kTagMenuPreset, kTagMenuPreset, &C::CommandePreset},
    {kTagMenuMatricePanneau, kTagMenuMatricePanneau, &C::CommandeMenuMatricePanneau},
    {kTagSauvegarde, kTagSauvegarde, &C::CommandeSauvegarde},
    {kTagInformation, kTagInformation, &C::CommandeInformation},
    {kTagNouveauPreset, kTagNouveauPreset, &C::CommandeNouveauPreset},
    {kTagNomMatrice, kTagNomSequencer, &C::CommandeTexte},
    {INFO_BANQUE, INFO_AUTEUR, &C::CommandeTexte},
    {INFO_GENRE, INFO_PROJET, &C::CommandeTexte},
    {kTagNomPreset, kTagNomPreset, &C::CommandeTexte},
    {kTagNomEntre, kTagNomEntre, &C::CommandeNomEntre},
    {LISTE_BANQUE, LISTE_PROJET, &C::CommandeListe},
    {kTagMenuOption, kTagMenuOption, &C::CommandeMenuOption},
    {kTagMenuMisc, kTagMenuMisc, &C::CommandeMenuMisc},
    {kTagFermeture, kTagFermeture, &C::CommandeFermeture},
    {kTagCreeReinit, kTagCreeCopie, &C::CommandeCreation},
    {kTagEffaceAllSeq, kTagEffaceAllSeq, &C::CommandeDemandeEffaceAllSeq},
    {kTagVideSequences, kTagVideSequences, &C::CommandeVideSequences},
    {kTagNon, kTagNon, &C::CommandeNon},
    {kTagOui, kTagOui, &C::CommandeOui},
    {kTagHelp, kTagHelp, &C::CommandeAide},
    {kTagControleurMidi, kTagControleurMidi, &C::CommandeControleurMidi},
    {kTagParametreMidi, kTagParametreMidi, &C::CommandeParametreMidi},
    {kTagMenuMatricePage, kTagMenuMatricePage, &C::CommandeMenuMatrice},
    {kTagMenuSequencer, kTagMenuSequencer, &C::CommandeMenuSequencer},
    {kTagLed, kTagLed, &C::CommandeLed},
};

bool CCommandesPanneau::Commande(int iTag, float fValeur, VSTGUI::CControl* pControle) {
    for (const stCommande& c : sCommandes) {
        if (iTag < c.iPremierTag || iTag > c.iDernierTag) continue;
        (this->*c.pGestion)(iTag, fValeur, pControle);
        return true;
    }
    return false;
}

void CCommandesPanneau::CommandeBanque(int, float fValeur, VSTGUI::CControl*) {
    const int v = static_cast<int>(fValeur);
    CViv3Interface* f = Facade();
    if (v < 0) return;
    if (v == iPositionBanque[kBanqueRename]) {
        if (!fenetre.EstAffiche(kConteneurEditRename)) {
            MontreOverlay(kConteneurEditRename, false);
            bAttente[kAttenteRenommeBanque] = true;
        }
    } else if (v == iPositionBanque[kBanqueDelete]) {
        FermetureDialogueOuverts();
        DemandeEffaceGroupe(kNiveauBanque, kAttenteEffaceBanque);
    } else if (v == iPositionBanque[kBanqueExport]) {
        FermetureDialogueOuverts();
        // The face names the bank, not the command, while the file panel is up.
        CheckMenuGroupe2();
        Fichier(kExportBanque);
    } else if (v == iPositionBanque[kBanqueImport]) {
        FermetureDialogueOuverts();
        CheckMenuGroupe2();
        Fichier(kImportBanque);
    } else if (v == iPositionBanque[kBanqueUsine]) {
        f->ChangementUsine();
    }
    // The face shows the current bank again, not the command chosen.
    CheckMenuGroupe2();
}

void CCommandesPanneau::CommandeGroupe(int, float fValeur, VSTGUI::CControl*) {
    const int v = static_cast<int>(fValeur);
    if (v < 0) return;
    if (v == iPositionGroupe[kGroupeRename]) {
        if (!fenetre.EstAffiche(kConteneurEditRename)) {
            MontreOverlay(kConteneurEditRename, false);
            bAttente[kAttenteRenommeGroupe] = true;
        }
    } else if (v == iPositionGroupe[kGroupeDelete]) {
        FermetureDialogueOuverts();
        DemandeEffaceGroupe(kNiveauGroupe, kAttenteEffaceGroupe);
    }
    // The face shows the current group again, not the command chosen.
    CheckMenuGroupe2();
}

void CCommandesPanneau::DemandeEffaceGroupe(int iNiveau, eAttente eQuoi) {
    CViv3Interface* f = Facade();
    // The group the entry names: the one the face names, as the menu ticks
    // it (-1, none the browser lists, is refused below).
    const stNomme& cible = iNiveau == kNiveauBanque ? nommeBanque : nommeGroupe;
    // A delete the plug-in would refuse is refused at once, with its
    // reason: the musician never confirms what is then refused.
    char sRefus[kTailleNom] = {};
    if (f->RefusEffaceBanque(iNiveau, cible.iIndex, sRefus, sizeof sRefus) != 0) {
        MontreEchec(kTagMenuBanque, sRefus[0] != '\0' ? sRefus : "Nothing to delete");
        return;
    }
    aEffacer = cible;
    // A group is listed in the bank the faces name (the group menu lists
    // the groups of that bank only).
    sBanqueAEffacer = nommeBanque.sNom;
    bAttente[eQuoi] = true;
    MontreConfirmation(kConteneurConfirmationBank, eQuoi);
}

void CCommandesPanneau::EffaceGroupeConfirme(int iNiveau) {
    // Deleted only while the browser lists it under the name confirmed (a
    // group in the bank it was listed in), wherever the tree moved it since
    // (another writer ran first, a rename before it): never another.
    stCibleGroupe c;
    c.iNiveau = iNiveau;
    c.sNom = aEffacer.iIndex >= 0 ? aEffacer.sNom : "";
    c.sBanque = sBanqueAEffacer;
    const std::string sNom = aEffacer.sNom;
    aEffacer = stNomme();
    const char* sQuoi = iNiveau == kNiveauBanque ? "Bank" : "Group";
    Ecrit(
        [this, c, sNom, sQuoi](CViv3Interface& v) {
            const int iGroupe = c.sNom.empty() ? -1 : TrouveGroupe(v, c);
            if (iGroupe < 0)
                return RefusCible(kTagMenuBanque, std::string(sQuoi) + " not deleted: " + sNom + " is listed no more");
            return v.EffaceBanque(c.iNiveau, iGroupe);
        },
        {}, std::string(iNiveau == kNiveauBanque ? "bank " : "group ") + sNom);
}

void CCommandesPanneau::CommandePreset(int, float fValeur, VSTGUI::CControl*) {
    const int v = static_cast<int>(fValeur);
    CViv3Interface* f = Facade();
    const int m = f->RetourneNombrePreset(kNiveauGroupe, f->RetourneGroupeCourant(kNiveauGroupe),
                                          f->RetourneGroupeCourant(kNiveauBanque));
    if (v < 0) return;
    if (v < m) {
        f->ChangePreset(v);
    } else if (v == m + 1) {
        FermetureDialogueOuverts();
        MontreOverlay(kConteneurInformation, true);
        fenetre.CadreSale();
        CheckMenuGroupe2();
    } else if (v == m + 3) {
        FermetureDialogueOuverts();
        // The face names the preset, not the command, while the file panel is up.
        CheckMenuGroupe2();
        Fichier(kExportPreset);
    } else if (v == m + 5) {
        FermetureDialogueOuverts();
        // The preset the confirmation names is the one deleted.
        presetAEffacer = CiblePlaceCourante();
        bAttente[kAttenteEffacePreset] = true;
        MontreConfirmation(kConteneurConfirmationPreset, kAttenteEffacePreset);
    }
}

void CCommandesPanneau::CommandeMenuMatricePanneau(int, float fValeur, VSTGUI::CControl*) {
    CViv3Interface* f = Facade();
    const int v = static_cast<int>(fValeur);
    if (v < f->RetourneNombrePresetMatrice()) f->ChangePresetMatrice(v);
    CheckMenuMatrice();
}

void CCommandesPanneau::CommandeSauvegarde(int, float fValeur, VSTGUI::CControl*) {
    CViv3Interface* f = Facade();
    if (!Appui(fValeur)) return;
    for (const auto& l : sListes)
        if (bAttente[l.eAttente]) return;
    // The button's press and release, as the plug-in's Save command takes
    // them, for the program it was pressed for: one that another preset's
    // program replaced meanwhile (the Save waited) is not stored.
    const stCiblePreset c = CibleProgramme();
    auto sauve = [this, c](CViv3Interface& v) {
        if (!ProgrammeDe(v, c))
            return RefusCible(kTagMenuBanque, "Nothing was saved: another preset was loaded over " + c.sNom +
                                                  " while the Save waited");
        v.setParameterAutomated(kTagSauvegarde, 1.0f);
        v.setParameterAutomated(kTagSauvegarde, 0.0f);
        return 0;
    };
    if (fenetre.EstAffiche(kConteneurInformation)) {
        if (f->RetourneUsineCourant() == 0) {
            Ecrit(sauve, {}, c.sNom);
        } else {
            // A user copy of the factory preset, named apart from it so the
            // menu tells the two entries apart.
            char sNom[kTailleNom];
            vst::CopieDansTableau(sNom, f->ParamToValue(kTagNomPreset));
            NomCopie(sNom, sNouveauNom);
            if (checkName(sNouveauNom, kLongueurNom) != 0) f->ChangeNomPreset(sNouveauNom);
            CreePourProgramme(c);
        }
        FermeOverlay(kConteneurInformation, true);
    } else {
        Ecrit(sauve, {}, c.sNom);
    }
}

void CCommandesPanneau::CommandeInformation(int, float fValeur, VSTGUI::CControl*) {
    if (!Appui(fValeur)) return;
    if (!fenetre.EstAffiche(kConteneurInformation)) {
        MiseAJourInfoPresets();
        MontreOverlay(kConteneurInformation, true);
        fenetre.CadreSale();
    } else {
        CreePourProgramme(CibleProgramme());
        FermeOverlay(kConteneurInformation, true);
    }
}

void CCommandesPanneau::CommandeNouveauPreset(int, float fValeur, VSTGUI::CControl*) {
    bool bNouvelleValeur = false;
    for (const auto& l : sListes) bNouvelleValeur = bNouvelleValeur || bAttente[l.eAttente];
    if (Appui(fValeur) && !bNouvelleValeur && fenetre.EstAffiche(kConteneurInformation)) {
        CreePourProgramme(CibleProgramme());
        FermeOverlay(kConteneurInformation, true);
    }
}

void CCommandesPanneau::CommandeMenuOption(int, float fValeur, VSTGUI::CControl*) {
    const int v = static_cast<int>(fValeur);
    if (v == 4) {
        MontreOverlay(kConteneurAbout, true);
        fenetre.CadreSale();
    } else if (v == 2) {
        Facade()->IndiqueBoutons(kBoutonsPageMidi, 0);
    }
    CheckMenuOption();
}

void CCommandesPanneau::Bascule(int iParametre) {
    CViv3Interface* f = Facade();
    f->SetProgramEnCours(0);
    f->setParameter(iParametre, f->getParameter(iParametre) < 0.5f ? 1.0f : 0.0f);
}

void CCommandesPanneau::CommandeMisc(int v) {
    if (v < 0 || v >= kNbMisc) return;
    const stActionMisc& a = sTableMisc[v];
    CViv3Interface* f = Facade();
    switch (a.eAction) {
        case kMiscValeursDefaut: f->MiseAJourTableValeurDefaut(1); break;
        case kMiscBascule: Bascule(a.iParametre); break;
        case kMiscFixe:
            f->SetProgramEnCours(0);
            f->setParameter(a.iParametre, a.fValeur);
            break;
        case kMiscRien: break;
    }
}

void CCommandesPanneau::CommandeMenuMisc(int, float fValeur, VSTGUI::CControl*) {
    CommandeMisc(static_cast<int>(fValeur));
    CheckMenuOption();
}

void CCommandesPanneau::CommandeFermeture(int, float fValeur, VSTGUI::CControl*) {
    if (Appui(fValeur)) return;
    FermeOverlay(kConteneurInformation, true);
    if (fenetre.EstAffiche(kConteneurEditNom)) {
        FermeOverlay(kConteneurEditNom, true);
        for (const auto& l : sListes) bAttente[l.eAttente] = false;
    }
    FermeOverlay(kConteneurMIDI, true);
    FermeOverlay(kConteneurAbout, true);
    if (fenetre.EstAffiche(kConteneurHelp)) {
        FermeOverlay(kConteneurHelp, true);
        if (CInterfaceComposantGraphique* gui = fenetre.Framework()) gui->MiseAjourComposantGraphique(kTagHelp, 0.0f);
    }
}

void CCommandesPanneau::CommandeCreation(int iTag, float fValeur, VSTGUI::CControl*) {
    if (Appui(fValeur)) return;
    const int iReinit = iTag == kTagCreeReinit ? 1 : 0;
    if (bAttente[kAttenteNouveauPresetSequencer]) {
        bAttente[kAttenteNouveauPresetSequencer] = false;
        Ecrit([iReinit](CViv3Interface& v) { return v.NouveauPresetSequencer(iReinit); }, RefusSiEchec());
    }
    // A pending new matrix preset is created the same way.
    if (bAttente[kAttenteNouveauPresetMatrice]) {
        bAttente[kAttenteNouveauPresetMatrice] = false;
        Ecrit([iReinit](CViv3Interface& v) { return v.NouveauPresetMatrice(iReinit); }, RefusSiEchec());
    }
    // Stored or not, the overlay has answered (a failure shows why).
    FermeOverlay(kConteneurChoixNouveauPreset, true);
}

void CCommandesPanneau::CommandeDemandeEffaceAllSeq(int, float, VSTGUI::CControl*) {
    FermetureDialogueOuverts();
    bAttente[kAttenteEffaceAllSeq] = true;
    MontreConfirmation(kConteneurConfirmationAllSeq, kAttenteEffaceAllSeq);
}

void CCommandesPanneau::CommandeVideSequences(int, float, VSTGUI::CControl*) { Facade()->EffaceAllSeq(1); }

void CCommandesPanneau::CommandeNon(int, float fValeur, VSTGUI::CControl*) {
    if (Appui(fValeur)) return;
    FermetureDialogueOuverts();
    CheckMenuGroupe2();
}

void CCommandesPanneau::CommandeOui(int, float fValeur, VSTGUI::CControl*) {
    if (Appui(fValeur)) return;
    CViv3Interface* f = Facade();
    auto prend = [this](eAttente e) {
        const bool b = bAttente[e];
        bAttente[e] = false;
        return b;
    };
    // The preset confirmed is the one deleted, even by a writer that waits.
    if (prend(kAttenteEffacePreset)) {
        EffacePresetConfirme();
        FermeOverlay(kConteneurConfirmationPreset, true);
    }
    if (prend(kAttenteEffacePresetMatrice)) {
        EffacePetitConfirme(petitAEffacer);
        FermeOverlay(kConteneurConfirmationPreset, true);
    }
    if (prend(kAttenteEffacePresetSequencer)) {
        EffacePetitConfirme(petitAEffacer);
        FermeOverlay(kConteneurConfirmationPreset, true);
    }
    if (prend(kAttenteEffaceBanque)) {
        EffaceGroupeConfirme(kNiveauBanque);
        FermeOverlay(kConteneurConfirmationBank, true);
    }
    if (prend(kAttenteEffaceGroupe)) {
        EffaceGroupeConfirme(kNiveauGroupe);
        FermeOverlay(kConteneurConfirmationBank, true);
    }
    if (prend(kAttenteEffaceAllSeq)) {
        f->EffaceAllSeq(0);
        FermeOverlay(kConteneurConfirmationAllSeq, true);
    }
    if (prend(kAttenteRemplaceFichier)) {
        FermeOverlay(kConteneurConfirmationPreset, true);
        FaitFichier(eFichierAttente);
    }
    if (bMidiParPlugin) {
        bMidiParPlugin = false;
        FermeOverlay(kConteneurMIDI, false);
    }
}

CEcrivainsEnAttente::tSuite CCommandesPanneau::RefusSiEchec() {
    return [this](int r) {
        if (r != 0) Refus();
    };
}

void CCommandesPanneau::Refus() {
    // Nothing was stored: the overlay that asked closes all the same (the
    // failure's message says why), and the library menus tick the presets
    // the plug-in still holds.
    CheckMenuMatrice();
    CheckMenuSequencer();
}

void CCommandesPanneau::CommandeAide(int, float fValeur, VSTGUI::CControl*) {
    if (Appui(fValeur)) {
        FermetureDialogueOuverts();
        MontreOverlay(kConteneurHelp, true);
    } else {
        FermeOverlay(kConteneurHelp, true);
    }
}

void CCommandesPanneau::CommandeParametreMidi(int, float fValeur, VSTGUI::CControl*) {
    Facade()->IndiqueBoutons(kBoutonsPageMidi, static_cast<int>(fValeur));
    fenetre.MiseAjourComposantGraphique(kTagAffichageMidi, 0.0f);
}

void CCommandesPanneau::CommandeMenuMatrice(int, float fValeur, VSTGUI::CControl*) {
    const int v = static_cast<int>(fValeur);
    CViv3Interface* f = Facade();
    const int n = f->RetourneNombrePresetMatrice();
    if (v >= 0 && v < n) {
        f->ChangePresetMatrice(v);
    } else if (v == n + 1) {
        bAttente[kAttenteNouveauPresetMatrice] = true;
        MontreOverlay(kConteneurChoixNouveauPreset, true);
    } else if (v == n + 2) {
        EcritPetitCourant(true, "saved", [](CViv3Interface& w) { return w.EcriturePresetMatrice(0, 0); });
    } else if (v == n + 4) {
        petitAEffacer = CiblePetite(true);
        bAttente[kAttenteEffacePresetMatrice] = true;
        MontreConfirmation(kConteneurConfirmationPreset, kAttenteEffacePresetMatrice);
    }
    CheckMenuMatrice();
}

void CCommandesPanneau::CommandeMenuSequencer(int, float fValeur, VSTGUI::CControl*) {
    const int v = static_cast<int>(fValeur);
    CViv3Interface* f = Facade();
    Led(true);
    const int n = f->RetourneNombrePresetSequencer();
    if (v >= 0 && v < n) {
        f->ChangePresetSequencer(v);
    } else if (v == n + 1) {
        f->RandomPresetSequencer();
    } else if (v == n + 3) {
        bAttente[kAttenteNouveauPresetSequencer] = true;
        MontreOverlay(kConteneurChoixNouveauPreset, true);
    } else if (v == n + 4) {
        EcritPetitCourant(false, "saved", [](CViv3Interface& w) { return w.EcriturePresetSequencer(0, 0); });
    } else if (v == n + 6) {
        petitAEffacer = CiblePetite(false);
        bAttente[kAttenteEffacePresetSequencer] = true;
        MontreConfirmation(kConteneurConfirmationPreset, kAttenteEffacePresetSequencer);
        fenetre.CadreSale();
    }
    CheckMenuSequencer();
}

void CCommandesPanneau::CommandeLed(int, float fValeur, VSTGUI::CControl*) { Led(Appui(fValeur)); }

void CCommandesPanneau::Led(bool bNom) {
    const eConteneur eCache = bNom ? kConteneurChiffreLed : kConteneurTexteLed;
    const eConteneur eMontre = bNom ? kConteneurTexteLed : kConteneurChiffreLed;
    if (fenetre.EstAffiche(eCache)) {
        fenetre.Cache(eCache);
        fenetre.CadreSale();
    }
    if (!fenetre.EstAffiche(eMontre)) {
        fenetre.Montre(eMontre);
        fenetre.CadreSale();
    }
}
