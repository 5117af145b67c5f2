// The idle timer's MIDI program changes and bank select: a program change
// at its place in the bank-selected group, into an empty list, right after
// a Save, and to each factory program of a fresh install.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MinuterieEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "presets/UsineEmbarquee.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace minuterie_essai;

namespace {

// Starts p again, settings r, with n user presets "P0", "P1", ... by "Zeta",
// numbered from 1000, in its user folder (made once it is shut: its
// shutdown writes there).
void RedemarreAvecPresetsZeta(CInstanceEssai& p, const CInstanceEssai::stReglages& r, int n) {
    const std::string u = p.env.Utilisateur();
    p.Ferme();
    for (int k = 0; k < n; ++k) PresetUtilisateur(u, 1000 + k, "Zeta", ("P" + std::to_string(k)).c_str());
    p.Demarre(r);
}

// The top-level group holding n presets, -1 when none.
int GroupeDeTaille(CViv3& p, int n) {
    const int g = p.Bibliotheque().RetourneNombreGroupe(kNiveauHaut, -1);
    for (int t = 0; t < g; ++t)
        if (p.Bibliotheque().RetourneNombrePreset(kNiveauHaut, 0, t) == n) return t;
    return -1;
}

}  // namespace

// A program change is applied by the rendering at its sample; below 64 it loads that position
// of the bank-selected group (wrapping: 10 in a group of 8 is position 2),
// from 64 the matrix preset n - 64 (none beyond the list). A bank select at
// or beyond the group count changes nothing.
TEST(Viv3Minuterie, ChangementDeProgrammeEtBanque) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    r.bPatch = false;
    CInstanceEssai p(r);
    RedemarreAvecPresetsZeta(p, r, 8);
    const int n = NombreProgrammesUsine();
    ASSERT_EQ(p->Bibliotheque().TailleCatalogue(), 8 + n);
    ASSERT_EQ(p->Bibliotheque().RetourneNombreGroupe(kNiveauHaut, -1), 2);
    const int t = GroupeDeTaille(*p, 8);
    ASSERT_GE(t, 0);

    Midi3(*p, 0xB0, 0, t);  // bank select
    Midi3(*p, 0xC0, 10, 0);
    EXPECT_EQ(NumeroCourant(*p), 1002) << "applied at its sample, over silence";
    EXPECT_EQ(p->ProgrammeApplique().iNumero, 1002);
    p->TicMinuterie();
    EXPECT_EQ(p->Bibliotheque().RetourneGroupeCourant(kNiveauHaut), t) << "the library follows";
    EXPECT_STREQ(p->Bibliotheque().TexteCourant(CBibliothequePresets::kTexteNom), "P2");
    Midi3(*p, 0xB0, 0, 3);  // only 2 groups: ignored
    Midi3(*p, 0xC0, 5, 0);
    p->TicMinuterie();
    EXPECT_EQ(NumeroCourant(*p), 1005) << "still the group of 8";
    Midi3(*p, 0xB0, 0, 1 - t);  // the factory author's group, its first type
    Midi3(*p, 0xC0, 5, 0);
    p->TicMinuterie();
    const int m = p->Bibliotheque().RetourneNombrePreset(kNiveauBas, 0, 1 - t);
    ASSERT_GT(m, 0);
    EXPECT_EQ(NumeroCourant(*p), p->Bibliotheque().SelectionPreset(0, 1 - t, 5 % m)) << "wrapped within the group";
    EXPECT_LT(NumeroCourant(*p), 1000);

    // Matrix presets: the factory set holds 3.
    ASSERT_EQ(p->PresetsMatrice().RetourneNombrePreset(), 3);
    Midi3(*p, 0xC0, 64 + 1, 0);
    p->TicMinuterie();
    EXPECT_EQ(p->PresetsMatrice().RetournePresetCourant(), 1);
    Midi3(*p, 0xC0, 64 + 10, 0);
    p->TicMinuterie();
    EXPECT_EQ(p->PresetsMatrice().RetournePresetCourant(), 1) << "beyond the list: ignored";
    EXPECT_LT(NumeroCourant(*p), 1000);
}

// The instance's own save refreshes the picture program changes load from
// at once (no poll in between): a program change right after the save plays
// the saved value, and the next save writes over the same preset, not a
// new one "(stored as new)".
TEST(Viv3Minuterie, UnChangementDeProgrammeApresUneSauvegardeJoueCeQuiEstSauve) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    r.bPatch = false;
    CInstanceEssai p(r);
    RedemarreAvecPresetsZeta(p, r, 4);
    const int t = GroupeDeTaille(*p, 4);
    ASSERT_GE(t, 0);
    Midi3(*p, 0xB0, 0, t);
    Midi3(*p, 0xC0, 2, 0);
    p->TicMinuterie();
    ASSERT_EQ(NumeroCourant(*p), 1002);
    const int iTaille = p->Bibliotheque().TailleCatalogue();
    for (float v : {0.375f, 0.625f}) {
        SCOPED_TRACE(v);
        p->setParameterAutomated(5, v);
        p->setParameterAutomated(SAUVEGARDE, 1.0f);
        p->setParameterAutomated(SAUVEGARDE, 0.0f);
        ASSERT_EQ(NumeroCourant(*p), 1002) << "stored over its own preset";
        p->setParameterAutomated(5, 0.0f);
        // The same place again, and another place and back: the saved value.
        Midi3(*p, 0xC0, 2, 0);
        EXPECT_NEAR(p->getParameter(5), v, 1e-6f);
        Midi3(*p, 0xC0, 3, 0);
        Midi3(*p, 0xC0, 2, 0);
        EXPECT_NEAR(p->getParameter(5), v, 1e-6f);
        EXPECT_EQ(NumeroCourant(*p), 1002);
        p->TicMinuterie();
        EXPECT_STREQ(p->Bibliotheque().TexteCourant(CBibliothequePresets::kTexteNom), "P2");
        EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), iTaille) << "no preset stored as new";
    }
}

// A program change into an empty list (the factory presets hidden, no user
// preset) loads nothing and divides by nothing.
TEST(Viv3Minuterie, ChangementDeProgrammeDansUnGroupeVide) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    CInstanceEssai p(r);
    p->Bibliotheque().ChangementUsine();
    p->RafraichitInstantane();  // the timer's poll, at once
    ASSERT_EQ(p->Bibliotheque().RetourneNombreGroupe(kNiveauHaut, -1), -1);
    const std::string sNom = p->ProgrammeCourant().mInfo.sNomPreset;
    for (int n : {0, 5, 63}) {
        Midi3(*p, 0xB0, 0, 0);
        Midi3(*p, 0xC0, n, 0);
        p->TicMinuterie();
        EXPECT_EQ(p->ProgrammeApplique().iGeneration, 0u);
        EXPECT_EQ(std::string(p->ProgrammeCourant().mInfo.sNomPreset), sNom);
    }
}

// The factory set of a fresh install over MIDI: with the browser grouping
// presets by type (the top level, chosen by bank select) and nothing else,
// a bank select and a program change reach each of the sixteen programs at
// its place, which loads it (its number, its name, factory flag 1) and plays
// it: an eight-note chord sounds, finite and below full scale.
TEST(Viv3Minuterie, ChaqueProgrammeUsineParChangementDeProgramme) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    r.bPatch = false;
    CInstanceEssai p(r);
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    CBibliothequePresets& b = p->Bibliotheque();
    ASSERT_EQ(b.TailleCatalogue(), 16);
    p->setParameter(189, 3.0f);  // top level: "Type"
    p->setParameter(188, 6.0f);  // second level: "All"
    p->RafraichitInstantane();   // the timer's poll, at once
    const int iTypes = b.RetourneNombreGroupe(kNiveauHaut, -1);
    ASSERT_GT(iTypes, 8) << "the programs spread over many types";
    std::vector<int> vus;
    for (int t = 0; t < iTypes; ++t) {
        const int n = b.RetourneNombrePreset(kNiveauHaut, 0, t);
        for (int k = 0; k < n; ++k) {
            const int iNumero = b.SelectionPreset(0, t, k);
            Midi3(*p, 0xB0, 0, t);
            Midi3(*p, 0xC0, k, 0);
            p->TicMinuterie();
            const InfoPreset& i = p->ProgrammeCourant().mInfo;
            EXPECT_EQ(i.iNumeroPreset, iNumero);
            EXPECT_EQ(i.iUsine, 1);
            char sBas[64], sHaut[64], sNom[64];
            b.RetourneNomPreset(sBas, sHaut, sNom, 0, t, k);
            EXPECT_STREQ(i.sNomPreset, sNom);
            EXPECT_STREQ(i.sNomType, sHaut) << "grouped by its type";
            vus.push_back(i.iNumeroPreset);
            // Through the fade and its re-application, then the chord.
            for (int m = 0; m < 60; ++m) Bloc(*p, 441);
            p->TicMinuterie();
            for (int m = 0; m < 60; ++m) Bloc(*p, 441);
            for (int note : {48, 52, 55, 59, 62, 64, 67, 71}) Midi3(*p, 0x90, note, 100);
            double crete = 0.0;
            bool bFini = true;
            std::vector<float> g(441), d(441);
            float* s[2] = {g.data(), d.data()};
            for (int m = 0; m < 100; ++m) {
                p->processReplacing(nullptr, s, 441);
                for (int j = 0; j < 441; ++j) {
                    bFini = bFini && std::isfinite(g[j]) && std::isfinite(d[j]);
                    crete = std::max({crete, std::fabs(double(g[j])), std::fabs(double(d[j]))});
                }
            }
            for (int note : {48, 52, 55, 59, 62, 64, 67, 71}) Midi3(*p, 0x80, note, 0);
            EXPECT_TRUE(bFini) << sNom;
            EXPECT_GT(crete, 0.01) << sNom << " sounds";
            EXPECT_LT(crete, 1.0) << sNom;
        }
    }
    std::sort(vus.begin(), vus.end());
    std::vector<int> tous(16);
    for (int k = 0; k < 16; ++k) tous[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(vus, tous) << "each program once";
}
