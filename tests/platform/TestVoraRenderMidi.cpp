// The render host's reading of MIDI files: broken and foreign files refused,
// mutated bytes read safely, releases and presses at one tick, presses on a
// key already down, notes of tracks that follow one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "CPartition.h"
#include "SmfInclus.h"
#include "BancVoraRender.h"
#include "support/FichiersMidiWav.h"
#include "support/Mesures.h"

using namespace banc_vora_render;

namespace {

// Broken and foreign MIDI files: each is refused on one line naming what is
// wrong, before anything is rendered, and no output file appears.
TEST(VoraRender, FichiersMidiMauvaisRefusesSurUneLigne) {
    const std::string d = DossierVide("midi_mauvais");
    std::vector<unsigned char> tLongue = Smf(kDeuxNotes);
    tLongue[21] = 0x40;  // the track claims 64 bytes more than follow
    std::vector<unsigned char> tCoupee = Smf({0x00, 0x90, 60}, false);  // a note-on without its velocity
    std::vector<unsigned char> tDebut = Smf(kDeuxNotes);
    tDebut.resize(26);   // the header and the start of the track: cut
    std::vector<unsigned char> tHasard(4096);
    std::mt19937 gen(7);
    for (auto& c : tHasard) c = static_cast<unsigned char>(gen());
    const std::vector<unsigned char> tEntete = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    std::vector<unsigned char> tSansPiste = tEntete;
    tSansPiste[11] = 0;
    std::vector<unsigned char> tVariableLongue = Smf({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100});
    std::vector<unsigned char> tSansStatut = Smf({0x00, 60, 100});
    const struct {
        const char* sNom;
        std::vector<unsigned char> tOctets;
        const char* sMotif;
    } tCas[] = {
        {"longueur.mid", tLongue, "track 1 at byte 14 claims 64 bytes, only 22 follow"},
        {"coupee.mid", tCoupee, "track 1: a channel message is cut by the end of its track at byte 22"},
        {"debut.mid", tDebut, "claims 22 bytes, only 4 follow"},
        {"entete.mid", tEntete, "the header announces 2 tracks, the file holds 0"},
        {"sans_piste.mid", tSansPiste, "the header announces no tracks"},
        {"vide.mid", {}, "empty file"},
        {"hasard.mid", tHasard, "not a Standard MIDI File"},
        {"variable.mid", tVariableLongue, "a delta time is cut or longer than four bytes"},
        {"statut.mid", tSansStatut, "a data byte without a status"},
        {"dossier.mid", {}, "is a folder"},
        {"absent.mid", {}, "cannot open: No such file"},
    };
    for (const auto& c : tCas) {
        const std::string sMidi = d + "/" + c.sNom;
        if (std::string(c.sNom) == "dossier.mid")
            fs::create_directory(sMidi);
        else if (std::string(c.sNom) != "absent.mid")
            EcritOctets(sMidi, c.tOctets);
        const std::size_t uAvant = NombreFichiers(d);
        const stExecution r = Lance("--plugin '" + kPlugin + "' --midi '" + sMidi + "' --out '" + d + "/sortie.wav'");
        EXPECT_EQ(r.iCode, 2) << c.sNom << "\n" << r.sSortie;
        EXPECT_EQ(NombreLignes(r.sSortie), 1u) << c.sNom << "\n" << r.sSortie;
        EXPECT_EQ(r.sSortie.rfind("vora-render: --midi " + sMidi + ": ", 0), 0u) << r.sSortie;
        EXPECT_NE(r.sSortie.find(c.sMotif), std::string::npos) << c.sNom << "\n" << r.sSortie;
        EXPECT_EQ(NombreFichiers(d), uAvant) << c.sNom;
    }
}

// The reader on mutated and cut copies of a sound file and on random bytes:
// it accepts or refuses each with one line, never reads outside the bytes
// (the sanitizer build checks), and what it accepts is in time order.
TEST(VoraRender, LecteurMidiSurOctetsMutes) {
    std::vector<unsigned char> tBase = kDeuxNotes;
    tBase.insert(tBase.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x10, 0xF0, 0x02, 0x43, 0xF7, 0x00, 0xC0, 5});
    const std::vector<unsigned char> tSain = Smf(tBase);
    CPartition p;
    ASSERT_TRUE(p.ChargeOctets(tSain, "sain")) << p.Erreur();
    EXPECT_EQ(p.Notes().size(), 2u);
    std::mt19937 gen(1234);
    int nAcceptes = 0;
    for (int k = 0; k < 3000; ++k) {
        std::vector<unsigned char> t = tSain;
        if (k % 3 == 0) {
            t.resize(gen() % (t.size() + 1));
        } else if (k % 3 == 1) {
            for (int m = 0; m < 1 + k % 4; ++m) t[gen() % t.size()] = static_cast<unsigned char>(gen());
        } else {
            t.resize(gen() % 200);
            for (auto& c : t) c = static_cast<unsigned char>(gen());
            if (t.size() >= 4) std::copy_n("MThd", 4, t.begin());
        }
        if (p.ChargeOctets(t, "essai")) {
            ++nAcceptes;
            const auto& m = p.Messages();
            for (std::size_t i = 1; i < m.size(); ++i) ASSERT_LE(m[i - 1].dTemps, m[i].dTemps);
            ASSERT_LE(p.AppuisSurToucheTenue(), p.Notes().size());
        } else {
            ASSERT_FALSE(p.Erreur().empty());
            ASSERT_EQ(p.Erreur().find('\n'), std::string::npos) << p.Erreur();
            ASSERT_TRUE(p.Messages().empty());
        }
    }
    EXPECT_GT(nAcceptes, 0);
}

// At one tick, the release of a note pressed earlier comes before the
// tick's presses, whichever track holds it and in whatever order the file
// stores them; a note of no length keeps its release after its press.
TEST(VoraRender, RelachementAvantAppuiAuMemeInstant) {
    const struct {
        const char* sCas;
        std::vector<unsigned char> tOctets;
        std::vector<int> tStatuts;  // the messages' status bytes, in the order handed over
        std::size_t uSurTenue;      // presses of a key already down
    } tCas[] = {
        {"tracks 1, 2", SmfPistes({kDoPiste1, kDoPiste2}), {0x90, 0x80, 0x91, 0x81}, 0},
        {"tracks 2, 1", SmfPistes({kDoPiste2, kDoPiste1}), {0x90, 0x80, 0x91, 0x81}, 0},
        {"one track, the press first", Smf(kDoRejoue), {0x90, 0x80, 0x90, 0x80}, 0},
        // A note-on at velocity 0 is a release too.
        {"velocity 0", SmfPistes({{0x87, 0x40, 0x91, 60, 100}, {0x00, 0x90, 60, 100, 0x87, 0x40, 0x90, 60, 0}}),
         {0x90, 0x90, 0x91}, 0},
        // A note of no length at 1 s: pressed, then released.
        {"no length", Smf({0x87, 0x40, 0x90, 62, 100, 0x00, 0x80, 62, 0}), {0x90, 0x80}, 0},
        // Channel 2 presses C4 while channel 1 holds it (0 to 2 s).
        {"overlap", SmfPistes({{0x00, 0x90, 60, 100, 0x8F, 0x00, 0x80, 60, 0}, kDoPiste2}), {0x90, 0x91, 0x80, 0x81},
         1},
    };
    for (const auto& c : tCas) {
        CPartition p;
        ASSERT_TRUE(p.ChargeOctets(c.tOctets, c.sCas)) << p.Erreur();
        std::vector<int> tStatuts;
        for (const CPartition::stMessage& m : p.Messages()) tStatuts.push_back(m.tOctets[0]);
        EXPECT_EQ(tStatuts, c.tStatuts) << c.sCas;
        EXPECT_EQ(p.AppuisSurToucheTenue(), c.uSurTenue) << c.sCas;
    }
}

// The presses the report counts are those the instrument plays no new note
// for: its keyboard keeps one state per key for every channel, any release
// of the key lets it up, the sustain pedal keeps a released key down until
// it is raised, controllers 124 to 127 let every key up (123 does nothing)
// and MIDI note 0 is not played. Events half a second apart, one track.
TEST(VoraRender, AppuisSurToucheEnfonceeSelonLeClavier) {
    const std::vector<unsigned char> kPas = {0x83, 0x60};
    auto Partition = [&](const std::vector<std::vector<unsigned char>>& tMessages) {
        std::vector<unsigned char> t;
        for (std::size_t k = 0; k < tMessages.size(); ++k) {
            if (k == 0) t.push_back(0x00);
            else t.insert(t.end(), kPas.begin(), kPas.end());
            t.insert(t.end(), tMessages[k].begin(), tMessages[k].end());
        }
        return Smf(t);
    };
    const struct {
        const char* sCas;
        std::vector<std::vector<unsigned char>> tMessages;
        std::size_t uEnfoncees;
    } tCas[] = {
        // Channel 2 presses C4 under channel 1 (counted); channel 1's release
        // lets the key up while channel 2's note is still open, so channel 1's
        // next press is a new note.
        {"release on another channel",
         {{0x90, 60, 100}, {0x91, 60, 100}, {0x80, 60, 0}, {0x90, 60, 100}, {0x81, 60, 0}, {0x80, 60, 0}},
         1},
        {"velocity 0 on another channel", {{0x90, 60, 100}, {0x91, 60, 0}, {0x90, 60, 100}, {0x80, 60, 0}}, 0},
        {"same channel twice", {{0x90, 60, 100}, {0x90, 60, 100}, {0x80, 60, 0}, {0x80, 60, 0}}, 1},
        // Under the pedal a released key stays down (its press again is
        // counted); raising the pedal lets it up.
        {"sustain pedal",
         {{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}, {0x90, 60, 100}, {0xB3, 64, 0}, {0x90, 60, 100},
          {0x80, 60, 0}},
         1},
        {"all notes off (124)", {{0x90, 60, 100}, {0xB0, 124, 0}, {0x90, 60, 100}, {0x80, 60, 0}}, 0},
        {"controller 123 ignored", {{0x90, 60, 100}, {0xB0, 123, 0}, {0x90, 60, 100}, {0x80, 60, 0}}, 1},
        {"note 0", {{0x90, 0, 100}, {0x90, 0, 100}, {0x80, 0, 0}}, 0},
    };
    for (const auto& c : tCas) {
        CPartition p;
        ASSERT_TRUE(p.ChargeOctets(Partition(c.tMessages), c.sCas)) << p.Erreur();
        EXPECT_EQ(p.AppuisSurToucheTenue(), c.uEnfoncees) << c.sCas;
    }
}

// The same files through the tool and the test plug-in (a release ends
// every voice of its key): every note sounds its whole length, at the level
// of the first; the report counts a press of a key already down.
TEST(VoraRender, NotesDePistesQuiSeSuiventToutesJouees) {
    const std::string d = DossierVide("pistes");
    const struct {
        const char* sNom;
        std::vector<unsigned char> tOctets;
    } tCas[] = {
        {"ordre12.mid", SmfPistes({kDoPiste1, kDoPiste2})},
        {"ordre21.mid", SmfPistes({kDoPiste2, kDoPiste1})},
        {"rejoue.mid", Smf(kDoRejoue)},
    };
    for (const auto& c : tCas) {
        EcritOctets(d + "/" + c.sNom, c.tOctets);
        const std::string sWav = d + "/sortie.wav";
        const stExecution r = Lance("--plugin '" + kPlugin + "' --midi '" + d + "/" + c.sNom + "' --tail 0.1 --out '" +
                                    sWav + "'");
        ASSERT_EQ(r.iCode, 0) << c.sNom << "\n" << r.sSortie;
        EXPECT_NE(r.sSortie.find("notes: 2 in the score"), std::string::npos) << r.sSortie;
        EXPECT_EQ(r.sSortie.find("already down"), std::string::npos) << r.sSortie;
        stWav w;
        ASSERT_TRUE(LitWav(sWav, w));
        const double dPremiere = mesures::EnDb(mesures::Rms(w.tGauche, 4410, 39690));
        const double dSeconde = mesures::EnDb(mesures::Rms(w.tGauche, 48510, 83790));
        EXPECT_GT(dPremiere, -30.0) << c.sNom;
        EXPECT_NEAR(dSeconde, dPremiere, 0.5) << c.sNom;
        EXPECT_NEAR(Frequence(w, 1.1, 1.9), 261.6256, 0.1) << c.sNom;
    }
    EcritOctets(d + "/chevauche.mid", SmfPistes({{0x00, 0x90, 60, 100, 0x8F, 0x00, 0x80, 60, 0}, kDoPiste2}));
    const stExecution r =
        Lance("--plugin '" + kPlugin + "' --midi '" + d + "/chevauche.mid' --tail 0.1 --out '" + d + "/sortie.wav'");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    EXPECT_NE(r.sSortie.find("\n1 note-on pressed a key already down (one state per key, all channels): no new note\n"),
              std::string::npos)
        << r.sSortie;
}

}  // namespace
