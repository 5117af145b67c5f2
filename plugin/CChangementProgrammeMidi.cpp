#include "plugin/CChangementProgrammeMidi.h"

CInstantanePresets::stPlace CChangementProgrammeMidi::Place(const CInstantanePresets& instantane) {
    int s = tGroupe[0].load(std::memory_order_relaxed);
    int t = tGroupe[1].load(std::memory_order_relaxed);
    // A group not taken in this picture: a rename's announcement holds the
    // one the browser shows once the rename is done, numbered as it leaves
    // the groups (what the writer's end would set).
    if (uNumerotation.load(std::memory_order_relaxed) != instantane.Generation()) instantane.GroupeApres(s, t);
    if (iBanqueChangement >= 0 && iBanqueChangement < instantane.NombreGroupes()) {
        t = iBanqueChangement;
        s = 0;
    }
    iBanqueChangement = -1;
    mPrise.s = s;
    mPrise.t = t < 0 ? 0 : t;
    mPrise.iProgramme = iProgramme;
    const CInstantanePresets::stPlace place = mPrise.Dans(instantane);
    if (place.pPreset != nullptr) Groupe(place.s, place.t, instantane.Generation());
    return place;
}
