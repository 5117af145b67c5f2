// Writers of the panel racing what the audio thread changes itself, with
// the instrument reached only as a host reaches it: the built module loaded
// with dlopen, its record and dispatcher, and the panel's interface behind
// the record's object (the calls the editor makes). Each case prepares one
// instance; every run (a serial order or a race) is a forked copy of it, so
// that every run starts from the same program and the same folder. In each
// copy the host's thread renders (real time around the event's block), the
// host's event loop ticks the idle timer on a thread of its own during the
// race, and another thread makes the edit, released at its own skew from
// the event's block (-200 to +400 microseconds; the skew is an input, the
// threads still meet by handshakes). Busy processes load the machine
// meanwhile.
// Each race ends as one serial order of the edit and the stream's events
// leaves the instrument: the program's name, the state the host saves, the
// user folder's files and the test note as heard (nothing applied again
// before it), and the test note of a new instance that loaded the state.
// Cases:
// - two program changes one block apart (the second inside the first's
//   fade, to the place of program A's own user preset, edited) against a
//   Save;
// - a MIDI matrix preset under a held note against a group rename, a New, a
//   new matrix preset, and a Save with a new matrix preset;
// - a Save and a state loaded by the host at once (program A its edited
//   user preset; the state that preset's, or the edited program's);
// - a Save, a New and Copy against two program changes one block apart; a
//   Save, a group rename and a new matrix preset against a MIDI matrix
//   preset; a Save, a New, Copy and a new matrix preset against a program
//   change with a note struck at its sample, and against one over silence;
//   the A/B switch against two changes, alone and with a Save; a group
//   rename against two changes, a change with a note and one over silence.
// The serial orders themselves number the presets they store with no
// number skipped.
// VORA3_COURSES gives more races per case (by hand); VORA3_CHARGE the busy
// processes (0: none; 4 by default, 1 in a reduced build); VORA3_PANNEAU=0
// leaves the panel closed.
// The bench that runs them (the host at a level, the forked runs, the serial
// orders and the comparison of results) is BancOrdreSerie.h/.cpp; this file
// holds the cases.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BancOrdreSerie.h"
#include "plugin/IndexParametres.h"
#include "presets/ZoneChunk.h"

#ifdef VORA3_AVEC_FENETRE
#include "support/vstgui/CServeurXEssai.h"
#endif

using namespace banc_vora3;
using namespace banc_ordre_serie;

namespace {

struct stCas {
    const char* sNom;
    int iNiveau;
    ePreparation ePrep;
    // The stream's events and the edit, from what the preparation found.
    std::function<stFlux(const stPrepare&)> fFlux;
    std::function<stEdition(const stPrepare&)> fEdition;
};

stFlux DeuxChangements(const stPrepare& r) {
    // The first to place 2 (a factory preset of the group), the second
    // inside its fade to program A's own preset.
    const int iPremier = r.iPlace == 2 ? 1 : 2;
    return {{Midi(0, 0xC0, iPremier, 0)}, {Midi(0, 0xC0, r.iPlace, 0)}};
}
stFlux MatriceMidi(const stPrepare&) { return {{Midi(0, 0xC0, 64 + kPresetMatrice, 0)}, {}}; }
stFlux NoteSeule(const stPrepare&) { return {}; }
// One change to program A's own preset with a note struck at its sample,
// under the held note; and the same change over silence.
stFlux ChangementEtNote(const stPrepare& r) {
    return {{Midi(0, 0xC0, r.iPlace, 0), Midi(0, 0x90, 60, 100)}, {}};
}
stFlux ChangementSilence(const stPrepare& r) { return {{Midi(0, 0xC0, r.iPlace, 0)}, {}, false}; }

stEdition Sauvegarde(const stPrepare&) {
    return {"save", [](stInstance& v) { Sauve(*v.f); }};
}
stEdition RenommageGroupe(const stPrepare&) {
    return {"group rename", [](stInstance& v) {
                char s[] = "Renamed group";
                v.f->ChangeAllNomGroupe(7, s);
            }};
}
stEdition Nouveau(const stPrepare&) {
    return {"new preset", [](stInstance& v) { v.f->NouveauPreset(0); }};
}
stEdition Copie(const stPrepare&) {
    return {"copy", [](stInstance& v) {
                v.f->setParameterAutomated(COPIE_A_B, 0.75f);
                v.f->setParameterAutomated(COPIE_A_B, 0.25f);
            }};
}
void BoutonB(stInstance& v) { v.f->setParameterAutomated(BOUTON_B, 1.0f); }
stEdition AB(const stPrepare&) { return {"A/B switch", BoutonB}; }
stEdition ABEtSauvegarde(const stPrepare&) {
    return DeuxEcrivains("A/B switch and save", BoutonB, [](stInstance& v) { Sauve(*v.f); });
}
stEdition NouveauMatrice(const stPrepare&) {
    return {"new matrix preset", [](stInstance& v) { v.f->NouveauPresetMatrice(0); }};
}
stEdition SauvegardeEtNouveauMatrice(const stPrepare&) {
    return DeuxEcrivains(
        "save and new matrix preset", [](stInstance& v) { Sauve(*v.f); },
        [](stInstance& v) { v.f->NouveauPresetMatrice(0); });
}
stEdition SauvegardeEtEtatPreset(const stPrepare& r) {
    const std::vector<unsigned char> e = r.etatPreset;
    return DeuxEcrivains(
        "save and setChunk of the preset's state", [](stInstance& v) { Sauve(*v.f); },
        [e](stInstance& v) { v.ChargeEtat(e); });
}
stEdition SauvegardeEtEtatEdite(const stPrepare& r) {
    const std::vector<unsigned char> e = r.etatEdite;
    return DeuxEcrivains(
        "save and setChunk of the edited program's state", [](stInstance& v) { Sauve(*v.f); },
        [e](stInstance& v) { v.ChargeEtat(e); });
}

const stCas tCas[] = {
    {"DeuxChangementsSauvegardeNiveau2", 2, ePreparation::PresetUtilisateurEdite, DeuxChangements, Sauvegarde},
    {"DeuxChangementsSauvegardeNiveau4", 4, ePreparation::PresetUtilisateurEdite, DeuxChangements, Sauvegarde},
    {"MatriceMidiRenommageGroupeNiveau2", 2, ePreparation::PresetMatrice, MatriceMidi, RenommageGroupe},
    {"MatriceMidiNouveauNiveau4", 4, ePreparation::PresetMatrice, MatriceMidi, Nouveau},
    {"MatriceMidiNouveauMatriceNiveau4", 4, ePreparation::PresetMatrice, MatriceMidi, NouveauMatrice},
    {"MatriceMidiSauvegardeEtNouveauMatriceNiveau2", 2, ePreparation::PresetMatrice, MatriceMidi,
     SauvegardeEtNouveauMatrice},
    {"SauvegardeEtEtatDuPresetNiveau2", 2, ePreparation::PresetUtilisateurEdite, NoteSeule, SauvegardeEtEtatPreset},
    {"SauvegardeEtEtatEditeNiveau2", 2, ePreparation::PresetUtilisateurEdite, NoteSeule, SauvegardeEtEtatEdite},
    // The writers against two changes one block apart and a MIDI matrix
    // preset, a change with a note struck with it and a change over
    // silence; the A/B switch against two changes, alone and with a Save.
    {"DeuxChangementsNouveauNiveau2", 2, ePreparation::PresetUtilisateurEdite, DeuxChangements, Nouveau},
    {"DeuxChangementsNouveauNiveau4", 4, ePreparation::PresetUtilisateurEdite, DeuxChangements, Nouveau},
    {"DeuxChangementsCopieNiveau2", 2, ePreparation::PresetUtilisateurEdite, DeuxChangements, Copie},
    {"DeuxChangementsCopieNiveau4", 4, ePreparation::PresetUtilisateurEdite, DeuxChangements, Copie},
    {"DeuxChangementsABNiveau2", 2, ePreparation::PresetUtilisateurEdite, DeuxChangements, AB},
    {"DeuxChangementsABNiveau4", 4, ePreparation::PresetUtilisateurEdite, DeuxChangements, AB},
    {"DeuxChangementsABEtSauvegardeNiveau2", 2, ePreparation::PresetUtilisateurEdite, DeuxChangements, ABEtSauvegarde},
    {"DeuxChangementsABEtSauvegardeNiveau4", 4, ePreparation::PresetUtilisateurEdite, DeuxChangements, ABEtSauvegarde},
    {"MatriceMidiSauvegardeNiveau2", 2, ePreparation::PresetMatrice, MatriceMidi, Sauvegarde},
    {"MatriceMidiSauvegardeNiveau4", 4, ePreparation::PresetMatrice, MatriceMidi, Sauvegarde},
    {"MatriceMidiRenommageGroupeNiveau4", 4, ePreparation::PresetMatrice, MatriceMidi, RenommageGroupe},
    {"MatriceMidiNouveauMatriceNiveau2", 2, ePreparation::PresetMatrice, MatriceMidi, NouveauMatrice},
    {"ChangementEtNoteSauvegardeNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementEtNote, Sauvegarde},
    {"ChangementEtNoteSauvegardeNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementEtNote, Sauvegarde},
    {"ChangementEtNoteNouveauNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementEtNote, Nouveau},
    {"ChangementEtNoteNouveauNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementEtNote, Nouveau},
    {"ChangementEtNoteCopieNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementEtNote, Copie},
    {"ChangementEtNoteCopieNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementEtNote, Copie},
    {"ChangementEtNoteNouveauMatriceNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementEtNote, NouveauMatrice},
    {"ChangementEtNoteNouveauMatriceNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementEtNote, NouveauMatrice},
    {"ChangementSilenceSauvegardeNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementSilence, Sauvegarde},
    {"ChangementSilenceSauvegardeNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementSilence, Sauvegarde},
    {"ChangementSilenceNouveauNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementSilence, Nouveau},
    {"ChangementSilenceNouveauNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementSilence, Nouveau},
    {"ChangementSilenceCopieNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementSilence, Copie},
    {"ChangementSilenceCopieNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementSilence, Copie},
    {"ChangementSilenceNouveauMatriceNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementSilence, NouveauMatrice},
    {"ChangementSilenceNouveauMatriceNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementSilence, NouveauMatrice},
    // A group rename against the changes to program A's own preset: the
    // program ends with the group's text its preset's files hold.
    {"DeuxChangementsRenommageGroupeNiveau2", 2, ePreparation::PresetUtilisateurEdite, DeuxChangements, RenommageGroupe},
    {"DeuxChangementsRenommageGroupeNiveau4", 4, ePreparation::PresetUtilisateurEdite, DeuxChangements, RenommageGroupe},
    {"ChangementEtNoteRenommageGroupeNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementEtNote, RenommageGroupe},
    {"ChangementEtNoteRenommageGroupeNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementEtNote, RenommageGroupe},
    {"ChangementSilenceRenommageGroupeNiveau2", 2, ePreparation::PresetUtilisateurEdite, ChangementSilence,
     RenommageGroupe},
    {"ChangementSilenceRenommageGroupeNiveau4", 4, ePreparation::PresetUtilisateurEdite, ChangementSilence,
     RenommageGroupe},
};

void PrintTo(const stCas& c, std::ostream* o) { *o << c.sNom; }

class Vora3OrdreSerieFils : public ::testing::TestWithParam<stCas> {};

TEST_P(Vora3OrdreSerieFils, UneCourseDonneUnOrdreSerie) {
    const stCas& c = GetParam();
    stInstance p;
    ASSERT_NE(p.f, nullptr) << p.hote.Erreur();
    stPrepare prep;
    Prepare(p, c.ePrep, prep);
    if (HasFatalFailure()) return;
    const stFlux flux = c.fFlux(prep);
    const stEdition e = c.fEdition(prep);
    const std::string sUtilisateur = p.racine.Utilisateur();
    const std::string sCopie = p.racine.sRacine + "/copie-utilisateur";
    std::filesystem::copy(sUtilisateur, sCopie, std::filesystem::copy_options::recursive);
    const auto restaure = [&] {
        std::filesystem::remove_all(sUtilisateur);
        std::filesystem::copy(sCopie, sUtilisateur, std::filesystem::copy_options::recursive);
    };
#ifdef VORA3_AVEC_FENETRE
    // The panel open in every run, unless VORA3_PANNEAU=0.
    CServeurXEssai serveur;
    const char* sPanneau = std::getenv("VORA3_PANNEAU");
    if ((sPanneau == nullptr || std::atoi(sPanneau) != 0) && serveur.Demarre()) {
        setenv("DISPLAY", serveur.Nom().c_str(), 1);
        gServeur = &serveur;
    }
    struct stFin {
        ~stFin() { gServeur = nullptr; }
    } fin;
#endif
    CChargeMachine charge;
    // The serial orders' results, each rendered when first needed (most
    // races end as the first few).
    const std::vector<stSerie> series = Series(e);
    std::vector<stResultat> tSerie(series.size());
    std::vector<bool> tFaits(series.size(), false);
    const auto serie = [&](std::size_t k) -> const stResultat& {
        if (!tFaits[k]) {
            tSerie[k] = Rendu(p, flux, &series[k], nullptr, c.iNiveau);
            restaure();
            tFaits[k] = true;
            EXPECT_FALSE(tSerie[k].etat.empty()) << e.sNom << ", " << series[k].sNom;
            EXPECT_EQ(tSerie[k].iRapportsTsan, 0) << series[k].sNom << ": ThreadSanitizer's reports (above)";
            EXPECT_EQ(NumerosSautes(tSerie[k].sFichiers), "") << e.sNom << ", " << series[k].sNom << ": a number skipped";
        }
        return tSerie[k];
    };
    // The stream's events do what the case is about: in the first serial
    // order (the edit before them) program A ends on its own user preset,
    // or on the matrix preset the stream chose.
    if (c.ePrep == ePreparation::PresetUtilisateurEdite) {
        EXPECT_GE(MotProgrammeA(serie(0).etat, offsetof(ParamProgramme_3_0, mInfo.iNumeroPreset)), 1000);
    } else {
        EXPECT_EQ(MotProgrammeA(serie(0).etat, offsetof(ParamProgramme_3_0, mParametres.iNumPresetMatrice)),
                  kPresetMatrice);
    }
    // A serial run is the same every time: checked in the runs by hand
    // (VORA3_COURSES), which count races.
    if (std::getenv("VORA3_COURSES") != nullptr) {
        const stResultat r = Rendu(p, flux, &series[0], nullptr, c.iNiveau);
        restaure();
        ASSERT_TRUE(Egal(r, serie(0))) << "a serial order run twice: " << Decrit(r) << " / " << Decrit(serie(0))
                                       << ", first byte apart " << PremierEcart(r.etat, serie(0).etat);
    }
    std::mt19937 generateur(12345u);
    std::uniform_int_distribution<int> decalage(-200, 400);
    const int n = Courses();
    int iFautes = 0;
    for (int k = 0; k < n; ++k) {
        const int iDecalage = decalage(generateur);
        const stResultat r = Rendu(p, flux, nullptr, e.f, c.iNiveau, iDecalage);
        restaure();
        EXPECT_EQ(r.iRapportsTsan, 0) << "race " << k << ": ThreadSanitizer's reports (above)";
        bool bSerie = false;
        for (std::size_t k = 0; k < series.size() && !bSerie; ++k) bSerie = Egal(r, serie(k));
        if (bSerie) continue;
        ++iFautes;
        // The nearest serial order: the one whose state differs latest.
        std::size_t iProche = 0;
        for (std::size_t s = 1; s < tSerie.size(); ++s)
            if (PremierEcart(r.etat, tSerie[s].etat) > PremierEcart(r.etat, tSerie[iProche].etat)) iProche = s;
        const stResultat& s = tSerie[iProche];
        const std::size_t i = PremierEcart(r.etat, s.etat);
        ADD_FAILURE() << c.sNom << " (" << e.sNom << "), race " << k << " released at " << iDecalage
                      << " us: " << Decrit(r) << "; nearest serial order (" << series[iProche].sNom << "): "
                      << Decrit(s) << "; state " << (r.etat == s.etat ? "equal" : "first byte apart " + std::to_string(i))
                      << (i < r.etat.size() && i < s.etat.size()
                              ? " (" + std::to_string(r.etat[i]) + " / " + std::to_string(s.etat[i]) + ")"
                              : std::string())
                      << ", files " << (r.sFichiers == s.sFichiers ? "equal" : "differ " + EcartFichiers(r.sFichiers, s.sFichiers));
    }
    std::printf("[ rate ] %s%s: %d of %d races not a serial order\n", c.sNom,
                serie(0).bPanneau ? " (panel open)" : "", iFautes, n);
    EXPECT_EQ(iFautes, 0);
}

INSTANTIATE_TEST_SUITE_P(Cas, Vora3OrdreSerieFils, ::testing::ValuesIn(tCas),
                         [](const ::testing::TestParamInfo<stCas>& i) { return std::string(i.param.sNom); });

}  // namespace
