#pragma once

#include <string>
#include <vector>

// The folder services the preset library asks of the system: the user's
// preferences folder, existence tests, folder creation and moves, and the
// places where the shared factory data may live. Paths are plain strings
// without a length limit; a folder path handed back ends with "/".
//
// One process-wide hook (for tests and the command-line tool only, set
// before an instance is built) replaces what the system would answer: the
// preferences root (or a home lookup that finds nothing), the factory folder
// and the root of an older installation's applications folder.
struct stCrochetDossiers {
    bool bPreferences = false;        // sPreferences replaces the preferences folder
    std::string sPreferences;         // used as given (an empty or relative root disables file work)
    bool bSansMaison = false;         // the home lookup finds nothing
    bool bUsine = false;              // sUsine is the factory folder, used as it is
    std::string sUsine;
    bool bDonneesConfigurees = false; // sDonneesConfigurees replaces the build's data folder
    std::string sDonneesConfigurees;
    std::string sApplicationsAnciennes;  // root of an older installation ("" none)
};

class CDossiersSysteme {
public:
    // The user's preferences folder, without a final "/": $XDG_CONFIG_HOME
    // when it is an absolute path, else $HOME/.config, else the home folder
    // of the user's password-database entry + "/.config". Answers 0 when
    // found, 1 when no home can be found.
    static int RepertoirePreferences(std::string& sChemin);

    // The per-user data folder + "/VORA-lab/VORA 3/" ($XDG_DATA_HOME when
    // absolute, else $HOME/.local/share); 1 when no home can be found.
    static int RepertoireDonneesUtilisateur(std::string& sChemin);

    // The folders that may hold the factory set, in the order they are
    // tried: the build's configured data folder, the per-user data folder
    // and each absolute $XDG_DATA_DIRS entry + "/VORA-lab/VORA 3/".
    static std::vector<std::string> DossiersUsinePossibles();

    // The hook's factory folder; false when the hook sets none.
    static bool DossierUsineImpose(std::string& sChemin);

    // The root that may hold an older installation ("" none: no older
    // installation exists on this platform unless the hook names one).
    static std::string RacineApplicationsAnciennes();

    static bool Existe(const std::string& sChemin);
    static bool EstDossier(const std::string& sChemin);
    // Creates one folder (mode 0755); an existing folder is success. 0 or 1.
    static int CreeDossier(const std::string& sChemin);
    // Creates a folder and its missing parents. 0 or 1.
    static int CreeChemin(const std::string& sChemin);
    // Moves a file or folder; a failure (a move across devices included)
    // changes nothing. 0 or 1.
    static int Deplace(const std::string& sSource, const std::string& sDestination);

    static void FixeCrochet(const stCrochetDossiers& crochet);
    static void RetireCrochet();
};
