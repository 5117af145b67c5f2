// Edits land in the panel at once, and in the engine at a place of the
// stream only. A preset chosen in the panel's browser, a state the host
// sets, the host's setProgram and the panel's A/B switch, each made with
// audio running, while processing is suspended, and while resumed with no
// process call coming: the panel's controls, the patch matrix, the
// program's name and getParameter agree at once, a knob dragged afterwards
// moves from the new value, and the next block plays the new program from
// its first sample (over silence: no fade). No time between the host's
// calls changes what plays, and the audio thread never waits for another
// thread in real time.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PreparationEdition.h"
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
    constexpr const char* t[] = {"audio running", "suspended", "resumed, no process call since"};
    return t[static_cast<int>(a)];
}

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
CInstanceEssai::stReglages Reglages(int iNiveau) {
    gNiveauHote.store(iNiveau);
    CInstanceEssai::stReglages r;
    r.hote = &HoteAuNiveau;
    r.bTic = true;
    return r;
}

// The instance at 44.1 kHz, the browser sorted "All"; for the A/B switch,
// "Cross Lead" loaded into program B (program A selected again). Then
// processing runs a while (what the set-up asked for was applied at once
// before it: suspended, then resumed with no block yet).
void Prepare(CViv3& p, eEdition e) { PrepareEdition(p, e == eEdition::AB, kFe, kBloc, kPositionCrossLead); }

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
// edit; suspended, between suspend and resume; resumed with no call
// since, after a suspend and a resume.
void JusquAuProgramme(CViv3& p, eEdition e, eAudio a, const std::vector<unsigned char>& etat) {
    if (a != eAudio::EnMarche) p.suspend();
    if (a == eAudio::SansAppel) p.resume();
    Edite(p, e, etat);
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
// first block after the edit (resuming first when suspended).
std::vector<float> Rendu(eEdition e, eAudio a, int iNiveau, const std::vector<unsigned char>& etat) {
    return DansUnProcessus([&] {
        CInstanceEssai p(Reglages(iNiveau));
        Prepare(*p, e);
        JusquAuProgramme(*p, e, a, etat);
        if (a == eAudio::Suspendu) p->resume();
        return Rends(*p, kAccord, AccordLa());
    });
}

}  // namespace

// The table: four edits by three states of the audio. What the instance
// shows before any further block equals what it shows with audio running
// once the audio thread applied the same edit: the panel was told every
// control of the program, the pin matrices among them, with the values
// getParameter answers (parameter 129 among them); Saw Level, 0.7 in
// "Cross Lead", dragged up by 0.11 reads 0.81. Suspended, the edit is
// applied before its call returns (no fade left, nothing due).
TEST(Viv3SansAudio, EditionsAppliqueesAuPanneauEtAGetParameter) {
    const std::vector<unsigned char> etat = EtatCrossLead();
    for (eEdition e : {eEdition::Panneau, eEdition::Etat, eEdition::Programme, eEdition::AB}) {
        stVue reference;
        for (eAudio a : {eAudio::EnMarche, eAudio::Suspendu, eAudio::SansAppel}) {
            SCOPED_TRACE(std::string(Nom(e)) + ", " + Nom(a));
            CInstanceEssai p(Reglages(2));
            Prepare(*p, e);
            CEditeurEnregistreur panneau;
            p->AttacheEditeur(&panneau);
            JusquAuProgramme(*p, e, a, etat);
            // With audio running, the audio thread applies the program in
            // the next block (over silence: at its first sample).
            if (a == eAudio::EnMarche) {
                Rends(*p, kBloc);
                EXPECT_FALSE(p->Fondu().Actif()) << "over silence, no fade";
            } else if (a == eAudio::Suspendu) {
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


// The renders: the chord struck in the first block after the edit plays
// the new program at full level, the same bit for bit suspended (at
// process levels 2 and 4), resumed with no call since and with audio
// running throughout (over silence the program plays from the block's first
// sample, with no fade), and (a program chosen or switched to) as the same
// program's state loaded by the host: a whole load, from where a fresh
// instance starts.
TEST(Viv3SansAudio, RenduAuBlocSuivantSansFondu) {
    const std::vector<unsigned char> etat = EtatCrossLead();
    const std::vector<float> charge = Rendu(eEdition::Etat, eAudio::Suspendu, 2, etat);
    ASSERT_EQ(charge.size(), 2u * kAccord);
    for (eEdition e : {eEdition::Panneau, eEdition::Etat, eEdition::Programme, eEdition::AB}) {
        SCOPED_TRACE(Nom(e));
        const std::vector<float> reference = Rendu(e, eAudio::Suspendu, 2, etat);
        ASSERT_EQ(reference.size(), 2u * kAccord);
        EXPECT_GT(mesures::Crete(reference), 0.05) << "the chord sounds at once";
        if (e == eEdition::Panneau || e == eEdition::AB) {
            EXPECT_EQ(reference, charge) << "as the state loaded";
        }
        EXPECT_EQ(Rendu(e, eAudio::Suspendu, 4, etat), reference) << Nom(eAudio::Suspendu) << ", level 4";
        for (int iNiveau : {2, 4}) {
            EXPECT_EQ(Rendu(e, eAudio::SansAppel, iNiveau, etat), reference) << Nom(eAudio::SansAppel) << ", level " << iNiveau;
            EXPECT_EQ(Rendu(e, eAudio::EnMarche, iNiveau, etat), reference) << Nom(eAudio::EnMarche) << ", level " << iNiveau;
        }
    }
}

// A host's setProgram between its resume and its first block plays the same
// to the bit whether the block follows at once or after a pause (a slow
// host, a loaded machine).
TEST(Viv3SansAudio, AvantLePremierBlocLeTempsNeComptePas) {
    auto rendu = [](bool bPause) {
        return DansUnProcessus([&] {
            CInstanceEssai p(Reglages(2));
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

// A chord held over host blocks of iBloc, an edit made between two blocks,
// after iPauseMs of the host's silence, iBlocsAvant blocks in.
struct stScenario {
    int iNiveau = 2;
    int iBloc = 8192;
    int iBlocsAvant = 2;
    int iBlocsApres = 4;
    int iPauseMs = 0;
    eEdition e = eEdition::Programme;
};

std::vector<float> RenduTenu(const stScenario& c, const std::vector<unsigned char>& etat) {
    return DansUnProcessus([&] {
        CInstanceEssai p(Reglages(c.iNiveau));
        p->setSampleRate(kFe);
        p->resume();
        stRenduCanaux avant = RendsEnBlocs(*p, c.iBlocsAvant * c.iBloc, c.iBloc, AccordLa());
        // The pause is the input: what plays never depends on it.
        if (c.iPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.iPauseMs / 2));
        Edite(*p, c.e, etat);
        if (c.iPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.iPauseMs - c.iPauseMs / 2));
        stRenduCanaux apres = RendsEnBlocs(*p, c.iBlocsApres * c.iBloc, c.iBloc);
        std::vector<float> v = avant.g;
        v.insert(v.end(), apres.g.begin(), apres.g.end());
        v.insert(v.end(), avant.d.begin(), avant.d.end());
        v.insert(v.end(), apres.d.begin(), apres.d.end());
        return v;
    });
}

}  // namespace

// A real-time host with blocks of 8192 samples (186 ms at 44.1 kHz), a chord
// held, the host's setProgram 30, 130 or 180 ms after a block: the same
// render as with no pause at all, and the chord fades (the block after the
// call starts where the last one ended, never on a step to 0).
TEST(Viv3SansAudio, ProgrammeAToutMomentDeLaPauseMemeRendu) {
    stScenario c;
    const std::vector<float> reference = RenduTenu(c, {});
    const std::size_t n = static_cast<std::size_t>((c.iBlocsAvant + c.iBlocsApres) * c.iBloc);
    ASSERT_EQ(reference.size(), 2 * n);
    const std::size_t k = static_cast<std::size_t>(c.iBlocsAvant * c.iBloc);
    const double dFin = mesures::Crete(reference, k - 256, k);
    EXPECT_GT(dFin, 0.05) << "the chord sounds before the call";
    EXPECT_GT(mesures::Crete(reference, k, k + 256), 0.5 * dFin) << "no step to 0 after the call";
    const std::size_t L = static_cast<std::size_t>(CFonduProgramme::LongueurPour(kFe));
    EXPECT_LT(mesures::Crete(reference, k + L - 64, k + L), 0.05 * dFin) << "faded out over half a second";
    for (int iPause : {30, 130, 180}) {
        c.iPauseMs = iPause;
        EXPECT_EQ(RenduTenu(c, {}), reference) << iPause << " ms after a block";
    }
}

// Process levels 0, 1, 2 (rendered as fast as the host can) and 3, a chord
// held: setProgram or setChunk inside a pause of 200 ms between two blocks
// renders bit for bit as the same calls with no pause.
TEST(Viv3SansAudio, PauseEntreLesBlocsMemeRenduAChaqueNiveau) {
    const std::vector<unsigned char> etat = EtatCrossLead();
    for (eEdition e : {eEdition::Programme, eEdition::Etat}) {
        for (int iNiveau : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(Nom(e)) + ", level " + std::to_string(iNiveau));
            stScenario c;
            c.iNiveau = iNiveau;
            c.iBloc = 1024;
            c.iBlocsApres = 24;
            c.e = e;
            const std::vector<float> reference = RenduTenu(c, etat);
            ASSERT_FALSE(reference.empty());
            c.iPauseMs = 200;
            EXPECT_EQ(RenduTenu(c, etat), reference);
        }
    }
}

namespace {

// A panel that, once armed, holds the editing thread inside the first value
// of a knob it is told on that thread (the program's re-application while
// suspended: the engine taken) until the host's other thread is about to
// resume.
class CPanneauRetenant : public CEditeurEnregistreur {
public:
    void MiseAjourComposantGraphique(int t, float v) override {
        if (t == LEVEL_SAW_OSCILLATEUR1 && bArme.load(std::memory_order_acquire) &&
            std::this_thread::get_id() == iFilEdition) {
            bArme.store(false, std::memory_order_relaxed);
            iApplicationEnCours.store(1, std::memory_order_release);
            while (iRepriseDemandee.load(std::memory_order_acquire) == 0) std::this_thread::yield();
        }
        CEditeurEnregistreur::MiseAjourComposantGraphique(t, v);
    }
    std::atomic<bool> bArme{false};
    std::thread::id iFilEdition;
    std::atomic<int> iApplicationEnCours{0};
    std::atomic<int> iRepriseDemandee{0};
};

}  // namespace

// The host resumes and renders on its other thread while the editing thread
// applies a preset chosen with processing suspended: the resume waits for
// the application (a host call, never the audio thread), and the first
// block plays the new program from its first sample, the same render as
// when the resume comes after the choice; no block waited or came out
// silent. Under ThreadSanitizer in CI: no race between them.
TEST(Viv3SansAudioFils, LaRepriseAttendLApplicationPasLeBloc) {
    const std::vector<float> apres = DansUnProcessus([&] {
        CInstanceEssai p(Reglages(2));
        Prepare(*p, eEdition::Panneau);
        p->suspend();
        p->ChangeGroupePreset(0, 0, kPositionCrossLead);
        p->resume();
        return Rends(*p, kAccord, AccordLa());
    });
    const std::vector<float> pendant = DansUnProcessus([&] {
        CInstanceEssai p(Reglages(2));
        Prepare(*p, eEdition::Panneau);
        p->suspend();
        CPanneauRetenant panneau;
        p->AttacheEditeur(&panneau);
        std::vector<float> r;
        std::thread audio([&] {
            while (panneau.iApplicationEnCours.load(std::memory_order_acquire) == 0) std::this_thread::yield();
            panneau.iRepriseDemandee.store(1, std::memory_order_release);
            p->resume();
            r = Rends(*p, kAccord, AccordLa());
        });
        panneau.iFilEdition = std::this_thread::get_id();
        panneau.bArme.store(true, std::memory_order_release);
        p->ChangeGroupePreset(0, 0, kPositionCrossLead);
        audio.join();
        p->AttacheEditeur(nullptr);
        if (p->Acces().BlocsRefuses() != 0) r.clear();
        return r;
    });
    ASSERT_EQ(apres.size(), 2u * kAccord);
    EXPECT_EQ(pendant, apres);
}

// A host that resumes after a pause while its GUI thread loads states back
// to back: no block comes out silent at process levels 0..3. A fixed amount of work on each side, met by a handshake.
TEST(Viv3SansAudioFils, ChargementsALaRepriseLeFilAudioNAttendJamais) {
    const std::vector<unsigned char> etat = EtatCrossLead();
    for (int iNiveau : {0, 1, 2, 3}) {
        SCOPED_TRACE(iNiveau);
        CInstanceEssai p(Reglages(iNiveau));
        p->setSampleRate(kFe);
        p->resume();
        Rends(*p, 4 * kBloc, AccordLa());
        p->suspend();
        std::atomic<int> iChargementsCommences{0};
        std::thread gui([&] {
            for (int k = 0; k < 24; ++k) {
                std::vector<unsigned char> c = etat;
                p->setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
                iChargementsCommences.store(1, std::memory_order_release);
                p->setProgram(k % 2);
            }
        });
        while (iChargementsCommences.load(std::memory_order_acquire) == 0) std::this_thread::yield();
        p->resume();
        Rends(*p, 24 * kBloc);
        gui.join();
        Rends(*p, kBloc);
        EXPECT_EQ(p->Acces().BlocsRefuses(), 0u);
    }
}
