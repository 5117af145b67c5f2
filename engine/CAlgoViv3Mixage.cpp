/*
 * Builds each output block of the engine. Per-voice mixing lists are summed into shared buses with
 * gliding amounts, and the reverb and ring modulator process their buses. The ring buses' storage
 * is then reused for the two channel buses, which pass through optional filters. The level buses
 * and the engine-wide level ports modulate the smoothed output gains, the meter is updated from
 * its own port, and delay and chorus are cross-faded in or out after the output stage. The
 * level-link counters kept by the connection code decide whether the level buses reach the gains
 * at all.
 */
#include "engine/CAlgoViv3.h"

#include <cmath>

#include "dsp/modules/OutilsSignal.h"
#include "engine/AlgoViv3Interne.h"

// CAlgoViv3: the mixing buses, the level modulation, the meter and the
// output stage with its delay and chorus.

using algo_viv3::Zero;

namespace {

// Once the gap between current and target amount falls below this, the glide snaps to the target,
// so every glide ends in a finite number of blocks.
constexpr float kEcartGlisseMixage = 0.0001f;

}  // namespace

// ---------------------------------------------------------------- mixing and output stage

void CAlgoViv3::MixageSEM(float* pBus, tPortMoteur& p, int* pEcrit) {
    // Amounts glide once per block. With current 0, target 1 and fCoefGlisseTrame 0.1, the first
    // block uses 0.1 and the next 0.19.
    for (int j = 0; j < p.iNb; ++j) {
        stEntree& e = p.tSlots[j];
        if (std::fabs(e.fAmountCourant - e.fAmountCible) > kEcartGlisseMixage) {
            e.fAmountCourant += (e.fAmountCible - e.fAmountCourant) * fCoefGlisseTrame;
            Annule(e.fAmountCourant);
        } else {
            e.fAmountCourant = e.fAmountCible;
        }
        const float a = e.fAmountCourant;
        const float* x = e.pSource->pBuffer;
        // The first slot to reach an unwritten bus overwrites it, so the bus needs no clearing
        // beforehand; later slots add to it. *pEcrit is shared by all voices feeding that bus.
        if (*pEcrit == 0) {
            for (int i = 0; i < N; ++i) pBus[i] = x[i] * a;
            *pEcrit = 1;
        } else {
            for (int i = 0; i < N; ++i) pBus[i] += x[i] * a;
        }
    }
}

void CAlgoViv3::MixageEtSortie(float* pCanal1, float* pCanal2) {
    float* bus[kNbBus];
    for (int b = 0; b < kNbBus; ++b) bus[b] = tBus[b].get();
    int ecrit[kNbBus] = {};

    // 2. The active voices' lists into the buses (a voice that wakes takes its
    // amounts at once).
    static constexpr int kOrdre[][2] = {
        {kListeReverbEntree, kBusReverbEntree}, {kListeReverbModulation, kBusReverbModulation},
        {kListeNiveau1, kBusNiveau1},           {kListeNiveau2, kBusNiveau2},
        {kListeRing1, kBusRing1},               {kListeRing2, kBusRing2},
        {kListeDelai1, kBusDelai1},             {kListeDelai2, kBusDelai2}};
    for (int v = 0; v < kNbVoies; ++v) {
        // A sleeping voice adds nothing and is marked inactive.
        if (tVoies[v].Eveillee() == 0) {
            tVoieActive[v] = 0;
            continue;
        }
        // On waking, the voice's slots in every list jump to their targets instead of gliding from
        // their stored amounts.
        if (tVoieActive[v] == 0) {
            for (stListeMixage& l : tListes) l.tVoies[v].PrendCibles();
            tVoieActive[v] = 1;
        }
        for (const auto& o : kOrdre) MixageSEM(bus[o[1]], tListes[o[0]].tVoies[v], &ecrit[o[1]]);
    }
    // 3.
    for (int b = 0; b < kNbBus; ++b)
        if (ecrit[b] == 0) Zero(bus[b], N);
    // 4, 5.
    mReverb.Traitement(bus[kBusReverbEntree], bus[kBusReverbModulation]);
    // The ring modulator must run before step 6, which overwrites its two buses with the channel
    // mixes.
    mRingMod.Traitement(bus[kBusRing1], bus[kBusRing2]);

    // 6. Channel buses, in the ring buses' storage.
    float* ch1 = bus[kBusRing1];
    float* ch2 = bus[kBusRing2];
    // The written flags start at 0 here, so the first slot overwrites whatever the ring modulator
    // left in these buses.
    int e1 = 0, e2 = 0;
    for (int v = 0; v < kNbVoies; ++v) {
        // Voice 0's channel lists are mixed even while it sleeps; the other voices are mixed only
        // when awake.
        if (v != 0 && tVoies[v].Eveillee() == 0) continue;
        MixageSEM(ch1, tListes[kListeCanal1].tVoies[v], &e1);
        if (pCanal2 != nullptr) MixageSEM(ch2, tListes[kListeCanal2].tVoies[v], &e2);
    }
    if (e1 == 0) Zero(ch1, N);
    // Without a second output, the second channel is still zeroed, because the output stage reads
    // both channel buses.
    if (e2 == 0 || pCanal2 == nullptr) Zero(ch2, N);

    // 7. Output filters (switched off: restarted once).
    float* tCanaux[2] = {ch1, ch2};
    for (int c = 0; c < 2; ++c) {
        // tFiltreSortieActif remembers that the filter ran. The restart then happens on the first
        // block after switch-off, not on every block.
        if (tFiltreSortieOn[c].load(std::memory_order_relaxed) != 0) {
            tFiltresSortie[c].Filtrage12dB(tCanaux[c], tCanaux[c], N);
            tFiltreSortieActif[c] = 1;
        } else if (tFiltreSortieActif[c] == 1) {
            tFiltresSortie[c].ReStart();
            tFiltreSortieActif[c] = 0;
        }
    }
    // 8, 9.
    TraitementModulationOut(bus[kBusNiveau1], bus[kBusNiveau2]);
    // The meter reads its own port, not the mixed buses.
    TraitementVuMetre();
    // 10.
    EtageSortie(pCanal1, pCanal2);
    // 11, 12. Delay, then chorus, each cross-faded with the path without it
    // while its switch changes; its lines are cleared once its output has
    // left the mix.
    if (mFonduDelai.Debut(iDelaiOn.load(std::memory_order_relaxed), pCanal1, pCanal2, N)) {
        if (pCanal2 != nullptr)
            mDelai.TraitementStereo(bus[kBusDelai1], bus[kBusDelai2], pCanal1, pCanal2, pCanal1, pCanal2, N);
        else
            mDelai.TraitementMono(bus[kBusDelai1], pCanal1, pCanal1, N);
    }
    if (mFonduDelai.Melange(pCanal1, pCanal2, N)) mDelai.Restart();
    if (mFonduChorus.Debut(iChorusOn.load(std::memory_order_relaxed), pCanal1, pCanal2, N)) {
        if (pCanal2 != nullptr)
            mChorus.Traitement(pCanal1, pCanal2, pCanal1, pCanal2, N);
        else
            mChorus.TraitementMono(pCanal1, pCanal1, N);
    }
    if (mFonduChorus.Melange(pCanal1, pCanal2, N)) mChorus.Restart();
}

void CAlgoViv3::TraitementModulationOut(float* pBus1, float* pBus2) {
    tPortMoteur* ports[2] = {&mPortNiveau1, &mPortNiveau2};
    float* bus[2] = {pBus1, pBus2};
    for (int c = 0; c < 2; ++c) {
        tPortMoteur& p = *ports[c];
        float& lisse = tSommeNiveau[c];
        // A port with no links resets its smoothed level to 0, so a new link starts from 0.
        if (p.iNb <= 0) {
            lisse = 0.0f;
            continue;
        }
        float somme = 0.0f;
        for (int j = 0; j < p.iNb; ++j) {
            const stEntree& e = p.tSlots[j];
            // Only positive amounts count; zero, negative and NaN amounts are skipped.
            if (!(e.fAmountCible > 0.0f)) continue;
            // Block-rate sources add their first sample to one sum, which is then smoothed sample
            // by sample. Audio-rate sources go straight into the bus without smoothing.
            if (e.pSource->iCadence == kCadenceTrame)
                somme += e.fAmountCible * e.pSource->pBuffer[0];
            else  // added to what the bus holds: the voices' level lists and other sources
                for (int i = 0; i < N; ++i) bus[c][i] += e.pSource->pBuffer[i] * e.fAmountCible;
        }
        for (int i = 0; i < N; ++i) {
            // For example, with a sum of 1, a smoothed level of 0 and fCoefModulation 0.01, the
            // first sample adds 0.01 and the next adds 0.0199.
            lisse += (somme - lisse) * fCoefModulation;
            bus[c][i] += lisse;
        }
        Annule(lisse);
    }
}

void CAlgoViv3::TraitementVuMetre() {
    // Keys of the main matrix's meter pins that read a control value as is:
    // envelope 1's level-scaled output and the two joystick axes.
    constexpr int kCleEnveloppe = kCodeMatrice + 27;
    constexpr int kCleJoystickV = kCodeMatrice + kSrcJoystickV;
    constexpr int kCleJoystickH = kCodeMatrice + kSrcJoystickH;
    float total = 0.0f;
    if (mPortVuMetre.iNb > 0) {
        float A = 0.0f, B = 0.0f, J = 0.0f, decalage = 0.0f;
        for (int j = 0; j < mPortVuMetre.iNb; ++j) {
            const stEntree& e = mPortVuMetre.tSlots[j];
            const float x = e.pSource->pBuffer[0];
            // Envelope 1 and the joysticks contribute their signed value as it is. Any other
            // source counts twice its magnitude, so a full-scale ±1 signal reads as 2 × amount.
            if (e.iCle == kCleEnveloppe) {
                B += e.fAmountCible * x;
            } else if (e.iCle == kCleJoystickV || e.iCle == kCleJoystickH) {
                J += e.fAmountCible * x;
                // Any joystick link adds a fixed 0.5 once, not once per axis.
                decalage = 0.5f;
            } else {
                A += e.fAmountCible * 2.0f * std::fabs(x);
            }
        }
        total = A + J + B + decalage;
    } else {
        // With no meter links, the reading drops to 0 at once instead of falling gradually.
        fVuMetre = 0.0f;
        fVuMetreLu.store(0.0f, std::memory_order_relaxed);
        return;
    }
    // The reading rises at once and falls by fCoefVuMetre per block. For example, going from 0.8
    // toward 0.5 with a coefficient of 0.1 gives 0.77.
    if (fVuMetre > total)
        fVuMetre += (total - fVuMetre) * fCoefVuMetre;
    else
        fVuMetre = total;
    Annule(fVuMetre);
    fVuMetreLu.store(fVuMetre, std::memory_order_relaxed);
}

void CAlgoViv3::GainsSortie(float A[4]) const {
    const float P1 = tPan[0].load(std::memory_order_relaxed);
    const float P2 = tPan[1].load(std::memory_order_relaxed);
    const float g1 = tGainCanal[0].load(std::memory_order_relaxed);
    const float g2 = tGainCanal[1].load(std::memory_order_relaxed);
    // Linear pan: channel bus 1 sends (1 - P1)·g1 to output 1 and P1·g1 to output 2. For example,
    // P1 = 0.25 and g1 = 1 give 0.75 and 0.25.
    A[0] = (1.0f - P1) * g1;
    A[1] = (1.0f - P2) * g2;
    A[2] = P1 * g1;
    A[3] = P2 * g2;
}

void CAlgoViv3::EtageSortie(float* pCanal1, float* pCanal2) {
    const float P1 = tPan[0].load(std::memory_order_relaxed);
    const float P2 = tPan[1].load(std::memory_order_relaxed);
    float A[4];
    GainsSortie(A);
    // Level buses enter the gains only while their port has links, according to the counters kept
    // by the connection code.
    const bool M1 = tCompteurNiveau[0] != 0;
    const bool M2 = tCompteurNiveau[1] != 0;
    const float* ch1 = tBus[kBusRing1].get();
    const float* ch2 = tBus[kBusRing2].get();
    const float* m1 = tBus[kBusNiveau1].get();
    const float* m2 = tBus[kBusNiveau2].get();
    float* s = tCoefSortie;
    const float k = fCoefGlisseEch;

    if (pCanal2 != nullptr) {
        for (int i = 0; i < N; ++i) {
            // In stereo, the level bus is added to the gain and split by the same pan: A[0] + (1 -
            // P1)·m1.
            const float t0 = M1 ? A[0] + (1.0f - P1) * m1[i] : A[0];
            const float t2 = M1 ? A[2] + P1 * m1[i] : A[2];
            const float t1 = M2 ? A[1] + (1.0f - P2) * m2[i] : A[1];
            const float t3 = M2 ? A[3] + P2 * m2[i] : A[3];
            // Each of the four gains glides toward its target every sample by fCoefGlisseEch, so a
            // jump in pan, gain or level is spread over many samples.
            s[0] += (t0 - s[0]) * k;
            s[1] += (t1 - s[1]) * k;
            s[2] += (t2 - s[2]) * k;
            s[3] += (t3 - s[3]) * k;
            if (M1 || M2)
                for (int j = 0; j < 4; ++j)
                    if (s[j] < kSeuilAnnulationFloat) s[j] = 0.0f;  // a gain never turns negative
            pCanal1[i] = s[0] * ch1[i] + s[1] * ch2[i];
            pCanal2[i] = s[2] * ch1[i] + s[3] * ch2[i];
        }
        // The level buses enter these coefficients: a non-finite level (an
        // infinite input on a level port) would leave them NaN for good.
        for (int j = 0; j < 4; ++j) {
            Annule(s[j]);
            RepareNonFini(s[j]);
        }
    } else if (pCanal1 != nullptr) {
        // In mono, the level buses multiply each channel instead of adding to its gain, and only
        // the two gains that feed output 1 are used. The other two glide only when a level bus is
        // active.
        const bool bTous = M1 || M2;
        for (int i = 0; i < N; ++i) {
            s[0] += (A[0] - s[0]) * k;
            s[1] += (A[1] - s[1]) * k;
            if (bTous) {
                s[2] += (A[2] - s[2]) * k;
                s[3] += (A[3] - s[3]) * k;
            }
            pCanal1[i] = s[0] * ch1[i] * (M1 ? m1[i] : 1.0f) + s[1] * ch2[i] * (M2 ? m2[i] : 1.0f);
        }
        for (int j = 0; j < (bTous ? 4 : 2); ++j) Annule(s[j]);
    }
}
