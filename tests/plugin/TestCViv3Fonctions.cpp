// The editor-facing interface as the panel reaches it, through a
// CViv3Fonctions pointer: the fixed order of its operations, the small
// operations (wheel step, dual knob, selected parameter, LEDs, channel
// counts), the edit gestures and window size passed on to the host, the
// panel's direct-call state, and the library forwarders with the panel's
// texts and buffers as outside input.

#include <gtest/gtest.h>

#include <thread>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "presets/CEcritureSure.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

// The host requests the plug-in made, and what the host answers.
struct stRequeteHote {
    VstInt32 iOpcode, iIndex;
    VstIntPtr lValeur;
};
std::vector<stRequeteHote> gRequetes;
VstIntPtr gReponseHote = 1;

VstIntPtr HoteEnregistreur(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float) {
    // Only the requests under test: the start-up asks other things.
    if (opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit || opcode == audioMasterSizeWindow ||
        opcode == audioMasterAutomate) {
        gRequetes.push_back({opcode, index, value});
        return gReponseHote;
    }
    return 0;
}

CInstanceEssai Instance(audioMasterCallback h = nullptr) { return InstancePrete(h); }

// A virtual operation's slot in the table of its class (Itanium C++ ABI, as
// on every target of the instrument: a pointer to a virtual member holds
// 1 + the slot's byte offset).
template <typename M>
std::ptrdiff_t Place(M m) {
    static_assert(sizeof(M) == 2 * sizeof(std::ptrdiff_t), "Itanium pointer to member");
    std::ptrdiff_t t[2];
    std::memcpy(t, &m, sizeof t);
    return (t[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

}  // namespace

// The panel is built against the operations' order: the two destructor
// slots, then the 60 operations of CFonctionsVST, then the 26 that
// CViv3Fonctions adds, each in its place.
TEST(Viv3Fonctions, OrdreFixeDesOperations) {
    using F = CViv3Fonctions;
    const std::ptrdiff_t places[] = {
        Place(&F::setParameter), Place(&F::setParameterAutomated), Place(&F::getParameter),
        Place(&F::IndiqueBoutons), Place(&F::SetProgramEnCours), Place(&F::RetourneIncrementMolette),
        Place(&F::RetourneModeDualKnob), Place(&F::RetourneIndexEnCours), Place(&F::GetEtatLed),
        Place(&F::SetEtatLed), Place(&F::GetNbrVoiesEntreeSortie), Place(&F::SetMatriceFloat),
        Place(&F::GetMatriceFloat), Place(&F::TraitEvenement), Place(&F::MiseAJourTableValeurDefaut),
        Place(&F::SetValeurDefaut), Place(&F::GetValeurDefaut), Place(&F::GetTypeComposantGraphique),
        Place(&F::RetourneUseFactory), Place(&F::RetourneTriCourant), Place(&F::RetourneGroupeCourant),
        Place(&F::RetourneUsineCourant), Place(&F::RetournePresetCourant), Place(&F::RetourneNombreGroupe),
        Place(&F::RetourneNombreSousGroupe), Place(&F::RetourneNombrePreset), Place(&F::RetourneNomPreset),
        Place(&F::RetourneNomGroupe), Place(&F::RetourneNbrListeChamp), Place(&F::RetourneNomListeChamp),
        Place(&F::NouveauPreset), Place(&F::EffacePreset), Place(&F::EffaceBanque), Place(&F::ChangementUsine),
        Place(&F::ChangeAllNomGroupe), Place(&F::ChangeNomPreset), Place(&F::ChangePreset),
        Place(&F::ChangeGroupePreset), Place(&F::ImportBanque), Place(&F::ExportBanque), Place(&F::ExportPreset),
        Place(&F::InitImageDisqueRecherchePreset), Place(&F::ChangeNomBanque), Place(&F::ChangeNomAuteur),
        Place(&F::ChangeNomProjet), Place(&F::ChangeNomGenre), Place(&F::ChangeNomType),
        Place(&F::ChangeNomFeeling), Place(&F::ParamToValue), Place(&F::ParamName), Place(&F::ParamToUnit),
        Place(&F::TestParametreMidifiable), Place(&F::GetControlMidi), Place(&F::SetControlMidi),
        Place(&F::ApprentissageControlMIDI), Place(&F::ArretApprentissageControlMIDI), Place(&F::beginEdit),
        Place(&F::endEdit), Place(&F::sizeWindow), Place(&F::getVendorString),
        // CViv3Fonctions
        Place(&F::EcritureOptions), Place(&F::LectureOptions), Place(&F::setParameterAutomatedTexte),
        Place(&F::LectureFichierDefaut), Place(&F::EcritureFichierDefaut), Place(&F::RetourneNomPresetMatrice),
        Place(&F::RetourneNombrePresetMatrice), Place(&F::RetourneUsineMatriceCourant),
        Place(&F::RetournePresetMatriceCourant), Place(&F::ChangeNomPresetMatrice),
        Place(&F::NouveauPresetMatrice), Place(&F::EcriturePresetMatrice), Place(&F::ChangePresetMatrice),
        Place(&F::EffacePresetMatrice), Place(&F::GetPtInstall), Place(&F::RetourneNomPresetSequencer),
        Place(&F::RetourneNombrePresetSequencer), Place(&F::RetourneUsineSequencerCourant),
        Place(&F::RetournePresetSequencerCourant), Place(&F::ChangeNomPresetSequencer),
        Place(&F::NouveauPresetSequencer), Place(&F::EcriturePresetSequencer), Place(&F::ChangePresetSequencer),
        Place(&F::EffacePresetSequencer), Place(&F::RandomPresetSequencer), Place(&F::EffaceAllSeq)};
    ASSERT_EQ(sizeof places / sizeof places[0], 86u);
    for (std::size_t i = 0; i < 86; ++i) {
        EXPECT_EQ(places[i], static_cast<std::ptrdiff_t>(i) + 2) << "operation " << i + 1;
    }
    // The interfaces carry no data: a pointer to the table only.
    EXPECT_EQ(sizeof(CFonctionsVST), sizeof(void*));
    EXPECT_EQ(sizeof(CViv3Fonctions), sizeof(void*));
}

// The wheel step follows option 180 compared exactly with 0 and 1; the dual
// knob mode and every LED are 0, and setting a LED changes nothing.
TEST(Viv3Fonctions, MoletteDualKnobEtLeds) {
    auto p = Instance();
    CViv3Fonctions* f = p.get();
    const struct {
        float fOption, fPas;
    } cas[] = {{0.0f, 0.01f}, {1.0f, 0.05f}, {2.0f, 0.1f}, {0.5f, 0.1f}, {0.999f, 0.1f}};
    for (const auto& c : cas) {
        f->setParameter(180, c.fOption);
        EXPECT_EQ(f->RetourneIncrementMolette(), c.fPas) << "option " << c.fOption;
    }
    EXPECT_EQ(f->RetourneModeDualKnob(), 0);
    for (int i : {-1, 0, 1, 7, 1000}) {
        f->SetEtatLed(i, 1.0f);
        EXPECT_EQ(f->GetEtatLed(i), 0.0f) << i;
    }
}

// The parameter under the mouse is -1 until the first report, the reported
// tag for a host parameter, and -1 again for a tag above 151 (the page
// selector 166).
TEST(Viv3Fonctions, ParametreSousLaSouris) {
    auto p = Instance();
    CViv3Fonctions* f = p.get();
    EXPECT_EQ(f->RetourneIndexEnCours(), -1);
    f->IndiqueBoutons(0x02, 64);
    EXPECT_EQ(f->RetourneIndexEnCours(), 64);
    f->IndiqueBoutons(0x02, 166);
    EXPECT_EQ(f->RetourneIndexEnCours(), -1);
    f->IndiqueBoutons(0x00, 151);
    EXPECT_EQ(f->RetourneIndexEnCours(), 151);
    f->IndiqueBoutons(0x00, 152);
    EXPECT_EQ(f->RetourneIndexEnCours(), -1);
}

// 2 inputs and 2 outputs from construction; every block sets the inputs to
// 0 and the outputs to the buffers it was given.
TEST(Viv3Fonctions, VoiesAvantEtApresUnBloc) {
    auto p = Instance();
    CViv3Fonctions* f = p.get();
    EXPECT_EQ(f->GetNbrVoiesEntreeSortie(0), 2);
    EXPECT_EQ(f->GetNbrVoiesEntreeSortie(1), 2);
    std::vector<float> g(256), d(256);
    float* une[2] = {g.data(), nullptr};
    p->processReplacing(nullptr, une, 256);
    EXPECT_EQ(f->GetNbrVoiesEntreeSortie(0), 0);
    EXPECT_EQ(f->GetNbrVoiesEntreeSortie(1), 1);
    EXPECT_EQ(f->GetNbrVoiesEntreeSortie(-3), 1) << "any direction but 0 is the outputs";
    float* deux[2] = {g.data(), d.data()};
    p->processReplacing(nullptr, deux, 256);
    EXPECT_EQ(f->GetNbrVoiesEntreeSortie(1), 2);
}

// The edit gestures and the window size go to the host as requests 43, 44
// and 15 (width as index, height as value) and answer the host's answer;
// without a host callback they answer false.
TEST(Viv3Fonctions, GestesEtTailleDeFenetreVersLHote) {
    for (const VstIntPtr lReponse : {VstIntPtr{1}, VstIntPtr{0}, VstIntPtr{-7}}) {
        auto p = Instance(HoteEnregistreur);
        CViv3Fonctions* f = p.get();
        gRequetes.clear();
        gReponseHote = lReponse;
        const bool bAttendu = lReponse != 0;
        EXPECT_EQ(f->beginEdit(12), bAttendu);
        EXPECT_EQ(f->endEdit(12), bAttendu);
        EXPECT_EQ(f->sizeWindow(830, 620), bAttendu);
        ASSERT_EQ(gRequetes.size(), 3u);
        EXPECT_EQ(gRequetes[0].iOpcode, 43);
        EXPECT_EQ(gRequetes[0].iIndex, 12);
        EXPECT_EQ(gRequetes[1].iOpcode, 44);
        EXPECT_EQ(gRequetes[1].iIndex, 12);
        EXPECT_EQ(gRequetes[2].iOpcode, 15);
        EXPECT_EQ(gRequetes[2].iIndex, 830);
        EXPECT_EQ(gRequetes[2].lValeur, 620);
        gReponseHote = 1;
    }
    auto p = Instance();
    CViv3Fonctions* f = p.get();
    EXPECT_FALSE(f->beginEdit(3));
    EXPECT_FALSE(f->endEdit(3));
    EXPECT_FALSE(f->sizeWindow(100, 100));
}

// The panel's direct-call state: while it is 0 the panel's plain
// setParameter marks the program and runs like the user's edit; the host's
// entry, the audio thread's MIDI changes and its re-application stay
// direct. An automated call, the end of a typed value or a stored-state load
// make the panel's plain calls direct again.
TEST(Viv3Fonctions, EtatDAppelDirectDuPanneau) {
    auto p = Instance();
    CViv3Fonctions* f = p.get();
    int& iModifie = p->Chunk()->mProgrammeA.mParametres.iModifie;
    auto marque = [&](auto&& action) {
        iModifie = 0;
        action();
        return iModifie;
    };
    EXPECT_EQ(marque([&] { f->setParameter(5, 0.3f); }), 0) << "direct by default";
    f->SetProgramEnCours(0);
    EXPECT_EQ(marque([&] { f->setParameter(5, 0.31f); }), 1) << "the panel's call as the user's";
    AEffect* a = p->getAeffect();
    EXPECT_EQ(marque([&] { a->setParameter(a, 5, 0.32f); }), 0) << "the host's entry";
    EXPECT_EQ(marque([&] {
                  VstMidiEvent m = Midi(0, 0xB0, 1, 90);  // modulation wheel
                  VstEvents ev{};
                  ev.numEvents = 1;
                  ev.events[0] = reinterpret_cast<VstEvent*>(&m);
                  p->processEvents(&ev);
              }),
              0)
        << "the audio thread's wheel";
    EXPECT_EQ(marque([&] {
                  p->SetReprogrammation(1);
                  std::vector<float> g(64), d(64);
                  float* s[2] = {g.data(), d.data()};
                  p->processReplacing(nullptr, s, 64);  // the re-application of 0..191
                  EXPECT_EQ(p->Fondu().Reprogrammation(), 0) << "carried out";
              }),
              0)
        << "the re-application";
    // The panel's own thread (this one rendered: a value it sets between
    // blocks is applied there as the host's automation is).
    EXPECT_EQ(marque([&] { std::thread([&] { f->setParameter(5, 0.33f); }).join(); }), 1) << "still 0 for the panel";

    // What sets it back.
    const struct {
        const char* sNom;
        void (*fRetour)(CViv3&);
    } retours[] = {
        {"automated", [](CViv3& v) { static_cast<CViv3Fonctions&>(v).setParameterAutomated(6, 0.5f); }},
        {"typed value", [](CViv3& v) { static_cast<CViv3Fonctions&>(v).setParameterAutomatedTexte(6, nullptr); }},
        {"stored state", [](CViv3& v) {
             void* d = nullptr;
             const VstInt32 n = v.getChunk(&d);
             std::vector<unsigned char> copie(static_cast<const unsigned char*>(d),
                                              static_cast<const unsigned char*>(d) + n);
             v.setChunk(copie.data(), n);
         }},
    };
    for (const auto& r : retours) {
        f->SetProgramEnCours(0);
        r.fRetour(*p);
        EXPECT_EQ(marque([&] { f->setParameter(5, 0.34f); }), 0) << r.sNom;
    }
}

// The library forwarders with the panel's buffers and texts: null answer
// buffers are skipped, null or overlong texts are refused or cut, and the
// answers are the libraries' own.
TEST(Viv3Fonctions, BibliothequesEtTextesDuPanneau) {
    auto p = Instance();
    CViv3Fonctions* f = p.get();
    // Matrix and sequencer catalogues.
    EXPECT_EQ(f->RetourneNombrePresetMatrice(), p->PresetsMatrice().RetourneNombrePreset());
    EXPECT_GE(f->RetourneNombrePresetMatrice(), 1);
    char sNom[64] = "x";
    EXPECT_EQ(f->RetourneNomPresetMatrice(sNom, 0), sNom);
    char sAttendu[64] = {};
    p->PresetsMatrice().RetourneNomPreset(sAttendu, 0);
    EXPECT_STREQ(sNom, sAttendu);
    EXPECT_EQ(f->RetourneNomPresetMatrice(nullptr, 0), nullptr);
    std::strcpy(sNom, "inchange");
    f->RetourneNomPresetSequencer(sNom, 100000);
    EXPECT_STREQ(sNom, "inchange") << "an entry past the count leaves the buffer";

    // The browser's texts: each non-null buffer written, null ones skipped.
    char sBas[64] = {}, sHaut[64] = {};
    f->RetourneNomPreset(sBas, nullptr, sNom, 0, 0, 0);
    char tBas[64], tHaut[64], tNom[64];
    p->Bibliotheque().RetourneNomPreset(tBas, tHaut, tNom, 0, 0, 0);
    EXPECT_STREQ(sBas, tBas);
    EXPECT_STREQ(sNom, tNom);
    f->RetourneNomPreset(nullptr, nullptr, nullptr, 0, 0, 0);
    f->RetourneNomGroupe(nullptr, sHaut, 0, 0);
    f->RetourneNomListeChamp(0, nullptr, 0);

    // The current preset's texts: null keeps the text, a long one is refused
    // whole (never cut) and keeps it too.
    const std::string sAvant = f->ChangeNomBanque(const_cast<char*>("Banque H"));
    EXPECT_EQ(sAvant, "Banque H");
    EXPECT_STREQ(f->ChangeNomBanque(nullptr), "Banque H");
    const std::string sNomAvant = f->ChangeNomPreset(const_cast<char*>("Nom H"));
    std::string sLong(5000, 'n');
    EXPECT_EQ(f->ChangeNomPreset(&sLong[0]), sNomAvant);

    // Bank files: a null or unbounded path is refused without touching a file.
    EXPECT_EQ(f->ImportBanque(nullptr), 0);
    EXPECT_EQ(f->ExportBanque(nullptr, nullptr), -1);
    std::string sTropLong(9000, 'c');
    EXPECT_EQ(f->ExportPreset(&sTropLong[0], nullptr), -1);
    // The preset at the current place exported and imported back as a new bank.
    const std::string sFichier = p.env.sRacine + "/echange.zazu";
    EXPECT_EQ(f->ExportPreset(const_cast<char*>(sFichier.c_str()), const_cast<char*>("Echange")), 1);
    EXPECT_TRUE(std::filesystem::exists(sFichier));
    const int iAvant = p->Bibliotheque().TailleCatalogue();
    EXPECT_EQ(f->ImportBanque(const_cast<char*>(sFichier.c_str())), 1);
    EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), iAvant + 1);
    // A file of two presets on a disk that fills up after k writes: the
    // import answers the presets stored when all were, else -1 (what did
    // land stays); some k stores one preset of the two.
    {
        std::string sUn;
        {
            std::FILE* e = std::fopen(sFichier.c_str(), "rb");
            ASSERT_NE(e, nullptr);
            char c[4096];
            for (std::size_t n; (n = std::fread(c, 1, sizeof c, e)) > 0;) sUn.append(c, n);
            std::fclose(e);
        }
        // The header's two lines, then the preset's blocks: the blocks twice.
        const std::size_t iBlocs = sUn.find('\n', sUn.find('\n') + 1) + 1;
        ASSERT_GT(iBlocs, 0u);
        const std::string sDeux = p.env.sRacine + "/deux.zazu";
        {
            std::FILE* e = std::fopen(sDeux.c_str(), "wb");
            ASSERT_NE(e, nullptr);
            const std::string sTout = sUn + sUn.substr(iBlocs);
            ASSERT_EQ(std::fwrite(sTout.data(), 1, sTout.size(), e), sTout.size());
            std::fclose(e);
        }
        bool bPartiel = false;
        for (int k = 1; k < 40; ++k) {
            const int iAvantImport = p->Bibliotheque().TailleCatalogue();
            CEcritureSure::FixePlein(k);
            const int r = f->ImportBanque(const_cast<char*>(sDeux.c_str()));
            CEcritureSure::FixePlein(0);
            const int iNouveaux = p->Bibliotheque().TailleCatalogue() - iAvantImport;
            EXPECT_EQ(r, iNouveaux == 2 ? 2 : -1) << "full after " << k << " writes";
            bPartiel = bPartiel || iNouveaux == 1;
            if (iNouveaux == 2) break;
        }
        EXPECT_TRUE(bPartiel);
    }
    // A preset of the bank whose value file went after the listing (another
    // instance deleted it) is left out of the export: -1 for the editor.
    {
        const std::string sBanque = p.env.sRacine + "/banque.zazu";
        char* c = const_cast<char*>(sBanque.c_str());
        EXPECT_GT(f->ExportBanque(c, const_cast<char*>("Echange")), 0);
        const std::string sValeurs = p->Bibliotheque().CheminPreset(p->Bibliotheque().NumeroIdentifie(), ".prt");
        const std::string sGarde = p.env.sRacine + "/garde.prt";
        std::filesystem::rename(sValeurs, sGarde);
        EXPECT_EQ(f->ExportBanque(c, const_cast<char*>("Echange")), -1);
        std::filesystem::rename(sGarde, sValeurs);
        EXPECT_GT(f->ExportBanque(c, const_cast<char*>("Echange")), 0);
    }
    // The panel's exports onto a symbolic link: through a link to a file
    // (the file replaced, the link kept); a link that names no file
    // refused, the message naming the link, nothing made where it points.
    {
        const std::string d = p.env.sRacine + "/liens/";
        std::filesystem::create_directories(d + "vrais");
        EcritFichier(d + "vrais/banque.zazu", "old");
        std::filesystem::create_symlink("vrais/banque.zazu", d + "banque.zazu");
        std::filesystem::create_symlink("vrais/absente.zazu", d + "pendant.zazu");
        for (const bool bUn : {false, true}) {
            std::string sLien = d + "banque.zazu", sPendant = d + "pendant.zazu";
            auto exporte = [&](std::string& s) {
                return bUn ? f->ExportPreset(s.data(), const_cast<char*>("Echange"))
                           : f->ExportBanque(s.data(), const_cast<char*>("Echange"));
            };
            EcritFichier(d + "vrais/banque.zazu", "old");
            EXPECT_GT(exporte(sLien), 0) << bUn;
            EXPECT_TRUE(std::filesystem::is_symlink(sLien));
            EXPECT_EQ(LitFichier(d + "vrais/banque.zazu").rfind("!TYPE_EXPORT#", 0), 0u) << bUn;
            EXPECT_EQ(exporte(sPendant), -1) << bUn;
            char sMessage[512] = {};
            p->RetourneEchec(sMessage, sizeof sMessage);
            // The message line's own form: why, what failed, the file's name.
            EXPECT_EQ(std::string(sMessage), std::string("A symbolic link that names no file, refused: ") +
                                                 (bUn ? "Preset" : "Bank") + " export failed (pendant.zazu)");
            EXPECT_TRUE(std::filesystem::is_symlink(sPendant));
            EXPECT_EQ(Contenu(d + "vrais"), std::vector<std::string>{"banque.zazu"});
        }
    }

    EXPECT_EQ(std::string(f->GetPtInstall()), p->Bibliotheque().GetPtInstall());
    EXPECT_EQ(std::string(f->GetPtInstall()), p.env.Usine());
    const int iUsine = f->RetourneUseFactory();
    f->ChangementUsine();
    EXPECT_EQ(f->RetourneUseFactory(), 1 - iUsine);
}
