#include "OutilBibliotheque.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CServicesUsine.h"
#include "GenerateurUsine.h"
#include "OutilBibliothequeCommun.h"
#include "platform/carbon/CDossiersSysteme.h"
#include "presets/CControleNoms.h"
#include "presets/CConversionChunk.h"
#include "presets/CEchangeBanque.h"
#include "presets/CEcritureSure.h"
#include "support/presets/GenerateurChunk.h"

// The presets tool's library subcommands: the line read (the writers'
// hooks, the folder options, help), every word checked before any folder is
// read, then the command run. The command line's texts, the files, the
// library's operations and the fuzz seeds are units of their own
// (OutilBibliotheque*.cpp, sharing OutilBibliothequeCommun.h).

using namespace outil_bibliotheque;

namespace {

// The block commands, which use no preset folder: --prefs and --factory
// would only seem to steer them.
const char* const kSansDossiers[] = {"chunk-gen", "chunk-load", "fuzz-seeds chunk"};

// How many words each command takes after its name (iMax -1: any number).
struct stArite {
    const char* sCommande;
    int iMin, iMax;
};
const stArite kArites[] = {
    {"chunk-gen", 4, 4}, {"chunk-load", 2, 2}, {"fuzz-seeds", 2, 2},  {"init", 0, 0},      {"scan", 0, 0},
    {"save", 1, -1},     {"recall", 1, 1},     {"load", 2, 2},        {"delete", 3, 3},    {"poll", 1, 1},
    {"export", 2, 2},    {"export-one", 2, 2}, {"import", 1, 1},      {"matrix", 1, -1},   {"sequencer", 1, -1},
    {"settings", 0, 2},  {"factory-gen", 1, 2}, {"factory-check", 0, 0},
};

}  // namespace

std::string TexteUsageCourt() {
    std::string s = "usage: vora_presets [--prefs DIR] [--factory DIR] COMMAND WORDS...\n", sLigne = "       COMMAND:";
    for (const stArite& x : kArites) {
        const std::string sMot = std::string(&x == &kArites[0] ? " " : ", ") + x.sCommande;
        // Lines of 100 columns at most.
        if (sLigne.size() + sMot.size() > 99) {
            s += sLigne + ",\n";
            sLigne = "               " + sMot.substr(1);
        } else {
            sLigne += sMot;
        }
    }
    return s + sLigne + "\n       vora_presets help [COMMAND] gives their use\n";
}

int CommandeBibliotheque(int argc, char** argv) {
    // The folder options and the writers' hooks, anywhere on the line; the
    // rest in order.
    stCrochetDossiers c;
    bool bCrochet = false, bCrochetsEcriture = false;
    std::vector<const char*> a;
    for (int i = 1; i < argc; ++i) {
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(argv[i], "--kill-at") == 0) {
            int k = 0;
            // Steps count from 1 (none below: no step to kill at).
            if (!LitEntier({"--kill-at", "the number of a step of the file work", 1, kEntierMax}, v, k)) return 2;
            CEcritureSure::FixeArret(k);
            bCrochetsEcriture = true;
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--no-links") == 0) {
            CEcritureSure::FixeRefus(CEcritureSure::kRefusLien | CEcritureSure::kRefusRenommageExclusif);
            bCrochetsEcriture = true;
            continue;
        }
        if (std::strcmp(argv[i], "--disk-full-after") == 0) {
            int k = 0;
            if (!LitEntier({"--disk-full-after", "a count of writes from 0", 0, kEntierMax - 1}, v, k)) return 2;
            CEcritureSure::FixePlein(k + 1);
            bCrochetsEcriture = true;
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--prefs") == 0 || std::strcmp(argv[i], "--factory") == 0) {
            if (v == nullptr) {
                std::fprintf(stderr, "vora_presets: %s needs a value (a folder)\n", argv[i]);
                return 2;
            }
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
    // Help: "help [COMMAND]", "COMMAND help", or --help / -h anywhere after
    // the command; before anything is read or written.
    {
        const bool bAideSeule = EstAide(a[0]) || std::strcmp(a[0], "help") == 0;
        bool bAide = bAideSeule ? a.size() <= 2 : a.size() == 2 && std::strcmp(a[1], "help") == 0;
        for (std::size_t i = 1; i < a.size() && !bAideSeule; ++i) bAide = bAide || EstAide(a[i]);
        if (bAide) {
            const char* sDemandee = bAideSeule ? (a.size() == 2 ? a[1] : nullptr) : a[0];
            const std::string sAide = TexteUsage(sDemandee);
            if (sAide.empty()) return RefuseLigne(argc, argv, CommandeInconnue(sDemandee));
            std::fputs(sAide.c_str(), stdout);
            return 0;
        }
    }
    // The folders taken from the current folder when relative.
    for (const auto& d : {std::make_pair(c.bPreferences, &c.sPreferences), std::make_pair(c.bUsine, &c.sUsine)}) {
        if (d.first && !DossierAbsolu(*d.second)) {
            std::fprintf(stderr, "vora_presets: %s takes a folder, not \"%s\": %s\n",
                         d.second == &c.sUsine ? "--factory" : "--prefs", d.second->c_str(),
                         d.second->empty() ? "an empty name" : "the current folder cannot be read");
            return 2;
        }
    }
    const std::string sCommande = a[0];
    const std::size_t n = a.size();
    // A command the tool does not know, or with words too few or too many.
    const stArite* pArite = nullptr;
    for (const stArite& x : kArites)
        if (sCommande == x.sCommande) pArite = &x;
    if (pArite == nullptr) return RefuseLigne(argc, argv, CommandeInconnue(a[0]));
    const int iMots = static_cast<int>(n) - 1;
    if (iMots < pArite->iMin || (pArite->iMax >= 0 && iMots > pArite->iMax))
        return RefuseLigne(argc, argv,
                           "wrong number of words after " + sCommande + " (usage: " + LignesUsage(a[0]) + ")");
    const std::string sCommandeCible = sCommande + (n > 1 ? std::string(" ") + a[1] : std::string());
    for (const char* sSans : kSansDossiers)
        if (sCommande == sSans || sCommandeCible == sSans) {
            if (bCrochet) {
                std::fprintf(stderr, "vora_presets: %s takes no --prefs or --factory (it uses no preset folder)\n",
                             sSans);
                return 2;
            }
            if (bCrochetsEcriture) {
                std::fprintf(stderr,
                             "vora_presets: %s takes no --kill-at, --disk-full-after or --no-links (they steer the "
                             "preset folders' writers)\n",
                             sSans);
                return 2;
            }
            // The block commands (vora_presets.cpp).
            return -1;
        }
    if (sCommande == "factory-gen") return EcritUsine(a[1], n == 3 ? a[2] : "");
    if (sCommande == "fuzz-seeds") {
        const std::string sCible = a[1];
        using Graines = int (*)(const std::string&);
        const struct {
            const char* sNom;
            Graines pGraines;
        } cibles[] = {{"texte", GrainesTexte},   {"preset", GrainesPreset},     {"information", GrainesInformation},
                      {"modif", GrainesModif},   {"import", GrainesImport},     {"reglages", GrainesReglages},
                      {"petits_presets", GrainesPetitsPresets}};
        for (const auto& c : cibles) {
            if (sCible != c.sNom) continue;
            CEcritureSure::OublieEchec();
            if (c.pGraines(a[2]) == 0) return 0;
            std::fprintf(stderr, "vora_presets: cannot write the %s seeds into %s: %s\n", c.sNom, a[2],
                         CEcritureSure::Raison(a[2]).c_str());
            return 1;
        }
        return RefuseMot("fuzz-seeds", "a target chunk, texte, preset, information, modif, import, reglages or "
                                       "petits_presets", a[1]);
    }
    // Every word that takes a number or a name is checked before any
    // folder is read: a refused line does nothing.
    if (sCommande == "matrix" || sCommande == "sequencer") {
        const int r = VerifiePetitsPresets(sCommande == "sequencer", std::vector<const char*>(a.begin() + 1, a.end()));
        if (r != 0) return r;
    }
    if (sCommande == "settings" && n > 1 && std::strcmp(a[1], "--tag") != 0)
        return RefuseMot("settings", "--tag K or nothing more", a[1]);
    int iEtiquetteReglages = -1, iPoll = 0, iCharge = 0, iPlace[3] = {};
    if (sCommande == "settings" && n > 1 &&
        !LitEntier({"settings --tag", "a whole number from 0", 0, kEntierMax}, n > 2 ? a[2] : nullptr,
                   iEtiquetteReglages))
        return 2;
    // Instances are numbered from 0.
    if (sCommande == "poll" && !LitEntier({"poll", "an instance's number", 0, kEntierMax}, a[1], iPoll)) return 2;
    // Presets, groups and places are numbered from 0: a negative number is
    // refused with the words, as one past the range is.
    if (sCommande == "load" && !LitEntier({"load", "a preset's number (scan lists them)", 0, kEntierMax}, a[1], iCharge))
        return 2;
    if (sCommande == "delete") {
        // The place: group S of top-level group T, position P.
        const char* const sQuoi[] = {"delete's S", "delete's T", "delete's P"};
        const char* const sPrend[] = {"a group's number in its top-level group (scan's second list gives T S P)",
                                      "a top-level group's number (scan's second list gives T S P)",
                                      "a preset's position in its group (scan's second list gives T S P)"};
        for (int k = 0; k < 3; ++k)
            if (!LitEntier({sQuoi[k], sPrend[k], 0, kEntierMax}, a[static_cast<std::size_t>(k) + 1], iPlace[k])) return 2;
    }
    // What save stores, from its words: --new, --over N (over user preset
    // N, which must be there), --tag K. Checked before any file is read.
    bool bNouveau = false, bDessus = false;
    int iDessus = -1, iEtiquette = 0;
    bool bEtiquette = false;
    if (sCommande == "save") {
        for (std::size_t i = 2; i < n; ++i) {
            const char* v = i + 1 < n ? a[i + 1] : nullptr;
            if (std::strcmp(a[i], "--new") == 0) {
                bNouveau = true;
            } else if (std::strcmp(a[i], "--over") == 0) {
                if (!LitEntier({"--over", "a user preset's number (scan lists them)", 0, kEntierMax}, v, iDessus)) return 2;
                bDessus = true;
                ++i;
            } else if (std::strcmp(a[i], "--tag") == 0) {
                if (!LitEntier({"save --tag", "a whole number from 0", 0, kEntierMax}, v, iEtiquette)) return 2;
                bEtiquette = true;
                ++i;
            } else {
                return RefuseMot("save", "CHUNK then --new, --over N or --tag K", a[i]);
            }
        }
        if (bNouveau && bDessus) {
            std::fprintf(stderr, "vora_presets: save takes --new or --over N, not both (a new preset, or over preset N)\n");
            return 2;
        }
        if (bDessus && iDessus < CCataloguePresets::kPremierUtilisateur) {
            std::fprintf(stderr,
                         "vora_presets: --over %d: not stored: %d is a factory preset's number, and a save never "
                         "writes over a factory preset (--new stores a user copy)\n",
                         iDessus, iDessus);
            return 1;
        }
    }
    // A folder given that exists must be one: a file there is refused.
    for (const auto& d : {std::make_pair(c.bPreferences, &c.sPreferences), std::make_pair(c.bUsine, &c.sUsine)}) {
        struct stat st {};
        if (d.first && ::stat(d.second->c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "vora_presets: %s %s is not a folder\n", d.second == &c.sUsine ? "--factory" : "--prefs",
                         d.second->c_str());
            return 1;
        }
    }
    if (bCrochet) CDossiersSysteme::FixeCrochet(c);
    // The block of save and recall is checked before any folder is looked at:
    // a file that is no stored block is refused, and save refuses a block
    // that would be stored otherwise than written (a text replaced, a value
    // clamped).
    // The bytes of that block: what was checked is what is stored or recalled.
    std::vector<unsigned char> tBloc;
    if (sCommande == "save" || sCommande == "recall") {
        static ZoneChunk_3_0 z;
        ConstruitChunk(z);
        int iScore = 0;
        stBilanConversion b;
        const std::string sRefus = LitBloc(a[1], z, iScore, b, &tBloc);
        if (!sRefus.empty()) {
            std::fprintf(stderr, "vora_presets: %s\n", sRefus.c_str());
            return 1;
        }
        if (sCommande == "save" && b.iTextesRejetes > 0) {
            std::fprintf(stderr,
                         "vora_presets: %s: not stored: %d of its texts cannot be kept as written (empty where a name "
                         "is due, too long, not UTF-8, or holding '#', '!' or a control character)\n",
                         a[1], b.iTextesRejetes);
            return 1;
        }
        if (sCommande == "save" && (b.iCorrectionsCoutees > 0 || b.iNonFinis > 0)) {
            std::fprintf(stderr, "vora_presets: %s: not stored: it holds values out of range or not finite (%d corrected)\n",
                         a[1], b.iCorrectionsCoutees > b.iNonFinis ? b.iCorrectionsCoutees : b.iNonFinis);
            return 1;
        }
    }

    // The files export and load write, checked before any folder is read.
    const char* sSortie = (sCommande == "export" || sCommande == "export-one") ? a[1]
                          : sCommande == "load"                                 ? a[2]
                                                                                : nullptr;
    if (sCommande == "export" || sCommande == "export-one") {
        if (const char* sRefus = CControleNoms::RefusNom(a[2], kLongueurNomPetit)) {
            std::fprintf(stderr, "vora_presets: bank name \"%s\" refused: %s\n", a[2], sRefus);
            return 1;
        }
    }
    if (sSortie != nullptr) {
        const std::string sRefus = RefusSortie(sSortie);
        if (!sRefus.empty()) {
            if (sCommande == "load") std::fprintf(stderr, "vora_presets: cannot write %s: %s\n", sSortie, sRefus.c_str());
            else std::fprintf(stderr, "vora_presets: nothing exported to %s: %s\n", sSortie, sRefus.c_str());
            return 1;
        }
    }
    // The file import reads: a bank file, else what it is instead.
    if (sCommande == "import") {
        const std::string sRefus = CEchangeBanque::RefusBanque(a[1]);
        if (!sRefus.empty()) {
            std::fprintf(stderr, "vora_presets: no preset imported from %s: %s\n", a[1], sRefus.c_str());
            return 1;
        }
    }

    if (sCommande == "init") {
        CServicesPresetsFactice s;
        CBibliothequePresets b(s);
        b.LectureRepertoireInstall();
        std::printf("user %s\nfactory %s\n", b.DossierUtilisateur().c_str(), b.GetPtInstall().c_str());
        if (b.DossierUtilisateur().empty()) {
            std::fprintf(stderr, "vora_presets: no user folder could be made: %s\n",
                         CEcritureSure::Raison(c.bPreferences ? c.sPreferences : "").c_str());
            return 1;
        }
        if (b.UsineNonEcrite()) {
            std::fprintf(stderr,
                         "vora_presets: the factory presets could not be written (%s); the built-in Init program plays\n",
                         CEcritureSure::Raison(b.GetPtInstall()).c_str());
            return 1;
        }
        return 0;
    }
    if (sCommande == "poll") {
        stLibrairie l(iPoll);
        std::printf("%d\n", l.b.GetFichierModif());
        return 0;
    }
    if (sCommande == "settings") return Reglages(iEtiquetteReglages);
    if (sCommande == "load") {
        // The block a new instance of the plug-in holds, the preset read
        // into it as the plug-in loads one: over the plug-in's own
        // default-value table (plugin/defauts), so that what no preset file
        // carries (keyboard hold, the effects routing, the values without a
        // key) is the table's, as in the plug-in, never the stand-in's.
        CServicesUsine s(1);
        CBibliothequePresets b(s);
        b.LectureRepertoireInstall();
        b.InitImageDisquePresets();
        const int k = iCharge;
        // A preset that does not load writes nothing.
        const int r = b.LecturePreset(k);
        std::printf("result %d\n", r);
        if (r != 0) {
            std::fprintf(stderr, "vora_presets: preset %d not loaded; nothing written to %s\n", k, a[2]);
            return r;
        }
        const std::string sRefus = EcritFichier(a[2], s.Chunk(), sizeof(ZoneChunk_3_0));
        if (!sRefus.empty()) std::fprintf(stderr, "vora_presets: cannot write %s: %s\n", a[2], sRefus.c_str());
        return sRefus.empty() ? 0 : 1;
    }
    stLibrairie l(1);
    if (sCommande == "factory-check") return VerifieUsine(l);
    if (sCommande == "export" || sCommande == "export-one") {
        // A fresh instance has no place yet: the first group's first preset.
        if (l.b.Arbre().iPlaceHaut < 0) l.b.ChangeGroupePreset(0, 0, 0);
        int iTotal = 1;
        CEcritureSure::OublieEchec();
        // The exports write through a link to a file, as every writer of a
        // file the user names (checked above: a link here names one).
        const int r = sCommande == "export" ? CEchangeBanque::ExportBanque(l.b, a[1], a[2], &iTotal)
                                            : CEchangeBanque::ExportPreset(l.b, a[1], a[2]);
        std::printf("exported %d\n", r);
        if (r > 0 && r == iTotal) return 0;
        const std::string sRaison = CEcritureSure::Raison(a[1]);
        if (r > 0) std::fprintf(stderr, "vora_presets: %d of %d presets exported to %s: %s\n", r, iTotal, a[1], sRaison.c_str());
        else std::fprintf(stderr, "vora_presets: nothing exported to %s: %s\n", a[1], sRaison.c_str());
        return 1;
    }
    if (sCommande == "import") {
        // The file was found to be a bank file above.
        CEcritureSure::OublieEchec();
        int iTotal = 0;
        std::string sChangements;
        const int r = CEchangeBanque::ImportBanque(l.b, a[1], &iTotal, &sChangements);
        std::printf("imported %d\n", r);
        // Texts the file's records could not carry as written: which, and
        // why (on the failure's line when there is one).
        const std::string sNote = sChangements.empty() ? std::string() : "; " + sChangements;
        if (r > 0 && r == iTotal) {
            if (!sChangements.empty()) std::fprintf(stderr, "vora_presets: %s: %s\n", a[1], sChangements.c_str());
            return 0;
        }
        // A store that failed says where and why; else the file's presets
        // are what is wrong: none, or some cut short or with texts that
        // cannot be stored as written.
        std::string sRaison = Pourquoi(l.b.DossierUtilisateur());
        if (sRaison.empty())
            sRaison = iTotal == 0 ? std::string(": ") + CEchangeBanque::kSansPreset
                                  : ": the others are cut short in the file or hold texts that cannot be stored as "
                                    "written";
        if (iTotal == 0) std::fprintf(stderr, "vora_presets: no preset imported from %s%s%s\n", a[1], sRaison.c_str(), sNote.c_str());
        else std::fprintf(stderr, "vora_presets: %d of %d presets imported from %s%s%s\n", r, iTotal, a[1], sRaison.c_str(), sNote.c_str());
        return 1;
    }
    if (sCommande == "matrix" || sCommande == "sequencer")
        return PetitsPresets(l, sCommande == "sequencer", std::vector<const char*>(a.begin() + 1, a.end()));
    if (sCommande == "scan") {
        ImprimeCatalogue(l.b);
        return 0;
    }
    if (sCommande == "save" || sCommande == "recall") {
        // The block checked above, loaded from the same bytes into the
        // instance's live block.
        stBilanConversion bilan;
        const int iScore = CServicesUsine::ChargeEtat(*l.s.Chunk(), tBloc.data(), tBloc.size(), &bilan);
        if (sCommande == "recall") {
            // The preset the program is found to be (nothing is stored: an
            // unknown program is a new preset for its next store). A block
            // neither byte order makes sense of was refused above; one kept
            // with corrections claims no preset. A damaged block is
            // identified as it is (the plug-in would play preset 0 instead).
            const int r = l.b.IdentifieEtatRestaure(iScore);
            std::printf("score %d number %d %s\n", iScore, r == 0 ? l.b.NumeroIdentifie() : -1, r == 0 ? "found" : "new");
            return 0;
        }
        // --over N: over user preset N (the program is preset N's), which
        // the library must list; --tag K: named "Kill K" with K thousandths
        // in "GLIDE", so that a preset's two files can be told apart from
        // any other's.
        ParamProgramme_3_0& prog = l.s.ProgrammeCourant();
        if (bDessus) {
            bool bListe = false;
            {
                CBibliothequePresets::tGarde v(l.b.Verrou());
                bListe = l.b.Catalogue().mCatalogue.count(iDessus) != 0;
            }
            if (!bListe) {
                std::fprintf(stderr,
                             "vora_presets: --over %d: not stored: the library holds no preset %d to store over "
                             "(scan lists them; --new stores a new one)\n",
                             iDessus, iDessus);
                return 1;
            }
            prog.mInfo.iNumeroPreset = iDessus;
            prog.mInfo.iUsine = 0;
        }
        if (bEtiquette) {
            std::snprintf(prog.mInfo.sNomPreset, sizeof prog.mInfo.sNomPreset, "Kill %d", iEtiquette);
            *ChampScalaire(prog, "GLIDE") = static_cast<float>(iEtiquette) / 1000.0f;
        }
        TextesDuProgramme(l);
        // Over a preset only when asked (--over): a block names a preset
        // number, but nothing tells that it is the preset now stored there.
        l.b.SetNouveauPreset(bDessus ? 0 : 1);
        // --over: the program is preset N's as the folder holds it now.
        if (bDessus) l.b.NoteOrigine();
        CEcritureSure::OublieEchec();
        const int r = l.b.EcriturePreset(0);
        if (r != 0) {
            std::fprintf(stderr, "vora_presets: preset not stored: %s\n",
                         CEcritureSure::Raison(l.b.DossierUtilisateur()).c_str());
            return 1;
        }
        std::printf("result %d number %d\n", r, l.s.ProgrammeCourant().mInfo.iNumeroPreset);
        return 0;
    }
    // delete S T P
    const int s = iPlace[0], t = iPlace[1], p = iPlace[2];
    // A place that holds no user preset is refused before anything is
    // written, with why.
    std::string sRefus;
    {
        CBibliothequePresets::tGarde v(l.b.Verrou());
        const CArbrePresets& arbre = l.b.Arbre();
        const Preset* x = s < 0 || t < 0 || p < 0 ? nullptr : arbre.PresetA(s, t, p);
        if (x == nullptr)
            sRefus = ": the browser has no preset there (scan lists the places)";
        else if (x->iIndexListe >= 0 && x->iIndexListe < static_cast<int>(arbre.mListe.size()) &&
                 arbre.mListe[static_cast<std::size_t>(x->iIndexListe)].iUsine != 0)
            sRefus = ": preset " + std::to_string(x->iNumero) + " \"" + x->sNom +
                     "\" there is a factory preset, which is never deleted";
    }
    CEcritureSure::OublieEchec();
    const int r = sRefus.empty() ? l.b.EffacePreset(s, t, p) : static_cast<int>(CBibliothequePresets::kEffaceRien);
    std::printf("result %d\n", r);
    if (r == 0) return 0;
    if (sRefus.empty())
        sRefus = r == CBibliothequePresets::kEffacePerime ? ": another writer changed the preset there meanwhile"
                                                           : Pourquoi(l.b.DossierUtilisateur());
    std::fprintf(stderr, "vora_presets: no preset deleted at %d %d %d%s\n", s, t, p, sRefus.c_str());
    return 1;
}
