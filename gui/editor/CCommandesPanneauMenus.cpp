#include "gui/editor/CCommandesPanneau.h"

#include "gui/editor/CCommandesPanneauCommun.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CReceptionCommandes.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuItem.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The editor window's menus: the browser menus (bank, group) with their
// sub-menus, the three preset menus of one shape (programs, matrix presets,
// sequencer presets) built by one builder over a table of the three kinds,
// and the ticks of every menu from the plug-in's state.

using namespace panneau_commandes;

namespace {

// The descriptor index of the browser and "Misc" sub-menus, and where the
// framework puts them.
constexpr int kLookSousMenu = 3;
constexpr int kSousMenuX = 30;
constexpr int kSousMenuY = 10;

// Entries of the two "Sort By ..." sub-menus, and the entry showing each
// grouping field code.
const char* const sTableSousMenuTri[] = {"Bank Name", "Author Name", "Project Name", "Type Name",
                                         "Style Name", "Feeling Name", "All Presets"};
constexpr int kNbSousMenuTri = 7;
constexpr int sEntreeTriParCode[kNbSousMenuTri] = {0, 1, 2, 6, 5, 4, 3};

// The order in which the information overlay's lists show the current values.
constexpr int sOrdreInfoPresets[] = {LISTE_BANQUE, LISTE_TYPE, LISTE_GENRE, LISTE_AUTEUR, LISTE_FEELING, LISTE_PROJET};

// The menus whose face shows the plug-in's text of an item of the applied
// state (menu, text): the program's bank and group (the browser place's, or
// its own values when the browser does not hold it), its name with its
// modified mark, the matrix and sequencer presets of the program with theirs.
struct stFace {
    int iTagMenu;
    int iTagTexte;
};
constexpr stFace sFaces[] = {
    {kTagMenuBanque, GROUPE_HAUT},          {kTagMenuGroupe, GROUPE_BAS},
    {kTagMenuPreset, INFO_NOM},             {kTagMenuMatricePanneau, kTagNomMatrice},
    {kTagMenuMatricePage, kTagNomMatrice},  {kTagMenuSequencer, kTagNomSequencer},
};
// The browser and information texts the plug-in computes (202..225).
constexpr int kPremierTexteNavigateur = GROUPE_BAS, kDernierTexteNavigateur = COURANT_PROJET;

// The Misc entries ticked from one option each (entry, parameter).
struct stCocheMisc {
    int iEntree;
    int iParametre;
};
constexpr stCocheMisc sCochesMisc[] = {{5, GUI_FOLLOW_PRESET}, {2, FREQ_AS_BPM}, {3, OSC_AS_FREQ}, {7, POP_UP_ACTIVE}, {9, POP_UP_SWITCH_ACTIVE}, {8, NOM_POP_UP_ACTIVE}};
// The Misc entries of a three-way option: the first entry for value 0, the
// second for 1, the third for anything else.
constexpr stCocheMisc sChoixMisc[] = {{11, INCR_WHEEL}, {15, RAFRAICHISSEMENT_VUMETRE}};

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

// Unticks the first n entries of the menu and the sub-menus below them (the
// listed groups of a browser menu, not its commands).
void DecocheEntrees(VSTGUI::COptionMenu* pMenu, int n) {
    if (pMenu == nullptr) return;
    for (long i = 0; i < n && i < pMenu->getNbEntries(); ++i) {
        pMenu->checkEntry(i, false);
        if (VSTGUI::COptionMenu* s = pMenu->getSubMenu(i); s != nullptr && s != pMenu) Decoche(s);
    }
}

// The entry among the first n whose title is sTitre (-1: none).
int EntreeTitree(const VSTGUI::COptionMenu* pMenu, int n, const char* sTitre) {
    if (pMenu == nullptr) return -1;
    for (long i = 0; i < n && i < pMenu->getNbEntries(); ++i)
        if (std::strcmp(pMenu->getEntry(i)->getTitle(), sTitre) == 0) return static_cast<int>(i);
    return -1;
}

// ---- The three preset menus ----

// Where a kind's presets are listed: the browser place (group, bank) for
// the programs, nothing for the two small libraries.
struct stPlace {
    int g = 0, b = 0;
};
using Nom = char[CCommandesPanneau::kTailleNom];

// One kind of preset menu. The entry lists end with null; a "%s" in an
// entry takes the current preset's name.
struct stGenrePresets {
    int iTagMenu;   // the menu of the presets and the commands
    int iTagListe;  // a second menu of the presets alone (-1: none)
    // False when there is no place to list: the menu then holds sAucun alone.
    bool (*pPlace)(CViv3Interface& f, stPlace& place);
    const char* sAucun;
    int (*pNombre)(CViv3Interface& f, const stPlace& place);
    void (*pNom)(CViv3Interface& f, const stPlace& place, int k, Nom& sNom);
    int (*pUsine)(CViv3Interface& f);
    int (*pCourant)(CViv3Interface& f);
    const char* const* pCommandes;    // after the presets, always
    const char* const* pUtilisateur;  // then for a user preset
    const char* const* pEfface;       // then for a user preset: its deletion
    bool bEffaceSaufZero;             // no deletion while the current number is 0
    void (CCommandesPanneau::*pCoche)();
};

bool PlaceNavigateur(CViv3Interface& f, stPlace& place) {
    place.g = f.RetourneGroupeCourant(kNiveauGroupe);
    if (place.g < 0) return false;
    place.b = f.RetourneGroupeCourant(kNiveauBanque);
    return true;
}
bool SansPlace(CViv3Interface&, stPlace&) { return true; }

int NombreProgrammes(CViv3Interface& f, const stPlace& p) { return f.RetourneNombrePreset(kNiveauGroupe, p.g, p.b); }
void NomProgramme(CViv3Interface& f, const stPlace& p, int k, Nom& sNom) {
    char sBas[CCommandesPanneau::kTailleNom] = {}, sHaut[CCommandesPanneau::kTailleNom] = {};
    f.RetourneNomPreset(sBas, sHaut, sNom, p.g, p.b, k);
}
int UsineProgramme(CViv3Interface& f) { return f.RetourneUsineCourant(); }
int CourantProgramme(CViv3Interface& f) { return f.RetournePresetCourant(); }

// A small library's name: the answer when the plug-in hands another text back.
void Copie(const char* s, Nom& sNom) {
    if (s != nullptr && s != sNom) vst::CopieDansTableau(sNom, s);
}
int NombreMatrices(CViv3Interface& f, const stPlace&) { return f.RetourneNombrePresetMatrice(); }
void NomMatrice(CViv3Interface& f, const stPlace&, int k, Nom& sNom) {
    Copie(f.RetourneNomPresetMatrice(sNom, k), sNom);
}
int UsineMatrice(CViv3Interface& f) { return f.RetourneUsineMatriceCourant(); }
int CourantMatrice(CViv3Interface& f) { return f.RetournePresetMatriceCourant(); }

int NombreSequences(CViv3Interface& f, const stPlace&) { return f.RetourneNombrePresetSequencer(); }
void NomSequence(CViv3Interface& f, const stPlace&, int k, Nom& sNom) {
    Copie(f.RetourneNomPresetSequencer(sNom, k), sNom);
}
int UsineSequence(CViv3Interface& f) { return f.RetourneUsineSequencerCourant(); }
int CourantSequence(CViv3Interface& f) { return f.RetournePresetSequencerCourant(); }

const char* const sCommandesProgrammes[] = {"-", "Open Preset Information", "-", "Export Preset", nullptr};
const char* const sEffaceProgramme[] = {"-", "Delete Preset : %s", nullptr};
const char* const sCommandesMatrices[] = {"-", "New Matrix Preset", nullptr};
const char* const sSauveMatrice[] = {"Save Matrix Preset: %s", nullptr};
const char* const sEffaceMatrice[] = {"-", "Delete Matrix Preset: %s", nullptr};
const char* const sCommandesSequences[] = {"-", "Random settings", "-", "New Sequencer Preset", nullptr};
const char* const sSauveSequence[] = {"Save Sequencer Preset: %s", nullptr};
const char* const sEffaceSequence[] = {"-", "Delete Sequencer Preset: %s", nullptr};
const char* const sAucuneEntree[] = {nullptr};

// The three kinds, in the order of CCommandesPanneau::eGenrePresets.
const stGenrePresets sGenres[] = {
    {kTagMenuPreset, -1, PlaceNavigateur, "No Presets available", NombreProgrammes, NomProgramme, UsineProgramme,
     CourantProgramme, sCommandesProgrammes, sAucuneEntree, sEffaceProgramme, false,
     &CCommandesPanneau::CheckMenuGroupe2},
    {kTagMenuMatricePage, kTagMenuMatricePanneau, SansPlace, nullptr, NombreMatrices, NomMatrice, UsineMatrice,
     CourantMatrice, sCommandesMatrices, sSauveMatrice, sEffaceMatrice, false, &CCommandesPanneau::CheckMenuMatrice},
    {kTagMenuSequencer, -1, SansPlace, nullptr, NombreSequences, NomSequence, UsineSequence, CourantSequence,
     sCommandesSequences, sSauveSequence, sEffaceSequence, true, &CCommandesPanneau::CheckMenuSequencer},
};
constexpr std::size_t kNombreDescripteurs = sizeof sGenres / sizeof sGenres[0];

// Adds the entries of a null-ended list, each "%s" replaced by sNom.
void AjoutEntrees(CChoix* pMenu, const char* const* pEntrees, const char* sNom) {
    for (; *pEntrees != nullptr; ++pEntrees) {
        std::string s = *pEntrees;
        if (const std::size_t i = s.find("%s"); i != std::string::npos) s.replace(i, 2, sNom);
        char sTexte[CCommandesPanneau::kTailleNom];
        vst::CopieDansTableau(sTexte, s.c_str());
        pMenu->AjoutMenu(sTexte, 1);
    }
}

}  // namespace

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
    // Always in its row, so that the rows below never move: it names the
    // bank the face names (CocheFacesNavigateur), and is refused with why
    // when that bank has nothing to delete.
    iPositionBanque[kBanqueDelete] = position();
    vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "Delete : %s", t2);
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

    for (int i = 0; i < kNombreNouvellesValeurs; ++i) ConstructionListe(i);
    MiseAJourInfoPresets();
}

void CCommandesPanneau::ConstructionListe(int iListe) {
    CViv3Interface* f = Facade();
    if (f == nullptr || iListe < 0 || iListe >= kNombreNouvellesValeurs) return;
    const stListeInformation& l = sListes[iListe];
    CChoix* pListe = Menu(l.iTag);
    if (pListe == nullptr) return;
    pListe->removeAllEntry();
    stEntreesListe& entrees = tEntreesListes[iListe];
    entrees = stEntreesListe();
    // The value the program's preset holds: always offered back, whatever
    // the musician typed since.
    char sDuPreset[kTailleNom] = {};
    f->RetourneNomListeChamp(l.iChamp, sDuPreset, kValeurDuPreset);
    bool bDuPresetListee = sDuPreset[0] == '\0';
    // The list whole, as the plug-in keeps it while the field is unchanged.
    const std::shared_ptr<const std::vector<std::string>> noms = f->ListeNomsChamp(l.iChamp);
    for (const std::string& sNom : *noms) {
        char sValeur[kTailleNom] = {}, sTitre[kTailleNom];
        std::snprintf(sValeur, sizeof sValeur, "%s", sNom.c_str());
        Titre(sTitre, sValeur);
        const bool bDuPreset = std::strcmp(sValeur, sDuPreset) == 0;
        bDuPresetListee = bDuPresetListee || bDuPreset;
        // The factory bank cannot be given to a preset, but back to the
        // preset that holds it.
        const bool bUsine = l.iChamp == 0 && std::strcmp(sValeur, "Factory") == 0 && !bDuPreset;
        pListe->AjoutMenu(sTitre, bUsine ? 0 : 1);
    }
    // A value the program took that no preset holds yet (typed as a new
    // value) stays listed, and ticked, until it is stored; the new-value
    // entry always closes the list.
    char sTapee[kTailleNom] = {};
    if (static_cast<int>(f->getParameter(l.iTag)) >= static_cast<int>(noms->size())) {
        char sTitre[kTailleNom];
        vst::CopieDansTableau(sTapee, f->ParamToValue(l.iTag - kEcartTexteCourant));
        Titre(sTitre, sTapee);
        if (sTapee[0] != '\0') {
            entrees.iTapee = static_cast<int>(pListe->getNbEntries());
            pListe->AjoutMenu(sTitre, 1);
        }
    }
    // The preset's value the library does not list (its presets hidden by
    // "Use Factory"), unless the program holds it.
    if (!bDuPresetListee && std::strcmp(sDuPreset, sTapee) != 0) {
        char sTitre[kTailleNom];
        Titre(sTitre, sDuPreset);
        entrees.iDuPreset = static_cast<int>(pListe->getNbEntries());
        pListe->AjoutMenu(sTitre, 1);
    }
    pListe->AjoutMenu(l.sNouvelleValeur, 1);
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
    // The same for the group the face names.
    iPositionGroupe[kGroupeDelete] = position();
    vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "Delete : %s", t1);
    pMenu->AjoutMenu(sTexte, 1);
    pMenu->AjoutMenu("-", 1);
    iPositionGroupe[kGroupeSort] = position();
    AjoutSousMenu(pMenu, NouveauSousMenu(vSousMenusGroupe, kTagTriGroupe, kNbSousMenuTri, sTableSousMenuTri),
                  "Sort By ...");
}

void CCommandesPanneau::ConstructionMenuPresets() { ConstructionMenuGenre(kGenreProgrammes); }
void CCommandesPanneau::ConstructionMenuPresetsMatrice() { ConstructionMenuGenre(kGenreMatrices); }
void CCommandesPanneau::ConstructionMenuPresetsSequencer() { ConstructionMenuGenre(kGenreSequences); }

void CCommandesPanneau::ConstructionMenuGenre(eGenrePresets eGenre) {
    static_assert(kNombreDescripteurs == kNombreGenres, "one descriptor per kind");
    const stGenrePresets& d = sGenres[eGenre];
    CViv3Interface* f = Facade();
    CChoix* const pMenus[] = {Menu(d.iTagMenu), d.iTagListe >= 0 ? Menu(d.iTagListe) : nullptr};
    if (f == nullptr || (pMenus[0] == nullptr && pMenus[1] == nullptr)) return;
    for (CChoix* m : pMenus)
        if (m) m->removeAllEntry();
    stPlace place;
    if (!d.pPlace(*f, place)) {
        if (pMenus[0] != nullptr) pMenus[0]->AjoutMenu(d.sAucun, 1);
        // The ticks all the same: the bank and group menus built just before
        // wait for them ("Use Factory" among them), a program in no group too.
        (this->*d.pCoche)();
        return;
    }
    const int n = d.pNombre(*f, place);
    for (int k = 0; k < n; ++k) {
        Nom sNom = {};
        char sTitre[kTailleNom];
        d.pNom(*f, place, k, sNom);
        Titre(sTitre, sNom);
        for (CChoix* m : pMenus)
            if (m) m->AjoutMenu(sTitre, 1);
    }
    if (CChoix* pMenu = pMenus[0]) {
        AjoutEntrees(pMenu, d.pCommandes, "");
        // A preset of the user's that the menu lists as current: a program
        // the library does not confirm (no current entry) has none to save
        // over or delete.
        const int iCourant = d.pCourant(*f);
        if (d.pUsine(*f) == 0 && iCourant >= 0) {
            Nom sCourant = {};
            d.pNom(*f, place, iCourant, sCourant);
            AjoutEntrees(pMenu, d.pUtilisateur, sCourant);
            if (!d.bEffaceSaufZero || iCourant != 0) AjoutEntrees(pMenu, d.pEfface, sCourant);
        }
    }
    (this->*d.pCoche)();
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
    // A program the browser does not hold ticks no group and no bank.
    const bool bPlace = p >= 0;
    if (CChoix* pGroupe = Menu(kTagMenuGroupe)) {
        Decoche(pGroupe);
        if (iPositionGroupe[kGroupeSort] >= 0) TickTri(pGroupe->getSubMenu(iPositionGroupe[kGroupeSort]), iTriGroupe);
        if (bPlace && g >= 0 && g < iPositionGroupe[kGroupeRename] - 1) {
            CocheCourant(pGroupe, g);
            CocheCourant(pGroupe->getSubMenu(g), p);
        }
    }
    if (CChoix* pBanque = Menu(kTagMenuBanque)) {
        Decoche(pBanque);
        if (iPositionBanque[kBanqueSort] >= 0) TickTri(pBanque->getSubMenu(iPositionBanque[kBanqueSort]), iTriBanque);
        if (bPlace && b >= 0 && b < iPositionBanque[kBanqueRename] - 1) {
            CocheCourant(pBanque, b);
            VSTGUI::COptionMenu* pSousBanque = pBanque->getSubMenu(b);
            CocheCourant(pSousBanque, g);
            if (pSousBanque != nullptr && g >= 0) CocheCourant(pSousBanque->getSubMenu(g), p);
        }
        if (iPositionBanque[kBanqueUsine] >= 0)
            pBanque->checkEntry(iPositionBanque[kBanqueUsine], f->RetourneUseFactory() != 0);
    }
    MiseAJourInfoPresets();
    DemandeFaces();
}

void CCommandesPanneau::CocheFacesNavigateur(const char* sBanque, const char* sGroupe) {
    CViv3Interface* f = Facade();
    if (f == nullptr || !fenetre.EstOuvert()) return;
    const int b = f->RetourneGroupeCourant(kNiveauBanque);
    const int g = f->RetourneGroupeCourant(kNiveauGroupe);
    const int p = f->RetournePresetCourant();
    char sTitreBanque[kTailleNom], sTitreGroupe[kTailleNom], sTexte[kTailleNom];
    Titre(sTitreBanque, sBanque);
    Titre(sTitreGroupe, sGroupe);
    nommeBanque = stNomme();
    nommeGroupe = stNomme();
    vst::CopieDansTableau(nommeBanque.sNom, sBanque);
    vst::CopieDansTableau(nommeGroupe.sNom, sGroupe);
    // The listed entries come before the "-" above "Rename ...".
    if (CChoix* pBanque = Menu(kTagMenuBanque); pBanque != nullptr && iPositionBanque[kBanqueRename] > 0) {
        const int nb = iPositionBanque[kBanqueRename] - 1;
        DecocheEntrees(pBanque, nb);
        nommeBanque.iIndex = EntreeTitree(pBanque, nb, sTitreBanque);
        if (nommeBanque.iIndex >= 0) {
            CocheCourant(pBanque, nommeBanque.iIndex);
            VSTGUI::COptionMenu* pSous = pBanque->getSubMenu(nommeBanque.iIndex);
            const int j = EntreeTitree(pSous, pSous != nullptr ? static_cast<int>(pSous->getNbEntries()) : 0,
                                       sTitreGroupe);
            CocheCourant(pSous, j);
            if (nommeBanque.iIndex == b && j >= 0 && j == g && p >= 0) CocheCourant(pSous->getSubMenu(j), p);
        }
        vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "Delete : %s", sBanque);
        pBanque->setEntry(iPositionBanque[kBanqueDelete], sTexte, 1);
    }
    if (CChoix* pGroupe = Menu(kTagMenuGroupe); pGroupe != nullptr && iPositionGroupe[kGroupeRename] > 0) {
        const int n = iPositionGroupe[kGroupeRename] - 1;
        DecocheEntrees(pGroupe, n);
        // Its groups are the place's bank's: the one named only when that
        // bank is named too.
        if (nommeBanque.iIndex >= 0 && nommeBanque.iIndex == b) nommeGroupe.iIndex = EntreeTitree(pGroupe, n, sTitreGroupe);
        if (nommeGroupe.iIndex >= 0) {
            CocheCourant(pGroupe, nommeGroupe.iIndex);
            if (nommeGroupe.iIndex == g && p >= 0) CocheCourant(pGroupe->getSubMenu(g), p);
        }
        vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "Delete : %s", sGroupe);
        pGroupe->setEntry(iPositionGroupe[kGroupeDelete], sTexte, 1);
    }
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
    DemandeFaces();
}

void CCommandesPanneau::CheckMenuSequencer() {
    CViv3Interface* f = Facade();
    CChoix* m = Menu(kTagMenuSequencer);
    if (f == nullptr || m == nullptr) return;
    Decoche(m);
    CocheCourant(m, f->RetournePresetSequencerCourant());
    DemandeFaces();
}

bool CCommandesPanneau::EstMenuDeNavigation(int iTag) {
    for (const stFace& x : sFaces)
        if (x.iTagMenu == iTag) return true;
    return false;
}

void CCommandesPanneau::MiseAJourFacesDues() {
    if (!bFacesDues) return;
    bFacesDues = false;
    MiseAJourFaces();
}

void CCommandesPanneau::MiseAJourFaces() {
    CViv3Interface* f = Facade();
    if (f == nullptr || !fenetre.EstOuvert()) return;
    char sBanque[kTailleNom] = {}, sGroupe[kTailleNom] = {};
    for (const stFace& x : sFaces) {
        CChoix* m = Menu(x.iTagMenu);
        if (m == nullptr) continue;
        char sTitre[kTailleNom];
        // Copied at once: the plug-in's text buffer is shared.
        Titre(sTitre, f->ParamToValue(x.iTagTexte));
        if (x.iTagMenu == kTagMenuBanque) vst::CopieDansTableau(sBanque, sTitre + 1);
        if (x.iTagMenu == kTagMenuGroupe) vst::CopieDansTableau(sGroupe, sTitre + 1);
        if (std::strcmp(sTitre, m->TexteFacePropre()) != 0) m->SetTexteFace(sTitre);
        if (FaceEnEchec(x.iTagMenu)) {
            // A failure the user has not yet answered shows whole in its bar
            // under the face, which keeps its own text.
            Titre(sTitre, echec.sTexte);
            if (!m->MessageMontre() || std::strcmp(sTitre, m->TexteFace()) != 0) m->MontreMessage(sTitre);
        } else if (m->MessageMontre()) {
            m->MontreMessage(nullptr);
        }
    }
    CocheFacesNavigateur(sBanque, sGroupe);
}

void CCommandesPanneau::RafraichitTextes() {
    if (!fenetre.EstOuvert()) return;
    CheckMenuGroupe2();
    CheckMenuMatrice();
    CheckMenuSequencer();
    // The text fields and displays read their texts again.
    if (CInterfaceComposantGraphique* gui = fenetre.Framework())
        for (int iTag = kPremierTexteNavigateur; iTag <= kDernierTexteNavigateur; ++iTag)
            gui->MiseAjourComposantGraphique(iTag, 0.0f);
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
