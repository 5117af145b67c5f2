#pragma once

#include <atomic>

#include "plugin/IndexParametres.h"

// The MIDI controller state of one plug-in instance: the controller map in
// both directions (a controller number per host parameter, up to 16
// parameters per controller), the smoothing list of the controllers being
// moved, and the MIDI learn list.
//
// A control change on a bound controller creates or retargets one smoothing
// entry; before each piece of audio one smoothing step moves every entry's
// current value toward its target (fast while more than 0.2 away, slow
// below) and hands it to the bound parameters through a callback, so the
// class knows nothing of the plug-in object. An entry snaps to its target
// and is freed once within 0.01; a new entry starts at its value, so the
// first value of a movement is applied at once.
//
// Smoothing times. The glide has two time constants, 1 ms (fast) and 8 ms
// (slow), which hold at every sample rate and piece length: the coefficient
// of one step over a piece of n samples at rate f is 1 - exp(-n / (f tau)),
// so k steps over pieces summing t seconds leave exp(-t / tau) of a step. The
// coefficients are tabulated per piece length up to kLongueurPieceMax (the
// engine frame is 44 samples, the longest piece) and recomputed on a rate
// change; the step takes the actual length of the piece it precedes (the
// last piece of a host block may be shorter than a frame).
//
// Threads. The audio thread runs ProgrammationControler (which also binds the
// learn list) and LissageControlMIDI; the panel's thread binds, unbinds and
// learns. Every field either side touches is an atomic used with relaxed
// order: each operation is a few independent stores, as the state was
// designed to be shared without locks. The smoothing list's structure (its
// count and order) is changed by the audio thread only: an unbinding from
// another thread posts a per-controller drop request that the audio thread
// carries out at its next control change or smoothing step. Nothing
// allocates; nothing locks.
class CControleursMidi {
public:
    static constexpr int kNbControleurs = 128;
    static constexpr int kNbSlots = 16;          // parameters per controller
    static constexpr int kNbParametres = KEYB_HOLD + 1;    // the host parameters, the only ones bound
    static constexpr int kTailleLissage = 128;   // entries; 127 usable
    static constexpr int kTailleApprentissage = 16;  // entries; 15 usable
    static constexpr int kControleurBankSelect = 0;
    static constexpr int kControleurSustain = 64;
    // Glide time constants and the distances that choose and end the glide.
    static constexpr double kConstanteRapide = 0.001;  // s
    static constexpr double kConstanteLente = 0.008;   // s
    static constexpr float kEcartRapide = 0.2f;
    static constexpr float kEcartArrivee = 0.01f;
    // MIDI data 0..127 to 0..1.
    static constexpr float kEchelleMidi = 0.007874016f;
    // Piece lengths whose coefficients are tabulated (the engine frame is 44).
    static constexpr int kLongueurPieceMax = 64;

    // Sets a learned parameter (index 0..151) to a value in 0..1.
    using tApplique = void (*)(void* pHote, int iParametre, float fValeur);

    CControleursMidi();
    CControleursMidi(const CControleursMidi&) = delete;
    CControleursMidi& operator=(const CControleursMidi&) = delete;

    // Start of processing: everything unbound, the smoothing and learn lists
    // empty, learn not pending, no change recorded.
    void Vide();

    // ---- binding (any thread)
    // Every parameter unbound, every map slot free, the smoothing list
    // emptied at once (call it only while the audio thread does not step
    // the list: start-up and the map file's reading).
    void DeAllocationControlMIDI();
    // c >= 0: p leaves the slot it held and takes the first free of c's 16
    // slots; when all 16 are taken p stays unbound. c < 0: p is unbound and
    // its old controller's smoothing is dropped, even if other parameters
    // stay bound to it. p outside 0..151 or c above 127: nothing. The
    // parameter is recorded as changed by this instance.
    void SetControlMidi(int iParametre, int iControleur);
    // The controller of p; -1 when none or p outside 0..151.
    int GetControlMidi(int iParametre) const;
    // The parameter in slot k (0..15) of controller c; -1 free or out of range.
    int ParametreControle(int iControleur, int k) const;
    // Every parameter of c unbound and c's smoothing dropped.
    void LiberationControlMidi(int iControleur);

    // ---- MIDI learn (panel thread)
    // p below 152 joins the learn list (at most 15 wait; further requests
    // are dropped) and learn becomes pending.
    void ApprentissageControlMIDI(int iParametre);
    void ArretApprentissageControlMIDI();
    int ApprentissageEnAttente() const { return iEnAttente.load(std::memory_order_relaxed); }
    int NombreApprentissage() const { return iNbApprentissage.load(std::memory_order_relaxed); }

    // ---- audio thread
    // A control change's learn, bind and smoothing steps for controller c
    // (1..127 other than the sustain pedal; bank select and the pedal are
    // the caller's) with value v 0..127. Answers true when pending learn
    // requests were bound to c by this call.
    bool ProgrammationControler(int iControleur, int iValeur);
    // One smoothing step before a piece of iLongueurPiece samples; every
    // parameter of a moving controller receives its current value.
    void LissageControlMIDI(int iLongueurPiece, tApplique fApplique, void* pHote);
    // Audio thread, after a program is applied whole: the glides under way
    // end where they are, so that the applied values hold.
    void ArreteLissages();

    // ---- rate (the host's thread, processing held off)
    // Tabulates the step coefficients for the rate.
    void SetFreqEch(float fFreqEch);
    float CoefRapide(int iLongueurPiece) const { return Coef(tCoefRapide, kConstanteRapide, iLongueurPiece); }
    float CoefLent(int iLongueurPiece) const { return Coef(tCoefLent, kConstanteLente, iLongueurPiece); }

    // ---- read-back (tests)
    int NombreLissage() const { return iNbLissage.load(std::memory_order_relaxed); }
    // The controller of smoothing entry k (-1 freed), its current value and target.
    int ControleurLissage(int k) const;
    float CourantLissage(int k) const;

    // ---- changes made by this instance since the map was read
    // True when p's binding was changed through SetControlMidi (learn, the
    // MIDI page, LiberationControlMidi) since the last OublieChangements.
    bool ParametreChange(int iParametre) const;
    bool CarteChangee() const { return iCarteChangee.load(std::memory_order_relaxed) != 0; }
    void OublieChangements();
    // Every parameter's controller number.
    void Carte(int (&iControleurs)[kNbParametres]) const;

private:
    static bool ParametreValide(int p) { return p >= 0 && p < kNbParametres; }
    static bool ControleurValide(int c) { return c >= 0 && c < kNbControleurs; }
    float Coef(const std::atomic<float> (&t)[kLongueurPieceMax + 1], double dConstante, int n) const;
    // Audio thread: carries out the drop requests, then removes every freed
    // entry keeping the others in order.
    void TraiteAbandons();
    void Compacte();
    bool ControleurLie(int c) const;

    // Smoothing list.
    std::atomic<float> tCible[kTailleLissage];
    std::atomic<float> tCourant[kTailleLissage];
    std::atomic<int> tControleur[kTailleLissage];
    std::atomic<int> iNbLissage{0};
    // Drop requests per controller, and whether any is posted.
    std::atomic<int> tAbandon[kNbControleurs];
    std::atomic<int> iAbandons{0};
    // Step coefficients per piece length (index 0 unused), and the rate.
    std::atomic<float> tCoefRapide[kLongueurPieceMax + 1];
    std::atomic<float> tCoefLent[kLongueurPieceMax + 1];
    std::atomic<float> fFreqEch{44100.0f};
    // The map both ways.
    std::atomic<int> tControleParametre[kNbParametres];
    std::atomic<int> tParametresControle[kNbControleurs][kNbSlots];
    // Learn list.
    std::atomic<int> tApprentissage[kTailleApprentissage];
    std::atomic<int> iNbApprentissage{0};
    std::atomic<int> iEnAttente{0};
    // Bindings changed by this instance.
    std::atomic<int> tChange[kNbParametres];
    std::atomic<int> iCarteChangee{0};
};
