#include "presets/CBibliothequePetitsPresets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "presets/CBibliothequePresets.h"
#include "presets/CControleNoms.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichiersPetitsPresets.h"
#include "presets/CMarqueurModif.h"
#include "presets/CPublicationPreset.h"
#include "presets/CServicesPresets.h"
#include "presets/CServicesPresetsAnnexes.h"
#include "presets/CSyntaxeRecords.h"

namespace {

using Garde = CBibliothequePresets::tGarde;

constexpr int kTagMatrice = 204, kTagSequenceur = 205;
constexpr int kManquantsMax = 2;          // a third missing number in a row ends a scan
constexpr int kEssaisNumero = 4096;
constexpr int kLongueurNom = 63;
constexpr int kCompteurMax = 999999;      // a name's ".N" suffix saturates here
constexpr int kPasAleatoires = 45;
// The largest double below 1 and the floor of the random generator's state.
constexpr double kEtatMax = 1.0 - 1.0 / 9007199254740992.0;
constexpr double kEtatMin = 1e-16;

}  // namespace

CBibliothequePetitsPresets::CBibliothequePetitsPresets(eGenre genre, CBibliothequePresets& bibliotheque,
                                                       CServicesPresets& services, CServicesPresetsAnnexes& annexes)
    : iGenre(genre), mBibliotheque(bibliotheque), mServices(services), mAnnexes(annexes) {}

int CBibliothequePetitsPresets::LitNumero(const ParamProgramme_3_0& p) const {
    const ParamProgramme_1_0_Old& q = p.mParametres;
    return __atomic_load_n(iGenre == kMatrices ? &q.iNumPresetMatrice : &q.iNumPresetSequencer, __ATOMIC_RELAXED);
}

void CBibliothequePetitsPresets::PoseNumero(ParamProgramme_3_0& p, int n) const {
    ParamProgramme_1_0_Old& q = p.mParametres;
    int& iNumero = iGenre == kMatrices ? q.iNumPresetMatrice : q.iNumPresetSequencer;
    __atomic_store_n(&iNumero, n, __ATOMIC_RELAXED);
    // The owner of what plays takes it whatever it holds there.
    mServices.Recrit(&iNumero, sizeof iNumero);
}

void CBibliothequePetitsPresets::PoseMarques(ParamProgramme_3_0& p, int iValeur) const {
    ParamProgramme_1_0_Old& q = p.mParametres;
    for (int* m : {iGenre == kMatrices ? &q.iModifieMatrice : &q.iModifieSequencer,
                   iGenre == kMatrices ? &q.iModifieMatriceAffiche : &q.iModifieSequencerAffiche}) {
        __atomic_store_n(m, iValeur, __ATOMIC_RELAXED);
        mServices.Recrit(m, sizeof *m);
    }
}

void CBibliothequePetitsPresets::EffaceMarques(ParamProgramme_3_0& p) {
    OublieEcart(p);
    PoseMarques(p, 0);
}

void CBibliothequePetitsPresets::Defauts(ParamProgramme_3_0& p) {
    stMatricesFormat2& m = p.mParametres.zMatrices.m2;
    if (iGenre == kMatrices) {
        mAnnexes.DefaultMatriceSwitch(m.fSwitch);
        mAnnexes.DefaultMatriceSwitchSup(m.fSwitchSup);
        mAnnexes.DefaultMatriceSwitchTrigg(m.fSwitchTrigg);
    } else {
        float* lignes[kNbLignesSequenceur];
        for (int l = 0; l < kNbLignesSequenceur; ++l) lignes[l] = p.mParametres.fSequenceur[l];
        mAnnexes.DefaultSequencer(lignes);
        mAnnexes.DefaultMatriceSwitchSeqSup(m.fSwitchSeqSup);
        mAnnexes.DefaultMatriceSwitchSeqTrigg(m.fSwitchSeqTrigg);
    }
}

void CBibliothequePetitsPresets::Initiaux(ParamProgramme_3_0& p) {
    // "From init" starts from what the factory preset "Init" holds (program
    // Init's matrices or rows, the patch that sounds included), as choosing
    // that preset does; the bare default tables hold no pin and would
    // silence the program. Without a readable factory set: those tables.
    const std::unique_ptr<ParamProgramme_3_0> pLu(new ParamProgramme_3_0(p));
    if (LectureDans(0, *pLu) == 0) p = *pLu;
    else Defauts(p);
}

std::string CBibliothequePetitsPresets::DossierUsine() {
    Garde v(mBibliotheque.Verrou());
    const std::string s = mBibliotheque.Dossiers().Usine();
    return s.empty() ? s : s + (iGenre == kMatrices ? "Matrix/" : "Sequencer/");
}

std::string CBibliothequePetitsPresets::DossierUtilisateur() {
    Garde v(mBibliotheque.Verrou());
    const std::string s = mBibliotheque.Dossiers().Utilisateur();
    return s.empty() ? s : s + (iGenre == kMatrices ? "Matrix/" : "Sequencer/");
}

bool CBibliothequePetitsPresets::Permis() {
    // The one check of the library issue, for writers and both deleters.
    return mBibliotheque.Dossiers().UtilisateurPermis() && DossierUtilisateur().size() <= 200;
}

std::string CBibliothequePetitsPresets::Dossier(int iNumero) {
    return iNumero < NombreUsine() ? DossierUsine() : DossierUtilisateur();
}

void CBibliothequePetitsPresets::IndiqueModification(const CVerrouDossier& dossier) {
    // No program preset changed: the other instances read this library again, not that one.
    const CMarqueurModif::stChangements aucun;
    mBibliotheque.IndiqueModificationDisque(dossier, &aucun);
}

// ---- Catalogue ----

void CBibliothequePetitsPresets::Scan() {
    mCatalogue.clear();
    mPris.clear();
    mIdentitesInfo.clear();
    int iManquants = 0;
    for (int n = 0; n <= CFichierInformation::kNumeroMax; ++n) {
        InfoPreset info;
        const std::string sDossier = Dossier(n);
        stIdentiteFichier identite;
        int r = CFichierInformation::LectureInformationPreset(n, &info, sDossier, nullptr, nullptr, &identite);
        // A live information file counts only with its value file; a user
        // number that holds files but no preset is taken, not missing.
        if (r == 0 && !CFichierInformation::VerifieValeurs(sDossier, n)) r = 1;
        if (r == 1 && n >= NombreUsine() && !CFichierInformation::NumeroLibre(sDossier, n)) {
            mPris.insert(n);
            r = 2;
        }
        if (r == 0) {
            mCatalogue[n] = info;
            mIdentitesInfo[n] = identite;
            iManquants = 0;
        } else if (r == 2) {
            iManquants = 0;
        } else if (n >= NombreUsine() && ++iManquants > kManquantsMax) {
            // Missing factory numbers do not count toward the run.
            break;
        }
    }
    iTaille = static_cast<int>(mCatalogue.size());
}

void CBibliothequePetitsPresets::InitImageDisque() {
    Garde v(mBibliotheque.Verrou());
    Scan();
}

int CBibliothequePetitsPresets::RetourneNombrePreset() {
    Garde v(mBibliotheque.Verrou());
    return iTaille;
}

int CBibliothequePetitsPresets::RetournePresetCourant() {
    // The audio thread stores a MIDI program change's preset number as a
    // relaxed atomic, without the lock.
    return LitNumero(mServices.ProgrammeCourant());
}

int CBibliothequePetitsPresets::RetourneUsineCourant() {
    Garde v(mBibliotheque.Verrou());
    // Every number read from the factory folder: renaming one does nothing,
    // so a name typed for it goes to a user copy.
    return LitNumero(mServices.ProgrammeCourant()) < NombreUsine() ? 1 : 0;
}

char* CBibliothequePetitsPresets::RetourneNomPreset(char* s, int k) {
    Garde v(mBibliotheque.Verrou());
    if (s == nullptr || k < 0 || k >= iTaille) return s;
    const auto it = mCatalogue.find(k);
    const char* sNom = it == mCatalogue.end() ? "" : it->second.sNomPreset;
    const std::size_t n = strnlen(sNom, kLongueurNom);
    std::memcpy(s, sNom, n);
    s[n] = 0;
    return s;
}

std::map<int, InfoPreset> CBibliothequePetitsPresets::Catalogue() {
    Garde v(mBibliotheque.Verrou());
    return mCatalogue;
}

int CBibliothequePetitsPresets::NumeroLibre() {
    // Walk the numbers counting those the catalogue holds: one past the
    // number where the count reaches the entry count, or an earlier user
    // tombstone. Never below the factory count.
    // The numbers taken on disk without an entry count as used; a number
    // found taken joins them and the walk is made again.
    const std::string sUtilisateur = DossierUtilisateur();
    for (int iEssai = 0; iEssai < kEssaisNumero; ++iEssai) {
        const int iEntrees = static_cast<int>(mCatalogue.size() + mPris.size());
        int iCompte = 0;
        int iResultat = 0;
        for (int n = 0; n <= CFichierInformation::kNumeroMax; ++n) {
            const bool bUtilise = mCatalogue.count(n) != 0 || mPris.count(n) != 0;
            if (bUtilise) ++iCompte;
            if (iCompte >= iEntrees) {
                iResultat = n + 1;
                break;
            }
            if (n >= NombreUsine() && !bUtilise && CFichierInformation::ExisteInformationPreset(1, n, sUtilisateur) == 2) {
                iResultat = n;
                break;
            }
        }
        if (iResultat < NombreUsine()) iResultat = NombreUsine();
        if (iResultat > CFichierInformation::kNumeroMax) return -1;
        if (CFichierInformation::NumeroLibre(sUtilisateur, iResultat)) return iResultat;
        mPris.insert(iResultat);
    }
    return -1;
}

int CBibliothequePetitsPresets::RechercheNumeroLibre() {
    Garde v(mBibliotheque.Verrou());
    return NumeroLibre();
}

void CBibliothequePetitsPresets::RafraichitEntree(const ParamProgramme_3_0& programme) {
    Garde v(mBibliotheque.Verrou());
    const int n = LitNumero(programme);
    const auto it = mCatalogue.find(n);
    if (it == mCatalogue.end()) return;  // a lookup never adds an entry
    const std::string sDossier = Dossier(n);
    const auto lu = mIdentitesInfo.find(n);
    if (lu != mIdentitesInfo.end() && lu->second.Present() &&
        lu->second == stIdentiteFichier::DuChemin(CFichierInformation::NomFichier(sDossier, n, ".inf")))
        return;
    InfoPreset info;
    stIdentiteFichier identite;
    if (CFichierInformation::LectureInformationPreset(n, &info, sDossier, nullptr, nullptr, &identite) == 0) {
        it->second = info;
        mIdentitesInfo[n] = identite;
    }
}

// ---- Files ----

std::string CBibliothequePetitsPresets::CheminValeurs(int iNumero) {
    Garde v(mBibliotheque.Verrou());
    return CFichierInformation::NomFichier(Dossier(iNumero), iNumero, ".prt");
}

std::vector<int> CBibliothequePetitsPresets::NumerosParIndex() {
    Garde v(mBibliotheque.Verrou());
    std::vector<int> t(static_cast<std::size_t>(std::max(iTaille, 0)), 0);
    for (int k = 0; k < iTaille; ++k) {
        const auto it = mCatalogue.find(k);
        if (it != mCatalogue.end()) t[static_cast<std::size_t>(k)] = it->second.iNumeroPreset;
    }
    return t;
}

int CBibliothequePetitsPresets::LectureDans(int iNumero, ParamProgramme_3_0& p) {
    Garde v(mBibliotheque.Verrou());
    const std::string sChemin = CheminValeurs(iNumero);
    const stIdentiteFichier i = stIdentiteFichier::DuChemin(sChemin);
    auto it = mValeursLues.find(iNumero);
    if (it == mValeursLues.end() || !i.Present() || it->second.mIdentite != i) {
        // Read now, whole, then kept as long as the file keeps its identity.
        std::FILE* fDisque = CSyntaxeRecords::OuvreLecture(sChemin);
        if (fDisque == nullptr) {
            mValeursLues.erase(iNumero);
            return 1;
        }
        struct stat st {};
        stValeursLues l;
        l.mIdentite = ::fstat(::fileno(fDisque), &st) == 0 ? stIdentiteFichier::De(st) : stIdentiteFichier();
        char t[4096];
        std::size_t n;
        while ((n = std::fread(t, 1, sizeof t, fDisque)) > 0) l.sOctets.append(t, n);
        std::fclose(fDisque);
        it = mValeursLues.insert_or_assign(iNumero, std::move(l)).first;
    }
    std::FILE* f = CSyntaxeRecords::OuvreMemoire(it->second.sOctets);
    if (f == nullptr) return 1;
    Defauts(p);
    if (iGenre == kSequences) CFichiersPetitsPresets::LitSequenceur(f, p, mServices.GetGuiSuitPreset());
    else CFichiersPetitsPresets::LitMatrice(f, p);
    std::fclose(f);
    return 0;
}

int CBibliothequePetitsPresets::LecturePreset(int iNumero) {
    Garde v(mBibliotheque.Verrou());
    ParamProgramme_3_0& p = mServices.ProgrammeCourant();
    const bool bSequences = iGenre == kSequences;
    if (bSequences) mServices.SetChargementProgramme(1);
    // What the program holds before the read: a preset that holds the same
    // (the one the program ticks, unmodified) changes nothing, and is not
    // handed to the engine again (the rows sent again re-couple the
    // keyboard, which would cut the notes that sound).
    const std::unique_ptr<const ParamProgramme_3_0> pAvant(new ParamProgramme_3_0(p));
    if (LectureDans(iNumero, p) != 0) {
        PoseNumero(p, 0);
        OublieEcart(p);
        if (bSequences) mServices.SetChargementProgramme(0);
        return 1;
    }
    // The preset's part of the program rewritten whole.
    if (bSequences) mServices.Recrit(&p.mParametres.fSequenceur, sizeof p.mParametres.fSequenceur);
    // The matrix area up to the word of typed texts, which is the program's
    // texts' and which a matrix preset never changes.
    else mServices.Recrit(&p.mParametres.zMatrices, offsetof(stMatricesFormat2, iTextesTapes));
    const bool bChange = std::memcmp(pAvant.get(), &p, sizeof p) != 0;
    if (bChange && bSequences) {
        for (int iIndex : CFichiersPetitsPresets::sIndexReglagesSequenceur)
            mAnnexes.setParameter(iIndex, mAnnexes.getParameter(iIndex));
        for (int iIndex : {165, 163, 164}) mAnnexes.setParameter(iIndex, 0.0f);
    } else if (bChange) {
        for (int iIndex : {160, 161, 162}) mAnnexes.setParameter(iIndex, 0.0f);
    }
    EffaceMarques(p);
    if (bSequences) mServices.SetChargementProgramme(0);
    return 0;
}

int CBibliothequePetitsPresets::EcritureInformation(const char* sNom, int iNumero) {
    // The folder's lock before the library's (CBibliothequePresets::TenueEcrivain).
    const auto dossier = mBibliotheque.TenueEcrivain();
    Garde v(mBibliotheque.Verrou());
    if (!Permis() || sNom == nullptr || mBibliotheque.TenueRefusee(*dossier)) return 1;
    const std::string sFichier = CFichierInformation::NomFichier(DossierUtilisateur(), iNumero, ".inf");
    if (sFichier.empty()) return 1;
    if (CEcritureSure::Ecrit(sFichier, CFichiersPetitsPresets::RenduInformation(sNom, iNumero)) != CEcritureSure::kReussi)
        return 1;
    IndiqueModification(*dossier);
    return 0;
}

int CBibliothequePetitsPresets::Publie(const CVerrouDossier& dossier, int iNumero, const std::string& sInfo,
                                      const std::string& sValeurs, bool bNouveau) {
    if (mBibliotheque.TenueRefusee(dossier)) return 1;
    const std::string sDossier = DossierUtilisateur();
    return bNouveau ? CPublicationPreset::Nouveau(sDossier, iNumero, sInfo, sValeurs)
                    : CPublicationPreset::Ecrase(sDossier, iNumero, sInfo, sValeurs);
}

int CBibliothequePetitsPresets::EcriturePreset(int iReinit, int iNouveau) {
    // The folder's lock before the library's (CBibliothequePresets::TenueEcrivain).
    const auto dossier = mBibliotheque.TenueEcrivain();
    Garde v(mBibliotheque.Verrou());
    if (!Permis()) return 1;
    ParamProgramme_3_0& p = mServices.ProgrammeCourant();
    const int iNumeroAvant = LitNumero(p);
    // A lookup on a local record: a number without an entry reads as an
    // empty entry with number 0.
    const auto it = mCatalogue.find(iNumeroAvant);
    const InfoPreset entree = it != mCatalogue.end() ? it->second : InfoPreset{};
    int n = 0;
    char sNom[kLongueurNom + 1] = {};
    // The store is rendered from a copy: a failed one leaves the program as it was.
    ParamProgramme_3_0 copie = p;
    if (iNouveau) {
        n = NumeroLibre();
        if (n < 0) return 1;
        if (iReinit) Initiaux(copie);
    } else {
        n = entree.iNumeroPreset;
        if (n < NombreUsine()) return 1;  // factory numbers are never stored over
        std::memcpy(sNom, entree.sNomPreset, strnlen(entree.sNomPreset, kLongueurNom));
    }
    const std::string sValeurs = iGenre == kMatrices ? CFichiersPetitsPresets::RenduMatrice(copie)
                                                     : CFichiersPetitsPresets::RenduSequenceur(copie, mServices);
    int r = 1;
    for (int iEssai = 0; iEssai < kEssaisNumero; ++iEssai) {
        if (iNouveau) std::snprintf(sNom, sizeof sNom, "Preset%.4d", n);
        r = Publie(*dossier, n, CFichiersPetitsPresets::RenduInformation(sNom, n), sValeurs, iNouveau != 0);
        if (r != 2) break;
        // Another instance took the number meanwhile: it is taken, and the
        // rule gives the next one.
        mPris.insert(n);
        n = NumeroLibre();
        r = 1;
        if (n < 0) break;
    }
    if (r != 0) return 1;
    p = copie;
    IndiqueModification(*dossier);
    EffaceMarques(p);
    mServices.MiseAjourComposantGraphique(iGenre == kMatrices ? kTagMatrice : kTagSequenceur, 0.0f);
    if (iReinit) {
        if (iGenre == kMatrices)
            for (int i = 160; i <= 164; ++i) mAnnexes.setParameter(i, 0.0f);
        else
            mAnnexes.setParameter(165, 0.0f);
    }
    if (iNouveau) {
        Scan();
        PoseNumero(p, n);
    }
    return 0;
}

// ---- Editing ----

int CBibliothequePetitsPresets::NouveauPreset(int iReinit) {
    // The folder's lock before the library's (CBibliothequePresets::TenueEcrivain).
    const auto dossier = mBibliotheque.TenueEcrivain();
    Garde v(mBibliotheque.Verrou());
    const int r = EcriturePreset(iReinit, 1);
    if (iGenre == kMatrices) mServices.MiseAjourMenuPresetMatrice();
    else mServices.MiseAjourMenuPresetSequencer();
    mServices.MiseAjourComposantGraphique(iGenre == kMatrices ? kTagMatrice : kTagSequenceur, 0.0f);
    return r;
}
int CBibliothequePetitsPresets::Ecart(const ParamProgramme_3_0& programme) {
    Garde v(mBibliotheque.Verrou());
    const int k = LitNumero(programme);
    if (k < 0 || k >= iTaille) return -1;
    // The entry's files as ChangePreset loads them (an absent entry: 0).
    const auto it = mCatalogue.find(k);
    // The read changes only this library's part of the copy: any byte that
    // differs is a difference the load would make.
    const std::unique_ptr<ParamProgramme_3_0> pPreset(new ParamProgramme_3_0(programme));
    if (LectureDans(it == mCatalogue.end() ? 0 : it->second.iNumeroPreset, *pPreset) != 0) return -1;
    return std::memcmp(pPreset.get(), &programme, sizeof programme) != 0 ? 1 : 0;
}

void CBibliothequePetitsPresets::MarqueEcart(ParamProgramme_3_0& programme) {
    Garde v(mBibliotheque.Verrou());
    OublieEcart(programme);
    const int iEcart = Ecart(programme);
    if (iEcart < 0) return;
    PoseMarques(programme, iEcart);
}

void CBibliothequePetitsPresets::NoteEtatRestaure(int iPlace, const ParamProgramme_3_0& programme) {
    if (iPlace < 0 || iPlace >= kPlacesRestaurees) return;
    const int iMarque =
        iGenre == kMatrices ? programme.mParametres.iModifieMatrice : programme.mParametres.iModifieSequencer;
    // A stored mark already shows; an unreadable preset shows nothing more.
    const bool bEcart = iMarque == 0 && Ecart(programme) == 1;
    tEcartsRestaures[iPlace].store(bEcart ? &programme : nullptr, std::memory_order_release);
}

bool CBibliothequePetitsPresets::EcartRestaure(const ParamProgramme_3_0& programme) const {
    for (const auto& e : tEcartsRestaures)
        if (e.load(std::memory_order_acquire) == &programme) return true;
    return false;
}

void CBibliothequePetitsPresets::OublieEcart(const ParamProgramme_3_0& programme) {
    for (auto& e : tEcartsRestaures) {
        const ParamProgramme_3_0* p = &programme;
        e.compare_exchange_strong(p, nullptr, std::memory_order_acq_rel);
    }
}

void CBibliothequePetitsPresets::SuitCopie(const ParamProgramme_3_0& source, const ParamProgramme_3_0& copie) {
    const bool bEcart = EcartRestaure(source);
    OublieEcart(copie);
    if (!bEcart) return;
    for (auto& e : tEcartsRestaures) {
        const ParamProgramme_3_0* p = nullptr;
        if (e.compare_exchange_strong(p, &copie, std::memory_order_acq_rel)) return;
    }
}

void CBibliothequePetitsPresets::ChangePreset(int k) {
    Garde v(mBibliotheque.Verrou());
    if (k < 0 || k >= iTaille) return;
    ParamProgramme_3_0& p = mServices.ProgrammeCourant();
    PoseNumero(p, k);
    // An absent number loads preset 0 and keeps k in the program.
    const auto it = mCatalogue.find(k);
    LecturePreset(it == mCatalogue.end() ? 0 : it->second.iNumeroPreset);
    mServices.MiseAjourComposantGraphique(iGenre == kMatrices ? kTagMatrice : kTagSequenceur, 0.0f);
    if (iGenre == kMatrices) mServices.MiseAjourMenuPresetMatrice();
    else mServices.MiseAjourMenuPresetSequencer();
}

int CBibliothequePetitsPresets::ChangeNomPreset(const char* sDemande) {
    // The folder's lock before the library's (CBibliothequePresets::TenueEcrivain).
    const auto dossier = mBibliotheque.TenueEcrivain();
    Garde v(mBibliotheque.Verrou());
    const int k = LitNumero(mServices.ProgrammeCourant());
    if (mCatalogue.empty() || k < NombreUsine() || sDemande == nullptr) return 1;
    // A name the record cannot hold as typed is refused, never cut or changed.
    if (CControleNoms::RefusNom(sDemande, kLongueurNom + 1) != nullptr) return 1;
    const auto itK = mCatalogue.find(k);
    if (itK == mCatalogue.end()) return 1;  // a deleted number is not brought back by a name
    // The unique name in a local copy; the caller's text is never written.
    char sNom[kLongueurNom + 1] = {};
    std::memcpy(sNom, sDemande, strnlen(sDemande, kLongueurNom));
    bool bDrapeau = false;
    long long iCompteur = 0;
    for (const auto& e : mCatalogue) {
        const char* s = e.second.sNomPreset;
        const std::size_t iLongueur = strnlen(s, sizeof e.second.sNomPreset);
        std::size_t iCoupe = iLongueur;
        for (std::size_t i = 0; i + 1 < iLongueur && i < 64; ++i)
            if (s[i] == '.' && s[i + 1] >= '0' && s[i + 1] <= '9') {
                long long c = 0;
                for (std::size_t j = i + 1; j < iLongueur && s[j] >= '0' && s[j] <= '9'; ++j)
                    c = std::min<long long>(c * 10 + (s[j] - '0'), kCompteurMax);
                iCompteur = c;
                bDrapeau = true;
                iCoupe = i;
                break;
            }
        if (strnlen(s, 64) != std::strlen(sNom) || std::strncmp(s, sNom, 64) != 0) continue;
        if (bDrapeau && iCoupe < std::strlen(sNom)) sNom[iCoupe] = 0;
        ++iCompteur;
        char sSuffixe[24];
        const int iSuffixe = std::snprintf(sSuffixe, sizeof sSuffixe, ".%lld", iCompteur);
        // The base is cut so that the suffix fits inside 63 bytes, at a
        // character's boundary.
        const std::size_t iBase =
            CControleNoms::CoupeUtf8(sNom, std::strlen(sNom), kLongueurNom - static_cast<std::size_t>(iSuffixe));
        std::memcpy(sNom + iBase, sSuffixe, static_cast<std::size_t>(iSuffixe) + 1);
    }
    const int r = EcritureInformation(sNom, k);
    if (r == 0) {
        std::memset(itK->second.sNomPreset, 0, sizeof itK->second.sNomPreset);
        std::memcpy(itK->second.sNomPreset, sNom, std::strlen(sNom));
    }
    if (iGenre == kMatrices) mServices.MiseAjourMenuPresetMatrice();
    else mServices.MiseAjourMenuPresetSequencer();
    mServices.MiseAjourComposantGraphique(iGenre == kMatrices ? kTagMatrice : kTagSequenceur, 0.0f);
    return r;
}

int CBibliothequePetitsPresets::EffacePreset(int k) {
    // The folder's lock before the library's (CBibliothequePresets::TenueEcrivain).
    const auto dossier = mBibliotheque.TenueEcrivain();
    Garde v(mBibliotheque.Verrou());
    if (k < NombreUsine() || !Permis() || mBibliotheque.TenueRefusee(*dossier)) return 1;
    // The tombstone first; the value file goes only once it is in place.
    const std::string sDossier = DossierUtilisateur();
    // A tombstone that cannot be written deletes nothing: the preset stays,
    // and the program keeps its preset and its matrices or rows.
    if (CPublicationPreset::Supprime(sDossier, k) != 0) return 1;
    PoseNumero(mServices.ProgrammeCourant(), 0);
    LecturePreset(0);
    if (iGenre == kMatrices) mServices.MiseAjourMenuPresetMatrice();
    else mServices.MiseAjourMenuPresetSequencer();
    mServices.MiseAjourComposantGraphique(iGenre == kMatrices ? kTagMatrice : kTagSequenceur, 0.0f);
    Scan();
    IndiqueModification(*dossier);
    return 0;
}

// ---- Random sequence ----

void CBibliothequePetitsPresets::RandomPresetSequencer() {
    Garde v(mBibliotheque.Verrou());
    if (iGenre != kSequences) return;
    ParamProgramme_3_0& p = mServices.ProgrammeCourant();
    double x = fEtatAleatoire;
    for (int l = 0; l < kNbLignesSequenceur; ++l) {
        // Rows 2, 5 and 8 are the layers' flag rows.
        const bool bDrapeaux = l % 3 == 2;
        for (int i = 0; i < kPasAleatoires; ++i) {
            x = fFacteurAleatoire * 4.0 * x * (1.0 - x);
            if (x < kEtatMin) x = kEtatMin;
            else if (x > kEtatMax) x = kEtatMax;
            const float fV = static_cast<float>(2.0 * x - 1.0);
            p.mParametres.fSequenceur[l][i] = bDrapeaux ? (fV >= 0.0f ? 1.0f : 0.0f) : fV;
        }
    }
    fEtatAleatoire = x;
    mAnnexes.setParameter(131, mAnnexes.NbrClockVersParam(kPasAleatoires));
    mAnnexes.setParameter(165, 0.0f);
    EffaceMarques(p);
}
