// The parameter dispatch of the plug-in object: the store step and its
// special cases, modified marks, the host report, the editor step and the
// edit marks, getParameter's specials, and the reads that never change state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/CompteurAllocations.h"
#include "support/plugin/CEditeurEnregistreur.h"
#include "support/Mesures.h"

namespace {

using stAppel = CEditeurEnregistreur::stAppel;

// The host's automate requests, with the value getParameter answered when
// the request arrived.
struct stAutomate {
    int iIndex;
    float fValeur, fLuAuMoment;
};
std::vector<stAutomate> gAutomates;

VstIntPtr HoteEnregistreur(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    if (opcode == audioMasterAutomate) {
        AudioEffect* p = AudioEffect::DepuisAEffect(e);
        gAutomates.push_back({index, opt, p != nullptr ? p->getParameter(index) : -99.0f});
    }
    return 0;
}

CInstanceEssai Instance(audioMasterCallback h = nullptr) { return InstancePrete(h); }

ParamProgramme_3_0& ProgA(CViv3& p) { return p.Chunk()->mProgrammeA; }
ParamProgramme_3_0& ProgB(CViv3& p) { return p.Chunk()->mProgrammeB; }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

// Changes from the host never mark the program; the user's own edits do,
// except the pitch bend, the triggers and the global options; the mark is
// told to control 208 once.
TEST(Viv3Dispatch, MarqueModifieSelonLOrigine) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    ParamProgramme_1_0_Old& m = ProgA(*p).mParametres;
    m.iModifie = m.iModifieAffiche = 0;
    p->setParameter(5, 0.3f);
    EXPECT_EQ(m.iModifie, 0);
    EXPECT_TRUE(e.Controle(208).empty());
    p->setParameterAutomated(5, 0.3f);
    EXPECT_EQ(m.iModifie, 1);
    EXPECT_EQ(e.Controle(208).size(), 1u);
    p->setParameterAutomated(5, 0.4f);
    EXPECT_EQ(e.Controle(208).size(), 1u) << "a second change tells nothing more";

    struct {
        int iIndex;
        int iMarque;
    } const cas[] = {{0, 1},   {64, 0},  {65, 1},  {100, 1}, {136, 0}, {139, 0}, {152, 1}, {153, 0},
                     {166, 1}, {177, 1}, {178, 0}, {180, 0}, {189, 0}, {190, 1}, {191, 1}, {192, 0},
                     {250, 0}, {290, 0}, {-1, 0}};
    for (const auto& c : cas) {
        m.iModifie = 0;
        // Values that keep program A current (178 and 250 choose A with them).
        const float v = c.iIndex == 250 ? 0.75f : 0.25f;
        p->setParameterAutomated(c.iIndex, v);
        EXPECT_EQ(m.iModifie, c.iMarque) << "index " << c.iIndex;
        ASSERT_EQ(p->Chunk()->fSelecteurAB, 0.0f);
    }
}

// The pitch tracker's band stays in order by frequency: the other end
// follows, and the panel is told both.
TEST(Viv3Dispatch, BandeDuSuiveurDeHauteurOrdonnee) {
    using C = CConversionsParametres;
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->setParameter(69, 0.1f);
    p->setParameter(70, 0.5f);
    // 69 above 70: 70 raised to the same frequency.
    p->setParameter(69, 0.8f);
    EXPECT_EQ(p->getParameter(69), 0.8f);
    EXPECT_NEAR(C::ParamVersFreqVoisement(p->getParameter(70)), C::ParamVersFreqVoisement(0.8f), 1e-3);
    ASSERT_FALSE(e.Controle(70).empty());
    EXPECT_EQ(e.Controle(70).back(), p->getParameter(70));
    EXPECT_EQ(e.Controle(69).back(), 0.8f);
    // 70 below 69: 69 lowered.
    p->setParameter(70, 0.2f);
    EXPECT_EQ(p->getParameter(70), 0.2f);
    EXPECT_NEAR(C::ParamVersFreqVoisement(p->getParameter(69)), C::ParamVersFreqVoisement(0.2f), 1e-3);
    EXPECT_EQ(e.Controle(69).back(), p->getParameter(69));
    // Within the band nothing else moves.
    p->setParameter(69, 0.1f);
    EXPECT_EQ(p->getParameter(70), 0.2f);
}

TEST(Viv3Dispatch, CoucheDuSequenceurQuantifiee) {
    auto p = Instance();
    struct {
        float v, attendu;
    } const cas[] = {{0.0f, 1.0f / 6.0f}, {0.33f, 1.0f / 6.0f}, {0.4f, 0.5f}, {0.66f, 0.5f},
                     {0.7f, 5.0f / 6.0f}, {1.0f, 5.0f / 6.0f}, {-3.0f, 1.0f / 6.0f}};
    for (const auto& c : cas) {
        p->setParameter(129, c.v);
        EXPECT_EQ(p->getParameter(129), c.attendu) << c.v;
    }
}

// A sequencer value is written at the engine's current step of its row and as
// its last value, never while a program is being loaded.
TEST(Viv3Dispatch, ValeursDuSequenceurAuPasCourant) {
    auto p = Instance();
    const int s = p->Moteur().GetSeqCompteur(0);
    ASSERT_GE(s, 0);
    const int rangees[6] = {0, 1, 3, 4, 6, 7};
    for (int k = 0; k < 6; ++k) {
        ParamProgramme_1_0_Old& m = ProgA(*p).mParametres;
        const float avant = m.fSequenceur[rangees[k]][s];
        const float dernier = m.fDernieresValeurs[k];
        p->SetChargementProgramme(1);
        p->setParameter(140 + k, 0.123f);
        EXPECT_EQ(m.fSequenceur[rangees[k]][s], avant);
        EXPECT_EQ(m.fDernieresValeurs[k], dernier);
        p->SetChargementProgramme(0);
        p->setParameter(140 + k, 0.125f + 0.1f * static_cast<float>(k));
        EXPECT_EQ(m.fSequenceur[rangees[k]][s], 0.125f + 0.1f * static_cast<float>(k));
        EXPECT_EQ(p->getParameter(140 + k), 0.125f + 0.1f * static_cast<float>(k));
    }
}

// The selector, buttons A and B; a call that switches to B still works on A
// (its edit marks are A's); 250/251 read back the selector.
TEST(Viv3Dispatch, SelecteurABEtBoutons) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    EXPECT_EQ(p->getParameter(250), 1.0f);
    EXPECT_EQ(p->getParameter(251), 0.0f);
    ProgA(*p).mParametres.iModifie = 1;
    ProgA(*p).mParametres.iModifieAffiche = 0;
    ProgB(*p).mParametres.iModifie = 1;
    ProgB(*p).mParametres.iModifieAffiche = 0;
    p->setParameter(178, 0.7f);
    EXPECT_EQ(p->getParameter(178), 1.0f);
    EXPECT_EQ(ProgA(*p).mParametres.iModifieAffiche, 1) << "the call's edit marks are program A's";
    EXPECT_EQ(ProgB(*p).mParametres.iModifieAffiche, 0);
    EXPECT_EQ(p->getParameter(250), 0.0f);
    EXPECT_EQ(p->getParameter(251), 1.0f);
    // The A/B display: the copy button's look and both buttons.
    EXPECT_EQ(e.Controle(250).back(), 0.0f);
    EXPECT_EQ(e.Controle(251).back(), 1.0f);
    struct {
        int iIndex;
        float v, selecteur;
    } const cas[] = {{250, 0.75f, 0.0f}, {250, 0.25f, 1.0f}, {251, 0.75f, 1.0f}, {251, 0.25f, 0.0f},
                     {178, 0.49f, 0.0f}, {178, 0.5f, 1.0f},  {178, kNaN, 1.0f}};
    for (const auto& c : cas) {
        p->setParameter(c.iIndex, c.v);
        EXPECT_EQ(p->Chunk()->fSelecteurAB, c.selecteur) << c.iIndex << " " << c.v;
    }
}

// Indices that store nothing read 0; the options read back; the option
// mirrors follow 184, 185 and 187.
TEST(Viv3Dispatch, LecturesEtOptions) {
    auto p = Instance();
    for (int i : {-1000, -10, -1, 136, 139, 152, 153, 160, 164, 165, 177, 192, 226, 233, 249, 252, 276, 278, 289,
                  291, 300, 100000}) {
        p->setParameter(i, 0.77f);
        EXPECT_EQ(p->getParameter(i), 0.0f) << i;
    }
    for (int i = 179; i <= 189; ++i) {
        p->setParameter(i, 2.0f);
        EXPECT_EQ(p->getParameter(i), 2.0f) << i;
    }
    p->setParameter(185, 1.0f);
    p->setParameter(187, 0.0f);
    p->setParameter(184, 0.0f);
    EXPECT_EQ(p->MiroirFreqAsBpm(), 1);
    EXPECT_EQ(p->MiroirOscAsFreq(), 0);
    EXPECT_EQ(p->GetGuiSuitPreset(), 0);
    p->setParameter(185, 0.2f);
    EXPECT_EQ(p->MiroirFreqAsBpm(), 0);
}

// 227..232 read the place of the current program's text in its field-value
// list (the list's size for a text it lacks) and copy an entry of the list
// into the current preset texts.
TEST(Viv3Dispatch, ListesDesChampsDInformation) {
    auto p = Instance();
    CBibliothequePresets& b = p->Bibliotheque();
    InfoPreset& info = p->ProgrammeCourant().mInfo;
    const struct {
        int iIndex;
        char* sProgramme;
        CBibliothequePresets::eTexteCourant iTexte;
        int iChamp;  // the field's grouping code
    } cas[] = {{227, info.sNomBanque, CBibliothequePresets::kTexteBanque, 0},
               {228, info.sNomAuteur, CBibliothequePresets::kTexteAuteur, 1},
               {229, info.sNomGenre, CBibliothequePresets::kTexteGenre, 5},
               {230, info.sNomType, CBibliothequePresets::kTexteType, 6},
               {231, info.sNomFeeling, CBibliothequePresets::kTexteFeeling, 4},
               {232, info.sNomProjet, CBibliothequePresets::kTexteProjet, 2}};
    for (const auto& c : cas) {
        // Preset 0's texts are entries of the catalogue's lists.
        const int n = b.RetourneNbrListeChamp(c.iChamp);
        const int iPlace = b.RetourneIndexListeChamp(c.iChamp, c.sProgramme);
        ASSERT_LT(iPlace, n) << c.iIndex;
        EXPECT_EQ(p->getParameter(c.iIndex), static_cast<float>(iPlace)) << c.iIndex;
        const std::string sAvant = c.sProgramme;
        std::strcpy(c.sProgramme, "Zz");
        EXPECT_EQ(p->getParameter(c.iIndex), static_cast<float>(n)) << c.iIndex << " absent: the list's size";
        b.ChangeNomBanque("x");
        b.ChangeNomAuteur("x");
        b.ChangeNomGenre("x");
        b.ChangeNomType("x");
        b.ChangeNomFeeling("x");
        b.ChangeNomProjet("x");
        p->setParameter(c.iIndex, static_cast<float>(n));
        EXPECT_STREQ(b.TexteCourant(c.iTexte), "x") << c.iIndex << " beyond the list: nothing copied";
        p->setParameter(c.iIndex, static_cast<float>(iPlace));
        EXPECT_EQ(std::string(b.TexteCourant(c.iTexte)), sAvant) << c.iIndex;
        // The program takes the chosen value too: the overlay ticks it again.
        EXPECT_EQ(p->getParameter(c.iIndex), static_cast<float>(iPlace)) << c.iIndex;
        EXPECT_EQ(std::string(c.sProgramme), sAvant) << c.iIndex;
    }
}

// Only the host's parameters are reported to it, once, after the whole
// dispatch ran (the value is already stored when the host hears of it).
TEST(Viv3Dispatch, AutomateSeulementPourLesParametresDeLHote) {
    gAutomates.clear();
    auto p = Instance(&HoteEnregistreur);
    gAutomates.clear();
    p->setParameterAutomated(20, 0.3f);
    p->setParameterAutomated(290, 0.5f);
    p->setParameterAutomated(152, 0.5f);
    p->setParameterAutomated(-1, 0.5f);
    p->setParameter(21, 0.6f);
    ASSERT_EQ(gAutomates.size(), 1u);
    EXPECT_EQ(gAutomates[0].iIndex, 20);
    EXPECT_EQ(gAutomates[0].fValeur, 0.3f);
    EXPECT_EQ(gAutomates[0].fLuAuMoment, 0.3f);
    p.Ferme();
    gAutomates.clear();
}

// Index 165 sent directly switches the sequencer's keyboard connection on
// and back (each a complete call) before its own steps; from the panel it
// does not (that is the command step's).
TEST(Viv3Dispatch, RangeesDuSequenceurBasculentLeClavier) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->setParameter(132, 0.8f);
    e.tAppels.clear();
    p->setParameter(165, 0.0f);
    EXPECT_EQ(p->getParameter(132), 0.8f);
    const std::vector<float> c132 = e.Controle(132);
    ASSERT_EQ(c132.size(), 2u);
    EXPECT_EQ(c132[0], 1.0f);
    EXPECT_EQ(c132[1], 0.8f);
    ASSERT_FALSE(e.tAppels.empty());
    EXPECT_EQ(e.tAppels.front().sOp, "Ctrl") << "the toggle comes first";
    EXPECT_EQ(e.tAppels.front().a, 132);
    EXPECT_EQ(e.Nombre("CourbeSeq"), 6);
    EXPECT_EQ(e.Nombre("TriggSeq"), 3);
    e.tAppels.clear();
    p->setParameterAutomated(165, 0.0f);
    EXPECT_TRUE(e.Controle(132).empty());
}

// What the panel is told for each kind of index.
TEST(Viv3Dispatch, EtapeEditeur) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    // The call's value or the stored value, to which control.
    struct {
        int iIndex;
        float v;
        int iTag;
        float attendu;
    } const cas[] = {
        {61, 0.3f, 263, 0.3f},   {62, 0.7f, 263, 0.7f},  {5, 0.3f, 5, 0.3f},     {129, 0.4f, 129, 0.5f},
        {137, 0.75f, 137, 0.75f}, {300, 0.4f, 300, 0.4f}, {-5, 0.2f, -5, 0.2f},  {226, 0.9f, 226, 0.9f},
    };
    for (const auto& c : cas) {
        e.tAppels.clear();
        p->setParameter(c.iIndex, c.v);
        ASSERT_FALSE(e.Controle(c.iTag).empty()) << c.iIndex;
        EXPECT_EQ(e.Controle(c.iTag).back(), c.attendu) << c.iIndex;
    }
    // Sustain times: six step times then the three controls.
    p->setParameter(89, 0.1f);
    p->setParameter(90, 0.2f);
    e.tAppels.clear();
    p->setParameter(91, 0.3f);
    ASSERT_EQ(e.Nombre("TempsStep"), 6);
    const float temps[6] = {1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f};
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(e.tAppels[static_cast<std::size_t>(d)].a, d);
        EXPECT_NEAR(e.tAppels[static_cast<std::size_t>(d)].v, temps[d], 1e-6);
    }
    EXPECT_EQ(e.Controle(89).back(), 0.1f);
    // Panel page: nothing while a modal page is up.
    e.tAppels.clear();
    e.iFenetre = 1;
    p->setParameter(166, 0.5f);
    EXPECT_TRUE(e.tAppels.empty());
    e.iFenetre = 0;
    p->setParameter(166, 0.5f);
    EXPECT_EQ(e.Nombre("Module"), 1);
    EXPECT_EQ(e.Controle(166).back(), 0.5f);
    // Sequencer zoom: 174 in its thirds chooses zoom 1, 2, 4 and the look 1, 2, 0.
    struct {
        float v;
        int zoom, type;
    } const zooms[] = {{0.1f, 1, 1}, {0.5f, 2, 2}, {0.9f, 4, 0}};
    for (const auto& z : zooms) {
        e.tAppels.clear();
        p->setParameter(174, z.v);
        int iZoom = -1, iType = -1;
        for (const stAppel& a : e.tAppels) {
            if (a.sOp == "Zoom") iZoom = a.a;
            if (a.sOp == "Type" && a.a == 173) iType = a.b;
        }
        EXPECT_EQ(iZoom, z.zoom) << z.v;
        EXPECT_EQ(iType, z.type) << z.v;
        EXPECT_EQ(e.Nombre("Courbe"), 6);
        EXPECT_EQ(e.Nombre("CourbeSeq"), 6);
    }
}

// The step count's three digits, each at (d + 0.5) / 10.
TEST(Viv3Dispatch, ChiffresDuNombreDePas) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        float n;
        int c, d, u;
    } const cas[] = {{16.0f, 0, 1, 6}, {128.0f, 1, 2, 8}, {2.0f, 0, 0, 2}, {64.0f, 0, 6, 4}};
    for (const auto& c : cas) {
        e.tAppels.clear();
        p->setParameter(131, CConversionsParametres::NbrClockVersParam(c.n));
        ASSERT_EQ(p->Moteur().GetSeqCompteur(1), static_cast<int>(c.n));
        EXPECT_NEAR(e.Controle(269).back(), (c.c + 0.5f) / 10.0f, 1e-6) << c.n;
        EXPECT_NEAR(e.Controle(268).back(), (c.d + 0.5f) / 10.0f, 1e-6) << c.n;
        EXPECT_NEAR(e.Controle(267).back(), (c.u + 0.5f) / 10.0f, 1e-6) << c.n;
        EXPECT_EQ(e.Nombre("CourbeSeq"), 6);
        for (const stAppel& a : e.tAppels)
            if (a.sOp == "CourbeSeq") {
                EXPECT_EQ(a.b, static_cast<int>(c.n));
            }
    }
}

// The matrix and sequencer marks are told with their menus; a change made
// without a panel is told by the first call made with one.
TEST(Viv3Dispatch, MarquesDEditionDifferees) {
    auto p = Instance();
    ParamProgramme_1_0_Old& m = ProgA(*p).mParametres;
    m.iModifieMatrice = 1;
    m.iModifieMatriceAffiche = 0;
    m.iModifieSequencer = 1;
    m.iModifieSequencerAffiche = 0;
    p->setParameter(5, 0.5f);
    EXPECT_EQ(m.iModifieMatriceAffiche, 0) << "no panel: no edit-mark step";
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->setParameter(5, 0.5f);
    EXPECT_EQ(m.iModifieMatriceAffiche, 1);
    EXPECT_EQ(m.iModifieSequencerAffiche, 1);
    EXPECT_EQ(e.Controle(204).size(), 1u);
    EXPECT_EQ(e.Controle(205).size(), 1u);
    EXPECT_EQ(e.Nombre("MenuMatrice"), 1);
    EXPECT_EQ(e.Nombre("MenuSequencer"), 1);
}

// getParameter(177) redraws the panel's keyboard from the engine's notes and
// answers 0; releasing the keyboard hold does the same.
TEST(Viv3Dispatch, ClavierDuPanneauRedessine) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    std::vector<float> g(441), d(441);
    float* s[2] = {g.data(), d.data()};
    for (int k = 0; k < 200; ++k) p->processReplacing(nullptr, s, 441);
    p->Moteur().TraitementNoteMidi(60, 1, 100);
    for (int k = 0; k < 10; ++k) p->processReplacing(nullptr, s, 441);
    e.tAppels.clear();
    EXPECT_EQ(p->getParameter(177), 0.0f);
    ASSERT_EQ(e.Nombre("Clavier"), 128);
    for (const stAppel& a : e.tAppels) EXPECT_EQ(a.v, a.a == 60 ? 1.0f : 0.0f) << a.a;
    e.tAppels.clear();
    p->setParameter(151, 0.0f);
    p->processReplacing(nullptr, s, 441);  // the engine step, on the audio thread
    EXPECT_EQ(e.Nombre("Clavier"), 128);
}

// The MIDI page's parameter and the parameter under the mouse are two
// members; 277 reads the controller of the MIDI page's parameter, -1 when
// none, and never an entry outside 0..151.
TEST(Viv3Dispatch, ControleurDuParametreDeLaPageMidi) {
    auto p = Instance();
    EXPECT_EQ(p->ParametreMidi(), -1);
    EXPECT_EQ(p->RetourneIndexEnCours(), -1);
    for (int i : {-1, -1000, 152, 290, 100000, 0, 151}) {
        p->SetParametreMidi(i);
        EXPECT_EQ(p->getParameter(277), -1.0f) << i;
        EXPECT_STREQ(p->ParamToValue(277), "None") << i;
        EXPECT_EQ(p->RetourneIndexEnCours(), -1);
    }
}

// Names, units and texts reach the panel through the shared buffer, and no
// read of any index, with any stored value, changes the stored state.
TEST(Viv3Dispatch, TextesNeChangentRien) {
    auto p = Instance();
    p->setParameter(185, 1.0f);  // rates snapped to beats per minute
    p->setParameter(187, 1.0f);
    p->setParameter(34, 0.4371f);
    p->setParameter(97, 0.613f);
    p->setParameter(0, 0.3311f);
    p->setParameter(88, 0.77f);
    p->setParameter(131, 0.41f);
    p->setParameter(92, kNaN);
    p->setParameter(175, 1e30f);
    p->setParameter(176, -kInf);
    std::vector<unsigned char> avant(sizeof(ZoneChunk_3_0));
    std::memcpy(avant.data(), p->Chunk(), avant.size());
    for (int i = -10; i <= 310; ++i) {
        p->ParamToValue(i);
        p->ParamName(i, 0);
        p->ParamName(i, 1);
        p->ParamToUnit(i);
        if (i != 177) p->getParameter(i);
        char s[AudioEffect::kTailleTamponTexte];
        p->dispatcher(effGetParamName, i, 0, s, 0.0f);
        p->dispatcher(effGetParamLabel, i, 0, s, 0.0f);
        p->dispatcher(effGetParamDisplay, i, 0, s, 0.0f);
        VstParameterProperties pr{};
        p->dispatcher(effGetParameterProperties, i, 0, &pr, 0.0f);
    }
    EXPECT_EQ(std::memcmp(avant.data(), p->Chunk(), avant.size()), 0);
    EXPECT_STREQ(p->ParamName(14, 0), "Filter Freq.");
    EXPECT_STREQ(p->ParamToUnit(14), "Hz");
    p->setParameter(107, 1.0f);
    EXPECT_STREQ(p->ParamToValue(107), "On");
}

// Every index from -10 to 310 with extreme and random values through the
// entries, the texts and the host requests, with and without a panel, then
// a render: no fault, finite audio.
TEST(Viv3Dispatch, FuzzIndicesEtValeurs) {
    auto p = Instance();
    CEditeurEnregistreur e;
    const float extremes[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 0.0f, 1.0f, 0.5f, -0.0f, 2.5f};
    unsigned graine = 12345u;
    auto hasard = [&graine] {
        graine = graine * 1664525u + 1013904223u;
        return static_cast<float>(graine >> 8) / 16777216.0f;
    };
    std::vector<float> g(441), d(441);
    float* s[2] = {g.data(), d.data()};
    p->Moteur().TraitementNoteMidi(60, 1, 100);
    for (int tour = 0; tour < 4; ++tour) {
        p->AttacheEditeur(tour % 2 == 0 ? nullptr : &e);
        for (int i = -10; i <= 310; ++i) {
            const float v = tour < 2 ? extremes[(i + 10 + tour) % 10] : hasard() * 1.2f - 0.1f;
            if ((i & 1) != 0)
                p->setParameter(i, v);
            else
                p->setParameterAutomated(i, v);
            p->getParameter(i);
            p->ParamToValue(i);
            p->ParamToUnit(i);
            p->ParamName(i, tour & 1);
            char t[AudioEffect::kTailleTamponTexte];
            p->dispatcher(effGetParamName, i, 0, t, 0.0f);
            VstParameterProperties pr{};
            p->dispatcher(effGetParameterProperties, i, 0, &pr, 0.0f);
            e.tAppels.clear();
        }
        p->processReplacing(nullptr, s, 441);
    }
    // The program restored to sane values, then a render.
    for (int i = 0; i <= 191; ++i) {
        float v = 0.0f;
        if (CTableParametres::ValeurDefaut(i, &v)) p->setParameter(i, v);
    }
    for (int k = 0; k < 100; ++k) {
        p->processReplacing(nullptr, s, 441);
        for (float x : g) ASSERT_TRUE(std::isfinite(x));
        for (float x : d) ASSERT_TRUE(std::isfinite(x));
    }
}

// Parameter changes made on the audio thread (pitch bend, modulation wheel,
// the tempo-synced groups, any sound parameter) allocate nothing.
TEST(Viv3Dispatch, AucuneAllocationDansLaDispatch) {
    auto p = Instance();
    CCompteurAllocations compteur;
    for (int k = 0; k < 10; ++k) {
        const float v = 0.1f * static_cast<float>(k);
        for (int i : {64, 65, 146, 135, 115, 116, 14, 0, 34, 88, 97, 131, 160, 165, 175, 176, 69, 129, 140})
            p->setParameter(i, v);
        for (int i = 0; i <= 191; ++i) p->setParameter(i, p->getParameter(i));
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}
