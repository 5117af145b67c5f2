#pragma once

#include "gui/editor/CEcrivainsEnAttente.h"
#include "gui/editor/DispositionPanneau.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace VSTGUI {
class CControl;
class COptionMenu;
struct CPoint;
}  // namespace VSTGUI

class CChoix;
class CReceptionCommandes;
class CViv3Interface;
class MBox;

// The command side of the editor window: what a panel control's change
// does (a parameter change or an editor command), the browser, library and
// option menus' builds and ticks, the overlays' state machine (shown
// through the window, the modal flag and the pending-action flags here) and
// the bank and preset file flows through the file dialog. Its writers never
// hold the window while another process keeps the preset folder: they wait
// in CEcrivainsEnAttente, tried again at each idle.
//
// One per editor object, for its whole life; the window's pieces are
// reached through the receiver at each call (none while closed: the
// commands then do nothing). Owns the browser sub-menus it builds until the
// next rebuild (they stand on the frame and in the listener map, which it
// clears of them before building anew); the frame releases the last ones at
// close. Editor's thread only, except the modal flag, which any thread may
// read.
class CCommandesPanneau {
public:
    // The pending actions an overlay is opened for, read when it answers.
    enum eAttente {
        // New value of an information list, in the order the name entry
        // handles them.
        kAttenteNouvelAuteur,
        kAttenteNouvelleBanque,
        kAttenteNouveauType,
        kAttenteNouveauGenre,
        kAttenteNouveauFeeling,
        kAttenteNouveauProjet,
        kAttenteRenommeGroupe,
        kAttenteRenommeBanque,
        kAttenteNouveauPresetMatrice,
        kAttenteNouveauPresetSequencer,
        kAttenteEffacePreset,
        kAttenteEffacePresetMatrice,
        kAttenteEffacePresetSequencer,
        kAttenteEffaceGroupe,
        kAttenteEffaceBanque,
        kAttenteEffaceAllSeq,
        // An export's file exists: replaced once confirmed.
        kAttenteRemplaceFichier,
        kNombreAttentes
    };
    static constexpr int kNombreNouvellesValeurs = 6;

    // Offsets of the command entries after the browser entries, as built.
    enum eEntreeBanque { kBanqueRename, kBanqueDelete, kBanqueExport, kBanqueImport, kBanqueSort, kBanqueUsine,
                         kNombreEntreesBanque };
    enum eEntreeGroupe { kGroupeRename, kGroupeDelete, kGroupeSort, kNombreEntreesGroupe };

    // Entries shown per browser sub-menu level, so that the sub-menus' tags
    // stay in their ranges (299 + i below 598, 598 + 299 i + j in block i).
    static constexpr int kMaxEntreesNiveau = 299;
    static constexpr int kTagPremierGroupe = 299;
    static constexpr int kTagPremiereBanque = 598;
    static constexpr int kTailleNom = 256;

    explicit CCommandesPanneau(CReceptionCommandes& fenetre);
    ~CCommandesPanneau();
    CCommandesPanneau(const CCommandesPanneau&) = delete;
    CCommandesPanneau& operator=(const CCommandesPanneau&) = delete;

    // Opening of the window (before its builders run): modal flag, pending
    // flags and the MIDI page's flag cleared; the sub-menus of an earlier
    // opening forgotten (they went with its frame).
    void Ouverture();
    // Closing of the window (before the frame goes): the sub-menus are
    // forgotten, the frame releases them; a file dialog still up goes
    // unanswered.
    void Fermeture();

    // The file dialogs never hold the host's thread: at each idle the
    // window lets the one up finish once the user answered it (its file
    // command then runs).
    void SuitDialogueFichier();
    bool DialogueFichierOuvert() const;
    // The dialogs' titles, by file command.
    static const char* TitreDialogue(int iCommande);

    // One control change: routed by tag (a parameter change or a command);
    // every path ends with the window's idle.
    void valueChanged(VSTGUI::CControl* pControle);

    // Closes the open overlays (name entry alone first, then the rename
    // overlay alone, else every modal one with its refresh).
    void FermetureDialogueOuverts();

    // Menu builds (the window's idle runs them for its rebuild flags).
    void ConstructionMenuGroupe2();
    // Info's list number iListe (sListes): the library's values, the
    // program's own value when no preset holds it, the value its preset
    // holds when the library lists it not (every value the preset holds
    // can be chosen back), the new-value entry.
    void ConstructionListe(int iListe);
    void ConstructionMenuGroupe1();
    void ConstructionMenuPresets();
    void ConstructionMenuPresetsMatrice();
    void ConstructionMenuPresetsSequencer();

    // Ticks and current entries from the plug-in's state.
    void CheckMenuGroupe2();
    void CheckMenuMatrice();
    void CheckMenuSequencer();
    void CheckMenuOption();
    void MiseAJourInfoPresets();
    // The faces of the browser and library menus from the plug-in's texts of
    // the state it applied (bank 203, group 202, preset 208, matrix preset
    // 204, sequencer preset 205: the names with their modified marks), in
    // place of their current entries' titles.
    void MiseAJourFaces();
    // The faces are due (the ticks moved, a name text changed): computed at
    // the window's next idle, where no call of the plug-in is under way (the
    // texts are read under the plug-in's stored-state gate, which must not be
    // taken inside its library's calls to the panel).
    void DemandeFaces() { bFacesDues = true; }
    void MiseAJourFacesDues();
    // After a change the plug-in applied: every tick and text of the
    // browser, the libraries and the information overlay computed again (the
    // faces at the idle's end).
    void RafraichitTextes();
    // The window's idle: the writers held up by the user folder tried
    // again (CEcrivainsEnAttente), then what the plug-in told since the last
    // message shown that no control of the panel started (a host's state
    // loaded damaged or corrected, also while the window was closed), on its
    // menu's face.
    void SuitEchecs();
    // A writer is held up by the user folder and waits (its text shows).
    bool EcrivainEnAttente() const { return !ecrivains.Vide(); }
    // A message shown on a face goes after kDureeMessage (at the idle that
    // finds it older) or at the next press on the frame (FinMessage), and
    // never takes the presses meant for the faces it covers.
    static constexpr std::chrono::milliseconds kDureeMessage{6000};
    void FinMessage();
    // The clock the messages' age is read on (steady by default; a test's
    // own to age them without waiting).
    using tHorloge = std::chrono::steady_clock::time_point (*)();
    void SetHorloge(tHorloge f) { fHorloge = f != nullptr ? f : &std::chrono::steady_clock::now; }
    // Whether a control tag's value is an editor's choice rather than a
    // parameter: the browser and library menus (their current entries come
    // from the ticks).
    static bool EstMenuDeNavigation(int iTag);

    // Overlay show and hide with the modal flag: show sets it when bModal
    // (and the overlay was not shown); hide clears it when bModal.
    // A delete confirmation shown (modal) with the line that names what
    // the pending deletion eQuoi deletes.
    void MontreConfirmation(eConteneur eQuel, eAttente eQuoi);
    // One overlay at a time: showing one first closes every other (with
    // its pending actions and its refresh), but for the name entry, which
    // answers the information overlay beneath it.
    void MontreOverlay(eConteneur eQuel, bool bModal);
    void FermeOverlay(eConteneur eQuel, bool bModal);
    // The MIDI settings page, shown for the plug-in (modal).
    void MontrePageMidi();
    // The text field of a shown overlay becomes the frame's focus view (its
    // edit starts, from the plug-in's text).
    void DonneFocusAuChamp(eConteneur eQuel);
    // A press on the frame at p (frame coordinates), before the focus
    // view's edit ends: one on the Cancel button of the name entry or the
    // rename overlay abandons the edit of its field, as Escape does, so
    // that the typed text is never taken.
    void AppuiCadre(const VSTGUI::CPoint& p);

    // The modal flag: set while an overlay that blocks the plug-in's display
    // refresh is open. Read from any thread.
    int EstModal() const { return iModal.load(std::memory_order_relaxed); }
    void SetModal(int iValeur) { iModal.store(iValeur, std::memory_order_relaxed); }
    // The MIDI settings page was opened by the plug-in object.
    bool MidiOuvertParPlugin() const { return bMidiParPlugin; }
    void SetMidiOuvertParPlugin(bool bOui) { bMidiParPlugin = bOui; }
    bool EnAttente(eAttente eQuoi) const { return bAttente[eQuoi]; }

    // Command entry positions recorded by the last builds (-1 before).
    int PositionBanque(eEntreeBanque e) const { return iPositionBanque[e]; }
    int PositionGroupe(eEntreeGroupe e) const { return iPositionGroupe[e]; }

    // The name rule for a maximum length iMax: 1 for a text of 1 to iMax-1
    // characters of A-Z a-z 0-9 _ ( ) + - . space / &, else 0.
    static int checkName(const char* sTexte, int iMax);
    // Why checkName refuses a text, as the end of a message ("the name
    // holds '!' (a name takes ...)"); empty when it passes.
    static std::string PourquoiNomRefuse(const char* sTexte, int iMax);
    // The controller-field rule: 1 for "None", "none", "NONE" or a text of
    // 1 to iMax-1 characters made of "-" and digits, else 0.
    static int checkNumMIDI(const char* sTexte, int iMax);
    // The controller a field's text asks for: true with -1 for none or a
    // whole number -1 .. 127 ("-" gives 0); false for anything else
    // (overflow, "1-2", out of range).
    static bool LectureControleur(const char* sTexte, int& iControleur);
    // Copies into sNom (kTailleNom bytes) the part of sChemin after its last
    // "/" (all of it without one), through a 64-character buffer.
    static void CheckNomFichier(const char* sChemin, char* sNom);
    // Opens an address with the desktop's opener (COuvreurAdresses): 0 when
    // opened, the opener's refusal status, 3 for a null address, -4960 for
    // one that cannot be handed over, -10814 when no opener starts.
    static int OuvrirWebPage(const char* sAdresse);

    // The typed text or chosen path, and the file name part of the path.
    const char* NouveauNom() const { return sNouveauNom; }
    const char* NouveauNom2() const { return sNouveauNom2; }

private:
    enum eFichier { kExportBanque, kImportBanque, kExportPreset };

    // The commands of tags 193 .. 283 (false: not a command, the value
    // becomes a parameter change): the handler of the tag's range in
    // sCommandes.
    bool Commande(int iTag, float fValeur, VSTGUI::CControl* pControle);
    // A command's handler, given the control's tag, value and control.
    using Gestionnaire = void (CCommandesPanneau::*)(int iTag, float fValeur, VSTGUI::CControl* pControle);
    struct stCommande {
        int iPremierTag, iDernierTag;
        Gestionnaire pGestion;
    };
    // The table from tag range to handler (CCommandesPanneau.cpp).
    static const stCommande sCommandes[];

    // The handlers (menus give their entry as the value, kicks a press
    // above one half, text fields their text).
    void CommandeBanque(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeGroupe(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandePreset(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeMenuMatricePanneau(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeSauvegarde(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeInformation(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeNouveauPreset(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeTexte(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeNomEntre(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeListe(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeMenuOption(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeMenuMisc(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeFermeture(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeCreation(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeDemandeEffaceAllSeq(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeVideSequences(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeNon(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeOui(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeAide(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeControleurMidi(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeParametreMidi(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeMenuMatrice(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeMenuSequencer(int iTag, float fValeur, VSTGUI::CControl* pControle);
    void CommandeLed(int iTag, float fValeur, VSTGUI::CControl* pControle);

    // The name of a user copy of the preset named sNom, into sCopie
    // (kTailleNom bytes): the name without a copy number, a blank and one
    // more than the highest copy number among the browser's names ("Init"
    // gives "Init 1", then "Init 2"), within the 63 characters of a name.
    // The names' check refuses the full stop in preset names: a blank
    // stands before the number. A name no preset of the browser holds (one
    // the musician typed) is kept as it is.
    void NomCopie(const char* sNom, char* sCopie);
    // Entry v of the Misc sub-menu.
    void CommandeMisc(int v);
    void Bascule(int iParametre);
    // A name the name entry refused stays in its field (pControle), which
    // takes the keyboard again, so that the musician mends it.
    void GardeTexteRefuse(VSTGUI::CControl* pControle);
    // A bank (iNiveau 8) or group delete asked from its menu, for the bank
    // or group the faces name (as last ticked): refused at once with the
    // plug-in's reason when it would delete nothing (none listed, or no user
    // preset in it), else the confirmation for eQuoi naming it.
    void DemandeEffaceGroupe(int iNiveau, eAttente eQuoi);
    // Its Yes: the group asked for deleted, when the browser still lists it
    // at its place under its name; else refused with why.
    void EffaceGroupeConfirme(int iNiveau);
    // A matrix or sequencer writer stored nothing: the library menus are
    // re-ticked (the overlay that asked closes; the failure shows why).
    void Refus();
    // Refus once a writer answered non-zero (what follows a library writer).
    CEcrivainsEnAttente::tSuite RefusSiEchec();
    // The LED area shows the sequencer preset's name (bNom) or the digits.
    void Led(bool bNom);
    // A browser sub-menu entry (tags 299 and up).
    void ChoixNavigateur(int iTag, int iEntree);
    // The file dialog (save for the exports) and the facade call on success;
    // a command that read or wrote no preset, or left one out (-1), shows
    // its failure.
    void Fichier(eFichier eQuoi);
    // The dialog's answer: the facade call on a chosen path; an export onto
    // a file that exists asks first (the preset confirmation), and the
    // export runs on its Yes.
    void FinFichier(eFichier eQuoi, int iReponse, const char* sChemin);
    // The export or import of the path in sNouveauNom, with its failure
    // shown (an export confirmed runs here).
    void FaitFichier(eFichier eQuoi);
    // Whether a path names something a write would replace: a file, or a
    // link (even dangling) but to a folder; a folder is not.
    static bool Existe(const char* sChemin);
    void LibereDialogue();
    // Closes a shown overlay with what it was asked for (its pending
    // actions) and the refresh its closing owes.
    void FermeOverlayEtAttentes(eConteneur eQuel);
    // A failure's text on the face of a menu, in place of the plug-in's
    // text, until the next control change (or the window's next opening):
    // a file command's on the menu it was chosen from; a writer's the
    // plug-in reported, "<why>: <what> failed (<file>)", on the menu of its
    // kind (program presets, bank files and settings on the bank menu, so
    // that the preset's face keeps its name and modified mark; matrix and
    // sequencer presets on their own menus).
    // The release of the button whose press showed a failure leaves it up.
    struct stEchec {
        int iTagMenu = -1;  // -1: nothing shown
        int iTagCause = -1;  // the control whose change failed
        bool bAttente = false;  // it says that a writer waits
        std::chrono::steady_clock::time_point tMontre{};  // when it was shown
        char sTexte[kTailleNom - 2] = {};  // a face's title adds a blank
    };
    void MontreEchec(int iTagMenu, const char* sTexte);
    // Shows the plug-in's last writer failure when its count moved from
    // iAvant (the count before the change of control iTag).
    void MontreEchecEcriture(unsigned iAvant, int iTag);
    // Whether a face shows the failure (both matrix menus show a matrix one).
    bool FaceEnEchec(int iTagMenu) const;
    // The menu that shows the messages of a kind of writer
    // (CViv3Fonctions::eGenreEchec).
    static int MenuDuGenre(int iGenre);
    // A writer the panel starts (CEcrivainsEnAttente::Lance): held up by the
    // user folder, it waits and the message bar says so (with sCible, what
    // it acts on); fSuite runs once it ran.
    void Ecrit(CEcrivainsEnAttente::tEcriture fEcrit, CEcrivainsEnAttente::tSuite fSuite = {},
               std::string sCible = {});

    // What a writer the musician confirmed acts on, taken at the
    // confirmation and found again when the writer runs, which may be after
    // a wait for the user folder while the browser changed (another writer
    // ran first, another preset was chosen): never another preset or group
    // than the one confirmed (CCommandesPanneauCibles.cpp).
    // A program preset: its number and key (RetourneIdentitePreset; -1 and
    // 0 where the plug-in gives none: then only at its place under its
    // name), its browser place and its name then.
    struct stCiblePreset {
        int iNumero = -1;
        std::uint64_t uCle = 0;
        int s = -1, t = -1, p = -1;
        std::string sNom;
    };
    // The preset listed at the current browser place; the preset the
    // current program claims (what Save and New store).
    stCiblePreset CiblePlaceCourante();
    stCiblePreset CibleProgramme();
    // Where the browser lists the target now: its place, found by its
    // identity wherever the browser moved it (false: nowhere).
    static bool TrouvePreset(CViv3Interface& v, const stCiblePreset& c, int& s, int& t, int& p);
    // Whether the current program is still the one the target names.
    static bool ProgrammeDe(CViv3Interface& v, const stCiblePreset& c);
    // A bank (iNiveau kNiveauBanque) or a group of the bank sBanque, by
    // name: its index now (a group's in the browser's bank, which must
    // still be sBanque), -1 when none is listed so.
    struct stCibleGroupe {
        int iNiveau = -1;
        std::string sNom, sBanque;
    };
    static int TrouveGroupe(CViv3Interface& v, const stCibleGroupe& c);
    // A matrix or sequencer preset: its catalogue entry and name then; its
    // entry now (the one at m while it keeps the name, else the only one of
    // that name), -1 when none or several.
    struct stCiblePetit {
        bool bMatrice = true;
        int m = -1;
        std::string sNom;
    };
    stCiblePetit CiblePetite(bool bMatrice);  // the current one
    static int TrouvePetit(CViv3Interface& v, const stCiblePetit& c);
    // A writer whose target is no longer there writes nothing: sTexte is
    // said on the face of menu iTagMenu; answers 1 (nothing stored).
    int RefusCible(int iTagMenu, const std::string& sTexte);
    // Info's New (and Save of a factory program): a new preset of the
    // program c names, while it is still that program.
    void CreePourProgramme(const stCiblePreset& c);
    // The confirmed deletes: a preset, a matrix or sequencer preset.
    void EffacePresetConfirme();
    void EffacePetitConfirme(const stCiblePetit& c);
    // A matrix or sequencer preset's Save or rename (sQuoi: "saved",
    // "renamed"): fEcrit on the preset current when the musician asked,
    // while it is still the current one; else nothing written, and why.
    void EcritPetitCourant(bool bMatrice, const char* sQuoi, CEcrivainsEnAttente::tEcriture fEcrit,
                           CEcrivainsEnAttente::tSuite fSuite = {});
    // The first waiting writer's text on its kind's menu.
    void MontreAttente();

    // The three preset menus of one shape, built by one builder from their
    // kind's descriptor (CCommandesPanneauMenus.cpp).
    enum eGenrePresets { kGenreProgrammes, kGenreMatrices, kGenreSequences, kNombreGenres };
    void ConstructionMenuGenre(eGenrePresets eGenre);

    // Takes the sub-menus of the previous build out of the frame and the
    // listener map and releases them.
    void LiberationSousMenus(std::vector<CChoix*>& vSousMenus);
    // A sub-menu made by the framework on the frame, kept in the list.
    CChoix* NouveauSousMenu(std::vector<CChoix*>& vSousMenus, int iTag, int iNombre, const char* const* pEntrees);
    // The presets of one browser place as a new sub-menu.
    CChoix* SousMenuPresets(std::vector<CChoix*>& vSousMenus, int iTag, int s, int t);
    static void AjoutSousMenu(CChoix* pMenu, CChoix* pSousMenu, const char* sTitre);
    // Unticks the sort sub-menu and ticks the entry of the grouping field code.
    static void TickTri(VSTGUI::COptionMenu* pSousMenu, int iCode);

    // The bank and group menus tick the bank and group the faces name
    // (sBanque, sGroupe: the plug-in's texts of the program's groups), found
    // among the listed entries by their titles, whether or not the browser
    // holds the program (a group deleted under it, an import, the factory
    // presets hidden); the current preset is ticked within them when they
    // are the browser place's. The group menu lists the place's bank: it
    // ticks a group only when that bank is the one named. The two "Delete"
    // entries name what the faces name, and delete the groups ticked.
    // Reads no text of the plug-in (called where the faces are computed).
    void CocheFacesNavigateur(const char* sBanque, const char* sGroupe);
    CChoix* Menu(int iTag) const;
    CViv3Interface* Facade() const;

    CReceptionCommandes& fenetre;
    std::atomic<int> iModal{0};
    bool bMidiParPlugin = false;
    bool bFacesDues = false;
    bool bAttente[kNombreAttentes] = {};
    stEchec echec;
    tHorloge fHorloge = &std::chrono::steady_clock::now;
    // The plug-in's failure count as of the last message shown.
    unsigned iEchecsVus = 0;
    // The writers held up by the user folder; the control whose change the
    // command under way answers (-1 outside one).
    CEcrivainsEnAttente ecrivains;
    int iTagCommande = -1;
    int iPositionBanque[kNombreEntreesBanque];
    int iPositionGroupe[kNombreEntreesGroupe];
    int iNombreBanquesConstruites = 0;
    // What the faces named at the last ticks: the bank (an entry of the bank
    // menu) and the group (an entry of the group menu), -1 for one the
    // menus do not list, with their names.
    struct stNomme {
        int iIndex = -1;
        char sNom[kTailleNom] = {};
    };
    stNomme nommeBanque, nommeGroupe;
    // The bank or group a confirmation shown asks to delete (a group with
    // the bank it was listed in), and the presets.
    stNomme aEffacer;
    std::string sBanqueAEffacer;
    stCiblePreset presetAEffacer;
    stCiblePetit petitAEffacer;
    int iNombreGroupesConstruits = 0;
    // Where each information list's last build put the program's value no
    // preset holds and its preset's value the library lists not (-1: none).
    struct stEntreesListe {
        int iTapee = -1;
        int iDuPreset = -1;
    };
    stEntreesListe tEntreesListes[kNombreNouvellesValeurs];

    // Sub-menus of the last builds: the bank menu's (its level 1 entries,
    // their level 2 entries and its sort menu), the group menu's (its
    // entries and its sort menu).
    std::vector<CChoix*> vSousMenusBanque;
    std::vector<CChoix*> vSousMenusGroupe;

    char sNouveauNom[kTailleNom] = {};
    char sNouveauNom2[kTailleNom] = {};
    // The file dialog up (null: none).
    MBox* pDialogue = nullptr;
    // The export that waits for its replacement's confirmation.
    eFichier eFichierAttente = kExportBanque;
};
