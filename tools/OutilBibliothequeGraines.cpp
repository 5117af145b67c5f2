#include <string>
#include <vector>

#include "GenerateurUsine.h"
#include "OutilBibliothequeCommun.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "support/presets/GenerateurChunk.h"

// The seeds of the preset library's fuzz targets ("fuzz-seeds TARGET DIR"):
// the project's own value and information files, the factory set, the
// settings and small-preset golden files of the presets tests, bank files
// laid out as the export writes them, and hand-picked odd records.

namespace outil_bibliotheque {

namespace {

// A committed golden file of the presets tests ("" when it cannot be read).
std::string Golden(const char* sNom) {
    std::vector<unsigned char> v;
    if (!LitTout(std::string(VORA_DOSSIER_GOLDEN) + sNom, v)) return "";
    return std::string(v.begin(), v.end());
}

int EcritGraines(const std::string& d, const char* sPrefixe, const std::vector<std::string>& graines) {
    for (std::size_t k = 0; k < graines.size(); ++k)
        if (CEcritureSure::Ecrit(d + "/" + sPrefixe + std::to_string(k), graines[k]) != 0) return 1;
    return 0;
}

// One preset block of a bank file: information, then values.
std::string BlocEchange(const std::string& sInfo, const std::string& sValeurs) {
    return "!DEBUT_INFORMATION#\n" + sInfo + "!FIN_INFORMATION#\n!DEBUT_PRESET#\n" + sValeurs + "!FIN_PRESET#\n";
}

}  // namespace

int GrainesTexte(const std::string& d) {
    const char* graines[] = {"!NOM_PRESET#Big Pad#\n!A#1.5e-01#\r\n", "#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa#", "!USINE#01",
                             "!K#5,000000e-01#!K#-7#!K#nan#!K#1e400#!K#0x1p3#"};
    for (std::size_t k = 0; k < sizeof graines / sizeof graines[0]; ++k)
        if (CEcritureSure::Ecrit(d + "/texte" + std::to_string(k), std::string(graines[k])) != 0) return 1;
    return 0;
}

int GrainesPreset(const std::string& d) {
    CServicesPresetsFactice s;
    ParamProgramme_3_0 p = s.TableValeursDefaut();
    const ZoneChunk_3_0 z = CopieRecord<ZoneChunk_3_0>(GenereChunk(kDisposition3_0, false, eRemplissage::Varie));
    ParamProgramme_3_0 v = z.mProgrammeA;
    std::vector<std::string> graines = {CFichierValeurs::Rendu(p, s), CFichierValeurs::Rendu(v, s),
                                        "!VERSION_PRESET#1.0#\n!MATRICE_SWITCH_SUP#110#!x#1#!x#2#\n!MATRICE_SWITCH_SEQ_TRIGG#24#!x#1#",
                                        "!SEQUENCEUR#200#!SEQUENCEUR0#0.5#"};
    for (const stFichierUsine& f : FichiersUsine())
        if (f.sNom.find(".prt") != std::string::npos) graines.push_back(f.sContenu);
    for (std::size_t k = 0; k < graines.size(); ++k)
        if (CEcritureSure::Ecrit(d + "/preset" + std::to_string(k), graines[k]) != 0) return 1;
    return 0;
}

int GrainesInformation(const std::string& d) {
    std::vector<std::string> graines = {"!removed#", "", "!DEBUT_INFORMATION#\n!NOM_PRESET#X#\n!FIN_INFORMATION#\n"};
    for (const stFichierUsine& f : FichiersUsine())
        if (f.sNom.find(".inf") != std::string::npos) graines.push_back(f.sContenu);
    for (std::size_t k = 0; k < graines.size(); ++k)
        if (CEcritureSure::Ecrit(d + "/information" + std::to_string(k), graines[k]) != 0) return 1;
    return 0;
}

// Bank files laid out as the export writes them: the factory set, a varied
// program, several presets, a file cut inside a preset, foreign texts and
// a "FIN_PRESET" in the value place.
int GrainesImport(const std::string& d) {
    const std::string sEntete = "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n";
    CServicesPresetsFactice s;
    ParamProgramme_3_0 v = CopieRecord<ZoneChunk_3_0>(GenereChunk(kDisposition3_0, false, eRemplissage::Varie)).mProgrammeA;
    InfoPreset iv;
    CFichierInformation::Defauts(&iv, 1000);
    std::string sUsine;
    const std::vector<stFichierUsine> usine = FichiersUsine();
    for (std::size_t k = 0; k + 1 < usine.size(); k += 2)
        if (usine[k].sNom.find('/') == std::string::npos) sUsine += BlocEchange(usine[k + 1].sContenu, usine[k].sContenu);
    const std::string sVarie = BlocEchange(CFichierInformation::Rendu(iv), CFichierValeurs::Rendu(v, s));
    const std::string sToutes = sEntete + sUsine + sVarie + sVarie;
    const std::vector<std::string> graines = {
        sEntete + sUsine,
        sEntete + sVarie,
        sToutes,
        sToutes.substr(0, sToutes.size() - 40),
        "!TYPE_EXPORT#VORA 3_LE#\n!VERSION#1.51#\n" +
            BlocEchange("!NOM_PRESET#A,b#\n!NOM_AUTEUR#Jos\xc3\xa9#\n!DATE_CREATION#01/01/2026 12-00-000#\n", "!A#1#\n"),
        sEntete + "!DEBUT_INFORMATION#\n!FIN_INFORMATION#\n!DEBUT_PRESET#\n!A#1#\n!B#FIN_PRESET#\n",
        "!TYPE_EXPORT#Other#\n!VERSION#1.51#\n"};
    return EcritGraines(d, "import", graines);
}

// The settings goldens behind their selector byte (0 options, 1
// InitSettings, 2 ControlMIDI), plus hand-picked odd lines.
int GrainesReglages(const std::string& d) {
    return EcritGraines(d, "reglages",
                        {std::string(1, '\0') + Golden("options"), std::string(1, '\1') + Golden("InitSettings"),
                         std::string(1, '\2') + Golden("ControlMIDI"),
                         std::string(1, '\0') + "!GAIN_OUT_ON#1,5#\n!INCR_WHEEL#nan#\n!FREQ_AS_BPM#99999999999#\n",
                         std::string(1, '\1') + "!SEQUENCEUR#200#!SEQUENCEUR0#0.5#\n!MATRICE_SWITCH#300#",
                         std::string(1, '\2') + "PARAM151#127#\nPARAM152#1#\nPARAM-1#3#\nPARAM5#x#\nPARAM7#128#\n"});
}

// The matrix and sequencer goldens and factory presets behind their
// selector byte (even: matrix loop; odd: sequencer loop, bit 1 the
// GUI-follows-preset mirror).
int GrainesPetitsPresets(const std::string& d) {
    std::vector<std::string> graines = {std::string(1, '\0') + Golden("matrice.prt"),
                                        std::string(1, '\1') + Golden("sequenceur.prt"),
                                        std::string(1, '\3') + Golden("sequenceur.prt"),
                                        std::string(1, '\0') + "!MATRICE_SWITCH#1000#!x#1#!x#2#",
                                        std::string(1, '\1') + "!SEQUENCEUR#200#!SEQUENCEUR0#0.5#!SEQ_NRB_CLOCK#inf#"};
    for (const stFichierUsine& f : FichiersUsine()) {
        if (f.sNom.find(".prt") == std::string::npos) continue;
        if (f.sNom.rfind("Matrix/", 0) == 0) graines.push_back(std::string(1, '\0') + f.sContenu);
        else if (f.sNom.rfind("Sequencer/", 0) == 0) graines.push_back(std::string(1, '\1') + f.sContenu);
    }
    return EcritGraines(d, "petits", graines);
}

int GrainesModif(const std::string& d) {
    const char* graines[] = {"!NUM_INSTANCE_MOD#000001#\n", "!NUM_INSTANCE_MOD#000001#\n!NUM_INSTANCE#000002#\n", "!removed#", ""};
    for (std::size_t k = 0; k < sizeof graines / sizeof graines[0]; ++k)
        if (CEcritureSure::Ecrit(d + "/modif" + std::to_string(k), std::string(graines[k])) != 0) return 1;
    return 0;
}

}  // namespace outil_bibliotheque
