#pragma once

#include <array>
#include <cstdio>

#include "plugin/CInterfaceEtatParametres.h"
#include "plugin/CTableParametres.h"

// A plug-in state for the parameter table, conversions and texts: a program
// of stored values (the factory defaults to start with), the option mirrors,
// the modifier states, the MIDI page and the engine's oscillator frequencies.
// It counts the lookups that a caller must never make.
class CFauxEtatParametres : public CInterfaceEtatParametres {
public:
    CFauxEtatParametres() {
        for (int i = 0; i <= kIndexMaxStocke; ++i) {
            float v = 0.0f;
            fValeurs[i] = CTableParametres::ValeurDefaut(i, &v) ? v : 0.0f;
        }
        iControles.fill(-1);
    }

    float ValeurStockee(int i) const override { return i >= 0 && i <= kIndexMaxStocke ? fValeurs[i] : 0.0f; }
    int MiroirFreqAsBpm() const override { return iFreqAsBpm; }
    int MiroirOscAsFreq() const override { return iOscAsFreq; }
    int EtatDroitOuShift() const override { return iDroitOuShift; }
    int EtatOptionOuControl() const override { return iOptionOuControl; }
    float FrequenceOscillateur(int n) const override { return n >= 0 && n < 3 ? fFreqOsc[n] : 0.0f; }
    int ParametreApprentissage() const override { return iApprentissage; }
    int ControleMidiParametre(int p) const override {
        if (p < 0 || p >= kNbParametresHote) {
            ++iLecturesHorsPlage;
            return -1;
        }
        return iControles[p];
    }
    int UsineProgrammeCourant() const override { return iUsine; }
    void TexteAffichageNavigateur(int i, char* t, int n) const override {
        ++iAppelsNavigateur;
        if (t != nullptr && n > 0) std::snprintf(t, static_cast<std::size_t>(n), "browser %d", i);
    }

    std::array<float, kIndexMaxStocke + 1> fValeurs{};
    std::array<int, kNbParametresHote> iControles{};
    std::array<float, 3> fFreqOsc{{261.62f, 523.25f, 130.81f}};
    int iFreqAsBpm = 0;
    int iOscAsFreq = 0;
    int iDroitOuShift = 0;
    int iOptionOuControl = 0;
    int iApprentissage = -1;
    int iUsine = 0;
    mutable int iLecturesHorsPlage = 0;
    mutable int iAppelsNavigateur = 0;
};
