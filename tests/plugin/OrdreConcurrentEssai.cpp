// The race tables' shared parts (OrdreConcurrentEssai.h).

#include "OrdreConcurrentEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RenduEssai.h"
#include "dsp/modules/CLfo.h"
#include "TestCViv3Essai.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3.h"
#include "presets/CFichierInformation.h"
#include "presets/EnvironnementPresets.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"

namespace ordre_concurrent {

std::vector<unsigned char> gEtatCharge;
bool gCourse = false;
std::atomic<int> gSignalEdition{0};
bool gTempsReel = false;
std::function<std::string(const stResultat&)> gVerification;

namespace {

constexpr int kBloc = 256;
constexpr int kBlocMidi = 8;
// The host's thread meets the edit's end there.
constexpr int kBlocRencontre = kBlocMidi + kBlocsAvantRencontre;
// Every note released, then, once their release has died away, the test
// note, with nothing applied again before it.
constexpr int kBlocRelache = kBlocMidi + 150;
constexpr int kBlocNoteEssai = kBlocMidi + 332;
constexpr int kBlocsNoteEssai = 40;
// The test note's RMS as heard: within 2 % (0.17 dB).
constexpr double kToleranceRms = 0.02;

// EditionEntre: after the MIDI block, before what the host does right
// after it (fApres).
enum class eOrdre { EditionAvant, EditionApres, EditionEntre, Course };

// The test note's RMS over its blocks, the test note sent at block iDebut.
double NoteEssai(CViv3& p, int iDebut, int iBlocs) {
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    double dSomme = 0.0;
    for (int b = 0; b < iDebut + kBlocsNoteEssai && b < iBlocs; ++b) {
        if (b == iDebut) EnvoieMidi(p, {Midi(0, 0x90, 57, 100)});
        p.processReplacing(nullptr, s, kBloc);
        if (b >= iDebut)
            for (int i = 0; i < kBloc; ++i) dSomme += double(g[i]) * g[i] + double(d[i]) * d[i];
        p.TicMinuterie();
    }
    return std::sqrt(dSomme / (2.0 * kBloc * kBlocsNoteEssai));
}

// The notes the live render plays at block b (its state's own events left out).
std::vector<VstMidiEvent> NotesDuBloc(const stEvenementAudio& m, int b) {
    std::vector<VstMidiEvent> v;
    if (b == 0 && m.bNoteTenue) v.push_back(Midi(0, 0x90, 48, 100));
    if (b == kBlocMidi)
        for (const VstMidiEvent& e : m.ev)
            if ((e.midiData[0] & 0xF0) == 0x90) v.push_back(e);
    if (b == kBlocMidi + 1)
        for (const VstMidiEvent& e : m.evApres) v.push_back(e);
    if (b == kBlocRelache) v.push_back(Midi(0, 0xB0, 123 + 1, 0));
    return v;
}

// The test note on a new instance of the live one's unit (the LFO class
// generator put back to dGraineLfo, where it was when the live one was
// built), same host and folders, that loads the state before its first block
// and again in block iRedemarrage (none: -1) after its first iPosition
// samples, with the live render's notes. At the sample itself: a restart at
// the bottom of a fade falls inside a block, and a load a few samples apart
// leaves the oscillators that many samples apart from the live ones, which
// a note beating against what still sounds turns into a louder or softer
// test note.
double NoteInstanceNeuve(std::vector<unsigned char> etat, double dGraineLfo, int iRedemarrage, int iPosition,
                         const stEvenementAudio& m, float fFreqEch) {
    CLfo::sValeurAleat.Remet(dGraineLfo);
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
    const auto q = std::make_unique<CViv3>(&HoteAuNiveau, o);
    if (fFreqEch > 0.0f) q->setSampleRate(fFreqEch);
    const auto charge = [&] { q->setChunk(etat.data(), static_cast<VstInt32>(etat.size())); };
    charge();
    q->resume();
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    for (int b = 0; b < kBlocNoteEssai; ++b) {
        const std::vector<VstMidiEvent> v = NotesDuBloc(m, b);
        if (!v.empty()) EnvoieMidi(*q, v);
        if (b == iRedemarrage) {
            // The block in two calls, the state loaded between them.
            const int n = std::clamp(iPosition, 0, kBloc);
            if (n > 0) q->processReplacing(nullptr, s, n);
            charge();
            float* r[2] = {g.data() + n, d.data() + n};
            if (n < kBloc) q->processReplacing(nullptr, r, kBloc - n);
        } else {
            q->processReplacing(nullptr, s, kBloc);
        }
        q->TicMinuterie();
    }
    return NoteEssai(*q, 0, kBlocsNoteEssai);
}

// The user folder's files, each name with its bytes, in name order.
std::string Fichiers(const std::string& sDossier) {
    std::string r;
    for (const std::string& n : Contenu(sDossier)) {
        if (std::filesystem::is_directory(sDossier + n)) continue;
        r += n + '\n' + LitFichier(sDossier + n) + '\n';
    }
    return r;
}

// A result through the child's samples: the RMS, the new instance's, the name's 64 characters,
// the state's size and bytes, then the files' bytes. An edit after the
// event comes after block iBlocApres. At the instance's rate, or fFreqEch.
constexpr std::size_t kNom = 64;
// The race's skew (gTempsReel).
int gDecalageUs = 0;
// Meanwhile (a race in real time) the idle timer ticks on a thread of its
// own, as a host's event loop runs it: a fixed number of ticks, a
// millisecond apart, from the block before the event's.
constexpr int kTicsFil = 24;
stResultat Rendu(CViv3& p, const std::string& sUtilisateur, const stEvenementAudio& m, const stEdition& e, eOrdre o,
                 int iNiveau, double dGraineLfo, int iBlocApres = kBlocMidi, float fFreqEch = 0.0f) {
    const std::vector<float> v = DansUnProcessus([&] {
        gNiveauHote.store(iNiveau);
        gCourse = o == eOrdre::Course;
        gSignalEdition.store(0);
        if (fFreqEch > 0.0f) p.setSampleRate(fFreqEch);
        p.resume();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        std::atomic<int> iDepart{0};
        std::thread fil;
        // The block where the running state last started afresh (-1: before
        // the first), and the samples of it rendered before.
        int iRedemarrage = -1, iPositionRedemarrage = 0;
        unsigned uRedemarrages = p.RetourneRedemarrages();
        double dTenue = 0.0;
        using tHorloge = std::chrono::steady_clock;
        std::atomic<tHorloge::rep> iDepartEdition{0};
        if (o == eOrdre::Course)
            fil = std::thread([&] {
                while (iDepart.load(std::memory_order_acquire) == 0) std::this_thread::yield();
                const tHorloge::time_point t{tHorloge::duration{iDepartEdition.load(std::memory_order_acquire)}};
                while (tHorloge::now() < t) std::this_thread::yield();
                e.f(p);
            });
        const auto dureeBloc = std::chrono::microseconds(static_cast<long>(1e6 * kBloc / 44100.0));
        tHorloge::time_point tBloc = tHorloge::now();
        const bool bTicsFil = gTempsReel && o == eOrdre::Course;
        std::thread tics;
        for (int b = 0; b < kBlocNoteEssai; ++b) {
            if (gTempsReel && b >= kBlocMidi - 1 && b <= kBlocRencontre) {
                std::this_thread::sleep_until(tBloc);
                tBloc += dureeBloc;
            } else {
                tBloc = tHorloge::now() + dureeBloc;
            }
            if (bTicsFil && b == kBlocMidi - 1)
                tics = std::thread([&p] {
                    for (int k = 0; k < kTicsFil; ++k) {
                        p.TicMinuterie();
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                });
            if (b == kBlocRencontre && tics.joinable()) tics.join();
            if (b == 0 && m.bNoteTenue) EnvoieMidi(p, {Midi(0, 0x90, 48, 100)});
            if (b == kBlocMidi) {
                if (o == eOrdre::EditionAvant) e.f(p);
                if (o == eOrdre::Course) {
                    const tHorloge::time_point t0 = tHorloge::now();
                    const auto d = std::chrono::microseconds(gTempsReel ? gDecalageUs : 0);
                    iDepartEdition.store((t0 + std::max(d, decltype(d){0})).time_since_epoch().count(),
                                         std::memory_order_release);
                    iDepart.store(1, std::memory_order_release);
                    while (tHorloge::now() < t0 - std::min(d, decltype(d){0})) std::this_thread::yield();
                }
                if (m.fHote) m.fHote(p);
                EnvoieMidi(p, m.ev);
            }
            if (b == kBlocRencontre && fil.joinable()) fil.join();
            if (b == kBlocRelache) EnvoieMidi(p, {Midi(0, 0xB0, 123 + 1, 0)});
            p.processReplacing(nullptr, s, kBloc);
            if (b >= kBlocMidi && b < kBlocRelache)
                for (int i = 0; i < kBloc; ++i) dTenue += double(g[i]) * g[i] + double(d[i]) * d[i];
            if (b == kBlocMidi && o == eOrdre::EditionEntre) e.f(p);
            if (b == kBlocMidi && m.fApres) m.fApres(p);
            if (b == kBlocMidi && !m.evApres.empty()) EnvoieMidi(p, m.evApres);
            if (b == iBlocApres && o == eOrdre::EditionApres) e.f(p);
            if (p.RetourneRedemarrages() != uRedemarrages) {
                iRedemarrage = b;
                iPositionRedemarrage = p.RetournePositionRedemarrage();
            }
            uRedemarrages = p.RetourneRedemarrages();
            if (!tics.joinable()) p.TicMinuterie();
        }
        const double dRms = NoteEssai(p, 0, kBlocsNoteEssai);
        char sNom[256] = {};
        p.getProgramName(sNom);
        const std::vector<unsigned char> etat = Etat(p);
        const std::string sFichiers = Fichiers(sUtilisateur);
        std::vector<float> r;
        r.push_back(static_cast<float>(dRms));
        r.push_back(static_cast<float>(NoteInstanceNeuve(etat, dGraineLfo, iRedemarrage, iPositionRedemarrage, m, fFreqEch)));
        r.push_back(static_cast<float>(std::sqrt(dTenue / (2.0 * kBloc * (kBlocRelache - kBlocMidi)))));
        for (std::size_t i = 0; i < kNom; ++i) r.push_back(static_cast<float>(static_cast<unsigned char>(sNom[i])));
        r.push_back(static_cast<float>(etat.size()));
        for (unsigned char c : etat) r.push_back(static_cast<float>(c));
        for (unsigned char c : sFichiers) r.push_back(static_cast<float>(c));
        return r;
    });
    stResultat r;
    if (v.size() < 4 + kNom) return r;
    r.dRms = v[0];
    r.dRmsNeuve = v[1];
    r.dRmsTenue = m.bMesureTenue ? v[2] : 0.0;
    for (std::size_t i = 0; i < kNom && v[3 + i] != 0.0f; ++i) r.sNom.push_back(static_cast<char>(v[3 + i]));
    const std::size_t n = static_cast<std::size_t>(v[3 + kNom]);
    std::size_t i = 4 + kNom;
    for (; i < v.size() && r.etat.size() < n; ++i) r.etat.push_back(static_cast<unsigned char>(v[i]));
    for (; i < v.size(); ++i) r.sFichiers.push_back(static_cast<char>(static_cast<unsigned char>(v[i])));
    return r;
}

// The user folder put back as it was before a render (a Save in one
// render's process must not be found by the next one).
void Restaure(const std::string& sDossier, const std::string& sCopie) {
    std::filesystem::remove_all(sDossier);
    std::filesystem::copy(sCopie, sDossier, std::filesystem::copy_options::recursive);
}

// The first byte where two states differ (their size when none does).
std::size_t PremierEcart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// Eight bytes of a state from i, in hexadecimal.
std::string Octets(const std::vector<unsigned char>& e, std::size_t i) {
    std::string s;
    char t[4];
    for (std::size_t k = i; k < i + 8 && k < e.size(); ++k) {
        std::snprintf(t, sizeof t, "%02x", e[k]);
        s += t;
    }
    return s;
}

bool ProcheRms(double a, double b) { return std::fabs(a - b) <= kToleranceRms * std::max(a, 1e-6); }

bool Egal(const stResultat& a, const stResultat& b) {
    return a.sNom == b.sNom && a.etat == b.etat && a.sFichiers == b.sFichiers && ProcheRms(a.dRms, b.dRms) &&
           ProcheRms(a.dRmsTenue, b.dRmsTenue);
}

}  // namespace

std::vector<unsigned char> Etat(CViv3& p) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(o, o + n);
}

// A pin of matrix iMatrice clicked (on or off).
void BasculePin(CViv3& p, int iMatrice) {
    const int n = CCommandesViv3::CellulesMatrice(iMatrice);
    std::vector<float> c(static_cast<std::size_t>(n));
    p.GetMatriceFloat(iMatrice, c.data(), n);
    c[7] = c[7] > 0.5f ? 0.0f : 1.0f;
    p.SetMatriceFloat(iMatrice, c.data(), n);
}

// The panel's Save button: pressed and released.
void Sauve(CViv3& v) {
    v.setParameterAutomated(CCommandesViv3::kSauvegarde, 1.0f);
    v.setParameterAutomated(CCommandesViv3::kSauvegarde, 0.0f);
}

int CoursesALaMain() {
    const char* s = std::getenv("VORA3_COURSES");
    const int n = s != nullptr ? std::atoi(s) : 0;
    return n > 0 ? n : kCourses;
}

void ComparaisonOrdres(CViv3& p, const std::string& sUtilisateur, const std::string& sCopie,
                       const stEvenementAudio& m, const stEdition& e, int iNiveau, double dGraineLfo,
                       int iCourses) {
    // The serial edits: the edit itself, or each serial order of its parts.
    std::vector<stEdition> series;
    if (e.tSeries.empty()) series.push_back(e);
    for (const auto& f : e.tSeries) series.push_back({e.sNom, f});
    std::vector<stResultat> avant, apres;
    for (const stEdition& s : series) {
        avant.push_back(Rendu(p, sUtilisateur, m, s, eOrdre::EditionAvant, iNiveau, dGraineLfo));
        Restaure(sUtilisateur, sCopie);
        apres.push_back(Rendu(p, sUtilisateur, m, s, eOrdre::EditionApres, iNiveau, dGraineLfo));
        Restaure(sUtilisateur, sCopie);
        ASSERT_FALSE(avant.back().etat.empty() || apres.back().etat.empty()) << e.sNom;
        if (m.fApres) {
            // The edit may fall between the change's block and what the host does after it.
            avant.push_back(Rendu(p, sUtilisateur, m, s, eOrdre::EditionEntre, iNiveau, dGraineLfo));
            Restaure(sUtilisateur, sCopie);
            apres.push_back(stResultat(apres.back()));
        }
        for (const stResultat* r : {&avant.back(), &apres.back()})
            if (gVerification) {
                EXPECT_EQ(gVerification(*r), "")
                    << "level " << iNiveau << ", " << e.sNom << (r == &avant.back() ? " before" : " after") << " a "
                    << m.sNom;
            }
        for (const stResultat* r : {&avant.back(), &apres.back()})
            EXPECT_TRUE(ProcheRms(r->dRmsNeuve, r->dRms))
                << "level " << iNiveau << ", " << e.sNom << (r == &avant.back() ? " before" : " after") << " a "
                << m.sNom << ": rms " << r->dRms << ", new instance " << r->dRmsNeuve;
    }
    // The skews, drawn the same at every run.
    std::mt19937 generateur(12345u);
    std::uniform_int_distribution<int> decalage(-200, 400);
    for (int k = 0; k < iCourses; ++k) {
        gDecalageUs = decalage(generateur);
        const stResultat c = Rendu(p, sUtilisateur, m, e, eOrdre::Course, iNiveau, dGraineLfo);
        Restaure(sUtilisateur, sCopie);
        if (gVerification) {
            EXPECT_EQ(gVerification(c), "") << "level " << iNiveau << ", " << e.sNom << " racing a " << m.sNom;
        }
        EXPECT_TRUE(ProcheRms(c.dRmsNeuve, c.dRms))
            << "level " << iNiveau << ", " << e.sNom << " racing a " << m.sNom << ": rms " << c.dRms
            << ", new instance " << c.dRmsNeuve;
        // The edit's thread may end a few blocks after the event's: an
        // edit that came after a later block is the serial order with the
        // edit there (a whole load restarts what runs free from there).
        bool bSerie = false;
        for (std::size_t v = 0; v < avant.size(); ++v) bSerie = bSerie || Egal(c, avant[v]) || Egal(c, apres[v]);
        std::string sPlusTard;
        for (const stEdition& s : series)
            for (int b = kBlocMidi + 1; !bSerie && b < kBlocRencontre; ++b) {
                const stResultat r = Rendu(p, sUtilisateur, m, s, eOrdre::EditionApres, iNiveau, dGraineLfo, b);
                Restaure(sUtilisateur, sCopie);
                bSerie = Egal(c, r);
                sPlusTard += " " + std::to_string(r.dRms);
            }
        const stResultat& a = avant[0];
        const stResultat& z = apres[0];
        EXPECT_TRUE(bSerie)
            << "level " << iNiveau << ", " << e.sNom << " racing a " << m.sNom << ": name " << c.sNom
            << " (serial " << a.sNom << " / " << z.sNom << "), state "
            << (c.etat == a.etat ? "= before" : c.etat == z.etat ? "= after" : "neither")
            << " (first byte apart " << PremierEcart(c.etat, a.etat) << " / " << PremierEcart(c.etat, z.etat)
            << ": " << Octets(c.etat, PremierEcart(c.etat, a.etat)) << " / "
            << Octets(a.etat, PremierEcart(c.etat, a.etat)) << " / " << Octets(z.etat, PremierEcart(c.etat, a.etat))
            << "), files "
            << (c.sFichiers == a.sFichiers ? "= before" : c.sFichiers == z.sFichiers ? "= after" : "neither")
            << ", rms " << c.dRms << " (serial " << a.dRms << " / " << z.dRms << ", after later blocks"
            << sPlusTard << "), held notes " << c.dRmsTenue << " (serial " << a.dRmsTenue << " / " << z.dRmsTenue
            << ")";
    }
}

void PrepareTable(CInstanceEssai& p, std::string& sUtilisateur, std::string& sCopie) {
    p->setParameterAutomated(CViv3::kParamBoutonB, 1.0f);
    p->ChangePreset(3);
    p->setParameterAutomated(CViv3::kParamBoutonA, 1.0f);
    {
        const std::vector<unsigned char> avant = Etat(*p);
        const int n = CCommandesViv3::CellulesMatrice(160);
        std::vector<float> c(static_cast<std::size_t>(n));
        p->GetMatriceFloat(160, c.data(), n);
        c[kCelluleMatrice] = c[kCelluleMatrice] > 0.5f ? 0.0f : 1.0f;
        p->SetMatriceFloat(160, c.data(), n);
        p->NouveauPresetMatrice(0);
        ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iNumPresetMatrice, kPresetMatrice);
        p->ChangePreset(5);
        gEtatCharge = Etat(*p);
        p->setChunk(const_cast<unsigned char*>(avant.data()), static_cast<VstInt32>(avant.size()));
    }
    p->ApprentissageControlMIDI(kParametreAppris);
    EnvoieMidi(*p, {Midi(0, 0xB0, kControleurAppris, 30)});
    ASSERT_EQ(p->GetControlMidi(kParametreAppris), kControleurAppris);
    // The stamps and revisions a store draws: the generator set going here,
    // so that every render's process draws the same ones.
    (void)CFichierInformation::NouvelleIdentite();
    sUtilisateur = p.env.Utilisateur();
    sCopie = p.env.sRacine + "/copie-utilisateur";
    std::filesystem::copy(sUtilisateur, sCopie, std::filesystem::copy_options::recursive);
}

stResultat RenduEditionApres(CViv3& p, const std::string& sUtilisateur, const std::string& sCopie,
                             const stEvenementAudio& m, const stEdition& e, int iNiveau, double dGraineLfo,
                             int iBlocsApres, float fFreqEch) {
    const stResultat r =
        Rendu(p, sUtilisateur, m, e, eOrdre::EditionApres, iNiveau, dGraineLfo, kBlocMidi + iBlocsApres, fFreqEch);
    Restaure(sUtilisateur, sCopie);
    return r;
}

const stEdition* Edition(const char* sNom) {
    for (const stEdition& e : tEditions)
        if (std::string(e.sNom) == sNom) return &e;
    return nullptr;
}

stDossiers CopieDossiers(CInstanceEssai& p) {
    (void)CFichierInformation::NouvelleIdentite();
    stDossiers d{p.env.Utilisateur(), p.env.sRacine + "/copie-utilisateur"};
    std::filesystem::copy(d.sUtilisateur, d.sCopie, std::filesystem::copy_options::recursive);
    return d;
}

void PresetUtilisateur(CViv3& p) {
    p.NouveauPreset(0);
    const std::vector<unsigned char> e = Etat(p);
    p.setChunk(const_cast<unsigned char*>(e.data()), static_cast<VstInt32>(e.size()));
}

}  // namespace ordre_concurrent
