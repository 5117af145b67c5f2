// The factory matrix and sequencer presets against the factory programs of
// the same name: a program ticks its matrix and sequencer presets, so
// choosing the one it ticks must change nothing, neither what the program
// holds nor what it plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "support/AppelsVst.h"

namespace {

enum class eGenre { Matrices, Sequences };

// The factory program of that name in the catalogue (-1: none).
int ProgrammeNomme(CViv3& p, const std::string& sNom) {
    for (const auto& [n, info] : p.Bibliotheque().Catalogue().mCatalogue)
        if (info.iUsine == 1 && sNom == info.sNomPreset) return n;
    return -1;
}

// The left channel's level and its largest step from one sample to the next.
struct stJeu {
    double dRms = 0.0, dPas = 0.0;
};
stJeu Mesure(const std::vector<float>& v) {
    stJeu j;
    for (std::size_t i = 0; i < v.size(); ++i) {
        j.dRms += static_cast<double>(v[i]) * v[i];
        if (i > 0) j.dPas = std::max(j.dPas, std::fabs(static_cast<double>(v[i]) - v[i - 1]));
    }
    j.dRms = std::sqrt(j.dRms / static_cast<double>(v.size()));
    return j;
}

// The program loaded as a musician loads it (the fade over), a chord held;
// half a second of it, then the matrix or sequencer preset k chosen while
// it plays, and half a second more. The program as it stands after the
// choice into *pApres.
struct stAvantApres {
    stJeu avant, apres;
    ParamProgramme_3_0 programme{}, choisi{};
};
stAvantApres Joue(int iProgramme, eGenre e, int k, float fFreq) {
    CInstanceEssai::stReglages r;
    r.bPatch = false;
    CInstanceEssai inst(r);
    CViv3& p = *inst;
    stAvantApres x;
    p.setSampleRate(fFreq);
    p.resume();
    const int iBloc = 64;
    std::vector<float> g(iBloc), d(iBloc);
    float* s[2] = {g.data(), d.data()};
    auto Rends = [&](float fSecondes) {
        std::vector<float> v;
        while (v.size() < static_cast<std::size_t>(fFreq * fSecondes)) {
            p.processReplacing(nullptr, s, iBloc);
            v.insert(v.end(), g.begin(), g.end());
        }
        return v;
    };
    Rends(0.1f);
    EXPECT_EQ(p.Bibliotheque().LecturePreset(iProgramme), 0);
    Rends(1.2f);  // the program-change fade
    std::vector<VstMidiEvent> on;
    for (int note : {48, 55, 60, 64}) on.push_back(Midi(0, 0x90, note, 100));
    VstEventsN<4> l{};
    l.numEvents = 4;
    for (int n = 0; n < 4; ++n) l.events[n] = reinterpret_cast<VstEvent*>(&on[static_cast<std::size_t>(n)]);
    p.processEvents(l.Liste());
    Rends(0.3f);  // the attack
    x.avant = Mesure(Rends(0.5f));
    std::memcpy(&x.programme, &p.ProgrammeCourant(), sizeof x.programme);
    if (e == eGenre::Matrices)
        p.ChangePresetMatrice(k);
    else
        p.ChangePresetSequencer(k);
    std::memcpy(&x.choisi, &p.ProgrammeCourant(), sizeof x.choisi);
    x.apres = Mesure(Rends(0.5f));
    return x;
}

}  // namespace

TEST(Viv3PetitsPresetsUsine, ChacunChargeSurLeProgrammeDeSonNomJoueLaMemeChose) {
    CInstanceEssai inst;
    int iCouverts = 0;
    for (eGenre e : {eGenre::Matrices, eGenre::Sequences}) {
        CBibliothequePetitsPresets& b = e == eGenre::Matrices ? inst->PresetsMatrice() : inst->PresetsSequencer();
        for (const auto& [k, info] : b.Catalogue()) {
            const int iProgramme = ProgrammeNomme(*inst, info.sNomPreset);
            if (iProgramme < 0) continue;
            ++iCouverts;
            for (float fFreq : {44100.0f, 96000.0f}) {
                SCOPED_TRACE(std::string(e == eGenre::Matrices ? "matrix " : "sequence ") + info.sNomPreset + " at " +
                             std::to_string(static_cast<int>(fFreq)));
                const stAvantApres x = Joue(iProgramme, e, k, fFreq);
                // The program ticks this preset, unmodified, before and after.
                const ParamProgramme_1_0_Old& a = x.programme.mParametres;
                const ParamProgramme_1_0_Old& c = x.choisi.mParametres;
                EXPECT_EQ(e == eGenre::Matrices ? a.iNumPresetMatrice : a.iNumPresetSequencer, k);
                EXPECT_EQ(e == eGenre::Matrices ? c.iModifieMatrice : c.iModifieSequencer, 0);
                // What it holds: the matrices, rows and settings.
                EXPECT_EQ(std::memcmp(&a.zMatrices, &c.zMatrices, sizeof a.zMatrices), 0);
                EXPECT_EQ(std::memcmp(a.fSequenceur, c.fSequenceur, sizeof a.fSequenceur), 0);
                EXPECT_EQ(std::memcmp(a.fParametres, c.fParametres, sizeof a.fParametres), 0);
                EXPECT_EQ(std::memcmp(a.fPerformanceSequenceur, c.fPerformanceSequenceur, sizeof a.fPerformanceSequenceur), 0);
                // What it plays: the same level, no click.
                EXPECT_GT(x.avant.dRms, 1e-3);
                EXPECT_NEAR(x.apres.dRms, x.avant.dRms, 0.02 * x.avant.dRms);
                EXPECT_LE(x.apres.dPas, 1.5 * x.avant.dPas + 1e-4);
            }
        }
    }
    // At least the "Init" of each library meets program "Init".
    EXPECT_GE(iCouverts, 2);
}
