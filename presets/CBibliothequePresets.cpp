#include "presets/CBibliothequePresets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cerrno>

#include "presets/CControleNoms.h"
#include "presets/CConversionChunk.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "presets/FloatsParIndex.h"
#include "presets/CMarqueNumeros.h"
#include "presets/CMarqueurModif.h"
#include "presets/CPublicationPreset.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/CVerrouDossier.h"
#include "presets/UsineEmbarquee.h"

namespace {

using Garde = CBibliothequePresets::tGarde;

// Control tags of the editor that the library tells.
constexpr int kTagPlaceHaut = 193, kTagPlaceBas = 194, kTagPosition = 195;
constexpr int kTagMenuInfo1 = 202, kTagMenuInfo2 = 203, kTagModifie = 208;
constexpr int kTagPresetMatrice = 204, kTagPresetSequencer = 205;
constexpr int kStyleUtilisateur = 0, kStyleUsine = 1;
constexpr int kLongueurTexte = 63;

template <std::size_t N>
void CopieTexte(char (&d)[N], const char* s) {
    const std::size_t n = strnlen(s, N - 1);
    std::memcpy(d, s, n);
    std::memset(d + n, 0, N - n);
}

// The block's information replaced word by word as relaxed atomics: the
// audio thread may be applying a program into the block meanwhile (it
// writes it so), the library only keeping the other editing threads out.
void EcritInfoBloc(InfoPreset& d, const InfoPreset& s) {
    static_assert(sizeof(InfoPreset) % sizeof(int) == 0 && alignof(InfoPreset) >= alignof(int), "words");
    int* pd = reinterpret_cast<int*>(&d);
    const int* ps = reinterpret_cast<const int*>(&s);
    for (std::size_t i = 0; i < sizeof(InfoPreset) / sizeof(int); ++i) __atomic_store_n(pd + i, ps[i], __ATOMIC_RELAXED);
}

// The block's information read word by word as relaxed atomics (the
// counterpart of EcritInfoBloc).
void LitInfoBloc(InfoPreset& d, const InfoPreset& s) {
    int* pd = reinterpret_cast<int*>(&d);
    const int* ps = reinterpret_cast<const int*>(&s);
    for (std::size_t i = 0; i < sizeof(InfoPreset) / sizeof(int); ++i) pd[i] = __atomic_load_n(ps + i, __ATOMIC_RELAXED);
}

// A file of the embedded factory set as a read-only stream (nullptr when
// the set has no such file).
std::FILE* OuvreEmbarque(const char* sNom) {
    for (int i = 0; i < kNbFichiersUsine; ++i)
        if (std::strcmp(sFichiersUsine[i].sNom, sNom) == 0)
            return ::fmemopen(const_cast<char*>(sFichiersUsine[i].pDonnees), sFichiersUsine[i].iTaille, "rb");
    return nullptr;
}

// The embedded Init program's information, its bank saying that the
// factory set is missing on disk (shown wherever the bank is).
bool InfoEmbarquee(InfoPreset* pInfo) {
    std::FILE* f = OuvreEmbarque("preset0000.inf");
    if (f == nullptr) return false;
    const int r = CFichierInformation::LectureInformationFlux(f, 0, pInfo);
    std::fclose(f);
    if (r != 0) return false;
    CopieTexte(pInfo->sNomBanque, CBibliothequePresets::kBanqueUsineNonEcrite);
    return true;
}

using tChamp = CBibliothequePresets::tChamp;

void EffaceMarques(ParamProgramme_3_0& p) {
    p.mParametres.iModifie = 0;
    p.mParametres.iModifieAffiche = 0;
}

}  // namespace

CBibliothequePresets::CBibliothequePresets(CServicesPresets& services) : mServices(services) {}

// ---- Folders and marker ----

void CBibliothequePresets::LectureRepertoireInstall() {
    Garde v(mVerrou);
    mDossiers.LectureRepertoireInstall();
    // What a process killed in the middle of a write left behind, in every
    // folder we write: the user folders, and the factory set's folder that
    // a first start writes (a system folder is only read: nothing there is ours).
    const std::string& u = mDossiers.Utilisateur();
    if (!u.empty())
        for (const std::string& d : {u, u + "Matrix/", u + "Sequencer/"}) CPublicationPreset::Reprend(d, true);
    const std::string& f = mDossiers.Usine();
    if (!f.empty() && ::access(f.c_str(), W_OK) == 0)
        for (const std::string& d : {f, f + "Matrix/", f + "Sequencer/"}) CPublicationPreset::Reprend(d, false);
}

std::string CBibliothequePresets::GetPtInstall() {
    Garde v(mVerrou);
    return mDossiers.Usine();
}

std::string CBibliothequePresets::DossierUtilisateur() {
    Garde v(mVerrou);
    return mDossiers.Utilisateur();
}

bool CBibliothequePresets::UsineNonEcrite() {
    Garde v(mVerrou);
    return mDossiers.UsineNonEcrite();
}

void CBibliothequePresets::RetireMarqueurDemarrage() {
    Garde v(mVerrou);
    if (mDossiers.UtilisateurPermis()) CMarqueurModif::RetireAuDemarrage(mDossiers.Utilisateur());
}

int CBibliothequePresets::GetFichierModif() {
    Garde v(mVerrou);
    if (!mDossiers.UtilisateurPermis()) return 0;
    CMarqueurModif::stChangements c;
    const int r = CMarqueurModif::Sonde(mDossiers.Utilisateur(), mServices.GetNumInstance(), &c);
    if (r == CMarqueurModif::kOccupe) return kSondeOccupee;
    if (r == 1) mARescanner.Ajoute(c);
    // The editor's opening left the look at every file to this poll.
    if (bBalayageDemande) {
        bBalayageDemande = false;
        bVerificationDue = true;
        return 1;
    }
    if (!bAutreAVoir) return r;
    bAutreAVoir = false;
    return 1;
}

int CBibliothequePresets::IndiqueModificationDisque(const CMarqueurModif::stChangements* pChangements) {
    Garde v(mVerrou);
    if (!mDossiers.UtilisateurPermis()) return 1;
    CVerrouDossier verrou(mDossiers.Utilisateur());
    return EcritMarqueur(pChangements);
}

int CBibliothequePresets::IndiqueModificationPreset(int iNumero) {
    CMarqueurModif::stChangements c;
    c.numeros.insert(iNumero);
    return IndiqueModificationDisque(&c);
}

int CBibliothequePresets::EcritMarqueur(const CMarqueurModif::stChangements* pChangements) {
    bool bAutre = false;
    CMarqueurModif::stChangements autre;
    const int r = CMarqueurModif::Ecrit(mDossiers.Utilisateur(), mServices.GetNumInstance(), &bAutre, pChangements, &autre);
    if (bAutre) {
        bAutreAVoir = true;
        mARescanner.Ajoute(autre);
    }
    return r;
}

// ---- Catalogue (the scans: CBibliothequePresetsScan.cpp) ----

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

COriginePreset& CBibliothequePresets::Origine(const ParamProgramme_3_0& p) {
    return &p == &mServices.Chunk()->mProgrammeB ? mOrigines[1] : mOrigines[0];
}

int CBibliothequePresets::NumeroIdentifie() {
    Garde v(mVerrou);
    return OrigineCourante().Numero(mServices.ProgrammeCourant().mInfo);
}

int CBibliothequePresets::NumeroAffiche() {
    const int n = NumeroIdentifie();
    if (n < CCataloguePresets::kPremierUtilisateur) return n;
    // A user preset: the entry listed at the number is the one the program
    // was loaded from (its stamp), not another stored there since; else the
    // browser takes no preset for the program.
    const auto it = mCatalogue.mEmpreintes.find(n);
    return it != mCatalogue.mEmpreintes.end() && it->second == OrigineCourante().EmpreinteDossier() ? n : -1;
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

void CBibliothequePresets::NoteOrigine() {
    Garde v(mVerrou);
    const InfoPreset& info = mServices.ProgrammeCourant().mInfo;
    OrigineCourante().Note(info.iNumeroPreset, info.iNumeroPreset, Dossier(info.iNumeroPreset));
}

void CBibliothequePresets::SuitCopie(const ParamProgramme_3_0& source, const ParamProgramme_3_0& copie) {
    Garde v(mVerrou);
    const int iSource = IndexProgramme(source), iCopie = IndexProgramme(copie);
    if (iSource == iCopie) return;
    mOrigines[iCopie] = mOrigines[iSource];
    mSansPreset[iCopie] = mSansPreset[iSource];
    iNumeroEfface[iCopie] = iNumeroEfface[iSource];
    // Texts left from the program the copy replaced: the source's own
    // (read from its information, as at an A/B switch).
    if (iProgrammeTextes == iCopie) {
        InfoPreset info;
        LitInfoBloc(info, source.mInfo);
        CopieInfoVersTextes(info);
        iProgrammeTextes = iSource;
    }
}

int CBibliothequePresets::IdentifieProgramme(ParamProgramme_3_0& p) {
    COriginePreset& origine = Origine(p);
    origine.Oublie();
    InfoPreset info;
    LitInfoBloc(info, p.mInfo);
    const int iRevisionBloc = __atomic_load_n(&p.mParametres.iRevision, __ATOMIC_RELAXED);
    // Until found, the program is none of the library's presets, and Save
    // will say why.
    NoteSansPreset(p, info.iNumeroPreset, kPresetInconnu);
    // Only the preset at the number the program carries can be its own, and
    // only when every mark the musician never types agrees: the kind
    // (factory or user), the identity stamp, the creation date and the
    // revision mark (new at every store of the preset: a store anywhere
    // since the program was loaded tells, whatever the day). The seven
    // texts count for nothing: a name or bank typed into the program (one
    // equal to another preset's included) never makes it another preset,
    // and never stops its own preset from being its own. A deleted
    // preset's number is never given again (CCataloguePresets), and a
    // preset made at the same number elsewhere (another machine's library,
    // a copy that went its own way) carries another stamp; where the marks
    // cannot tell, the program is none of the library's presets: the
    // browser ticks nothing and its next Save stores a new preset.
    const auto it = mCatalogue.mCatalogue.find(info.iNumeroPreset);
    const std::string& sDossier = Dossier(info.iNumeroPreset);
    if (it == mCatalogue.mCatalogue.end()) {
        // A deleted preset's tombstone (or its files gone): it is said so.
        if (info.iNumeroPreset >= CCataloguePresets::kPremierUtilisateur && mCatalogue.mPris.count(info.iNumeroPreset))
            NoteSansPreset(p, info.iNumeroPreset, kPresetEfface);
        return -1;
    }
    const InfoPreset& e = it->second;
    // The revision as the preset's file holds it now (a factory preset,
    // never stored over, has none: it may be the embedded Init program,
    // with no file).
    InfoPreset lu;
    int iRevision = 0;
    if (it->first >= CCataloguePresets::kPremierUtilisateur &&
        CFichierInformation::LectureInformationPreset(it->first, &lu, sDossier, &iRevision) != 0) {
        NoteSansPreset(p, info.iNumeroPreset, kPresetEfface);
        return -1;
    }
    const int iGenre = info.iUsine == 1 ? 1 : 0;
    auto memeDate = [](const char (&a)[16], const char (&b)[16]) { return std::strncmp(a, b, sizeof a) == 0; };
    if (e.iUsine != iGenre || e.iIdentite != info.iIdentite || !memeDate(e.sDateCreation, info.sDateCreation)) {
        // A project of an older version (no stamp) on a preset that a store
        // from another project stamped since (its kind and creation date
        // still the program's).
        if (e.iUsine == iGenre && info.iIdentite <= 0 && e.iIdentite > 0 &&
            memeDate(e.sDateCreation, info.sDateCreation))
            NoteSansPreset(p, info.iNumeroPreset, kPresetMarqueAilleurs);
        return -1;
    }
    // Stored since the program was loaded: another revision. A preset and a
    // program that carry none (what older versions stored, before this
    // version ever wrote the preset) fall back on the modification date;
    // a program that carries none is still a preset whose only revision is
    // the one a rename gave it from that date (RevisionDeDate).
    const bool bMemeRevision =
        iRevision == iRevisionBloc ||
        (iRevisionBloc == 0 && iRevision == CFichierInformation::RevisionDeDate(info.sDateModification));
    if (!bMemeRevision || (iRevision == 0 && !memeDate(e.sDateModification, info.sDateModification))) {
        NoteSansPreset(p, info.iNumeroPreset, kPresetChange);
        return -1;
    }
    // An unstamped user preset (one an older version stored, with a
    // program saved by it) is confirmed by its dates alone, and only by real
    // ones: a placeholder ("-", empty: a file written without dates) tells
    // nothing. A factory preset is never stored over: its number, kind and
    // dates place it in the browser.
    const std::size_t n = strnlen(info.sDateCreation, sizeof info.sDateCreation);
    const bool bDate = n < sizeof info.sDateCreation &&
                       std::any_of(info.sDateCreation, info.sDateCreation + n, [](char x) { return x >= '0' && x <= '9'; });
    if (iGenre == 0 && info.iIdentite <= 0 && !bDate) return -1;
    origine.Note(it->first, info.iNumeroPreset, sDossier);
    if (origine.Numero(info) < 0) return -1;
    NoteSansPreset(p, info.iNumeroPreset, kAvecPreset);
    return 0;
}

unsigned CBibliothequePresets::TextesTapes(const ParamProgramme_3_0& p) {
    // Only the bits of texts: a state's word is outside input.
    return static_cast<unsigned>(__atomic_load_n(&p.mParametres.zMatrices.m2.iTextesTapes, __ATOMIC_RELAXED)) &
           ((1u << kNbTextes) - 1u);
}

void CBibliothequePresets::NoteTextesTapes(ParamProgramme_3_0& p, unsigned iTapes) {
    __atomic_store_n(&p.mParametres.zMatrices.m2.iTextesTapes, static_cast<int>(iTapes), __ATOMIC_RELAXED);
}

int CBibliothequePresets::TexteDuChamp(int iChamp) {
    InfoPreset x{};
    const char* c = CArbrePresets::Champ(x, iChamp);
    for (int i = 0; i < kNbTextes; ++i)
        if (c == x.*kChampsTextes[i]) return i;
    return kNbTextes;
}

void CBibliothequePresets::NoteSansPreset(const ParamProgramme_3_0& p, int iNumeroBloc, int iRaison) {
    stSansPreset& x = mSansPreset[&p == &mServices.Chunk()->mProgrammeB ? 1 : 0];
    x.iNumeroBloc = iNumeroBloc;
    x.iRaison = iRaison;
}

int CBibliothequePresets::RaisonSansPreset(const ParamProgramme_3_0& p) {
    const stSansPreset& x = mSansPreset[&p == &mServices.Chunk()->mProgrammeB ? 1 : 0];
    // Noted for the program as it was then (a Copy or a reset since made it
    // another one): nothing known of it but that it claims no preset.
    const bool bMeme = x.iNumeroBloc == __atomic_load_n(&p.mInfo.iNumeroPreset, __ATOMIC_RELAXED);
    return bMeme && x.iRaison != kAvecPreset ? x.iRaison : kSansOrigine;
}

int CBibliothequePresets::RechercheNumeroEnCours() {
    Garde v(mVerrou);
    ParamProgramme_3_0& p = mServices.ProgrammeCourant();
    // A program that knows what it was loaded from keeps it.
    if (Origine(p).Numero(p.mInfo) >= 0) return 0;
    return IdentifieProgramme(p);
}

int CBibliothequePresets::IdentifieEtatRestaure(int iScore) {
    Garde v(mVerrou);
    // Restored programs: none left the browser by the panel's change.
    iNumeroEfface[0] = iNumeroEfface[1] = -1;
    // Both programs are preset 0, loaded from the library.
    if (iScore == CConversionChunk::kScoreInconnu) return 0;
    ZoneChunk_3_0* z = mServices.Chunk();
    mOrigines[0].Oublie();
    mOrigines[1].Oublie();
    // Kept with corrections: neither program may replace a preset it was
    // not loaded from; each is a new preset for its next store.
    if (iScore <= 0) {
        for (const ParamProgramme_3_0* p : {&z->mProgrammeA, &z->mProgrammeB})
            NoteSansPreset(*p, __atomic_load_n(&p->mInfo.iNumeroPreset, __ATOMIC_RELAXED), kEtatCorrige);
        return -1;
    }
    ParamProgramme_3_0& courant = mServices.ProgrammeCourant();
    ParamProgramme_3_0& autre = &courant == &z->mProgrammeA ? z->mProgrammeB : z->mProgrammeA;
    IdentifieProgramme(autre);
    return IdentifieProgramme(courant);
}

void CBibliothequePresets::MajAPartirNom() {
    Garde v(mVerrou);
    RechercheNumeroEnCours();
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(0);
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

int CBibliothequePresets::RechercheNumeroLibre() {
    Garde v(mVerrou);
    return mCatalogue.RechercheNumeroLibre();
}

int CBibliothequePresets::AlloueNumero() {
    // The disk decides: a live information file at the number means that
    // another instance took it since the last scan; it joins the catalogue
    // and the rule gives the next one.
    // A number is free only when no file of it exists in any form (another
    // instance's new preset, a value file whose information file was found
    // damaged, a tombstone): those join the taken numbers and the rule
    // gives the next.
    // Another instance may have given numbers since the scan: its mark
    // counts as well.
    const std::string& u = mDossiers.Utilisateur();
    mCatalogue.iMarque = std::max(mCatalogue.iMarque, CMarqueNumeros::Lit(u));
    mCatalogue.Change();
    for (int iEssai = 0; iEssai < kEssaisNumero; ++iEssai) {
        int n = mCatalogue.RechercheNumeroLibre();
        // Past the last number (a mark near the end of the range, one a
        // damaged file gave): a number nothing of the library ever held,
        // else the true reason.
        if (n > CCataloguePresets::kDernierNumero) n = mCatalogue.NumeroJamaisTenu(u);
        if (n < 0) {
            CEcritureSure::NoteRefus(u, ENOSPC, kRaisonNumerosEpuises);
            return -1;
        }
        if (CFichierInformation::NumeroVierge(u, n)) return n;
        // Another instance's new preset joins the catalogue.
        InfoPreset info;
        if (CFichierInformation::ValeursPresentes(u, n) && CFichierInformation::LectureInformationPreset(n, &info, u) == 0) {
            info.iUsine = 0;  // the folder decides
            mCatalogue.mCatalogue[n] = info;
            mCatalogue.NoteEmpreinte(u, n);
            mCatalogue.iTaille = static_cast<int>(mCatalogue.mCatalogue.size());
        } else {
            mCatalogue.mPris.insert(n);
            mCatalogue.Change();
        }
    }
    return -1;
}

int CBibliothequePresets::NoteNumeroDonne(int iNumero) {
    mMarqueAvant = CMarqueNumeros::Etat(mDossiers.Utilisateur());
    if (CMarqueNumeros::Note(mDossiers.Utilisateur(), iNumero) != 0) return 1;
    iNumeroNote = iNumero;
    iMarqueAvant = mCatalogue.iMarque;
    mCatalogue.iMarque = std::max(mCatalogue.iMarque, iNumero);
    mCatalogue.Change();
    return 0;
}

void CBibliothequePresets::RendNumeroDonne() {
    CMarqueNumeros::Remet(mDossiers.Utilisateur(), mMarqueAvant, iNumeroNote);
    mCatalogue.iMarque = iMarqueAvant;
    mCatalogue.Change();
}

int CBibliothequePresets::RetourneUsineCourant() {
    // Stored by the audio thread as a relaxed atomic word (a MIDI program change).
    return __atomic_load_n(&mServices.ProgrammeCourant().mInfo.iUsine, __ATOMIC_RELAXED);
}

int CBibliothequePresets::RetournePresetCourant() {
    Garde v(mVerrou);
    return mArbre.iPosition;
}

int CBibliothequePresets::RetourneUseFactory() {
    Garde v(mVerrou);
    return iAfficheUsine;
}

int CBibliothequePresets::BanqueExiste(const char* sBanque) {
    Garde v(mVerrou);
    if (mCatalogue.mCatalogue.empty()) return 0;
    return mArbre.BanqueExiste(sBanque);
}

int CBibliothequePresets::TailleCatalogue() {
    Garde v(mVerrou);
    return mCatalogue.iTaille;
}

// ---- Editing ----

char* CBibliothequePresets::ChangeTexte(eTexteCourant i, const char* s) {
    Garde v(mVerrou);
    // Only a text the records hold as written (CControleNoms): a "#", "!"
    // or line feed would break the information file's records, and a text
    // longer than its field is refused whole, never cut. A refused text
    // leaves the current one, which the caller gets back.
    SuitTextesDuCourant();
    if (CControleNoms::TexteStockable(s))
        CopieTexte(sTextes[i], s);
    return sTextes[i];
}

void CBibliothequePresets::SuitTextesDuCourant() {
    const ParamProgramme_3_0& p = mServices.ProgrammeCourant();
    if (IndexProgramme(p) == iProgrammeTextes) return;
    InfoPreset info;
    LitInfoBloc(info, p.mInfo);
    CopieInfoVersTextes(info);
}

char* CBibliothequePresets::RenommeProgramme(eTexteCourant i, const char* s) {
    Garde v(mVerrou);
    SuitTextesDuCourant();
    // A refused text leaves the current one and the program's own.
    if (!CControleNoms::TexteStockable(s)) return sTextes[i];
    CopieTexte(sTextes[i], s);
    ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
    NoteTextesTapes(prog, TextesTapes(prog) | 1u << i);
    InfoPreset& bloc = prog.mInfo;
    InfoPreset info;
    LitInfoBloc(info, bloc);
    CopieTexte(info.*kChampsTextes[i], sTextes[i]);
    EcritInfoBloc(bloc, info);
    return sTextes[i];
}

void CBibliothequePresets::CopieTextesVersInfo(InfoPreset& info) const {
    CopieTexte(info.sNomPreset, sTextes[kTexteNom]);
    CopieTexte(info.sNomBanque, sTextes[kTexteBanque]);
    CopieTexte(info.sNomAuteur, sTextes[kTexteAuteur]);
    CopieTexte(info.sNomProjet, sTextes[kTexteProjet]);
    CopieTexte(info.sNomGenre, sTextes[kTexteGenre]);
    CopieTexte(info.sNomType, sTextes[kTexteType]);
    CopieTexte(info.sNomFeeling, sTextes[kTexteFeeling]);
}

void CBibliothequePresets::CopieInfoVersTextes(const InfoPreset& info) {
    // Always the current program's information.
    iProgrammeTextes = IndexProgramme(mServices.ProgrammeCourant());
    CopieTexte(sTextes[kTexteNom], info.sNomPreset);
    CopieTexte(sTextes[kTexteBanque], info.sNomBanque);
    CopieTexte(sTextes[kTexteAuteur], info.sNomAuteur);
    CopieTexte(sTextes[kTexteProjet], info.sNomProjet);
    CopieTexte(sTextes[kTexteGenre], info.sNomGenre);
    CopieTexte(sTextes[kTexteType], info.sNomType);
    CopieTexte(sTextes[kTexteFeeling], info.sNomFeeling);
}

void CBibliothequePresets::SetNouveauPreset(int i) {
    Garde v(mVerrou);
    iNouveauPreset = i;
}

int CBibliothequePresets::GetNouveauPreset() {
    Garde v(mVerrou);
    return iNouveauPreset;
}

int CBibliothequePresets::NouveauPreset(int iReinit) {
    Garde v(mVerrou);
    iNouveauPreset = 1;
    const int r = EcriturePreset(iReinit);
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(1);
    return r;
}

int CBibliothequePresets::SupprimeFichiers(int iNumero) {
    return CPublicationPreset::Supprime(mDossiers.Utilisateur(), iNumero);
}

void CBibliothequePresets::ChargePlace(int s, int t, int p) {
    const int n = mArbre.SelectionPreset(s, t, p);
    mServices.ProgrammeCourant().mInfo.iNumeroPreset = n;
    LecturePreset(n);
    MiseAJourAffichePreset(1);
}

bool CBibliothequePresets::PresetMontreIntact(int iNumero) {
    const std::string& u = mDossiers.Utilisateur();
    if (!mCatalogue.EmpreinteIntacte(u, iNumero)) return false;
    // The face's own preset: as the program was loaded (as Save checks).
    const COriginePreset& origine = OrigineCourante();
    const InfoPreset& info = mServices.ProgrammeCourant().mInfo;
    return origine.Numero(info) != iNumero || origine.Confirmee(info, u);
}

int CBibliothequePresets::EffacePreset(int s, int t, int p) {
    Garde v(mVerrou);
    if (s < 0 || t < 0 || p < 0) return kEffaceRien;
    int r = kEffaceRien;
    CMarqueurModif::stChangements touches;
    const Preset* x = mArbre.PresetA(s, t, p);
    if (x != nullptr) {
        const InfoPreset e = mArbre.mListe[static_cast<std::size_t>(x->iIndexListe)];
        if (e.iUsine == 0 && mDossiers.UtilisateurPermis()) {
            touches.numeros.insert(e.iNumeroPreset);
            bool bPerime = false;
            {
                // The check and the deletion as one step for every writer
                // of the folder.
                CVerrouDossier verrou(mDossiers.Utilisateur());
                bPerime = !PresetMontreIntact(e.iNumeroPreset);
                if (!bPerime) r = SupprimeFichiers(e.iNumeroPreset) == 0 ? kEfface : kEffaceRien;
            }
            InitImageDisque();
            if (r != kEfface) {
                // Nothing deleted: the preset shown was deleted, replaced or
                // changed by another writer, or the folder refused the
                // deletion. The browser shows the library as it is now; the
                // program keeps its sound, its edits and its mark.
                MiseAJourIndexCourant(NumeroAffiche());
                MiseAJourAffichePreset(1);
                return bPerime ? kEffacePerime : kEffaceRien;
            }
            // Stay where the deleted preset was, as far as the new tree allows.
            if (t >= mArbre.iNbGroupes) t = 0;
            if (s >= mArbre.RetourneNombreGroupe(kNiveauBas, t)) s = 0;
            mArbre.iPlaceBas = s;
            mArbre.iPlaceHaut = t;
            mArbre.iPosition = 0;
            ChargePlace(s, t, 0);
        }
    }
    IndiqueModificationDisque(&touches);
    return r;
}

int CBibliothequePresets::RefusEffaceBanque(int iNiveau, int iGroupe) {
    Garde v(mVerrou);
    int iDebut = 0, iNombre = 0;
    if (iGroupe < 0 || !mArbre.Serie(iNiveau, iGroupe, iDebut, iNombre)) return kGroupeAbsent;
    const int iFin = std::min(iDebut + iNombre, static_cast<int>(mArbre.mListe.size()));
    for (int i = iDebut; i < iFin; ++i)
        if (mArbre.mListe[static_cast<std::size_t>(i)].iUsine == 0) return 0;
    return kSansPresetUtilisateur;
}

int CBibliothequePresets::EffaceBanque(int iNiveau, int iGroupe) {
    Garde v(mVerrou);
    // A group the browser does not hold, or of factory presets alone, has
    // nothing to delete: refused before anything is touched.
    if (const int iRefus = RefusEffaceBanque(iNiveau, iGroupe)) return iRefus;
    int iDebut = 0, iNombre = 0, iEfface = 0;
    mArbre.Serie(iNiveau, iGroupe, iDebut, iNombre);
    const int iFin = std::min(iDebut + iNombre, static_cast<int>(mArbre.mListe.size()));
    ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
    const int iPropre = OrigineCourante().Numero(prog.mInfo);
    bool bPropreEfface = false;
    CMarqueurModif::stChangements touches;
    if (mDossiers.UtilisateurPermis()) {
        CVerrouDossier verrou(mDossiers.Utilisateur());
        for (int i = iDebut; i < iFin; ++i) {
            const InfoPreset& e = mArbre.mListe[static_cast<std::size_t>(i)];
            if (e.iUsine != 0) continue;
            // A preset another writer stored, replaced or deleted since the
            // browser listed it is not the group's any more: left alone.
            if (!mCatalogue.EmpreinteIntacte(mDossiers.Utilisateur(), e.iNumeroPreset)) continue;
            if (SupprimeFichiers(e.iNumeroPreset) != 0) continue;
            touches.numeros.insert(e.iNumeroPreset);
            ++iEfface;
            bPropreEfface = bPropreEfface || e.iNumeroPreset == iPropre;
        }
    }
    InitImageDisque();
    // The program plays on as it is, with its edits. One whose preset went
    // with the group is no preset of the library any more: it claims none
    // (its next Save stores it as new under its own texts, and says why),
    // and its face shows it modified.
    if (bPropreEfface) {
        InfoPreset info;
        LitInfoBloc(info, prog.mInfo);
        CopieInfoVersTextes(info);
        OrigineCourante().Oublie();
        NoteSansPreset(prog, info.iNumeroPreset, kPresetEfface);
        iNumeroEfface[IndexProgramme(prog)] = info.iNumeroPreset;
        __atomic_store_n(&prog.mParametres.iModifie, 1, __ATOMIC_RELAXED);
        mServices.Recrit(&prog.mParametres.iModifie, sizeof prog.mParametres.iModifie);
    }
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(1);
    IndiqueModificationDisque(&touches);
    return iEfface;
}

int CBibliothequePresets::ChangeAllNomGroupe(int iNiveau, const char* sNom) {
    Garde v(mVerrou);
    iIgnoresRenommage = 0;
    iRenommesStockesAilleurs = 0;
    iPourquoiRienRenomme = kRenommageTexteRefuse;
    if (sNom == nullptr || sNom[0] == 0 || !CControleNoms::TexteStockable(sNom)) return 0;
    char sNouveau[kLongueurTexte + 1];
    CopieTexte(sNouveau, sNom);
    const bool bHaut = iNiveau == kNiveauHaut;
    const int iChamp = bHaut ? mArbre.iChampHaut : mArbre.iChampBas;
    InfoPreset& courant = mServices.ProgrammeCourant().mInfo;
    const char* pAncien = CArbrePresets::Champ(courant, iChamp);
    iPourquoiRienRenomme = pAncien == nullptr ? kRenommageSansChamp : kRenommageSansDossier;
    if (pAncien == nullptr || !mDossiers.UtilisateurPermis()) return 0;
    char sAncien[64];
    CopieTexte(sAncien, pAncien);
    // The runs of the scope's groups, taken before any file changes.
    std::vector<int> numeros;
    auto ajouteSerie = [&](int iDebut, int iNombre) {
        for (int i = iDebut; i < iDebut + iNombre && i < static_cast<int>(mArbre.mListe.size()); ++i)
            if (mArbre.mListe[static_cast<std::size_t>(i)].iUsine == 0)
                numeros.push_back(mArbre.mListe[static_cast<std::size_t>(i)].iNumeroPreset);
    };
    if (bHaut) {
        for (const auto& g : mArbre.mArbre) {
            int d, k;
            if (mArbre.Serie(kNiveauHaut, g.first, d, k)) ajouteSerie(d, k);
        }
    } else if (const Groupe2* g = mArbre.Groupe(mArbre.iPlaceHaut)) {
        for (const auto& sg : g->mGroupes) {
            int d, k;
            if (mArbre.Serie(kNiveauBas, sg.first, d, k)) ajouteSerie(d, k);
        }
    }
    iPourquoiRienRenomme = numeros.empty() ? kRenommageSansPresetUtilisateur : kRenommageSansPorteur;
    // The current program's own preset, unchanged until now, stays its own
    // once renamed here.
    COriginePreset& origine = OrigineCourante();
    const std::string& u = mDossiers.Utilisateur();
    int iEcrits = 0;
    int iRevisionCourant = -1;  // the program's own preset's revision, once rewritten
    {
        // Each check and rewrite, and the program's new origin, as one step
        // for every writer of the folder (as a Delete).
        CVerrouDossier verrou(u);
        const bool bOrigine = origine.Confirmee(courant, u);
        // What it took (what an edit is compared with) before the rename.
        const std::uint64_t iPrises = origine.ValeursPrises(courant);
        for (int iNumero : numeros) {
            const bool bIntacte = mCatalogue.EmpreinteIntacte(u, iNumero);
            InfoPreset info;
            int iRevision = 0;
            // The text on disk decides, not the catalogue's copy.
            const bool bLue = CFichierInformation::LectureInformationPreset(iNumero, &info, u, &iRevision) == 0;
            char* pChamp = bLue ? CArbrePresets::Champ(info, iChamp) : nullptr;
            const bool bTient = pChamp != nullptr && std::strncmp(pChamp, sAncien, 64) == 0;
            // A preset another writer replaced or deleted since the browser
            // listed it, or whose text there changed, is not the group's any
            // more: left alone (and counted, so that the musician is told).
            // One only stored again (the same preset, its stamp, still in
            // the group) is renamed: a store elsewhere never takes a preset
            // out of a rename.
            if (!bIntacte) {
                const auto itListe = mCatalogue.mCatalogue.find(iNumero);
                const bool bMeme = bLue && itListe != mCatalogue.mCatalogue.end() && itListe->second.iIdentite > 0 &&
                                   itListe->second.iIdentite == info.iIdentite;
                if (!bMeme || !bTient) {
                    ++iIgnoresRenommage;
                    continue;
                }
                // Renamed with its group, and said so.
                ++iRenommesStockesAilleurs;
            }
            if (!bTient) continue;
            std::memset(pChamp, 0, 64);
            std::memcpy(pChamp, sNouveau, std::strlen(sNouveau));
            // A rename keeps the preset's revision (its values are the same:
            // a program loaded from it is still it); a preset no store of
            // this version revised yet takes the one its date stands for
            // before the rename restamps it, so that a project an older
            // version saved on it no longer leans on the day's date and is
            // still it.
            if (iRevision == 0) iRevision = CFichierInformation::RevisionDeDate(info.sDateModification);
            if (CFichierInformation::EcritureInformationPreset(u, info, iRevision) == 0) {
                CMarqueurModif::stChangements c;
                c.numeros.insert(iNumero);
                EcritMarqueur(&c);
                ++iEcrits;
                if (iNumero == courant.iNumeroPreset) iRevisionCourant = iRevision;
            }
        }
        // The program takes its preset's new text only while it is that
        // preset as the folder held it (number and stamp): a program whose
        // number another writer reused, or that claims no preset, keeps its
        // own texts. It takes the renamed text alone, with the marks the
        // rewrite gave the file: its name and every text the musician typed
        // (a renamed one included) stay as they are.
        InfoPreset info;
        if (iEcrits > 0 && bOrigine &&
            CFichierInformation::LectureInformationPreset(courant.iNumeroPreset, &info, u) == 0) {
            ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
            // Whether it held what it took until now (before its text changes).
            const bool bSansEcart = iPrises != 0 && EmpreinteValeurs(prog) == iPrises;
            InfoPreset bloc;
            LitInfoBloc(bloc, courant);
            bloc.iUsine = 0;
            bloc.iIdentite = info.iIdentite;
            std::memcpy(bloc.sDateCreation, info.sDateCreation, sizeof bloc.sDateCreation);
            std::memcpy(bloc.sDateModification, info.sDateModification, sizeof bloc.sDateModification);
            const int iTexte = TexteDuChamp(iChamp);
            const bool bPrend =
                iRevisionCourant >= 0 && iTexte < kNbTextes && (TextesTapes(prog) & (1u << iTexte)) == 0;
            if (bPrend) CopieTexte(bloc.*kChampsTextes[iTexte], info.*kChampsTextes[iTexte]);
            EcritInfoBloc(courant, bloc);
            int& iRevisionProgramme = prog.mParametres.iRevision;
            if (iRevisionCourant > 0) __atomic_store_n(&iRevisionProgramme, iRevisionCourant, __ATOMIC_RELAXED);
            // The current text with it: a later store keeps the new value.
            SuitTextesDuCourant();
            if (bPrend) CopieTexte(sTextes[iTexte], bloc.*kChampsTextes[iTexte]);
            origine.Note(courant.iNumeroPreset, courant.iNumeroPreset, u);
            // What an edit is compared with: what it took, its text renamed
            // with its preset's; for one edited since, its preset's files as
            // they are now (read at the next comparison).
            origine.NoteValeursPrises(bSansEcart ? EmpreinteValeurs(prog) : 0);
        }
    }
    // Presets left alone because another writer changed them: the browser
    // and the faces show the library as it is now, as after a rename.
    if (iEcrits > 0 || iIgnoresRenommage > 0) {
        if (iEcrits > 0) iPourquoiRienRenomme = kRenommageFait;
        InitImageDisque();
        // The other program (A or B) on a renamed preset stays placed on it;
        // a program of a renamed preset stored elsewhere since (no longer
        // confirmed as it) still takes its new group: nothing brings back
        // the group renamed away.
        SuitRenommages();
        SuitGroupesDesFichiers();
        MiseAJourIndexCourant(NumeroAffiche());
        MiseAJourAffichePreset(1);
    }
    return iEcrits;
}

void CBibliothequePresets::ChangementUsine() {
    Garde v(mVerrou);
    // What the browser lists, nothing more: the program plays on with its
    // name, edits and mark (a factory one, while hidden, is ticked nowhere),
    // so that two switches leave everything as it was.
    iAfficheUsine = iAfficheUsine ? 0 : 1;
    InitVecteurPresetTries();
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(1);
}

// ---- Value files ----

int CBibliothequePresets::PublieFichiers(int iNumero, const std::string& sInfo, const std::string& sValeurs, bool bEcrase) {
    const std::string& sDossier = mDossiers.Utilisateur();
    return bEcrase ? CPublicationPreset::Ecrase(sDossier, iNumero, sInfo, sValeurs)
                   : CPublicationPreset::Nouveau(sDossier, iNumero, sInfo, sValeurs);
}

int CBibliothequePresets::EcriturePreset(int iReinit) {
    Garde v(mVerrou);
    if (!mDossiers.UtilisateurPermis()) return 1;
    ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
    InfoPreset& info = prog.mInfo;
    // The texts stored are those of the program that shows: never those an
    // A/B switch left from the other program.
    SuitTextesDuCourant();
    // The program holds the rows the sequencer plays: the engine's owner
    // follows them into it (a recording among them).
    // What a failed store gives back: the program keeps its state.
    const ParamProgramme_3_0 progAvant = prog;
    // A store writes only over the user preset the program was loaded from,
    // and only while the folder still holds that preset's files as they
    // were loaded. A program that claims no preset (a factory one, one
    // marked new, a host's unknown one), or whose preset was deleted,
    // replaced or stored again by another instance meanwhile, is stored as
    // a new preset instead: the browser then shows it under its new number.
    // The check and the publication run under the folder's lock: a store
    // of another instance or process lands wholly before the check or
    // wholly after the publication, so two Saves of one preset at the same
    // instant never both write over it (the second one is stored as new).
    auto verrou = std::make_unique<CVerrouDossier>(mDossiers.Utilisateur());
    const CFichierInformation::stTirages tirages = CFichierInformation::Tirages();
    COriginePreset& origine = Origine(prog);
    const int iOrigine = origine.Numero(info);
    const bool bPerime = iNouveauPreset == 0 && iOrigine >= CCataloguePresets::kPremierUtilisateur &&
                         !origine.Confirmee(info, mDossiers.Utilisateur());
    const bool bNouveau = iNouveauPreset != 0 || iOrigine < CCataloguePresets::kPremierUtilisateur || bPerime;
    // A Save that cannot write the loaded preset says why once it stored
    // the program as new: its preset gone or stored elsewhere meanwhile,
    // or what the program's identification found.
    int iRaison = kAvecPreset;
    if (bPerime)
        iRaison = CFichierInformation::NumeroLibre(mDossiers.Utilisateur(), iOrigine) ? kPresetEfface : kPresetChange;
    else if (bNouveau && iNouveauPreset == 0)
        iRaison = RaisonSansPreset(prog);
    if (!bNouveau) info.iNumeroPreset = iOrigine;
    // A program whose preset is gone is stored under its own texts: the
    // current texts may still be those of a place the browser no longer
    // holds (a deleted group's, a name kept for a later store).
    if (bPerime) CopieInfoVersTextes(info);
    // Over its own preset: its groups are the library's (a rename since,
    // here or in another instance, stays), unless the musician typed them.
    if (!bNouveau) PrendGroupesDuPreset(iOrigine);
    // The other program (A or B) that took the same preset as the folder
    // holds it follows this store.
    ParamProgramme_3_0& autre = AutreProgramme(prog);
    const bool bAutreSuit =
        !bNouveau && Origine(autre).Numero(autre.mInfo) == iOrigine && Origine(autre).MemePresetQue(origine);
    sNoteStockage.clear();
    // The catalogue entry a failed store gives back (an overwritten preset's).
    const bool bEntreeAvant = !bNouveau && mCatalogue.mCatalogue.count(iOrigine) != 0;
    const InfoPreset entreeAvant = bEntreeAvant ? mCatalogue.mCatalogue[iOrigine] : InfoPreset{};
    if (bNouveau) {
        const int n = AlloueNumero();
        if (n < 0) return 1;
        info.iNumeroPreset = n;
        if (iReinit) mServices.PresetDefault();
        info.iUsine = 0;
        CFichierInformation::DateDuJour(info.sDateCreation);
        CFichierInformation::DateDuJour(info.sDateModification);
        // A preset of its own: never the stamp of the one the program came
        // from (a host's program whose preset is gone keeps that one's).
        info.iIdentite = CFichierInformation::NouvelleIdentite();
        CopieTextesVersInfo(info);
        mCatalogue.mCatalogue[n] = info;
        EntreeChangee(n);
    }
    // Whatever is stored into the user folder is a user preset, and a
    // stamped one: a preset an older version stored takes its stamp at its
    // first store here (a project saved before then no longer claims it:
    // its next Save stores a new preset).
    info.iUsine = 0;
    if (info.iIdentite <= 0) info.iIdentite = CFichierInformation::NouvelleIdentite();
    // Every store is a new revision of the preset: a program loaded from it
    // before (another project's, this one reopened) is no longer it.
    const int iRevision =
        CFichierInformation::NouvelleRevision(__atomic_load_n(&prog.mParametres.iRevision, __ATOMIC_RELAXED));
    CFichierInformation::DateDuJour(iJour, iMois, iAnnee);
    const std::string sValeurs = CFichierValeurs::Rendu(prog, mServices);
    int r = 1;
    const bool bEcrase = !bNouveau;
    for (int iEssai = 0; iEssai < kEssaisNumero; ++iEssai) {
        CopieTextesVersInfo(info);
        auto it = mCatalogue.mCatalogue.find(info.iNumeroPreset);
        if (it == mCatalogue.mCatalogue.end()) mCatalogue.mCatalogue[info.iNumeroPreset] = info;
        else CopieTextesVersInfo(it->second);
        mCatalogue.iTaille = static_cast<int>(mCatalogue.mCatalogue.size());
        EntreeChangee(info.iNumeroPreset);
        mArbre.MiseAJourIndexCourant(info.iNumeroPreset);
        CFichierInformation::DateDuJour(info.sDateModification);
        // What program changes load from here on: the preset as its files
        // will hold it (a change made meanwhile plays what is stored, and
        // nothing is loaded again once the files are out; a store that
        // fails is read back from the folder).
        const std::string sInfo = CFichierInformation::Rendu(info, iRevision);
        if (!mServices.AnnonceStockage(info.iNumeroPreset, sInfo, sValeurs)) {
            CFichierInformation::RendTirages(tirages);
            r = 1;
            break;
        }
        // A new number is given before anything of it is published: the
        // library's mark rises first (a mark that cannot be written stops
        // the store, nothing else written).
        if (bNouveau && NoteNumeroDonne(info.iNumeroPreset) != 0) {
            r = 1;
            break;
        }
        r = PublieFichiers(info.iNumeroPreset, sInfo, sValeurs, bEcrase);
        // Nothing of a store that failed stays: the mark as it was.
        if (bNouveau && r == 1) RendNumeroDonne();
        if (r != 2) break;
        // Another instance published this number meanwhile: the next one.
        mCatalogue.mCatalogue.erase(info.iNumeroPreset);
        EntreeChangee(info.iNumeroPreset);
        mCatalogue.mPris.insert(info.iNumeroPreset);
        const int n = AlloueNumero();
        if (n < 0) {
            r = 1;
            break;
        }
        info.iNumeroPreset = n;
        r = 1;
    }
    // What the program and the browser now hold of the folder: the files as
    // published, before another writer may change them.
    if (r == 0) {
        __atomic_store_n(&prog.mParametres.iRevision, iRevision, __ATOMIC_RELAXED);
        origine.Note(info.iNumeroPreset, info.iNumeroPreset, mDossiers.Utilisateur());
        origine.NoteValeursPrises(EmpreinteValeurs(prog));
        mCatalogue.NoteEmpreinte(mDossiers.Utilisateur(), info.iNumeroPreset);
        NoteSansPreset(prog, info.iNumeroPreset, kAvecPreset);
        NoteTextesTapes(prog, 0);
        if (bAutreSuit) SuitStockage(autre, origine, info, iRevision);
    }
    verrou.reset();
    if (bNouveau) {
        mServices.ChangeStyleComposant(kTagSauvegarde, kStyleUtilisateur);
        mServices.MiseAjourComposantGraphique(kTagSauvegarde, 0.0f);
    }
    if (r == 0) {
        IndiqueModificationPreset(info.iNumeroPreset);
        // Told by the caller; a status never becomes part of the name.
        if (iRaison != kAvecPreset) {
            char sNom[sizeof info.sNomPreset + 1] = {};
            std::memcpy(sNom, info.sNomPreset, sizeof info.sNomPreset);
            sNoteStockage = "Saved as new preset " + std::to_string(info.iNumeroPreset) + " \"" + sNom +
                            "\": " + TexteSansPreset(iRaison);
        }
        InfoPreset& entree = mCatalogue.mCatalogue[info.iNumeroPreset];
        std::memcpy(entree.sDateModification, info.sDateModification, sizeof entree.sDateModification);
        entree.iIdentite = info.iIdentite;
        mCatalogue.Change();
        if (InfoPreset* e = mArbre.ResoutModifiable(mArbre.iPlaceBas, mArbre.iPlaceHaut, mArbre.iPosition))
            if (e->iNumeroPreset == info.iNumeroPreset)
                std::memcpy(e->sDateModification, info.sDateModification, sizeof e->sDateModification);
        EffaceMarques(prog);
        // The stored program's marks, as written, for what plays.
        mServices.Recrit(&prog.mParametres.iModifie, 2 * sizeof prog.mParametres.iModifie);
        mServices.MiseAjourComposantGraphique(kTagModifie, 0.0f);
    } else {
        // Nothing changed on disk: the catalogue and the program's
        // information go back to what they were.
        mCatalogue.mCatalogue.erase(info.iNumeroPreset);
        if (bEntreeAvant) mCatalogue.mCatalogue[entreeAvant.iNumeroPreset] = entreeAvant;
        mCatalogue.Change();
        mCatalogue.iTaille = static_cast<int>(mCatalogue.mCatalogue.size());
        prog = progAvant;
        InitVecteurPresetTries();
        MiseAJourIndexCourant(NumeroAffiche());
        r = 1;
    }
    MiseAJourAffichePreset(1);
    if (iReinit && r == 0) {
        mServices.SetNumeroProgrammeCourant(-1);
        mServices.SetReprogrammation(1);
        mServices.setProgram(0);
    }
    mServices.updateDisplay();
    return r;
}

void CBibliothequePresets::PrendGroupesDuPreset(int iNumero) {
    InfoPreset lu;
    if (CFichierInformation::LectureInformationPreset(iNumero, &lu, mDossiers.Utilisateur()) != 0) return;
    const unsigned iTapes = TextesTapes(mServices.ProgrammeCourant());
    for (int i = 0; i < kNbTextes; ++i)
        if (i != kTexteNom && (iTapes & (1u << i)) == 0) CopieTexte(sTextes[i], lu.*kChampsTextes[i]);
}

void CBibliothequePresets::SuitStockage(ParamProgramme_3_0& autre, const COriginePreset& origine, const InfoPreset& info,
                                        int iRevision) {
    // The marks the store gave the preset (its texts stay the program's own).
    InfoPreset a;
    LitInfoBloc(a, autre.mInfo);
    a.iIdentite = info.iIdentite;
    a.iUsine = 0;
    std::memcpy(a.sDateCreation, info.sDateCreation, sizeof a.sDateCreation);
    std::memcpy(a.sDateModification, info.sDateModification, sizeof a.sDateModification);
    EcritInfoBloc(autre.mInfo, a);
    __atomic_store_n(&autre.mParametres.iRevision, iRevision, __ATOMIC_RELAXED);
    Origine(autre) = origine;
    NoteSansPreset(autre, info.iNumeroPreset, kAvecPreset);
    // "*" exactly where it differs from what was written.
    const int iMarque = EmpreinteValeurs(autre) != origine.ValeursPrises(info) ? 1 : 0;
    __atomic_store_n(&autre.mParametres.iModifie, iMarque, __ATOMIC_RELAXED);
    __atomic_store_n(&autre.mParametres.iModifieAffiche, iMarque, __ATOMIC_RELAXED);
    mServices.Recrit(&autre.mParametres.iModifie, 2 * sizeof autre.mParametres.iModifie);
}

const char* CBibliothequePresets::TexteSansPreset(int iRaison) {
    // By eSansPreset, from kPresetEfface on.
    static constexpr const char* kTextes[] = {
        "the preset it came from was deleted",
        "the preset it came from was changed elsewhere",
        "the preset it came from was saved from another project since (this project is from an earlier version)",
        "the library holds no preset it came from",
        "the project's program was corrected when it was loaded",
        "the program was not loaded from a preset of the library",
    };
    static_assert(sizeof kTextes / sizeof kTextes[0] == kSansOrigine - kPresetEfface + 1, "one text per reason");
    return iRaison >= kPresetEfface && iRaison <= kSansOrigine ? kTextes[iRaison - kPresetEfface] : "";
}

std::string CBibliothequePresets::CheminPreset(int iNumero, const char* sExtension) {
    Garde v(mVerrou);
    return CFichierInformation::NomFichier(Dossier(iNumero), iNumero, sExtension);
}

int CBibliothequePresets::LitInformation(int iNumero, InfoPreset& info, bool& bEmbarque, int& iRevision,
                                         std::uint64_t* pEmpreinte) {
    iRevision = 0;
    std::uint64_t iEmpreinte = 0;
    int iInfo = 1;
    if (const CCataloguePresets::stLecture* l = mCatalogue.LectureIntacte(Dossier(iNumero), iNumero)) {
        info = l->mInfo;
        iRevision = l->iRevision;
        iEmpreinte = l->iEmpreinteInfo;
        iInfo = 0;
    } else {
        iInfo = CFichierInformation::LectureInformationPreset(iNumero, &info, Dossier(iNumero), &iRevision, &iEmpreinte);
    }
    bEmbarque = iInfo == 1 && iNumero == 0 && mDossiers.UsineNonEcrite() && InfoEmbarquee(&info);
    if (bEmbarque) {
        iRevision = 0;
        iEmpreinte = 0;
    }
    if (pEmpreinte != nullptr) *pEmpreinte = iEmpreinte;
    // The folder decides the kind: a file in the user folder flagged
    // factory by hand is a user preset.
    info.iUsine = iNumero < CCataloguePresets::kPremierUtilisateur ? 1 : 0;
    return bEmbarque ? 0 : iInfo;
}

std::FILE* CBibliothequePresets::OuvreValeurs(int iNumero, bool bEmbarque, stIdentiteFichier* pIdentite, bool bRetient) {
    if (pIdentite != nullptr) *pIdentite = stIdentiteFichier();
    if (bEmbarque) return OuvreEmbarque("preset0000.prt");
    const std::string sChemin = CheminPreset(iNumero, ".prt");
    const stIdentiteFichier i = stIdentiteFichier::DuChemin(sChemin);
    if (mDernieresValeurs.iNumero != iNumero || !i.Present() || i != mDernieresValeurs.mIdentite) {
        std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin);
        if (f == nullptr) return nullptr;
        stValeursLues l;
        l.iNumero = iNumero;
        struct stat st {};
        l.mIdentite = ::fstat(::fileno(f), &st) == 0 ? stIdentiteFichier::De(st) : stIdentiteFichier();
        if (!bRetient) {
            if (pIdentite != nullptr) *pIdentite = l.mIdentite;
            return f;
        }
        char t[4096];
        std::size_t n;
        while ((n = std::fread(t, 1, sizeof t, f)) > 0) l.sOctets.append(t, n);
        std::fclose(f);
        mDernieresValeurs = std::move(l);
    }
    if (pIdentite != nullptr) *pIdentite = mDernieresValeurs.mIdentite;
    return CSyntaxeRecords::OuvreMemoire(mDernieresValeurs.sOctets);
}

int CBibliothequePresets::LectureImagePreset(int iNumero, ParamProgramme_3_0& programme, COriginePreset& origine) {
    Garde v(mVerrou);
    InfoPreset info;
    bool bEmbarque = false;
    int iRevision = 0;
    std::uint64_t iEmpreinteInfo = 0;
    if (LitInformation(iNumero, info, bEmbarque, iRevision, &iEmpreinteInfo) != 0) return 1;
    // A picture's read leaves the value file a load kept (the program's own).
    stIdentiteFichier identite;
    std::FILE* f = OuvreValeurs(iNumero, bEmbarque, &identite, false);
    if (f == nullptr) return 1;
    Image(iNumero, info, iRevision, iEmpreinteInfo, bEmbarque, f, identite, programme, origine);
    std::fclose(f);
    return 0;
}

int CBibliothequePresets::ImageAnnoncee(int iNumero, const std::string& sInfo, const std::string& sValeurs,
                                        ParamProgramme_3_0& programme, COriginePreset& origine) {
    Garde v(mVerrou);
    std::FILE* fInfo = CSyntaxeRecords::OuvreMemoire(sInfo);
    if (fInfo == nullptr) return 1;
    // Read as LitInformation reads the published file: its bytes'
    // fingerprint, then its records.
    const std::uint64_t iEmpreinteInfo = COriginePreset::EmpreinteFlux(fInfo);
    std::rewind(fInfo);
    InfoPreset info;
    int iRevision = 0;
    const int r = CFichierInformation::LectureInformationFlux(fInfo, iNumero, &info, nullptr, &iRevision);
    std::fclose(fInfo);
    if (r != 0) return 1;
    info.iUsine = iNumero < CCataloguePresets::kPremierUtilisateur ? 1 : 0;
    std::FILE* f = CSyntaxeRecords::OuvreMemoire(sValeurs);
    if (f == nullptr) return 1;
    // No identity yet: the folder's stamp of the files once published is
    // another, so the next picture reads them again.
    Image(iNumero, info, iRevision, iEmpreinteInfo, false, f, stIdentiteFichier(), programme, origine);
    std::fclose(f);
    return 0;
}

void CBibliothequePresets::Image(int iNumero, const InfoPreset& info, int iRevision, std::uint64_t iEmpreinteInfo,
                                 bool bEmbarque, std::FILE* f, const stIdentiteFichier& identite,
                                 ParamProgramme_3_0& programme, COriginePreset& origine) {
    programme.mInfo = info;
    programme.mParametres.iRevision = iRevision;
    CFichierValeurs::LitEnregistrements(f, &programme, 1);
    // The files as read here are what a program applied from this picture
    // was loaded from: a later store of them is found out by Save.
    if (bEmbarque) origine.Oublie();
    else origine.Note(iNumero, iNumero, info, iRevision, iEmpreinteInfo, f, identite);
    EffaceMarques(programme);
    // A program loaded from it has typed nothing yet.
    NoteTextesTapes(programme, 0);
    if (fMarqueEcartsAnnexes) fMarqueEcartsAnnexes(programme);
    origine.NoteValeursPrises(EmpreinteValeurs(programme));
}

void CBibliothequePresets::SuitProgrammeApplique(int s, int t, int p, ParamProgramme_3_0& programme,
                                                 const COriginePreset& origine) {
    Garde v(mVerrou);
    // The caller decided that the program is still the one applied (no
    // load or store of it since, by its counts).
    OrigineCourante() = origine;
    NoteSansPreset(mServices.ProgrammeCourant(), programme.mInfo.iNumeroPreset, kAvecPreset);
    // The load cleared the typed texts' marks where it played, in its order
    // with the typing: a text typed since keeps its mark and stays current.
    // What the program took: the picture's preset with what the load kept.
    OrigineCourante().NoteValeursPrises(EmpreinteValeurs(programme));
    mArbre.iPlaceBas = s;
    mArbre.iPlaceHaut = t;
    mArbre.iPosition = p;
    iGroupeProgrammeBas = s;
    iGroupeProgrammeHaut = t;
    CFichierInformation::DateDuJour(iJour, iMois, iAnnee);
    InfoPreset infoProgramme;
    LitInfoBloc(infoProgramme, mServices.ProgrammeCourant().mInfo);
    CopieInfoVersTextes(infoProgramme);
    if (fRafraichitCataloguesAnnexes) fRafraichitCataloguesAnnexes(programme);
    mServices.MiseAjourComposantGraphique(kTagPresetMatrice, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagPresetSequencer, 0.0f);
    mServices.MiseAjourMenuPresetMatrice();
    mServices.MiseAjourMenuPresetSequencer();
    mServices.ChangeStyleComposant(kTagSauvegarde, programme.mInfo.iUsine == 1 ? kStyleUsine : kStyleUtilisateur);
    mServices.ChangeStyleComposant(kTagPresetSequencer, 0);
    mServices.MiseAjourComposantGraphique(kTagMenuInfo1, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagMenuInfo2, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagModifie, 0.0f);
    mServices.MiseAjourMenuPreset();
    mServices.updateDisplay();
}

int CBibliothequePresets::LecturePreset(int iNumero) {
    Garde v(mVerrou);
    mServices.SetChargementProgramme(1);
    InfoPreset info;
    bool bEmbarque = false;
    int iRevision = 0;
    std::uint64_t iEmpreinteInfo = 0;
    const int iInfo = LitInformation(iNumero, info, bEmbarque, iRevision, &iEmpreinteInfo);
    // The value file is opened before anything changes: a preset whose
    // values cannot be read is not taken as that preset (the program keeps
    // its sound, its name and what it was loaded from, so a store never
    // writes that sound under the unreadable preset's number), and the
    // browser goes back to the program's own place.
    stIdentiteFichier identite;
    std::FILE* f = iInfo != 0 ? nullptr : OuvreValeurs(iNumero, bEmbarque, &identite);
    if (f == nullptr) {
        if (iInfo == 0) MarqueEntree(iNumero, kSuffixeIllisible);
        MiseAJourIndexCourant(NumeroAffiche());
        mServices.SetChargementProgramme(0);
        return 1;
    }
    ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
    mServices.Recrit(&prog, sizeof prog);
    EcritInfoBloc(prog.mInfo, info);
    NoteSansPreset(prog, iNumero, kAvecPreset);
    NoteTextesTapes(prog, 0);
    CFichierInformation::DateDuJour(iJour, iMois, iAnnee);
    CopieInfoVersTextes(info);
    mServices.NoteOnOff(-1, 0, 0);
    mServices.PresetDefault();
    CFichierValeurs::LitEnregistrements(f, &prog, mServices.GetGuiSuitPreset());
    // The mark the program carries with its information: its preset's
    // revision as loaded.
    __atomic_store_n(&prog.mParametres.iRevision, iRevision, __ATOMIC_RELAXED);
    // What the program now is: this preset, as the bytes just read.
    if (bEmbarque) Origine(prog).Oublie();
    else Origine(prog).Note(iNumero, iNumero, info, iRevision, iEmpreinteInfo, f, identite);
    std::fclose(f);
    mServices.SetNumeroProgrammeCourant(-1);
    mServices.SetAppelDirect(1);
    mServices.SetReprogrammation(1);
    mServices.setProgram(0);
    if (fRafraichitCataloguesAnnexes) fRafraichitCataloguesAnnexes(prog);
    mServices.MiseAjourComposantGraphique(kTagPresetMatrice, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagPresetSequencer, 0.0f);
    mServices.MiseAjourMenuPresetMatrice();
    mServices.MiseAjourMenuPresetSequencer();
    mServices.SetBypass(0);
    mServices.ChangeStyleComposant(kTagSauvegarde, prog.mInfo.iUsine == 1 ? kStyleUsine : kStyleUtilisateur);
    mServices.ChangeStyleComposant(kTagPresetSequencer, 0);
    EffaceMarques(prog);
    if (fMarqueEcartsAnnexes) fMarqueEcartsAnnexes(prog);
    Origine(prog).NoteValeursPrises(EmpreinteValeurs(prog));
    mServices.updateDisplay();
    return 0;
}

std::uint64_t CBibliothequePresets::EmpreinteValeurs(const ParamProgramme_3_0& programme) {
    // What a preset's files hold of the program (CEcartPreset, the one rule).
    return CEcartPreset::Empreinte(programme, mServices);
}

void CBibliothequePresets::NoteValeursPrises(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& valeurs) {
    Garde v(mVerrou);
    COriginePreset& origine = Origine(programme);
    if (origine.Numero(valeurs.mInfo) >= 0) origine.NoteValeursPrises(EmpreinteValeurs(valeurs));
}

std::uint64_t CBibliothequePresets::ValeursPrises(const ParamProgramme_3_0& programme) {
    Garde v(mVerrou);
    return Origine(programme).ValeursPrises(programme.mInfo);
}

bool CBibliothequePresets::PrendValeursDuPreset(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& valeurs) {
    Garde v(mVerrou);
    COriginePreset& origine = Origine(programme);
    const int n = origine.Numero(programme.mInfo);
    if (n < 0) return false;
    if (origine.ValeursPrises(programme.mInfo) != 0) return true;
    // From the default values, as a load reads a preset's files over them
    // (a copy under the table's lock: a state loaded meanwhile refills it).
    const std::unique_ptr<ParamProgramme_3_0> pPreset(new ParamProgramme_3_0());
    mServices.CopieValeursDefaut(*pPreset);
    COriginePreset lue;
    if (LectureImagePreset(n, *pPreset, lue) != 0) return false;
    // The group texts it carries and the musician did not type are what it
    // took (a group renamed in the library since is no edit: its Save
    // takes the new name); one typed differs from the file.
    const unsigned iTapes = TextesTapes(valeurs);
    for (int i = 0; i < kNbTextes; ++i)
        if (i != kTexteNom && (iTapes & (1u << i)) == 0)
            CopieTexte(pPreset->mInfo.*kChampsTextes[i], valeurs.mInfo.*kChampsTextes[i]);
    // What a load keeps of the program: its global tune (a value file's is
    // never read).
    for (int i = 0; i <= kIndexMaxFloat; ++i) {
        char sCle[CSyntaxeRecords::kTailleTampon];
        float f = 0.0f;
        if (CFichierValeurs::GetNomParametre(&valeurs, sCle, &f, i) != 1 || std::strcmp(sCle, "GLOBAL_TUNE") != 0) continue;
        if (float* d = FloatParIndex(*pPreset, i)) *d = f;
    }
    origine.NoteValeursPrises(EmpreinteValeurs(*pPreset));
    return true;
}

int CBibliothequePresets::EcartProgramme(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& valeurs) {
    Garde v(mVerrou);
    const std::uint64_t iPrises = Origine(programme).ValeursPrises(valeurs.mInfo);
    if (iPrises == 0) return -1;
    return EmpreinteValeurs(valeurs) != iPrises ? 1 : 0;
}

float CBibliothequePresets::LectureVersionPreset(int iNumero) {
    Garde v(mVerrou);
    const std::string& sDossier = iNumero <= 999 ? mDossiers.Usine() : mDossiers.Utilisateur();
    return CFichierValeurs::LectureVersionPreset(CFichierInformation::NomFichier(sDossier, iNumero, ".prt"));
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

// ---- Selection ----

void CBibliothequePresets::ChangePreset(int p) {
    Garde v(mVerrou);
    mArbre.iPosition = p;
    const int n = SelectionPreset(mArbre.iPlaceBas, mArbre.iPlaceHaut, p);
    if (n >= 0) LecturePreset(n);
    mServices.MiseAjourComposantGraphique(kTagModifie, 0.0f);
    MiseAJourAffichePreset(0);
}

void CBibliothequePresets::ChangeGroupePreset(int s, int t, int p) {
    Garde v(mVerrou);
    // A negative top-level index is the current one; a negative
    // second-level index or position is 0.
    if (t < 0) t = mArbre.iPlaceHaut;
    if (t >= mArbre.iNbGroupes) t = mArbre.iNbGroupes - 1;
    const int n = mArbre.RetourneNombreGroupe(kNiveauBas, t);
    if (s < 0) s = 0;
    if (s >= n) s = n > 0 ? s % n : 0;
    mArbre.iPlaceBas = s;
    mArbre.iPlaceHaut = t;
    const int m = mArbre.RetourneNombrePreset(kNiveauBas, s, t);
    if (p < 0) p = 0;
    if (p >= m) p = m > 0 ? p % m : 0;
    iGroupeProgrammeBas = s;
    iGroupeProgrammeHaut = t;
    mArbre.iPosition = p;
    const int iNumero = SelectionPreset(s, t, p);
    if (iNumero >= 0) LecturePreset(iNumero);
    mServices.MiseAjourComposantGraphique(kTagMenuInfo1, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagMenuInfo2, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagModifie, 0.0f);
    mServices.MiseAjourMenuPreset();
}

void CBibliothequePresets::GroupeProgramme(int& s, int& t) {
    Garde v(mVerrou);
    s = iGroupeProgrammeBas;
    t = iGroupeProgrammeHaut;
}

int CBibliothequePresets::checkName(const char* s, int iLongueur) { return CControleNoms::checkName(s, iLongueur); }

int CBibliothequePresets::checkNameBanque(const char* s, int iLongueur) {
    return CControleNoms::checkNameBanque(s, iLongueur);
}
