// Every MIDI note event a host hands in one block reaches the instrument:
// hundreds of notes struck and released within one block leave none
// sounding, past the queue's bound too, and the instance counts what it
// played and what it dropped. Program changes pick in the group the
// browser shows.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "plugin/CompteNotesMidi.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/Mesures.h"

namespace {

constexpr int kMaxListe = 20000;

// One host call of processEvents with the whole list.
void Envoie(CViv3& p, std::vector<VstMidiEvent>& e) {
    auto liste = std::make_unique<VstEventsN<kMaxListe>>();
    liste->numEvents = static_cast<VstInt32>(e.size());
    for (std::size_t k = 0; k < e.size(); ++k) liste->events[k] = reinterpret_cast<VstEvent*>(&e[k]);
    p.processEvents(liste->Liste());
}

// n samples in blocks of at most iBloc; the left channel.
std::vector<float> Rends(CViv3& p, int n, int iBloc) {
    std::vector<float> t(static_cast<std::size_t>(n)), d(t.size());
    for (int fait = 0; fait < n; fait += iBloc) {
        float* s[2] = {t.data() + fait, d.data() + fait};
        p.processReplacing(nullptr, s, std::min(iBloc, n - fait));
    }
    return t;
}

stCompteNotesMidi Compte(CViv3& p) {
    stCompteNotesMidi c;
    EXPECT_EQ(p.vendorSpecific(kCodeVendeurCompte, kCodeCompteNotes, &c, 0.0f), 1);
    return c;
}

struct stCas {
    const char* nom;
    int iBlocHote;      // the host's announced largest block
    int iNotes;         // note-ons, then as many note-offs
    bool bEntrelaces;   // each note-off right after its note-on, else all note-ons first
    unsigned uPerdues;  // note-ons the instance refuses
};

}  // namespace

// 300 note-ons and 300 note-offs in one block of 8192 samples, interleaved
// or all struck before any is released: after the block no key is down and,
// once the patch's release has passed, the output is silent. Past the
// queue's bound (9000 and 9000 in a room of 8192) the note-ons beyond it are
// refused and counted, and every note-off still arrives.
TEST(Viv3EvenementsMidi, AucuneNoteNeResteDansUnBlocDense) {
    const stCas cas[] = {
        {"300 interleaved", 8192, 300, true, 0},
        {"300 struck then released", 8192, 300, false, 0},
        {"past the bound", 8192, 9000, false, 9000 - 8192},
    };
    constexpr int kBloc = 8192;
    for (const stCas& c : cas) {
        auto p = InstancePrete();
        p->setBlockSize(c.iBlocHote);
        p->resume();
        Rends(*p, 44100, 512);  // past the start-up fade
        const stCompteNotesMidi avant = Compte(*p);
        std::vector<VstMidiEvent> e;
        for (int k = 0; k < c.iNotes; ++k) {
            const int note = 24 + k % 80, canal = k % 16;
            const int dOn = c.bEntrelaces ? 20 * k : k * 4000 / c.iNotes;
            e.push_back(Midi(dOn, 0x90 | canal, note, 100));
            if (c.bEntrelaces) e.push_back(Midi(dOn + 10, 0x80 | canal, note, 0));
        }
        if (!c.bEntrelaces)
            for (int k = 0; k < c.iNotes; ++k)
                e.push_back(Midi(4000 + k * 4000 / c.iNotes, 0x80 | (k % 16), 24 + k % 80, 0));
        Envoie(*p, e);
        const std::vector<float> bloc = Rends(*p, kBloc, kBloc);
        EXPECT_GT(mesures::Crete(bloc), 0.01) << c.nom << ": the notes sounded";
        // The releases kept apart are played at the block's last piece: the
        // keyboard has taken them by the next engine frame.
        Rends(*p, 64, 64);
        EXPECT_EQ(p->Moteur().Claviers().Clavier().GetNbTouchesEnfoncees(), 0) << c.nom;
        const stCompteNotesMidi apres = Compte(*p);
        EXPECT_EQ(apres.uPerdues - avant.uPerdues, c.uPerdues) << c.nom;
        EXPECT_EQ(apres.uJouees - avant.uJouees, static_cast<std::uint32_t>(c.iNotes) - c.uPerdues) << c.nom;
        EXPECT_EQ(p->Moteur().GetNbNotesRefusees(), 0u) << c.nom;
        // Three seconds on, the releases have run out.
        Rends(*p, 3 * 44100, 512);
        const std::vector<float> fin = Rends(*p, 44100 / 2, 512);
        EXPECT_LT(mesures::Crete(fin), 1e-4) << c.nom << ": a note still sounds";
    }
}

// The README's example: with the browser's second level sorted "All", the
// sixteen factory programs sit in the "VORA-lab" group in name order, and
// bank select 0 then program change k loads the k-th of them; 16 wraps to
// the first. The render ticks the timer every 0.2 s of audio, as a host
// without the timer thread does.
TEST(Viv3EvenementsMidi, BankSelectEtProgrammeAtteignentChaqueProgrammeUsine) {
    const char* const tNoms[] = {"Cross Lead", "Drawbar Organ", "Eighth Sequence", "Glide Lead",
                                 "Init",       "LFO Sweep",     "Noise Hit",       "Pluck",
                                 "Random Steps", "Ring Bell",   "Round Bass",      "Slow Pad",
                                 "Soft Brass", "Spring Keys",   "Stick Drone",     "Unison Lead"};
    auto p = InstancePrete();
    p->resume();
    p->Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);  // "All"
    p->RafraichitInstantane();  // the timer's poll, at once: program changes follow the new order
    auto joue = [&](double dSecondes) {
        for (int k = 0; k < static_cast<int>(dSecondes / 0.2); ++k) {
            Rends(*p, 8820, 441);
            p->TicMinuterie();
        }
    };
    joue(1.0);
    for (int k = 0; k <= 16; ++k) {
        std::vector<VstMidiEvent> e = {Midi(0, 0xB0, 0, 0), Midi(10, 0xC0, k, 0)};
        Envoie(*p, e);
        joue(1.6);
        EXPECT_STREQ(p->ProgrammeCourant().mInfo.sNomPreset, tNoms[k % 16]) << "program change " << k;
    }
}

// A block the host hands without output buffers (or of no sample) renders
// nothing and drops nothing: a note-off, the pedal's release or all notes
// off sent before it is played at the next block's first sample, and the
// note held before falls silent as if the empty block had not come.
TEST(Viv3EvenementsMidi, UnBlocSansSortieGardeLesRelachements) {
    struct stRelachement {
        const char* nom;
        std::vector<VstMidiEvent> avant;  // with the note-on, at the first block
        std::vector<VstMidiEvent> fin;    // before the block with no output
    };
    const stRelachement cas[] = {
        {"note-off", {Midi(0, 0x90, 60, 100)}, {Midi(0, 0x80, 60, 0)}},
        {"velocity 0", {Midi(0, 0x90, 60, 100)}, {Midi(0, 0x90, 60, 0)}},
        {"pedal up", {Midi(0, 0xB0, 64, 127), Midi(0, 0x90, 60, 100), Midi(10, 0x80, 60, 0)}, {Midi(0, 0xB0, 64, 0)}},
        {"all notes off", {Midi(0, 0x90, 60, 100), Midi(0, 0x90, 64, 100)}, {Midi(0, 0xB0, 123 + 1, 0)}},
    };
    for (const stRelachement& c : cas)
        for (int iVide : {0, 1}) {
            SCOPED_TRACE(std::string(c.nom) + (iVide == 0 ? ", null buffers" : ", no sample"));
            auto p = InstancePrete();
            p->resume();
            Rends(*p, 44100, 512);  // past the start-up fade
            std::vector<VstMidiEvent> e = c.avant;
            Envoie(*p, e);
            EXPECT_GT(mesures::Crete(Rends(*p, 4410, 512)), 0.01) << "the note sounds";
            e = c.fin;
            Envoie(*p, e);
            if (iVide == 0) {
                p->processReplacing(nullptr, nullptr, 512);
            } else {
                float g[1] = {}, d[1] = {};
                float* s[2] = {g, d};
                p->processReplacing(nullptr, s, 0);
            }
            Rends(*p, 4 * 44100, 512);
            EXPECT_EQ(p->Moteur().Claviers().Clavier().GetNbTouchesEnfoncees(), 0);
            EXPECT_LT(mesures::Crete(Rends(*p, 44100 / 2, 512)), 1e-4) << "a note still sounds";
        }
}

// A group chosen in the browser's group menus (Lead, then Cross Lead in it;
// Pad, then Slow Pad) is the group MIDI program changes pick in: program
// changes 1 and 2 then play the presets at those places of that group
// (wrapped around in a smaller one), never those of the group the instance
// started on.
TEST(Viv3EvenementsMidi, LesChangementsDeProgrammeChoisissentDansLeGroupeDuNavigateur) {
    const struct {
        const char* sGroupe;
        const char* sPreset;  // chosen in it from the preset menu
    } cas[] = {{"Lead", "Cross Lead"}, {"Pad", "Slow Pad"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sGroupe);
        auto p = InstancePrete();
        CViv3Fonctions& f = *p;
        const int t = f.RetourneGroupeCourant(kNiveauHaut);
        // The group and the preset as the panel's menus list them.
        int s = -1, iPosition = -1;
        for (int g = 0; g < f.RetourneNombreGroupe(kNiveauBas, t) && s < 0; ++g) {
            char sBas[64] = {}, sHaut[64] = {};
            f.RetourneNomGroupe(sBas, sHaut, g, t);
            if (std::string(sBas) == c.sGroupe) s = g;
        }
        ASSERT_GE(s, 0);
        const int n = f.RetourneNombrePreset(kNiveauBas, s, t);
        ASSERT_GE(n, 1);
        for (int k = 0; k < n && iPosition < 0; ++k) {
            char sBas[64] = {}, sHaut[64] = {}, sNom[64] = {};
            f.RetourneNomPreset(sBas, sHaut, sNom, s, t, k);
            if (std::string(sNom) == c.sPreset) iPosition = k;
        }
        ASSERT_GE(iPosition, 0);
        ASSERT_NE(s, f.RetourneGroupeCourant(kNiveauBas)) << "another group than the one the instance started on";
        f.ChangeGroupePreset(s, t, iPosition);
        ASSERT_STREQ(p->ProgrammeCourant().mInfo.sNomPreset, c.sPreset);
        p->resume();
        for (int k : {1, 2}) {
            SCOPED_TRACE(k);
            std::vector<VstMidiEvent> e = {Midi(10, 0xC0, k, 0)};
            Envoie(*p, e);
            for (int b = 0; b < 4; ++b) {
                Rends(*p, 441, 441);
                p->TicMinuterie();
            }
            // A number past the group's end wraps around in it.
            char sBas[64] = {}, sHaut[64] = {}, sNom[64] = {};
            f.RetourneNomPreset(sBas, sHaut, sNom, s, t, k % n);
            EXPECT_EQ(p->ProgrammeApplique().iNumero, p->Bibliotheque().SelectionPreset(s, t, k % n));
            EXPECT_STREQ(p->ProgrammeCourant().mInfo.sNomPreset, sNom) << "what plays";
        }
        p->suspend();
    }
}
