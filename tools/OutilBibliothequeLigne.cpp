#include "OutilBibliotheque.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "OutilBibliothequeCommun.h"

// The presets tool's command line: the usage of every subcommand and of its
// options (the --help texts), the refusal of a line it does not take, and
// the folder options made absolute.

namespace outil_bibliotheque {

namespace {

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

bool NommeCommande(const char* sCommandes, const std::string& sCommande) {
    const std::string s = std::string(" ") + sCommandes + " ";
    return !sCommande.empty() && s.find(" " + sCommande + " ") != std::string::npos;
}

}  // namespace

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

}  // namespace outil_bibliotheque

using namespace outil_bibliotheque;

int RefuseMot(const char* sQuoi, const char* sPrend, const char* sMot) {
    std::fprintf(stderr, "vora_presets: %s takes %s, not \"%s\"\n", sQuoi, sPrend, sMot);
    return 2;
}
