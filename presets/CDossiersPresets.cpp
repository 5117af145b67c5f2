#include "presets/CDossiersPresets.h"

#include "platform/carbon/CDossiersSysteme.h"
#include "presets/CEcritureSure.h"
#include "presets/UsineEmbarquee.h"

namespace {

constexpr const char* kFabricant = "VORA-lab";
constexpr const char* kProduit = "VORA 3";
constexpr const char* kTemoinUsine = "preset0000.inf";

}  // namespace

void CDossiersPresets::LectureRepertoireInstall() {
    sUtilisateur.clear();
    std::string sPreferences;
    // An empty or relative root means no file operation at all: nothing is
    // ever written into the host's working folder.
    if (CDossiersSysteme::RepertoirePreferences(sPreferences) == 0 && !sPreferences.empty() && sPreferences[0] == '/') {
        const std::string sFabricant = sPreferences + "/" + kFabricant;
        const std::string sProduit = sFabricant + "/" + kProduit;
        const std::string sUser = sProduit + "/User";
        sUtilisateur = sUser + "/";
        if (!CDossiersSysteme::EstDossier(sUser + "/Sequencer") || !CDossiersSysteme::EstDossier(sUser + "/Matrix")) {
            // A fresh home may not hold the preferences folder itself yet.
            CDossiersSysteme::CreeChemin(sFabricant);
            CDossiersSysteme::CreeDossier(sProduit);
            if (!CDossiersSysteme::EstDossier(sUser)) {
                // An older installation is carried over whole, when a root
                // for it is known; a failed move changes nothing.
                const std::string sRacine = CDossiersSysteme::RacineApplicationsAnciennes();
                const std::string sAncien = sRacine.empty() ? std::string() : sRacine + "/" + kFabricant + "/" + kProduit;
                if (sAncien.empty() || !CDossiersSysteme::EstDossier(sAncien) ||
                    CDossiersSysteme::Deplace(sAncien, sUser) != 0)
                    CDossiersSysteme::CreeDossier(sUser);
            }
            CDossiersSysteme::CreeDossier(sUser + "/Sequencer");
            CDossiersSysteme::CreeDossier(sUser + "/Matrix");
        }
    }

    sUsine.clear();
    bUsineNonEcrite = false;
    if (CDossiersSysteme::DossierUsineImpose(sUsine)) return;
    for (const std::string& s : CDossiersSysteme::DossiersUsinePossibles())
        if (CDossiersSysteme::Existe(s + kTemoinUsine)) {
            sUsine = s;
            return;
        }
    // A fresh machine: the embedded set, written once into the per-user data folder.
    std::string sDonnees;
    if (CDossiersSysteme::RepertoireDonneesUtilisateur(sDonnees) == 0) {
        bUsineNonEcrite = InstalleUsineEmbarquee(sDonnees) != 0;
        sUsine = sDonnees;
    }
}

int CDossiersPresets::InstalleUsineEmbarquee(const std::string& sDossier) {
    if (sDossier.empty() || CDossiersSysteme::CreeChemin(sDossier) != 0) return 1;
    // In table order, the marking file apart: it goes last, after every
    // other file was written (the first failure stops the install).
    const stFichierEmbarque* pTemoin = nullptr;
    for (int i = 0; i < kNbFichiersUsine; ++i) {
        const stFichierEmbarque& f = sFichiersUsine[i];
        if (std::string(f.sNom) == kTemoinUsine) {
            pTemoin = &f;
            continue;
        }
        // The matrix and sequencer presets lie in their subfolders.
        const std::string sChemin = sDossier + f.sNom;
        if (CDossiersSysteme::CreeChemin(sChemin.substr(0, sChemin.rfind('/') + 1)) != 0 ||
            CEcritureSure::Ecrit(sChemin, f.pDonnees, f.iTaille) != CEcritureSure::kReussi)
            return 1;
    }
    if (pTemoin == nullptr) return 1;
    return CEcritureSure::Ecrit(sDossier + pTemoin->sNom, pTemoin->pDonnees, pTemoin->iTaille) == CEcritureSure::kReussi ? 0 : 1;
}
