/*
 * Caches bitmaps by resource number in one process-wide map that every plug-in instance shares,
 * behind one mutex. Instances register and release themselves, and when the count drops to 0 every
 * cached image is forgotten and the map is emptied.
 */
#include "gui/toolkit/CGestionBitMap.h"

#include "platform/vstgui/CBitmap.h"

std::map<int, VSTGUI::CBitmap*> CGestionBitMap::ListeImages;
int CGestionBitMap::mCompteurInstance = 0;
std::mutex CGestionBitMap::mVerrou;

void CGestionBitMap::EnregistrementInstance() {
    std::lock_guard<std::mutex> verrou(mVerrou);
    ++mCompteurInstance;
}

void CGestionBitMap::LiberationInstance() {
    std::lock_guard<std::mutex> verrou(mVerrou);
    // A release without a registration leaves the count at 0.
    if (mCompteurInstance > 0) --mCompteurInstance;
    // The last release, and any unmatched one, empties the cache.
    if (mCompteurInstance == 0) ViderSansVerrou();
}

void CGestionBitMap::forgetAll() {
    std::lock_guard<std::mutex> verrou(mVerrou);
    ViderSansVerrou();
}

// The caller must already hold mVerrou.
void CGestionBitMap::ViderSansVerrou() {
    for (auto& entree : ListeImages) entree.second->forget();
    ListeImages.clear();
}

VSTGUI::CBitmap* CGestionBitMap::getBitmap(int iRessource) {
    std::lock_guard<std::mutex> verrou(mVerrou);
    const auto it = ListeImages.find(iRessource);
    if (it != ListeImages.end()) return it->second;
    // Loaded under the lock: two threads asking for the same new number get
    // one image.
    VSTGUI::CBitmap* pImage = new VSTGUI::CBitmap(static_cast<long>(iRessource));
    ListeImages.emplace(iRessource, pImage);
    return pImage;
}

// Shares the same cache entry as getBitmap, so both calls with one number return the same image.
VSTGUI::CBitmap* CGestionBitMap::getTransparentBitmap(int iRessource) { return getBitmap(iRessource); }

int CGestionBitMap::NombreInstances() {
    std::lock_guard<std::mutex> verrou(mVerrou);
    return mCompteurInstance;
}

int CGestionBitMap::NombreImages() {
    std::lock_guard<std::mutex> verrou(mVerrou);
    return static_cast<int>(ListeImages.size());
}
