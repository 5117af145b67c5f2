#pragma once

#include <cstdint>

#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CCorpsVca.h"
#include "dsp/modules/ProtocoleModule.h"

// Three-path amplifier-mixer: three signal paths, each with its own gain
// control and level, summed into a master stage (master control, master
// level, output level). From version 2 on, the controls add (bipolar flag
// honoured) and the path gain is clamped at 0 instead of inverting.
class CVca3 {
public:
    static constexpr int kNbChemins = 3;
    // Ports.
    static constexpr int kPortControle0 = 0;  // gain controls of paths 0, 1, 2: ports 0, 1, 2
    static constexpr int kPortMaitre = 3;
    static constexpr int kPortSignal0 = 4;    // signal paths 0, 1, 2: ports 4, 5, 6
    // SetVolume indices: 0..2 path levels, then the master and the output level.
    static constexpr int kVolumeMaitre = 3;
    static constexpr int kVolumeSortie = 4;

    CVca3();
    ~CVca3();
    CVca3(const CVca3&) = delete;
    CVca3& operator=(const CVca3&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();

    void Actif(int iOn);
    int OnOff() const { return mCorps.mSortie.iUtilisee; }

    void SetVolume(float fValeur, int iIndex);
    void SetVersion(int iVersion) { mCorps.iVersion = iVersion; }
    void SetReglage(int iPas) { mCorps.SetReglage(iPas); }
    void SetGeneral(int iOn) { mCorps.iGeneral = iOn; }

    VORA_PROTOCOLE_ENTREES(mCorps.mEntrees, CEntreesModule<0, 7, 16>)
    VORA_PROTOCOLE_SORTIE(mCorps.mSortie)

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }

private:
    static CCompteurInstances sCptInstance;

    // Gain controls and levels of the paths, then the master's; one buffer per path.
    CCorpsVca<7, kNbChemins + 1, kNbChemins> mCorps;
};

static_assert(EstModuleProtocole<CVca3>);
