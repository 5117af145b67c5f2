// The panel's commands as the panel sends them (setParameterAutomated, the
// user's path), with and without a panel attached: copy and save latch, A/B
// switch, preset and small-preset steps, zoom, step steppers, curve edit
// selection and commit, pin kind, options file, MIDI controller field.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "presets/UsineEmbarquee.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

using stAppel = CEditeurEnregistreur::stAppel;
using C = CConversionsParametres;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// With the start-up's re-application done.
CInstanceEssai Instance() { return InstancePrete(); }

ParamProgramme_3_0& ProgA(CViv3& p) { return p.Chunk()->mProgrammeA; }
ParamProgramme_3_0& ProgB(CViv3& p) { return p.Chunk()->mProgrammeB; }
float Valeur(ParamProgramme_3_0& prog, int i) { return *CTableParametres::AdresseValeur(prog, i); }

// One press of a panel button: pressed, then released.
void Appui(CViv3& p, int i) {
    p.setParameterAutomated(i, 0.75f);
    p.setParameterAutomated(i, 0.25f);
}

// The right-button-or-Shift state as the panel reports it with the left
// button held (Shift) or released (no modifier).
void Shift(CViv3& p, bool bShift, int iTag) {
    p.IndiqueBoutons(bShift ? CViv3::kBoutonGauche | CViv3::kToucheShift : 0, iTag);
}

// The step count the engine runs and the one the stored 131 stands for.
int NbrPasStocke(CViv3& p) {
    float v = p.getParameter(131);
    return static_cast<int>(C::ParamVersNbrClock(&v));
}

void FixeNbrPas(CViv3& p, int n) { p.setParameter(131, C::NbrClockVersParam(static_cast<float>(n))); }

// Renders until the start-up fade has faded in again: the next command's
// fade is then its own.
void FinDuFondu(CViv3& p) {
    std::vector<float> g(441), d(441);
    float* s[2] = {g.data(), d.data()};
    // A fade asked for starts at the next piece rendered.
    for (int k = 0; k < 150 && (k == 0 || p.Fondu().Actif()); ++k) {
        if (p.Fondu().Reprogrammation() != 0) p.TicMinuterie();
        p.processReplacing(nullptr, s, 441);
    }
    ASSERT_FALSE(p.Fondu().Actif());
    ASSERT_EQ(p.Fondu().Reprogrammation(), 0);
}

// The browser place.
struct stPlace {
    int s = 0, t = 0, p = 0;
};
stPlace Place(CViv3& p) {
    stPlace x;
    p.Bibliotheque().PlaceCourante(x.s, x.t, x.p);
    return x;
}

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

// Copy acts once per press, with a latch of its own: another command's
// press or release never lets a held copy act again. Through the host's
// plain entry nothing is copied.
TEST(Viv3Commandes, CopieUneFoisParAppui) {
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        p->setParameter(5, 0.125f);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(std::memcmp(&ProgA(*p), &ProgB(*p), sizeof(ParamProgramme_3_0)), 0) << bEditeur;
        EXPECT_EQ(p->Commandes().Verrou(198), 1);
        // Held: a second press signal copies nothing.
        p->setParameter(5, 0.5f);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.125f) << bEditeur;
        // Released, pressed again: copies.
        p->setParameterAutomated(198, 0.25f);
        EXPECT_EQ(p->Commandes().Verrou(198), 0);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.5f) << bEditeur;
        // The save's press leaves the copy's latch: held, it copies nothing
        // more; released, its next press copies.
        p->setParameter(5, 0.25f);
        p->setParameterAutomated(199, 1.0f);
        EXPECT_EQ(p->Commandes().Verrou(198), 1);
        EXPECT_EQ(p->Commandes().Verrou(199), 0);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.5f) << bEditeur;
        p->setParameterAutomated(198, 0.25f);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.25f) << bEditeur;
        // The host's automation runs no command.
        p->setParameterAutomated(198, 0.25f);
        p->setParameter(5, 0.75f);
        p->setParameter(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.25f) << bEditeur;
        EXPECT_EQ(p->Chunk()->fSelecteurAB, 0.0f) << "the copy selects nothing";
    }
}

// A factory program is never saved: no file is written and the save's
// latch keeps its value (the copy's is its own); a user program is saved
// once per press, under its own number.
TEST(Viv3Commandes, SauvegardeUsineNEcritRien) {
    auto p = Instance();
    CBibliothequePresets& b = p->Bibliotheque();
    const std::string sUtilisateur = p.env.Utilisateur();
    // Preset 0 (the factory preset) is current.
    p->Bibliotheque().ChangePreset(0);
    ASSERT_NE(ProgA(*p).mInfo.iUsine, 0);
    const std::vector<std::string> avant = Contenu(sUtilisateur);
    p->setParameterAutomated(198, 0.75f);  // the copy's latch 1
    p->setParameterAutomated(199, 0.0f);
    EXPECT_EQ(p->Commandes().Verrou(199), 0) << "the latch keeps its value";
    EXPECT_EQ(p->Commandes().Verrou(198), 1) << "the copy's latch is its own";
    p->setParameterAutomated(198, 0.25f);  // the copy's latch 0
    p->setParameterAutomated(199, 0.0f);
    EXPECT_EQ(p->Commandes().Verrou(199), 0);
    EXPECT_EQ(p->Commandes().Verrou(198), 0);
    EXPECT_EQ(Contenu(sUtilisateur), avant) << "nothing written for a factory program";

    // A user preset: its value file is written again by one press, not by
    // a second release without a press.
    b.ChangeNomPreset("Utilisateur");
    b.NouveauPreset(0);
    const int n = ProgA(*p).mInfo.iNumeroPreset;
    ASSERT_GE(n, 1000);
    ASSERT_EQ(ProgA(*p).mInfo.iUsine, 0);
    char sNom[32];
    std::snprintf(sNom, sizeof sNom, "preset%.4d.prt", n);
    const std::string sValeurs = sUtilisateur + sNom;
    ASSERT_TRUE(ExisteFichier(sValeurs));
    // (The files stay: a store writes over its preset only while they are
    // as they were loaded.)
    const std::string sAvant = LitFichier(sValeurs);
    p->setParameterAutomated(5, 0.125f);
    ProgA(*p).mParametres.iModifie = 1;
    p->setParameterAutomated(199, 1.0f);
    p->setParameterAutomated(199, 0.0f);
    EXPECT_NE(LitFichier(sValeurs), sAvant);
    EXPECT_EQ(ProgA(*p).mInfo.iNumeroPreset, n);
    EXPECT_EQ(ProgA(*p).mParametres.iModifie, 0) << "saved: the mark is cleared";
    EXPECT_EQ(p->Commandes().Verrou(199), 1);
    const std::string sApres = LitFichier(sValeurs);
    p->setParameterAutomated(5, 0.625f);
    p->setParameterAutomated(199, 0.0f);
    EXPECT_EQ(LitFichier(sValeurs), sApres) << "a second release saves nothing";
    // The file bears the number only, whatever the name.
    for (const std::string& s : Contenu(sUtilisateur)) EXPECT_EQ(s.find("Utilisateur"), std::string::npos) << s;
}

// The new preset keeping the name: every release stores a new preset, and
// the current name is the name at the browser place fetched first.
TEST(Viv3Commandes, NouveauPresetGardeLeNom) {
    auto p = Instance();
    CBibliothequePresets& b = p->Bibliotheque();
    const int n0 = b.TailleCatalogue();
    stPlace x = Place(*p);
    char sBas[64], sHaut[64], sNom[64];
    b.RetourneNomPreset(sBas, sHaut, sNom, x.s, x.t, x.p);
    b.ChangeNomPreset("Autre nom");
    p->setParameterAutomated(200, 0.75f);
    EXPECT_EQ(b.TailleCatalogue(), n0);
    p->setParameterAutomated(200, 0.25f);
    EXPECT_EQ(b.TailleCatalogue(), n0 + 1);
    EXPECT_GE(ProgA(*p).mInfo.iNumeroPreset, 1000);
    EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteNom), sNom);
    p->setParameterAutomated(200, 0.25f);
    EXPECT_EQ(b.TailleCatalogue(), n0 + 2) << "the latch is not consulted";
}

// A shows a user preset; a knob, Save by its button (pressed, released),
// then one press of Copy: B, shown, plays A's program (the knob
// included) under A's name, with and without a panel.
TEST(Viv3Commandes, SaveParSonBoutonPuisUneCopie) {
    for (bool bEditeur : {false, true}) {
        SCOPED_TRACE(bEditeur ? "with the panel" : "without a panel");
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        CBibliothequePresets& b = p->Bibliotheque();
        b.ChangeNomPreset("Beta");
        b.NouveauPreset(0);
        FinDuFondu(*p);
        ASSERT_EQ(ProgA(*p).mInfo.iUsine, 0);
        p->setParameterAutomated(5, 0.6875f);
        p->setParameterAutomated(199, 1.0f);
        p->setParameterAutomated(199, 0.0f);
        ASSERT_EQ(ProgA(*p).mParametres.iModifie, 0) << "saved";
        Appui(*p, 198);
        EXPECT_EQ(std::memcmp(&ProgA(*p), &ProgB(*p), sizeof(ParamProgramme_3_0)), 0) << "the first press copies";
        p->setParameterAutomated(251, 1.0f);
        FinDuFondu(*p);
        EXPECT_EQ(p->getParameter(5), 0.6875f);
        EXPECT_STREQ(p->ProgrammeCourant().mInfo.sNomPreset, "Beta");
        EXPECT_STREQ(p->ParamToValue(208), "Beta");
    }
}

// Every command acts at its own press, whatever command was pressed and
// released before: each ordered pair of copy, save, new preset keeping
// the name and zoom, pressed in turn as the panel sends them, acts twice.
TEST(Viv3Commandes, ChaqueCommandeAgitASonAppui) {
    struct stCommande {
        const char* sNom;
        std::function<bool(CViv3&, float)> fAppui;  // pressed and released; true when it acted
    };
    auto sauvegarde = [](CViv3& p, float v) {
        p.setParameterAutomated(5, v);
        const std::string sFichier = p.Bibliotheque().CheminPreset(p.ProgrammeCourant().mInfo.iNumeroPreset, ".prt");
        const std::string sAvant = LitFichier(sFichier);
        p.setParameterAutomated(199, 1.0f);
        p.setParameterAutomated(199, 0.0f);
        return LitFichier(sFichier) != sAvant;
    };
    const stCommande tCommandes[] = {
        {"copy",
         [](CViv3& p, float v) {
             p.setParameterAutomated(5, v);
             Appui(p, 198);
             return Valeur(ProgB(p), 5) == v;
         }},
        {"save", sauvegarde},
        {"new preset keeping the name",
         [](CViv3& p, float) {
             const int n = p.Bibliotheque().TailleCatalogue();
             Appui(p, 200);
             return p.Bibliotheque().TailleCatalogue() == n + 1;
         }},
        {"zoom in",
         [](CViv3& p, float) {
             p.setParameter(174, 5.0f / 6.0f);
             Appui(p, 285);
             return p.getParameter(174) == 0.5f;
         }},
    };
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        // A user preset shows (Save writes it).
        p->Bibliotheque().ChangeNomPreset("Utilisateur");
        p->Bibliotheque().NouveauPreset(0);
        ASSERT_EQ(ProgA(*p).mInfo.iUsine, 0);
        int k = 0;  // a value no press used before
        for (const stCommande& x : tCommandes)
            for (const stCommande& y : tCommandes) {
                SCOPED_TRACE(std::string(x.sNom) + ", then " + y.sNom + (bEditeur ? ", with the panel" : ""));
                EXPECT_TRUE(x.fAppui(*p, 0.0625f + 0.0078125f * static_cast<float>(k++))) << "the first";
                EXPECT_TRUE(y.fAppui(*p, 0.0625f + 0.0078125f * static_cast<float>(k++))) << "the second";
            }
    }
}

// Switching to the program already current still takes the engine's rows
// into it (the audio thread does, before its next piece) and runs the fade;
// switching to B takes them into A, the program left, and B is applied by
// the re-application.
TEST(Viv3Commandes, BasculeABSauveLesRangeesEtLanceLeFondu) {
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        // Audio running: the switch is the audio thread's to apply.
        p.EnMarche();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        FinDuFondu(*p);
        float r[128];
        for (int l = 0; l < 9; ++l) {
            for (int k = 0; k < 128; ++k) r[k] = 0.001f * static_cast<float>(k + 128 * l);
            p->Moteur().SetSeqData(l, r);
        }
        const ParamProgramme_3_0 b = ProgB(*p);
        struct {
            int iIndex;
            float v, selecteur;
        } const cas[] = {{178, 0.2f, 0.0f}, {250, 0.75f, 0.0f}, {251, 0.25f, 0.0f}};
        for (const auto& c : cas) {
            std::memset(ProgA(*p).mParametres.fSequenceur, 0, sizeof ProgA(*p).mParametres.fSequenceur);
            p->setParameterAutomated(c.iIndex, c.v);
            EXPECT_EQ(p->Chunk()->fSelecteurAB, c.selecteur);
            EXPECT_TRUE(p->FonduDemande()) << c.iIndex;
            EXPECT_TRUE(p->ReapplicationDemandee()) << c.iIndex;
            // The rows are taken by the audio thread, in order with the
            // stream, before its next piece; the program applied again
            // after the fade plays them.
            FinDuFondu(*p);
            for (int l = 0; l < 9; ++l) {
                p->Moteur().GetSeqData(l, r);
                ASSERT_EQ(std::memcmp(r, ProgA(*p).mParametres.fSequenceur[l], sizeof r), 0)
                    << c.iIndex << " row " << l;
            }
        }
        // To B: A keeps the rows, B is untouched until it is applied.
        std::memset(ProgA(*p).mParametres.fSequenceur, 0, sizeof ProgA(*p).mParametres.fSequenceur);
        float rJouees[128];
        p->Moteur().GetSeqData(4, rJouees);
        p->setParameterAutomated(251, 0.75f);
        EXPECT_EQ(p->Chunk()->fSelecteurAB, 1.0f);
        if (bEditeur) {
            // Re-identification, the place shown; the buttons lit as the
            // selector stands (B alone), before the audio thread applies it.
            EXPECT_EQ(e.Controle(251).back(), 1.0f);
            EXPECT_EQ(e.Controle(250).back(), 0.0f);
            EXPECT_GT(e.Nombre("CheckMenuGroupe2"), 0);
        }
        EXPECT_EQ(std::memcmp(&b, &ProgB(*p), sizeof b), 0);
        EXPECT_TRUE(p->ReapplicationDemandee());
        // The audio thread takes the rows into A and re-applies before its
        // next piece.
        std::vector<float> g(44), d(44);
        float* s[2] = {g.data(), d.data()};
        p->processReplacing(nullptr, s, 44);
        EXPECT_EQ(std::memcmp(rJouees, ProgA(*p).mParametres.fSequenceur[4], sizeof r), 0) << "A keeps the rows";
        p->Moteur().GetSeqData(4, r);
        EXPECT_EQ(std::memcmp(r, b.mParametres.fSequenceur[4], sizeof r), 0) << "B's rows in the engine";
    }
}

// A step value set while A plays (the user's knob on the value of the
// current step) stays in A through a switch to B and back: A's rows in the
// saved state are those the engine plays again.
TEST(Viv3Commandes, UneValeurDePasResteAuProgrammeApresUnAllerRetourAB) {
    // The switch by the host's selector or by the panel's buttons.
    for (bool bHote : {true, false}) {
        auto p = Instance();
        p.EnMarche();
        FinDuFondu(*p);
        auto bascule = [&](bool bB) {
            if (bHote)
                p->setParameter(CViv3::kParamSelecteurAB, bB ? 1.0f : 0.0f);
            else
                p->setParameterAutomated(bB ? CViv3::kParamBoutonB : CViv3::kParamBoutonA, 1.0f);
        };
        const int s = p->Moteur().GetSeqCompteur(0);
        ASSERT_GE(s, 0);
        p->setParameterAutomated(CViv3::kParamValeurSeqA + 1, 0.8125f);
        FinDuFondu(*p);
        float r[128];
        p->Moteur().GetSeqData(CViv3::kRangeesValeursSeq[1], r);
        ASSERT_EQ(r[s], 0.8125f) << "the engine plays the value at the step";
        bascule(true);
        FinDuFondu(*p);
        bascule(false);
        FinDuFondu(*p);
        void* d = nullptr;
        ASSERT_EQ(p->getChunk(&d, false), static_cast<VstInt32>(sizeof(ZoneChunk_3_0)));
        const ZoneChunk_3_0& z = *static_cast<const ZoneChunk_3_0*>(d);
        EXPECT_EQ(z.mProgrammeA.mParametres.fSequenceur[CViv3::kRangeesValeursSeq[1]][s], 0.8125f) << bHote;
        for (int l = 0; l < 9; ++l) {
            p->Moteur().GetSeqData(l, r);
            EXPECT_EQ(std::memcmp(r, z.mProgrammeA.mParametres.fSequenceur[l], sizeof r), 0) << "row " << l;
        }
    }
}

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

// Zoom: one position per press, the fader's look follows; the display's
// magnification only with a panel.
TEST(Viv3Commandes, ZoomParPositions) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        int iIndex;
        float depart;
        float positions[3];
        int types[3], zooms[3];
    } const cas[] = {{285, 5.0f / 6.0f, {0.5f, 1.0f / 6.0f, 1.0f / 6.0f}, {2, 1, 1}, {2, 1, 1}},
                     {286, 1.0f / 6.0f, {0.5f, 5.0f / 6.0f, 5.0f / 6.0f}, {2, 0, 0}, {2, 4, 4}}};
    for (const auto& c : cas) {
        p->setParameter(174, c.depart);
        p->setParameter(173, 0.25f);
        for (int k = 0; k < 3; ++k) {
            e.Efface();
            p->setParameterAutomated(c.iIndex, 0.75f);
            EXPECT_EQ(p->getParameter(174), c.positions[k]) << c.iIndex << " press " << k;
            const auto types = e.Appels("Type");
            ASSERT_EQ(types.size(), 1u);
            EXPECT_EQ(types[0].a, 173);
            EXPECT_EQ(types[0].b, c.types[k]);
            const auto zooms = e.Appels("Zoom");
            ASSERT_EQ(zooms.size(), 1u);
            EXPECT_EQ(zooms[0].a, c.zooms[k]);
            EXPECT_EQ(zooms[0].v, 0.25f) << "from the window position 173";
            p->setParameterAutomated(c.iIndex, 0.25f);
            EXPECT_EQ(p->getParameter(174), c.positions[k]) << "the release only shows";
        }
    }
    // Without a panel the store still moves.
    p->AttacheEditeur(nullptr);
    p->setParameter(174, 5.0f / 6.0f);
    p->setParameterAutomated(285, 0.75f);
    EXPECT_EQ(p->getParameter(174), 0.5f);
}

// The step-count digits step the sequence's length by 1 or 10, down with
// Shift, within 2..128; the engine takes the new count.
TEST(Viv3Commandes, NombreDePasParLesChiffres) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        int iDepart, iIndex;
        bool bShift;
        int iAttendu;
    } const cas[] = {{10, 269, true, 2},   {128, 268, false, 128}, {16, 267, false, 17}, {2, 267, true, 2},
                     {16, 269, false, 26}, {125, 269, false, 128}, {64, 268, true, 63}, {3, 268, true, 2}};
    for (const auto& c : cas) {
        FixeNbrPas(*p, c.iDepart);
        ASSERT_EQ(p->Moteur().GetSeqCompteur(1), c.iDepart);
        Shift(*p, c.bShift, c.iIndex);
        e.Efface();
        p->setParameterAutomated(c.iIndex, 0.5f);
        EXPECT_EQ(NbrPasStocke(*p), c.iAttendu) << c.iDepart << " " << c.iIndex;
        EXPECT_EQ(p->Moteur().GetSeqCompteur(1), c.iAttendu) << c.iDepart << " " << c.iIndex;
        // The nested 131 redraws the three digits.
        const int d[3] = {c.iAttendu / 100, c.iAttendu / 10 % 10, c.iAttendu % 10};
        for (int k = 0; k < 3; ++k) {
            ASSERT_FALSE(e.Controle(269 - k).empty());
            EXPECT_NEAR(e.Controle(269 - k).back(), (static_cast<float>(d[k]) + 0.5f) / 10.0f, 1e-6f);
        }
        EXPECT_EQ(e.Nombre("CourbeSeq"), 6);
    }
    Shift(*p, false, 0);
    // Without a panel the digits do nothing.
    p->AttacheEditeur(nullptr);
    FixeNbrPas(*p, 16);
    p->setParameterAutomated(269, 0.5f);
    EXPECT_EQ(NbrPasStocke(*p), 16);
}

// The step-position digits move the sequencer's current step by 1 or 10,
// within the sequence, and show the step counted from 1.
TEST(Viv3Commandes, PositionDuPasParLesChiffres) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    FixeNbrPas(*p, 16);
    struct {
        int iDepart, iIndex;
        bool bShift;
        int iAttendu;
    } const cas[] = {{0, 266, false, 10}, {10, 266, false, 15}, {15, 264, false, 15}, {3, 266, true, 0},
                     {7, 265, true, 6},   {0, 264, true, 0},    {14, 265, false, 15}};
    for (const auto& c : cas) {
        p->Moteur().SetSeqCompteur(c.iDepart);
        Shift(*p, c.bShift, c.iIndex);
        e.Efface();
        p->setParameterAutomated(c.iIndex, 0.5f);
        EXPECT_EQ(p->Moteur().GetSeqCompteur(0), c.iAttendu) << c.iDepart << " " << c.iIndex;
        const auto t = e.Appels("TimeSlot");
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].a, c.iAttendu);
        const int n = c.iAttendu + 1;
        const int d[3] = {n / 100, n / 10 % 10, n % 10};
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(e.Controle(266 - k).size(), 1u);
            EXPECT_NEAR(e.Controle(266 - k)[0], (static_cast<float>(d[k]) + 0.5f) / 10.0f, 1e-6f);
        }
    }
    // 266 up from step 0 shows 0, 1, 1 (step 11 counted from 1).
    Shift(*p, false, 0);
    p->Moteur().SetSeqCompteur(0);
    e.Efface();
    p->setParameterAutomated(266, 0.5f);
    EXPECT_NEAR(e.Controle(266)[0], 0.05f, 1e-6f);
    EXPECT_NEAR(e.Controle(265)[0], 0.15f, 1e-6f);
    EXPECT_NEAR(e.Controle(264)[0], 0.15f, 1e-6f);
}

// Pin kind ladder: eighths of the value from kind 7 (-0.25) down to kind 0 (1.0).
TEST(Viv3Commandes, EchelleDesPins) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        float v;
        int iType;
    } const cas[] = {{0.06f, 7}, {0.0f, 7},  {-1.0f, 7}, {0.124f, 7}, {0.125f, 6}, {0.3f, 5},
                     {0.45f, 4}, {0.55f, 3}, {0.7f, 2},  {0.8f, 1},   {0.875f, 0}, {0.95f, 0}, {kNaN, 0}};
    for (const auto& c : cas) {
        e.Efface();
        p->setParameterAutomated(276, c.v);
        EXPECT_EQ(p->Commandes().TypePin(), c.iType) << c.v;
        const auto a = e.Appels("Pin");
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].a, c.iType);
    }
}

// Curve buttons: a second press of the same button selects none; the
// commit copies the display's rows of the selected layer into the program
// and the engine, for the steps in use.
TEST(Viv3Commandes, SelectionEtValidationDesCourbes) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->setParameterAutomated(272, 1.0f);
    EXPECT_EQ(p->Commandes().SelectionEdition(), 3);
    p->setParameterAutomated(272, 1.0f);
    EXPECT_EQ(p->Commandes().SelectionEdition(), 0);
    const auto sel = e.Appels("EditSeq");
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0].a, 2);
    EXPECT_EQ(sel[1].a, -1);
    EXPECT_EQ(e.Controle(272), (std::vector<float>{1.0f, 0.0f}));
    for (int i : {270, 271, 273, 274, 275}) EXPECT_EQ(e.Controle(i), (std::vector<float>{0.0f, 0.0f})) << i;

    FixeNbrPas(*p, 16);
    for (int c = 0; c < 6; ++c)
        for (int k = 0; k < 128; ++k) e.tCourbes[c][k] = 0.01f * static_cast<float>(c + 1) + 0.0001f * k;
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 128; ++k) e.tTriggs[l][k] = (k + l) % 3 == 0 ? 1.0f : 0.0f;
    // None selected: nothing taken.
    const ParamProgramme_3_0 avant = ProgA(*p);
    e.Efface();
    p->setParameterAutomated(284, 0.0f);
    EXPECT_EQ(e.Nombre("LectureCourbe"), 0);
    EXPECT_EQ(std::memcmp(&avant, &ProgA(*p), sizeof avant), 0);
    // Layer 2 (button 273, selection 4): curves 2, 3 and flag row 1 into rows 3, 4, 5.
    p->setParameterAutomated(273, 1.0f);
    p->setParameterAutomated(284, 0.0f);
    const float(&r)[9][128] = ProgA(*p).mParametres.fSequenceur;
    float m[128];
    for (int l = 0; l < 9; ++l) {
        const bool bPrise = l >= 3 && l <= 5;
        p->Moteur().GetSeqData(l, m);
        for (int k = 0; k < 128; ++k) {
            const float attendu = !bPrise || k >= 16 ? avant.mParametres.fSequenceur[l][k]
                                  : l == 5           ? e.tTriggs[1][k]
                                                     : e.tCourbes[l - 1][k];
            ASSERT_EQ(r[l][k], attendu) << "row " << l << " step " << k;
            if (bPrise) {
                ASSERT_EQ(m[k], attendu) << "engine row " << l << " step " << k;
            }
        }
    }
}

// A curve drawn writes the steps the user changed from what the display was
// given: a program the audio thread loaded meanwhile (a MIDI program change
// the panel has not redrawn yet) keeps its other steps, in the program and
// in the engine.
TEST(Viv3Commandes, UneCourbeDessineeEcritSesPasSurUnProgrammeVenuEntreTemps) {
    auto p = Instance();
    p.EnMarche();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    FinDuFondu(*p);
    // Layer 1's rows drawn whole, then shown (the step count redraws them).
    constexpr int kPas = 16;
    for (int c = 0; c < 6; ++c)
        for (int k = 0; k < 128; ++k) e.tCourbes[c][k] = 0.01f * static_cast<float>(c + 1) + 0.0001f * k;
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 128; ++k) e.tTriggs[l][k] = k % 2 == 0 ? 1.0f : 0.0f;
    FixeNbrPas(*p, kPas);
    p->setParameterAutomated(270, 1.0f);
    p->setParameterAutomated(284, 0.0f);
    FixeNbrPas(*p, kPas);
    FinDuFondu(*p);
    // A MIDI program change, applied and published by the audio thread; the
    // panel's idle has not redrawn the display yet: it shows the rows drawn.
    EnvoieMidi(*p, {Midi(0, 0xC0, 2, 0)});
    std::vector<float> g(441), d(441);
    float* s[2] = {g.data(), d.data()};
    for (int k = 0; k < 40; ++k) p->processReplacing(nullptr, s, 441);
    void* z = nullptr;
    p->getChunk(&z, false);
    const ParamProgramme_3_0 charge = static_cast<const ZoneChunk_3_0*>(z)->mProgrammeA;
    ASSERT_NE(charge.mParametres.fSequenceur[0][3], e.tCourbes[0][3]) << "the program brings rows of its own";
    // One step of curve 1 drawn on what the display shows.
    e.tCourbes[0][5] = 0.777f;
    p->setParameterAutomated(284, 0.0f);
    FinDuFondu(*p);
    float m[128];
    for (int l = 0; l < 9; ++l) {
        p->Moteur().GetSeqData(l, m);
        for (int k = 0; k < 128; ++k) {
            const float attendu = l == 0 && k == 5 ? 0.777f : charge.mParametres.fSequenceur[l][k];
            ASSERT_EQ(ProgA(*p).mParametres.fSequenceur[l][k], attendu) << "row " << l << " step " << k;
            ASSERT_EQ(m[k], attendu) << "engine row " << l << " step " << k;
        }
    }
}

// EffaceAllSeq: mode 0 clears every row, mode 1 the current step of the
// current layer; the program takes the engine's rows and the display redraws.
TEST(Viv3Commandes, EffacementDeLaSequence) {
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        p->setParameter(129, 0.0f);  // layer 1
        FixeNbrPas(*p, 16);
        float r[128];
        auto remplit = [&] {
            for (int l = 0; l < 9; ++l) {
                for (int k = 0; k < 128; ++k) r[k] = l % 3 == 2 ? 1.0f : 0.9f;
                p->Moteur().SetSeqData(l, r);
            }
        };
        remplit();
        p->Moteur().SetSeqCompteur(3);
        e.Efface();
        p->EffaceAllSeq(1);
        for (int l = 0; l < 9; ++l) {
            p->Moteur().GetSeqData(l, r);
            for (int k = 0; k < 128; ++k) {
                const bool bEfface = l < 3 && k == 3;
                const float attendu = !bEfface ? (l % 3 == 2 ? 1.0f : 0.9f) : (l == 2 ? 0.0f : 0.5f);
                ASSERT_EQ(r[k], attendu) << l << " " << k;
                ASSERT_EQ(ProgA(*p).mParametres.fSequenceur[l][k], attendu) << l << " " << k;
            }
        }
        EXPECT_EQ(e.Nombre("CourbeSeq"), bEditeur ? 6 : 0);
        EXPECT_EQ(e.Nombre("TriggSeq"), bEditeur ? 3 : 0);
        p->EffaceAllSeq(0);
        for (int l = 0; l < 9; ++l)
            for (int k = 0; k < 128; ++k)
                ASSERT_EQ(ProgA(*p).mParametres.fSequenceur[l][k], l % 3 == 2 ? 0.0f : 0.5f) << l << " " << k;
        for (const stAppel& a : e.Appels("CourbeSeq")) EXPECT_EQ(a.b, 16);
    }
}

// The matrix, play-mode and mark commands set the modified mark and ask
// the panel for a redraw; the options (not 183) rewrite the options file.
TEST(Viv3Commandes, MarquesEtFichierDOptions) {
    auto p = Instance();
    ParamProgramme_1_0_Old& m = ProgA(*p).mParametres;
    for (int i : {160, 161, 162, 163, 164, 175, 294, 295}) {
        m.iModifie = 0;
        p->setParameter(i, 0.0f);
        EXPECT_EQ(m.iModifie, 0) << i << " from the host";
        p->setParameterAutomated(i, 0.0f);
        EXPECT_EQ(m.iModifie, 1) << i;
    }
    EXPECT_EQ(p->RafraichissementDemande(), 1);
    const std::string sOptions = p.env.Utilisateur() + "options";
    for (int i = 179; i <= 187; ++i) {
        std::filesystem::remove(sOptions);
        p->setParameter(i, 0.0f);
        EXPECT_FALSE(ExisteFichier(sOptions)) << i << " from the host";
        p->setParameterAutomated(i, 0.0f);
        EXPECT_EQ(ExisteFichier(sOptions), i != 183) << i;
    }
}

// The MIDI page's controller field binds the page's parameter; a value that
// is no number binds nothing.
TEST(Viv3Commandes, ChampDuControleurMidi) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->SetParametreMidi(14);
    p->setParameter(277, 20.0f);
    EXPECT_EQ(p->GetControlMidi(14), 20);
    p->setParameter(277, kNaN);
    EXPECT_EQ(p->GetControlMidi(14), 20);
    p->setParameter(277, -1.0f);
    EXPECT_EQ(p->GetControlMidi(14), -1);
    p->setParameterAutomated(278, 1.0f);
    EXPECT_EQ(p->Controleurs().NombreApprentissage(), 1);
    EXPECT_EQ(p->Controleurs().ApprentissageEnAttente(), 1);
    p->setParameterAutomated(278, 0.0f);
    EXPECT_EQ(p->Controleurs().NombreApprentissage(), 0);
    EXPECT_EQ(p->Controleurs().ApprentissageEnAttente(), 0);
}
