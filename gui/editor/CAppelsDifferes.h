#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "plugin/IndexParametres.h"

class CReceptionAppelsDifferes;

// The calls the plug-in makes on its panel from threads other than the
// editor's (the audio thread, the idle timer, the host's other threads),
// kept until the editor's next idle applies them on its own thread. The
// kit and the controls are never touched from those threads.
//
// What is kept:
//   - control values, tags 0..298: the latest value per tag and a pending
//     bit (older values of a tag are never shown, only the latest);
//   - the on-screen keyboard's keys (tag 253): the latest state per note
//     0..127 with a pending bit, and a count of "every key off";
//   - the calls whose order matters (looks, shown controls, page, MIDI
//     page, pin kind, sequencer display with its rows copied in): records
//     in one fixed-size multi-producer queue, in the order they were made
//     (per calling thread; calls of two threads at once have no order);
//   - the menu rebuilds, the menus' re-ticking and the redraw: flags;
//   - the modal flag the plug-in reads (IsFenetreOuverte).
// A call the full queue cannot take is lost and sets the resynchronisation
// flag: the next drain asks the receiver to bring everything up to date
// from the plug-in's state.
//
// Producers (any thread, any number) never allocate, lock or wait: atomics
// only, and the queue's claim is one compare-and-swap retried only when
// another producer claimed the same place first. The drain and Efface run on
// the editor's thread only (one consumer). Everything is allocated in the
// constructor and lives as long as the editor object.
class CAppelsDifferes {
public:
    static constexpr int kNbTags = DERNIER_INDEX + 1;        // control tags 0..298
    static constexpr int kNbNotes = 128;
    static constexpr int kTagClavier = CLAVIER_PANNEAU;    // the on-screen keyboard
    static constexpr int kNbPasMax = 128;      // steps of a sequencer row
    // Records of the queue. Sending the sequencer rows again makes about
    // twenty ordered calls (nine rows, the curves' selections, looks); 256
    // hold a dozen of those between two idles, in about 135 KB.
    static constexpr int kCapaciteDefaut = 256;

    // The ordered calls.
    enum class eAppel : std::uint8_t {
        ChangementTypeComposant,
        AddRemoveComposant,
        MiseAJourModule,
        OpenCloseFenetreMIDI,
        SelectPinMatrix,
        SelectEditSequencer,
        SelectZoomOctave,
        SelectCourbe,
        MiseAJourTimeSlotSequencer,
        MiseAJourTempsStep,
        MiseAJourCourbeSequencer,
        MiseAJourTriggSequencer,
        // A keyboard under another tag than 253 (none on this panel).
        MiseAJourClavier,
    };

    // One ordered call: its arguments, and a sequencer row copied whole
    // (at most kNbPasMax steps).
    struct stAppel {
        eAppel iAppel = eAppel::ChangementTypeComposant;
        int a = 0;
        int b = 0;
        int c = 0;
        float f = 0.0f;
        bool bRangee = false;  // the caller handed a row (else null is passed on)
        float tRangee[kNbPasMax] = {};
    };

    // What one drain applied.
    struct stBilan {
        int iAppels = 0;     // ordered calls
        int iNotes = 0;      // keyboard calls (the "every key off" included)
        int iValeurs = 0;    // control values
        int iDrapeaux = 0;   // menu, re-tick and redraw requests
        bool bResynchronisation = false;
    };

    // The queue holds iCapacite records, rounded up to a power of two (at
    // least 2).
    explicit CAppelsDifferes(int iCapacite = kCapaciteDefaut);
    CAppelsDifferes(const CAppelsDifferes&) = delete;
    CAppelsDifferes& operator=(const CAppelsDifferes&) = delete;

    // ---------------------------------------------------------------- producers
    // A tag outside 0..298 is not kept.
    void MiseAjourComposantGraphique(int iTag, float fValeur);
    // Tag 253: note 0..127 keeps its state, note -1 counts an "every key
    // off" (and every note's state goes to 0); other notes are not kept.
    // Another tag goes through the queue.
    void MiseAJourClavier(int iTag, int iNote, int iOn);
    // The ordered calls: false when the queue was full and the call lost.
    bool ChangementTypeComposant(int iTag, int iType);
    bool AddRemoveComposant(int iTag, int iMontre);
    bool MiseAJourModule(float fValeur);
    bool OpenCloseFenetreMIDI(int iOuvre, int iParametre);
    bool SelectPinMatrix(int iType);
    bool SelectEditSequencer(int iSelection);
    bool SelectZoomOctave(int iZoom, float fPosition);
    bool SelectCourbe(int iCourbe, int iOn);
    bool MiseAJourTimeSlotSequencer(int iPas);
    bool MiseAJourTempsStep(float fTemps, int iAffichage);
    // The row is copied (iNbPas bounded to 0..128; the bounded count is
    // what the receiver gets).
    bool MiseAJourCourbeSequencer(int iCourbe, const float* pValeurs, int iNbPas);
    bool MiseAJourTriggSequencer(int iLigne, const float* pValeurs, int iNbPas);
    void MiseAjourMenuPreset() { iMenuPreset.store(1, std::memory_order_release); }
    void MiseAjourMenuPresetMatrice() { iMenuMatrice.store(1, std::memory_order_release); }
    void MiseAjourMenuPresetSequencer() { iMenuSequencer.store(1, std::memory_order_release); }
    void CheckMenuGroupe2() { iCheckMenu.store(1, std::memory_order_release); }
    void setDurty() { iDurty.store(1, std::memory_order_release); }

    // The modal flag: set and cleared by the editor, read from any thread.
    void SetModal(int iModal) { iModalOuvert.store(iModal, std::memory_order_release); }
    int Modal() const { return iModalOuvert.load(std::memory_order_acquire); }

    // ---------------------------------------------------------------- editor's thread
    // Applies what was kept, in this order: the ordered calls (in order; at
    // most one queue's worth, so that busy producers cannot hold the drain),
    // the resynchronisation when a call was lost, the keyboard ("every key
    // off" first, then the notes in ascending order), the control values in
    // ascending tag order, then the three menu rebuilds, the re-tick and the
    // redraw. A call made meanwhile is applied now or at the next drain; a
    // value or key made after an ordered call is never applied before it.
    stBilan Vidange(CReceptionAppelsDifferes& r);
    // Drops everything kept (the window opens and rebuilds from the plug-in's
    // state); the modal flag is left as it is.
    void Efface();

    int Capacite() const { return static_cast<int>(iMasque + 1); }
    // Whether a lost call awaits its resynchronisation.
    bool ResynchronisationDue() const { return iResynchronisation.load(std::memory_order_acquire) != 0; }

private:
    // One place of the queue (bounded multi-producer queue with a sequence
    // number per place: a place is free for the claim of position p when its
    // number is p, holds the record of position p when it is p + 1).
    struct stPlace {
        std::atomic<std::uint32_t> iSequence{0};
        stAppel appel;
    };

    bool Pousse(eAppel iAppel, int a, int b, int c, float f, const float* pRangee, int iNbPas);
    // The next record, or null (empty, or its producer still writing it).
    stPlace* Suivante();
    void Libere(stPlace* p);
    void Applique(stAppel& x, CReceptionAppelsDifferes& r);

    static constexpr int kNbMotsTags = (kNbTags + 31) / 32;
    static constexpr int kNbMotsNotes = kNbNotes / 32;

    std::unique_ptr<stPlace[]> pPlaces;
    const std::uint32_t iMasque;
    std::atomic<std::uint32_t> iEcriture{0};
    std::uint32_t iLecture = 0;  // the consumer's alone

    std::atomic<float> tValeurs[kNbTags];
    std::atomic<std::uint32_t> tTagsEnAttente[kNbMotsTags];
    std::atomic<int> tNotes[kNbNotes];
    std::atomic<std::uint32_t> tNotesEnAttente[kNbMotsNotes];
    std::atomic<std::uint32_t> iToutEteint{0};
    std::uint32_t iToutEteintApplique = 0;  // the consumer's alone

    std::atomic<int> iMenuPreset{0}, iMenuMatrice{0}, iMenuSequencer{0}, iCheckMenu{0}, iDurty{0};
    std::atomic<int> iResynchronisation{0};
    std::atomic<int> iModalOuvert{0};

    static_assert(std::atomic<float>::is_always_lock_free, "control values cross threads without a lock");
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "pending bits cross threads without a lock");
    static_assert(std::atomic<int>::is_always_lock_free, "flags cross threads without a lock");
};
