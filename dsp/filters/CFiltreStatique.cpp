/*
 * Runs the static filter module. Init sets the embedded block filter to a high shelf with the
 * class defaults and sizes the cadence, inputs and output to N samples. Each Traitement scales the
 * first audio connection by its gliding amount into the output buffer, then filters that buffer in
 * place. With no connection, the output is zeroed.
 */
#include "dsp/filters/CFiltreStatique.h"

#include <algorithm>

#include "dsp/modules/OutilsSignal.h"

// Counts live instances: each constructor adds one and each destructor removes one, read through
// NbInstances.
CCompteurInstances CFiltreStatique::sCptInstance;

CFiltreStatique::CFiltreStatique() { sCptInstance.Ajoute(); }

CFiltreStatique::~CFiltreStatique() { sCptInstance.Retire(); }

int CFiltreStatique::Init(float fFreqEch, int N) {
    mFiltre.Init(fFreqEch, N);
    mFiltre.SetTypeFiltre(CFiltrage12dB::kTypePlateauHaut);
    mFiltre.SetTableOn(1);
    mFiltre.SetCorrection(1);
    mFiltre.SetActif(1);
    mFiltre.SetParamFiltre(kFreqDefaut, kGainDefaut, kQDefaut);
    mCadence.Regle(fFreqEch, N);
    mFiltre.ChgtFreq(fFreqEch);
    mEntrees.Init(N);
    mSortie.Init(N);
    iActif = 0;
    return 0;
}

void CFiltreStatique::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    mFiltre.ChgtFreq(fFreqEch);
}

void CFiltreStatique::Fin() {
    mFiltre.Fin();
    mEntrees.Fin();
    mSortie.Fin();
}

void CFiltreStatique::SetFiltre(float fFreq, float fQ, float fGainDb, int bPlateau) {
    mFiltre.SetTypeFiltre(bPlateau ? CFiltrage12dB::kTypePlateauHaut
                                   : CFiltrage12dB::kTypePasseBas12);
    mFiltre.SetParamFiltre(fFreq, fGainDb, fQ);
}

void CFiltreStatique::Restart() {
    mFiltre.ReStart();
    mSortie.Efface();
    mEntrees.PrendCibles();
}

void CFiltreStatique::Actif(int iOn) {
    // Only a change of state acts. Turning on snaps the inputs to their targets and restarts the
    // filter; turning off clears the output.
    if (!iActif && iOn == 1) {
        mEntrees.PrendCibles();
        mFiltre.ReStart();
    } else if (iActif && iOn == 0) {
        mSortie.Efface();
    }
    iActif = iOn;
}

void CFiltreStatique::Deconnection(int iCle, stEntree* pTable, int* pNb, int iNbSlots) {
    tEntrees::tPort::Deconnection(pTable, pNb, iCle, iNbSlots);
}

void CFiltreStatique::Traitement() {
    if (mSortie.AuRepos(iActif != 0)) return;
    const int N = mCadence.N;
    float* out = mSortie.Buffer();
    auto& port = mEntrees.Port(kPortAudio);
    if (port.iNb == 0) {
        // The block filter waits with its memories for the next connection.
        std::fill(out, out + N, 0.0f);
        return;
    }
    // Only the first slot of the port is read.
    stEntree& e = port.tSlots[0];
    // A gliding amount that became non-finite starts again from 0.
    RepareNonFini(e.fAmountCourant);
    const float a = GlisseAmount(e, mCadence.fCoefGlisse);
    const float* src = e.pSource->pBuffer;
    // A non-finite port value reads as 0.
    for (int i = 0; i < N; ++i) out[i] = FiniOuZero(src[i] * a);
    mFiltre.Filtrage12dB(out, out, N);
}
