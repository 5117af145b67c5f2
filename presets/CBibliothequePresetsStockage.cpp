#include <memory>
#include <string>

#include <cstring>

#include "presets/CBibliothequePresets.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "presets/CPublicationPreset.h"
#include "presets/CVerrouDossier.h"
#include "presets/OutilsBibliotheque.h"

// CBibliothequePresets: the store of the current program as a preset, in
// its steps: prepare (which preset it writes over, or a new one), number
// (a new preset's number and marks), the files' content, announce (what
// program changes load from here on), publish (the files into place, the
// number's mark first), and follow (the program, the other program and
// the browser after the store, or everything given back after a failure).

using namespace bibliotheque;

// What the steps of one store share.
struct CBibliothequePresets::stStockage {
    stStockage(const CVerrouDossier& d, ParamProgramme_3_0& p) : dossier(d), prog(p), progAvant(p), info(p.mInfo) {}
    // The hold of the user folder's lock the store runs under.
    const CVerrouDossier& dossier;
    ParamProgramme_3_0& prog;
    // What a failed store gives back: the program keeps its state.
    const ParamProgramme_3_0 progAvant;
    InfoPreset& info;
    CFichierInformation::stTirages tirages{};
    COriginePreset* pOrigine = nullptr;
    int iOrigine = -1;
    bool bPerime = false;
    bool bNouveau = false;
    int iRaison = kAvecPreset;
    // The other program (A or B), and whether it follows this store.
    ParamProgramme_3_0* pAutre = nullptr;
    bool bAutreSuit = false;
    // The catalogue entry a failed store gives back (an overwritten preset's).
    bool bEntreeAvant = false;
    InfoPreset entreeAvant{};
    int iRevision = 0;
    std::string sValeurs;
    int r = 1;
};

int CBibliothequePresets::PublieFichiers(const CVerrouDossier& dossier, int iNumero, const std::string& sInfo,
                                         const std::string& sValeurs, bool bEcrase) {
    if (TenueRefusee(dossier)) return 1;
    const std::string& sDossier = mDossiers.Utilisateur();
    return bEcrase ? CPublicationPreset::Ecrase(sDossier, iNumero, sInfo, sValeurs)
                   : CPublicationPreset::Nouveau(sDossier, iNumero, sInfo, sValeurs);
}

int CBibliothequePresets::EcriturePreset(int iReinit) {
    // The folder's lock before the library's (TenueEcrivain).
    const auto dossier = TenueEcrivain();
    return Stocke(*dossier, iReinit);
}

int CBibliothequePresets::Stocke(const CVerrouDossier& dossier, int iReinit) {
    Garde v(mVerrou);
    if (!mDossiers.UtilisateurPermis()) return 1;
    // Without the folder's lock nothing is checked, numbered or written.
    if (TenueRefusee(dossier)) return 1;
    ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
    // The texts stored are those of the program that shows: never those an
    // A/B switch left from the other program.
    SuitTextesDuCourant();
    // The program holds the rows the sequencer plays: the engine's owner
    // follows them into it (a recording among them).
    stStockage s(dossier, prog);
    // A store writes only over the user preset the program was loaded
    // from, and only while the folder still holds that preset's files as
    // they were loaded. The check and the publication run under the
    // folder's lock: a store of another instance or process lands wholly
    // before the check or wholly after the publication, so two Saves of
    // one preset at the same instant never both write over it (the second
    // one is stored as new).
    PrepareStockage(s);
    if (!NumeroteStockage(s, iReinit)) return 1;
    RendContenuStockage(s);
    s.r = PublieStockage(s);
    if (s.r == 0) SuitPublication(s);
    return TermineStockage(s, iReinit);
}

void CBibliothequePresets::PrepareStockage(stStockage& s) {
    InfoPreset& info = s.info;
    s.tirages = CFichierInformation::Tirages();
    COriginePreset& origine = Origine(s.prog);
    s.pOrigine = &origine;
    s.iOrigine = origine.Numero(info);
    const int iOrigine = s.iOrigine;
    // A program that claims no preset (a factory one, one marked new, a
    // host's unknown one), or whose preset was deleted, replaced or stored
    // again by another instance meanwhile, is stored as a new preset
    // instead: the browser then shows it under its new number.
    s.bPerime = iNouveauPreset == 0 && iOrigine >= CCataloguePresets::kPremierUtilisateur &&
                !origine.Confirmee(info, mDossiers.Utilisateur());
    s.bNouveau = iNouveauPreset != 0 || iOrigine < CCataloguePresets::kPremierUtilisateur || s.bPerime;
    // A Save that cannot write the loaded preset says why once it stored
    // the program as new: its preset gone or stored elsewhere meanwhile,
    // or what the program's identification found.
    if (s.bPerime)
        s.iRaison = CFichierInformation::NumeroLibre(mDossiers.Utilisateur(), iOrigine) ? kPresetEfface : kPresetChange;
    else if (s.bNouveau && iNouveauPreset == 0)
        s.iRaison = RaisonSansPreset(s.prog);
    if (!s.bNouveau) info.iNumeroPreset = iOrigine;
    // A program whose preset is gone is stored under its own texts: the
    // current texts may still be those of a place the browser no longer
    // holds (a deleted group's, a name kept for a later store).
    if (s.bPerime) CopieInfoVersTextes(info);
    // Over its own preset: its groups are the library's (a rename since,
    // here or in another instance, stays), unless the musician typed them.
    if (!s.bNouveau) PrendGroupesDuPreset(iOrigine);
    // The other program (A or B) that took the same preset as the folder
    // holds it follows this store.
    ParamProgramme_3_0& autre = AutreProgramme(s.prog);
    s.pAutre = &autre;
    s.bAutreSuit =
        !s.bNouveau && Origine(autre).Numero(autre.mInfo) == iOrigine && Origine(autre).MemePresetQue(origine);
    sNoteStockage.clear();
    s.bEntreeAvant = !s.bNouveau && mCatalogue.mCatalogue.count(iOrigine) != 0;
    s.entreeAvant = s.bEntreeAvant ? mCatalogue.mCatalogue[iOrigine] : InfoPreset{};
}

bool CBibliothequePresets::NumeroteStockage(stStockage& s, int iReinit) {
    if (!s.bNouveau) return true;
    InfoPreset& info = s.info;
    const int n = AlloueNumero();
    if (n < 0) return false;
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
    return true;
}

void CBibliothequePresets::RendContenuStockage(stStockage& s) {
    InfoPreset& info = s.info;
    // Whatever is stored into the user folder is a user preset, and a
    // stamped one: a preset an older version stored takes its stamp at its
    // first store here (a project saved before then no longer claims it:
    // its next Save stores a new preset).
    info.iUsine = 0;
    if (info.iIdentite <= 0) info.iIdentite = CFichierInformation::NouvelleIdentite();
    // Every store is a new revision of the preset: a program loaded from it
    // before (another project's, this one reopened) is no longer it.
    s.iRevision =
        CFichierInformation::NouvelleRevision(__atomic_load_n(&s.prog.mParametres.iRevision, __ATOMIC_RELAXED));
    CFichierInformation::DateDuJour(iJour, iMois, iAnnee);
    s.sValeurs = CFichierValeurs::Rendu(s.prog, mServices);
}

bool CBibliothequePresets::AnnonceStockage(stStockage& s, std::string& sInfo) {
    InfoPreset& info = s.info;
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
    sInfo = CFichierInformation::Rendu(info, s.iRevision);
    if (mServices.AnnonceStockage(info.iNumeroPreset, sInfo, s.sValeurs)) return true;
    CFichierInformation::RendTirages(s.tirages);
    return false;
}

int CBibliothequePresets::PublieStockage(stStockage& s) {
    InfoPreset& info = s.info;
    int r = 1;
    const bool bEcrase = !s.bNouveau;
    for (int iEssai = 0; iEssai < kEssaisNumero; ++iEssai) {
        std::string sInfo;
        if (!AnnonceStockage(s, sInfo)) {
            r = 1;
            break;
        }
        // A new number is given before anything of it is published: the
        // library's mark rises first (a mark that cannot be written stops
        // the store, nothing else written).
        if (s.bNouveau && NoteNumeroDonne(s.dossier, info.iNumeroPreset) != 0) {
            r = 1;
            break;
        }
        r = PublieFichiers(s.dossier, info.iNumeroPreset, sInfo, s.sValeurs, bEcrase);
        // Nothing of a store that failed stays: the mark as it was.
        if (s.bNouveau && r == 1) RendNumeroDonne(s.dossier);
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
    return r;
}

void CBibliothequePresets::SuitPublication(stStockage& s) {
    // What the program and the browser now hold of the folder: the files as
    // published, before another writer may change them.
    ParamProgramme_3_0& prog = s.prog;
    const InfoPreset& info = s.info;
    COriginePreset& origine = *s.pOrigine;
    __atomic_store_n(&prog.mParametres.iRevision, s.iRevision, __ATOMIC_RELAXED);
    origine.Note(info.iNumeroPreset, info.iNumeroPreset, mDossiers.Utilisateur());
    origine.NoteValeursPrises(EmpreinteValeurs(prog));
    mCatalogue.NoteEmpreinte(mDossiers.Utilisateur(), info.iNumeroPreset);
    NoteSansPreset(prog, info.iNumeroPreset, kAvecPreset);
    NoteTextesTapes(prog, 0);
    mServices.StockageEcrit(prog);
    if (s.bAutreSuit) SuitStockage(*s.pAutre, origine, info, s.iRevision);
}

int CBibliothequePresets::TermineStockage(stStockage& s, int iReinit) {
    ParamProgramme_3_0& prog = s.prog;
    InfoPreset& info = s.info;
    int r = s.r;
    if (s.bNouveau) {
        mServices.ChangeStyleComposant(kTagSauvegarde, kStyleUtilisateur);
        mServices.MiseAjourComposantGraphique(kTagSauvegarde, 0.0f);
    }
    if (r == 0) {
        CMarqueurModif::stChangements c;
        c.numeros.insert(info.iNumeroPreset);
        IndiqueModificationDisque(s.dossier, &c);
        // Told by the caller; a status never becomes part of the name.
        if (s.iRaison != kAvecPreset) {
            char sNom[sizeof info.sNomPreset + 1] = {};
            std::memcpy(sNom, info.sNomPreset, sizeof info.sNomPreset);
            sNoteStockage = "Saved as new preset " + std::to_string(info.iNumeroPreset) + " \"" + sNom +
                            "\": " + TexteSansPreset(s.iRaison);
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
        if (s.bEntreeAvant) mCatalogue.mCatalogue[s.entreeAvant.iNumeroPreset] = s.entreeAvant;
        mCatalogue.Change();
        mCatalogue.iTaille = static_cast<int>(mCatalogue.mCatalogue.size());
        prog = s.progAvant;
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
    if (CFichierInformation::LectureInformationPreset(iNumero, &lu, mDossiers.Utilisateur(), nullptr, nullptr, nullptr, false) != 0)
        return;
    const unsigned iTapes = TextesTapes(mServices.ProgrammeCourant());
    for (int i = 0; i < kNbTextes; ++i)
        if (i != kTexteNom && (iTapes & (1u << i)) == 0) CopieTexte(sTextes[i], lu.*kChampsTextes[i]);
}

void CBibliothequePresets::SuitStockage(ParamProgramme_3_0& autre, const COriginePreset& origine, const InfoPreset& info,
                                        int iRevision) {
    // The marks the store gave the preset. Its name stays its own, and so
    // does every text the musician typed into it; its other texts are the
    // files' as the store wrote them (a group renamed since, here or in
    // another instance, that the store took from the folder), as a poll
    // gives them (SuitGroupesDesFichiers): the files the poll then reads
    // are this store's own, and nothing else would bring it the rename.
    InfoPreset a;
    LitInfoBloc(a, autre.mInfo);
    for (int i = 0; i < kNbTextes; ++i)
        if (i != kTexteNom && (TextesTapes(autre) & (1u << i)) == 0)
            CopieTexte(a.*kChampsTextes[i], info.*kChampsTextes[i]);
    a.iIdentite = info.iIdentite;
    a.iUsine = 0;
    std::memcpy(a.sDateCreation, info.sDateCreation, sizeof a.sDateCreation);
    std::memcpy(a.sDateModification, info.sDateModification, sizeof a.sDateModification);
    EcritInfoBloc(autre.mInfo, a);
    __atomic_store_n(&autre.mParametres.iRevision, iRevision, __ATOMIC_RELAXED);
    Origine(autre) = origine;
    NoteSansPreset(autre, info.iNumeroPreset, kAvecPreset);
    // "*" exactly where it differs from what was written: the one rule as a
    // fingerprint (CEcartPreset::Empreinte through EmpreinteValeurs).
    const int iMarque = EmpreinteValeurs(autre) != origine.ValeursPrises(info) ? 1 : 0;
    __atomic_store_n(&autre.mParametres.iModifie, iMarque, __ATOMIC_RELAXED);
    __atomic_store_n(&autre.mParametres.iModifieAffiche, iMarque, __ATOMIC_RELAXED);
    mServices.Recrit(&autre.mParametres.iModifie, 2 * sizeof autre.mParametres.iModifie);
    mServices.StockageSuivi(autre);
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
