#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "plugin/CZonePubliee.h"

namespace {

// A block whose every word holds n, with n in its marks.
void Remplit(ZoneChunk_3_0& z, unsigned n) {
    unsigned* p = reinterpret_cast<unsigned*>(&z);
    for (std::size_t i = 0; i < sizeof z / sizeof n; ++i) p[i] = n;
}

bool Entier(const ZoneChunk_3_0& z, unsigned n) {
    const unsigned* p = reinterpret_cast<const unsigned*>(&z);
    for (std::size_t i = 0; i < sizeof z / sizeof n; ++i)
        if (p[i] != n) return false;
    return true;
}

}  // namespace

// The reader takes the newest copy published, once; what it wrote into the
// copy it held goes with it; with nothing new it keeps the one it has.
TEST(ZonePubliee, LeLecteurPrendLaPlusRecenteEtGardeLaSienne) {
    CZonePubliee zp;
    auto z = std::make_unique<ZoneChunk_3_0>();
    EXPECT_FALSE(zp.Prend());
    for (unsigned n : {1u, 2u}) {
        Remplit(*z, n);
        CZonePubliee::stMarques m;
        m.uSequence = n;
        zp.Publie(*z, m);
    }
    ASSERT_TRUE(zp.Prend());
    EXPECT_EQ(zp.Marques().uSequence, 2u);
    EXPECT_TRUE(Entier(zp.Copie(), 2));
    EXPECT_FALSE(zp.Prend());
    EXPECT_TRUE(Entier(zp.Copie(), 2));
    Remplit(*z, 3);
    CZonePubliee::stMarques m;
    m.uSequence = 3;
    zp.Publie(*z, m);
    ASSERT_TRUE(zp.Prend());
    EXPECT_TRUE(Entier(zp.Copie(), 3));
}

// One writer publishes a fixed number of blocks while the reader takes them
// and writes into its own: every copy the reader holds is whole, its marks
// those of its block, never going back, and the last one is reached. The
// threads meet only at the end (the reader runs until it has the last).
TEST(ZonePublieeFils, UnEcrivainUnLecteurSansCopieDechiree) {
    constexpr unsigned kPublications = 400;
    CZonePubliee zp;
    std::thread ecrivain([&zp] {
        auto z = std::make_unique<ZoneChunk_3_0>();
        for (unsigned n = 1; n <= kPublications; ++n) {
            Remplit(*z, n);
            CZonePubliee::stMarques m;
            m.uSequence = n;
            zp.Publie(*z, m);
        }
    });
    unsigned iDernier = 0, iPrises = 0;
    while (iDernier < kPublications) {
        if (!zp.Prend()) {
            std::this_thread::yield();
            continue;
        }
        ++iPrises;
        const unsigned n = zp.Marques().uSequence;
        ASSERT_GT(n, iDernier);
        ASSERT_TRUE(Entier(zp.Copie(), n)) << "copy " << n;
        iDernier = n;
    }
    ecrivain.join();
    EXPECT_GE(iPrises, 1u);
}
