#include "OutilBibliotheque.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CServicesPresetsFactice.h"
#include "GenerateurUsine.h"
#include "platform/carbon/CDossiersSysteme.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "support/presets/GenerateurChunk.h"

namespace {

bool LitTout(const std::string& sChemin, std::vector<unsigned char>& v) {
    std::FILE* f = std::fopen(sChemin.c_str(), "rb");
    if (!f) return false;
    unsigned char t[4096];
    std::size_t n;
    while ((n = std::fread(t, 1, sizeof t, f)) > 0) v.insert(v.end(), t, t + n);
    const bool bOk = !std::ferror(f);
    std::fclose(f);
    return bOk;
}

bool EntierArgument(const char* s, int& i) {
    char* fin = nullptr;
    const long v = std::strtol(s, &fin, 10);
    if (fin == s || *fin != 0 || v < -2147483647L || v > 2147483647L) return false;
    i = static_cast<int>(v);
    return true;
}

// The block of a chunk file converted into the fake's live block, as a
// state restore does. Answers the score, or -20000 when the file cannot be read.
int ChargeChunk(CServicesPresetsFactice& s, const char* sChemin) {
    std::vector<unsigned char> bloc;
    if (!LitTout(sChemin, bloc)) return -20000;
    return ChargeChunkHote(*s.Chunk(), bloc.data(), bloc.size());
}

struct stLibrairie {
    explicit stLibrairie(int iInstance) : s(iInstance), b(s) {
        b.LectureRepertoireInstall();
        b.InitImageDisquePresets();
    }
    CServicesPresetsFactice s;
    CBibliothequePresets b;
};

void ImprimeCatalogue(CBibliothequePresets& b) {
    std::lock_guard<std::recursive_mutex> v(b.Verrou());
    for (const auto& e : b.Catalogue().mCatalogue)
        std::printf("%d\t%d\t%s\t%s\t%s\n", e.first, e.second.iUsine, e.second.sNomBanque, e.second.sNomAuteur,
                    e.second.sNomPreset);
    std::printf("--\n");
    for (const auto& t : b.Arbre().mArbre)
        for (const auto& g : t.second.mGroupes)
            for (const auto& p : g.second.mPresets)
                std::printf("%d\t%d\t%d\t%d\t%s\n", t.first, g.first, p.first, p.second.iNumero, p.second.sNom);
}

// Copies the current program's information into the current preset texts,
// as the state restore does before it stores.
void TextesDuProgramme(stLibrairie& l) {
    const InfoPreset& i = l.s.ProgrammeCourant().mInfo;
    l.b.ChangeNomPreset(i.sNomPreset);
    l.b.ChangeNomBanque(i.sNomBanque);
    l.b.ChangeNomAuteur(i.sNomAuteur);
    l.b.ChangeNomProjet(i.sNomProjet);
    l.b.ChangeNomGenre(i.sNomGenre);
    l.b.ChangeNomType(i.sNomType);
    l.b.ChangeNomFeeling(i.sNomFeeling);
}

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

int GrainesModif(const std::string& d) {
    const char* graines[] = {"!NUM_INSTANCE_MOD#000001#\n", "!NUM_INSTANCE_MOD#000001#\n!NUM_INSTANCE#000002#\n", "!removed#", ""};
    for (std::size_t k = 0; k < sizeof graines / sizeof graines[0]; ++k)
        if (CEcritureSure::Ecrit(d + "/modif" + std::to_string(k), std::string(graines[k])) != 0) return 1;
    return 0;
}

}  // namespace

const char* UsageBibliotheque() {
    return "       vora_presets [--prefs DIR] [--factory DIR] init|scan\n"
           "       vora_presets [--prefs DIR] [--factory DIR] save CHUNK [--new]\n"
           "       vora_presets [--prefs DIR] [--factory DIR] recall CHUNK\n"
           "       vora_presets [--prefs DIR] [--factory DIR] load N OUT\n"
           "       vora_presets [--prefs DIR] [--factory DIR] delete S T P\n"
           "       vora_presets [--prefs DIR] [--factory DIR] poll K\n"
           "       vora_presets factory-gen DATADIR [EMBEDDED_CPP]\n"
           "       vora_presets fuzz-seeds texte|preset|information|modif DIR\n";
}

int CommandeBibliotheque(int argc, char** argv) {
    // The folder options, anywhere on the line; the rest in order.
    stCrochetDossiers c;
    bool bCrochet = false;
    std::vector<const char*> a;
    for (int i = 1; i < argc; ++i) {
        if ((std::strcmp(argv[i], "--prefs") == 0 || std::strcmp(argv[i], "--factory") == 0) && i + 1 < argc) {
            bCrochet = true;
            if (argv[i][2] == 'p') {
                c.bPreferences = true;
                c.sPreferences = argv[++i];
            } else {
                c.bUsine = true;
                c.sUsine = argv[++i];
            }
            continue;
        }
        a.push_back(argv[i]);
    }
    if (a.empty()) return -1;
    const std::string sCommande = a[0];
    const std::size_t n = a.size();
    if (sCommande == "factory-gen" && (n == 2 || n == 3)) return EcritUsine(a[1], n == 3 ? a[2] : "");
    if (sCommande == "fuzz-seeds" && n == 3) {
        const std::string sCible = a[1];
        if (sCible == "texte") return GrainesTexte(a[2]);
        if (sCible == "preset") return GrainesPreset(a[2]);
        if (sCible == "information") return GrainesInformation(a[2]);
        if (sCible == "modif") return GrainesModif(a[2]);
        return -1;
    }
    const bool bConnue = (sCommande == "init" && n == 1) || (sCommande == "scan" && n == 1) ||
                         (sCommande == "save" && (n == 2 || (n == 3 && std::strcmp(a[2], "--new") == 0))) ||
                         (sCommande == "recall" && n == 2) || (sCommande == "load" && n == 3) ||
                         (sCommande == "delete" && n == 4) || (sCommande == "poll" && n == 2);
    if (!bConnue) return -1;
    if (bCrochet) CDossiersSysteme::FixeCrochet(c);

    if (sCommande == "init") {
        CServicesPresetsFactice s;
        CBibliothequePresets b(s);
        b.LectureRepertoireInstall();
        std::printf("user %s\nfactory %s\n", b.DossierUtilisateur().c_str(), b.GetPtInstall().c_str());
        return b.DossierUtilisateur().empty() ? 1 : 0;
    }
    if (sCommande == "poll") {
        int k;
        if (!EntierArgument(a[1], k)) return 2;
        stLibrairie l(k);
        std::printf("%d\n", l.b.GetFichierModif());
        return 0;
    }
    stLibrairie l(1);
    if (sCommande == "scan") {
        ImprimeCatalogue(l.b);
        return 0;
    }
    if (sCommande == "save" || sCommande == "recall") {
        const int iScore = ChargeChunk(l.s, a[1]);
        if (iScore == -20000) {
            std::fprintf(stderr, "vora_presets: cannot read %s\n", a[1]);
            return 1;
        }
        if (sCommande == "recall") {
            // A block that needed corrections falls back to preset 0 in
            // both programs (B last); a rejected text skips the search.
            if (iScore < 1) {
                l.s.Chunk()->fSelecteurAB = 0.0f;
                l.b.LecturePreset(0);
                l.s.Chunk()->fSelecteurAB = 1.0f;
                l.b.LecturePreset(0);
            }
            int r = -1;
            if (iScore != 0) r = l.b.RechercheNumeroEnCours();
            std::printf("score %d number %d %s\n", iScore, l.s.ProgrammeCourant().mInfo.iNumeroPreset,
                        r == 0 ? "found" : r == 1 ? "stored" : "unchanged");
            return 0;
        }
        TextesDuProgramme(l);
        l.b.SetNouveauPreset(n == 3 ? 1 : 0);
        const int r = l.b.EcriturePreset(0);
        std::printf("result %d number %d\n", r, l.s.ProgrammeCourant().mInfo.iNumeroPreset);
        return r;
    }
    if (sCommande == "load") {
        int k;
        if (!EntierArgument(a[1], k)) return 2;
        const int r = l.b.LecturePreset(k);
        std::FILE* f = std::fopen(a[2], "wb");
        const bool bOk = f && std::fwrite(l.s.Chunk(), sizeof(ZoneChunk_3_0), 1, f) == 1;
        if (f) std::fclose(f);
        std::printf("result %d\n", r);
        return bOk ? r : 1;
    }
    // delete S T P
    int s, t, p;
    if (!EntierArgument(a[1], s) || !EntierArgument(a[2], t) || !EntierArgument(a[3], p)) return 2;
    const int r = l.b.EffacePreset(s, t, p);
    std::printf("result %d\n", r);
    return 0;
}
