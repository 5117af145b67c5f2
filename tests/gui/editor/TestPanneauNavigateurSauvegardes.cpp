// The panel's browser on the instrument itself: Save writes the program
// that shows and says what it did, and the numbers' mark leaves the panel's
// New free.
//
// Built twice: headless, and in a window of the test's own on a private X
// server (test_navigateur_fenetre).

#include "presets/CFichierInformation.h"
#include "presets/CMarqueNumeros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SuitePanneauNavigateur.h"

#ifdef VORA_MANIFESTE_IMAGES

// Through the panel: Alpha (1001) on program A and Beta (1002) on program
// B, each made with the information overlay's New. After a press of A or B
// (both buttons, both orders), a knob and Save, the program that shows is
// written at its own number under its own name, and the preset face and
// the information overlay name it without "*". A project saved with an
// edit reopens as "Alpha*"; each Save clears the "*". A project whose Alpha
// was stored since (here, by the Saves above) is no longer Alpha: its Save
// stores a new preset and the bank menu's face says so, with the number.
TEST_F(PanneauNavigateur, SaveEcritLeProgrammeQuiSeMontreEtDitCeQuIlAFait) {
    for (const bool bAudio : {false, true}) {
        SCOPED_TRACE(bAudio ? "with audio" : "without audio");
        stInstance x(bAudio);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        const std::string u = x.env.Utilisateur();
        auto nom = [&](int n) {
            InfoPreset i{};
            return CFichierInformation::LectureInformationPreset(n, &i, u) == 0 ? std::string(i.sNomPreset) : "(none)";
        };
        // The knob at the panel, as its control reports it.
        auto bouton = [&](float v) {
            x.Controle(14, v);
            x.Joue(kBlocsParIdle);
        };
        auto nouveau = [&](const char* sNom) {
            EXPECT_TRUE(x.Charge("Round Bass"));
            p.ChangeNomPreset(const_cast<char*>(sNom));
            x.Bouton(NOUVEAU_PRESET);  // the information overlay
            x.Bouton(CREE_PRESET);
            x.Joue(kBlocsParIdle);
            return p.Bibliotheque().NumeroIdentifie();
        };
        ASSERT_EQ(nouveau("Alpha"), 1001);
        x.Controle(BOUTON_B, 1.0f);
        ASSERT_EQ(nouveau("Beta"), 1002);
        const struct {
            int iBouton;
            int iNumero;
            const char* sNom;
            float fValeur;
        } pas[] = {{BOUTON_A, 1001, "Alpha", 0.25f}, {BOUTON_B, 1002, "Beta", 0.5f},
                   {BOUTON_A, 1001, "Alpha", 0.75f}, {BOUTON_A, 1001, "Alpha", 0.375f}};
        for (const auto& a : pas) {
            SCOPED_TRACE(a.sNom);
            x.Controle(a.iBouton, 1.0f);
            x.Joue(kBlocsParIdle);
            EXPECT_EQ(x.Vue().sPreset, std::string(" ") + a.sNom);
            bouton(a.fValeur);
            EXPECT_EQ(x.Vue().sPreset, std::string(" ") + a.sNom + "*");
            const std::string sAutre = LitFichier(CFichierInformation::NomFichier(u, a.iNumero == 1001 ? 1002 : 1001, ".inf"));
            x.Bouton(SAUVEGARDE);
            x.Joue(kBlocsParIdle);
            EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), a.iNumero);
            EXPECT_EQ(nom(a.iNumero), a.sNom);
            EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(u, a.iNumero == 1001 ? 1002 : 1001, ".inf")), sAutre);
            const stVue v = x.Vue();
            EXPECT_EQ(v.sPreset, std::string(" ") + a.sNom);
            EXPECT_EQ(v.sNomInformation, a.sNom);
            EXPECT_EQ(v.sBanque.find("Saved"), std::string::npos) << v.sBanque;
        }
        // A project on Alpha with an edit: reopened, saved, edited, saved.
        bouton(0.625f);
        const std::vector<unsigned char> projet = EtatDe(p);
        std::vector<unsigned char> copie = projet;
        ASSERT_EQ(p.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        x.Joue(kBlocsParIdle);
        EXPECT_EQ(x.Vue().sPreset, " Alpha*");
        for (float v : {0.125f, 0.875f}) {
            x.Bouton(SAUVEGARDE);
            x.Joue(kBlocsParIdle);
            EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), 1001);
            EXPECT_EQ(x.Vue().sPreset, " Alpha") << "after Save";
            bouton(v);
            EXPECT_EQ(x.Vue().sPreset, " Alpha*") << "after an edit";
        }
        // The project reopened again: Alpha was stored since.
        copie = projet;
        ASSERT_EQ(p.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        x.Joue(kBlocsParIdle);
        EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), -1);
        const std::string sAlpha = LitFichier(CFichierInformation::NomFichier(u, 1001, ".prt"));
        x.Bouton(SAUVEGARDE);
        x.Joue(kBlocsParIdle);
        EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), 1003);
        EXPECT_EQ(nom(1003), "Alpha");
        EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(u, 1001, ".prt")), sAlpha);
        const stVue v = x.Vue();
        EXPECT_EQ(v.sPreset, " Alpha");
        EXPECT_EQ(v.sPresetCoche, " Alpha");
        EXPECT_EQ(v.sBanque, " Saved as new preset 1003 \"Alpha\": the preset it came from was changed elsewhere");
        EXPECT_TRUE(MessageEntier(x.Menu(MENU_BANQUE)));
    }
}

// The library's number mark never blocks the panel's New: at 99999 the
// first new preset takes 100000 and the next the lowest number nothing
// held; a mark the folder cannot take (a folder in its place) stops New
// with its true reason on the bank menu's face, nothing written.
TEST_F(PanneauNavigateur, LaMarqueDesNumerosNeBloquePasLeNouveauDuPanneau) {
    const struct {
        const char* sCas;
        bool bDossier;
        int iPremier, iSecond;
    } cas[] = {{"the mark at 99999", false, 100000, 1001}, {"a folder in the mark's place", true, -1, -1}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        const std::string u = x.env.Utilisateur();
        const std::string sMarque = u + CMarqueNumeros::kNomFichier;
        if (c.bDossier) std::filesystem::create_directory(sMarque);
        else EcritFichier(sMarque, "!NUMERO_MAX#99999#\n");
        p.InitImageDisqueRecherchePreset();
        for (int iAttendu : {c.iPremier, c.iSecond}) {
            ASSERT_TRUE(x.Charge("Round Bass"));
            p.ChangeNomPreset(const_cast<char*>("Mine"));
            x.Bouton(NOUVEAU_PRESET);
            x.Bouton(CREE_PRESET);
            x.Idle();
            const stVue v = x.Vue();
            if (iAttendu < 0) {
                EXPECT_EQ(v.sBanque, " A folder, not a regular file: New preset failed (Numeros)");
                EXPECT_EQ(p.RetourneUsineCourant(), 1) << "the factory program plays on";
                for (const std::string& f : Contenu(u)) EXPECT_NE(f.rfind("preset", 0), 0u) << f;
                continue;
            }
            EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), iAttendu);
            EXPECT_EQ(v.sPreset, " Mine");
            EXPECT_EQ(v.sBanque.find("failed"), std::string::npos) << v.sBanque;
        }
    }
}

#endif  // VORA_MANIFESTE_IMAGES
