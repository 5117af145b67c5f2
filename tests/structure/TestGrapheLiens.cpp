// The layers of the instrument's libraries, checked on what the linker
// sees: every symbol a library leaves undefined and another one defines is
// an arrow from the first to the second. Each arrow, and each link CMake
// declares, must run down the layer table below; the graph of both must
// have no cycle. The archives and the declared links come from a file the
// build generates (tests/structure/CMakeLists.txt); the symbols from nm.

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <stdio.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Where a library stands. A library may reach one of a strictly lower
// level, in its own column or in a shared one (the platform layer, the
// interfaces both the plug-in core and the panel implement or call).
enum class eColonne { Plateforme, Commune, Coeur, Panneau };

struct stCouche {
    const char* sNom;
    int iNiveau;
    eColonne iColonne;
};

// The layer order, lowest first.
constexpr stCouche kCouches[] = {
    {"vora_platform_vst", 0, eColonne::Plateforme},
    {"vora_platform_timer", 0, eColonne::Plateforme},
    {"vora_platform_carbon", 0, eColonne::Plateforme},
    {"vora_platform_vstgui", 1, eColonne::Plateforme},
    {"vora_dsp_modules", 2, eColonne::Coeur},
    {"vora_dsp_filters", 3, eColonne::Coeur},
    {"vora_dsp_effects", 4, eColonne::Coeur},
    {"vora_engine", 5, eColonne::Coeur},
    {"vora_presets", 5, eColonne::Coeur},
    {"vora_interfaces_editeur", 6, eColonne::Commune},
    {"vora_plugin_defauts", 7, eColonne::Coeur},
    {"vora_plugin", 8, eColonne::Coeur},
    {"vora_gui_toolkit", 7, eColonne::Panneau},
    {"vora_gui_editor", 8, eColonne::Panneau},
    // The panel factories: one of them goes into the module beside the
    // plug-in core, which calls it through the interfaces' declaration.
    {"vora_plugin_sans_editeur", 9, eColonne::Coeur},
};

// The functions the interfaces target declares and one library of a
// higher layer defines for the module (the panel factory: the editor's, or
// the one answering null). A use of them is a use of the interfaces: the
// module, not the caller, chooses the definition.
constexpr struct {
    const char* sSymbole;  // as the linker names it
    const char* sInterface;
} kPointsDeLiaison[] = {
    {"_Z19CreationEditeurViv3P11AudioEffect", "vora_interfaces_editeur"},
};

const char* InterfaceDuSymbole(const std::string& s) {
    for (const auto& p : kPointsDeLiaison)
        if (s == p.sSymbole) return p.sInterface;
    return nullptr;
}

const stCouche* Couche(const std::string& s) {
    for (const stCouche& c : kCouches)
        if (s == c.sNom) return &c;
    return nullptr;
}

bool FlecheAdmise(const stCouche& de, const stCouche& vers) {
    if (vers.iNiveau >= de.iNiveau) return false;
    return vers.iColonne == de.iColonne || vers.iColonne == eColonne::Plateforme ||
           vers.iColonne == eColonne::Commune;
}

struct stBibliotheque {
    std::string sNom, sArchive;
    std::vector<std::string> tLiens;  // declared
};

std::vector<std::string> Coupe(const std::string& s, char c) {
    std::vector<std::string> t;
    std::string x;
    std::istringstream f(s);
    while (std::getline(f, x, c))
        if (!x.empty()) t.push_back(x);
    return t;
}

std::vector<stBibliotheque> LitDescription(const std::string& sChemin) {
    std::vector<stBibliotheque> t;
    std::ifstream f(sChemin);
    std::string l;
    while (std::getline(f, l)) {
        if (l.empty()) continue;
        std::vector<std::string> champs;
        std::size_t debut = 0;
        for (;;) {
            const std::size_t p = l.find('\t', debut);
            champs.push_back(l.substr(debut, p == std::string::npos ? std::string::npos : p - debut));
            if (p == std::string::npos) break;
            debut = p + 1;
        }
        champs.resize(3);
        t.push_back({champs[0], champs[1], Coupe(champs[2], ',')});
    }
    return t;
}

// The external symbols an archive defines and those it leaves undefined
// (not defined by any of its own objects).
struct stSymboles {
    std::set<std::string> tDefinis, tIndefinis;
};

bool LitSymboles(const std::string& sArchive, stSymboles& s) {
    const std::string sCommande = std::string(VORA_NM) + " -P -g '" + sArchive + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(sCommande.c_str(), "r"), pclose);
    if (!p) return false;
    std::set<std::string> tReferences;
    char ligne[8192];
    while (fgets(ligne, sizeof ligne, p.get()) != nullptr) {
        std::istringstream f(ligne);
        std::string sNom, sType;
        if (!(f >> sNom >> sType) || sType.size() != 1) continue;  // member headers
        if (sType == "U")
            tReferences.insert(sNom);
        else if (sType != "w" && sType != "v")
            s.tDefinis.insert(sNom);
    }
    for (const std::string& r : tReferences)
        if (s.tDefinis.count(r) == 0) s.tIndefinis.insert(r);
    return true;
}

std::string Demangle(const std::string& s) {
    int e = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(s.c_str(), nullptr, nullptr, &e), std::free);
    return e == 0 && d ? std::string(d.get()) : s;
}

// A cycle of the graph, as its names; empty when there is none.
std::vector<std::string> Cycle(const std::map<std::string, std::set<std::string>>& g) {
    std::map<std::string, int> etat;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> chemin, cycle;
    std::function<bool(const std::string&)> Visite = [&](const std::string& n) {
        etat[n] = 1;
        chemin.push_back(n);
        auto it = g.find(n);
        if (it != g.end())
            for (const std::string& m : it->second) {
                if (etat[m] == 1) {
                    auto debut = std::find(chemin.begin(), chemin.end(), m);
                    cycle.assign(debut, chemin.end());
                    cycle.push_back(m);
                    return true;
                }
                if (etat[m] == 0 && Visite(m)) return true;
            }
        chemin.pop_back();
        etat[n] = 2;
        return false;
    };
    for (const auto& [n, _] : g)
        if (etat[n] == 0 && Visite(n)) return cycle;
    return {};
}

class GrapheLiens : public ::testing::Test {
protected:
    void SetUp() override {
        tBibliotheques = LitDescription(VORA_DESCRIPTION_BIBLIOTHEQUES);
        ASSERT_FALSE(tBibliotheques.empty()) << VORA_DESCRIPTION_BIBLIOTHEQUES;
    }
    std::vector<stBibliotheque> tBibliotheques;
};

}  // namespace

// Every library of the module has its place in the table.
TEST_F(GrapheLiens, ChaqueBibliothequeALaPlace) {
    for (const stBibliotheque& b : tBibliotheques)
        EXPECT_NE(Couche(b.sNom), nullptr) << b.sNom << " is linked into the module but has no place in the layer table";
    for (const char* s : {"vora_dsp_modules", "vora_engine", "vora_plugin", "vora_presets"}) {
        bool bVu = false;
        for (const stBibliotheque& b : tBibliotheques) bVu = bVu || b.sNom == s;
        EXPECT_TRUE(bVu) << s << " is not found among the module's libraries";
    }
}

// The links CMake declares run down the layers.
TEST_F(GrapheLiens, LiensDeclaresDescendent) {
    std::map<std::string, std::set<std::string>> g;
    for (const stBibliotheque& b : tBibliotheques) {
        const stCouche* de = Couche(b.sNom);
        for (const std::string& l : b.tLiens) {
            g[b.sNom].insert(l);
            const stCouche* vers = Couche(l);
            if (de == nullptr || vers == nullptr) continue;
            EXPECT_TRUE(FlecheAdmise(*de, *vers)) << "declared link " << b.sNom << " -> " << l << " runs up the layers";
        }
    }
    const std::vector<std::string> c = Cycle(g);
    EXPECT_TRUE(c.empty()) << "cycle of declared links: " << ::testing::PrintToString(c);
}

// The symbols: each arrow runs down the layers, and no cycle.
TEST_F(GrapheLiens, SymbolesDescendent) {
    std::map<std::string, stSymboles> tSymboles;
    for (const stBibliotheque& b : tBibliotheques) {
        if (b.sArchive.empty()) continue;  // an interface target: no code
        ASSERT_TRUE(LitSymboles(b.sArchive, tSymboles[b.sNom])) << b.sArchive;
        EXPECT_FALSE(tSymboles[b.sNom].tDefinis.empty()) << "nm read nothing from " << b.sArchive;
    }
    std::map<std::string, std::set<std::string>> g;
    for (const auto& [sDe, de] : tSymboles) {
        // Through the interfaces' entry points: an arrow to the interfaces.
        for (const std::string& s : de.tIndefinis)
            if (const char* sInterface = InterfaceDuSymbole(s)) {
                g[sDe].insert(sInterface);
                const stCouche* a = Couche(sDe);
                const stCouche* b = Couche(sInterface);
                if (a != nullptr && b != nullptr) {
                    EXPECT_TRUE(FlecheAdmise(*a, *b)) << sDe << " calls " << Demangle(s) << " of " << sInterface;
                }
            }
        for (const auto& [sVers, vers] : tSymboles) {
            if (sDe == sVers) continue;
            std::vector<std::string> tExemples;
            for (const std::string& s : de.tIndefinis)
                if (vers.tDefinis.count(s) != 0 && InterfaceDuSymbole(s) == nullptr) tExemples.push_back(s);
            if (tExemples.empty()) continue;
            g[sDe].insert(sVers);
            const stCouche* a = Couche(sDe);
            const stCouche* b = Couche(sVers);
            if (a == nullptr || b == nullptr) continue;
            std::string sListe;
            for (std::size_t k = 0; k < tExemples.size() && k < 5; ++k) sListe += "\n    " + Demangle(tExemples[k]);
            EXPECT_TRUE(FlecheAdmise(*a, *b)) << sDe << " uses " << tExemples.size() << " symbol(s) of " << sVers
                                              << ", which stands above it or beside it:" << sListe;
        }
    }
    // The table of entry points names functions that exist.
    for (const auto& p : kPointsDeLiaison) {
        bool bDefini = false;
        for (const auto& [sNom, b] : tSymboles) bDefini = bDefini || b.tDefinis.count(p.sSymbole) != 0;
        EXPECT_TRUE(bDefini) << Demangle(p.sSymbole) << " is defined by no library";
    }
    const std::vector<std::string> c = Cycle(g);
    EXPECT_TRUE(c.empty()) << "cycle of symbol use: " << ::testing::PrintToString(c);
}
