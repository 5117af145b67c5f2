#pragma once

#include <atomic>

#include "plugin/IndexParametres.h"
#include "presets/ParamProgramme.h"

class CViv3;
class CInterfaceEditeurViv3;
struct ParamProgramme_3_0;

// The panel's commands: the buttons, digit steppers and selectors that reach
// the plug-in object as parameter indices above the sound parameters, and the
// pin-matrix and sequencer edits the panel's controls make directly.
//
// Two places of the parameter dispatch call in: the command step (only for
// the user's own calls, after the modified mark and before the engine step)
// and the editor step's command cases (whenever a panel is attached). Both
// work on the program the dispatch took on entry. The state kept here lives
// as long as the instance and is not stored: the latches that let copy and
// save each act once per press, the curve pair the sequencer display edits
// and the pin the next click on a pin matrix places.
//
// Commands run on the thread of the call, in practice the panel's; the
// matrix and sequence edits change the engine while the audio thread renders
// (the engine takes connection edits that way). The three state ints are
// atomics: the host's threads may reach the editor step too.
class CCommandesViv3 {
public:
    // Command and control indices.
    static constexpr int kMatricePremiere = MATRICE_SWITCH, kMatriceDerniere = MATRICE_SWITCH_SEQ_TRIGG;
    static constexpr int kModeJeu = MODE_JEUX;
    static constexpr int kSelecteurAB = SELECT_AB;
    static constexpr int kOptionsPremiere = GAIN_OUT_ON, kOptionsDerniere = OSC_AS_FREQ;
    static constexpr int kOptionSansFichier = POP_UP_SWITCH_ACTIVE;  // the one option whose change leaves the options file
    static constexpr int kTriNiveau2 = TRI_NIVEAU2, kTriNiveau1 = TRI_NIVEAU1;
    static constexpr int kCopieAB = COPIE_A_B;
    static constexpr int kSauvegarde = SAUVEGARDE;
    static constexpr int kNouveauGardeNom = NOUVEAU_PRESET;
    static constexpr int kBoutonA = BOUTON_A, kBoutonB = BOUTON_B;
    static constexpr int kPresetPrecedent = PRESET_PRECEDENT, kPresetSuivant = PRESET_SUIVANT;
    static constexpr int kMatricePrecedente = MATRICE_PRECEDENTE, kMatriceSuivante = MATRICE_SUIVANTE;
    static constexpr int kSequencePrecedente = SEQUENCE_PRECEDENTE, kSequenceSuivante = SEQUENCE_SUIVANTE;
    static constexpr int kPasUnites = PAS_UNITES, kPasDizaines = PAS_DIZAINES, kPasDizainesRapide = PAS_DIZAINES_RAPIDE;
    static constexpr int kNbrPasUnites = NBR_PAS_UNITES, kNbrPasDizaines = NBR_PAS_DIZAINES, kNbrPasDizainesRapide = NBR_PAS_DIZAINES_RAPIDE;
    static constexpr int kCourbePremiere = COURBE1, kCourbeDerniere = COURBE6;
    static constexpr int kSelecteurPin = SELECTEUR_PIN;
    static constexpr int kChampControleur = CONTROLEUR_MIDI, kBoutonApprentissage = APPRENTISSAGE_MIDI;
    static constexpr int kAffichageCourbes = AFFICHAGE_COURBES;
    static constexpr int kZoomAvant = ZOOM_AVANT, kZoomArriere = ZOOM_ARRIERE;
    static constexpr int kMarqueModifie1 = MARQUE_MODIFIE1, kMarqueModifie2 = MARQUE_MODIFIE2;
    // Parameters and tags the commands read, write or tell.
    static constexpr int kParamNbrPas = SEQ_NRB_CLOCK;
    static constexpr int kParamFenetreZoom = SEQ_ZOOM_OCTAVE_OFFSET;
    static constexpr int kParamZoom = SEQ_ZOOM_OCTAVE;
    static constexpr int kTagMarqueModifie = INFO_NOM, kTagMarqueMatrice = NOM_PRESET_MATRICE, kTagMarqueSequencer = NOM_PRESET_SEQUENCER;
    // Step counts the steppers keep to, and the step of the fast digit.
    static constexpr int kNbrPasMin = 2, kNbrPasMax = 128;
    static constexpr int kPasRapide = 10;

    explicit CCommandesViv3(CViv3& plugin) : mPlugin(plugin) {}

    // Processing start: the latches are released.
    void InitProcess() {
        iVerrouCopie.store(0, std::memory_order_relaxed);
        iVerrouSauvegarde.store(0, std::memory_order_relaxed);
    }

    // The command step for the indices 152..295 of a call the user made
    // (the dispatch's direct-call flag at 0).
    void EtapeCommande(int iIndex, float fValeur, ParamProgramme_3_0& prog);
    // The editor step's command cases (188, 189, 250, 251, 264..278,
    // 284..286). A nested parameter call made here carries iAppelDirect, the
    // flag of the call being dispatched.
    void EtapeEditeur(CInterfaceEditeurViv3& e, int iIndex, float fValeur, ParamProgramme_3_0& prog, int iAppelDirect);

    // Whole pin matrices 160..164 in and out of the current program: at most
    // the matrix's cell count is copied (the buffers may overlap); another id,
    // a null buffer or a negative count does nothing. Writing re-wires the
    // engine and sets the modified mark and the matrix's (or sequencer's)
    // own mark, each cleared again when the program then holds the preset
    // it ticks (an edit undone).
    void SetMatriceFloat(int iId, float* pCellules, int iNombre);
    void GetMatriceFloat(int iId, float* pCellules, int iNombre);
    // A program loaded or switched to on the face: the callers' views of
    // the matrices are forgotten (their next edit sets a whole matrix).
    void OublieVues() {
        for (int k = 0; k < kNbMatrices; ++k) tVus[k] = 0;
    }
    // The sequencer display's rows as the panel was last given them (the
    // program's rows 0..8, their n first steps): a curve drawn on the
    // display writes the steps the user changed from that, not the whole
    // curve over rows that came meanwhile. Under the face lock.
    void NoteRangeeMontree(int iRangee, const float* pPas, int n);
    // Erases the sequence (mode 0) or the current step (non-zero) of the
    // current program and of the engine, and redraws the display.
    void EffaceAllSeq(int iMode);

    // Read-back (tests, panel). The latch of the copy (198) or the save
    // (199); 0 for any other index.
    int Verrou(int iCommande) const {
        const std::atomic<int>* v = VerrouDe(iCommande);
        return v != nullptr ? v->load(std::memory_order_relaxed) : 0;
    }
    int SelectionEdition() const { return iSelectionEdition.load(std::memory_order_relaxed); }
    // The lane the sequencer display draws on, shown: its Edit button lit,
    // the others unlit, the display told.
    void MontreSelectionCourbe(CInterfaceEditeurViv3& e) const;
    int TypePin() const { return iTypePin.load(std::memory_order_relaxed); }
    // The cell count (rows x columns) of matrix id 160..164; 0 for any other id.
    static int CellulesMatrice(int iId);

private:
    void MarqueModifie(ParamProgramme_3_0& prog);
    // After a matrix or sequencer edit: the marks that the program's values
    // no longer justify (the change was undone) are cleared, and the shown
    // copies follow; true when the shown modified mark changed.
    bool RevoitMarques(ParamProgramme_3_0& prog, bool bMatrice);
    void BasculeAB(ParamProgramme_3_0& prog);
    void Copie(float fValeur, ParamProgramme_3_0& prog);
    void Sauvegarde(float fValeur, ParamProgramme_3_0& prog);
    void NouveauGardeNom(float fValeur);
    void PasPreset(int iIndex);
    void PasPetitPreset(int iIndex, ParamProgramme_3_0& prog);
    void Zoom(int iIndex, ParamProgramme_3_0& prog);
    void Tri(CInterfaceEditeurViv3& e, int iIndex);
    void PasSequence(CInterfaceEditeurViv3& e, int iIndex, ParamProgramme_3_0& prog);
    void NbrPasSequence(int iIndex, ParamProgramme_3_0& prog, int iAppelDirect);
    void SelectionCourbe(CInterfaceEditeurViv3& e, int iIndex);
    void SelectionPin(CInterfaceEditeurViv3& e, float fValeur);
    void ValidationCourbes(CInterfaceEditeurViv3& e, ParamProgramme_3_0& prog);
    // The step count the stored 131 stands for (the stored value unchanged).
    static int NbrPasStocke(const ParamProgramme_3_0& prog);
    // The program float of an index (nullptr for one without).
    static float* Valeur(ParamProgramme_3_0& prog, int iIndex);
    static float* Matrice(ParamProgramme_3_0& prog, int iId);
    static bool DroitOuShift(const CViv3& p);
    const std::atomic<int>* VerrouDe(int iCommande) const {
        return iCommande == kCopieAB ? &iVerrouCopie : iCommande == kSauvegarde ? &iVerrouSauvegarde : nullptr;
    }

    CViv3& mPlugin;
    // Copy and save each act once per press, each with a latch of its own:
    // the copy acts at its press and its release lets it act again; the save
    // acts at its release and its press lets it act again. One command's
    // press never finds the other's latch (a Save then a Copy: both act).
    std::atomic<int> iVerrouCopie{0};
    std::atomic<int> iVerrouSauvegarde{0};
    // 0 none, 1..6 the curve button last switched on (1, 2 layer 1; 3, 4 layer 2; 5, 6 layer 3).
    std::atomic<int> iSelectionEdition{0};
    // 0..7: strengths 1, 0.75, 0.5, 0.25, -1, -0.75, -0.5, -0.25.
    std::atomic<int> iTypePin{0};
    // Each pin matrix as its caller last saw it (GetMatriceFloat, or what it
    // set): a pin edit writes the cells the caller changed from that view,
    // not the whole matrix over a program that came meanwhile. Under the
    // face lock.
    // The sequencer's rows follow as the display last showed them. Each
    // view holds its first tVus cells (none: the next edit writes all).
    static constexpr int kNbMatrices = 5, kMaxCellules = 16 * 16;
    static constexpr int kNbVues = kNbMatrices + kNbLignesSequenceur;
    float tVues[kNbVues][kMaxCellules] = {};
    int tVus[kNbVues] = {};
    // The cells of pNouveau the caller changed from view v (every cell past
    // what it saw) into pDest; the view then holds pNouveau.
    void EcritChangees(int v, float* pDest, const float* pNouveau, int n);
    // The marks the edit of those cells sets go with a change it makes to
    // what the engine's owner holds (CCanalProgramme::MarquesSelonEffet).
    void MarquesSelonEffet();
};
