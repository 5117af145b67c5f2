#pragma once

#include <cstdint>

#include "dsp/filters/CFiltrage12dB.h"
#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// The input-mixing static filter: one input connection weighted by a gliding
// amount, filtered in place by an embedded block filter whose type, frequency,
// gain and Q are set from outside and not modulated. The engine's noise-colour
// filters are these, as high shelves at 1000 Hz.
class CFiltreStatique {
public:
    static constexpr int kPortAudio = 0;
    // Defaults of the embedded block filter.
    static constexpr float kFreqDefaut = 2000.0f;
    static constexpr float kGainDefaut = 0.0f;
    static constexpr float kQDefaut = 0.707f;

    CFiltreStatique();
    ~CFiltreStatique();
    CFiltreStatique(const CFiltreStatique&) = delete;
    CFiltreStatique& operator=(const CFiltreStatique&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();
    void Restart();

    void Actif(int iOn);
    int OnOff() const { return mSortie.iUtilisee; }

    // High shelf (block filter type 10) when bPlateau is nonzero, 12 dB
    // low-pass (type 7) otherwise.
    void SetFiltre(float fFreq, float fQ, float fGainDb, int bPlateau);

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 1, 2>)
    VORA_PROTOCOLE_SORTIE(mSortie)

    // Removes every slot of a table holding the key (generic helper).
    static void Deconnection(int iCle, stEntree* pTable, int* pNb, int iNbSlots);

    const CFiltrage12dB& GetFiltre() const { return mFiltre; }
    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }

private:
    static CCompteurInstances sCptInstance;

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortieModule mSortie;
    CFiltrage12dB mFiltre;
    int iActif = 0;
};

static_assert(EstModuleProtocole<CFiltreStatique>);
