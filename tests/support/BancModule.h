#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "dsp/modules/ProtocoleModule.h"
#include "dsp/modules/stEchangeAudio.h"

// How the shared protocol tests drive a module. The defaults fit a module
// whose Init takes (rate, N), whose Traitement takes nothing, and which has an
// Actif switch or none. A module that needs more (shared tables, signal
// buffers) specialises stBancModule<M> in its own test file before it
// instantiates the protocol tests.
template <class M, class = void>
struct aActif : std::false_type {};
template <class M>
struct aActif<M, std::void_t<decltype(std::declval<M&>().Actif(1))>> : std::true_type {};

template <class M>
struct stBancModule {
    static void Init(M& m, float fFreqEch, int N) { m.Init(fFreqEch, N); }
    static void Traitement(M& m) { m.Traitement(); }
    // Takes the output the tests watch (output 0 of a module with several).
    // Null for a module that publishes no exchange record.
    static stEchangeAudio* Prend(M& m) {
        if constexpr (protocole_detail::sansSortie<M>::value)
            return nullptr;
        else if constexpr (protocole_detail::aSortiesNumerotees<M>::value)
            return m.GetStructureEchangeSortie(0);
        else
            return m.GetStructureEchangeSortie();
    }
    static void Libere(M& m) {
        if constexpr (protocole_detail::sansSortie<M>::value)
            return;
        else if constexpr (protocole_detail::aSortiesNumerotees<M>::value)
            m.LibereStructureEchangeSortie(0);
        else
            m.LibereStructureEchangeSortie();
    }
    static void Active(M& m) {
        if constexpr (aActif<M>::value) m.Actif(1);
    }
    // Whether an idle module leaves its buffer alone after the one-time clear.
    static constexpr bool kEffacementUnique = true;
};

// A producer for tests: one engine frame of values with a chosen cadence.
class CSourceEssai {
public:
    explicit CSourceEssai(int N, float fValeur = 0.0f, int iCadence = kCadenceEchantillon)
        : tValeurs(N, fValeur) {
        sEchange.pBuffer = tValeurs.data();
        sEchange.iCadence = iCadence;
    }
    void Remplit(float fValeur) {
        for (float& v : tValeurs) v = fValeur;
    }
    std::vector<float> tValeurs;
    stEchangeAudio sEchange;
};
