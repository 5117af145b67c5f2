#pragma once

#include <cstdint>

#include "dsp/filters/CFiltre12dBVoix.h"
#include "dsp/filters/CTrameFiltreVoix.h"
#include "dsp/modules/ProtocoleModule.h"
#include "dsp/modules/stTable.h"

// Multimode 12 dB voice filter: the voice filters' frame machinery (audio mix,
// DC blocker, cutoff drift, glides, modulation mix, quiet-frame flush) around
// the two-pole section of the voice filter's 12 dB mode, as a resonant
// low-pass from the low-pass design tables (type 4), a high-pass (type 5) or
// a band-pass (type 6); any other type keeps the last design. The output is
// soft-saturated by an arctangent. Port 1 audio (gliding amounts), port 2
// cutoff modulation in semitones, port 3 Q modulation.
class CFiltreDynamique12db {
public:
    static constexpr int kPortAudio = 1;
    static constexpr int kPortCoupure = 2;
    static constexpr int kPortQ = 3;

    static constexpr int kTypePasseBas = 4;
    static constexpr int kTypePasseHaut = 5;
    static constexpr int kTypePasseBande = 6;

    CFiltreDynamique12db();
    ~CFiltreDynamique12db();
    CFiltreDynamique12db(const CFiltreDynamique12db&) = delete;
    CFiltreDynamique12db& operator=(const CFiltreDynamique12db&) = delete;

    // The first table is not used; the second is the 192-semitone power table.
    int Init(float fFreqEch, int N, stTable* pTableInutilisee, stTable* pTablePuissance);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Restart();
    void Actif(int iOn);
    int OnOff() const { return mTrame.mSortie.iUtilisee; }

    void Traitement();
    // As Traitement with the audio from the given buffer instead of port 1; a
    // positive count (at most N) replaces N for the frame.
    void TraitementBuffer(float* pEntree, int iNb);
    // Mixes ports 2 and 3; answers the cutoff per-sample flag.
    int TraitementModulation();

    // Cutoff (Hz), Q and filter type; the output level target returns to 1.
    void SetFiltre(float fCoupure, float fQ, float, int iType);
    void SetTune(float fFacteur) { mTrame.fTune = fFacteur; }

    VORA_PROTOCOLE_ENTREES(mTrame.mEntrees, CEntreesModule<1, 3, 16>)
    VORA_PROTOCOLE_SORTIE(mTrame.mSortie)

    static std::int64_t NbInstances() { return sCptInstance; }

    // Read-only views for owners and tests.
    int Type() const { return iType; }
    float Coupure() const { return mTrame.fCoupure; }
    float Q() const { return mTrame.fResonance; }
    float Niveau() const { return mTrame.fNiveau; }
    int TramesCalmes() const { return mTrame.iTramesCalmes; }
    const CFiltre12dBVoix& Section() const { return m12dB; }

private:
    void TraitementTrame(const float* pEntree, int n);
    // The section's design for sample 0 from the cutoff and Q in force, made
    // the current coefficients, memories zeroed.
    void ConcoitEtPrend();

    static std::int64_t sCptInstance;

    CTrameFiltreVoix<3> mTrame;
    CFiltre12dBVoix m12dB;
    int iType = kTypePasseBas;
};

static_assert(EstModuleProtocole<CFiltreDynamique12db>);
