#pragma once

#include <atomic>

#include "dsp/filters/CFiltreDynamique.h"
#include "dsp/modules/CEnveloppe.h"
#include "dsp/modules/CLfo.h"
#include "dsp/modules/COscillateur.h"
#include "dsp/modules/CSampleAndHold.h"
#include "dsp/modules/CVca1.h"
#include "dsp/modules/CVoltageProcessor.h"
#include "dsp/modules/stEchangeAudio.h"
#include "dsp/modules/stTable.h"

// One voice: three oscillators, three envelopes, the amplifier, an LFO, a lag
// processor, a sample and hold and the ladder filter, all held by value.
//
// Every frame the voice asks its envelopes whether any of them runs: while one
// does, the voice is awake and runs its oscillators, filter and amplifier;
// once they all rest it sleeps and skips them. A permanent voice stays awake
// whatever its envelopes do. The voice turns each oscillator's range code and
// tuning into the oscillator's base frequency, forwards the engine's settings
// to its members, and resolves the patch ids that name its own modules' inputs
// and outputs (see TablesPatchSem.h).
//
// Member indices: oscillator and envelope k have index k - 1 (0..2); the
// amplifier, LFO, lag processor, sample and hold and filter have index 0. The
// setters do not test them: the engine passes only these values.
class CSem {
public:
    static constexpr int kNbOscillateurs = 3;
    static constexpr int kNbEnveloppes = 3;
    // An oscillator's frequency under range code 9 at coarse and fine tune 1 (Hz).
    static constexpr float kFrequenceBase = 261.62f;
    // Range codes: 0 takes the coarse tune in Hz; 2..14 are octaves around
    // code 9; any other code plays as code 9.
    static constexpr int kRangeHz = 0;
    static constexpr int kRangeMin = 2;
    static constexpr int kRangeReference = 9;
    static constexpr int kRangeMax = 14;
    // Slots of the record kept per LFO trigger port (see LibereStructureEchangeEntree).
    static constexpr int kNbTriggLfo = 16;

    CSem() = default;
    ~CSem() = default;
    CSem(const CSem&) = delete;
    CSem& operator=(const CSem&) = delete;

    // ------------------------------------------------------------ lifecycle
    // Sets every member up for engine frames and allocates their buffers. The
    // second argument and the last table are not used. Always 0. The voice
    // starts asleep, and the oscillators keep the frequency of their own Init.
    int Init(float fFreqEch, float, stTable* pSinus, stTable* pAtan, stTable* pPow96, stTable*);
    void ChgtFreq(float fFreqEch);
    void Fin();
    int GetNbrEchTraitement() const { return tOscillateurs[0].GetNbrEchTraitement(); }

    // ------------------------------------------------------------ processing
    // Runs the three envelopes and wakes the voice or puts it to sleep.
    void TraitementEnveloppes();
    // The LFO, then everything else but the envelopes.
    void Traitement();
    void TraitementSansLFO();
    // Traitement in two steps around the filter's filtering, for the engine,
    // which filters its voices side by side: everything before it answers
    // whether the voice's modules run this frame (a voice whose modules do
    // not has ended its frame), and hands out the filter when its frame goes
    // on (CFiltreDynamique::TraitementEnParallele then filters it); for a
    // voice whose modules run, TraitementApresFiltre then runs the amplifier
    // and ends the frame.
    bool TraitementAvantFiltre(CFiltreDynamique*& pFiltre);
    void TraitementApresFiltre();

    // ------------------------------------------------------------ activity
    void ActivationSEM(int iOn);
    void ActivitePermanente(int iOn);
    void InitActivitePermanente(int iOn);
    // Filter and envelopes back to their start; a voice that is not
    // permanent goes to sleep.
    void Restart();
    // Restart, and every running state (LFO, oscillators, envelope levels,
    // sample-and-hold, voltage processor) where a fresh voice has it.
    void RepartDuDebut();
    // Each oscillator's own drift drawn (COscillateur::TireDerive).
    void TireDerives();
    // Every module's amount glides and smoothed levels and settings at their
    // targets now (a program applied whole starts from its own values).
    void PrendCibles();
    // A note-off to the three envelopes.
    void StopEnveloppes();

    int Eveillee() const { return iEveillee.load(std::memory_order_relaxed); }
    int EnTraitement() const { return iTraitement.load(std::memory_order_relaxed); }
    int Permanente() const { return iPermanente.load(std::memory_order_relaxed); }
    int NbEnveloppesActives() const { return iNbEnveloppesActives; }

    // ------------------------------------------------------------ tuning
    void ProgrammeOscillateurFreq(int n);
    void OscillateurCoarseTune(int n, float fCoarse);
    void OscillateurRange(int n, int iCode);
    void OscillateurFineTune(int n, float fFine);
    // General tune: the three oscillators and the filter.
    void TuneGeneral(float fTune);
    // Layer tune: the three oscillators.
    void TuneLayer(float fTune);
    // The voice's own tuning factor (the caller draws it at random, one per
    // voice, to spread the voices' pitches): the three oscillators and the filter.
    void VariationReglageSEM(float fVariation);
    // Drift depth d and drift smoothing d x 0.0001 on the three oscillators.
    void DetuneVoie(float fDetune);
    // The frequency last programmed, not the modulated one.
    float GetOscillateurFreq(int n) const { return tOscillateurs[n].GetFrequence(); }

    // ------------------------------------------------------------ settings
    void OscillateurLevel(int n, float fNiveau, int iForme) { tOscillateurs[n].SetLevel(fNiveau, iForme); }
    void OscillateurWidth(int n, float fWidth, int a, int b) { tOscillateurs[n].SetWidth(fWidth, a, b); }
    void AdsrTempsAttaque(int n, float fMs) { tEnveloppes[n].TempsAttaque(fMs); }
    void AdsrTempsDecay(int n, float fMs) { tEnveloppes[n].TempsDecay(fMs); }
    void AdsrTempsRelease(int n, float fMs) { tEnveloppes[n].TempsRelease(fMs); }
    void AdsrTempsOn(int n, float fMs) { tEnveloppes[n].TempsOn(fMs); }
    void AdsrTempsOff(int n, float fMs) { tEnveloppes[n].TempsOff(fMs); }
    void AdsrNiveauSustain(int n, float fNiveau) { tEnveloppes[n].NiveauSustain(fNiveau); }
    void AdsrOutLevel(int n, float fNiveau) { tEnveloppes[n].SetOutLevel(fNiveau); }
    void AdsrOrdre(int n, int iFormeA, int iFormeD, int iFormeR, int iModeTrigger, int iLoop) {
        tEnveloppes[n].SetOrdre(iFormeA, iFormeD, iFormeR, iModeTrigger, iLoop);
    }
    void VCA1Level(int, float fNiveau, int iQuel) { mAmplificateur.SetVolume(fNiveau, iQuel); }
    void VCA1Version(int, int iVersion) { mAmplificateur.SetVersion(iVersion); }
    void LfoDelay(int, float fDelaiMs, float fFonduMs) { mLfo.LfoDelay(fDelaiMs, fFonduMs); }
    void LfoWidth(int, float fLargeur, float fNiveau) {
        mLfo.LfoWidth(fLargeur);
        mLfo.LfoOutLevel(fNiveau);
    }
    void LfoWave(int, int a, int b, int c, int d, int e, int f) { mLfo.LfoWave(a, b, c, d, e, f); }
    void LfoFrequence(int, float fFrequence, double dRatio) { mLfo.LfoFrequence(fFrequence, dRatio); }
    void LfoFrequenceSynchro(int, int iSynchro, float fTempo) { mLfo.LfoFrequenceSynchro(iSynchro, fTempo); }
    void SetSampleAndHold(int, float fVitesse, double dFacteur, int iSync, float fTempo, float fNiveau) {
        mSampleAndHold.SetSampleAndHold(fVitesse, dFacteur, iSync, fTempo, fNiveau);
    }
    void SetVoltageProcessor(int, float fMonteeMs, float fDescenteMs, float fNiveau, int iMode, int i) {
        mVoltageProcessor.SetVoltageProcessor(fMonteeMs, fDescenteMs, fNiveau, iMode, i);
    }
    void SetFiltreDynamique(int, float fCoupure, float fResonance, float a, int iType, float fNiveau,
                            float b, int c) {
        mFiltre.SetFiltre(fCoupure, fResonance, a, iType, fNiveau, b, c);
    }
    void SetCompatibiliteV111(int iCompat) { mFiltre.SetCompatibiliteV111(iCompat); }

    // ------------------------------------------------------------ patching
    // Connects a source to the input named by a destination id. Answers the
    // module's answer (1: port full or record refused), 0 where the module
    // gives none, 0 for an id that names nothing in the voice.
    int InitStructureEchange(int iDestination, int iCle, stEchangeAudio* pSource, int iBipolaire,
                             int iAdditif);
    // Target amount of the connections keyed key base + source on the
    // destination; nothing for trigger ports and sync inputs.
    void InitAmountStructureEchange(int iDestination, int iSource, int iBaseCle, float fAmount, int,
                                    int iArg);
    // Removes the connections holding the key from the destination.
    void LibereStructureEchangeEntree(int iDestination, int iCle);
    // The record of an output, one user more; null for an id the voice does not have.
    stEchangeAudio* RechercheStructureEchange(int iSource);
    // One user fewer of an output; nothing for an id the voice does not have.
    void LibereStructureEchangeSortie(int iSource);

    // ------------------------------------------------------------ read-back
    const COscillateur& Oscillateur(int n) const { return tOscillateurs[n]; }
    const CEnveloppe& Enveloppe(int n) const { return tEnveloppes[n]; }
    const CVca1& Amplificateur() const { return mAmplificateur; }
    const CLfo& Lfo() const { return mLfo; }
    const CFiltreDynamique& Filtre() const { return mFiltre; }
    int RangeCode(int n) const { return tRange[n]; }
    float CoarseTune(int n) const { return tCoarse[n]; }
    float FineTune(int n) const { return tFine[n]; }
    // The source in force on an LFO trigger port (3 reset, 4 fade-in), or null.
    const stEchangeAudio* SourceTriggLfo(int iPort) const;

private:
    // The LFO trigger port takes one source at a time. The voice keeps every
    // source connected to it, oldest first, so that when the one in force is
    // disconnected the latest one still standing takes the port again.
    struct stTriggLfo {
        int tCles[kNbTriggLfo] = {};
        stEchangeAudio* tSources[kNbTriggLfo] = {};
        int iNb = 0;
    };
    stTriggLfo& TriggLfo(int iPort) { return tTriggLfo[iPort == CLfo::kPortReset ? 0 : 1]; }
    void ConnecteTriggLfo(int iPort, stEchangeAudio* pSource, int iCle);
    void DeconnecteTriggLfo(int iPort, int iCle);
    void ProgrammeOscillateurs();
    void ProgrammeTuneFiltre();
    // TraitementAvantFiltre without the LFO.
    bool AvantFiltre(CFiltreDynamique*& pFiltre);

    std::atomic<int> iEveillee{0};
    std::atomic<int> iTraitement{0};
    std::atomic<int> iPermanente{0};
    std::atomic<int> iVerrouPermanente{0};
    int iNbEnveloppesActives = 0;

    int tRange[kNbOscillateurs] = {};
    float tCoarse[kNbOscillateurs] = {};
    float tFine[kNbOscillateurs] = {};
    float fVariation = 1.0f;
    float fTuneGeneral = 1.0f;
    float fTuneLayer = 1.0f;

    CVca1 mAmplificateur;
    CEnveloppe tEnveloppes[kNbEnveloppes];
    COscillateur tOscillateurs[kNbOscillateurs];
    CLfo mLfo;
    CVoltageProcessor mVoltageProcessor;
    CSampleAndHold mSampleAndHold;
    CFiltreDynamique mFiltre;
    stTriggLfo tTriggLfo[2];

    int iNbEch = 0;
    float fFreqBase = kFrequenceBase;
};

// The voice's frame around its filter's filtering, inline: the engine runs
// these for every voice every frame.
inline bool CSem::TraitementAvantFiltre(CFiltreDynamique*& pFiltre) {
    mLfo.Traitement();
    return AvantFiltre(pFiltre);
}

inline bool CSem::AvantFiltre(CFiltreDynamique*& pFiltre) {
    mVoltageProcessor.Traitement();
    mSampleAndHold.Traitement();
    if (EnTraitement() == 0) {
        iTraitement.store(Eveillee(), std::memory_order_relaxed);
        return false;
    }
    for (COscillateur& o : tOscillateurs)
        if (o.OnOff() != 0) o.Traitement();
    if (mFiltre.OnOff() != 0 && mFiltre.TraitementAvantFiltre()) pFiltre = &mFiltre;
    return true;
}

inline void CSem::TraitementApresFiltre() {
    if (mAmplificateur.OnOff() != 0) mAmplificateur.Traitement();
    iTraitement.store(Eveillee(), std::memory_order_relaxed);
}
