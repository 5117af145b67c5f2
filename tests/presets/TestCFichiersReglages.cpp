#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CServicesAnnexesFactice.h"
#include "OutilsPetitsPresets.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichiersReglages.h"
#include "presets/CPublicationPreset.h"
#include "presets/ChampsProgramme.h"

namespace {

ZoneChunk_3_0 ZoneOptions() {
    ZoneChunk_3_0 z{};
    // The construction values of the options.
    z.fGainOutOn = 0;
    z.fPopUpActive = 1;
    z.fPopUpSwitchActive = 1;
    z.fNomPopUpActive = 1;
    z.fGuiFollowPreset = 1;
    z.fFreqAsBpm = 0;
    z.fOscAsFreq = 0;
    z.fIncrWheel = 0;
    z.fRafraichissementVumetre = 0;
    return z;
}

struct stDossier : CEnvironnementPresets {
    stDossier() { std::filesystem::create_directories(Utilisateur()); }
};

float& ChampIndex(ParamProgramme_3_0& p, int iIndex) {
    return *reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) + sChampsProgramme[ChampParIndex(iIndex)].iOffset);
}

}  // namespace

// ---- "options" ----

TEST(CFichiersReglages, OptionsDixLignesDansLOrdre) {
    ZoneChunk_3_0 z = ZoneOptions();
    z.fGainOutOn = 0.9f;            // a switch of 0.9 is written as 0
    z.fPopUpActive = 1.0f;
    z.fPopUpSwitchActive = 0.0f;
    z.fNomPopUpActive = 1.7f;
    z.fGuiFollowPreset = -0.5f;
    z.fFreqAsBpm = std::nanf("");   // not a number: 0
    z.fOscAsFreq = 3e30f;           // saturates
    z.fIncrWheel = 0.05f;
    z.fRafraichissementVumetre = 2.0f;
    const std::string s = CFichiersReglages::RenduOptions(z);
    EXPECT_EQ(s,
              "!GAIN_OUT_ON#0#\n!POP_UP_ACTIVE#1#\n!POP_UP_SWITCH_ACTIVE#0#\n!NOM_POP_UP_ACTIVE#1#\n"
              "!GUI_FOLLOW_PRESET#0#\n!FREQ_AS_BPM#0#\n!OSC_AS_FREQ#2147483647#\n"
              "!INCR_WHEEL#5.000000e-02#\n!RAFRAICHISSEMENT_VUMETRE#2.000000e+00#\n!SAVE_IN_PROJECT#0#\n");
    CompareGolden("options", CFichiersReglages::RenduOptions(ZoneOptions()));
}

TEST(CFichiersReglages, OptionsLuesDansToutOrdreEtSansLocale) {
    const std::string sFichier =
        "!SAVE_IN_PROJECT#1#\n!RAFRAICHISSEMENT_VUMETRE#1.500000e+00#\n!OSC_AS_FREQ#1#\n!INCR_WHEEL#0.1#\n"
        "!UNKNOWN#7#\n!FREQ_AS_BPM#abc#\n!GAIN_OUT_ON#99999999999999#\n!POP_UP_ACTIVE#0#\n!INCR_WHEEL#nan#\n";
    auto lit = [&] {
        ZoneChunk_3_0 z = ZoneOptions();
        std::FILE* f = Flux(sFichier);
        CFichiersReglages::LitOptions(f, z);
        std::fclose(f);
        return z;
    };
    auto verifie = [](const ZoneChunk_3_0& z) {
        EXPECT_EQ(z.fRafraichissementVumetre, 1.5f);
        EXPECT_EQ(z.fOscAsFreq, 1.0f);
        EXPECT_EQ(z.fIncrWheel, 0.1f);            // "nan" passed over
        EXPECT_EQ(z.fFreqAsBpm, 0.0f);            // not a number: kept
        EXPECT_EQ(z.fGainOutOn, 2147483647.0f);   // saturated
        EXPECT_EQ(z.fPopUpActive, 0.0f);
        EXPECT_EQ(z.fPopUpSwitchActive, 1.0f);    // missing: construction value
        EXPECT_EQ(z.fNomPopUpActive, 1.0f);
        EXPECT_EQ(z.fGuiFollowPreset, 1.0f);
    };
    verifie(lit());
    SousLocaleVirgule([&] { verifie(lit()); });
}

TEST(CFichiersReglages, OptionsEcritesPuisRelues) {
    stDossier env;
    ZoneChunk_3_0 z = ZoneOptions();
    z.fIncrWheel = 0.123456f;
    z.fFreqAsBpm = 1.0f;
    ASSERT_EQ(CFichiersReglages::EcritureOptions(env.Utilisateur(), z), 0);
    ZoneChunk_3_0 r = ZoneOptions();
    CFichiersReglages::LectureOptions(env.Utilisateur(), r);
    EXPECT_FLOAT_EQ(r.fIncrWheel, 0.123456f);
    EXPECT_EQ(r.fFreqAsBpm, 1.0f);
    // A missing file leaves the options as they are.
    ZoneChunk_3_0 m = ZoneOptions();
    CFichiersReglages::LectureOptions(env.sRacine + "/", m);
    EXPECT_EQ(std::memcmp(&m, &r, 0), 0);
    EXPECT_EQ(m.fIncrWheel, 0.0f);
}

// ---- "InitSettings" ----

TEST(CFichiersReglages, DefautRecordsEtGolden) {
    CServicesPresetsFactice s;
    ParamProgramme_3_0 t = s.TableValeursDefaut();
    const std::string sRendu = CFichiersReglages::RenduDefaut(t, s);
    float v = ChampIndex(t, 131);
    const int n = s.ParamVersNbrClock(&v);
    const std::vector<std::string> l = LignesDe(sRendu);
    EXPECT_EQ(static_cast<int>(l.size()), 767 + 9 * n);
    bool bTune = false;
    for (const std::string& x : l) {
        EXPECT_NE(x.rfind("!NUM_PRESET_", 0), 0u) << x;
        if (x.rfind("!GLOBAL_TUNE#", 0) == 0) bTune = true;
    }
    EXPECT_TRUE(bTune);
    EXPECT_EQ(l.front(), "!VERSION_PRESET#2.000000e+00#");
    CompareGolden("InitSettings", sRendu);
}

TEST(CFichiersReglages, DefautEcritPuisRelu) {
    stDossier env;
    CServicesPresetsFactice s;
    CServicesAnnexesFactice a(s);
    ParamProgramme_3_0 t = ProgrammeVarie();
    ChampIndex(t, 131) = CServicesPresetsFactice::NbrClockVersParam(128);  // every step travels
    ASSERT_EQ(CFichiersReglages::EcritureFichierDefaut(env.Utilisateur(), t, s), 0);
    ASSERT_EQ(CFichiersReglages::LectureFichierDefaut(env.Utilisateur(), a), 1);
    const ParamProgramme_3_0& r = a.TableDefaut();
    const std::string sFichier = LitFichier(env.Utilisateur() + "InitSettings");
    // Every float the file carries comes back to 7 significant digits.
    int iCompares = 0;
    for (const stChampProgramme& c : sChampsProgramme) {
        if (c.sCle == nullptr || c.iGenre != eGenreChamp::Float || c.iRegle == eRegleChamp::NonPris) continue;
        if (sFichier.find("!" + std::string(c.sCle) + "#") == std::string::npos) continue;
        for (int k = 0; k < c.iNombre; ++k) {
            float a0, b0;
            std::memcpy(&a0, reinterpret_cast<const unsigned char*>(&t) + c.iOffset + 4 * k, 4);
            std::memcpy(&b0, reinterpret_cast<const unsigned char*>(&r) + c.iOffset + 4 * k, 4);
            ASSERT_NEAR(b0, a0, 1e-6 * std::max(1.0f, std::fabs(a0))) << c.sCle << " " << k;
            ++iCompares;
        }
    }
    EXPECT_GT(iCompares, 767);
}

TEST(CFichiersReglages, DefautCasLimites) {
    stDossier env;
    CServicesPresetsFactice s;
    CServicesAnnexesFactice a(s);
    const ParamProgramme_3_0 usine = s.TableValeursDefaut();
    // Missing: 0 and the factory values.
    a.TableDefaut().mParametres.fSequenceur[0][0] = 0.77f;
    EXPECT_EQ(CFichiersReglages::LectureFichierDefaut(env.Utilisateur(), a), 0);
    EXPECT_EQ(std::memcmp(&a.TableDefaut(), &usine, sizeof usine), 0);
    // Empty: 1 and the factory values.
    EcritFichier(env.Utilisateur() + "InitSettings", "");
    a.TableDefaut().mParametres.fSequenceur[0][0] = 0.77f;
    EXPECT_EQ(CFichiersReglages::LectureFichierDefaut(env.Utilisateur(), a), 1);
    EXPECT_EQ(std::memcmp(&a.TableDefaut(), &usine, sizeof usine), 0);
    // A folder path over 200 characters is refused before anything.
    EXPECT_EQ(CFichiersReglages::LectureFichierDefaut("/" + std::string(201, 'x') + "/", a), 0);

    // A count of 300 reads 128 pairs per row in file order; values that are
    // not numbers are passed over; "GLOBAL_TUNE" is taken.
    std::string f = "!GLOBAL_TUNE#2.500000e-01#\n!GLIDE#abc#\n!SEQUENCEUR#300#\n";
    for (int l = 0; l < 9; ++l)
        for (int i = 0; i < 300; ++i) f += "!SEQUENCEUR" + std::to_string(i) + "#" + std::to_string(l * 1000 + i) + "#\n";
    EcritFichier(env.Utilisateur() + "InitSettings", f);
    ASSERT_EQ(CFichiersReglages::LectureFichierDefaut(env.Utilisateur(), a), 1);
    ParamProgramme_3_0& t = a.TableDefaut();
    // 128 pairs per row by position: row l holds the file's pairs 128l .. 128l+127.
    for (int l = 0; l < 9; ++l)
        for (int i = 0; i < 128; ++i) {
            const int k = l * 128 + i;
            ASSERT_EQ(t.mParametres.fSequenceur[l][i], static_cast<float>((k / 300) * 1000 + k % 300)) << l << " " << i;
        }
    ParamProgramme_3_0 u = usine;
    EXPECT_EQ(ChampIndex(t, 63), ChampIndex(u, 63));
    bool bTune = false;
    for (const stChampProgramme& c : sChampsProgramme)
        if (c.sCle && std::strcmp(c.sCle, "GLOBAL_TUNE") == 0) {
            float v;
            std::memcpy(&v, reinterpret_cast<const unsigned char*>(&t) + c.iOffset, 4);
            EXPECT_EQ(v, 0.25f);
            bTune = true;
        }
    EXPECT_TRUE(bTune);
}

// ---- "ControlMIDI" ----

TEST(CFichiersReglages, MidiGoldenEtRelecture) {
    stDossier env;
    int c[152];
    for (int i = 0; i < 152; ++i) c[i] = i % 3 == 0 ? i % 128 : -1;
    CompareGolden("ControlMIDI", CFichiersReglages::RenduMIDI(c));
    EXPECT_EQ(LignesDe(CFichiersReglages::RenduMIDI(c)).size(), 152u);
    ASSERT_EQ(CFichiersReglages::EcritureFichierMIDI(env.Utilisateur(), c), 0);
    CServicesPresetsFactice s;
    CServicesAnnexesFactice a(s);
    int r[152];
    CFichiersReglages::LectureFichierMIDI(env.Utilisateur(), a, r);
    for (int i = 0; i < 152; ++i) {
        EXPECT_EQ(r[i], c[i]);
        EXPECT_EQ(a.iControleur[i], c[i]);
    }
}

TEST(CFichiersReglages, MidiSeizeParControleurEtLignesRefusees) {
    stDossier env;
    std::string f;
    for (int p = 40; p >= 21; --p) f += "PARAM" + std::to_string(p) + "#7#\n";   // 20 parameters, any order
    // Lines that must be skipped, and one good line after them.
    f += "PARAM999#5#\nPARAM-1#5#\nPARAM3#300#\nPARAMx#5#\nPARAM4#-2#\nPARAM5#1.5#\nPARAM#5#\n"
         "PARAM99999999999999999999#5#\nPARAM6#99999999999999999999#\nPARAM1#12#\n";
    EcritFichier(env.Utilisateur() + "ControlMIDI", f);
    CServicesPresetsFactice s;
    CServicesAnnexesFactice a(s);
    a.SetControlMidi(100, 9);   // cleared by the read
    int r[152];
    CFichiersReglages::LectureFichierMIDI(env.Utilisateur(), a, r);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(a.iCarte[7][k], 21 + k);
    for (int p : {3, 4, 5, 6, 100}) EXPECT_EQ(r[p], -1) << p;
    EXPECT_EQ(r[1], 12);
    EXPECT_EQ(a.iCarte[12][0], 1);
    EXPECT_EQ(a.iControleur[100], -1);
    // A missing file leaves every parameter unbound.
    std::filesystem::remove(env.Utilisateur() + "ControlMIDI");
    CFichiersReglages::LectureFichierMIDI(env.Utilisateur(), a, r);
    for (int i = 0; i < 152; ++i) EXPECT_EQ(a.iControleur[i], -1);
    EXPECT_EQ(a.appels.back(), "DeAllocationControlMIDI");
}

// ---- Failure injection: the three writers keep the old file whole ----

TEST(CFichiersReglages, EchecsDEcritureGardentLAncien) {
    stDossier env;
    CServicesPresetsFactice s;
    const std::string u = env.Utilisateur();
    int c[152];
    for (int& x : c) x = 5;
    ZoneChunk_3_0 z = ZoneOptions();
    ASSERT_EQ(CFichiersReglages::EcritureOptions(u, z), 0);
    ASSERT_EQ(CFichiersReglages::EcritureFichierDefaut(u, s.TableValeursDefaut(), s), 0);
    ASSERT_EQ(CFichiersReglages::EcritureFichierMIDI(u, c), 0);
    const auto avant = Photo(u);
    z.fFreqAsBpm = 1;
    ParamProgramme_3_0 t = ProgrammeVarie();
    for (int& x : c) x = 9;
    for (int e = 0; e < CEcritureSure::kNbEtapes; ++e) {
        CEcritureSure::FixeEchec(static_cast<CEcritureSure::eEtape>(e), 1);
        EXPECT_EQ(CFichiersReglages::EcritureOptions(u, z), 1) << e;
        CEcritureSure::FixeEchec(static_cast<CEcritureSure::eEtape>(e), 1);
        EXPECT_EQ(CFichiersReglages::EcritureFichierDefaut(u, t, s), 1) << e;
        CEcritureSure::FixeEchec(static_cast<CEcritureSure::eEtape>(e), 1);
        EXPECT_EQ(CFichiersReglages::EcritureFichierMIDI(u, c), 1) << e;
        EXPECT_EQ(Photo(u), avant) << e;
        EXPECT_TRUE(SansTemporaire(u)) << e;
    }
}

// ---- The three together ----

// The three settings files written as one step: a write that fails at any
// step of any of the three files leaves the three old files; a writer
// killed at any step leaves, once the next start has completed its journal,
// the three old files or the three new ones, never a mix.
TEST(CFichiersReglages, LesTroisEnUnSeulPas) {
    stDossier env;
    CServicesPresetsFactice s;
    const std::string u = env.Utilisateur();
    int cAncien[152], cNeuf[152];
    for (int& x : cAncien) x = 5;
    for (int& x : cNeuf) x = 9;
    const ZoneChunk_3_0 zAncien = ZoneOptions();
    ZoneChunk_3_0 zNeuf = ZoneOptions();
    zNeuf.fFreqAsBpm = 1;
    const ParamProgramme_3_0 tNeuf = ProgrammeVarie();
    ASSERT_EQ(CFichiersReglages::EcritureReglages(u, zAncien, s.TableValeursDefaut(), s, cAncien), 0);
    const auto ancien = Photo(u);
    ASSERT_EQ(ancien.size(), 3u);
    EXPECT_EQ(LitFichier(u + "options"), CFichiersReglages::RenduOptions(zAncien));
    EXPECT_EQ(LitFichier(u + "ControlMIDI"), CFichiersReglages::RenduMIDI(cAncien));
    EXPECT_EQ(LitFichier(u + "InitSettings"), CFichiersReglages::RenduDefaut(s.TableValeursDefaut(), s));

    // A failure at each step of the first, second and third file.
    for (int e = 0; e < CEcritureSure::kNbEtapes; ++e)
        for (int iRang = 1; iRang <= 3; ++iRang) {
            CEcritureSure::FixeEchec(static_cast<CEcritureSure::eEtape>(e), iRang);
            EXPECT_EQ(CFichiersReglages::EcritureReglages(u, zNeuf, tNeuf, s, cNeuf), 1) << e << " " << iRang;
            CEcritureSure::AnnuleEchecs();
            EXPECT_EQ(Photo(u), ancien) << e << " " << iRang;
            EXPECT_TRUE(SansTemporaire(u)) << e << " " << iRang;
        }

    // Killed at each step in turn (a child process stops itself there),
    // then the next start's recovery of the folder.
    std::vector<std::string> neuf;
    int iPas = 0;
    for (int k = 1; k <= 400 && neuf.empty(); ++k) {
        const auto avant = Photo(u);
        const pid_t pid = ::fork();
        if (pid == 0) {
            CEcritureSure::FixeArret(k);
            ::_exit(CFichiersReglages::EcritureReglages(u, zNeuf, tNeuf, s, cNeuf));
        }
        ASSERT_GT(pid, 0);
        int iEtat = 0;
        ASSERT_EQ(::waitpid(pid, &iEtat, 0), pid);
        const bool bTue = WIFSIGNALED(iEtat) && WTERMSIG(iEtat) == SIGKILL;
        ASSERT_TRUE(bTue || (WIFEXITED(iEtat) && WEXITSTATUS(iEtat) == 0)) << k;
        CPublicationPreset::Reprend(u, true);
        const auto apres = Photo(u);
        EXPECT_TRUE(SansTemporaire(u)) << k;
        EXPECT_EQ(avant, ancien);
        const bool bNeuf = apres.size() == 3 && LitFichier(u + "options") == CFichiersReglages::RenduOptions(zNeuf) &&
                           LitFichier(u + "ControlMIDI") == CFichiersReglages::RenduMIDI(cNeuf) &&
                           LitFichier(u + "InitSettings") == CFichiersReglages::RenduDefaut(tNeuf, s);
        if (!bTue) {
            EXPECT_TRUE(bNeuf);
            neuf = apres;
            iPas = k;
            break;
        }
        // Killed: the three old files (a kill after the last publication
        // but before the journal went puts the old ones back as well), or
        // the three new ones once the journal went; then the old ones again
        // for the next step.
        EXPECT_TRUE(apres == ancien || bNeuf) << "killed at step " << k;
        if (bNeuf) {
            ASSERT_EQ(CFichiersReglages::EcritureReglages(u, zAncien, s.TableValeursDefaut(), s, cAncien), 0);
        }
    }
    ASSERT_GT(iPas, 10);  // the steps of three files and a journal were met
    EXPECT_EQ(neuf.size(), 3u);
}
