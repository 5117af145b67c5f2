/*
 * Runs one voice: sets up its member modules, processes them frame by frame, tunes its oscillators
 * and routes patch connections. Each frame, TraitementEnveloppes counts the running envelopes and
 * wakes the voice or puts it to sleep through ActivationSEM. The awake and processing flags that
 * decides then steer Traitement, which skips the oscillators, filter and amplifier while the
 * processing flag is down. Tuning calls store range, coarse and fine per oscillator and recompute
 * its frequency together with the voice, general and layer factors. Patch calls turn a destination
 * or source id, through the TablesPatchSem lookups, into a member module, port and output. LFO
 * trigger ports go through a per-port record kept by the voice, so a port can fall back to an
 * older source.
 */
#include "engine/CSem.h"

#include <cmath>

#include "engine/TablesPatchSem.h"

namespace {
// Start values of each oscillator's tuning (the engine sets its own later).
constexpr int kRangeDepart = 3;
constexpr float kCoarseDepart = 0.5f;
constexpr float kFineDepart = 1.0f;
// Drift smoothing per unit of drift depth.
constexpr float kCoefDeriveParProfondeur = 0.0001f;
// The frame length before the first oscillator gives its own.
constexpr int kNbEchTrame = 44;
}  // namespace

// ---------------------------------------------------------------- lifecycle

int CSem::Init(float fFreqEch, float, stTable* pSinus, stTable* pAtan, stTable* pPow96, stTable*) {
    iNbEch = kNbEchTrame;
    for (int n = 0; n < kNbOscillateurs; ++n) {
        // Each oscillator is given its 1-based number n + 1.
        tOscillateurs[n].Init(fFreqEch, n + 1, pSinus);
        tRange[n] = kRangeDepart;
        tCoarse[n] = kCoarseDepart;
        tFine[n] = kFineDepart;
    }
    // The other members are set up with the first oscillator's frame length, so the oscillators
    // must be initialised before them.
    iNbEch = tOscillateurs[0].GetNbrEchTraitement();
    for (CEnveloppe& e : tEnveloppes) e.Init(fFreqEch, iNbEch);
    mFiltre.Init(fFreqEch, iNbEch, pAtan, pPow96);
    mAmplificateur.Init(fFreqEch, iNbEch);
    mLfo.Init(fFreqEch, pSinus, iNbEch, 0, 0);
    mVoltageProcessor.Init(fFreqEch, iNbEch);
    mSampleAndHold.Init(fFreqEch, iNbEch);

    // With all three factors at 1, the first ProgrammeOscillateurFreq gives range, coarse and fine
    // alone.
    fVariation = fTuneGeneral = fTuneLayer = 1.0f;
    fFreqBase = kFrequenceBase;

    // The voice starts asleep, not processing, not permanent and with the permanence lock
    // released; relaxed stores only make each flag atomic, with no ordering between them.
    iEveillee.store(0, std::memory_order_relaxed);
    iTraitement.store(0, std::memory_order_relaxed);
    iPermanente.store(0, std::memory_order_relaxed);
    iVerrouPermanente.store(0, std::memory_order_relaxed);
    iNbEnveloppesActives = 0;
    // Only the counts are reset; a record's earlier slots are overwritten as new trigger sources
    // arrive.
    for (stTriggLfo& t : tTriggLfo) t.iNb = 0;
    return 0;
}

void CSem::ChgtFreq(float fFreqEch) {
    for (COscillateur& o : tOscillateurs) o.ChgtFreq(fFreqEch);
    for (CEnveloppe& e : tEnveloppes) e.ChgtFreq(fFreqEch);
    mFiltre.ChgtFreq(fFreqEch);
    mAmplificateur.ChgtFreq(fFreqEch);
    mLfo.ChgtFreq(fFreqEch);
    mVoltageProcessor.ChgtFreq(fFreqEch);
    mSampleAndHold.ChgtFreq(fFreqEch);
}

void CSem::Fin() {
    for (COscillateur& o : tOscillateurs) o.Fin();
    mFiltre.Fin();
    for (CEnveloppe& e : tEnveloppes) e.Fin();
    mAmplificateur.Fin();
    mLfo.Fin();
    mVoltageProcessor.Fin();
    mSampleAndHold.Fin();
}

// ---------------------------------------------------------------- processing

void CSem::TraitementEnveloppes() {
    // An envelope counts as running in any state other than finished or resting; with one in
    // attack and two resting, iActives is 1 and the voice stays awake.
    int iActives = 0;
    for (CEnveloppe& e : tEnveloppes) {
        const int iEtat = e.Traitement();
        if (iEtat != CEnveloppe::kFini && iEtat != CEnveloppe::kRepos) ++iActives;
    }
    iNbEnveloppesActives = iActives;
    // The count is kept even for a permanent voice, but only a non-permanent voice's activity
    // follows it.
    if (Permanente() != 0) return;
    if (iActives > 0) {
        // Called every frame while an envelope runs; the modules are switched on only on the
        // asleep-to-awake step, so later calls just keep both flags raised.
        ActivationSEM(1);
    } else if (Eveillee() != 0) {
        // The last envelope came to rest: all three idle, and the voice's
        // modules are switched off before this frame's processing.
        for (CEnveloppe& e : tEnveloppes) e.SetInActif(1);
        ActivationSEM(0);
    }
}

void CSem::Traitement() {
    mLfo.Traitement();
    TraitementSansLFO();
}

void CSem::TraitementSansLFO() {
    CFiltreDynamique* f = nullptr;
    // False means the voice's modules did not run and its frame is over; otherwise the filter,
    // when handed out, is filtered alone as a group of one.
    if (!AvantFiltre(f)) return;
    if (f != nullptr) CFiltreDynamique::TraitementEnParallele(&f, 1);
    TraitementApresFiltre();
}

// ---------------------------------------------------------------- activity

void CSem::ActivationSEM(int iOn) {
    // Switching modules on or off happens only when the awake flag changes, so repeated calls with
    // the same iOn touch no module.
    if (iOn != 0) {
        if (Eveillee() == 0) {
            for (COscillateur& o : tOscillateurs) o.Actif(1);
            mFiltre.Actif(1);
            mAmplificateur.Actif(1);
        }
        iEveillee.store(1, std::memory_order_relaxed);
        iTraitement.store(1, std::memory_order_relaxed);
    } else {
        if (Eveillee() != 0) {
            for (COscillateur& o : tOscillateurs) o.Actif(0);
            mFiltre.Actif(0);
            mAmplificateur.Actif(0);
        }
        // The processing flag falls at the end of this frame's processing,
        // which still runs the switched-off modules once.
        iEveillee.store(0, std::memory_order_relaxed);
    }
}

void CSem::ActivitePermanente(int iOn) {
    // While InitActivitePermanente holds the lock (non-zero), these calls change nothing;
    // InitActivitePermanente(0) releases it along with permanence.
    if (iVerrouPermanente.load(std::memory_order_relaxed) != 0) return;
    iPermanente.store(iOn, std::memory_order_relaxed);
    ActivationSEM(iOn);
}

void CSem::InitActivitePermanente(int iOn) {
    iVerrouPermanente.store(iOn, std::memory_order_relaxed);
    iPermanente.store(iOn, std::memory_order_relaxed);
    ActivationSEM(iOn);
}

void CSem::PrendCibles() {
    mAmplificateur.PrendCibles();
    for (CEnveloppe& e : tEnveloppes) e.PrendCiblesEntrees();
    for (COscillateur& o : tOscillateurs) o.PrendCibles();
    mLfo.PrendCiblesEntrees();
    mVoltageProcessor.PrendCibles();
    mSampleAndHold.PrendCibles();
    mFiltre.PrendCibles();
}

void CSem::Restart() {
    mFiltre.Restart();
    for (CEnveloppe& e : tEnveloppes) e.Restart();
    // A permanent voice stays awake across a restart.
    if (Permanente() == 0) ActivationSEM(0);
}

void CSem::RepartDuDebut() {
    Restart();
    for (CEnveloppe& e : tEnveloppes) e.RepartDuDebut();
    mLfo.RepartDuDebut();
    for (COscillateur& o : tOscillateurs) o.RepartDuDebut();
    mSampleAndHold.RepartDuDebut();
    mFiltre.RepartDuDebut();
    mAmplificateur.RepartDuDebut();
    mVoltageProcessor.RepartDuDebut();
    // A voice put to sleep does not run its switched-off modules once more.
    iTraitement.store(Eveillee(), std::memory_order_relaxed);
}

void CSem::TireDerives() {
    for (COscillateur& o : tOscillateurs) o.TireDerive();
}

void CSem::StopEnveloppes() {
    for (CEnveloppe& e : tEnveloppes) e.NoteOff();
}

// ---------------------------------------------------------------- tuning

void CSem::ProgrammeOscillateurFreq(int n) {
    // Example: R 9, K 0.5, F 1, all factors 1 gives 0.5 x 261.62 x 2^0 = 130.81 Hz; R 10 doubles
    // it to 261.62 Hz; R 0 with K 440 gives 440 Hz.
    int R = tRange[n];
    const float K = tCoarse[n];
    const float F = tFine[n];
    float f;
    if (R == kRangeHz) {
        // The coarse tune is the frequency in Hz.
        f = K * F * fVariation * fTuneGeneral * fTuneLayer;
    } else {
        // Only the local copy is replaced, so RangeCode still reports a code such as 1 or 15 while
        // it plays as code 9.
        if (R < kRangeMin || R > kRangeMax) R = kRangeReference;
        // Octaves around the base frequency: 2^(R - 9) is exact in float.
        const float fOctaves = std::ldexp(1.0f, R - kRangeReference);
        f = K * (F * fFreqBase * fOctaves) * fVariation * fTuneGeneral * fTuneLayer;
    }
    tOscillateurs[n].SetFrequence(f);
}

void CSem::OscillateurCoarseTune(int n, float fCoarse) {
    tCoarse[n] = fCoarse;
    ProgrammeOscillateurFreq(n);
}

void CSem::OscillateurRange(int n, int iCode) {
    tRange[n] = iCode;
    ProgrammeOscillateurFreq(n);
}

void CSem::OscillateurFineTune(int n, float fFine) {
    tFine[n] = fFine;
    ProgrammeOscillateurFreq(n);
}

void CSem::ProgrammeOscillateurs() {
    for (int n = 0; n < kNbOscillateurs; ++n) ProgrammeOscillateurFreq(n);
}

// The filter follows the voice and general factors but not the layer tune.
void CSem::ProgrammeTuneFiltre() { mFiltre.SetTune(fVariation * fTuneGeneral); }

void CSem::TuneGeneral(float fTune) {
    fTuneGeneral = fTune;
    ProgrammeOscillateurs();
    ProgrammeTuneFiltre();
}

void CSem::TuneLayer(float fTune) {
    fTuneLayer = fTune;
    ProgrammeOscillateurs();
    ProgrammeTuneFiltre();
}

void CSem::VariationReglageSEM(float fVar) {
    fVariation = fVar;
    ProgrammeOscillateurs();
    ProgrammeTuneFiltre();
}

void CSem::DetuneVoie(float fDetune) {
    for (COscillateur& o : tOscillateurs) o.DeTuneFreq(fDetune, fDetune * kCoefDeriveParProfondeur);
}

// ---------------------------------------------------------------- patching

int CSem::InitStructureEchange(int iDestination, int iCle, stEchangeAudio* pSource, int iBipolaire,
                               int iAdditif) {
    const stDestinationSem* d = DestinationSem(iDestination);
    // An id that names nothing in the voice answers 0, like a module that gives no answer.
    if (d == nullptr) return 0;
    const int p = d->iPort;
    switch (d->iModule) {
        case kModuleOscillateur:
            // The sync input keeps the record only when it carries sync events.
            return tOscillateurs[d->iIndex].ConnectionEntree(p, pSource, iCle, iBipolaire, iAdditif);
        case kModuleEnveloppe:
            // Envelope trigger connections always answer 0, whatever the envelope does with them.
            if (d->iGenre == kEntreeTriggEnveloppe) {
                tEnveloppes[d->iIndex].ConnectionTrigg(p, pSource, iCle);
                return 0;
            }
            return tEnveloppes[d->iIndex].ConnectionEntree(p, pSource, iCle, iBipolaire, iAdditif);
        case kModuleLfo:
            if (d->iGenre == kEntreeTriggLfo) {
                // A null source on an LFO trigger port is refused with 1 and leaves the record
                // untouched.
                if (pSource == nullptr) return 1;
                ConnecteTriggLfo(p, pSource, iCle);
                return 0;
            }
            return mLfo.ConnectionEntree(p, pSource, iCle, iBipolaire, iAdditif);
        case kModuleAmplificateur:
            return mAmplificateur.ConnectionEntree(p, pSource, iCle, iBipolaire, iAdditif);
        case kModuleVoltageProcessor:
            return mVoltageProcessor.ConnectionEntree(p, pSource, iCle, iBipolaire, iAdditif);
        case kModuleSampleAndHold:
            return mSampleAndHold.ConnectionEntree(p, pSource, iCle, iBipolaire, iAdditif);
        case kModuleFiltre:
            return mFiltre.ConnectionEntree(p, pSource, iCle, iBipolaire, iAdditif);
        default: return 0;
    }
}

void CSem::InitAmountStructureEchange(int iDestination, int iSource, int iBaseCle, float fAmount,
                                      int, int iArg) {
    const stDestinationSem* d = DestinationSem(iDestination);
    // Trigger ports and sync inputs take their sources without amount.
    if (d == nullptr || d->iGenre != kEntreeModulation) return;
    // The amount reaches only connections whose key, given when they were connected, equals this
    // base plus source.
    const int iCle = iBaseCle + iSource;
    const int p = d->iPort;
    switch (d->iModule) {
        case kModuleOscillateur:
            tOscillateurs[d->iIndex].AmountConnectionEntree(iCle, p, iArg, fAmount);
            break;
        case kModuleEnveloppe:
            tEnveloppes[d->iIndex].AmountConnectionEntree(iCle, p, iArg, fAmount);
            break;
        case kModuleLfo: mLfo.AmountConnectionEntree(iCle, p, iArg, fAmount); break;
        case kModuleAmplificateur: mAmplificateur.AmountConnectionEntree(iCle, p, iArg, fAmount); break;
        case kModuleVoltageProcessor:
            mVoltageProcessor.AmountConnectionEntree(iCle, p, iArg, fAmount);
            break;
        case kModuleSampleAndHold: mSampleAndHold.AmountConnectionEntree(iCle, p, iArg, fAmount); break;
        case kModuleFiltre: mFiltre.AmountConnectionEntree(iCle, p, iArg, fAmount); break;
        default: break;
    }
}

void CSem::LibereStructureEchangeEntree(int iDestination, int iCle) {
    const stDestinationSem* d = DestinationSem(iDestination);
    if (d == nullptr) return;
    const int p = d->iPort;
    switch (d->iModule) {
        case kModuleOscillateur: tOscillateurs[d->iIndex].DeconnectionEntree(p, iCle); break;
        case kModuleEnveloppe:
            // The input's kind picks the removal: trigger ports and modulation inputs keep
            // separate lists in the envelope and LFO, and LFO triggers go through the voice's
            // record so the port can fall back.
            if (d->iGenre == kEntreeTriggEnveloppe)
                tEnveloppes[d->iIndex].DeconnectionTrigg(p, iCle);
            else
                tEnveloppes[d->iIndex].DeconnectionEntree(p, iCle);
            break;
        case kModuleLfo:
            if (d->iGenre == kEntreeTriggLfo)
                DeconnecteTriggLfo(p, iCle);
            else
                mLfo.DeconnectionEntree(p, iCle);
            break;
        case kModuleAmplificateur: mAmplificateur.DeconnectionEntree(p, iCle); break;
        case kModuleVoltageProcessor: mVoltageProcessor.DeconnectionEntree(p, iCle); break;
        case kModuleSampleAndHold: mSampleAndHold.DeconnectionEntree(p, iCle); break;
        case kModuleFiltre: mFiltre.DeconnectionEntree(p, iCle); break;
        default: break;
    }
}

stEchangeAudio* CSem::RechercheStructureEchange(int iSource) {
    const stSourceSem* s = SourceSem(iSource);
    if (s == nullptr) return nullptr;
    switch (s->iModule) {
        case kModuleOscillateur: return tOscillateurs[s->iIndex].GetStructureEchangeSortie(s->iSortie);
        case kModuleEnveloppe: return tEnveloppes[s->iIndex].GetStructureEchangeSortie(s->iSortie);
        case kModuleLfo: return mLfo.GetStructureEchangeSortie(s->iSortie);
        // The amplifier, lag processor, sample and hold and filter have a single output, so the
        // entry's output number is not read for them.
        case kModuleAmplificateur: return mAmplificateur.GetStructureEchangeSortie();
        case kModuleVoltageProcessor: return mVoltageProcessor.GetStructureEchangeSortie();
        case kModuleSampleAndHold: return mSampleAndHold.GetStructureEchangeSortie();
        case kModuleFiltre: return mFiltre.GetStructureEchangeSortie();
        default: return nullptr;
    }
}

void CSem::LibereStructureEchangeSortie(int iSource) {
    const stSourceSem* s = SourceSem(iSource);
    if (s == nullptr) return;
    switch (s->iModule) {
        case kModuleOscillateur: tOscillateurs[s->iIndex].LibereStructureEchangeSortie(s->iSortie); break;
        case kModuleEnveloppe: tEnveloppes[s->iIndex].LibereStructureEchangeSortie(s->iSortie); break;
        case kModuleLfo: mLfo.LibereStructureEchangeSortie(s->iSortie); break;
        case kModuleAmplificateur: mAmplificateur.LibereStructureEchangeSortie(); break;
        case kModuleVoltageProcessor: mVoltageProcessor.LibereStructureEchangeSortie(); break;
        case kModuleSampleAndHold: mSampleAndHold.LibereStructureEchangeSortie(); break;
        case kModuleFiltre: mFiltre.LibereStructureEchangeSortie(); break;
        default: break;
    }
}

// ---------------------------------------------------------------- LFO triggers

void CSem::ConnecteTriggLfo(int iPort, stEchangeAudio* pSource, int iCle) {
    stTriggLfo& t = TriggLfo(iPort);
    // Example: with all 16 slots used, slots 1..15 move down to 0..14, the count drops to 15, and
    // the new source takes slot 15.
    if (t.iNb == kNbTriggLfo) {
        // Full: the oldest record is forgotten so that the newest one, which
        // takes the port, can still hand it back when it goes.
        for (int i = 1; i < kNbTriggLfo; ++i) {
            t.tCles[i - 1] = t.tCles[i];
            t.tSources[i - 1] = t.tSources[i];
        }
        --t.iNb;
    }
    // The newest source is appended last and takes the port at once, whatever was connected
    // before.
    t.tCles[t.iNb] = iCle;
    t.tSources[t.iNb] = pSource;
    ++t.iNb;
    mLfo.ConnectionTrigg(iPort, pSource);
}

void CSem::DeconnecteTriggLfo(int iPort, int iCle) {
    stTriggLfo& t = TriggLfo(iPort);
    // Every entry holding the key is dropped and the rest keep their order; with keys A, B, C,
    // removing C leaves A, B and gives the port back to B's source.
    int j = 0;
    for (int i = 0; i < t.iNb; ++i) {
        if (t.tCles[i] == iCle) continue;
        t.tCles[j] = t.tCles[i];
        t.tSources[j] = t.tSources[i];
        ++j;
    }
    t.iNb = j;
    // The port holds the latest source still connected, or none.
    if (j > 0)
        mLfo.ConnectionTrigg(iPort, t.tSources[j - 1]);
    else
        mLfo.DeconnectionTrigg(iPort);
}

const stEchangeAudio* CSem::SourceTriggLfo(int iPort) const {
    // Only the reset and fade-in ports have a record; any other port answers null.
    if (iPort != CLfo::kPortReset && iPort != CLfo::kPortFondu) return nullptr;
    const stTriggLfo& t = tTriggLfo[iPort == CLfo::kPortReset ? 0 : 1];
    return t.iNb > 0 ? t.tSources[t.iNb - 1] : nullptr;
}
