#include "plugin/CTourFace.h"

#include "plugin/CViv3.h"

CTourFace::CTourFace(CViv3& p) : pPlugin(p.PossedeMoteur() ? nullptr : &p) {
    if (pPlugin == nullptr) return;
    pPlugin->mVerrouFace.lock();
    if (pPlugin->iProfondeurFace++ == 0) pPlugin->DebutTourFace();
}

CTourFace::~CTourFace() {
    if (pPlugin == nullptr) return;
    // The end step runs inside the outermost turn: a turn it takes nests.
    if (pPlugin->iProfondeurFace == 1) pPlugin->FinTourFace();
    --pPlugin->iProfondeurFace;
    pPlugin->mVerrouFace.unlock();
}
