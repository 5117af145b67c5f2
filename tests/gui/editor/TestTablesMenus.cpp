// The panel's fixed menu texts: lengths, order, separators and the texts a
// menu's entry numbers stand for.

#include "gui/editor/TablesMenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Textes(const char* const* t, int n) { return std::vector<std::string>(t, t + n); }

TEST(TablesMenus, TriJeuEtOptions) {
    using V = std::vector<std::string>;
    // The sort entries stand in the grouping-code order of their ticks:
    // entry 3 "Type", entry 6 "All".
    EXPECT_EQ(Textes(sTableMenuSort, kNbMenuSort), (V{"Bank", "Author", "Project", "Type", "Style", "Feeling", "All"}));
    EXPECT_EQ(Textes(sTableMenuTypePlay, kNbMenuTypePlay),
              (V{"Circular Poly", "Reset Poly", "Mono", "Uni2", "Uni4", "Uni6"}));
    EXPECT_EQ(Textes(sTableMenuOption, kNbMenuOption), (V{"-", "Open MIDI settings panel", "-", "VORA 3 About"}));
}

// Entry k of the polyphony menu is k + 1 voices.
TEST(TablesMenus, PolyphonieUnADixHuit) {
    ASSERT_EQ(kNbMenuPolyphonie, 18);
    for (int k = 0; k < kNbMenuPolyphonie; ++k) EXPECT_EQ(sTableMenuPolyphonie[k], std::to_string(k + 1)) << k;
}

// The Misc entries the commands act on stand at their numbers; separators
// count as entries.
TEST(TablesMenus, MiscEntreesASesNumeros) {
    ASSERT_EQ(kNbMenuOptionMisc, 18);
    const struct {
        int entree;
        const char* texte;
    } cas[] = {{0, "Init settings from current settings"},
               {2, "Displayed low Frequency as BPM"},
               {3, "Displayed Oscillator tuning as Frequency"},
               {5, "Displayed Panel Follow Preset"},
               {7, "PopUp On"},
               {8, "PopUp Name On"},
               {9, "PopUp Over On"},
               {11, "Wheel Incr : 0.01"},
               {12, "Wheel Incr : 0.05"},
               {13, "Wheel Incr : 0.1"},
               {15, "Vumeter update : low"},
               {16, "Vumeter update : mid"},
               {17, "Vumeter update : fast"}};
    for (const auto& c : cas) EXPECT_STREQ(sTableMenuOptionMisc[c.entree], c.texte) << c.entree;
    std::vector<int> separateurs;
    for (int k = 0; k < kNbMenuOptionMisc; ++k)
        if (std::string(sTableMenuOptionMisc[k]) == "-") separateurs.push_back(k);
    EXPECT_EQ(separateurs, (std::vector<int>{1, 4, 6, 10, 14}));
}

// The routed sources and destinations, one name per menu choice of the
// engine (12 and 30); the double blanks of some names are kept.
TEST(TablesMenus, SourcesEtDestinations) {
    ASSERT_EQ(kNbMenuNomSource, 12);
    ASSERT_EQ(kNbMenuNomDestination, 30);
    const struct {
        const char* const* table;
        int entree;
        const char* texte;
    } cas[] = {{sTableMenuNomSource, 0, "S&H"},           {sTableMenuNomSource, 1, "V.Proc."},
               {sTableMenuNomSource, 5, "Trapeze"},       {sTableMenuNomSource, 7, "StickV"},
               {sTableMenuNomSource, 11, "Osc2 Sqr"},     {sTableMenuNomDestination, 0, "S&H In"},
               {sTableMenuNomDestination, 5, "Trap. Lev"}, {sTableMenuNomDestination, 13, "Env1  At"},
               {sTableMenuNomDestination, 19, "Env2 Lev"}, {sTableMenuNomDestination, 20, "Filter Res"},
               {sTableMenuNomDestination, 21, "Delay  L"}, {sTableMenuNomDestination, 22, "Delay  R"},
               {sTableMenuNomDestination, 29, "Noise Lv"}};
    for (const auto& c : cas) EXPECT_STREQ(c.table[c.entree], c.texte) << c.texte;
    // No empty name, and no two alike within a menu.
    for (const auto& t : {Textes(sTableMenuNomSource, kNbMenuNomSource),
                          Textes(sTableMenuNomDestination, kNbMenuNomDestination)}) {
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_FALSE(t[i].empty()) << i;
            for (size_t j = 0; j < i; ++j) EXPECT_NE(t[i], t[j]);
        }
    }
}

}  // namespace
