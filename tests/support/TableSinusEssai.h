#pragma once

#include <cmath>
#include <vector>

#include "dsp/modules/stTable.h"

// A sine period of 8192 entries with its guard entry, laid out as the shared
// sine table and owned by the test program: the protocol tests' fixtures hold
// nothing but the module, and a holder of the shared tables kept alive for the
// whole program would outlive (and hide the release of) the tables' own tests.
inline stTable* TableSinusEssai() {
    constexpr int kTaille = 8192;
    static std::vector<double> donnees = [] {
        std::vector<double> d(kTaille + 1);
        for (int i = 0; i < kTaille; ++i) d[i] = std::sin(2.0 * 3.14159265358979323846 * i / kTaille);
        d[kTaille] = d[0];
        return d;
    }();
    static stTable table{kTaille, kTaille - 1, donnees.data(), 0.0, 0.0, 0.0, 0.0, 0.0};
    return &table;
}
