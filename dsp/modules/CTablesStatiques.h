#pragma once

#include "dsp/modules/stTable.h"

// Numbers of the six shared tables.
enum eNumeroTable {
    kTableSinus = 0,        // one sine period, 8192 entries plus a guard entry
    kTableAtan = 1,         // atan over -14..14
    kTableAtanFaible = 2,   // atan over -0.5..0.5 around 0.2
    kTablePow48 = 3,        // semitone ratio over -96..96 semitones
    kTablePow96 = 4,        // semitone ratio over -192..192 semitones
    kTablePow4 = 5,         // semitone ratio over -8..8 semitones
    kNbTables = 6
};

// Holder of the six lookup tables shared by every engine of the process. The
// first holder builds them, the last one frees them. Creation and destruction
// may happen on several host threads at once, so the count and the build/free
// are guarded; after construction the tables are only read, from any thread.
class CTablesStatiques {
public:
    CTablesStatiques();
    ~CTablesStatiques();
    CTablesStatiques(const CTablesStatiques&) = delete;
    CTablesStatiques& operator=(const CTablesStatiques&) = delete;

    // The record of table 0..5; null for any other number.
    stTable* GetPtrTable(int iNumero);

    // Number of live holders (for tests and diagnostics).
    static int NbInstances();

    static constexpr int kTailleSinus = 8192;
    static constexpr int kTailleTables = 16385;
    static constexpr int kMilieuTables = 8192;
    // The rounded semitone ratio the power tables are built from.
    static constexpr double kRapportDemiTon = 1.059463094;
};
