#pragma once

#include <cstdint>

#include "presets/ParamProgramme.h"

// Whether a program differs from a stored preset: the one rule behind "*".
// It compares what a preset's files hold, as they hold it: every stored
// value as its value file writes it (six decimals; a switch by the position
// it plays, so one clicked away and back is the same again), the pin
// matrices, the matrix and sequencer preset numbers, the sequence's steps in
// use and their count, and the preset's name and group texts (its
// information file holds them). Never what is played or looked
// at: the modulation wheel and the pitch bend, the view's floats (the
// sequencer display's curves and zoom, the page shown), the sequencer's last
// values A..F, the marks, the revision and the dates.
//
// Computes only: no allocation, no lock, no file. The engine's owner may
// call it on the audio thread.
class CEcartPreset {
public:
    // How the instrument plays a stored value (the plug-in's conversions).
    class CJeu {
    public:
        virtual ~CJeu() = default;
        // The event count a "SEQ_NRB_CLOCK" value stands for; replaces the
        // value by the one that stands exactly for that count.
        virtual int ParamVersNbrClock(float* pValeur) = 0;
        // A stored value of a parameter index as the engine plays it: for a
        // switch the position its value selects, for any other index the
        // value itself. Computes only: takes no lock, calls nothing.
        virtual float ValeurJouee(int iIndex, float fValeur) = 0;
    };

    // The indices of the values of play and of the view: never compared.
    static bool HorsPreset(int iIndex);
    // True when the program differs from the preset in what a preset's
    // files hold.
    static bool Differe(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& preset, CJeu& jeu);
    // The same rule as a fingerprint (64 bits): two programs have the same
    // one exactly when neither differs from the other (up to the hash), so
    // a program can be compared with a preset read earlier.
    static std::uint64_t Empreinte(const ParamProgramme_3_0& programme, CJeu& jeu);

private:
    template <class F>
    static void Parcourt(const ParamProgramme_3_0& a, const ParamProgramme_3_0* b, CJeu& jeu, F f);
};
