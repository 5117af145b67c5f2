// A fingerprint of the whole instrument as a host meets it: the demo phrase
// on the known patch, the same phrase with every host parameter moved and a
// fuller patch, at 44.1 and 96 kHz, and the stored-state block after a set
// of edits, each reduced to a 64-bit FNV-1a hash of its bytes and compared
// with the value committed here. Any change of a sample or a stored byte
// shows here, so work that only moves code around is checked to leave the
// instrument bit for bit as it was. A deliberate change of sound or of the
// stored block updates the table below in the same commit.
//
// Everything is fixed: a fresh instance over a fresh folder, no timer thread
// (the idle is ticked at fixed places of the stream, as vora-render does),
// events at fixed samples. The hashes are those of x86-64 (SSE arithmetic,
// this libm); elsewhere the tests are skipped. Instances draw their random
// values (oscillator drift, noise) from a sequence the module starts once
// per process, so the hashes are those of a process in which these are the
// first instances: ctest runs every test in a process of its own; run by
// hand, give the program this test's name as its filter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BancVora3.h"

using namespace banc_vora3;

namespace {

// 64-bit FNV-1a over a stream of bytes.
class CEmpreinte {
public:
    void Ajoute(const void* p, std::size_t n) {
        const unsigned char* o = static_cast<const unsigned char*>(p);
        for (std::size_t k = 0; k < n; ++k) {
            h ^= o[k];
            h *= 0x100000001b3ull;
        }
    }
    std::string Hex() const {
        char s[17];
        std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(h));
        return s;
    }

private:
    std::uint64_t h = 0xcbf29ce484222325ull;
};

// The expected fingerprints (x86-64). The "moved" ones were taken again
// when the delay and chorus lines got their entry ramp: the sweep switches
// both effects on while notes sound. All four were taken again when a
// program's re-application came to set every smoothed amount, level and
// setting at its target at once: the start-up program no longer glides in
// from the engine's initial values over its first frames. All four again
// when a start-up, like any whole load, came to leave the engine's running
// state (oscillator starts and drift, LFO phases, noise, lines) where a
// fresh engine has it, after the pre-roll that settles its levels. All four
// again when a host's edits between its resume and its first block came to
// be applied at once by its own thread: the bench's start-up state is in
// place before the first block rather than at the bottom of a fade. The
// chunk again when the state saved came to be the engine's program as it
// plays: the step count the engine snaps a host's value to is the one saved.
// The "moved" ones again when a waking voice's oscillators came to take the
// output levels set while it slept: the sweep sets every level with the
// voices at rest, and their first notes no longer glide in from the levels
// before the sweep.
struct stAttendu {
    const char* sNom;
    const char* sEmpreinte;
};
constexpr stAttendu kAttendus[] = {
    {"demo 44100", "8fb5e5b9a50557a5"},
    {"demo 96000", "4b8bbd8dc9c00f19"},
    {"moved 44100", "3750183980e8311a"},
    {"moved 96000", "8700d49aaa865745"},
    {"chunk", "9539791db1848d6d"},
};

std::string Attendu(const std::string& sNom) {
    for (const stAttendu& a : kAttendus)
        if (sNom == a.sNom) return a.sEmpreinte;
    return "(none)";
}

struct stEvenement {
    double dTemps;  // seconds from the start of the render
    int iStatut, iDonnee1, iDonnee2;
};

// vora-render's demo phrase: C E G C' as quarter notes at 120 BPM, each held
// 90 %, then the C major chord for two seconds.
std::vector<stEvenement> Demo() {
    std::vector<stEvenement> e;
    const double dNoire = 0.5;
    double t = 0.0;
    for (int n : {60, 64, 67, 72}) {
        e.push_back({t, 0x90, n, 100});
        e.push_back({t + 0.9 * dNoire, 0x80, n, 0});
        t += dNoire;
    }
    for (int n : {60, 64, 67}) e.push_back({t, 0x90, n, 90});
    for (int n : {60, 64, 67}) e.push_back({t + 4 * dNoire, 0x80, n, 0});
    return e;
}
constexpr double kDureeDemo = 4.5 + 1.0;  // the phrase and a second of tail

constexpr int kBloc = 512;
constexpr double kPeriodeTic = 0.2;

// Renders dSecondes in blocks of kBloc, events at their sample (offset in
// their block), the idle ticked at the first block boundary of every 0.2 s
// of audio, and hashes both channels of every block. Checks the output is
// finite and not silent.
std::string RenduEmpreinte(CInstance& i, const std::vector<stEvenement>& tEvenements, double dSecondes) {
    const long lTotal = std::lround(dSecondes * i.fe);
    const long lPeriode = std::lround(kPeriodeTic * i.fe);
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    CEmpreinte h;
    std::size_t iProchain = 0;
    double dCrete = 0.0;
    bool bFini = true;
    for (long lPos = 0; lPos < lTotal; lPos += kBloc) {
        const int n = static_cast<int>(std::min<long>(kBloc, lTotal - lPos));
        std::vector<VstMidiEvent> tBloc;
        while (iProchain < tEvenements.size()) {
            const stEvenement& e = tEvenements[iProchain];
            const long lEch = std::lround(e.dTemps * i.fe);
            if (lEch >= lPos + n) break;
            tBloc.push_back(Midi(static_cast<int>(std::max(0L, lEch - lPos)), e.iStatut, e.iDonnee1, e.iDonnee2));
            ++iProchain;
        }
        if (lPos == 0 || lPos / lPeriode != (lPos - kBloc) / lPeriode) i.hote.Dispatch(effIdle);
        if (!tBloc.empty()) i.Evenements(tBloc);
        i.hote.Traite(nullptr, s, n);
        h.Ajoute(g.data(), static_cast<std::size_t>(n) * sizeof(float));
        h.Ajoute(d.data(), static_cast<std::size_t>(n) * sizeof(float));
        for (int k = 0; k < n; ++k) {
            bFini = bFini && std::isfinite(g[k]) && std::isfinite(d[k]);
            dCrete = std::max({dCrete, std::fabs(double(g[k])), std::fabs(double(d[k]))});
        }
    }
    EXPECT_TRUE(bFini) << "every sample finite";
    EXPECT_GT(dCrete, 0.01) << "the render sounds";
    return h.Hex();
}

// A fuller patch than the known one, laid over program A: oscillators 2 and
// 3, noise colour and the ladder filter into the amplifier, the ring
// modulator into the reverb onto both outputs, envelope 1 onto the cutoff,
// the LFO onto oscillator 1's width, the key pitch onto oscillators 2 and 3,
// the keyboard onto envelopes 2 and 3. Cells: matrix, row, column, value.
struct stCellule {
    int iMatrice, iLigne, iColonne;
    float fValeur;
};
constexpr stCellule kPatchComplet[] = {
    {0, 1, 7, 1.0f},    {0, 2, 7, 0.75f},  {0, 6, 7, 0.5f},   {0, 9, 3, 1.0f},  {0, 5, 4, 1.0f},
    {0, 3, 5, 1.0f},    {0, 12, 6, 1.0f},  {0, 13, 1, 0.5f},  {0, 13, 2, 0.5f}, {0, 10, 13, 0.5f},
    {1, 10, 0, 0.25f},  {1, 8, 4, 1.0f},   {1, 8, 5, 1.0f},   {1, 11, 8, -0.5f}, {2, 0, 1, 1.0f},
    {2, 1, 1, 1.0f},    {2, 0, 2, 1.0f},   {2, 1, 2, 1.0f},
};
constexpr int kColonnesMatrices[5] = {16, 15, 4, 11, 7};

void PoseCellules(ParamProgramme_3_0& p) {
    stMatricesFormat2& m = p.mParametres.zMatrices.m2;
    float* tMatrices[5] = {m.fSwitch, m.fSwitchSup, m.fSwitchTrigg, m.fSwitchSeqSup, m.fSwitchSeqTrigg};
    for (const stCellule& c : kPatchComplet)
        tMatrices[c.iMatrice][c.iLigne * kColonnesMatrices[c.iMatrice] + c.iColonne] = c.fValeur;
}

// Program A of a started instance gets the fuller patch through a stored
// state, applied at once before the first block as the bench's own, then
// the start is rendered away.
void PoseCompletEtStabilise(CInstance& i) {
    std::vector<unsigned char> b = i.Chunk();
    ASSERT_EQ(b.size(), sizeof(ZoneChunk_3_0));
    ZoneChunk_3_0 z;
    std::memcpy(&z, b.data(), sizeof z);
    PoseCellules(z.mProgrammeA);
    std::memcpy(b.data(), &z, sizeof z);
    ASSERT_EQ(i.SetChunk(b), 0);
    i.Stabilise();
}

// A value in 0.15..0.85 for each index, spread by the golden ratio; a few
// are set where the sweep would silence the instrument or hold its notes
// for ever.
float ValeurDeplacee(int iIndex, float fDecalage) {
    const double x = std::fmod(iIndex * 0.6180339887 + fDecalage, 1.0);
    return static_cast<float>(0.15 + 0.7 * x);
}
constexpr struct {
    int iIndex;
    float fValeur;
} kValeursImposees[] = {
    {107, 1.0f},  // the instrument on
    {151, 0.0f},  // keyboard hold off
    {21, 0.6f},   // amplifier level
    {100, 0.6f},  // general output level
    {55, 0.6f},   // output levels
    {56, 0.6f},
};

// Every host parameter but the four sequencer triggers (136..139), which
// store nothing and act on the moment they are sent.
void DeplaceTout(CInstance& i, float fDecalage) {
    for (int k = 0; k < i.hote.Effet()->numParams; ++k) {
        if (k >= 136 && k <= 139) continue;
        i.EcritParametre(k, ValeurDeplacee(k, fDecalage));
    }
    for (const auto& v : kValeursImposees) i.EcritParametre(v.iIndex, v.fValeur);
}

bool Surx86_64() {
#if defined(__x86_64__)
    return true;
#else
    return false;
#endif
}

}  // namespace

TEST(Vora3Empreinte, DemoEtToutDeplaceAuxDeuxFrequences) {
    if (!Surx86_64()) GTEST_SKIP() << "the fingerprints are those of x86-64's arithmetic";
    for (double fe : {44100.0, 96000.0}) {
        const std::string sFe = std::to_string(static_cast<int>(fe));
        {
            CInstance i(fe, kBloc);
            ASSERT_TRUE(i.Charge());
            i.Stabilise();
            const std::string sNom = "demo " + sFe;
            EXPECT_EQ(RenduEmpreinte(i, Demo(), kDureeDemo), Attendu(sNom)) << sNom;
        }
        {
            CInstance i(fe, kBloc);
            ASSERT_TRUE(i.Charge());
            PoseCompletEtStabilise(i);
            DeplaceTout(i, 0.0f);
            // The moves, then the phrase with a pitch bend, the wheel and
            // aftertouch on the way.
            std::vector<stEvenement> e = Demo();
            e.insert(e.begin() + 4, {1.0, 0xE0, 0x00, 0x50});
            e.insert(e.begin() + 6, {1.25, 0xB0, 1, 90});
            e.insert(e.begin() + 8, {1.6, 0xD0, 70, 0});
            const std::string sNom = "moved " + sFe;
            EXPECT_EQ(RenduEmpreinte(i, e, kDureeDemo), Attendu(sNom)) << sNom;
        }
    }
}

// The stored block after edits of both programs, the selector, the grouping
// selections and a stretch of playing: program B starts as a copy of A with
// its own name, so nothing of the installed factory set enters the block.
TEST(Vora3Empreinte, ChunkApresDesEditions) {
    if (!Surx86_64()) GTEST_SKIP() << "the fingerprints are those of x86-64's arithmetic";
    CInstance i(44100.0, kBloc);
    ASSERT_TRUE(i.Charge());
    std::vector<unsigned char> b = i.Chunk();
    ASSERT_EQ(b.size(), sizeof(ZoneChunk_3_0));
    ZoneChunk_3_0 z;
    std::memcpy(&z, b.data(), sizeof z);
    PoseCellules(z.mProgrammeA);
    for (ParamProgramme_3_0* p : {&z.mProgrammeA}) {
        InfoPreset& f = p->mInfo;
        std::memset(&f, 0, sizeof f);
        std::strcpy(f.sNomPreset, "Fingerprint");
        std::strcpy(f.sNomBanque, "Tests");
        std::strcpy(f.sNomAuteur, "VORA-lab");
        std::strcpy(f.sDateCreation, " 01/02/2025");
        std::strcpy(f.sDateModification, " 03/04/2026");
        std::memset(p->mParametres.sNomProgramme, 0, sizeof p->mParametres.sNomProgramme);
        std::strcpy(p->mParametres.sNomProgramme, "Fingerprint");
        for (int l = 0; l < kNbLignesSequenceur; ++l)
            for (int k = 0; k < kNbPasSequenceur; ++k)
                p->mParametres.fSequenceur[l][k] = ValeurDeplacee(l * kNbPasSequenceur + k, 0.5f);
    }
    z.mProgrammeB = z.mProgrammeA;
    std::strcpy(z.mProgrammeB.mInfo.sNomPreset, "Fingerprint B");
    std::memcpy(b.data(), &z, sizeof z);
    ASSERT_EQ(i.SetChunk(b), 0);
    i.hote.Dispatch(effSetProgram, 0, 1);
    i.hote.Dispatch(effSetProgram, 0, 0);
    i.Gauche(i.Echantillons(1.6));

    DeplaceTout(i, 0.0f);
    i.EcritParametre(178, 1.0f);  // B
    DeplaceTout(i, 0.37f);
    i.EcritParametre(188, 5.0f);
    i.EcritParametre(189, 7.0f);
    i.Evenements({Midi(0, 0x90, 60, 100), Midi(10, 0xE0, 0x00, 0x30), Midi(20, 0xB0, 1, 64)});
    i.Gauche(i.Echantillons(0.5));
    i.EcritParametre(178, 0.0f);  // back to A
    i.EcritParametre(14, 0.125f);
    i.Evenements({Midi(0, 0x80, 60, 0)});
    i.Gauche(i.Echantillons(0.5));

    const std::vector<unsigned char> c = i.Chunk();
    ASSERT_EQ(c.size(), sizeof(ZoneChunk_3_0));
    CEmpreinte h;
    h.Ajoute(c.data(), c.size());
    EXPECT_EQ(h.Hex(), Attendu("chunk"));
}
