#pragma once

#include <cstdint>

#include "dsp/modules/CSortiesModule.h"
#include "dsp/modules/CTrameAudio.h"
#include "dsp/modules/stEchangeAudio.h"
#include "engine/stNote.h"

class CGestionClaviers;
class CSem;

// One keyboard: the state of the 128 MIDI keys with their press stamps, the
// sorted list of keys down, the sustain pedal (foot switch) with its list of
// deferred releases, and the allocation list of the voices it may use. Each
// note-on takes a voice by circular allocation (stealing the voice after the
// circular position when none is free); each note-off releases the voices
// holding the key, or hands them to a key still down that lost its voice.
// Once per engine frame it smooths the performance controllers (pitch bend,
// modulation wheel, aftertouch), moves each voice's glide pitch toward its
// note and publishes the key pitches. Its decisions reach the voices only
// through the per-voice output records of its owner (CGestionClaviers) and
// its own keyboard-wide records.
//
// The allocation follows the play mode the engine hands over: circular
// (mode 0), lowest free voice (2), or one key played by a stack of the first
// listed voices with low-note (4) or high-note (5) priority; the voices of a
// stack keep their own drift (the detune), so a stack is heard as one. The
// arpeggiator, the glide-amount offset, the pitch and glide-rate modulation
// inputs and the portamento switch input are not built (nothing in the
// instrument switches them on or connects them).
class CClavier {
public:
    static constexpr int kNbVoies = 18;
    static constexpr int kNbTouches = 128;
    static constexpr int kNbSuivis = 4;
    // Deferred releases the pedal keeps (one slot of the 128 stays spare).
    static constexpr int kMaxRelachesPedale = 127;

    // Keyboard-wide outputs, users counted.
    static constexpr int kSortieMolette = 8;
    static constexpr int kSortieMoletteBipolaire = 9;  // also a user of the wheel
    static constexpr int kSortiePitchBend = 10;
    static constexpr int kSortieControleLibre = 11;    // smoothed toward 0
    static constexpr int kSortieFootSwitch = 12;
    // Keyboard-wide outputs, always written.
    static constexpr int kSortieTriggClavier = 16;
    static constexpr int kSortieSuiviCopie = 17;      // key pitch 1 of the voice last updated
    static constexpr int kSortieVelociteCopie = 18;   // velocity of the voice last updated
    static constexpr int kSortieGateClavier = 19;

    // A voice's note before any note and once unlisted: negative, so it
    // names no key (the glide pitch 60 is its released note).
    static constexpr int kNoteRepos = -60;
    static constexpr float kPitchRepos = 60.0f;

    // Allocation modes. The engine selects 0, 2, 4 and 5; any other mode
    // allocates as the circular one.
    static constexpr int kModeCirculaire = 0;
    static constexpr int kModePremiereLibre = 2;  // lowest free voice in list order
    static constexpr int kModeMonoBasse = 4;      // one key, lowest down
    static constexpr int kModeMonoHaute = 5;      // one key, highest down
    // A triphonic sequencer plays three voice groups: a stack is three times as tall.
    static constexpr int kFacteurTriphonique = 3;

    CClavier() = default;
    CClavier(const CClavier&) = delete;
    CClavier& operator=(const CClavier&) = delete;

    // Stores the owner and the frame length, sets every default and
    // allocates the keyboard's own output frames (zeroed). The two voice
    // pointers are kept and never read.
    int Init(CGestionClaviers* pGestion, CSem* pVoie1, CSem* pVoie2, float fFreqEch, int N);
    // Coefficients and glide steps for a new rate; nothing is reallocated.
    void ChgtFreq(float fFreqEch);
    void Fin();

    // --- Notes and voice allocation ---------------------------------------
    void TraitementNote(stNote n);
    void GestionNoteOn(int iNote, int iVelocite);
    void GestionNoteOffReelle(stNote n, int iFlag = 0);
    void GestionNoteOff(int iNote, int iVelocite);
    // Releases every listed voice that plays the note.
    void RelacheVoixDeNote(int iNote);
    // Raises (on) or lowers (off) a voice's gate and trigger.
    void TriggOnOff(int iVoie, int iOn);

    void ProgrammationClavier(int iNoteBasse, int iNoteHaute, int iCanal);
    void AffectationSEM(int iVoie);
    void LiberationSEM(int iVoie);
    int IsAlreadyAffected(int iVoie) const;
    void SetNbrPolyphonie(int n);
    void SetFootSwitch(int iOn, int iCanal);
    void SetModeTriphonique(int iFlag) { iTriphonique = iFlag; }
    // The play mode: allocation mode and voices per note (held to 1..18).
    // The engine sends all notes off before it.
    void TypeAffectation(int iMode, int iVoixParNote);
    int IsNoteMIDIActive(int iNote) const;
    // Raised by every write of the keys' state (what IsNoteMIDIActive
    // answers): a reader that saw a count has nothing new while it holds.
    std::uint32_t VersionTouches() const { return uVersionTouches; }
    void ReInitCircular() { iPositionCirculaire = -1; }

    // --- Per-frame work, glide and controllers ------------------------------
    void LissageControles(int iPas, int iEfface);
    void GestionPortamento();
    void SetPortamento(int iVoie, float fTempsMs, int iPortamento, int iLegato, int iGlissando,
                       int iDrone);
    void SetPortamentoOnOff(int iOn, int iVoie);
    void SetControllerRange(float fRangeMolette, float fRangeVelocite, float fRangeAfterTouch,
                            float fSuivi1, float fSuivi2, float fSuivi3, float fSuivi4);
    void SetPitchBend(float fValeur, int iCanal);
    void SetMolette(float fValeur, int iCanal);
    void SetAfterTouch(float fValeur, int iNote, int iCanal);
    void GenereTriggClavier();
    void ReInitTrigg();
    // As a fresh keyboard after the engine's restart: no key down, the
    // voice rotation from its start, and every voice forgets its last pitch
    // (no portamento from a note played before).
    void RepartDuDebut();
    // A voice's four key pitches for a pitch (and its target note).
    void MajSuiviClavier(float fPitch, float fCible, int iVoie);

    stEchangeAudio* GetStructureEchangeSortie(int iSortie);
    void LibereStructureEchangeSortie(int iSortie);

    // --- Queries -------------------------------------------------------------
    static bool EstVoie(int iVoie) { return iVoie >= 0 && iVoie < kNbVoies; }
    int GetNoteVoie(int iVoie) const { return EstVoie(iVoie) ? iNoteVoie[iVoie] : kNoteRepos; }
    int GetVelociteVoie(int iVoie) const { return EstVoie(iVoie) ? iVelociteVoie[iVoie] : -1; }
    float GetPitchGlisse(int iVoie) const { return EstVoie(iVoie) ? fPitchGlisse[iVoie] : kPitchRepos; }
    float GetPasGlisse(int iVoie) const { return EstVoie(iVoie) ? fPasGlisse[iVoie] : 0.0f; }
    int GetNbVoixUtilisees() const { return iNbVoixUtilisees; }
    int GetPositionCirculaire() const { return iPositionCirculaire; }
    int GetNbTouchesEnfoncees() const { return iNbTouchesEnfoncees; }
    int GetNbAffectation() const { return iNbAffectation; }
    int GetVoieAffectation(int i) const { return tAffectation[i]; }
    int GetNbRelachesPedale() const { return iNbRelachesPedale; }
    int GetNbTouchesTriees() const { return iNbTouchesTriees; }
    int GetToucheTriee(int i) const { return tTouchesTriees[i]; }
    int GetToucheBasse() const { return iToucheBasse; }
    int GetTriphonique() const { return iTriphonique; }
    int GetModeAffectation() const { return iModeAffectation; }
    int GetVoixParNote() const { return iVoixParNote; }
    // Voices a key takes in the stacked modes: voices per note (three times
    // with the triphonic flag), never more than the allocation list.
    int GetNbVoixPile() const;
    // Key the stack plays in the stacked modes, -1 while it is silent.
    int GetTouchePile() const { return iTouchePile; }
    // First value of a keyboard-wide output (0 for a number it lacks).
    float ValeurSortie(int iSortie);

private:
    using tSortiesControles = CSortiesModule<kSortieMolette, 5>;
    using tSortiesClavier = CSortiesModule<kSortieTriggClavier, 4>;

    bool CanalAccepte(int iCanal) const { return iFiltreCanal < 0 || iFiltreCanal == iCanal; }
    bool VoieLibre(int iVoie) const;
    bool EstModePile() const { return iModeAffectation == kModeMonoBasse || iModeAffectation == kModeMonoHaute; }
    int VoieNoteOn();
    int VoieCirculaire();
    int TouchePrioritaire() const;
    void JouePile(int iTouche);
    void NoteOffPile(int iNote);
    int PositionSuivante(int iPosition) const;
    void RelacheTouche(int iNote);
    void TrieTouches();
    void CalculeToucheBasse();
    void PasGlisse(int iVoie);
    void PublieVelocite(int iVoie);
    float* BufferSortie(int iSortie);
    void LissagePitchBend();
    void LissageMolette();
    void LissageControleLibre();
    void LissageFootSwitch();
    void LissageAfterTouch(int iVoie);

    CGestionClaviers* pGestion = nullptr;
    CSem* pVoie1 = nullptr;  // kept, never read
    CSem* pVoie2 = nullptr;

    float fFreqEch = 44100.0f;
    float fEchParMs = 44.1f;
    float fPeriode = 1.0f / 44100.0f;
    int N = 0;

    int iFiltreCanal = -1;  // -1: every channel
    int iNoteMax = 127;     // notes outside iNoteMin..iNoteMax are dropped
    int iNoteMin = 1;
    int iToucheBasse = -1;  // lowest key down, -1 none

    // Keys down in ascending order, with their velocities.
    int tTouchesTriees[kNbTouches] = {};
    int tVelocitesTriees[kNbTouches] = {};
    int iNbTouchesTriees = 0;
    int iListeTouchesChangee = 0;

    // Allocation list: voices the keyboard may use, ascending.
    int tAffectation[kNbVoies] = {};
    int iNbAffectation = 0;
    int iVoixParNote = 1;
    int iTriphonique = 0;
    int iPositionCirculaire = 0;

    // Per voice: glide pitch, note (positive while it holds a key, negated
    // once released) and velocity (-1 once released).
    float fPitchGlisse[kNbVoies] = {};
    int iNoteVoie[kNbVoies] = {};
    int iVelociteVoie[kNbVoies] = {};

    int iDrone = 0;
    int iGlisseChangee = 0;
    int iModeAffectation = kModeCirculaire;
    int iTouchePile = -1;
    int iNbVoixUtilisees = 0;
    int iCompteurAppuis = 0;
    int iNbTouchesEnfoncees = 0;

    // Per key: press stamp (-1 while up) and velocity.
    int tTampon[kNbTouches] = {};
    std::uint32_t uVersionTouches = 1;  // see VersionTouches
    int tVelociteTouche[kNbTouches] = {};

    // Glide, per voice.
    int iPortamento[kNbVoies] = {};
    int iGlissando[kNbVoies] = {};
    float fPasGlisse[kNbVoies] = {};    // notes per engine frame
    float fTempsGlisse[kNbVoies] = {};  // ms
    int iLegato = 0;

    // Performance controllers.
    float fCoefAfterTouch = 0.0f;  // 30 ms per sample
    float fRangeAfterTouch = 1.0f;
    float fPitchBendCible = 0.0f, fPitchBendCourant = 0.0f;
    float fMoletteCourant = 0.0f, fMoletteCible = 0.0f;
    float fControleLibreCourant = 0.0f, fControleLibreCible = 0.0f;
    float fCoef50 = 0.0f, fCoef10 = 0.0f, fCoef3 = 0.0f;
    float fRangeMolette = 1.0f;
    float fRangeVelocite = 1.0f;
    float fEchelleSuivi[kNbSuivis] = {};
    int iReferenceSuivi[kNbSuivis] = {};

    // Sustain pedal.
    int iFootSwitch = 0;
    int iPedaleTient = 0;
    int iNbRelachesPedale = 0;
    stNote tRelachesPedale[kNbTouches] = {};

    tSortiesControles mSortiesControles;
    tSortiesClavier mSortiesClavier;
    // (1 - aftertouch coefficient)^(k+1) for the samples k of a frame.
    CTrameAudio mPuissancesAfterTouch;
};
