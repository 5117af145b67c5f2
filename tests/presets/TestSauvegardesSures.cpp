// No preset lost or orphaned: numbers that hold any file are never given
// again, every writer reports a failure and changes nothing, links in our
// folders are replaced and never written through, oversized files are
// never read, temporaries of dead writers go at the next start, and a
// restored program claims no preset it was not loaded from.
#include <gtest/gtest.h>

#include "presets/CMarqueNumeros.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "BibliothequeEssai.h"
#include "PetitsPresetsEssai.h"
#include "presets/CConversionChunk.h"
#include "presets/CFichiersReglages.h"
#include "presets/CMarqueurModif.h"
#include "support/presets/GenerateurChunk.h"

namespace {

using Genre = CBibliothequePetitsPresets::eGenre;
constexpr Genre kM = CBibliothequePetitsPresets::kMatrices;
constexpr Genre kS = CBibliothequePetitsPresets::kSequences;

// Every file under a folder with its bytes (links as "->target").
std::map<std::string, std::string> Instantane(const std::string& sDossier) {
    std::map<std::string, std::string> m;
    std::error_code e;
    for (const auto& x : std::filesystem::recursive_directory_iterator(sDossier, e)) {
        const std::string p = x.path().string();
        if (x.is_symlink()) m[p] = "->" + std::filesystem::read_symlink(x.path()).string();
        else if (x.is_regular_file()) m[p] = LitFichier(p);
    }
    return m;
}

// The first file that differs between two snapshots ("" when none).
std::string Difference(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    for (const auto& x : a) {
        const auto it = b.find(x.first);
        if (it == b.end()) return "new " + x.first;
        if (it->second != x.second) return "changed " + x.first;
    }
    for (const auto& x : b)
        if (a.count(x.first) == 0) return "gone " + x.first;
    return "";
}

// A process id that no longer runs: a child that has exited and been reaped.
// A process id no process holds: above the kernel's largest (pid_max is at
// most 2^22). A reaped child's id would do too, but the system may give it
// to a new process at once while other tests run.
pid_t PidMort() { return 99999999; }

class CSauvegardesSures : public CPetitsPresetsEssai {
protected:
    std::string U() const { return env.Utilisateur(); }
    std::string Fichier(int n, const char* e) const { return CFichierInformation::NomFichier(U(), n, e); }
    // The library as a new start finds it.
    void Rescanne() {
        b.InitImageDisquePresets();
        m.InitImageDisque();
        q.InitImageDisque();
    }
    int NouveauProgramme(const char* sNom) {
        TextesComplets(b, sNom);
        b.SetNouveauPreset(1);
        const int r = b.EcriturePreset(0);
        return r == 0 ? Courant().mInfo.iNumeroPreset : -r;
    }
};

}  // namespace

// A number that holds a file in any form is taken: a new preset never
// writes over it, whatever is left there, a tombstone included (a project
// may still name the deleted preset). A new number is past every number
// used before.
TEST_F(CSauvegardesSures, UnNumeroQuiTientUnFichierNEstJamaisRedonne) {
    struct {
        const char* sCas;
        std::vector<std::pair<const char*, const char*>> fichiers;  // extension, content
        int iAttendu;
    } cas[] = {
        {"value file alone (a crash before its information file)", {{".prt", "!VERSION_PRESET#2.0#\n"}}, 1002},
        {"information file set aside as damaged", {{".inf.damaged", "#"}, {".prt", "!VERSION_PRESET#2.0#\n"}}, 1002},
        {"damaged information file, found at the scan", {{".inf", ""}, {".prt", "!VERSION_PRESET#2.0#\n"}}, 1002},
        {"tombstone over a value file left by a crashed deletion", {{".inf", "!removed#"}, {".prt", "!A#1#\n"}}, 1002},
        {"tombstone alone", {{".inf", "!removed#"}}, 1002},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        for (const auto& x : Contenu(U()))
            if (x.rfind("preset", 0) == 0 || x == CMarqueNumeros::kNomFichier) std::filesystem::remove(U() + x);
        EcritPreset(U(), 1000, {"First"});
        for (const auto& f : c.fichiers) EcritFichier(Fichier(1001, "") + f.first, f.second);
        Rescanne();
        const auto avant = Instantane(U());
        EXPECT_EQ(NouveauProgramme("New"), c.iAttendu);
        for (const auto& x : avant)
            if (x.first.find("preset1001") != std::string::npos && c.iAttendu != 1001) {
                EXPECT_EQ(LitFichier(x.first), x.second) << x.first;
            }
    }
    // The small libraries keep the same rule: a matrix preset whose
    // information file is damaged keeps its number and its values.
    EcritPetit(kM, false, 3);
    EcritFichier(UtilisateurDe(kM) + "preset0003.inf", "");
    const std::string sValeurs3 = LitFichier(UtilisateurDe(kM) + "preset0003.prt");
    Rescanne();
    ASSERT_EQ(m.NouveauPreset(0), 0);
    EXPECT_EQ(m.RetournePresetCourant(), 4);
    EXPECT_EQ(LitFichier(UtilisateurDe(kM) + "preset0003.prt"), sValeurs3);
}

// An information file whose value file is missing (an older build's crash)
// is not listed and goes aside; the number stays taken.
TEST_F(CSauvegardesSures, InformationSansValeursHorsDuCatalogue) {
    EcritPreset(U(), 1000, {"Whole"});
    EcritPreset(U(), 1001, {"Orphan"});
    std::filesystem::remove(Fichier(1001, ".prt"));
    EcritPreset(U(), 1002, {"After"});
    Rescanne();
    CBibliothequePresets::tGarde v(b.Verrou());
    EXPECT_EQ(b.Catalogue().mCatalogue.count(1001), 0u);
    EXPECT_EQ(b.Catalogue().mCatalogue.count(1002), 1u);
    EXPECT_TRUE(ExisteFichier(Fichier(1001, ".inf.damaged")));
    EXPECT_EQ(b.RechercheNumeroLibre(), 1003);
}

// Every writer, failed at each step of its file work: the caller's result
// says failure and no file changed.
TEST_F(CSauvegardesSures, EcrivainEnEchecNeChangeRien) {
    EcritPreset(U(), 1000, {"Kept"});
    for (int n = 0; n < 3; ++n) EcritPetit(kM, true, n);
    EcritPetit(kS, true, 0);
    EcritPetit(kM, false, 3);
    EcritPetit(kS, false, 1);
    Rescanne();
    CFichiersReglages::EcritureOptions(U(), *s.Chunk());
    ParamProgramme_3_0 table = s.TableValeursDefaut();
    int iControleurs[CFichiersReglages::kNbParametresMidi];
    for (int& c : iControleurs) c = 7;
    // Each writer: its set-up (a load), then the write.
    struct stEcrivain {
        const char* sNom;
        std::function<void()> prepare;
        std::function<int()> ecrit;
    };
    auto rien = [] {};
    const stEcrivain ecrivains[] = {
        {"program: new, reset", [&] { TextesComplets(b, "Fresh"), b.SetNouveauPreset(1); }, [&] { return b.EcriturePreset(1); }},
        {"program: over its own", [&] { b.LecturePreset(1000), b.SetNouveauPreset(0), TextesComplets(b, "Changed"); },
         [&] { return b.EcriturePreset(0); }},
        {"matrix: new, reset", rien, [&] { return m.NouveauPreset(1); }},
        {"matrix: over its own", [&] { m.ChangePreset(3); }, [&] { return m.EcriturePreset(0, 0); }},
        {"matrix: rename", [&] { m.ChangePreset(3); }, [&] { return m.ChangeNomPreset("Other name"); }},
        {"sequence: new, reset", rien, [&] { return q.NouveauPreset(1); }},
        {"sequence: over its own", [&] { q.ChangePreset(1); }, [&] { return q.EcriturePreset(0, 0); }},
        {"sequence: rename", [&] { q.ChangePreset(1); }, [&] { return q.ChangeNomPreset("Other name"); }},
        {"options", [&] { s.Chunk()->fGainOutOn = 1.0f; }, [&] { return CFichiersReglages::EcritureOptions(U(), *s.Chunk()); }},
        {"default settings", rien, [&] { return CFichiersReglages::EcritureFichierDefaut(U(), table, s); }},
        {"controller map", rien, [&] { return CFichiersReglages::EcritureFichierMIDI(U(), iControleurs); }},
        {"marker", rien, [&] { return b.IndiqueModificationDisque(); }},
    };
    for (const auto& e : ecrivains)
        for (int iEtape = 0; iEtape < CEcritureSure::kNbEtapes; ++iEtape)
            for (int iRang : {1, 2}) {
                SCOPED_TRACE(std::string(e.sNom) + " step " + std::to_string(iEtape) + " occurrence " + std::to_string(iRang));
                e.prepare();
                const auto avant = Instantane(U());
                const ParamProgramme_3_0 progAvant = Courant();
                CEcritureSure::FixeEchec(static_cast<CEcritureSure::eEtape>(iEtape), iRang);
                const int r = e.ecrit();
                // A writer of one file never reaches a second occurrence.
                const bool bAtteint = !CEcritureSure::EchecEnAttente();
                CEcritureSure::AnnuleEchecs();
                if (!bAtteint) {
                    EXPECT_EQ(r, 0);
                    continue;
                }
                const auto apres = Instantane(U());
                if (r == 0) {
                    // Stored whole; the failure hit the library marker that
                    // follows a store, which the store does not wait for.
                    EXPECT_EQ(iRang, 2);
                    const std::string sModif = U() + "Modif";
                    EXPECT_EQ(apres.count(sModif) ? apres.at(sModif) : "", avant.count(sModif) ? avant.at(sModif) : "");
                } else {
                    // Nothing stored, and the program kept its state.
                    EXPECT_EQ(Difference(apres, avant), "");
                    EXPECT_EQ(std::memcmp(&Courant(), &progAvant, sizeof progAvant), 0);
                }
                Rescanne();
            }
}

// A link in our folder (the marker, a settings file) is replaced by the
// write, and never read; its target is never touched.
TEST_F(CSauvegardesSures, UnLienEstRemplaceSaCibleIntacte) {
    EcritPreset(U(), 1000, {"Linked"});
    Rescanne();
    const std::string sCible = env.sRacine + "/outside";
    struct {
        const char* sNom;
        std::function<int()> ecrit;
    } cas[] = {
        {"Modif", [&] { return b.IndiqueModificationDisque(); }},
        {"options", [&] { return CFichiersReglages::EcritureOptions(U(), *s.Chunk()); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sNom);
        const std::string sContenu = "!NUM_INSTANCE_MOD#000099#\n";
        EcritFichier(sCible, sContenu);
        std::filesystem::remove(U() + c.sNom);
        std::filesystem::create_symlink(sCible, U() + c.sNom);
        EXPECT_EQ(c.ecrit(), 0);
        EXPECT_EQ(LitFichier(sCible), sContenu);
        EXPECT_FALSE(std::filesystem::is_symlink(U() + c.sNom));
        EXPECT_TRUE(std::filesystem::is_regular_file(U() + c.sNom));
    }
    // A value file that is a link is a damaged preset: it is not read, so it
    // cannot be selected, and a Save of the current sound goes to a new
    // preset; the link and its target stay as they were.
    {
        const std::string sContenu = "!NUM_INSTANCE_MOD#000099#\n";
        EcritFichier(sCible, sContenu);
        std::filesystem::remove(U() + "preset1000.prt");
        std::filesystem::create_symlink(sCible, U() + "preset1000.prt");
        EXPECT_NE(b.LecturePreset(1000), 0);
        b.SetNouveauPreset(0);
        EXPECT_EQ(b.EcriturePreset(0), 0);
        EXPECT_EQ(LitFichier(sCible), sContenu);
        EXPECT_TRUE(std::filesystem::is_symlink(U() + "preset1000.prt"));
    }
    // The value file replaced by a link by hand: the next poll sees it
    // (no marker told it), once.
    EXPECT_EQ(b.GetFichierModif(), 1);
    // A marker that is a link is not read: the poll removes the link unread.
    const std::string sContenu = "!NUM_INSTANCE_MOD#000099#\n";
    EcritFichier(sCible, sContenu);
    std::filesystem::remove(U() + "Modif");
    std::filesystem::create_symlink(sCible, U() + "Modif");
    EXPECT_EQ(b.GetFichierModif(), 0);
    EXPECT_EQ(LitFichier(sCible), sContenu);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(U() + "Modif")));
}

// Files no writer of ours makes (100 MB, a pipe) are never read: an
// information file is set aside, settings keep their defaults, a small
// preset does not load. A read of them would block or take the whole file.
TEST_F(CSauvegardesSures, FichiersDemesuresJamaisLus) {
    constexpr std::uintmax_t kCentMo = 100u << 20;
    EcritPreset(U(), 1000, {"Normal"});
    EcritPreset(U(), 1001, {"Huge"});
    std::filesystem::resize_file(Fichier(1001, ".inf"), kCentMo);
    EcritPreset(U(), 1002, {"Pipe"});
    std::filesystem::remove(Fichier(1002, ".inf"));
    ASSERT_EQ(::mkfifo(Fichier(1002, ".inf").c_str(), 0644), 0);
    for (const char* sNom : {"options", "InitSettings", "ControlMIDI"}) {
        EcritFichier(U() + sNom, "!GAIN_OUT_ON#1#\n");
        std::filesystem::resize_file(U() + sNom, kCentMo);
    }
    EcritPetit(kM, false, 3);
    std::filesystem::resize_file(UtilisateurDe(kM) + "preset0003.prt", kCentMo);
    Rescanne();
    {
        CBibliothequePresets::tGarde v(b.Verrou());
        EXPECT_EQ(b.Catalogue().mCatalogue.size(), 1u);
    }
    EXPECT_TRUE(ExisteFichier(Fichier(1001, ".inf.damaged")));
    EXPECT_EQ(NouveauProgramme("Next"), 1003);
    const float fAvant = s.Chunk()->fGainOutOn;
    CFichiersReglages::LectureOptions(U(), *s.Chunk());
    EXPECT_EQ(s.Chunk()->fGainOutOn, fAvant);
    EXPECT_EQ(CFichiersReglages::LectureFichierDefaut(U(), a), 0);
    EXPECT_EQ(m.LecturePreset(3), 1);
}

// The next start removes the temporaries that no writer holds locked
// (those of older builds, named after a process id, included), never any
// other file. A temporary a live writer holds stays
// (CPublicationPresetTest.TemporaireTenuParUnProcessusVivantGarde).
TEST_F(CSauvegardesSures, TemporairesDesEcrivainsMortsRetires) {
    const std::string sMort = std::to_string(PidMort()), sVivant = std::to_string(::getpid());
    const std::vector<std::string> morts = {".vora-ecriture-" + sMort + "-a1B2c3", ".vora-ancien-" + sMort + "-Zz9yY8",
                                            ".vora-ecriture-Q1w2E3", ".vora-ecriture-" + sVivant + "-k3e4p5"};
    const std::vector<std::string> gardes = {"presetDummy.inf", ".other", ".vora-other"};
    for (const std::string& d : {U(), UtilisateurDe(kM), UtilisateurDe(kS)})
        for (const auto& v : {morts, gardes})
            for (const std::string& n : v) EcritFichier(d + n, "x");
    CServicesPresetsFactice s2(2);
    CBibliothequePresets b2(s2);
    b2.LectureRepertoireInstall();
    for (const std::string& d : {U(), UtilisateurDe(kM), UtilisateurDe(kS)}) {
        for (const std::string& n : morts) EXPECT_FALSE(ExisteFichier(d + n)) << d + n;
        for (const std::string& n : gardes) EXPECT_TRUE(ExisteFichier(d + n)) << d + n;
    }
}

// A host state whose program was kept with corrections (a rejected text)
// carries number 1001, which is another preset here: the save that follows
// makes a new user preset and leaves 1001 byte for byte. A clean state of
// an unknown program that carries the factory flag claims no preset; its
// save makes a user preset, which can be deleted. The blocks stay as the
// host gave them.
TEST_F(CSauvegardesSures, UnProgrammeRestaureNeRevendiqueAucunPreset) {
    EcritPreset(U(), 1000, {"First"});
    EcritPreset(U(), 1001, {"Keep1"});
    Rescanne();
    const auto avant = Instantane(U());
    ZoneChunk_3_0 z = CopieRecord<ZoneChunk_3_0>(GenereChunk(kDisposition3_0, false, eRemplissage::Reinit));
    InfoPreset& i = z.mProgrammeA.mInfo;
    std::strcpy(i.sNomPreset, "Keep1");
    std::strcpy(i.sNomBanque, "Ba\x01nk");
    i.iNumeroPreset = 1001;
    i.iUsine = 0;
    z.mProgrammeB.mInfo = i;
    z.fSelecteurAB = 0.0f;
    const int iScore = ChargeChunkHote(*s.Chunk(), &z, sizeof z);
    ASSERT_EQ(iScore, 0);
    EXPECT_EQ(b.IdentifieEtatRestaure(iScore), -1);
    EXPECT_EQ(b.NumeroIdentifie(), -1);
    EXPECT_EQ(s.Chunk()->mProgrammeA.mInfo.iNumeroPreset, 1001);
    EXPECT_EQ(s.Chunk()->mProgrammeB.mInfo.iNumeroPreset, 1001);
    // The save command: the program's own texts, over its own number.
    const InfoPreset& c = Courant().mInfo;
    b.ChangeNomPreset(c.sNomPreset);
    b.ChangeNomBanque(c.sNomBanque);
    b.SetNouveauPreset(0);
    ASSERT_EQ(b.EcriturePreset(0), 0);
    const int n = Courant().mInfo.iNumeroPreset;
    EXPECT_EQ(n, 1002);
    for (const auto& x : avant)
        if (x.first.find("preset100") != std::string::npos) {
            EXPECT_EQ(LitFichier(x.first), x.second) << x.first;
        }
    InfoPreset lu;
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &lu, U()), 0);
    EXPECT_EQ(lu.iUsine, 0);

    // A clean block of an unknown program with the factory flag.
    z = CopieRecord<ZoneChunk_3_0>(GenereChunk(kDisposition3_0, false, eRemplissage::Reinit));
    std::strcpy(z.mProgrammeA.mInfo.sNomPreset, "Recalled");
    std::strcpy(z.mProgrammeA.mInfo.sNomBanque, "Host");
    z.mProgrammeA.mInfo.iNumeroPreset = 17;
    z.mProgrammeA.mInfo.iUsine = 1;
    z.fSelecteurAB = 0.0f;
    ASSERT_EQ(ChargeChunkHote(*s.Chunk(), &z, sizeof z), 1);
    ASSERT_EQ(b.IdentifieEtatRestaure(1), -1);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 17);
    EXPECT_EQ(Courant().mInfo.iUsine, 1);
    b.ChangeNomPreset("Recalled");
    b.ChangeNomBanque("Host");
    ASSERT_EQ(b.EcriturePreset(0), 0);
    const int k = Courant().mInfo.iNumeroPreset;
    EXPECT_GE(k, 1000);
    EXPECT_EQ(Courant().mInfo.iUsine, 0);
    EXPECT_FALSE(ExisteFichier(Fichier(17, ".inf")));
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(k, &lu, U()), 0);
    EXPECT_EQ(lu.iUsine, 0);
    b.MiseAJourIndexCourant(k);
    int pb, ph, pp;
    b.PlaceCourante(pb, ph, pp);
    EXPECT_EQ(b.EffacePreset(pb, ph, pp), 0);
    EXPECT_EQ(LitFichier(Fichier(k, ".inf")), CFichierInformation::kPierreTombale);
}
