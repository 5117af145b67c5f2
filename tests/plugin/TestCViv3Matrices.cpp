// Whole pin matrices through the panel's entries: the copy stays within the
// matrix whatever count and buffer the caller hands over, the engine is
// re-wired (heard in the output), and the marks are set and told once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/Mesures.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

CInstanceEssai Instance() { return InstancePrete(); }

ParamProgramme_3_0& ProgA(CViv3& p) { return p.Chunk()->mProgrammeA; }

// Matrix id 160..164 inside a program, and its cell count.
float* Matrice(ParamProgramme_3_0& prog, int id) {
    stMatricesFormat2& m = prog.mParametres.zMatrices.m2;
    float* const t[5] = {m.fSwitch, m.fSwitchSup, m.fSwitchTrigg, m.fSwitchSeqSup, m.fSwitchSeqTrigg};
    return t[id - 160];
}
constexpr int kIds[5] = {160, 161, 162, 163, 164};
constexpr int kCellules[5] = {256, 225, 12, 66, 42};

constexpr float kGarde = -1234.5f;

// Requests the engine carried out, by action.
class CJournal : public CInterfaceConnexions {
public:
    void GestionConnection(int iAction, int, int, float, int, int) override {
        ++tActions[iAction == 0 ? 0 : iAction == 1 ? 1 : 2];
    }
    int tActions[3] = {};
};

}  // namespace

// Oversized counts stop at the matrix: the floats after it (the next matrix,
// the reserved floats, the sequencer rows) and every other byte of both
// programs stay as they were; a read never writes past the cells either.
TEST(Viv3Matrices, CopieBorneeALaMatrice) {
    auto p = Instance();
    for (int k = 0; k < 5; ++k) {
        const int id = kIds[k], n = kCellules[k];
        const int iTrop = n + 400;  // past the end of the whole matrix area for 164
        std::vector<float> tampon(static_cast<std::size_t>(iTrop));
        for (int i = 0; i < iTrop; ++i)
            tampon[static_cast<std::size_t>(i)] = i < n ? 0.25f * static_cast<float>(i % 4) : kGarde;
        const ZoneChunk_3_0 avant = *p->Chunk();
        p->SetMatriceFloat(id, tampon.data(), iTrop);
        ZoneChunk_3_0 attendu = avant;
        std::memcpy(Matrice(attendu.mProgrammeA, id), tampon.data(), sizeof(float) * static_cast<std::size_t>(n));
        ParamProgramme_1_0_Old& a = attendu.mProgrammeA.mParametres;
        const ParamProgramme_1_0_Old& r = ProgA(*p).mParametres;
        a.iModifie = r.iModifie;
        a.iModifieAffiche = r.iModifieAffiche;
        a.iModifieMatrice = r.iModifieMatrice;
        a.iModifieMatriceAffiche = r.iModifieMatriceAffiche;
        a.iModifieSequencer = r.iModifieSequencer;
        a.iModifieSequencerAffiche = r.iModifieSequencerAffiche;
        EXPECT_EQ(std::memcmp(&attendu, p->Chunk(), sizeof attendu), 0) << id;

        std::vector<float> lu(static_cast<std::size_t>(iTrop), kGarde);
        p->GetMatriceFloat(id, lu.data(), iTrop);
        for (std::size_t i = 0; i < lu.size(); ++i)
            ASSERT_EQ(lu[i], static_cast<int>(i) < n ? tampon[i] : kGarde) << id << " " << i;
        // A short count copies that many cells only.
        std::vector<float> court(3, kGarde);
        p->GetMatriceFloat(id, court.data(), 2);
        EXPECT_EQ(court[2], kGarde);
    }
}

// The caller's buffer may overlap the matrix itself: the copy is a move.
TEST(Viv3Matrices, TamponsQuiSeChevauchent) {
    auto p = Instance();
    for (int k = 0; k < 5; ++k) {
        const int id = kIds[k], n = kCellules[k];
        float* m = Matrice(ProgA(*p), id);
        for (int i = 0; i < n; ++i) m[i] = static_cast<float>(i);
        // Written from one cell further on: every cell takes its successor.
        p->SetMatriceFloat(id, m + 1, n - 1);
        for (int i = 0; i < n - 1; ++i) ASSERT_EQ(m[i], static_cast<float>(i + 1)) << id << " " << i;
        EXPECT_EQ(m[n - 1], static_cast<float>(n - 1));
        // Read into one cell further on: every cell takes its predecessor.
        for (int i = 0; i < n; ++i) m[i] = static_cast<float>(i);
        p->GetMatriceFloat(id, m + 1, n - 1);
        EXPECT_EQ(m[0], 0.0f);
        for (int i = 1; i < n; ++i) ASSERT_EQ(m[i], static_cast<float>(i - 1)) << id << " " << i;
        // The matrix onto itself.
        p->SetMatriceFloat(id, m, n);
        p->GetMatriceFloat(id, m, n);
        for (int i = 1; i < n; ++i) ASSERT_EQ(m[i], static_cast<float>(i - 1)) << id << " " << i;
    }
}

// Other ids, a null buffer and a negative count change nothing and tell nothing.
TEST(Viv3Matrices, ArgumentsRefuses) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    std::vector<float> t(300, 0.75f);
    const ZoneChunk_3_0 avant = *p->Chunk();
    for (int id : {159, 165, -1, 0, 1000}) {
        p->SetMatriceFloat(id, t.data(), 256);
        p->GetMatriceFloat(id, t.data(), 256);
    }
    for (int id : kIds) {
        p->SetMatriceFloat(id, nullptr, 10);
        p->GetMatriceFloat(id, nullptr, 10);
        p->SetMatriceFloat(id, t.data(), -1);
        p->GetMatriceFloat(id, t.data(), -5);
    }
    EXPECT_EQ(std::memcmp(&avant, p->Chunk(), sizeof avant), 0);
    for (float v : t) ASSERT_EQ(v, 0.75f);
    EXPECT_TRUE(e.tAppels.empty());
}

// Every edit sets the modified mark and its matrix's own mark, whoever
// calls; 208 is told once, the matrix's mark and menu at each edit.
TEST(Viv3Matrices, MarquesDUneEdition) {
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        ParamProgramme_1_0_Old& m = ProgA(*p).mParametres;
        m.iModifie = m.iModifieAffiche = m.iModifieMatrice = m.iModifieMatriceAffiche = 0;
        m.iModifieSequencer = m.iModifieSequencerAffiche = 0;
        std::vector<float> t(256, 0.0f);
        p->GetMatriceFloat(161, t.data(), 225);
        t[3] = 0.5f;
        p->SetMatriceFloat(161, t.data(), 225);
        EXPECT_EQ(m.iModifie, 1);
        EXPECT_EQ(m.iModifieAffiche, 1);
        EXPECT_EQ(m.iModifieMatrice, 1);
        EXPECT_EQ(m.iModifieMatriceAffiche, 1);
        EXPECT_EQ(m.iModifieSequencer, 0);
        p->SetMatriceFloat(161, t.data(), 225);
        EXPECT_EQ(e.Controle(208).size(), bEditeur ? 1u : 0u) << "a second edit tells 208 nothing more";
        EXPECT_EQ(e.Controle(204).size(), bEditeur ? 2u : 0u);
        EXPECT_EQ(e.Nombre("MenuMatrice"), bEditeur ? 2 : 0);
        EXPECT_TRUE(e.Controle(205).empty());
        // A sequencer matrix changed marks the sequencer preset.
        p->GetMatriceFloat(164, t.data(), 42);
        t[0] = t[0] == 0.0f ? 1.0f : 0.0f;
        p->SetMatriceFloat(164, t.data(), 42);
        EXPECT_EQ(m.iModifieSequencer, 1);
        EXPECT_EQ(m.iModifieSequencerAffiche, 1);
        EXPECT_EQ(e.Controle(205).size(), bEditeur ? 1u : 0u);
        EXPECT_EQ(e.Nombre("MenuSequencer"), bEditeur ? 1 : 0);
        // The dispatch's edit-mark step finds nothing left to tell.
        e.Efface();
        p->setParameter(5, 0.5f);
        EXPECT_TRUE(e.Controle(208).empty());
        EXPECT_TRUE(e.Controle(204).empty());
    }
}

// The engine is re-wired: a cell set asks for connections, cleared asks for
// their removal; emptying the main matrix silences a playing note and
// restoring it brings the sound back, at 44.1, 48 and 96 kHz.
TEST(Viv3Matrices, LeMoteurSuitLaMatrice) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        auto p = Instance();
        p->setSampleRate(fe);
        CJournal j;
        p->Moteur().SetObservateurConnexions(&j);
        std::vector<float> principale(256);
        p->GetMatriceFloat(160, principale.data(), 256);
        // Rendering: the start-up fade runs out, then a held note.
        const int bloc = 441;
        std::vector<float> g(bloc), d(bloc);
        float* s[2] = {g.data(), d.data()};
        auto rend = [&](double secondes) {
            std::vector<float> tout;
            for (int k = 0; k < static_cast<int>(secondes * fe) / bloc; ++k) {
                if (p->Fondu().Reprogrammation() != 0) p->TicMinuterie();
                p->processReplacing(nullptr, s, bloc);
                tout.insert(tout.end(), g.begin(), g.end());
            }
            return tout;
        };
        rend(1.2);
        ASSERT_FALSE(p->Fondu().Actif());
        p->Moteur().TraitementNoteMidi(60, 1, 100);
        const double avant = mesures::Rms(rend(0.3));
        ASSERT_GT(avant, 1e-3) << fe << ": the known patch sounds";

        std::vector<float> vide(256, 0.0f);
        p->SetMatriceFloat(160, vide.data(), 256);
        rend(0.3);  // re-wired by the audio thread; the engine's 70 ms glide of the amounts
        EXPECT_GT(j.tActions[0], 0) << "connections removed";
        EXPECT_LT(mesures::Rms(rend(0.2)), avant * 1e-3) << fe;

        const int iConnexions = j.tActions[1];
        p->SetMatriceFloat(160, principale.data(), 256);
        rend(0.3);
        EXPECT_GT(j.tActions[1], iConnexions) << "connections made again";
        EXPECT_GT(mesures::Rms(rend(0.2)), avant * 0.5) << fe;
        p->Moteur().SetObservateurConnexions(nullptr);
    }
}

// A pin is its cells: the panel reads the matrix, a MIDI matrix preset the
// audio thread applies changes the matrix under it, then the panel's click
// sets the one cell it toggled from what it saw. The other cells stay the
// preset's: the program is the preset's matrix with that cell, not the
// matrix the panel saw before the preset came.
TEST(Viv3Matrices, UnPinEcritSaCelluleSurUneMatriceVenueEntreTemps) {
    CInstanceEssai::stReglages r;
    r.bPatch = false;
    r.bTic = true;
    CInstanceEssai p(r);
    p->resume();
    std::vector<float> g(64), d(64);
    float* s[2] = {g.data(), d.data()};
    p->processReplacing(nullptr, s, 64);
    std::vector<float> vues[3];
    for (int m = 0; m < 3; ++m) {
        vues[m].assign(256, 0.0f);
        p->GetMatriceFloat(kIds[m], vues[m].data(), kCellules[m]);
    }
    // A MIDI matrix preset on the audio thread, its cells published.
    EnvoieMidi(*p, {Midi(0, 0xC0, 66, 0)});
    for (int b = 0; b < 4; ++b) p->processReplacing(nullptr, s, 64);
    // Read on another thread, as a host's would: the panel's own views stay.
    std::vector<float> presets[3];
    std::thread([&] {
        ZoneChunk_3_0* z = p->Chunk();
        for (int m = 0; m < 3; ++m)
            presets[m].assign(Matrice(z->mProgrammeA, kIds[m]), Matrice(z->mProgrammeA, kIds[m]) + kCellules[m]);
    }).join();
    int m = 0;
    while (m < 3 && std::equal(presets[m].begin(), presets[m].end(), vues[m].begin())) ++m;
    ASSERT_LT(m, 3) << "the preset changes a matrix";
    // The panel toggles a cell of what it saw, one the preset left alone.
    int c = 0;
    while (c < kCellules[m] && presets[m][static_cast<std::size_t>(c)] != vues[m][static_cast<std::size_t>(c)]) ++c;
    std::vector<float> clic = vues[m];
    clic[static_cast<std::size_t>(c)] = clic[static_cast<std::size_t>(c)] > 0.5f ? 0.0f : 1.0f;
    p->SetMatriceFloat(kIds[m], clic.data(), kCellules[m]);
    for (int b = 0; b < 2; ++b) p->processReplacing(nullptr, s, 64);
    std::vector<float> attendu = presets[m];
    attendu[static_cast<std::size_t>(c)] = clic[static_cast<std::size_t>(c)];
    const float* q = Matrice(ProgA(*p), kIds[m]);
    EXPECT_EQ(std::vector<float>(q, q + kCellules[m]), attendu) << "matrix " << kIds[m] << ", cell " << c;
    EXPECT_EQ(ProgA(*p).mParametres.iModifieMatrice, 1);
}
