#include "engine/CAlgoViv3.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "dsp/effects/CGestionFifo.h"
#include "dsp/modules/OutilsSignal.h"
#include "engine/AlgoViv3Interne.h"

// CAlgoViv3: construction and lifecycle (Init, ChgtFreq, Restart, Fin). The
// class's other source files: CAlgoViv3Trame (notes, host blocks and the
// engine frame), CAlgoViv3Mixage (mixing buses and output stage),
// CAlgoViv3Connexions (play modes, connections and pin matrices) and
// CAlgoViv3Reglages (setters).

namespace {

// The first value of the shared random draws, as at program start.
constexpr double kGraineAleat = 0.2;

}  // namespace

CAlgoViv3::CAlgoViv3() {
    iInitialise.store(0);
    iRun = 1;
}

// The modules hold their buffers until Fin; an engine destroyed without it
// frees them here so nothing leaks.
CAlgoViv3::~CAlgoViv3() {
    if (bAlloue) Fin();
}

// ---------------------------------------------------------------- lifecycle

int CAlgoViv3::Init(float fe) {
    // 1. Rates; every rate-dependent coefficient is computed again by ChgtFreq.
    fFreqEch = fe;
    fEchParMs = fe * 0.001f;
    fPeriode = 1.0f / fe;
    fTempsGlisseControle = kTempsGlisseControleMs;

    // 2. Pin matrices: fixed storage of the matrix store, emptied below.

    // 3. Note queue.
    mFileNotes.Vide();
    for (std::uint64_t& t : tTrameFrappe) t = kJamaisFrappee;
    iNbRelachesDifferees = 0;

    // 4, 5, 6. Tables, voices, frame length.
    stTable* pSinus = mTables.GetPtrTable(kTableSinus);
    stTable* pAtan = mTables.GetPtrTable(kTableAtan);
    stTable* pPow96 = mTables.GetPtrTable(kTablePow96);
    stTable* pPow48 = mTables.GetPtrTable(kTablePow48);
    for (int v = 0; v < kNbVoies; ++v) {
        tVoies[v].Init(fe, static_cast<float>(v) / kNbVoies, pSinus, pAtan, pPow96, pPow48);
        tVoieActive[v] = 0;
    }
    N = tVoies[0].GetNbrEchTraitement();

    // 7 to 11. Keyboard, noise and its colour filters, output filters,
    // reverb, ring modulator, analysers and sequencer.
    mClaviers.Init(fe, N, &tVoies[0], nullptr);
    mBruit.Init(fe, N);
    for (CFiltreStatique& f : tFiltresCouleur) {
        f.Init(fe, N);
        f.SetFiltre(1000.0f, 0.3f, 0.0f, 10);
    }
    for (int c = 0; c < 2; ++c) {
        tFiltresSortie[c].Init(fe, N);
        tFiltresSortie[c].SetTypeFiltre(CFiltrage12dB::kTypePasseBas12);
        tFiltresSortie[c].SetTableOn(1);
        tFiltresSortie[c].SetCorrection(1);
        tFiltresSortie[c].SetActif(1);
        tFiltreSortieOn[c].store(0);
        tFiltreSortieActif[c] = 0;
    }
    mReverb.Init(fe, N);
    mRingMod.Init(fe, N);
    mPitchTracker.Init(fe, N);
    mTransientTracker.Init(fe, N);
    mEnvFollower.Init(fe, N);
    mSequenceur.Init(fe, N);

    // 12. Play modes.
    iCouplageClavier = 0;
    iModeAffectation = 4;
    iModeAffectationSauve = 4;
    iClavier = -1;
    iVoixParNoteDemande = iVoixParNoteApplique = 1;
    iTriphoniqueDemande = iTriphoniqueApplique = 0;
    bModeJeuEnPlace = false;
    tGlisseCouplage[0] = tGlisseCouplage[1] = 0;
    iDelaiOn.store(0);
    iChorusOn.store(0);

    // 13. Delay and chorus.
    mDelai.Init(fe, N);
    mChorus.Init(fe, N);
    mFonduDelai.Init(fe, N);
    mFonduChorus.Init(fe, N);

    // 14. Output stage and input defaults.
    iBypass.store(0);
    fGainSortie = 1.0f;
    fGainSortieCible.store(1.0f);
    tGainCanal[0].store(1.0f);
    tGainCanal[1].store(1.0f);
    fSeuilFermeture.store(0.0f);
    fSeuilOuverture.store(0.0f);
    fTempsAttaquePorte.store(1.0f);
    fTempsReleasePorte.store(1.0f);
    fCoefAttaquePorte.store(1.0f);
    fCoefReleasePorte.store(1.0f);
    fCoefPorte = 1.0f;
    iPorteOuverte = 0;
    fGainPorte = 0.0f;
    for (int c = 0; c < 2; ++c) {
        tNiveauEntree[c] = 0.0f;
        tNiveauEntreeCible[c].store(0.0f);
        tNiveauEntreeCopie[c] = 0.0f;
    }
    tCoefSortie[0] = 1.0f;
    tCoefSortie[1] = 0.0f;
    tCoefSortie[2] = 0.0f;
    tCoefSortie[3] = 1.0f;
    tPan[0].store(0.0f);
    tPan[1].store(1.0f);

    // 15. Output queue.
    for (int c = 0; c < 2; ++c) {
        tFileSortie[c].reset(new float[3 * N]());
        tLectureSortie[c] = tFileSortie[c].get();
    }
    iDisponible = 0;
    iPositionLecture = 0;

    // 16. Input queue; the input records read its second frame.
    iCapaciteEntree = 4 * N;
    for (int c = 0; c < 2; ++c) {
        tFileEntree[c].reset(new float[iCapaciteEntree]());
        tEcritureEntree[c] = tFileEntree[c].get();
        stSortieMoteur& s = tSortiesEntree[c];
        s.sEchange = stEchangeAudio{};
        s.sEchange.iNature = kNatureSignal;
        s.sEchange.iCadence = kCadenceEchantillon;
        s.sEchange.pBuffer = tFileEntree[c].get() + N;
        s.iUtilisee = s.iEcrite = s.iNbUtilisateurs = 0;
    }
    iRemplissageEntree = 0;

    // 17. Joystick records, one value per frame.
    for (int c = 0; c < 2; ++c) {
        tBufferJoystick[c].reset(new float[N]());
        stSortieMoteur& s = tSortiesJoystick[c];
        s.sEchange = stEchangeAudio{};
        s.sEchange.iNature = kNatureSignal;
        s.sEchange.iCadence = kCadenceTrame;
        s.sEchange.pBuffer = tBufferJoystick[c].get();
        s.iUtilisee = s.iEcrite = s.iNbUtilisateurs = 0;
    }
    fJoystickV = fJoystickH = 0.0f;

    // 18. Mixing buses.
    for (auto& b : tBus) b.reset(new float[N]());

    // 19. Mixing lists and engine ports, all slots free.
    for (stListeMixage& l : tListes)
        for (tPortMoteur& p : l.tVoies) p.Vide(nullptr);
    mPortNiveau1.Vide(nullptr);
    mPortNiveau2.Vide(nullptr);
    mPortVuMetre.Vide(nullptr);
    tSommeNiveau[0] = tSommeNiveau[1] = 0.0f;
    tCompteurNiveau[0] = tCompteurNiveau[1] = 0;
    fVuMetre = 0.0f;
    fVuMetreLu.store(0.0f, std::memory_order_relaxed);

    // 20, 21. Matrix cells and menu slots.
    mMatrices.Init();
    fAmountCouleurBruit = 1.0f;
    fGainPitchTracker = 1.0f;
    iOctavePitchTracker = 3;

    // 22. Built-in links of every voice: noise into its colour filter, envelope
    // 1 onto the amplifier's second gain, pitch bend onto the three pitches.
    fPitchBend = kPitchBendDefaut;
    for (int v = 0; v < kNbVoies; ++v) {
        ConnexionInterne(kSrcBruit, kDstFiltreCouleur, 1.0f, v);
        ConnexionInterne(kSrcEnveloppe1, kDstAmpliGain2, 1.0f, v);
        for (int d : {kDstOsc1Pitch, kDstOsc2Pitch, kDstOsc3Pitch})
            ConnexionInterne(kSrcPitchBend, d, fPitchBend, v);
    }

    // 23, 24. Polyphony and keyboard.
    iPolyphonie = kNbVoies;
    for (int v = 0; v < kNbVoies; ++v) mClaviers.AffectationSEM(0, v);
    mClaviers.ProgrammationClavier(0, 1, 127, -1);
    mClaviers.TypeClavier(0, 0, 1);

    // 25 to 28. Voice defaults; voice 0 always awake.
    for (CSem& s : tVoies) {
        s.AdsrNiveauSustain(0, 1.0f);
        s.AdsrTempsAttaque(0, 1.0f);
        s.AdsrTempsDecay(0, 0.0f);
        s.AdsrTempsRelease(0, 10.0f);
        s.AdsrOrdre(0, 0, 1, 1, 1, 1);
    }
    for (CSem& s : tVoies) {
        for (int n = 0; n < CSem::kNbOscillateurs; ++n) {
            s.OscillateurRange(n, 11);
            s.OscillateurWidth(n, 0.5f, 0, 0);
        }
        s.DetuneVoie(0.5f);
    }
    for (CSem& s : tVoies) {
        s.VCA1Level(0, 1.0f, 0);
        s.VCA1Level(0, 0.0f, 3);
        s.VCA1Level(0, 1.0f, 4);
    }
    for (CSem& s : tVoies) s.VCA1Version(0, 0);
    tVoies[0].ActivitePermanente(1);

    // 29. DC blockers.
    for (float& e : tEtatDC) e = 0.0f;
    iNbTrames = 0;
    bAlloue = true;

    // 30, 31.
    iInitialise.store(1);
    ChgtFreq(fe);
    return 0;
}

void CAlgoViv3::ChgtFreq(float fe) {
    const double ms = fe / 1000.0;
    fFreqEch = fe;
    fEchParMs = fe * 0.001f;
    fPeriode = 1.0f / fe;
    fPoleDC = static_cast<float>(std::pow(10.0, -16.0 / fe));
    fUnMoinsPoleDC = 1.0f - fPoleDC;
    fCoefVuMetre = CoefLissage(10.0, ms, N);
    fCoefModulation = CoefLissage(5.0, ms);
    fCoefGlisseEch = CoefLissage(fTempsGlisseControle, ms);
    fCoefGlisseTrame = CoefLissage(fTempsGlisseControle, ms, N);
    fCoefJoystickLent = CoefLissage(50.0, ms);
    fCoefJoystickRapide = CoefLissage(10.0, ms);
    // The gate's attack and release coefficients follow the rate as well.
    CoefficientsPorte();

    for (CSem& s : tVoies) s.ChgtFreq(fe);
    mClaviers.ChgtFreq(fe);
    mReverb.ChgtFreq(fe);
    mRingMod.ChgtFreq(fe);
    mPitchTracker.ChgtFreq(fe);
    mTransientTracker.ChgtFreq(fe);
    mEnvFollower.ChgtFreq(fe);
    mSequenceur.ChgtFreq(fe);
    tFiltresSortie[0].ChgtFreq(fe);
    tFiltresSortie[1].ChgtFreq(fe);
    mDelai.ChgtFreq(fe);
    mChorus.ChgtFreq(fe);
    mFonduDelai.ChgtFreq(fe);
    mFonduChorus.ChgtFreq(fe);
    // The noise generator and its colour filters keep the start-up rate.
}

void CAlgoViv3::Restart() {
    // Restarted modules take their amounts at their targets: those held
    // back by a program's application go first.
    EnvoieAmountsRetenus();
    mClaviers.ReInitTrigg();
    mSequenceur.ReInitTrigg();
    for (CSem& s : tVoies) s.Restart();
    mChorus.Restart();
    mDelai.Restart();
    tFiltresSortie[0].ReStart();
    tFiltresSortie[1].ReStart();
    mReverb.Restart();
    mRingMod.Restart();
}

void CAlgoViv3::RepartDuDebut() {
    EnvoieAmountsRetenus();  // as for Restart
    // The shared draws (oscillator drift and random starts, the delay lines'
    // clocks) from their first value, before anything below draws from
    // them (the lines' clocks do as they restart): what follows draws as
    // after a start, whatever was drawn before the load.
    COscillateur::SetValeurAleatoire(kGraineAleat);
    CGestionFifo::SetValeurAleat(kGraineAleat);
    mDelai.RepartDuDebut();
    mChorus.RepartDuDebut();
    Restart();
    mClaviers.RepartDuDebut();
    PublieTouches();
    mSequenceur.RepartDuDebut();
    for (CSem& s : tVoies) s.RepartDuDebut();
    // The noise is dealt to the voices awake now, through silent colour filters.
    mBruit.RepartDuDebut();
    for (int v = 0; v < kNbVoies; ++v) {
        const int a = tVoies[v].Eveillee();
        mBruit.ActiveVoie(v, a);
        tFiltresCouleur[v].Actif(a);
        tFiltresCouleur[v].Restart();
    }
    // Every oscillator with a drift of its own, as if it had run since power
    // on: the voices of a unison note beat against each other from its start.
    for (CSem& s : tVoies) s.TireDerives();
    // The frame under way is dropped; blockers and queues start empty.
    iDisponible = 0;
    iPositionLecture = 0;
    for (float& e : tEtatDC) e = 0.0f;
    tSommeNiveau[0] = tSommeNiveau[1] = 0.0f;
    fVuMetre = 0.0f;
    // The input stage as Init leaves it: gate closed, the queue empty and
    // silent (the analysers and sources 102 and 103 read it).
    fCoefPorte = 1.0f;
    iPorteOuverte = 0;
    fGainPorte = 0.0f;
    for (int c = 0; c < 2; ++c) {
        if (!tFileEntree[c]) continue;
        std::fill(tFileEntree[c].get(), tFileEntree[c].get() + iCapaciteEntree, 0.0f);
        tEcritureEntree[c] = tFileEntree[c].get();
    }
    iRemplissageEntree = 0;
}

void CAlgoViv3::Fin() {
    iInitialise.store(0);
    for (int c = 0; c < 2; ++c) {
        tFileSortie[c].reset();
        tLectureSortie[c] = nullptr;
        tFileEntree[c].reset();
        tEcritureEntree[c] = nullptr;
        tSortiesEntree[c].sEchange.pBuffer = nullptr;
        tBufferJoystick[c].reset();
        tSortiesJoystick[c].sEchange.pBuffer = nullptr;
    }
    for (auto& b : tBus) b.reset();
    if (!bAlloue) return;
    bAlloue = false;
    for (int v = 0; v < kNbVoies; ++v) {
        tVoies[v].Fin();
        tFiltresCouleur[v].Fin();
    }
    mClaviers.Fin();
    mBruit.Fin();
    mReverb.Fin();
    mRingMod.Fin();
    mPitchTracker.Fin();
    mTransientTracker.Fin();
    mEnvFollower.Fin();
    mSequenceur.Fin();
    tFiltresSortie[0].Fin();
    tFiltresSortie[1].Fin();
    mDelai.Fin();
    mChorus.Fin();
    mFonduDelai.Fin();
    mFonduChorus.Fin();
}
