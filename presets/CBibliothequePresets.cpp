#include "presets/CBibliothequePresets.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "presets/CControleNoms.h"
#include "presets/CMarqueurModif.h"
#include "presets/CPublicationPreset.h"
#include "presets/CVerrouDossier.h"
#include "presets/OutilsBibliotheque.h"

// The face of the program preset library: folders and marker, the current
// texts, selection and the calls of the plug-in and the panel. The rest,
// by job: CBibliothequePresetsScan.cpp (the scans),
// CBibliothequePresetsPlace.cpp (catalogue after a scan, browser place and
// faces), CBibliothequePresetsIdentite.cpp (what a program is of the
// library, what "*" compares), CNumerotationPresets (numbers of new
// presets), CBibliothequePresetsEffacement.cpp (deletes and group
// renames), CBibliothequePresetsStockage.cpp (the store) and
// CBibliothequePresetsLecture.cpp (reading).

using namespace bibliotheque;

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
    int r = 0;
    bool bDit = false;
    {
        Garde v(mVerrou);
        if (!mDossiers.UtilisateurPermis()) return 0;
        CMarqueurModif::stChangements c;
        r = CMarqueurModif::Sonde(mDossiers.Utilisateur(), mServices.GetNumInstance(), &c);
        // A writer holds the folder: its files may be half in place.
        if (r == CMarqueurModif::kOccupe) return kSondeOccupee;
        if (r == 1) mARescanner.Ajoute(c);
        bDit = r == 1 && !c.Vide();
        // The editor's opening left the look at every file to this poll.
        if (bBalayageDemande) {
            bBalayageDemande = false;
            bVerificationDue = true;
            r = 1;
        }
        if (bAutreAVoir) {
            bAutreAVoir = false;
            r = 1;
        }
    }
    // What changed on disk without a marker.
    if (RegardeDisque(bDit)) r = 1;
    return r;
}

int CBibliothequePresets::IndiqueModificationDisque(const CMarqueurModif::stChangements* pChangements) {
    const auto dossier = TenueEcrivain();
    return IndiqueModificationDisque(*dossier, pChangements);
}

int CBibliothequePresets::IndiqueModificationDisque(const CVerrouDossier& dossier,
                                                    const CMarqueurModif::stChangements* pChangements) {
    Garde v(mVerrou);
    if (!mDossiers.UtilisateurPermis()) return 1;
    return EcritMarqueur(dossier, pChangements);
}

std::unique_ptr<CVerrouDossier> CBibliothequePresets::TenueEcrivain() {
    std::string u;
    {
        Garde v(mVerrou);
        if (mDossiers.UtilisateurPermis()) u = mDossiers.Utilisateur();
    }
    // Under the library's lock, a wait for another process's hold of the
    // folder would stall every host call and tick of this instance (and
    // of the others that wait for this one): there, only a hold nested in
    // the one this thread took first is allowed, and the hold stops the
    // process in every build when it would wait (CVerrouDossier's order).
    return std::make_unique<CVerrouDossier>(u);
}

int CBibliothequePresets::IndiqueModificationPreset(int iNumero) {
    CMarqueurModif::stChangements c;
    c.numeros.insert(iNumero);
    return IndiqueModificationDisque(&c);
}

bool CBibliothequePresets::TenueRefusee(const CVerrouDossier& dossier) { return dossier.Refuse(mDossiers.Utilisateur()); }

int CBibliothequePresets::EcritMarqueur(const CVerrouDossier& dossier, const CMarqueurModif::stChangements* pChangements) {
    if (TenueRefusee(dossier)) return 1;
    bool bAutre = false;
    CMarqueurModif::stChangements autre;
    const int r = CMarqueurModif::Ecrit(mDossiers.Utilisateur(), mServices.GetNumInstance(), &bAutre, pChangements, &autre);
    if (bAutre) {
        bAutreAVoir = true;
        mARescanner.Ajoute(autre);
    }
    return r;
}

int CBibliothequePresets::RechercheNumeroLibre() {
    Garde v(mVerrou);
    return mCatalogue.RechercheNumeroLibre();
}

int CBibliothequePresets::AlloueNumero() { return mNumerotation.Alloue(); }

int CBibliothequePresets::NoteNumeroDonne(const CVerrouDossier& dossier, int iNumero) {
    return mNumerotation.NoteDonne(dossier, iNumero);
}

void CBibliothequePresets::RendNumeroDonne(const CVerrouDossier& dossier) { mNumerotation.RendDonne(dossier); }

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
    // The folder's lock before the library's (TenueEcrivain).
    const auto dossier = TenueEcrivain();
    Garde v(mVerrou);
    iNouveauPreset = 1;
    const int r = Stocke(*dossier, iReinit);
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(1);
    return r;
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
