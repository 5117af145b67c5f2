#include "engine/CAlgoViv3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "dsp/modules/OutilsSignal.h"

namespace {

// Coefficient of a one-pole smoothing of time constant tempsMs taking `pas`
// samples per step, computed in double and stored as float.
float Coef(double tempsMs, double echParMs, double pas = 1.0) {
    return static_cast<float>(1.0 - std::exp(-pas / (tempsMs * echParMs)));
}

void Zero(float* p, int n) {
    if (p != nullptr) std::fill(p, p + n, 0.0f);
}

constexpr float kEcartRampeNiveau = 0.001f;
constexpr float kEcartGlisseMixage = 0.0001f;
// Joystick: jumps above this follow the fast smoothing, smaller moves the slow one.
constexpr float kSautJoystick = 0.5f;
constexpr float kEcartJoystick = 0.0001f;
// Largest joystick target on either side of the centre.
constexpr float kJoystickMax = 1.0f;
// Gate thresholds below this level are 0 (any signal passes them).
constexpr float kSeuilPorteDbMin = -90.0f;
constexpr float kTempsPorteMinMs = 0.1f;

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
    fCoefVuMetre = Coef(10.0, ms, N);
    fCoefModulation = Coef(5.0, ms);
    fCoefGlisseEch = Coef(fTempsGlisseControle, ms);
    fCoefGlisseTrame = Coef(fTempsGlisseControle, ms, N);
    fCoefJoystickLent = Coef(50.0, ms);
    fCoefJoystickRapide = Coef(10.0, ms);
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

// ---------------------------------------------------------------- notes

void CAlgoViv3::TraitementNoteMidi(int iNote, int iOn, int iVelocite) {
    stEvenementNote e;
    e.iVelocite = iVelocite;
    if (iOn == 1) {
        e.iType = stEvenementNote::kNoteOn;
        e.iNote = std::clamp(iNote, 0, 127);
    } else if (iNote == kNoteToutesOff) {
        e.iType = stEvenementNote::kToutesNotesOff;
        e.iNote = kNoteToutesOff;
    } else {
        e.iType = stEvenementNote::kNoteOff;
        e.iNote = iNote;
    }
    mFileNotes.Ajoute(e);
}

// Hands every waiting event to the keyboard, oldest first. A note-on of note
// 0 reaches it as a note-off of note 0 (note 0 is no playable key).
void CAlgoViv3::VideFileNotes() {
    stEvenementNote e;
    while (mFileNotes.Retire(e)) {
        stNote n;
        n.iVelocite = e.iVelocite;
        switch (e.iType) {
            case stEvenementNote::kNoteOn:
                n.iNote = e.iNote;
                n.iOn = e.iNote > 0 ? 1 : 0;
                break;
            case stEvenementNote::kToutesNotesOff:
                n.iNote = kNoteToutesOff;
                n.iOn = 0;
                break;
            default:
                n.iNote = e.iNote;
                n.iOn = 0;
                break;
        }
        mClaviers.TraitementNote(n);
    }
}

// ---------------------------------------------------------------- host blocks

int CAlgoViv3::Replace(float* pIn1, float* pIn2, float* pOut1, float* pOut2, int iNb, int iNbEntrees,
                       int iNbSorties) {
    if (iNb <= 0) return 0;
    if (iInitialise.load(std::memory_order_acquire) == 0) {
        Zero(pOut1, iNb);
        Zero(pOut2, iNb);
        return iNb;
    }
    if (iBypass.load(std::memory_order_relaxed) != 0) {
        // Nothing renders, but the keyboard still takes the notes, so that a
        // key released meanwhile does not hang when the bypass ends.
        VideFileNotes();
        if (pOut1 != nullptr) {
            if (pIn1 != nullptr) std::memmove(pOut1, pIn1, sizeof(float) * iNb);
            else Zero(pOut1, iNb);
        }
        if (iNbEntrees == 2) {
            if (pOut2 != nullptr) {
                if (pIn2 != nullptr) std::memmove(pOut2, pIn2, sizeof(float) * iNb);
                else Zero(pOut2, iNb);
            }
        } else if (iNbSorties == 2) {
            Zero(pOut2, iNb);
        }
        return iNb;
    }

    const int m = std::min(N, iNb);
    float* e1 = (iNbEntrees == 1 || iNbEntrees == 2) ? pIn1 : nullptr;
    float* e2 = iNbEntrees == 2 ? pIn2 : nullptr;
    float* s2 = iNbSorties == 2 ? pOut2 : nullptr;
    Traitement(e1, e2, pOut1, s2, m);

    // Output gain: a per-sample one-pole toward the target (70 ms).
    const float G = fGainSortieCible.load(std::memory_order_relaxed);
    const float k = fCoefGlisseEch;
    float g = fGainSortie;
    for (int i = 0; i < m; ++i) {
        g -= (g - G) * k;
        if (pOut1 != nullptr) pOut1[i] *= g;
        if (s2 != nullptr) s2[i] *= g;
    }
    Annule(g);
    fGainSortie = g;
    return m;
}

void CAlgoViv3::Traitement(float* pIn1, float* pIn2, float* pOut1, float* pOut2, int iNb) {
    // A second input only counts with a first one.
    if (pIn1 == nullptr) pIn2 = nullptr;
    float& dc1 = tEtatDC[0];
    float& dc2 = tEtatDC[1];
    Annule(dc1);
    Annule(dc2);
    float k = fCoefPorte;
    const float a = fPoleDC, b = fUnMoinsPoleDC;

    // 2. Input stage: gate, then a DC blocker per channel into the input queue.
    if (pIn1 == nullptr) {
        dc1 = dc2 = 0.0f;
        Zero(tEcritureEntree[0], iNb);
        Zero(tEcritureEntree[1], iNb);
    } else {
        if (pIn2 == nullptr) {
            Zero(tEcritureEntree[1], iNb);
            dc2 = 0.0f;
        }
        const float fOuverture = fSeuilOuverture.load(std::memory_order_relaxed);
        const float fFermeture = fSeuilFermeture.load(std::memory_order_relaxed);
        float* q1 = tEcritureEntree[0];
        float* q2 = tEcritureEntree[1];
        for (int i = 0; i < iNb; ++i) {
            const float x = pIn2 != nullptr ? (pIn1[i] + pIn2[i]) * 0.5f : pIn1[i];
            if (!iPorteOuverte && std::fabs(x) > fOuverture) {
                iPorteOuverte = 1;
                k = fCoefAttaquePorte.load(std::memory_order_relaxed);
            } else if (iPorteOuverte && std::fabs(x) < fFermeture) {
                iPorteOuverte = 0;
                k = fCoefReleasePorte.load(std::memory_order_relaxed);
            }
            if (!iPorteOuverte) Annule(fGainPorte);
            fGainPorte += ((iPorteOuverte ? 1.0f : 0.0f) - fGainPorte) * k;

            float y = fGainPorte * pIn1[i];
            dc1 = a * dc1 + b * y;
            float r = y - dc1;
            q1[i] = std::fabs(r) < kSeuilAnnulationFloat ? 0.0f : r;
            if (pIn2 != nullptr) {
                y = fGainPorte * pIn2[i];
                dc2 = a * dc2 + b * y;
                r = y - dc2;
                q2[i] = std::fabs(r) < kSeuilAnnulationFloat ? 0.0f : r;
            }
        }
        // 3. Flushes after the loop; a non-finite host sample must not leave a
        // blocker stuck at +-inf or NaN.
        Annule(dc1);
        Annule(dc2);
        Annule(fGainPorte);
        RepareNonFini(dc1);
        RepareNonFini(dc2);
    }
    // 4.
    fCoefPorte = k;

    // 5. Input queue: keep the frame the engine reads at N..2N-1.
    iRemplissageEntree += iNb;
    if (iRemplissageEntree > 3 * N) {
        iRemplissageEntree -= N;
        for (int c = 0; c < 2; ++c) tEcritureEntree[c] -= N;
        float* f1 = tFileEntree[0].get();
        std::memmove(f1, f1 + N, sizeof(float) * iRemplissageEntree);
        if (pIn2 != nullptr) {
            float* f2 = tFileEntree[1].get();
            std::memmove(f2, f2 + N, sizeof(float) * iRemplissageEntree);
        }
    }

    // 6. Output queue: render a frame when fewer samples wait than asked for.
    float* o1 = tFileSortie[0].get();
    float* o2 = tFileSortie[1].get();
    if (iDisponible < iNb) {
        std::memmove(o1, o1 + iPositionLecture, sizeof(float) * iDisponible);
        if (pOut2 != nullptr) std::memmove(o2, o2 + iPositionLecture, sizeof(float) * iDisponible);
        Synthese(o1 + iDisponible, pOut2 != nullptr ? o2 + iDisponible : nullptr);
        iDisponible += N;
        iPositionLecture = 0;
    }

    // 7. Hand the piece out.
    tLectureSortie[0] = o1 + iPositionLecture;
    tLectureSortie[1] = o2 + iPositionLecture;
    iDisponible -= iNb;
    iPositionLecture += iNb;

    // 8. Output DC blockers.
    float* tSorties[2] = {pOut1, pOut2};
    for (int c = 0; c < 2; ++c) {
        float* out = tSorties[c];
        if (out == nullptr) continue;
        std::memcpy(out, tLectureSortie[c], sizeof(float) * iNb);
        float& s = tEtatDC[2 + c];
        Annule(s);
        for (int i = 0; i < iNb; ++i) {
            s = s * a + b * out[i];
            out[i] -= s;
        }
        Annule(s);
        // An infinite sample would hold the blocker at +-inf (or NaN) for good.
        RepareNonFini(s);
    }

    // 9.
    tEcritureEntree[0] += iNb;
    tEcritureEntree[1] += iNb;
}

// ---------------------------------------------------------------- engine frame

void CAlgoViv3::Synthese(float* pCanal1, float* pCanal2) {
    // 1. Notes.
    VideFileNotes();
    // 2, 3. Keyboard controllers and joystick.
    mClaviers.LissageControles(0, 0);
    LissageControles();
    // 4. Sequencer.
    mSequenceur.Traitement();
    // 5. Analysers, on the input frames before level scaling.
    const float* e1 = tSortiesEntree[0].sEchange.pBuffer;
    const float* e2 = tSortiesEntree[1].sEchange.pBuffer;
    mPitchTracker.TraitementBuffer(e1, e2);
    mTransientTracker.TraitementBuffer(e1, e2);
    mEnvFollower.TraitementBuffer(e1, e2);
    // 6. Input levels.
    NiveauxEntree();
    // 7. Noise, for the channels switched on in the previous frame.
    mBruit.Traitement();
    mBruit.PonderationMixage(-1);
    // 8. Voices, each with its noise channel and colour filter.
    for (int v = 0; v < kNbVoies; ++v) {
        CSem& s = tVoies[v];
        s.TraitementEnveloppes();
        const int a = s.Eveillee();
        mBruit.ActiveVoie(v, a);
        tFiltresCouleur[v].Actif(a);
        tFiltresCouleur[v].Traitement();
        s.Traitement();
    }
    // 9. This frame's one-frame triggers end here.
    mClaviers.ReInitTrigg();
    mSequenceur.ReInitTrigg();
    // 10, 11. Outputs.
    Zero(pCanal1, N);
    Zero(pCanal2, N);
    MixageEtSortie(pCanal1, pCanal2);
    ++iNbTrames;
}

void CAlgoViv3::NiveauxEntree() {
    for (int c = 0; c < 2; ++c) tNiveauEntreeCopie[c] = tNiveauEntreeCible[c].load(std::memory_order_relaxed);
    const float t1 = tNiveauEntreeCopie[0], t2 = tNiveauEntreeCopie[1];
    float& c1 = tNiveauEntree[0];
    float& c2 = tNiveauEntree[1];
    const bool bRampe = std::fabs(t1 - c1) > kEcartRampeNiveau || std::fabs(t2 - c2) > kEcartRampeNiveau;
    const float k = fCoefGlisseEch;
    float* f1 = tSortiesEntree[0].sEchange.pBuffer;
    float* f2 = tSortiesEntree[1].sEchange.pBuffer;
    // Both frames are scaled while input 1 is in use (whatever input 2 does).
    const bool bUtilisee = tSortiesEntree[0].iUtilisee != 0;
    if (bRampe) {
        for (int i = 0; i < N; ++i) {
            c1 += (t1 - c1) * k;
            c2 += (t2 - c2) * k;
            if (bUtilisee) {
                f1[i] *= c1;
                f2[i] *= c2;
            }
        }
        Annule(c1);
        Annule(c2);
    } else {
        c1 = t1;
        c2 = t2;
        if (bUtilisee)
            for (int i = 0; i < N; ++i) {
                f1[i] *= t1;
                f2[i] *= t2;
            }
    }
}

// ---------------------------------------------------------------- mixing and output stage

void CAlgoViv3::MixageSEM(float* pBus, tPortMoteur& p, int* pEcrit) {
    for (int j = 0; j < p.iNb; ++j) {
        stEntree& e = p.tSlots[j];
        if (std::fabs(e.fAmountCourant - e.fAmountCible) > kEcartGlisseMixage) {
            e.fAmountCourant += (e.fAmountCible - e.fAmountCourant) * fCoefGlisseTrame;
            Annule(e.fAmountCourant);
        } else {
            e.fAmountCourant = e.fAmountCible;
        }
        const float a = e.fAmountCourant;
        const float* x = e.pSource->pBuffer;
        if (*pEcrit == 0) {
            for (int i = 0; i < N; ++i) pBus[i] = x[i] * a;
            *pEcrit = 1;
        } else {
            for (int i = 0; i < N; ++i) pBus[i] += x[i] * a;
        }
    }
}

void CAlgoViv3::MixageEtSortie(float* pCanal1, float* pCanal2) {
    float* bus[kNbBus];
    for (int b = 0; b < kNbBus; ++b) bus[b] = tBus[b].get();
    int ecrit[kNbBus] = {};

    // 2. The active voices' lists into the buses (a voice that wakes takes its
    // amounts at once).
    static constexpr int kOrdre[][2] = {
        {kListeReverbEntree, kBusReverbEntree}, {kListeReverbModulation, kBusReverbModulation},
        {kListeNiveau1, kBusNiveau1},           {kListeNiveau2, kBusNiveau2},
        {kListeRing1, kBusRing1},               {kListeRing2, kBusRing2},
        {kListeDelai1, kBusDelai1},             {kListeDelai2, kBusDelai2}};
    for (int v = 0; v < kNbVoies; ++v) {
        if (tVoies[v].Eveillee() == 0) {
            tVoieActive[v] = 0;
            continue;
        }
        if (tVoieActive[v] == 0) {
            for (stListeMixage& l : tListes) l.tVoies[v].PrendCibles();
            tVoieActive[v] = 1;
        }
        for (const auto& o : kOrdre) MixageSEM(bus[o[1]], tListes[o[0]].tVoies[v], &ecrit[o[1]]);
    }
    // 3.
    for (int b = 0; b < kNbBus; ++b)
        if (ecrit[b] == 0) Zero(bus[b], N);
    // 4, 5.
    mReverb.Traitement(bus[kBusReverbEntree], bus[kBusReverbModulation]);
    mRingMod.Traitement(bus[kBusRing1], bus[kBusRing2]);

    // 6. Channel buses, in the ring buses' storage.
    float* ch1 = bus[kBusRing1];
    float* ch2 = bus[kBusRing2];
    int e1 = 0, e2 = 0;
    for (int v = 0; v < kNbVoies; ++v) {
        if (v != 0 && tVoies[v].Eveillee() == 0) continue;
        MixageSEM(ch1, tListes[kListeCanal1].tVoies[v], &e1);
        if (pCanal2 != nullptr) MixageSEM(ch2, tListes[kListeCanal2].tVoies[v], &e2);
    }
    if (e1 == 0) Zero(ch1, N);
    if (e2 == 0 || pCanal2 == nullptr) Zero(ch2, N);

    // 7. Output filters (switched off: restarted once).
    float* tCanaux[2] = {ch1, ch2};
    for (int c = 0; c < 2; ++c) {
        if (tFiltreSortieOn[c].load(std::memory_order_relaxed) != 0) {
            tFiltresSortie[c].Filtrage12dB(tCanaux[c], tCanaux[c], N);
            tFiltreSortieActif[c] = 1;
        } else if (tFiltreSortieActif[c] == 1) {
            tFiltresSortie[c].ReStart();
            tFiltreSortieActif[c] = 0;
        }
    }
    // 8, 9.
    TraitementModulationOut(bus[kBusNiveau1], bus[kBusNiveau2]);
    TraitementVuMetre();
    // 10.
    EtageSortie(pCanal1, pCanal2);
    // 11, 12. Delay, then chorus, each cross-faded with the path without it
    // while its switch changes; its lines are cleared once its output has
    // left the mix.
    if (mFonduDelai.Debut(iDelaiOn.load(std::memory_order_relaxed), pCanal1, pCanal2, N)) {
        if (pCanal2 != nullptr)
            mDelai.TraitementStereo(bus[kBusDelai1], bus[kBusDelai2], pCanal1, pCanal2, pCanal1, pCanal2, N);
        else
            mDelai.TraitementMono(bus[kBusDelai1], pCanal1, pCanal1, N);
    }
    if (mFonduDelai.Melange(pCanal1, pCanal2, N)) mDelai.Restart();
    if (mFonduChorus.Debut(iChorusOn.load(std::memory_order_relaxed), pCanal1, pCanal2, N)) {
        if (pCanal2 != nullptr)
            mChorus.Traitement(pCanal1, pCanal2, pCanal1, pCanal2, N);
        else
            mChorus.TraitementMono(pCanal1, pCanal1, N);
    }
    if (mFonduChorus.Melange(pCanal1, pCanal2, N)) mChorus.Restart();
}

void CAlgoViv3::TraitementModulationOut(float* pBus1, float* pBus2) {
    tPortMoteur* ports[2] = {&mPortNiveau1, &mPortNiveau2};
    float* bus[2] = {pBus1, pBus2};
    for (int c = 0; c < 2; ++c) {
        tPortMoteur& p = *ports[c];
        float& lisse = tSommeNiveau[c];
        if (p.iNb <= 0) {
            lisse = 0.0f;
            continue;
        }
        float somme = 0.0f;
        for (int j = 0; j < p.iNb; ++j) {
            const stEntree& e = p.tSlots[j];
            if (!(e.fAmountCible > 0.0f)) continue;
            if (e.pSource->iCadence == kCadenceTrame)
                somme += e.fAmountCible * e.pSource->pBuffer[0];
            else  // added to what the bus holds: the voices' level lists and other sources
                for (int i = 0; i < N; ++i) bus[c][i] += e.pSource->pBuffer[i] * e.fAmountCible;
        }
        for (int i = 0; i < N; ++i) {
            lisse += (somme - lisse) * fCoefModulation;
            bus[c][i] += lisse;
        }
        Annule(lisse);
    }
}

void CAlgoViv3::TraitementVuMetre() {
    // Keys of the main matrix's meter pins that read a control value as is:
    // envelope 1's level-scaled output and the two joystick axes.
    constexpr int kCleEnveloppe = kCodeMatrice + 27;
    constexpr int kCleJoystickV = kCodeMatrice + kSrcJoystickV;
    constexpr int kCleJoystickH = kCodeMatrice + kSrcJoystickH;
    float total = 0.0f;
    if (mPortVuMetre.iNb > 0) {
        float A = 0.0f, B = 0.0f, J = 0.0f, decalage = 0.0f;
        for (int j = 0; j < mPortVuMetre.iNb; ++j) {
            const stEntree& e = mPortVuMetre.tSlots[j];
            const float x = e.pSource->pBuffer[0];
            if (e.iCle == kCleEnveloppe) {
                B += e.fAmountCible * x;
            } else if (e.iCle == kCleJoystickV || e.iCle == kCleJoystickH) {
                J += e.fAmountCible * x;
                decalage = 0.5f;
            } else {
                A += e.fAmountCible * 2.0f * std::fabs(x);
            }
        }
        total = A + J + B + decalage;
    } else {
        fVuMetre = 0.0f;
        fVuMetreLu.store(0.0f, std::memory_order_relaxed);
        return;
    }
    if (fVuMetre > total)
        fVuMetre += (total - fVuMetre) * fCoefVuMetre;
    else
        fVuMetre = total;
    Annule(fVuMetre);
    fVuMetreLu.store(fVuMetre, std::memory_order_relaxed);
}

void CAlgoViv3::EtageSortie(float* pCanal1, float* pCanal2) {
    const float P1 = tPan[0].load(std::memory_order_relaxed);
    const float P2 = tPan[1].load(std::memory_order_relaxed);
    const float g1 = tGainCanal[0].load(std::memory_order_relaxed);
    const float g2 = tGainCanal[1].load(std::memory_order_relaxed);
    const float A[4] = {(1.0f - P1) * g1, (1.0f - P2) * g2, P1 * g1, P2 * g2};
    const bool M1 = tCompteurNiveau[0] != 0;
    const bool M2 = tCompteurNiveau[1] != 0;
    const float* ch1 = tBus[kBusRing1].get();
    const float* ch2 = tBus[kBusRing2].get();
    const float* m1 = tBus[kBusNiveau1].get();
    const float* m2 = tBus[kBusNiveau2].get();
    float* s = tCoefSortie;
    const float k = fCoefGlisseEch;

    if (pCanal2 != nullptr) {
        for (int i = 0; i < N; ++i) {
            const float t0 = M1 ? A[0] + (1.0f - P1) * m1[i] : A[0];
            const float t2 = M1 ? A[2] + P1 * m1[i] : A[2];
            const float t1 = M2 ? A[1] + (1.0f - P2) * m2[i] : A[1];
            const float t3 = M2 ? A[3] + P2 * m2[i] : A[3];
            s[0] += (t0 - s[0]) * k;
            s[1] += (t1 - s[1]) * k;
            s[2] += (t2 - s[2]) * k;
            s[3] += (t3 - s[3]) * k;
            if (M1 || M2)
                for (int j = 0; j < 4; ++j)
                    if (s[j] < kSeuilAnnulationFloat) s[j] = 0.0f;  // a gain never turns negative
            pCanal1[i] = s[0] * ch1[i] + s[1] * ch2[i];
            pCanal2[i] = s[2] * ch1[i] + s[3] * ch2[i];
        }
        // The level buses enter these coefficients: a non-finite level (an
        // infinite input on a level port) would leave them NaN for good.
        for (int j = 0; j < 4; ++j) {
            Annule(s[j]);
            RepareNonFini(s[j]);
        }
    } else if (pCanal1 != nullptr) {
        const bool bTous = M1 || M2;
        for (int i = 0; i < N; ++i) {
            s[0] += (A[0] - s[0]) * k;
            s[1] += (A[1] - s[1]) * k;
            if (bTous) {
                s[2] += (A[2] - s[2]) * k;
                s[3] += (A[3] - s[3]) * k;
            }
            pCanal1[i] = s[0] * ch1[i] * (M1 ? m1[i] : 1.0f) + s[1] * ch2[i] * (M2 ? m2[i] : 1.0f);
        }
        for (int j = 0; j < (bTous ? 4 : 2); ++j) Annule(s[j]);
    }
}

void CAlgoViv3::LissageJoystick(stSortieMoteur& s, float fCible, float& fCourant) {
    float* b = s.sEchange.pBuffer;
    if (s.iUtilisee != 0) {
        const float d = fCourant - fCible;
        if (std::fabs(d) < kEcartJoystick) {
            fCourant = fCible;
            for (int i = 0; i < N; ++i) b[i] = fCourant;
        } else {
            const float k = std::fabs(d) > kSautJoystick ? fCoefJoystickRapide : fCoefJoystickLent;
            for (int i = 0; i < N; ++i) {
                fCourant -= (fCourant - fCible) * k;
                Annule(fCourant);
                b[i] = fCourant;
            }
        }
        s.iEcrite = 1;
    } else if (s.iEcrite == 1) {
        s.iEcrite = 0;
        fCourant = fCible;
        Zero(b, N);
    }
}

void CAlgoViv3::LissageControles() {
    LissageJoystick(tSortiesJoystick[0], fJoystickVCible.load(std::memory_order_relaxed), fJoystickV);
    LissageJoystick(tSortiesJoystick[1], fJoystickHCible.load(std::memory_order_relaxed), fJoystickH);
}

// ---------------------------------------------------------------- play modes

void CAlgoViv3::SelectModeJeux(int iMode, int iClav, int iVoixParNote) {
    // Only values the keyboard and the voice groups can hold are kept.
    iMode = BorneSure(iMode, 0, kModeAffectationMax);
    iVoixParNote = BorneSure(iVoixParNote, 1, kVoixParNoteMax);
    if (iMode == iModeAffectation && iClav == iClavier && iVoixParNote == iVoixParNoteDemande) return;
    iModeAffectation = iMode;
    iClavier = iClav;
    iVoixParNoteDemande = iVoixParNote;
    ProgModeJeuxInterne();
}

void CAlgoViv3::SetSeqTriphonique(int iFlag) {
    iTriphoniqueDemande = iFlag != 0 ? 1 : 0;
    if (iTriphoniqueDemande != iTriphoniqueApplique) AnalyseInterne();
    ProgModeJeuxInterne();
}

void CAlgoViv3::ProgModeJeux() {
    ProgModeJeuxInterne();
}

void CAlgoViv3::ProgModeJeuxInterne() {
    mClaviers.TraitementNote(stNote{kNoteToutesOff, 0, 0, 0});
    for (CSem& s : tVoies) s.StopEnveloppes();
    if (iVoixParNoteDemande != iVoixParNoteApplique) AnalyseInterne();
    mClaviers.TypeClavier(iClavier, iModeAffectation, iVoixParNoteApplique);
    mClaviers.SetModeTriphonique(iClavier, iTriphoniqueDemande);
}

void CAlgoViv3::SetNbrPolyphonie(int n) {
    n = BorneSure(n, 1, kNbVoies);
    if (n == iPolyphonie) return;
    if (n < iPolyphonie) {
        while (iPolyphonie > n) {
            --iPolyphonie;
            mClaviers.LiberationSEM(0, iPolyphonie);
        }
    } else {
        for (int p = iPolyphonie; p < n; ++p)
            if (!mClaviers.IsAlreadyAffected(0, p)) mClaviers.AffectationSEM(0, p);
    }
    iPolyphonie = n;
}

// ---------------------------------------------------------------- engine's own settings

namespace {

// True when every value is finite: a setter handed a NaN or an infinity
// changes nothing.
bool Finis(std::initializer_list<float> l) {
    for (float x : l)
        if (!std::isfinite(x)) return false;
    return true;
}


// Stores a setting unless the value is not finite (the previous one stays).
void StockeFini(std::atomic<float>& a, float x) {
    if (std::isfinite(x)) a.store(x, std::memory_order_relaxed);
}

}  // namespace

void CAlgoViv3::SetGainOut(float fGain, float fGainCanal1, float fGainCanal2) {
    StockeFini(fGainSortieCible, fGain);
    StockeFini(tGainCanal[0], fGainCanal1);
    StockeFini(tGainCanal[1], fGainCanal2);
}

void CAlgoViv3::SetPanSynthese(float fPan1, float fPan2) {
    // A pan is a position between the outputs: a finite value outside 0..1
    // would turn the output coefficients into huge or overflowing gains.
    if (std::isfinite(fPan1)) tPan[0].store(BorneSure(fPan1, 0.0f, 1.0f), std::memory_order_relaxed);
    if (std::isfinite(fPan2)) tPan[1].store(BorneSure(fPan2, 0.0f, 1.0f), std::memory_order_relaxed);
}

void CAlgoViv3::SetLevelEntreeVoie(float fNiveau, int iCanal) {
    StockeFini(tNiveauEntreeCible[iCanal == 0 ? 0 : 1], fNiveau);
}

void CAlgoViv3::SetStick(float fHorizontal, float fVertical) {
    // An axis spans at most -1..1 (its full range either side of the centre).
    if (std::isfinite(fHorizontal))
        fJoystickHCible.store(BorneSure(fHorizontal, -kJoystickMax, kJoystickMax), std::memory_order_relaxed);
    if (std::isfinite(fVertical))
        fJoystickVCible.store(BorneSure(fVertical, -kJoystickMax, kJoystickMax), std::memory_order_relaxed);
}

void CAlgoViv3::SetGateEntree(float fSeuilDb, float fOuvertureDb, float fFermetureDb, float fAttaqueMs,
                              float fReleaseMs) {
    if (!Finis({fSeuilDb, fOuvertureDb, fFermetureDb, fAttaqueMs, fReleaseMs})) return;
    auto lineaire = [](float db) { return db < kSeuilPorteDbMin ? 0.0f : static_cast<float>(std::pow(10.0, db / 20.0)); };
    fSeuilFermeture.store(lineaire(fSeuilDb + fFermetureDb), std::memory_order_relaxed);
    fSeuilOuverture.store(lineaire(fSeuilDb + fOuvertureDb), std::memory_order_relaxed);
    fTempsAttaquePorte.store(std::max(fAttaqueMs, kTempsPorteMinMs), std::memory_order_relaxed);
    fTempsReleasePorte.store(std::max(fReleaseMs, kTempsPorteMinMs), std::memory_order_relaxed);
    CoefficientsPorte();
}

void CAlgoViv3::CoefficientsPorte() {
    const double ms = fFreqEch / 1000.0;
    fCoefAttaquePorte.store(Coef(fTempsAttaquePorte.load(std::memory_order_relaxed), ms), std::memory_order_relaxed);
    fCoefReleasePorte.store(Coef(fTempsReleasePorte.load(std::memory_order_relaxed), ms), std::memory_order_relaxed);
}

void CAlgoViv3::SetFreqFiltreOut(int iCanal, float fFreq, int iMode) {
    if (!std::isfinite(fFreq)) return;
    const int c = iCanal == 0 ? 0 : 1;
    if (iMode == 0) {
        tFiltreSortieOn[c].store(0, std::memory_order_relaxed);
    } else if (iMode == 1) {
        tFiltreSortieOn[c].store(1, std::memory_order_relaxed);
        tFiltresSortie[c].SetTypeFiltre(CFiltrage12dB::kTypePasseBas12);
    } else if (iMode == 2) {
        tFiltreSortieOn[c].store(1, std::memory_order_relaxed);
        tFiltresSortie[c].SetTypeFiltre(CFiltrage12dB::kTypePasseHaut12);
    }
    tFiltresSortie[c].SetParamFiltre(fFreq, 0.0f, 0.9f);
}

void CAlgoViv3::SetDryWetDelai(float fMix, int iOn) {
    if (!std::isfinite(fMix)) return;
    mDelai.SetDryWet(fMix);
    // The frame cross-fades to the new state and clears the lines itself.
    iDelaiOn.store(iOn, std::memory_order_relaxed);
}

void CAlgoViv3::SetChorus(float fRate, float x1, float x2, float x3, int iType, int iOn) {
    if (!Finis({fRate, x1, x2, x3})) return;
    // The frame cross-fades to the new state and clears the lines itself.
    iChorusOn.store(iOn, std::memory_order_relaxed);
    mChorus.SetParamChorus(x1, x2, x3, iType, 0, 1.0f);
    mChorus.SetFreqChorus(fRate);
}

// ---------------------------------------------------------------- connections

void CAlgoViv3::ConnexionInterne(int iSource, int iDestination, float fAmount, int iVoie) {
    stEchangeAudio* r = RechercheStructureEchange(iSource, iVoie);
    if (r == nullptr) return;
    InitStructureEchange(iDestination, iSource, r, iVoie, 0, 0);
    InitAmountStructureEchange(iDestination, iSource, 0, fAmount, iVoie);
}

stEchangeAudio* CAlgoViv3::RechercheStructureEchange(int iSource, int iVoie) {
    if (!EstVoie(iVoie)) return nullptr;
    if (iSource < kSrcPremierClavier || iSource > kSrcDerniere) return tVoies[iVoie].RechercheStructureEchange(iSource);
    switch (iSource) {
        case 42: return mClaviers.GetStructureEchangeSortie(CClavier::kSortieMolette, 0, iVoie);
        case 44: return mClaviers.GetStructureEchangeSortie(CClavier::kSortiePitchBend, 0, iVoie);
        case 45: return mClaviers.GetStructureEchangeSortie(CClavier::kSortieControleLibre, 0, iVoie);
        case 46: return mClaviers.GetStructureEchangeSortie(CClavier::kSortieFootSwitch, 0, iVoie);
        case 52: return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieAfterTouch, 0, iVoie);
        case 53: return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieTrigger, 0, iVoie);
        case 54: return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieGate, 0, iVoie);
        case 55: return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieVelocite, 0, iVoie);
        case 56: case 57: case 58: case 59:
            return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieSuivi1 + iSource - 56, 0, iVoie);
        case 60: case 61: case 62: case 63:
            return mClaviers.GetStructureEchangeSortie(CClavier::kSortieTriggClavier + iSource - 60, 0, iVoie);
        case 67: case 68: case 69: case 70: case 71: case 90: case 91: case 95:
            return tVoies[iVoie].RechercheStructureEchange(iSource);
        case kSrcFiltreCouleur: return tFiltresCouleur[iVoie].GetStructureEchangeSortie();
        case 99: case 100: case 101: return mBruit.GetStructureEchangeSortie(iSource - kSrcBruit, iVoie);
        case kSrcEntree1: return GetStructureSortie(kSortieEntree1);
        case kSrcEntree2: return GetStructureSortie(kSortieEntree2);
        case kSrcReverb: return mReverb.GetStructureEchangeSortie();
        case kSrcRingMod: return mRingMod.GetStructureEchangeSortie();
        case kSrcJoystickV: return GetStructureSortie(kSortieJoystickV);
        case kSrcJoystickH: return GetStructureSortie(kSortieJoystickH);
        case kSrcPitchTracker: return mPitchTracker.GetStructureEchangeSortie();
        case kSrcTransientImpulsion: return mTransientTracker.GetStructureEchangeSortie(CTransientTracker::kSortieSuiveur);
        case kSrcTransientTrigger: return mTransientTracker.GetStructureEchangeSortie(CTransientTracker::kSortieTrigger);
        case kSrcEnvFollower: return mEnvFollower.GetStructureEchangeSortie();
        default: break;
    }
    if (iSource >= kSrcSequenceur)
        return mSequenceur.GetStructureEchangeSortie(CSeqRiv256::kSortieValeur + iSource - kSrcSequenceur);
    return nullptr;
}

void CAlgoViv3::LibereStructureEchangeSortie(int iSource, int iVoie) {
    if (!EstVoie(iVoie)) return;
    if (iSource < kSrcPremierClavier || iSource > kSrcDerniere) {
        tVoies[iVoie].LibereStructureEchangeSortie(iSource);
        return;
    }
    switch (iSource) {
        case 42: mClaviers.LibereStructureEchangeSortie(CClavier::kSortieMolette, 0, iVoie); return;
        case 44: mClaviers.LibereStructureEchangeSortie(CClavier::kSortiePitchBend, 0, iVoie); return;
        case 45: mClaviers.LibereStructureEchangeSortie(CClavier::kSortieControleLibre, 0, iVoie); return;
        case 46: mClaviers.LibereStructureEchangeSortie(CClavier::kSortieFootSwitch, 0, iVoie); return;
        case 52: mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieAfterTouch, 0, iVoie); return;
        case 53: mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieTrigger, 0, iVoie); return;
        case 54: mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieGate, 0, iVoie); return;
        case 55: mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieVelocite, 0, iVoie); return;
        case 56: case 57: case 58: case 59:
            mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieSuivi1 + iSource - 56, 0, iVoie);
            return;
        case 60: case 61: case 62: case 63:
            mClaviers.LibereStructureEchangeSortie(CClavier::kSortieTriggClavier + iSource - 60, 0, iVoie);
            return;
        case 67: case 68: case 69: case 70: case 71: case 90: case 91: case 95:
            tVoies[iVoie].LibereStructureEchangeSortie(iSource);
            return;
        case kSrcFiltreCouleur: tFiltresCouleur[iVoie].LibereStructureEchangeSortie(); return;
        case 99: case 100: case 101: mBruit.LibereStructureEchangeSortie(iSource - kSrcBruit, iVoie); return;
        case kSrcEntree1: LibereStructureSortie(kSortieEntree1); return;
        case kSrcEntree2: LibereStructureSortie(kSortieEntree2); return;
        case kSrcReverb: mReverb.LibereStructureEchangeSortie(); return;
        case kSrcRingMod: mRingMod.LibereStructureEchangeSortie(); return;
        case kSrcJoystickV: LibereStructureSortie(kSortieJoystickV); return;
        case kSrcJoystickH: LibereStructureSortie(kSortieJoystickH); return;
        case kSrcPitchTracker: mPitchTracker.LibereStructureEchangeSortie(); return;
        case kSrcTransientImpulsion: mTransientTracker.LibereStructureEchangeSortie(CTransientTracker::kSortieSuiveur); return;
        case kSrcTransientTrigger: mTransientTracker.LibereStructureEchangeSortie(CTransientTracker::kSortieTrigger); return;
        case kSrcEnvFollower: mEnvFollower.LibereStructureEchangeSortie(); return;
        default: break;
    }
    if (iSource >= kSrcSequenceur)
        mSequenceur.LibereStructureEchangeSortie(CSeqRiv256::kSortieValeur + iSource - kSrcSequenceur);
}

CAlgoViv3::stSortieMoteur* CAlgoViv3::SortieMoteur(int iSortie) {
    switch (iSortie) {
        case kSortieEntree1: return &tSortiesEntree[0];
        case kSortieEntree2: return &tSortiesEntree[1];
        case kSortieJoystickV: return &tSortiesJoystick[0];
        case kSortieJoystickH: return &tSortiesJoystick[1];
        default: return nullptr;
    }
}

stEchangeAudio* CAlgoViv3::GetStructureSortie(int iSortie) {
    stSortieMoteur* s = SortieMoteur(iSortie);
    if (s == nullptr) return nullptr;
    if (++s->iNbUtilisateurs > 0) s->iUtilisee = s->iEcrite = 1;
    return &s->sEchange;
}

void CAlgoViv3::LibereStructureSortie(int iSortie) {
    stSortieMoteur* s = SortieMoteur(iSortie);
    if (s == nullptr) return;
    if (--s->iNbUtilisateurs <= 0) {
        s->iNbUtilisateurs = 0;
        s->iUtilisee = 0;
    }
}

CAlgoViv3::tPortMoteur* CAlgoViv3::PortMoteur(int iPort, int iVoie) {
    if (!EstVoie(iVoie)) iVoie = 0;
    switch (iPort) {
        case kPortCanal1: return &tListes[kListeCanal1].tVoies[iVoie];
        case kPortCanal2: return &tListes[kListeCanal2].tVoies[iVoie];
        case kPortVuMetre: return &mPortVuMetre;
        case kPortReverbEntree: return &tListes[kListeReverbEntree].tVoies[iVoie];
        case kPortReverbModulation: return &tListes[kListeReverbModulation].tVoies[iVoie];
        case kPortRing1: return &tListes[kListeRing1].tVoies[iVoie];
        case kPortRing2: return &tListes[kListeRing2].tVoies[iVoie];
        case kPortNiveau1: return &tListes[kListeNiveau1].tVoies[iVoie];
        case kPortNiveau1Moteur: return &mPortNiveau1;
        case kPortNiveau2: return &tListes[kListeNiveau2].tVoies[iVoie];
        case kPortNiveau2Moteur: return &mPortNiveau2;
        case kPortDelai1: return &tListes[kListeDelai1].tVoies[iVoie];
        case kPortDelai2: return &tListes[kListeDelai2].tVoies[iVoie];
        default: return nullptr;
    }
}

namespace {
// Engine input port of a destination id that names an engine list, else 0.
int PortDeDestination(int iDestination) {
    switch (iDestination) {
        case CAlgoViv3::kDstVuMetre: return CAlgoViv3::kPortVuMetre;
        case CAlgoViv3::kDstCanal1: return CAlgoViv3::kPortCanal1;
        case CAlgoViv3::kDstCanal2: return CAlgoViv3::kPortCanal2;
        case CAlgoViv3::kDstReverbEntree: return CAlgoViv3::kPortReverbEntree;
        case CAlgoViv3::kDstReverbModulation: return CAlgoViv3::kPortReverbModulation;
        case CAlgoViv3::kDstRing1: return CAlgoViv3::kPortRing1;
        case CAlgoViv3::kDstRing2: return CAlgoViv3::kPortRing2;
        case CAlgoViv3::kDstNiveau1: return CAlgoViv3::kPortNiveau1;
        case CAlgoViv3::kDstNiveau1Moteur: return CAlgoViv3::kPortNiveau1Moteur;
        case CAlgoViv3::kDstNiveau2: return CAlgoViv3::kPortNiveau2;
        case CAlgoViv3::kDstNiveau2Moteur: return CAlgoViv3::kPortNiveau2Moteur;
        case CAlgoViv3::kDstDelai1: return CAlgoViv3::kPortDelai1;
        case CAlgoViv3::kDstDelai2: return CAlgoViv3::kPortDelai2;
        default: return 0;
    }
}
}  // namespace

void CAlgoViv3::InitStructureEchange(int iDestination, int iCle, stEchangeAudio* pSource, int iVoie,
                                     int iBipolaire, int iAdditif) {
    if (pSource == nullptr || !EstVoie(iVoie)) return;
    switch (iDestination) {
        case kDstCouleurBruit: mBruit.ConnectionEntree(CNoise::kPortCouleur, pSource, iCle, iVoie, iBipolaire, iAdditif); return;
        case kDstNiveauBruit: mBruit.ConnectionEntree(CNoise::kPortNiveau, pSource, iCle, iVoie, iBipolaire, iAdditif); return;
        case kDstFiltreCouleur: tFiltresCouleur[iVoie].ConnectionEntree(0, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstReverbPort1: mReverb.ConnectionEntree(1, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstReverbPort0: mReverb.ConnectionEntree(0, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstRingPort0: mRingMod.ConnectionEntree(0, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstRingPort1: mRingMod.ConnectionEntree(1, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqPorte: mSequenceur.ConnectionEntree(CSeqRiv256::kPortPorte, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqValeurA: mSequenceur.ConnectionEntree(CSeqRiv256::kPortValeurA, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqValeurB: mSequenceur.ConnectionEntree(CSeqRiv256::kPortValeurB, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqDepart: mSequenceur.ConnectionEntree(CSeqRiv256::kPortDepart, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqArret: mSequenceur.ConnectionEntree(CSeqRiv256::kPortArret, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqReset: mSequenceur.ConnectionEntree(CSeqRiv256::kPortReset, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstDelaiPort0: mDelai.ConnectionEntree(0, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstDelaiPort1: mDelai.ConnectionEntree(1, pSource, iCle, iBipolaire, iAdditif); return;
        default: break;
    }
    if (const int port = PortDeDestination(iDestination)) {
        PortMoteur(port, iVoie)->Ajoute(pSource, iCle, 0, 0);
        if (iDestination == kDstNiveau1 || iDestination == kDstNiveau1Moteur) ++tCompteurNiveau[0];
        if (iDestination == kDstNiveau2 || iDestination == kDstNiveau2Moteur) ++tCompteurNiveau[1];
        return;
    }
    tVoies[iVoie].InitStructureEchange(iDestination, iCle, pSource, iBipolaire, iAdditif);
}

void CAlgoViv3::InitAmountStructureEchange(int iDestination, int iSource, int iBaseCle, float fAmount,
                                           int iVoie) {
    if (!EstVoie(iVoie)) return;
    const int cle = iBaseCle + iSource;
    switch (iDestination) {
        case kDstNiveauBruit: mBruit.AmountConnectionEntree(cle, CNoise::kPortNiveau, 0, fAmount, iVoie); return;
        case kDstFiltreCouleur: tFiltresCouleur[iVoie].AmountConnectionEntree(cle, 0, 0, fAmount); return;
        case kDstReverbPort1: mReverb.AmountConnectionEntree(cle, 1, 0, fAmount); return;
        case kDstReverbPort0: mReverb.AmountConnectionEntree(cle, 0, 0, fAmount); return;
        case kDstRingPort0: mRingMod.AmountConnectionEntree(cle, 0, 0, fAmount); return;
        case kDstRingPort1: mRingMod.AmountConnectionEntree(cle, 1, 0, fAmount); return;
        case kDstSeqValeurA: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortValeurA, 0, fAmount); return;
        case kDstSeqValeurB: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortValeurB, 0, fAmount); return;
        case kDstSeqDepart: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortDepart, 0, fAmount); return;
        case kDstSeqArret: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortArret, 0, fAmount); return;
        case kDstSeqReset: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortReset, 0, fAmount); return;
        case kDstDelaiPort0: mDelai.AmountConnectionEntree(cle, 0, 0, fAmount); return;
        case kDstDelaiPort1: mDelai.AmountConnectionEntree(cle, 1, 0, fAmount); return;
        default: break;
    }
    if (const int port = PortDeDestination(iDestination)) {
        AmountConnectionEntree(cle, port, fAmount, port == kPortNiveau1Moteur || port == kPortNiveau2Moteur ? 0 : iVoie);
        return;
    }
    // The voice ignores the ids it does not have (104 and 165 among them).
    tVoies[iVoie].InitAmountStructureEchange(iDestination, iSource, iBaseCle, fAmount, 0, 0);
}

void CAlgoViv3::LibereStructureEchangeEntree(int iDestination, int iCle, int iVoie) {
    if (!EstVoie(iVoie)) return;
    switch (iDestination) {
        case kDstCouleurBruit: mBruit.DeconnectionEntree(CNoise::kPortCouleur, iCle, iVoie); return;
        case kDstNiveauBruit: mBruit.DeconnectionEntree(CNoise::kPortNiveau, iCle, iVoie); return;
        case kDstFiltreCouleur: tFiltresCouleur[iVoie].DeconnectionEntree(0, iCle); return;
        case kDstReverbPort1: mReverb.DeconnectionEntree(1, iCle); return;
        case kDstReverbPort0: mReverb.DeconnectionEntree(0, iCle); return;
        case kDstRingPort0: mRingMod.DeconnectionEntree(0, iCle); return;
        case kDstRingPort1: mRingMod.DeconnectionEntree(1, iCle); return;
        case kDstSeqPorte: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortPorte, iCle); return;
        case kDstSeqValeurA: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortValeurA, iCle); return;
        case kDstSeqValeurB: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortValeurB, iCle); return;
        case kDstSeqDepart: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortDepart, iCle); return;
        case kDstSeqArret: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortArret, iCle); return;
        case kDstSeqReset: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortReset, iCle); return;
        case kDstDelaiPort0: mDelai.DeconnectionEntree(0, iCle); return;
        case kDstDelaiPort1: mDelai.DeconnectionEntree(1, iCle); return;
        default: break;
    }
    if (const int port = PortDeDestination(iDestination)) {
        DeconnectionEntree(port, iCle, port == kPortNiveau1Moteur || port == kPortNiveau2Moteur ? 0 : iVoie);
        return;
    }
    tVoies[iVoie].LibereStructureEchangeEntree(iDestination, iCle);
}

void CAlgoViv3::AmountConnectionEntree(int iCle, int iPort, float fAmount, int iVoie) {
    if (tPortMoteur* p = PortMoteur(iPort, iVoie)) p->SetAmount(iCle, fAmount);
}

void CAlgoViv3::DeconnectionEntree(int iPort, int iCle, int iVoie) {
    tPortMoteur* p = PortMoteur(iPort, iVoie);
    if (p == nullptr) return;
    p->Retire(iCle);
    int* compteur = nullptr;
    if (iPort == kPortNiveau1 || iPort == kPortNiveau1Moteur) compteur = &tCompteurNiveau[0];
    if (iPort == kPortNiveau2 || iPort == kPortNiveau2Moteur) compteur = &tCompteurNiveau[1];
    if (compteur != nullptr && *compteur > 0) --*compteur;
}

// ---------------------------------------------------------------- connection requests

void CAlgoViv3::GestionConnection(int iAction, int iSource, int iDestination, float fAmount, int iBaseCle,
                                  int iVoie) {
    if (iSource == -1 || iDestination == -1 || iVoie >= kNbVoies) return;
    if (iAction == kDeconnecte && (iSource < 0 || iDestination < 0)) return;
    const int premiere = iVoie < 0 ? 0 : iVoie;
    const int fin = iVoie < 0 ? kNbVoies : iVoie + 1;
    const int cle = iBaseCle + iSource;
    for (int v = premiere; v < fin; ++v) {
        switch (iAction) {
            case kDeconnecte:
                LibereStructureEchangeEntree(iDestination, cle, v);
                LibereStructureEchangeSortie(iSource, v);
                break;
            case kConnecte: {
                stEchangeAudio* r = RechercheStructureEchange(iSource, v);
                if (r == nullptr) continue;  // no such output for this voice
                InitStructureEchange(iDestination, cle, r, v, 0, 0);
                break;
            }
            case kAmount:
                InitAmountStructureEchange(iDestination, iSource, iBaseCle, fAmount, v);
                break;
            default:
                return;
        }
        if (pObservateur != nullptr) pObservateur->GestionConnection(iAction, iSource, iDestination, fAmount, iBaseCle, v);
    }
}

// ---------------------------------------------------------------- pin matrices

void CAlgoViv3::AnalyseInterne() {
    mMatrices.Analyse(*this, ModeApplique(), ModeDemande());
    iVoixParNoteApplique = iVoixParNoteDemande;
    iTriphoniqueApplique = iTriphoniqueDemande;
}

void CAlgoViv3::AnalyseMatriceSwitch() {
    AnalyseInterne();
}

void CAlgoViv3::SetMatriceSwitch(int iMatrice, const float* pValeurs, int iLignes, int iColonnes) {
    if (mMatrices.SetMatrice(iMatrice, pValeurs, iLignes, iColonnes)) AnalyseInterne();
}

void CAlgoViv3::SetMenuSource(int iSlot, int iChoix) {
    if (mMatrices.SetMenuSource(iSlot, iChoix)) AnalyseInterne();
}

void CAlgoViv3::SetMenuDestination(int iSlot, int iChoix) {
    if (mMatrices.SetMenuDestination(iSlot, iChoix)) AnalyseInterne();
}

namespace {
// Built-in links of the keyboard-to-sequencer coupling (matrix code 0, voice
// 0): keyboard trigger to the sequencer's gate and record input, its pitch
// and velocity copies to the recorded values A and B.
constexpr int kLiensCouplage[3][2] = {{CAlgoViv3::kSrcTriggClavier, CAlgoViv3::kDstSeqPorte},
                                      {CAlgoViv3::kSrcTriggClavier + 1, CAlgoViv3::kDstSeqValeurA},
                                      {CAlgoViv3::kSrcTriggClavier + 2, CAlgoViv3::kDstSeqValeurB}};
}  // namespace

void CAlgoViv3::SetSeqClavier(int iOn) {
    if (iOn != 0) {
        if (iCouplageClavier != 0) return;
        iModeAffectationSauve = iModeAffectation;
        iModeAffectation = kModeAffectationCouplage;
        ProgModeJeuxInterne();
        mSequenceur.SetKeybConnecte(1);
        mMatrices.SuspendClavier(*this, ModeApplique());
        for (const auto& l : kLiensCouplage) GestionConnection(kConnecte, l[0], l[1], 0.0f, 0, 0);
        for (int i = 1; i < 3; ++i) GestionConnection(kAmount, kLiensCouplage[i][0], kLiensCouplage[i][1], 1.0f, 0, 0);
        mClaviers.SetPortamentoOnOff(0, tGlisseCouplage[1], -1);
        iCouplageClavier = 1;
    } else {
        if (iCouplageClavier == 0) return;
        iModeAffectation = iModeAffectationSauve;
        ProgModeJeuxInterne();
        mSequenceur.SetKeybConnecte(0);
        for (const auto& l : kLiensCouplage) GestionConnection(kDeconnecte, l[0], l[1], 0.0f, 0, 0);
        mMatrices.RetablitClavier(*this, ModeApplique());
        mClaviers.SetPortamentoOnOff(tGlisseCouplage[0], tGlisseCouplage[1], -1);
        iCouplageClavier = 0;
    }
}

void CAlgoViv3::SetPitchBendRange(float fDemiTons) {
    if (!std::isfinite(fDemiTons)) return;
    fPitchBend = fDemiTons;
    for (int v = 0; v < kNbVoies; ++v)
        for (int d : {kDstOsc1Pitch, kDstOsc2Pitch, kDstOsc3Pitch}) GestionConnection(kAmount, kSrcPitchBend, d, fDemiTons, 0, v);
}

// ---------------------------------------------------------------- voice setters

namespace {
bool EstModule(int n) { return n >= 0 && n < CSem::kNbOscillateurs; }
}  // namespace

void CAlgoViv3::SetEnveloppeAttaque(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrTempsAttaque(n, x);
}
void CAlgoViv3::SetEnveloppeDecay(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrTempsDecay(n, x);
}
void CAlgoViv3::SetEnveloppeSustain(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrNiveauSustain(n, x);
}
void CAlgoViv3::SetEnveloppeRelease(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrTempsRelease(n, x);
}
void CAlgoViv3::SetEnveloppeOn(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrTempsOn(n, x);
}
void CAlgoViv3::SetEnveloppeOff(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrTempsOff(n, x);
}
void CAlgoViv3::SetEnveloppeLevel(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrOutLevel(n, x);
}
void CAlgoViv3::SetEnveloppeType(int n, int a, int b, int c) {
    if (!EstModule(n)) return;
    for (CSem& s : tVoies) s.AdsrOrdre(n, 0, a, a, b, c);
}
void CAlgoViv3::SetOscillateurRange(int n, int iCode) {
    if (!EstModule(n)) return;
    for (CSem& s : tVoies) s.OscillateurRange(n, iCode);
}
void CAlgoViv3::SetOscillateurWidth(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.OscillateurWidth(n, x, 0, 0);
}
void CAlgoViv3::SetOscillateurLevel(int n, float x, int iSortie) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.OscillateurLevel(n, x, iSortie);
}
void CAlgoViv3::SetOscillateurCoarseTune(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.OscillateurCoarseTune(n, x);
}
void CAlgoViv3::SetGeneralTune(float x) {
    if (!std::isfinite(x)) return;
    for (CSem& s : tVoies) s.TuneGeneral(x);
}
void CAlgoViv3::SetDetune(float x) {
    if (!std::isfinite(x)) return;
    for (CSem& s : tVoies) s.DetuneVoie(x);
}
void CAlgoViv3::SetVCALevel(int n, float x) {
    if (!std::isfinite(x)) return;
    for (CSem& s : tVoies) s.VCA1Level(n, x, 4);
}
void CAlgoViv3::SetFltFactor4(int iFlag) {
    for (CSem& s : tVoies) s.SetCompatibiliteV111(iFlag);
}
void CAlgoViv3::SetFiltreDynamique(int iType, float fFrequence, float fResonance, float, float) {
    if (!Finis({fFrequence, fResonance})) return;
    for (CSem& s : tVoies) s.SetFiltreDynamique(0, fFrequence, fResonance, 0.0f, iType, 1.0f, 0.0f, 0);
}
void CAlgoViv3::SetSampleAndHold(float f1, int i1, float f2, int i2, float f3) {
    if (!Finis({f1, f2, f3})) return;
    for (CSem& s : tVoies) s.SetSampleAndHold(0, f1, static_cast<double>(i1), i2, f2, f3);
}
void CAlgoViv3::SetLfoWave(int iForme, float a, float b, float c, float d) {
    if (!Finis({a, b, c, d})) return;
    constexpr int kNbFormes = 5;
    for (CSem& s : tVoies) {
        s.LfoDelay(0, b, c);
        s.LfoWidth(0, a, d);
        if (iForme >= 0 && iForme < kNbFormes) {
            int w[kNbFormes] = {};
            w[iForme] = 1;
            s.LfoWave(0, w[0], w[1], w[2], w[3], w[4], 0);
        }
    }
}
void CAlgoViv3::SetLfoFreq(float f, int i1, float g, int i2) {
    if (!Finis({f, g})) return;
    for (CSem& s : tVoies) {
        s.LfoFrequenceSynchro(0, i2, g);
        s.LfoFrequence(0, f, static_cast<double>(i1));
    }
}
void CAlgoViv3::SetVoltageProcessor(int i1, int i2, float f1, float f2, float f3) {
    if (!Finis({f1, f2, f3})) return;
    for (CSem& s : tVoies) s.SetVoltageProcessor(0, f1, f2, f3, i1, i2);
}
float CAlgoViv3::GetOscillateurFreq(int n) const {
    return EstModule(n) ? tVoies[0].GetOscillateurFreq(n) : 0.0f;
}

void CAlgoViv3::SetGlide(float fTempsMs, int a, int b, int c, int d, int e) {
    if (!std::isfinite(fTempsMs)) return;
    tGlisseCouplage[0] = a;
    tGlisseCouplage[1] = e;
    mClaviers.SetGlide(fTempsMs, a, b, c, d, e, -1);
}

// ---------------------------------------------------------------- keyboard and sequencer

void CAlgoViv3::SetMolette(float x, int iCanal) {
    if (std::isfinite(x)) mClaviers.SetMolette(x, iCanal);
}
void CAlgoViv3::SetPitchBend(float x, int iCanal) {
    if (std::isfinite(x)) mClaviers.SetPitchBend(x, iCanal);
}
void CAlgoViv3::SetAfterTouch(float x, int iNote, int iCanal) {
    if (std::isfinite(x)) mClaviers.SetAfterTouch(x, iNote, iCanal);
}
void CAlgoViv3::SetControllerRange(float a, float b, float c, float d, float e) {
    if (Finis({a, b, c, d, e})) mClaviers.SetControllerRange(a, b, c, d, e, 1.0f, 1.0f);
}
void CAlgoViv3::SetSeqSustainTime(float x, int iCouche) {
    if (std::isfinite(x)) mSequenceur.SetSustainTime(x, iCouche);
}
void CAlgoViv3::SetSeqClock(float fHz, int iLongueur, int iMode, int iSynchro, int iFacteur, float fTempo) {
    if (Finis({fHz, fTempo}))
        mSequenceur.SetFreqClck(fHz, iLongueur, iMode, iSynchro, static_cast<double>(iFacteur), fTempo);
}
void CAlgoViv3::SetSeqOutLevel(int iCouche, float a, float b, float g) {
    if (Finis({a, b, g})) mSequenceur.SetOutLevel(iCouche, a, b, g);
}
void CAlgoViv3::SetSeqValeur(int i, float x) {
    if (std::isfinite(x)) mSequenceur.SetValeur(i, x);
}

// ---------------------------------------------------------------- global modules

void CAlgoViv3::SetLevelNoise(float x) {
    if (std::isfinite(x)) mBruit.SetOutLevel(x);
}

void CAlgoViv3::SetCouleurNoise(float fCouleur, float fGainDb) {
    if (!Finis({fCouleur, fGainDb})) return;
    // Breakpoints at colour k / 16; the index is held to the table.
    float db;
    if (fCouleur >= 1.0f) {
        db = kTableCouleurBruit[kNbCouleursBruit - 1];
    } else if (fCouleur <= 0.0f) {
        db = kTableCouleurBruit[0];
    } else {
        const float x = fCouleur * static_cast<float>(kNbCouleursBruit - 1);
        const int i = std::clamp(static_cast<int>(x), 0, kNbCouleursBruit - 2);
        const float f = x - static_cast<float>(i);
        db = kTableCouleurBruit[i] * (1.0f - f) + kTableCouleurBruit[i + 1] * f;
    }
    const float amount = static_cast<float>(std::pow(10.0, db / 20.0));
    fAmountCouleurBruit = amount;
    constexpr float kFreqCouleur = 1000.0f, kQCouleur = 0.3f;
    constexpr int kTypePlateau = 10;
    for (int v = 0; v < kNbVoies; ++v) {
        tFiltresCouleur[v].SetFiltre(kFreqCouleur, kQCouleur, fGainDb, kTypePlateau);
        GestionConnection(kAmount, kSrcBruit, kDstFiltreCouleur, amount, 0, v);
    }
}

void CAlgoViv3::SetGainRingMod(float x) {
    if (std::isfinite(x)) mRingMod.SetGain(x);
}
void CAlgoViv3::SetGainReverbe(float fMix, float fNiveau, int iMode) {
    if (Finis({fMix, fNiveau})) mReverb.SetGain(fMix, fNiveau, iMode);
}
void CAlgoViv3::SetLevelDelai(float a, float b) {
    if (Finis({a, b})) mDelai.SetLevel(a, b, 0.0f, 0.0f);  // no cross-feedback
}
void CAlgoViv3::SetTempsDelai(float t1, float t2, float r1, float r2, float fTempo, int iSync) {
    if (Finis({t1, t2, r1, r2, fTempo}))
        mDelai.SetTemps(t1, t2, static_cast<double>(r1), static_cast<double>(r2), fTempo, iSync);
}
void CAlgoViv3::SetEnvFollow(float a, float r, float g) {
    if (Finis({a, r, g})) mEnvFollower.SetEnvFollower(a, r, g);
}
void CAlgoViv3::SetTransientTracker(float a, float b, float c, float d) {
    if (Finis({a, b, c, d})) mTransientTracker.SetTransientTracker(a, b, c, d);
}
void CAlgoViv3::SetPitchTracker(float fQualite, float fZero, int iCodeOctave, int iAccroche, float fNiveauDb) {
    if (!Finis({fQualite, fZero, fNiveauDb})) return;
    constexpr float kNiveauMinDb = -90.0f;
    constexpr int kPremierCode = 6, kDernierCode = 11, kReglageDefaut = 3;
    fGainPitchTracker = fNiveauDb < kNiveauMinDb ? 0.0f : static_cast<float>(std::pow(10.0, fNiveauDb / 20.0));
    mPitchTracker.SetQualite(fQualite, fGainPitchTracker);
    iOctavePitchTracker = iCodeOctave >= kPremierCode && iCodeOctave <= kDernierCode ? iCodeOctave - kPremierCode
                                                                                      : kReglageDefaut;
    mPitchTracker.SetZero(fZero, iOctavePitchTracker, iAccroche);
}
void CAlgoViv3::SetPitchTrackerAlgo(float a, float b, int iAlgo) {
    if (Finis({a, b})) mPitchTracker.SetAlgo(a, b, iAlgo);
}
