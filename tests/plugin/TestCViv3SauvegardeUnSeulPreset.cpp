// One preset keeps one name: the other A/B slot claiming the preset one
// slot stored, or a Save right after a MIDI program change, never make Save
// write a second preset (SauvegardeEssai.h).

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "PresetsDUneVersionPrecedente.h"
#include "SauvegardeEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/IndexParametres.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"

using namespace sauvegarde_essai;

namespace {

// A press of Copy, as the panel's button sends it.
void Copie(stInstrument& m) {
    m.v().setParameterAutomated(COPIE_A_B, 1.0f);
    m.v().setParameterAutomated(COPIE_A_B, 0.0f);
}

}  // namespace

// Alpha (1001) saved from program A. In each flow one slot stores Alpha
// (or renames its group) while the other slot claims it too (a Copy, the
// preset menu, a host's state reopened): the other slot follows. Shown, it
// is still Alpha, in Alpha's group as the library names it, with "*"
// exactly where it differs from the file; a knob and its Save then write
// 1001 too: one preset "Alpha", never a new one, nothing said. With or
// without a panel.
TEST(Viv3Sauvegarde, LAutreEmplacementSuitLeStockage) {
    using tEtape = std::function<void(stInstrument&)>;
    auto bouton = [](int i) { return [i](stInstrument& m) { m.v().setParameterAutomated(i, 1.0f); }; };
    auto son = [](float f) { return [f](stInstrument& m) { m.v().setParameterAutomated(kParametreSon, f); }; };
    const tEtape A = bouton(BOUTON_A), B = bouton(BOUTON_B);
    const tEtape edite = son(0.25f), retouche = son(0.375f);
    const tEtape copie = Copie, save = [](stInstrument& m) { m.Save(); }, menu = AlphaDuMenu;
    const tEtape rouvre = [](stInstrument& m) {
        const std::vector<unsigned char> projet = Bloc(m.v());
        m.AutreInstance();
        Charge(m.v(), projet);
    };
    const tEtape renomme = [](stInstrument& m) {
        ASSERT_EQ(m.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Sub")), 1);
    };
    const struct {
        const char* sCas;
        std::vector<tEtape> etapes;  // ending on the other slot shown
        const char* sFace;           // its face then
        const char* sGroupe = nullptr;  // its group face then (nullptr: Alpha's, unchanged)
    } cas[] = {
        {"edit A, Copy, show B, tweak B, Save B, back to A", {edite, copie, B, retouche, save, A}, "Alpha*"},
        {"edit A, Copy, show B, Save B, back to A", {edite, copie, B, save, A}, "Alpha"},
        {"edit A, Copy, tweak B, Copy B to A, Save A, then B", {edite, copie, B, retouche, copie, A, save, B}, "Alpha"},
        {"edit A, Copy, Save A, then B", {edite, copie, save, B}, "Alpha"},
        {"both on Alpha from the menu, tweak B, Save B, back to A", {menu, B, menu, retouche, save, A}, "Alpha*"},
        {"both on Alpha, A edited, the host state reopened, Save A, then B",
         {menu, B, menu, A, edite, rouvre, save, B},
         "Alpha*"},
        {"both on Alpha, its type group renamed from A, then B", {menu, B, menu, A, renomme, B}, "Alpha", "Sub"},
    };
    for (const bool bEditeur : {true, false})
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.sCas) + (bEditeur ? ", with the panel" : ", without a panel"));
            stInstrument m;
            m.bEditeur = bEditeur;
            m.Attache();
            ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
            const std::string u = m.Utilisateur();
            const std::size_t iFichiers = FichiersPresets(u).size();
            const std::string sGroupe = c.sGroupe != nullptr ? c.sGroupe : FaceGroupe(m.v(), GROUPE_BAS);
            for (const tEtape& e : c.etapes) {
                e(m);
                m.Face();
            }
            EXPECT_EQ(m.Face(), c.sFace) << "the other slot, as the file holds Alpha";
            EXPECT_EQ(FaceGroupe(m.v(), GROUPE_BAS), sGroupe);
            EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
            m.v().setParameterAutomated(kParametreSon, 0.5625f);
            EXPECT_EQ(m.Face(), "Alpha*");
            m.Save();
            EXPECT_EQ(m.Message(), "") << "no new preset";
            EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
            EXPECT_EQ(m.Face(), "Alpha");
            EXPECT_EQ(FichiersPresets(u).size(), iFichiers) << "no new preset";
            EXPECT_EQ(PresetsNommes(u, "Alpha"), 1);
            EXPECT_EQ(TexteDuFichier(u, 1001, &InfoPreset::sNomType), sGroupe);
            // What the last Save wrote is this slot's sound.
            m.AutreInstance();
            m.Charge(1001);
            EXPECT_EQ(m.v().getParameter(kParametreSon), 0.5625f);
        }
}

// A MIDI program change selects Alpha (1001); a Save follows before the
// timer's follow-up of the change (or just after it), then a second Save
// once the timer ran (after a matrix preset's program change too, which
// publishes the application again): both write 1001, one preset "Alpha",
// nothing said.
TEST(Viv3Sauvegarde, SaveJusteApresUnChangementDeProgramme) {
    const struct {
        const char* sCas;
        bool bTicAvant;  // the timer's tick before the first Save
        bool bMatrice;   // a matrix preset's program change between the Saves
    } cas[] = {
        {"Save before the timer's tick", false, false},
        {"the timer's tick before the first Save", true, false},
        {"Save before the timer's tick, a matrix preset's change after it", false, true},
        {"the timer's tick first, a matrix preset's change after the Save", true, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        const bool bTicAvant = c.bTicAvant;
        stInstrument m;
        m.Attache();
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        ASSERT_EQ(m.Nouveau("Beta", 0.3125f), 1002);
        const std::string u = m.Utilisateur();
        // Beta from the browser: program changes pick in its group.
        CViv3& v = m.v();
        v.Bibliotheque().MiseAJourIndexCourant(1001);
        int s, t, pAlpha;
        v.Bibliotheque().PlaceCourante(s, t, pAlpha);
        v.Bibliotheque().MiseAJourIndexCourant(1002);
        int s2, t2, pBeta;
        v.Bibliotheque().PlaceCourante(s2, t2, pBeta);
        ASSERT_EQ(s2, s);
        ASSERT_EQ(t2, t);
        v.ChangeGroupePreset(s, t, pBeta);
        ASSERT_EQ(v.Bibliotheque().NumeroIdentifie(), 1002);
        const std::size_t iFichiers = FichiersPresets(u).size();
        v.resume();
        EnvoieMidi(v, {Midi(0, 0xC0, pAlpha, 0)});
        std::vector<float> g(64), d(64);
        float* sb[2] = {g.data(), d.data()};
        for (int b = 0; b < 4 && v.ProgrammeApplique().iNumero != 1001; ++b) v.processReplacing(nullptr, sb, 64);
        ASSERT_EQ(v.ProgrammeApplique().iNumero, 1001);
        if (bTicAvant) v.TicMinuterie();
        v.setParameterAutomated(kParametreSon, 0.4375f);
        m.Save();
        EXPECT_EQ(m.Message(), "");
        EXPECT_EQ(v.Bibliotheque().NumeroIdentifie(), 1001);
        if (c.bMatrice) EnvoieMidi(v, {Midi(0, 0xC0, 64, 0)});
        for (int k = 0; k < 3; ++k) {
            v.processReplacing(nullptr, sb, 64);
            v.TicMinuterie();
        }
        v.setParameterAutomated(kParametreSon, 0.5f);
        m.Save();
        EXPECT_EQ(m.Message(), "") << "the second Save";
        EXPECT_EQ(v.Bibliotheque().NumeroIdentifie(), 1001);
        EXPECT_EQ(FichiersPresets(u).size(), iFichiers) << "no new preset";
        EXPECT_EQ(PresetsNommes(u, "Alpha"), 1);
        EXPECT_EQ(NomDuFichier(u, 1002), "Beta");
        v.suspend();
    }
}
