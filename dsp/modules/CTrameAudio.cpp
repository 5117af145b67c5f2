/*
 * Allocates, clears, frees and fills an exchange record's frame buffer. Init first frees any
 * earlier buffer, then allocates N ints for a sync record or N floats otherwise, and clears it.
 * PublieTrame marks the record per-frame and writes one value into all N samples.
 */
#include "dsp/modules/CTrameAudio.h"

#include <algorithm>

void CTrameAudio::Init(int N, int iNature) {
    Fin();
    iN = N;
    // Reset the whole record before setting the nature.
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
    if (sEchange.pBuffer) std::fill(sEchange.pBuffer, sEchange.pBuffer + iN, 0.0f);
    if (sEchange.pBufferEvenement) std::fill(sEchange.pBufferEvenement, sEchange.pBufferEvenement + iN, kSansEvenement);
}

void CTrameAudio::PublieTrame(float fValeur) {
    sEchange.iCadence = kCadenceTrame;
    for (int k = 0; k < iN; ++k) sEchange.pBuffer[k] = fValeur;
}
