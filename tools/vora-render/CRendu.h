#pragma once

#include <string>
#include <vector>

#include "CPartition.h"
#include "CProgrammesUsine.h"
#include "CSortieAudio.h"
#include "platform/hote/CHoteVst.h"
#include "plugin/CompteNotesMidi.h"

// Renders a score through a loaded plug-in, block by block as a host does:
// each block first gets every event that falls inside it (offsets in samples
// from the block start; as many lists as it takes), then processReplacing; each block's stereo output
// goes straight to the output file, so memory does not grow with the length.
class CRendu {
public:
    // The default tail: rendered after the last event until the output (both
    // channels) has stayed below kSeuilSilenceDb for kSilenceSecondes, so
    // that no release or echo is cut, and at most kQueueMaxSecondes (a note
    // held to the end, a drone, never dies away).
    static constexpr double kQueueJusquAuSilence = -1.0;
    static constexpr double kSeuilSilenceDb = -80.0;
    static constexpr double kSilenceSecondes = 1.0;
    static constexpr double kQueueMaxSecondes = 60.0;

    struct stReglages {
        double dFreqEch = 44100.0;
        int iTailleBloc = 512;
        // Rendered after the last event; kQueueJusquAuSilence: until the
        // sound has died away (CRendu::kSeuilSilenceDb), at most
        // kQueueMaxSecondes.
        double dQueueSecondes = kQueueJusquAuSilence;
        double dTempo = 120.0;        // the host's transport tempo
        double dMaxSecondes = 3600.0; // the render never runs longer
        // A factory program restored as the instance's state before the
        // score (nullptr: the instance's own start-up program).
        const CProgrammesUsine::stEntree* pProgramme = nullptr;
        // The entry of the preset browser's second sort menu (0 Bank ..
        // 6 All) set before the score, as a hand sets it on the panel: MIDI
        // program changes choose in its groups. -1: the instance's own.
        int iTriGroupes = -1;
    };

    // The second sort menu's entries, in menu order.
    static constexpr const char* kEntreesTri[] = {"Bank", "Author", "Project", "Type", "Style", "Feeling", "All"};
    // The entry of a name, compared without regard to case; -1 for none.
    static int EntreeTri(const std::string& s);

    // The length rendered: the score plus the tail, at most dMaxSecondes;
    // with the default tail, the longest it may be.
    static long Longueur(const CPartition& partition, const stReglages& reglages);

    // Renders the whole score plus the tail into the opened output; the
    // host must hold a loaded plug-in. Answers false with Erreur() set.
    bool Rends(CHoteVst& hote, const CPartition& partition, const stReglages& reglages, CSortieAudio& sortie);

    long NombreEchantillons() const { return lEchantillons; }
    // The default tail ended at kQueueMaxSecondes, the sound still above
    // kSeuilSilenceDb.
    bool QueueAuPlafond() const { return bQueueAuPlafond; }
    // What the plug-in itself says it did with the score's notes during the
    // render (played, dropped), when it counts them; false when it does not.
    bool NotesDuPlugin(stCompteNotesMidi& c) const {
        c = mNotes;
        return bNotesComptees;
    }
    double FreqEch() const { return dFreqEch; }
    double CreteDb() const;  // largest magnitude of both channels, dBFS
    double RmsDb() const;    // RMS of both channels together, dBFS
    const std::string& Erreur() const { return sErreur; }

    // Audio between two ticks of the instrument's timer-less idle.
    static constexpr double kPeriodeTicSecondes = 0.2;
    // Audio rendered (and dropped) after a sort choice: ten ticks, the
    // instrument's library poll, which its program changes follow.
    static constexpr double kAttenteTriSecondes = 10 * kPeriodeTicSecondes;

private:
    // Restores the factory program as the host restores a state, then
    // renders (and drops) the program-change fade that applies it, so that
    // the score's first note plays the program.
    bool ChargeProgramme(CHoteVst& hote, const stReglages& r);
    static constexpr double kPreRollSecondes = 0.5;  // the smoothing of levels and amounts settles
    // Measures one block and appends it to the output.
    bool Garde(const float* pGauche, const float* pDroite, int n, CSortieAudio& sortie);
    // The tick of the block starting at lPosition, when one falls there.
    static void TicMinuterie(CHoteVst& hote, long lPosition, const stReglages& r);

    // The plug-in's own count of notes, or false when it keeps none.
    static bool CompteNotes(CHoteVst& hote, stCompteNotesMidi& c);

    double dFreqEch = 44100.0;
    long lEchantillons = 0;
    bool bQueueAuPlafond = false;
    stCompteNotesMidi mNotes;
    bool bNotesComptees = false;
    double dCrete = 0.0;
    double dSommeCarres = 0.0;
    std::string sErreur;
};
