#include "GenerateurUsine.h"

#include <cstring>

#include "CServicesPresetsFactice.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"

namespace {

template <std::size_t N>
void Pose(char (&d)[N], const char* s) {
    std::memset(d, 0, N);
    std::strncpy(d, s, N - 1);
}

}  // namespace

std::vector<stFichierUsine> FichiersUsine() {
    CServicesPresetsFactice s(0);
    ParamProgramme_3_0 p = s.TableValeursDefaut();
    InfoPreset& i = p.mInfo;
    Pose(i.sNomPreset, "Init");
    Pose(i.sNomBanque, "Factory");
    Pose(i.sNomAuteur, "VORA-lab");
    Pose(i.sNomProjet, "Factory");
    Pose(i.sNomGenre, "Init");
    Pose(i.sNomType, "Init");
    Pose(i.sNomFeeling, "Neutral");
    // A fixed date: the set does not depend on the day it was made.
    Pose(i.sDateCreation, " 12/12/2026");
    Pose(i.sDateModification, " 12/12/2026");
    i.iReserve = 0;
    i.iUsine = 1;
    i.iNumeroPreset = 0;
    return {{"preset0000.prt", CFichierValeurs::Rendu(p, s)}, {"preset0000.inf", CFichierInformation::Rendu(i)}};
}

std::string SourceUsineEmbarquee(const std::vector<stFichierUsine>& fichiers) {
    std::string s =
        "// Written by `vora_presets factory-gen`: the factory set of presets/usine/,\n"
        "// byte for byte. Do not edit; regenerate.\n"
        "#include \"presets/UsineEmbarquee.h\"\n\n"
        "namespace {\n\n";
    for (std::size_t k = 0; k < fichiers.size(); ++k)
        s += "const char sFichier" + std::to_string(k) + "[] = R\"VORA(" + fichiers[k].sContenu + ")VORA\";\n\n";
    s += "}  // namespace\n\nconst stFichierEmbarque sFichiersUsine[] = {\n";
    for (std::size_t k = 0; k < fichiers.size(); ++k)
        s += "    {\"" + fichiers[k].sNom + "\", sFichier" + std::to_string(k) + ", sizeof sFichier" + std::to_string(k) +
             " - 1},\n";
    s += "};\nconst int kNbFichiersUsine = " + std::to_string(fichiers.size()) + ";\n";
    return s;
}

int EcritUsine(const std::string& sDossierDonnees, const std::string& sSource) {
    const std::vector<stFichierUsine> fichiers = FichiersUsine();
    std::string sDossier = sDossierDonnees;
    if (!sDossier.empty() && sDossier.back() != '/') sDossier += '/';
    for (const stFichierUsine& f : fichiers)
        if (CEcritureSure::Ecrit(sDossier + f.sNom, f.sContenu) != CEcritureSure::kReussi) return 1;
    if (!sSource.empty() && CEcritureSure::Ecrit(sSource, SourceUsineEmbarquee(fichiers)) != CEcritureSure::kReussi)
        return 1;
    return 0;
}
