#include <map>
#include <set>
#include <vector>
#include <string>
#include <utility>

#include "presets/CBibliothequePresets.h"
#include "presets/CMarqueNumeros.h"
#include "presets/CMarqueurModif.h"

// CBibliothequePresets: the catalogue read from the folders (a whole scan,
// made with the library's lock free where the caller holds nothing; a
// rescan of what the markers named; the editor's opening).

namespace {

using Garde = CBibliothequePresets::tGarde;

// The tries of a whole scan with the lock free before one under it.
constexpr int kEssaisBalayage = 3;

}  // namespace

void CBibliothequePresets::InitImageDisque(bool bJuge) {
    if (mDossiers.UtilisateurPermis()) {
        mSignatureScan = SignatureDossiers();
        bSignatureScan = true;
        mSignatureSondage = mSignatureScan;
        bSignatureSondage = true;
    }
    const bool bChange = mCatalogue.Scan(mDossiers.Usine(), mDossiers.Utilisateur(), bJuge);
    NoteMisDeCote();
    ApresScan(bChange);
}

void CBibliothequePresets::NoteMisDeCote() {
    for (std::string& s : mCatalogue.mMisDeCote) mMisDeCote.push_back(std::move(s));
    mCatalogue.mMisDeCote.clear();
}

std::string CBibliothequePresets::PrendNoteMisDeCote() {
    std::vector<std::string> noms;
    {
        Garde v(mVerrou);
        noms.swap(mMisDeCote);
    }
    if (noms.empty()) return std::string();
    // A few names, then how many more: the line stays short.
    constexpr std::size_t kNomsDits = 3;
    std::string s = "Set aside as damaged (renamed .damaged): ";
    for (std::size_t i = 0; i < noms.size() && i < kNomsDits; ++i) s += (i > 0 ? ", " : "") + noms[i];
    if (noms.size() > kNomsDits) s += " and " + std::to_string(noms.size() - kNomsDits) + " more";
    return s;
}

CBibliothequePresets::stSignature CBibliothequePresets::SignatureDossiers(const std::string& sUsine,
                                                                          const std::string& sUtilisateur) {
    stSignature s;
    s.mUsine = stIdentiteFichier::DuChemin(sUsine);
    s.mUtilisateur = stIdentiteFichier::DuChemin(sUtilisateur);
    if (!sUtilisateur.empty()) s.mMarque = stIdentiteFichier::DuChemin(sUtilisateur + CMarqueNumeros::kNomFichier);
    return s;
}

bool CBibliothequePresets::RegardeDisque(bool bDit) {
    std::string sUsine, sUtilisateur;
    stSignature avant;
    bool bAvant = false;
    std::vector<std::pair<int, CCataloguePresets::stConnus>> ronde;
    std::map<int, CCataloguePresets::stSuspens> suspens;
    {
        Garde v(mVerrou);
        if (!mDossiers.UtilisateurPermis()) return false;
        sUsine = mDossiers.Usine();
        sUtilisateur = mDossiers.Utilisateur();
        avant = mSignatureSondage;
        bAvant = bSignatureSondage;
        ronde = mCatalogue.Ronde(iCurseurRonde, kPresetsParRonde);
        suspens = mCatalogue.mSuspens;
    }
    // Taken before the listing: a change made while the folder is listed
    // shows at the next poll.
    const stSignature maintenant = SignatureDossiers(sUsine, sUtilisateur);
    std::set<int> ecarts = CCataloguePresets::EcartsRonde(sUsine, sUtilisateur, ronde);
    // The waiting numbers' files (a few): each poll looks at them all.
    const tInstant tMaintenant = fHorloge();
    const std::map<int, CCataloguePresets::stSuspens> vus = CCataloguePresets::Regarde(sUsine, sUtilisateur, suspens);
    const bool bChange = !bAvant || !(maintenant == avant);
    const bool bListe = bChange && !bDit;
    std::vector<CListageDossier::stEntree> usine, utilisateur;
    if (bListe) {
        usine = CListageDossier::Entrees(sUsine);
        utilisateur = CListageDossier::Entrees(sUtilisateur);
    }
    Garde v(mVerrou);
    if (bListe) {
        const std::set<int> e = mCatalogue.EcartsListage(usine, utilisateur);
        ecarts.insert(e.begin(), e.end());
    }
    if (bChange) {
        mSignatureSondage = maintenant;
        bSignatureSondage = true;
    }
    // A waiting number whose files changed since is read again (complete
    // now, or still waiting: its time starts again); one unchanged for
    // kDelaiStable is judged. One read again meanwhile is left to the next
    // poll.
    bool bAJuger = false;
    for (const auto& x : vus) {
        const auto it = mCatalogue.mSuspens.find(x.first);
        if (it == mCatalogue.mSuspens.end() || !it->second.MemesFichiers(suspens.at(x.first))) continue;
        CCataloguePresets::stSuspens& s = it->second;
        if (!s.MemesFichiers(x.second)) {
            s.mInfo = x.second.mInfo;
            s.mInit = x.second.mInit;
            s.mValeurs = x.second.mValeurs;
            s.bVu = true;
            s.tVu = tMaintenant;
            ecarts.insert(x.first);
        } else if (!s.bVu) {
            s.bVu = true;
            s.tVu = tMaintenant;
        } else if (!s.bSeul && tMaintenant - s.tVu >= kDelaiStable) {
            bAJuger = mAJuger.insert(x.first).second || bAJuger;
        }
    }
    // Only what no poll found yet tells: a change waiting for its rescan
    // is not told again.
    if (mARescanner.bTout) return bAJuger;
    for (const int n : mARescanner.numeros) ecarts.erase(n);
    if (ecarts.empty()) return bAJuger;
    CMarqueurModif::stChangements c;
    c.numeros = std::move(ecarts);
    mARescanner.Ajoute(c);
    return true;
}

bool CBibliothequePresets::BalaieHorsVerrou() {
    for (int iEssai = 0; iEssai < kEssaisBalayage; ++iEssai) {
        // The catalogue copied and the folders named under the lock; what
        // the polls named until now is in the whole scan.
        CCataloguePresets copie;
        std::string sUsine, sUtilisateur;
        std::uint64_t uAvant = 0;
        stSignature signature;
        {
            Garde v(mVerrou);
            copie = mCatalogue;
            sUsine = mDossiers.Usine();
            sUtilisateur = mDossiers.Utilisateur();
            uAvant = mCatalogue.uModifs;
            signature = SignatureDossiers();
            mARescanner = CMarqueurModif::stChangements{};
        }
        if (fPendantBalayage) fPendantBalayage();
        const bool bChange = copie.Scan(sUsine, sUtilisateur, false);
        Garde v(mVerrou);
        // A writer changed the catalogue meanwhile: its change is not in
        // the copy, which is left.
        if (mCatalogue.uModifs != uAvant) continue;
        mCatalogue = std::move(copie);
        if (mDossiers.UtilisateurPermis()) {
            mSignatureScan = signature;
            bSignatureScan = true;
            mSignatureSondage = signature;
            bSignatureSondage = true;
        }
        ApresScan(bChange);
        return true;
    }
    return false;
}

void CBibliothequePresets::InitImageDisquePresets() {
    Garde v(mVerrou);
    // The start's scan: nothing is being copied that the musician waits
    // for yet, and what reads as damaged is set aside at once.
    InitImageDisque(true);
}

void CBibliothequePresets::InitImageDisqueRecherchePreset() {
    const bool bBalaye = !mVerrou.TenuIci() && BalaieHorsVerrou();
    Garde v(mVerrou);
    if (!bBalaye) {
        // The whole library looked at: what the polls named is in it.
        mARescanner = CMarqueurModif::stChangements{};
        if (fPendantBalayage) fPendantBalayage();
        InitImageDisque();
    }
    // What the program was loaded from stays its identity: a preset that
    // another instance deleted or replaced meanwhile is found out by the
    // next store, which then takes a new number (never brought back here).
    // One still as the program took it (another instance renamed only its
    // groups) is placed on it in the new tree.
    SuitCatalogueRelu();
}

void CBibliothequePresets::SuitCatalogueRelu() {
    SuitRenommages();
    SuitGroupesDesFichiers();
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(1);
}

void CBibliothequePresets::RegardeBibliotheque() {
    {
        Garde v(mVerrou);
        if (bSignatureScan && mDossiers.UtilisateurPermis() && !mCatalogue.mCatalogue.empty() &&
            SignatureDossiers() == mSignatureScan) {
            bBalayageDemande = true;
            SuitCatalogueRelu();
            return;
        }
    }
    InitImageDisqueRecherchePreset();
}

bool CBibliothequePresets::FichiersIntacts() {
    std::map<int, std::uint64_t> empreintes;
    std::string sUsine, sUtilisateur;
    {
        Garde v(mVerrou);
        if (!bSignatureScan || !(SignatureDossiers() == mSignatureScan)) return false;
        empreintes = mCatalogue.mEmpreintes;
        sUsine = mDossiers.Usine();
        sUtilisateur = mDossiers.Utilisateur();
    }
    for (const auto& e : empreintes) {
        const std::string& d = e.first < CCataloguePresets::kPremierUtilisateur ? sUsine : sUtilisateur;
        if (CCataloguePresets::Empreinte(d, e.first) != e.second) return false;
    }
    return true;
}

void CBibliothequePresets::RescanChangements() {
    CMarqueurModif::stChangements c;
    std::set<int> aJuger;
    bool bVerifie = false;
    {
        Garde v(mVerrou);
        std::swap(c, mARescanner);
        std::swap(aJuger, mAJuger);
        bVerifie = std::exchange(bVerificationDue, false);
    }
    // The look at every file an editor's opening left here: a whole rescan
    // (and the panel told) only when a file is not as the last one read it.
    if (bVerifie && !c.bTout && !FichiersIntacts()) c.bTout = true;
    // The whole library: read with the lock free (judging nothing); the
    // settled files are judged after it.
    if (c.bTout) {
        InitImageDisqueRecherchePreset();
        if (aJuger.empty()) return;
        c = CMarqueurModif::stChangements{};
    }
    c.numeros.insert(aJuger.begin(), aJuger.end());
    if (c.numeros.empty()) return;
    Garde v(mVerrou);
    // Only the presets the markers named: their files read again (even one
    // whose identity looks unchanged: the marker says it changed), each
    // entry then moved in the sorted list and the tree on its own.
    mCatalogue.ScanNumeros(mDossiers.Usine(), mDossiers.Utilisateur(), c.numeros, &aJuger);
    NoteMisDeCote();
    // A library left with nothing: built as a whole scan leaves it.
    if (mCatalogue.mCatalogue.empty()) {
        InitImageDisqueRecherchePreset();
        return;
    }
    for (const int n : c.numeros) EntreeChangee(n);
    SuitCatalogueRelu();
}
