#pragma once

#include <cstdint>

#include "engine/CInterfaceConnexions.h"
#include "engine/TablesMatrices.h"

// The five pin matrices and the menu routes, and the analysis that brings
// the engine's connections in line with them.
//
// Per matrix and cell it keeps the pin value last handed over, the requested
// flag (a finite value other than 0) and the applied flag (the request last
// turned into connections). The analysis compares them in a fixed order and
// asks the engine to connect, disconnect or re-weight, through
// CInterfaceConnexions; every standing pin has its amount sent again on every
// analysis, so a changed strength reaches the module even when the pin
// itself stands. Two rows and four columns of the supplementary matrix take
// their source or destination from menu slots; a menu change first takes the
// routed pins off with the old id and then lays them with the new one.
//
// The coupling of the keyboard to the sequencer takes a fixed set of
// keyboard pins off (they are marked suspended, their applied flag stays)
// and lays exactly those back when uncoupled. While a pin is suspended the
// analysis leaves it alone: removing it forgets it without a second
// disconnection, and a pin laid while coupled is an ordinary pin that the
// uncoupling does not lay twice.
//
// Everything is fixed-size storage; nothing allocates. Not thread-safe: the
// engine calls it under its edit exclusion.
class CMatricesSwitch {
public:
    static constexpr int kNbMatrices = tables_matrices::kNbMatrices;
    static constexpr int kNbCellulesMax = tables_matrices::kNbCellulesMax;
    static constexpr int kMaxRequetes = 2;
    static constexpr int kNbVoies = 18;

    // The play-mode values the sequencer's voice groups follow.
    struct stModeJeu {
        int iVoixParNote = 1;
        int iTriphonique = 0;
    };
    // What a cell's connections depend on besides the cell.
    struct stContexte {
        const int* tMenuSource = nullptr;       // 2 source ids
        const int* tMenuDestination = nullptr;  // 4 destination ids
        stModeJeu mMode;
    };
    // One connection request of a cell: the pin value times fEchelle as
    // amount; all voices in one request when iPremiereVoie is negative, else
    // iNbVoies voices from iPremiereVoie, one request each.
    struct stRequete {
        int iSource = -1;
        int iDestination = -1;
        float fEchelle = 1.0f;
        int iPremiereVoie = -1;
        int iNbVoies = 0;
    };

    CMatricesSwitch() { Init(); }

    // Every cell empty and not applied; menu slots at their start-up ids.
    void Init();

    // Stores matrix iMatrice from a row-major array of iLignes x iColonnes
    // values (cell index = row x the matrix's own columns + column, as the
    // plug-in lays them out). Only cells inside the given rows and columns
    // whose index lies within the iLignes x iColonnes values handed over are
    // read; every other cell is empty. A non-finite value is no pin. False,
    // nothing stored, for a matrix number outside 0..4.
    bool SetMatrice(int iMatrice, const float* pValeurs, int iLignes, int iColonnes);
    // Requested menu ids; false, nothing stored, for a slot or choice out of range.
    bool SetMenuSource(int iSlot, int iChoix);
    bool SetMenuDestination(int iSlot, int iChoix);

    // Brings the connections in line: main matrix, menu re-routing,
    // supplementary, trigger, then the two sequencer matrices (re-laid
    // whole when the play mode changed). Disconnections use what was
    // applied, connections and amounts what is requested.
    void Analyse(CInterfaceConnexions& c, stModeJeu mApplique, stModeJeu mDemande);

    // Amounts held back (a program applied whole): while held, the analysis
    // connects and disconnects as ever, at once and in its own order, but
    // sends no amount; EnvoieAmountsDus then sends, once, the amount of every
    // standing pin that is not suspended, in the analysis's order with the
    // applied menus and mMode. An amount only sets the target of the
    // connections holding its key, the last one sent wins and nothing reads
    // it before a frame, so any number of analyses followed by that one
    // sending leave every connection as the analyses sending theirs would:
    // the last analysis sends every standing pin's amount in the same order,
    // after every connection it made. While held, a matrix whose pins are
    // all in line with their requests since its last pass is not walked
    // again (with the amounts held, the walk would send nothing).
    void RetientAmounts(bool bRetient) { bRetientAmounts = bRetient; }
    bool AmountsDus() const { return bAmountsDus; }
    void EnvoieAmountsDus(CInterfaceConnexions& c, stModeJeu mMode);

    // Keyboard-to-sequencer coupling: takes off / lays back the keyboard pins.
    void SuspendClavier(CInterfaceConnexions& c, stModeJeu mMode);
    void RetablitClavier(CInterfaceConnexions& c, stModeJeu mMode);

    // ------------------------------------------------------------ cell map
    // The connections of one cell (at most kMaxRequetes), 0 for a cell that
    // makes none or lies outside its matrix.
    static int Requetes(int iMatrice, int iLigne, int iColonne, const stContexte& ctx,
                        stRequete* pRequetes);
    // Matrix code of a cell (its key base is 124 times it); 0 outside.
    static int CodeMatrice(int iMatrice, int iLigne, int iColonne);
    static int NbLignes(int iMatrice) { return EstMatrice(iMatrice) ? tables_matrices::kNbLignes[iMatrice] : 0; }
    static int NbColonnes(int iMatrice) {
        return EstMatrice(iMatrice) ? tables_matrices::kNbColonnes[iMatrice] : 0;
    }
    static bool EstMatrice(int iMatrice) { return iMatrice >= 0 && iMatrice < kNbMatrices; }

    // ------------------------------------------------------------ read-back
    float Valeur(int m, int l, int c) const { return Cellule(m, l, c) >= 0 ? tValeurs[m][Cellule(m, l, c)] : 0.0f; }
    int Demande(int m, int l, int c) const { return Cellule(m, l, c) >= 0 ? tDemande[m][Cellule(m, l, c)] : 0; }
    int Applique(int m, int l, int c) const { return Cellule(m, l, c) >= 0 ? tApplique[m][Cellule(m, l, c)] : 0; }
    int Suspendue(int m, int l, int c) const { return Cellule(m, l, c) >= 0 ? tSuspendue[m][Cellule(m, l, c)] : 0; }
    int MenuSource(int iSlot) const { return tMenuSourceApplique[iSlot]; }
    int MenuDestination(int iSlot) const { return tMenuDestinationApplique[iSlot]; }

private:
    static int Cellule(int m, int l, int c) {
        if (!EstMatrice(m) || l < 0 || c < 0 || l >= NbLignes(m) || c >= NbColonnes(m)) return -1;
        return l * NbColonnes(m) + c;
    }
    // Sends one action for every request of a cell.
    static void Envoie(CInterfaceConnexions& c, int iAction, int m, int l, int k, const stContexte& ctx,
                       float fValeur);
    // One cell: disconnects what no longer stands (with ctxAncien), connects
    // what is new and re-sends the amount (with ctxNouveau); bRelie re-lays
    // a standing pin even when its flags agree.
    void AppliqueCellule(CInterfaceConnexions& c, int m, int l, int k, const stContexte& ctxAncien,
                         const stContexte& ctxNouveau, bool bRelie);
    void AppliqueMatrice(CInterfaceConnexions& c, int m, const stContexte& ctxAncien,
                         const stContexte& ctxNouveau, bool bRelie);
    // Takes off, with the old ids, the standing pins of the cells a menu slot routes.
    void RetireRoutees(CInterfaceConnexions& c, int iLigne, int iColonne, const stContexte& ctxAncien);

    float tValeurs[kNbMatrices][kNbCellulesMax] = {};
    std::uint8_t tDemande[kNbMatrices][kNbCellulesMax] = {};
    std::uint8_t tApplique[kNbMatrices][kNbCellulesMax] = {};
    std::uint8_t tSuspendue[kNbMatrices][kNbCellulesMax] = {};
    int tMenuSourceDemande[tables_matrices::kNbMenusSource] = {};
    int tMenuSourceApplique[tables_matrices::kNbMenusSource] = {};
    int tMenuDestinationDemande[tables_matrices::kNbMenusDestination] = {};
    int tMenuDestinationApplique[tables_matrices::kNbMenusDestination] = {};
    bool bRetientAmounts = false;  // RetientAmounts
    bool bAmountsDus = false;      // an analysis held its amounts back since the last sending
    // Per matrix: every cell's pin is in line with its request since the
    // last pass over it (a pass with the amounts held back would change
    // nothing). Cleared by whatever changes a request, an applied or a
    // suspended flag.
    bool tAccordee[kNbMatrices] = {};
};
