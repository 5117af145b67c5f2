// The program face's "*" (control 208's text) against what the musician
// plays and types, with the recording panel attached and the panel's idle
// run as the editor runs it: the wheel and pitch bend are played, never an
// edit of the program; a name typed over its preset is one, until it is
// stored or typed back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

constexpr int kFaceNom = 208;
constexpr int kBouton = 13;  // a knob of the sound
constexpr int kMolette = 65, kPitchBend = 64;
constexpr int kSauvegarde = 199;

// The factory program of that name in the catalogue (-1: none).
int ProgrammeNomme(CViv3& p, const std::string& sNom) {
    for (const auto& [n, info] : p.Bibliotheque().Catalogue().mCatalogue)
        if (info.iUsine == 1 && sNom == info.sNomPreset) return n;
    return -1;
}

// An instance playing a factory program loaded as from the browser, the
// recording panel attached, processing running.
class FaceModifiee : public ::testing::Test {
protected:
    void Charge(const std::string& sNom) {
        p->AttacheEditeur(&panneau);
        p->resume();
        const int n = ProgrammeNomme(*p, sNom);
        ASSERT_GE(n, 0) << sNom;
        ASSERT_EQ(p->Bibliotheque().LecturePreset(n), 0);
        Blocs(60);  // the program-change fade
        Idle();
        ASSERT_EQ(Face(), sNom);
    }
    void Blocs(int n) {
        std::vector<float> g(512), d(512);
        float* s[2] = {g.data(), d.data()};
        for (int i = 0; i < n; ++i) p->processReplacing(nullptr, s, 512);
    }
    void Midi3(int iStatut, int d1, int d2) {
        VstMidiEvent m = Midi(0, iStatut, d1, d2);
        VstEventsN<1> l{};
        l.numEvents = 1;
        l.events[0] = reinterpret_cast<VstEvent*>(&m);
        p->processEvents(l.Liste());
        Blocs(2);
    }
    // The host's timer tick and the panel's idle.
    void Idle() {
        p->TicMinuterie();
        p->IdleFunction();
    }
    std::string Face() { return p->ParamToValue(kFaceNom); }
    void Tape(const char* sNom) {
        std::string s = sNom;
        p->ChangeNomPreset(s.data());
    }

    CInstanceEssai inst;
    CViv3* p = inst.get();
    CEditeurEnregistreur panneau;
};

}  // namespace

// The wheel and pitch bend, from the MIDI stream or the panel's own wheel
// and bend knobs, moved to their ends and back: stored in the program, no
// "*" at any point (read at once and after the idle). Wheel or bend held
// there, a knob of the sound still marks it, and put back clears it.
TEST_F(FaceModifiee, LaMoletteEtLePitchBendNeMarquentJamais) {
    const struct {
        const char* sQuoi;
        int iIndex;
        std::function<void(int)> fJoue;  // 0 rest, 1 far end, 2 near end
        float tStocke[3];                // the value stored then
    } tCas[] = {
        {"MIDI wheel (CC1)", kMolette,
         [&](int k) { Midi3(0xB0, 1, k == 1 ? 127 : 0); },
         {0.0f, 1.0f, 0.0f}},
        {"MIDI pitch bend", kPitchBend,
         [&](int k) {
             const int v = k == 0 ? 8192 : (k == 1 ? 16383 : 0);
             Midi3(0xE0, v & 0x7F, v >> 7);
         },
         {0.5f, 16383.0f / 16384.0f, 0.0f}},
        {"the panel's wheel", kMolette,
         [&](int k) { p->setParameterAutomated(kMolette, k == 1 ? 1.0f : 0.0f); },
         {0.0f, 1.0f, 0.0f}},
        {"the panel's pitch bend", kPitchBend,
         [&](int k) { p->setParameterAutomated(kPitchBend, k == 0 ? 0.5f : (k == 1 ? 1.0f : 0.0f)); },
         {0.5f, 1.0f, 0.0f}},
    };
    Charge("Cross Lead");
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        for (int k : {1, 2, 0, 1}) {
            c.fJoue(k);
            EXPECT_EQ(p->getParameter(c.iIndex), c.tStocke[k]) << "stored in the program, position " << k;
            EXPECT_EQ(Face(), "Cross Lead") << "at once, position " << k;
            Idle();
            EXPECT_EQ(Face(), "Cross Lead") << "after the idle, position " << k;
        }
        const float fAvant = p->getParameter(kBouton);
        p->setParameterAutomated(kBouton, fAvant < 0.5f ? 0.75f : 0.25f);
        EXPECT_EQ(Face(), "Cross Lead*") << "a knob moved, at once";
        Idle();
        EXPECT_EQ(Face(), "Cross Lead*") << "a knob moved, after the idle";
        p->setParameterAutomated(kBouton, fAvant);
        Idle();
        EXPECT_EQ(Face(), "Cross Lead") << "the knob put back";
        c.fJoue(0);
        Idle();
    }
}

// A name typed over a stored user preset shows "*" at once (the preset
// menu still ticks the stored one); typed back to the stored name the "*"
// goes, as a knob moved back; Save stores the name and clears it. A name
// typed over a factory preset shows "*" too; a knob edit under a name typed
// back keeps its own "*".
TEST_F(FaceModifiee, UnNomTapeSurUnPresetMarqueJusquALaSauvegarde) {
    Charge("Cross Lead");
    Tape("Zork Bass");
    EXPECT_EQ(Face(), "Zork Bass*") << "typed over the factory preset";
    p->NouveauPreset(0);
    Blocs(60);
    Idle();
    ASSERT_EQ(p->RetourneUsineCourant(), 0);
    ASSERT_EQ(Face(), "Zork Bass") << "stored as a user preset";
    const int iNumero = p->ProgrammeCourant().mInfo.iNumeroPreset;
    auto stocke = [&] { return std::string(p->Bibliotheque().Catalogue().mCatalogue[iNumero].sNomPreset); };

    const struct {
        const char* sQuoi;
        std::function<void()> fApres;  // after "Zork Lead" is typed
        const char* sFace;             // then, after the idle
        const char* sStocke;           // the stored preset's name then
    } tCas[] = {
        {"typed back", [&] { Tape("Zork Bass"); }, "Zork Bass", "Zork Bass"},
        {"a knob moved, typed back",
         [&] {
             p->setParameterAutomated(kBouton, p->getParameter(kBouton) < 0.5f ? 0.75f : 0.25f);
             Tape("Zork Bass");
         },
         "Zork Bass*", "Zork Bass"},
        {"Save",
         [&] {
             p->setParameterAutomated(kSauvegarde, 1.0f);
             p->setParameterAutomated(kSauvegarde, 0.0f);
         },
         "Zork Lead", "Zork Lead"},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        panneau.Efface();
        Tape("Zork Lead");
        EXPECT_EQ(Face(), "Zork Lead*") << "at once";
        EXPECT_FALSE(panneau.Controle(kFaceNom).empty()) << "the face told";
        Idle();
        EXPECT_EQ(Face(), "Zork Lead*") << "after the idle";
        EXPECT_GE(p->RetournePresetCourant(), 0) << "the menu ticks the program's preset";
        EXPECT_EQ(stocke(), "Zork Bass") << "as stored";
        c.fApres();
        Idle();
        EXPECT_EQ(Face(), c.sFace);
        EXPECT_EQ(p->ProgrammeCourant().mInfo.iNumeroPreset, iNumero);
        EXPECT_GE(p->RetournePresetCourant(), 0);
        EXPECT_EQ(stocke(), c.sStocke);
    }
}

// A program loaded again after a knob edit the panel's idle compared (its
// "*" shown): from the browser, or by a MIDI program change to its place.
// The load cleared the mark and the face shows none at once, before any
// idle compares again, although the program's preset number, stamp and
// revision are those the comparison saw; the next idle agrees, and a knob
// moved after the load shows "*" at once.
TEST_F(FaceModifiee, UnPresetChargeDeNouveauMontreSaMarqueAussitot) {
    const struct {
        const char* sQuoi;
        std::function<void()> fCharge;
    } tCas[] = {
        {"from the browser",
         [&] {
             ASSERT_EQ(p->Bibliotheque().LecturePreset(ProgrammeNomme(*p, "Cross Lead")), 0);
             Blocs(60);
         }},
        {"by a MIDI program change",
         [&] {
             Midi3(0xC0, 1, 0);
             Blocs(60);
         }},
    };
    Charge("Cross Lead");
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        c.fCharge();
        Idle();
        const std::string sNom = Face();
        ASSERT_FALSE(sNom.empty());
        ASSERT_NE(sNom.back(), '*') << sNom;
        const int iNumero = p->ProgrammeCourant().mInfo.iNumeroPreset;
        const int iRevision = p->ProgrammeCourant().mParametres.iRevision;
        const float fAvant = p->getParameter(kBouton);
        p->setParameterAutomated(kBouton, fAvant < 0.5f ? 0.75f : 0.25f);
        Idle();
        ASSERT_EQ(Face(), sNom + "*") << "the knob's edit compared";
        c.fCharge();
        ASSERT_EQ(p->ProgrammeCourant().mInfo.iNumeroPreset, iNumero) << "the same preset";
        ASSERT_EQ(p->ProgrammeCourant().mParametres.iRevision, iRevision);
        ASSERT_EQ(p->getParameter(kBouton), fAvant) << "its value back";
        EXPECT_EQ(Face(), sNom) << "at once, before the idle";
        Idle();
        EXPECT_EQ(Face(), sNom) << "after the idle";
        p->setParameterAutomated(kBouton, fAvant < 0.5f ? 0.75f : 0.25f);
        EXPECT_EQ(Face(), sNom + "*") << "a knob moved after the load, at once";
        p->setParameterAutomated(kBouton, fAvant);
        Idle();
        EXPECT_EQ(Face(), sNom) << "put back";
    }
}

// A knob edit compared by the idle, then Save over the user preset: the
// face takes the store's result and shows no "*" at once, before any idle
// (the store counted as the loads are), and none after it.
TEST_F(FaceModifiee, UneSauvegardeMontreSaMarqueAussitot) {
    Charge("Cross Lead");
    p->NouveauPreset(0);
    Blocs(60);
    Idle();
    ASSERT_EQ(p->RetourneUsineCourant(), 0);
    ASSERT_EQ(Face(), "Cross Lead") << "stored as a user preset";
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        p->setParameterAutomated(kBouton, p->getParameter(kBouton) < 0.5f ? 0.75f : 0.25f);
        Idle();
        ASSERT_EQ(Face(), "Cross Lead*") << "the knob's edit compared";
        p->setParameterAutomated(kSauvegarde, 1.0f);
        p->setParameterAutomated(kSauvegarde, 0.0f);
        EXPECT_EQ(Face(), "Cross Lead") << "at once, before the idle";
        Idle();
        EXPECT_EQ(Face(), "Cross Lead") << "after the idle";
    }
}

// Programs A and B on the same user preset, B compared last by the idle.
// A host value (no edit mark) changes A, which is saved: B, which held the
// preset as stored before, follows that store and differs from what is
// written now. Switched back to B, its face shows "*" at once, before any
// idle compares it again: the store that B followed counts for it too.
TEST_F(FaceModifiee, LAutreProgrammeQuiSuitUneSauvegardeMontreSaMarque) {
    constexpr int kSelecteurAB = 178;
    Charge("Cross Lead");
    p->NouveauPreset(0);
    Blocs(60);
    Idle();
    const int n = p->ProgrammeCourant().mInfo.iNumeroPreset;
    ASSERT_EQ(p->RetourneUsineCourant(), 0);
    p->setParameterAutomated(kSelecteurAB, 1.0f);
    Blocs(60);
    ASSERT_EQ(p->Bibliotheque().LecturePreset(n), 0);
    Blocs(60);
    Idle();
    ASSERT_EQ(Face(), "Cross Lead") << "B on the same preset, compared";
    p->setParameterAutomated(kSelecteurAB, 0.0f);
    Blocs(60);
    ASSERT_EQ(Face(), "Cross Lead") << "A";
    p->setParameter(kBouton, p->getParameter(kBouton) < 0.5f ? 0.75f : 0.25f);
    p->setParameterAutomated(kSauvegarde, 1.0f);
    p->setParameterAutomated(kSauvegarde, 0.0f);
    ASSERT_EQ(p->ProgrammeCourant().mInfo.iNumeroPreset, n) << "A stored over its preset";
    EXPECT_EQ(Face(), "Cross Lead") << "A as stored";
    p->setParameterAutomated(kSelecteurAB, 1.0f);
    Blocs(60);
    EXPECT_EQ(Face(), "Cross Lead*") << "B, at once";
    Idle();
    EXPECT_EQ(Face(), "Cross Lead*") << "B, after the idle";
}
