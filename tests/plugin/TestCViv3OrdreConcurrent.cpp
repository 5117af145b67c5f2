// An edit of another thread racing what the audio thread changes itself (a
// MIDI program change over silence and under a note, pitch bend, a MIDI
// matrix preset): afterwards the program's name, the saved state and the
// sound of a test note equal those of one of the two serial orders (the
// edit before the block of the MIDI event, or after it), all three the
// same one. The edit's thread starts at that block by a handshake; the
// host's thread waits for it to end a few blocks later, so what must hold
// does not depend on the threads' speed.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"

namespace {

constexpr int kBloc = 256;
constexpr int kBlocMidi = 8;
// The host's thread meets the edit's end there.
constexpr int kBlocRencontre = kBlocMidi + 4;
// Every note released, then, once their release has died away, the host's
// setProgram: the program is applied again over silence, the engine from
// where a fresh instance starts, so that the test note's sound depends on
// the program alone, not on the block where the edit landed.
constexpr int kBlocRelache = kBlocMidi + 150;
constexpr int kBlocReprise = kBlocMidi + 330;
constexpr int kBlocNoteEssai = kBlocReprise + 2;
constexpr int kBlocsNoteEssai = 40;
constexpr int kBlocs = kBlocNoteEssai + kBlocsNoteEssai;

enum class eOrdre { EditionAvant, EditionApres, Course };

struct stResultat {
    std::string sNom;
    std::vector<unsigned char> etat;
    double dRms = 0.0;
};

struct stEvenementAudio {
    const char* sNom;
    bool bNoteTenue;  // a note sounds from the first block
    std::vector<VstMidiEvent> ev;  // at the MIDI block's first sample
};

struct stEdition {
    const char* sNom;
    std::function<void(CViv3&)> f;
};

void Envoie(CViv3& p, std::vector<VstMidiEvent> e) {
    if (e.empty()) return;
    VstEventsN<8> l{};
    l.numEvents = static_cast<VstInt32>(e.size());
    for (std::size_t k = 0; k < e.size(); ++k) l.events[k] = reinterpret_cast<VstEvent*>(&e[k]);
    p.processEvents(l.Liste());
}

std::vector<unsigned char> Etat(CViv3& p) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(o, o + n);
}

// The state another thread loads: program A another preset of the browser.
std::vector<unsigned char> gEtatCharge;

// A result through the child's samples: the RMS, the name's 64
// characters, then the state's bytes.
constexpr std::size_t kNom = 64;
stResultat Rendu(CViv3& p, const stEvenementAudio& m, const stEdition& e, eOrdre o, int iNiveau) {
    const std::vector<float> v = DansUnProcessus([&] {
        gNiveauHote.store(iNiveau);
        p.resume();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        std::atomic<int> iDepart{0}, iFin{0};
        std::thread fil;
        if (o == eOrdre::Course)
            fil = std::thread([&] {
                while (iDepart.load(std::memory_order_acquire) == 0) std::this_thread::yield();
                e.f(p);
                iFin.store(1, std::memory_order_release);
            });
        double dSomme = 0.0;
        for (int b = 0; b < kBlocs; ++b) {
            if (b == 0 && m.bNoteTenue) Envoie(p, {Midi(0, 0x90, 48, 100)});
            if (b == kBlocMidi) {
                if (o == eOrdre::EditionAvant) e.f(p);
                if (o == eOrdre::Course) iDepart.store(1, std::memory_order_release);
                Envoie(p, m.ev);
            }
            if (b == kBlocRencontre && fil.joinable()) fil.join();
            if (b == kBlocRelache) Envoie(p, {Midi(0, 0xB0, 123 + 1, 0)});
            if (b == kBlocReprise) p.setProgram(9);
            if (b == kBlocNoteEssai) Envoie(p, {Midi(0, 0x90, 57, 100)});
            p.processReplacing(nullptr, s, kBloc);
            if (b == kBlocMidi && o == eOrdre::EditionApres) e.f(p);
            if (b >= kBlocNoteEssai)
                for (int i = 0; i < kBloc; ++i) dSomme += double(g[i]) * g[i] + double(d[i]) * d[i];
            p.TicMinuterie();
        }
        char sNom[256] = {};
        p.getProgramName(sNom);
        std::vector<float> r;
        r.push_back(static_cast<float>(std::sqrt(dSomme / (2.0 * kBloc * kBlocsNoteEssai))));
        for (std::size_t i = 0; i < kNom; ++i) r.push_back(static_cast<float>(static_cast<unsigned char>(sNom[i])));
        for (unsigned char c : Etat(p)) r.push_back(static_cast<float>(c));
        return r;
    });
    stResultat r;
    if (v.size() < 1 + kNom) return r;
    r.dRms = v[0];
    for (std::size_t i = 0; i < kNom && v[1 + i] != 0.0f; ++i) r.sNom.push_back(static_cast<char>(v[1 + i]));
    for (std::size_t i = 1 + kNom; i < v.size(); ++i) r.etat.push_back(static_cast<unsigned char>(v[i]));
    return r;
}

// The first byte where two states differ (their size when none does).
std::size_t PremierEcart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

bool Egal(const stResultat& a, const stResultat& b) {
    return a.sNom == b.sNom && a.etat == b.etat && std::fabs(a.dRms - b.dRms) <= 0.01 * std::max(a.dRms, 1e-6);
}

void BasculePin(CViv3& p) {
    const int n = CCommandesViv3::CellulesMatrice(160);
    std::vector<float> c(static_cast<std::size_t>(n));
    p.GetMatriceFloat(160, c.data(), n);
    c[7] = c[7] > 0.5f ? 0.0f : 1.0f;
    p.SetMatriceFloat(160, c.data(), n);
}

// Under a sanitizer, and in the 32-bit build (run under emulation in CI),
// one race per case, in real time only (support/CasReduits.h).
constexpr int kCourses = cas_reduits::Nombre(4, 1);
constexpr int tNiveaux[] = {2, 4};
constexpr int kNbNiveaux = cas_reduits::Nombre(2, 1);

}  // namespace

TEST(Viv3OrdreConcurrent, UneEditionContreLeFilAudioDonneUnOrdreSerie) {
    CInstanceEssai p = InstanceAForker();
    // Program B another preset, so that the A/B switch and the copy change
    // what plays; a state of its own for setChunk.
    p->setParameterAutomated(CViv3::kParamBoutonB, 1.0f);
    p->ChangePreset(3);
    p->setParameterAutomated(CViv3::kParamBoutonA, 1.0f);
    {
        const std::vector<unsigned char> avant = Etat(*p);
        p->ChangePreset(5);
        gEtatCharge = Etat(*p);
        p->setChunk(const_cast<unsigned char*>(avant.data()), static_cast<VstInt32>(avant.size()));
    }
    const stEvenementAudio tAudio[] = {
        {"program change over silence", false, {Midi(0, 0xC0, 2, 0), Midi(0, 0x90, 60, 100)}},
        {"program change under a note", true, {Midi(0, 0xC0, 2, 0)}},
        {"pitch bend", true, {Midi(0, 0xE0, 0, 20)}},
        {"MIDI matrix preset", true, {Midi(0, 0xC0, 66, 0)}},
    };
    const stEdition tEditions[] = {
        {"copy", [](CViv3& v) { v.setParameterAutomated(198, 0.75f); v.setParameterAutomated(198, 0.25f); }},
        {"A/B", [](CViv3& v) { v.setParameterAutomated(CViv3::kParamBoutonB, 1.0f); }},
        {"setChunk", [](CViv3& v) { v.setChunk(gEtatCharge.data(), static_cast<VstInt32>(gEtatCharge.size())); }},
        {"setProgram", [](CViv3& v) { v.setProgram(3); }},
        {"knob", [](CViv3& v) { v.setParameterAutomated(0, 0.8f); }},
        {"pin", [](CViv3& v) { BasculePin(v); }},
        {"matrix preset", [](CViv3& v) { v.ChangePresetMatrice(2); }},
        {"sequencer preset", [](CViv3& v) { v.ChangePresetSequencer(2); }},
        {"browser preset", [](CViv3& v) { v.ChangePreset(7); }},
        {"rename", [](CViv3& v) { char s[] = "Renamed"; v.ChangeNomPreset(s); }},
    };
    for (int iNiveau : std::vector<int>(tNiveaux, tNiveaux + kNbNiveaux))
        for (const stEvenementAudio& m : tAudio)
            for (const stEdition& e : tEditions) {
                const stResultat avant = Rendu(*p, m, e, eOrdre::EditionAvant, iNiveau);
                const stResultat apres = Rendu(*p, m, e, eOrdre::EditionApres, iNiveau);
                for (int k = 0; k < kCourses; ++k) {
                    const stResultat c = Rendu(*p, m, e, eOrdre::Course, iNiveau);
                    EXPECT_TRUE(Egal(c, avant) || Egal(c, apres))
                        << "level " << iNiveau << ", " << e.sNom << " racing a " << m.sNom << ": name " << c.sNom
                        << " (serial " << avant.sNom << " / " << apres.sNom << "), state "
                        << (c.etat == avant.etat ? "= before" : c.etat == apres.etat ? "= after" : "neither")
                        << " (first byte apart " << PremierEcart(c.etat, avant.etat) << " / "
                        << PremierEcart(c.etat, apres.etat) << ")"
                        << ", rms " << c.dRms << " (serial " << avant.dRms << " / " << apres.dRms << ")";
                }
            }
}
