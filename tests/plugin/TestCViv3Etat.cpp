#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "RenduEssai.h"
#include "PresetsDUneVersionPrecedente.h"
#include "TestCViv3Essai.h"
#include "plugin/CRampeChargement.h"
#include "presets/CArbrePresets.h"
#include "presets/CCataloguePresets.h"
#include "presets/CConversionChunk.h"
#include "presets/CFichierInformation.h"
#include "presets/ChampsProgramme.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/OctetsAleatoires.h"
#include "support/plugin/CEditeurEnregistreur.h"
#include "support/presets/GenerateurChunk.h"

namespace {

std::vector<unsigned char> Bloc(CViv3& v) {
    void* d = nullptr;
    const VstInt32 n = v.getChunk(&d, false);
    const unsigned char* p = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(p, p + n);
}

void Texte(char (&d)[64], const char* s) {
    std::memset(d, 0, sizeof d);
    std::strncpy(d, s, sizeof d - 1);
}

}  // namespace

// A state the plug-in did not write itself is handed back as loaded: the
// recall takes nothing of the catalogue into the block (texts, number,
// factory flag) and stores nothing, whatever it identifies the program as.
TEST(Viv3Etat, UnEtatEtrangerEstRenduTelQuel) {
    CInstanceEssai source;
    InfoPreset usine{};
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(5, &usine, source.env.Usine()), 0);
    const struct {
        const char* sCas;
        const char *sNom, *sBanque, *sGenre;
        int iNumero, iUsine;
    } cas[] = {
        // As the render tool makes it: a factory program's name over the
        // start-up program's information (its number 0 and texts).
        {"factory name, start-up texts", usine.sNomPreset, nullptr, nullptr, -2, -2},
        {"factory name, other texts", usine.sNomPreset, "Elsewhere", "Mine", 5, 1},
        {"factory flag, user number", usine.sNomPreset, usine.sNomBanque, "Mine", 1500, 1},
        {"unknown user program", "Host Pad", "Host", "Mine", 1234, 0},
        {"unknown user program at a factory number", "Host Pad", "Host", "", 0, 0},
    };
    for (const auto& c : cas) {
        ZoneChunk_3_0 z;
        const std::vector<unsigned char> base = Bloc(*source);
        std::memcpy(&z, base.data(), sizeof z);
        InfoPreset& i = z.mProgrammeA.mInfo;
        Texte(i.sNomPreset, c.sNom);
        if (c.sBanque) Texte(i.sNomBanque, c.sBanque);
        if (c.sGenre) Texte(i.sNomGenre, c.sGenre);
        if (c.iNumero != -2) i.iNumeroPreset = c.iNumero;
        if (c.iUsine != -2) i.iUsine = c.iUsine;
        std::vector<unsigned char> etat(sizeof z);
        std::memcpy(etat.data(), &z, sizeof z);
        CInstanceEssai cible;
        std::vector<unsigned char> copie = etat;
        ASSERT_EQ(cible->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0) << c.sCas;
        const std::vector<unsigned char> rendu = Bloc(*cible);
        ASSERT_EQ(rendu.size(), etat.size()) << c.sCas;
        for (std::size_t k = 0; k < etat.size(); ++k)
            if (rendu[k] != etat[k]) ADD_FAILURE() << c.sCas << ": byte " << k << " " << int(etat[k]) << " -> " << int(rendu[k]);
        // Nothing was stored for it.
        EXPECT_FALSE(ExisteFichier(CFichierInformation::NomFichier(cible.env.Utilisateur(), 1000, ".inf"))) << c.sCas;
        EXPECT_FALSE(ExisteFichier(CFichierInformation::NomFichier(cible.env.Utilisateur(), 1001, ".inf"))) << c.sCas;
    }
}

namespace {

// The name of the field at a byte of the block ("selector", "A.KEY+i"...).
std::string NomOctet(std::size_t k) {
    if (k < offsetof(ZoneChunk_3_0, mProgrammeA)) return "version";
    for (int p = 0; p < 2; ++p) {
        const std::size_t d = p == 0 ? offsetof(ZoneChunk_3_0, mProgrammeA) : offsetof(ZoneChunk_3_0, mProgrammeB);
        if (k < d || k >= d + sizeof(ParamProgramme_3_0)) continue;
        const int o = static_cast<int>(k - d);
        for (const stChampProgramme& c : sChampsProgramme)
            if (o >= c.iOffset && o < c.iOffset + c.Taille())
                return std::string(p == 0 ? "A." : "B.") + (c.sCle ? c.sCle : "?") + "+" +
                       std::to_string((o - c.iOffset) / (c.iGenre == eGenreChamp::Texte ? 1 : 4));
        return std::string(p == 0 ? "A." : "B.") + "@" + std::to_string(o);
    }
    if (k < offsetof(ZoneChunk_3_0, fGainOutOn)) return "selector";
    return "global@" + std::to_string(k);
}

}  // namespace

// A state the plug-in did not write, generated in every layout (the stored
// block and its three older ones), in either byte order, reset and varied,
// converted without a correction: getChunk hands back the block as the
// conversion made it, right after the load and after ten rendered blocks,
// with processing running (applied by the audio thread) or suspended
// (applied at once). The varied blocks hold a step count, a layer and an A/B
// selector between the engine's steps, and the reset one a priority beyond
// 0..1: the engine plays them quantised, and the block keeps them.
TEST(Viv3Etat, UnEtatEtrangerRevientCommeChargeDeToutesLesDispositions) {
    const struct {
        eDispositionChunk d;
        const char* s;
    } dispositions[] = {{kDisposition3_0, "3"}, {kDisposition2_0, "2"}, {kDisposition1_0_Old, "1old"}, {kDisposition1_0, "1"}};
    for (const auto& d : dispositions)
        for (bool bInverse : {false, true})
            for (eRemplissage r : {eRemplissage::Reinit, eRemplissage::Varie})
                for (bool bTraitement : {true, false}) {
                    SCOPED_TRACE(std::string(d.s) + (bInverse ? " be" : " le") +
                                 (r == eRemplissage::Varie ? " varied" : " reset") +
                                 (bTraitement ? " processing" : " suspended"));
                    const std::vector<unsigned char> bloc = GenereChunk(d.d, bInverse, r);
                    CInstanceEssai cible;
                    if (bTraitement) cible->resume();
                    else cible->suspend();
                    // As loaded: the reset block with the conversion over it.
                    cible->InitTotalePresetDefault(0);
                    ZoneChunk_3_0 attendu;
                    std::memcpy(&attendu, cible->Chunk(), sizeof attendu);
                    stBilanConversion b;
                    CConversionChunk::ConversionHote(&attendu, bloc.data(), bloc.size(), &b);
                    ASSERT_EQ(b.iCorrectionsCoutees + b.iCorrectionsLibres + b.iTextesRejetes + b.iNonFinis, 0);
                    std::vector<unsigned char> copie = bloc;
                    ASSERT_EQ(cible->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
                    auto compare = [&](const char* sQuand) {
                        const std::vector<unsigned char> v = Bloc(*cible);
                        ASSERT_EQ(v.size(), sizeof attendu);
                        const unsigned char* a = reinterpret_cast<const unsigned char*>(&attendu);
                        std::string sDernier;
                        for (std::size_t k = 0; k < v.size(); ++k) {
                            const std::string n = NomOctet(k);
                            if (v[k] == a[k] || n == sDernier) continue;
                            sDernier = n;
                            float fa, fv;
                            std::memcpy(&fa, a + (k & ~std::size_t(3)), 4);
                            std::memcpy(&fv, v.data() + (k & ~std::size_t(3)), 4);
                            ADD_FAILURE() << sQuand << ": " << n << " " << fa << " -> " << fv;
                        }
                    };
                    compare("right after the load");
                    std::vector<float> g(441), dr(441);
                    float* s[2] = {g.data(), dr.data()};
                    if (bTraitement)
                        for (int k = 0; k < 10; ++k) cible->processReplacing(nullptr, s, 441);
                    compare("after 10 blocks");
                }
}

// A restored program is named by what plays: the preset the library
// confirms (by the number the block carries, or by name), else its own
// name, on the preset face (208), in the information overlay (208..218) and
// to the host (getProgramName); the browser then ticks no other preset.
TEST(Viv3Etat, UnProgrammeRestaureSeNommeParCeQuiJoue) {
    CInstanceEssai source;
    CViv3Fonctions* f = source.get();
    // "Zork", user preset 1001 of the source's home.
    f->ChangeNomPreset(const_cast<char*>("Zork"));
    f->ChangeNomBanque(const_cast<char*>("Mine"));
    f->NouveauPreset(0);
    ASSERT_EQ(source->ProgrammeCourant().mInfo.iNumeroPreset, 1001);
    const std::vector<unsigned char> zork = Bloc(*source);
    // A factory program.
    int iUsine = -1;
    for (const auto& e : source->Bibliotheque().Catalogue().mCatalogue)
        if (std::strcmp(e.second.sNomPreset, "Round Bass") == 0) iUsine = e.first;
    ASSERT_GE(iUsine, 0);
    ASSERT_EQ(source->Bibliotheque().LecturePreset(iUsine), 0);
    const std::vector<unsigned char> usine = Bloc(*source);
    char sFichierUsine[16];
    std::snprintf(sFichierUsine, sizeof sFichierUsine, "preset%.4d", iUsine);

    // Another user preset at 1001 in a fresh home, kept or deleted.
    auto autrePreset = [](CInstanceEssai& c, const char* sNom, bool bEfface) {
        c->ChangeNomPreset(const_cast<char*>(sNom));
        c->NouveauPreset(0);
        ASSERT_EQ(c->ProgrammeCourant().mInfo.iNumeroPreset, 1001);
        if (!bEfface) return;
        int s = 0, t = 0, p = 0;
        c->Bibliotheque().PlaceCourante(s, t, p);
        ASSERT_EQ(c->EffacePreset(s, t, p), 0);
    };
    const struct {
        const char* sCas;
        const std::vector<unsigned char>* pBloc;
        const char* sAutre;  // a preset the fresh home holds at 1001 (null: none)
        bool bEfface;        // that preset deleted again
        bool bSource;        // restored into the source's own home
        const char *sNom, *sBanque, *sFichier;
        bool bCoche;         // the browser ticks the program
    } cas[] = {
        {"a program not in the library", &zork, nullptr, false, false, "Zork", "Mine", "-", false},
        {"its number deleted", &zork, "Other", true, false, "Zork", "Mine", "-", false},
        {"its number reused by another preset", &zork, "BrandNew", false, false, "Zork", "Mine", "-", false},
        {"a factory program", &usine, nullptr, false, false, "Round Bass", "Factory", sFichierUsine, true},
        {"a confirmed user preset", &zork, nullptr, false, true, "Zork", "Mine", "preset1001", true},
    };
    for (const auto& c : cas) {
        CInstanceEssai cible;
        CViv3* v = c.bSource ? source.get() : cible.get();
        if (c.sAutre) autrePreset(cible, c.sAutre, c.bEfface);
        std::vector<unsigned char> copie = *c.pBloc;
        ASSERT_EQ(v->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0) << c.sCas;
        for (int iPasse = 0; iPasse < 2; ++iPasse) {
            const char* sQuand = iPasse == 0 ? "restored" : "after a rescan";
            EXPECT_STREQ(v->ParamToValue(208), c.sNom) << c.sCas << ", " << sQuand;
            EXPECT_STREQ(v->ParamToValue(209), c.sBanque) << c.sCas << ", " << sQuand;
            EXPECT_STREQ(v->ParamToValue(218), c.sFichier) << c.sCas << ", " << sQuand;
            char sHote[256] = {};
            v->getProgramName(sHote);
            EXPECT_STREQ(sHote, c.sNom) << c.sCas << ", " << sQuand;
            EXPECT_EQ(v->RetournePresetCourant() >= 0, c.bCoche) << c.sCas << ", " << sQuand;
            v->InitImageDisqueRecherchePreset();
        }
        // An edit marks the program's own name.
        v->setParameterAutomated(10, 0.25f);
        EXPECT_STREQ(v->ParamToValue(208), (std::string(c.sNom) + "*").c_str()) << c.sCas;
    }
}

namespace {

// The state with every 32-bit number of the stored layout byte-reversed.
std::vector<unsigned char> Inverse(std::vector<unsigned char> v) {
    InverseNombres(v, kDisposition3_0);
    return v;
}

std::vector<unsigned char> Charge(CViv3& p, const std::vector<unsigned char>& etat) {
    std::vector<unsigned char> copie = etat;
    EXPECT_EQ(p.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
    return Bloc(p);
}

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

}  // namespace

// The sequencer's sustain times (89..91) come back from a state as they
// were saved: the plug-in's own (getChunk into a new instance's setChunk),
// in either byte order, and a block of version 2; a version-1 block, whose
// programs had none, leaves them at the reset value.
TEST(Viv3Etat, TempsDeTenueReviennent) {
    const float tValeurs[3] = {0.45f, 0.55f, 0.88f};
    CInstanceEssai source;
    for (int k = 0; k < 3; ++k) source->setParameter(SEQ_SUSTAIN_TIME1 + k, tValeurs[k]);
    const std::vector<unsigned char> propre = Bloc(*source);
    CInstanceEssai reference;
    reference->InitTotalePresetDefault(0);
    float tReinit[3];
    for (int k = 0; k < 3; ++k) tReinit[k] = reference->getParameter(SEQ_SUSTAIN_TIME1 + k);
    // A reset block of an older layout, program A carrying the values.
    auto ancien = [&](eDispositionChunk d, bool bInverse) {
        std::vector<unsigned char> b = GenereChunk(d, bInverse, eRemplissage::Reinit);
        const int tOffsets[3] = {4112, 232, 236};
        for (int k = 0; k < 3; ++k)
            EcritFloatBloc(b, static_cast<std::size_t>(sDispositionsChunk[d].iOffsetProgramme[0] + tOffsets[k]),
                           tValeurs[k], bInverse);
        return b;
    };
    const struct {
        const char* sCas;
        std::vector<unsigned char> etat;
        bool bGardes;
    } cas[] = {
        {"own state", propre, true},
        {"own state, byte-reversed", Inverse(propre), true},
        {"version 2", ancien(kDisposition2_0, false), true},
        {"version 2, byte-reversed", ancien(kDisposition2_0, true), true},
        {"version 1.0", ancien(kDisposition1_0_Old, false), false},
        {"version 1.0, byte-reversed", ancien(kDisposition1_0_Old, true), false},
        {"version 1.5", ancien(kDisposition1_0, false), false},
        {"version 1.5, byte-reversed", ancien(kDisposition1_0, true), false},
    };
    for (const auto& c : cas) {
        CInstanceEssai cible;
        const std::vector<unsigned char> rendu = Charge(*cible, c.etat);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(cible->getParameter(SEQ_SUSTAIN_TIME1 + k), c.bGardes ? tValeurs[k] : tReinit[k])
                << c.sCas << ", parameter " << SEQ_SUSTAIN_TIME1 + k;
        // And once more through a host's save and reopen.
        CInstanceEssai suivante;
        Charge(*suivante, rendu);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(suivante->getParameter(SEQ_SUSTAIN_TIME1 + k), cible->getParameter(SEQ_SUSTAIN_TIME1 + k)) << c.sCas;
    }
}

// A project saved with the browser's second level sorted "All" (the panel's
// sort menu) and reopened in a fresh home plays the same presets on program
// changes 0..15 as before the save; the sort reaches program changes at
// once, with no timer poll in between.
TEST(Viv3Etat, UnTriSauveRevientAvecLEtat) {
    const char* const tNoms[] = {"Cross Lead", "Drawbar Organ", "Eighth Sequence", "Glide Lead",
                                 "Init",       "LFO Sweep",     "Noise Hit",       "Pluck",
                                 "Random Steps", "Ring Bell",   "Round Bass",      "Slow Pad",
                                 "Soft Brass", "Spring Keys",   "Stick Drone",     "Unison Lead"};
    constexpr int kBloc = 441;
    auto programmes = [](CViv3& p) {
        std::vector<std::string> v;
        for (int k = 0; k < 16; ++k) {
            RendsEnBlocs(p, 20 * kBloc, kBloc, {Midi(0, 0xC0, k, 0)});
            v.emplace_back(p.ProgrammeCourant().mInfo.sNomPreset);
        }
        return v;
    };
    CInstanceEssai source = InstancePrete();
    CEditeurEnregistreur panneau;
    source->AttacheEditeur(&panneau);
    source->resume();
    RendsEnBlocs(*source, 4 * kBloc, kBloc);
    source->setParameterAutomated(TRI_NIVEAU2, 6.0f);  // "All"
    const std::vector<std::string> avant = programmes(*source);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(avant[static_cast<std::size_t>(k)], tNoms[k]) << "program change " << k;
    const std::vector<unsigned char> etat = Bloc(*source);

    CInstanceEssai cible = InstancePrete();
    cible->resume();
    RendsEnBlocs(*cible, 4 * kBloc, kBloc);
    Charge(*cible, etat);
    EXPECT_EQ(cible->getParameter(TRI_NIVEAU2), 6.0f);
    EXPECT_EQ(cible->Bibliotheque().RetourneTriCourant(kNiveauBas), CArbrePresets::ChampDeMenu(6));
    RendsEnBlocs(*cible, 4 * kBloc, kBloc);
    EXPECT_EQ(programmes(*cible), avant);
}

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

namespace {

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

namespace {

// The creation date of a preset's information file replaced, and its name
// and bank when given (as another library's preset at that number would be).
void AutreInformation(const std::string& sDossier, int n, const char* sNom, const char* sBanque) {
    const std::string sChemin = CFichierInformation::NomFichier(sDossier, n, ".inf");
    std::string s = LitFichier(sChemin);
    auto remplace = [&s](const std::string& sCle, const std::string& sValeur) {
        const std::size_t i = s.find("!" + sCle + "#");
        ASSERT_NE(i, std::string::npos) << sCle;
        const std::size_t j = s.find('#', i + sCle.size() + 2);
        s.replace(i, j - i, "!" + sCle + "#" + sValeur);
    };
    remplace("DATE_CREATION", " 01/02/2019");
    if (sNom) remplace("NOM_PRESET", sNom);
    if (sBanque) remplace("NOM_BANQUE", sBanque);
    EcritFichier(sChemin, s);
}

}  // namespace

// A name typed into a program never makes a Save write over another
// preset. "Alpha" stored (1001), a different sound stored as "Beta"
// (1002), "Alpha" typed into the Name field: the program is still 1002
// with the name it was given (the face, the overlay's file and the tick
// agree). The project saved and reopened (getChunk, a fresh instance,
// setChunk), a knob turned, Save: the program is the preset its number and
// stamp confirm and the Save writes over that one, Alpha's files untouched.
// A library from elsewhere (the number's creation date differs) holds none
// of the program's presets, whatever their names: Save stores a new one.
TEST(Viv3Etat, UnNomTapeNeFaitPasEcrireSurUnAutrePreset) {
    constexpr int kParametre = 10;
    const struct {
        const char* sCas;
        const char* sTape;  // typed into the Name field
        bool bAilleurs;     // the library copied from elsewhere before the reopen
        int iAttendu;       // the preset the reopened program is (-1 none: stored as new)
    } cas[] = {
        {"the name of another preset", "Alpha", false, 1002},
        {"a name of its own", "Gamma", false, 1002},
        {"the name of another preset, library from elsewhere", "Alpha", true, -1},
        {"a name of its own, library from elsewhere", "Gamma", true, -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        CInstanceEssai x;
        const std::string u = x.env.Utilisateur();
        auto fichiers = [&u](int n) {
            return LitFichier(CFichierInformation::NomFichier(u, n, ".inf")) + "|" +
                   LitFichier(CFichierInformation::NomFichier(u, n, ".prt"));
        };
        x->ChangeNomPreset(const_cast<char*>("Alpha"));
        x->ChangeNomBanque(const_cast<char*>("Mine"));
        x->NouveauPreset(0);
        ASSERT_EQ(x->ProgrammeCourant().mInfo.iNumeroPreset, 1001);
        x->setParameter(kParametre, 0.8125f);
        x->ChangeNomPreset(const_cast<char*>("Beta"));
        x->NouveauPreset(0);
        ASSERT_EQ(x->ProgrammeCourant().mInfo.iNumeroPreset, 1002);
        x->ChangeNomPreset(const_cast<char*>(c.sTape));
        // Before the reopen: preset 1002 with the typed name.
        EXPECT_EQ(x->Bibliotheque().NumeroIdentifie(), 1002);
        EXPECT_STREQ(x->ParamToValue(208), c.sTape);
        EXPECT_STREQ(x->ParamToValue(218), "preset1002");
        EXPECT_GE(x->RetournePresetCourant(), 0);
        const std::vector<unsigned char> projet = Bloc(*x);
        if (c.bAilleurs) {
            AutreInformation(u, 1001, nullptr, nullptr);
            AutreInformation(u, 1002, "Delta", "Else");
        }
        const std::string sAlpha = fichiers(1001), sAutre = fichiers(1002);

        x.Demarre({});
        Charge(*x, projet);
        EXPECT_EQ(x->Bibliotheque().NumeroIdentifie(), c.iAttendu);
        EXPECT_STREQ(x->ParamToValue(208), c.sTape);
        EXPECT_EQ(x->RetournePresetCourant() >= 0, c.iAttendu >= 0);
        x->setParameterAutomated(kParametre, 0.25f);
        x->setParameterAutomated(199, 1.0f);
        x->setParameterAutomated(199, 0.0f);
        const int iEcrit = c.iAttendu >= 0 ? c.iAttendu : 1003;
        EXPECT_EQ(x->ProgrammeCourant().mInfo.iNumeroPreset, iEcrit);
        const std::string sEcrit = LitFichier(CFichierInformation::NomFichier(u, iEcrit, ".inf"));
        EXPECT_NE(sEcrit.find(std::string("!NOM_PRESET#") + c.sTape + "#"), std::string::npos) << sEcrit;
        // Only the program's own preset changed.
        if (iEcrit != 1001) {
            EXPECT_EQ(fichiers(1001), sAlpha);
        }
        if (iEcrit != 1002) {
            EXPECT_EQ(fichiers(1002), sAutre);
        }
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

namespace {

constexpr int kParametreSon = 10;  // a knob that makes presets sound apart

// A musician at one machine: a home of its own (user and factory folders)
// and the plug-in over it.
struct stMachine {
    std::unique_ptr<CInstanceEssai> x = std::make_unique<CInstanceEssai>();

    CViv3& v() { return **x; }
    std::string Utilisateur() const { return x->env.Utilisateur(); }
    // Another instance over the same folders (or this one reopened).
    void AutreInstance() { x->Demarre({}); }
    // Another machine: a fresh home (this one's folders go).
    void AutreMachine() {
        x.reset();
        x = std::make_unique<CInstanceEssai>();
    }
    // New (keep name) from a factory program, its name and bank typed, one
    // knob its own: the new preset's number.
    int Nouveau(const char* sNom, const char* sBanque, float fValeur) {
        EXPECT_EQ(v().Bibliotheque().LecturePreset(1), 0);
        v().setParameter(kParametreSon, fValeur);
        v().ChangeNomPreset(const_cast<char*>(sNom));
        v().ChangeNomBanque(const_cast<char*>(sBanque));
        v().NouveauPreset(0);
        return v().ProgrammeCourant().mInfo.iNumeroPreset;
    }
    void Charge(int n) { EXPECT_EQ(v().Bibliotheque().LecturePreset(n), 0) << n; }
    void Tape(const char* sNom, const char* sBanque = nullptr) {
        v().ChangeNomPreset(const_cast<char*>(sNom));
        if (sBanque) v().ChangeNomBanque(const_cast<char*>(sBanque));
    }
    // The browser place of a preset (the tree as this instance sorts it).
    void Place(int n, int& s, int& t, int& p) {
        v().Bibliotheque().MiseAJourIndexCourant(n);
        v().Bibliotheque().PlaceCourante(s, t, p);
    }
    // The panel's Delete.
    void Efface(int n) {
        int s, t, p;
        Place(n, s, t, p);
        EXPECT_EQ(v().EffacePreset(s, t, p), 0) << n;
        EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(Utilisateur(), n, ".inf")), CFichierInformation::kPierreTombale);
    }
    // The presets tool's delete, in a process of its own.
    void EffaceParOutil(int n) {
        AutreInstance();  // the tree as a fresh start sorts it, as the tool's
        int s, t, p;
        Place(n, s, t, p);
        const std::string sPrefs = x->env.sRacine + "/prefs", sUsine = x->env.Usine();
        const std::string a[] = {std::to_string(s), std::to_string(t), std::to_string(p)};
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
            if (VORA_EMULATEUR[0] != '\0')
                ::execlp(VORA_EMULATEUR, VORA_EMULATEUR, VORA_OUTIL_PRESETS, "--prefs", sPrefs.c_str(), "--factory",
                         sUsine.c_str(), "delete", a[0].c_str(), a[1].c_str(), a[2].c_str(), static_cast<char*>(nullptr));
            else
                ::execl(VORA_OUTIL_PRESETS, VORA_OUTIL_PRESETS, "--prefs", sPrefs.c_str(), "--factory", sUsine.c_str(),
                        "delete", a[0].c_str(), a[1].c_str(), a[2].c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int iEtat = 0;
        ::waitpid(pid, &iEtat, 0);
        EXPECT_TRUE(WIFEXITED(iEtat) && WEXITSTATUS(iEtat) == 0);
        EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(Utilisateur(), n, ".inf")), CFichierInformation::kPierreTombale);
        AutreInstance();
    }
    // A group rename in another instance: the bank of preset n.
    void RenommeBanqueAilleurs(int n, const char* sBanque) {
        AutreInstance();
        Charge(n);
        v().Bibliotheque().ChangementTriGroupe(kNiveauHaut, 0);  // the top level groups by bank
        EXPECT_GT(v().ChangeAllNomGroupe(kNiveauHaut, const_cast<char*>(sBanque)), 0);
        AutreInstance();
    }
};

// As the previous release left a library and a project, then reopened.
void SansIdentiteRouvert(stMachine& m, std::vector<unsigned char>& projet) {
    ::SansIdentite(m.Utilisateur(), projet);
    m.AutreInstance();
}

}  // namespace

// Save writes over a preset only when the program certainly came from it.
// Each case in a fresh home: presets made, a program the host saves with
// its project, what happens to the library before the project is reopened
// (deletes, new presets, renames in another instance, another machine),
// then the reopen, a knob and Save. The reopened program is the preset its
// number names only while every mark it was not typed (stamp, dates, kind)
// agrees; else it is none (nothing ticked) and Save stores a new preset.
// Every preset the musician did not load keeps its files byte for byte (a
// factory program's Save writes nothing).
TEST(Viv3Etat, SaveNEcritQueSurLePresetCertain) {
    using tEtape = std::function<void(stMachine&, std::vector<unsigned char>&)>;
    auto rien = [](stMachine&, std::vector<unsigned char>&) {};
    // Alpha (1001) and Beta (1002), made with New from a factory program in
    // its bank the same day; the program loaded is Alpha.
    auto alphaBeta = [](const char* sBanqueBeta) {
        return [sBanqueBeta](stMachine& m) {
            EXPECT_EQ(m.Nouveau("Alpha", "Factory", 0.8125f), 1001);
            EXPECT_EQ(m.Nouveau("Beta", sBanqueBeta, 0.3125f), 1002);
            m.Charge(1001);
        };
    };
    const struct {
        const char* sCas;
        std::function<void(stMachine&)> fAvant;  // up to the host's save
        tEtape fEntre;                           // between the save and the reopen
        int iAttendu;  // the preset the reopened program is (-1 none: Save stores a new one)
    } cas[] = {
        // Finding 1: a deleted preset's number reused the same day.
        {"own preset deleted, Delta made", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             m.Efface(1001);
             EXPECT_GT(m.Nouveau("Delta", "Factory", 0.5625f), 1002);
         },
         -1},
        {"own preset deleted by the presets tool, Delta made", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             m.EffaceParOutil(1001);
             EXPECT_GT(m.Nouveau("Delta", "Factory", 0.5625f), 1002);
         },
         -1},
        {"every user preset deleted, Delta made", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             m.Efface(1001);
             m.Efface(1002);
             m.AutreInstance();
             EXPECT_GT(m.Nouveau("Delta", "Factory", 0.5625f), 1002);
         },
         -1},
        // Finding 2: another machine, its 1001 another preset of the same day and bank.
        {"another machine's Gamma at 1001", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             m.AutreMachine();
             EXPECT_EQ(m.Nouveau("Gamma", "Factory", 0.5625f), 1001);
         },
         -1},
        {"a copy of the library on another machine",
         alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             const std::map<std::string, std::string> copie = FichiersPresets(m.Utilisateur());
             m.AutreMachine();
             for (const auto& f : copie) EcritFichier(m.Utilisateur() + f.first, f.second);
             m.AutreInstance();
         },
         1001},
        // Finding 3: typed texts.
        {"another preset's name typed, own preset deleted",
         [&](stMachine& m) {
             alphaBeta("Other")(m);
             m.Tape("Beta");
         },
         [](stMachine& m, std::vector<unsigned char>&) { m.Efface(1001); }, -1},
        {"another preset's name typed, own bank renamed elsewhere",
         [&](stMachine& m) {
             alphaBeta("Other")(m);
             m.Tape("Beta");
         },
         [](stMachine& m, std::vector<unsigned char>&) { m.RenommeBanqueAilleurs(1001, "Renamed"); }, 1001},
        {"another preset's name and bank typed",
         [&](stMachine& m) {
             alphaBeta("Other")(m);
             m.Tape("Beta", "Other");
         },
         rien, 1001},
        {"another preset's name and bank typed, own preset deleted",
         [&](stMachine& m) {
             alphaBeta("Other")(m);
             m.Tape("Beta", "Other");
         },
         [](stMachine& m, std::vector<unsigned char>&) { m.Efface(1001); }, -1},
        // What held before.
        {"Alpha typed into Beta",
         [&](stMachine& m) {
             alphaBeta("Factory")(m);
             m.Charge(1002);
             m.Tape("Alpha");
         },
         rien, 1002},
        {"own preset renamed in another instance", alphaBeta("Other"),
         [](stMachine& m, std::vector<unsigned char>&) { m.RenommeBanqueAilleurs(1001, "Renamed"); }, 1001},
        {"factory program with a typed name",
         [&](stMachine& m) {
             alphaBeta("Factory")(m);
             m.Charge(3);
             m.Tape("Alpha", "Factory");
         },
         rien, 3},
        {"a state of the previous release", alphaBeta("Factory"), SansIdentiteRouvert, 1001},
        {"a state of the previous release, its number reused since", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>& projet) {
             SansIdentiteRouvert(m, projet);
             m.Efface(1001);
             EXPECT_GT(m.Nouveau("Delta", "Factory", 0.5625f), 1002);
         },
         -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stMachine m;
        c.fAvant(m);
        std::vector<unsigned char> projet = Bloc(m.v());
        c.fEntre(m, projet);
        const std::map<std::string, std::string> avant = FichiersPresets(m.Utilisateur());

        m.AutreInstance();
        Charge(m.v(), projet);
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), c.iAttendu);
        EXPECT_EQ(m.v().RetournePresetCourant() >= 0, c.iAttendu >= 0);
        m.v().setParameterAutomated(kParametreSon, 0.9375f);
        m.v().setParameterAutomated(199, 1.0f);
        m.v().setParameterAutomated(199, 0.0f);
        const int iEcrit = m.v().ProgrammeCourant().mInfo.iNumeroPreset;
        const std::map<std::string, std::string> apres = FichiersPresets(m.Utilisateur());
        char sPropre[32];
        std::snprintf(sPropre, sizeof sPropre, "preset%.4d.", iEcrit);
        if (c.iAttendu >= CCataloguePresets::kPremierUtilisateur) {
            // Its own preset, written.
            EXPECT_EQ(iEcrit, c.iAttendu);
            EXPECT_NE(apres.at(std::string(sPropre) + "prt"), avant.at(std::string(sPropre) + "prt"));
        } else if (c.iAttendu >= 0) {
            // A factory program: Save stores nothing over it.
            EXPECT_EQ(iEcrit, c.iAttendu);
            EXPECT_EQ(apres, avant);
        } else {
            // A new preset: a number no file of the library held.
            EXPECT_EQ(avant.count(std::string(sPropre) + "inf"), 0u) << iEcrit;
            EXPECT_EQ(apres.count(std::string(sPropre) + "prt"), 1u) << iEcrit;
        }
        for (const auto& f : avant) {
            if (f.first.rfind(sPropre, 0) == 0 && c.iAttendu >= CCataloguePresets::kPremierUtilisateur) continue;
            EXPECT_EQ(apres.count(f.first) ? apres.at(f.first) : std::string("(gone)"), f.second) << f.first;
        }
    }
}
