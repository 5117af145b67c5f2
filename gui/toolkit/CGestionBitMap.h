#pragma once

#include <map>
#include <mutex>

namespace VSTGUI {
class CBitmap;
}

// The process-wide cache of the panel's images: each image is loaded once by
// its resource number and shared by every editor of every instance in the
// process. Editor objects register while they live; the cache is emptied
// when the last one goes, and a later request loads the image again.
//
// A mutex guards the map and the count: one instance's editor may be built
// on a host's loading thread while another instance's window loads images on
// the user-interface thread. The audio thread never reaches the cache.
class CGestionBitMap {
public:
    CGestionBitMap() = delete;

    // One editor object more / fewer; the last one leaving empties the cache.
    static void EnregistrementInstance();
    static void LiberationInstance();
    // Releases every cached image once and empties the map.
    static void forgetAll();
    // The shared image of the resource number (loaded and cached on the first
    // request; a missing image is cached like any other). The caller does not
    // release it.
    static VSTGUI::CBitmap* getBitmap(int iRessource);
    // The same as getBitmap.
    static VSTGUI::CBitmap* getTransparentBitmap(int iRessource);

    // Editor objects registered, and images cached (tests and diagnostics).
    static int NombreInstances();
    static int NombreImages();

private:
    // Called with the mutex held.
    static void ViderSansVerrou();

    static std::map<int, VSTGUI::CBitmap*> ListeImages;
    static int mCompteurInstance;
    static std::mutex mVerrou;
};
