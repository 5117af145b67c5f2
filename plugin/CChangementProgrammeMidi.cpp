#include "plugin/CChangementProgrammeMidi.h"

CInstantanePresets::stPlace CChangementProgrammeMidi::Place(const CInstantanePresets& instantane) {
    int s = tGroupe[0].load(std::memory_order_relaxed);
    int t = tGroupe[1].load(std::memory_order_relaxed);
    if (iBanqueChangement >= 0 && iBanqueChangement < instantane.NombreGroupes()) {
        t = iBanqueChangement;
        s = 0;
    }
    iBanqueChangement = -1;
    mPrise.s = s;
    mPrise.t = t < 0 ? 0 : t;
    mPrise.iProgramme = iProgramme;
    const CInstantanePresets::stPlace place = mPrise.Dans(instantane);
    if (place.pPreset != nullptr) SuitGroupe(place.s, place.t);
    return place;
}
