#pragma once

#include "dsp/modules/CTablesStatiques.h"

// Recovery from non-finite values, for any module: two instances built and
// driven alike, a clean one and one that receives a NaN or an infinity (on a
// source or through a setter) for a single frame. The poisoned instance must
// give finite outputs from the frame after, and after a settling time the
// same outputs as the clean one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "support/BancModule.h"

// One module under test with the sources it reads (owned here so they live
// as long as the module) and the outputs it is watched on.
class CModuleEssai {
public:
    virtual ~CModuleEssai() = default;
    virtual void Trame() = 0;
    // Every watched value of the last frame (all samples of all outputs).
    virtual void Sorties(std::vector<float>& tValeurs) const = 0;

    // A source of one frame of N values at a constant value.
    CSourceEssai& NouvelleSource(int N, float fValeur, int iCadence = kCadenceEchantillon) {
        tSources.push_back(std::make_unique<CSourceEssai>(N, fValeur, iCadence));
        return *tSources.back();
    }
    CSourceEssai& Source(int i) { return *tSources.at(static_cast<std::size_t>(i)); }

private:
    std::vector<std::unique_ptr<CSourceEssai>> tSources;
};

// The usual case: a module of type M, Fin at the end, a frame step and a
// list of watched exchange records, each read over its first n values.
template <class M>
class CModuleEssaiDe : public CModuleEssai {
public:
    explicit CModuleEssaiDe(int n) : N(n) {}
    ~CModuleEssaiDe() override { m.Fin(); }
    void Trame() override {
        if (pas)
            pas(m);
        else
            m.Traitement();
    }
    void Sorties(std::vector<float>& tValeurs) const override {
        for (const stEchangeAudio* s : tSorties)
            for (int k = 0; k < N; ++k) tValeurs.push_back(s->pBuffer[k]);
    }
    M m;
    std::vector<stEchangeAudio*> tSorties;
    std::function<void(M&)> pas;  // unset: m.Traitement()
    int N;
};

// The typed instance behind a module under test.
template <class M>
CModuleEssaiDe<M>& Comme(CModuleEssai& e) {
    return static_cast<CModuleEssaiDe<M>&>(e);
}

// Connects source i of the instance to a port at amount a.
template <class M>
void Branche(CModuleEssaiDe<M>& e, int iSource, int iPort, int iCle, float a, int iBip = 0,
             int iAdd = 0) {
    ASSERT_EQ(e.m.ConnectionEntree(iPort, &e.Source(iSource).sEchange, iCle, iBip, iAdd), 0);
    e.m.AmountConnectionEntree(iCle, iPort, 0, a);
}

// One frame of the clean and the poisoned instance; a and b receive the
// frame's watched values of each.
inline void TrameJumelle(CModuleEssai& propre, CModuleEssai& touche, std::vector<float>& a,
                         std::vector<float>& b) {
    propre.Trame();
    touche.Trame();
    a.clear();
    b.clear();
    propre.Sorties(a);
    touche.Sorties(b);
}

// A module that reads the shared tables: the instance holds them for as long
// as it lives (a static holder would keep them past the end of the test and
// upset the tests of the tables' own lifetime).
template <class M>
struct CModuleEssaiAvecTables : CModuleEssaiDe<M> {
    using CModuleEssaiDe<M>::CModuleEssaiDe;
    CTablesStatiques tables;
};

using tFabriqueEssai = std::function<std::unique_ptr<CModuleEssai>(float fFreqEch, int N)>;
// Applied to the poisoned instance: bPoison true before the bad frame (puts
// the non-finite value in), false after it (puts the clean value back).
using tPoisonEssai = std::function<void(CModuleEssai&, float fPoison, bool bPoison)>;

// A poison on source i: the source holds fPoison for one frame.
inline tPoisonEssai PoisonSource(int i) {
    auto tPropre = std::make_shared<std::vector<float>>();
    return [i, tPropre](CModuleEssai& e, float fPoison, bool bPoison) {
        CSourceEssai& s = e.Source(i);
        if (bPoison) {
            *tPropre = s.tValeurs;
            s.Remplit(fPoison);
        } else {
            for (std::size_t k = 0; k < s.tValeurs.size(); ++k) s.tValeurs[k] = (*tPropre)[k];
        }
    };
}

struct stResultatReprise {
    int iPremiereTrameNonFinie = -1;  // frame after the poison with a non-finite output, -1 none
    double dEcartMax = 0.0;           // largest |poisoned - clean| over the compared frames
    double dEchelle = 0.0;            // largest |clean| over the compared frames
    bool bSortiesVides = false;       // the case watched nothing (a fault of the case)
};

// nAvant clean frames, one poisoned frame, nReglage frames in which only
// finiteness is required, then nComparaison frames compared with the clean run.
inline stResultatReprise MesureReprise(const tFabriqueEssai& fabrique, const tPoisonEssai& poison,
                                       float fPoison, float fFreqEch, int N, int nAvant,
                                       int nReglage, int nComparaison) {
    stResultatReprise r;
    std::unique_ptr<CModuleEssai> propre = fabrique(fFreqEch, N);
    std::unique_ptr<CModuleEssai> touche = fabrique(fFreqEch, N);
    for (int t = 0; t < nAvant; ++t) {
        propre->Trame();
        touche->Trame();
    }
    poison(*touche, fPoison, true);
    propre->Trame();
    touche->Trame();
    poison(*touche, fPoison, false);
    std::vector<float> a, b;
    for (int t = 0; t < nReglage + nComparaison; ++t) {
        TrameJumelle(*propre, *touche, a, b);
        if (b.empty()) r.bSortiesVides = true;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (!std::isfinite(b[i])) {
                if (r.iPremiereTrameNonFinie < 0) r.iPremiereTrameNonFinie = t;
                continue;
            }
            if (t >= nReglage && i < a.size()) {
                r.dEcartMax = std::max(r.dEcartMax, static_cast<double>(std::fabs(b[i] - a[i])));
                r.dEchelle = std::max(r.dEchelle, static_cast<double>(std::fabs(a[i])));
            }
        }
    }
    return r;
}

// The three non-finite values every case is tried with.
inline const std::vector<float>& ValeursNonFinies() {
    static const std::vector<float> v = {std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity()};
    return v;
}
