// MIDI control changes on the plug-in object: the controller map file,
// learned controllers applied before each piece (unsmoothed first value,
// glide times at every rate and piece length), MIDI learn, unbinding, the
// sustain pedal, the panel's buttons and the on-screen keyboard's lights.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

std::vector<int> gAutomates;

VstIntPtr HoteEnregistreur(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
    if (opcode == audioMasterAutomate) gAutomates.push_back(index);
    return 0;
}

CInstanceEssai Instance(audioMasterCallback h = nullptr) { return InstancePrete(h); }

// Control changes on channel 1, all at offset 0 of the next block.
void Controles(CViv3& p, std::initializer_list<std::pair<int, int>> l) {
    std::vector<VstMidiEvent> e;
    for (const auto& c : l) e.push_back(Midi(0, 0xB0, c.first, c.second));
    VstEventsN<16> liste{};
    liste.numEvents = static_cast<VstInt32>(e.size());
    for (std::size_t k = 0; k < e.size(); ++k) liste.events[k] = reinterpret_cast<VstEvent*>(&e[k]);
    p.processEvents(liste.Liste());
}

// One host block of n samples (one piece when n is at most a frame).
void Bloc(CViv3& p, int n) {
    std::vector<float> g(static_cast<std::size_t>(n)), d(static_cast<std::size_t>(n));
    float* s[2] = {g.data(), d.data()};
    p.processReplacing(nullptr, s, n);
}

constexpr float kPas = 1.0f / 127.0f;

}  // namespace

// A map file line binds the parameter; one control change sets it at the
// next piece to value / 127 without smoothing, as the user's edit (the
// program is marked modified) that the host is not told of.
TEST(Viv3Controleurs, LigneDuFichierEtPremiereValeurSansLissage) {
    gAutomates.clear();
    CInstanceEssai::stReglages r;
    r.bTic = true;
    r.hote = HoteEnregistreur;
    CInstanceEssai p(r);
    const std::string u = p.env.Utilisateur();
    p.Ferme();
    EcritFichier(u + "ControlMIDI", "PARAM14#20#\n");
    p.Demarre(r);
    ASSERT_EQ(p->GetControlMidi(14), 20);
    EXPECT_EQ(p->ParametreControle(20, 0), 14);
    p->setParameter(14, 0.25f);
    p->Chunk()->mProgrammeA.mParametres.iModifie = 0;
    gAutomates.clear();
    Controles(*p, {{20, 127}});
    EXPECT_EQ(p->getParameter(14), 0.25f) << "nothing before the next piece";
    Bloc(*p, 44);
    EXPECT_EQ(p->getParameter(14), 1.0f);
    EXPECT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 1);
    EXPECT_TRUE(gAutomates.empty()) << "the host is not told";
    EXPECT_EQ(p->Controleurs().NombreLissage(), 0) << "the entry is freed at its value";
    // A controller bound to nothing changes nothing.
    Controles(*p, {{21, 0}});
    Bloc(*p, 44);
    EXPECT_EQ(p->getParameter(14), 1.0f);
}

// Glide times at 44.1, 48 and 96 kHz, with pieces of a whole frame and of a
// quarter frame: a step from 0 to 1 follows 1 - exp(-t / 1 ms) while more
// than 0.2 away and passes 63 % of the step at 1 ms; a step of 0.1 follows
// exp(-t / 8 ms), passes 63 % at 8 ms and takes its target exactly once
// within 0.01.
TEST(Viv3Controleurs, TempsDeGlissementATouteFrequenceEtLongueur) {
    auto p = Instance();
    p->SetControlMidi(14, 20);
    const double kSeuil = 1.0 - std::exp(-1.0);
    for (float f : {44100.0f, 48000.0f, 96000.0f})
        for (int L : {44, 11}) {
            SCOPED_TRACE(testing::Message() << f << " Hz, pieces of " << L);
            p->setSampleRate(f);
            const double dt = L / static_cast<double>(f);
            struct stMarche {
                int iDepart, iArrivee;
                double tau;
            } const marches[] = {{0, 127, 0.001}, {51, 64, 0.008}};
            for (const stMarche& m : marches) {
                const double a = m.iDepart * static_cast<double>(kPas), b = m.iArrivee * static_cast<double>(kPas);
                Controles(*p, {{20, m.iDepart}, {20, m.iArrivee}});
                double t = 0.0, vAvant = a, tFranchi = -1.0, tArrivee = -1.0;
                for (int k = 0; k < 2000 && tArrivee < 0.0; ++k) {
                    Bloc(*p, L);
                    t += dt;
                    const double v = p->getParameter(14);
                    const double reste = std::fabs(b - vAvant);
                    const double tauStep = reste > 0.2 ? 0.001 : 0.008;
                    // Each step removes 1 - exp(-dt / tau) of what is left.
                    const double attendu = b - (b - vAvant) * std::exp(-dt / tauStep);
                    if (std::fabs(b - attendu) >= 0.01) {
                        EXPECT_NEAR(v, attendu, 2e-5) << "t = " << t;
                    }
                    if (tFranchi < 0.0 && (v - a) / (b - a) >= kSeuil - 1e-6) tFranchi = t;
                    if (v == static_cast<double>(static_cast<float>(b))) tArrivee = t;
                    vAvant = v;
                }
                ASSERT_GT(tFranchi, 0.0);
                // The 63 % point lies within the piece that crossed it.
                EXPECT_LE(tFranchi - dt, m.tau * (1.0 + 1e-4));
                EXPECT_GE(tFranchi, m.tau * (1.0 - 1e-4));
                ASSERT_GT(tArrivee, 0.0) << "the target is taken exactly";
                if (m.tau == 0.008) {
                    // The step of 0.1 is within 0.01 after 8 ms x ln(step / 0.01).
                    const double tSnap = m.tau * std::log((b - a) / 0.01);
                    EXPECT_NEAR(tArrivee, tSnap, dt + 1e-6);
                }
                EXPECT_EQ(p->Controleurs().NombreLissage(), 0);
            }
        }
}

// Learning two parameters, then moving controller 20: both are bound, the
// learn button shows 0 and the MIDI page the controller, and the same move
// drives both. Learn requested for 16 parameters binds the first 15.
TEST(Viv3Controleurs, ApprentissageDeuxParametresPuisSeize) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->SetParametreMidi(5);
    p->ApprentissageControlMIDI(5);
    p->ApprentissageControlMIDI(9);
    Controles(*p, {{20, 64}});
    EXPECT_EQ(p->GetControlMidi(5), 20);
    EXPECT_EQ(p->GetControlMidi(9), 20);
    EXPECT_EQ(e.Controle(278), std::vector<float>{0.0f});
    EXPECT_EQ(e.Controle(277), std::vector<float>{20.0f});
    Bloc(*p, 44);
    EXPECT_FLOAT_EQ(p->getParameter(5), 64 * kPas);
    EXPECT_FLOAT_EQ(p->getParameter(9), 64 * kPas);
    // The next control change binds nothing more.
    Controles(*p, {{21, 1}});
    EXPECT_EQ(p->GetControlMidi(5), 20);

    for (int i = 30; i < 46; ++i) p->ApprentissageControlMIDI(i);
    Controles(*p, {{22, 1}});
    for (int i = 30; i < 45; ++i) EXPECT_EQ(p->GetControlMidi(i), 22) << i;
    EXPECT_EQ(p->GetControlMidi(45), -1) << "the 16th waits in no list";
    // Stopping learn empties the list; parameters above 151 never wait.
    p->ApprentissageControlMIDI(50);
    p->ArretApprentissageControlMIDI();
    p->ApprentissageControlMIDI(152);
    Controles(*p, {{23, 1}});
    EXPECT_EQ(p->GetControlMidi(50), -1);
    EXPECT_EQ(p->Controleurs().ParametreControle(23, 0), -1);
    // Bank select and the pedal never take a pending learn.
    p->ApprentissageControlMIDI(60);
    Controles(*p, {{0, 0}, {64, 0}});
    EXPECT_EQ(p->GetControlMidi(60), -1);
    Controles(*p, {{24, 0}});
    EXPECT_EQ(p->GetControlMidi(60), 24);
}

// Unbinding one of two parameters of controller 7 stops the glide of the
// other one too; the next value of controller 7 starts a new entry, applied
// at once.
TEST(Viv3Controleurs, DeliaisonArreteLeGlissementDesAutres) {
    auto p = Instance();
    p->SetControlMidi(5, 7);
    p->SetControlMidi(9, 7);
    Controles(*p, {{7, 0}, {7, 127}});
    Bloc(*p, 44);
    const float v9 = p->getParameter(9);
    ASSERT_GT(v9, 0.1f);
    ASSERT_LT(v9, 0.9f);
    p->SetControlMidi(5, -1);
    EXPECT_EQ(p->GetControlMidi(9), 7) << "the other stays bound";
    for (int k = 0; k < 10; ++k) Bloc(*p, 44);
    EXPECT_EQ(p->getParameter(9), v9) << "its glide stopped";
    EXPECT_EQ(p->Controleurs().NombreLissage(), 0);
    Controles(*p, {{7, 127}});
    Bloc(*p, 44);
    EXPECT_EQ(p->getParameter(9), 1.0f);
    EXPECT_NE(p->getParameter(5), 1.0f);
}

// The sustain pedal: 64 and above switch the keyboard's foot switch on and
// show keyboard hold on; 63 switch it off; the stored keyboard hold stays.
TEST(Viv3Controleurs, PedaleDeSustain) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->setParameter(151, 0.0f);
    e.Efface();
    stEchangeAudio* s = p->Moteur().RechercheStructureEchange(46, 0);
    ASSERT_NE(s, nullptr);
    struct {
        int v;
        float attendu;
    } const cas[] = {{64, 1.0f}, {63, 0.0f}, {127, 1.0f}, {0, 0.0f}};
    for (const auto& c : cas) {
        Controles(*p, {{64, c.v}});
        Bloc(*p, 88);
        EXPECT_EQ(s->pBuffer[0], c.attendu) << c.v;
        EXPECT_EQ(e.Controle(151).back(), c.attendu) << c.v;
        EXPECT_EQ(p->getParameter(151), 0.0f) << "stored value unchanged";
    }
    EXPECT_EQ(e.Controle(151).size(), 4u);
    p->Moteur().LibereStructureEchangeSortie(46, 0);
}

// The panel's buttons: modifier states taken while a button is down and
// cleared when none is; the learn combination opens the MIDI page for the
// control and shows its controller and the learn button.
TEST(Viv3Controleurs, BoutonsDuPanneau) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        int iBoutons, iTag;
        int iDroitShift, iOptionControl, iSouris;
    } const cas[] = {
        {0x02 | 0x10, 5, 0x10, 0, 5},          // left with Shift
        {0x02 | 0x40, 6, 0x10, 0x40, 6},       // states kept while set
        {0x00, 7, 0, 0, 7},                    // no button: both cleared
        {0x08 | 0x80, 160, 0x08, 0x80, -1},    // right with Control over a command
        {0x00, 20, 0, 0, 20},
    };
    for (const auto& c : cas) {
        p->IndiqueBoutons(c.iBoutons, c.iTag);
        EXPECT_EQ(p->EtatDroitOuShift(), c.iDroitShift) << c.iBoutons;
        EXPECT_EQ(p->EtatOptionOuControl(), c.iOptionControl) << c.iBoutons;
        EXPECT_EQ(p->RetourneIndexEnCours(), c.iSouris) << c.iBoutons;
    }
    EXPECT_EQ(e.Nombre("FenetreMIDI"), 0);
    p->SetControlMidi(12, 33);
    p->IndiqueBoutons(0x02 | 0x10 | 0x80 | 0x20, 12);
    EXPECT_EQ(p->EtatDroitOuShift(), 0);
    EXPECT_EQ(p->EtatOptionOuControl(), 0);
    EXPECT_EQ(p->ParametreMidi(), 12);
    const auto f = e.Appels("FenetreMIDI");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].a, 12);
    EXPECT_EQ(f[0].b, 1);
    EXPECT_EQ(e.Controle(277), std::vector<float>{33.0f});
    EXPECT_EQ(e.Controle(278).size(), 1u);
    EXPECT_EQ(p->RetourneIndexEnCours(), 20) << "the combination leaves the mouse's parameter";
}

// Notes from the on-screen keyboard reach the engine's queue and light
// their key; a note-off releases it unless keyboard hold is on.
TEST(Viv3Controleurs, ClavierALEcranEtMaintien) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->setParameter(151, 0.0f);
    e.Efface();
    const int iAvant = p->Moteur().GetNbNotesEnAttente();
    p->TraitEvenement(60, 100, 0, 0);
    p->TraitEvenement(60, 0, 0, 0);
    EXPECT_EQ(p->Moteur().GetNbNotesEnAttente(), iAvant + 2);
    auto c = e.Appels("Clavier");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].a, 60);
    EXPECT_EQ(c[0].v, 1.0f);
    EXPECT_EQ(c[0].b, 253);
    EXPECT_EQ(c[1].a, 60);
    EXPECT_EQ(c[1].v, 0.0f);
    p->setParameter(151, 1.0f);
    e.Efface();
    p->TraitEvenement(62, 90, 0, 0);
    p->TraitEvenement(62, 0, 0, 0);
    c = e.Appels("Clavier");
    ASSERT_EQ(c.size(), 1u) << "held: the release leaves the key lit";
    EXPECT_EQ(c[0].a, 62);
    EXPECT_EQ(c[0].v, 1.0f);
    // MIDI notes through the queue light the keys too.
    e.Efface();
    VstMidiEvent n = Midi(0, 0x90, 64, 100);
    VstEventsN<1> l{};
    l.numEvents = 1;
    l.events[0] = reinterpret_cast<VstEvent*>(&n);
    p->processEvents(l.Liste());
    Bloc(*p, 44);
    ASSERT_EQ(e.Appels("Clavier").size(), 1u);
    EXPECT_EQ(e.Appels("Clavier")[0].a, 64);
}

// A state loaded while a learned controller glides: the loaded value holds
// from the re-application on, the glide does not carry on over it; a move
// of the controller afterwards glides again.
TEST(Viv3Controleurs, EtatChargeArreteLeGlissement) {
    auto p = Instance();
    p->resume();
    p->SetControlMidi(9, 7);
    void* pDonnees = nullptr;
    const VstInt32 n = p->getChunk(&pDonnees, false);
    std::vector<unsigned char> etat(static_cast<const unsigned char*>(pDonnees),
                                    static_cast<const unsigned char*>(pDonnees) + n);
    const float fCharge = p->getParameter(9);
    Controles(*p, {{7, 0}, {7, 127}});
    Bloc(*p, 44);
    ASSERT_GT(p->Controleurs().NombreLissage(), 0) << "gliding";
    p->setChunk(etat.data(), n, false);
    for (int k = 0; k < 20; ++k) Bloc(*p, 44);
    EXPECT_EQ(p->getParameter(9), fCharge);
    EXPECT_EQ(p->Controleurs().NombreLissage(), 0);
    Controles(*p, {{7, 127}});
    Bloc(*p, 44);
    EXPECT_EQ(p->getParameter(9), 1.0f);
}
