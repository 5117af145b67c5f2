#include "gui/editor/CCommandesPanneau.h"

#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CReceptionCommandes.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/MBox.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CTextEdit.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Control tags of the panel's commands and of the controls they touch.
constexpr int kTagPage = SELECT_AFFICHAGE;
constexpr int kTagTriGroupe = TRI_NIVEAU2;
constexpr int kTagTriBanque = TRI_NIVEAU1;
constexpr int kTagMenuBanque = MENU_BANQUE;
constexpr int kTagMenuGroupe = MENU_GROUPE;
constexpr int kTagMenuPreset = MENU_PRESET;
constexpr int kTagMenuMatricePanneau = MENU_MATRICE_PANNEAU;
constexpr int kTagSauvegarde = SAUVEGARDE;
constexpr int kTagInformation = NOUVEAU_PRESET;
constexpr int kTagNouveauPreset = CREE_PRESET;
constexpr int kTagNomMatrice = NOM_PRESET_MATRICE;
constexpr int kTagNomSequencer = NOM_PRESET_SEQUENCER;
constexpr int kTagNomPreset = COURANT_NOM;
constexpr int kTagNomEntre = NOM_ENTRE;
constexpr int kTagMenuOption = MENU_OPTION;
constexpr int kTagMenuMisc = MENU_MISC;
constexpr int kTagFermeture = FERMETURE;
constexpr int kTagCreeReinit = CREE_REINIT;
constexpr int kTagCreeCopie = CREE_COPIE;
constexpr int kTagEffaceAllSeq = EFFACE_ALL_SEQ;
constexpr int kTagVideSequences = VIDE_SEQUENCES;
constexpr int kTagNon = BOUTON_NON;
constexpr int kTagOui = BOUTON_OUI;
constexpr int kTagHelp = BOUTON_AIDE;
constexpr int kTagControleurMidi = CONTROLEUR_MIDI;
constexpr int kTagAffichageMidi = AFFICHAGE_MIDI;
constexpr int kTagParametreMidi = PARAMETRE_MIDI;
constexpr int kTagMenuMatricePage = MENU_MATRICE_PAGE;
constexpr int kTagMenuSequencer = MENU_SEQUENCER;
constexpr int kTagLed = BOUTON_LED;
constexpr int kDernierTagCommande = BOUTON_LED;
constexpr int kPremierTagCommande = MENU_BANQUE;
constexpr int kDernierTag = DERNIER_INDEX;

// Tree levels of the browser (the facade's level selectors).
constexpr int kNiveauBanque = 8;
constexpr int kNiveauGroupe = 7;

// Every typed name is checked against this length (63 characters at most).
constexpr int kLongueurNom = 64;
// The mouse-button word the MIDI settings page is asked with.
constexpr int kBoutonsPageMidi = 160;
// The descriptor index of the browser and "Misc" sub-menus, and where the
// framework puts them.
constexpr int kLookSousMenu = 3;
constexpr int kSousMenuX = 30;
constexpr int kSousMenuY = 10;

// A kick or switch value: pressed (on) above one half.
bool Appui(float v) { return v > 0.5f; }

// Entries of the two "Sort By ..." sub-menus, and the entry showing each
// grouping field code.
const char* const sTableSousMenuTri[] = {"Bank Name", "Author Name", "Project Name", "Type Name",
                                         "Style Name", "Feeling Name", "All Presets"};
constexpr int kNbSousMenuTri = 7;
constexpr int sEntreeTriParCode[kNbSousMenuTri] = {0, 1, 2, 6, 5, 4, 3};

// The information lists, in the order the name entry serves their pending
// new values (and the bank build fills them).
using RenommeChamp = char* (CInterfaceEffetVst::*)(char*);
struct stListeInformation {
    int iTag;
    int iChamp;  // grouping field code of the list
    const char* sNouvelleValeur;
    CCommandesPanneau::eAttente eAttente;
    RenommeChamp pRenomme;
};
const stListeInformation sListes[CCommandesPanneau::kNombreNouvellesValeurs] = {
    {228, 1, " New Author ..", CCommandesPanneau::kAttenteNouvelAuteur, &CInterfaceEffetVst::ChangeNomAuteur},
    {227, 0, " New Bank ..", CCommandesPanneau::kAttenteNouvelleBanque, &CInterfaceEffetVst::ChangeNomBanque},
    {230, 6, " New Type ..", CCommandesPanneau::kAttenteNouveauType, &CInterfaceEffetVst::ChangeNomType},
    {229, 5, " New Style ..", CCommandesPanneau::kAttenteNouveauGenre, &CInterfaceEffetVst::ChangeNomGenre},
    {231, 4, " New Feeling ..", CCommandesPanneau::kAttenteNouveauFeeling, &CInterfaceEffetVst::ChangeNomFeeling},
    {232, 2, " New Project ..", CCommandesPanneau::kAttenteNouveauProjet, &CInterfaceEffetVst::ChangeNomProjet},
};
// The order in which the information overlay's lists show the current values.
constexpr int sOrdreInfoPresets[] = {227, 230, 229, 228, 231, 232};

const stListeInformation* Liste(int iTag) {
    for (const auto& l : sListes)
        if (l.iTag == iTag) return &l;
    return nullptr;
}

// The "Misc" sub-menu's entries: what each does.
enum eActionMisc { kMiscRien, kMiscValeursDefaut, kMiscBascule, kMiscFixe };
struct stActionMisc {
    eActionMisc eAction;
    int iParametre;
    float fValeur;
};
const stActionMisc sTableMisc[] = {
    {kMiscValeursDefaut, 0, 0.0f}, {kMiscRien, 0, 0.0f},   {kMiscBascule, 185, 0.0f}, {kMiscBascule, 187, 0.0f},
    {kMiscRien, 0, 0.0f},          {kMiscBascule, 184, 0.0f}, {kMiscRien, 0, 0.0f},   {kMiscBascule, 181, 0.0f},
    {kMiscBascule, 182, 0.0f},     {kMiscBascule, 183, 0.0f}, {kMiscRien, 0, 0.0f},   {kMiscFixe, 180, 0.0f},
    {kMiscFixe, 180, 1.0f},        {kMiscFixe, 180, 2.0f},    {kMiscRien, 0, 0.0f},   {kMiscFixe, 186, 0.0f},
    {kMiscFixe, 186, 1.0f},        {kMiscFixe, 186, 2.0f},
};
constexpr int kNbMisc = static_cast<int>(sizeof sTableMisc / sizeof sTableMisc[0]);
static_assert(kNbMisc == 18, "the Misc sub-menu has 18 entries");

// The Misc entries ticked from one option each (entry, parameter).
struct stCocheMisc {
    int iEntree;
    int iParametre;
};
constexpr stCocheMisc sCochesMisc[] = {{5, 184}, {2, 185}, {3, 187}, {7, 181}, {9, 183}, {8, 182}};
// The Misc entries of a three-way option: the first entry for value 0, the
// second for 1, the third for anything else.
constexpr stCocheMisc sChoixMisc[] = {{11, 180}, {15, 186}};

// Entry text " " + name, cut to the entry's size.
void Titre(char (&s)[CCommandesPanneau::kTailleNom], const char* sNom) {
    std::snprintf(s, sizeof s, " %s", sNom ? sNom : "");
}

// Unticks every entry of the menu and of the sub-menus below it.
void Decoche(VSTGUI::COptionMenu* pMenu) {
    if (pMenu == nullptr) return;
    for (long i = 0; i < pMenu->getNbEntries(); ++i) {
        pMenu->checkEntry(i, false);
        if (VSTGUI::COptionMenu* s = pMenu->getSubMenu(i); s != nullptr && s != pMenu) Decoche(s);
    }
}

// Ticks entry i and makes it current (nothing for an entry that is not there).
void CocheCourant(VSTGUI::COptionMenu* pMenu, int i) {
    if (pMenu == nullptr || i < 0 || i >= pMenu->getNbEntries()) return;
    pMenu->checkEntry(i, true);
    pMenu->setCurrent(i);
}

// The text of a text field (empty for another control).
const char* TexteDe(VSTGUI::CControl* pControle) {
    auto* pEdit = dynamic_cast<VSTGUI::CTextEdit*>(pControle);
    return pEdit ? pEdit->getText() : "";
}

bool RetourAppuye(VSTGUI::CControl* pControle) {
    auto* pEdit = dynamic_cast<VSTGUI::CTextEdit*>(pControle);
    return pEdit != nullptr && pEdit->getRetourAppuye();
}

// A count the handlers treat as at least one entry (0 counts as 1).
int AuMoinsUn(int n) { return n == 0 ? 1 : n; }

}  // namespace

CCommandesPanneau::CCommandesPanneau(CReceptionCommandes& f) : fenetre(f) {
    for (int& p : iPositionBanque) p = -1;
    for (int& p : iPositionGroupe) p = -1;
}

CViv3Interface* CCommandesPanneau::Facade() const { return fenetre.Facade(); }

CChoix* CCommandesPanneau::Menu(int iTag) const {
    CConstructionPanneau* c = fenetre.Construction();
    return c ? c->Menu(iTag) : nullptr;
}

void CCommandesPanneau::Ouverture() {
    SetModal(0);
    bMidiParPlugin = false;
    for (bool& b : bAttente) b = false;
    for (int& p : iPositionBanque) p = -1;
    for (int& p : iPositionGroupe) p = -1;
    vSousMenusBanque.clear();
    vSousMenusGroupe.clear();
}

void CCommandesPanneau::Fermeture() {
    vSousMenusBanque.clear();
    vSousMenusGroupe.clear();
}

// ---- Overlays ---------------------------------------------------------------

void CCommandesPanneau::MontreOverlay(eConteneur eQuel, bool bModal) {
    if (fenetre.EstAffiche(eQuel)) return;
    if (bModal) SetModal(1);
    fenetre.Montre(eQuel);
}

void CCommandesPanneau::FermeOverlay(eConteneur eQuel, bool bModal) {
    if (!fenetre.EstAffiche(eQuel)) return;
    fenetre.Cache(eQuel);
    if (bModal) SetModal(0);
}

void CCommandesPanneau::FermetureDialogueOuverts() {
    for (int i = 0; i < kNombreNouvellesValeurs; ++i) bAttente[sListes[i].eAttente] = false;
    if (fenetre.EstAffiche(kConteneurEditNom)) {
        FermeOverlay(kConteneurEditNom, false);
        return;
    }
    bAttente[kAttenteRenommeGroupe] = false;
    bAttente[kAttenteRenommeBanque] = false;
    if (fenetre.EstAffiche(kConteneurEditRename)) {
        FermeOverlay(kConteneurEditRename, false);
        return;
    }
    SetModal(0);
    for (eAttente e : {kAttenteEffacePreset, kAttenteEffacePresetMatrice, kAttenteEffacePresetSequencer,
                       kAttenteEffaceGroupe, kAttenteEffaceBanque, kAttenteEffaceAllSeq,
                       kAttenteNouveauPresetMatrice, kAttenteNouveauPresetSequencer})
        bAttente[e] = false;
    for (eConteneur e : {kConteneurConfirmationBank, kConteneurConfirmationAllSeq, kConteneurConfirmationPreset,
                         kConteneurChoixNouveauPreset, kConteneurInformation}) {
        if (fenetre.EstAffiche(e)) {
            FermeOverlay(e, false);
            CheckMenuGroupe2();
        }
    }
    if (fenetre.EstAffiche(kConteneurAbout)) {
        FermeOverlay(kConteneurAbout, false);
        CheckMenuOption();
    }
    if (fenetre.EstAffiche(kConteneurHelp)) {
        FermeOverlay(kConteneurHelp, false);
        if (CInterfaceComposantGraphique* gui = fenetre.Framework()) gui->MiseAjourComposantGraphique(kTagHelp, 0.0f);
    }
    if (fenetre.EstAffiche(kConteneurMIDI)) {
        FermeOverlay(kConteneurMIDI, false);
        bMidiParPlugin = false;
        CheckMenuGroupe2();
    }
}

// ---- Routing ----------------------------------------------------------------

void CCommandesPanneau::valueChanged(VSTGUI::CControl* pControle) {
    if (pControle == nullptr) return;
    const int iTag = static_cast<int>(pControle->getTag());
    const float fValeur = pControle->getValue();
    CViv3Interface* f = Facade();
    if (f != nullptr && iTag >= 0) {
        if (iTag > kDernierTag) {
            ChoixNavigateur(iTag, static_cast<int>(fValeur));
        } else if (iTag == kTagPage) {
            if (EstModal() == 0) fenetre.SelectionAffichage(fValeur);
        } else if (iTag < kPremierTagCommande || iTag > kDernierTagCommande ||
                   !Commande(iTag, fValeur, pControle)) {
            f->setParameterAutomated(iTag, fValeur);
        }
    }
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

bool CCommandesPanneau::Commande(int iTag, float fValeur, VSTGUI::CControl* pControle) {
    const int v = static_cast<int>(fValeur);
    CViv3Interface* f = Facade();
    switch (iTag) {
        case kTagMenuBanque: CommandeBanque(v); return true;
        case kTagMenuGroupe: CommandeGroupe(v); return true;
        case kTagMenuPreset: CommandePreset(v); return true;
        case kTagMenuMatricePanneau:
            if (v < f->RetourneNombrePresetMatrice()) f->ChangePresetMatrice(v);
            CheckMenuMatrice();
            return true;
        case kTagSauvegarde: CommandeSauvegarde(fValeur); return true;
        case kTagInformation:
            if (!Appui(fValeur)) return true;
            if (!fenetre.EstAffiche(kConteneurInformation)) {
                MiseAJourInfoPresets();
                MontreOverlay(kConteneurInformation, true);
                fenetre.CadreSale();
            } else {
                f->NouveauPreset(0);
                FermeOverlay(kConteneurInformation, true);
            }
            return true;
        case kTagNouveauPreset: {
            bool bNouvelleValeur = false;
            for (const auto& l : sListes) bNouvelleValeur = bNouvelleValeur || bAttente[l.eAttente];
            if (Appui(fValeur) && !bNouvelleValeur && fenetre.EstAffiche(kConteneurInformation)) {
                f->NouveauPreset(0);
                FermeOverlay(kConteneurInformation, true);
            }
            return true;
        }
        case kTagNomMatrice:
        case kTagNomSequencer:
        case INFO_BANQUE:
        case INFO_AUTEUR:
        case INFO_GENRE:
        case INFO_TYPE:
        case INFO_FEELING:
        case INFO_PROJET:
        case kTagNomPreset: CommandeTexte(iTag, pControle); return true;
        case kTagNomEntre: CommandeNomEntre(pControle); return true;
        case LISTE_BANQUE:
        case LISTE_AUTEUR:
        case LISTE_GENRE:
        case LISTE_TYPE:
        case LISTE_FEELING:
        case LISTE_PROJET: CommandeListe(iTag, v); return true;
        case kTagMenuOption:
            if (v == 4) {
                MontreOverlay(kConteneurAbout, true);
                fenetre.CadreSale();
            } else if (v == 2) {
                f->IndiqueBoutons(kBoutonsPageMidi, 0);
            }
            CheckMenuOption();
            return true;
        case kTagMenuMisc:
            CommandeMisc(v);
            CheckMenuOption();
            return true;
        case kTagFermeture:
            if (!Appui(fValeur)) CommandeFermeture();
            return true;
        case kTagCreeReinit:
        case kTagCreeCopie:
            if (!Appui(fValeur)) {
                const int iReinit = iTag == kTagCreeReinit ? 1 : 0;
                if (bAttente[kAttenteNouveauPresetSequencer]) {
                    bAttente[kAttenteNouveauPresetSequencer] = false;
                    f->NouveauPresetSequencer(iReinit);
                }
                // A pending new matrix preset is created the same way.
                if (bAttente[kAttenteNouveauPresetMatrice]) {
                    bAttente[kAttenteNouveauPresetMatrice] = false;
                    f->NouveauPresetMatrice(iReinit);
                }
                FermeOverlay(kConteneurChoixNouveauPreset, true);
            }
            return true;
        case kTagEffaceAllSeq:
            FermetureDialogueOuverts();
            bAttente[kAttenteEffaceAllSeq] = true;
            MontreOverlay(kConteneurConfirmationAllSeq, true);
            return true;
        case kTagVideSequences: f->EffaceAllSeq(1); return true;
        case kTagNon:
            if (!Appui(fValeur)) {
                FermetureDialogueOuverts();
                CheckMenuGroupe2();
            }
            return true;
        case kTagOui:
            if (!Appui(fValeur)) CommandeOui();
            return true;
        case kTagHelp:
            if (Appui(fValeur)) {
                FermetureDialogueOuverts();
                MontreOverlay(kConteneurHelp, true);
            } else {
                FermeOverlay(kConteneurHelp, true);
            }
            return true;
        case kTagControleurMidi: {
            int c = 0;
            if (LectureControleur(TexteDe(pControle), c)) f->setParameter(kTagControleurMidi, static_cast<float>(c));
            return true;
        }
        case kTagParametreMidi:
            f->IndiqueBoutons(kBoutonsPageMidi, v);
            fenetre.MiseAjourComposantGraphique(kTagAffichageMidi, 0.0f);
            return true;
        case kTagMenuMatricePage: CommandeMenuMatrice(v); return true;
        case kTagMenuSequencer: CommandeMenuSequencer(v); return true;
        case kTagLed: CommandeLed(Appui(fValeur)); return true;
        default: return false;
    }
}

void CCommandesPanneau::CommandeBanque(int v) {
    CViv3Interface* f = Facade();
    if (v < 0) return;
    if (v == iPositionBanque[kBanqueRename]) {
        if (!fenetre.EstAffiche(kConteneurEditRename)) {
            MontreOverlay(kConteneurEditRename, false);
            bAttente[kAttenteRenommeBanque] = true;
        }
    } else if (v == iPositionBanque[kBanqueDelete]) {
        FermetureDialogueOuverts();
        bAttente[kAttenteEffaceBanque] = true;
        MontreOverlay(kConteneurConfirmationBank, true);
    } else if (v == iPositionBanque[kBanqueExport]) {
        FermetureDialogueOuverts();
        Fichier(kExportBanque);
    } else if (v == iPositionBanque[kBanqueImport]) {
        FermetureDialogueOuverts();
        Fichier(kImportBanque);
    } else if (v == iPositionBanque[kBanqueUsine]) {
        f->ChangementUsine();
    }
    // The face shows the current bank again, not the command chosen.
    CheckMenuGroupe2();
}

void CCommandesPanneau::CommandeGroupe(int v) {
    if (v < 0) return;
    if (v == iPositionGroupe[kGroupeRename]) {
        if (!fenetre.EstAffiche(kConteneurEditRename)) {
            MontreOverlay(kConteneurEditRename, false);
            bAttente[kAttenteRenommeGroupe] = true;
        }
    } else if (v == iPositionGroupe[kGroupeDelete]) {
        FermetureDialogueOuverts();
        bAttente[kAttenteEffaceGroupe] = true;
        MontreOverlay(kConteneurConfirmationBank, true);
    }
    // The face shows the current group again, not the command chosen.
    CheckMenuGroupe2();
}

void CCommandesPanneau::CommandePreset(int v) {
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
        Fichier(kExportPreset);
    } else if (v == m + 5) {
        FermetureDialogueOuverts();
        bAttente[kAttenteEffacePreset] = true;
        MontreOverlay(kConteneurConfirmationPreset, true);
    }
}

void CCommandesPanneau::CommandeSauvegarde(float fValeur) {
    CViv3Interface* f = Facade();
    if (!Appui(fValeur)) return;
    for (const auto& l : sListes)
        if (bAttente[l.eAttente]) return;
    if (fenetre.EstAffiche(kConteneurInformation)) {
        if (f->RetourneUsineCourant() == 0) {
            f->setParameterAutomated(kTagSauvegarde, 1.0f);
            f->setParameterAutomated(kTagSauvegarde, 0.0f);
        } else {
            // A user copy of the factory preset, named apart from it so the
            // menu tells the two entries apart.
            char sNom[kTailleNom];
            std::snprintf(sNom, sizeof sNom, "%s", f->ParamToValue(kTagNomPreset));
            NomCopie(sNom, sNouveauNom);
            if (checkName(sNouveauNom, kLongueurNom) != 0) f->ChangeNomPreset(sNouveauNom);
            f->NouveauPreset(0);
        }
        FermeOverlay(kConteneurInformation, true);
    } else {
        f->setParameterAutomated(kTagSauvegarde, 1.0f);
        f->setParameterAutomated(kTagSauvegarde, 0.0f);
    }
}

void CCommandesPanneau::NomCopie(const char* sNom, char* sCopie) {
    CViv3Interface* f = Facade();
    constexpr size_t kLongueurMax = 63;
    std::string sBase(sNom != nullptr ? sNom : "", sNom != nullptr ? strnlen(sNom, kLongueurMax) : 0);
    // The name without its copy number: a blank and digits to its end.
    size_t i = sBase.size();
    while (i > 0 && sBase[i - 1] >= '0' && sBase[i - 1] <= '9') --i;
    if (i < sBase.size() && i >= 2 && sBase[i - 1] == ' ') sBase.resize(i - 1);
    long lPlusHaut = 0;
    const int nHaut = f->RetourneNombreGroupe(kNiveauBanque, -1);
    for (int t = 0; t < nHaut; ++t) {
        const int nBas = f->RetourneNombreSousGroupe(kNiveauBanque, t);
        for (int s = 0; s < nBas; ++s) {
            const int n = f->RetourneNombrePreset(kNiveauGroupe, s, t);
            for (int p = 0; p < n; ++p) {
                char a[64] = {}, b[64] = {}, c[64] = {};
                f->RetourneNomPreset(a, b, c, s, t, p);
                const size_t l = strnlen(c, sizeof c);
                if (l <= sBase.size() + 1 || std::strncmp(c, sBase.c_str(), sBase.size()) != 0 || c[sBase.size()] != ' ')
                    continue;
                long lNumero = 0;
                bool bChiffres = true;
                for (size_t k = sBase.size() + 1; k < l && bChiffres; ++k) {
                    bChiffres = c[k] >= '0' && c[k] <= '9';
                    if (bChiffres && lNumero < 100000000) lNumero = lNumero * 10 + (c[k] - '0');
                }
                if (bChiffres) lPlusHaut = std::max(lPlusHaut, lNumero);
            }
        }
    }
    char sSuffixe[24];
    std::snprintf(sSuffixe, sizeof sSuffixe, " %ld", lPlusHaut + 1);
    const size_t lSuffixe = std::strlen(sSuffixe);
    if (sBase.size() + lSuffixe > kLongueurMax) sBase.resize(kLongueurMax - lSuffixe);
    std::snprintf(sCopie, kTailleNom, "%s%s", sBase.c_str(), sSuffixe);
}

void CCommandesPanneau::CommandeTexte(int iTag, VSTGUI::CControl* pControle) {
    CViv3Interface* f = Facade();
    std::snprintf(sNouveauNom, sizeof sNouveauNom, "%s", TexteDe(pControle));
    if (checkName(sNouveauNom, kLongueurNom) == 0) return;
    switch (iTag) {
        case kTagNomMatrice:
            if (f->RetourneUsineMatriceCourant() != 0) f->NouveauPresetMatrice(0);
            f->ChangeNomPresetMatrice(sNouveauNom);
            break;
        case kTagNomSequencer:
            if (f->RetourneUsineSequencerCourant() != 0) f->NouveauPresetSequencer(0);
            f->ChangeNomPresetSequencer(sNouveauNom);
            break;
        case INFO_BANQUE:
            if (f->RetourneUsineCourant() == 0) f->ChangeNomBanque(sNouveauNom);
            break;
        case INFO_AUTEUR:
            if (f->RetourneUsineCourant() == 0) f->ChangeNomAuteur(sNouveauNom);
            break;
        case INFO_GENRE: f->ChangeNomGenre(sNouveauNom); break;
        case INFO_TYPE: f->ChangeNomType(sNouveauNom); break;
        case INFO_FEELING: f->ChangeNomFeeling(sNouveauNom); break;
        case INFO_PROJET: f->ChangeNomProjet(sNouveauNom); break;
        case kTagNomPreset: f->ChangeNomPreset(sNouveauNom); break;
        default: break;
    }
}

void CCommandesPanneau::CommandeNomEntre(VSTGUI::CControl* pControle) {
    CViv3Interface* f = Facade();
    std::snprintf(sNouveauNom, sizeof sNouveauNom, "%s", TexteDe(pControle));
    if (checkName(sNouveauNom, kLongueurNom) == 0) return;
    for (const auto& l : sListes) {
        if (!bAttente[l.eAttente]) continue;
        (f->*l.pRenomme)(sNouveauNom);
        if (CChoix* m = Menu(l.iTag)) m->setEntry(f->RetourneNbrListeChamp(l.iChamp), sNouveauNom, 1);
        bAttente[l.eAttente] = false;
    }
    const bool bRetour = RetourAppuye(pControle);
    const struct {
        eAttente e;
        int iNiveau;
    } renommes[] = {{kAttenteRenommeGroupe, kNiveauGroupe}, {kAttenteRenommeBanque, kNiveauBanque}};
    for (const auto& r : renommes) {
        if (!bAttente[r.e] || !bRetour) continue;
        // The factory bank's name is reserved.
        if (std::strcmp(sNouveauNom, "Factory") != 0) f->ChangeAllNomGroupe(r.iNiveau, sNouveauNom);
        bAttente[r.e] = false;
        FermeOverlay(kConteneurEditRename, false);
    }
    FermeOverlay(kConteneurEditNom, false);
}

void CCommandesPanneau::CommandeListe(int iTag, int v) {
    const stListeInformation* l = Liste(iTag);
    if (l == nullptr) return;
    if (v < Facade()->RetourneNbrListeChamp(l->iChamp)) {
        Facade()->setParameterAutomated(iTag, static_cast<float>(v));
    } else if (!fenetre.EstAffiche(kConteneurEditNom)) {
        MontreOverlay(kConteneurEditNom, false);
        bAttente[l->eAttente] = true;
    }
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

void CCommandesPanneau::CommandeFermeture() {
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

void CCommandesPanneau::CommandeOui() {
    CViv3Interface* f = Facade();
    auto prend = [this](eAttente e) {
        const bool b = bAttente[e];
        bAttente[e] = false;
        return b;
    };
    if (prend(kAttenteEffacePreset)) {
        f->EffacePreset(f->RetourneGroupeCourant(kNiveauGroupe), f->RetourneGroupeCourant(kNiveauBanque),
                        f->RetournePresetCourant());
        FermeOverlay(kConteneurConfirmationPreset, true);
    }
    if (prend(kAttenteEffacePresetMatrice)) {
        f->EffacePresetMatrice(f->RetournePresetMatriceCourant());
        FermeOverlay(kConteneurConfirmationPreset, true);
    }
    if (prend(kAttenteEffacePresetSequencer)) {
        f->EffacePresetSequencer(f->RetournePresetSequencerCourant());
        FermeOverlay(kConteneurConfirmationPreset, true);
    }
    if (prend(kAttenteEffaceBanque)) {
        f->EffaceBanque(kNiveauBanque, f->RetourneGroupeCourant(kNiveauBanque));
        FermeOverlay(kConteneurConfirmationBank, true);
    }
    if (prend(kAttenteEffaceGroupe)) {
        f->EffaceBanque(kNiveauGroupe, f->RetourneGroupeCourant(kNiveauGroupe));
        FermeOverlay(kConteneurConfirmationBank, true);
    }
    if (prend(kAttenteEffaceAllSeq)) {
        f->EffaceAllSeq(0);
        FermeOverlay(kConteneurConfirmationAllSeq, true);
    }
    if (bMidiParPlugin) {
        bMidiParPlugin = false;
        FermeOverlay(kConteneurMIDI, false);
    }
}

void CCommandesPanneau::CommandeMenuMatrice(int v) {
    CViv3Interface* f = Facade();
    const int n = f->RetourneNombrePresetMatrice();
    if (v >= 0 && v < n) {
        f->ChangePresetMatrice(v);
    } else if (v == n + 1) {
        bAttente[kAttenteNouveauPresetMatrice] = true;
        MontreOverlay(kConteneurChoixNouveauPreset, true);
    } else if (v == n + 2) {
        f->EcriturePresetMatrice(0, 0);
    } else if (v == n + 4) {
        bAttente[kAttenteEffacePresetMatrice] = true;
        MontreOverlay(kConteneurConfirmationPreset, true);
    }
    CheckMenuMatrice();
}

void CCommandesPanneau::CommandeMenuSequencer(int v) {
    CViv3Interface* f = Facade();
    CommandeLed(true);
    const int n = f->RetourneNombrePresetSequencer();
    if (v >= 0 && v < n) {
        f->ChangePresetSequencer(v);
    } else if (v == n + 1) {
        f->RandomPresetSequencer();
    } else if (v == n + 3) {
        bAttente[kAttenteNouveauPresetSequencer] = true;
        MontreOverlay(kConteneurChoixNouveauPreset, true);
    } else if (v == n + 4) {
        f->EcriturePresetSequencer(0, 0);
    } else if (v == n + 6) {
        bAttente[kAttenteEffacePresetSequencer] = true;
        MontreOverlay(kConteneurConfirmationPreset, true);
        fenetre.CadreSale();
    }
    CheckMenuSequencer();
}

void CCommandesPanneau::CommandeLed(bool bNom) {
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

// ---- Files ------------------------------------------------------------------

void CCommandesPanneau::Fichier(eFichier eQuoi) {
    CViv3Interface* f = Facade();
    char sExtension[] = "zazu";
    char sFiltre[] = "*.zazu";
    char sDescription[] = "VORA 3 Files (*.zazu)|*.zazu|All Files (*.*)|*.*||";
    char sDossier[kTailleNom];
    const char* sInstall = f->GetPtInstall();
    std::snprintf(sDossier, sizeof sDossier, "%s", sInstall ? sInstall : "");

    MBox* pBoite = new MBox();
    pBoite->setFrame(fenetre.Cadre());
    const bool bOuvre = eQuoi == kImportBanque;
    const int iReponse = pBoite->FichierDialogue(sNouveauNom, bOuvre, sExtension, sFiltre, sDescription, sDossier);
    pBoite->forget();
    const bool bChoisi = iReponse == 1;

    if (eQuoi == kImportBanque) {
        if (bChoisi) f->ImportBanque(sNouveauNom);
        else CheckMenuGroupe2();
        fenetre.CadreSale();
        return;
    }
    if (bChoisi) {
        CheckNomFichier(sNouveauNom, sNouveauNom2);
        if (eQuoi == kExportBanque) f->ExportBanque(sNouveauNom, sNouveauNom2);
        else f->ExportPreset(sNouveauNom, sNouveauNom2);
    }
    fenetre.CadreSale();
    CheckMenuGroupe2();
}

// ---- Menu builds --------------------------------------------------------------

void CCommandesPanneau::LiberationSousMenus(std::vector<CChoix*>& vSousMenus) {
    CInterfaceComposantGraphique* gui = fenetre.Framework();
    VSTGUI::CFrame* pCadre = fenetre.Cadre();
    for (CChoix* s : vSousMenus) {
        if (gui) gui->removeParameterListener(static_cast<int>(s->getTag()), s);
        if (pCadre) pCadre->removeView(s, true);
    }
    vSousMenus.clear();
}

CChoix* CCommandesPanneau::NouveauSousMenu(std::vector<CChoix*>& vSousMenus, int iTag, int iNombre,
                                           const char* const* pEntrees) {
    CInterfaceComposantGraphique* gui = fenetre.Framework();
    if (gui == nullptr) return nullptr;
    CChoix* s = gui->InitChoix(kSousMenuX, kSousMenuY, iTag, kLookSousMenu, iNombre, pEntrees, fenetre.Ecouteur(),
                               nullptr);
    if (s != nullptr) vSousMenus.push_back(s);
    return s;
}

void CCommandesPanneau::AjoutSousMenu(CChoix* pMenu, CChoix* pSousMenu, const char* sTitre) {
    // Without a sub-menu (no look to build it with) a disabled entry keeps
    // the positions.
    if (pSousMenu != nullptr) pMenu->AjoutSousMenu(pSousMenu, sTitre);
    else pMenu->AjoutMenu(sTitre, 0);
}

CChoix* CCommandesPanneau::SousMenuPresets(std::vector<CChoix*>& vSousMenus, int iTag, int s, int t) {
    CViv3Interface* f = Facade();
    CChoix* pSous = NouveauSousMenu(vSousMenus, iTag, 0, nullptr);
    if (pSous == nullptr) return nullptr;
    const int np = f->RetourneNombrePreset(kNiveauGroupe, s, t);
    for (int k = 0; k < np; ++k) {
        char sBas[kTailleNom] = {}, sHaut[kTailleNom] = {}, sNom[kTailleNom] = {}, sTitre[kTailleNom];
        f->RetourneNomPreset(sBas, sHaut, sNom, s, t, k);
        Titre(sTitre, sNom);
        pSous->AjoutMenu(sTitre, 1);
    }
    return pSous;
}

void CCommandesPanneau::ConstructionMenuGroupe2() {
    CViv3Interface* f = Facade();
    CChoix* pMenu = Menu(kTagMenuBanque);
    if (f == nullptr || pMenu == nullptr) return;
    pMenu->removeAllEntry();
    LiberationSousMenus(vSousMenusBanque);
    const int nb = f->RetourneNombreGroupe(kNiveauBanque, -1);
    const int b = f->RetourneGroupeCourant(kNiveauBanque);
    const int g = f->RetourneGroupeCourant(kNiveauGroupe);
    const int nbMontres = nb < 0 ? 0 : (nb > kMaxEntreesNiveau ? kMaxEntreesNiveau : nb);
    for (int i = 0; i < nbMontres; ++i) {
        const int iTagBanque = kTagPremiereBanque + kMaxEntreesNiveau * i;
        CChoix* pBanque = NouveauSousMenu(vSousMenusBanque, iTagBanque, 0, nullptr);
        char t1[kTailleNom] = {}, t2[kTailleNom] = {}, sTitre[kTailleNom];
        int nsg = f->RetourneNombreSousGroupe(kNiveauBanque, i);
        if (nsg > kMaxEntreesNiveau) nsg = kMaxEntreesNiveau;
        for (int j = 0; j < nsg && pBanque != nullptr; ++j) {
            t1[0] = t2[0] = 0;
            f->RetourneNomGroupe(t1, t2, j, i);
            CChoix* pGroupe = SousMenuPresets(vSousMenusBanque, iTagBanque + j, j, i);
            Titre(sTitre, t1);
            AjoutSousMenu(pBanque, pGroupe, sTitre);
        }
        Titre(sTitre, t2);
        AjoutSousMenu(pMenu, pBanque, sTitre);
    }
    char t1[kTailleNom] = {}, t2[kTailleNom] = {}, sTexte[kTailleNom];
    f->RetourneNomGroupe(t1, t2, g, b);
    auto position = [pMenu] { return static_cast<int>(pMenu->getNbEntries()); };
    pMenu->AjoutMenu("-", 1);
    iPositionBanque[kBanqueRename] = position();
    pMenu->AjoutMenu("Rename ...", 1);
    iPositionBanque[kBanqueDelete] = position();
    std::snprintf(sTexte, sizeof sTexte, "Delete : %s", t2);
    pMenu->AjoutMenu(sTexte, 1);
    pMenu->AjoutMenu("-", 1);
    iPositionBanque[kBanqueExport] = position();
    pMenu->AjoutMenu("Export Bank", 1);
    iPositionBanque[kBanqueImport] = position();
    pMenu->AjoutMenu("Import Bank", 1);
    pMenu->AjoutMenu("-", 1);
    iPositionBanque[kBanqueSort] = position();
    AjoutSousMenu(pMenu, NouveauSousMenu(vSousMenusBanque, kTagTriBanque, kNbSousMenuTri, sTableSousMenuTri),
                  "Sort By ...");
    pMenu->AjoutMenu("-", 1);
    iPositionBanque[kBanqueUsine] = position();
    pMenu->AjoutMenu("Use Factory", 1);

    ConstructionMenuGroupe1();
    CheckMenuGroupe2();

    for (const auto& l : sListes) {
        CChoix* pListe = Menu(l.iTag);
        if (pListe == nullptr) continue;
        pListe->removeAllEntry();
        const int c = f->RetourneNbrListeChamp(l.iChamp);
        for (int i = 0; i < c; ++i) {
            char sValeur[kTailleNom] = {}, sTitre[kTailleNom];
            f->RetourneNomListeChamp(l.iChamp, sValeur, i);
            Titre(sTitre, sValeur);
            // The factory bank cannot be given to a preset.
            const bool bUsine = l.iChamp == 0 && std::strcmp(sValeur, "Factory") == 0;
            pListe->AjoutMenu(sTitre, bUsine ? 0 : 1);
        }
        pListe->AjoutMenu(l.sNouvelleValeur, 1);
    }
    MiseAJourInfoPresets();
}

void CCommandesPanneau::ConstructionMenuGroupe1() {
    CViv3Interface* f = Facade();
    CChoix* pMenu = Menu(kTagMenuGroupe);
    if (f == nullptr || pMenu == nullptr) return;
    pMenu->removeAllEntry();
    LiberationSousMenus(vSousMenusGroupe);
    const int b = f->RetourneGroupeCourant(kNiveauBanque);
    const int g = f->RetourneGroupeCourant(kNiveauGroupe);
    int n = f->RetourneNombreGroupe(kNiveauGroupe, -1);
    if (n > kMaxEntreesNiveau) n = kMaxEntreesNiveau;
    for (int i = 0; i < n; ++i) {
        char t1[kTailleNom] = {}, t2[kTailleNom] = {}, sTitre[kTailleNom];
        f->RetourneNomGroupe(t1, t2, i, b);
        CChoix* pGroupe = SousMenuPresets(vSousMenusGroupe, kTagPremierGroupe + i, i, b);
        Titre(sTitre, t1);
        AjoutSousMenu(pMenu, pGroupe, sTitre);
    }
    char t1[kTailleNom] = {}, t2[kTailleNom] = {}, sTexte[kTailleNom];
    f->RetourneNomGroupe(t1, t2, g, b);
    auto position = [pMenu] { return static_cast<int>(pMenu->getNbEntries()); };
    pMenu->AjoutMenu("-", 1);
    iPositionGroupe[kGroupeRename] = position();
    pMenu->AjoutMenu("Rename ...", 1);
    iPositionGroupe[kGroupeDelete] = position();
    std::snprintf(sTexte, sizeof sTexte, "Delete : %s", t1);
    pMenu->AjoutMenu(sTexte, 1);
    pMenu->AjoutMenu("-", 1);
    iPositionGroupe[kGroupeSort] = position();
    AjoutSousMenu(pMenu, NouveauSousMenu(vSousMenusGroupe, kTagTriGroupe, kNbSousMenuTri, sTableSousMenuTri),
                  "Sort By ...");
}

void CCommandesPanneau::ConstructionMenuPresets() {
    CViv3Interface* f = Facade();
    CChoix* pMenu = Menu(kTagMenuPreset);
    if (f == nullptr || pMenu == nullptr) return;
    pMenu->removeAllEntry();
    const int g = f->RetourneGroupeCourant(kNiveauGroupe);
    if (g < 0) {
        pMenu->AjoutMenu("No Presets available", 1);
        return;
    }
    const int b = f->RetourneGroupeCourant(kNiveauBanque);
    const int np = f->RetourneNombrePreset(kNiveauGroupe, g, b);
    for (int k = 0; k < np; ++k) {
        char sBas[kTailleNom] = {}, sHaut[kTailleNom] = {}, sNom[kTailleNom] = {}, sTitre[kTailleNom];
        f->RetourneNomPreset(sBas, sHaut, sNom, g, b, k);
        Titre(sTitre, sNom);
        pMenu->AjoutMenu(sTitre, 1);
    }
    pMenu->AjoutMenu("-", 1);
    pMenu->AjoutMenu("Open Preset Information", 1);
    pMenu->AjoutMenu("-", 1);
    pMenu->AjoutMenu("Export Preset", 1);
    if (f->RetourneUsineCourant() == 0) {
        char sBas[kTailleNom] = {}, sHaut[kTailleNom] = {}, sNom[kTailleNom] = {}, sTexte[kTailleNom];
        f->RetourneNomPreset(sBas, sHaut, sNom, g, b, f->RetournePresetCourant());
        std::snprintf(sTexte, sizeof sTexte, "Delete Preset : %s", sNom);
        pMenu->AjoutMenu("-", 1);
        pMenu->AjoutMenu(sTexte, 1);
    }
    CheckMenuGroupe2();
}

void CCommandesPanneau::ConstructionMenuPresetsMatrice() {
    CViv3Interface* f = Facade();
    CChoix* pPanneau = Menu(kTagMenuMatricePanneau);
    CChoix* pPage = Menu(kTagMenuMatricePage);
    if (f == nullptr) return;
    for (CChoix* m : {pPanneau, pPage})
        if (m) m->removeAllEntry();
    const int n = f->RetourneNombrePresetMatrice();
    for (int i = 0; i < n; ++i) {
        char sNom[kTailleNom] = {}, sTitre[kTailleNom];
        const char* s = f->RetourneNomPresetMatrice(sNom, i);
        Titre(sTitre, s ? s : sNom);
        for (CChoix* m : {pPanneau, pPage})
            if (m) m->AjoutMenu(sTitre, 1);
    }
    if (pPage != nullptr) {
        pPage->AjoutMenu("-", 1);
        pPage->AjoutMenu("New Matrix Preset", 1);
        if (f->RetourneUsineMatriceCourant() == 0) {
            char sNom[kTailleNom] = {}, sTexte[kTailleNom];
            const char* s = f->RetourneNomPresetMatrice(sNom, f->RetournePresetMatriceCourant());
            const char* sCourant = s ? s : sNom;
            std::snprintf(sTexte, sizeof sTexte, "Save Matrix Preset: %s", sCourant);
            pPage->AjoutMenu(sTexte, 1);
            pPage->AjoutMenu("-", 1);
            std::snprintf(sTexte, sizeof sTexte, "Delete Matrix Preset: %s", sCourant);
            pPage->AjoutMenu(sTexte, 1);
        }
    }
    CheckMenuMatrice();
}

void CCommandesPanneau::ConstructionMenuPresetsSequencer() {
    CViv3Interface* f = Facade();
    CChoix* pMenu = Menu(kTagMenuSequencer);
    if (f == nullptr || pMenu == nullptr) return;
    pMenu->removeAllEntry();
    const int n = f->RetourneNombrePresetSequencer();
    for (int i = 0; i < n; ++i) {
        char sNom[kTailleNom] = {}, sTitre[kTailleNom];
        const char* s = f->RetourneNomPresetSequencer(sNom, i);
        Titre(sTitre, s ? s : sNom);
        pMenu->AjoutMenu(sTitre, 1);
    }
    pMenu->AjoutMenu("-", 1);
    pMenu->AjoutMenu("Random settings", 1);
    pMenu->AjoutMenu("-", 1);
    pMenu->AjoutMenu("New Sequencer Preset", 1);
    if (f->RetourneUsineSequencerCourant() == 0) {
        const int iCourant = f->RetournePresetSequencerCourant();
        char sNom[kTailleNom] = {}, sTexte[kTailleNom];
        const char* s = f->RetourneNomPresetSequencer(sNom, iCourant);
        const char* sCourant = s ? s : sNom;
        std::snprintf(sTexte, sizeof sTexte, "Save Sequencer Preset: %s", sCourant);
        pMenu->AjoutMenu(sTexte, 1);
        if (iCourant != 0) {
            pMenu->AjoutMenu("-", 1);
            std::snprintf(sTexte, sizeof sTexte, "Delete Sequencer Preset: %s", sCourant);
            pMenu->AjoutMenu(sTexte, 1);
        }
    }
    CheckMenuSequencer();
}

// ---- Ticks --------------------------------------------------------------------

void CCommandesPanneau::TickTri(VSTGUI::COptionMenu* pSousMenu, int iCode) {
    if (pSousMenu == nullptr) return;
    Decoche(pSousMenu);
    if (iCode >= 0 && iCode < kNbSousMenuTri) pSousMenu->checkEntry(sEntreeTriParCode[iCode], true);
}

void CCommandesPanneau::CheckMenuGroupe2() {
    CViv3Interface* f = Facade();
    if (f == nullptr || !fenetre.EstOuvert() || fenetre.ReconstructionPresetsEnAttente()) return;
    if (f->RetourneNombreGroupe(kNiveauBanque, -1) < 0) return;
    const int iTriGroupe = f->RetourneTriCourant(kNiveauGroupe);
    const int iTriBanque = f->RetourneTriCourant(kNiveauBanque);
    const int b = f->RetourneGroupeCourant(kNiveauBanque);
    const int g = f->RetourneGroupeCourant(kNiveauGroupe);
    const int p = f->RetournePresetCourant();

    if (CChoix* pPreset = Menu(kTagMenuPreset)) {
        Decoche(pPreset);
        CocheCourant(pPreset, p);
    }
    if (CChoix* pGroupe = Menu(kTagMenuGroupe)) {
        Decoche(pGroupe);
        if (iPositionGroupe[kGroupeSort] >= 0) TickTri(pGroupe->getSubMenu(iPositionGroupe[kGroupeSort]), iTriGroupe);
        if (g >= 0 && g < iPositionGroupe[kGroupeRename] - 1) {
            CocheCourant(pGroupe, g);
            CocheCourant(pGroupe->getSubMenu(g), p);
        }
    }
    if (CChoix* pBanque = Menu(kTagMenuBanque)) {
        Decoche(pBanque);
        if (iPositionBanque[kBanqueSort] >= 0) TickTri(pBanque->getSubMenu(iPositionBanque[kBanqueSort]), iTriBanque);
        if (b >= 0 && b < iPositionBanque[kBanqueRename] - 1) {
            CocheCourant(pBanque, b);
            VSTGUI::COptionMenu* pSousBanque = pBanque->getSubMenu(b);
            CocheCourant(pSousBanque, g);
            if (pSousBanque != nullptr && g >= 0) CocheCourant(pSousBanque->getSubMenu(g), p);
        }
        if (iPositionBanque[kBanqueUsine] >= 0)
            pBanque->checkEntry(iPositionBanque[kBanqueUsine], f->RetourneUseFactory() != 0);
    }
    MiseAJourInfoPresets();
}

void CCommandesPanneau::CheckMenuMatrice() {
    CViv3Interface* f = Facade();
    if (f == nullptr) return;
    const int iCourant = f->RetournePresetMatriceCourant();
    for (int iTag : {kTagMenuMatricePanneau, kTagMenuMatricePage}) {
        if (CChoix* m = Menu(iTag)) {
            Decoche(m);
            CocheCourant(m, iCourant);
        }
    }
}

void CCommandesPanneau::CheckMenuSequencer() {
    CViv3Interface* f = Facade();
    CChoix* m = Menu(kTagMenuSequencer);
    if (f == nullptr || m == nullptr) return;
    Decoche(m);
    CocheCourant(m, f->RetournePresetSequencerCourant());
}

void CCommandesPanneau::CheckMenuOption() {
    CViv3Interface* f = Facade();
    if (f == nullptr) return;
    if (CChoix* m = Menu(kTagMenuOption)) {
        m->checkEntry(2, false);
        m->checkEntry(4, false);
    }
    CConstructionPanneau* c = fenetre.Construction();
    CChoix* pMisc = c ? c->MenuMisc() : nullptr;
    if (pMisc == nullptr) return;
    for (const auto& e : sCochesMisc) pMisc->checkEntry(e.iEntree, f->getParameter(e.iParametre) >= 0.5f);
    for (const auto& e : sChoixMisc) {
        const float v = f->getParameter(e.iParametre);
        const int iChoix = v == 0.0f ? 0 : (v == 1.0f ? 1 : 2);
        for (int k = 0; k < 3; ++k) pMisc->checkEntry(e.iEntree + k, k == iChoix);
    }
    pMisc->checkEntry(0, false);
}

void CCommandesPanneau::MiseAJourInfoPresets() {
    CViv3Interface* f = Facade();
    if (f == nullptr || !fenetre.EstOuvert()) return;
    CInterfaceComposantGraphique* gui = fenetre.Framework();
    for (int iTag : sOrdreInfoPresets) {
        const int i = static_cast<int>(f->getParameter(iTag));
        if (CChoix* m = Menu(iTag)) m->setCurrent(i);
        if (gui) gui->MiseAjourComposantGraphique(iTag, static_cast<float>(i));
    }
    fenetre.CadreSale();
    for (int iTag : {kTagMenuPreset, kTagMenuGroupe, kTagMenuBanque})
        if (CChoix* m = Menu(iTag)) m->looseFocus();
}

// ---- Checks -------------------------------------------------------------------

int CCommandesPanneau::checkName(const char* sTexte, int iMax) {
    if (sTexte == nullptr || iMax <= 0) return 0;
    const size_t n = strnlen(sTexte, static_cast<size_t>(iMax));
    if (n == 0 || n >= static_cast<size_t>(iMax)) return 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = sTexte[i];
        const bool bLettre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!bLettre && std::strchr("_()+-. /&", c) == nullptr) return 0;
    }
    return 1;
}

int CCommandesPanneau::checkNumMIDI(const char* sTexte, int iMax) {
    if (sTexte == nullptr || iMax <= 0) return 0;
    const size_t n = strnlen(sTexte, static_cast<size_t>(iMax));
    if (n >= static_cast<size_t>(iMax)) return 0;
    if (std::strcmp(sTexte, "None") == 0 || std::strcmp(sTexte, "none") == 0 || std::strcmp(sTexte, "NONE") == 0)
        return 1;
    if (n == 0) return 0;
    for (size_t i = 0; i < n; ++i)
        if (sTexte[i] != '-' && (sTexte[i] < '0' || sTexte[i] > '9')) return 0;
    return 1;
}

bool CCommandesPanneau::LectureControleur(const char* sTexte, int& iControleur) {
    constexpr int kMinControleur = -1;  // no controller
    constexpr int kMaxControleur = 127;
    if (checkNumMIDI(sTexte, kLongueurNom) == 0) return false;
    if (sTexte[0] == 'N' || sTexte[0] == 'n') {
        iControleur = kMinControleur;
        return true;
    }
    // A lone minus sign reads as 0, as the original number conversion did.
    if (std::strcmp(sTexte, "-") == 0) {
        iControleur = 0;
        return true;
    }
    errno = 0;
    char* pFin = nullptr;
    const long l = std::strtol(sTexte, &pFin, 10);
    if (errno == ERANGE || pFin == sTexte || *pFin != 0) return false;
    if (l < kMinControleur || l > kMaxControleur) return false;
    iControleur = static_cast<int>(l);
    return true;
}

void CCommandesPanneau::CheckNomFichier(const char* sChemin, char* sNom) {
    if (sNom == nullptr) return;
    char sCourt[64];
    const char* sDernier = sChemin ? std::strrchr(sChemin, '/') : nullptr;
    const char* sPart = sDernier ? sDernier + 1 : (sChemin ? sChemin : "");
    std::snprintf(sCourt, sizeof sCourt, "%s", sPart);
    std::snprintf(sNom, kTailleNom, "%s", sCourt);
}

int CCommandesPanneau::OuvrirWebPage(const char* sAdresse) {
    // No caller in the system; opening a browser from a plug-in is left out
    // on purpose: the answers stay those of an address that cannot be made.
    constexpr int kAdresseNulle = 3;
    constexpr int kAdresseInvalide = -4960;
    return sAdresse == nullptr ? kAdresseNulle : kAdresseInvalide;
}
