/*
 * Tests the small preset libraries of two kinds, matrices (kM) and sequences (kS), against real
 * factory and user folders. Each test writes small preset files with EcritPetit and rescans with
 * InitImageDisque, so the catalogue reflects the disk. It then checks the listed numbers and the
 * next free number, loading by folder, deletion through a "!removed#" tombstone, and renaming and
 * name checks. It also covers the random sequencer, value-file rendering and round trips. Failures
 * are injected through CEcritureSure to show that stores, deletes and renames leave the user
 * folder exactly as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PetitsPresetsEssai.h"
#include "presets/CControleNoms.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierValeurs.h"
#include "presets/ChampsProgramme.h"

namespace {

using G = CBibliothequePetitsPresets;
// Short aliases for the two kinds, so one test body can run over both with a loop over {kM, kS}.
constexpr G::eGenre kM = G::kMatrices;
constexpr G::eGenre kS = G::kSequences;

// Inclusive range a..b, so Suite(0, 4) is {0, 1, 2, 3, 4}; it is empty when a > b.
std::vector<int> Suite(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

}  // namespace

// Factory 0..2 and user 3, 4: the catalogue, the numbering, the folders read,
// the short information file, deletion and reuse, a tombstone, program change.
TEST_F(CPetitsPresetsEssai, CatalogueNumerotationEtDossiers) {
    for (int n : {0, 1, 2}) EcritPetit(kM, true, n);
    for (int n : {3, 4}) EcritPetit(kM, false, n);
    // The catalogue is rebuilt from the folders here, so the files written above are listed only
    // after this call.
    m.InitImageDisque();
    EXPECT_EQ(Numeros(kM), Suite(0, 4));
    // The next free number is one past the highest listed: numbers 0..4 are held, so 5.
    EXPECT_EQ(m.RechercheNumeroLibre(), 5);
    // Matrix 2 from the factory folder, 3 from the user one.
    EcritPetit(kM, false, 2);  // a user file at 2 is never read
    // Cleared first, so the 0.2 read back below can only come from the load.
    Marque(Courant(), kM) = 0.0f;
    ASSERT_EQ(m.LecturePreset(2), 0);
    EXPECT_FLOAT_EQ(Marque(Courant(), kM), 0.2f);
    ASSERT_EQ(m.LecturePreset(3), 0);
    EXPECT_FLOAT_EQ(Marque(Courant(), kM), 0.3f);
    // The load ends by sending this host call, with a value of 0.
    EXPECT_EQ(a.appels.back(), "setParameter 162 0");

    // Deleting 3: the listed numbers 0..3 include 3 without an entry.
    Courant().mParametres.iNumPresetMatrice = 3;
    // Deleting writes the tombstone text into the .inf, removes the .prt and moves the current
    // number back to 0.
    ASSERT_EQ(m.EffacePreset(3), 0);
    EXPECT_EQ(LitFichier(UtilisateurDe(kM) + "preset0003.inf"), "!removed#");
    EXPECT_FALSE(ExisteFichier(UtilisateurDe(kM) + "preset0003.prt"));
    EXPECT_EQ(Courant().mParametres.iNumPresetMatrice, 0);
    // The count stays at 4 because number 3 is still listed, now without a name.
    EXPECT_EQ(m.RetourneNombrePreset(), 4);
    // Pre-filled so the two checks below can tell whether RetourneNomPreset wrote into the buffer
    // at all.
    char sNom[64] = "untouched";
    EXPECT_STREQ(m.RetourneNomPreset(sNom, 3), "");
    std::strcpy(sNom, "untouched");
    EXPECT_STREQ(m.RetourneNomPreset(sNom, 4), "untouched");  // past the count
    // Selecting the listed number without entry keeps it and loads preset 0.
    m.ChangePreset(3);
    EXPECT_EQ(Courant().mParametres.iNumPresetMatrice, 3);
    EXPECT_FLOAT_EQ(Marque(Courant(), kM), 0.0f);
    // The new one takes the tombstone's number.
    m.NouveauPreset(0);
    EXPECT_EQ(Courant().mParametres.iNumPresetMatrice, 3);
    EXPECT_EQ(Numeros(kM), Suite(0, 4));
    EXPECT_EQ(LitFichier(UtilisateurDe(kM) + "preset0003.inf"), "!NOM_PRESET#Preset0003#\n!USINE#00#\n!NUMERO_PRESET#0003#\n");
    // Number 0 lies in the factory range, so the rendered flag is 01 where user number 3 above
    // gave 00.
    EXPECT_EQ(CFichiersPetitsPresets::RenduInformation("A", 0), "!NOM_PRESET#A#\n!USINE#01#\n!NUMERO_PRESET#0000#\n");

    // A tombstone at 5 is reused before 6.
    EcritPetit(kM, false, 5);
    m.InitImageDisque();
    Courant().mParametres.iNumPresetMatrice = 5;
    ASSERT_EQ(m.EffacePreset(5), 0);
    // The tombstoned 5 is still the lowest free number, so 6 is not used yet.
    EXPECT_EQ(m.RechercheNumeroLibre(), 5);

    // Program change 70 selects matrix preset 6 only when 7 exist.
    for (int n : {5, 6}) EcritPetit(kM, false, n);
    m.InitImageDisque();
    ASSERT_EQ(m.RetourneNombrePreset(), 7);
    Courant().mParametres.iNumPresetMatrice = 1;
    // Program change 70 maps to preset 70 - 64 = 6; with 7 presets listed (0..6) that number
    // exists and is selected.
    m.ChangePreset(70 - 64);
    EXPECT_EQ(Courant().mParametres.iNumPresetMatrice, 6);
    EXPECT_FLOAT_EQ(Marque(Courant(), kM), 0.6f);
    std::filesystem::remove(UtilisateurDe(kM) + "preset0006.inf");
    // After preset 6's information file is removed and the folders are rescanned, 6 is no longer
    // listed, so the same change below leaves number 1 in place.
    m.InitImageDisque();
    Courant().mParametres.iNumPresetMatrice = 1;
    m.ChangePreset(6);
    EXPECT_EQ(Courant().mParametres.iNumPresetMatrice, 1);

    // RetourneUsineMatriceCourant: 1 for the three factory numbers (and
    // below), whose renaming does nothing.
    for (int n : {-1, 0, 1, 2, 3}) {
        Courant().mParametres.iNumPresetMatrice = n;
        EXPECT_EQ(m.RetourneUsineCourant(), n < 3 ? 1 : 0) << n;
    }
}

TEST_F(CPetitsPresetsEssai, SequencesDossiersEtBibliothequeVide) {
    // With both folders empty, nothing is listed, yet the first free sequence number is 1:
    // numbering starts past the sequence kind's factory numbers.
    q.InitImageDisque();
    EXPECT_EQ(q.RetourneNombrePreset(), 0);
    EXPECT_EQ(q.RechercheNumeroLibre(), 1);
    EcritPetit(kS, true, 0);
    // The user file at factory number 0 is ignored; number 0 always comes from the factory folder.
    EcritPetit(kS, false, 0);  // never read
    EcritPetit(kS, false, 1);
    q.InitImageDisque();
    EXPECT_EQ(Numeros(kS), Suite(0, 1));
    ASSERT_EQ(q.LecturePreset(0), 0);
    EXPECT_FLOAT_EQ(Marque(Courant(), kS), 0.0f);
    ASSERT_EQ(q.LecturePreset(1), 0);
    EXPECT_FLOAT_EQ(Marque(Courant(), kS), 0.1f);
    EXPECT_EQ(s.iChargement, 0);
}

// Ruling on factory numbers: factory numbers come from the factory folder by
// number and never block the user's; numbering never goes below them.
TEST_F(CPetitsPresetsEssai, NumerosUsineParNumero) {
    // Each case gives the factory and user numbers to write, the numbers expected in the catalogue
    // and the first free number. With no files at all the free number is 3; with user 3 alone it
    // is 4.
    struct {
        std::vector<int> usine, utilisateur;
        std::vector<int> attendus;
        int iLibre;
    } cas[] = {
        {{0, 1}, {3, 4}, {0, 1, 3, 4}, 5},
        {{}, {}, {}, 3},
        {{}, {3}, {3}, 4},
        {{0, 1, 2}, {}, {0, 1, 2}, 3},
    };
    for (const auto& c : cas) {
        // Folders are wiped per case so a preset stored by the previous case does not shift this
        // case's numbering.
        std::filesystem::remove_all(UsineDe(kM));
        std::filesystem::remove_all(UtilisateurDe(kM));
        std::filesystem::create_directories(UsineDe(kM));
        std::filesystem::create_directories(UtilisateurDe(kM));
        for (int n : c.usine) EcritPetit(kM, true, n);
        for (int n : c.utilisateur) EcritPetit(kM, false, n);
        m.InitImageDisque();
        EXPECT_EQ(Numeros(kM), c.attendus);
        EXPECT_EQ(m.RechercheNumeroLibre(), c.iLibre);
        Courant().mParametres.iNumPresetMatrice = 0;
        // A store with second argument 1 takes the first free number, which the check below
        // expects in the current program.
        ASSERT_EQ(m.EcriturePreset(0, 1), 0);
        EXPECT_EQ(Courant().mParametres.iNumPresetMatrice, c.iLibre);
        m.InitImageDisque();
        // The stored preset appears in the catalogue once the folders are scanned again.
        EXPECT_EQ(m.Catalogue().count(c.iLibre), 1u) << "listed after a rescan";
    }
    // Deleting, renaming or storing over 1 or 2 changes no file.
    for (int n : {0, 1, 2}) EcritPetit(kM, true, n);
    m.InitImageDisque();
    // Snapshots of both folders; every refused operation on 1 and 2 below is checked against them.
    const auto avantUsine = Photo(UsineDe(kM)), avantUtilisateur = Photo(UtilisateurDe(kM));
    for (int n : {1, 2}) {
        Courant().mParametres.iNumPresetMatrice = n;
        // Deleting a factory number returns 1 and touches no file; the rename and the store over
        // it that follow are refused the same way.
        EXPECT_EQ(m.EffacePreset(n), 1);
        Courant().mParametres.iNumPresetMatrice = n;
        m.ChangeNomPreset("Lead");
        EXPECT_EQ(m.EcriturePreset(0, 0), 1);
        EXPECT_EQ(Photo(UsineDe(kM)), avantUsine);
        EXPECT_EQ(Photo(UtilisateurDe(kM)), avantUtilisateur);
    }
}

// Ruling on lookups: a program preset naming an absent matrix preset adds
// no entry; the next new matrix preset is listed after a rescan.
TEST_F(CPetitsPresetsEssai, ConsultationNAjouteRien) {
    for (int n : {0, 1, 2}) EcritPetit(kM, true, n);
    EcritPetit(kM, false, 3, "Bass");
    m.InitImageDisque();
    q.InitImageDisque();
    // Each program load calls this hook, which refreshes the matching entry of both small
    // catalogues from the loaded program.
    b.fRafraichitCataloguesAnnexes = [this](ParamProgramme_3_0& p) {
        m.RafraichitEntree(p);
        q.RafraichitEntree(p);
    };
    // Program preset 1000 names matrix preset 57, then 3.
    for (int iMatrice : {57, 3}) {
        InfoPreset info;
        CFichierInformation::Defauts(&info, 1000);
        ASSERT_EQ(CFichierInformation::EcritureInformationPreset(env.Utilisateur(), info), 0);
        ParamProgramme_3_0 p = s.TableValeursDefaut();
        p.mParametres.iNumPresetMatrice = iMatrice;
        EcritFichier(CFichierInformation::NomFichier(env.Utilisateur(), 1000, ".prt"), CFichierValeurs::Rendu(p, s));
        // Meanwhile preset 3's name changed on disk: the load refreshes it.
        EcritFichier(UtilisateurDe(kM) + "preset0003.inf", CFichiersPetitsPresets::RenduInformation("Lead", 3));
        ASSERT_EQ(b.LecturePreset(1000), 0);
        // Loading a program that names absent preset 57 leaves 4 entries, 0..3; the lookup adds
        // none.
        EXPECT_EQ(m.RetourneNombrePreset(), 4);
        EXPECT_EQ(m.Catalogue().size(), 4u);
    }
    char sNom[64];
    // The rename written to disk before the load has reached the catalogue entry of 3.
    EXPECT_STREQ(m.RetourneNomPreset(sNom, 3), "Lead");
    Courant().mParametres.iNumPresetMatrice = 57;
    // A new store from absent 57 takes the next free number, 4.
    ASSERT_EQ(m.EcriturePreset(0, 1), 0);
    EXPECT_EQ(Courant().mParametres.iNumPresetMatrice, 4);
    m.InitImageDisque();
    EXPECT_EQ(Numeros(kM), Suite(0, 4));
    // Storing over an absent number writes nothing (it reads as number 0).
    Courant().mParametres.iNumPresetMatrice = 57;
    // Storing over 57 is refused (returns 1) because an absent number reads as 0, a factory
    // number.
    EXPECT_EQ(m.EcriturePreset(0, 0), 1);
}

TEST_F(CPetitsPresetsEssai, RenommageUnique) {
    // Cases list the user names held at 3, 4, ... and the rename asked for. Requested "Lead" with
    // "Lead" already held gives "Lead.1"; "Lead.1" held gives "Lead.2"; an oversized numeric
    // suffix ends as "Lead.1000000".
    struct {
        std::vector<std::string> noms;  // user presets 3, 4, ...
        int iRenomme;                   // the number being renamed
        std::string sDemande;
        std::string sAttendu;
    } cas[] = {
        {{"Lead", "Other"}, 4, "Lead", "Lead.1"},
        {{"Pad.3", "Lead", "Other"}, 5, "Lead", "Lead.4"},
        {{"Lead.1", "Other"}, 4, "Lead.1", "Lead.2"},
        {{"Other"}, 3, "Other", "Other.1"},  // its own name counts too
        {{"Fresh"}, 3, "New", "New"},
        {{"Lead.99999999999999999999", "Other"}, 4, "Lead.99999999999999999999", "Lead.1000000"},
    };
    for (const auto& c : cas) {
        std::filesystem::remove_all(UtilisateurDe(kM));
        std::filesystem::create_directories(UtilisateurDe(kM));
        for (int n : {0, 1, 2}) EcritPetit(kM, true, n);
        int n = 3;
        for (const std::string& sNom : c.noms) EcritPetit(kM, false, n++, sNom.c_str());
        m.InitImageDisque();
        Courant().mParametres.iNumPresetMatrice = c.iRenomme;
        // The caller's text is never written into.
        const std::string sCopie = c.sDemande;
        m.ChangeNomPreset(c.sDemande.c_str());
        EXPECT_EQ(c.sDemande, sCopie);
        char sNom[64];
        EXPECT_EQ(std::string(m.RetourneNomPreset(sNom, c.iRenomme)), c.sAttendu) << c.sDemande;
        // The unique name always fits a 64-byte buffer with its terminator.
        EXPECT_LE(c.sAttendu.size(), 63u);
        // The information file on disk is rewritten with exactly the name the catalogue reports.
        EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(UtilisateurDe(kM), c.iRenomme, ".inf")),
                  CFichiersPetitsPresets::RenduInformation(c.sAttendu.c_str(), c.iRenomme));
    }
}

// A 63-character name (held whole by the catalogue after a rename; a file
// token carries 32) gets its suffix within 63 characters.
TEST_F(CPetitsPresetsEssai, RenommageNomLong) {
    for (int n : {0, 1, 2}) EcritPetit(kM, true, n);
    EcritPetit(kM, false, 3, "One");
    EcritPetit(kM, false, 4, "Two");
    m.InitImageDisque();
    const std::string sLong(63, 'a');
    Courant().mParametres.iNumPresetMatrice = 3;
    m.ChangeNomPreset(sLong.c_str());
    Courant().mParametres.iNumPresetMatrice = 4;
    // The second 63-character name must be made unique, so the base is cut to 61 characters to fit
    // ".1" within 63.
    m.ChangeNomPreset(sLong.c_str());
    char sNom[64];
    EXPECT_EQ(std::string(m.RetourneNomPreset(sNom, 3)), sLong);
    EXPECT_EQ(std::string(m.RetourneNomPreset(sNom, 4)), std::string(61, 'a') + ".1");
}

// A name the record cannot hold as typed is refused whole: nothing is
// written, cut or renamed, and the preset keeps its name; UTF-8 names and a
// 63-byte one are taken as typed.
TEST_F(CPetitsPresetsEssai, UnNomQueLeRecordNeTientPasEstRefuse) {
    const struct {
        std::string sNom;
        // The reason text expected from RefusNom, or null when the name is accepted.
        const char* sRefus;  // null: taken
    } cas[] = {
        {"a#b!c", "holds '#' or '!'"},
        {"Lead!", "holds '#' or '!'"},
        {"", "empty"},
        {std::string(64, 'a'), "too long"},
        {std::string(80, 'b'), "too long"},
        {"Line\nfeed", "holds a control character"},
        {"B\xe9", "not UTF-8"},
        {"\xc3", "not UTF-8"},
        {"\xed\xa0\x80", "not UTF-8"},
        {"\xc0\xaf", "not UTF-8"},
        {"Caf\xc3\xa9 Bass", nullptr},
        {"\xe9\x9f\xb3 \xf0\x9f\x8e\xb9", nullptr},
        {std::string(63, 'c'), nullptr},
    };
    for (int n : {0, 1, 2}) EcritPetit(kM, true, n);
    EcritPetit(kM, false, 3, "Keep");
    m.InitImageDisque();
    Courant().mParametres.iNumPresetMatrice = 3;
    const std::string sFichier = CFichierInformation::NomFichier(UtilisateurDe(kM), 3, ".inf");
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sNom);
        // With a size of 64, names of up to 63 bytes pass: 63 'c' pass, 64 'a' are refused.
        const char* sRefus = CControleNoms::RefusNom(c.sNom.c_str(), 64);
        EXPECT_STREQ(sRefus, c.sRefus);
        char sAvant[64], sApres[64];
        m.RetourneNomPreset(sAvant, 3);
        const std::string sFichierAvant = LitFichier(sFichier);
        // ChangeNomPreset returns 1 when it refuses a name and 0 when it takes it.
        EXPECT_EQ(m.ChangeNomPreset(c.sNom.c_str()), c.sRefus ? 1 : 0);
        m.RetourneNomPreset(sApres, 3);
        // On refusal both the catalogue name and the file bytes are exactly as before the call.
        if (c.sRefus) {
            EXPECT_STREQ(sApres, sAvant);
            EXPECT_EQ(LitFichier(sFichier), sFichierAvant);
        } else {
            EXPECT_EQ(std::string(sApres), c.sNom);
        }
    }
    EXPECT_STREQ(CControleNoms::RefusNom(nullptr, 64), "no name");
}

TEST_F(CPetitsPresetsEssai, SequenceAleatoire) {
    ParamProgramme_3_0& p = Courant();
    // Every cell is set to 0.375 first, so cells the randomizer leaves alone can be told apart.
    for (auto& l : p.mParametres.fSequenceur)
        for (float& x : l) x = 0.375f;
    p.mParametres.iModifieSequencer = p.mParametres.iModifieSequencerAffiche = 1;
    q.RandomPresetSequencer();
    const auto& r = p.mParametres.fSequenceur;
    // Exact expected values: the first randomization in a fresh fixture always gives the same
    // numbers.
    const float ligne0[] = {-0.28f, 0.8432f, -0.42197248f, 0.64387846f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(r[0][i], ligne0[i]) << i;
    EXPECT_FLOAT_EQ(r[1][0], 0.98556632f);
    const float ligne2[] = {0, 1, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r[2][i], ligne2[i]) << i;
    for (int l = 0; l < 9; ++l)
        for (int i = 0; i < 128; ++i) {
            // Only columns 0..44 are randomized; rows 2, 5 and 8 get only 0 or 1, the others
            // values in -1..1.
            if (i >= 45) ASSERT_EQ(r[l][i], 0.375f) << l << " " << i;
            else if (l % 3 == 2) ASSERT_TRUE(r[l][i] == 0.0f || r[l][i] == 1.0f);
            else ASSERT_TRUE(r[l][i] >= -1.0f && r[l][i] <= 1.0f);
        }
    // (7 + 13/32) / 9 = 7.40625 / 9, about 0.82292.
    const float f45 = static_cast<float>((7.0 + 13.0 / 32.0) / 9.0);
    EXPECT_FLOAT_EQ(a.getParameter(131), f45);
    ASSERT_GE(a.appels.size(), 2u);
    EXPECT_EQ(a.appels.back(), "setParameter 165 0");
    // Both modification flags set before the call are cleared by it.
    EXPECT_EQ(p.mParametres.iModifieSequencer, 0);
    EXPECT_EQ(p.mParametres.iModifieSequencerAffiche, 0);
    // Copies the 45 randomized columns of each row for comparison after a second call.
    float premier[9][45];
    for (int l = 0; l < 9; ++l) std::memcpy(premier[l], r[l], sizeof premier[l]);
    q.RandomPresetSequencer();
    EXPECT_NE(std::memcmp(premier, r, 0) == 0 && std::memcmp(premier[0], r[0], sizeof premier[0]) == 0, true);
}

// Files: golden renderings and record counts, store then load, odd files.
TEST_F(CPetitsPresetsEssai, FichiersDeValeurs) {
    ParamProgramme_3_0 v = ProgrammeVarie();
    const std::string sM = CFichiersPetitsPresets::RenduMatrice(v);
    // The matrix rendering has a fixed number of record lines.
    EXPECT_EQ(static_cast<int>(LignesDe(sM).size()), CFichiersPetitsPresets::kRecordsMatrice);
    CompareGolden("matrice.prt", sM);
    ParamProgramme_3_0 w = v;
    float x = w.mParametres.fParametres[0];
    (void)x;
    const std::string sS = CFichiersPetitsPresets::RenduSequenceur(w, s);
    // 12 is the length of "!SEQUENCEUR#"; stoi reads the count that follows, which sets how many
    // records the sequencer file must hold.
    const int n = std::stoi(sS.substr(sS.find("!SEQUENCEUR#") + 12));
    EXPECT_EQ(static_cast<int>(LignesDe(sS).size()), CFichiersPetitsPresets::RecordsSequenceur(n));
    CompareGolden("sequenceur.prt", sS);
}

TEST_F(CPetitsPresetsEssai, StockagePuisChargement) {
    for (G::eGenre g : {kM, kS}) {
        L(g).InitImageDisque();
        ParamProgramme_3_0& p = Courant();
        p = ProgrammeVarie();
        // Every step travels.
        *reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) + sChampsProgramme[ChampParIndex(131)].iOffset) = 1.0f;
        ASSERT_EQ(L(g).EcriturePreset(0, 1), 0);
        const int iNumero = g == kM ? p.mParametres.iNumPresetMatrice : p.mParametres.iNumPresetSequencer;
        // With only factory files in place, the first new number is 3 for matrices and 1 for
        // sequences.
        EXPECT_EQ(iNumero, g == kM ? 3 : 1);
        const ParamProgramme_3_0 source = p;
        p = s.TableValeursDefaut();
        ASSERT_EQ(L(g).LecturePreset(iNumero), 0);
        const stMatricesFormat2 &ms = source.mParametres.zMatrices.m2, &mp = p.mParametres.zMatrices.m2;
        auto proche = [](const float* x, const float* y, int k, const char* sQuoi) {
            // Tolerance is relative for large values: 1e-6 × max(1, |x|), so for x = 250 it is
            // 2.5e-4.
            for (int i = 0; i < k; ++i) ASSERT_NEAR(y[i], x[i], 1e-6 * std::max(1.0f, std::fabs(x[i]))) << sQuoi << " " << i;
        };
        if (g == kM) {
            proche(ms.fSwitch, mp.fSwitch, 256, "switch");
            proche(ms.fSwitchSup, mp.fSwitchSup, 225, "sup");
            proche(ms.fSwitchTrigg, mp.fSwitchTrigg, 12, "trigg");
        } else {
            proche(ms.fSwitchSeqSup, mp.fSwitchSeqSup, 66, "seq sup");
            proche(ms.fSwitchSeqTrigg, mp.fSwitchSeqTrigg, 42, "seq trigg");
            for (int l = 0; l < 9; ++l) proche(source.mParametres.fSequenceur[l], p.mParametres.fSequenceur[l], 128, "row");
            ParamProgramme_3_0 src = source;
            for (int iIndex : CFichiersPetitsPresets::sIndexReglagesSequenceur) {
                char k[64];
                float a0 = 0, b0 = 0;
                CFichierValeurs::GetNomParametre(&src, k, &a0, iIndex);
                CFichierValeurs::GetNomParametre(&p, k, &b0, iIndex);
                // Settings named from "SEQ_SUSTAIN_TIME" onward are not compared.
                if (std::string(k).rfind("SEQ_SUSTAIN_TIME", 0) == 0) continue;
                EXPECT_NEAR(b0, a0, 1e-6) << k;
            }
        }
    }
}

TEST_F(CPetitsPresetsEssai, LecturesParticulieres) {
    // A scalar record in a matrix file: its value is read as the next key.
    std::string f = "!VERSION_PRESET#2.000000e+00#\n!GLIDE#5.000000e-01#\n!MATRICE_SWITCH_TRIGG#2#\n"
                    "!MATRICE_SWITCH_TRIGG0#1.250000e+00#\n!MATRICE_SWITCH_TRIGG1#-1.0#\n";
    EcritFichier(UtilisateurDe(kM) + "preset0003.prt", f);
    ParamProgramme_3_0& p = Courant();
    // Sentinel, so the 1.25 check shows the record was read.
    p.mParametres.zMatrices.m2.fSwitchTrigg[0] = 9.0f;
    ASSERT_EQ(m.LecturePreset(3), 0);
    EXPECT_EQ(p.mParametres.zMatrices.m2.fSwitchTrigg[0], 1.25f);
    EXPECT_EQ(p.mParametres.zMatrices.m2.fSwitchTrigg[1], -1.0f);
    // A sequencer file without "SEQ_REVERSE" keeps the old value.
    float& fReverse = *a.Valeur(133);
    fReverse = 0.75f;
    // This file holds only a version and "SEQ_PAS_PAS", so every other sequencer setting keeps its
    // prior value.
    EcritFichier(UtilisateurDe(kS) + "preset0001.prt", "!VERSION_PRESET#2.0#\n!SEQ_PAS_PAS#1.0#\n");
    ASSERT_EQ(q.LecturePreset(1), 0);
    EXPECT_EQ(fReverse, 0.75f);
    EXPECT_EQ(*a.Valeur(130), 1.0f);
    EXPECT_EQ(a.appels.back(), "setParameter 164 0");
    // A missing value file: the number goes to 0 and nothing else changes.
    for (G::eGenre g : {kM, kS}) {
        p.mParametres.iNumPresetMatrice = 9;
        p.mParametres.iNumPresetSequencer = 9;
        ParamProgramme_3_0 avant = p;
        // Loading absent number 42 returns 1 for either kind.
        EXPECT_EQ(L(g).LecturePreset(42), 1);
        (g == kM ? avant.mParametres.iNumPresetMatrice : avant.mParametres.iNumPresetSequencer) = 0;
        EXPECT_EQ(std::memcmp(&avant, &p, sizeof p), 0);
        EXPECT_EQ(s.iChargement, 0);
    }
}

// Failure injection: writers and deleters leave the old files whole, no
// temporary, nothing half-published.
TEST_F(CPetitsPresetsEssai, EchecsDEcriture) {
    for (G::eGenre g : {kM, kS}) {
        // User presets start at the kind's factory count u: u is kept, u + 1 is the deletion
        // target and u + 2 is a tombstone.
        const int u = L(g).NombreUsine();
        for (int n = 0; n < u; ++n) EcritPetit(g, true, n);
        EcritPetit(g, false, u, "Keep");
        EcritPetit(g, false, u + 1, "Gone");
        EcritFichier(CFichierInformation::NomFichier(UtilisateurDe(g), u + 2, ".inf"), "!removed#");
        L(g).InitImageDisque();
        const auto avant = Photo(UtilisateurDe(g));
        const auto catalogue = L(g).Catalogue();
        // Each failure stage is tried once at the first operation and once at the second, so a new
        // store fails at either of its two steps.
        for (int e = 0; e < CEcritureSure::kNbEtapes; ++e)
            for (int iRang : {1, 2}) {
                const auto etape = static_cast<CEcritureSure::eEtape>(e);
                Courant() = ProgrammeVarie();
                (g == kM ? Courant().mParametres.iNumPresetMatrice : Courant().mParametres.iNumPresetSequencer) = u;
                // Storing over has one step of each kind, a new preset two.
                CEcritureSure::FixeEchec(etape, 1);
                // A store over u fails at its first step of the stage.
                EXPECT_EQ(L(g).EcriturePreset(0, 0), 1) << e << " " << iRang;
                CEcritureSure::FixeEchec(etape, iRang);
                EXPECT_EQ(L(g).EcriturePreset(0, 1), 1) << e << " " << iRang;
                CEcritureSure::FixeEchec(etape, 1);
                EXPECT_EQ(L(g).EffacePreset(u + 1), 1);
                CEcritureSure::FixeEchec(etape, 1);
                (g == kM ? Courant().mParametres.iNumPresetMatrice : Courant().mParametres.iNumPresetSequencer) = u;
                // The rename's result is not checked; the folder snapshot below shows it wrote
                // nothing.
                L(g).ChangeNomPreset("Renamed");
                CEcritureSure::AnnuleEchecs();
                // After every injected failure the user folder matches its snapshot and holds no
                // leftover temporary file.
                EXPECT_EQ(Photo(UtilisateurDe(g)), avant) << e << " " << iRang;
                EXPECT_TRUE(SansTemporaire(UtilisateurDe(g)));
                L(g).InitImageDisque();
                // A rescan lists as many entries as before the failures.
                EXPECT_EQ(L(g).Catalogue().size(), catalogue.size());
            }
    }
}
