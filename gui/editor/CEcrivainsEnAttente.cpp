/*
 * Keeps writers held up by a busy user folder in a queue and retries them in start order. Every
 * try goes through Essai; Lance tries at once only on an empty queue, Suit retries from the front
 * until one is still held up, and Abandonne gives each a last try without its follow-up.
 */
#include "gui/editor/CEcrivainsEnAttente.h"

#include "gui/editor/CViv3Interface.h"

#include <utility>

// The mode is set before the writer so it governs that run, and put back to kDossierAttendu
// afterwards; sTexte is written only when the result is non-negative, so a caller's string is left
// as it was after a run that went through.
int CEcrivainsEnAttente::Essai(CViv3Interface& f, int iMode, const tEcriture& fEcrit, int& r, std::string& sTexte) {
    f.AttenteDossier(iMode);
    r = fEcrit(f);
    char s[256] = {};
    const int iGenre = f.EcrivainEnAttente(s, static_cast<int>(sizeof s));
    // The writers of any other call of this thread wait as their own.
    f.AttenteDossier(CViv3Fonctions::kDossierAttendu);
    if (iGenre >= 0) sTexte = s;
    return iGenre;
}

bool CEcrivainsEnAttente::Lance(CViv3Interface& f, tEcriture fEcrit, tSuite fSuite, tInstant maintenant,
                                std::string sCible) {
    stEcrivain e;
    e.sCible = std::move(sCible);
    e.fEcrit = std::move(fEcrit);
    e.fSuite = std::move(fSuite);
    e.tFin = maintenant + kAttente;
    // Trying only on an empty queue keeps start order; a writer queued behind others keeps iGenre
    // -1 and no text until Suit reaches it.
    if (file.empty()) {
        int r = 0;
        e.iGenre = Essai(f, CViv3Fonctions::kDossierEssaye, e.fEcrit, r, e.sTexte);
        if (e.iGenre < 0) {
            if (e.fSuite) e.fSuite(r);
            return true;
        }
    }
    file.push_back(std::move(e));
    return false;
}

void CEcrivainsEnAttente::Suit(CViv3Interface& f, tInstant maintenant, const std::function<void(unsigned)>& fFin) {
    while (!file.empty()) {
        stEcrivain& e = file.front();
        const int iMode = maintenant >= e.tFin ? CViv3Fonctions::kDossierDernierEssai : CViv3Fonctions::kDossierEssaye;
        // Read before the run so fFin can tell which failures this writer reported.
        const unsigned iAvant = f.RetourneNombreEchecs();
        int r = 0;
        std::string sTexte;
        const int iGenre = Essai(f, iMode, e.fEcrit, r, sTexte);
        if (iGenre >= 0) {
            // Held up still: it keeps its place, and says so.
            e.iGenre = iGenre;
            e.sTexte = std::move(sTexte);
            return;
        }
        // Taken out before its command goes on (which may start another).
        const stEcrivain fini = std::move(e);
        file.pop_front();
        if (fini.fSuite) fini.fSuite(r);
        if (fFin) fFin(iAvant);
    }
}

void CEcrivainsEnAttente::Abandonne(CViv3Interface& f) {
    while (!file.empty()) {
        const stEcrivain e = std::move(file.front());
        file.pop_front();
        int r = 0;
        std::string sTexte;
        Essai(f, CViv3Fonctions::kDossierDernierEssai, e.fEcrit, r, sTexte);
    }
}

std::string CEcrivainsEnAttente::Texte() const {
    if (file.empty()) return std::string();
    const stEcrivain& e = file.front();
    return e.sCible.empty() ? e.sTexte : e.sTexte + ": " + e.sCible;
}
