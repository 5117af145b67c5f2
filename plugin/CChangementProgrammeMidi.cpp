#include "plugin/CChangementProgrammeMidi.h"

CInstantanePresets::stPlace CChangementProgrammeMidi::Place(const CInstantanePresets& instantane) {
    int s = tGroupe[0].load(std::memory_order_relaxed);
    int t = tGroupe[1].load(std::memory_order_relaxed);
    if (iBanqueChangement >= 0 && iBanqueChangement < instantane.NombreGroupes()) {
        t = iBanqueChangement;
        s = 0;
    }
    iBanqueChangement = -1;
    iGroupePris[0] = s;
    iGroupePris[1] = t < 0 ? 0 : t;
    iProgrammePris = iProgramme;
    const CInstantanePresets::stPlace place = instantane.Resout(iGroupePris[0], iGroupePris[1], iProgramme);
    if (place.pPreset != nullptr) SuitGroupe(place.s, place.t);
    return place;
}
