#include "dsp/modules/CTablesStatiques.h"

#include <cmath>
#include <mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Process-wide tables and their holder count. The mutex serialises the count
// with the build and the free so two engines made or destroyed on two threads
// never free tables another one still reads.
std::mutex sVerrouTables;
int sCptInstance = 0;
double* sDonnees[kNbTables] = {};
stTable sTables[kNbTables];

void ConstruitTablePuissance(int iNumero, double dIntervalle) {
    const int n = CTablesStatiques::kTailleTables;
    const int m = CTablesStatiques::kMilieuTables;
    double* d = new double[n];
    for (int i = 0; i < n; ++i)
        d[i] = std::pow(CTablesStatiques::kRapportDemiTon, (i - m) * dIntervalle / m);
    sDonnees[iNumero] = d;
    sTables[iNumero] = stTable{n,
                               n - 1,
                               d,
                               dIntervalle,
                               1.0 / (2.0 * dIntervalle),
                               std::pow(CTablesStatiques::kRapportDemiTon, -dIntervalle),
                               std::pow(CTablesStatiques::kRapportDemiTon, dIntervalle),
                               0.0};
}

void ConstruitTables() {
    const int n = CTablesStatiques::kTailleTables;
    const int m = CTablesStatiques::kMilieuTables;

    // 0: one sine period; the guard entry 8192 repeats entry 0 so a reader can
    // interpolate past the last entry without wrapping.
    const int ns = CTablesStatiques::kTailleSinus;
    double* sinus = new double[ns + 1];
    for (int i = 0; i < ns; ++i) sinus[i] = std::sin(2.0 * kPi * i / ns);
    sinus[ns] = sinus[0];
    sDonnees[kTableSinus] = sinus;
    sTables[kTableSinus] = stTable{ns, ns - 1, sinus, 0.0, 0.0, 0.0, 0.0, 0.0};

    // 1: atan over -14..14. Its factor and bounds are those the ladder keeps
    // (1/14 and +-1), not the pattern of the other tables.
    double* atanLarge = new double[n];
    for (int i = 0; i < n; ++i) atanLarge[i] = std::atan((i - m) * 14.0 / m);
    sDonnees[kTableAtan] = atanLarge;
    sTables[kTableAtan] = stTable{n, n - 1, atanLarge, 14.0, 1.0 / 14.0, -1.0, 1.0, 0.0};

    // 2: atan over -0.5..0.5 shifted by 0.2.
    double* atanFaible = new double[n];
    for (int i = 0; i < n; ++i) atanFaible[i] = std::atan((i - m) * 0.5 / m + 0.2);
    sDonnees[kTableAtanFaible] = atanFaible;
    sTables[kTableAtanFaible] =
        stTable{n, n - 1, atanFaible, 0.5, 1.0, std::atan(-0.3), std::atan(0.7), 0.2};

    // 3..5: the frequency ratio of an interval in semitones.
    ConstruitTablePuissance(kTablePow48, 96.0);
    ConstruitTablePuissance(kTablePow96, 192.0);
    ConstruitTablePuissance(kTablePow4, 8.0);
}

void LibereTables() {
    for (double*& d : sDonnees) {
        delete[] d;
        d = nullptr;
    }
    for (stTable& t : sTables) t.pDonnees = nullptr;
}

}  // namespace

CTablesStatiques::CTablesStatiques() {
    std::lock_guard<std::mutex> verrou(sVerrouTables);
    if (sCptInstance < 1) ConstruitTables();
    ++sCptInstance;
}

CTablesStatiques::~CTablesStatiques() {
    std::lock_guard<std::mutex> verrou(sVerrouTables);
    if (--sCptInstance <= 0) {
        sCptInstance = 0;
        LibereTables();
    }
}

stTable* CTablesStatiques::GetPtrTable(int iNumero) {
    if (iNumero < 0 || iNumero >= kNbTables) return nullptr;
    return &sTables[iNumero];
}

int CTablesStatiques::NbInstances() {
    std::lock_guard<std::mutex> verrou(sVerrouTables);
    return sCptInstance;
}
