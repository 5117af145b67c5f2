// A small module of the resources tests: loaded with dlopen from a folder of
// the test's choosing, it loads bitmaps through the resources finder as the
// plug-in module does.
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CRessourcesModule.h"

#include <cstdio>

// The size of bitmap n as width x 10000 + height (0 for a missing image).
extern "C" __attribute__((visibility("default"))) long VoraEssaiTailleImage(long numero) {
    VSTGUI::CBitmap* image = new VSTGUI::CBitmap(numero);
    const long taille = image->getWidth() * 10000 + image->getHeight();
    image->forget();
    return taille;
}

// The resources folder the module finds (empty when none).
extern "C" __attribute__((visibility("default"))) void VoraEssaiDossier(char* texte, int taille) {
    std::snprintf(texte, static_cast<size_t>(taille), "%s", VSTGUI::CRessourcesModule::Dossier().c_str());
}
