#include "plugin/CZonePubliee.h"

#include "plugin/ValeursProgramme.h"

CZonePubliee::CZonePubliee() : tZones(new ZoneChunk_3_0[3]()) {}

void CZonePubliee::Publie(const ZoneChunk_3_0& z, const stMarques& m) {
    // Read as the audio thread writes the block: word by word, relaxed.
    valeurs::LitMots(&tZones[iArriere], &z, sizeof z);
    tMarques[iArriere] = m;
    iArriere = iMilieu.exchange(iArriere | kFrais, std::memory_order_acq_rel) & ~kFrais;
}

bool CZonePubliee::Prend() {
    if ((iMilieu.load(std::memory_order_acquire) & kFrais) == 0) return false;
    iAvant = iMilieu.exchange(iAvant, std::memory_order_acq_rel) & ~kFrais;
    return true;
}
