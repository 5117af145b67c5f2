#pragma once

#include <type_traits>
#include <utility>

#include "dsp/modules/CSortieModule.h"

// The outputs of a module with several of them, numbered
// PremiereSortie..PremiereSortie+NbSorties-1 in the module's own number space.
// Each output counts its users (tSortie is CSortieModule when every output owns
// its frame, stUtilisationSortie when the module keeps its records itself);
// the module as a whole is in use while any output is, and keeps one
// clear-pending flag, raised when an output is taken and lowered by the first
// idle frame, so that idle frames after it cost nothing.
template <int PremiereSortie, int NbSorties, class tSortie = CSortieModule>
class CSortiesModule {
public:
    static_assert(NbSorties >= 1, "a module with outputs has at least one");
    static constexpr int kPremiereSortie = PremiereSortie;
    static constexpr int kNbSorties = NbSorties;
    using tPrise = decltype(std::declval<tSortie&>().Prend());

    static bool EstSortie(int iSortie) {
        return iSortie >= PremiereSortie && iSortie < PremiereSortie + NbSorties;
    }

    // Allocates every output's frame (CSortieModule outputs) and forgets all users.
    void Init(int N, int iNature = kNatureSignal) {
        for (tSortie& s : tSorties) s.Init(N, iNature);
        iAEffacer = 0;
    }
    void Fin() {
        for (tSortie& s : tSorties) s.Fin();
    }
    // Forgets all users without touching any frame.
    void RemetAZero() {
        for (tSortie& s : tSorties) s.RemetAZero();
        iAEffacer = 0;
    }

    // A consumer takes an output: its record (true for a counting-only
    // output), or null (false) for a number the module does not have.
    tPrise Prend(int iSortie) {
        if (!EstSortie(iSortie)) return tPrise{};
        iAEffacer = 1;
        return Sortie(iSortie).Prend();
    }
    // A consumer lets an output go. A number the module does not have, or an
    // output without users, changes nothing and answers false, so that the
    // module's total (the sum of its outputs' users) never stops a module
    // whose other outputs are still read.
    bool Libere(int iSortie) {
        if (!EstSortie(iSortie) || Sortie(iSortie).iNbUtilisateurs <= 0) return false;
        Sortie(iSortie).Libere();
        return true;
    }

    bool EnUsage() const {
        for (const tSortie& s : tSorties)
            if (s.iUtilisee) return true;
        return false;
    }
    // Users of one output (0 for a number the module does not have).
    int Utilisateurs(int iSortie) const {
        return EstSortie(iSortie) ? Sortie(iSortie).iNbUtilisateurs : 0;
    }
    int UtilisateursTotal() const {
        int n = 0;
        for (const tSortie& s : tSorties) n += s.iNbUtilisateurs;
        return n;
    }

    // True once, at the first idle frame after an output was taken: the
    // module then clears what it must (lowers the flag).
    bool PremierRepos() {
        if (iAEffacer != 1) return false;
        iAEffacer = 0;
        return true;
    }
    // Start-of-frame test for a module whose idle clear is its outputs'
    // frames: true when the module must not process; the first idle frame
    // clears every output once.
    bool AuRepos() {
        if (EnUsage()) return false;
        if (PremierRepos()) EffaceTout();
        return true;
    }
    void EffaceTout() {
        for (tSortie& s : tSorties) s.Efface();
    }
    // Nothing left to clear (the module cleared or restarted by itself).
    void AnnuleEffacement() { iAEffacer = 0; }

    tSortie& Sortie(int iSortie) { return tSorties[iSortie - PremiereSortie]; }
    const tSortie& Sortie(int iSortie) const { return tSorties[iSortie - PremiereSortie]; }

    tSortie* begin() { return tSorties; }
    tSortie* end() { return tSorties + NbSorties; }

private:
    tSortie tSorties[NbSorties];
    int iAEffacer = 0;
};

// The output side of the module protocol for a module whose outputs are a
// CSortiesModule `membre`: numbers the module does not have answer null or
// change nothing.
#define VORA_PROTOCOLE_SORTIES_MODULE(membre)                                  \
    stEchangeAudio* GetStructureEchangeSortie(int iSortie) {                   \
        return membre.Prend(iSortie);                                          \
    }                                                                          \
    void LibereStructureEchangeSortie(int iSortie) { membre.Libere(iSortie); }
