#pragma once

#include <string>

namespace VSTGUI {

// Finds the plug-in's resources folder from the path of the module that
// holds this code: "<folder>/<module name without .so>.resources/", then
// "<folder>/vora3.resources/", then "<folder>/../Resources/". A test or the
// image generator points it at another folder with SetDossier.
class CRessourcesModule {
public:
    // The folder found (ends with '/'), empty when none exists.
    static std::string Dossier();
    // Overrides the search; an empty text returns to it.
    static void SetDossier(const std::string& dossier);
    // The path of resource n ("bmp%05d" with the first of png, bmp, jpg,
    // pict that exists), empty when missing.
    static std::string CheminImage(long numero);
    // The search itself, for a module at that path.
    static std::string ChercheDossier(const std::string& cheminModule);
    // The path of the module (shared object or program) holding this code.
    static std::string CheminModule();
};

}  // namespace VSTGUI
