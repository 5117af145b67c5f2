// A bank import through the plug-in object as the panel drives it: the
// import adds presets and leaves the browser's place, its ticks, its
// ▲/▼ neighbours and what plays where they were; a file the import does
// not take is named in the words the presets tool uses for it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "plugin/IndexParametres.h"
#include "presets/CFichierInformation.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/Commande.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

constexpr int kCrossLead = 11, kGlideLead = 2;  // factory programs, both leads by VORA-lab
constexpr int kTagPlaceHaut = 193, kTagPlaceBas = 194, kTagPosition = 195;

// What the panel shows of the browser: the place it reads back, the names
// of the two groups its menus tick, the preset at the place and its ▲/▼
// neighbours, the group's size, and the face.
struct stVue {
    int s = -1, t = -1, p = -1;
    std::string sBas, sHaut, sNom, sAvant, sApres, sFace;
    int iPresets = 0, iGroupes = 0;
};

std::string NomA(CViv3Fonctions& f, int s, int t, int p) {
    char b[64] = {}, h[64] = {}, n[64] = {};
    if (p < 0 || p >= f.RetourneNombrePreset(kNiveauBas, s, t)) return "(none)";
    f.RetourneNomPreset(b, h, n, s, t, p);
    return n;
}

stVue Vue(CViv3& v) {
    CViv3Fonctions& f = v;
    stVue x;
    x.s = f.RetourneGroupeCourant(kNiveauBas);
    x.t = f.RetourneGroupeCourant(kNiveauHaut);
    x.p = f.RetournePresetCourant();
    char b[64] = {}, h[64] = {};
    f.RetourneNomGroupe(b, h, x.s, x.t);
    x.sBas = b;
    x.sHaut = h;
    x.sNom = NomA(f, x.s, x.t, x.p);
    x.sAvant = NomA(f, x.s, x.t, x.p - 1);
    x.sApres = NomA(f, x.s, x.t, x.p + 1);
    x.iPresets = f.RetourneNombrePreset(kNiveauBas, x.s, x.t);
    x.iGroupes = f.RetourneNombreGroupe(kNiveauBas, x.t);
    v.IdleFunction();
    char sFace[64] = {};
    v.TexteAffichageNavigateur(INFO_NOM, sFace, sizeof sFace);
    x.sFace = sFace;
    return x;
}

// A bank file of one preset by sAuteur: name, type and values of factory
// program iValeurs, in bank "Guest".
std::string Banque(const std::string& sDossier, const char* sAuteur, const std::string& sUsine, int iValeurs) {
    InfoPreset info{};
    CFichierInformation::Defauts(&info, 0);
    std::strcpy(info.sNomPreset, "Glide Lead");
    std::strcpy(info.sNomType, "Lead");
    std::strcpy(info.sNomBanque, "Guest");
    std::strncpy(info.sNomAuteur, sAuteur, sizeof info.sNomAuteur - 1);
    const std::string sFichier = sDossier + "/guest.zazu";
    EcritFichier(sFichier, "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n!DEBUT_INFORMATION#\n" + CFichierInformation::Rendu(info) +
                               "!FIN_INFORMATION#\n!DEBUT_PRESET#\n" +
                               LitFichier(CFichierInformation::NomFichier(sUsine, iValeurs, ".prt")) + "!FIN_PRESET#\n");
    return sFichier;
}

std::string Message(CViv3& v) {
    char s[512] = {};
    v.RetourneEchec(s, sizeof s);
    return s;
}

}  // namespace

// Factory Cross Lead plays; a bank by an author that sorts before the
// factory's (a short name, and one of the longest an author may have) or
// after it is imported. The panel still ticks VORA-lab and Lead, the face
// still names Cross Lead, ▲/▼ are still its factory neighbours (▼ loads
// factory Glide Lead, never the imported one), the panel was told the
// place, and the imported preset is in a group of its own author.
TEST(Viv3Import, UnImportLaisseLaPlaceEtCeQuiJoue) {
    const std::string sLong = "A" + std::string(62, 'l');
    ASSERT_EQ(sLong.size(), 63u);
    for (const char* sAuteur : {"Aaron", sLong.c_str(), "Zed"}) {
        SCOPED_TRACE(sAuteur);
        auto x = InstancePrete();
        CViv3& v = *x;
        CViv3Fonctions& f = v;
        CEditeurEnregistreur e;
        v.AttacheEditeur(&e);
        // Cross Lead from the browser, as the panel's menu loads it.
        v.Bibliotheque().MiseAJourIndexCourant(kCrossLead);
        int s, t, p;
        v.Bibliotheque().PlaceCourante(s, t, p);
        f.ChangeGroupePreset(s, t, p);
        ASSERT_EQ(v.Bibliotheque().NumeroIdentifie(), kCrossLead);
        const stVue avant = Vue(v);
        ASSERT_EQ(avant.sNom, "Cross Lead");
        ASSERT_EQ(avant.sHaut, "VORA-lab");
        ASSERT_EQ(avant.sBas, "Lead");
        ASSERT_EQ(avant.sApres, "Glide Lead");
        ASSERT_EQ(avant.sFace, "Cross Lead");
        const int iTopAvant = f.RetourneNombreGroupe(kNiveauHaut, 0);

        e.Efface();
        const std::string sFichier = Banque(x.env.sRacine, sAuteur, x.env.Usine(), kGlideLead);
        ASSERT_EQ(f.ImportBanque(const_cast<char*>(sFichier.c_str())), 1) << Message(v);
        EXPECT_EQ(f.RetourneNombreGroupe(kNiveauHaut, 0), iTopAvant + 1) << "the import's author is a group of its own";

        const stVue apres = Vue(v);
        EXPECT_EQ(apres.sHaut, "VORA-lab") << "the bank menu's tick and its Delete";
        EXPECT_EQ(apres.sBas, "Lead") << "the group menu's tick";
        EXPECT_EQ(apres.sNom, "Cross Lead");
        EXPECT_EQ(apres.sAvant, avant.sAvant);
        EXPECT_EQ(apres.sApres, avant.sApres);
        EXPECT_EQ(apres.iPresets, avant.iPresets);
        EXPECT_EQ(apres.iGroupes, avant.iGroupes) << "the group menu lists the factory's groups";
        EXPECT_EQ(apres.sFace, "Cross Lead");
        EXPECT_EQ(v.Bibliotheque().NumeroIdentifie(), kCrossLead) << "what plays";
        // The panel was told the place as it is now.
        ASSERT_FALSE(e.Controle(kTagPlaceHaut).empty());
        EXPECT_EQ(e.Controle(kTagPlaceHaut).back(), static_cast<float>(apres.t));
        EXPECT_EQ(e.Controle(kTagPlaceBas).back(), static_cast<float>(apres.s));
        EXPECT_EQ(e.Controle(kTagPosition).back(), static_cast<float>(apres.p));

        // A MIDI program change picks in the group the browser keeps: the
        // next factory program, never the imported one.
        v.resume();
        EnvoieMidi(v, {Midi(0, 0xC0, apres.p + 1, 0)});
        std::vector<float> g(64), d(64);
        float* sb[2] = {g.data(), d.data()};
        for (int b = 0; b < 4; ++b) {
            v.processReplacing(nullptr, sb, 64);
            v.TicMinuterie();
        }
        EXPECT_EQ(v.ProgrammeApplique().iNumero, kGlideLead) << "a MIDI program change";
        v.suspend();
        // ▼: the next factory program.
        f.ChangePreset(apres.p + 1);
        EXPECT_EQ(v.Bibliotheque().NumeroIdentifie(), kGlideLead);
        EXPECT_EQ(Vue(v).sHaut, "VORA-lab");
        v.AttacheEditeur(nullptr);
    }
}

// Files the import does not take, through the panel's import: the panel's
// line gives the reason in the presets tool's own words for the same file
// (its first letter raised, as the panel's lines start), then what failed.
// A FIFO is refused at once (an open that waited for a writer would hold
// the library's lock for ever), a link that names no file and a stored
// block are named as what they are.
TEST(Viv3Import, UnFichierRefuseEstNommeCommeLOutilLeNomme) {
    auto x = InstancePrete();
    CViv3& v = *x;
    CViv3Fonctions& f = v;
    const std::string d = x.env.sRacine;
    std::vector<unsigned char> tBloc;
    {
        void* p = nullptr;
        const VstInt32 n = v.getChunk(&p, false);
        tBloc.assign(static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
    }
    enum eGenre { kContenu, kFifo, kLienPendant };
    const struct {
        const char* sNom;
        std::string sContenu;
        eGenre iGenre;
    } cas[] = {
        {"autre.zazu", "!TYPE_EXPORT#Other#\n!VERSION#1.51#\n", kContenu},
        {"sans_version.zazu", "!TYPE_EXPORT#VORA 3#\n!NOM_PRESET#x#\n", kContenu},
        {"vide.zazu", "", kContenu},
        {"valeurs.zazu", LitFichier(CFichierInformation::NomFichier(x.env.Usine(), 1, ".prt")), kContenu},
        {"info.zazu", LitFichier(CFichierInformation::NomFichier(x.env.Usine(), 1, ".inf")), kContenu},
        {"hasard.zazu", "garbage\n", kContenu},
        {"tete.zazu", "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n", kContenu},
        {"etat.zazu", std::string(tBloc.begin(), tBloc.end()), kContenu},
        {"fifo.zazu", "", kFifo},
        {"pendant.zazu", "", kLienPendant},
    };
    const std::string sOutil = std::string(VORA_EMULATEUR[0] != '\0' ? VORA_EMULATEUR " " : "") + VORA_OUTIL_PRESETS +
                               " --prefs " + d + "/outil --factory " + x.env.Usine() + " import ";
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sNom);
        const std::string sFichier = d + "/" + c.sNom;
        if (c.iGenre == kFifo) ASSERT_EQ(::mkfifo(sFichier.c_str(), 0644), 0);
        else if (c.iGenre == kLienPendant) ASSERT_EQ(::symlink("absente.zazu", sFichier.c_str()), 0);
        else EcritFichier(sFichier, c.sContenu);
        const int iAvant = v.Bibliotheque().TailleCatalogue();
        // The import returns by itself; were it to wait on the FIFO, a
        // writer opened here after a long while lets it go and the case fails.
        auto import = std::async(std::launch::async, [&] { return f.ImportBanque(const_cast<char*>(sFichier.c_str())); });
        if (import.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the import waits on the file";
            const int fd = ::open(sFichier.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        EXPECT_EQ(import.get(), 0);
        EXPECT_EQ(v.Bibliotheque().TailleCatalogue(), iAvant);
        std::string sSortie;
        ASSERT_EQ(LanceCommande(sOutil + sFichier, sSortie), 1) << sSortie;
        // Its line of refusal (its count, on the other stream, aside).
        const std::string sPrefixe = "vora_presets: no preset imported from " + sFichier + ": ";
        const std::size_t i = sSortie.find(sPrefixe);
        ASSERT_NE(i, std::string::npos) << sSortie;
        std::string sRaison = sSortie.substr(i + sPrefixe.size());
        sRaison.resize(sRaison.find('\n'));
        ASSERT_FALSE(sRaison.empty());
        sRaison[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sRaison[0])));
        EXPECT_EQ(Message(v), sRaison + ": Bank import failed (" + c.sNom + ")");
    }
}
