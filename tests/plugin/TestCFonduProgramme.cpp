#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "plugin/CFonduProgramme.h"
#include "plugin/CFileEvenementsMidi.h"

// The fade as processing sees it, piece by piece, with the timer's part
// (clearing the reprogramming flag) done by hand.
TEST(FonduProgramme, LongueursDontLesFrequencesAbsurdes) {
    const struct {
        float fe;
        int iLongueur;
    } tCas[] = {{44100.0f, 22050}, {48000.0f, 24000}, {96000.0f, 48000}, {0.0f, 1}, {1.0f, 1}, {3.0f, 1},
                {-5.0f, 1}, {4.0f, 2}};
    for (const auto& c : tCas) EXPECT_EQ(CFonduProgramme::LongueurPour(c.fe), c.iLongueur) << c.fe;
}

TEST(FonduProgramme, SortieSilenceEntree) {
    CFonduProgramme f;
    f.Demarre(8.0f);  // 4 samples
    f.SetReprogrammation(0);
    std::vector<float> a(6, 1.0f), b(6, 2.0f);
    ASSERT_FALSE(f.AttenteAvantRendu());
    f.Applique(a.data(), b.data(), 6);
    EXPECT_EQ(a, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(b, (std::vector<float>{1.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(f.Reprogrammation(), 1) << "faded out: the re-application is due";
    EXPECT_TRUE(f.AttenteAvantRendu());
    EXPECT_TRUE(f.EnAttente());
    f.SetReprogrammation(0);  // the timer's tick
    EXPECT_FALSE(f.AttenteAvantRendu());
    std::vector<float> c(6, 1.0f);
    f.Applique(c.data(), nullptr, 6);  // one channel only
    EXPECT_EQ(c, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(f.Actif());
}

TEST(FonduProgramme, AnnuleEtRedemarre) {
    CFonduProgramme f;
    f.Demarre(44100.0f);
    f.Annule();
    std::vector<float> a(4, 1.0f);
    f.Applique(a.data(), a.data() + 2, 2);
    EXPECT_EQ(a, (std::vector<float>(4, 1.0f))) << "a cancelled fade mutes nothing";
    f.Demarre(4.0f);
    f.Applique(a.data(), nullptr, 1);
    f.Demarre(4.0f);  // a new fade restarts from gain 1
    f.Applique(a.data() + 1, nullptr, 1);
    EXPECT_EQ(a[0], 0.5f);
    EXPECT_EQ(a[1], 0.5f);
}

// A fade the audio thread starts itself runs at once, from the next sample;
// while requests are ignored, a request from another thread neither restarts
// it nor ends it.
TEST(FonduProgramme, DemarreImmediatEtDemandesIgnorees) {
    CFonduProgramme f;
    f.DemarreImmediat(8.0f);  // 4 samples
    f.IgnoreDemandes(true);
    std::vector<float> a(2, 1.0f);
    f.Applique(a.data(), nullptr, 2);
    EXPECT_EQ(a, (std::vector<float>{0.75f, 0.5f}));
    EXPECT_TRUE(f.EnSortie());
    f.Demarre(8.0f);
    std::vector<float> b(2, 1.0f);
    f.Applique(b.data(), nullptr, 2);
    EXPECT_EQ(b, (std::vector<float>{0.25f, 0.0f})) << "not restarted";
    EXPECT_TRUE(f.Actif());
    EXPECT_FALSE(f.EnSortie());
    EXPECT_EQ(f.Reprogrammation(), 1);
    f.IgnoreDemandes(false);
    f.SetReprogrammation(0);
    std::vector<float> c(4, 1.0f);
    f.Applique(c.data(), nullptr, 4);
    EXPECT_EQ(c, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FALSE(f.Actif());
}

// A note-on after a change made in the stream (DemarreImmediat): in the
// fade-out the bottom comes at once, the answer the gain reached (what
// still sounds is ramped out from there by the caller), the re-application
// due and no fade-in after it; at the bottom (silent since) no fade-in
// either; in the
// fade-in the rest is done in the ramp's samples (never longer than the
// fade-in had left), ending exactly at 1. A fade of 8 samples.
TEST(FonduProgramme, NoteApresUnChangementDuFlux) {
    const struct {
        int iSortie;    // samples of the fade-out before the note
        int iEntree;    // samples of the fade-in before it (the program applied at the bottom)
        int iRampe;
        float fGain;    // the answer
        std::vector<float> tApres;  // the gains of the six samples after the note
    } tCas[] = {
        {0, 0, 4, 1.0f, {1, 1, 1, 1, 1, 1}},        // at the change's sample
        {2, 0, 4, 0.75f, {1, 1, 1, 1, 1, 1}},       // in the fade-out
        {8, -1, 4, 0.0f, {1, 1, 1, 1, 1, 1}},       // at the bottom, not yet applied
        {8, 0, 4, 0.0f, {1, 1, 1, 1, 1, 1}},        // applied, nothing out since the bottom
        {8, 2, 4, 0.0f, {0.4375f, 0.625f, 0.8125f, 1, 1, 1}},       // in the fade-in
        {8, 6, 4, 0.0f, {0.875f, 1, 1, 1, 1, 1}},   // near its end: the two samples it had left
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE("after " + std::to_string(c.iSortie) + " samples out, " + std::to_string(c.iEntree) + " in");
        CFonduProgramme f;
        f.DemarreImmediat(16.0f);
        f.IgnoreDemandes(true);
        std::vector<float> x(16, 1.0f);
        f.Applique(x.data(), nullptr, c.iSortie);
        if (c.iEntree >= 0 && f.Reprogrammation() > 0) {
            f.SetReprogrammation(0);  // the program applied at the bottom
            f.Applique(x.data(), nullptr, c.iEntree);
        }
        EXPECT_EQ(f.NoteJouee(c.iRampe), c.fGain);
        if (c.iEntree < 0 || c.iSortie < 8) {
            EXPECT_TRUE(f.AttenteAvantRendu()) << "silent until the program is applied";
            EXPECT_TRUE(f.EnAttente());
            f.SetReprogrammation(0);
        }
        EXPECT_FALSE(f.EnSortie());
        std::vector<float> a(6, 1.0f), b(6, 2.0f);
        f.Applique(a.data(), b.data(), 6);
        EXPECT_EQ(a, c.tApres);
        for (float& v : b) v *= 0.5f;
        EXPECT_EQ(b, c.tApres);
        EXPECT_FALSE(f.Actif());
    }
}

// Where no change of the stream fades, a note changes nothing: a fade
// asked for by another thread, a request waiting over a change's fade, the
// re-application awaited after a fade-in's edit, no fade at all.
TEST(FonduProgramme, NoteSansChangementDuFluxNeChangeRien) {
    auto gains = [](CFonduProgramme& f, int n) {
        std::vector<float> a(static_cast<std::size_t>(n), 1.0f);
        f.Applique(a.data(), nullptr, n);
        return a;
    };
    CFonduProgramme f;
    EXPECT_EQ(f.NoteJouee(4), 0.0f);
    EXPECT_FALSE(f.Actif());
    f.Demarre(16.0f);
    gains(f, 2);
    EXPECT_EQ(f.NoteJouee(4), 0.0f);
    EXPECT_EQ(gains(f, 2), (std::vector<float>{0.625f, 0.5f})) << "a request's fade runs on";
    // A change's fade, then a request taken over it: the request's fade.
    f.DemarreImmediat(16.0f);
    gains(f, 2);
    f.Demarre(16.0f);
    EXPECT_EQ(f.NoteJouee(4), 0.0f) << "a request waits";
    EXPECT_EQ(gains(f, 2), (std::vector<float>{0.875f, 0.75f}));
    EXPECT_EQ(f.NoteJouee(4), 0.0f);
    EXPECT_EQ(gains(f, 1), (std::vector<float>{0.625f}));
    // A change's fade-in with another re-application asked for.
    CFonduProgramme g;
    g.DemarreImmediat(16.0f);
    gains(g, 8);
    g.SetReprogrammation(0);
    gains(g, 2);
    g.SetReprogrammation(1);
    EXPECT_EQ(g.NoteJouee(4), 0.0f);
    EXPECT_TRUE(g.AttenteAvantRendu());
    g.SetReprogrammation(0);
    EXPECT_EQ(gains(g, 2), (std::vector<float>{0.375f, 0.5f})) << "the fade-in as it was";
}

// The note-ons among the events due: releases and all-notes-off are not,
// and an event waits behind an earlier one that is not due.
TEST(FileEvenementsMidi, NoteOnDue) {
    CFileEvenementsMidi q;
    q.Ajoute(60, 0, 0, 0);
    q.Ajoute(CFileEvenementsMidi::kNoteToutesOff, 0, 5, 0);
    q.Ajoute(61, 100, 20, 0);
    q.Ajoute(62, 100, 3, 0);
    q.DebutBloc();
    EXPECT_FALSE(q.NoteOnDue(10));
    EXPECT_TRUE(q.NoteOnDue(20));
    EXPECT_TRUE(q.NoteOnDue(CFileEvenementsMidi::kToutes));
    q.JoueDus(19, [](int, int, int) {});
    EXPECT_TRUE(q.NoteOnDue(20));
    q.JoueDus(20, [](int, int, int) {});
    EXPECT_FALSE(q.NoteOnDue(CFileEvenementsMidi::kToutes)) << "both played";
}

// The queue holds every event of a block, far past the 127 of old, in
// arrival order; an event waits for an earlier one that is not due.
TEST(FileEvenementsMidi, TousLesEvenementsDuBlocDansLOrdreDArrivee) {
    CFileEvenementsMidi q;
    EXPECT_EQ(q.Capacite(), CFileEvenementsMidi::kTailleMin);
    for (int k = 0; k < 600; ++k) EXPECT_TRUE(q.Ajoute(k % 128, k % 2 == 0 ? 100 : 0, k, 0));
    EXPECT_EQ(q.Nombre(), 600);
    std::vector<int> joues;
    q.DebutBloc();
    q.JoueDus(50, [&](int n, int, int) { joues.push_back(n); });
    EXPECT_EQ(joues.size(), 51u);
    q.JoueTout([&](int n, int, int) { joues.push_back(n); });
    ASSERT_EQ(joues.size(), 600u);
    for (int k = 0; k < 600; ++k) EXPECT_EQ(joues[static_cast<std::size_t>(k)], k % 128) << k;
    EXPECT_EQ(q.NotesRefusees(), 0u);
    q.FinBloc();
    EXPECT_EQ(q.Nombre(), 0);
    q.Ajoute(1, 1, 100, 0);
    q.Ajoute(2, 1, 0, 0);
    q.DebutBloc();
    int n = 0;
    q.JoueDus(50, [&](int, int, int) { ++n; });
    EXPECT_EQ(n, 0);
}

// The room follows the host's largest block (one event per sample) within
// its bounds, and a resize keeps what is queued.
TEST(FileEvenementsMidi, PlaceSelonLeBlocDeLHote) {
    CFileEvenementsMidi q;
    q.Ajoute(60, 100, 3, 2);
    const struct {
        int iBloc, iCapacite;
    } cas[] = {{0, 4096}, {512, 4096}, {8192, 8192}, {65536, 65536}, {1 << 20, 65536}, {-5, 4096}};
    for (const auto& c : cas) {
        EXPECT_EQ(q.Dimensionne(c.iBloc), c.iCapacite) << c.iBloc;
        ASSERT_EQ(q.Nombre(), 1);
        EXPECT_EQ(q.Evenement(0).iNote, 60);
        EXPECT_EQ(q.Evenement(0).iCanal, 2);
    }
}

// Past the bound a note-on is refused and counted, while every release is
// kept apart and played after the queue, at the block's end: of 5000 notes
// struck and released in one block, none is left down.
TEST(FileEvenementsMidi, AuDelaDeLaBorneLesRelachementsPassent) {
    CFileEvenementsMidi q;
    int iEnfoncees[128] = {};
    int iToutesOff = 0;
    auto joue = [&](int n, int v, int) {
        if (n == CFileEvenementsMidi::kNoteToutesOff) {
            ++iToutesOff;
            std::fill(std::begin(iEnfoncees), std::end(iEnfoncees), 0);
        } else {
            iEnfoncees[n] = v > 0 ? 1 : 0;
        }
    };
    for (int k = 0; k < 5000; ++k) q.Ajoute(k % 128, 100, k, k % 16);
    for (int k = 0; k < 5000; ++k) q.Ajoute(k % 128, 0, 5000 + k, k % 16);
    q.Ajoute(CFileEvenementsMidi::kNoteToutesOff, 0, 9999, 3);
    EXPECT_EQ(q.Nombre(), CFileEvenementsMidi::kTailleMin);
    EXPECT_EQ(q.NotesRefusees(), 5000u - 4096u);
    EXPECT_GT(q.RelachementsEnAttente(), 0);
    q.DebutBloc();
    q.JoueDus(4095, joue);
    EXPECT_EQ(std::count(std::begin(iEnfoncees), std::end(iEnfoncees), 1), 128) << "struck, not yet released";
    q.JoueTout(joue);
    EXPECT_EQ(std::count(std::begin(iEnfoncees), std::end(iEnfoncees), 1), 0);
    EXPECT_EQ(iToutesOff, 1);
    EXPECT_EQ(q.RelachementsEnAttente(), 0);
    q.FinBloc();
    // The next block starts with room again.
    EXPECT_TRUE(q.Ajoute(60, 100, 0, 0));
}

// A block dropped unplayed (no output buffer) counts its note-ons as
// refused and leaves nothing queued.
TEST(FileEvenementsMidi, BlocAbandonneCompteSesNotes) {
    CFileEvenementsMidi q;
    for (int k = 0; k < 10; ++k) q.Ajoute(40 + k, k < 6 ? 90 : 0, k, 0);
    q.DebutBloc();
    q.JoueDus(1, [](int, int, int) {});
    q.Abandonne();
    EXPECT_EQ(q.NotesRefusees(), 4u);
    EXPECT_EQ(q.Nombre(), 0);
    q.Vide();
    EXPECT_EQ(q.NotesRefusees(), 0u);
}

// What a block did not play (a block not rendered, or pieces held) stays
// for the next block, in order, at its first sample; what it played goes.
TEST(FileEvenementsMidi, CeQuUnBlocNAPasJoueVaAuSuivant) {
    CFileEvenementsMidi q;
    for (int k = 0; k < 6; ++k) q.Ajoute(40 + k, k % 2 == 0 ? 90 : 0, 10 * k, k);
    q.DebutBloc();
    q.JoueDus(15, [](int, int, int) {});
    q.FinBloc();
    ASSERT_EQ(q.Nombre(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.Evenement(i).iNote, 42 + i);
        EXPECT_EQ(q.Evenement(i).iCanal, 2 + i);
        EXPECT_EQ(q.Evenement(i).iDecalage, 0);
    }
    // A block not rendered at all keeps everything; the next one adds after.
    q.FinBloc();
    q.Ajoute(50, 90, 7, 0);
    std::vector<int> joues;
    q.DebutBloc();
    q.JoueDus(0, [&](int n, int, int) { joues.push_back(n); });
    EXPECT_EQ(joues, (std::vector<int>{42, 43, 44, 45}));
    q.JoueTout([&](int n, int, int) { joues.push_back(n); });
    q.FinBloc();
    EXPECT_EQ(q.Nombre(), 0);
    EXPECT_EQ(q.NotesRefusees(), 0u);
}

// The events of calls the engine was taken for come back as sent, in
// order; past the room a note-on is refused and counted, while note-offs,
// the pedal's release and all-notes-off are kept apart and handed over
// after the others, so that no note sticks.
TEST(FileEvenementsMidi, ReportesRevenusDansLOrdreSansPerdreDeRelachement) {
    CFileEvenementsMidi q;
    std::vector<std::array<int, 3>> envoyes;
    for (int k = 0; k < q.Capacite(); ++k) {
        const std::array<int, 3> e = {k % 3 == 0 ? 0x90 | (k % 16) : (k % 3 == 1 ? 0xE0 : 0xB1), k % 128, (k + 1) % 128};
        q.Reporte(e[0], e[1], e[2]);
        envoyes.push_back(e);
    }
    // Past the room: what comes back after the others (-1: nothing), and
    // whether the note-on is counted.
    const struct {
        int iStatut, d1, d2, iRendu;
        bool bRefus;
    } cas[] = {
        {0x90, 60, 100, -1, true},     // note-on: refused
        {0x82, 61, 0, 0x82, false},    // note-off
        {0x93, 62, 0, 0x83, false},    // note-on at velocity 0: a note-off
        {0xB4, 64, 0, 0xB4, false},    // pedal up
        {0xB5, 64, 127, -1, false},    // pedal down: dropped
        {0xB6, 123, 0, -1, false},     // ignored by the intake: dropped
        {0xB6, 126, 0, 0xB6, false},   // all notes off
    };
    std::vector<std::array<int, 3>> attendus;
    std::uint32_t uRefus = 0;
    for (const auto& c : cas) {
        q.Reporte(c.iStatut, c.d1, c.d2);
        if (c.iRendu >= 0) attendus.push_back({c.iRendu, c.d1, 0});
        uRefus += c.bRefus ? 1u : 0u;
        EXPECT_EQ(q.NotesRefusees(), uRefus) << c.iStatut << " " << c.d1;
    }
    // Not played by a block before they are taken in.
    q.DebutBloc();
    int iJoues = 0;
    q.JoueTout([&](int, int, int) { ++iJoues; });
    q.FinBloc();
    EXPECT_EQ(iJoues, 0);
    std::vector<std::array<int, 3>> recus;
    q.Reprend([&](int s, int d1, int d2) { recus.push_back({s, d1, d2}); });
    ASSERT_EQ(recus.size(), envoyes.size() + attendus.size());
    EXPECT_TRUE(std::equal(envoyes.begin(), envoyes.end(), recus.begin()));
    const std::vector<std::array<int, 3>> relachements(recus.begin() + q.Capacite(), recus.end());
    EXPECT_EQ(relachements, attendus);
    EXPECT_EQ(q.Nombre(), 0);
    EXPECT_EQ(q.RelachementsEnAttente(), 0);
    // Room again afterwards.
    q.Reporte(0x90, 1, 1);
    int n = 0;
    q.Reprend([&](int, int, int) { ++n; });
    EXPECT_EQ(n, 1);
}

// One store keeps what blocks the engine was taken for did not play: the
// notes of a block not rendered, then the events of a refused call, taken
// in by the next call, play in that order at the next block's first
// sample. A block dropped unplayed loses its notes, never the events kept
// as sent.
TEST(FileEvenementsMidi, NotesGardeesPuisEvenementsReportesDansLOrdre) {
    CFileEvenementsMidi q;
    q.Ajoute(40, 90, 5, 0);
    q.FinBloc();
    q.Reporte(0x91, 41, 80);
    q.Reporte(0xB2, 7, 100);
    q.Reporte(0x81, 40, 0);
    EXPECT_EQ(q.Reportes(), 3);
    std::vector<int> controleurs;
    auto entree = [&](int s, int d1, int d2) {
        if ((s & 0xF0) == 0x90 || (s & 0xF0) == 0x80)
            q.Ajoute(d1, (s & 0xF0) == 0x90 ? d2 : 0, 0, s & 0x0F);
        else
            controleurs.push_back(d1);
    };
    q.Reprend(entree);
    EXPECT_EQ(controleurs, std::vector<int>{7});
    EXPECT_EQ(q.Reportes(), 0);
    q.Ajoute(42, 90, 3, 0);
    std::vector<std::array<int, 3>> joues;
    q.DebutBloc();
    q.JoueTout([&](int n, int v, int c) { joues.push_back({n, v, c}); });
    q.FinBloc();
    const std::vector<std::array<int, 3>> attendus = {{40, 90, 0}, {41, 80, 1}, {40, 0, 1}, {42, 90, 0}};
    EXPECT_EQ(joues, attendus);
    // Dropped: the notes counted, the kept events still there.
    q.Ajoute(43, 90, 0, 0);
    q.Reporte(0x90, 44, 90);
    q.Abandonne();
    EXPECT_EQ(q.NotesRefusees(), 1u);
    EXPECT_EQ(q.Nombre(), 1);
    EXPECT_EQ(q.Reportes(), 1);
    EXPECT_EQ(q.Evenement(0).iStatut, 0x90);
    EXPECT_EQ(q.Evenement(0).iNote, 44);
}
