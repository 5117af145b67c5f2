#pragma once

#include "dsp/modules/OutilsSignal.h"
#include "dsp/modules/stEntree.h"

// The slot table of one input port: a fixed array of connections with a count.
// Slots 0..count-1 are in force in the order they were made. A port holds one
// connection fewer than it has slots: the append that would fill the last slot
// is refused (its data lands in that slot, which is not in force).
//
// Every read below treats a non-finite port sum (NaN or +-inf from any
// source, or a sum that overflowed) as 0, per value read: the pin matrix can
// route any source to any input, and one bad value must not reach a module's
// state. Finite sums are left exactly as they are.
template <int NbSlots>
struct CPortEntree {
    static_assert(NbSlots >= 2, "a port needs a spare slot");
    stEntree tSlots[NbSlots];
    int iNb = 0;

    // Every slot unused: key -1, source the silent record, amounts and flags 0.
    void Vide(stEchangeAudio* pSilence) {
        for (stEntree& e : tSlots) e = stEntree{-1, pSilence, 0.0f, 0.0f, 0, 0};
        iNb = 0;
    }

    // Appends a connection at amount 0; 0 taken, 1 port full.
    int Ajoute(const stEntree& e) { return Connection(e, tSlots, &iNb, NbSlots); }

    int Ajoute(stEchangeAudio* pSource, int iCle, int iBipolaire, int iAdditif) {
        return Ajoute(stEntree{iCle, pSource, 0.0f, 0.0f, iBipolaire, iAdditif});
    }

    // Sets the target amount of every slot (in force or not) holding the key.
    void SetAmount(int iCle, float fAmount) { InitAmount(fAmount, tSlots, iCle, NbSlots); }

    // Removes every connection holding the key, keeping the others' order.
    void Retire(int iCle) { Deconnection(tSlots, &iNb, iCle, NbSlots); }

    // One glide step of every connection in force.
    void Glisse(float g) {
        for (int i = 0; i < iNb; ++i) GlisseAmount(tSlots[i], g);
    }

    // Per-frame control read: the sum over the connections in force of each
    // source's first value times its target amount (each source counts once
    // per frame, whatever its cadence).
    float SommePremieres() const {
        float s = 0.0f;
        for (int i = 0; i < iNb; ++i) s += tSlots[i].pSource->pBuffer[0] * tSlots[i].fAmountCible;
        return FiniOuZero(s);
    }

    // The non-finite values of w[0..n-1] become 0.
    static void AnnuleNonFinis(float* w, int n) {
        int k = 0;
#if defined(__SSE2__)
        for (; k + 4 <= n; k += 4) _mm_storeu_ps(w + k, FiniOuZero(_mm_loadu_ps(w + k)));
#endif
        for (; k < n; ++k) w[k] = FiniOuZero(w[k]);
    }

    // Gliding signal read: every connection in force takes one glide step
    // (factor g) and adds its source's N values times the glided amount into
    // w, whatever the source's cadence (a per-frame source fills its frame).
    void AccumuleGlisse(float* w, int N, float g) {
        for (int i = 0; i < iNb; ++i) {
            stEntree& e = tSlots[i];
            const float a = GlisseAmount(e, g);
            const float* v = e.pSource->pBuffer;
            for (int k = 0; k < N; ++k) w[k] += v[k] * a;
        }
        if (iNb > 0) AnnuleNonFinis(w, N);
    }

    // Gliding signal read written over w: every connection in force takes one
    // glide step (factor g; with bAnnuleAmount an amount that fell below the
    // flush threshold becomes and stays 0) and w takes the sum of its
    // source's n values times the glided amount, the first connection
    // writing, whatever the source's cadence. False (w untouched) without a
    // connection.
    bool EcritGlisse(float* w, int n, float g, bool bAnnuleAmount) {
        for (int i = 0; i < iNb; ++i) {
            stEntree& e = tSlots[i];
            GlisseAmount(e, g);
            if (bAnnuleAmount) Annule(e.fAmountCourant);
            const float a = e.fAmountCourant;
            const float* v = e.pSource->pBuffer;
            if (i == 0)
                for (int k = 0; k < n; ++k) w[k] = v[k] * a;
            else
                for (int k = 0; k < n; ++k) w[k] += v[k] * a;
        }
        if (iNb > 0) AnnuleNonFinis(w, n);
        return iNb > 0;
    }

    // Split read of a port whose per-frame and per-sample sources take
    // different ways: the per-sample ones sum into w over n values (the first
    // writing, unless bEcrit says w already holds values to add to), the
    // per-frame ones into one value (their first values). Amounts take one
    // glide step (factor g) when bGlisse, else their targets are read.
    struct stLectureScindee {
        float fTrame = 0.0f;        // sum of the per-frame sources
        bool bTrame = false;        // a per-frame source was read
        bool bEchantillon = false;  // w holds values (bEcrit, or a per-sample source)
    };
    stLectureScindee LitScindee(float* w, int n, bool bGlisse, float g, bool bEcrit = false) {
        stLectureScindee l;
        l.bEchantillon = bEcrit;
        bool bLu = false;  // a per-sample source went into w
        for (int i = 0; i < iNb; ++i) {
            stEntree& e = tSlots[i];
            const float a = bGlisse ? GlisseAmount(e, g) : e.fAmountCible;
            const float* v = e.pSource->pBuffer;
            if (e.pSource->iCadence == kCadenceTrame) {
                l.fTrame += v[0] * a;
                l.bTrame = true;
            } else {
                if (l.bEchantillon)
                    for (int k = 0; k < n; ++k) w[k] += v[k] * a;
                else
                    for (int k = 0; k < n; ++k) w[k] = v[k] * a;
                l.bEchantillon = true;
                bLu = true;
            }
        }
        l.fTrame = FiniOuZero(l.fTrame);
        if (bLu) AnnuleNonFinis(w, n);
        return l;
    }

    // Single-source read of an analyser: only the first connection counts.
    // Its amount follows the target by one one-pole step (factor g, flushed
    // when tiny, no snap) and w takes its source's N values times that amount.
    // False (w untouched) without a connection.
    bool LitPremiereLissee(float* w, int N, float g) {
        if (iNb <= 0) return false;
        stEntree& e = tSlots[0];
        e.fAmountCourant += (e.fAmountCible - e.fAmountCourant) * g;
        Annule(e.fAmountCourant);
        RepareNonFini(e.fAmountCourant);
        const float* v = e.pSource->pBuffer;
        for (int i = 0; i < N; ++i) w[i] = FiniOuZero(v[i] * e.fAmountCourant);
        return true;
    }

    // Every connection in force takes its target at once (switch-on).
    void PrendCibles() {
        for (int i = 0; i < iNb; ++i) tSlots[i].fAmountCourant = tSlots[i].fAmountCible;
    }

    // The generic slot-table operations behind the per-class `Connection` and
    // `InitAmount` helpers, usable on any table with its slot count.
    static int Connection(const stEntree& e, stEntree* pTable, int* pNb, int iNbSlots) {
        stEntree& s = pTable[*pNb];
        s = e;
        s.fAmountCible = 0.0f;
        s.fAmountCourant = 0.0f;
        ++*pNb;
        if (*pNb >= iNbSlots) {
            *pNb = iNbSlots - 1;
            return 1;
        }
        return 0;
    }
    static void InitAmount(float fAmount, stEntree* pTable, int iCle, int iNbSlots) {
        for (int i = 0; i < iNbSlots; ++i)
            if (pTable[i].iCle == iCle) pTable[i].fAmountCible = fAmount;
    }
    // Removes every connection holding the key, keeping the others' order
    // (the slots after a removed one move down); answers the new count.
    static int Deconnection(stEntree* pTable, int* pNb, int iCle, int iNbSlots) {
        int i = 0;
        while (i < *pNb) {
            if (pTable[i].iCle == iCle) {
                for (int j = i; j < iNbSlots - 1; ++j) pTable[j] = pTable[j + 1];
                --*pNb;
            } else {
                ++i;
            }
        }
        return *pNb;
    }
};
