// Edits land at once when no audio runs. A preset chosen in the panel's
// browser, a state the host sets, the host's setProgram and the panel's A/B
// switch, each made with audio running, while processing is suspended, and
// while resumed with no process call coming: the panel's controls, the
// patch matrix, the program's name and getParameter agree with what plays
// (with audio running, once the audio thread has applied the program at the
// bottom of its fade), a knob dragged afterwards moves from the new value,
// and once processing resumes the instance plays the new program from its
// first sample with no fade from the old: the render equals the one with
// audio running throughout, past the fade, under the fade-in's gain.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CFonduProgramme.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/Mesures.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

constexpr float kFe = 44100.0f;
// fe / 100: the program-change fade (22050 samples) ends on a block's last
// sample, so that a chord struck in the next block meets its bottom.
constexpr int kBloc = 441;
constexpr int kAccord = 6615;  // the chord's first 150 ms
// "Cross Lead" is at position 0 of the browser sorted "All" (its Saw Level
// 0.7 and its pins differ from the start-up program's).
constexpr int kPositionCrossLead = 0;
constexpr const char* kCrossLead = "Cross Lead";

enum class eEdition { Panneau, Etat, Programme, AB };
enum class eAudio { EnMarche, Suspendu, SansAppel };

const char* Nom(eEdition e) {
    constexpr const char* t[] = {"panel preset choice", "setChunk", "setProgram", "A/B switch"};
    return t[static_cast<int>(e)];
}
const char* Nom(eAudio a) {
    constexpr const char* t[] = {"audio running", "suspended", "running, no process call"};
    return t[static_cast<int>(a)];
}

// The edit starts the program-change fade when audio runs (a state the host
// sets plays from the next block without one).
bool AvecFondu(eEdition e) { return e != eEdition::Etat; }

std::vector<VstMidiEvent> AccordLa() {
    return {Midi(0, 0x90, 57, 100), Midi(0, 0x90, 60, 100), Midi(0, 0x90, 64, 100)};
}

// n samples in blocks of kBloc, ev with the first block; both channels one
// after the other.
std::vector<float> Rends(CViv3& p, int n, std::vector<VstMidiEvent> ev = {}) {
    stRenduCanaux r = RendsEnBlocs(p, n, kBloc, std::move(ev));
    r.g.insert(r.g.end(), r.d.begin(), r.d.end());
    return r.g;
}

// The state of "Cross Lead", as an instance of our own hands it to a host.
std::vector<unsigned char> EtatCrossLead() {
    CInstanceEssai p = InstancePrete();
    p->Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);  // "All"
    p->ChangeGroupePreset(0, 0, kPositionCrossLead);
    void* pDonnees = nullptr;
    const VstInt32 n = p->getChunk(&pDonnees, false);
    const unsigned char* o = static_cast<const unsigned char*>(pDonnees);
    return std::vector<unsigned char>(o, o + n);
}

// The settings of an instance whose host reports process level iNiveau.
// With audio taken to run, no span without a process call counts as none
// (the fixture's default); else any moment outside a process call after a
// real-time block does.
CInstanceEssai::stReglages Reglages(eAudio a, int iNiveau) {
    gNiveauHote.store(iNiveau);
    CInstanceEssai::stReglages r;
    r.hote = &HoteAuNiveau;
    r.bTic = true;
    if (a == eAudio::SansAppel) r.dDelaiSansTraitement = 0.0;
    return r;
}

// The instance at 44.1 kHz, the browser sorted "All"; for the A/B switch,
// "Cross Lead" loaded into program B (program A selected again). Then
// processing runs a while (what the set-up asked for was applied at once
// before it: suspended, then resumed with no block yet).
void Prepare(CViv3& p, eEdition e) {
    p.setSampleRate(kFe);
    p.Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);
    if (e == eEdition::AB) {
        p.setParameterAutomated(CViv3::kParamBoutonB, 0.75f);
        p.ChangeGroupePreset(0, 0, kPositionCrossLead);
        p.setParameterAutomated(CViv3::kParamBoutonA, 0.75f);
    }
    p.resume();
    Rends(p, 4 * kBloc);
}

void Edite(CViv3& p, eEdition e, const std::vector<unsigned char>& etat) {
    switch (e) {
        case eEdition::Panneau: p.ChangeGroupePreset(0, 0, kPositionCrossLead); break;
        case eEdition::Etat: {
            std::vector<unsigned char> c = etat;
            p.setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
            break;
        }
        case eEdition::Programme: p.setProgram(1); break;
        case eEdition::AB: p.setParameterAutomated(CViv3::kParamBoutonB, 0.75f); break;
    }
}

// The steps of a case up to the point where the new program plays: the
// edit, and with audio running the fade's length rendered; suspended, the
// edit between suspend and resume.
void JusquAuProgramme(CViv3& p, eEdition e, eAudio a, const std::vector<unsigned char>& etat) {
    if (a == eAudio::Suspendu) p.suspend();
    Edite(p, e, etat);
    if (a == eAudio::EnMarche && AvecFondu(e)) Rends(p, CFonduProgramme::LongueurPour(kFe));
}

// What the instance shows and answers once the new program plays.
struct stVue {
    std::vector<float> tParametres;  // getParameter(0..191)
    std::vector<float> tMatrices;    // pin matrices 160..164, one after the other
    std::string sNom;                // getProgramName
    int iPreset = -1;                // the browser's current preset
};

stVue Vue(CViv3& p) {
    stVue v;
    for (int i = 0; i <= CViv3::kDernierIndexMoteur; ++i) v.tParametres.push_back(p.getParameter(i));
    for (int m = MATRICE_SWITCH; m <= MATRICE_SWITCH_SEQ_TRIGG; ++m) {
        std::vector<float> c(512, -1.0f);
        p.GetMatriceFloat(m, c.data(), static_cast<int>(c.size()));
        v.tMatrices.insert(v.tMatrices.end(), c.begin(), c.end());
    }
    char s[256] = {};
    p.getProgramName(s);
    v.sNom = s;
    v.iPreset = p.RetournePresetCourant();
    return v;
}

// The render of a case in a process of its own: the chord struck in the
// first block where the new program plays (with audio running, the first
// block after the fade-out; else the first block after the edit, resuming
// first when suspended).
std::vector<float> Rendu(eEdition e, eAudio a, int iNiveau, const std::vector<unsigned char>& etat) {
    return DansUnProcessus([&] {
        CInstanceEssai p(Reglages(a, iNiveau));
        Prepare(*p, e);
        JusquAuProgramme(*p, e, a, etat);
        if (a == eAudio::Suspendu) p->resume();
        return Rends(*p, kAccord, AccordLa());
    });
}

}  // namespace

// The table: four edits by three states of the audio. With no audio
// running the edit is applied before the edit's call returns (no fade left,
// nothing due), and what the instance shows equals what it shows with audio
// running once the audio thread applied the same edit; the panel was told
// every control of the program, the pin matrices among them, with the
// values getParameter answers (parameter 129 among them); Saw Level, 0.7
// in "Cross Lead", dragged up by 0.11 reads 0.81.
TEST(Viv3SansAudio, EditionsAppliqueesAuPanneauEtAGetParameter) {
    const std::vector<unsigned char> etat = EtatCrossLead();
    for (eEdition e : {eEdition::Panneau, eEdition::Etat, eEdition::Programme, eEdition::AB}) {
        stVue reference;
        for (eAudio a : {eAudio::EnMarche, eAudio::Suspendu, eAudio::SansAppel}) {
            SCOPED_TRACE(std::string(Nom(e)) + ", " + Nom(a));
            CInstanceEssai p(Reglages(a, 2));
            Prepare(*p, e);
            CEditeurEnregistreur panneau;
            p->AttacheEditeur(&panneau);
            JusquAuProgramme(*p, e, a, etat);
            // With audio running, the audio thread applies the program in
            // the next block (a state the host sets, or the fade's bottom).
            if (a == eAudio::EnMarche) {
                Rends(*p, kBloc);
            } else {
                EXPECT_FALSE(p->Fondu().Actif()) << "no fade left for when processing resumes";
                EXPECT_EQ(p->Fondu().Reprogrammation(), 0) << "nothing left to apply";
            }
            const stVue v = Vue(*p);
            if (a == eAudio::EnMarche) {
                reference = v;
            } else {
                for (std::size_t i = 0; i < v.tParametres.size(); ++i)
                    EXPECT_EQ(v.tParametres[i], reference.tParametres[i]) << "getParameter(" << i << ")";
                EXPECT_EQ(v.tMatrices, reference.tMatrices) << "pin matrices";
                EXPECT_EQ(v.sNom, reference.sNom);
                EXPECT_EQ(v.iPreset, reference.iPreset);
            }
            if (e != eEdition::Programme) {
                EXPECT_EQ(v.sNom, kCrossLead);
                EXPECT_FLOAT_EQ(v.tParametres[LEVEL_SAW_OSCILLATEUR1], 0.7f);
            }
            // Every host control the panel was told of shows what
            // getParameter answers (the sequencer's six values show the
            // engine's current step, the joystick has a control of its own).
            int iDits = 0;
            for (int i = 0; i < CViv3::kNbParametres; ++i) {
                if ((i >= SEQ_VALUE_A && i <= SEQ_VALUE_F) || i == STICK_V || i == STICK_H) continue;
                const std::vector<float> c = panneau.Controle(i);
                if (c.empty()) continue;
                ++iDits;
                EXPECT_EQ(c.back(), v.tParametres[static_cast<std::size_t>(i)]) << "control " << i;
            }
            EXPECT_GE(iDits, 130) << "the panel is told the program's controls";
            for (int m = MATRICE_SWITCH; m <= MATRICE_SWITCH_SEQ_TRIGG; ++m)
                EXPECT_FALSE(panneau.Controle(m).empty()) << "pin matrix " << m << " redrawn";
            EXPECT_FALSE(panneau.Controle(SEQ_LAYER123).empty());
            // A drag from the value shown.
            const std::vector<float> saw = panneau.Controle(LEVEL_SAW_OSCILLATEUR1);
            ASSERT_FALSE(saw.empty());
            p->setParameterAutomated(LEVEL_SAW_OSCILLATEUR1, saw.back() + 0.11f);
            EXPECT_FLOAT_EQ(p->getParameter(LEVEL_SAW_OSCILLATEUR1), v.tParametres[LEVEL_SAW_OSCILLATEUR1] + 0.11f);
            p->AttacheEditeur(nullptr);
        }
    }
}


// The renders once processing resumes: with no audio running, the chord
// struck in the first block plays the new program at full level, the same
// bit for bit suspended (at process levels 2 and 4) or not, and (a program
// chosen or switched to) as the same program's state loaded by the host: a
// whole load, from where a fresh instance starts. With audio running
// throughout, struck at the bottom of the fade, it is that render under the
// fade-in's gain: bit for bit after the host's setProgram, within 0.2 dB
// after a program chosen or switched to (what the audio thread carries over
// its fade-out, as a load after another program), and a state the host
// sets, which never fades, the same render.
TEST(Viv3SansAudio, RenduALaRepriseSansFondu) {
    const std::vector<unsigned char> etat = EtatCrossLead();
    const int L = CFonduProgramme::LongueurPour(kFe);
    const float fPas = 1.0f / static_cast<float>(L);
    const std::vector<float> charge = Rendu(eEdition::Etat, eAudio::Suspendu, 2, etat);
    ASSERT_EQ(charge.size(), 2u * kAccord);
    for (eEdition e : {eEdition::Panneau, eEdition::Etat, eEdition::Programme, eEdition::AB}) {
        SCOPED_TRACE(Nom(e));
        const std::vector<float> reference = Rendu(e, eAudio::Suspendu, 2, etat);
        ASSERT_EQ(reference.size(), 2u * kAccord);
        double dCrete = 0.0;
        for (float x : reference) dCrete = std::max(dCrete, static_cast<double>(std::fabs(x)));
        EXPECT_GT(dCrete, 0.05) << "the chord sounds at once";
        if (e == eEdition::Panneau || e == eEdition::AB) {
            EXPECT_EQ(reference, charge) << "as the state loaded";
        }
        // Suspended at level 4 too; a gap counts after real-time blocks only
        // (AvantLePremierBlocEtHorsLigne).
        EXPECT_EQ(Rendu(e, eAudio::Suspendu, 4, etat), reference) << Nom(eAudio::Suspendu) << ", level 4";
        EXPECT_EQ(Rendu(e, eAudio::SansAppel, 2, etat), reference) << Nom(eAudio::SansAppel) << ", level 2";
        const std::vector<float> enMarche = Rendu(e, eAudio::EnMarche, 2, etat);
        ASSERT_EQ(enMarche.size(), reference.size());
        if (!AvecFondu(e)) {
            EXPECT_EQ(enMarche, reference) << "audio running throughout: the same";
            continue;
        }
        // Sample i of each channel at (i + 1) / L, as the fade computes it.
        std::vector<float> fondu = reference;
        for (std::size_t i = 0; i < fondu.size(); ++i) fondu[i] *= static_cast<float>(i % kAccord + 1) * fPas;
        if (e == eEdition::Programme)
            EXPECT_EQ(enMarche, fondu) << "audio running throughout: the same under the fade-in";
        else
            EXPECT_LE(std::fabs(mesures::EcartDb(enMarche, fondu)), 0.2) << "audio running throughout, under the fade-in";
    }
}

namespace {

// The browser sorted "All", the instance resumed with no block since: "Cross
// Lead" chosen in the panel is applied where it plays before the call
// returns, no fade left.
void ChoisitAvantLePremierBloc(CViv3& p) {
    p.Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);
    p.resume();
    EXPECT_TRUE(p.SansAudio()) << "resumed, no block since";
    const unsigned iAvant = p.RetourneGenerationAppliquee();
    p.ChangeGroupePreset(0, 0, kPositionCrossLead);
    EXPECT_FALSE(p.Fondu().Actif());
    EXPECT_EQ(p.Fondu().Reprogrammation(), 0);
    EXPECT_NE(p.RetourneGenerationAppliquee(), iAvant) << "applied where it plays before the call returned";
}

}  // namespace

// The delay itself: with the instance's default (100 ms), a preset chosen
// in the panel once more than the delay has passed since the last block is
// applied at once (as it is, with no wait, before the first block since the
// resume). The test only ever waits longer than the delay.
TEST(Viv3SansAudio, DelaiSansAppelParDefaut) {
    ASSERT_DOUBLE_EQ(stOptionsViv3::kDelaiSansTraitement, 0.1);
    CInstanceEssai::stReglages r;
    r.bTic = true;
    r.dDelaiSansTraitement = stOptionsViv3::kDelaiSansTraitement;
    CInstanceEssai p(r);
    ChoisitAvantLePremierBloc(*p);
    Rends(*p, kBloc);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    p->ChangeGroupePreset(0, 0, 1);
    EXPECT_FALSE(p->Fondu().Actif()) << "again after a gap of 150 ms";
    p->suspend();
    EXPECT_TRUE(p->SansAudio());
}

// Without a wait: before the first block since the resume, nothing has
// played, and an edit is in place for that block's first sample however
// soon the block comes (a host restoring a project after its resume).
// Offline, a gap between blocks is the host's own work: after an offline
// block only a suspend counts, so an offline render never depends on the
// host's speed; after a real-time block the gap counts again.
TEST(Viv3SansAudio, AvantLePremierBlocEtHorsLigne) {
    CInstanceEssai p(Reglages(eAudio::SansAppel, 4));
    ChoisitAvantLePremierBloc(*p);
    Rends(*p, kBloc);
    EXPECT_FALSE(p->SansAudio()) << "after an offline block";
    p->setProgram(1);
    EXPECT_TRUE(p->Fondu().Actif()) << "the audio thread's, in stream time";
    // Out, the re-application and in: well within four seconds of blocks.
    for (int k = 0; k < 400 && p->Fondu().Actif(); ++k) Rends(*p, kBloc);
    EXPECT_FALSE(p->Fondu().Actif());
    EXPECT_EQ(p->Fondu().Reprogrammation(), 0);
    gNiveauHote.store(2);
    Rends(*p, kBloc);
    EXPECT_TRUE(p->SansAudio()) << "after a real-time block, the delay (0) passed";
    gNiveauHote.store(4);
    Rends(*p, kBloc);
    p->suspend();
    EXPECT_TRUE(p->SansAudio()) << "suspended after an offline block";
    p->resume();
    EXPECT_TRUE(p->SansAudio()) << "resumed again, no block since";
}

// With the instance's own delay: a host's setProgram between its resume and
// its first block plays the same to the bit whether the block follows at
// once or after a pause longer than the delay (a slow host, a loaded
// machine). The test only ever waits longer than the delay.
TEST(Viv3SansAudio, AvantLePremierBlocLeTempsNeComptePas) {
    auto rendu = [](bool bPause) {
        return DansUnProcessus([&] {
            CInstanceEssai::stReglages r;
            r.bTic = true;
            r.dDelaiSansTraitement = stOptionsViv3::kDelaiSansTraitement;
            CInstanceEssai p(r);
            p->setSampleRate(kFe);
            p->resume();
            if (bPause) std::this_thread::sleep_for(std::chrono::milliseconds(150));
            p->setProgram(1);
            return Rends(*p, kAccord, AccordLa());
        });
    };
    const std::vector<float> a = rendu(false);
    ASSERT_EQ(a.size(), 2u * kAccord);
    EXPECT_EQ(a, rendu(true));
}

namespace {

// A panel that, once armed, holds the editing thread inside the first value
// of a knob it is told on that thread (the program's re-application: the
// application with no audio running is under way, the engine taken) until
// the audio thread's process call waits for it.
class CPanneauRetenant : public CEditeurEnregistreur {
public:
    explicit CPanneauRetenant(const CViv3& p) : mPlugin(p) {}
    void MiseAjourComposantGraphique(int t, float v) override {
        if (t == LEVEL_SAW_OSCILLATEUR1 && bArme.load(std::memory_order_acquire) &&
            std::this_thread::get_id() == iFilEdition) {
            bArme.store(false, std::memory_order_relaxed);
            const unsigned n = mPlugin.AttentesTraitement();
            iApplicationEnCours.store(1, std::memory_order_release);
            while (mPlugin.AttentesTraitement() == n) std::this_thread::yield();
        }
        CEditeurEnregistreur::MiseAjourComposantGraphique(t, v);
    }
    std::atomic<bool> bArme{false};
    std::thread::id iFilEdition;
    std::atomic<int> iApplicationEnCours{0};

private:
    const CViv3& mPlugin;
};

}  // namespace

// The host starts calling again while the editing thread applies a preset
// chosen with no audio running: the call waits for the application and
// plays the new program from its first sample, the same render as when the
// block comes after the choice (the two never both apply: a silent or old
// block would differ). Under ThreadSanitizer in CI: no race between them.
TEST(Viv3SansAudioFils, UnBlocPendantLApplicationLAttend) {
    for (eAudio a : {eAudio::Suspendu, eAudio::SansAppel}) {
        SCOPED_TRACE(Nom(a));
        const std::vector<float> apres = DansUnProcessus([&] {
            CInstanceEssai p(Reglages(a, 2));
            Prepare(*p, eEdition::Panneau);
            if (a == eAudio::Suspendu) p->suspend();
            p->ChangeGroupePreset(0, 0, kPositionCrossLead);
            if (a == eAudio::Suspendu) p->resume();
            return Rends(*p, kAccord, AccordLa());
        });
        const std::vector<float> pendant = DansUnProcessus([&] {
            CInstanceEssai p(Reglages(a, 2));
            Prepare(*p, eEdition::Panneau);
            if (a == eAudio::Suspendu) p->suspend();
            CPanneauRetenant panneau(*p);
            p->AttacheEditeur(&panneau);
            std::vector<float> r;
            std::thread audio([&] {
                while (panneau.iApplicationEnCours.load(std::memory_order_acquire) == 0) std::this_thread::yield();
                // A host that resumes and renders at once, meeting the
                // application under way.
                if (a == eAudio::Suspendu) p->resume();
                r = Rends(*p, kAccord, AccordLa());
            });
            panneau.iFilEdition = std::this_thread::get_id();
            panneau.bArme.store(true, std::memory_order_release);
            p->ChangeGroupePreset(0, 0, kPositionCrossLead);
            audio.join();
            p->AttacheEditeur(nullptr);
            return r;
        });
        ASSERT_EQ(apres.size(), 2u * kAccord);
        EXPECT_EQ(pendant, apres);
    }
}
