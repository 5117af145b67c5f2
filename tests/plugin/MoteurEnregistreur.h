/*
 * A test double of the engine's settings interface that turns each setter call into a text line
 * and records it. Every setter goes through Note, which builds the line and a state key argument
 * by argument: ints, floats and block offsets are written into the line, and key markers are added
 * only to the key. Each line is appended to the journal, and it replaces the previous line stored
 * under the same key, so the state map holds the last value for each target. Event-like calls are
 * written to the journal only. Float arguments are also checked for NaN and infinity.
 */
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "plugin/CInterfaceReglagesMoteur.h"

// A recording engine double for the parameter application: every setter the
// application calls writes one line "Name(arg,arg,...)" into a journal
// (floats with nine significant digits, so equal lines mean equal floats;
// a block pointer as "@offset" from a registered base) and keeps the last
// line per target (name and the leading int arguments that pick a module,
// slot, layer or row) as the engine state the calls leave behind. It counts
// the float arguments that were NaN or not finite.
namespace enregistreur {

inline std::string Arg(int i) { return std::to_string(i); }
// Nine significant digits are enough to tell any two floats apart: 0.1f is written "0.100000001",
// not "0.1".
inline std::string Arg(float f) {
    char s[40];
    std::snprintf(s, sizeof s, "%.9g", static_cast<double>(f));
    return s;
}
// A double is narrowed to float first, so it prints exactly as the float it becomes.
inline std::string Arg(double d) { return Arg(static_cast<float>(d)); }

// Ends the recursion once every argument has been written.
inline void Joint(std::string&) {}
template <class T, class... R>
void Joint(std::string& s, T a, R... r) {
    // No comma directly after the opening parenthesis, so the first argument is not preceded by
    // one.
    if (s.back() != '(') s += ',';
    s += Arg(a);
    Joint(s, r...);
}

// The line of one call: Appel("SetByPass", 1) is "SetByPass(1)".
template <class... A>
std::string Appel(const char* nom, A... a) {
    std::string s = std::string(nom) + "(";
    Joint(s, a...);
    return s + ")";
}

}  // namespace enregistreur

class CMoteurEnregistreur : public CInterfaceReglagesMoteur {
public:
    std::vector<std::string> tJournal;
    // Keyed by the call name plus its key arguments; only the last line for each key is kept.
    std::map<std::string, std::string> tEtat;
    int iNaN = 0;
    // A NaN is also not finite, so each NaN raises both counters.
    int iNonFinis = 0;
    const void* pBase = nullptr;  // blocks are written as their offset from this

    // Clears only the journal; tEtat and both counters keep what earlier calls left.
    void Vide() { tJournal.clear(); }

    // ---------------------------------------------------------------- voices
    void SetOscillateurCoarseTune(int n, float f) { Note("SetOscillateurCoarseTune", 1, n, f); }
    void SetOscillateurRange(int n, int c) { Note("SetOscillateurRange", 1, n, c); }
    void SetOscillateurWidth(int n, float f) { Note("SetOscillateurWidth", 1, n, f); }
    // Only n joins the key. s is written into the line and also added to the key through Cle, so
    // each level per oscillator and per s keeps its own entry.
    void SetOscillateurLevel(int n, float f, int s) { Note("SetOscillateurLevel", 1, n, f, s, Cle(s)); }
    // With one key argument, the int arguments a, b and c after n are written into the line but
    // not into the key.
    void SetEnveloppeType(int n, int a, int b, int c) { Note("SetEnveloppeType", 1, n, a, b, c); }
    void SetEnveloppeAttaque(int n, float f) { Note("SetEnveloppeAttaque", 1, n, f); }
    void SetEnveloppeOn(int n, float f) { Note("SetEnveloppeOn", 1, n, f); }
    void SetEnveloppeDecay(int n, float f) { Note("SetEnveloppeDecay", 1, n, f); }
    void SetEnveloppeSustain(int n, float f) { Note("SetEnveloppeSustain", 1, n, f); }
    void SetEnveloppeRelease(int n, float f) { Note("SetEnveloppeRelease", 1, n, f); }
    void SetEnveloppeOff(int n, float f) { Note("SetEnveloppeOff", 1, n, f); }
    void SetEnveloppeLevel(int n, float f) { Note("SetEnveloppeLevel", 1, n, f); }
    void SetVCALevel(int n, float f) { Note("SetVCALevel", 1, n, f); }
    void SetGeneralTune(float f) { Note("SetGeneralTune", 0, f); }
    void SetDetune(float f) { Note("SetDetune", 0, f); }
    // A key count of 0 makes the bare name the key, so each call replaces the previous one.
    void SetFltFactor4(int i) { Note("SetFltFactor4", 0, i); }
    void SetFiltreDynamique(int t, float f, float r, float a, float b) { Note("SetFiltreDynamique", 0, t, f, r, a, b); }
    void SetSampleAndHold(float f, int r, float g, int s, float n) { Note("SetSampleAndHold", 0, f, r, g, s, n); }
    void SetLfoWave(int w, float a, float b, float c, float d) { Note("SetLfoWave", 0, w, a, b, c, d); }
    void SetLfoFreq(float f, int r, float g, int s) { Note("SetLfoFreq", 0, f, r, g, s); }
    void SetVoltageProcessor(int a, int b, float c, float d, float e) { Note("SetVoltageProcessor", 0, a, b, c, d, e); }

    // ---------------------------------------------------------------- global modules and engine fields
    void SetCouleurNoise(float c, float g) { Note("SetCouleurNoise", 0, c, g); }
    void SetLevelNoise(float f) { Note("SetLevelNoise", 0, f); }
    void SetGainRingMod(float f) { Note("SetGainRingMod", 0, f); }
    void SetRingModDC(int i) { Note("SetRingModDC", 0, i); }
    void SetGainReverbe(float a, float b, int t) { Note("SetGainReverbe", 0, a, b, t); }
    void SetLevelEntreeVoie(float f, int c) { Note("SetLevelEntreeVoie", 0, f, c, Cle(c)); }
    void SetGateEntree(float a, float b, float c, float d, float e) { Note("SetGateEntree", 0, a, b, c, d, e); }
    void SetPitchTracker(float a, float b, int c, int d, float e) { Note("SetPitchTracker", 0, a, b, c, d, e); }
    void SetPitchTrackerAlgo(float a, float b, int c) { Note("SetPitchTrackerAlgo", 0, a, b, c); }
    void SetTransientTracker(float a, float b, float c, float d) { Note("SetTransientTracker", 0, a, b, c, d); }
    void SetEnvFollow(float a, float b, float c) { Note("SetEnvFollow", 0, a, b, c); }
    void SetPanSynthese(float a, float b) { Note("SetPanSynthese", 0, a, b); }
    void SetGainOut(float a, float b, float c) { Note("SetGainOut", 0, a, b, c); }
    // The channel c picks the entry. The float ends the key, so m is never part of it.
    void SetFreqFiltreOut(int c, float f, int m) { Note("SetFreqFiltreOut", 1, c, f, m); }
    void SetStick(float h, float v) { Note("SetStick", 0, h, v); }
    void SetByPass(int i) { Note("SetByPass", 0, i); }
    void SetTempsDelai(float a, float b, float c, float d, float t, int s) { Note("SetTempsDelai", 0, a, b, c, d, t, s); }
    void SetLevelDelai(float a, float b) { Note("SetLevelDelai", 0, a, b); }
    void SetDryWetDelai(float a, int o) { Note("SetDryWetDelai", 0, a, o); }
    void SetChorus(float f, float a, float b, float c, int t, int o) { Note("SetChorus", 0, f, a, b, c, t, o); }

    // ---------------------------------------------------------------- keyboard and play modes
    void SetGlide(float t, int a, int b, int c, int d, int e) { Note("SetGlide", 0, t, a, b, c, d, e); }
    void SetPitchBend(float f, int c) { Note("SetPitchBend", 0, f, c); }
    void SetMolette(float f, int c) { Note("SetMolette", 0, f, c); }
    void SetControllerRange(float a, float b, float c, float d, float e) { Note("SetControllerRange", 0, a, b, c, d, e); }
    void SetPitchBendRange(float f) { Note("SetPitchBendRange", 0, f); }
    void SetFootSwitch(int i, int c) { Note("SetFootSwitch", 0, i, c); }
    // Triggers and transport are events, not state: journal only.
    void GenereTriggClavier() { tJournal.push_back("GenereTriggClavier()"); }
    void SetNbrPolyphonie(int n) { Note("SetNbrPolyphonie", 0, n); }
    void SetSeqTriphonique(int i) { Note("SetSeqTriphonique", 0, i); }
    void SelectModeJeux(int a, int c, int v) { Note("SelectModeJeux", 0, a, c, v); }

    // ---------------------------------------------------------------- sequencer
    void SetSeqOutLevel(int k, float a, float b, float g) { Note("SetSeqOutLevel", 1, k, a, b, g); }
    void SetSeqClock(float f, int l, int m, int s, int r, float t) { Note("SetSeqClock", 0, f, l, m, s, r, t); }
    void SetSeqSustainTime(float f, int k) { Note("SetSeqSustainTime", 0, f, k, Cle(k)); }
    void SetSeqLayer(int k) { Note("SetSeqLayer", 0, k); }
    void SetSeqClavier(int i) { Note("SetSeqClavier", 0, i); }
    void SetSeqReverse(int i) { Note("SetSeqReverse", 0, i); }
    // Written straight into the journal without a key, so a step leaves no state behind.
    void SeqNextStep(int i) { tJournal.push_back(enregistreur::Appel("SeqNextStep", i)); }
    void SetSeqClockOn(int i) { tJournal.push_back(enregistreur::Appel("SetSeqClockOn", i)); }
    void SetSeqClockReset() { tJournal.push_back("SetSeqClockReset()"); }
    void SetSeqValeur(int i, float f) { Note("SetSeqValeur", 1, i, f); }
    // A row by its first and last steps (it may come from a copy of the block's row).
    void SetSeqData(int r, const float* p) { Note("SetSeqData", 1, r, p[0], p[kNbPasSequenceur - 1]); }

    // ---------------------------------------------------------------- matrices and menus
    void SetMatriceSwitch(int k, const float* p, int l, int c) { Note("SetMatriceSwitch", 1, k, Bloc(p), l, c); }
    void SetMenuSource(int s, int e) { Note("SetMenuSource", 1, s, e); }
    void SetMenuDestination(int s, int e) { Note("SetMenuDestination", 1, s, e); }

private:
    // A marker argument that only widens the state key (output, channel, layer).
    struct stCle {
        int i;
    };
    static stCle Cle(int i) { return {i}; }
    // An argument written as "@offset" instead of as a raw address, so journals from different
    // runs can match.
    struct stBloc {
        long iOffset;
    };
    // The distance in bytes from pBase. A pointer 12 floats past pBase is written as @48.
    stBloc Bloc(const float* p) const {
        return {static_cast<long>(reinterpret_cast<const char*>(p) - static_cast<const char*>(pBase))};
    }

    // NaN and infinite floats are still written into the line ("nan", "inf"); they are only
    // counted here.
    void Compte(float f) {
        if (std::isnan(f)) ++iNaN;
        if (!std::isfinite(f)) ++iNonFinis;
    }
    // The first nCles ints each add "#value" to the key. Later ints go into the line only.
    void Ajoute(std::string& s, std::string& cle, int& nCles, int i) {
        Separe(s);
        s += std::to_string(i);
        if (nCles > 0) {
            cle += "#" + std::to_string(i);
            --nCles;
        }
    }
    // A float stops the key, so no int after it can join, even if key slots remain.
    void Ajoute(std::string& s, std::string&, int& nCles, float f) {
        Compte(f);
        Separe(s);
        s += enregistreur::Arg(f);
        nCles = 0;
    }
    // Adds to the key only; the line is left as it is.
    void Ajoute(std::string&, std::string& cle, int&, stCle c) { cle += "/" + std::to_string(c.i); }
    // A block also stops the key, like a float.
    void Ajoute(std::string& s, std::string&, int& nCles, stBloc b) {
        Separe(s);
        s += "@" + std::to_string(b.iOffset);
        nCles = 0;
    }
    // Same comma rule as Joint; s always starts with "name(", so it is never empty.
    static void Separe(std::string& s) {
        if (s.back() != '(') s += ',';
    }

    // SetOscillateurLevel(2, 0.5f, 3) gives the line "SetOscillateurLevel(2,0.5,3)" and the key
    // "SetOscillateurLevel#2/3". The 2 fills the one key slot, the float closes the key, and
    // Cle(3) adds "/3".
    template <class... A>
    void Note(const char* nom, int nCles, A... a) {
        std::string s = std::string(nom) + "(";
        std::string cle = nom;
        (Ajoute(s, cle, nCles, a), ...);
        s += ")";
        tJournal.push_back(s);
        // Replaces whatever an earlier call stored under the same key.
        tEtat[cle] = s;
    }
};
