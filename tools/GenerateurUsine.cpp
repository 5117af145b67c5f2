#include "GenerateurUsine.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "CServicesUsine.h"
#include "CTableUsine.h"
#include "presets/PatchUsine.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "presets/CFichiersPetitsPresets.h"

namespace {

template <std::size_t N>
void Pose(char (&d)[N], const char* s) {
    std::memset(d, 0, N);
    std::strncpy(d, s, N - 1);
}

}  // namespace

ParamProgramme_3_0 ProgrammeUsineDefaut() {
    // Program A of a new instance after its reset.
    CServicesUsine s;
    return s.Chunk()->mProgrammeA;
}

ParamProgramme_3_0 ProgrammeUsine0() {
    ParamProgramme_3_0 p = ProgrammeUsineDefaut();
    patch_usine::Applique(p);
    return p;
}

std::vector<stFichierUsine> FichiersUsine(std::string* pErreur) {
    CServicesUsine s;
    // The matrix and sequencer presets "Init" hold what program "Init"
    // holds, so that choosing the one the program ticks changes nothing.
    const ParamProgramme_3_0 base = ProgrammeUsine0();
    std::vector<stFichierUsine> fichiers;

    // Matrix presets: Init's matrices; every main pin on the diagonal (each
    // source to its own destination) over them; the second matrix's
    // diagonal with every trigger pin set over them.
    const char* sNomsMatrices[3] = {"Init", "Diagonal", "Sup diagonal"};
    for (int k = 0; k < 3; ++k) {
        ParamProgramme_3_0 p = base;
        stMatricesFormat2& m = p.mParametres.zMatrices.m2;
        if (k == 1)
            for (int i = 0; i < 16; ++i) m.fSwitch[i * 16 + i] = 1.0f;
        if (k == 2) {
            for (int i = 0; i < 15; ++i) m.fSwitchSup[i * 15 + i] = 1.0f;
            for (float& c : m.fSwitchTrigg) c = 1.0f;
        }
        fichiers.push_back({CFichierInformation::NomFichier("Matrix/", k, ".prt"), CFichiersPetitsPresets::RenduMatrice(p)});
        fichiers.push_back({CFichierInformation::NomFichier("Matrix/", k, ".inf"),
                            CFichiersPetitsPresets::RenduInformation(sNomsMatrices[k], k)});
    }

    // Sequencer preset 0: Init's rows, sequencer matrices and settings.
    {
        ParamProgramme_3_0 p = base;
        fichiers.push_back({CFichierInformation::NomFichier("Sequencer/", 0, ".prt"),
                            CFichiersPetitsPresets::RenduSequenceur(p, s)});
        fichiers.push_back({CFichierInformation::NomFichier("Sequencer/", 0, ".inf"),
                            CFichiersPetitsPresets::RenduInformation("Init", 0)});
    }

    // The programs of the table, program 0 last.
    std::vector<ParamProgramme_3_0> programmes;
    if (!ProgrammesUsine(programmes, pErreur)) return {};
    for (std::size_t k = 1; k <= programmes.size(); ++k) {
        ParamProgramme_3_0& p = programmes[k % programmes.size()];
        const int n = p.mInfo.iNumeroPreset;
        fichiers.push_back({CFichierInformation::NomFichier("./", n, ".prt").substr(2), CFichierValeurs::Rendu(p, s)});
        fichiers.push_back({CFichierInformation::NomFichier("./", n, ".inf").substr(2), CFichierInformation::Rendu(p.mInfo)});
    }
    return fichiers;
}

bool ProgrammesUsine(std::vector<ParamProgramme_3_0>& programmes, std::string* pErreur) {
    programmes.clear();
    CTableUsine table;
    if (!table.Lecture(VORA_TABLE_USINE)) {
        if (pErreur != nullptr) *pErreur = std::string(VORA_TABLE_USINE) + ": " + table.Erreur();
        return false;
    }
    const ParamProgramme_3_0 base = ProgrammeUsine0();
    for (const stProgrammeUsine& u : table.Programmes()) {
        ParamProgramme_3_0 p = base;
        std::string sErreur;
        if (!CTableUsine::AppliqueReglages(u.sReglages, p, sErreur)) {
            if (pErreur != nullptr) *pErreur = u.sNom + ": " + sErreur;
            return false;
        }
        InfoPreset& i = p.mInfo;
        Pose(i.sNomPreset, u.sNom.c_str());
        Pose(i.sNomBanque, "Factory");
        Pose(i.sNomAuteur, "VORA-lab");
        Pose(i.sNomProjet, "Factory");
        Pose(i.sNomGenre, u.sGenre.c_str());
        Pose(i.sNomType, u.sType.c_str());
        Pose(i.sNomFeeling, u.sFeeling.c_str());
        // A fixed date: the set does not depend on the day it was made.
        Pose(i.sDateCreation, " 12/12/2026");
        Pose(i.sDateModification, " 12/12/2026");
        i.iIdentite = 0;
        i.iUsine = 1;
        i.iNumeroPreset = u.iNumero;
        // Texts the library would refuse are refused here.
        for (const char* t : {i.sNomPreset, i.sNomAuteur, i.sNomGenre, i.sNomType, i.sNomFeeling})
            if (CBibliothequePresets::checkName(t, 64) != 1) {
                if (pErreur != nullptr) *pErreur = u.sNom + ": a text the library refuses: " + t;
                programmes.clear();
                return false;
            }
        programmes.push_back(p);
    }
    return true;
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
    std::string sErreur;
    const std::vector<stFichierUsine> fichiers = FichiersUsine(&sErreur);
    if (fichiers.empty()) {
        std::fprintf(stderr, "vora_presets: factory-gen: %s\n", sErreur.c_str());
        return 1;
    }
    std::string sDossier = sDossierDonnees;
    if (!sDossier.empty() && sDossier.back() != '/') sDossier += '/';
    // The first file that cannot be written is named with the reason.
    CEcritureSure::OublieEchec();
    auto echec = [] {
        std::fprintf(stderr, "vora_presets: %s\n", CEcritureSure::Rapport("factory-gen", "").c_str());
        return 1;
    };
    for (const stFichierUsine& f : fichiers) {
        const std::string sChemin = sDossier + f.sNom;
        std::error_code e;
        std::filesystem::create_directories(std::filesystem::path(sChemin).parent_path(), e);
        if (CEcritureSure::Ecrit(sChemin, f.sContenu) != CEcritureSure::kReussi) return echec();
    }
    if (!sSource.empty() && CEcritureSure::Ecrit(sSource, SourceUsineEmbarquee(fichiers)) != CEcritureSure::kReussi)
        return echec();
    return 0;
}
