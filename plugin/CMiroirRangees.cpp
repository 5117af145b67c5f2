/*
 * Copies the engine's sequencer rows, and the last values of each layer that triggered, into the
 * program copy. Only words whose bits differ are written, so an unchanged program reports no
 * write.
 */
#include "plugin/CMiroirRangees.h"

#include <cstring>

#include "engine/CAlgoViv3.h"
#include "plugin/ValeursProgramme.h"

bool CMiroirRangees::Suit(CAlgoViv3& m, ParamProgramme_3_0& prog, bool bToutes) {
    ParamProgramme_1_0_Old& p = prog.mParametres;
    bool bEcrit = false;
    const unsigned g = m.GetSeqGeneration();
    // The rows are scanned again only when forced, on the first call, or when the engine's row
    // generation moved; otherwise only the triggers are followed.
    if (bToutes || !bSuivie || g != uGenerationSuivie) {
        bSuivie = true;
        uGenerationSuivie = g;
        float tRangee[kNbPasSequenceur];
        for (int r = 0; r < kNbLignesSequenceur; ++r) {
            m.GetSeqData(r, tRangee);
            float* pRangee = p.fSequenceur[r];
            for (int s = 0; s < kNbPasSequenceur; ++s) {
                // Compared bit for bit rather than with ==, so a NaN that stays NaN counts as
                // unchanged, while -0 against +0 counts as a change.
                if (std::memcmp(&tRangee[s], &pRangee[s], sizeof(float)) == 0) continue;
                valeurs::Ecrit(pRangee[s], tRangee[s]);
                bEcrit = true;
            }
        }
    }
    // Reading a trigger clears it: each is followed once.
    unsigned iCouches = 0;
    for (int c = 0; c < 3; ++c) {
        if (m.IsSeqTrigg(c) == 0) continue;
        iCouches |= 1u << c;
        // Layer c owns values 2c and 2c+1: layer 2, for example, covers values 4 and 5.
        for (int k = 2 * c; k < 2 * c + 2; ++k) {
            const float v = m.GetSeqValeur(k);
            if (std::memcmp(&v, &p.fDernieresValeurs[k], sizeof v) == 0) continue;
            valeurs::Ecrit(p.fDernieresValeurs[k], v);
            bEcrit = true;
        }
    }
    // Or-ed into the shared mask rather than stored, so layers that CouchesAMontrer has not yet
    // taken are not lost.
    if (iCouches != 0) iCouchesAMontrer.fetch_or(iCouches, std::memory_order_acq_rel);
    return bEcrit;
}
