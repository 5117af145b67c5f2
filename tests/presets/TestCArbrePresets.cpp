#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "BibliothequeEssai.h"
#include "presets/CArbrePresets.h"

namespace {

InfoPreset Entree(int n, const char* sNom, const char* sBanque, const char* sAuteur, int iUsine = 0) {
    InfoPreset i{};
    CFichierInformation::Defauts(&i, n);
    std::strcpy(i.sNomPreset, sNom);
    std::strcpy(i.sNomBanque, sBanque);
    std::strcpy(i.sNomAuteur, sAuteur);
    i.iUsine = iUsine;
    return i;
}

CArbrePresets Arbre(const std::vector<InfoPreset>& entrees, int iHaut, int iBas, bool bUsine = true) {
    std::map<int, InfoPreset> cat;
    for (const InfoPreset& e : entrees) cat[e.iNumeroPreset] = e;
    CArbrePresets a;
    a.iChampHaut = iHaut;
    a.iChampBas = iBas;
    a.ConstruitListe(cat, bUsine);
    a.TriListePresets();
    return a;
}

std::string Noms(const CArbrePresets& a) {
    std::string s;
    for (const auto& g2 : a.mArbre) {
        s += "[" + std::string(g2.second.sNom);
        for (const auto& g1 : g2.second.mGroupes) {
            s += " {" + std::string(g1.second.sNom) + ":";
            for (const auto& p : g1.second.mPresets) s += " " + std::to_string(p.first) + "=" + p.second.sNom;
            s += "}";
        }
        s += "]";
    }
    return s;
}

}  // namespace

TEST(CArbrePresets, GroupesTriesParCleEtNom) {
    const std::vector<InfoPreset> e = {Entree(1000, "B1", "Pads", "Ann"), Entree(1001, "A1", "Pads", "Ann"),
                                       Entree(1002, "C1", "Bass", "Zoe")};
    CArbrePresets a = Arbre(e, kChampBanque, kChampAuteur);
    EXPECT_EQ(Noms(a), "[Bass {Zoe: 0=C1}][Pads {Ann: 0=A1 1=B1}]");
    EXPECT_EQ(a.iNbGroupes, 2);
    // Both levels none: one group "/" shown as "All", every preset by name.
    CArbrePresets b = Arbre(e, kChampAucun, kChampAucun);
    EXPECT_EQ(Noms(b), "[/ {/: 0=A1 1=B1 2=C1}]");
    EXPECT_EQ(b.RetourneNombrePreset(kNiveauHaut, 0, 0), 3);
    char s1[64], s2[64];
    b.RetourneNomGroupe(s1, s2, 0, 0);
    EXPECT_STREQ(s1, "All");
    EXPECT_STREQ(s2, "All");
    // Byte order: upper case before lower case, digits before letters, a
    // space before any digit, a text that begins another first.
    CArbrePresets c = Arbre({Entree(1, "alpha", "b", "a"), Entree(2, "Zeta", "b", "a"), Entree(3, "9", "b", "a"),
                             Entree(4, "10", "b", "a"), Entree(5, " 5", "b", "a"), Entree(6, "Zet", "b", "a")},
                            kChampAucun, kChampAucun);
    EXPECT_EQ(Noms(c), "[/ {/: 0= 5 1=10 2=9 3=Zet 4=Zeta 5=alpha}]");
    // Three equal keys keep number order.
    CArbrePresets d = Arbre({Entree(7, "Same", "b", "a"), Entree(3, "Same", "b", "a"), Entree(5, "Same", "b", "a")},
                            kChampBanque, kChampAuteur);
    EXPECT_EQ(d.mListe[0].iNumeroPreset, 3);
    EXPECT_EQ(d.mListe[1].iNumeroPreset, 5);
    EXPECT_EQ(d.mListe[2].iNumeroPreset, 7);
}

TEST(CArbrePresets, RequetesParPlace) {
    CArbrePresets a = Arbre({Entree(1000, "B1", "Pads", "Ann"), Entree(1001, "A1", "Pads", "Ann"),
                             Entree(1002, "C1", "Bass", "Zoe"), Entree(1003, "D1", "Pads", "Bob")},
                            kChampBanque, kChampAuteur);
    // [Bass {Zoe: C1}] [Pads {Ann: A1 B1} {Bob: D1}]
    EXPECT_EQ(a.SelectionPreset(1, 1, 0), 1003);
    EXPECT_EQ(a.SelectionPreset(0, 1, 5), 1002);  // past the end: the list's first entry
    EXPECT_EQ(a.SelectionPreset(0, -1, 0), -1);
    EXPECT_EQ(a.RetourneNombreGroupe(kNiveauHaut, -1), 2);
    EXPECT_EQ(a.RetourneNombreGroupe(kNiveauBas, 1), 2);
    EXPECT_EQ(a.RetourneNombreGroupe(kNiveauBas, 9), 0);
    EXPECT_EQ(a.RetourneNombreSousGroupe(kNiveauHaut, 1), 2);
    EXPECT_EQ(a.RetourneNombreSousGroupe(kNiveauBas, 1), 0);
    EXPECT_EQ(a.RetourneNombrePreset(kNiveauHaut, 0, 1), 3);
    EXPECT_EQ(a.RetourneNombrePreset(kNiveauBas, 0, 1), 2);
    EXPECT_EQ(a.RetourneNombrePreset(kNiveauBas, 5, 1), 0);
    a.MiseAJourIndexCourant(1000);
    EXPECT_EQ(std::vector<int>({a.iPlaceBas, a.iPlaceHaut, a.iPosition}), std::vector<int>({0, 1, 1}));
    EXPECT_EQ(a.iNbSousGroupesCourant, 2);
    EXPECT_EQ(a.RetourneNombreGroupe(kNiveauBas, -1), 2);  // of the current top-level group
    // A number the tree does not hold: the first groups, no preset taken for it.
    a.MiseAJourIndexCourant(4242);
    EXPECT_EQ(std::vector<int>({a.iPlaceBas, a.iPlaceHaut, a.iPosition}), std::vector<int>({0, 0, -1}));
    char t1[64], t2[64], t3[64];
    a.RetourneNomPreset(t1, t2, t3, 1, 1, 0);
    EXPECT_EQ(std::string(t1) + "|" + t2 + "|" + t3, "Bob|Pads|D1");
    a.RetourneNomPreset(t1, t2, t3, 0, -1, 0);
    EXPECT_EQ(std::string(t1) + "|" + t2 + "|" + t3, "-|-|-");
    struct {
        CArbrePresets::eTexteInfo i;
        const char* s;
    } textes[] = {{CArbrePresets::kFichier, "preset1003"}, {CArbrePresets::kTypeUsine, "00"},
                  {CArbrePresets::kBanque, "Pads"},        {CArbrePresets::kAuteur, "Bob"},
                  {CArbrePresets::kType, "-Init-"},        {CArbrePresets::kCreation, "-"}};
    for (const auto& t : textes) {
        a.RetourneTexte(t.i, t1, 1, 1, 0);
        EXPECT_STREQ(t1, t.s);
        a.RetourneTexte(t.i, t1, -1, 1, 0);
        EXPECT_STREQ(t1, "-");
    }
    // Field value lists.
    EXPECT_EQ(a.RetourneNbrListeChamp(kChampAuteur), 3);
    a.RetourneNomListeChamp(kChampAuteur, t1, 1);
    EXPECT_STREQ(t1, "Bob");
    a.RetourneNomListeChamp(kChampAuteur, t1, 3);
    EXPECT_STREQ(t1, "");
    EXPECT_EQ(a.RetourneIndexListeChamp(kChampBanque, "Pads"), 1);
    EXPECT_EQ(a.RetourneIndexListeChamp(kChampBanque, "Keys"), 2);  // absent: the list's size
    EXPECT_EQ(a.RetourneIndexListeChamp(kChampAucun, "Pads"), 0);
    EXPECT_EQ(a.RetourneIndexListeChamp(9, "Pads"), 0);
    EXPECT_EQ(a.RetourneNbrListeChamp(kChampAucun), 0);
    // Menu indices to field codes.
    const int sCodes[] = {0, 1, 2, 6, 5, 4, 3};
    for (int m = 0; m < 7; ++m) EXPECT_EQ(CArbrePresets::ChampDeMenu(m), sCodes[m]);
    EXPECT_EQ(CArbrePresets::ChampDeMenu(7), -1);
}

TEST_F(CBibliothequeEssai, MasquerLesPresetsUsine) {
    EcritPreset(Usine(), 0, {"Init", "Factory", "VORA-lab", "Basic", 1});
    EcritPreset(Usine(), 1, {"Bass", "Factory", "VORA-lab", "Basic", 1});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(0), 0);
    // Hiding the factory presets of a library without user presets empties
    // the list; the program plays on, named as it was, ticked nowhere.
    b.ChangementUsine();
    EXPECT_EQ(b.RetourneUseFactory(), 0);
    EXPECT_EQ(b.RetourneNombreGroupe(kNiveauHaut, -1), -1);
    int s0, t0, p0;
    b.PlaceCourante(s0, t0, p0);
    EXPECT_EQ(std::vector<int>({s0, t0, p0}), std::vector<int>({-1, -1, -1}));
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 0);
    EXPECT_STREQ(Courant().mInfo.sNomPreset, "Init");
    char sNom[64] = {};
    b.NomAffiche(sNom);
    EXPECT_STREQ(sNom, "Init");
    // Shown again: the program is at its place again, as before.
    b.ChangementUsine();
    EXPECT_EQ(b.RetourneNombrePreset(kNiveauBas, 0, 0), 2);
    EXPECT_TRUE(b.PlaceTientProgramme());
    b.NomAffiche(sNom);
    EXPECT_STREQ(sNom, "Init");
}

TEST_F(CBibliothequeEssai, SelectionParGroupeEtPosition) {
    // Top level author, second level type: [Ann {Pad: P0..P4}] [Bob {Bass: Q0 Q1} {Pad: Q2}]
    for (int k = 0; k < 5; ++k) EcritPreset(Utilisateur(), 1000 + k, {("P" + std::to_string(k)).c_str(), "B", "Ann", "Pad"});
    EcritPreset(Utilisateur(), 1005, {"Q0", "B", "Bob", "Bass"});
    EcritPreset(Utilisateur(), 1006, {"Q1", "B", "Bob", "Bass"});
    EcritPreset(Utilisateur(), 1007, {"Q2", "B", "Bob", "Pad"});
    b.InitImageDisquePresets();
    struct {
        int s, t, p;
        int iNumero;  // loaded
        int s2, t2, p2;  // the place then current
    } cas[] = {
        {0, 0, 5, 1000, 0, 0, 0},    // position 5 in a group of 5 wraps to 0
        {0, 0, 7, 1002, 0, 0, 2},    // 7 mod 5
        {0, 9, 0, 1005, 0, 1, 0},    // top-level index past the end: the last group
        {3, 1, 1, 1007, 1, 1, 0},    // second-level 3 mod 2, then position 1 mod 1
        {-1, -1, -1, 1005, 0, 1, 0}, // negative top: the current one; negative second and position: 0
    };
    for (const auto& c : cas) {
        b.ChangeGroupePreset(c.s, c.t, c.p);
        EXPECT_EQ(Courant().mInfo.iNumeroPreset, c.iNumero) << c.s << " " << c.t << " " << c.p;
        int s0, t0, p0;
        b.PlaceCourante(s0, t0, p0);
        EXPECT_EQ(std::vector<int>({s0, t0, p0}), std::vector<int>({c.s2, c.t2, c.p2}));
        int gs, gt;
        b.GroupeProgramme(gs, gt);
        EXPECT_EQ(gs, c.s2);
        EXPECT_EQ(gt, c.t2);
    }
    // With the second-level field none, the position wraps on the whole top-level group.
    b.ChangementTriGroupe(7, 6);
    b.ChangeGroupePreset(0, 1, 4);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1006);  // Q0 Q1 Q2: 4 mod 3 = 1
    // ChangePreset past the end loads the list's first entry and keeps the position.
    b.ChangementTriGroupe(7, 3);
    b.ChangeGroupePreset(0, 0, 0);
    Appels();
    b.ChangePreset(9);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1000);
    EXPECT_EQ(b.RetournePresetCourant(), 9);
    const std::vector<std::string> v = Appels();
    const std::vector<std::string> fin(v.end() - 8, v.end());
    EXPECT_EQ(fin, (std::vector<std::string>{"MiseAjourComposantGraphique 208 0", "CheckMenuGroupe2",
                                             "MiseAjourComposantGraphique 193 0", "MiseAjourComposantGraphique 194 0",
                                             "MiseAjourComposantGraphique 195 9", "MiseAjourComposantGraphique 203 0",
                                             "MiseAjourComposantGraphique 202 0",
                                             "MiseAjourComposantGraphique 208 0"}));
}

namespace {

// Everything a whole build makes of a list: the entries in order, the tree
// (names, counts, numbers, list indices) and the value lists.
std::string Etat(const CArbrePresets& a) {
    std::string s = std::to_string(a.iNbGroupes) + "|";
    for (const InfoPreset& e : a.mListe)
        s += std::to_string(e.iNumeroPreset) + ":" + e.sNomPreset + "/" + e.sNomBanque + "/" + e.sNomAuteur + "/" +
             e.sNomProjet + "/" + e.sNomGenre + "/" + e.sNomType + "/" + e.sNomFeeling + "/" + e.sDateModification + " ";
    for (const auto& g2 : a.mArbre) {
        s += "[" + std::to_string(g2.first) + g2.second.sNom + " " + std::to_string(g2.second.iNbGroupe1) + " " +
             std::to_string(g2.second.iNbPreset);
        for (const auto& g1 : g2.second.mGroupes) {
            s += " {" + std::to_string(g1.first) + g1.second.sNom + " " + std::to_string(g1.second.iNbPreset);
            for (const auto& p : g1.second.mPresets)
                s += " " + std::to_string(p.first) + "=" + p.second.sNom + "#" + std::to_string(p.second.iNumero) + "@" +
                     std::to_string(p.second.iIndexListe);
            s += "}";
        }
        s += "]";
    }
    for (const auto& c : a.mChamps) {
        s += "|";
        for (const ChampElement& x : c) s += std::string(x.sNom) + ",";
    }
    return s;
}

}  // namespace

// A store, a new preset, a removal or a hidden factory preset changes one
// entry: the list, the tree and the value lists that follow that entry are
// those a whole build of the catalogue makes, at every grouping. Seeded
// random changes over few values, so that groups appear, empty and merge.
TEST(CArbrePresets, UneEntreeChangeeCommeUneConstructionEntiere) {
    const char* sValeurs[] = {"A", "B", "Bass", "Pad", "Zed", "", "a"};
    std::uint32_t x = 12345;
    auto hasard = [&x](std::uint32_t n) {
        x = x * 1664525u + 1013904223u;
        return (x >> 8) % n;
    };
    const int tGroupements[][2] = {{kChampAuteur, kChampType}, {kChampBanque, kChampAucun}, {kChampAucun, kChampAucun},
                                   {kChampGenre, kChampGenre}, {kChampFeeling, kChampProjet}};
    for (const auto& g : tGroupements) {
        for (bool bUsine : {true, false}) {
            SCOPED_TRACE(std::to_string(g[0]) + " " + std::to_string(g[1]) + (bUsine ? " factory shown" : " hidden"));
            std::map<int, InfoPreset> cat;
            for (int k = 0; k < 6; ++k) {
                InfoPreset e = Entree(k < 2 ? k : 1000 + k, sValeurs[hasard(7)], sValeurs[hasard(7)], sValeurs[hasard(7)],
                                      k < 2 ? 1 : 0);
                cat[e.iNumeroPreset] = e;
            }
            CArbrePresets a;
            a.iChampHaut = g[0];
            a.iChampBas = g[1];
            a.ConstruitListe(cat, bUsine);
            a.TriListePresets();
            for (int iPas = 0; iPas < 400; ++iPas) {
                const int n = static_cast<int>(hasard(3)) == 0 ? static_cast<int>(hasard(2)) : 1000 + static_cast<int>(hasard(12));
                const int iQuoi = static_cast<int>(hasard(5));
                if (iQuoi == 0) {
                    cat.erase(n);
                } else {
                    InfoPreset e = cat.count(n) != 0 ? cat[n] : Entree(n, "New", "A", "B", n < 1000 ? 1 : 0);
                    // One or two fields, the name, or only a date: what a store may change.
                    char* tChamps[] = {e.sNomPreset, e.sNomBanque, e.sNomAuteur, e.sNomProjet,
                                       e.sNomGenre,  e.sNomType,   e.sNomFeeling, e.sDateModification};
                    for (int k = 0, m = 1 + static_cast<int>(hasard(2)); k < m; ++k)
                        std::strcpy(tChamps[hasard(8)], sValeurs[hasard(7)]);
                    cat[n] = e;
                }
                const auto it = cat.find(n);
                const bool bListee = it != cat.end() && (bUsine || it->second.iUsine == 0);
                CArbrePresets entiere = a;
                entiere.ConstruitListe(cat, bUsine);
                entiere.TriListePresets();
                if (!a.ChangeEntree(n, bListee ? &it->second : nullptr)) {
                    // Only a list empty before or after is left to the whole build.
                    EXPECT_TRUE(a.mListe.empty() || entiere.mListe.empty());
                    a = entiere;
                }
                ASSERT_EQ(Etat(a), Etat(entiere)) << "step " << iPas;
            }
        }
    }
}
