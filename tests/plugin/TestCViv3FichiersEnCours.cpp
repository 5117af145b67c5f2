// A preset file copied into the user folder by hand while the instance
// runs, as the idle timer's polls meet it: what stays damaged is set aside
// only once it settled, and the panel's message line says so. The library's
// clock is the test's own (each poll moves it on by the timer's period).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "MinuterieEssai.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "presets/CFichierInformation.h"

using namespace minuterie_essai;

// A copied preset whose information file stays empty: nothing is said and
// nothing moves while it may still be written; then it goes aside as
// ".damaged" and the message line names it, once.
TEST(Viv3Minuterie, FichierResteAbimeDitSurLaLigneDeMessage) {
    CEnvironnementPresets env;
    CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    auto p = std::make_unique<CViv3>(nullptr, o);
    ASSERT_EQ(p->EstConstruit(), 1);
    CBibliothequePresets::tInstant t = CBibliothequePresets::tInstant{} + std::chrono::hours(1);
    p->Bibliotheque().fHorloge = [&t] { return t; };
    // One poll of the timer: ten ticks, two seconds.
    auto sonde = [&] {
        t += std::chrono::seconds(2);
        Tics(*p, 10);
    };
    sonde();
    const std::string u = env.Utilisateur();
    PresetUtilisateur(u, 1000, "Ann", "Copied");
    const std::string sInfo = CFichierInformation::NomFichier(u, 1000, ".inf");
    EcritFichier(sInfo, "");
    const unsigned iAvant = p->RetourneNombreEchecs();
    int k = 0;
    for (; k < 20 && !ExisteFichier(sInfo + ".damaged"); ++k) {
        EXPECT_EQ(p->RetourneNombreEchecs(), iAvant);
        sonde();
    }
    ASSERT_TRUE(ExisteFichier(sInfo + ".damaged"));
    EXPECT_GE(k, 3) << "not at the first polls";
    char s[256] = {};
    EXPECT_EQ(p->RetourneEchec(s, sizeof s), CViv3Fonctions::kEchecProgrammes);
    EXPECT_STREQ(s, "Set aside as damaged (renamed .damaged): preset1000.inf");
    const unsigned iDit = p->RetourneNombreEchecs();
    sonde();
    EXPECT_EQ(p->RetourneNombreEchecs(), iDit) << "said once";
}
