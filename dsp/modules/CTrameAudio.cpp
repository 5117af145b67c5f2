#include "dsp/modules/CTrameAudio.h"

void CTrameAudio::Init(int N, int iNature) {
    Fin();
    iN = N;
    sEchange = stEchangeAudio{};
    sEchange.iNature = iNature;
    if (iNature == kNatureSync)
        sEchange.pBufferEvenement = new int[N];
    else
        sEchange.pBuffer = new float[N];
    Efface();
}

void CTrameAudio::Fin() {
    delete[] sEchange.pBuffer;
    delete[] sEchange.pBufferEvenement;
    sEchange.pBuffer = nullptr;
    sEchange.pBufferEvenement = nullptr;
}

void CTrameAudio::Efface() {
    for (int k = 0; k < iN; ++k) {
        if (sEchange.pBuffer) sEchange.pBuffer[k] = 0.0f;
        if (sEchange.pBufferEvenement) sEchange.pBufferEvenement[k] = kSansEvenement;
    }
}

void CTrameAudio::PublieTrame(float fValeur) {
    sEchange.iCadence = kCadenceTrame;
    for (int k = 0; k < iN; ++k) sEchange.pBuffer[k] = fValeur;
}
