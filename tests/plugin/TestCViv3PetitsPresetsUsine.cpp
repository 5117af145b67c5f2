// The factory matrix and sequencer presets against the factory programs of
// the same name: a program ticks its matrix and sequencer presets, so
// choosing the one it ticks must change nothing, neither what the program
// holds nor what it plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CTableParametres.h"
#include "presets/CInstantanePresets.h"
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
// half a second of it, then a choice made while it plays (a matrix or
// sequencer preset chosen, a new one stored), and half a second more. The
// program as it stands before and after the choice.
struct stAvantApres {
    stJeu avant, apres;
    ParamProgramme_3_0 programme{}, choisi{};
};
stAvantApres Joue(int iProgramme, const std::function<void(CViv3&)>& choix, float fFreq) {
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
    choix(p);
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
                const stAvantApres x = Joue(
                    iProgramme,
                    [e, k = k](CViv3& v) {
                        if (e == eGenre::Matrices)
                            v.ChangePresetMatrice(k);
                        else
                            v.ChangePresetSequencer(k);
                    },
                    fFreq);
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

// A new matrix or sequencer preset "From init" starts from the factory preset
// "Init", the patch that sounds included: on program Init it holds what the
// program holds, and the program plays on as before (the bare default
// tables hold no pin and silenced it with a click).
TEST(Viv3PetitsPresetsUsine, UnNouveauPresetDepuisInitTientCeQueTientInit) {
    CInstanceEssai inst;
    const int iInit = ProgrammeNomme(*inst, "Init");
    ASSERT_GE(iInit, 0);
    for (eGenre e : {eGenre::Matrices, eGenre::Sequences}) {
        SCOPED_TRACE(e == eGenre::Matrices ? "matrix" : "sequence");
        int r = -1;
        const stAvantApres x = Joue(
            iInit,
            [e, &r](CViv3& v) { r = e == eGenre::Matrices ? v.NouveauPresetMatrice(1) : v.NouveauPresetSequencer(1); },
            44100.0f);
        ASSERT_EQ(r, 0);
        const ParamProgramme_1_0_Old& a = x.programme.mParametres;
        const ParamProgramme_1_0_Old& c = x.choisi.mParametres;
        // A new preset (not the factory Init it started from), holding
        // Init's matrices and rows.
        EXPECT_GT(e == eGenre::Matrices ? c.iNumPresetMatrice : c.iNumPresetSequencer, 0);
        EXPECT_EQ(std::memcmp(&a.zMatrices, &c.zMatrices, sizeof a.zMatrices), 0);
        EXPECT_EQ(std::memcmp(a.fSequenceur, c.fSequenceur, sizeof a.fSequenceur), 0);
        EXPECT_GT(x.avant.dRms, 1e-3);
        EXPECT_NEAR(x.apres.dRms, x.avant.dRms, 0.02 * x.avant.dRms);
        EXPECT_LE(x.apres.dPas, 1.5 * x.avant.dPas + 1e-4);
    }
}

namespace {

// Whether the program holds other matrices (or rows, sequencer matrices and
// settings) than its ticked preset k of library l: the preset read into a
// copy of the program, the parts it owns compared.
bool DiffereDuPresetCoche(CBibliothequePetitsPresets& l, eGenre e, const ParamProgramme_3_0& prog) {
    const ParamProgramme_1_0_Old& a = prog.mParametres;
    const int k = e == eGenre::Matrices ? a.iNumPresetMatrice : a.iNumPresetSequencer;
    const std::map<int, InfoPreset> c = l.Catalogue();
    const auto it = c.find(k);
    std::unique_ptr<ParamProgramme_3_0> pPreset(new ParamProgramme_3_0(prog));
    EXPECT_EQ(l.LectureDans(it == c.end() ? 0 : it->second.iNumeroPreset, *pPreset), 0);
    const ParamProgramme_1_0_Old& b = pPreset->mParametres;
    const stMatricesFormat2& ma = a.zMatrices.m2;
    const stMatricesFormat2& mb = b.zMatrices.m2;
    if (e == eGenre::Matrices)
        return std::memcmp(ma.fSwitch, mb.fSwitch, sizeof ma.fSwitch) != 0 ||
               std::memcmp(ma.fSwitchSup, mb.fSwitchSup, sizeof ma.fSwitchSup) != 0 ||
               std::memcmp(ma.fSwitchTrigg, mb.fSwitchTrigg, sizeof ma.fSwitchTrigg) != 0;
    return std::memcmp(a.fSequenceur, b.fSequenceur, sizeof a.fSequenceur) != 0 ||
           std::memcmp(ma.fSwitchSeqSup, mb.fSwitchSeqSup, sizeof ma.fSwitchSeqSup) != 0 ||
           std::memcmp(ma.fSwitchSeqTrigg, mb.fSwitchSeqTrigg, sizeof ma.fSwitchSeqTrigg) != 0 ||
           std::memcmp(a.fParametres, b.fParametres, sizeof a.fParametres) != 0 ||
           std::memcmp(a.fPerformanceSequenceur, b.fPerformanceSequenceur, sizeof a.fPerformanceSequenceur) != 0;
}

bool Etoile(const char* s) {
    const std::size_t n = std::strlen(s);
    return n > 0 && s[n - 1] == '*';
}

}  // namespace

// Every factory program, loaded from the library and from the picture a MIDI
// program change applies: the matrix and sequencer preset faces (204, 205)
// carry "*" exactly when the program holds other matrices or rows than the
// preset it ticks; choosing the ticked preset changes nothing where no "*"
// shows, and brings the preset (dropping the "*") where one does.
TEST(Viv3PetitsPresetsUsine, LaMarqueDesFacesDitSiLeProgrammeDiffereDeSonPresetCoche) {
    CInstanceEssai inst;
    CViv3& p = *inst;
    std::vector<int> tUsine;
    for (const auto& [n, info] : p.Bibliotheque().Catalogue().mCatalogue)
        if (info.iUsine == 1) tUsine.push_back(n);
    ASSERT_EQ(tUsine.size(), 16u);
    // The picture's copies of the programs, with their marks.
    std::unique_ptr<ZoneChunk_3_0> pZone(new ZoneChunk_3_0{});
    p.Defauts().PresetDefault(*pZone, 0, 1);
    const std::unique_ptr<CInstantanePresets> pImage =
        CInstantanePresets::Construit(p.Bibliotheque(), p.PresetsMatrice(), pZone->mProgrammeA, &p.PresetsSequencer());
    int iEtoiles = 0;
    for (int n : tUsine) {
        for (eGenre e : {eGenre::Matrices, eGenre::Sequences}) {
            const bool bMatrices = e == eGenre::Matrices;
            SCOPED_TRACE("program " + std::to_string(n) + (bMatrices ? ", matrices" : ", sequencer"));
            ASSERT_EQ(p.Bibliotheque().LecturePreset(n), 0);
            CBibliothequePetitsPresets& l = bMatrices ? p.PresetsMatrice() : p.PresetsSequencer();
            const std::unique_ptr<ParamProgramme_3_0> pAvant(new ParamProgramme_3_0(p.ProgrammeCourant()));
            const bool bDiffere = DiffereDuPresetCoche(l, e, *pAvant);
            const int iFace = bMatrices ? 204 : 205;
            EXPECT_EQ(Etoile(p.ParamToValue(iFace)), bDiffere) << p.ParamToValue(iFace);
            iEtoiles += bDiffere ? 1 : 0;
            // The program a MIDI program change applies carries the same marks.
            const CInstantanePresets::stPreset* pImagePreset = pImage->ParNumero(n);
            ASSERT_NE(pImagePreset, nullptr);
            const ParamProgramme_1_0_Old& m = pImagePreset->mProgramme.mParametres;
            EXPECT_EQ(bMatrices ? m.iModifieMatrice : m.iModifieSequencer, bDiffere ? 1 : 0);
            // Choosing the ticked preset.
            const ParamProgramme_1_0_Old& a = pAvant->mParametres;
            if (bMatrices) p.ChangePresetMatrice(a.iNumPresetMatrice);
            else p.ChangePresetSequencer(a.iNumPresetSequencer);
            const ParamProgramme_1_0_Old& c = p.ProgrammeCourant().mParametres;
            const bool bChange = std::memcmp(&a.zMatrices, &c.zMatrices, sizeof a.zMatrices) != 0 ||
                                 std::memcmp(a.fSequenceur, c.fSequenceur, sizeof a.fSequenceur) != 0 ||
                                 std::memcmp(a.fParametres, c.fParametres, sizeof a.fParametres) != 0;
            EXPECT_EQ(bChange, bDiffere);
            EXPECT_FALSE(Etoile(p.ParamToValue(iFace))) << p.ParamToValue(iFace);
        }
    }
    // The factory set has few matrix and sequencer presets: most programs
    // hold their own matrices or rows.
    EXPECT_GT(iEtoiles, 0);
}

namespace {

// A fresh instance's state.
std::vector<unsigned char> EtatDeBase() {
    CInstanceEssai source;
    void* d = nullptr;
    const VstInt32 n = source->getChunk(&d, false);
    return std::vector<unsigned char>(static_cast<unsigned char*>(d), static_cast<unsigned char*>(d) + n);
}

// The base state with program A or B current and, in the current program,
// one pin of the main matrix toggled and one sequencer step changed (each
// when asked), no modified mark stored.
struct stEcartsEtat {
    bool bProgrammeB;  // program B current (and changed)
    bool bBroches;     // one pin toggled in the main matrix
    bool bLignes;      // one sequencer step changed
};
std::vector<unsigned char> EtatAvecEcarts(const std::vector<unsigned char>& base, const stEcartsEtat& c) {
    std::unique_ptr<ZoneChunk_3_0> pZone(new ZoneChunk_3_0);
    EXPECT_EQ(base.size(), sizeof(ZoneChunk_3_0));
    std::memcpy(pZone.get(), base.data(), std::min(base.size(), sizeof(ZoneChunk_3_0)));
    pZone->fSelecteurAB = c.bProgrammeB ? 1.0f : 0.0f;
    // The sequencer layer switch as the plug-in stores it (at the centre
    // of its third), as program A of the base already holds it.
    constexpr int kCoucheSequenceur = 129;
    *CTableParametres::AdresseValeur(pZone->mProgrammeB, kCoucheSequenceur) =
        *CTableParametres::AdresseValeur(pZone->mProgrammeA, kCoucheSequenceur);
    ParamProgramme_1_0_Old& m = (c.bProgrammeB ? pZone->mProgrammeB : pZone->mProgrammeA).mParametres;
    EXPECT_EQ(m.iModifieMatrice, 0);
    EXPECT_EQ(m.iModifieSequencer, 0);
    if (c.bBroches) m.zMatrices.m2.fSwitch[3 * 16 + 5] = m.zMatrices.m2.fSwitch[3 * 16 + 5] > 0.5f ? 0.0f : 1.0f;
    if (c.bLignes) m.fSequenceur[0][2] = m.fSequenceur[0][2] == 0.5f ? -0.5f : 0.5f;
    std::vector<unsigned char> etat(sizeof(ZoneChunk_3_0));
    std::memcpy(etat.data(), pZone.get(), etat.size());
    return etat;
}

}  // namespace

// A state restored from a block whose current program (A or B) holds other
// pins or rows than the matrix or sequencer preset it ticks, with no
// modified mark stored: the face of that library carries "*" (the other one
// not), and a save right after the restore hands back the block byte for
// byte. A block that holds what its presets hold shows no "*". Choosing the
// ticked preset brings it and drops the "*".
TEST(Viv3PetitsPresetsUsine, UnEtatRestaureQuiDiffereDeSesPresetsEstMarqueSansChangerLeBloc) {
    const std::vector<unsigned char> base = EtatDeBase();
    ASSERT_EQ(base.size(), sizeof(ZoneChunk_3_0));
    const struct {
        const char* sCas;
        stEcartsEtat x;
    } tCas[] = {
        {"as its presets", {false, false, false}},
        {"other pins", {false, true, false}},
        {"other rows", {false, false, true}},
        {"other pins and rows", {false, true, true}},
        {"other pins in program B, B current", {true, true, false}},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sCas);
        const std::vector<unsigned char> etat = EtatAvecEcarts(base, c.x);

        CInstanceEssai inst;
        CViv3& p = *inst;
        std::vector<unsigned char> copie = etat;
        ASSERT_EQ(p.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        EXPECT_EQ(Etoile(p.ParamToValue(204)), c.x.bBroches) << p.ParamToValue(204);
        EXPECT_EQ(Etoile(p.ParamToValue(205)), c.x.bLignes) << p.ParamToValue(205);
        void* d = nullptr;
        const VstInt32 n = p.getChunk(&d, false);
        ASSERT_EQ(static_cast<std::size_t>(n), etat.size());
        EXPECT_EQ(std::memcmp(d, etat.data(), etat.size()), 0) << "the block changed";

        p.ChangePresetMatrice(p.ProgrammeCourant().mParametres.iNumPresetMatrice);
        p.ChangePresetSequencer(p.ProgrammeCourant().mParametres.iNumPresetSequencer);
        EXPECT_FALSE(Etoile(p.ParamToValue(204))) << p.ParamToValue(204);
        EXPECT_FALSE(Etoile(p.ParamToValue(205))) << p.ParamToValue(205);
    }
}

// A matrix preset chosen by a MIDI program change (64 + its index) shows on
// the matrix preset face as the same preset chosen on the panel does: its
// name without "*", over a clean state as after one whose pins differ from
// the preset it ticked (the difference noted at the restore is dropped).
// Only the matrices come: a sequencer "*" of the state stays.
TEST(Viv3PetitsPresetsUsine, UnPresetDeMatriceParMidiMontreSonNomCommeAuPanneau) {
    const std::vector<unsigned char> base = EtatDeBase();
    ASSERT_EQ(base.size(), sizeof(ZoneChunk_3_0));
    constexpr int kMatrice = 1;  // the factory matrix preset "Diagonal"
    const struct {
        const char* sCas;
        stEcartsEtat x;
    } tEtats[] = {
        {"a clean state", {false, false, false}},
        {"a state with other pins", {false, true, false}},
        {"a state with other pins and rows", {false, true, true}},
        {"a state with other pins in program B, B current", {true, true, false}},
    };
    const struct {
        const char* sQuoi;
        std::function<void(CViv3&)> fChoisit;
    } tChoix[] = {
        {"MIDI program change",
         [](CViv3& p) {
             VstMidiEvent m = Midi(0, 0xC0, 64 + kMatrice, 0);
             VstEventsN<1> l{};
             l.numEvents = 1;
             l.events[0] = reinterpret_cast<VstEvent*>(&m);
             p.processEvents(l.Liste());
             std::vector<float> g(256), d(256);
             float* s[2] = {g.data(), d.data()};
             p.processReplacing(nullptr, s, 256);
             p.TicMinuterie();
         }},
        {"panel", [](CViv3& p) { p.ChangePresetMatrice(kMatrice); }},
    };
    for (const auto& c : tEtats) {
        for (const auto& x : tChoix) {
            SCOPED_TRACE(std::string(x.sQuoi) + " after " + c.sCas);
            CInstanceEssai inst;
            CViv3& p = *inst;
            char sNom[64] = {};
            p.RetourneNomPresetMatrice(sNom, kMatrice);
            ASSERT_STREQ(sNom, "Diagonal");
            std::vector<unsigned char> copie = EtatAvecEcarts(base, c.x);
            ASSERT_EQ(p.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
            ASSERT_NE(p.ProgrammeCourant().mParametres.iNumPresetMatrice, kMatrice);
            p.resume();
            x.fChoisit(p);
            EXPECT_EQ(p.ProgrammeCourant().mParametres.iNumPresetMatrice, kMatrice);
            EXPECT_EQ(p.ProgrammeCourant().mParametres.iModifieMatrice, 0);
            EXPECT_STREQ(p.ParamToValue(204), sNom);
            EXPECT_EQ(Etoile(p.ParamToValue(205)), c.x.bLignes) << p.ParamToValue(205);
        }
    }
}

// A whole program chosen by a MIDI program change (0..63) after a state
// whose pins and rows differ from the presets it ticked: the matrix and
// sequencer faces carry "*" as the program applied says (its own marks),
// the differences noted at the restore dropped with the program they were
// noted for.
TEST(Viv3PetitsPresetsUsine, UnProgrammeParMidiApresUnEtatMarqueSesFacesCommeIlLeDit) {
    const std::vector<unsigned char> base = EtatDeBase();
    ASSERT_EQ(base.size(), sizeof(ZoneChunk_3_0));
    int iPropres = 0;
    for (int iProgramme = 0; iProgramme < 6; ++iProgramme) {
        SCOPED_TRACE("program change " + std::to_string(iProgramme));
        CInstanceEssai inst;
        CViv3& p = *inst;
        std::vector<unsigned char> copie = EtatAvecEcarts(base, {false, true, true});
        ASSERT_EQ(p.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        ASSERT_TRUE(Etoile(p.ParamToValue(204)));
        ASSERT_TRUE(Etoile(p.ParamToValue(205)));
        p.resume();
        VstMidiEvent m = Midi(0, 0xC0, iProgramme, 0);
        VstEventsN<1> l{};
        l.numEvents = 1;
        l.events[0] = reinterpret_cast<VstEvent*>(&m);
        p.processEvents(l.Liste());
        std::vector<float> g(256), d(256);
        float* s[2] = {g.data(), d.data()};
        p.processReplacing(nullptr, s, 256);
        p.TicMinuterie();
        const std::string sMatrice = p.ParamToValue(204), sSequenceur = p.ParamToValue(205);
        const ParamProgramme_1_0_Old& a = p.ProgrammeCourant().mParametres;
        EXPECT_EQ(Etoile(sMatrice.c_str()), a.iModifieMatrice != 0) << sMatrice;
        EXPECT_EQ(Etoile(sSequenceur.c_str()), a.iModifieSequencer != 0) << sSequenceur;
        iPropres += a.iModifieMatrice == 0 || a.iModifieSequencer == 0 ? 1 : 0;
    }
    EXPECT_GT(iPropres, 0) << "a program that holds its ticked presets";
}
