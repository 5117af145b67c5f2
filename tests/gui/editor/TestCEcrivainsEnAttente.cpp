// The panel's writers held up by the user folder (CEcrivainsEnAttente),
// against the recording fake standing for a plug-in whose folder another
// process holds: what each try asks of the plug-in, the order the writers
// run in once the folder is free, and the last try once their time is out.

#include "gui/editor/CEcrivainsEnAttente.h"
#include "gui/editor/CViv3Interface.h"
#include "support/toolkit/CFauxViv3Fonctions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The fake's writers meet a folder the test holds or frees: held, a writer
// that only tries writes nothing and tells that it waits; its last try
// reports a failure.
class CPluginDossierTenu : public EssaisGui::CFauxViv3Fonctions {
public:
    bool bTenu = true;
    int iMode = kDossierAttendu;
    int iGenre = -1;
    unsigned uEchecs = 0;
    std::vector<std::string> tEcrits;

    void AttenteDossier(int i) override {
        iMode = i;
        iGenre = -1;
    }
    int EcrivainEnAttente(char* s, int n) override {
        if (s != nullptr && n > 0) std::snprintf(s, static_cast<std::size_t>(n), "%s", iGenre < 0 ? "" : "waits");
        return iGenre;
    }
    unsigned RetourneNombreEchecs() override { return uEchecs; }
    // One writer of kind iGenreEcrit named sQuoi: 0 when written, 1 when not.
    int Ecrit(const std::string& sQuoi, int iGenreEcrit) {
        if (!bTenu) {
            tEcrits.push_back(sQuoi);
            return 0;
        }
        if (iMode == kDossierEssaye) {
            if (iGenre < 0) iGenre = iGenreEcrit;
        } else {
            ++uEchecs;
        }
        return 1;
    }
};

using tInstant = CEcrivainsEnAttente::tInstant;

}  // namespace

// Started while the folder is held: the first writer tries once and waits;
// those started after it wait behind it untried. Each idle tries the first
// again; freed, they run in the order started, each followed by its command
// and the report of what it said (the failure count before its run).
// Never does a try leave the plug-in in the mode that only tries.
TEST(EcrivainsEnAttente, IlsCourentDansLOrdreUneFoisLeDossierLibre) {
    CPluginDossierTenu plugin;
    CViv3Interface f(&plugin);
    CEcrivainsEnAttente e;
    const tInstant t0{};
    std::vector<std::string> tSuites;
    auto ecrivain = [&](const char* sQuoi, int iGenre) {
        return [&plugin, sQuoi, iGenre](CViv3Interface&) { return plugin.Ecrit(sQuoi, iGenre); };
    };
    auto suite = [&](const char* sQuoi) { return [&tSuites, sQuoi](int r) { tSuites.push_back(sQuoi + std::to_string(r)); }; };

    EXPECT_FALSE(e.Lance(f, ecrivain("Save", CViv3Fonctions::kEchecProgrammes), suite("Save"), t0, "P2"));
    EXPECT_EQ(plugin.iMode, CViv3Fonctions::kDossierAttendu);
    EXPECT_EQ(e.Genre(), CViv3Fonctions::kEchecProgrammes);
    // The plug-in's text, then what the writer acts on.
    EXPECT_EQ(e.Texte(), "waits: P2");
    EXPECT_FALSE(e.Lance(f, ecrivain("Matrix", CViv3Fonctions::kEchecMatrices), suite("Matrix"), t0));
    EXPECT_EQ(e.Texte(), "waits: P2") << "the first one held up is the one said";
    std::vector<unsigned> tFins;
    e.Suit(f, t0 + std::chrono::milliseconds(500), [&](unsigned u) { tFins.push_back(u); });
    EXPECT_FALSE(e.Vide());
    EXPECT_TRUE(tSuites.empty());
    EXPECT_EQ(plugin.uEchecs, 0u) << "no try says anything while there is time";
    EXPECT_EQ(plugin.iMode, CViv3Fonctions::kDossierAttendu);

    plugin.bTenu = false;
    e.Suit(f, t0 + std::chrono::milliseconds(600), [&](unsigned u) { tFins.push_back(u); });
    EXPECT_TRUE(e.Vide());
    EXPECT_EQ(plugin.tEcrits, (std::vector<std::string>{"Save", "Matrix"}));
    EXPECT_EQ(tSuites, (std::vector<std::string>{"Save0", "Matrix0"}));
    EXPECT_EQ(tFins.size(), 2u);
    EXPECT_EQ(plugin.iMode, CViv3Fonctions::kDossierAttendu);

    // Free at once: it runs at its start.
    EXPECT_TRUE(e.Lance(f, ecrivain("New", CViv3Fonctions::kEchecProgrammes), suite("New"), t0));
    EXPECT_EQ(tSuites.back(), "New0");
}

// Held past the writers' wait: the idle after it gives each writer its last
// try (its failure said by the plug-in), its command told that nothing was
// written; the window's closing does the same without the command.
TEST(EcrivainsEnAttente, LeurDernierEssaiDitPourquoiRienNEstEcrit) {
    CPluginDossierTenu plugin;
    CViv3Interface f(&plugin);
    CEcrivainsEnAttente e;
    const tInstant t0{};
    int iSuite = -1, iSuites = 0;
    auto ecrivain = [&](CViv3Interface&) { return plugin.Ecrit("Save", CViv3Fonctions::kEchecProgrammes); };
    auto suite = [&](int r) {
        iSuite = r;
        ++iSuites;
    };
    ASSERT_FALSE(e.Lance(f, ecrivain, suite, t0));
    e.Suit(f, t0 + CEcrivainsEnAttente::kAttente - std::chrono::milliseconds(1), nullptr);
    EXPECT_FALSE(e.Vide());
    EXPECT_EQ(plugin.uEchecs, 0u);
    unsigned uAvant = 99;
    e.Suit(f, t0 + CEcrivainsEnAttente::kAttente, [&](unsigned u) { uAvant = u; });
    EXPECT_TRUE(e.Vide());
    EXPECT_EQ(plugin.uEchecs, 1u) << "the last try says why";
    EXPECT_EQ(uAvant, 0u);
    EXPECT_EQ(iSuite, 1);
    EXPECT_TRUE(plugin.tEcrits.empty());

    ASSERT_FALSE(e.Lance(f, ecrivain, suite, t0));
    e.Abandonne(f);
    EXPECT_TRUE(e.Vide());
    EXPECT_EQ(plugin.uEchecs, 2u);
    EXPECT_EQ(iSuites, 1) << "the window gone, its command is not run";
    EXPECT_EQ(plugin.iMode, CViv3Fonctions::kDossierAttendu);
}
