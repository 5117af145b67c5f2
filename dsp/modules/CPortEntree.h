#pragma once

#include "dsp/modules/OutilsSignal.h"
#include "dsp/modules/stEntree.h"

// The slot table of one input port: a fixed array of connections with a count.
// Slots 0..count-1 are in force in the order they were made. A port holds one
// connection fewer than it has slots: the append that would fill the last slot
// is refused (its data lands in that slot, which is not in force).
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
    void Retire(int iCle) {
        int i = 0;
        while (i < iNb) {
            if (tSlots[i].iCle == iCle) {
                for (int j = i; j < NbSlots - 1; ++j) tSlots[j] = tSlots[j + 1];
                --iNb;
            } else {
                ++i;
            }
        }
    }

    // One glide step of every connection in force.
    void Glisse(float g) {
        for (int i = 0; i < iNb; ++i) GlisseAmount(tSlots[i], g);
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
};
