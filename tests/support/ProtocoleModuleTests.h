#pragma once

// The module protocol's behaviour, tested once for every module class. A
// module joins with one line in its own test file:
//     INSTANTIATE_TYPED_TEST_SUITE_P(Nom, ProtocoleModule, ::testing::Types<CNom>);

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "support/BancModule.h"
#include "support/CompteurAllocations.h"

template <class M>
class ProtocoleModule : public ::testing::Test {
protected:
    static constexpr float kFreqEch = 44100.0f;
    static constexpr int N = 44;
    using Banc = stBancModule<M>;

    void SetUp() override {
        static_assert(EstModuleProtocole<M>, "the class does not offer the module protocol");
        m = std::make_unique<M>();
        Banc::Init(*m, kFreqEch, N);
    }
    void TearDown() override {
        m->Fin();
        m->Fin();  // a second Fin frees nothing
    }
    static int Premier() { return M::kPremierPortEntree; }
    static int Dernier() { return M::kPremierPortEntree + M::kNbPortsEntree - 1; }

    std::unique_ptr<M> m;
};

TYPED_TEST_SUITE_P(ProtocoleModule);

// A port takes one connection fewer than it has slots; after a removal a
// further append is taken again.
TYPED_TEST_P(ProtocoleModule, PortPleinAuDernierSlot) {
    using M = TypeParam;
    CSourceEssai source(this->N, 0.5f);
    for (int p = this->Premier(); p <= this->Dernier(); ++p) {
        for (int i = 0; i < M::kNbSlotsPort - 1; ++i)
            ASSERT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 1000 + i, 0, 0), 0)
                << "port " << p << " append " << i;
        EXPECT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 5000, 0, 0), 1) << "port " << p;
        EXPECT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 5001, 0, 0), 1) << "port " << p;
        this->m->DeconnectionEntree(p, 1000);
        EXPECT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 5002, 0, 0), 0) << "port " << p;
        EXPECT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 5003, 0, 0), 1) << "port " << p;
    }
}

// Removing a key removes every connection holding it, so the freed places can
// be filled again up to the full-port rule.
TYPED_TEST_P(ProtocoleModule, RetraitDeToutesLesConnexionsDeLaCle) {
    using M = TypeParam;
    CSourceEssai source(this->N, 0.5f);
    const int p = this->Premier();
    if constexpr (M::kNbSlotsPort < 4) {
        // A port with room for fewer than three connections: the one it holds
        // goes with its key, and the port fills up again.
        ASSERT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 7, 0, 0), 0);
        this->m->DeconnectionEntree(p, 99);  // a key no slot holds changes nothing
        this->m->DeconnectionEntree(p, 7);
        for (int i = 0; i < M::kNbSlotsPort - 1; ++i)
            ASSERT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 100 + i, 0, 0), 0) << i;
        EXPECT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 200, 0, 0), 1);
        return;
    }
    // Two connections with key 7 among others.
    ASSERT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 7, 0, 0), 0);
    ASSERT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 8, 0, 0), 0);
    ASSERT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 7, 0, 0), 0);
    this->m->AmountConnectionEntree(7, p, 0, 0.5f);
    this->m->DeconnectionEntree(p, 7);
    this->m->DeconnectionEntree(p, 99);  // a key no slot holds changes nothing
    // One connection (key 8) remains: exactly kNbSlots - 2 further appends are taken.
    for (int i = 0; i < M::kNbSlotsPort - 2; ++i)
        ASSERT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 100 + i, 0, 0), 0) << i;
    EXPECT_EQ(this->m->ConnectionEntree(p, &source.sEchange, 200, 0, 0), 1);
}

// Port numbers the module does not have are refused and change nothing.
TYPED_TEST_P(ProtocoleModule, PortInconnuRefuse) {
    using M = TypeParam;
    CSourceEssai source(this->N, 0.5f);
    EXPECT_EQ(this->m->ConnectionEntree(this->Premier() - 1, &source.sEchange, 1, 0, 0), 1);
    EXPECT_EQ(this->m->ConnectionEntree(this->Dernier() + 1, &source.sEchange, 1, 0, 0), 1);
    EXPECT_EQ(this->m->ConnectionEntree(-100000, &source.sEchange, 1, 0, 0), 1);
    this->m->AmountConnectionEntree(1, this->Dernier() + 1, 0, 1.0f);
    this->m->DeconnectionEntree(this->Dernier() + 1, 1);
    // The real ports are still empty: a full table's worth of appends is taken.
    for (int i = 0; i < M::kNbSlotsPort - 1; ++i)
        ASSERT_EQ(this->m->ConnectionEntree(this->Premier(), &source.sEchange, 1, 0, 0), 0);
}

// The generic slot-table helpers follow the same rules as the ports.
TYPED_TEST_P(ProtocoleModule, AidesGeneriques) {
    using M = TypeParam;
    stEntree table[M::kNbSlotsPort];
    int nb = 0;
    for (int i = 0; i < M::kNbSlotsPort - 1; ++i)
        ASSERT_EQ(M::Connection(stEntree{i % 3, nullptr, 0.7f, 0.7f, 0, 0}, table, &nb,
                                M::kNbSlotsPort),
                  0);
    EXPECT_EQ(M::Connection(stEntree{9, nullptr, 0, 0, 0, 0}, table, &nb, M::kNbSlotsPort), 1);
    EXPECT_EQ(nb, M::kNbSlotsPort - 1);
    EXPECT_EQ(table[0].fAmountCible, 0.0f);  // a new connection starts at amount 0
    M::InitAmount(0.25f, table, 1);
    for (int i = 0; i < M::kNbSlotsPort - 1; ++i)
        EXPECT_EQ(table[i].fAmountCible, (i % 3 == 1) ? 0.25f : 0.0f) << i;
}

// A module nobody listens to clears its output once, then does nothing.
TYPED_TEST_P(ProtocoleModule, EffacementUniqueApresDernierUtilisateur) {
    using M = TypeParam;
    using Banc = stBancModule<M>;
    CSourceEssai source(this->N, 0.75f);
    stEchangeAudio* sortie = Banc::Prend(*this->m);
    if (sortie == nullptr) GTEST_SKIP() << "the module publishes no exchange record";
    Banc::Active(*this->m);
    for (int p = this->Premier(); p <= this->Dernier(); ++p) {
        this->m->ConnectionEntree(p, &source.sEchange, 3, 0, 0);
        this->m->AmountConnectionEntree(3, p, 0, 1.0f);
    }
    for (int i = 0; i < 20; ++i) Banc::Traitement(*this->m);
    Banc::Libere(*this->m);
    Banc::Libere(*this->m);  // a release beyond the users changes nothing
    if (sortie->pBuffer == nullptr) return;  // an event output: nothing to read back
    for (int k = 0; k < this->N; ++k) sortie->pBuffer[k] = 7.0f;
    Banc::Traitement(*this->m);
    for (int k = 0; k < this->N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f) << k;
    if (Banc::kEffacementUnique) {
        for (int k = 0; k < this->N; ++k) sortie->pBuffer[k] = 7.0f;
        Banc::Traitement(*this->m);
        for (int k = 0; k < this->N; ++k) ASSERT_EQ(sortie->pBuffer[k], 7.0f) << k;
    }
}

// Processing, reconnecting, re-weighting and a change of rate allocate nothing,
// and keep every output finite.
TYPED_TEST_P(ProtocoleModule, AucuneAllocationEnTraitement) {
    using Banc = stBancModule<TypeParam>;
    const int N = this->N;
    CSourceEssai rapide(N), lente(N, 0.3f, kCadenceTrame);
    for (int k = 0; k < N; ++k) rapide.tValeurs[k] = 0.5f * ((k * 7) % 11) / 11.0f - 0.2f;
    stEchangeAudio* sortie = Banc::Prend(*this->m);
    Banc::Active(*this->m);
    std::uint32_t alea = 12345;
    CCompteurAllocations compteur;
    for (int trame = 0; trame < 400; ++trame) {
        alea = alea * 1664525u + 1013904223u;
        const int p = this->Premier() + static_cast<int>((alea >> 8) % TypeParam::kNbPortsEntree);
        const int cle = static_cast<int>((alea >> 16) % 6);
        stEchangeAudio* src = (alea >> 24) & 1 ? &rapide.sEchange : &lente.sEchange;
        if ((alea >> 26) % 3 == 0)
            this->m->DeconnectionEntree(p, cle);
        else
            this->m->ConnectionEntree(p, src, cle, (alea >> 28) & 1, (alea >> 29) & 1);
        this->m->AmountConnectionEntree(cle, p, 0, ((alea >> 4) % 100) / 100.0f);
        if (trame == 200) this->m->ChgtFreq(96000.0f);
        Banc::Traitement(*this->m);
        if (sortie && sortie->pBuffer) {
            for (int k = 0; k < N; ++k) {
                ASSERT_TRUE(std::isfinite(sortie->pBuffer[k])) << trame;
            }
        }
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

REGISTER_TYPED_TEST_SUITE_P(ProtocoleModule, PortPleinAuDernierSlot,
                            RetraitDeToutesLesConnexionsDeLaCle, PortInconnuRefuse,
                            AidesGeneriques, EffacementUniqueApresDernierUtilisateur,
                            AucuneAllocationEnTraitement);
