#include "platform/vstgui/CRessourcesModule.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>

namespace VSTGUI {

namespace {

// Set by tests and the image generator; the kit runs on the editor's
// thread only.
std::string sDossierImpose;

bool EstDossier(const std::string& chemin) {
    struct stat etat;
    return stat(chemin.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode);
}

bool EstFichier(const std::string& chemin) {
    struct stat etat;
    return stat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
}

// A function of this module, whose address dladdr maps back to the file.
void Repere() {}

}  // namespace

std::string CRessourcesModule::CheminModule() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Repere), &info) == 0 || !info.dli_fname) return std::string();
    return info.dli_fname;
}

std::string CRessourcesModule::ChercheDossier(const std::string& cheminModule) {
    if (cheminModule.empty()) return std::string();
    const std::string::size_type barre = cheminModule.rfind('/');
    const std::string dossier = barre == std::string::npos ? std::string("./") : cheminModule.substr(0, barre + 1);
    std::string nom = barre == std::string::npos ? cheminModule : cheminModule.substr(barre + 1);
    if (nom.size() > 3 && nom.compare(nom.size() - 3, 3, ".so") == 0) nom.resize(nom.size() - 3);
    // The module's own folder, the installed name (a copy of the module under
    // another name), then a bundle layout.
    const std::string candidats[] = {dossier + nom + ".resources/", dossier + "vora3.resources/",
                                     dossier + "../Resources/"};
    for (const std::string& candidat : candidats)
        if (EstDossier(candidat)) return candidat;
    return std::string();
}

std::string CRessourcesModule::Dossier() {
    if (!sDossierImpose.empty()) return sDossierImpose;
    return ChercheDossier(CheminModule());
}

void CRessourcesModule::SetDossier(const std::string& dossier) {
    sDossierImpose = dossier;
    if (!sDossierImpose.empty() && sDossierImpose.back() != '/') sDossierImpose += '/';
}

std::string CRessourcesModule::CheminImage(long numero) {
    const std::string dossier = Dossier();
    if (dossier.empty() || numero < 0) return std::string();
    char nom[32];
    std::snprintf(nom, sizeof(nom), "bmp%05ld", numero);
    for (const char* type : {"png", "bmp", "jpg", "pict"}) {
        const std::string chemin = dossier + nom + "." + type;
        if (EstFichier(chemin)) return chemin;
    }
    return std::string();
}

}  // namespace VSTGUI
