#pragma once

#include <vector>

#include "dsp/modules/CEnveloppe.h"
#include "support/BancModule.h"

// The bench shared by the envelope's tests.
namespace banc_enveloppe {

using E = CEnveloppe;

// An envelope in use on its four outputs, with a start and a gate source.
class BancEnveloppe {
public:
    BancEnveloppe(float fs = 44100.0f, int n = 44) : N(n), fFreqEch(fs), depart(n), gate(n) {
        env.Init(fs, N);
        for (int s = 0; s < E::kNbSorties; ++s)
            sortie[s] = env.GetStructureEchangeSortie(E::kSortieEnveloppe + s);
    }
    ~BancEnveloppe() { env.Fin(); }
    void BrancheGate() { env.ConnectionTrigg(E::kPortGate, &gate.sEchange, 1); }
    void BrancheDepart() { env.ConnectionTrigg(E::kPortDepart, &depart.sEchange, 2); }
    // The engine's shapes: single-pole attack, two-pole decay and release.
    void Reglages(float att, float dec, float sus, float rel, int trig = 0, int loop = 0,
                  int formeA = 0, int formeD = 1, int formeR = 1) {
        env.TempsAttaque(att);
        env.TempsDecay(dec);
        env.NiveauSustain(sus);
        env.TempsRelease(rel);
        env.SetOrdre(formeA, formeD, formeR, trig, loop);
    }
    // Runs frames, appending output 22 to the trace; answers the last state.
    int Trames(int nb) {
        int etat = 0;
        for (int i = 0; i < nb; ++i) {
            etat = env.Traitement();
            trace.insert(trace.end(), sortie[0]->pBuffer, sortie[0]->pBuffer + N);
        }
        return etat;
    }
    long Premier(long depuis, float v) const {
        for (long i = depuis; i < static_cast<long>(trace.size()); ++i)
            if (trace[i] == v) return i;
        return -1;
    }
    long PremierAuDessus(long depuis, float v) const {
        for (long i = depuis; i < static_cast<long>(trace.size()); ++i)
            if (trace[i] > v) return i;
        return -1;
    }

    int N;
    float fFreqEch;
    E env;
    stEchangeAudio* sortie[E::kNbSorties] = {};
    CSourceEssai depart, gate;
    std::vector<float> trace;
};

}  // namespace banc_enveloppe
