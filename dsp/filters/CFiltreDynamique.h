#pragma once

#include <cstdint>

#include "dsp/filters/CFiltre12dBVoix.h"
#include "dsp/filters/CTrameFiltreVoix.h"
#include "dsp/modules/CLogistique.h"
#include "dsp/modules/COptimFunction.h"
#include "dsp/modules/ProtocoleModule.h"
#include "dsp/modules/stTable.h"

// The voice filter. Its audio connections are mixed and DC-blocked into the
// work buffer (the module's output), then filtered by type:
//   7, 8  four-pole low-pass ladder with an arctangent feedback, run four
//         times per sample, whose stage frequency, input gain and feedback gain
//         are corrected by tables indexed by cutoff and resonance; 7 jitters the
//         cutoff by up to +-5 % per sample, 8 does not;
//   5     resonant two-pole low-pass from the block filter's low-pass design
//         tables (the resonance is then a Q);
//   other the DC-free mix as it is (9 after Init).
// Port 1 audio (gliding amounts), port 2 cutoff modulation in semitones,
// port 3 resonance modulation, port 4 a modulation mixed but read by nothing.
class CFiltreDynamique {
public:
    static constexpr int kPortAudio = 1;
    static constexpr int kPortCoupure = 2;
    static constexpr int kPortResonance = 3;
    static constexpr int kPortQuatrieme = 4;

    static constexpr int kType12dB = 5;
    static constexpr int kTypeLadderAleat = 7;
    static constexpr int kTypeLadder = 8;
    static constexpr int kTypeDirect = 9;

    static constexpr int kNbFreqLadder = 30;
    static constexpr int kNbResLadder = 14;
    static constexpr float kQuartCoupureMin = 10.0f;
    static constexpr float kQuartCoupureMax = 18000.0f;
    static constexpr float kResonanceMax = 4.0f;
    static constexpr float kResonanceSaturee = 4.1f;

    CFiltreDynamique();
    ~CFiltreDynamique();
    CFiltreDynamique(const CFiltreDynamique&) = delete;
    CFiltreDynamique& operator=(const CFiltreDynamique&) = delete;

    int Init(float fFreqEch, int N, stTable* pTableAtan, stTable* pTablePuissance);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Restart();
    // Restart, and the ladder, the 12 dB memories and the frame's smoothing
    // and drift silent, as after Init.
    void RepartDuDebut();
    void Actif(int iOn);
    // Amounts, cutoff, resonance and level at their targets now.
    void PrendCibles();
    int OnOff() const { return mTrame.mSortie.iUtilisee; }

    void Traitement();
    // As Traitement with the audio from the given buffer instead of port 1;
    // a positive count (at most N) replaces N for the frame.
    void TraitementBuffer(float* pEntree, int iNb);
    // Mixes ports 2, 3 and 4; answers the cutoff per-sample flag.
    int TraitementModulation();
    // Traitement in two steps, for an owner that filters several voices'
    // frames at once: the frame's start (the idle test, glides, modulations
    // and audio mix) answers whether the frame goes on; if it does, the
    // filter is handed to TraitementEnParallele with the others that go on.
    // That runs their DC blockers and two-pole sections side by side in
    // vector lanes (each lane with one filter's operations in their order:
    // the same bits as each filter's Traitement), their other filter types
    // one by one, and the end of each frame.
    bool TraitementAvantFiltre();
    static void TraitementEnParallele(CFiltreDynamique* const* tFiltres, int nb);

    void SetFiltre(float fCoupure, float fResonance, float, int iType, float fNiveau, float, int);
    void SetTune(float fFacteur) { mTrame.fTune = fFacteur; }
    void SetCompatibiliteV111(int iCompat) { iCompatibilite = iCompat; }
    void SetQuality(int iQualite) { iQualite_ = iQualite; }
    // Nonzero: the ladder runs its exact form (the standard arctangent and
    // power, the stages one after the other), the reference of the fast form
    // it runs otherwise (within -90 dB of it).
    void SetCalculExact(int iExact) { iCalculExact = iExact; }

    // The separation-table interpolations at the stored table positions.
    double FreqSprt4() const;  // stage frequency times 2 pi
    double C_Sprt4() const;
    double L_Sprt4() const;
    double LectureSeparation(const float* const* pLignes) const;
    // A variant of the ladder step on the work buffer, called by nothing in the
    // instrument: stages designed at the full cutoff for four times the rate
    // (no jitter, no modulation scale), feedback divided by the input gain and
    // saturated as s atan(y / s) (s = 10 for type 7, else 1), output divided by s.
    void CalculFiltreMLadderPrec(int n);
    // Coefficients of a two-pole section (damping sqrt 2, 504 Hz) that no path applies.
    void CalculCoeffFiltreDrive();

    VORA_PROTOCOLE_ENTREES(mTrame.mEntrees, CEntreesModule<1, 4, 16>)
    VORA_PROTOCOLE_SORTIE(mTrame.mSortie)

    static std::int64_t NbInstances() { return sCptInstance; }

    // Read-only views for owners and tests.
    int Type() const { return iType; }
    float ResonanceEffective() const { return fResonanceEffective; }
    float QuartCoupure() const { return fQuartCoupure; }
    double Bruit() const { return dBruit; }
    double Fuite() const { return dFuite; }
    int TramesCalmes() const { return mTrame.iTramesCalmes; }
    float Coupure() const { return mTrame.fCoupure; }
    float Resonance() const { return mTrame.fResonance; }
    float Niveau() const { return mTrame.fNiveau; }
    float EtatDc() const { return mTrame.fEtatDc; }
    double SortieEtage(int m) const { return dSortiePrec[m]; }
    const float* BufferCoupure() const { return mTrame.BufferModulation(kPortCoupure); }
    const float* BufferResonance() const { return mTrame.BufferModulation(kPortResonance); }
    const float* BufferQuatrieme() const { return mTrame.BufferModulation(kPortQuatrieme); }
    const CFiltre12dBVoix& Mode12dB() const { return m12dB; }

private:
    double SousPasLadder(double x, double G, double K, double a, double sat);
    template <bool bExact>
    void Ladder(int n);
    // A state left non-finite is reset (once per frame).
    void RepareEtats();
    void TraitementTrame(const float* pEntree, int n);
    // The steps of TraitementTrame: the start (false: nothing more this
    // frame), the filter of the type, the quiet-frame check and the end.
    bool DebutTrame(const float* pEntree, int n);
    void FiltreType(int n);
    void ApresFiltre(int n);
    void FinTrame(int n);
    void Filtre12Db(int n);
    // The two-pole section's frame request (Prepare) and what its frame loop takes.
    CFiltre12dBVoix::stVoieSection Section12dB();
    void CalculFiltreMLadder(int n);
    void ResonanceTrame();
    void EffaceLadder();
    // The ladder's state and its jitter generator as Init leaves them.
    void RepartLadder();
    void PositionResonance();
    void PositionFrequence(float q);

    static std::int64_t sCptInstance;

    CTrameFiltreVoix<4> mTrame;
    CFiltre12dBVoix m12dB;
    COptimFunction mOptim;

    // Between the two steps of TraitementAvantFiltre / TraitementEnParallele:
    // the frame's length and whether its DC blocker is still to run.
    int iNbTrame = 0;
    bool bDcEnAttente = false;

    int iCompatibilite = 0;
    int iType = kTypeDirect;
    int iQualite_ = 0;
    int iCalculExact = 0;

    // The arctangent table given to Init: kept, read by nothing (the 12 dB
    // section keeps its copy of the power table).
    stTable mTableAtan;

    // Breakpoints scaled by rate / 44100, recomputed with the rate.
    float tFreqK[kNbFreqLadder] = {};
    float tFreqDiffK[kNbFreqLadder] = {};

    // Ladder state.
    float fResonanceEffective = 0.0f;
    double dBruit = 0.0, dFuite = 0.0;
    float fQuartCoupure = 0.0f;
    int iIndexFreq = 0, iIndexRes = 0;
    float fFracFreq = 0.0f, fFracRes = 0.0f;
    double dEntreePrec[4] = {}, dSortiePrec[4] = {};
    double dHistorique[2] = {};  // x[n-2], x[n-1]
    CLogistique mAleatLadder;
    // The three families interpolated at the frame's resonance.
    double tLigneFreq[kNbFreqLadder] = {}, tLigneC[kNbFreqLadder] = {}, tLigneL[kNbFreqLadder] = {};

    double tCoeffDrive[7] = {};
};

static_assert(EstModuleProtocole<CFiltreDynamique>);
