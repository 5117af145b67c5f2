#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>

class CViv3Interface;

// The panel's writers (Save, New, Delete, a group's rename or delete, an
// import or export, the matrix and sequencer presets' writers) meet the
// user folder that another program or instance holds without the window
// waiting for that process: each is tried at once, the plug-in only trying
// the folder (CViv3Fonctions::kDossierEssaye); one held up is kept, with
// what its command does once it ran, and tried again at each idle of the
// window, in the order they were started, for kAttente at most (the
// writers' own wait): its last try, held up still, writes nothing and says
// why on the plug-in's message line. Another instance's ordinary store (a
// few milliseconds) is over by the next idle, so both stores are done.
// A writer started while others wait goes after them, each with its own
// target: what it acts on was taken when the musician confirmed it, and
// the writer finds it again when it runs (or writes nothing and says why).
// Editor's thread only.
class CEcrivainsEnAttente {
public:
    using tInstant = std::chrono::steady_clock::time_point;
    // The writer: the facade's calls, answering what its command reads.
    using tEcriture = std::function<int(CViv3Interface&)>;
    // What the command does with that answer once the writer ran.
    using tSuite = std::function<void(int)>;
    static constexpr std::chrono::milliseconds kAttente{2000};

    // Tried now, unless others wait (it then waits behind them): true when
    // it ran (fSuite called with its answer), false when it waits. sCible
    // names what it acts on, said after the plug-in's text while it waits.
    bool Lance(CViv3Interface& f, tEcriture fEcrit, tSuite fSuite, tInstant maintenant, std::string sCible = {});
    // One idle: the writers kept, tried again in order while each runs (the
    // last try of one whose time is out runs it, held up or not). After each
    // that ran: its fSuite, then fFin with the plug-in's failure count
    // before its run (what it reported since is its result).
    void Suit(CViv3Interface& f, tInstant maintenant, const std::function<void(unsigned)>& fFin);
    // The window closes: each writer kept gets its last try now (what its
    // command does after it is not run, the window being gone; a failure
    // stays on the plug-in's message line).
    void Abandonne(CViv3Interface& f);

    bool Vide() const { return file.empty(); }
    // The first writer held up: its kind (CViv3Fonctions::eGenreEchec, -1
    // none) and the plug-in's text that says it waits, followed by what it
    // acts on when it was given one.
    int Genre() const { return file.empty() ? -1 : file.front().iGenre; }
    std::string Texte() const;

private:
    struct stEcrivain {
        tEcriture fEcrit;
        tSuite fSuite;
        tInstant tFin;  // its last try from then on
        int iGenre = -1;
        std::string sTexte;
        std::string sCible;
    };
    // One run of fEcrit in the plug-in's mode iMode (its answer in r): -1
    // when it ran, else the kind of the writer held up, its text in sTexte.
    static int Essai(CViv3Interface& f, int iMode, const tEcriture& fEcrit, int& r, std::string& sTexte);

    std::deque<stEcrivain> file;
};
