#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "presets/CArbrePresets.h"
#include "presets/CCataloguePresets.h"
#include "presets/CDossiersPresets.h"
#include "presets/CMarqueNumeros.h"
#include "presets/CMarqueurModif.h"
#include "presets/CNumerotationPresets.h"
#include "presets/COriginePreset.h"
#include "presets/CServicesPresets.h"
#include "presets/CVerrouBibliotheque.h"
#include "presets/CVerrouDossier.h"

// The program preset library of one instance: its folders, catalogue,
// sorted list and browser tree, the current preset texts, the store and
// load of presets, deletions and renamings, selection, and the library
// marker. The plug-in object's members of the same names forward here.
//
// Every public operation takes one library lock (a recursive mutex), so a
// host's state restore, the editor and the idle timer never rebuild the
// catalogue, list or tree while another reads them. The audio thread never
// calls in. No preset is lost on a failed write: every file goes through
// CEcritureSure, and a store that fails leaves the old preset whole.
class CBibliothequePresets {
public:
    explicit CBibliothequePresets(CServicesPresets& services);

    // Current preset texts, in their order.
    enum eTexteCourant { kTexteNom, kTexteAuteur, kTexteBanque, kTexteType, kTexteProjet, kTexteGenre, kTexteFeeling, kNbTextes };
    // The field of each current text in a preset's information.
    using tChamp = char (InfoPreset::*)[sizeof InfoPreset::sNomPreset];
    static constexpr tChamp kChampsTextes[kNbTextes] = {
        &InfoPreset::sNomPreset, &InfoPreset::sNomAuteur, &InfoPreset::sNomBanque, &InfoPreset::sNomType,
        &InfoPreset::sNomProjet, &InfoPreset::sNomGenre,  &InfoPreset::sNomFeeling,
    };
    static constexpr int kTagSauvegarde = 199;
    static constexpr int kEssaisNumero = CNumerotationPresets::kEssais;
    // The bank of the embedded Init program played when a first start could
    // not write the factory set: the musician sees why the library is bare.
    static constexpr const char* kBanqueUsineNonEcrite = "Factory presets not installed";
    // Added to a preset's browser name (until the next scan): its value
    // file cannot be read.
    static constexpr const char* kSuffixeIllisible = " (unreadable)";
    // The values the MIDI stream sets as the musician plays (pitch bend,
    // modulation wheel): kept in the program, never a difference from its
    // preset (EcartProgramme leaves them out).
    static constexpr int kIndexPitchBend = 64, kIndexMolette = 65;
    static bool ValeurDeJeu(int iIndex) { return iIndex == kIndexPitchBend || iIndex == kIndexMolette; }

    // Folders and marker.
    void LectureRepertoireInstall();
    std::string GetPtInstall();
    std::string DossierUtilisateur();
    // True when this start could not write the factory set (see CDossiersPresets).
    bool UsineNonEcrite();
    void RetireMarqueurDemarrage();   // start-up: an old "Modif" is removed
    // One marker poll: 1 when another instance changed the library (what
    // it changed waits for RescanChangements), 0 when not, kSondeOccupee
    // when another writer held the folder (nothing waited for: the caller
    // polls again at a later tick).
    int GetFichierModif();
    static constexpr int kSondeOccupee = CMarqueurModif::kOccupe;
    // The polls' clock (steady; a test drives its own). A file a rescan
    // found damaged is not judged while it changes: it waits, the polls
    // look at it (its size, times and identity) and it is set aside as
    // damaged only once it stayed unchanged for kDelaiStable of this clock.
    // An information file that waits for its value file is never judged by
    // a poll (the start's scan does, as before).
    using tInstant = CCataloguePresets::tInstant;
    std::function<tInstant()> fHorloge = [] { return std::chrono::steady_clock::now(); };
    static constexpr std::chrono::seconds kDelaiStable{6};
    // What the scans set aside as damaged since the last call, as the
    // message line says it ("Set aside as damaged: preset1003.inf"); empty
    // when nothing was. Taken once.
    std::string PrendNoteMisDeCote();
    // Writes the marker (0, or 1 when it cannot be written), under the
    // folder's lock (TenueEcrivain: the caller holds no lock of the
    // library, or holds the folder's lock already). pChangements: the
    // program presets changed (none given: any of them).
    int IndiqueModificationDisque(const CMarqueurModif::stChangements* pChangements = nullptr);
    // The same for a caller that holds the folder's lock: dossier, its hold.
    int IndiqueModificationDisque(const CVerrouDossier& dossier, const CMarqueurModif::stChangements* pChangements);
    int IndiqueModificationPreset(int iNumero);
    // The user folder's lock across processes for one write of the
    // libraries, in the lock order (plugin/CAccesMoteur.h): taken before
    // the library's lock, where a wait for another process holds nothing
    // of this instance; under the library's lock only as a nested hold of
    // the one the calling thread took first, which waits for nothing (every
    // build checks it: CVerrouDossier). Nothing is held where the user
    // folder cannot be used. Every function that needs the folder's lock
    // takes this hold as its proof (a const CVerrouDossier&) and refuses a
    // proof that does not hold the user folder (TenueRefusee).
    std::unique_ptr<CVerrouDossier> TenueEcrivain();
    // True, the refusal noted as the thread's write failure, when dossier
    // is no hold of the user folder's lock by the calling thread: the
    // caller then writes nothing.
    bool TenueRefusee(const CVerrouDossier& dossier);

    // Catalogue.
    void InitImageDisquePresets();
    // A rescan (another instance changed the library): the current program
    // keeps what it was loaded from and is placed in the new tree while the
    // folder still holds that preset as it was loaded. Nothing is stored.
    // The block's preset number is read as a relaxed atomic: a rescan may
    // run beside a thread that applies programs into the block so.
    void InitImageDisqueRecherchePreset();
    // The folders are read with the library's lock free when the caller
    // holds nothing (the host's calls go on meanwhile): the catalogue is
    // scanned on a copy, which replaces it only while no writer changed it
    // since the copy was taken (its count of changes); else the scan is
    // made again, and after a few tries under the lock.
    // What an editor's opening asks: the library looked at again at the cost
    // of what changed. A preset stored, added or removed changes its
    // folder's own identity (every store renames its files into place), as
    // a new number mark does; while those are as the last whole scan found
    // them, the look at every file's identity (what finds a file rewritten
    // in place) is left to the timer's next poll (GetFichierModif then
    // answers 1 for the whole library), and the program's place is brought
    // up to date at once. Else the same as InitImageDisqueRecherchePreset.
    void RegardeBibliotheque();
    // For tests: run in the middle of a whole rescan of
    // InitImageDisqueRecherchePreset, before the folders are read (with the
    // lock free, the copy taken; or under the lock, where the caller holds
    // it).
    std::function<void()> fPendantBalayage;
    // After a poll that answered 1: the same as InitImageDisqueRecherchePreset
    // for what the polled markers named (those presets read again, the rest
    // of the catalogue kept as it is), or for the whole library when they
    // named everything.
    void RescanChangements();
    // Presets were added to the catalogue (an import): the sorted list and
    // the tree are built again, and the place is put back on the program
    // that plays, its groups and its neighbours as the new tree holds them
    // (indices of the old tree name other groups once a new group sorts
    // before them); the panel is told. What plays is not touched.
    void PresetsAjoutes();
    // Identifies the current program when it claims no preset yet: 0 when
    // it is a preset of the catalogue (see IdentifieProgramme), -1 when it
    // is none (its next store takes a new number). Nothing is stored and
    // the program's block is not changed.
    int RechercheNumeroEnCours();
    // After a host's state restore, with the conversion's validity score:
    // a block kept with corrections (score 0 or below) claims no preset
    // (its next store takes a new number); a clean block's programs are
    // identified. The block stays as loaded. 0 when the current program is
    // a preset of the catalogue, else -1.
    int IdentifieEtatRestaure(int iScore);
    // The preset the current program was loaded from (see COriginePreset),
    // -1 when it claims none.
    int NumeroIdentifie();
    // The current program is the preset its information carries, as the
    // folder holds it now (for a caller that set the program up itself).
    void NoteOrigine();
    // The program copie (A or B of the block) was just made a copy of
    // source, the current program: it is what source is, the preset it was
    // loaded from (or why it claims none) and the values that preset gave
    // it included, so its Save writes what source's would. The current
    // texts are source's (never those copie held before, which a Save of
    // the copy would store under its name).
    void SuitCopie(const ParamProgramme_3_0& source, const ParamProgramme_3_0& copie);
    void MajAPartirNom();
    void MiseAJourIndexCourant(int iNumero);
    int RechercheNumeroLibre();
    // The next free user number on disk as well (RechercheNumeroLibre, past
    // every number that holds a file in any form; once those run out, a
    // number nothing ever held); -1 when none, the reason noted as the
    // thread's write failure (CEcritureSure::PremierEchec). The caller
    // holds the lock.
    int AlloueNumero();
    // Why AlloueNumero found no number.
    static constexpr const char* kRaisonNumerosEpuises = CNumerotationPresets::kRaisonEpuises;
    // A new preset is about to be published under a number AlloueNumero
    // gave: the library's high-water mark rises to it first
    // (CMarqueNumeros), so that a number in use is always below the mark.
    // 0, or 1 when the mark cannot be written (the failure noted as any
    // write's; the preset must then not be published). The caller holds
    // the lock, and the folder's lock: dossier, its hold.
    int NoteNumeroDonne(const CVerrouDossier& dossier, int iNumero);
    // The preset of the number NoteNumeroDonne last raised the mark for
    // could not be published: the mark goes back as it was.
    void RendNumeroDonne(const CVerrouDossier& dossier);
    int RetourneUsineCourant();
    int RetournePresetCourant();
    int RetourneUseFactory();
    int BanqueExiste(const char* sBanque);
    int RetournePresenceLR_MS() { return 0; }
    int TailleCatalogue();

    // Editing.
    char* ChangeNomPreset(const char* s) { return ChangeTexte(kTexteNom, s); }
    char* ChangeNomBanque(const char* s) { return ChangeTexte(kTexteBanque, s); }
    char* ChangeNomAuteur(const char* s) { return ChangeTexte(kTexteAuteur, s); }
    char* ChangeNomProjet(const char* s) { return ChangeTexte(kTexteProjet, s); }
    char* ChangeNomGenre(const char* s) { return ChangeTexte(kTexteGenre, s); }
    char* ChangeNomType(const char* s) { return ChangeTexte(kTexteType, s); }
    char* ChangeNomFeeling(const char* s) { return ChangeTexte(kTexteFeeling, s); }
    // A current text: those of the program that plays (after an A/B switch
    // they follow the program now shown). The caller holds the lock.
    const char* TexteCourant(eTexteCourant i) {
        SuitTextesDuCourant();
        return sTextes[i];
    }
    // The musician's edit of a text of the program (the information
    // overlay): the current text and the current program's own field
    // both take it, so the face, the host's program name and the overlay
    // show it at once (the preset's files change at the next store), and
    // the program notes it typed (TextesTapes). A text refused by
    // ChangeTexte changes neither. Answers the current text. The caller
    // keeps the audio thread out of the block.
    char* RenommeProgramme(eTexteCourant i, const char* s);
    int NouveauPreset(int iReinit);  // EcriturePreset's answer: 0 when stored
    // Deletes the user preset at a browser place, only while the folder
    // holds it as the browser listed it and, for the current program's own
    // preset, as the program was loaded (the check and the deletion under
    // the folder's lock). kEfface deleted; kEffaceRien nothing (no user
    // preset there, a failed write); kEffacePerime nothing: another writer
    // deleted, replaced or changed it since, and the browser now shows the
    // library as it is (the program untouched).
    enum eEfface { kEfface = 0, kEffaceRien = 1, kEffacePerime = 2 };
    int EffacePreset(int s, int t, int p);
    // Deletes every user preset of a group; the program is left as it is.
    // Answers the number of presets deleted, or what RefusEffaceBanque
    // answers (and touches nothing) for a group it refuses.
    static constexpr int kSansPresetUtilisateur = -1;
    static constexpr int kGroupeAbsent = -2;
    int EffaceBanque(int iNiveau, int iGroupe);
    // Why a group delete would delete nothing, before anything is asked:
    // kGroupeAbsent for a group the browser does not hold (an unplaced
    // program's), kSansPresetUtilisateur for one of factory presets alone,
    // 0 for a group that holds a user preset.
    int RefusEffaceBanque(int iNiveau, int iGroupe);
    // Answers the number of files rewritten. The program takes its preset's
    // new texts only while the library confirms it is that preset (number
    // and stamp). With iGroupe -1 the group holding the program's value of
    // the level's field is renamed; else the group iGroupe as Serie finds it
    // (the one the panel's faces name, whatever value the program took).
    int ChangeAllNomGroupe(int iNiveau, const char* sNom, int iGroupe = -1);
    // The presets of the scope the last group rename left alone because
    // another writer stored, replaced or deleted them since the browser
    // listed them.
    int IgnoresRenommage() {
        tGarde v(mVerrou);
        return iIgnoresRenommage;
    }
    // The presets of the scope the last group rename renamed though another
    // writer stored them again since the browser listed them (the same
    // preset, still in the group): the musician is told.
    int RenommesStockesAilleurs() {
        tGarde v(mVerrou);
        return iRenommesStockesAilleurs;
    }
    // Why the last group rename rewrote no file, when no file failed: the
    // new text cannot be stored (CControleNoms), the browser groups nothing
    // at that level, the user folder cannot be used, the scope holds no
    // user preset, or none of its user presets holds the program's value
    // of the field (kRenommageFait when files were rewritten).
    enum eRenommage {
        kRenommageFait = 0,
        kRenommageTexteRefuse,
        kRenommageSansChamp,
        kRenommageSansDossier,
        kRenommageSansPresetUtilisateur,
        kRenommageSansPorteur,
    };
    int PourquoiRienRenomme() {
        tGarde v(mVerrou);
        return iPourquoiRienRenomme;
    }
    void ChangementUsine();
    void SetNouveauPreset(int i);
    int GetNouveauPreset();

    // Value files.
    int EcriturePreset(int iReinit);
    // Why a program claims no preset of the library, as far as its
    // identification or its store found out (what a Save that stores it as
    // a new preset then says).
    enum eSansPreset {
        kAvecPreset = 0,        // it claims one (or nothing is known)
        kPresetEfface,          // its preset was deleted
        kPresetChange,          // its preset was stored (or replaced) elsewhere since
        kPresetMarqueAilleurs,  // an older version's project whose preset a store from another project stamped since
        kPresetInconnu,         // the library holds no preset it came from
        kEtatCorrige,           // restored from a host's state with corrections
        kSansOrigine,           // nothing known: not loaded from a preset (a copy of the other program, a reset)
    };
    // The last Save (a store not asked as new) that did not write the
    // preset the program was loaded from, told as the musician reads it:
    // "Saved as new preset 1003 "Alpha": <why>"; empty when the last store
    // wrote the loaded preset, or was asked as new. Answered once: the
    // note is taken.
    std::string PrendNoteStockage() {
        tGarde v(mVerrou);
        std::string s;
        s.swap(sNoteStockage);
        return s;
    }
    // A load (ChangePreset, ChangeGroupePreset) chose a preset whose files
    // are gone from its folder: "The preset's files are gone from the
    // folder: Load failed (presetN.inf)", empty else. Taken once; the
    // library then reads the folder again (RescanChangements: that number,
    // and the next poll lists the folders).
    std::string PrendNoteLecture() {
        tGarde v(mVerrou);
        std::string s;
        s.swap(sNoteLecture);
        return s;
    }
    // The words of a reason of eSansPreset after "Saved as new preset N
    // "name": " (empty for kAvecPreset).
    static const char* TexteSansPreset(int iRaison);
    int LecturePreset(int iNumero);
    // A preset's information and values read into a program that holds the
    // values a load starts from (the current program untouched): 0 read.
    int LectureImagePreset(int iNumero, ParamProgramme_3_0& programme, COriginePreset& origine);
    // The same from the texts a store is about to publish as the user
    // preset's files (information, values): what LectureImagePreset will
    // read from them once published, nothing opened. 0 read.
    int ImageAnnoncee(int iNumero, const std::string& sInfo, const std::string& sValeurs,
                      ParamProgramme_3_0& programme, COriginePreset& origine);
    // The same from the information text a group rename is about to write
    // over a user preset's, its value file read from the folder. 0 read.
    int ImageRenommee(int iNumero, const std::string& sInfo, ParamProgramme_3_0& programme, COriginePreset& origine);
    // The file of a preset number with its extension (".prt", ".inf").
    std::string CheminPreset(int iNumero, const char* sExtension);
    // After the audio thread applied a MIDI program change: the place,
    // the current texts, the matrix and sequencer catalogues and the
    // editor follow the program it applied (the load's bookkeeping, the
    // program itself not touched). The caller has made sure the current
    // program is still that one: nothing loaded or stored it since.
    void SuitProgrammeApplique(int s, int t, int p, ParamProgramme_3_0& programme, const COriginePreset& origine);
    // Whether a program differs from the preset it was loaded from (or
    // stored as), in its values (the values of play aside: ValeurDeJeu) or
    // its texts (name and groups): programme is the block's program A or B,
    // valeurs a copy of its values taken by the caller. 1 differs, 0 holds
    // the preset's values and texts again, -1 unknown (one that claims no
    // preset, or a restored one whose preset's values were not read yet:
    // PrendValeursDuPreset).
    int EcartProgramme(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& valeurs);
    // What the copy holds becomes what later edits of the program are
    // compared with.
    void NoteValeursPrises(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& valeurs);
    // The fingerprint of the values the program took (0 while unknown):
    // what EcartProgramme compares with, so a caller may tell when a
    // comparison it made is out of date.
    std::uint64_t ValeursPrises(const ParamProgramme_3_0& programme);
    // For a program that claims a preset whose values it did not take here
    // (a state restored, its preset found by its texts): the values of that
    // preset's files, read now, with what a load keeps of the program (its
    // global tune, from valeurs, a copy of its values the caller took) and
    // the group texts it carries that the musician did not type (a rename
    // in the library since is no edit), become what an edit is compared
    // with. False when the program claims none or they cannot be read.
    // Reads files: never on the audio thread.
    bool PrendValeursDuPreset(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& valeurs);
    // The version the value file of the preset states first; 1.0 when it
    // states none or cannot be opened.
    float LectureVersionPreset(int iNumero);

    // Browser tree.
    void InitVecteurPresetTries();
    // The catalogue's entry of a number changed, was added or removed: the
    // sorted list, the tree and the field lists follow that entry alone.
    void EntreeChangee(int iNumero);
    void TriListePresets();
    void ChangementTriGroupe(int iNiveau, int iMenu);
    int SelectionPreset(int s, int t, int p);
    void MiseAJourAffichePreset(int iReconstruit);
    int RetourneGroupeCourant(int iNiveau);
    int RetourneTriCourant(int iNiveau);
    int RetourneNombreGroupe(int iNiveau, int t);
    int RetourneNombreSousGroupe(int iNiveau, int t);
    int RetourneNombrePreset(int iNiveau, int s, int t);
    void RetourneNomGroupe(char* sBas, char* sHaut, int s, int t);
    void RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p);
    void RetourneNomFichier(char* s, int a, int b, int c) { Texte(CArbrePresets::kFichier, s, a, b, c); }
    void RetourneType(char* s, int a, int b, int c) { Texte(CArbrePresets::kTypeUsine, s, a, b, c); }
    void RetourneNomBanque(char* s, int a, int b, int c) { Texte(CArbrePresets::kBanque, s, a, b, c); }
    void RetourneNomAuteur(char* s, int a, int b, int c) { Texte(CArbrePresets::kAuteur, s, a, b, c); }
    void RetourneNomProjet(char* s, int a, int b, int c) { Texte(CArbrePresets::kProjet, s, a, b, c); }
    void RetourneNomGenre(char* s, int a, int b, int c) { Texte(CArbrePresets::kGenre, s, a, b, c); }
    void RetourneNomType(char* s, int a, int b, int c) { Texte(CArbrePresets::kType, s, a, b, c); }
    void RetourneNomFeeling(char* s, int a, int b, int c) { Texte(CArbrePresets::kFeeling, s, a, b, c); }
    void RetourneDateCreation(char* s, int a, int b, int c) { Texte(CArbrePresets::kCreation, s, a, b, c); }
    void RetourneDateModification(char* s, int a, int b, int c) { Texte(CArbrePresets::kModification, s, a, b, c); }
    int RetourneNbrListeChamp(int iChamp);
    // The value of a list (iIndex below RetourneNbrListeChamp), or with
    // kValeurDuPreset the value of the field that the preset the current
    // program claims holds in its folder now (empty when it claims none):
    // what the information lists always offer back, whatever the musician
    // typed since.
    static constexpr int kValeurDuPreset = -1;
    void RetourneNomListeChamp(int iChamp, char* s, int iIndex);
    std::shared_ptr<const std::vector<std::string>> ListeNomsChamp(int iChamp);
    int RetourneIndexListeChamp(int iChamp, const char* s);
    // The program that plays as the panel and the host name it. The browser
    // place holds it when it is the preset the library confirms and the
    // tree shows; else (a program restored from a host that the library
    // does not confirm, its preset hidden) it is named by its own texts and
    // the place ticks no preset.
    bool PlaceTientProgramme();
    // Its name (the browser's, suffix included, or its own) into 64 bytes.
    void NomAffiche(char* sNom);
    // The names of its two groups (second level, top level), 64 bytes each:
    // the browser's place's when it holds the program, else the program's
    // own values of the grouping fields.
    void NomsGroupesAffiches(char* sBas, char* sHaut);
    // One of its information texts (the file "-" for one not in the tree).
    void TexteAffiche(CArbrePresets::eTexteInfo i, char* s);
    // The place (s, t, p) as three ints.
    void PlaceCourante(int& s, int& t, int& p);

    // Selection.
    void ChangePreset(int p);
    void ChangeGroupePreset(int s, int t, int p);
    // The group that MIDI program changes select from (second-level, top-level).
    void GroupeProgramme(int& s, int& t);
    static int checkName(const char* s, int iLongueur);
    static int checkNameBanque(const char* s, int iLongueur);

    // Run at the end of a successful load with the loaded program: the
    // matrix and sequencer preset catalogues refresh their entries there.
    std::function<void(ParamProgramme_3_0&)> fRafraichitCataloguesAnnexes;
    // Run at the end of every load of a program (LecturePreset, and each
    // preset of a picture, LectureImagePreset): the matrix and sequencer
    // preset libraries set the program's marks where it differs from its
    // ticked presets.
    std::function<void(ParamProgramme_3_0&)> fMarqueEcartsAnnexes;

    // Direct access for the plug-in object's own work and for tests; callers
    // hold the lock (Verrou) while they use them.
    // The library's lock: a hold of its thread (host calls wait for its end).
    using tVerrou = CVerrouBibliotheque;
    using tGarde = std::lock_guard<tVerrou>;
    tVerrou& Verrou() { return mVerrou; }
    CCataloguePresets& Catalogue() { return mCatalogue; }
    CArbrePresets& Arbre() { return mArbre; }
    CDossiersPresets& Dossiers() { return mDossiers; }

private:
    // A picture's image from the information read (its revision, its file's
    // fingerprint) and the value file's stream (with its identity as read).
    void Image(int iNumero, const InfoPreset& info, int iRevision, std::uint64_t iEmpreinteInfo, bool bEmbarque,
               std::FILE* fValeurs, const stIdentiteFichier& identite, ParamProgramme_3_0& programme,
               COriginePreset& origine);
    // The same from an information text not yet written; 1 unreadable.
    int ImageInformationTexte(int iNumero, const std::string& sInfo, std::FILE* fValeurs,
                              const stIdentiteFichier& identite, ParamProgramme_3_0& programme, COriginePreset& origine);
    char* ChangeTexte(eTexteCourant i, const char* s);
    // The current texts belong to one program (A or B): when the current
    // program is the other one (an A/B switch since), they become its own
    // texts. Every writer of the texts makes them the current program's.
    void SuitTextesDuCourant();
    int IndexProgramme(const ParamProgramme_3_0& p) { return &p == &mServices.Chunk()->mProgrammeB ? 1 : 0; }
    ParamProgramme_3_0& AutreProgramme(const ParamProgramme_3_0& p) {
        ZoneChunk_3_0& z = *mServices.Chunk();
        return &p == &z.mProgrammeB ? z.mProgrammeA : z.mProgrammeB;
    }
    // A store over a preset: the texts the musician did not type into the
    // program since it took the preset (its groups: bank, author, ...; the
    // name aside) become the preset's as the folder holds it now, so that a
    // group renamed since (here or in another instance) stays renamed.
    void PrendGroupesDuPreset(int iNumero);
    // After the catalogue was read again: each program (A, B) still
    // confirmed as its preset (a rename changed only its texts) takes the
    // folder's stamp of it as the catalogue now reads it, so the browser
    // places it on that preset in the new tree.
    void SuitRenommages();
    // The other program (A or B) took the preset just stored as it was
    // before the store (the same files): it follows the store. It is still
    // that preset (what its Save writes), at the new revision, and is
    // compared with what was written (its mark set where it differs).
    void SuitStockage(ParamProgramme_3_0& autre, const COriginePreset& origine, const InfoPreset& info, int iRevision);
    // Why program p (whose information carries iNumeroBloc) claims no
    // preset (eSansPreset), and what was noted of it for its program as it
    // still is (kSansOrigine for one noted otherwise or since changed).
    void NoteSansPreset(const ParamProgramme_3_0& p, int iNumeroBloc, int iRaison);
    int RaisonSansPreset(const ParamProgramme_3_0& p);
    void Texte(CArbrePresets::eTexteInfo i, char* s, int a, int b, int c);
    void CopieTextesVersInfo(InfoPreset& info) const;
    void CopieInfoVersTextes(const InfoPreset& info);
    // The record of what a program (A or B of the block) was loaded from.
    COriginePreset& Origine(const ParamProgramme_3_0& p);
    COriginePreset& OrigineCourante() { return Origine(mServices.ProgrammeCourant()); }
    // The number the browser places for the current program: the preset it
    // was loaded from while the catalogue's entry there is that preset (its
    // stamp), else -1 (no preset of the tree is taken for it).
    int NumeroAffiche();
    // The current program left the browser by the panel's own change, not
    // by a host's restore: it plays a factory preset that "Use Factory" now
    // hides, or its own preset went with a group it deleted. The browser
    // then stands on a group it lists (CArbrePresets::PlaceGroupeDe).
    bool SortiParLePanneau();
    // A host recall: the program is the preset at the number its block
    // carries when every mark of that preset the musician never types
    // agrees with the block's (kind, identity stamp, creation date and
    // revision mark; the modification date for a preset and a block that
    // carry no revision); else none (its texts never decide), and the
    // reason is noted for Save (eSansPreset).
    int IdentifieProgramme(ParamProgramme_3_0& p);
    // The catalogue entry of a preset says something in the browser (the
    // suffix after its name, until the next scan or store of it).
    void MarqueEntree(int iNumero, const char* sSuffixe);
    const std::string& Dossier(int iNumero) {
        return iNumero < CCataloguePresets::kPremierUtilisateur ? mDossiers.Usine() : mDossiers.Utilisateur();
    }
    // Writes the two files of a preset: 0, 1 failure, 2 the number was
    // taken on disk meanwhile (new numbers only).
    int PublieFichiers(const CVerrouDossier& dossier, int iNumero, const std::string& sInfo, const std::string& sValeurs,
                       bool bEcrase);
    // EcriturePreset under the folder's lock (dossier, its hold).
    int Stocke(const CVerrouDossier& dossier, int iReinit);
    // The steps of the store, on what one store shares
    // (CBibliothequePresetsStockage.cpp). Prepare: which preset the store
    // writes over, or that it stores a new one (and why, for the note).
    struct stStockage;
    void PrepareStockage(stStockage& s);
    // Number: a new preset's number and marks (false: no number left).
    bool NumeroteStockage(stStockage& s, int iReinit);
    // The stamp, revision and value file the preset's files will hold.
    void RendContenuStockage(stStockage& s);
    // Announce: the catalogue entry, the place and the information file's
    // text; what program changes load from here on (false: refused).
    bool AnnonceStockage(stStockage& s, std::string& sInfo);
    // Publish: announce, the number's mark, the files into place; the next
    // number while another instance took this one. 0 published, else 1.
    int PublieStockage(stStockage& s);
    // Follow: the program (and the other one on the same preset) is the
    // preset as published, before another writer may change it.
    void SuitPublication(stStockage& s);
    // Follow: the marker, the note and the marks, or everything given back
    // after a failure; the editor told. The store's answer.
    int TermineStockage(stStockage& s, int iReinit);
    int SupprimeFichiers(const CVerrouDossier& dossier, int iNumero);  // 0 once the tombstone is in place
    // The preset at a browser entry is, on disk, what the panel shows of
    // it (see EffacePreset), under the folder's lock (dossier, its hold).
    bool PresetMontreIntact(const CVerrouDossier& dossier, int iNumero);
    void ChargePlace(int s, int t, int p);
    // A preset's information (the embedded Init program's when the factory
    // set could not be written): 0 read; then its value stream, or null.
    // The catalogue's read of the file stands while the file keeps the
    // identity it was read with (nothing opened); *pEmpreinte (when given)
    // gets the file's fingerprint (0 for the embedded one).
    int LitInformation(int iNumero, InfoPreset& info, bool& bEmbarque, int& iRevision, std::uint64_t* pEmpreinte = nullptr);
    // The value stream of a preset, *pIdentite (when given) the value file's
    // identity as read (none for the embedded one). The value file last
    // read with bRetient is kept while it keeps its identity: the start
    // loads preset 0 into both programs and into the picture from one read.
    std::FILE* OuvreValeurs(int iNumero, bool bEmbarque, stIdentiteFichier* pIdentite = nullptr, bool bRetient = true);
    // bJuge: what reads as damaged is set aside at once (the start's scan).
    void InitImageDisque(bool bJuge = false);
    // The names the catalogue set aside, kept for PrendNoteMisDeCote.
    void NoteMisDeCote();
    std::vector<std::string> mMisDeCote;
    // The waiting numbers a poll found settled: the next RescanChangements
    // judges them.
    std::set<int> mAJuger;
    // The end of a scan of the catalogue (bChange: it did not find the
    // catalogue as it was): the embedded Init program where the factory
    // set is missing, the sorted list and the tree.
    void ApresScan(bool bChange);
    // A whole scan on a copy of the catalogue with the lock free, swapped
    // in under it (see InitImageDisqueRecherchePreset): false when writers
    // kept changing the catalogue (the caller scans under the lock).
    bool BalaieHorsVerrou();
    // The identities of the two folders and of the number mark (what a
    // store, an addition or a removal changes).
    struct stSignature {
        stIdentiteFichier mUsine, mUtilisateur, mMarque;
        bool operator==(const stSignature& a) const {
            return mUsine == a.mUsine && mUtilisateur == a.mUtilisateur && mMarque == a.mMarque;
        }
    };
    stSignature SignatureDossiers() { return SignatureDossiers(mDossiers.Usine(), mDossiers.Utilisateur()); }
    static stSignature SignatureDossiers(const std::string& sUsine, const std::string& sUtilisateur);
    // A poll's look at the folders for what no marker told (a file edited,
    // added or removed by hand, a writer killed before its marker): the
    // folders' identities (a name added, removed or replaced moves their
    // times), a listing of names and inodes where they changed, and a round
    // of kPresetsParRonde known presets' identities (a file rewritten in
    // place moves its change time), each poll the next ones: a poll costs
    // the same whatever the library holds. The numbers found go to the
    // next RescanChangements (true when there are some). Disk work with
    // the library's lock free. bDit: a marker this poll read told the
    // change (its presets are read again): the folders' new identities
    // are taken without a listing (a change by hand made with it shows in
    // the listing that follows the marker's removal, which moves them).
    bool RegardeDisque(bool bDit);
    static constexpr std::size_t kPresetsParRonde = 64;
    stSignature mSignatureSondage;
    bool bSignatureSondage = false;
    int iCurseurRonde = -1;
    // The signature taken before the last whole scan (none yet: all zeros,
    // never equal to a folder's).
    stSignature mSignatureScan;
    bool bSignatureScan = false;
    // The editor's opening left the look at every file to the next poll;
    // that poll's rescan, due.
    bool bBalayageDemande = false;
    bool bVerificationDue = false;
    // True when the folders and every preset's files are as the last whole
    // scan read them (read with the lock free).
    bool FichiersIntacts();
    // The fingerprint of a program's values as a value file renders them,
    // the view's floats (page, sequencer display) and the values of play
    // left out, and of its name and group texts.
    std::uint64_t EmpreinteValeurs(const ParamProgramme_3_0& programme);

    CServicesPresets& mServices;
    // The library's lock, in the lock order (plugin/CAccesMoteur.h): taken
    // after the user folder's lock (TenueEcrivain) and after the plug-in's
    // own locks; under it the folder's lock is only nested or tried.
    tVerrou mVerrou;
    struct stValeursLues {
        int iNumero = -1;
        stIdentiteFichier mIdentite;
        std::string sOctets;
    };
    stValeursLues mDernieresValeurs;
    CDossiersPresets mDossiers;
    CCataloguePresets mCatalogue;
    CArbrePresets mArbre;
    int iNouveauPreset = 0;
    COriginePreset mOrigines[2];  // programs A and B
    int iAfficheUsine = 1;
    std::string sNoteStockage;
    std::string sNoteLecture;
    CNumerotationPresets mNumerotation{mCatalogue, mDossiers};
    struct stSansPreset {
        int iNumeroBloc = -1;
        int iRaison = kAvecPreset;
    };
    stSansPreset mSansPreset[2];  // programs A and B
    // The number the information of program A or B carried when a group
    // delete took its own preset (-1 none): it stands while the program
    // carries it (a deleted number is never given again).
    int iNumeroEfface[2] = {-1, -1};
    int iProgrammeTextes = 0;     // the program (0 A, 1 B) the current texts are
    // A bit per current text (eTexteCourant) the musician typed into a
    // program since it took its preset: carried by the program's block
    // (a project keeps them, a Copy copies them), read and written as a
    // relaxed atomic word (the audio thread may apply a program there).
    static unsigned TextesTapes(const ParamProgramme_3_0& p);
    static void NoteTextesTapes(ParamProgramme_3_0& p, unsigned iTapes);
    // The current text (eTexteCourant) of a grouping field's code
    // (CArbrePresets::Champ); kNbTextes for none.
    static int TexteDuChamp(int iChamp);
    // The value of a grouping field (CArbrePresets::Champ) in the catalogue's
    // entry of the preset the current program claims; empty when it claims
    // none. The caller holds the lock.
    void ValeurDuPreset(int iChamp, char* s);
    int iIgnoresRenommage = 0;
    int iRenommesStockesAilleurs = 0;
    // IndiqueModificationDisque for a caller that holds the library's lock
    // and the folder's (dossier, its hold), the folder usable.
    int EcritMarqueur(const CVerrouDossier& dossier, const CMarqueurModif::stChangements* pChangements = nullptr);
    // The marker this instance last replaced told of another instance's
    // change it had not polled yet: its next poll answers 1.
    bool bAutreAVoir = false;
    // What the polls found changed and the next RescanChangements reads.
    CMarqueurModif::stChangements mARescanner;
    // After a rescan: each program (A, B) whose preset the library still
    // holds as the same preset (its stamp of identity) takes the group
    // texts the files now give it, but those the musician typed, so that
    // its face names what the files hold and its next store never brings
    // back a group renamed meanwhile (here or in another instance).
    void SuitGroupesDesFichiers();
    // After the catalogue was read again (or looked at): the programs follow
    // renames and the files' group texts, the place follows the program and
    // the panel is told.
    void SuitCatalogueRelu();
    int iPourquoiRienRenomme = kRenommageFait;
    int iGroupeProgrammeBas = 0, iGroupeProgrammeHaut = 0;
    int iJour = 0, iMois = 0, iAnnee = 0;  // today, set by loads and stores
    char sTextes[kNbTextes][64] = {};
};
