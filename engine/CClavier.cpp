#include "engine/CClavier.h"

#include <cmath>

#include "dsp/modules/OutilsSignal.h"
#include "engine/CGestionClaviers.h"
#include "engine/ClavierInterne.h"

// CClavier: lifecycle, notes and voice allocation (one-voice and stacked
// modes), the allocation list and the pedal. Its per-frame work, glide,
// controllers, setters and output records are in CClavierControles.

using clavier::kEchelleSuiviParRange;
using clavier::Remplit;

namespace {
constexpr int kNoteMidiMax = 127;

// Glide: a glide time T (ms) moves 127 / (10 T) notes per engine frame at
// 44.1 kHz (12.7 notes in T); the factor 44100 / rate keeps that speed in
// notes per second at every rate (the frame stays 44 samples). A time of 0
// (or one that is not a positive finite number) moves one note per frame.
constexpr float kGlisseNotes = 127.0f;
constexpr float kGlisseEchelleTemps = 10.0f;
constexpr float kGlisseFreqReference = 44100.0f;
constexpr float kPasGlisseSansTemps = 1.0f;

// Smoothing times (ms) of the performance controllers.
constexpr double kTempsAfterTouchMs = 30.0;
constexpr double kTempsMoletteMs = 3.0;
constexpr double kTempsPitchBendRapideMs = 10.0;
constexpr double kTempsPitchBendLentMs = 50.0;

// Key pitch defaults: the reference note (the scale is kEchelleSuiviParRange).
constexpr int kReferenceSuivi = 60;
constexpr float kTempsGlisseDefautMs = 1.0f;
}  // namespace

int CClavier::Init(CGestionClaviers* pG, CSem* p1, CSem* p2, float fFreq, int n) {
    pVoie1 = p1;
    pVoie2 = p2;
    N = n;

    iFiltreCanal = -1;
    iNoteMax = kNoteMidiMax;
    iNoteMin = 1;
    iToucheBasse = -1;
    iNbTouchesTriees = 0;
    iListeTouchesChangee = 0;
    iNbAffectation = 0;
    iVoixParNote = 1;
    iTriphonique = 0;
    iPositionCirculaire = 0;
    for (int v = 0; v < kNbVoies; ++v) {
        tAffectation[v] = 0;
        fPitchGlisse[v] = kPitchRepos;
        iNoteVoie[v] = kNoteRepos;
        iVelociteVoie[v] = -1;
        iPortamento[v] = 0;
        iGlissando[v] = 0;
        fTempsGlisse[v] = kTempsGlisseDefautMs;
    }
    iDrone = 0;
    iGlisseChangee = 0;
    iModeAffectation = kModeCirculaire;
    iTouchePile = -1;
    iNbVoixUtilisees = 0;
    iCompteurAppuis = 0;
    iNbTouchesEnfoncees = 0;
    for (int k = 0; k < kNbTouches; ++k) {
        tTampon[k] = -1;
        tVelociteTouche[k] = 0;
    }
    ++uVersionTouches;
    iLegato = 0;
    fRangeAfterTouch = 1.0f;
    fPitchBendCible = fPitchBendCourant = 0.0f;
    fMoletteCible = fMoletteCourant = 0.0f;
    fControleLibreCible = fControleLibreCourant = 0.0f;
    fRangeMolette = 1.0f;
    fRangeVelocite = 1.0f;
    for (int k = 0; k < kNbSuivis; ++k) {
        fEchelleSuivi[k] = kEchelleSuiviParRange;
        iReferenceSuivi[k] = kReferenceSuivi;
    }
    iFootSwitch = 0;
    iPedaleTient = 0;
    iNbRelachesPedale = 0;

    mSortiesControles.Init(N);
    for (CSortieModule& s : mSortiesControles) s.Echange().iCadence = kCadenceTrame;
    mSortiesClavier.Init(N);
    for (CSortieModule& s : mSortiesClavier) s.Echange().iCadence = kCadenceTrame;
    mPuissancesAfterTouch.Init(N);

    ChgtFreq(fFreq);
    pGestion = pG;
    return 0;
}

void CClavier::ChgtFreq(float fFreq) {
    if (!(fFreq > 0.0f) || !std::isfinite(fFreq)) return;
    fFreqEch = fFreq;
    fEchParMs = fFreq * 0.001f;
    fPeriode = 1.0f / fFreq;
    fCoefAfterTouch = CoefLissage(kTempsAfterTouchMs, fEchParMs);
    if (float* r = mPuissancesAfterTouch.Buffer()) {
        double p = 1.0;
        for (int k = 0; k < mPuissancesAfterTouch.Taille(); ++k) r[k] = static_cast<float>(p *= 1.0 - fCoefAfterTouch);
    }
    fCoef3 = CoefLissage(kTempsMoletteMs, fEchParMs);
    fCoef10 = CoefLissage(kTempsPitchBendRapideMs, fEchParMs);
    fCoef50 = CoefLissage(kTempsPitchBendLentMs, fEchParMs);
    for (int v = 0; v < kNbVoies; ++v) PasGlisse(v);
}

void CClavier::Fin() {
    pGestion = nullptr;
    mSortiesControles.Fin();
    mSortiesClavier.Fin();
    mPuissancesAfterTouch.Fin();
}

void CClavier::PasGlisse(int iVoie) {
    const float T = fTempsGlisse[iVoie];
    fPasGlisse[iVoie] = (T > 0.0f && std::isfinite(T))
                            ? kGlisseNotes / (kGlisseEchelleTemps * T) * (kGlisseFreqReference / fFreqEch)
                            : kPasGlisseSansTemps;
}

// --- Notes -------------------------------------------------------------------

void CClavier::TraitementNote(stNote n) {
    if (!pGestion || !CanalAccepte(n.iCanal)) return;
    // A note above the MIDI range plays (and releases) the highest key.
    if (n.iNote > kNoteMidiMax) n.iNote = kNoteMidiMax;
    const bool bToutesOff = !n.iOn && n.iNote == kNoteToutesOff;
    if (!bToutesOff && (n.iNote < iNoteMin || n.iNote > iNoteMax || n.iNote < 0)) return;
    const int note = n.iNote;

    if (n.iOn) {
        if (tTampon[note] >= 0) {
            // A key held by the pedal and pressed again retriggers its voices.
            if (iFootSwitch)
                for (int i = 0; i < iNbAffectation; ++i)
                    if (iNoteVoie[tAffectation[i]] == note) TriggOnOff(tAffectation[i], 1);
        } else {
            ++iNbTouchesEnfoncees;
            tTampon[note] = iCompteurAppuis++;
            ++uVersionTouches;
            tVelociteTouche[note] = BorneSure(n.iVelocite, 0, kNoteMidiMax);
            TrieTouches();
            GestionNoteOn(note, tVelociteTouche[note]);
        }
    } else if (bToutesOff) {
        for (int k = 0; k < kNbTouches; ++k) {
            tTampon[k] = -1;
            tVelociteTouche[k] = 0;
        }
        ++uVersionTouches;
        iNbTouchesEnfoncees = 0;
        // The deferred releases go too: a pedal-up afterwards must not
        // release a key pressed since.
        iNbRelachesPedale = 0;
        iPedaleTient = 0;
        GestionNoteOffReelle(n);
    } else if (tTampon[note] < 0) {
        // Release of a key that is up: nothing.
    } else if (iFootSwitch) {
        // The pedal holds the key down until it is raised.
        iPedaleTient = 1;
        bool bDeja = false;
        for (int i = 0; i < iNbRelachesPedale; ++i)
            if (tRelachesPedale[i].iNote == note) bDeja = true;
        if (!bDeja && iNbRelachesPedale < kMaxRelachesPedale) tRelachesPedale[iNbRelachesPedale++] = n;
    } else {
        RelacheTouche(note);
        GestionNoteOffReelle(n);
    }
    CalculeToucheBasse();
}

void CClavier::RelacheTouche(int iNote) {
    if (tTampon[iNote] >= 0 && iNbTouchesEnfoncees > 0) --iNbTouchesEnfoncees;
    tTampon[iNote] = -1;
    tVelociteTouche[iNote] = 0;
    ++uVersionTouches;
}

void CClavier::TrieTouches() {
    iNbTouchesTriees = 0;
    for (int k = 0; k < kNbTouches; ++k)
        if (tTampon[k] >= 0) {
            tTouchesTriees[iNbTouchesTriees] = k;
            tVelocitesTriees[iNbTouchesTriees] = tVelociteTouche[k];
            ++iNbTouchesTriees;
        }
    iListeTouchesChangee = 1;
}

void CClavier::CalculeToucheBasse() {
    iToucheBasse = iNbTouchesTriees > 0 ? tTouchesTriees[0] : -1;
}

bool CClavier::VoieLibre(int iVoie) const {
    return pGestion->SortieVoie(CGestionClaviers::kSortieGate, iVoie).Trame().sEchange.pBuffer[0] == 0.0f;
}

int CClavier::PositionSuivante(int iPosition) const {
    const int p = iPosition + 1;
    return (p < 0 || p >= iNbAffectation) ? 0 : p;
}

void CClavier::GestionNoteOn(int iNote, int iVelocite) {
    if (iNbAffectation <= 0) {
        BufferSortie(kSortieTriggClavier)[0] = 1.0f;
        Remplit(mSortiesClavier.Sortie(kSortieGateClavier), 1.0f);
        return;
    }
    if (EstModePile()) {
        // The stack plays the key the priority names among the keys down
        // (the new one included); when that is still the key it plays,
        // nothing changes.
        const int t = TouchePrioritaire();
        if (t != iTouchePile) JouePile(t);
        return;
    }
    const int iVoie = VoieNoteOn();
    iNoteVoie[iVoie] = iNote;
    iVelociteVoie[iVoie] = iVelocite;
    TriggOnOff(iVoie, 1);
}

// The voice a note-on takes in the one-voice modes; a free voice joins the
// voices in use, a voice taken over does not (its key stays down without a
// voice).
int CClavier::VoieNoteOn() {
    if (iModeAffectation != kModePremiereLibre) return VoieCirculaire();
    // The lowest free voice in list order; none free, the first listed one.
    for (int i = 0; i < iNbAffectation; ++i)
        if (VoieLibre(tAffectation[i])) {
            ++iNbVoixUtilisees;
            return tAffectation[i];
        }
    return tAffectation[0];
}

// The first free voice after the circular position; none free, the voice
// right after it.
int CClavier::VoieCirculaire() {
    for (int k = 0; k < iNbAffectation; ++k) {
        iPositionCirculaire = PositionSuivante(iPositionCirculaire);
        if (VoieLibre(tAffectation[iPositionCirculaire])) {
            ++iNbVoixUtilisees;
            return tAffectation[iPositionCirculaire];
        }
    }
    iPositionCirculaire = PositionSuivante(iPositionCirculaire);
    return tAffectation[iPositionCirculaire];
}

// --- Stacked modes: one key on the first listed voices ---------------------------

int CClavier::GetNbVoixPile() const {
    const int n = iVoixParNote * (iTriphonique ? kFacteurTriphonique : 1);
    return n < iNbAffectation ? n : iNbAffectation;
}

int CClavier::TouchePrioritaire() const {
    if (iNbTouchesTriees <= 0) return -1;
    return iModeAffectation == kModeMonoBasse ? tTouchesTriees[0] : tTouchesTriees[iNbTouchesTriees - 1];
}

void CClavier::JouePile(int iTouche) {
    const bool bEnJeu = iTouchePile >= 0;
    const int n = GetNbVoixPile();
    iTouchePile = iTouche;
    iNbVoixUtilisees = n;
    for (int i = 0; i < n; ++i) {
        const int v = tAffectation[i];
        iNoteVoie[v] = iTouche;
        iVelociteVoie[v] = tVelociteTouche[iTouche];
        // Legato with the glide on: the stack glides to the new key under
        // its held gate. Otherwise every key starts the voices again, as it
        // does a voice that joined the stack silent (a polyphony raised).
        if (!(bEnJeu && iLegato && iPortamento[v]) || VoieLibre(v)) TriggOnOff(v, 1);
    }
}

void CClavier::NoteOffPile(int iNote) {
    if (iNote != iTouchePile) return;  // a key the stack was not playing
    // Back to the key the priority names among those still down (the pedal
    // keeps its keys down); none, the stack is released.
    const int t = TouchePrioritaire();
    if (t >= 0) {
        JouePile(t);
        return;
    }
    iTouchePile = -1;
    iNbVoixUtilisees = 0;
    RelacheVoixDeNote(iNote);
}

void CClavier::TypeAffectation(int iMode, int iVoix) {
    iModeAffectation = iMode;
    iVoixParNote = BorneSure(iVoix, 1, kNbVoies);
    iTouchePile = -1;
}

void CClavier::GestionNoteOffReelle(stNote n, int iFlag) {
    TrieTouches();
    if (iFlag == 0) {
        GestionNoteOff(n.iNote, n.iVelocite);
        return;
    }
    if (iNbVoixUtilisees > 0) --iNbVoixUtilisees;
    BufferSortie(kSortieTriggClavier)[0] = 0.0f;
    if (iNbTouchesEnfoncees == 0) Remplit(mSortiesClavier.Sortie(kSortieGateClavier), 0.0f);
}

void CClavier::GestionNoteOff(int iNote, int iVelocite) {
    if (iNbAffectation <= 0) {
        BufferSortie(kSortieTriggClavier)[0] = 0.0f;
        if (iNbTouchesEnfoncees == 0) Remplit(mSortiesClavier.Sortie(kSortieGateClavier), 0.0f);
        return;
    }
    if (iNote == kNoteToutesOff) {
        iTouchePile = -1;
    } else if (EstModePile()) {
        NoteOffPile(iNote);
        return;
    }
    if (iNbVoixUtilisees <= 0) return;

    if (iNote == kNoteToutesOff) {
        // No voice is in use any more before the voices go, so the last
        // release also lowers the keyboard gate. A released voice rests on
        // its glide pitch (no glide toward a note nobody played).
        iNbVoixUtilisees = 0;
        for (int i = 0; i < iNbAffectation; ++i) {
            const int v = tAffectation[i];
            TriggOnOff(v, 0);
            iNoteVoie[v] = kNoteRepos;
            iVelociteVoie[v] = -1;
            fPitchGlisse[v] = kPitchRepos;
        }
        iCompteurAppuis = 0;
        return;
    }

    bool bRelache = iNbTouchesEnfoncees < iNbVoixUtilisees;
    if (bRelache) {
        --iNbVoixUtilisees;
    } else {
        // A key down may have lost its voice to stealing: the lowest such key
        // takes over the voices of the released one, without a retrigger.
        int iCle = -1;
        for (int k = 0; k < kNbTouches && iCle < 0; ++k) {
            if (tTampon[k] < 0) continue;
            bool bTenue = false;
            for (int i = 0; i < iNbAffectation; ++i)
                if (iNoteVoie[tAffectation[i]] == k) bTenue = true;
            if (!bTenue) iCle = k;
        }
        if (iCle >= 0) {
            for (int i = 0; i < iNbAffectation; ++i) {
                const int v = tAffectation[i];
                if (iNoteVoie[v] == iNote) {
                    iNoteVoie[v] = iCle;
                    iVelociteVoie[v] = iVelocite;
                }
            }
            return;
        }
        bRelache = true;  // nobody waits: release, the count unchanged
    }
    RelacheVoixDeNote(iNote);
}

void CClavier::RelacheVoixDeNote(int iNote) {
    // Every listed voice playing the note is released and keeps the note,
    // negated, for its release.
    for (int i = 0; i < iNbAffectation; ++i) {
        const int v = tAffectation[i];
        if (iNoteVoie[v] == iNote) {
            TriggOnOff(v, 0);
            iNoteVoie[v] = -iNote;
            iVelociteVoie[v] = -1;
        }
    }
}

void CClavier::TriggOnOff(int iVoie, int iOn) {
    if (!pGestion || !EstVoie(iVoie)) return;
    CSortieModule& trigger = pGestion->SortieVoie(CGestionClaviers::kSortieTrigger, iVoie);
    CSortieModule& gate = pGestion->SortieVoie(CGestionClaviers::kSortieGate, iVoie);
    if (iOn) {
        trigger.Buffer()[0] = 1.0f;
        BufferSortie(kSortieTriggClavier)[0] = 1.0f;
        if (iNbVoixUtilisees > 0) Remplit(mSortiesClavier.Sortie(kSortieGateClavier), 1.0f);
        Remplit(gate, 1.0f);
    } else {
        if (iNbVoixUtilisees <= 0) Remplit(mSortiesClavier.Sortie(kSortieGateClavier), 0.0f);
        Remplit(gate, 0.0f);
        trigger.Buffer()[0] = 0.0f;
        BufferSortie(kSortieTriggClavier)[0] = 0.0f;
        pGestion->AfterTouchCible(iVoie) = 0.0f;
    }
}

void CClavier::ProgrammationClavier(int iBasse, int iHaute, int iCanal) {
    iNoteMin = BorneSure(iBasse, 0, kNoteMidiMax);
    iNoteMax = BorneSure(iHaute, 0, kNoteMidiMax);
    iFiltreCanal = iCanal;
}

// --- Allocation list -----------------------------------------------------------

int CClavier::IsAlreadyAffected(int iVoie) const {
    for (int i = 0; i < iNbAffectation; ++i)
        if (tAffectation[i] == iVoie) return 1;
    return 0;
}

void CClavier::AffectationSEM(int iVoie) {
    if (!EstVoie(iVoie) || IsAlreadyAffected(iVoie) || iNbAffectation >= kNbVoies) return;
    // Insertion keeps the list ascending.
    int i = iNbAffectation++;
    while (i > 0 && tAffectation[i - 1] > iVoie) {
        tAffectation[i] = tAffectation[i - 1];
        --i;
    }
    tAffectation[i] = iVoie;
}

void CClavier::LiberationSEM(int iVoie) {
    if (!pGestion || !EstVoie(iVoie)) return;
    for (int i = 0; i < iNbAffectation; ++i) {
        if (tAffectation[i] != iVoie) continue;
        for (int j = i; j + 1 < iNbAffectation; ++j) tAffectation[j] = tAffectation[j + 1];
        --iNbAffectation;
        // A voice that held a key leaves the count of voices in use, so the
        // keyboard gate falls with the last voice still sounding.
        if (iNoteVoie[iVoie] > 0 && iNbVoixUtilisees > 0) --iNbVoixUtilisees;
        TriggOnOff(iVoie, 0);
        if (iPositionCirculaire > i) --iPositionCirculaire;
        break;
    }
    // Unlisted, the voice rests on pitch 60 and holds no key.
    fPitchGlisse[iVoie] = kPitchRepos;
    iNoteVoie[iVoie] = kNoteRepos;
    iVelociteVoie[iVoie] = -1;
    MajSuiviClavier(kPitchRepos, kPitchRepos, iVoie);
}

void CClavier::SetNbrPolyphonie(int n) {
    n = BorneSure(n, 1, kNbVoies);
    for (int v = kNbVoies - 1; v >= n; --v)
        if (IsAlreadyAffected(v)) LiberationSEM(v);
    for (int v = 0; v < n; ++v)
        if (!IsAlreadyAffected(v)) AffectationSEM(v);
}

void CClavier::SetFootSwitch(int iOn, int iCanal) {
    if (!pGestion || !CanalAccepte(iCanal)) return;
    iFootSwitch = iOn ? 1 : 0;
    if (iFootSwitch || !iPedaleTient) return;
    // Pedal up: every deferred release now, in the order they came (even a
    // key pressed again meanwhile).
    const int nb = iNbRelachesPedale;
    iNbRelachesPedale = 0;
    iPedaleTient = 0;
    for (int i = 0; i < nb; ++i) {
        RelacheTouche(tRelachesPedale[i].iNote);
        GestionNoteOffReelle(tRelachesPedale[i]);
    }
    CalculeToucheBasse();
}

int CClavier::IsNoteMIDIActive(int iNote) const {
    return (iNote >= 0 && iNote < kNbTouches && tTampon[iNote] >= 0) ? 1 : 0;
}
