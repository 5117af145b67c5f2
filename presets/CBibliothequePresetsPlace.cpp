#include <cstring>

#include "presets/CBibliothequePresets.h"
#include "presets/CControleNoms.h"
#include "presets/OutilsBibliotheque.h"

// CBibliothequePresets: the catalogue after a scan (the programs follow
// renames and the files' group texts), the browser's sorted list and tree,
// its place for the program that plays, and the faces: the name, groups
// and texts the panel and the host show of that program.

using namespace bibliotheque;

// ---- Catalogue after a scan (the scans: CBibliothequePresetsScan.cpp) ----

void CBibliothequePresets::ApresScan(bool bChange) {
    // A library found as it was keeps its sorted list and tree (a rescan
    // at each editor's opening costs what changed).
    if (!bChange && !mCatalogue.mCatalogue.empty()) return;
    // A first start that could not write the factory set still plays its
    // Init program, from memory.
    InfoPreset init;
    if (mDossiers.UsineNonEcrite() && mCatalogue.mCatalogue.count(0) == 0 && InfoEmbarquee(&init)) {
        mCatalogue.mCatalogue[0] = init;
        mCatalogue.Change();
        mCatalogue.iTaille = static_cast<int>(mCatalogue.mCatalogue.size());
    }
    if (mCatalogue.mCatalogue.empty()) mArbre.Vide();
    else InitVecteurPresetTries();
}

void CBibliothequePresets::SuitRenommages() {
    ZoneChunk_3_0& z = *mServices.Chunk();
    for (ParamProgramme_3_0* p : {&z.mProgrammeA, &z.mProgrammeB}) {
        COriginePreset& o = Origine(*p);
        const int n = o.Numero(p->mInfo);
        if (n < CCataloguePresets::kPremierUtilisateur || !o.Confirmee(p->mInfo, Dossier(n))) continue;
        const std::uint64_t iPrises = o.ValeursPrises(p->mInfo);
        o.Note(n, n, Dossier(n));
        o.NoteValeursPrises(iPrises);
    }
}

void CBibliothequePresets::SuitGroupesDesFichiers() {
    ZoneChunk_3_0& z = *mServices.Chunk();
    for (ParamProgramme_3_0* p : {&z.mProgrammeA, &z.mProgrammeB}) {
        InfoPreset info;
        LitInfoBloc(info, p->mInfo);
        // The same preset (its number and stamp of identity), stored again
        // or renamed since, or as it was: never another one at its number.
        const auto it = mCatalogue.mCatalogue.find(info.iNumeroPreset);
        if (info.iNumeroPreset < CCataloguePresets::kPremierUtilisateur || info.iIdentite <= 0 ||
            it == mCatalogue.mCatalogue.end() || it->second.iIdentite != info.iIdentite)
            continue;
        const int iProgramme = IndexProgramme(*p);
        // Whether it held what it took until now (before its texts change).
        COriginePreset& o = Origine(*p);
        const std::uint64_t iPrises = o.ValeursPrises(p->mInfo);
        const bool bSansEcart = iPrises != 0 && EmpreinteValeurs(*p) == iPrises;
        bool bChange = false;
        for (int i = 0; i < kNbTextes; ++i) {
            if (i == kTexteNom || (TextesTapes(*p) & (1u << i)) != 0) continue;
            const tChamp champ = kChampsTextes[i];
            if (std::strncmp(info.*champ, it->second.*champ, sizeof(info.*champ)) == 0) continue;
            CopieTexte(info.*champ, it->second.*champ);
            if (iProgramme == iProgrammeTextes) CopieTexte(sTextes[i], it->second.*champ);
            bChange = true;
        }
        if (!bChange) continue;
        EcritInfoBloc(p->mInfo, info);
        // What an edit is compared with follows the files' texts, as after a
        // rename here: an unedited program stays unmarked.
        o.NoteValeursPrises(bSansEcart ? EmpreinteValeurs(*p) : 0);
    }
}

void CBibliothequePresets::PresetsAjoutes() {
    Garde v(mVerrou);
    InitVecteurPresetTries();
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(1);
}

// ---- The place and the faces ----

int CBibliothequePresets::NumeroAffiche() {
    const int n = NumeroIdentifie();
    if (n < CCataloguePresets::kPremierUtilisateur) return n;
    // A user preset: the entry listed at the number is the one the program
    // was loaded from (its stamp), not another stored there since; else the
    // browser takes no preset for the program.
    const auto it = mCatalogue.mEmpreintes.find(n);
    if (it != mCatalogue.mEmpreintes.end() && it->second == OrigineCourante().EmpreinteDossier()) return n;
    // The same preset stored again or renamed since, here or by another
    // instance (its stamp of identity, as SuitGroupesDesFichiers tells it),
    // under the program's name: still the program's own in the browser,
    // whose groups the program took; a Save finds out the store and stores
    // the program as new. One whose name changed elsewhere is ticked by no
    // face that names the program.
    InfoPreset bloc;
    LitInfoBloc(bloc, mServices.ProgrammeCourant().mInfo);
    const auto e = mCatalogue.mCatalogue.find(n);
    return e != mCatalogue.mCatalogue.end() && bloc.iIdentite > 0 && e->second.iIdentite == bloc.iIdentite &&
                   std::strncmp(e->second.sNomPreset, bloc.sNomPreset, sizeof bloc.sNomPreset) == 0
               ? n
               : -1;
}

bool CBibliothequePresets::SortiParLePanneau() {
    const ParamProgramme_3_0& p = mServices.ProgrammeCourant();
    const int n = NumeroIdentifie();
    if (n >= 0 && n < CCataloguePresets::kPremierUtilisateur && iAfficheUsine == 0) return true;
    const int iBloc = __atomic_load_n(&p.mInfo.iNumeroPreset, __ATOMIC_RELAXED);
    return iBloc >= 0 && iNumeroEfface[IndexProgramme(p)] == iBloc;
}

bool CBibliothequePresets::PlaceTientProgramme() {
    Garde v(mVerrou);
    const int n = NumeroAffiche();
    const Preset* x = mArbre.PresetA(mArbre.iPlaceBas, mArbre.iPlaceHaut, mArbre.iPosition);
    return n >= 0 && x != nullptr && x->iNumero == n;
}

void CBibliothequePresets::NomsGroupesAffiches(char* sBas, char* sHaut) {
    Garde v(mVerrou);
    // The place's groups when it holds the program, or when the panel's own
    // change took the program out of the browser and it stands on a group it
    // lists; else the program's own groups (a load that did not go through
    // the browser, a restored program).
    if (PlaceTientProgramme() ||
        (SortiParLePanneau() && mArbre.SousGroupe(mArbre.iPlaceBas, mArbre.iPlaceHaut) != nullptr)) {
        mArbre.RetourneNomGroupe(sBas, sHaut, mArbre.iPlaceBas, mArbre.iPlaceHaut);
        return;
    }
    // A program the browser does not hold: its own values of the two
    // grouping fields, as its group would be named.
    InfoPreset info;
    LitInfoBloc(info, mServices.ProgrammeCourant().mInfo);
    mArbre.NomsGroupesDe(info, sBas, sHaut);
}

void CBibliothequePresets::NomAffiche(char* sNom) {
    Garde v(mVerrou);
    InfoPreset info;
    LitInfoBloc(info, mServices.ProgrammeCourant().mInfo);
    CArbrePresets::TexteInfo(CArbrePresets::kNom, info, sNom);
    if (!PlaceTientProgramme()) return;
    // The browser's name of the preset (with what the browser adds to it)
    // while the program keeps the name it took; a name the musician gave
    // the program since is its own.
    char sBas[64], sHaut[64], sListe[64];
    mArbre.RetourneNomPreset(sBas, sHaut, sListe, mArbre.iPlaceBas, mArbre.iPlaceHaut, mArbre.iPosition);
    const std::size_t n = strnlen(sNom, sizeof sListe - 1);
    const char* sReste = sListe + n;
    if (std::strncmp(sListe, sNom, n) == 0 &&
        (*sReste == '\0' || std::strcmp(sReste, kSuffixeIllisible) == 0))
        std::memcpy(sNom, sListe, sizeof sListe);
}

void CBibliothequePresets::TexteAffiche(CArbrePresets::eTexteInfo i, char* s) {
    Garde v(mVerrou);
    if (PlaceTientProgramme()) {
        mArbre.RetourneTexte(i, s, mArbre.iPlaceBas, mArbre.iPlaceHaut, mArbre.iPosition);
        return;
    }
    InfoPreset info;
    LitInfoBloc(info, mServices.ProgrammeCourant().mInfo);
    // A program outside the library has no file of its own.
    if (i == CArbrePresets::kFichier) info.iNumeroPreset = -1;
    CArbrePresets::TexteInfo(i, info, s);
}

void CBibliothequePresets::MiseAJourIndexCourant(int iNumero) {
    Garde v(mVerrou);
    mArbre.MiseAJourIndexCourant(iNumero);
    // A program the tree does not hold: the browser lists the group its
    // face names (or none), never the first group's presets; one the
    // panel's own change took out stands on a group the browser lists.
    InfoPreset info;
    LitInfoBloc(info, mServices.ProgrammeCourant().mInfo);
    mArbre.PlaceGroupeDe(info, SortiParLePanneau());
}

void CBibliothequePresets::MarqueEntree(int iNumero, const char* sSuffixe) {
    auto it = mCatalogue.mCatalogue.find(iNumero);
    if (it == mCatalogue.mCatalogue.end()) return;
    char* sNom = it->second.sNomPreset;
    const std::size_t iSuffixe = std::strlen(sSuffixe);
    const std::size_t n = strnlen(sNom, sizeof it->second.sNomPreset - 1);
    if (n >= iSuffixe && std::strcmp(sNom + n - iSuffixe, sSuffixe) == 0) return;
    const std::size_t iGarde = CControleNoms::CoupeUtf8(sNom, n, sizeof it->second.sNomPreset - 1 - iSuffixe);
    std::memcpy(sNom + iGarde, sSuffixe, iSuffixe + 1);
    mCatalogue.Change();
    EntreeChangee(iNumero);
}

// ---- Browser tree ----

void CBibliothequePresets::InitVecteurPresetTries() {
    Garde v(mVerrou);
    mArbre.ConstruitListe(mCatalogue.mCatalogue, iAfficheUsine != 0);
    if (mCatalogue.mCatalogue.empty()) return;
    TriListePresets();
}

void CBibliothequePresets::EntreeChangee(int iNumero) {
    Garde v(mVerrou);
    mCatalogue.Change();
    const auto it = mCatalogue.mCatalogue.find(iNumero);
    const bool bListee = it != mCatalogue.mCatalogue.end() && (iAfficheUsine != 0 || it->second.iUsine == 0);
    if (!mArbre.ChangeEntree(iNumero, bListee ? &it->second : nullptr)) InitVecteurPresetTries();
}

void CBibliothequePresets::TriListePresets() {
    Garde v(mVerrou);
    // An empty list (every preset hidden) leaves the program as it is: it
    // plays on and is named by its own texts, the place ticking nothing.
    mArbre.TriListePresets();
}

void CBibliothequePresets::ChangementTriGroupe(int iNiveau, int iMenu) {
    Garde v(mVerrou);
    const int iChamp = CArbrePresets::ChampDeMenu(iMenu);
    if (iChamp >= 0) {
        if (iNiveau == kNiveauBas) mArbre.iChampBas = iChamp;
        else mArbre.iChampHaut = iChamp;
    }
    TriListePresets();
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(1);
}

int CBibliothequePresets::SelectionPreset(int s, int t, int p) {
    Garde v(mVerrou);
    if (mCatalogue.mCatalogue.empty()) return -1;
    return mArbre.SelectionPreset(s, t, p);
}

void CBibliothequePresets::MiseAJourAffichePreset(int iReconstruit) {
    Garde v(mVerrou);
    if (iReconstruit) mServices.MiseAjourMenuPreset();
    mServices.CheckMenuGroupe2();
    mServices.MiseAjourComposantGraphique(kTagPlaceHaut, static_cast<float>(mArbre.iPlaceHaut));
    mServices.MiseAjourComposantGraphique(kTagPlaceBas, static_cast<float>(mArbre.iPlaceBas));
    mServices.MiseAjourComposantGraphique(kTagPosition, static_cast<float>(mArbre.iPosition));
    mServices.MiseAjourComposantGraphique(kTagMenuInfo2, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagMenuInfo1, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagModifie, 0.0f);
}

int CBibliothequePresets::RetourneGroupeCourant(int iNiveau) {
    Garde v(mVerrou);
    return mArbre.RetourneGroupeCourant(iNiveau);
}

int CBibliothequePresets::RetourneTriCourant(int iNiveau) {
    Garde v(mVerrou);
    return mArbre.RetourneTriCourant(iNiveau);
}

int CBibliothequePresets::RetourneNombreGroupe(int iNiveau, int t) {
    Garde v(mVerrou);
    return mArbre.RetourneNombreGroupe(iNiveau, t);
}

int CBibliothequePresets::RetourneNombreSousGroupe(int iNiveau, int t) {
    Garde v(mVerrou);
    return mArbre.RetourneNombreSousGroupe(iNiveau, t);
}

int CBibliothequePresets::RetourneNombrePreset(int iNiveau, int s, int t) {
    Garde v(mVerrou);
    return mArbre.RetourneNombrePreset(iNiveau, s, t);
}

void CBibliothequePresets::RetourneNomGroupe(char* sBas, char* sHaut, int s, int t) {
    Garde v(mVerrou);
    mArbre.RetourneNomGroupe(sBas, sHaut, s, t);
}

void CBibliothequePresets::RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p) {
    Garde v(mVerrou);
    mArbre.RetourneNomPreset(sBas, sHaut, sNom, s, t, p);
}

void CBibliothequePresets::Texte(CArbrePresets::eTexteInfo i, char* s, int a, int b, int c) {
    Garde v(mVerrou);
    mArbre.RetourneTexte(i, s, a, b, c);
}

int CBibliothequePresets::RetourneNbrListeChamp(int iChamp) {
    Garde v(mVerrou);
    return mArbre.RetourneNbrListeChamp(iChamp);
}

std::shared_ptr<const std::vector<std::string>> CBibliothequePresets::ListeNomsChamp(int iChamp) {
    Garde v(mVerrou);
    return mArbre.ListeNomsChamp(iChamp);
}

void CBibliothequePresets::RetourneNomListeChamp(int iChamp, char* s, int iIndex) {
    Garde v(mVerrou);
    if (iIndex == kValeurDuPreset)
        ValeurDuPreset(iChamp, s);
    else
        mArbre.RetourneNomListeChamp(iChamp, s, iIndex);
}

int CBibliothequePresets::RetourneIndexListeChamp(int iChamp, const char* s) {
    Garde v(mVerrou);
    return mArbre.RetourneIndexListeChamp(iChamp, s);
}

void CBibliothequePresets::PlaceCourante(int& s, int& t, int& p) {
    Garde v(mVerrou);
    s = mArbre.iPlaceBas;
    t = mArbre.iPlaceHaut;
    p = mArbre.iPosition;
}
