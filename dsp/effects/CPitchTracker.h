#pragma once

#include <cstdint>

#include "dsp/filters/CFiltrage12dB.h"
#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// Pitch tracker of the audio input. Three narrow band-pass filters a whole
// tone apart follow the signal: once per frame the peak level of each band
// and the zero-crossing period of the middle band move the middle band
// towards the stronger neighbour (with large jumps when a neighbour clearly
// dominates, a parabolic refinement when the middle band is the strongest,
// and the zero-crossing frequency when the two agree). The output is the
// tracked frequency, snapped to the nearest equal-tempered note while
// snapping is on, as semitones from a reference frequency divided by 48,
// times an output level; one value per frame.
class CPitchTracker {
public:
    static constexpr int kPortAudio = 0;
    static constexpr int kPortPorte = 1;  // gate
    static constexpr int kNbNotes = 128;
    static constexpr int kNbBandes = 3;
    enum eBande : int { kBandeBasse = 0, kBandeMilieu = 1, kBandeHaute = 2 };

    CPitchTracker();
    ~CPitchTracker();
    CPitchTracker(const CPitchTracker&) = delete;
    CPitchTracker& operator=(const CPitchTracker&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();

    // Quality: time constant (ms) of the middle band's glide; output level.
    void SetQualite(float fQualiteMs, float fNiveau);
    // Reference frequency := zero x 261.62 Hz x the octave code's factor.
    void SetZero(float fZero, int iCodeOctave, int iAccroche);
    // Tracked range; both pre-filters follow the low frequency.
    void SetAlgo(float fFreqBasse, float fFreqHaute, int iPorte);

    // The engine's per-frame call with its two input buffers (their sum is analysed).
    void TraitementBuffer(const float* pEntree1, const float* pEntree2);
    void TraitementInterne();
    // The module-protocol path: first connections of the audio and gate ports.
    void Traitement(int iGel = 0);
    float AnalyseNiveau(const float* pBande, float fNiveau, float fCoefRelease, int* pMaintien,
                        int iLongueurMaintien, int n, int iMesurePassages);

    void Actif(int iOn) { iActif = iOn; }
    int OnOff() const { return mSortie.iUtilisee; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 2, 2>)
    VORA_PROTOCOLE_SORTIE(mSortie)

    static float FrequenceNote(int i);

    // Read-only views for inspection.
    float GetFrequence(int iBande) const { return tFreq[iBande]; }
    float GetNiveauBande(int iBande) const { return tNiveau[iBande]; }
    float GetCoefRelease(int iBande) const { return tCoefRelease[iBande]; }
    int GetLongueurMaintien(int iBande) const { return tLongueurMaintien[iBande]; }
    float GetCoefQualite() const { return fCoefQualite; }
    float GetQualite() const { return fQualiteMs; }
    float GetFrequenceReference() const { return fFreqReference; }
    int GetIndexNote() const { return iIndexNote; }
    int GetPeriode() const { return iPeriode; }
    float GetPeriodeLissee() const { return fPeriodeLissee; }
    int GetSaut() const { return iSaut; }
    const CFiltrage12dB& GetFiltreBande(int iBande) const { return tFiltresBande[iBande]; }
    const CFiltrage12dB& GetPreFiltrePasseHaut() const { return mPasseHaut; }
    const CFiltrage12dB& GetPreFiltrePasseBas() const { return mPasseBas; }

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }

private:
    void RegleBandes();  // release coefficients and hold lengths from the band frequencies
    void RegleCadence(float fFreqEch);
    void RepareEtats();
    float Accroche(float f);

    static CCompteurInstances sCptInstance;

    float fEchParMs = 44.1f;
    float fFreqEch = 44100.0f;
    float fPeriode = 1.0f / 44100.0f;
    int N = 0;
    tEntrees mEntrees;
    float fQualiteMs = 1.0f;
    float fFreqReference = 1.0f;
    float fCoefNiveau = 0.0f;
    float fCoefQualite = 0.0f;
    float fCoefPeriode = 0.0f;
    float fNiveau = 1.0f, fNiveauCible = 1.0f;
    int iActif = 0;
    CSortieModule mSortie;
    CTrameAudio mTravail;
    CTrameAudio tBandes[kNbBandes];
    CFiltrage12dB mPasseHaut, mPasseBas;
    CFiltrage12dB tFiltresBande[kNbBandes];
    float tNiveau[kNbBandes] = {};
    int tMaintien[kNbBandes] = {};
    float tCoefRelease[kNbBandes] = {};
    int tLongueurMaintien[kNbBandes] = {};
    float tFreq[kNbBandes] = {};
    int iCptPositif = 0, iCptNegatif = 0;
    int iPeriode = 0;
    float fPeriodeLissee = 0.01f;
    int iSigne = 0;
    int iIndexNote = 71;
    int iAccroche = 1;
    float fFreqBasse = 50.0f, fFreqHaute = 1000.0f;
    int iPorte = 1;
    int iAdapte = 1;
    int iSaut = 0;  // the last analysed frame jumped
};

static_assert(EstModuleProtocole<CPitchTracker>);
