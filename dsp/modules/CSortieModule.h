#pragma once

#include <iterator>

#include "dsp/modules/CTrameAudio.h"

// The user counting of one output: whether anybody uses it, how many users it
// has, and whether its buffer may still hold values to clear once the module
// stops processing. Modules whose output records live elsewhere (one record
// per channel, say) count their users with it alone.
struct stUtilisationSortie {
    int iUtilisee = 0;
    int iAEffacer = 0;
    int iNbUtilisateurs = 0;

    void RemetAZero() {
        iUtilisee = 0;
        iAEffacer = 0;
        iNbUtilisateurs = 0;
    }
    // A consumer takes the output: in use, to clear later, one user more.
    bool Prend() {
        iUtilisee = 1;
        iAEffacer = 1;
        ++iNbUtilisateurs;
        return true;
    }
    // A consumer lets it go. A release beyond the users changes nothing.
    void Libere() {
        if (iNbUtilisateurs <= 0) return;
        if (--iNbUtilisateurs <= 0) {
            iNbUtilisateurs = 0;
            iUtilisee = 0;
        }
    }
};

// One module output with its bookkeeping: the exchange record and its frame
// plus the user counting above.
class CSortieModule : public stUtilisationSortie {
public:
    void Init(int N, int iNature = kNatureSignal) {
        mTrame.Init(N, iNature);
        RemetAZero();
    }
    void Fin() { mTrame.Fin(); }

    // A consumer takes the output: in use, to clear later, one user more.
    stEchangeAudio* Prend() {
        stUtilisationSortie::Prend();
        return &mTrame.sEchange;
    }

    // Start-of-frame test of an idle module (output unused, or module not
    // active): true when the module must not process. The first idle frame
    // after processing clears the buffer once; `pEffaceeMaintenant` tells the
    // caller so it can clear its own work buffers with it.
    bool AuRepos(bool bActif = true, bool* pEffaceeMaintenant = nullptr) {
        if (pEffaceeMaintenant) *pEffaceeMaintenant = false;
        if (iUtilisee && bActif) return false;
        const bool bEffacee = EffaceUneFois();
        if (pEffaceeMaintenant) *pEffaceeMaintenant = bEffacee;
        return true;
    }
    // The one-time clear alone, for a module with its own idle test: clears
    // the buffer if values may remain since the output was taken; true then.
    bool EffaceUneFois() {
        if (iAEffacer != 1) return false;
        iAEffacer = 0;
        mTrame.Efface();
        return true;
    }

    float* Buffer() { return mTrame.sEchange.pBuffer; }
    stEchangeAudio& Echange() { return mTrame.sEchange; }
    CTrameAudio& Trame() { return mTrame; }
    void Efface() { mTrame.Efface(); }
    void PublieTrame(float fValeur) { mTrame.PublieTrame(fValeur); }

private:
    CTrameAudio mTrame;
};

// The output side of the module protocol for a module with one output.
#define VORA_PROTOCOLE_SORTIE(membre)                                        \
    stEchangeAudio* GetStructureEchangeSortie() { return membre.Prend(); }  \
    void LibereStructureEchangeSortie() { membre.Libere(); }

// The output side for a module with several outputs numbered 0..count-1 held
// in the array `tableau`; numbers the module does not have answer null or
// change nothing.
#define VORA_PROTOCOLE_SORTIES(tableau)                                                   \
    stEchangeAudio* GetStructureEchangeSortie(int iSortie) {                              \
        return (iSortie >= 0 && iSortie < static_cast<int>(std::size(tableau)))           \
                   ? tableau[iSortie].Prend()                                             \
                   : nullptr;                                                             \
    }                                                                                     \
    void LibereStructureEchangeSortie(int iSortie) {                                      \
        if (iSortie >= 0 && iSortie < static_cast<int>(std::size(tableau)))               \
            tableau[iSortie].Libere();                                                    \
    }
