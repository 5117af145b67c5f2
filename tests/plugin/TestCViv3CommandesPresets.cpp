// The preset steps as the panel sends them: previous and next preset wrap,
// steps through an empty group or catalogue do nothing, matrix and
// sequencer presets step with wrap (CommandesEssai.h).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandesEssai.h"
#include "TestCViv3Essai.h"
#include "presets/UsineEmbarquee.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace commandes_essai;

namespace {

// Adds user presets until the catalogue holds n, then shows every preset in
// one group (both tree levels sorted by no field) and selects position 0.
void CataloguePlat(CViv3& p, int n) {
    CBibliothequePresets& b = p.Bibliotheque();
    for (int k = b.TailleCatalogue(); k < n; ++k) {
        char s[32];
        std::snprintf(s, sizeof s, "Essai %d", k);
        b.ChangeNomPreset(s);
        b.NouveauPreset(0);
    }
    ASSERT_EQ(b.TailleCatalogue(), n);
    // Stored as the state's selections too, so that a re-application
    // keeps them.
    constexpr int kMenuAucun = 6;
    p.setParameter(188, static_cast<float>(kMenuAucun));
    p.setParameter(189, static_cast<float>(kMenuAucun));
    b.ChangementTriGroupe(7, kMenuAucun);
    b.ChangementTriGroupe(8, kMenuAucun);
    b.ChangePreset(0);
    p.TicMinuterie();
}

}  // namespace

// Previous and next preset wrap at both ends of the group and load the
// preset of the new place.
TEST(Viv3Commandes, PresetPrecedentSuivantBouclent) {
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        // Audio running: the loads are the audio thread's to apply.
        p.EnMarche();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        // The factory programs and a few user presets, in one group.
        const int n = NombreProgrammesUsine() + 4;
        CataloguePlat(*p, n);
        CBibliothequePresets& b = p->Bibliotheque();
        stPlace x = Place(*p);
        ASSERT_EQ(b.RetourneNombrePreset(7, x.s, x.t), n);
        ASSERT_EQ(x.p, 0);
        struct {
            int iIndex, iPosition;
        } const pas[] = {{257, n - 1}, {258, 0}, {258, 1}, {257, 0}, {257, n - 1}, {257, n - 2}};
        for (const auto& c : pas) {
            e.Efface();
            Appui(*p, c.iIndex);
            x = Place(*p);
            EXPECT_EQ(x.p, c.iPosition) << c.iIndex;
            EXPECT_EQ(ProgA(*p).mInfo.iNumeroPreset, b.SelectionPreset(x.s, x.t, c.iPosition)) << c.iIndex;
            EXPECT_TRUE(p->ReapplicationDemandee()) << "loaded: re-applied before the next block";
            p->TicMinuterie();
            if (bEditeur) {
                EXPECT_GT(e.Nombre("CheckMenuGroupe2"), 0);
                ASSERT_FALSE(e.Controle(195).empty());
                EXPECT_EQ(e.Controle(195).back(), static_cast<float>(c.iPosition)) << "the place shown";
            }
        }
    }
}

// Steps through an empty group or an emptied catalogue do nothing: no
// division by a zero count, no load of place -1.
TEST(Viv3Commandes, PasDansUnGroupeOuUnCatalogueVide) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    CBibliothequePresets& b = p->Bibliotheque();
    auto rien = [&](const char* sCas) {
        const stPlace avant = Place(*p);
        const ParamProgramme_3_0 prog = ProgA(*p);
        for (int i : {257, 258, 259, 260, 261, 262}) Appui(*p, i);
        const stPlace apres = Place(*p);
        EXPECT_EQ(apres.p, avant.p) << sCas;
        EXPECT_EQ(apres.s, avant.s) << sCas;
        EXPECT_EQ(p->Fondu().Reprogrammation(), 0) << sCas << ": nothing loaded";
        EXPECT_EQ(std::memcmp(&prog, &ProgA(*p), sizeof prog), 0) << sCas;
    };
    // A group the tree does not hold (the small libraries emptied too).
    for (const char* s : {"Matrix/", "Sequencer/"}) {
        std::filesystem::remove_all(p.env.Usine() + s);
        std::filesystem::remove_all(p.env.Utilisateur() + s);
    }
    p->PresetsMatrice().InitImageDisque();
    p->PresetsSequencer().InitImageDisque();
    ASSERT_EQ(p->PresetsMatrice().RetourneNombrePreset(), 0);
    ASSERT_EQ(p->PresetsSequencer().RetourneNombrePreset(), 0);
    {
        CBibliothequePresets::tGarde v(b.Verrou());
        b.Arbre().iPlaceHaut = 40;
    }
    rien("empty group");
    // The catalogue emptied by a rescan over an empty folder.
    for (const auto& f : std::filesystem::directory_iterator(p.env.Usine())) std::filesystem::remove_all(f.path());
    for (const auto& f : std::filesystem::directory_iterator(p.env.Utilisateur()))
        if (f.path().extension() == ".inf" || f.path().extension() == ".prt") std::filesystem::remove(f.path());
    b.InitImageDisquePresets();
    ASSERT_EQ(b.TailleCatalogue(), 0);
    rien("empty catalogue");
}

// Matrix and sequencer presets step with wrap; from the panel the nested
// re-applications mark the program modified while the preset's own mark
// ends cleared.
TEST(Viv3Commandes, PasDesPresetsMatriceEtSequenceur) {
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        // Four entries in each small library.
        for (CBibliothequePetitsPresets* l : {&p->PresetsMatrice(), &p->PresetsSequencer()})
            for (int k = 0; k < 8 && l->RetourneNombrePreset() < 4; ++k) l->NouveauPreset(0);
        ASSERT_EQ(p->PresetsMatrice().RetourneNombrePreset(), 4);
        ASSERT_EQ(p->PresetsSequencer().RetourneNombrePreset(), 4);
        ParamProgramme_1_0_Old& m = ProgA(*p).mParametres;
        struct {
            int iIndex, iDepart, iAttendu;
            int ParamProgramme_1_0_Old::*pNumero;
            int ParamProgramme_1_0_Old::*pMarque;
        } const cas[] = {
            {259, 0, 3, &ParamProgramme_1_0_Old::iNumPresetMatrice, &ParamProgramme_1_0_Old::iModifieMatrice},
            {260, 3, 0, &ParamProgramme_1_0_Old::iNumPresetMatrice, &ParamProgramme_1_0_Old::iModifieMatrice},
            {260, 1, 2, &ParamProgramme_1_0_Old::iNumPresetMatrice, &ParamProgramme_1_0_Old::iModifieMatrice},
            {259, 7, 3, &ParamProgramme_1_0_Old::iNumPresetMatrice, &ParamProgramme_1_0_Old::iModifieMatrice},
            {261, 0, 3, &ParamProgramme_1_0_Old::iNumPresetSequencer, &ParamProgramme_1_0_Old::iModifieSequencer},
            {262, 3, 0, &ParamProgramme_1_0_Old::iNumPresetSequencer, &ParamProgramme_1_0_Old::iModifieSequencer},
            {262, -5, 0, &ParamProgramme_1_0_Old::iNumPresetSequencer, &ParamProgramme_1_0_Old::iModifieSequencer},
        };
        for (const auto& c : cas) {
            m.*c.pNumero = c.iDepart;
            m.iModifie = 0;
            m.*c.pMarque = 1;
            p->setParameterAutomated(c.iIndex, 0.25f);
            EXPECT_EQ(m.*c.pNumero, c.iDepart) << "a release does nothing";
            p->setParameterAutomated(c.iIndex, 0.75f);
            EXPECT_EQ(m.*c.pNumero, c.iAttendu) << c.iIndex << " from " << c.iDepart;
            EXPECT_EQ(m.iModifie, 1) << c.iIndex;
            EXPECT_EQ(m.*c.pMarque, 0) << c.iIndex;
            EXPECT_EQ(p->RafraichissementDemande(), 1);
        }
        // The matrices loaded are entry 3's: written through the library
        // with a distinct cell, read back by a step onto it.
        m.iNumPresetMatrice = 3;
        m.zMatrices.m2.fSwitch[17] = 0.5f;
        p->PresetsMatrice().EcriturePreset(0, 0);
        m.zMatrices.m2.fSwitch[17] = 0.0f;
        m.iNumPresetMatrice = 2;
        p->setParameterAutomated(260, 0.75f);
        EXPECT_EQ(m.zMatrices.m2.fSwitch[17], 0.5f);
        if (bEditeur) {
            EXPECT_GT(e.Nombre("MenuMatrice"), 0);
            EXPECT_GT(e.Nombre("MenuSequencer"), 0);
        }
    }
}
