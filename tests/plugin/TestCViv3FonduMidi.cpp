// A MIDI program change under a sounding chord fades the old program out
// over half a second and applies the new one at the fade's bottom. What the
// host and the panel do meanwhile: the host suspends within the fade and
// edits (setProgram, setChunk, a preset chosen in the browser, the A/B
// switch) before it resumes; the host stops calling process (a pause) while
// the panel edits; the A/B switch and its Copy button. Every edit lands once,
// is never lost to the change's own program, and what the panel shows is
// what a click acts on.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "PreparationEdition.h"
#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CFonduProgramme.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

constexpr float kFe = 44100.0f;
constexpr int kBloc = 441;
// The fade-out: half a second, 50 blocks.
constexpr int kBlocsFondu = 50;
constexpr int kNote = 2 * 6615;  // 300 ms of the note after the resume
// "Cross Lead" is at position 0 of the browser sorted "All".
constexpr int kPositionCrossLead = 0;
// The MIDI program change's number: a preset other than the start-up
// program and "Cross Lead" in the first group of the browser sorted "All".
constexpr int kProgrammeMidi = 5;

enum class eEdition { Programme, Etat, Panneau, AB };

const char* Nom(eEdition e) {
    constexpr const char* t[] = {"setProgram", "setChunk", "panel preset choice", "A/B switch"};
    return t[static_cast<int>(e)];
}

CInstanceEssai::stReglages Reglages() {
    gNiveauHote.store(2);
    CInstanceEssai::stReglages r;
    r.hote = &HoteAuNiveau;
    r.bTic = true;
    return r;
}

std::vector<float> Rends(CViv3& p, int n, std::vector<VstMidiEvent> ev = {}) {
    stRenduCanaux r = RendsEnBlocs(p, n, kBloc, std::move(ev));
    r.g.insert(r.g.end(), r.d.begin(), r.d.end());
    return r.g;
}

std::vector<unsigned char> Etat(CViv3& p) {
    void* pDonnees = nullptr;
    const VstInt32 n = p.getChunk(&pDonnees, false);
    const unsigned char* o = static_cast<const unsigned char*>(pDonnees);
    return std::vector<unsigned char>(o, o + n);
}

std::vector<unsigned char> EtatCrossLead() {
    CInstanceEssai p = InstancePrete();
    p->Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);  // "All"
    p->ChangeGroupePreset(0, 0, kPositionCrossLead);
    return Etat(*p);
}

// The instance at 44.1 kHz, the browser sorted "All"; for the A/B switch,
// "Cross Lead" in program B (A selected again). Processing then runs.
void Prepare(CViv3& p, eEdition e) { PrepareEdition(p, e == eEdition::AB, kFe, kBloc, kPositionCrossLead); }

// The edit, as the host and the panel make it: the host through the VST
// entry, the panel through the editor-facing interface.
void Edite(CViv3& p, eEdition e, std::vector<unsigned char> etat) {
    AEffect* a = p.getAeffect();
    CViv3Fonctions& f = p;
    switch (e) {
        case eEdition::Programme: a->dispatcher(a, effSetProgram, 0, 1, nullptr, 0.0f); break;
        case eEdition::Etat:
            a->dispatcher(a, effSetChunk, 0, static_cast<VstIntPtr>(etat.size()), etat.data(), 0.0f);
            break;
        case eEdition::Panneau: f.ChangeGroupePreset(0, 0, kPositionCrossLead); break;
        case eEdition::AB: f.setParameterAutomated(CViv3::kParamBoutonB, 1.0f); break;
    }
}

void Suspend(CViv3& p, bool bEnMarche) {
    AEffect* a = p.getAeffect();
    a->dispatcher(a, effMainsChanged, 0, bEnMarche ? 1 : 0, nullptr, 0.0f);
}

// The MIDI program change 200 samples into a block, from the first group of
// the browser sorted "All" (the bank select before it).
std::vector<VstMidiEvent> ChangementMidi() {
    return {Midi(200, 0xB0, 0, 0), Midi(200, 0xC0, kProgrammeMidi, 0)};
}

std::vector<VstMidiEvent> Accord() {
    return {Midi(0, 0x90, 57, 100), Midi(0, 0x90, 60, 100), Midi(0, 0x90, 64, 100)};
}

// What plays after the resume: a note struck in the first block.
std::vector<float> NoteApresReprise(CViv3& p) { return Rends(p, kNote, {Midi(0, 0x90, 62, 100)}); }

// The case: a chord, a MIDI program change 200 samples into the same block
// (the chord sounds: it fades), iBlocs blocks of the fade, the host's
// suspend, the edit, the resume, a note.
std::vector<float> PendantLeFondu(eEdition e, int iBlocs, const std::vector<unsigned char>& etat) {
    return DansUnProcessus([&] {
        CInstanceEssai p(Reglages());
        Prepare(*p, e);
        std::vector<VstMidiEvent> ev = Accord();
        for (const VstMidiEvent& m : ChangementMidi()) ev.push_back(m);
        Rends(*p, iBlocs * kBloc, ev);
        if (!p->Fondu().Actif()) return std::vector<float>();  // the fade must be running
        Suspend(*p, false);
        Edite(*p, e, etat);
        Suspend(*p, true);
        return NoteApresReprise(*p);
    });
}

// The same edit made over silence: no chord, the MIDI program change (if
// bMidi) applied at its sample with no fade. What the new program plays.
std::vector<float> SurLeSilence(eEdition e, int iBlocs, const std::vector<unsigned char>& etat, bool bMidi) {
    return DansUnProcessus([&] {
        CInstanceEssai p(Reglages());
        Prepare(*p, e);
        std::vector<VstMidiEvent> ev;
        if (bMidi) ev = ChangementMidi();
        Rends(*p, iBlocs * kBloc, ev);
        Suspend(*p, false);
        Edite(*p, e, etat);
        Suspend(*p, true);
        return NoteApresReprise(*p);
    });
}

}  // namespace

// The host suspends 1, 5 and 43 blocks into the fade and edits before it
// resumes: each call returns (the fade is abandoned: nothing plays while
// suspended), and the note after the resume plays the program the edit
// made, to the bit as the same edit made after the same change over
// silence: "Cross Lead" for a state, a preset or the A/B switch (never the
// MIDI change's program over it), and the MIDI change's own program for
// setProgram (which re-applies the program that is current: the change's
// is in the block already).
TEST(Viv3FonduMidi, EditionSuspenduePendantLeFonduJoueLeNouveauProgramme) {
    const std::vector<unsigned char> etat = EtatCrossLead();
    for (int iBlocs : {1, 5, 43}) {
        const std::vector<float> midi = PendantLeFondu(eEdition::Programme, iBlocs, etat);
        for (eEdition e : {eEdition::Programme, eEdition::Etat, eEdition::Panneau, eEdition::AB}) {
            SCOPED_TRACE(std::string(Nom(e)) + ", suspended " + std::to_string(iBlocs) + " blocks into the fade");
            const std::vector<float> r = e == eEdition::Programme ? midi : PendantLeFondu(e, iBlocs, etat);
            ASSERT_EQ(r.size(), 2u * kNote) << "the instance went down or the fade did not run";
            EXPECT_GT(mesures::Crete(r), 0.05) << "the note sounds at once";
            EXPECT_EQ(r, SurLeSilence(e, iBlocs, etat, true)) << "the edit's program";
            if (e == eEdition::Programme) {
                EXPECT_NE(r, SurLeSilence(e, iBlocs, etat, false)) << "not the program before the change";
            } else {
                EXPECT_NE(r, midi) << "not the MIDI change's program over the edit";
            }
        }
    }
}

// The host stops calling process while a MIDI program change fades (a
// pause, not a suspend): getParameter and the panel show the program that
// comes at once, a knob dragged in the panel edits it, and the edit is
// still there, in the block and in the engine, once audio returns and the
// fade's bottom applies the program. The render with the pause is the
// render without it.
TEST(Viv3FonduMidi, EditionDuPanneauPendantUnePauseDuFonduGardee) {
    // The values the MIDI change's program holds.
    std::vector<float> tMidi;
    {
        CInstanceEssai p(Reglages());
        Prepare(*p, eEdition::Etat);
        std::vector<float> tAvant;
        for (int i = 0; i <= CViv3::kDernierIndexMoteur; ++i) tAvant.push_back(p->getParameter(i));
        Rends(*p, kBloc, ChangementMidi());
        for (int i = 0; i <= CViv3::kDernierIndexMoteur; ++i) tMidi.push_back(p->getParameter(i));
        ASSERT_NE(tMidi, tAvant) << "the change loads another program";
    }
    const float fGlisse = tMidi[LEVEL_SAW_OSCILLATEUR1] < 0.5f ? 0.83f : 0.17f;
    auto rendu = [&](bool bPause) {
        return DansUnProcessus([&] {
            CInstanceEssai p(Reglages());
            Prepare(*p, eEdition::Etat);
            CEditeurEnregistreur panneau;
            p->AttacheEditeur(&panneau);
            std::vector<VstMidiEvent> ev = Accord();
            for (const VstMidiEvent& m : ChangementMidi()) ev.push_back(m);
            std::vector<float> r = Rends(*p, 5 * kBloc, ev);
            if (!p->Fondu().Actif()) return std::vector<float>();
            // The pause: the panel's idles, no process call.
            if (bPause) {
                panneau.Efface();
                p->IdleFunction();
                for (int i = 0; i <= CViv3::kDernierIndexMoteur; ++i) {
                    if (i == SELECT_AB || (i >= SEQ_VALUE_A && i <= SEQ_VALUE_F)) continue;
                    EXPECT_EQ(p->getParameter(i), tMidi[static_cast<std::size_t>(i)]) << "getParameter(" << i << ")";
                }
                const std::vector<float> saw = panneau.Controle(LEVEL_SAW_OSCILLATEUR1);
                EXPECT_FALSE(saw.empty()) << "the panel is shown the program that comes";
                if (!saw.empty()) {
                    EXPECT_EQ(saw.back(), tMidi[LEVEL_SAW_OSCILLATEUR1]);
                }
            }
            CFonctionsVST& f = *p;
            f.setParameterAutomated(LEVEL_SAW_OSCILLATEUR1, fGlisse);
            EXPECT_FLOAT_EQ(p->getParameter(LEVEL_SAW_OSCILLATEUR1), fGlisse);
            // Audio returns: past the fade's bottom and its fade-in.
            const std::vector<float> s = Rends(*p, (2 * kBlocsFondu + 10) * kBloc);
            EXPECT_FALSE(p->Fondu().Actif());
            EXPECT_FLOAT_EQ(p->getParameter(LEVEL_SAW_OSCILLATEUR1), fGlisse) << "the edit is kept";
            EXPECT_EQ(p->getParameter(WIDTH_OSCILLATEUR2), tMidi[WIDTH_OSCILLATEUR2]);
            p->AttacheEditeur(nullptr);
            r.insert(r.end(), s.begin(), s.end());
            // What plays now: a note of the program with the edit.
            const std::vector<float> n = NoteApresReprise(*p);
            r.insert(r.end(), n.begin(), n.end());
            return r;
        });
    };
    const std::vector<float> avecPause = rendu(true);
    ASSERT_FALSE(avecPause.empty());
    EXPECT_EQ(avecPause, rendu(false)) << "a pause changes nothing of what plays";
    // The same program with the same edit, set over silence: the edit is in
    // the engine, not only in the block.
    const std::vector<float> reference = DansUnProcessus([&] {
        CInstanceEssai p(Reglages());
        Prepare(*p, eEdition::Etat);
        Rends(*p, kBloc, ChangementMidi());
        CFonctionsVST& f = *p;
        f.setParameterAutomated(LEVEL_SAW_OSCILLATEUR1, fGlisse);
        Rends(*p, kBloc);
        return NoteApresReprise(*p);
    });
    ASSERT_EQ(reference.size(), 2u * kNote);
    const std::vector<float> fin(avecPause.end() - 2 * kNote, avecPause.end());
    EXPECT_NEAR(mesures::EcartDb(fin, reference), 0.0, 0.5) << "the edited program's level";
}

// The A/B switch and its Copy button, with audio running, paused (resumed,
// no process call since) and suspended: A = the start-up program, B =
// "Cross Lead". A click on B lights B alone and turns Copy to "B>A" at
// once, before any block; Copy then writes B over A, never A over B.
TEST(Viv3FonduMidi, InterrupteurABEtCopieMontrentCeQuUnClicFait) {
    enum class eAudio { EnMarche, Pause, Suspendu };
    for (eAudio a : {eAudio::EnMarche, eAudio::Pause, eAudio::Suspendu}) {
        SCOPED_TRACE(a == eAudio::EnMarche ? "audio running" : (a == eAudio::Pause ? "paused" : "suspended"));
        CInstanceEssai p(Reglages());
        Prepare(*p, eEdition::AB);
        if (a != eAudio::EnMarche) p->suspend();
        if (a == eAudio::Pause) p->resume();
        CEditeurEnregistreur panneau;
        p->AttacheEditeur(&panneau);
        CFonctionsVST& f = *p;
        char sNomA[64] = {};
        p->getProgramName(sNomA);
        f.setParameterAutomated(CViv3::kParamBoutonB, 1.0f);
        // What the panel was told, before any block.
        const std::vector<float> tA = panneau.Controle(CViv3::kParamBoutonA);
        const std::vector<float> tB = panneau.Controle(CViv3::kParamBoutonB);
        ASSERT_FALSE(tA.empty());
        ASSERT_FALSE(tB.empty());
        EXPECT_EQ(tA.back(), 0.0f) << "A unlit";
        EXPECT_EQ(tB.back(), 1.0f) << "B lit";
        int iCopie = -1;
        for (const CEditeurEnregistreur::stAppel& c : panneau.Appels("Type"))
            if (c.a == CViv3::kTagCopieAB) iCopie = c.b;
        EXPECT_EQ(iCopie, 1) << "Copy reads B>A";
        // Copy: B (Cross Lead) over A.
        f.setParameterAutomated(CViv3::kTagCopieAB, 1.0f);
        f.setParameterAutomated(CViv3::kTagCopieAB, 0.0f);
        const ZoneChunk_3_0& z = *p->Chunk();
        EXPECT_EQ(std::string(z.mProgrammeA.mInfo.sNomPreset), "Cross Lead") << "B copied over A";
        EXPECT_EQ(std::string(z.mProgrammeB.mInfo.sNomPreset), "Cross Lead") << "B kept";
        if (a != eAudio::EnMarche) p->resume();
        Rends(*p, (kBlocsFondu + 60) * kBloc);
        char sNom[64] = {};
        p->getProgramName(sNom);
        EXPECT_NE(std::string(sNom), std::string(sNomA)) << "B plays";
        p->AttacheEditeur(nullptr);
    }
}

// setChunk converts into a block of its own made with the instance: no
// allocation of a block between the reset of the live block and the
// conversion.
TEST(Viv3FonduMidi, SetChunkNAlloueAucunBloc) {
    const std::vector<unsigned char> etat = EtatCrossLead();
    CInstanceEssai p(Reglages());
    std::vector<unsigned char> c = etat;
    CCompteurAllocations compte(sizeof(ZoneChunk_3_0));
    EXPECT_EQ(p->setChunk(c.data(), static_cast<VstInt32>(c.size()), false), 0);
    EXPECT_EQ(compte.NombreDeLaTaille(), 0u);
    char s[64] = {};
    p->getProgramName(s);
    EXPECT_EQ(std::string(s), "Cross Lead");
}
