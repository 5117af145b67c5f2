#include "OutilBibliotheque.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CServicesAnnexesFactice.h"
#include "CServicesPresetsFactice.h"
#include "CServicesUsine.h"
#include "GenerateurUsine.h"
#include "tools/commun/CLienSortie.h"
#include "tools/commun/CNombreMot.h"
#include "platform/carbon/CDossiersSysteme.h"
#include "presets/CBibliothequePetitsPresets.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CControleNoms.h"
#include "presets/CConversionChunk.h"
#include "presets/CEchangeBanque.h"
#include "presets/CFichiersReglages.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "presets/ChampsProgramme.h"
#include "plugin/CConversionsParametres.h"
#include "support/presets/GenerateurChunk.h"

namespace {

// The bytes of a name with its NUL in the information and small preset files.
constexpr int kLongueurNomPetit = 64;

// The whole file; false with errno set when it cannot be read.
bool LitTout(const std::string& sChemin, std::vector<unsigned char>& v) {
    std::FILE* f = std::fopen(sChemin.c_str(), "rb");
    if (!f) return false;
    unsigned char t[4096];
    std::size_t n;
    while ((n = std::fread(t, 1, sizeof t, f)) > 0) v.insert(v.end(), t, t + n);
    const bool bOk = !std::ferror(f);
    const int iErreur = errno;
    std::fclose(f);
    errno = iErreur;
    return bOk;
}

// A word of the command line that takes a whole number, read with the
// syntax every tool shares (CNombreMot).
using stEntier = CNombreMot::stEntier;
constexpr long kEntierMax = CNombreMot::kEntierMax;

// The word s (nullptr: the line ended before it) of what e names, read
// into i; false after the one line that says what is wrong with it.
bool LitEntier(const stEntier& e, const char* s, int& i) { return CNombreMot::LitEntier("vora_presets", e, s, i); }

// Whether s is a number of what e names, into i (the check was made with
// the words, before anything was read).
bool EstEntier(const stEntier& e, const char* s, int& i) {
    long v = 0;
    if (!CNombreMot::FauteEntier(s, e.lMin, e.lMax, v).empty()) return false;
    i = static_cast<int>(v);
    return true;
}

// The tool's commands, their usage lines and what their words mean, in
// the order --help lists them (a line may serve several commands, named
// with spaces).
struct stUsage {
    const char* sCommandes;
    const char* sLigne;
    const char* sDetail = nullptr;  // lines after the usage, each indented
};
const stUsage kUsages[] = {
    {"chunk-gen", "vora_presets chunk-gen 3|2|1old|1 le|be reset|varied OUT"},
    {"chunk-load", "vora_presets chunk-load IN OUT"},
    {"fuzz-seeds", "vora_presets fuzz-seeds chunk DIR"},
    {"init scan", "vora_presets [--prefs DIR] [--factory DIR] init|scan"},
    {"save", "vora_presets [--prefs DIR] [--factory DIR] save CHUNK [--new | --over N] [--tag K]",
     "CHUNK, a stored block, stored as a preset: with --new, or with neither --new nor --over, as a new\n"
     "user preset; with --over N, over user preset N, which the library must hold (scan lists them)"},
    {"recall", "vora_presets [--prefs DIR] [--factory DIR] recall CHUNK"},
    {"load", "vora_presets [--prefs DIR] [--factory DIR] load N OUT"},
    {"delete", "vora_presets [--prefs DIR] [--factory DIR] delete S T P",
     "the user preset at a place of the browser: position P of group S of top-level group T (scan's\n"
     "second list gives T S P for each preset); a factory preset is never deleted"},
    {"poll", "vora_presets [--prefs DIR] [--factory DIR] poll K"},
    {"export", "vora_presets [--prefs DIR] [--factory DIR] export FILE BANK",
     "writes the presets of the browser's first top-level group (scan's second list, T = 0) to the bank\n"
     "file FILE; BANK is the bank name each preset carries in FILE, any name a preset can hold: the\n"
     "library need not have it (an import makes it a new bank)"},
    {"export-one", "vora_presets [--prefs DIR] [--factory DIR] export-one FILE BANK",
     "writes the browser's first preset (scan's second list: 0 0 0) to the bank file FILE; BANK is\n"
     "the bank name it carries in FILE, any name a preset can hold: the library need not have it"},
    {"import", "vora_presets [--prefs DIR] [--factory DIR] import FILE",
     "adds the presets of the bank file FILE as new user presets, in one bank: the BANK name the export\n"
     "gave them, with a number added when a preset of the library already uses it"},
    {"matrix", "vora_presets [--prefs DIR] [--factory DIR] matrix list|new|store|rename NAME|delete K|load K ..."},
    {"sequencer",
     "vora_presets [--prefs DIR] [--factory DIR] sequencer list|new|store|rename NAME|delete K|load K|random ..."},
    {"settings", "vora_presets [--prefs DIR] [--factory DIR] settings [--tag K]"},
    {"factory-gen", "vora_presets factory-gen DATADIR [EMBEDDED_CPP]"},
    {"factory-check", "vora_presets [--prefs DIR] [--factory DIR] factory-check"},
    {"fuzz-seeds", "vora_presets fuzz-seeds texte|preset|information|modif|import|reglages|petits_presets DIR"},
};
// The options, after the commands' lines, each with the commands that take it.
const char* const kOptionsCommunes[] = {
    "--prefs DIR, --factory DIR (the commands whose line shows them; chunk-gen, chunk-load and fuzz-seeds\n"
    "         chunk refuse them, factory-gen and the other fuzz-seeds targets write only where their DIR says):\n"
    "         the preferences root and the factory folder (relative: from here)",
    "--kill-at N (every command but chunk-gen, chunk-load and fuzz-seeds chunk): the tool kills itself at the\n"
    "         N-th step of its file work",
    "--disk-full-after N (the same commands): every file write after the N-th fails, as on a full disk",
    "--no-links (the same commands): the folders refuse hard links and non-replacing renames, as exFAT may",
    "--help, -h or help (any command): that command's use; nothing is read or written",
};

// The block commands, which use no preset folder: --prefs and --factory
// would only seem to steer them.
const char* const kSansDossiers[] = {"chunk-gen", "chunk-load", "fuzz-seeds chunk"};

bool NommeCommande(const char* sCommandes, const std::string& sCommande) {
    const std::string s = std::string(" ") + sCommandes + " ";
    return !sCommande.empty() && s.find(" " + sCommande + " ") != std::string::npos;
}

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

// The usage lines of one command, joined ("vora_presets load N OUT").
std::string LignesUsage(const char* sCommande) {
    std::string s;
    for (const stUsage& u : kUsages)
        if (NommeCommande(u.sCommandes, sCommande)) s += (s.empty() ? "" : " or ") + std::string(u.sLigne);
    return s;
}

std::string CommandeInconnue(const char* sCommande) {
    return std::string("no command \"") + sCommande + "\" (--help lists the commands)";
}

// A command line the tool does not take: one line with its words and what
// is wrong with them; exit 2.
int RefuseLigne(int argc, char** argv, const std::string& sFaute) {
    std::string sLigne;
    // An empty word shows as "", so that the line never holds a bare gap.
    for (int i = 1; i < argc; ++i) sLigne += std::string(i > 1 ? " " : "") + (argv[i][0] != '\0' ? argv[i] : "\"\"");
    std::fprintf(stderr, "vora_presets: bad command line: %s: %s\n", sLigne.c_str(), sFaute.c_str());
    return 2;
}

// ": <where>: <why>" after a writer's refusal when a write failed, or
// when there was no folder to write into; else nothing (a refusal that
// wrote nothing, as a factory preset's deletion, says why itself).
std::string Pourquoi(const std::string& sDossier) {
    if (!CEcritureSure::PremierEchec().sChemin.empty()) return ": " + CEcritureSure::Raison(sDossier);
    return sDossier.empty() ? ": no user folder" : "";
}

// Why a file cannot be written at sChemin, "<where>: <why>", or the empty
// text: a target that is no regular file, a folder that is missing or is
// none. Checked before any work, so that a command refused there writes
// nothing anywhere (the write itself still reports what it meets).
std::string RefusSortie(const std::string& sCheminNomme) {
    std::string sLien;
    const std::string sChemin = CLienSortie::Resout(sCheminNomme, sLien);
    if (!sLien.empty()) return sLien;
    // What the target is, named as given (a link to a folder is refused as
    // the link).
    if (const char* sRefus = CEcritureSure::RefusCible(sChemin)) return sCheminNomme + ": " + sRefus;
    const std::size_t i = sChemin.find_last_of('/');
    const std::string sDossier = i == std::string::npos ? std::string(".") : sChemin.substr(0, i + 1);
    struct stat st {};
    if (::stat(sDossier.c_str(), &st) != 0) return sDossier + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return sDossier + ": " + std::strerror(ENOTDIR);
    return std::string();
}

// A word that asks for help.
bool EstAide(const char* s) { return std::strcmp(s, "--help") == 0 || std::strcmp(s, "-h") == 0; }

// A folder option made absolute (a relative one from the current folder,
// which the folders' hook would not take); false for an empty one.
bool DossierAbsolu(std::string& sDossier) {
    if (sDossier.empty()) return false;
    if (sDossier[0] == '/') return true;
    std::vector<char> ici(4096);
    if (::getcwd(ici.data(), ici.size()) == nullptr) return false;
    sDossier = std::string(ici.data()) + "/" + sDossier;
    return true;
}

struct stLibrairie {
    explicit stLibrairie(int iInstance)
        : s(iInstance), a(s), b(s), m(CBibliothequePetitsPresets::kMatrices, b, s, a),
          q(CBibliothequePetitsPresets::kSequences, b, s, a) {
        b.fRafraichitCataloguesAnnexes = [this](ParamProgramme_3_0& p) {
            m.RafraichitEntree(p);
            q.RafraichitEntree(p);
        };
        b.LectureRepertoireInstall();
        b.InitImageDisquePresets();
        m.InitImageDisque();
        q.InitImageDisque();
    }
    CServicesPresetsFactice s;
    CServicesAnnexesFactice a;
    CBibliothequePresets b;
    CBibliothequePetitsPresets m, q;
};

// The number a small library's operation takes ("matrix delete K").
stEntier NumeroPetit(const std::string& sNom, bool bSequences) {
    return {sNom,
            bSequences ? "a sequencer preset's number (sequencer list lists them)"
                       : "a matrix preset's number (matrix list lists them)",
            0, kEntierMax};
}

// Every word of a small library's operations, checked before the library
// is opened, so that a refused line does nothing: an operation it does not
// know, a missing or malformed number, a name the records cannot hold.
// Answers 0, or the exit status after the line that says what is wrong.
int VerifiePetitsPresets(bool bSequences, const std::vector<const char*>& ops) {
    const char* sGenre = bSequences ? "sequencer" : "matrix";
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const std::string op = ops[i];
        const char* v = i + 1 < ops.size() ? ops[i + 1] : nullptr;
        if (op == "list" || op == "new" || op == "store" || (op == "random" && bSequences)) continue;
        if (op == "rename") {
            if (v == nullptr) {
                std::fprintf(stderr, "vora_presets: %s rename needs a value (the new name)\n", sGenre);
                return 2;
            }
            if (const char* sRefus = CControleNoms::RefusNom(v, kLongueurNomPetit)) {
                std::fprintf(stderr, "vora_presets: %s preset name \"%s\" refused: %s\n", sGenre, v, sRefus);
                return 1;
            }
            ++i;
            continue;
        }
        if (op == "delete" || op == "load") {
            int k = 0;
            if (!LitEntier(NumeroPetit(std::string(sGenre) + " " + op, bSequences), v, k)) return 2;
            ++i;
            continue;
        }
        std::fprintf(stderr, "vora_presets: unknown %s operation \"%s\" (it takes list, new, store, rename NAME, delete K, "
                             "load K%s)\n",
                     sGenre, op.c_str(), bSequences ? ", random" : "");
        return 2;
    }
    return 0;
}

// The operations of a small library, in the order given on the line, on
// one instance (so that "load 3 rename Name" renames preset 3), their
// words checked before (VerifiePetitsPresets). Each prints one line;
// "list" prints the catalogue (number, factory flag, name) and "--".
int PetitsPresets(stLibrairie& l, bool bSequences, const std::vector<const char*>& ops) {
    CBibliothequePetitsPresets& p = bSequences ? l.q : l.m;
    const char* sGenre = bSequences ? "sequencer" : "matrix";
    auto courant = [&] { return p.RetournePresetCourant(); };
    // An absent preset is an error: nothing is loaded, no tombstone written.
    auto present = [&](int k) { return p.Catalogue().count(k) != 0; };
    auto absent = [&](int k) {
        std::fprintf(stderr, "vora_presets: no %s preset %d\n", sGenre, k);
        return 1;
    };
    // Where and why a store, rename or deletion failed (": <where>: <why>"),
    // when a write failed or there is no folder to write into.
    auto raison = [&] { return Pourquoi(l.b.DossierUtilisateur()); };
    // Why a rename or deletion of preset k was refused: a factory preset
    // (never renamed or deleted), one no longer listed, else the write's.
    auto refus = [&](int k) -> std::string {
        if (k >= 0 && k < p.NombreUsine()) return ": a factory preset, never renamed or deleted (new makes a user one)";
        if (!present(k)) return ": the library no longer lists it";
        return raison();
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        CEcritureSure::OublieEchec();
        const std::string op = ops[i];
        const bool bArgument = i + 1 < ops.size();
        int k = 0;
        if (op == "list") {
            for (const auto& e : p.Catalogue())
                std::printf("%d\t%d\t%s\n", e.first, e.first < p.NombreUsine() ? 1 : 0, e.second.sNomPreset);
            std::printf("--\n");
        } else if (op == "new") {
            if (p.NouveauPreset(0) != 0) {
                std::fprintf(stderr, "vora_presets: new %s preset not stored%s\n", sGenre, raison().c_str());
                return 1;
            }
            std::printf("new %d current %d\n", courant(), courant());
        } else if (op == "store") {
            // Over the program's current preset.
            if (p.EcriturePreset(0, 0) != 0) {
                std::fprintf(stderr, "vora_presets: %s preset %d not stored%s\n", sGenre, courant(), raison().c_str());
                return 1;
            }
            std::printf("store %d\n", courant());
        } else if (op == "rename" && bArgument) {
            const char* sNom = ops[++i];
            if (const char* sRefus = CControleNoms::RefusNom(sNom, kLongueurNomPetit)) {
                std::fprintf(stderr, "vora_presets: %s preset name \"%s\" refused: %s\n", sGenre, sNom, sRefus);
                return 1;
            }
            if (p.ChangeNomPreset(sNom) != 0) {
                std::fprintf(stderr, "vora_presets: %s preset %d not renamed%s\n", sGenre, courant(),
                             refus(courant()).c_str());
                return 1;
            }
            const auto c = p.Catalogue();
            const auto it = c.find(courant());
            std::printf("rename %d %s\n", courant(), it == c.end() ? "" : it->second.sNomPreset);
        } else if (op == "delete" && bArgument && EstEntier(NumeroPetit(op, bSequences), ops[i + 1], k)) {
            ++i;
            if (!present(k)) return absent(k);
            const int r = p.EffacePreset(k);
            std::printf("delete %d result %d\n", k, r);
            if (r != 0) {
                std::fprintf(stderr, "vora_presets: %s preset %d not deleted%s\n", sGenre, k, refus(k).c_str());
                return 1;
            }
        } else if (op == "load" && bArgument && EstEntier(NumeroPetit(op, bSequences), ops[i + 1], k)) {
            ++i;
            if (!present(k)) return absent(k);
            p.ChangePreset(k);
            std::printf("load %d current %d\n", k, courant());
        } else if (op == "random" && bSequences) {
            p.RandomPresetSequencer();
            const float* r = l.s.ProgrammeCourant().mParametres.fSequenceur[0];
            std::printf("random %.6f %.6f %.6f\n", r[0], r[1], r[2]);
        } else {
            std::fprintf(stderr, "vora_presets: unknown %s operation %s\n", sGenre, op.c_str());
            return 2;
        }
    }
    return 0;
}

// The factory folder as the library reads it: program preset 0 loads as
// the plug-in's default program with the factory patch (the instance's
// program name aside), the
// three matrix and the sequencer factory presets are listed with names
// that pass the name check, and matrix and sequencer preset 0 load program
// preset 0's matrices and rows.
int VerifieUsine(stLibrairie& l) {
    int iFautes = 0;
    auto faute = [&](const char* s) {
        std::printf("fault: %s\n", s);
        ++iFautes;
    };
    const ParamProgramme_3_0 attendu0 = ProgrammeUsine0();
    ParamProgramme_3_0& c = l.s.ProgrammeCourant();
    if (l.b.LecturePreset(0) != 0) faute("program preset 0 does not load");
    // Every scalar the value file carries and takes ("GLOBAL_TUNE" is
    // written but not taken, "ROUTE_EFFECTS" taken but not written).
    for (const stChampProgramme& ch : sChampsProgramme) {
        if (ch.sCle == nullptr || ch.iGenre != eGenreChamp::Float || ch.iNombre != 1 ||
            std::strcmp(ch.sCle, "GLOBAL_TUNE") == 0 || std::strcmp(ch.sCle, "ROUTE_EFFECTS") == 0)
            continue;
        if (std::memcmp(reinterpret_cast<const unsigned char*>(&attendu0) + ch.iOffset,
                        reinterpret_cast<const unsigned char*>(&c) + ch.iOffset, 4) != 0) {
            std::printf("fault: %s\n", ch.sCle);
            ++iFautes;
        }
    }
    if (c.mInfo.iUsine != 1 || CBibliothequePresets::checkName(c.mInfo.sNomPreset, 64) != 1 ||
        CBibliothequePresets::checkNameBanque(c.mInfo.sNomBanque, 64) != 1)
        faute("program preset 0's information");
    // Every other program of the table loads as the generator made it: its
    // scalars, its five matrices, its sequencer rows up to its event count
    // and its information.
    std::vector<ParamProgramme_3_0> programmes;
    if (!ProgrammesUsine(programmes)) faute("the factory table");
    for (std::size_t k = 1; k < programmes.size(); ++k) {
        const ParamProgramme_3_0& a = programmes[k];
        if (l.b.LecturePreset(static_cast<int>(k)) != 0) {
            std::printf("fault: program preset %zu does not load\n", k);
            ++iFautes;
            continue;
        }
        bool bEgal = std::memcmp(&a.mParametres.zMatrices, &c.mParametres.zMatrices, sizeof a.mParametres.zMatrices) == 0;
        for (const stChampProgramme& ch : sChampsProgramme)
            if (ch.sCle != nullptr && ch.iGenre == eGenreChamp::Float && ch.iNombre == 1 &&
                std::strcmp(ch.sCle, "GLOBAL_TUNE") != 0 && std::strcmp(ch.sCle, "ROUTE_EFFECTS") != 0)
                bEgal = bEgal && std::memcmp(reinterpret_cast<const unsigned char*>(&a) + ch.iOffset,
                                             reinterpret_cast<const unsigned char*>(&c) + ch.iOffset, 4) == 0;
        float fCompte = *reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(&a) +
                                                        sChampsProgramme[ChampParIndex(131)].iOffset);
        const std::size_t n = static_cast<std::size_t>(CConversionsParametres::ParamVersNbrClock(&fCompte));
        for (int r = 0; r < kNbLignesSequenceur; ++r)
            bEgal = bEgal && std::memcmp(a.mParametres.fSequenceur[r], c.mParametres.fSequenceur[r], n * sizeof(float)) == 0;
        bEgal = bEgal && std::strcmp(a.mInfo.sNomPreset, c.mInfo.sNomPreset) == 0 &&
                std::strcmp(a.mInfo.sNomType, c.mInfo.sNomType) == 0 && c.mInfo.iUsine == 1 &&
                c.mInfo.iNumeroPreset == static_cast<int>(k);
        if (!bEgal) {
            std::printf("fault: program preset %zu differs from its line of the table\n", k);
            ++iFautes;
        }
    }
    if (l.b.LecturePreset(0) != 0) faute("program preset 0 does not load again");
    for (CBibliothequePetitsPresets* b : {&l.m, &l.q}) {
        const auto cat = b->Catalogue();
        if (static_cast<int>(cat.size()) != b->NombreUsine()) faute("a small library's factory count");
        for (const auto& e : cat)
            if (e.first >= b->NombreUsine() || CBibliothequePresets::checkName(e.second.sNomPreset, 64) != 1)
                faute("a small factory preset's number or name");
    }
    // Matrix and sequencer preset 0 over a program whose matrices and rows
    // begin with 2s: program preset 0's matrices and rows again.
    stMatricesFormat2& m = c.mParametres.zMatrices.m2;
    for (float* t : {m.fSwitch, m.fSwitchSup, m.fSwitchTrigg, m.fSwitchSeqSup, m.fSwitchSeqTrigg})
        for (int k = 0; k < 12; ++k) t[k] = 2.0f;
    for (auto& r : c.mParametres.fSequenceur) r[0] = 2.0f;
    if (l.m.LecturePreset(0) != 0 || l.q.LecturePreset(0) != 0) faute("small preset 0 does not load");
    // The five matrices are written whole; the rows only up to the event count.
    const stMatricesFormat2 &mc = c.mParametres.zMatrices.m2, &ma = attendu0.mParametres.zMatrices.m2;
    if (std::memcmp(mc.fSwitch, ma.fSwitch, sizeof ma.fSwitch) != 0 ||
        std::memcmp(mc.fSwitchSup, ma.fSwitchSup, sizeof ma.fSwitchSup) != 0 ||
        std::memcmp(mc.fSwitchTrigg, ma.fSwitchTrigg, sizeof ma.fSwitchTrigg) != 0 ||
        std::memcmp(mc.fSwitchSeqSup, ma.fSwitchSeqSup, sizeof ma.fSwitchSeqSup) != 0 ||
        std::memcmp(mc.fSwitchSeqTrigg, ma.fSwitchSeqTrigg, sizeof ma.fSwitchSeqTrigg) != 0)
        faute("matrix and sequencer preset 0 are not program preset 0's matrices");
    for (int l = 0; l < kNbLignesSequenceur; ++l)
        if (c.mParametres.fSequenceur[l][0] != attendu0.mParametres.fSequenceur[l][0])
            faute("sequencer preset 0's rows are not program preset 0's");
    std::printf(iFautes == 0 ? "factory ok\n" : "factory faulty\n");
    if (iFautes == 0) return 0;
    std::fprintf(stderr, "vora_presets: %d faults in the factory set\n", iFautes);
    return 1;
}

// Writes "options", "InitSettings" and "ControlMIDI" into the user folder
// as one step (those there first read in, so that a second run keeps them),
// then reads all three back into fresh objects and prints what was read.
// With a tag K (from 0; -1: none) the three files carry it, so that a kill
// test can tell whose write each file holds: INCR_WHEEL and the default
// table's GLIDE at K / 1000, parameter 0 bound to controller K % 128.
int Reglages(int iTag) {
    stLibrairie l(1);
    const std::string sDossier = l.b.DossierUtilisateur();
    if (sDossier.empty()) {
        std::fprintf(stderr, "vora_presets: no user folder for the settings: %s\n", CEcritureSure::Raison("").c_str());
        return 1;
    }
    CEcritureSure::OublieEchec();
    int iControleurs[CFichiersReglages::kNbParametresMidi];
    CFichiersReglages::LectureOptions(sDossier, *l.s.Chunk());
    CFichiersReglages::LectureFichierDefaut(sDossier, l.a);
    CFichiersReglages::LectureFichierMIDI(sDossier, l.a, iControleurs);
    if (iTag >= 0) {
        l.s.Chunk()->fIncrWheel = static_cast<float>(iTag) / 1000.0f;
        *ChampScalaire(l.a.TableDefaut(), "GLIDE") = static_cast<float>(iTag) / 1000.0f;
        iControleurs[0] = iTag % 128;
    }
    if (CFichiersReglages::EcritureReglages(sDossier, *l.s.Chunk(), l.a.TableDefaut(), l.s, iControleurs) != 0) {
        std::fprintf(stderr, "vora_presets: cannot write the settings: %s\n", CEcritureSure::Raison(sDossier).c_str());
        return 1;
    }
    CServicesPresetsFactice s2(2);
    CServicesAnnexesFactice a2(s2);
    CFichiersReglages::LectureOptions(sDossier, *s2.Chunk());
    std::string sOptions = CFichiersReglages::RenduOptions(*s2.Chunk());
    std::printf("options\n%s", sOptions.c_str());
    std::printf("InitSettings %d\n", CFichiersReglages::LectureFichierDefaut(sDossier, a2));
    std::printf("table %s\n", std::memcmp(&a2.TableDefaut().mParametres, &l.a.TableDefaut().mParametres,
                                          sizeof(ParamProgramme_1_0_Old)) == 0 ? "same" : "different");
    int iLus[CFichiersReglages::kNbParametresMidi];
    CFichiersReglages::LectureFichierMIDI(sDossier, a2, iLus);
    int iLies = 0;
    std::printf("ControlMIDI\n");
    for (int i = 0; i < CFichiersReglages::kNbParametresMidi; ++i)
        if (iLus[i] >= 0) {
            std::printf("%d\t%d\n", i, iLus[i]);
            ++iLies;
        }
    std::printf("bound %d\n", iLies);
    return 0;
}

void ImprimeCatalogue(CBibliothequePresets& b) {
    CBibliothequePresets::tGarde v(b.Verrou());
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

}  // namespace

float* ChampScalaire(ParamProgramme_3_0& p, const char* sCle) {
    for (const stChampProgramme& ch : sChampsProgramme)
        if (ch.sCle != nullptr && std::strcmp(ch.sCle, sCle) == 0 && ch.iGenre == eGenreChamp::Float)
            return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) + ch.iOffset);
    static float fAucun;
    return &fAucun;
}

namespace {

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

// The usage of the tool (sCommande null) or of one subcommand, its first
// line opening with "usage: "; empty for a command the tool does not know.
std::string TexteUsage(const char* sCommande) {
    std::string s, sDetails;
    for (const stUsage& u : kUsages)
        if (sCommande == nullptr || NommeCommande(u.sCommandes, sCommande)) {
            s += std::string(s.empty() ? "usage: " : "       ") + u.sLigne + "\n";
            if (u.sDetail == nullptr) continue;
            // "<command>: " then the text, its lines indented alike.
            std::string d = std::string(u.sCommandes) + ": " + u.sDetail;
            for (std::size_t k = d.find('\n'); k != std::string::npos; k = d.find('\n', k + 1)) d.insert(k + 1, "         ");
            sDetails += "       " + d + "\n";
        }
    if (s.empty()) return s;
    s += sDetails;
    if (sCommande == nullptr) s += "       vora_presets help [COMMAND] | COMMAND --help: the use of one command\n";
    for (const char* o : kOptionsCommunes) s += std::string("       ") + o + "\n";
    return s;
}

}  // namespace

std::string LitBloc(const char* sChemin, ZoneChunk_3_0& z, int& iScore, stBilanConversion& b,
                    std::vector<unsigned char>* pOctets) {
    const std::string s = sChemin;
    if (const char* sRefus = CEcritureSure::RefusCible(s)) return s + ": " + sRefus;
    std::vector<unsigned char> tLus;
    std::vector<unsigned char>& v = pOctets != nullptr ? *pOctets : tLus;
    errno = 0;
    if (!LitTout(s, v)) return s + ": cannot read: " + std::strerror(errno != 0 ? errno : EIO);
    iScore = CServicesUsine::ChargeEtat(z, v.data(), v.size(), &b);
    if (iScore != CConversionChunk::kScoreInconnu) return "";
    if (v.empty()) return s + ": not a stored block (the file is empty)";
    if (v.size() < 4) return s + ": not a stored block (" + std::to_string(v.size()) + " bytes)";
    if (b.iRefuseTaille != 0) return s + ": not a stored block (shorter than the layout its version names)";
    return s + ": not a stored block (no layout known in either byte order)";
}

std::string EcritFichier(const std::string& sCheminNomme, const void* p, std::size_t n) {
    CEcritureSure::OublieEchec();
    if (CEcritureSure::EcritNomme(sCheminNomme, p, n) == CEcritureSure::kReussi) return "";
    return CEcritureSure::Raison(sCheminNomme);
}

int RefuseMot(const char* sQuoi, const char* sPrend, const char* sMot) {
    std::fprintf(stderr, "vora_presets: %s takes %s, not \"%s\"\n", sQuoi, sPrend, sMot);
    return 2;
}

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
