// Writers (Save, New, a new matrix or sequencer preset, two at once, a
// rename) racing MIDI program changes the audio thread applies: under a held
// note, to the very preset a Save stores, two changes one block apart, a
// MIDI matrix preset. Each race ends as one of the serial orders
// (OrdreConcurrentEssai.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OrdreConcurrentEssai.h"
#include "RenduEssai.h"
#include "dsp/modules/CLfo.h"
#include "plugin/CViv3.h"
#include "presets/CFichierInformation.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace ordre_concurrent;

// A writer (Save, New, a new matrix or sequencer preset, two at once)
// racing a MIDI program change that strikes a note with it (or one block
// later) and holds it, or that the host follows at once with a value or the
// A/B switch: the writer never changes what plays beyond its own result:
// the note sounds on as in a serial order, the value set after the change
// stays, the other program is as that order leaves it.
class Viv3OrdreConcurrentNoteTenue : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentNoteTenue, UnEcrivainNeCoupePasLaNoteNiLaValeurApresLeChangement) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    const stEvenementAudio tChangements[] = {
        {"program change over silence, a note struck with it and held", false,
         {Midi(0, 0xC0, 2, 0), Midi(0, 0x90, 60, 100)}, {}, nullptr, true},
        {"program change over silence, a note struck one block later and held", false,
         {Midi(0, 0xC0, 2, 0)}, {Midi(0, 0x90, 60, 100)}, nullptr, true},
        {"program change over silence with a note, then a host value", false,
         {Midi(0, 0xC0, 2, 0), Midi(0, 0x90, 60, 100)}, {}, [](CViv3& v) { v.setParameter(7, 0.333f); }, true},
        {"program change over silence with a note, then the A/B switch", false,
         {Midi(0, 0xC0, 2, 0), Midi(0, 0x90, 60, 100)}, {},
         [](CViv3& v) { v.setParameterAutomated(CViv3::kParamBoutonB, 1.0f); }, true},
    };
    const char* tNoms[] = {"save", "new preset", "new matrix preset", "new sequencer preset", "save and new matrix preset"};
    // A reduced build runs every third pair: each change and each writer once.
    int k = 0;
    for (const stEvenementAudio& m : tChangements)
        for (const stEdition& e : tEditions)
            if (Parmi(e, tNoms) && cas_reduits::Garde(k++, 3))
                ComparaisonOrdres(*p, sUtilisateur, sCopie, m, e, iNiveau, dGraineLfo);
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentNoteTenue, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

// A Save of a user preset whose program was edited, racing a MIDI program
// change that selects that very preset (over silence and under a note):
// the order "Save, then change" plays what was saved, with the revision the
// file holds; "change, then Save" plays and stores the preset as it was.
// New, Copy and a pin against the same change too. Save and New (which
// lists its preset at the change's place or beside it) against the change
// striking a note it holds, or followed at once by a host value or the A/B
// switch: nothing is loaded again after the writer, the note sounds on and
// the value stays.
class Viv3OrdreConcurrentPresetSauve : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentPresetSauve, UnChangementVersLePresetSauveDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    // Program A a user preset of its own, stored, then edited (parameter
    // kParametreAppris to 0.77); program changes pick in its group, where
    // its place is the change's number.
    p->NouveauPreset(0);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mInfo.iUsine, 0);
    {
        const std::vector<unsigned char> e = Etat(*p);
        p->setChunk(const_cast<unsigned char*>(e.data()), static_cast<VstInt32>(e.size()));
    }
    int s = 0, t = 0, iPlace = 0;
    p->Bibliotheque().PlaceCourante(s, t, iPlace);
    ASSERT_GE(iPlace, 0);
    ASSERT_LT(iPlace, 64);
    p->setParameterAutomated(kParametreAppris, 0.77f);
    (void)CFichierInformation::NouvelleIdentite();
    const std::string sUtilisateur = p.env.Utilisateur();
    const std::string sCopie = p.env.sRacine + "/copie-utilisateur";
    std::filesystem::copy(sUtilisateur, sCopie, std::filesystem::copy_options::recursive);
    const stEvenementAudio tChangements[] = {
        {"program change to the preset saved, over silence", false,
         {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)}},
        {"program change to the preset saved, under a note", true, {Midi(0, 0xC0, iPlace, 0)}},
        {"program change to the preset saved, a note struck with it and held", false,
         {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)}, {}, nullptr, true},
        {"program change to the preset saved with a note, then a host value", false,
         {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)}, {}, [](CViv3& v) { v.setParameter(7, 0.333f); }, true},
        {"program change to the preset saved with a note, then the A/B switch", false,
         {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)}, {},
         [](CViv3& v) { v.setParameterAutomated(CViv3::kParamBoutonB, 1.0f); }, true},
    };
    const char* tNoms[] = {"save", "new preset", "copy", "pin"};
    // The held notes, the value and the switch after the change: the writers
    // that store (the others as above). A reduced build runs every other pair.
    const char* tEcrivains[] = {"save", "new preset"};
    int k = 0;
    for (const stEvenementAudio& m : tChangements)
        for (const stEdition& e : tEditions)
            if (m.bMesureTenue ? Parmi(e, tEcrivains) && cas_reduits::Garde(k++, 2) : Parmi(e, tNoms))
                ComparaisonOrdres(*p, sUtilisateur, sCopie, m, e, iNiveau, dGraineLfo);
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentPresetSauve, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

// Two MIDI program changes one block apart, the first to a factory preset
// of the group, the second inside its fade-out (under a held note) to the
// place of program A's own user preset, edited: racing a Save of that
// preset in real time, program A ends as one serial order leaves it, with
// the files of that order ("change, Save, change" stores nothing and plays
// the user preset, never the first change's), and a Save never stores a
// new preset.
class Viv3OrdreConcurrentDeuxChangements : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentDeuxChangements, DeuxChangementsContreUneSauvegardeDonnentUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    PresetUtilisateur(*p);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mInfo.iUsine, 0);
    int s = 0, t = 0, iPlace = 0;
    p->Bibliotheque().PlaceCourante(s, t, iPlace);
    ASSERT_GE(iPlace, 0);
    ASSERT_LT(iPlace, 64);
    // The first change's place: a factory preset of the same group.
    const int n = p->Bibliotheque().RetourneNombrePreset(7, s, t);
    int iAutre = -1;
    for (int k = 0; k < n && iAutre < 0; ++k)
        if (p->Bibliotheque().SelectionPreset(s, t, k) < CCataloguePresets::kPremierUtilisateur) iAutre = k;
    ASSERT_GE(iAutre, 0) << "the group holds a factory preset";
    p->setParameterAutomated(kParametreAppris, 0.77f);
    const stDossiers d = CopieDossiers(p);
    const stEvenementAudio changements{"program changes one block apart, the second to the preset saved", true,
                                       {Midi(0, 0xC0, iAutre, 0)}, {Midi(0, 0xC0, iPlace, 0)}};
    const int iCourses = CoursesALaMain();
    gTempsReel = true;
    ComparaisonOrdres(*p, d.sUtilisateur, d.sCopie, changements, *Edition("save"), iNiveau, dGraineLfo, iCourses);
    gTempsReel = false;
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentDeuxChangements, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

// A MIDI matrix preset under a held note while another thread renames a
// group, renames the program, stores a new preset or a new matrix preset, or
// saves while storing a new matrix preset: the host renders in real time
// around the change's block, and each race releases the edit's thread at
// its own skew from that block (-200 to +400 microseconds), every race from
// the same prepared instance and folder (one forked copy each). The program
// ends with the cells and the number of one serial order.
class Viv3OrdreConcurrentMatriceMidi : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentMatriceMidi, UnPresetDeMatriceMidiContreUnEcrivainDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CEditeurEnregistreur panneau;
    CInstanceEssai p = InstanceAForker();
    p->AttacheEditeur(&panneau);
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    const stEdition renommageGroupe{"group rename", [](CViv3& v) {
                                        char s[] = "Renamed group";
                                        v.ChangeAllNomGroupe(7, s);
                                    }};
    const int iCourses = CoursesALaMain();
    gTempsReel = true;
    ComparaisonOrdres(*p, sUtilisateur, sCopie, tAudio[3], renommageGroupe, iNiveau, dGraineLfo, iCourses);
    for (const char* n : {"rename", "new preset", "new matrix preset", "save and new matrix preset"})
        ComparaisonOrdres(*p, sUtilisateur, sCopie, tAudio[3], *Edition(n), iNiveau, dGraineLfo, iCourses);
    gTempsReel = false;
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentMatriceMidi, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });
