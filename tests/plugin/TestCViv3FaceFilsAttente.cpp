// What never waits for another thread's edit: the host is told its
// display changed once an edit of the stored state is over; the blocks a
// host hands while the engine is another thread's come out silent and their
// events play at the next block; host values neither wait for the panel's
// disk work nor for a turn of the face (FaceFilsEssai.h).

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FaceFilsEssai.h"
#include "LoquetEssai.h"
#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "plugin/RequeteTenues.h"
#include "presets/CEcritureSure.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace face_fils_essai;

namespace {

// The host's display calls, and how many came while the calling thread held
// a lock or a turn of the plug-in's (a host may answer the call by reading
// the plug-in back at once, or only between its blocks).
CViv3* pHoteAffichage = nullptr;
int iAffichages = 0, iAffichagesSousEdition = 0;
VstIntPtr HoteAffichage(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterUpdateDisplay && pHoteAffichage != nullptr) {
        ++iAffichages;
        if (pHoteAffichage->vendorSpecific(kCodeVendeurCompte, kCodeTenues, nullptr, 0.0f) != 0)
            ++iAffichagesSousEdition;
    }
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A panel double that holds the first call it gets on a thread that owns
// the engine while processing is suspended (the re-application of an edit
// applied while suspended tells the panel every value): the application
// stays open until the test lets it go.
class CEditeurRetenant : public CEditeurEnregistreur {
public:
    CEditeurRetenant(const CAccesMoteur& acces, CLoquet& loquet) : mAcces(acces), mLoquet(loquet) {}
    void MiseAjourComposantGraphique(int t, float v) override {
        if (bArme.load(std::memory_order_acquire) && mAcces.PossedeMoteur() && bArme.exchange(false))
            mLoquet.Dedans();
        CEditeurEnregistreur::MiseAjourComposantGraphique(t, v);
    }
    std::atomic<bool> bArme{false};

private:
    const CAccesMoteur& mAcces;
    CLoquet& mLoquet;
};

stCompteNotesMidi CompteNotes(CViv3& p) {
    stCompteNotesMidi c;
    EXPECT_EQ(p.vendorSpecific(kCodeVendeurCompte, kCodeCompteNotes, &c, 0.0f), 1);
    return c;
}

}  // namespace

// A preset stored from the panel and a state loaded by the host tell the
// host its display changed, once their edit of the stored state is over.
TEST(Viv3Face, AffichageAnnonceApresLEdition) {
    CInstanceEssai p = InstancePrete(HoteAffichage);
    pHoteAffichage = p.get();
    struct {
        const char* sNom;
        std::function<void(CViv3&)> action;
    } const cas[] = {
        {"new preset", [](CViv3& v) { v.NouveauPreset(0); }},
        {"state load",
         [](CViv3& v) {
             void* pDonnees = nullptr;
             const VstInt32 n = v.getChunk(&pDonnees, false);
             std::vector<unsigned char> etat(static_cast<const unsigned char*>(pDonnees),
                                             static_cast<const unsigned char*>(pDonnees) + n);
             v.setChunk(etat.data(), n, false);
         }},
    };
    for (const auto& c : cas) {
        iAffichages = iAffichagesSousEdition = 0;
        c.action(*p);
        EXPECT_GE(iAffichages, 1) << c.sNom;
        EXPECT_EQ(iAffichagesSousEdition, 0) << c.sNom;
    }
    pHoteAffichage = nullptr;
}

// The blocks a host hands while the engine is another thread's come out
// silent, and their events are kept: a host that calls process without
// its resume while another thread's setChunk applies the state (held open
// by the panel), and a host that sends events during a rate change. Once
// the engine is free, the next block plays every note-on and note-off sent,
// in the order sent, and the note count drops none.
TEST(Viv3FaceFils, EvenementsDesBlocsRefusesJouesAuBlocSuivant) {
    struct stCas {
        const char* sNom;
        // Run on another thread: keeps the engine from the audio thread
        // until the latch is let go.
        std::function<void(CViv3&, CEditeurRetenant&, CLoquet&, const std::vector<unsigned char>&)> tient;
        // The host's calls counted as refused (a rate change's are not).
        unsigned uRefuses;
    };
    const stCas tCas[] = {
        {"setChunk applied while suspended",
         [](CViv3& p, CEditeurRetenant& e, CLoquet&, const std::vector<unsigned char>& etat) {
             std::vector<unsigned char> c = etat;
             e.bArme.store(true);
             p.setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
         },
         4},
        {"rate change",
         [](CViv3& p, CEditeurRetenant&, CLoquet& l, const std::vector<unsigned char>&) {
             CAccesMoteur::CChangementFreq changement(p.Acces());
             l.Dedans();
         },
         0},
    };
    for (const stCas& c : tCas) {
        CInstanceEssai p;
        CLoquet loquet;
        CEditeurRetenant e(p->Acces(), loquet);
        p->AttacheEditeur(&e);
        p->resume();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        p->processReplacing(nullptr, s, kBloc);
        void* pDonnees = nullptr;
        const VstInt32 nEtat = p->getChunk(&pDonnees, false);
        const std::vector<unsigned char> etat(static_cast<unsigned char*>(pDonnees),
                                              static_cast<unsigned char*>(pDonnees) + nEtat);
        p->suspend();
        const stCompteNotesMidi avant = CompteNotes(*p);
        const unsigned iRefusesAvant = p->Acces().BlocsRefuses();
        std::thread fil([&] { c.tient(*p, e, loquet, etat); });
        loquet.AttendsDedans();
        e.Efface();
        // The host's calls, without its resume: two blocks, events in both.
        EnvoieEvenements(*p, {Midi(0, 0x90, 60, 100), Midi(10, 0x90, 64, 100), Midi(20, 0x80, 60, 0)});
        std::fill(g.begin(), g.end(), 1.0f);
        p->processReplacing(nullptr, s, kBloc);
        EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float x) { return x == 0.0f; })) << c.sNom << ": silent";
        EnvoieEvenements(*p, {Midi(5, 0x91, 67, 90), Midi(30, 0x80, 64, 0)});
        p->processReplacing(nullptr, s, kBloc);
        EXPECT_EQ(p->Acces().BlocsRefuses() - iRefusesAvant, c.uRefuses) << c.sNom;
        EXPECT_EQ(e.Nombre("Clavier"), 0) << c.sNom << ": nothing played while the engine is taken";
        loquet.Libere();
        fil.join();
        e.Efface();
        // The next block plays them all, in order.
        EnvoieEvenements(*p, {Midi(40, 0x81, 67, 0)});
        p->processReplacing(nullptr, s, kBloc);
        std::vector<std::pair<int, int>> joues;
        for (const CEditeurEnregistreur::stAppel& x : e.Appels("Clavier"))
            if (x.a >= 0) joues.push_back({x.a, static_cast<int>(x.v)});
        const std::vector<std::pair<int, int>> attendus = {{60, 1}, {64, 1}, {60, 0}, {67, 1}, {64, 0}, {67, 0}};
        EXPECT_EQ(joues, attendus) << c.sNom;
        const stCompteNotesMidi apres = CompteNotes(*p);
        EXPECT_EQ(apres.uJouees - avant.uJouees, 3u) << c.sNom;
        EXPECT_EQ(apres.uPerdues - avant.uPerdues, 0u) << c.sNom;
        p->AttacheEditeur(nullptr);
    }
}

namespace {

// A writer held inside its first file: the pause hook says it is inside,
// then waits to be let go.
}  // namespace

// Host automation on the thread that renders, between two blocks, while the
// panel's thread is inside each of its disk operations (held in its first
// file by a hook): every setParameter and getParameter returns without
// waiting for it, the value plays from the next block, and a block renders.
// The writer holds no lock the other threads edit under: a host's thread
// reads and sets values meanwhile too.
TEST(Viv3FaceFils, UneValeurDuFilAudioNAttendPasLesEcritures) {
    struct stOperation {
        const char* sNom;
        std::function<void(CViv3&, const std::string&)> f;
        std::function<void(CViv3&)> fAvant = {};
    };
    const stOperation tOperations[] = {
        {"save",
         [](CViv3& p, const std::string&) {
             p.setParameterAutomated(SAUVEGARDE, 1.0f);
             p.setParameterAutomated(SAUVEGARDE, 0.0f);
         },
         [](CViv3& p) { p.NouveauPreset(0); }},
        {"new preset", [](CViv3& p, const std::string&) { p.NouveauPreset(0); }},
        {"new matrix preset", [](CViv3& p, const std::string&) { p.NouveauPresetMatrice(0); }},
        {"new sequencer preset", [](CViv3& p, const std::string&) { p.NouveauPresetSequencer(0); }},
        {"default settings", [](CViv3& p, const std::string&) { p.EcritureFichierDefaut(); }},
        {"options", [](CViv3& p, const std::string&) { p.EcritureOptions(); }},
        {"bank export",
         [](CViv3& p, const std::string& d) {
             std::string s = d + "/banque.zazu", b = "VORA-lab";
             p.ExportBanque(s.data(), b.data());
         }},
    };
    int k = 0;
    for (const stOperation& o : tOperations) {
        SCOPED_TRACE(o.sNom);
        CInstanceEssai p = InstancePrete();
        if (o.fAvant) o.fAvant(*p);
        p->resume();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        p->processReplacing(nullptr, s, kBloc);
        stPauseEcriture pause;
        CEcritureSure::FixePause(&stPauseEcriture::Pause, &pause);
        std::atomic<bool> bFini{false};
        const std::string sDossier = p.env.Utilisateur();
        std::thread panneau([&] {
            o.f(*p, sDossier);
            bFini.store(true, std::memory_order_release);
        });
        while (!pause.bPrise.load(std::memory_order_acquire) && !bFini.load(std::memory_order_acquire))
            std::this_thread::yield();
        ASSERT_TRUE(pause.bPrise.load()) << "the operation wrote no file";
        pause.loquet.AttendsDedans();
        // The writer is held inside its file: the rendering thread's calls.
        const float v = 0.25f + 0.05f * static_cast<float>(k++);
        p->setParameter(0, v);
        EXPECT_EQ(p->getParameter(0), v);
        p->processReplacing(nullptr, s, kBloc);
        // A host's other thread: a value read and one set, through the face.
        std::thread([&] {
            EXPECT_EQ(p->getParameter(0), v);
            p->setParameter(1, 0.5f);
        }).join();
        EXPECT_FALSE(bFini.load()) << "the writer was still held";
        pause.loquet.Libere();
        panneau.join();
        CEcritureSure::FixePause(nullptr, nullptr);
        p->processReplacing(nullptr, s, kBloc);
        EXPECT_EQ(p->getParameter(0), v) << "the value stays what plays";
    }
}

// A host's thread sets and reads values while the panel's thread holds a
// turn of the face across blocks: every call returns at once (the host's
// thread is joined while the turn is held: a call that waited for the lock
// would never end), a value set reads back at once, one not set reads as
// the face showed it, and the values go through the dispatch when the turn
// ends, after the panel's edit made in it, in the order they were set. The
// sound, and every host value afterwards, equal those of the same calls
// made with the face free at the same block. Processing running, and
// suspended around the hold (the turn's end applies them then).
TEST(Viv3FaceFils, LesValeursDUnAutreFilNAttendentPasLaFace) {
    constexpr int kBlocTenu = 6, kLongueur = 40 * kBloc;
    const std::vector<stEvenementPartition> ev = AccordA(0);
    const auto panneau = [](CViv3& v) { v.setParameter(FREQUENCE_FILTRE, 0.5f); };
    const auto hote = [](CViv3& v) {
        std::thread([&v] {
            const float fAutre = v.getParameter(LEVEL_SAW_OSCILLATEUR1);
            v.setParameter(FREQUENCE_FILTRE, 0.2f);
            EXPECT_EQ(v.getParameter(FREQUENCE_FILTRE), 0.2f);
            v.setParameter(FREQUENCE_FILTRE, 0.7f);
            v.setParameter(LEVEL_NOISE, 0.3f);
            EXPECT_EQ(v.getParameter(FREQUENCE_FILTRE), 0.7f);
            EXPECT_EQ(v.getParameter(LEVEL_NOISE), 0.3f);
            EXPECT_EQ(v.getParameter(LEVEL_SAW_OSCILLATEUR1), fAutre);
        }).join();
    };
    for (bool bSuspendu : {false, true}) {
        SCOPED_TRACE(bSuspendu ? "suspended around the hold" : "processing running");
        std::vector<float> tRendus[2], tValeurs[2];
        for (bool bTenue : {false, true}) {
            CInstanceEssai p = InstancePrete();
            p->resume();
            std::unique_ptr<CTeneurFace> pTeneur;
            stCrochetsRendu crochets;
            // Held over block kBlocTenu + 1 while processing runs; while
            // suspended, the hold, the calls and the release in one pause.
            const int kFin = bSuspendu ? kBlocTenu : kBlocTenu + 1;
            crochets.apres = [&](CViv3& v, int b) {
                if (b == kBlocTenu && bSuspendu) v.suspend();
                if (b == kBlocTenu && bTenue) {
                    pTeneur.reset(new CTeneurFace(v, [&v, &panneau] { panneau(v); }));
                    hote(v);
                }
                if (b == kFin && bTenue) pTeneur.reset();
                if (b == kFin && !bTenue) {
                    std::thread([&v, &panneau] { panneau(v); }).join();
                    hote(v);
                }
                if (b == kFin && bSuspendu) v.resume();
                return true;
            };
            tRendus[bTenue] = RenduSurInstance(*p, ev, kBloc, false, kLongueur, crochets);
            std::thread([&] {
                for (int i = 0; i < kNbParametresHote; ++i) tValeurs[bTenue].push_back(p->getParameter(i));
            }).join();
            EXPECT_EQ(tValeurs[bTenue][FREQUENCE_FILTRE], 0.7f) << (bTenue ? "held" : "free");
        }
        EXPECT_TRUE(tRendus[0] == tRendus[1]) << "the sound";
        EXPECT_TRUE(tValeurs[0] == tValeurs[1]) << "the values";
    }
}
