#pragma once

#include <cstdint>
#include <vector>

#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortiesModule.h"
#include "dsp/modules/ProtocoleModule.h"

// The ports of the noise generator: port 3 (colour) serves the whole
// generator, port 4 (level) has one slot table per voice channel. The port-3
// table and the silent record live in a one-port module input set; the level
// tables are plain port tables pointing at the same silent record.
class CEntreesNoise {
public:
    static constexpr int kNbVoies = 18;
    static constexpr int kPortCouleur = 3;
    static constexpr int kPortNiveau = 4;
    static constexpr int kPremierPort = kPortCouleur;
    static constexpr int kNbPorts = 2;
    static constexpr int kNbSlots = 16;
    using tPort = CPortEntree<kNbSlots>;

    void Init(int N) {
        mCouleur.Init(N);
        for (tPort& p : tNiveau) p.Vide(mCouleur.Silence());
    }
    void Fin() { mCouleur.Fin(); }
    // Every connection of the colour port and of each voice's level takes its target.
    void PrendCibles() {
        mCouleur.PrendCibles();
        for (tPort& p : tNiveau) p.PrendCibles();
    }

    static bool EstVoie(int iVoie) { return iVoie >= 0 && iVoie < kNbVoies; }

    // The table a port and channel designate, or null (port not the module's,
    // or a level port with a channel outside 0..17). Port 3 ignores the channel.
    tPort* Table(int iPort, int iVoie) {
        if (iPort == kPortCouleur) return &mCouleur.Port(kPortCouleur);
        if (iPort == kPortNiveau && EstVoie(iVoie)) return &tNiveau[iVoie];
        return nullptr;
    }

    // 0 taken, 1 port full or no such table.
    int Connection(int iPort, stEchangeAudio* pSource, int iCle, int iVoie, int iBipolaire, int iAdditif) {
        tPort* p = Table(iPort, iVoie);
        if (p == nullptr || pSource == nullptr) return 1;
        return p->Ajoute(pSource, iCle, iBipolaire, iAdditif);
    }
    void Amount(int iCle, int iPort, float fAmount, int iVoie) {
        if (tPort* p = Table(iPort, iVoie)) p->SetAmount(iCle, fAmount);
    }
    void Deconnection(int iPort, int iCle, int iVoie) {
        if (tPort* p = Table(iPort, iVoie)) p->Retire(iCle);
    }
    // The forms without a channel address channel 0 of the level port.
    int Connection(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire, int iAdditif) {
        return Connection(iPort, pSource, iCle, 0, iBipolaire, iAdditif);
    }
    void Amount(int iCle, int iPort, float fAmount) { Amount(iCle, iPort, fAmount, 0); }
    void Deconnection(int iPort, int iCle) { Deconnection(iPort, iCle, 0); }

    const tPort& Couleur() { return mCouleur.Port(kPortCouleur); }
    const tPort& Niveau(int iVoie) const { return tNiveau[iVoie]; }
    stEchangeAudio* Silence() { return mCouleur.Silence(); }

private:
    CEntreesModule<kPortCouleur, 1, kNbSlots> mCouleur;
    tPort tNiveau[kNbVoies];
};

// The instrument's noise generator. One chaotic generator (a logistic map, or
// the sum of four), shaped by a gentle high-frequency shelf and a DC-removing
// high-pass, is dealt out in turn to the active voice channels, scaled per
// channel and optionally coloured pink per channel.
//
// Outputs per channel: 0 the chosen noise (white, or pink for type 6), 1 white,
// 2 pink. Output users are counted per output number over all channels.
class CNoise {
public:
    static constexpr int kNbVoies = CEntreesNoise::kNbVoies;
    static constexpr int kPortCouleur = CEntreesNoise::kPortCouleur;
    static constexpr int kPortNiveau = CEntreesNoise::kPortNiveau;
    static constexpr int kSortieChoisie = 0;
    static constexpr int kSortieBlanc = 1;
    static constexpr int kSortieRose = 2;
    static constexpr int kNbSorties = 3;
    static constexpr int kTypeBlanc = 5;
    static constexpr int kTypeRose = 6;

    CNoise();
    CNoise(const CNoise&) = delete;
    CNoise& operator=(const CNoise&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    // The generator from its seeds, the shelf, DC and pink filters at rest:
    // the noise runs as after construction (settings kept).
    void RepartDuDebut();
    void Traitement();
    // Colour and level sums of the frame (the first steps of Traitement).
    void TraitementModulation();
    int OnOff() const { return mSorties.EnUsage() ? 1 : 0; }

    // Connection operations with a voice channel (port 3 ignores it).
    int ConnectionEntree(int iPort, stEchangeAudio* pSource, int iCle, int iVoie, int iBipolaire,
                         int iAdditif) {
        return mEntrees.Connection(iPort, pSource, iCle, iVoie, iBipolaire, iAdditif);
    }
    void AmountConnectionEntree(int iCle, int iPort, int, float fAmount, int iVoie) {
        mEntrees.Amount(iCle, iPort, fAmount, iVoie);
    }
    void DeconnectionEntree(int iPort, int iCle, int iVoie) { mEntrees.Deconnection(iPort, iCle, iVoie); }
    // The protocol's forms without a channel: channel 0.
    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesNoise)

    // Output operations; output numbers outside 0..2 and channels outside
    // 0..17 answer null or change nothing.
    stEchangeAudio* GetStructureEchangeSortie(int iSortie, int iVoie = 0);
    void LibereStructureEchangeSortie(int iSortie, int iVoie = 0);

    void SetOutLevel(float fNiveau) { fNiveauSortie = fNiveau; }
    void ActiveVoie(int iVoie, int iOn);
    void PonderationMixage(int iValeur);
    void SetType(int iType, int iVoie);
    void SetCouleur(float fCouleur);
    void SetNewFilter(int iModeCorrection, int iModeGenerateur);

    // Read-only views for the engine's diagnostics and the tests.
    struct stCoefficients { double b0, b1, b2, a1, a2; };
    stCoefficients GetCoefficientsPlateau() const { return {dB0, dB1, dB2, dA1, dA2}; }
    double GetPoleDC() const { return dPoleDC; }
    double GetParametre() const { return dParam; }
    double GetParametreBase() const { return dParamBase; }
    int GetNbMixage() const { return iNbMixage; }
    float GetNiveauVoie(int iVoie) const { return EstVoie(iVoie) ? tModNiveau[iVoie] : 0.0f; }
    int GetNbUtilisateurs(int iSortie) const { return mSorties.Utilisateurs(iSortie); }
    float GetGain() const;
    static std::int64_t NbInstancesConstruites() { return sNbrInstance.Valeur(); }

private:
    static bool EstVoie(int iVoie) { return CEntreesNoise::EstVoie(iVoie); }
    void ConcoitPlateau();
    void CalculeCadence(float fFreqEch);
    void PointeSortieChoisie(int iVoie);
    void RepareEtats();

    // Instances ever constructed (never counted down): seeds each new generator.
    static CCompteurInstances sNbrInstance;

    int N = 0;
    float fFreqEch = 44100.0f, fEchParMs = 44.1f, fPeriode = 1.0f / 44100.0f;
    double dDemiPeriode = 0.0, dDemiPeriodeCarre = 0.0;
    tEntrees mEntrees;

    // Generator, and its seeds (from the instance count at construction).
    double dX0 = 0.0, dX1 = 0.0, dX2 = 0.0, dX3 = 0.0;
    double tGraines[4] = {};
    double dParam = 0.0, dParamBase = 0.0;
    double dParam1 = 0.0, dParam2 = 0.0, dParam3 = 0.0;
    int iModeCorrection = 0;
    int iModeGenerateur = 0;

    // Shelf and DC high-pass, shared by all channels.
    double dB0 = 0.0, dB1 = 0.0, dB2 = 0.0, dA1 = 0.0, dA2 = 0.0;
    double dU1 = 0.0, dU2 = 0.0, dY1 = 0.0, dY2 = 0.0;
    double dPoleDC = 0.0, dUnMoinsPoleDC = 0.0;
    double dEtatDC = 0.0;

    float fNiveauSortie = 1.0f;
    int iNbMixage = 0;
    int iRoseUtilise = 0;

    // Per channel.
    int tActive[kNbVoies] = {};
    int tType[kNbVoies] = {};
    float tModNiveau[kNbVoies] = {};
    float tRose[kNbVoies][7] = {};
    std::vector<double> tBrut;   // kNbVoies x N raw samples
    std::vector<float> tBlanc;   // channel v's frame at v x N
    std::vector<float> tRoseSortie;
    stEchangeAudio tEchange[kNbVoies][kNbSorties];

    // Output bookkeeping over all channels: users are counted per output
    // number, whatever the channel they read.
    CSortiesModule<kSortieChoisie, kNbSorties, stUtilisationSortie> mSorties;
};

static_assert(EstModuleProtocole<CNoise>);
