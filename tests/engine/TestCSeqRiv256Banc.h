#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/CSeqRiv256.h"
#include "support/BancModule.h"

// The bench shared by the sequencer's tests.
namespace banc_seq_riv {

// The sequencer run frame by frame as the engine does (Traitement, the voices
// read, ReInitTrigg), all twelve outputs taken.

constexpr int N = 44;

struct stTrame {
    int iCompteur = 0;
    int iPas = 0;             // the step-happened flag, read (and cleared) after the frame
    float tValeurs[6] = {};   // first value of outputs 4..9
    float tTrigg[3] = {};     // first value of outputs 10..12
    int tGateEch[3] = {};     // high samples of outputs 13..15
};

class SeqRiv : public ::testing::Test {
protected:
    void Prepare(float fe) {
        seq.Fin();
        seq.Init(fe, N);
        fFreqEch = fe;
        for (int i = 0; i < CSeqRiv256::kNbSorties; ++i)
            s[i] = seq.GetStructureEchangeSortie(CSeqRiv256::kSortieValeur + i);
    }
    void SetUp() override { Prepare(44100.0f); }
    void TearDown() override { seq.Fin(); }

    stTrame Pas() {
        seq.Traitement();
        stTrame t;
        t.iCompteur = seq.GetCompteur(0);
        t.iPas = seq.IsTrigg(3);
        for (int i = 0; i < 6; ++i) t.tValeurs[i] = s[i]->pBuffer[0];
        for (int c = 0; c < 3; ++c) {
            t.tTrigg[c] = s[6 + c]->pBuffer[0];
            for (int k = 0; k < N; ++k) t.tGateEch[c] += s[9 + c]->pBuffer[k] == 1.0f ? 1 : 0;
        }
        seq.ReInitTrigg();
        return t;
    }
    // One row of the sequence written through SetData.
    void Rangee(int r, float v) {
        std::vector<float> x(CSeqRiv256::kNbPas, v);
        seq.SetData(r, x.data());
    }
    // Every step of a layer on, its values a and b.
    void CoucheAllumee(int c, float a = 0.5f, float b = 0.5f) {
        Rangee(3 * c, a);
        Rangee(3 * c + 1, b);
        Rangee(3 * c + 2, 1.0f);
    }
    void SetPas(int r, int p, float v) {
        std::vector<float> x(CSeqRiv256::kNbPas);
        seq.GetData(r, x.data());
        x[p] = v;
        seq.SetData(r, x.data());
    }
    // Frames, counted from 0, in which a step happened (up to nTrames frames).
    std::vector<long> TramesDesPas(long nTrames, std::size_t nMax) {
        std::vector<long> v;
        for (long k = 0; k < nTrames && v.size() < nMax; ++k)
            if (Pas().iPas) v.push_back(k);
        return v;
    }

    CSeqRiv256 seq;
    stEchangeAudio* s[CSeqRiv256::kNbSorties] = {};
    float fFreqEch = 44100.0f;
};

}  // namespace banc_seq_riv
