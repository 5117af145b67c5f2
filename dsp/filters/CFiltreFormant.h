#pragma once

#include <cstdint>

#include "dsp/filters/CConceptionBiquad.h"
#include "dsp/filters/Coefficients12dB.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// Vowel filter for a voice's audio: the sum of the audio connections passes a
// DC blocker, an 800 Hz one-pole low-pass and four peaking sections whose
// frequencies, gains and qualities come from a table of five vowels, then an
// output level and an arctangent soft clip. The vowel position picks the
// vowel, the articulation scales the sections' gains and qualities and sets
// the level; both can be modulated. A vowel change glides the section
// parameters (50 ms per frame) and the coefficients follow per sample.
class CFiltreFormant {
public:
    static constexpr int kPortAudio = 1;
    static constexpr int kPortVoyelle = 2;
    static constexpr int kPortArticulation = 3;
    static constexpr int kNbSections = 4;
    static constexpr int kNbVoyelles = 5;

    CFiltreFormant();
    ~CFiltreFormant();
    CFiltreFormant(const CFiltreFormant&) = delete;
    CFiltreFormant& operator=(const CFiltreFormant&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Restart();
    void Actif(int iOn);
    int OnOff() const { return mSortie.iUtilisee; }
    void Traitement();
    // Processes a given buffer instead of the audio port. A positive count
    // becomes the frame length for all later processing, at most the N given
    // to Init.
    void TraitementBuffer(const float* pEntree, int iNb);

    void SetFormant(float fVoyelle, float fArticulation);
    void SetVariation(float fFacteur) { fVariation = fFacteur; }
    void SetTune(float fTune) { fTune_ = fTune; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<1, 3, 16>)
    VORA_PROTOCOLE_SORTIE(mSortie)

    // The vowel computation: section and level targets from the vowel
    // position, the articulation and their control sums.
    void GestionVoyelle();

    // Read-outs for tests and displays.
    int Voyelle() const { return iVoyelle; }
    double CibleFrequence(int k) const { return tSections[k].tCibles[kFrequence]; }
    double CibleGain(int k) const { return tSections[k].tCibles[kGain]; }
    double CibleQ(int k) const { return tSections[k].tCibles[kQ]; }
    double Frequence(int k) const { return tSections[k].tParametres[kFrequence]; }
    double CibleNiveau() const { return dNiveauCible; }
    int NbEchantillons() const { return iN; }

    static std::int32_t NbInstances() { return sCptInstance; }

    // Peaking section at frequency F (Hz), quality Q and gain g (dB): the
    // constant-Q bell of the biquad designs (a cut is the exact inverse of the
    // boost), its frequency kept within 0 < F <= 0.45 x the sample rate.
    Coefficients12dB CalculCoefficient(double F, double Q, double g);

    // The prewarped frequency rate x tan(pi f / rate) / pi of a frequency f
    // (Hz): the analogue corner that the bilinear transform maps onto f.
    float TransformationFrequence(float f) const;
    // The design record read as an analogue prototype (B2 s^2 + B1 s + B0) /
    // (A2 s^2 + A1 s + A0), held as A0, A1, A2, B0, B1, B2, turned in place
    // into the digital section by s = (1 - 1/z) / (h (1 + 1/z)), h half the
    // sample period, normalised so that a0 = 1.
    void TransformationBilineaire();
    // The design record: the last CalculCoefficient's result, or a prototype
    // written here for TransformationBilineaire.
    Coefficients12dB& Conception() { return mConceptionSection; }

private:
    enum { kFrequence, kGain, kQ, kNbParametres };
    struct stSection {
        double tParametres[kNbParametres] = {};
        double tCibles[kNbParametres] = {};
        double tCoefs[5] = {};       // a1, a2, b0, b1, b2 in force
        double tCoefsCibles[5] = {}; // the same, to glide to
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    void TraitementModulation();
    void CalculPreFiltre();
    void ConcoitSection(stSection& s, bool bImmediat);
    void SnapSections();
    void FiltreFormant();
    void TraitementFiltre();
    void EffaceEtats();
    // A state that became non-finite restarts (once per processed frame).
    void RepareEtats();
    // Idle test with the one-time clear; true when the frame is not processed.
    bool AuRepos();
    // Start of a processed frame: idle test, control sums and, with control
    // connections, the vowel targets. False when the frame is not processed.
    bool DebutTrame();
    // End of a frame: the DC blocker's state dEtat kept (flushed when tiny),
    // the filter, then the arctangent soft clip.
    void FinTrame(double dEtat);

    static std::int32_t sCptInstance;

    stCadenceModule mCadence;
    CConceptionBiquad mConception;
    Coefficients12dB mConceptionSection;
    double dDemiPeriode = 0.5 / 44100.0, dDemiPeriode2 = dDemiPeriode * dDemiPeriode;
    int iN = 0;  // frame length in force (TraitementBuffer can shorten it)
    float fTune_ = 1.0f;
    tEntrees mEntrees;
    CSortieModule mSortie;
    float fCoefEchantillon = 0.0f;  // 50 ms per sample
    float fCoefGlisse = 0.0f;       // 50 ms per frame
    int iActif = 0;
    float fVoyelle = 0.0f;
    float fArticulation = 1.0f;
    float fVariation = 1.0f;
    int iVoyelle = 0;
    double dEtatDC = 0.0;
    float fCoefDC = 0.0f, fUnMoinsCoefDC = 0.0f;
    double dPreX1 = 0.0, dPreY1 = 0.0, dPreA1 = 0.0, dPreB0 = 0.0, dPreB1 = 0.0;
    stSection tSections[kNbSections];
    double dNiveauCible = 1.0, dNiveau = 1.0, dNiveauIntermediaire = 1.0;
    int iGlisse = 1;
    int iTramesCalmes = 0;
    float fSommeVoyelle = 0.0f, fSommeArticulation = 0.0f;
};

static_assert(EstModuleProtocole<CFiltreFormant>);
