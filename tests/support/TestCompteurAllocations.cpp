#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/CompteurAllocations.h"

// The allocation counter itself must see allocations, or every zero-allocation
// test would pass for nothing.
TEST(CompteurAllocations, VoitLesAllocations) {
    CCompteurAllocations compteur;
    auto p = std::make_unique<int>(3);
    std::vector<float> v(100);
    EXPECT_EQ(compteur.Nombre(), 2u);
    EXPECT_EQ(*p + static_cast<int>(v.size()), 103);
}
