#pragma once

#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/stEchangeAudio.h"
#include "engine/CClavier.h"
#include "engine/stNote.h"

class CSem;

// The engine's keyboard: one CClavier (keyboard index 0) and the per-voice
// output records that the patch routes to the voices (aftertouch, velocity,
// trigger, gate and four key pitches for each of the 18 voices). Every
// operation taking a keyboard index addresses the one keyboard with 0 or a
// negative index and does nothing (answers 0 or null) with a positive one.
// The keyboard never calls a voice: its decisions reach the voices only
// through the values it writes into its output records.
class CGestionClaviers {
public:
    static constexpr int kNbVoies = CClavier::kNbVoies;

    // Per-voice outputs (output numbers of GetStructureEchangeSortie).
    static constexpr int kSortieAfterTouch = 0;  // smoothed, users counted
    static constexpr int kSortieVelocite = 1;
    static constexpr int kSortieTrigger = 2;
    static constexpr int kSortieGate = 3;
    static constexpr int kSortieSuivi1 = 4;  // key pitches 1..4: outputs 4..7
    static constexpr int kNbSortiesVoie = 8;

    CGestionClaviers() = default;
    CGestionClaviers(const CGestionClaviers&) = delete;
    CGestionClaviers& operator=(const CGestionClaviers&) = delete;

    // The two voice pointers are kept and never read.
    int Init(float fFreqEch, int N, CSem* pVoie1 = nullptr, CSem* pVoie2 = nullptr);
    void ChgtFreq(float fFreqEch);
    void Fin();

    // Notes and voice allocation.
    void TraitementNote(stNote n);
    void ProgrammationClavier(int iClavier, int iNoteBasse, int iNoteHaute, int iCanal);
    void AffectationSEM(int iClavier, int iVoie);
    void LiberationSEM(int iClavier, int iVoie);
    int IsAlreadyAffected(int iClavier, int iVoie) const;
    // The allocation list becomes voices 0..n-1, n held to 1..18: removed
    // voices are released at once, added voices join in ascending order.
    void SetNbrPolyphonie(int iClavier, int n);
    void SetFootSwitch(int iOn, int iCanal, int iClavier);
    void SetModeTriphonique(int iClavier, int iFlag);
    void TypeClavier(int iClavier, int iModeAffectation, int iVoixParNote);
    int IsNoteMIDIActive(int iNote, int iClavier) const;
    // The count of writes of keyboard 0's keys (CClavier::VersionTouches).
    std::uint32_t VersionTouches() const;
    void ReInitCircular();

    // Per-frame controller smoothing, glide and outputs (the engine passes 0, 0).
    void LissageControles(int iPas, int iEfface);

    // Glide settings of one voice (negative: all voices); time in ms.
    void SetGlide(float fTempsMs, int iPortamento, int iLegato, int iGlissando, int iDrone,
                  int iVoie = -1, int iClavier = 0);
    void SetPortamentoOnOff(int iOn, int iClavier, int iVoie);
    void SetControllerRange(float fRangeMolette, float fRangeVelocite, float fRangeAfterTouch,
                            float fSuivi1, float fSuivi2, float fSuivi3, float fSuivi4);
    void SetPitchBend(float fValeur, int iCanal);
    void SetMolette(float fValeur, int iCanal);
    void SetAfterTouch(float fValeur, int iNote, int iCanal);

    // One-frame triggers.
    void GenereTriggClavier(int iClavier);
    void ReInitTrigg();
    void RepartDuDebut() { mClavier.RepartDuDebut(); }

    // Output records: 0..7 per voice, 8 and above the keyboard's own
    // (CClavier); any other number, voice or keyboard gives null.
    stEchangeAudio* GetStructureEchangeSortie(int iSortie, int iClavier, int iVoie);
    void LibereStructureEchangeSortie(int iSortie, int iClavier, int iVoie);

    // What the keyboard writes into (for its CClavier) and what tests read.
    CSortieModule& SortieVoie(int iSortie, int iVoie) { return mSortiesVoie[iSortie][iVoie]; }
    const CSortieModule& SortieVoie(int iSortie, int iVoie) const { return mSortiesVoie[iSortie][iVoie]; }
    float& AfterTouchCible(int iVoie) { return fAfterTouchCible[iVoie]; }
    float& AfterTouchCourant(int iVoie) { return fAfterTouchCourant[iVoie]; }
    float AfterTouchCible(int iVoie) const { return fAfterTouchCible[iVoie]; }
    // First value of a per-voice output (0 for a number or voice it lacks).
    float ValeurVoie(int iSortie, int iVoie);

    CClavier& Clavier() { return mClavier; }
    const CClavier& Clavier() const { return mClavier; }

private:
    static bool EstSortieVoie(int iSortie, int iVoie) {
        return iSortie >= 0 && iSortie < kNbSortiesVoie && iVoie >= 0 && iVoie < kNbVoies;
    }

    CClavier mClavier;
    float fAfterTouchCible[kNbVoies] = {};
    float fAfterTouchCourant[kNbVoies] = {};
    CSortieModule mSortiesVoie[kNbSortiesVoie][kNbVoies];

    float fFreqEch = 44100.0f;
    float fEchParMs = 44.1f;
    float fPeriode = 1.0f / 44100.0f;
    int N = 0;
};
