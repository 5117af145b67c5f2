// A preset is known by its number and a stamp: a Delete checks what it
// deletes as Save does, and two writers in two processes never both write
// over one preset (the folder's lock).
#include <gtest/gtest.h>

#include "presets/CMarqueNumeros.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "BibliothequeEssai.h"
#include "presets/CEcritureSure.h"
#include "presets/CPublicationPreset.h"
#include "presets/CVerrouDossier.h"

namespace {

// Another writer (an instance, the presets tool) publishes a new preset at
// a number: name sNom, GLIDE fGlide.
void PublieAutre(const std::string& sDossier, int n, const char* sNom, float fGlide) {
    InfoPreset i{};
    CFichierInformation::Defauts(&i, n);
    std::strcpy(i.sNomPreset, sNom);
    std::strcpy(i.sNomBanque, "Bank");
    std::strcpy(i.sNomAuteur, "Ann");
    std::strcpy(i.sNomType, "Pad");
    CServicesPresetsFactice s;
    ParamProgramme_3_0 p = s.TableValeursDefaut();
    FloatProgramme(p, kIndexGlide) = fGlide;
    ASSERT_EQ(CPublicationPreset::Nouveau(sDossier, n, CFichierInformation::Rendu(i), CFichierValeurs::Rendu(p, s)), 0);
}

std::string NomALaPlace(CBibliothequePresets& b) {
    int s, t, p;
    b.PlaceCourante(s, t, p);
    char sBas[64] = {}, sHaut[64] = {}, sNom[64] = {};
    b.RetourneNomPreset(sBas, sHaut, sNom, s, t, p);
    return sNom;
}

int EffaceALaPlace(CBibliothequePresets& b) {
    int s, t, p;
    b.PlaceCourante(s, t, p);
    return b.EffacePreset(s, t, p);
}

}  // namespace

// The panel shows "Keep2" (1002); another writer deletes 1002 and stores a
// new preset that takes the number (another name, or the same name with
// another sound). The stale Delete, with or without a marker poll between,
// deletes nothing, says so, leaves the face's program as it was and shows
// the library as it is now, the face and the browser agreeing: the program
// keeps its name and the browser ticks no preset for it (so a Delete asked
// again at its place deletes nothing). Once the new preset is loaded,
// Delete deletes it.
TEST_F(CBibliothequeEssai, SuppressionPerimeeNeSupprimeRien) {
    struct {
        const char* sCas;
        bool bSondage;
        const char* sNouveau;
    } cas[] = {
        {"new name, without a poll", false, "Brand New"},
        {"new name, after a poll", true, "Brand New"},
        {"same name, another sound, without a poll", false, "Keep2"},
        {"same name, another sound, after a poll", true, "Keep2"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        for (const std::string& f : Contenu(Utilisateur())) std::filesystem::remove_all(Utilisateur() + f);
        EcritPreset(Utilisateur(), 1001, {"Keep1"});
        EcritPreset(Utilisateur(), 1002, {"Keep2"});
        b.InitImageDisquePresets();
        ASSERT_EQ(b.LecturePreset(1002), 0);
        b.MiseAJourIndexCourant(1002);
        ASSERT_EQ(NomALaPlace(b), "Keep2");
        ASSERT_EQ(CPublicationPreset::Supprime(Utilisateur(), 1002), 0);
        PublieAutre(Utilisateur(), 1002, c.sNouveau, 0.5f);
        const std::string sInfo = LitFichier(Fichier(1002, ".inf")), sValeurs = LitFichier(Fichier(1002, ".prt"));
        if (c.bSondage) b.InitImageDisqueRecherchePreset();
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(EffaceALaPlace(b),
                      k == 0 && !c.bSondage ? CBibliothequePresets::kEffacePerime : CBibliothequePresets::kEffaceRien);
            EXPECT_EQ(LitFichier(Fichier(1002, ".inf")), sInfo);
            EXPECT_EQ(LitFichier(Fichier(1002, ".prt")), sValeurs);
            EXPECT_EQ(b.TailleCatalogue(), 2);
            // The face keeps the program it had, and the browser takes no
            // preset for it.
            char sNom[64] = {};
            b.NomAffiche(sNom);
            EXPECT_STREQ(sNom, "Keep2");
            EXPECT_FALSE(b.PlaceTientProgramme());
            EXPECT_LT(b.RetournePresetCourant(), 0);
            EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 1002.0f / 100000.0f);
        }
        ASSERT_EQ(b.LecturePreset(1002), 0);
        b.MiseAJourIndexCourant(1002);
        EXPECT_EQ(EffaceALaPlace(b), CBibliothequePresets::kEfface);
        EXPECT_EQ(LitFichier(Fichier(1002, ".inf")), CFichierInformation::kPierreTombale);
        EXPECT_EQ(LitFichier(Fichier(1001, ".prt")).empty(), false);
    }
}

// The program's name and texts are those of the preset it was loaded from:
// once another writer stored a new preset at its number and the library
// looked again, the browser lists the new one, and the program keeps its
// own name.
TEST_F(CBibliothequeEssai, NomDuProgrammeApresUnRemplacementAilleurs) {
    EcritPreset(Utilisateur(), 1001, {"Keep1", "Pads", "Ann", "Pad"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1001), 0);
    b.MiseAJourIndexCourant(1001);
    char sNom[64] = {};
    b.NomAffiche(sNom);
    ASSERT_STREQ(sNom, "Keep1");
    ASSERT_EQ(CPublicationPreset::Supprime(Utilisateur(), 1001), 0);
    PublieAutre(Utilisateur(), 1001, "Brand New", 0.5f);
    b.InitImageDisqueRecherchePreset();
    EXPECT_EQ(NomALaPlace(b), "Brand New");
    b.NomAffiche(sNom);
    EXPECT_STREQ(sNom, "Keep1");
    // Loaded, the new preset names the program.
    ASSERT_EQ(b.LecturePreset(1001), 0);
    b.MiseAJourIndexCourant(1001);
    b.NomAffiche(sNom);
    EXPECT_STREQ(sNom, "Brand New");
}

// A group deletion leaves alone a preset of the group that another writer
// replaced since the browser listed it.
TEST_F(CBibliothequeEssai, SuppressionDeGroupeLaisseUnPresetRemplace) {
    EcritPreset(Utilisateur(), 1001, {"A", "Pads", "Ann", "Pad"});
    EcritPreset(Utilisateur(), 1002, {"B", "Pads", "Ann", "Pad"});
    b.InitImageDisquePresets();
    ASSERT_EQ(CPublicationPreset::Supprime(Utilisateur(), 1002), 0);
    PublieAutre(Utilisateur(), 1002, "Other", 0.25f);
    EXPECT_EQ(b.EffaceBanque(8, 0), 1);  // the top-level group (author Ann)
    EXPECT_EQ(LitFichier(Fichier(1001, ".inf")), CFichierInformation::kPierreTombale);
    EXPECT_NE(LitFichier(Fichier(1002, ".inf")).find("!NOM_PRESET#Other#"), std::string::npos);
}

// A group rename, too, leaves alone a preset of the group that another
// writer replaced since the browser listed it, and keeps the program's
// values as taken.
TEST_F(CBibliothequeEssai, RenommageDeGroupeLaisseUnPresetRemplace) {
    EcritPreset(Utilisateur(), 1001, {"A", "Pads", "Ann", "Pad"});
    EcritPreset(Utilisateur(), 1002, {"B", "Pads", "Ann", "Pad"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1001), 0);
    b.MiseAJourIndexCourant(1001);
    ASSERT_EQ(b.EcartProgramme(Courant(), Courant()), 0) << "the values as loaded";
    ASSERT_EQ(CPublicationPreset::Supprime(Utilisateur(), 1002), 0);
    PublieAutre(Utilisateur(), 1002, "Other", 0.25f);
    const std::string sAutre = LitFichier(Fichier(1002, ".inf"));
    EXPECT_EQ(b.ChangeAllNomGroupe(8, "Bob"), 1);  // the top-level group (author Ann)
    EXPECT_NE(LitFichier(Fichier(1001, ".inf")).find("#Bob#"), std::string::npos);
    EXPECT_EQ(LitFichier(Fichier(1002, ".inf")), sAutre);
    // The program renamed with its preset still compares its values with
    // those it took: an edit undone clears "*" again.
    EXPECT_EQ(b.EcartProgramme(Courant(), Courant()), 0);
}

// The program is "Keep1" (1001); another writer replaces 1001 with "Brand
// New" (same author); the group of author "Ann" is renamed "Bob": "Keep2"
// is renamed, "Brand New" (changed since listed) left alone and counted,
// and the program, no longer confirmed as 1001, keeps its own texts: it
// never becomes "Brand New" by "Bob".
TEST_F(CBibliothequeEssai, RenommageLaisseUnProgrammeNonConfirme) {
    EcritPreset(Utilisateur(), 1001, {"Keep1", "Pads", "Ann", "Pad"});
    EcritPreset(Utilisateur(), 1002, {"Keep2", "Pads", "Ann", "Pad"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1001), 0);
    b.MiseAJourIndexCourant(1001);
    ASSERT_EQ(CPublicationPreset::Supprime(Utilisateur(), 1001), 0);
    PublieAutre(Utilisateur(), 1001, "Brand New", 0.5f);
    const std::string sAutre = LitFichier(Fichier(1001, ".inf"));
    EXPECT_EQ(b.ChangeAllNomGroupe(8, "Bob"), 1);
    EXPECT_EQ(b.IgnoresRenommage(), 1);
    EXPECT_NE(LitFichier(Fichier(1002, ".inf")).find("#Bob#"), std::string::npos);
    EXPECT_EQ(LitFichier(Fichier(1001, ".inf")), sAutre);
    EXPECT_STREQ(Courant().mInfo.sNomPreset, "Keep1");
    EXPECT_STREQ(Courant().mInfo.sNomAuteur, "Ann");
    char sNom[64] = {};
    b.NomAffiche(sNom);
    EXPECT_STREQ(sNom, "Keep1");
    EXPECT_FALSE(b.PlaceTientProgramme());
    EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 1001.0f / 100000.0f);
}

// A Delete the folder refuses (a full disk, a file it cannot create)
// changes nothing: the preset stays, the program keeps its edit, its mark,
// its name and its place.
TEST_F(CBibliothequeEssai, SuppressionRefuseeNeChangeRien) {
    const struct {
        const char* sCas;
        void (*fPanne)();
    } cas[] = {
        {"a full disk", [] { CEcritureSure::FixePlein(1); }},
        {"no new file in the folder", [] { CEcritureSure::FixeEchec(CEcritureSure::kCreation, 1); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        for (const std::string& f : Contenu(Utilisateur())) std::filesystem::remove_all(Utilisateur() + f);
        EcritPreset(Utilisateur(), 1001, {"Keep1", "Pads", "Ann", "Pad"});
        EcritPreset(Utilisateur(), 1002, {"Keep2", "Pads", "Ann", "Pad"});
        b.InitImageDisquePresets();
        ASSERT_EQ(b.LecturePreset(1002), 0);
        b.MiseAJourIndexCourant(1002);
        FloatProgramme(Courant(), kIndexGlide) = 0.75f;
        Courant().mParametres.iModifie = 1;
        const std::string sInfo = LitFichier(Fichier(1002, ".inf")), sValeurs = LitFichier(Fichier(1002, ".prt"));
        c.fPanne();
        EXPECT_EQ(EffaceALaPlace(b), CBibliothequePresets::kEffaceRien);
        CEcritureSure::AnnuleEchecs();
        CEcritureSure::FixePlein(0);
        EXPECT_EQ(LitFichier(Fichier(1002, ".inf")), sInfo);
        EXPECT_EQ(LitFichier(Fichier(1002, ".prt")), sValeurs);
        EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 0.75f);
        EXPECT_EQ(Courant().mParametres.iModifie, 1);
        EXPECT_STREQ(Courant().mInfo.sNomPreset, "Keep2");
        EXPECT_EQ(NomALaPlace(b), "Keep2");
        EXPECT_TRUE(b.PlaceTientProgramme());
    }
}

// A preset with an empty name (as a state or the presets tool may store
// it) is found again as itself when its state comes back: Save writes over
// it at every reopen, never a new preset.
TEST_F(CBibliothequeEssai, UnNomVideSeRetrouveALaReouverture) {
    EcritPreset(Utilisateur(), 1001, {"", "Pads", "Ann", "Pad", 0, 31, " 12/12/2026"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.TailleCatalogue(), 1) << "a preset with an empty name is listed";
    ASSERT_EQ(b.LecturePreset(1001), 0);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The state as the host kept it, restored into a library scanned anew.
        b.InitImageDisquePresets();
        ASSERT_EQ(b.IdentifieEtatRestaure(1), 0);
        FloatProgramme(Courant(), kIndexGlide) = 0.1f * static_cast<float>(k + 1);
        b.SetNouveauPreset(0);
        ASSERT_EQ(b.EcriturePreset(0), 0);
        EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1001);
        EXPECT_EQ(b.TailleCatalogue(), 1);
    }
}

// Two processes load preset 1001, each changes its sound, and both store
// it at the same instant (released together by one pipe's end): the
// folder's lock lets one write over 1001 and the other find it changed and
// store a new preset. No sound is lost without a sign, 50 rounds.
TEST(CBibliothequePresetsProcessus, DeuxSauvegardesSimultaneesGardentLesDeuxSons) {
    CEnvironnementPresets env;
    std::filesystem::create_directories(env.Utilisateur());
    EcritPreset(env.Utilisateur(), 1001, {"Shared"});
    constexpr int kTours = 50;
    for (int iTour = 0; iTour < kTours; ++iTour) {
        SCOPED_TRACE(iTour);
        int depart[2];
        ASSERT_EQ(::pipe(depart), 0);
        int pret[2][2], resultat[2][2];
        pid_t pids[2];
        float tags[2];
        for (int k = 0; k < 2; ++k) {
            tags[k] = static_cast<float>(2 * iTour + k + 1) / 1000.0f;
            ASSERT_EQ(::pipe(pret[k]), 0);
            ASSERT_EQ(::pipe(resultat[k]), 0);
            pids[k] = ::fork();
            ASSERT_GE(pids[k], 0);
            if (pids[k] == 0) {
                ::close(depart[1]);
                CServicesPresetsFactice s(2 + k);
                CBibliothequePresets b(s);
                b.LectureRepertoireInstall();
                b.InitImageDisquePresets();
                int r[2] = {-1, -1};
                const bool bCharge = b.LecturePreset(1001) == 0;
                FloatProgramme(s.ProgrammeCourant(), kIndexGlide) = tags[k];
                char x = 1;
                (void)!::write(pret[k][1], &x, 1);
                // Both children are let go at once: the parent closes the pipe.
                (void)!::read(depart[0], &x, 1);
                if (bCharge) {
                    r[0] = b.EcriturePreset(0);
                    r[1] = s.ProgrammeCourant().mInfo.iNumeroPreset;
                }
                (void)!::write(resultat[k][1], r, sizeof r);
                ::_exit(0);
            }
            ::close(pret[k][1]);
            ::close(resultat[k][1]);
        }
        ::close(depart[0]);
        for (int k = 0; k < 2; ++k) {
            char x = 0;
            EXPECT_EQ(::read(pret[k][0], &x, 1), 1);
            ::close(pret[k][0]);
        }
        ::close(depart[1]);
        int r[2][2] = {{-1, -1}, {-1, -1}};
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(::read(resultat[k][0], r[k], sizeof r[k]), static_cast<ssize_t>(sizeof r[k]));
            ::close(resultat[k][0]);
            int iEtat = 0;
            ::waitpid(pids[k], &iEtat, 0);
            EXPECT_TRUE(WIFEXITED(iEtat) && WEXITSTATUS(iEtat) == 0);
        }
        // Each store that reports success holds its own sound at its number;
        // two successes are two numbers, one of them 1001.
        CServicesPresetsFactice s(9);
        CBibliothequePresets b(s);
        b.LectureRepertoireInstall();
        b.InitImageDisquePresets();
        int iReussis = 0;
        for (int k = 0; k < 2; ++k) {
            if (r[k][0] != 0) continue;
            ++iReussis;
            ASSERT_EQ(b.LecturePreset(r[k][1]), 0) << r[k][1];
            EXPECT_LT(std::fabs(FloatProgramme(s.ProgrammeCourant(), kIndexGlide) - tags[k]), 1e-6f) << r[k][1];
        }
        EXPECT_GE(iReussis, 1);
        if (iReussis == 2) {
            EXPECT_NE(r[0][1], r[1][1]);
            EXPECT_TRUE(r[0][1] == 1001 || r[1][1] == 1001);
        }
    }
    // Nothing but presets, the marker, the number mark and the lock file remain.
    for (const std::string& f : Contenu(env.Utilisateur()))
        EXPECT_TRUE(std::filesystem::is_directory(env.Utilisateur() + f) || f.rfind("preset", 0) == 0 || f == "Modif" ||
                    f == CVerrouDossier::kNom || f == CMarqueNumeros::kNomFichier)
            << f;
}

// The folder's lock file exists only while a writer holds it; one left by a
// killed writer is taken as it stands, or removed by the next start's sweep.
TEST(CVerrouDossier, FichierDuVerrouSeulementTenu) {
    CDossierTemporaire d;
    const std::string sDossier = d.sRacine + "/", sVerrou = sDossier + CVerrouDossier::kNom;
    {
        CVerrouDossier v(sDossier);
        EXPECT_TRUE(v.Tenu());
        EXPECT_TRUE(ExisteFichier(sVerrou));
    }
    EXPECT_FALSE(ExisteFichier(sVerrou));
    EcritFichier(sVerrou, "");
    {
        CVerrouDossier v(sDossier);
        EXPECT_TRUE(v.Tenu());
    }
    EXPECT_FALSE(ExisteFichier(sVerrou));
    EcritFichier(sVerrou, "");
    EXPECT_EQ(CEcritureSure::NettoieTemporaires(sDossier), 1);
    EXPECT_FALSE(ExisteFichier(sVerrou));
    // No folder: nothing held, nothing waited for.
    CVerrouDossier v(sDossier + "absent/");
    EXPECT_FALSE(v.Tenu());
}

// A text the musician gives the program (the information overlay) is the
// program's own and the current text at once: the face names the program
// by it while the place still holds its preset; a text the records cannot
// hold changes neither.
TEST_F(CBibliothequeEssai, TexteDonneAuProgrammeEstLeSien) {
    EcritPreset(Utilisateur(), 1001, {"A", "Pads", "Ann", "Pad"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1001), 0);
    b.MiseAJourIndexCourant(1001);
    using B = CBibliothequePresets;
    const struct {
        B::eTexteCourant i;
        const char* sTexte;
        const char* sAttendu;  // the program's own text after
    } tCas[] = {
        {B::kTexteNom, "Zork", "Zork"},
        {B::kTexteNom, "Zo#rk", "Zork"},
        {B::kTexteBanque, "My Bankx", "My Bankx"},
        {B::kTexteAuteur, "Bob", "Bob"},
    };
    for (const auto& c : tCas) {
        b.RenommeProgramme(c.i, c.sTexte);
        EXPECT_STREQ(b.TexteCourant(c.i), c.sAttendu) << c.sTexte;
        const InfoPreset& info = Courant().mInfo;
        const char* sPropre = c.i == B::kTexteNom ? info.sNomPreset
                              : c.i == B::kTexteBanque ? info.sNomBanque : info.sNomAuteur;
        EXPECT_STREQ(sPropre, c.sAttendu) << c.sTexte;
    }
    char sNom[64] = {};
    b.NomAffiche(sNom);
    EXPECT_STREQ(sNom, "Zork");
    EXPECT_EQ(b.NumeroIdentifie(), 1001) << "still the preset it was loaded from";
}

// The program compared with the values it took: a page turned or the
// sequencer display's view is no edit; a sequencer step is one, and put
// back it is none again.
TEST_F(CBibliothequeEssai, EcartAuPresetIgnoreLaVue) {
    EcritPreset(Utilisateur(), 1001, {"A", "Pads", "Ann", "Pad"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1001), 0);
    ParamProgramme_3_0& p = Courant();
    ASSERT_EQ(b.EcartProgramme(p, p), 0);
    const float fPage = p.mParametres.fVue[8];
    p.mParametres.fVue[8] = fPage + 0.25f;
    EXPECT_EQ(b.EcartProgramme(p, p), 0) << "the page";
    const float fPas = p.mParametres.fSequenceur[0][3];
    p.mParametres.fSequenceur[0][3] = fPas + 0.125f;
    EXPECT_EQ(b.EcartProgramme(p, p), 1) << "a sequencer step";
    p.mParametres.fSequenceur[0][3] = fPas;
    EXPECT_EQ(b.EcartProgramme(p, p), 0) << "the step put back";
}

// A switch compares by the position it plays (the services' answer): its
// preset value at a position's edge and the panel's centre of that
// position are the same program, another position is an edit. A knob
// compares exactly. Only the comparison snaps: the program keeps the value.
TEST_F(CBibliothequeEssai, EcartAuPresetSuitLaPositionDesSwitchs) {
    s.tSwitchs = {{107, 2}, {119, 3}, {114, 5}, {108, 6}};
    EcritPreset(Utilisateur(), 1001, {"A", "Pads", "Ann", "Pad"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1001), 0);
    ParamProgramme_3_0& p = Courant();
    const struct {
        int iIndex;
        float fPreset, fMeme, fAutre;
    } tCas[] = {
        {107, 1.0f, 0.75f, 0.25f},            // two positions
        {119, 0.0f, 1.0f / 6.0f, 0.5f},       // three: the first
        {119, 1.0f, 5.0f / 6.0f, 0.5f},       // three: the last
        {114, 0.0f, 0.1f, 0.3f},              // five
        {108, 1.0f, 11.0f / 12.0f, 0.75f},    // six
        {kIndexGlide, 0.25f, 0.25f, 0.2500001f},  // a knob: exact
    };
    for (const auto& c : tCas) {
        float& f = FloatProgramme(p, c.iIndex);
        const float fAvant = f;
        f = c.fPreset;
        b.NoteValeursPrises(p, p);
        ASSERT_EQ(b.EcartProgramme(p, p), 0) << c.iIndex;
        f = c.fMeme;
        EXPECT_EQ(b.EcartProgramme(p, p), 0) << c.iIndex << " same position";
        EXPECT_EQ(f, c.fMeme) << c.iIndex << " the program keeps its value";
        f = c.fAutre;
        EXPECT_EQ(b.EcartProgramme(p, p), 1) << c.iIndex << " another position";
        f = fAvant;
        b.NoteValeursPrises(p, p);
    }
}

// A program restored from a host's state is the preset at the number it
// carries while every mark of that preset it was not typed agrees (two
// presets the previous release stored: their creation and modification
// dates): a text typed into it since does not move it to another preset,
// nor keep it from its own. Where the number is absent or holds another
// preset (another library's, its date differs) it is none, whatever its
// texts.
TEST_F(CBibliothequeEssai, UnProgrammeRestaureEstLePresetDeSonNumero) {
    constexpr const char* kDate = " 12/12/2026";
    auto date = [this](int n, const char* sDate) {
        const std::string sChemin = Fichier(n, ".inf");
        std::string s = LitFichier(sChemin);
        const std::size_t i = s.find("!DATE_CREATION#");
        ASSERT_NE(i, std::string::npos);
        const std::size_t j = s.find('#', i + 15);
        s.replace(i, j - i, std::string("!DATE_CREATION#") + sDate);
        EcritFichier(sChemin, s);
    };
    EcritPreset(Utilisateur(), 1001, {"Alpha", "Bank"});
    EcritPreset(Utilisateur(), 1002, {"Beta", "Bank"});
    date(1001, kDate);
    date(1002, kDate);
    b.InitImageDisquePresets();
    const struct {
        const char* sCas;
        int iNumero;
        const char *sNom, *sBanque, *sDate;
        int iUsine;
        int iAttendu;
    } tCas[] = {
        {"another preset's name typed", 1002, "Alpha", "Bank", kDate, 0, 1002},
        {"a name of its own typed", 1002, "Gamma", "Bank", kDate, 0, 1002},
        {"a bank typed", 1002, "Beta", "Other", kDate, 0, 1002},
        {"no date: name and bank tell nothing", 1002, "Beta", "Bank", "-", 0, -1},
        {"date differs: never by name and bank", 1002, "Alpha", "Bank", " 01/02/2019", 0, -1},
        {"date differs, a name of its own", 1002, "Gamma", "Bank", " 01/02/2019", 0, -1},
        {"name and bank typed", 1002, "Gamma", "Other", kDate, 0, 1002},
        {"number absent: never by name and bank", 1500, "Alpha", "Bank", kDate, 0, -1},
        {"a factory block is no user preset", 1002, "Beta", "Bank", kDate, 1, -1},
    };
    for (const auto& c : tCas) {
        InfoPreset& info = Courant().mInfo;
        info.iNumeroPreset = c.iNumero;
        info.iUsine = c.iUsine;
        std::snprintf(info.sNomPreset, sizeof info.sNomPreset, "%s", c.sNom);
        std::snprintf(info.sNomBanque, sizeof info.sNomBanque, "%s", c.sBanque);
        std::snprintf(info.sNomAuteur, sizeof info.sNomAuteur, "%s", "Ann");
        std::snprintf(info.sDateCreation, sizeof info.sDateCreation, "%s", c.sDate);
        std::snprintf(info.sDateModification, sizeof info.sDateModification, "%s", kDate);
        b.IdentifieEtatRestaure(1);
        EXPECT_EQ(b.NumeroIdentifie(), c.iAttendu) << c.sCas;
    }
}

// The program is "Keep1" (1001, stamped, type "Pad"); another writer then
// renames its type group (its information rewritten at the same revision),
// stores it (a new revision), or replaces it (another stamp). Save writes
// over 1001 only for the rename, in the renamed group (the program's own
// type was not typed: the group's name is the library's); otherwise it
// stores a new preset and says why.
TEST_F(CBibliothequeEssai, UnRenommageAilleursLaisseLePresetLeMeme) {
    enum class eAilleurs { Renomme, Stocke, Remplace };
    const struct {
        const char* sCas;
        eAilleurs iAilleurs;
        bool bEcrase;        // Save writes 1001
        const char* sType;   // the type the preset Save wrote holds
    } cas[] = {
        {"its type group renamed", eAilleurs::Renomme, true, "Sub"},
        {"stored again", eAilleurs::Stocke, false, "Pad"},
        {"replaced by another preset", eAilleurs::Remplace, false, "Pad"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        for (const std::string& f : Contenu(Utilisateur())) std::filesystem::remove_all(Utilisateur() + f);
        stTextesPreset t{"Keep1"};
        t.iIdentite = 4242;
        t.sCreation = " 01/12/2026";
        EcritPreset(Utilisateur(), 1001, t);
        b.InitImageDisquePresets();
        ASSERT_EQ(b.LecturePreset(1001), 0);
        b.MiseAJourIndexCourant(1001);
        InfoPreset i{};
        int iRevision = 0;
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(1001, &i, Utilisateur(), &iRevision), 0);
        switch (c.iAilleurs) {
            case eAilleurs::Renomme:
                std::strcpy(i.sNomType, "Sub");
                ASSERT_EQ(CFichierInformation::EcritureInformationPreset(Utilisateur(), i, iRevision), 0);
                break;
            case eAilleurs::Stocke:
                ASSERT_EQ(CFichierInformation::EcritureInformationPreset(Utilisateur(), i,
                                                                         CFichierInformation::NouvelleRevision(iRevision)),
                          0);
                break;
            case eAilleurs::Remplace:
                ASSERT_EQ(CPublicationPreset::Supprime(Utilisateur(), 1001), 0);
                PublieAutre(Utilisateur(), 1001, "Keep1", 0.5f);
                break;
        }
        b.SetNouveauPreset(0);
        ASSERT_EQ(b.EcriturePreset(0), 0);
        const int n = b.NumeroIdentifie();
        if (c.bEcrase) EXPECT_EQ(n, 1001);
        else EXPECT_GT(n, 1001);
        EXPECT_EQ(b.PrendNoteStockage().empty(), c.bEcrase);
        InfoPreset e{};
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &e, Utilisateur()), 0);
        EXPECT_STREQ(e.sNomType, c.sType);
        EXPECT_STREQ(e.sNomPreset, "Keep1");
    }
}
