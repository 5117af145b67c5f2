// What a state brings back: a state the plug-in did not write is handed
// back as loaded, in every layout; a restored program is named by what
// plays; the sequencer's sustain times and the browser's sort come back.
// The helpers are in EtatEssai.h; the other state tests are in
// TestCViv3Etat*.cpp.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "RenduEssai.h"
#include "EtatEssai.h"
#include "TestCViv3Essai.h"
#include "presets/CArbrePresets.h"
#include "presets/CConversionChunk.h"
#include "presets/CFichierInformation.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"
#include "support/presets/GenerateurChunk.h"

using namespace etat_essai;

namespace {

void Texte(char (&d)[64], const char* s) {
    std::memset(d, 0, sizeof d);
    std::strncpy(d, s, sizeof d - 1);
}

// The state with every 32-bit number of the stored layout byte-reversed.
std::vector<unsigned char> Inverse(std::vector<unsigned char> v) {
    InverseNombres(v, kDisposition3_0);
    return v;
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
