// The marks a race leaves: the modified mark ("*") and its shown copy, and
// the mark of typed texts, when an edit of another thread races a learned
// controller, the modulation wheel, a running sequence, a state the host
// loads or a MIDI program change. Each race ends as one of the serial
// orders (OrdreConcurrentEssai.h).

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "OrdreConcurrentEssai.h"
#include "RenduEssai.h"
#include "dsp/modules/CLfo.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CTourFace.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace ordre_concurrent;

// With a panel, which is shown the modified marks: a learned controller
// (which marks the program modified) racing each writer leaves the marks
// and their shown copies of one serial order.
class Viv3OrdreConcurrentPanneau : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentPanneau, UnControleurAppriContreUnEcrivainDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    // Outlives the instance that tells it.
    CEditeurEnregistreur panneau;
    CInstanceEssai p = InstanceAForker();
    p->AttacheEditeur(&panneau);
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    const char* tNoms[] = {"copy", "rename", "save", "new preset", "new matrix preset", "new sequencer preset"};
    const stEvenementAudio& m = tAudio[4];
    for (const stEdition& e : tEditions)
        if (Parmi(e, tNoms))
            ComparaisonOrdres(*p, sUtilisateur, sCopie, m, e, iNiveau, dGraineLfo);
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentPanneau, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

namespace {

// What the modified mark decides racing a Save or a load: the state, the
// name, the files and the test note of one serial order.
class Viv3OrdreConcurrentMarques : public ::testing::TestWithParam<int> {};

// The state the host loads in the pin's race: program A its preset with a
// knob moved ("*").
std::vector<unsigned char> gEtatModifie;

}  // namespace

// The modulation wheel moved while a Save of an edited user preset runs:
// the wheel is played, never stored as an edit, so the program just saved
// shows no "*" whichever came first. A pin clicked away and back while the
// host loads a state whose program shows "*": the mark the pin's comparison
// decided is for the program it compared, never written on the one loaded
// meanwhile.
TEST_P(Viv3OrdreConcurrentMarques, LaMoletteEtUnEtatChargeDonnentUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    PresetUtilisateur(*p);
    const std::vector<unsigned char> sansMarque = Etat(*p);
    p->setParameterAutomated(kParametreAppris, 0.77f);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 1);
    gEtatModifie = Etat(*p);
    const stDossiers d = CopieDossiers(p);
    const stEvenementAudio molette{"modulation wheel", true, {Midi(0, 0xB0, 1, 90)}};
    ComparaisonOrdres(*p, d.sUtilisateur, d.sCopie, molette, *Edition("save"), iNiveau, dGraineLfo);
    // The program A unmarked, as its preset; the host loads the marked state.
    p->setChunk(const_cast<unsigned char*>(sansMarque.data()), static_cast<VstInt32>(sansMarque.size()));
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);
    // In the race the host loads once the pin is away: the load meets the
    // pin put back and the comparison that follows it.
    const stEvenementAudio charge{"state loaded by the host", true, {}, {}, nullptr, false, [](CViv3& v) {
                                      while (gCourse && gSignalEdition.load() == 0) std::this_thread::yield();
                                      v.setChunk(gEtatModifie.data(), static_cast<VstInt32>(gEtatModifie.size()));
                                  }};
    // The pin clicked to the other value, then to the value it had.
    const stEdition allerRetour{"pin away and back", [](CViv3& v) {
                                    const int n = CCommandesViv3::CellulesMatrice(160);
                                    std::vector<float> c(static_cast<std::size_t>(n));
                                    v.GetMatriceFloat(160, c.data(), n);
                                    const float fAvant = c[7];
                                    c[7] = fAvant > 0.5f ? 0.0f : 1.0f;
                                    v.SetMatriceFloat(160, c.data(), n);
                                    gSignalEdition.store(1);
                                    v.GetMatriceFloat(160, c.data(), n);
                                    c[7] = fAvant;
                                    v.SetMatriceFloat(160, c.data(), n);
                                }};
    // The window is short (the comparison after the pin put back): more races.
    constexpr int kCoursesChargement = cas_reduits::Nombre(16, 1);
    ComparaisonOrdres(*p, d.sUtilisateur, d.sCopie, charge, allerRetour, iNiveau, dGraineLfo, kCoursesChargement);
}

// A running sequence through a Save: the sequencer's current values are
// played, never stored, so the program just saved shows no "*".
TEST_P(Viv3OrdreConcurrentMarques, UnSequenceurEnCoursDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    // The factory's sequence, as a user preset, its clock at its fastest
    // (an edit: "*"), so that steps fall within the Save.
    constexpr int kPresetSequence = 10;
    constexpr int kHorlogeSequenceur = 88;
    // Loaded as the panel's preset choice loads it: in a turn of the face.
    {
        CTourFace tour(*p);
        ASSERT_EQ(p->Bibliotheque().LecturePreset(kPresetSequence), 0);
    }
    p->TicMinuterie();
    ASSERT_EQ(p->Chunk()->mProgrammeA.mInfo.iNumeroPreset, kPresetSequence);
    PresetUtilisateur(*p);
    p->setParameterAutomated(kHorlogeSequenceur, 1.0f);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 1);
    const stDossiers d = CopieDossiers(p);
    // A step the stream makes itself at the event's block: the host's
    // "next step" button, pressed and let go on the thread that renders.
    constexpr int kPasSuivant = 136;
    const stEvenementAudio sequence{"running sequence", true, {Midi(0, 0x90, 60, 100)}, {}, nullptr, false, [](CViv3& v) {
                                        v.setParameter(kPasSuivant, 1.0f);
                                        v.setParameter(kPasSuivant, 0.0f);
                                    }};
    ComparaisonOrdres(*p, d.sUtilisateur, d.sCopie, sequence, *Edition("save"), iNiveau, dGraineLfo);
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentMarques, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

namespace {

// The MIDI block rendered (by the host's thread, right after it).
std::atomic<int> gBlocRendu{0};

}  // namespace

// A text typed in the panel's Info (the preset's name, over a name typed
// before: the word of typed texts keeps its value) while the audio thread
// applies a MIDI program change over silence, whose load clears that word:
// the name and the word come from one serial order ("change, then name"
// keeps the typed name with its mark, "name, then change" neither). Free:
// the edit's thread released at the change's block; held: the panel's turn
// taken before the change's block and left after it, so that the name is
// typed on a face that has not seen the load yet.
class Viv3OrdreConcurrentTexteTape : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentTexteTape, UnNomTapeContreUnChangementDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    char sAvant[] = "Typed before";
    p->ChangeNomPreset(sAvant);
    ASSERT_NE(p->Chunk()->mProgrammeA.mParametres.zMatrices.m2.iTextesTapes, 0);
    // The host sends the change once the edit's thread has begun, and says
    // when the change's block is rendered.
    const stEvenementAudio changement{"program change over silence", false, {Midi(0, 0xC0, 2, 0)}, {},
                                      [](CViv3&) { gBlocRendu.store(1); }, false, [](CViv3&) {
                                          while (gCourse && gSignalEdition.load() == 0) std::this_thread::yield();
                                      }};
    const stEdition tEditionsTexte[] = {
        {"typed name",
         [](CViv3& v) {
             gSignalEdition.store(1);
             char s[] = "Typed";
             v.ChangeNomPreset(s);
         }},
        {"typed name, the panel's turn held across the change's block",
         [](CViv3& v) {
             CTourFace tour(v);
             gSignalEdition.store(1);
             while (gCourse && gBlocRendu.load() == 0) std::this_thread::yield();
             char s[] = "Typed";
             v.ChangeNomPreset(s);
         }},
    };
    // A name typed is marked typed, whether the change came before it or
    // not (in "change, then name", before the change's follow-up or after).
    gVerification = [](const stResultat& r) -> std::string {
        constexpr std::size_t kMotTapes = offsetof(ZoneChunk_3_0, mProgrammeA) +
                                          offsetof(ParamProgramme_3_0, mParametres.zMatrices.m2.iTextesTapes);
        if (r.etat.size() <= kMotTapes || r.sNom != "Typed") return "";
        if ((r.etat[kMotTapes] & 1u) != 0) return "";
        return "name " + r.sNom + " without its typed mark (state byte " + std::to_string(kMotTapes) + ")";
    };
    for (const stEdition& e : tEditionsTexte) ComparaisonOrdres(*p, sUtilisateur, sCopie, changement, e, iNiveau, dGraineLfo);
    gVerification = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentTexteTape, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

// With a panel, program A unmarked, as its preset loaded: Copy racing a
// learned controller (which marks A, and its shown copy, on the audio
// thread) leaves A's marks of one serial order: the Copy's own comparison of
// the marks it saw, made on a face that had not seen the controller yet,
// never takes back the shown mark. Free: the Copy's thread released at the
// controller's block; held: the panel's turn taken before that block and
// left after it.
class Viv3OrdreConcurrentCopie : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentCopie, UneCopieContreUnControleurAppriDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CEditeurEnregistreur panneau;
    CInstanceEssai p = InstanceAForker();
    p->AttacheEditeur(&panneau);
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    p->ChangePreset(5);
    p->TicMinuterie();
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifieAffiche, 0);
    const stEvenementAudio controleur{"learned controller", true, {Midi(0, 0xB0, kControleurAppris, 90)}, {},
                                      [](CViv3&) { gBlocRendu.store(1); }, false, [](CViv3&) {
                                          while (gCourse && gSignalEdition.load() == 0) std::this_thread::yield();
                                      }};
    auto copie = [](CViv3& v) {
        v.setParameterAutomated(198, 0.75f);
        v.setParameterAutomated(198, 0.25f);
    };
    const stEdition tCopies[] = {
        {"copy",
         [copie](CViv3& v) {
             gSignalEdition.store(1);
             copie(v);
         }},
        {"copy, the panel's turn held across the controller's block",
         [copie](CViv3& v) {
             CTourFace tour(v);
             gSignalEdition.store(1);
             while (gCourse && gBlocRendu.load() == 0) std::this_thread::yield();
             copie(v);
         }},
    };
    for (const stEdition& e : tCopies) ComparaisonOrdres(*p, sUtilisateur, sCopie, controleur, e, iNiveau, dGraineLfo);
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentCopie, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });
