#pragma once

#include <atomic>

// The program-change fade: half a second of linear fade-out, silence until
// the audio thread has re-applied the program, half a second of fade-in. It
// runs in stream time: every step is taken by the audio thread at a sample
// of the stream.
//
// Phases as processing sees them: fading out -> waiting (the reprogramming
// is due; silence) -> fading in -> off. Demarre (the host's program change,
// any thread) asks for a new fade; the audio thread takes the request at its
// next piece, so the gains are written by the audio thread only. The two
// flags that other threads read and write (fade active, reprogramming due)
// are atomics.
//
// The gains are kept as sample counts: the k-th sample of the fade-out is
// scaled by (L - k) / L for k = 1..L, so the fade reaches exactly 0 on its
// L-th sample, and the fade-in reaches exactly 1 on its L-th.
class CFonduProgramme {
public:
    static constexpr float kDureeSecondes = 0.5f;

    // Fade length in samples at a rate: trunc(rate x 0.5), at least 1.
    static int LongueurPour(float fFreqEch);

    // Starts a fade of LongueurPour(rate) samples: fade active, fade-out
    // gain 1, fade-in gain 0. The reprogramming flag is not touched.
    void Demarre(float fFreqEch);
    // Cancels a fade (started or requested): the output is not muted.
    void Annule();
    // Audio thread: starts a fade at once, at the next sample it processes
    // (a MIDI program change at its own sample). Unlike a request, it is
    // not dropped while requests are ignored.
    void DemarreImmediat(float fFreqEch);
    // Audio thread: while set, requests from other threads are dropped (a
    // fade started by the audio thread runs to its end unmoved).
    void IgnoreDemandes(bool b) { bIgnoreDemandes = b; }
    // Audio thread: requests taken only by PrendDemandeAuMorceau, where the
    // audio thread reads the program before a piece, never in the middle of
    // a piece (where another thread's edit, and the request it makes, may
    // be under way).
    void DemandesAuMorceauSeulement() { bAuMorceau = true; }
    void PrendDemandeAuMorceau() {
        bAuMorceau = false;
        PrendDemande();
        bAuMorceau = true;
    }
    // Audio thread, the output silent: a fade asked for is taken without
    // fading (a fade under way ends with it: gain 1); true when one was.
    // While requests are ignored, nothing is taken.
    bool PrendDemandeSurSilence();
    // Audio thread, before a piece in which a note-on is played: a note
    // that follows a change made in the stream (DemarreImmediat) sounds the
    // new program at full level. During that fade's fade-out the bottom
    // comes now: the fade-out ends with the re-application due, as on its
    // last sample, and no fade-in follows; the answer is the gain the output
    // had reached, from which the caller ramps what still sounds down to 0
    // over a few milliseconds while it applies the program. At its bottom
    // (silent, the program not yet applied) no fade-in follows. During its
    // fade-in, the rest of the fade-in is done in iRampe samples. Otherwise
    // (no such fade, a new one asked for, another re-application awaited)
    // nothing changes. The answer is 0 but in the first case.
    float NoteJouee(int iRampe);
    // Audio thread: true while the output fades out.
    bool EnSortie() const { return Actif() && iResteSortie > 0; }
    // Audio thread: samples left in the fade-out.
    int ResteSortie() const { return iResteSortie; }

    // Audio thread, before a piece is rendered: true while the output must
    // stay silent because the re-application is due after a fade-out; the
    // engine is then not run (the re-application restarts it meanwhile) and
    // the piece is zeroed with Silence.
    bool AttenteAvantRendu();
    // Audio thread: applies the fade to one rendered piece of one or two
    // channels (p2 null: channel 1 only).
    void Applique(float* p1, float* p2, int n);
    static void Silence(float* p1, float* p2, int n);
    // The largest magnitude of a piece (p2 null: channel 1 only).
    static float Crete(const float* p1, const float* p2, int n);

    bool Actif() const { return iActif.load(std::memory_order_acquire) != 0; }
    // True while a fade asked for (Demarre) has not been taken by the audio thread.
    bool Demandee() const { return iDemande.load(std::memory_order_acquire) != 0; }
    int Reprogrammation() const { return iReprogrammation.load(std::memory_order_acquire); }
    void SetReprogrammation(int i) {
        if (i > 0) iDemandes.fetch_add(1, std::memory_order_acq_rel);
        iReprogrammation.store(i, std::memory_order_release);
    }
    // A count raised by each fade or re-application asked for.
    unsigned Demandes() const { return iDemandes.load(std::memory_order_acquire); }
    // True while a fade-out has ended and the re-application is awaited.
    bool EnAttente() const;
    int Longueur() const { return iLongueur.load(std::memory_order_relaxed); }

private:
    void PrendDemande();

    std::atomic<int> iActif{0};
    std::atomic<int> iReprogrammation{0};
    std::atomic<int> iLongueur{1};
    std::atomic<int> iDemande{0};  // a new fade's length, 0 none
    std::atomic<unsigned> iDemandes{0};
    // Audio thread only: samples left in the fade-out, samples done in the fade-in.
    int iResteSortie = 0;
    int iFaitEntree = 0;
    int iLongueurCourante = 1;
    // Audio thread only: the fade under way was started in the stream; the
    // samples left in a fade-in a note cut short, and its gain step.
    bool bDuFlux = false;
    int iResteRapide = 0;
    float fEcartRapide = 0.0f;
    bool bIgnoreDemandes = false;
    bool bAuMorceau = false;
    std::atomic<int> iAttente{0};
};
