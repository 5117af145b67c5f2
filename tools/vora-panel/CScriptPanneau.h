#pragma once

#include <istream>
#include <string>
#include <vector>

// One step of a panel script.
struct stCommandePanneau {
    enum Genre {
        kAttente,    // wait SECONDS
        kDeplace,    // move X Y
        kClic,       // click X Y [BUTTON] [MODIFIERS]
        kGlisse,     // drag X1 Y1 X2 Y2 [BUTTON] [MODIFIERS]
        kMolette,    // wheel X Y up|down [COUNT]
        kTouche,     // key NAME (modifiers joined by '+': ctrl+shift+s)
        kCapture,    // screenshot FILE
        kOuvre,      // open
        kFerme,      // close
        kVendeur,    // vendor CODE VALUE [OPT]
        kParametre,  // param INDEX
    };
    Genre eGenre = kAttente;
    double tNombres[5] = {};  // the numbers in their order (the wheel: x, y, +1 or -1, count)
    std::string sTexte;       // the key, the file, a click's or drag's modifiers (ctrl+shift)
    int iLigne = 0;           // in the script, from 1
    std::string sSource;      // the line as written, for the log
};

// A panel script: one command per line, '#' starts a comment line. Read
// whole before anything runs, so that a mistake is reported with its line
// before the plug-in is loaded.
class CScriptPanneau {
public:
    bool Lit(std::istream& in);
    bool LitFichier(const std::string& sFichier);

    const std::vector<stCommandePanneau>& Commandes() const { return tCommandes; }
    // "line N: ..." after a failed read.
    const std::string& Erreur() const { return sErreur; }

    // The button of a click or drag, the wheel's count and the longest wait
    // accepted.
    static constexpr int kBoutonMax = 3;
    static constexpr int kMoletteMax = 100;
    static constexpr double kAttenteMax = 3600.0;

private:
    bool LitLigne(const std::string& sLigne, int iLigne);
    std::vector<stCommandePanneau> tCommandes;
    std::string sErreur;
};
