// A host that stops calling process while idle, without suspending (it
// stays resumed), then opens a project: another thread restores the
// project's state and reads its parameters back for its automation lanes
// and generic editor. The thread that rendered had set those parameters
// between its blocks (values the engine's owner applied itself, not yet
// published when the rendering stopped). Read back at once, with no block
// rendered since, each is the restored value, in getParameter as in the
// state getChunk saves; the next block plays the restored state too. The
// same for a preset the panel loads meanwhile.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CTableParametres.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "plugin/ValeursProgramme.h"

namespace {

constexpr int kBloc = 256;
// A factory preset the panel's browser loads (by its number).
constexpr int kPresetUsine = 5;

struct stIndice {
    int iIndex;
    float fRestauree;  // in the state the host restores
    float fHote;       // set by the thread that rendered, before it stopped
};
constexpr stIndice tIndices[] = {
    {LEVEL_SAW_OSCILLATEUR2, 0.900f, 0.333f},
    {ENV_VCA_TEMPS_OFF, 0.150f, 0.625f},
};

void Bloc(CViv3& p) {
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    p.processReplacing(nullptr, s, kBloc);
}

// The value of index i in the state getChunk answers (program A's selector
// kept by these tests).
float ValeurSauvee(CViv3& p, int i) {
    void* pDonnees = nullptr;
    const VstInt32 n = p.getChunk(&pDonnees, false);
    if (n != static_cast<VstInt32>(sizeof(ZoneChunk_3_0)) || pDonnees == nullptr) return -1.0f;
    ZoneChunk_3_0 z;
    std::memcpy(&z, pDonnees, sizeof z);
    const float* f = CTableParametres::AdresseValeur(z.mProgrammeA, i);
    return f != nullptr ? valeurs::Lit(*f) : -1.0f;
}

}  // namespace

TEST(Viv3RestaurationFils, UnEtatRestaureApresLArretDuRenduSeRelitRestaureAussitot) {
    // Who loads what: the host's project loader on a thread of its own, the
    // thread that rendered itself, or the panel's browser loading a preset
    // (the same load of a whole program, from a file).
    enum class eCharge { EtatAutreFil, EtatFilDuRendu, PresetDuPanneau };
    const struct {
        eCharge e;
        const char* sNom;
    } tCas[] = {
        {eCharge::EtatAutreFil, "state restored on another thread"},
        {eCharge::EtatFilDuRendu, "state restored on the thread that rendered"},
        {eCharge::PresetDuPanneau, "preset loaded by the panel on another thread"},
    };
    for (const auto& cas : tCas) {
        SCOPED_TRACE(cas.sNom);
        const bool bPreset = cas.e == eCharge::PresetDuPanneau;
        CInstanceEssai p = InstancePrete();
        // The project's state: the restored values, saved before processing starts.
        for (const stIndice& c : tIndices) p->setParameter(c.iIndex, c.fRestauree);
        std::vector<unsigned char> etat;
        {
            void* pDonnees = nullptr;
            const VstInt32 n = p->getChunk(&pDonnees, false);
            ASSERT_EQ(n, static_cast<VstInt32>(sizeof(ZoneChunk_3_0)));
            const auto* o = static_cast<const unsigned char*>(pDonnees);
            etat.assign(o, o + n);
        }
        // This thread renders, sets each value between its blocks, reads it
        // back, then calls process no more (no suspend).
        p->resume();
        Bloc(*p);
        for (const stIndice& c : tIndices) {
            p->setParameter(c.iIndex, c.fHote);
            ASSERT_EQ(p->getParameter(c.iIndex), c.fHote);
        }
        ASSERT_TRUE(p->TraitementEnMarche());
        // The load, then its read-backs: twice, with the saved state between.
        float tLues[std::size(tIndices)][2] = {};
        float tSauvees[std::size(tIndices)] = {};
        auto charge = [&] {
            if (bPreset)
                p->ChangePreset(kPresetUsine);
            else
                ASSERT_EQ(p->setChunk(etat.data(), static_cast<VstInt32>(etat.size()), false), 0);
            for (std::size_t k = 0; k < std::size(tIndices); ++k) tLues[k][0] = p->getParameter(tIndices[k].iIndex);
            for (std::size_t k = 0; k < std::size(tIndices); ++k) tSauvees[k] = ValeurSauvee(*p, tIndices[k].iIndex);
            for (std::size_t k = 0; k < std::size(tIndices); ++k) tLues[k][1] = p->getParameter(tIndices[k].iIndex);
        };
        if (cas.e == eCharge::EtatFilDuRendu) {
            charge();
        } else {
            std::thread chargeur(charge);
            chargeur.join();
        }
        // The next block plays what was loaded: read on the thread that
        // renders (the program that plays), then elsewhere.
        Bloc(*p);
        for (std::size_t k = 0; k < std::size(tIndices); ++k) {
            const stIndice& c = tIndices[k];
            SCOPED_TRACE(c.iIndex);
            const float fJouee = p->getParameter(c.iIndex);
            if (!bPreset) {
                EXPECT_EQ(fJouee, c.fRestauree) << "what plays after a block";
            }
            ASSERT_NE(fJouee, c.fHote) << "the load holds a value of its own";
            EXPECT_EQ(tLues[k][0], fJouee) << "read at once";
            EXPECT_EQ(tLues[k][1], fJouee) << "read again";
            EXPECT_EQ(tSauvees[k], fJouee) << "the state saved";
            float fAilleurs = 0.0f;
            std::thread lecteur([&] { fAilleurs = p->getParameter(c.iIndex); });
            lecteur.join();
            EXPECT_EQ(fAilleurs, fJouee) << "after a block, on another thread";
        }
    }
}
