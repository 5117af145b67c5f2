#include <locale.h>

#include <atomic>
#include <set>
#include <thread>

#include "BibliothequeEssai.h"
#include "presets/CMarqueurModif.h"

namespace {

std::vector<std::string> SansTemporaires(std::vector<std::string> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::string& x) { return x.rfind(".vora", 0) == 0; }), v.end());
    return v;
}


}  // namespace

TEST_F(CBibliothequeEssai, LectureDUnPresetEtSesResultats) {
    EcritPreset(Usine(), 999, {"Fac"});
    EcritPreset(Utilisateur(), 1000, {"User"});
    // 999 from the factory folder, 1000 from the user folder.
    for (int n : {999, 1000}) {
        Appels();
        EXPECT_EQ(b.LecturePreset(n), 0);
        EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), static_cast<float>(n) / 100000.0f);
        EXPECT_EQ(Courant().mInfo.iNumeroPreset, n);
        EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteNom), n == 999 ? "Fac" : "User");
        // The folder gives the kind (and the save key's look).
        EXPECT_EQ(Courant().mInfo.iUsine, n == 999 ? 1 : 0);
        const std::vector<std::string> attendus = {
            "SetChargementProgramme 1", "NoteOnOff -1 0 0", "PresetDefault", "SetNumeroProgrammeCourant -1",
            "SetAppelDirect 1", "SetReprogrammation 1", "setProgram 0", "MiseAjourComposantGraphique 204 0",
            "MiseAjourComposantGraphique 205 0", "MiseAjourMenuPresetMatrice", "MiseAjourMenuPresetSequencer",
            "SetBypass 0", n == 999 ? "ChangeStyleComposant 199 1" : "ChangeStyleComposant 199 0", "ChangeStyleComposant 205 0",
            // The values as taken, rendered as a value file (the step count
            // snapped on a copy): what "*" compares a later edit with.
            "ParamVersNbrClock 7", "updateDisplay"};
        EXPECT_EQ(Appels(), attendus);
        EXPECT_EQ(s.iChargement, 1);  // cleared by the reprogramming that follows
    }
    // A missing or tombstoned information file: 1, the block untouched.
    EcritFichier(Fichier(1001, ".inf"), "!removed#");
    for (int n : {1001, 1005, -1, 200000}) {
        const ZoneChunk_3_0 avant = *s.Chunk();
        EXPECT_EQ(b.LecturePreset(n), 1) << n;
        EXPECT_EQ(std::memcmp(&avant, s.Chunk(), sizeof avant), 0) << n;
        EXPECT_EQ(s.iChargement, 0) << n;
    }
    // A missing value file: 1, the block untouched (neither the values nor
    // the information of the preset that cannot be loaded).
    EcritPreset(Utilisateur(), 1002, {"NoValues"});
    std::remove(Fichier(1002, ".prt").c_str());
    const ZoneChunk_3_0 avant = *s.Chunk();
    EXPECT_EQ(b.LecturePreset(1002), 1);
    EXPECT_EQ(std::memcmp(&avant, s.Chunk(), sizeof avant), 0);
    EXPECT_EQ(s.iChargement, 0);
    // An empty value file loads the defaults.
    EcritFichier(Fichier(1002, ".prt"), "");
    EXPECT_EQ(b.LecturePreset(1002), 0);
    EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), FloatProgramme(const_cast<ParamProgramme_3_0&>(s.TableValeursDefaut()), kIndexGlide));
}

TEST_F(CBibliothequeEssai, PageSuitLePresetSeulementSiDemande) {
    ParamProgramme_3_0 p = s.TableValeursDefaut();
    FloatProgramme(p, 166) = 0.875f;
    EcritPreset(Utilisateur(), 1000, {"Page"});
    EcritFichier(Fichier(1000, ".prt"), CFichierValeurs::Rendu(p, s));
    for (int iGui : {1, 0}) {
        s.iGuiSuitPreset = iGui;
        FloatProgramme(Courant(), 166) = 0.125f;
        ASSERT_EQ(b.LecturePreset(1000), 0);
        EXPECT_EQ(FloatProgramme(Courant(), 166), iGui ? 0.875f : 0.125f);
    }
}

TEST_F(CBibliothequeEssai, NouveauPresetEtEcrasement) {
    b.InitImageDisquePresets();
    b.ChangeNomPreset("Lead One");
    b.ChangeNomBanque("Leads");
    b.ChangeNomAuteur("Zoe");
    b.ChangeNomProjet("Live");
    b.ChangeNomGenre("Synth");
    b.ChangeNomType("Lead");
    b.ChangeNomFeeling("Bright");
    b.SetNouveauPreset(1);
    FloatProgramme(Courant(), kIndexGlide) = 0.25f;
    Courant().mParametres.iModifie = 1;
    EXPECT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1000);  // an empty library starts at 1000
    EXPECT_EQ(Courant().mInfo.iUsine, 0);
    EXPECT_EQ(Courant().mParametres.iModifie, 0);
    EXPECT_STREQ(Courant().mInfo.sDateCreation, " 12/12/2026");
    EXPECT_EQ(SansTemporaires(Contenu(Utilisateur())),
              (std::vector<std::string>{"Matrix", "Modif", "Numeros", "Sequencer", "preset1000.inf", "preset1000.prt"}));
    // The marker names the preset stored.
    EXPECT_EQ(LitFichier(Utilisateur() + "Modif"), "!NUM_INSTANCE_MOD#000001#\n!PRESETS#LISTE#\n!PRESET#1000#\n");
    EXPECT_EQ(LitFichier(Utilisateur() + "Numeros"), "!NUMERO_MAX#1000#\n");
    EXPECT_EQ(b.TailleCatalogue(), 1);
    char t[64];
    b.RetourneNomAuteur(t, 0, 0, 0);
    EXPECT_STREQ(t, "Zoe");
    // The next new preset takes 1001; stored over its own number afterwards.
    EXPECT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1001);
    b.SetNouveauPreset(0);
    FloatProgramme(Courant(), kIndexGlide) = 0.75f;
    b.ChangeNomPreset("Lead Two");
    EXPECT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1001);
    ASSERT_EQ(b.LecturePreset(1001), 0);
    EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 0.75f);
    EXPECT_STREQ(Courant().mInfo.sNomPreset, "Lead Two");
    // Store, load and store again: the same bytes, but for the preset's
    // revision mark, new at every store.
    const std::string sValeurs = LitFichier(Fichier(1001, ".prt"));
    const std::string sInfo = LitFichier(Fichier(1001, ".inf"));
    EXPECT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(LitFichier(Fichier(1001, ".prt")), sValeurs);
    EXPECT_EQ(SansRevision(LitFichier(Fichier(1001, ".inf"))), SansRevision(sInfo));
    EXPECT_NE(RecordRevision(sInfo), "");
    EXPECT_NE(RecordRevision(LitFichier(Fichier(1001, ".inf"))), RecordRevision(sInfo));
    EXPECT_EQ(b.LectureVersionPreset(1001), 2.0f);
    EXPECT_EQ(b.LectureVersionPreset(1002), 1.0f);  // no file
}

// A failed store leaves the old preset whole and reports failure.
TEST_F(CBibliothequeEssai, EcrasementEchoueSansRienPerdre) {
    EcritPreset(Utilisateur(), 1000, {"Keep"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1000), 0);
    const std::string sValeurs = LitFichier(Fichier(1000, ".prt"));
    const std::string sInfo = LitFichier(Fichier(1000, ".inf"));
    struct {
        CEcritureSure::eEtape iEtape;
        int iRang;
    } cas[] = {{CEcritureSure::kCreation, 1}, {CEcritureSure::kCreation, 2}, {CEcritureSure::kEcriture, 1},
               {CEcritureSure::kEcriture, 2}, {CEcritureSure::kFermeture, 2}, {CEcritureSure::kPublication, 1}};
    for (const auto& c : cas) {
        b.ChangeNomPreset("Changed");
        FloatProgramme(Courant(), kIndexGlide) = 0.5f;
        Courant().mParametres.iModifie = 1;
        CEcritureSure::FixeEchec(c.iEtape, c.iRang);
        EXPECT_EQ(b.EcriturePreset(0), 1) << c.iEtape << "/" << c.iRang;
        CEcritureSure::AnnuleEchecs();
        EXPECT_EQ(LitFichier(Fichier(1000, ".prt")), sValeurs);
        EXPECT_EQ(LitFichier(Fichier(1000, ".inf")), sInfo);
        EXPECT_EQ(SansTemporaires(Contenu(Utilisateur())), Contenu(Utilisateur()));
        EXPECT_EQ(Courant().mParametres.iModifie, 1);
        EXPECT_STREQ(Courant().mInfo.sNomPreset, "Keep");
        char t[64];
        b.RetourneNomPreset(t, t, t, 0, 0, 0);
        EXPECT_STREQ(t, "Keep");
    }
}

TEST_F(CBibliothequeEssai, NouveauNumeroEchoueEtRendSonFichier) {
    b.InitImageDisquePresets();
    b.ChangeNomPreset("New");
    b.SetNouveauPreset(1);
    // The information file is published, then the value file fails: the
    // information file is taken back.
    CEcritureSure::FixeEchec(CEcritureSure::kPublication, 2);
    EXPECT_EQ(b.EcriturePreset(0), 1);
    EXPECT_EQ(SansTemporaires(Contenu(Utilisateur())), (std::vector<std::string>{"Matrix", "Sequencer"}));
    EXPECT_EQ(b.TailleCatalogue(), 0);
    // Past a tombstone: nothing of a failed store stays.
    EcritPreset(Utilisateur(), 1000, {"Old"});
    EcritPreset(Utilisateur(), 1002, {"Other"});
    EcritFichier(Fichier(1001, ".inf"), "!removed#");
    b.InitImageDisquePresets();
    CEcritureSure::FixeEchec(CEcritureSure::kCreation, 2);  // the value file's temporary
    EXPECT_EQ(b.EcriturePreset(0), 1);
    EXPECT_EQ(LitFichier(Fichier(1001, ".inf")), "!removed#");
    EXPECT_FALSE(ExisteFichier(Fichier(1001, ".prt")));
    // Then the store goes through past every number used: the tombstone
    // keeps its number (a project may still name the deleted preset).
    EXPECT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1003);
    EXPECT_EQ(LitFichier(Fichier(1001, ".inf")), "!removed#");
}

TEST_F(CBibliothequeEssai, CheminTropLongRefuse) {
    env.~CEnvironnementPresets();
    new (&env) CEnvironnementPresets();
    const std::string sLong = env.sRacine + "/" + std::string(180, 'x');
    std::filesystem::create_directories(sLong);
    stCrochetDossiers c;
    c.bPreferences = true;
    c.sPreferences = sLong;
    c.bUsine = true;
    c.sUsine = env.Usine();
    CDossiersSysteme::FixeCrochet(c);
    b.LectureRepertoireInstall();
    ASSERT_GT(b.DossierUtilisateur().size(), 200u);
    b.SetNouveauPreset(1);
    EXPECT_EQ(b.EcriturePreset(0), 1);
    EXPECT_FALSE(ExisteFichier(b.DossierUtilisateur() + "preset1000.inf"));
}

// Another instance took the allocated number since the last scan: the disk
// decides, the entry joins the catalogue and the next number is used.
TEST_F(CBibliothequeEssai, NumeroPrisParUneAutreInstance) {
    EcritPreset(Utilisateur(), 1000, {"Mine"});
    b.InitImageDisquePresets();
    EcritPreset(Utilisateur(), 1001, {"Theirs"});
    b.ChangeNomPreset("Mine too");
    b.SetNouveauPreset(1);
    EXPECT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1002);
    EXPECT_EQ(b.TailleCatalogue(), 3);
    InfoPreset i;
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(1001, &i, Utilisateur()), 0);
    EXPECT_STREQ(i.sNomPreset, "Theirs");
}

// A host recall finds its preset only at the number the block carries, and
// only when every mark the musician never types agrees: kind, identity
// stamp, creation and modification dates (an unstamped user preset, one the
// previous release stored, by real dates alone). Texts never decide. Else
// none. Nothing is stored and the block stays as loaded.
TEST_F(CBibliothequeEssai, RechercheDuProgrammeCourant) {
    constexpr const char* kJour = " 12/12/2026";
    EcritPreset(Usine(), 0, {"Init", "Factory", "VORA-lab", "Basic", 1});
    EcritPreset(Usine(), 1, {"Round Bass", "Factory", "VORA-lab", "Bass", 1});
    EcritPreset(Utilisateur(), 1000, {"Pad", "Bank", "Ann", "Pad", 0, 11, kJour});
    EcritPreset(Utilisateur(), 1001, {"Pad", "Bank", "Bob", "Pad", 0, 12, kJour});
    EcritPreset(Utilisateur(), 1002, {"Pad", "Other", "Cid", "Pad", 0, 0, kJour});
    EcritPreset(Utilisateur(), 1003, {"Round Bass", "Factory", "Ann"});
    EcritPreset(Utilisateur(), 1004, {"Round Bass", "Factory", "Bob", "Pad", 0, 14, kJour});
    b.InitImageDisquePresets();
    struct {
        int iNumero, iUsine, iIdentite;
        const char *sCreation, *sModification, *sNom, *sBanque;
        int iTrouve;
    } cas[] = {
        {1000, 0, 11, kJour, kJour, "Pad", "Bank", 1000},        // its number, stamp and dates, though 1001 has the same texts
        {1000, 0, 11, kJour, kJour, "Recalled", "Host", 1000},   // texts typed never decide
        {1001, 0, 11, kJour, kJour, "Pad", "Bank", -1},          // another preset at the number (its stamp)
        {1009, 0, 11, kJour, kJour, "Pad", "Bank", -1},          // a number not held: never by its texts
        {1000, 0, 11, " 11/12/2026", kJour, "Pad", "Bank", -1},  // another creation date
        {1000, 0, 11, kJour, " 13/12/2026", "Pad", "Bank", -1},  // stored since (its modification date)
        {1002, 0, 0, kJour, kJour, "Pad", "Other", 1002},        // the previous release's: by its dates
        {1002, 0, 7, kJour, kJour, "Pad", "Other", -1},          // a stamp the preset does not carry
        {1000, 0, 0, kJour, kJour, "Pad", "Bank", -1},           // no stamp where the preset has one
        {1003, 0, 0, "-", kJour, "Round Bass", "Factory", -1},   // a placeholder date confirms nothing
        {1, 1, 0, "-", kJour, "Round Bass", "Factory", 1},       // a factory program at its number
        {1, 1, 0, "-", kJour, "Round Bass", "Elsewhere", 1},
        {7, 1, 0, "-", kJour, "Round Bass", "Factory", -1},      // never by name
        {1004, 1, 14, kJour, kJour, "Round Bass", "Factory", -1},  // a factory block is never a user preset
        {1, 0, 0, "-", kJour, "Round Bass", "Factory", -1},      // a user block is never a factory preset
    };
    for (const auto& c : cas) {
        InfoPreset& i = Courant().mInfo;
        CFichierInformation::Defauts(&i, c.iNumero);
        std::strcpy(i.sNomPreset, c.sNom);
        std::strcpy(i.sNomBanque, c.sBanque);
        std::strcpy(i.sNomGenre, "Mine");
        std::strcpy(i.sDateCreation, c.sCreation);
        std::strcpy(i.sDateModification, c.sModification);
        i.iUsine = c.iUsine;
        i.iIdentite = c.iIdentite;
        const ZoneChunk_3_0 avant = *s.Chunk();
        EXPECT_EQ(b.IdentifieEtatRestaure(1), c.iTrouve >= 0 ? 0 : -1) << c.iNumero << " " << c.sNom;
        EXPECT_EQ(b.NumeroIdentifie(), c.iTrouve) << c.iNumero << " " << c.sNom;
        EXPECT_EQ(std::memcmp(&avant, s.Chunk(), sizeof avant), 0) << c.iNumero << " " << c.sNom;
    }
    EXPECT_EQ(b.TailleCatalogue(), 7);
    EXPECT_FALSE(ExisteFichier(Fichier(1005, ".inf")));
}

// What a recall or a load found is what a store writes over: the preset
// the program is (its number, stamp and dates), never one with the same
// texts; a factory program or an unknown one is stored as a new preset.
TEST_F(CBibliothequeEssai, EnregistrementApresRappel) {
    constexpr const char* kJour = " 12/12/2026";
    struct {
        int iNumero, iUsine, iIdentite;
        const char *sNom, *sBanque;
        int iEcrit;  // the number the store writes
    } cas[] = {
        {1001, 0, 21, "Round Bass", "Factory", 1001},  // not 1002, the higher one with the same texts
        {1002, 0, 22, "Round Bass", "Factory", 1002},
        {1002, 0, 21, "Round Bass", "Factory", 1003},  // 1001's stamp: another preset is at 1002
        {1, 1, 0, "Round Bass", "Factory", 1003},      // the factory program: never over the user's copies
        {1000, 0, 0, "Unknown", "Host", 1003},
    };
    for (const auto& c : cas) {
        CEnvironnementPresets e;
        CServicesPresetsFactice s2(1);
        CBibliothequePresets b2(s2);
        b2.LectureRepertoireInstall();
        EcritPreset(e.Usine(), 1, {"Round Bass", "Factory", "VORA-lab", "Bass", 1});
        EcritPreset(e.Utilisateur(), 1001, {"Round Bass", "Factory", "Ann", "Pad", 0, 21, kJour});
        EcritPreset(e.Utilisateur(), 1002, {"Round Bass", "Factory", "Ann", "Pad", 0, 22, kJour});
        b2.InitImageDisquePresets();
        ParamProgramme_3_0& p = s2.ProgrammeCourant();
        CFichierInformation::Defauts(&p.mInfo, c.iNumero);
        std::strcpy(p.mInfo.sNomPreset, c.sNom);
        std::strcpy(p.mInfo.sNomBanque, c.sBanque);
        std::strcpy(p.mInfo.sDateCreation, c.iUsine ? "-" : kJour);
        std::strcpy(p.mInfo.sDateModification, kJour);
        p.mInfo.iUsine = c.iUsine;
        p.mInfo.iIdentite = c.iIdentite;
        FloatProgramme(p, kIndexGlide) = 0.5f;
        b2.IdentifieEtatRestaure(1);
        TextesComplets(b2, c.sNom);
        ASSERT_EQ(b2.EcriturePreset(0), 0) << c.iNumero;
        EXPECT_EQ(p.mInfo.iNumeroPreset, c.iEcrit) << c.iNumero;
        // Every other preset keeps its values.
        for (int n : {1001, 1002}) {
            ASSERT_EQ(b2.LecturePreset(n), 0);
            EXPECT_EQ(FloatProgramme(p, kIndexGlide), n == c.iEcrit ? 0.5f : n / 100000.0f) << c.iNumero << " " << n;
        }
    }
}

// Instance A has 1002 loaded; instance B deletes it, and (or not) stores a
// new preset, which never takes the freed number; A polls the marker (or
// not) and stores: 1002 is never overwritten nor brought back, A's sound
// becomes a new preset.
TEST_F(CBibliothequeEssai, InstancePerimeeApresSuppression) {
    struct {
        bool bReemploi, bSondage;
    } cas[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cas) {
        CEnvironnementPresets e;
        CServicesPresetsFactice sa(1), sb(2);
        CBibliothequePresets a(sa), bb(sb);
        a.LectureRepertoireInstall();
        bb.LectureRepertoireInstall();
        for (int n : {1000, 1001, 1002, 1003}) EcritPreset(e.Utilisateur(), n, {("P" + std::to_string(n)).c_str()});
        a.InitImageDisquePresets();
        bb.InitImageDisquePresets();
        ASSERT_EQ(a.LecturePreset(1002), 0);
        // B deletes 1002: it is position 2 of the one group (P1000..P1003).
        ASSERT_EQ(bb.SelectionPreset(0, 0, 2), 1002);
        ASSERT_EQ(bb.EffacePreset(0, 0, 2), 0);
        const std::string sTag = c.bReemploi ? "reuse" : "no reuse";
        if (c.bReemploi) {
            TextesComplets(bb, "Brand New");
            FloatProgramme(sb.ProgrammeCourant(), kIndexGlide) = 0.25f;
            bb.NouveauPreset(0);
            ASSERT_EQ(sb.ProgrammeCourant().mInfo.iNumeroPreset, 1004) << sTag;
        }
        // B's preset, and the number A's store takes.
        const int iAutre = c.bReemploi ? 1004 : 1002, iNouveauA = c.bReemploi ? 1005 : 1004;
        const std::string sInfo = LitFichier(CFichierInformation::NomFichier(e.Utilisateur(), iAutre, ".inf"));
        const std::string sValeurs = c.bReemploi ? LitFichier(CFichierInformation::NomFichier(e.Utilisateur(), iAutre, ".prt")) : "";
        if (c.bSondage) {
            EXPECT_EQ(a.GetFichierModif(), 1);
            a.InitImageDisqueRecherchePreset();
            // The poll stores nothing.
            EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(e.Utilisateur(), iAutre, ".inf")), sInfo) << sTag;
            EXPECT_FALSE(ExisteFichier(CFichierInformation::NomFichier(e.Utilisateur(), iNouveauA, ".inf"))) << sTag;
        }
        TextesComplets(a, "P1002");
        FloatProgramme(sa.ProgrammeCourant(), kIndexGlide) = 0.75f;
        ASSERT_EQ(a.EcriturePreset(0), 0) << sTag;
        const int n = sa.ProgrammeCourant().mInfo.iNumeroPreset;
        if (c.bReemploi) {
            // "Brand New" keeps its number, texts and values; 1002 its tombstone.
            EXPECT_EQ(n, iNouveauA) << sTag;
            EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(e.Utilisateur(), iAutre, ".inf")), sInfo) << sTag;
            EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(e.Utilisateur(), iAutre, ".prt")), sValeurs) << sTag;
            EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(e.Utilisateur(), 1002, ".inf")), "!removed#") << sTag;
        } else {
            // A new preset by the allocation rule over what the instance knows.
            EXPECT_EQ(sInfo, "!removed#") << sTag;
        }
        InfoPreset lu;
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &lu, e.Utilisateur()), 0) << sTag;
        EXPECT_STREQ(lu.sNomPreset, "P1002") << sTag;
        // The browser shows the new preset, selected, under its own name;
        // what happened is the caller's to say, never part of the name.
        int sp, tp, pp;
        a.PlaceCourante(sp, tp, pp);
        EXPECT_EQ(a.SelectionPreset(sp, tp, pp), n) << sTag;
        EXPECT_STREQ(a.Catalogue().mCatalogue.at(n).sNomPreset, "P1002") << sTag;
        EXPECT_EQ(a.PrendNoteStockage(), "Saved as new preset " + std::to_string(n) +
                                             " \"P1002\": the preset it came from was deleted")
            << sTag;
        EXPECT_EQ(a.PrendNoteStockage(), "") << "told once";
        // A store again: over its own new preset now.
        FloatProgramme(sa.ProgrammeCourant(), kIndexGlide) = 0.5f;
        ASSERT_EQ(a.EcriturePreset(0), 0) << sTag;
        EXPECT_EQ(sa.ProgrammeCourant().mInfo.iNumeroPreset, n) << sTag;
    }
}

// Another instance stores the same preset meanwhile: a store of the older
// load does not replace it.
TEST_F(CBibliothequeEssai, EnregistrementDUneAutreInstance) {
    CServicesPresetsFactice s2(2);
    CBibliothequePresets b2(s2);
    b2.LectureRepertoireInstall();
    EcritPreset(Utilisateur(), 1000, {"Mine"});
    b.InitImageDisquePresets();
    b2.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1000), 0);
    ASSERT_EQ(b2.LecturePreset(1000), 0);
    TextesComplets(b2, "Mine");
    FloatProgramme(s2.ProgrammeCourant(), kIndexGlide) = 0.25f;
    ASSERT_EQ(b2.EcriturePreset(0), 0);
    ASSERT_EQ(s2.ProgrammeCourant().mInfo.iNumeroPreset, 1000);
    TextesComplets(b, "Mine");
    ASSERT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1001);
    ASSERT_EQ(b.LecturePreset(1000), 0);
    EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 0.25f);
}

// A preset whose value file cannot be read is not taken: the program and
// the browser keep what played, the browser says why, and a store writes
// over the preset that plays, never under the unreadable one's number.
TEST_F(CBibliothequeEssai, FichierDeValeursIllisible) {
    EcritPreset(Utilisateur(), 1000, {"A"});
    EcritPreset(Utilisateur(), 1001, {"B"});
    // Larger than any file of ours: never read.
    EcritFichier(Fichier(1001, ".prt"), std::string((1 << 20) + 1, '!'));
    const std::string sAvant = LitFichier(Fichier(1001, ".prt"));
    b.InitImageDisquePresets();
    b.ChangeGroupePreset(0, 0, 0);
    ASSERT_EQ(Courant().mInfo.iNumeroPreset, 1000);
    b.ChangeGroupePreset(0, 0, 1);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1000);
    EXPECT_STREQ(Courant().mInfo.sNomPreset, "A");
    EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 1000 / 100000.0f);
    EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteNom), "A");
    int sp, tp, pp;
    b.PlaceCourante(sp, tp, pp);
    EXPECT_EQ(pp, 0);
    char sBas[64], sHaut[64], sNom[64];
    b.RetourneNomPreset(sBas, sHaut, sNom, 0, 0, 1);
    EXPECT_STREQ(sNom, "B (unreadable)");
    EXPECT_EQ(b.LecturePreset(1001), 1);
    FloatProgramme(Courant(), kIndexGlide) = 0.5f;
    TextesComplets(b, "A");
    ASSERT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1000);
    EXPECT_EQ(LitFichier(Fichier(1001, ".prt")), sAvant);
}

// A preset in the user folder flagged factory by hand is a user preset:
// listed as one, stored over and deleted.
TEST_F(CBibliothequeEssai, DrapeauUsineALaMainDansLeDossierUtilisateur) {
    EcritPreset(Utilisateur(), 1000, {"Hand", "Bank", "Ann", "Pad", 1});
    EcritPreset(Utilisateur(), 1001, {"Other"});
    b.InitImageDisquePresets();
    EXPECT_EQ(b.Catalogue().mCatalogue.at(1000).iUsine, 0);
    ASSERT_EQ(b.SelectionPreset(0, 0, 0), 1000);
    ASSERT_EQ(b.LecturePreset(1000), 0);
    EXPECT_EQ(Courant().mInfo.iUsine, 0);
    FloatProgramme(Courant(), kIndexGlide) = 0.5f;
    TextesComplets(b, "Hand");
    ASSERT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1000);
    b.InitImageDisquePresets();
    ASSERT_EQ(b.SelectionPreset(0, 0, 0), 1000);
    EXPECT_EQ(b.EffacePreset(0, 0, 0), 0);
    EXPECT_EQ(LitFichier(Fichier(1000, ".inf")), "!removed#");
}

// Texts stored through the library read back as written, an empty one
// included; the information file may start with a byte-order mark.
TEST_F(CBibliothequeEssai, TextesVidesEtMarqueDOrdre) {
    TextesComplets(b, "Empty genre");
    b.ChangeNomGenre("");
    b.ChangeNomProjet("");
    b.NouveauPreset(0);
    const int n = Courant().mInfo.iNumeroPreset;
    ASSERT_GE(n, 1000);
    // The same file as an editor that adds a byte-order mark saves it.
    EcritFichier(Fichier(n, ".inf"), "\xEF\xBB\xBF" + LitFichier(Fichier(n, ".inf")));
    b.InitImageDisquePresets();
    EXPECT_EQ(b.TailleCatalogue(), 1);
    ASSERT_EQ(b.LecturePreset(n), 0);
    EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteGenre), "");
    EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteProjet), "");
    EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteType), "Pad");
    EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteFeeling), "Warm");
}

TEST_F(CBibliothequeEssai, SuppressionDUnPreset) {
    EcritPreset(Usine(), 0, {"Fac", "B", "Ann", "Pad", 1});
    EcritPreset(Utilisateur(), 1000, {"A", "B", "Ann"});
    EcritPreset(Utilisateur(), 1001, {"B", "B", "Ann"});
    b.InitImageDisquePresets();
    // Top level: author (Ann); second level: type (Pad); positions by name: A, B, Fac.
    EXPECT_EQ(b.SelectionPreset(0, 0, 0), 1000);
    std::remove((Utilisateur() + "Modif").c_str());
    EXPECT_EQ(b.EffacePreset(0, 0, 0), 0);
    EXPECT_EQ(LitFichier(Fichier(1000, ".inf")), "!removed#");
    EXPECT_FALSE(ExisteFichier(Fichier(1000, ".prt")));
    EXPECT_EQ(b.TailleCatalogue(), 2);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1001);  // position 0 of the same group, loaded
    EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 1001.0f / 100000.0f);
    EXPECT_TRUE(ExisteFichier(Utilisateur() + "Modif"));
    // A factory preset is never deleted: only the marker is written.
    std::remove((Utilisateur() + "Modif").c_str());
    EXPECT_EQ(b.EffacePreset(0, 0, 1), 1);
    EXPECT_TRUE(ExisteFichier(Fichier(0, ".inf")));
    EXPECT_TRUE(ExisteFichier(Utilisateur() + "Modif"));
    // Negative indices do nothing at all.
    std::remove((Utilisateur() + "Modif").c_str());
    EXPECT_EQ(b.EffacePreset(-1, 0, 0), 1);
    EXPECT_FALSE(ExisteFichier(Utilisateur() + "Modif"));
    // The tombstone cannot be written: the value file stays.
    CEcritureSure::FixeEchec(CEcritureSure::kPublication, 1);
    b.EffacePreset(0, 0, 0);
    EXPECT_TRUE(ExisteFichier(Fichier(1001, ".prt")));
    EXPECT_NE(LitFichier(Fichier(1001, ".inf")), "!removed#");
}

TEST_F(CBibliothequeEssai, SuppressionEtRenommageDeGroupe) {
    EcritPreset(Usine(), 0, {"Fac", "Pads", "Ann", "Pad", 1});
    EcritPreset(Utilisateur(), 1000, {"A", "Pads", "Ann", "Pad"});
    EcritPreset(Utilisateur(), 1001, {"B", "Pads", "Bob", "Pad"});
    EcritPreset(Utilisateur(), 1002, {"C", "Bass", "Bob", "Bass"});
    b.InitImageDisquePresets();
    b.ChangementTriGroupe(8, 0);  // top level by bank: Bass, Pads
    ASSERT_EQ(b.LecturePreset(1000), 0);
    // Renaming at the top level: every user preset whose file holds "Pads".
    EXPECT_EQ(b.ChangeAllNomGroupe(8, "Keys"), 2);
    InfoPreset i;
    for (int n : {1000, 1001}) {
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &i, Utilisateur()), 0);
        EXPECT_STREQ(i.sNomBanque, "Keys");
    }
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(0, &i, Usine()), 0);
    EXPECT_STREQ(i.sNomBanque, "Pads");
    EXPECT_STREQ(Courant().mInfo.sNomBanque, "Keys");
    // A text that breaks the records is refused.
    EXPECT_EQ(b.ChangeAllNomGroupe(8, "Bad#Name"), 0);
    // Deleting the top-level group "Keys" (index 1 now: Bass, Keys, Pads).
    char sBas[64], sHaut[64];
    b.RetourneNomGroupe(sBas, sHaut, 0, 1);
    ASSERT_STREQ(sHaut, "Keys");
    EXPECT_EQ(b.EffaceBanque(8, 1), 2);
    EXPECT_EQ(LitFichier(Fichier(1000, ".inf")), "!removed#");
    EXPECT_EQ(LitFichier(Fichier(1001, ".inf")), "!removed#");
    EXPECT_EQ(b.TailleCatalogue(), 2);
    // The program plays on, its preset gone with the group: it claims no
    // preset and is marked modified. No group of the browser bears its
    // bank now: the browser stands on the first group of the first bank
    // (Bass), ticking nothing, and the group faces name that group.
    int s0, t0, p0;
    b.PlaceCourante(s0, t0, p0);
    EXPECT_EQ(std::vector<int>({s0, t0, p0}), std::vector<int>({0, 0, -1}));
    b.NomsGroupesAffiches(sBas, sHaut);
    EXPECT_STREQ(sHaut, "Bass");
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1000);
    EXPECT_STREQ(Courant().mInfo.sNomPreset, "A");
    EXPECT_EQ(b.NumeroIdentifie(), -1);
    EXPECT_EQ(Courant().mParametres.iModifie, 1);
    // A group of factory presets alone: refused, nothing touched.
    b.RetourneNomGroupe(sBas, sHaut, 0, 1);
    ASSERT_STREQ(sHaut, "Pads");
    EXPECT_EQ(b.EffaceBanque(8, 1), CBibliothequePresets::kSansPresetUtilisateur);
    EXPECT_EQ(b.TailleCatalogue(), 2);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1000);
}

TEST_F(CBibliothequeEssai, TextesDuPanneau) {
    EXPECT_STREQ(b.ChangeNomPreset("Warm Pad (2)"), "Warm Pad (2)");
    // Refused whole: the current text stays.
    for (const char* s : {"Bad#", "Bad!", "Line\nFeed", "Caf\xe9"}) EXPECT_STREQ(b.ChangeNomPreset(s), "Warm Pad (2)");
    EXPECT_STREQ(b.ChangeNomPreset("Caf\xc3\xa9"), "Caf\xc3\xa9");
    EXPECT_STREQ(b.ChangeNomBanque("v1.2"), "v1.2");
    EXPECT_STREQ(b.ChangeNomBanque(""), "");
    // Too long: refused, never cut.
    EXPECT_STREQ(b.ChangeNomAuteur("Ann"), "Ann");
    const std::string sLong(80, 'a');
    EXPECT_STREQ(b.ChangeNomAuteur(sLong.c_str()), "Ann");
    struct {
        const char* s;
        int iNom, iBanque;
    } cas[] = {{"Pad", 1, 1}, {"Pad.1", 1, 1}, {"", 0, 0}, {"Caf\xc3\xa9", 1, 1}, {"A&B (x)/y+z-_", 1, 1}};
    for (const auto& c : cas) {
        EXPECT_EQ(CBibliothequePresets::checkName(c.s, 64), c.iNom) << c.s;
        EXPECT_EQ(CBibliothequePresets::checkNameBanque(c.s, 64), c.iBanque) << c.s;
    }
    const std::string s63(63, 'a'), s64(64, 'a');
    EXPECT_EQ(CBibliothequePresets::checkName(s63.c_str(), 64), 1);
    EXPECT_EQ(CBibliothequePresets::checkName(s64.c_str(), 64), 0);
}

// Two instances store recalled unknown programs at once: distinct numbers,
// no preset overwritten.
TEST(CBibliothequePresetsFils, DeuxInstancesEnregistrentEnMemeTemps) {
    CEnvironnementPresets env;
    constexpr int kInstances = 4, kParInstance = 5;
    std::vector<std::unique_ptr<CServicesPresetsFactice>> services;
    std::vector<std::unique_ptr<CBibliothequePresets>> biblios;
    for (int i = 0; i < kInstances; ++i) {
        services.emplace_back(new CServicesPresetsFactice(i + 1));
        biblios.emplace_back(new CBibliothequePresets(*services.back()));
        biblios.back()->LectureRepertoireInstall();
        biblios.back()->InitImageDisquePresets();
    }
    std::atomic<int> depart{0};
    std::vector<std::thread> fils;
    for (int i = 0; i < kInstances; ++i)
        fils.emplace_back([&, i] {
            ++depart;
            while (depart.load() < kInstances) {
            }
            for (int k = 0; k < kParInstance; ++k) {
                InfoPreset& info = services[i]->ProgrammeCourant().mInfo;
                std::snprintf(info.sNomPreset, 64, "I%dP%d", i, k);
                std::strcpy(info.sNomBanque, "Host");
                std::strcpy(info.sNomAuteur, "Ann");
                info.iUsine = 0;
                // A program of another library: no number of this one (with
                // the number just stored, its stamp and bank, it would be
                // that preset with a typed name).
                info.iNumeroPreset = 0;
                EXPECT_EQ(biblios[i]->IdentifieEtatRestaure(1), -1);
                biblios[i]->ChangeNomPreset(info.sNomPreset);
                biblios[i]->ChangeNomBanque("Host");
                EXPECT_EQ(biblios[i]->EcriturePreset(0), 0);
            }
        });
    for (std::thread& f : fils) f.join();
    CCataloguePresets c;
    c.Scan(env.Usine(), env.Utilisateur());
    EXPECT_EQ(c.iTaille, kInstances * kParInstance);
    std::set<std::string> noms;
    for (const auto& e : c.mCatalogue) noms.insert(e.second.sNomPreset);
    EXPECT_EQ(noms.size(), static_cast<std::size_t>(kInstances * kParInstance));
}

// One library shared by threads: readers of the tree while others rescan and store.
TEST(CBibliothequePresetsFils, VerrouDeLaBibliotheque) {
    CEnvironnementPresets env;
    CServicesPresetsFactice s(1);
    CBibliothequePresets b(s);
    b.LectureRepertoireInstall();
    for (int n = 1000; n < 1010; ++n) EcritPreset(env.Utilisateur(), n, {("P" + std::to_string(n)).c_str()});
    b.InitImageDisquePresets();
    std::atomic<bool> fin{false};
    std::thread lecteur([&] {
        char a[64], c[64], d[64];
        while (!fin.load()) {
            const int n = b.RetourneNombrePreset(7, 0, 0);
            for (int p = 0; p < n; ++p) b.RetourneNomPreset(a, c, d, 0, 0, p);
            b.RetourneIndexListeChamp(1, "Ann");
        }
    });
    for (int k = 0; k < 20; ++k) {
        b.InitImageDisquePresets();
        b.ChangementTriGroupe(8, k % 7);
    }
    fin = true;
    lecteur.join();
    EXPECT_EQ(b.TailleCatalogue(), 10);
}

// A store and a load under a locale whose decimal separator is a comma give
// the same files and values as under the C locale.
TEST_F(CBibliothequeEssai, StockageIndependantDeLaLocale) {
    const locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) {
        if (std::getenv("VORA_LOCALE_OBLIGATOIRE") != nullptr) FAIL() << "locale de_DE.UTF-8 missing";
        GTEST_SKIP() << "locale de_DE.UTF-8 not generated here";
    }
    b.InitImageDisquePresets();
    TextesComplets(b, "Locale");
    b.SetNouveauPreset(0);
    FloatProgramme(Courant(), kIndexGlide) = 0.123456789f;
    ASSERT_EQ(b.EcriturePreset(0), 0);
    ASSERT_EQ(Courant().mInfo.iNumeroPreset, 1000);
    // Stored again over its own preset: the files the comparison starts from.
    const ParamProgramme_3_0 source = Courant();
    ASSERT_EQ(b.EcriturePreset(0), 0);
    const std::string sC = LitFichier(Fichier(1000, ".prt")), sInfoC = LitFichier(Fichier(1000, ".inf"));
    ASSERT_EQ(b.LecturePreset(1000), 0);
    const ParamProgramme_3_0 chargeC = Courant();
    Courant() = source;
    const locale_t avant = uselocale(l);
    EXPECT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(LitFichier(Fichier(1000, ".prt")), sC);
    // The same information but for the revision mark, new at every store.
    EXPECT_EQ(SansRevision(LitFichier(Fichier(1000, ".inf"))), SansRevision(sInfoC));
    EXPECT_EQ(b.LecturePreset(1000), 0);
    uselocale(avant);
    freelocale(l);
    Courant().mParametres.iRevision = chargeC.mParametres.iRevision;
    EXPECT_EQ(std::memcmp(&Courant(), &chargeC, sizeof chargeC), 0);
    EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 0.1234568f);
}
