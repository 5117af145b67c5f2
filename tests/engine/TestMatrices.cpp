#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "engine/CMatricesSwitch.h"
#include "tests/engine/JournalConnexions.h"

namespace {

using tm_ = CMatricesSwitch;
constexpr int kPrincipale = 0, kSup = 1, kTrigg = 2, kSeqSup = 3, kSeqTrigg = 4;
constexpr int kToutes = -1;

// The matrix store in front of a journal of connections, with the program's
// copy of the five matrices that the plug-in hands over whole.
struct stBanc {
    CMatricesSwitch m;
    CJournalConnexions j;
    tm_::stModeJeu mode;
    float t[5][256] = {};

    void Envoie(int mat) {
        m.SetMatrice(mat, t[mat], tm_::NbLignes(mat), tm_::NbColonnes(mat));
        m.Analyse(j, mode, mode);
    }
    void Pin(int mat, int l, int c, float v) {
        const int i = l * tm_::NbColonnes(mat) + c;
        if (!tm_::EstMatrice(mat) || i < 0 || i >= 256) return;
        t[mat][i] = v;
        Envoie(mat);
    }
    void Mode(int n, int f) {
        const tm_::stModeJeu nouveau{n, f};
        m.Analyse(j, mode, nouveau);
        mode = nouveau;
    }
    void MenuSource(int s, int choix) {
        m.SetMenuSource(s, choix);
        m.Analyse(j, mode, mode);
    }
    void MenuDestination(int s, int choix) {
        m.SetMenuDestination(s, choix);
        m.Analyse(j, mode, mode);
    }
};

std::set<int> Toutes() {
    std::set<int> s;
    for (int v = 0; v < 18; ++v) s.insert(v);
    return s;
}
std::set<int> Voies(int iVoie) { return iVoie == kToutes ? Toutes() : std::set<int>{iVoie}; }

// ---------------------------------------------------------------- cell map

struct stCasCellule {
    int iMatrice, iLigne, iColonne;
    float fValeur;
    int iDestination, iCle, iVoie;  // iVoie: one voice, or kToutes
    float fAmount;
};

// One pin of each kind of cell: the link it lays (destination, key = 124 x
// matrix code + source, voices) and its amount.
const stCasCellule kCasCellules[] = {
    {kPrincipale, 0, 8, 0.5f, 0, 125, kToutes, 27.0f},        // oscillator 1 sine onto its pitch
    {kPrincipale, 9, 8, 1.0f, 0, 124 + 95, kToutes, 54.0f},   // ladder filter onto the pitch
    {kPrincipale, 9, 7, 1.0f, 139, 124 + 95, kToutes, 0.01f}, // the filter into itself, scaled down
    {kPrincipale, 0, 7, 1.0f, 139, 125, kToutes, 1.0f},
    {kPrincipale, 3, 10, 0.5f, 16, 124 + 10, kToutes, 36.0f},
    {kPrincipale, 13, 13, -0.25f, 140, 124 + 104, kToutes, -22.5f},
    {kPrincipale, 0, 0, 1.0f, 149, 125, 0, 1.0f},             // the meter takes voice 0 only
    {kPrincipale, 12, 4, 1.0f, 158, 124 + 105, kToutes, 1.0f}, // engine rows take the module port
    {kPrincipale, 6, 6, 0.75f, 154, 124 + 98, kToutes, 0.75f},
    {kPrincipale, 15, 14, 0.5f, 162, 124 + 106, kToutes, 0.5f},
    {kPrincipale, 11, 14, 0.5f, 161, 124 + 18, kToutes, 0.5f},  // voice rows take the bus
    {kSup, 0, 7, 1.0f, 155, 248 + 14, kToutes, 1.0f},
    {kSup, 2, 7, 1.0f, 156, 248 + 108, kToutes, 1.0f},        // rows 2..9: the module port
    {kSup, 9, 10, 1.0f, 164, 248 + 57, kToutes, 1.0f},
    {kSup, 10, 8, 0.5f, 140, 248 + 67, kToutes, 48.0f},
    {kSup, 11, 0, 1.0f, 1, 248 + 31, kToutes, 1.0f},          // envelope 2 levelled
    {kSup, 12, 5, 0.25f, 16, 248 + 35, kToutes, 12.0f},
    {kSup, 13, 0, 1.0f, 1, 124 * 14 + 90, kToutes, 1.0f},     // menu source 0, code 14
    {kSup, 14, 1, 1.0f, 9, 124 * 15 + 91, kToutes, 1.0f},     // menu source 1, code 15
    {kSup, 0, 12, 1.0f, 134, 124 * 15 + 14, kToutes, 1.0f},   // menu destination 1, code 15
    {kSup, 13, 11, 1.0f, 133, 124 * 6 + 90, kToutes, 1.0f},   // both routed, code 6
    {kSup, 14, 12, 1.0f, 134, 124 * 11 + 91, kToutes, 1.0f},  // code 11
    {kTrigg, 0, 0, 1.0f, 61, 372 + 53, kToutes, 1.0f},
    {kTrigg, 1, 2, 1.0f, 82, 372 + 54, kToutes, 1.0f},
    {kTrigg, 1, 3, 1.0f, 112, 372 + 54, kToutes, 1.0f},
    {kTrigg, 2, 3, 0.5f, 113, 372 + 110, 0, 0.5f},           // the transient tracker: voice 0
    {kSeqSup, 0, 7, 1.0f, 156, 496 + 112, 0, 1.0f},
    {kSeqSup, 5, 8, 0.5f, 140, 496 + 117, kToutes, 24.0f},    // triphonic off: every voice
    {kSeqSup, 3, 10, 1.0f, 164, 496 + 115, 0, 1.0f},
    {kSeqTrigg, 0, 4, 1.0f, 168, 620 + 60, 0, 1.0f},
    {kSeqTrigg, 2, 6, 1.0f, 169, 620 + 110, 0, 1.0f},
    {kSeqTrigg, 4, 5, 1.0f, 170, 620 + 119, 0, 1.0f},         // layer 2's step trigger to reset
    {kSeqTrigg, 3, 3, 1.0f, 113, 620 + 118, 0, 1.0f},         // one voice per note: voice 0
};

TEST(MatricesCellules, LienDeChaqueGenreDeCellule) {
    for (const stCasCellule& c : kCasCellules) {
        stBanc b;
        b.Pin(c.iMatrice, c.iLigne, c.iColonne, c.fValeur);
        const std::string ou = "matrix " + std::to_string(c.iMatrice) + " cell " + std::to_string(c.iLigne) + "," +
                               std::to_string(c.iColonne);
        EXPECT_EQ(b.j.Voies(c.iDestination, c.iCle), Voies(c.iVoie)) << ou;
        EXPECT_EQ(b.j.Taille(), Voies(c.iVoie).size()) << ou << ": nothing else";
        for (int v : Voies(c.iVoie)) EXPECT_FLOAT_EQ(b.j.Amount(c.iDestination, c.iCle, v), c.fAmount) << ou;
    }
}

// Cells that name no connection make none, and their pin is still marked applied.
TEST(MatricesCellules, CellulesSansConnexion) {
    for (int l = 0; l < 3; ++l)
        for (int c = 0; c < 4; ++c) {
            stBanc b;
            b.Pin(kSeqTrigg, l, c, 1.0f);
            EXPECT_EQ(b.j.Taille(), 0u);
            EXPECT_EQ(b.m.Applique(kSeqTrigg, l, c), 1);
        }
}

// A strength change re-weights the standing links; removing the pin
// disconnects all 18 and leaves nothing behind.
TEST(MatricesCellules, ForcePuisRetrait) {
    stBanc b;
    b.Pin(kPrincipale, 0, 8, 0.5f);
    ASSERT_EQ(b.j.Voies(0, 125), Toutes());
    b.j.RemetCompteurs();
    b.Pin(kPrincipale, 0, 8, 0.25f);
    EXPECT_EQ(b.j.tNbRequetes[1], 0) << "no new connection";
    for (int v = 0; v < 18; ++v) EXPECT_FLOAT_EQ(b.j.Amount(0, 125, v), 13.5f);
    b.Pin(kPrincipale, 0, 8, 0.0f);
    EXPECT_EQ(b.j.Taille(), 0u);
    EXPECT_EQ(b.j.iOrphelines, 0);
    EXPECT_EQ(b.j.iDoublons, 0);
}

// Every analysis re-sends the amount of every standing pin and nothing else.
TEST(MatricesCellules, ChaqueAnalyseRenvoieLesAmounts) {
    stBanc b;
    b.Pin(kPrincipale, 0, 8, 0.5f);   // all voices: one request
    b.Pin(kTrigg, 2, 0, 1.0f);        // voice 0: one request
    b.Pin(kSeqTrigg, 3, 0, 1.0f);     // voice group of one voice: two requests
    b.j.RemetCompteurs();
    b.m.Analyse(b.j, b.mode, b.mode);
    EXPECT_EQ(b.j.tNbRequetes[0], 0);
    EXPECT_EQ(b.j.tNbRequetes[1], 0);
    EXPECT_EQ(b.j.tNbRequetes[2], 4);
}

// ---------------------------------------------------------------- storing

// Matrices by number: 2 is the 3 x 4 trigger matrix and 3 the 6 x 11
// sequencer one. Only the cells handed over are read: an array of exactly
// rows x columns values, of any shape, is never read past (the sanitizer
// build checks it); the other cells are empty.
TEST(MatricesStockage, NumerosEtTaillesDonnees) {
    stBanc b;
    const std::vector<float> trigg(12, 1.0f);
    b.m.SetMatrice(kTrigg, trigg.data(), 3, 4);
    for (int l = 0; l < 3; ++l)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(b.m.Demande(kTrigg, l, c), 1);
    const std::vector<float> seq(66, 1.0f);
    b.m.SetMatrice(kSeqSup, seq.data(), 6, 11);
    EXPECT_EQ(b.m.Demande(kSeqSup, 5, 10), 1);

    struct {
        int iLignes, iColonnes;
    } const formes[] = {{16, 2}, {2, 16}, {1, 1}, {0, 16}, {-3, 5}, {20, 20}};
    for (const auto& f : formes) {
        const long n = std::max(0, f.iLignes) * std::max(0, f.iColonnes);
        std::vector<float> v(static_cast<std::size_t>(n), 1.0f);
        b.m.SetMatrice(kPrincipale, v.empty() ? nullptr : v.data(), f.iLignes, f.iColonnes);
        for (int l = 0; l < 16; ++l)
            for (int c = 0; c < 16; ++c) {
                const int i = l * 16 + c;
                const bool lue = l < f.iLignes && c < f.iColonnes && i < n;
                EXPECT_EQ(b.m.Demande(kPrincipale, l, c), lue ? 1 : 0) << f.iLignes << "x" << f.iColonnes << " " << l << "," << c;
            }
    }
    EXPECT_FALSE(b.m.SetMatrice(5, trigg.data(), 3, 4));
    EXPECT_FALSE(b.m.SetMatrice(-1, trigg.data(), 3, 4));
    EXPECT_TRUE(b.m.SetMatrice(kSup, nullptr, 15, 15));
    EXPECT_EQ(b.m.Demande(kSup, 0, 0), 0);
}

// A non-finite strength is no pin; any other value but zero is one.
TEST(MatricesStockage, ValeurNonFiniePasDePin) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        int pin;
    } cas[] = {{std::nanf(""), 0}, {inf, 0}, {-inf, 0}, {0.0f, 0}, {-0.0f, 0}, {1e-30f, 1}, {-0.25f, 1}};
    for (const auto& c : cas) {
        stBanc b;
        b.Pin(kPrincipale, 0, 3, c.v);
        EXPECT_EQ(b.m.Demande(kPrincipale, 0, 3), c.pin) << c.v;
        EXPECT_EQ(b.j.Taille(), c.pin ? 18u : 0u) << c.v;
        EXPECT_TRUE(std::isfinite(b.m.Valeur(kPrincipale, 0, 3)));
    }
}

// ---------------------------------------------------------------- menus

TEST(MatricesMenus, ChangementDeSourceDeplaceLeLien) {
    stBanc b;
    b.Pin(kSup, 13, 3, 0.5f);
    ASSERT_EQ(b.j.Voies(0, 1826), Toutes());
    b.MenuSource(0, 0);  // 91
    EXPECT_TRUE(b.j.Voies(0, 1826).empty());
    EXPECT_EQ(b.j.Voies(0, 1827), Toutes());
    EXPECT_FLOAT_EQ(b.j.Amount(0, 1827, 5), 24.0f);
    EXPECT_EQ(b.j.iOrphelines, 0);
    // Out of range: nothing changes.
    EXPECT_FALSE(b.m.SetMenuSource(2, 0));
    EXPECT_FALSE(b.m.SetMenuSource(0, 12));
    EXPECT_FALSE(b.m.SetMenuDestination(4, 0));
    EXPECT_FALSE(b.m.SetMenuDestination(0, 30));
    EXPECT_FALSE(b.m.SetMenuDestination(-1, 0));
    EXPECT_EQ(b.m.MenuSource(0), 91);
}

// Whatever sequence of menu choices, the links standing are those a store
// given the final menus from the start would lay: no link keeps a stale id.
TEST(MatricesMenus, AucunIdPerime) {
    std::mt19937 alea(7);
    stBanc b;
    const struct {
        int l, c;
        float v;
    } pins[] = {{13, 14, 0.5f}, {14, 11, 0.25f}, {0, 12, 1.0f}, {11, 11, 0.75f}, {13, 0, 1.0f},
                {2, 13, 0.5f},  {12, 14, 1.0f},  {5, 11, -0.5f}};
    for (const auto& p : pins) b.Pin(kSup, p.l, p.c, p.v);
    int src[2] = {1, 0}, dst[4] = {2, 0, -1, -1};
    for (int k = 0; k < 60; ++k) {
        if (alea() % 3 == 0) {
            const int s = alea() % 2;
            src[s] = alea() % 12;
            b.MenuSource(s, src[s]);
        } else {
            const int s = alea() % 4;
            dst[s] = alea() % 30;
            b.MenuDestination(s, dst[s]);
        }
        stBanc r;
        for (int s = 0; s < 2; ++s) r.m.SetMenuSource(s, src[s]);
        for (int s = 0; s < 4; ++s)
            if (dst[s] >= 0) r.m.SetMenuDestination(s, dst[s]);
        for (const auto& p : pins) r.t[kSup][p.l * 15 + p.c] = p.v;
        r.Envoie(kSup);
        ASSERT_EQ(b.j.Lignes(), r.j.Lignes()) << "step " << k;
        // Row 13, column 14 keeps matrix code 9 and follows slot 3 (the
        // delay's ports as its buses).
        const int id = b.m.MenuDestination(3);
        const int attendue = id == 172 ? 171 : id == 174 ? 173 : id;
        for (const auto& [lien, e] : b.j.mLiens) {
            if (std::get<1>(lien) / 124 == 9) {
                EXPECT_EQ(std::get<0>(lien), attendue);
            }
        }
    }
    EXPECT_EQ(b.j.iOrphelines, 0);
    EXPECT_EQ(b.j.iDoublons, 0);
}

// The delay's ports through a menu destination: a global source (rows 2..5)
// reaches the port from voice 0; a voice source the per-voice bus. Ids 109
// and 135 scale the pin by 96; rows 11 and 12 feed the level destinations
// from the envelopes' bipolar levelled outputs.
TEST(MatricesMenus, DestinationsParticulieres) {
    const struct {
        int iChoix, iLigne;
        float fValeur;
        int iDestination, iSource, iVoie;
        float fAmount;
    } cas[] = {
        {21, 2, 1.0f, 172, 108, 0, 1.0f},        {21, 0, 1.0f, 171, 14, kToutes, 1.0f},
        {22, 5, 1.0f, 174, 42, 0, 1.0f},         {22, 6, 1.0f, 173, 52, kToutes, 1.0f},
        {3, 0, 0.5f, 109, 14, kToutes, 48.0f},   {1, 1, 0.25f, 135, 16, kToutes, 24.0f},
        {23, 11, 1.0f, 2, 33, kToutes, 1.0f},    {29, 12, 1.0f, 105, 37, kToutes, 1.0f},
        {20, 11, 1.0f, 141, 31, kToutes, 1.0f},
    };
    for (const auto& c : cas) {
        stBanc b;
        b.MenuDestination(0, c.iChoix);
        b.Pin(kSup, c.iLigne, 11, c.fValeur);
        const int cle = 124 * 14 + c.iSource;
        EXPECT_EQ(b.j.Voies(c.iDestination, cle), Voies(c.iVoie)) << c.iChoix << " row " << c.iLigne;
        EXPECT_EQ(b.j.Taille(), Voies(c.iVoie).size());
        EXPECT_FLOAT_EQ(b.j.Amount(c.iDestination, cle, 0), c.fAmount);
    }
}

// ---------------------------------------------------------------- voice groups

TEST(MatricesGroupes, VoixDesCouches) {
    const struct {
        int n, f, iMatrice, iLigne, iColonne;
        std::vector<std::tuple<int, int, std::set<int>>> liens;  // destination, key, voices
        int iRequetesToutes;
    } cas[] = {
        {2, 1, kSeqSup, 2, 0, {{1, 496 + 114, {2, 3}}}, 0},
        {2, 0, kSeqSup, 2, 0, {{1, 496 + 114, Toutes()}}, 2},  // connection and amount, all at once
        {2, 0, kSeqTrigg, 5, 1, {{72, 620 + 120, {0, 1}}, {71, 620 + 123, {0, 1}}}, 0},
        {2, 1, kSeqTrigg, 5, 3, {{113, 620 + 120, {4, 5}}}, 0},
        {6, 1, kSeqSup, 4, 3, {{0, 496 + 116, {12, 13, 14, 15, 16, 17}}}, 0},
        {3, 1, kSeqTrigg, 4, 0, {{61, 620 + 119, {3, 4, 5}}, {60, 620 + 122, {3, 4, 5}}}, 0},
        {0, 1, kSeqTrigg, 3, 2, {}, 0},  // no voice per note: an empty group
    };
    for (const auto& c : cas) {
        stBanc b;
        b.Mode(c.n, c.f);
        b.j.RemetCompteurs();
        b.Pin(c.iMatrice, c.iLigne, c.iColonne, 1.0f);
        std::size_t total = 0;
        for (const auto& [d, k, voies] : c.liens) {
            EXPECT_EQ(b.j.Voies(d, k), voies) << c.n << "/" << c.f << " cell " << c.iLigne << "," << c.iColonne;
            total += voies.size();
        }
        EXPECT_EQ(b.j.Taille(), total);
        EXPECT_EQ(b.j.iNbRequetesToutes, c.iRequetesToutes);
    }
}

// A play-mode change re-lays the sequencer pins: with triphonic on, 2 then 1
// voices per note move a layer 3 pin from voices 4 and 5 to voice 2.
TEST(MatricesGroupes, ChangementDeModeDeplaceLesCouches) {
    stBanc b;
    b.Mode(2, 1);
    b.Pin(kSeqSup, 4, 0, 1.0f);
    b.Pin(kSeqTrigg, 5, 0, 1.0f);
    ASSERT_EQ(b.j.Voies(1, 496 + 116), (std::set<int>{4, 5}));
    b.Mode(1, 1);
    EXPECT_EQ(b.j.Voies(1, 496 + 116), std::set<int>{2});
    EXPECT_EQ(b.j.Voies(61, 620 + 120), std::set<int>{2});
    EXPECT_EQ(b.j.Voies(60, 620 + 123), std::set<int>{2});
    b.Mode(1, 0);
    EXPECT_EQ(b.j.Voies(1, 496 + 116), Toutes());
    EXPECT_EQ(b.j.Voies(61, 620 + 120), std::set<int>{0});
    EXPECT_EQ(b.j.iOrphelines, 0);
    EXPECT_EQ(b.j.iDoublons, 0);
}

// ---------------------------------------------------------------- keyboard coupling

// The coupling takes exactly the keyboard pins off and the uncoupling lays
// exactly them back, with the strength they have then; a pin laid or removed
// while coupled is laid or removed once.
TEST(MatricesCouplage, RetireEtRetablitExactement) {
    stBanc b;
    b.Pin(kTrigg, 0, 0, 1.0f);
    b.Pin(kTrigg, 1, 0, 1.0f);
    b.Pin(kSup, 8, 3, 1.0f);
    b.Pin(kSup, 9, 5, 0.5f);
    b.Pin(kSeqTrigg, 1, 6, 1.0f);
    b.Pin(kPrincipale, 0, 8, 0.5f);  // not a keyboard pin
    b.Pin(kTrigg, 2, 0, 1.0f);       // the transient tracker: not the keyboard
    const auto avant = b.j.Lignes();

    b.m.SuspendClavier(b.j, b.mode);
    EXPECT_TRUE(b.j.Voies(61, 372 + 53).empty());
    EXPECT_TRUE(b.j.Voies(60, 372 + 54).empty());
    EXPECT_TRUE(b.j.Voies(0, 248 + 56).empty());
    EXPECT_TRUE(b.j.Voies(16, 248 + 57).empty());
    EXPECT_TRUE(b.j.Voies(169, 620 + 63).empty());
    EXPECT_EQ(b.j.Voies(0, 125), Toutes());
    EXPECT_EQ(b.j.Voies(61, 372 + 110), std::set<int>{0});
    EXPECT_EQ(b.m.Applique(kTrigg, 0, 0), 1) << "applied flags stay";
    b.m.SuspendClavier(b.j, b.mode);  // twice: nothing more
    b.m.Analyse(b.j, b.mode, b.mode);
    EXPECT_TRUE(b.j.Voies(61, 372 + 53).empty()) << "the analysis leaves them off";

    b.Pin(kTrigg, 0, 0, 0.0f);   // removed while coupled
    b.Pin(kTrigg, 0, 0, 0.75f);  // and laid again: an ordinary pin
    EXPECT_EQ(b.j.Voies(61, 372 + 53), Toutes());
    b.Pin(kSup, 9, 5, 0.25f);    // re-weighted while coupled
    b.Pin(kSup, 8, 3, 0.0f);     // removed while coupled
    b.Mode(2, 1);                // play mode changed while coupled
    EXPECT_TRUE(b.j.Voies(169, 620 + 63).empty());

    b.m.RetablitClavier(b.j, b.mode);
    EXPECT_EQ(b.j.iDoublons, 0);
    EXPECT_EQ(b.j.iOrphelines, 0);
    EXPECT_EQ(b.j.Voies(61, 372 + 53), Toutes());
    EXPECT_FLOAT_EQ(b.j.Amount(61, 372 + 53, 3), 0.75f);
    EXPECT_EQ(b.j.Voies(60, 372 + 54), Toutes());
    EXPECT_TRUE(b.j.Voies(0, 248 + 56).empty());
    EXPECT_FLOAT_EQ(b.j.Amount(16, 248 + 57, 7), 12.0f);
    EXPECT_EQ(b.j.Voies(169, 620 + 63), std::set<int>{0});
    b.m.RetablitClavier(b.j, b.mode);  // twice: nothing more
    EXPECT_EQ(b.j.iDoublons, 0);

    // Uncoupled, the pins behave as before.
    b.Pin(kSup, 8, 3, 1.0f);
    b.Pin(kTrigg, 0, 0, 1.0f);
    b.Pin(kSup, 9, 5, 0.5f);
    b.Mode(1, 0);
    EXPECT_EQ(b.j.Lignes(), avant);
}

}  // namespace
