// A damaged or corrected state: a damaged one plays preset 0, a corrected
// one keeps its programs, no damage or value out of range makes a kept
// program louder, and the message line tells the state loaded last
// (EtatEssai.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "RenduEssai.h"
#include "EtatEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CRampeChargement.h"
#include "presets/ChampsProgramme.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/OctetsAleatoires.h"
#include "support/presets/GenerateurChunk.h"

using namespace etat_essai;

namespace {

// The first field where two blocks differ ("" none).
std::string PremiereDifference(const ZoneChunk_3_0& a, const ZoneChunk_3_0& b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(&a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(&b);
    for (std::size_t k = 0; k < sizeof a; ++k)
        if (x[k] != y[k]) return NomOctet(k) + " (byte " + std::to_string(k) + ")";
    return "";
}

// The message line's text, and whether it is a state's.
std::string Message(CViv3& p, int* pGenre = nullptr) {
    char s[256] = {};
    const int g = p.RetourneEchec(s, sizeof s);
    if (pGenre) *pGenre = g;
    return s;
}

// The loudest sample of a chord (C, E, G held) on a fresh instance (built
// again over p's folders) that loaded the state: half a second of both
// channels. The load's message in sMessage.
float CreteAccord(CInstanceEssai& p, const std::vector<unsigned char>& etat, std::string* sMessage = nullptr,
                  int iEchantillons = 22050) {
    p.Demarre({});
    p->resume();
    Charge(*p, etat);
    if (sMessage) *sMessage = Message(*p);
    const stRenduCanaux r =
        RendsEnBlocs(*p, iEchantillons, 441, {Midi(0, 0x90, 60, 127), Midi(0, 0x90, 64, 127), Midi(0, 0x90, 67, 127)});
    float c = 0.0f;
    for (const std::vector<float>* v : {&r.g, &r.d})
        for (float s : *v) c = std::max(c, std::fabs(s));
    return c;
}

float LitFloatBloc(const std::vector<unsigned char>& b, std::size_t o) {
    float f;
    std::memcpy(&f, b.data() + o, 4);
    return f;
}

// The state as it would be with every costly field (a level, a frequency, a
// time, a pin...) that is out of its range (or not a number) at the value
// the reset block holds there.
std::vector<unsigned char> NiveauxRemis(std::vector<unsigned char> etat, const std::vector<unsigned char>& reinit) {
    for (std::size_t d : {offsetof(ZoneChunk_3_0, mProgrammeA), offsetof(ZoneChunk_3_0, mProgrammeB)})
        for (const stChampProgramme& c : sChampsProgramme) {
            if (c.iRegle != eRegleChamp::Coute || c.iGenre != eGenreChamp::Float) continue;
            for (int k = 0; k < c.iNombre; ++k) {
                const std::size_t o = d + static_cast<std::size_t>(c.iOffset + 4 * k);
                const float f = LitFloatBloc(etat, o);
                if (!(f >= c.fBas && f <= c.fHaut)) std::memcpy(etat.data() + o, reinit.data() + o, 4);
            }
        }
    return etat;
}

// A fresh instance's state with the program the default table gives (the
// state a reset block holds).
std::vector<unsigned char> EtatReinit() {
    CInstanceEssai::stReglages r;
    r.bPatch = false;
    CInstanceEssai p(r);
    return Bloc(*p);
}

}  // namespace

// A state whose body is random bytes behind a valid version (each layout,
// both byte orders, many seeds) is damaged: both programs are preset 0,
// byte for byte as after a state of no known layout, a held key peaks no
// higher than preset 0's, and the message line says the state was damaged.
TEST(Viv3Etat, UnEtatEndommageJoueLePreset0) {
    CInstanceEssai cible;
    std::vector<unsigned char> inconnu = Bloc(*cible);
    std::memset(inconnu.data(), 0, 4);
    EcritFloatBloc(inconnu, 0, 7.0f, false);
    Charge(*cible, inconnu);
    int iGenre = -1;
    EXPECT_EQ(Message(*cible, &iGenre).rfind("State unreadable", 0), 0u);
    EXPECT_EQ(iGenre, CViv3Fonctions::kEchecEtat);
    ZoneChunk_3_0 reference;
    std::memcpy(&reference, cible->Chunk(), sizeof reference);
    ASSERT_EQ(reference.mProgrammeA.mInfo.iNumeroPreset, 0);
    ASSERT_EQ(reference.mProgrammeB.mInfo.iNumeroPreset, 0);

    stOctetsAleatoires alea{2463534242u};  // one generator across the loop
    std::vector<std::vector<unsigned char>> premiers;
    for (int d = 0; d < kNbDispositions; ++d)
        for (bool bInverse : {false, true})
            for (int iGraine = 0; iGraine < 8; ++iGraine) {
                SCOPED_TRACE(testing::Message() << sDispositionsChunk[d].sNom << (bInverse ? " be" : " le") << " seed "
                                                << iGraine);
                std::vector<unsigned char> b(static_cast<std::size_t>(sDispositionsChunk[d].iTaille));
                for (unsigned char& o : b) o = alea.Octet();
                EcritFloatBloc(b, 0, sDispositionsChunk[d].fVersionType, bInverse);
                if (iGraine == 0 && !bInverse) premiers.push_back(b);
                const unsigned n = cible->RetourneNombreEchecs();
                Charge(*cible, b);
                EXPECT_EQ(cible->RetourneNombreEchecs(), n + 1);
                EXPECT_EQ(Message(*cible, &iGenre).rfind("State damaged (", 0), 0u);
                EXPECT_EQ(iGenre, CViv3Fonctions::kEchecEtat);
                EXPECT_EQ(PremiereDifference(*cible->Chunk(), reference), "");
            }

    // One held key, in a fresh instance each: preset 0's peak bounds them all.
    auto crete = [](const std::vector<unsigned char>& etat) {
        CInstanceEssai p;
        p->resume();
        Charge(*p, etat);
        const stRenduCanaux r = RendsEnBlocs(*p, 44100, 441, {Midi(0, 0x90, 60, 127)});
        float c = 0.0f;
        for (const std::vector<float>* v : {&r.g, &r.d})
            for (float s : *v) c = std::max(c, std::fabs(s));
        return c;
    };
    const float fReference = crete(inconnu);
    EXPECT_GT(fReference, 0.0f);
    for (const std::vector<unsigned char>& b : premiers) EXPECT_LE(crete(b), fReference * 1.0001f);
}

// A state with a few values out of range keeps its programs, each costly
// value at its reset value and a free one (a sequencer cell) held to its
// range, and the message line names what was corrected; a clean state says
// nothing.
TEST(Viv3Etat, UnEtatCorrigeGardeSesProgrammes) {
    // A value of the musician's in program A, which a fallback to preset 0 would lose.
    constexpr int kParametre = 10;
    constexpr float kValeur = 0.3125f;
    CInstanceEssai source;
    source->setParameter(kParametre, kValeur);
    const std::vector<unsigned char> propre = Bloc(*source);
    auto avec = [&](std::size_t o, float f) {
        std::vector<unsigned char> b = propre;
        EcritFloatBloc(b, o, f, false);
        return b;
    };
    constexpr std::size_t kA = offsetof(ZoneChunk_3_0, mProgrammeA), kB = offsetof(ZoneChunk_3_0, mProgrammeB);
    const struct {
        const char* sCas;
        std::vector<unsigned char> etat;
        std::size_t iOffset;
        float fAttendu;
        const char* sMessage;  // nullptr: none
    } cas[] = {
        {"clean", propre, kA + 80, reinterpret_cast<const ZoneChunk_3_0*>(propre.data())->mProgrammeA.mParametres.fParametres[20], nullptr},
        // A costly field out of range takes the reset value of the default table.
        {"filter frequency 1.5", avec(kA + 80, 1.5f), kA + 80, 0.5f, "State loaded, corrected: A FREQUENCE_FILTRE"},
        {"polyphony 20 in B", avec(kB + 8884, 20.0f), kB + 8884, 7.0f, "State loaded, corrected: B NBR_VOICE_POLYPHONY"},
        {"sequencer cell -0.5", avec(kA + 4172, -0.5f), kA + 4172, 0.0f, "State loaded, corrected: A SEQUENCEUR[0]"},
    };
    for (const auto& c : cas) {
        CInstanceEssai cible;
        const unsigned n = cible->RetourneNombreEchecs();
        const std::vector<unsigned char> rendu = Charge(*cible, c.etat);
        float f;
        std::memcpy(&f, rendu.data() + c.iOffset, 4);
        EXPECT_EQ(f, c.fAttendu) << c.sCas;
        EXPECT_STREQ(cible->Chunk()->mProgrammeA.mParametres.sNomProgramme,
                     reinterpret_cast<const ZoneChunk_3_0*>(propre.data())->mProgrammeA.mParametres.sNomProgramme)
            << c.sCas;
        EXPECT_EQ(cible->getParameter(kParametre), kValeur) << c.sCas;
        if (c.sMessage == nullptr) {
            EXPECT_EQ(cible->RetourneNombreEchecs(), n) << c.sCas;
            continue;
        }
        EXPECT_EQ(cible->RetourneNombreEchecs(), n + 1) << c.sCas;
        int iGenre = -1;
        EXPECT_EQ(Message(*cible, &iGenre), c.sMessage) << c.sCas;
        EXPECT_EQ(iGenre, CViv3Fonctions::kEchecEtat) << c.sCas;
    }
}

// Damage never makes a kept program louder. Each costly float field (a
// level, gain, pan, pin, frequency, time...) of an Init state set out of
// range or to garbage: a chord on the
// loaded state peaks no higher than on the Init state (the field took its
// reset value), or the state is refused and preset 0 plays. Then 64 random
// bytes over factory states, many seeds: a kept state peaks no higher than
// the same bytes with the levels that came in out of range at their reset
// values (noise draws differ between instances: 1 dB of room, far below
// the clamps' +12 to +27 dB); a refused one is preset 0. A reduced build
// (support/CasReduits.h) sets each field to one of the four values in turn
// and draws fewer seeds.
TEST(Viv3Etat, UnEtatAbimeNeJouePasPlusFort) {
    const std::vector<unsigned char> init = EtatReinit();
    CInstanceEssai x;
    const float fInit = CreteAccord(x, init);
    ASSERT_GT(fInit, 0.0f);
    std::vector<unsigned char> inconnu = init;
    EcritFloatBloc(inconnu, 0, 7.0f, false);
    const float fPreset0 = CreteAccord(x, inconnu);
    constexpr float kMarge = 1.122f;  // 1 dB

    constexpr float kValeurs[] = {7.5f, -3.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()};
    const std::size_t kA = offsetof(ZoneChunk_3_0, mProgrammeA);
    int iChamp = 0;
    for (const stChampProgramme& c : sChampsProgramme) {
        if (c.iRegle != eRegleChamp::Coute || c.iGenre != eGenreChamp::Float) continue;
        // One cell of each matrix: its middle one.
        const std::size_t o = kA + static_cast<std::size_t>(c.iOffset + 4 * (c.iNombre / 2));
        for (int iValeur = 0; iValeur < 4; ++iValeur) {
            if (!cas_reduits::Garde(iValeur, 4, iChamp % 4)) continue;
            const float v = kValeurs[iValeur];
            SCOPED_TRACE(testing::Message() << c.sCle << " = " << v);
            std::vector<unsigned char> etat = init;
            EcritFloatBloc(etat, o, v, false);
            std::string sMessage;
            const float fCrete = CreteAccord(x, etat, &sMessage);
            const bool bRefuse = sMessage.rfind("State damaged (", 0) == 0;
            EXPECT_EQ(bRefuse, std::isnan(v)) << sMessage;
            EXPECT_LE(fCrete, (bRefuse ? fPreset0 : fInit) * kMarge);
        }
        ++iChamp;
    }

    // Factory states.
    std::vector<std::vector<unsigned char>> usine;
    {
        x.Demarre({});
        std::vector<int> tNumeros;
        for (const auto& e : x->Bibliotheque().Catalogue().mCatalogue)
            if (e.second.iUsine == 1) tNumeros.push_back(e.first);
        ASSERT_FALSE(tNumeros.empty());
        for (std::size_t k = 0; k < tNumeros.size(); k += std::max<std::size_t>(1, tNumeros.size() / 5)) {
            ASSERT_EQ(x->Bibliotheque().LecturePreset(tNumeros[k]), 0);
            usine.push_back(Bloc(*x));
        }
    }
    stOctetsAleatoires alea{88172645u};
    int iGardes = 0;
    const int kGraines = cas_reduits::Nombre(40, 10);
    for (int iGraine = 0; iGraine < kGraines; ++iGraine) {
        SCOPED_TRACE(testing::Message() << "seed " << iGraine);
        std::vector<unsigned char> etat = usine[static_cast<std::size_t>(iGraine) % usine.size()];
        for (int k = 0; k < 64; ++k) {
            std::size_t o = 0;
            for (int i = 0; i < 4; ++i) o = (o << 8) | alea.Octet();
            etat[4 + o % (etat.size() - 4)] = alea.Octet();
        }
        std::string sMessage;
        const float fCrete = CreteAccord(x, etat, &sMessage);
        if (sMessage.rfind("State damaged (", 0) == 0) {
            EXPECT_LE(fCrete, fPreset0 * kMarge);
            continue;
        }
        ++iGardes;
        EXPECT_LE(fCrete, CreteAccord(x, NiveauxRemis(etat, init)) * kMarge) << sMessage;
    }
    // Most such states are kept (a few corrections each): the rule is tried.
    EXPECT_GT(iGardes, kGraines / 2);
}

// The message line tells the state loaded last: a damaged state's report,
// a corrected one's, or an empty two-program state's is replaced by the
// next load's, and a clean load takes it down (the count moves, so an open
// panel follows); a clean load over a clean one writes nothing.
TEST(Viv3Etat, LaLigneDeMessageDitLEtatCourant) {
    CInstanceEssai p;
    const std::vector<unsigned char> propre = Bloc(*p);
    constexpr std::size_t kFiltreA = offsetof(ZoneChunk_3_0, mProgrammeA) + 80;
    std::vector<unsigned char> endommage = propre, corrige = propre, zeros(propre.size(), 0);
    EcritFloatBloc(endommage, kFiltreA, std::numeric_limits<float>::quiet_NaN(), false);
    EcritFloatBloc(corrige, kFiltreA, 1.5f, false);
    EcritFloatBloc(zeros, 0, 3.0f, false);
    const struct {
        const char* sCas;
        const std::vector<unsigned char>* pEtat;
        const char* sLigne;
        bool bCompte;  // the count moves
    } tEtapes[] = {
        {"clean on a fresh instance", &propre, "", false},
        {"damaged", &endommage, "State damaged (1 value not a number): preset 0 loaded in A and B", true},
        {"clean after damaged", &propre, "", true},
        {"clean again", &propre, "", false},
        {"corrected", &corrige, "State loaded, corrected: A FREQUENCE_FILTRE", true},
        {"damaged after corrected", &endommage, "State damaged (1 value not a number): preset 0 loaded in A and B", true},
        {"a version followed by zeros", &zeros, "State loaded with two empty programs (no names): a blank or zeroed state", true},
        {"clean after zeros", &propre, "", true},
    };
    for (const auto& e : tEtapes) {
        const unsigned n = p->RetourneNombreEchecs();
        Charge(*p, *e.pEtat);
        EXPECT_EQ(Message(*p), e.sLigne) << e.sCas;
        EXPECT_EQ(p->RetourneNombreEchecs(), e.bCompte ? n + 1 : n) << e.sCas;
    }
}

// Every field of a program that a value can put out of its range, each in
// turn at 7.5, -3 and 1e30 in a factory state: the loaded state's chord
// peaks at most 1 dB (noise draws differ between instances) above the same
// state with that field at its reset value. Costly fields keep the reset
// value; fields without cost (left unset or wider by older versions) are
// clamped as stored programs have always played. The fields are spread over
// five factory programs (among them the ones a filter or an envelope held
// open made loudest); a short chord on one instance keeps the run short. A
// reduced build (support/CasReduits.h) sets each field to one of the three
// values in turn.
TEST(Viv3Etat, ChaqueChampHorsPlageGardeSonNiveau) {
    // The block a state restore converts into: reset from the default table.
    std::vector<unsigned char> reinit;
    {
        CInstanceEssai r;
        r->InitTotalePresetDefault(0);
        reinit = Bloc(*r);
    }
    CInstanceEssai x;
    std::vector<std::vector<unsigned char>> usine;
    for (int n : {7, 15, 5, 1, 10}) {
        ASSERT_EQ(x->Bibliotheque().LecturePreset(n), 0);
        usine.push_back(Bloc(*x));
    }
    // One instance plays every state: a load restarts the engine (its noise
    // from the instance's own seed), so equal programs peak alike.
    x->resume();
    // The chord of the render before is still held at each load: its notes
    // end in the load's ramp, added to the first milliseconds. The peak is
    // taken past that ramp, where the output is the loaded program's alone
    // (what played before differs from one render to the next, and with it
    // the ramp).
    const std::size_t iApresRampe = static_cast<std::size_t>(CRampeChargement::Longueur(x->getSampleRate()));
    auto crete = [&x, iApresRampe](const std::vector<unsigned char>& etat, std::string* sMessage) {
        Charge(*x, etat);
        if (sMessage) *sMessage = Message(*x);
        const stRenduCanaux r =
            RendsEnBlocs(*x, 8820, 441, {Midi(0, 0x90, 60, 127), Midi(0, 0x90, 64, 127), Midi(0, 0x90, 67, 127)});
        float c = 0.0f;
        for (const std::vector<float>* v : {&r.g, &r.d})
            for (std::size_t i = iApresRampe; i < v->size(); ++i) c = std::max(c, std::fabs((*v)[i]));
        return c;
    };
    crete(usine[0], nullptr);  // the instance's first render, after its start
    constexpr float kMarge = 1.122f;  // 1 dB
    const std::size_t kSelecteur = offsetof(ZoneChunk_3_0, fSelecteurAB);
    int iChamp = 0;
    for (const stChampProgramme& c : sChampsProgramme) {
        // Texts are checked as texts (a refused one refuses the state); a
        // field never taken, and pitch bend, keep what the reset gives.
        if (c.EstTexte() || c.iRegle == eRegleChamp::NonPris || c.iRegle == eRegleChamp::Centre) continue;
        std::vector<unsigned char> etat = usine[static_cast<std::size_t>(iChamp++) % usine.size()];
        const std::size_t d = LitFloatBloc(etat, kSelecteur) < 0.5f ? offsetof(ZoneChunk_3_0, mProgrammeA)
                                                                   : offsetof(ZoneChunk_3_0, mProgrammeB);
        // One cell of an array: its middle one.
        const std::size_t o = d + static_cast<std::size_t>(c.iOffset + 4 * (c.iNombre / 2));
        std::vector<unsigned char> remis = etat;
        std::memcpy(remis.data() + o, reinit.data() + o, 4);
        const float fRemis = crete(remis, nullptr);
        const float tValeurs[] = {7.5f, -3.0f, 1e30f};
        for (int iValeur = 0; iValeur < 3; ++iValeur) {
            if (!cas_reduits::Garde(iValeur, 3, iChamp % 3)) continue;
            const float v = tValeurs[iValeur];
            SCOPED_TRACE(testing::Message() << "offset " << c.iOffset << " " << (c.sCle ? c.sCle : "") << " = " << v);
            std::vector<unsigned char> e = etat;
            if (c.iGenre == eGenreChamp::Float) {
                EcritFloatBloc(e, o, v, false);
            } else {
                // An int field: the value's whole number, as a careless writer stores it.
                const int i = v > 1e9f ? std::numeric_limits<int>::max() : static_cast<int>(v);
                std::memcpy(e.data() + o, &i, 4);
            }
            std::string sMessage;
            const float fCrete = crete(e, &sMessage);
            EXPECT_EQ(sMessage.rfind("State damaged (", 0), std::string::npos) << sMessage;
            EXPECT_LE(fCrete, fRemis * kMarge) << sMessage;
        }
    }
}
