#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "dsp/modules/CTablesStatiques.h"

// The bench shared by the oscillator's tests: the frame size, the rates, an
// oscillator set up as a voice sets it up, and the duty-cycle measurement.
namespace banc_oscillateur {

constexpr int N = 44;
const float kFrequencesEch[] = {44100.0f, 48000.0f, 96000.0f};

// An oscillator as a voice sets it up, without drift (so pitches are exact),
// rendering the outputs it hands out into one long buffer each.
class Banc {
public:
    explicit Banc(float fe, float freq = 440.0f, double graine = 0.3) : fFreqEch(fe) {
        COscillateur::SetValeurAleatoire(graine);
        EXPECT_EQ(osc.Init(fe, 1, tables.GetPtrTable(kTableSinus)), 0);
        osc.SetFrequence(freq);
        osc.DeTuneFreq(0.0f, 0.0f);
    }
    ~Banc() { osc.Fin(); }
    // Hands out an output at a level (outputs 1..4) and switches the oscillator on.
    stEchangeAudio* Prend(int sortie, float niveau = 1.0f) {
        if (sortie >= 1 && sortie <= 4) osc.SetLevel(niveau, sortie);
        stEchangeAudio* e = osc.GetStructureEchangeSortie(sortie);
        sorties[sortie] = e;
        osc.Actif(1);
        return e;
    }
    void Rend(int nTrames) {
        for (int t = 0; t < nTrames; ++t) {
            osc.Traitement();
            for (int s = 0; s < 5; ++s)
                if (sorties[s]) rendu[s].insert(rendu[s].end(), sorties[s]->pBuffer, sorties[s]->pBuffer + N);
            if (sorties[5])
                evenements.insert(evenements.end(), sorties[5]->pBufferEvenement,
                                  sorties[5]->pBufferEvenement + N);
        }
    }
    void RendSecondes(double s) { Rend(static_cast<int>(s * fFreqEch / N) + 1); }
    // The part of an output after the first `debut` samples.
    std::vector<float> Apres(int sortie, std::size_t debut) const {
        return std::vector<float>(rendu[sortie].begin() + std::min(debut, rendu[sortie].size()),
                                  rendu[sortie].end());
    }

    float fFreqEch;
    CTablesStatiques tables;
    COscillateur osc;
    stEchangeAudio* sorties[6] = {};
    std::vector<float> rendu[5];
    std::vector<int> evenements;
};

// Share of the samples above zero over whole periods.
inline double RapportCyclique(const std::vector<float>& x) {
    long premier = -1, dernier = -1;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            if (premier < 0) premier = static_cast<long>(i);
            dernier = static_cast<long>(i);
        }
    if (premier < 0 || dernier <= premier) return -1.0;
    long haut = 0;
    for (long i = premier; i < dernier; ++i) haut += x[i] > 0.0f;
    return double(haut) / double(dernier - premier);
}

}  // namespace banc_oscillateur
