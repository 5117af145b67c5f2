#pragma once

// The record of one shared lookup table (built once per process by
// CTablesStatiques and only read afterwards).
struct stTable {
    int iNbEntrees = 0;            // number of entries
    int iDernierIndex = 0;         // highest index of the table's range
    double* pDonnees = nullptr;    // the entries
    double dIntervalle = 0.0;      // R: the table covers inputs -R..+R
    double dFacteurIntervalle = 0.0;  // maps an input onto a table position
    double dValeurBasse = 0.0;     // answered below the range
    double dValeurHaute = 0.0;     // answered above the range
    double dDecalage = 0.0;        // constant added to the input (table 2 only)
};
