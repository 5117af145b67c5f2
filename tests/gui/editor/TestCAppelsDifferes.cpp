// The calls the plug-in makes on its panel from other threads, kept until the
// editor's idle: the drain's order, the latest value per tag, the keyboard's
// notes and "every key off", rows copied in, a full queue ending in a
// resynchronisation, nothing allocated by the producers, and several
// producer threads against one draining thread.

#include "gui/editor/CAppelsDifferes.h"
#include "gui/editor/CReceptionAppelsDifferes.h"
#include "support/CompteurAllocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what the drain applies, as lines, and keeps the state a panel
// would show: each tag's latest value, the lit keys, the rows.
class CReceptionEssai : public CReceptionAppelsDifferes {
public:
    std::vector<std::string> vLignes;
    float tValeurs[CAppelsDifferes::kNbTags] = {};
    bool tValeurRecue[CAppelsDifferes::kNbTags] = {};
    bool tAllumees[128] = {};
    std::vector<std::vector<float>> vRangees;  // each row received, as given
    std::vector<bool> vRangeeNulle;
    int iResync = 0;
    // Called from inside the drain after each ordered call (may push again).
    std::function<void()> rappel;

    void MiseAjourComposantGraphique(int t, float v) override {
        Ligne("Ctrl", t, v);
        tValeurs[t] = v;
        tValeurRecue[t] = true;
    }
    void MiseAJourClavier(int t, int n, int on) override {
        Ligne("Clavier", t, n, on);
        if (n == -1)
            std::fill(std::begin(tAllumees), std::end(tAllumees), false);
        else if (n >= 0 && n < 128)
            tAllumees[n] = on != 0;
    }
    void ChangementTypeComposant(int t, int y) override { Ordonne("Type", t, y); }
    void AddRemoveComposant(int t, int m) override { Ordonne("AddRemove", t, m); }
    void MiseAJourModule(float v) override { Ordonne("Module", v); }
    void OpenCloseFenetreMIDI(int o, int p) override { Ordonne("FenetreMIDI", o, p); }
    void SelectPinMatrix(int k) override { Ordonne("Pin", k); }
    void SelectEditSequencer(int s) override { Ordonne("EditSeq", s); }
    void SelectZoomOctave(int z, float p) override { Ordonne("Zoom", z, p); }
    void SelectCourbe(int c, int on) override { Ordonne("Courbe", c, on); }
    void MiseAJourTimeSlotSequencer(int s) override { Ordonne("TimeSlot", s); }
    void MiseAJourTempsStep(float t, int d) override { Ordonne("TempsStep", t, d); }
    void MiseAJourCourbeSequencer(int c, float* p, int n) override {
        Rangee(p, n);
        Ordonne("CourbeSeq", c, n);
    }
    void MiseAJourTriggSequencer(int l, float* p, int n) override {
        Rangee(p, n);
        Ordonne("TriggSeq", l, n);
    }
    void MiseAjourMenuPreset() override { Ligne("MenuPreset"); }
    void MiseAjourMenuPresetMatrice() override { Ligne("MenuMatrice"); }
    void MiseAjourMenuPresetSequencer() override { Ligne("MenuSequencer"); }
    void CheckMenuGroupe2() override { Ligne("CheckMenuGroupe2"); }
    void setDurty() override { Ligne("Durty"); }
    void Resynchronisation() override {
        Ligne("Resync");
        ++iResync;
    }

private:
    static std::string Nombre(int v) { return std::to_string(v); }
    static std::string Nombre(float v) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", static_cast<double>(v));
        return t;
    }
    template <class... T>
    void Ligne(const char* s, T... args) {
        std::string l = std::string(s) + "(";
        bool bPremier = true;
        ((l += (bPremier ? "" : ", ") + Nombre(args), bPremier = false), ...);
        vLignes.push_back(l + ")");
    }
    template <class... T>
    void Ordonne(const char* s, T... args) {
        Ligne(s, args...);
        if (rappel) rappel();
    }
    void Rangee(const float* p, int n) {
        vRangeeNulle.push_back(p == nullptr);
        vRangees.push_back(p == nullptr ? std::vector<float>() : std::vector<float>(p, p + n));
    }
};

using Lignes = std::vector<std::string>;

TEST(AppelsDifferes, LaVidangeAppliqueAppelsOrdonnesPuisClavierPuisValeursPuisDrapeaux) {
    CAppelsDifferes d;
    CReceptionEssai r;
    // Made in a mixed order, as the plug-in's threads make them.
    d.setDurty();
    d.MiseAjourComposantGraphique(140, 0.5f);
    d.ChangementTypeComposant(199, 1);
    d.MiseAJourClavier(253, 60, 1);
    d.CheckMenuGroupe2();
    d.MiseAjourComposantGraphique(3, 0.25f);
    d.MiseAJourModule(0.5f);
    d.MiseAjourMenuPresetSequencer();
    d.OpenCloseFenetreMIDI(1, 12);
    d.MiseAJourClavier(253, 48, 1);
    d.MiseAjourMenuPreset();
    d.SelectZoomOctave(2, 0.375f);
    d.MiseAjourMenuPresetMatrice();
    d.AddRemoveComposant(205, 0);
    d.SelectPinMatrix(5);
    d.SelectEditSequencer(-1);
    d.SelectCourbe(4, 1);
    d.MiseAJourTimeSlotSequencer(17);
    d.MiseAJourTempsStep(0.125f, 3);

    const CAppelsDifferes::stBilan b = d.Vidange(r);
    EXPECT_EQ(r.vLignes, (Lignes{"Type(199, 1)", "Module(0.5)", "FenetreMIDI(1, 12)", "Zoom(2, 0.375)",
                                 "AddRemove(205, 0)", "Pin(5)", "EditSeq(-1)", "Courbe(4, 1)", "TimeSlot(17)",
                                 "TempsStep(0.125, 3)",
                                 // the keyboard, notes ascending
                                 "Clavier(253, 48, 1)", "Clavier(253, 60, 1)",
                                 // the values, tags ascending
                                 "Ctrl(3, 0.25)", "Ctrl(140, 0.5)",
                                 // rebuilds, re-tick, redraw
                                 "MenuPreset()", "MenuMatrice()", "MenuSequencer()", "CheckMenuGroupe2()",
                                 "Durty()"}));
    EXPECT_EQ(b.iAppels, 10);
    EXPECT_EQ(b.iNotes, 2);
    EXPECT_EQ(b.iValeurs, 2);
    EXPECT_EQ(b.iDrapeaux, 5);
    EXPECT_FALSE(b.bResynchronisation);

    // Everything was taken: the next drain applies nothing.
    r.vLignes.clear();
    const CAppelsDifferes::stBilan b2 = d.Vidange(r);
    EXPECT_TRUE(r.vLignes.empty());
    EXPECT_EQ(b2.iAppels + b2.iNotes + b2.iValeurs + b2.iDrapeaux, 0);
}

TEST(AppelsDifferes, SeuleLaDerniereValeurDeChaqueTagEstAppliquee) {
    CAppelsDifferes d;
    CReceptionEssai r;
    for (float v : {0.1f, 0.2f, 0.3f}) d.MiseAjourComposantGraphique(7, v);
    d.MiseAjourComposantGraphique(298, 1.0f);
    d.MiseAjourComposantGraphique(0, 0.0f);
    // Outside the kept tags: dropped.
    d.MiseAjourComposantGraphique(299, 0.5f);
    d.MiseAjourComposantGraphique(-1, 0.5f);
    d.Vidange(r);
    EXPECT_EQ(r.vLignes, (Lignes{"Ctrl(0, 0)", "Ctrl(7, 0.3)", "Ctrl(298, 1)"}));

    // A value pushed after a drain is applied by the next one.
    r.vLignes.clear();
    d.MiseAjourComposantGraphique(7, 0.4f);
    d.Vidange(r);
    EXPECT_EQ(r.vLignes, (Lignes{"Ctrl(7, 0.4)"}));
}

TEST(AppelsDifferes, LeClavierMontreLEtatFinalDeChaqueNoteEtLesExtinctionsGenerales) {
    struct stCas {
        const char* sNom;
        std::vector<std::vector<int>> vAppels;  // {tag, note, on}
        std::vector<int> vAllumees;             // lit after the drain
        Lignes vAttendu;
    };
    const std::vector<stCas> cas = {
        {"on puis off", {{253, 60, 1}, {253, 60, 0}}, {}, {"Clavier(253, 60, 0)"}},
        {"off puis on", {{253, 60, 0}, {253, 60, 1}}, {60}, {"Clavier(253, 60, 1)"}},
        // A note lit before "every key off" stays off; one lit after shows.
        {"extinction entre deux",
         {{253, 60, 1}, {253, 62, 1}, {253, -1, 0}, {253, 64, 1}},
         {64},
         {"Clavier(253, -1, 0)", "Clavier(253, 60, 0)", "Clavier(253, 62, 0)", "Clavier(253, 64, 1)"}},
        // Two "every key off" between two drains release once.
        {"deux extinctions", {{253, -1, 0}, {253, -1, 0}}, {}, {"Clavier(253, -1, 0)"}},
        {"bornes", {{253, 0, 1}, {253, 127, 1}, {253, 128, 1}, {253, -2, 1}}, {0, 127},
         {"Clavier(253, 0, 1)", "Clavier(253, 127, 1)"}},
        // Another keyboard tag keeps its order with the other ordered calls.
        {"autre tag", {{253, 61, 1}, {100, 5, 1}}, {5, 61}, {"Clavier(100, 5, 1)", "Clavier(253, 61, 1)"}},
    };
    for (const stCas& c : cas) {
        CAppelsDifferes d;
        CReceptionEssai r;
        for (const auto& a : c.vAppels) d.MiseAJourClavier(a[0], a[1], a[2]);
        d.Vidange(r);
        EXPECT_EQ(r.vLignes, c.vAttendu) << c.sNom;
        std::vector<int> vAllumees;
        for (int n = 0; n < 128; ++n)
            if (r.tAllumees[n]) vAllumees.push_back(n);
        EXPECT_EQ(vAllumees, c.vAllumees) << c.sNom;
    }
}

TEST(AppelsDifferes, LesRangeesDuSequenceurSontCopieesALAppel) {
    CAppelsDifferes d;
    CReceptionEssai r;
    std::vector<float> v(200);
    for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<float>(k) / 256.0f;
    d.MiseAJourCourbeSequencer(2, v.data(), 16);
    d.MiseAJourTriggSequencer(1, v.data(), 200);  // more steps than a row holds: 128
    d.MiseAJourCourbeSequencer(5, nullptr, 8);     // no row: null passed on
    d.MiseAJourTriggSequencer(0, v.data(), -3);
    // The caller's array changes before the drain: the copies do not.
    std::fill(v.begin(), v.end(), -1.0f);
    d.Vidange(r);
    EXPECT_EQ(r.vLignes, (Lignes{"CourbeSeq(2, 16)", "TriggSeq(1, 128)", "CourbeSeq(5, 8)", "TriggSeq(0, 0)"}));
    ASSERT_EQ(r.vRangees.size(), 4u);
    ASSERT_EQ(r.vRangees[0].size(), 16u);
    ASSERT_EQ(r.vRangees[1].size(), 128u);
    EXPECT_EQ(r.vRangees[0][15], 15.0f / 256.0f);
    EXPECT_EQ(r.vRangees[1][127], 127.0f / 256.0f);
    EXPECT_EQ(r.vRangeeNulle, (std::vector<bool>{false, false, true, false}));
}

TEST(AppelsDifferes, UneFilePleinePerdLAppelEtLaVidangeSuivanteResynchronise) {
    CAppelsDifferes d(3);  // rounded up to 4 places
    ASSERT_EQ(d.Capacite(), 4);
    CReceptionEssai r;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(d.SelectPinMatrix(k));
    EXPECT_FALSE(d.ResynchronisationDue());
    EXPECT_FALSE(d.SelectPinMatrix(4));  // lost
    EXPECT_FALSE(d.ChangementTypeComposant(173, 2));
    EXPECT_TRUE(d.ResynchronisationDue());
    // The kept values are not lost with it.
    d.MiseAjourComposantGraphique(173, 0.75f);

    const CAppelsDifferes::stBilan b = d.Vidange(r);
    EXPECT_TRUE(b.bResynchronisation);
    EXPECT_EQ(r.vLignes, (Lignes{"Pin(0)", "Pin(1)", "Pin(2)", "Pin(3)", "Resync()", "Ctrl(173, 0.75)"}));
    EXPECT_FALSE(d.ResynchronisationDue());

    // The places are free again, and the resynchronisation was taken once.
    r.vLignes.clear();
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(d.SelectCourbe(k, 1));
    const CAppelsDifferes::stBilan b2 = d.Vidange(r);
    EXPECT_FALSE(b2.bResynchronisation);
    EXPECT_EQ(r.vLignes, (Lignes{"Courbe(0, 1)", "Courbe(1, 1)", "Courbe(2, 1)", "Courbe(3, 1)"}));
}

TEST(AppelsDifferes, UnRecepteurQuiRappelleNeRetientPasLaVidange) {
    // A receiver whose applied call makes a new one (the panel telling the
    // plug-in, which tells the panel again): the drain takes at most one
    // queue's worth and leaves the rest for the next idle.
    CAppelsDifferes d(8);
    CReceptionEssai r;
    r.rappel = [&] { d.SelectPinMatrix(1); };
    d.SelectPinMatrix(0);
    const CAppelsDifferes::stBilan b = d.Vidange(r);
    EXPECT_EQ(b.iAppels, 8);
    EXPECT_FALSE(b.bResynchronisation);
    EXPECT_EQ(d.Vidange(r).iAppels, 8);
}

TEST(AppelsDifferes, UneValeurOuUneToucheFaitesApresUnAppelOrdonneNePassentJamaisAvant) {
    // While a drain runs, each applied call makes the next one (as the panel
    // telling the plug-in can); with the fourth, a producer also makes a look
    // change, then a value, an "every key off" and a key. The drain takes one
    // queue's worth (four) and leaves the look change for the next drain:
    // the value and the keys must wait for it.
    CAppelsDifferes d(4);
    CReceptionEssai r;
    int iAppliques = 0;
    r.rappel = [&] {
        ++iAppliques;
        if (iAppliques <= 4) d.SelectPinMatrix(iAppliques);
        if (iAppliques == 4) {
            d.ChangementTypeComposant(173, 2);
            d.MiseAjourComposantGraphique(173, 0.5f);
            d.MiseAJourClavier(253, -1, 0);
            d.MiseAJourClavier(253, 72, 1);
        }
    };
    d.SelectPinMatrix(0);
    EXPECT_EQ(d.Vidange(r).iAppels, 4);
    d.Vidange(r);
    EXPECT_EQ(r.vLignes, (Lignes{"Pin(0)", "Pin(1)", "Pin(2)", "Pin(3)", "Pin(4)", "Type(173, 2)",
                                 "Clavier(253, -1, 0)", "Clavier(253, 72, 1)", "Ctrl(173, 0.5)"}));
}

TEST(AppelsDifferes, EffaceOublieCeQuiEtaitGardeSaufLeDrapeauModal) {
    CAppelsDifferes d(2);
    CReceptionEssai r;
    d.SetModal(1);
    d.MiseAjourComposantGraphique(5, 0.5f);
    d.MiseAJourClavier(253, 60, 1);
    d.MiseAJourClavier(253, -1, 0);
    d.SelectPinMatrix(1);
    d.SelectPinMatrix(2);
    d.SelectPinMatrix(3);  // lost: resynchronisation due
    d.MiseAjourMenuPreset();
    d.CheckMenuGroupe2();
    d.setDurty();
    d.Efface();
    const CAppelsDifferes::stBilan b = d.Vidange(r);
    EXPECT_TRUE(r.vLignes.empty());
    EXPECT_FALSE(b.bResynchronisation);
    EXPECT_EQ(d.Modal(), 1);
    // Calls made afterwards are kept as before.
    d.SelectPinMatrix(4);
    d.MiseAjourComposantGraphique(5, 0.25f);
    d.Vidange(r);
    EXPECT_EQ(r.vLignes, (Lignes{"Pin(4)", "Ctrl(5, 0.25)"}));
}

TEST(AppelsDifferes, LesProducteursNAllouentRien) {
    CAppelsDifferes d(16);
    float tRangee[128] = {};
    CCompteurAllocations compteur;
    for (int k = 0; k < 40; ++k) {  // past a full queue
        d.MiseAjourComposantGraphique(k % 299, 0.5f);
        d.MiseAJourClavier(253, k % 128, k & 1);
        d.MiseAJourClavier(253, -1, 0);
        d.MiseAJourClavier(100, k, 1);
        d.ChangementTypeComposant(173, k % 3);
        d.AddRemoveComposant(205, 1);
        d.MiseAJourModule(0.5f);
        d.OpenCloseFenetreMIDI(1, 3);
        d.SelectPinMatrix(2);
        d.SelectEditSequencer(1);
        d.SelectZoomOctave(1, 0.25f);
        d.SelectCourbe(2, 1);
        d.MiseAJourTimeSlotSequencer(k);
        d.MiseAJourTempsStep(0.5f, 1);
        d.MiseAJourCourbeSequencer(1, tRangee, 128);
        d.MiseAJourTriggSequencer(2, tRangee, 128);
        d.MiseAjourMenuPreset();
        d.MiseAjourMenuPresetMatrice();
        d.MiseAjourMenuPresetSequencer();
        d.CheckMenuGroupe2();
        d.setDurty();
        d.SetModal(k & 1);
        (void)d.Modal();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
    EXPECT_TRUE(d.ResynchronisationDue());
}

// Several producer threads (values and keys as the audio thread makes them,
// ordered calls with rows as the timer's re-application makes them) against
// one draining thread, as the editor's idle drains.
TEST(AppelsDifferes, ConcurrentPlusieursProducteursEtUnThreadQuiVide) {
    constexpr int kTours = 400;
    constexpr int kNbTagsPousses = 152;
    constexpr int kProducteursOrdonnes = 2;
    constexpr int kAppelsParProducteur = 600;
    CAppelsDifferes d;

    // What each ordered producer's records carried, in the order drained:
    // SelectCourbe(producer, n) then a row filled with n.
    std::vector<std::vector<int>> vSuites(kProducteursOrdonnes);
    bool bRangeeDechiree = false;
    struct stReception : CReceptionEssai {
        std::vector<std::vector<int>>* pSuites = nullptr;
        bool* pDechiree = nullptr;
        void SelectCourbe(int c, int n) override { (*pSuites)[static_cast<size_t>(c)].push_back(n); }
        void MiseAJourCourbeSequencer(int c, float* p, int n) override {
            if (p == nullptr || n != 128) {
                *pDechiree = true;
                return;
            }
            for (int k = 0; k < n; ++k)
                if (p[k] != p[0]) *pDechiree = true;
            (void)c;
        }
    } rec;
    rec.pSuites = &vSuites;
    rec.pDechiree = &bRangeeDechiree;

    std::atomic<bool> bFin{false};
    int iResync = 0;
    std::vector<std::vector<float>> vValeursVues(kNbTagsPousses);
    std::thread vidange([&] {
        auto une = [&] {
            const CAppelsDifferes::stBilan b = d.Vidange(rec);
            iResync += b.bResynchronisation ? 1 : 0;
        };
        while (!bFin.load()) une();
        une();  // after the producers ended
    });

    std::vector<std::thread> producteurs;
    // Values for tags 0..151 (rising per tag) and keys, as fast as possible.
    producteurs.emplace_back([&] {
        for (int t = 0; t < kTours; ++t) {
            for (int tag = 0; tag < kNbTagsPousses; ++tag)
                d.MiseAjourComposantGraphique(tag, static_cast<float>(t) + static_cast<float>(tag) / 1000.0f);
            d.MiseAJourClavier(253, t % 128, 1);
            d.MiseAJourClavier(253, (t + 64) % 128, 0);
            if (t % 50 == 49) d.MiseAJourClavier(253, -1, 0);  // the last round too
        }
        d.MiseAJourClavier(253, 72, 1);
    });
    for (int p = 0; p < kProducteursOrdonnes; ++p) {
        producteurs.emplace_back([&, p] {
            float tRangee[128];
            for (int n = 0; n < kAppelsParProducteur; ++n) {
                d.SelectCourbe(p, n);
                std::fill(std::begin(tRangee), std::end(tRangee), static_cast<float>(n));
                d.MiseAJourCourbeSequencer(p, tRangee, 128);
                if (n % 100 == 0) d.MiseAjourMenuPreset();
                // Now and then a pause, as the timer's ticks have: the drain
                // keeps up part of the time, and the queue overflows at others.
                if (n % 4 == 0) std::this_thread::yield();
            }
        });
    }
    for (std::thread& t : producteurs) t.join();
    bFin.store(true);
    vidange.join();

    // Per producer, the records arrived in the order made; rows whole.
    EXPECT_FALSE(bRangeeDechiree);
    bool bPerte = false;
    for (int p = 0; p < kProducteursOrdonnes; ++p) {
        const std::vector<int>& s = vSuites[static_cast<size_t>(p)];
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end())) << p;
        EXPECT_EQ(std::adjacent_find(s.begin(), s.end()), s.end()) << p;
        bPerte = bPerte || static_cast<int>(s.size()) != kAppelsParProducteur;
    }
    // A lost call always ended in a resynchronisation.
    if (bPerte) {
        EXPECT_GT(iResync, 0);
    }
    // Every tag shows the last value pushed; the keyboard its last states.
    for (int tag = 0; tag < kNbTagsPousses; ++tag) {
        ASSERT_TRUE(rec.tValeurRecue[tag]) << tag;
        EXPECT_EQ(rec.tValeurs[tag], static_cast<float>(kTours - 1) + static_cast<float>(tag) / 1000.0f) << tag;
    }
    // The last round ended with "every key off", then key 72 was lit.
    for (int n = 0; n < 128; ++n) EXPECT_EQ(rec.tAllumees[n], n == 72) << n;
}

}  // namespace
