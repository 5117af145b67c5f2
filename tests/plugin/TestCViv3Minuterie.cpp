// The idle timer's MIDI program changes and bank select, the editor idle
// (sequencer mirror, step digits, meter, refresh request), and two
// instances sharing one user folder: the library marker and the
// controller map file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "TestCViv3Essai.h"
#include "presets/UsineEmbarquee.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "presets/CFichierInformation.h"
#include "presets/CPublicationPreset.h"
#include "presets/CVerrouDossier.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

void Bloc(CViv3& p, int n) {
    std::vector<float> g(static_cast<std::size_t>(n)), d(static_cast<std::size_t>(n));
    float* s[2] = {g.data(), d.data()};
    p.processReplacing(nullptr, s, n);
}

// Through the start-up's fade: the engine renders frames afterwards.
void Stabilise(CViv3& p) {
    for (int k = 0; k < 60; ++k) Bloc(p, 441);
    p.TicMinuterie();
    for (int k = 0; k < 60; ++k) Bloc(p, 441);
}

void Midi3(CViv3& p, int iStatut, int d1, int d2) {
    VstMidiEvent e = Midi(0, iStatut, d1, d2);
    VstEventsN<1> l{};
    l.numEvents = 1;
    l.events[0] = reinterpret_cast<VstEvent*>(&e);
    p.processEvents(l.Liste());
    // A program change is taken at its sample by the rendering, and applied
    // there over silence, else at the end of its half-second fade-out.
    if (iStatut == 0xC0)
        for (int k = 0; k < 30; ++k) Bloc(p, 1024);
}

// A user preset: its information file and an empty value file.
void PresetUtilisateur(const std::string& u, int iNumero, const char* sAuteur, const char* sNom) {
    InfoPreset i{};
    CFichierInformation::Defauts(&i, iNumero);
    std::strcpy(i.sNomPreset, sNom);
    std::strcpy(i.sNomBanque, "Bank");
    std::strcpy(i.sNomAuteur, sAuteur);
    std::strcpy(i.sNomType, "T");
    ASSERT_EQ(CFichierInformation::EcritureInformationPreset(u, i), 0);
    EcritFichier(CFichierInformation::NomFichier(u, iNumero, ".prt"), "");
}

int NumeroCourant(CViv3& p) { return p.ProgrammeCourant().mInfo.iNumeroPreset; }

// Starts p again, settings r, with n user presets "P0", "P1", ... by "Zeta",
// numbered from 1000, in its user folder (made once it is shut: its
// shutdown writes there).
void RedemarreAvecPresetsZeta(CInstanceEssai& p, const CInstanceEssai::stReglages& r, int n) {
    const std::string u = p.env.Utilisateur();
    p.Ferme();
    for (int k = 0; k < n; ++k) PresetUtilisateur(u, 1000 + k, "Zeta", ("P" + std::to_string(k)).c_str());
    p.Demarre(r);
}

// The top-level group holding n presets, -1 when none.
int GroupeDeTaille(CViv3& p, int n) {
    const int g = p.Bibliotheque().RetourneNombreGroupe(kNiveauHaut, -1);
    for (int t = 0; t < g; ++t)
        if (p.Bibliotheque().RetourneNombrePreset(kNiveauHaut, 0, t) == n) return t;
    return -1;
}

}  // namespace

// A program change is applied by the rendering at its sample; below 64 it loads that position
// of the bank-selected group (wrapping: 10 in a group of 8 is position 2),
// from 64 the matrix preset n - 64 (none beyond the list). A bank select at
// or beyond the group count changes nothing.
TEST(Viv3Minuterie, ChangementDeProgrammeEtBanque) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    r.bPatch = false;
    CInstanceEssai p(r);
    RedemarreAvecPresetsZeta(p, r, 8);
    const int n = NombreProgrammesUsine();
    ASSERT_EQ(p->Bibliotheque().TailleCatalogue(), 8 + n);
    ASSERT_EQ(p->Bibliotheque().RetourneNombreGroupe(kNiveauHaut, -1), 2);
    const int t = GroupeDeTaille(*p, 8);
    ASSERT_GE(t, 0);

    Midi3(*p, 0xB0, 0, t);  // bank select
    Midi3(*p, 0xC0, 10, 0);
    EXPECT_EQ(NumeroCourant(*p), 1002) << "applied at its sample, over silence";
    EXPECT_EQ(p->ProgrammeApplique().iNumero, 1002);
    p->TicMinuterie();
    EXPECT_EQ(p->Bibliotheque().RetourneGroupeCourant(kNiveauHaut), t) << "the library follows";
    EXPECT_STREQ(p->Bibliotheque().TexteCourant(CBibliothequePresets::kTexteNom), "P2");
    Midi3(*p, 0xB0, 0, 3);  // only 2 groups: ignored
    Midi3(*p, 0xC0, 5, 0);
    p->TicMinuterie();
    EXPECT_EQ(NumeroCourant(*p), 1005) << "still the group of 8";
    Midi3(*p, 0xB0, 0, 1 - t);  // the factory author's group, its first type
    Midi3(*p, 0xC0, 5, 0);
    p->TicMinuterie();
    const int m = p->Bibliotheque().RetourneNombrePreset(kNiveauBas, 0, 1 - t);
    ASSERT_GT(m, 0);
    EXPECT_EQ(NumeroCourant(*p), p->Bibliotheque().SelectionPreset(0, 1 - t, 5 % m)) << "wrapped within the group";
    EXPECT_LT(NumeroCourant(*p), 1000);

    // Matrix presets: the factory set holds 3.
    ASSERT_EQ(p->PresetsMatrice().RetourneNombrePreset(), 3);
    Midi3(*p, 0xC0, 64 + 1, 0);
    p->TicMinuterie();
    EXPECT_EQ(p->PresetsMatrice().RetournePresetCourant(), 1);
    Midi3(*p, 0xC0, 64 + 10, 0);
    p->TicMinuterie();
    EXPECT_EQ(p->PresetsMatrice().RetournePresetCourant(), 1) << "beyond the list: ignored";
    EXPECT_LT(NumeroCourant(*p), 1000);
}

// The instance's own save refreshes the picture program changes load from
// at once (no poll in between): a program change right after the save plays
// the saved value, and the next save writes over the same preset, not a
// new one "(stored as new)".
TEST(Viv3Minuterie, UnChangementDeProgrammeApresUneSauvegardeJoueCeQuiEstSauve) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    r.bPatch = false;
    CInstanceEssai p(r);
    RedemarreAvecPresetsZeta(p, r, 4);
    const int t = GroupeDeTaille(*p, 4);
    ASSERT_GE(t, 0);
    Midi3(*p, 0xB0, 0, t);
    Midi3(*p, 0xC0, 2, 0);
    p->TicMinuterie();
    ASSERT_EQ(NumeroCourant(*p), 1002);
    const int iTaille = p->Bibliotheque().TailleCatalogue();
    for (float v : {0.375f, 0.625f}) {
        SCOPED_TRACE(v);
        p->setParameterAutomated(5, v);
        p->setParameterAutomated(SAUVEGARDE, 1.0f);
        p->setParameterAutomated(SAUVEGARDE, 0.0f);
        ASSERT_EQ(NumeroCourant(*p), 1002) << "stored over its own preset";
        p->setParameterAutomated(5, 0.0f);
        // The same place again, and another place and back: the saved value.
        Midi3(*p, 0xC0, 2, 0);
        EXPECT_NEAR(p->getParameter(5), v, 1e-6f);
        Midi3(*p, 0xC0, 3, 0);
        Midi3(*p, 0xC0, 2, 0);
        EXPECT_NEAR(p->getParameter(5), v, 1e-6f);
        EXPECT_EQ(NumeroCourant(*p), 1002);
        p->TicMinuterie();
        EXPECT_STREQ(p->Bibliotheque().TexteCourant(CBibliothequePresets::kTexteNom), "P2");
        EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), iTaille) << "no preset stored as new";
    }
}

// A program change into an empty list (the factory presets hidden, no user
// preset) loads nothing and divides by nothing.
TEST(Viv3Minuterie, ChangementDeProgrammeDansUnGroupeVide) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    CInstanceEssai p(r);
    p->Bibliotheque().ChangementUsine();
    p->RafraichitInstantane();  // the timer's poll, at once
    ASSERT_EQ(p->Bibliotheque().RetourneNombreGroupe(kNiveauHaut, -1), -1);
    const std::string sNom = p->ProgrammeCourant().mInfo.sNomPreset;
    for (int n : {0, 5, 63}) {
        Midi3(*p, 0xB0, 0, 0);
        Midi3(*p, 0xC0, n, 0);
        p->TicMinuterie();
        EXPECT_EQ(p->ProgrammeApplique().iGeneration, 0u);
        EXPECT_EQ(std::string(p->ProgrammeCourant().mInfo.sNomPreset), sNom);
    }
}

// The engine's owner follows the rows the sequencer plays into the current
// program, and the values of each layer that triggered into its last
// values, whatever the panel does; the editor idle draws the layers that
// triggered, moves the step marker and shows the step + 1 in three digits;
// under an editor dialog nothing is drawn (what triggered waits).
TEST(Viv3Minuterie, MiroirDuSequenceurEtChiffresDuPas) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    CInstanceEssai p(r);
    Stabilise(*p);
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    CAlgoViv3& m = p->Moteur();
    // A user on a sequencer output keeps it running; every step on in every layer.
    ASSERT_NE(m.RechercheStructureEchange(CAlgoViv3::kSrcSequenceur, 0), nullptr);
    float tRangee[kNbPasSequenceur];
    for (int l = 0; l < kNbLignesSequenceur; ++l) {
        for (int s = 0; s < kNbPasSequenceur; ++s)
            tRangee[s] = (l == 2 || l == 5 || l == 8) ? 1.0f : 0.01f * static_cast<float>(l + 1) + 0.001f * s;
        m.SetSeqData(l, tRangee);
    }
    const ParamProgramme_1_0_Old& prog = p->ProgrammeCourant().mParametres;
    const int n = m.GetSeqCompteur(1);
    ASSERT_GT(n, 1);

    // Under a dialog: nothing drawn (what triggered waits); the program
    // holds the rows the engine plays all the same.
    e.iFenetre = 1;
    m.SeqNextStep(1);
    Bloc(*p, 44);
    p->IdleFunction();
    EXPECT_EQ(e.Nombre("TriggSeq"), 0);
    EXPECT_EQ(e.Nombre("TimeSlot"), 0);
    for (int l = 0; l < kNbLignesSequenceur; ++l) {
        m.GetSeqData(l, tRangee);
        EXPECT_EQ(std::memcmp(tRangee, prog.fSequenceur[l], sizeof tRangee), 0) << "row " << l;
    }
    e.iFenetre = 0;

    bool bPasZero = false;
    for (int k = 0; k <= n && !bPasZero; ++k) {
        if (k > 0) {
            m.SeqNextStep(1);
            Bloc(*p, 44);
        }
        e.Efface();
        p->IdleFunction();
        const int s = m.GetSeqCompteur(0);
        SCOPED_TRACE(testing::Message() << "step " << s);
        // Layers in order: flag display, then its two values.
        const auto trigg = e.Appels("TriggSeq");
        const auto courbes = e.Appels("CourbeSeq");
        ASSERT_EQ(trigg.size(), 3u);
        ASSERT_EQ(courbes.size(), 6u);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(trigg[static_cast<std::size_t>(c)].a, c);
            EXPECT_EQ(trigg[static_cast<std::size_t>(c)].b, n);
            EXPECT_EQ(prog.fSequenceur[CViv3::kRangeesDrapeauxSeq[c]][s], 1.0f);
        }
        for (int v = 0; v < 6; ++v) {
            const int l = CViv3::kRangeesValeursSeq[v];
            const float attendu = 0.01f * static_cast<float>(l + 1) + 0.001f * s;
            EXPECT_EQ(prog.fSequenceur[l][s], attendu) << v;
            EXPECT_EQ(prog.fDernieresValeurs[v], attendu) << v;
            EXPECT_EQ(e.Controle(140 + v), std::vector<float>{attendu}) << v;
            EXPECT_EQ(courbes[static_cast<std::size_t>(v)].a, v);
        }
        const auto slot = e.Appels("TimeSlot");
        ASSERT_EQ(slot.size(), 1u);
        EXPECT_EQ(slot[0].a, s);
        const int q = s + 1;
        EXPECT_EQ(e.Controle(266), std::vector<float>{(q / 100 + 0.5f) / 10.0f});
        EXPECT_EQ(e.Controle(265), std::vector<float>{(q % 100 / 10 + 0.5f) / 10.0f});
        EXPECT_EQ(e.Controle(264), std::vector<float>{(q % 10 + 0.5f) / 10.0f});
        bPasZero = s == 0;
        if (bPasZero) {
            EXPECT_EQ(e.Controle(266)[0], 0.05f);
            EXPECT_EQ(e.Controle(265)[0], 0.05f);
            EXPECT_EQ(e.Controle(264)[0], 0.15f);
        }
    }
    EXPECT_TRUE(bPasZero) << "the counter came round to step 0";
    // No new trigger: nothing more.
    e.Efface();
    p->IdleFunction();
    EXPECT_EQ(e.Nombre("TriggSeq"), 0);
    EXPECT_EQ(e.Nombre("TimeSlot"), 0);
    // While the panel loads a program the layers are drawn all the same: the
    // idle draws what the face holds, it never writes the engine's rows.
    m.SeqNextStep(1);
    Bloc(*p, 44);
    p->SetChargementProgramme(1);
    p->IdleFunction();
    p->SetChargementProgramme(0);
    EXPECT_EQ(e.Nombre("TriggSeq"), 3);
    m.LibereStructureEchangeSortie(CAlgoViv3::kSrcSequenceur, 0);
}

// The meter is shown every 10th, 5th or 2nd editor idle by the meter option;
// a refresh request redraws the panel once.
TEST(Viv3Minuterie, VumetreEtRafraichissement) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    CInstanceEssai p(r);
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        float fOption;
        int iDiviseur;
    } const cas[] = {{0.0f, 10}, {1.0f, 5}, {2.0f, 2}, {7.0f, 2}};
    for (const auto& c : cas) {
        p->Chunk()->fRafraichissementVumetre = c.fOption;
        EXPECT_EQ(p->RetourneRaffraichissementVumetre(), c.iDiviseur);
        e.Efface();
        for (int k = 0; k < 20; ++k) p->IdleFunction();
        EXPECT_EQ(e.Controle(254).size(), static_cast<std::size_t>(20 / c.iDiviseur)) << c.fOption;
    }
    EXPECT_EQ(e.Nombre("Durty"), 0);
    p->DemandeRafraichissement();
    p->IdleFunction();
    p->IdleFunction();
    EXPECT_EQ(e.Nombre("Durty"), 1);
    EXPECT_EQ(p->RafraichissementDemande(), 0);
}

// ==================================================================== two instances, one user folder

namespace {

struct stDeuxInstances {
    stDeuxInstances() {
        CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        stOptionsViv3 o;
        o.iModeMinuterie = CMinuterie::eMode::Manuel;
        a = std::make_unique<CViv3>(nullptr, o);
        b = std::make_unique<CViv3>(nullptr, o);
    }
    std::string Carte() const { return LitFichier(env.Utilisateur() + "ControlMIDI"); }
    CEnvironnementPresets env;
    std::unique_ptr<CViv3> a, b;
};

void Tics(CViv3& p, int n) {
    for (int k = 0; k < n; ++k) p.TicMinuterie();
}

// A writer of another process holding a folder's lock: a thread that takes
// it, then holds it until Lache (met by handshakes).
class CDetenteurVerrou {
public:
    explicit CDetenteurVerrou(const std::string& sDossier)
        : fil([this, sDossier] {
              CVerrouDossier verrou(sDossier);
              std::unique_lock<std::mutex> l(mu);
              bTenu = verrou.Tenu();
              bPret = true;
              cv.notify_all();
              cv.wait(l, [this] { return bLache; });
          }) {
        std::unique_lock<std::mutex> l(mu);
        cv.wait(l, [this] { return bPret; });
    }
    ~CDetenteurVerrou() { Lache(); }
    CDetenteurVerrou(const CDetenteurVerrou&) = delete;
    CDetenteurVerrou& operator=(const CDetenteurVerrou&) = delete;
    bool Tenu() {
        std::lock_guard<std::mutex> l(mu);
        return bTenu;
    }
    void Lache() {
        {
            std::lock_guard<std::mutex> l(mu);
            bLache = true;
        }
        cv.notify_all();
        if (fil.joinable()) fil.join();
    }

private:
    std::mutex mu;
    std::condition_variable cv;
    bool bPret = false, bTenu = false, bLache = false;
    std::thread fil;
};

}  // namespace

// A preset saved by one instance appears in the other's catalogue at its
// poll; the writer answers at its own first poll without scanning and
// deletes the marker at its second.
TEST(Viv3DeuxInstances, PresetEnregistreEtMarqueur) {
    stDeuxInstances d;
    ASSERT_EQ(d.a->EstConstruit(), 1);
    ASSERT_NE(d.a->GetNumInstance(), d.b->GetNumInstance());
    const std::string sMarqueur = d.env.Utilisateur() + "Modif";
    d.a->Bibliotheque().NouveauPreset(0);
    ASSERT_EQ(d.a->Bibliotheque().TailleCatalogue(), NombreProgrammesUsine() + 1);
    ASSERT_TRUE(ExisteFichier(sMarqueur));
    Tics(*d.b, 9);
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), NombreProgrammesUsine()) << "not before the 10th tick";
    d.b->TicMinuterie();
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), NombreProgrammesUsine() + 1);
    Tics(*d.a, 10);
    EXPECT_TRUE(ExisteFichier(sMarqueur)) << "the writer answered";
    Tics(*d.a, 10);
    EXPECT_FALSE(ExisteFichier(sMarqueur)) << "and then removed it";
    Tics(*d.b, 10);
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), NombreProgrammesUsine() + 1);
}

// Each instance binds its own parameter; whichever closes first, the file
// then holds both bindings, a binding both read survives, and an unbinding
// by one survives the other's close.
TEST(Viv3DeuxInstances, AucuneLiaisonPerdueALaFermeture) {
    for (bool bAPremier : {true, false}) {
        SCOPED_TRACE(bAPremier ? "a closes first" : "b closes first");
        stDeuxInstances d;
        d.a.reset();
        d.b.reset();
        EcritFichier(d.env.Utilisateur() + "ControlMIDI", "PARAM3#23#\nPARAM4#24#\n");
        stOptionsViv3 o;
        o.iModeMinuterie = CMinuterie::eMode::Manuel;
        d.a = std::make_unique<CViv3>(nullptr, o);
        d.b = std::make_unique<CViv3>(nullptr, o);
        ASSERT_EQ(d.b->GetControlMidi(4), 24);
        d.a->SetControlMidi(1, 21);
        d.b->SetControlMidi(2, 22);
        d.b->SetControlMidi(4, -1);
        if (bAPremier) {
            d.a.reset();
            d.b.reset();
        } else {
            d.b.reset();
            d.a.reset();
        }
        const std::string s = d.Carte();
        for (const char* l : {"PARAM1#21#\n", "PARAM2#22#\n", "PARAM3#23#\n", "PARAM4#-1#\n"})
            EXPECT_NE(s.find(l), std::string::npos) << l;
        EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 152);
    }
}

// An instance that changed nothing leaves the file as another instance
// wrote it; with no file at all it writes its whole map.
TEST(Viv3DeuxInstances, SansChangementRienNEstEcrit) {
    stDeuxInstances d;
    const std::string sChemin = d.env.Utilisateur() + "ControlMIDI";
    EcritFichier(sChemin, "PARAM7#9#\n");
    d.a.reset();
    EXPECT_EQ(d.Carte(), "PARAM7#9#\n");
    std::remove(sChemin.c_str());
    d.b.reset();
    const std::string s = d.Carte();
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 152);
    EXPECT_NE(s.find("PARAM7#-1#\n"), std::string::npos);
}

// Another process holds the user folder's lock (a group rename under way,
// or one that hangs): here a thread that holds it until told. Meanwhile the
// other instance's marker poll, the host's getChunk, setChunk, program
// and program name, and a MIDI program change all end without waiting for
// it (the test would hang otherwise); the poll finds the folder busy, reads
// nothing, and comes again at the next tick, which once the lock is let go
// finds the change.
TEST(Viv3DeuxInstancesFils, UnVerrouTenuAilleursNArreteAucunAppel) {
    stDeuxInstances d;
    ASSERT_EQ(d.a->EstConstruit(), 1);
    Stabilise(*d.b);
    const int iAvant = d.b->Bibliotheque().TailleCatalogue();
    d.a->NouveauPreset(0);
    CDetenteurVerrou detenteur(d.env.Utilisateur());
    ASSERT_TRUE(detenteur.Tenu());
    Tics(*d.b, 10);
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), iAvant) << "nothing read while the folder is busy";
    void* pEtat = nullptr;
    const VstInt32 n = d.b->getChunk(&pEtat, false);
    ASSERT_GT(n, 0);
    std::vector<unsigned char> etat(static_cast<const unsigned char*>(pEtat), static_cast<const unsigned char*>(pEtat) + n);
    EXPECT_EQ(d.b->setChunk(etat.data(), n, false), 0);
    d.b->setProgram(0);
    char sNom[64] = {};
    d.b->getProgramName(sNom);
    Midi3(*d.b, 0xC0, 1, 0);
    Tics(*d.b, 3);
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), iAvant) << "still busy";
    detenteur.Lache();
    d.b->TicMinuterie();
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), iAvant + 1) << "polled again at the next tick";
}

// A whole rescan (a marker that names no preset, at the timer's poll; the
// editor's opening once a preset was added to the folder) reads the folders
// with the library's lock free: held at the library's hook in the middle
// of the scan, the lock is free and the host's getChunk, setChunk, program
// change and getParameter all end (the test would hang otherwise); let go,
// the rescan finds the new preset.
TEST(Viv3DeuxInstancesFils, UnRescanCompletNArreteAucunAppel) {
    const struct {
        const char* sCas;
        bool bOuverture;
    } cas[] = {{"the marker names no preset", false}, {"the editor's opening", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stDeuxInstances d;
        ASSERT_EQ(d.a->EstConstruit(), 1);
        Stabilise(*d.b);
        CBibliothequePresets& b = d.b->Bibliotheque();
        const int iAvant = b.TailleCatalogue();
        d.a->NouveauPreset(0);
        ASSERT_EQ(d.a->Bibliotheque().IndiqueModificationDisque(), 0);  // any preset
        std::mutex mu;
        std::condition_variable cv;
        int iEtape = 0;  // 1: the scan waits at the hook; 2: let go
        b.fPendantBalayage = [&] {
            std::unique_lock<std::mutex> l(mu);
            if (iEtape != 0) return;  // a scan made again goes on
            iEtape = 1;
            cv.notify_all();
            cv.wait(l, [&] { return iEtape == 2; });
        };
        std::thread fil([&] {
            if (c.bOuverture) d.b->InitImageDisqueRecherchePreset();
            else Tics(*d.b, 10);
        });
        {
            std::unique_lock<std::mutex> l(mu);
            cv.wait(l, [&] { return iEtape == 1; });
        }
        const bool bLibre = b.Verrou().try_lock();
        EXPECT_TRUE(bLibre) << "the library's lock is free while the folders are read";
        if (bLibre) {
            b.Verrou().unlock();
            void* pEtat = nullptr;
            const VstInt32 n = d.b->getChunk(&pEtat, false);
            ASSERT_GT(n, 0);
            std::vector<unsigned char> etat(static_cast<const unsigned char*>(pEtat),
                                            static_cast<const unsigned char*>(pEtat) + n);
            EXPECT_EQ(d.b->setChunk(etat.data(), n, false), 0);
            d.b->setProgram(0);
            EXPECT_GE(d.b->getParameter(10), 0.0f);
            EXPECT_EQ(b.TailleCatalogue(), iAvant) << "the scan has not ended";
        }
        {
            std::lock_guard<std::mutex> l(mu);
            iEtape = 2;
        }
        cv.notify_all();
        fil.join();
        b.fPendantBalayage = nullptr;
        EXPECT_EQ(b.TailleCatalogue(), iAvant + 1) << "the rescan found the new preset";
    }
}

// A bank import's marker names the presets it published: the other
// instance's poll reads those, and of the rest only what its look at the
// folder finds changed (a preset rewritten by hand meanwhile), nothing else.
TEST(Viv3DeuxInstances, UnImportNommeSesPresetsAuMarqueur) {
    stDeuxInstances d;
    ASSERT_EQ(d.a->EstConstruit(), 1);
    const std::string u = d.env.Utilisateur();
    CBibliothequePresets& b = d.b->Bibliotheque();
    // A preset both instances know, then the marker gone.
    ASSERT_EQ(d.a->Bibliotheque().NouveauPreset(0), 0);
    const int iMain = d.a->Bibliotheque().NumeroIdentifie();
    Tics(*d.b, 10);
    Tics(*d.a, 20);
    Tics(*d.b, 10);
    ASSERT_EQ(b.Catalogue().mCatalogue.count(iMain), 1u);
    ASSERT_FALSE(ExisteFichier(u + "Modif"));
    const std::string sNomAvant = b.Catalogue().mCatalogue[iMain].sNomPreset;
    // Its information file rewritten in place, under another name.
    InfoPreset main = b.Catalogue().mCatalogue[iMain];
    std::strcpy(main.sNomPreset, "Rewritten by hand");
    EcritFichier(CFichierInformation::NomFichier(u, iMain, ".inf"), CFichierInformation::Rendu(main));
    // A bank of two presets, imported by a.
    std::string sBanque = "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n";
    for (const char* sNom : {"Guest one", "Guest two"}) {
        InfoPreset info{};
        CFichierInformation::Defauts(&info, 0);
        std::strcpy(info.sNomPreset, sNom);
        std::strcpy(info.sNomBanque, "Guest");
        sBanque += "!DEBUT_INFORMATION#\n" + CFichierInformation::Rendu(info) + "!FIN_INFORMATION#\n!DEBUT_PRESET#\n" +
                   LitFichier(CFichierInformation::NomFichier(d.env.Usine(), 1, ".prt")) + "!FIN_PRESET#\n";
    }
    const std::string sFichier = d.env.sRacine + "/guest.zazu";
    EcritFichier(sFichier, sBanque);
    const int iAvant = b.TailleCatalogue();
    CViv3Fonctions& f = *d.a;
    ASSERT_EQ(f.ImportBanque(const_cast<char*>(sFichier.c_str())), 2);
    std::vector<int> importes;
    for (const auto& e : d.a->Bibliotheque().Catalogue().mCatalogue)
        if (std::strcmp(e.second.sNomBanque, "Guest") == 0) importes.push_back(e.first);
    ASSERT_EQ(importes.size(), 2u);
    const std::string sMarqueur = LitFichier(u + "Modif");
    EXPECT_NE(sMarqueur.find("!PRESETS#LISTE#\n"), std::string::npos) << sMarqueur;
    for (const int n : importes)
        EXPECT_NE(sMarqueur.find("!PRESET#" + std::to_string(n) + "#\n"), std::string::npos) << n << "\n" << sMarqueur;
    EXPECT_EQ(sMarqueur.find("!PRESET#" + std::to_string(iMain) + "#"), std::string::npos) << sMarqueur;
    Tics(*d.b, 10);
    EXPECT_EQ(b.TailleCatalogue(), iAvant + 2) << "the poll read the imported presets";
    for (const int n : importes) EXPECT_EQ(b.Catalogue().mCatalogue.count(n), 1u) << n;
    EXPECT_STREQ(b.Catalogue().mCatalogue[iMain].sNomPreset, "Rewritten by hand") << "the folder's look finds it";
    EXPECT_NE(sNomAvant, "Rewritten by hand");
}

namespace {

// The name the catalogue of an instance lists at a number ("(none)" when
// it lists none).
std::string NomListe(CViv3& v, int n) {
    std::lock_guard<CBibliothequePresets::tVerrou> l(v.Bibliotheque().Verrou());
    const auto& c = v.Bibliotheque().Catalogue().mCatalogue;
    const auto it = c.find(n);
    return it == c.end() ? "(none)" : it->second.sNomPreset;
}

// Rewrites a file in place (the same inode) with bytes of the same size,
// then sets its modification time back as it was: no size, time or inode
// tells the change, only the change time.
void RecritSurPlace(const std::string& sChemin, const std::string& sOctets) {
    struct stat avant {};
    ASSERT_EQ(::stat(sChemin.c_str(), &avant), 0);
    ASSERT_EQ(static_cast<std::size_t>(avant.st_size), sOctets.size());
    std::FILE* f = std::fopen(sChemin.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(sOctets.data(), 1, sOctets.size(), f), sOctets.size());
    std::fclose(f);
    const struct timespec t[2] = {avant.st_atim, avant.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, sChemin.c_str(), t, 0), 0);
    struct stat apres {};
    ASSERT_EQ(::stat(sChemin.c_str(), &apres), 0);
    ASSERT_EQ(apres.st_ino, avant.st_ino);
    ASSERT_EQ(apres.st_size, avant.st_size);
    ASSERT_EQ(apres.st_mtim.tv_sec, avant.st_mtim.tv_sec);
    ASSERT_EQ(apres.st_mtim.tv_nsec, avant.st_mtim.tv_nsec);
}

}  // namespace

// Changes made on disk without a marker (by hand, or by a writer killed
// once its files were in place and before its marker) are seen by the
// other instance's next poll, and by nothing before it.
TEST(Viv3DeuxInstances, LaSondeVoitCeQuAucunMarqueurNeDit) {
    enum eCas { kSurPlace, kEfface, kAjoute, kTueApresNouveau, kTueApresEcrase };
    const struct {
        const char* sCas;
        eCas e;
    } cas[] = {
        {"rewritten in place, the same size and modification time", kSurPlace},
        {"deleted by hand", kEfface},
        {"added by hand", kAjoute},
        {"a writer killed before its marker: a new preset", kTueApresNouveau},
        {"a writer killed before its marker: a preset stored over", kTueApresEcrase},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stDeuxInstances d;
        ASSERT_EQ(d.a->EstConstruit(), 1);
        const std::string u = d.env.Utilisateur();
        // A preset both instances list, the marker served and gone.
        ASSERT_EQ(d.a->Bibliotheque().NouveauPreset(0), 0);
        const int n = d.a->Bibliotheque().NumeroIdentifie();
        Tics(*d.b, 10);
        Tics(*d.a, 20);
        Tics(*d.b, 10);
        ASSERT_FALSE(ExisteFichier(u + "Modif"));
        const std::string sNom = NomListe(*d.b, n);
        ASSERT_NE(sNom, "(none)");
        InfoPreset info{};
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &info, u), 0);
        const std::string sValeurs = LitFichier(CFichierInformation::NomFichier(u, n, ".prt"));
        int iAttendu = n;
        std::string sAttendu;
        switch (c.e) {
        case kSurPlace: {
            // The name's letters changed, its length kept.
            std::string sAutre = sNom;
            for (char& x : sAutre) x = x == 'Q' ? 'R' : 'Q';
            std::strcpy(info.sNomPreset, sAutre.c_str());
            const std::string sChemin = CFichierInformation::NomFichier(u, n, ".inf");
            const std::string sTexte = LitFichier(sChemin);
            std::string sNouveau = sTexte;
            sNouveau.replace(sNouveau.find(sNom), sNom.size(), sAutre);
            RecritSurPlace(sChemin, sNouveau);
            sAttendu = sAutre;
            break;
        }
        case kEfface:
            ASSERT_EQ(std::remove(CFichierInformation::NomFichier(u, n, ".inf").c_str()), 0);
            ASSERT_EQ(std::remove(CFichierInformation::NomFichier(u, n, ".prt").c_str()), 0);
            sAttendu = "(none)";
            break;
        case kAjoute:
            iAttendu = n + 7;
            PresetUtilisateur(u, iAttendu, "Hand", "Added by hand");
            sAttendu = "Added by hand";
            break;
        case kTueApresNouveau:
        case kTueApresEcrase: {
            const bool bNouveau = c.e == kTueApresNouveau;
            iAttendu = bNouveau ? n + 1 : n;
            CFichierInformation::Defauts(&info, iAttendu);
            std::strcpy(info.sNomPreset, "Killed writer");
            const std::string sInfo = CFichierInformation::Rendu(info);
            ASSERT_EQ(bNouveau ? CPublicationPreset::Nouveau(u, iAttendu, sInfo, sValeurs)
                               : CPublicationPreset::Ecrase(u, iAttendu, sInfo, sValeurs),
                      0);
            sAttendu = "Killed writer";
            break;
        }
        }
        ASSERT_FALSE(ExisteFichier(u + "Modif")) << "no marker tells it";
        Tics(*d.b, 9);
        EXPECT_NE(NomListe(*d.b, iAttendu), sAttendu) << "not before the poll";
        d.b->TicMinuterie();
        EXPECT_EQ(NomListe(*d.b, iAttendu), sAttendu) << "the next poll";
        // What a program change would load: the files as they are.
        const bool bListe = sAttendu != "(none)";
        ParamProgramme_3_0 prog{};
        COriginePreset o;
        EXPECT_EQ(d.b->Bibliotheque().LectureImagePreset(iAttendu, prog, o), bListe ? 0 : 1);
        if (bListe) {
            EXPECT_STREQ(prog.mInfo.sNomPreset, sAttendu.c_str());
        }
    }
}

// A preset deleted by hand is chosen before any poll: the load says so on
// the message line, loads nothing, and the browser lists the folder again
// (the preset is no longer offered).
TEST(Viv3DeuxInstances, UnPresetDisparuChoisiLeDit) {
    stDeuxInstances d;
    ASSERT_EQ(d.a->EstConstruit(), 1);
    const std::string u = d.env.Utilisateur();
    ASSERT_EQ(d.a->Bibliotheque().NouveauPreset(0), 0);
    const int n = d.a->Bibliotheque().NumeroIdentifie();
    Tics(*d.b, 10);
    ASSERT_NE(NomListe(*d.b, n), "(none)");
    CBibliothequePresets& b = d.b->Bibliotheque();
    b.MiseAJourIndexCourant(n);
    int s = 0, t = 0, p = 0;
    b.PlaceCourante(s, t, p);
    ASSERT_EQ(b.SelectionPreset(s, t, p), n);
    const int iAvant = NumeroCourant(*d.b);
    ASSERT_EQ(std::remove(CFichierInformation::NomFichier(u, n, ".inf").c_str()), 0);
    ASSERT_EQ(std::remove(CFichierInformation::NomFichier(u, n, ".prt").c_str()), 0);
    d.b->ChangeGroupePreset(s, t, p);
    EXPECT_EQ(NumeroCourant(*d.b), iAvant) << "nothing loaded";
    char sMessage[512] = {};
    d.b->RetourneEchec(sMessage, sizeof sMessage);
    char sNomFichier[32];
    std::snprintf(sNomFichier, sizeof sNomFichier, "preset%.4d.inf", n);
    EXPECT_EQ(std::string(sMessage),
              std::string("The preset's files are gone from the folder: Load failed (") + sNomFichier + ")");
    EXPECT_EQ(NomListe(*d.b, n), "(none)") << "the folder listed again";
    for (int k = 0; k < b.RetourneNombrePreset(kNiveauBas, s, t); ++k) EXPECT_NE(b.SelectionPreset(s, t, k), n);
}

// The factory set of a fresh install over MIDI: with the browser grouping
// presets by type (the top level, chosen by bank select) and nothing else,
// a bank select and a program change reach each of the sixteen programs at
// its place, which loads it (its number, its name, factory flag 1) and plays
// it: an eight-note chord sounds, finite and below full scale.
TEST(Viv3Minuterie, ChaqueProgrammeUsineParChangementDeProgramme) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    r.bPatch = false;
    CInstanceEssai p(r);
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    CBibliothequePresets& b = p->Bibliotheque();
    ASSERT_EQ(b.TailleCatalogue(), 16);
    p->setParameter(189, 3.0f);  // top level: "Type"
    p->setParameter(188, 6.0f);  // second level: "All"
    p->RafraichitInstantane();   // the timer's poll, at once
    const int iTypes = b.RetourneNombreGroupe(kNiveauHaut, -1);
    ASSERT_GT(iTypes, 8) << "the programs spread over many types";
    std::vector<int> vus;
    for (int t = 0; t < iTypes; ++t) {
        const int n = b.RetourneNombrePreset(kNiveauHaut, 0, t);
        for (int k = 0; k < n; ++k) {
            const int iNumero = b.SelectionPreset(0, t, k);
            Midi3(*p, 0xB0, 0, t);
            Midi3(*p, 0xC0, k, 0);
            p->TicMinuterie();
            const InfoPreset& i = p->ProgrammeCourant().mInfo;
            EXPECT_EQ(i.iNumeroPreset, iNumero);
            EXPECT_EQ(i.iUsine, 1);
            char sBas[64], sHaut[64], sNom[64];
            b.RetourneNomPreset(sBas, sHaut, sNom, 0, t, k);
            EXPECT_STREQ(i.sNomPreset, sNom);
            EXPECT_STREQ(i.sNomType, sHaut) << "grouped by its type";
            vus.push_back(i.iNumeroPreset);
            // Through the fade and its re-application, then the chord.
            for (int m = 0; m < 60; ++m) Bloc(*p, 441);
            p->TicMinuterie();
            for (int m = 0; m < 60; ++m) Bloc(*p, 441);
            for (int note : {48, 52, 55, 59, 62, 64, 67, 71}) Midi3(*p, 0x90, note, 100);
            double crete = 0.0;
            bool bFini = true;
            std::vector<float> g(441), d(441);
            float* s[2] = {g.data(), d.data()};
            for (int m = 0; m < 100; ++m) {
                p->processReplacing(nullptr, s, 441);
                for (int j = 0; j < 441; ++j) {
                    bFini = bFini && std::isfinite(g[j]) && std::isfinite(d[j]);
                    crete = std::max({crete, std::fabs(double(g[j])), std::fabs(double(d[j]))});
                }
            }
            for (int note : {48, 52, 55, 59, 62, 64, 67, 71}) Midi3(*p, 0x80, note, 0);
            EXPECT_TRUE(bFini) << sNom;
            EXPECT_GT(crete, 0.01) << sNom << " sounds";
            EXPECT_LT(crete, 1.0) << sNom;
        }
    }
    std::sort(vus.begin(), vus.end());
    std::vector<int> tous(16);
    for (int k = 0; k < 16; ++k) tous[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(vus, tous) << "each program once";
}
