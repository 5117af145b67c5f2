#pragma once

#include <cstdint>

#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// The spring reverb: a pre-diffusion stage and a main diffusion network of
// allpass sections embedded in two circular delay lines, a damped feedback
// loop, a fixed output gain, a modulated wet/dry mix and an output level.
// Three networks (modes 0, 1, 2) are selected by SetGain.
class CSpringReverb {
public:
    // Ports.
    static constexpr int kPortModulation = 0;  // mix modulation
    static constexpr int kPortEnvoi = 1;       // send input
    static constexpr int kNbModes = 3;

    static constexpr int kMaxSections = 128;
    static constexpr int kMaxSorties = 16;

    // One allpass section embedded in a line: the cell at depth iRetard1
    // carries the allpass state down to depth iRetard2.
    struct stSection {
        std::int64_t iRetard1 = 0;
        float fRetard1Ms = 0.0f;
        std::int64_t iRetard2 = 0;
        float fRetard2Ms = 0.0f;
        float fGain = 0.0f;
    };
    // Sections and output taps of one line.
    struct stReseau {
        int iNbSections = 0;
        stSection tSections[kMaxSections];
        int iNbSorties = 0;
        int tRetardSortie[kMaxSorties] = {};
        float tGainSortie[kMaxSorties] = {};
    };
    // A circular line of power-of-two length.
    struct stLigne {
        float* pBuffer = nullptr;
        int iTaille = 0;
        int iMasque = 0;
        int iEcriture = 0;
        float fPorteeMs = 0.0f;     // longest delay the line holds, in ms
        int iCptSilence = 0;        // consecutive silent samples
        int iLimiteSilence = 0;     // silent samples after which the line may be wiped
        int iPortee = 0;            // deepest place any network reads behind the write place
        // Since the last clear nothing was written: the write place (0) and
        // this many places behind it are known to be 0 (-1: nothing known).
        int iPorteePropre = -1;
    };
    // Pre-stage forms.
    static constexpr int kFormeColoree = 1;
    static constexpr int kFormeSimple = 2;

    CSpringReverb() = default;
    // Frees the buffers when the engine did not call Fin.
    ~CSpringReverb();
    CSpringReverb(const CSpringReverb&) = delete;
    CSpringReverb& operator=(const CSpringReverb&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Restart();
    // Mix, level and send amounts at their settings now.
    void PrendCibles();
    void Fin();

    void SetGain(float fMix, float fNiveau, int iMode);
    void InitDefautDiffusion();
    // Processes one engine frame: the send bus and the mix modulation bus
    // (each one engine frame, or null).
    void Traitement(float* pEnvoi, float* pModulation);

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 2, 16>)
    VORA_PROTOCOLE_SORTIE(mSortie)

    // The unused setters of single network elements (the networks are built
    // whole by InitDefautDiffusion).
    void CalculFiltreRetour(float v, float fRetour);
    void InitPasseTout(int i, float fGain, float fRetard1Ms, float fRetard2Ms);
    void InitPrePasseTout(int i, float fGain, float fRetard1Ms, float fRetard2Ms);
    void InitSortie(int i, float fGain, float fRetardMs);
    void InitPreSortie(int i, float fGain, float fRetardMs);

    // Read-only views for inspection.
    int GetMode() const { return iMode; }
    const stReseau& GetReseauPrincipal() const { return mPrincipal; }
    const stReseau& GetReseauPre() const { return mPre; }
    int GetRetardLectureRetour() const { return iRetardLectureRetour; }
    int GetRetardEcritureRetour() const { return iRetardEcritureRetour; }
    int GetFormePre() const { return iFormePre; }
    float GetGainSortie() const { return fGainSortie; }
    // Feedback filter b1, b2, g.
    float GetRetourB1() const { return fRetourB1; }
    float GetRetourB2() const { return fRetourB2; }
    float GetRetourG() const { return fRetourG; }
    // Colour filter b0, b1, b2, a1, a2 (normalised) and the unnormalised a0.
    void GetFiltreCouleur(float* pB, float* pA, float* pA0) const;
    int GetTailleLignePrincipale() const { return mLignePrincipale.iTaille; }
    int GetTailleLignePre() const { return mLignePre.iTaille; }
    const stLigne& GetLignePrincipale() const { return mLignePrincipale; }
    const stLigne& GetLignePre() const { return mLignePre; }
    // The smoothed values and filter states (mix, level, modulation ramp,
    // feedback f1 f2, colour y1 y2 x1 x2) into p; answers their count.
    static constexpr int kNbEtats = 9;
    int GetEtats(float* p) const;

private:
    void TraitModulation();
    void RepareEtats();
    void GestionDiffusion();
    float OutPreDiffusion();
    float OutPreDiffusionColore();
    float OutDiffusion0();

    void EffaceEtats();  // lines, silence counters and filter states
    // Empties a line: only the places a read can reach before the write
    // place passes over them are cleared (the rest is written before read).
    void EffaceLigne(stLigne& l);
    void ReglePortees(float fFreqEch);
    int RetardEnEchantillons(float fMs, const stLigne& l) const;
    void ReglePasseTout(stReseau& r, const stLigne& l, int i, float fGain, float fRetard1Ms,
                        float fRetard2Ms);
    void RegleSortie(stReseau& r, const stLigne& l, int i, float fGain, float fRetardMs);
    void RegleFiltreCouleur(float fNotchRad, float fResonanceRad, float fQ, double dAttenuationDb);
    void RegleLimitesSilence();

    stCadenceModule mCadence;
    float fA50 = 0.0f;        // 50 ms, per sample
    float fA50Trame = 0.0f;   // 50 ms, per frame
    float fA30Trame = 0.0f;   // 30 ms, per frame (send amounts)

    tEntrees mEntrees;
    CSortieModule mSortie;
    CTrameAudio mEnvoi;        // send work buffer
    float* pModulationTravail = nullptr;  // N + 1 floats
    float fRampeModulation = 0.0f;

    float fMix = 0.5f, fMixReglage = 0.5f;
    float fNiveau = 1.0f, fNiveauReglage = 1.0f;
    int iMode = 0;
    int iModeReseau = 0;  // mode of the network in place (the last valid one built)
    float fGainSortie = 4.0f;

    stLigne mLignePrincipale;
    stLigne mLignePre;
    stReseau mPrincipal;
    stReseau mPre;
    int iRetardLectureRetour = 0;
    int iRetardEcritureRetour = 0;
    int iFormePre = kFormeColoree;

    // Feedback damping filter.
    float fRetourB1 = 0.0f, fRetourB2 = 0.0f, fRetourG = 0.0f;
    float fRetourF1 = 0.0f, fRetourF2 = 0.0f;
    // Colour filter (direct form I).
    float fCouleurY1 = 0.0f, fCouleurY2 = 0.0f, fCouleurX1 = 0.0f, fCouleurX2 = 0.0f;
    float fCouleurB0 = 1.0f, fCouleurB1 = 0.0f, fCouleurB2 = 0.0f;
    float fCouleurA0 = 1.0f, fCouleurA1 = 0.0f, fCouleurA2 = 0.0f;
};

static_assert(EstModuleProtocole<CSpringReverb>);
