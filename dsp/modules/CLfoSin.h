#pragma once

// A small low-frequency oscillator object (not a patchable module): its owner
// steps it and takes the returned value. Two forms: a sine read from a table
// with linear interpolation, and a triangle whose rate wanders randomly
// around the set rate, driven by a smoothed logistic map. Several objects can
// share one object's sine table.
class CLfoSin {
public:
    CLfoSin() = default;
    ~CLfoSin() { Fin(); }
    CLfoSin(const CLfoSin&) = delete;
    CLfoSin& operator=(const CLfoSin&) = delete;

    // pTable null: builds an own table of iTaille entries (8192 when 0) plus a
    // guard entry; answers 1 when it cannot be allocated. Otherwise adopts the
    // given table (iTaille entries plus guard) without copying it.
    int Init(float fFreqEch, int iNbPas, double* pTable, int iTaille, float fGraine);
    void ChgtFreq(float fFreqEch);
    void Fin();
    // Phase, triangle and random state where Init leaves them (rate,
    // slopes and table kept).
    void RepartDuDebut();

    // Below the floor, and NaN, take the floor.
    void SetFrequence(float fFreq) { fFrequence = fFreq >= kFreqMin ? fFreq : kFreqMin; }
    float GetFrequence() const { return fFrequence; }
    // Phase offset of the shifted read: the table size x fraction x 0.5.
    void SetDephasage(float fFraction);

    float GestionLfo();           // one sine step, -1 .. 1
    float GestionLfoTriangle();   // one triangle step
    float SortieLFODephasee() const;  // the sine at the phase minus the offset

    int GetTailleTableSinus() const { return iTaille; }
    double* GetAdrTableSinus() const { return pTable; }
    int GetDephasage() const { return iDephasage; }
    float GetPhase() const { return fPhase; }
    double GetValeurTriangle() const { return dTriangle; }

    static constexpr float kFreqMin = 1e-6f;
    static constexpr int kTailleDefaut = 8192;

private:
    float Interpole(float fPos) const;

    float fFreqEch = 44100.0f;
    float fEchParMs = 44.1f;
    float fPeriode = 1.0f / 44100.0f;
    int iNbPas = 1;
    float fT = 1.0f / 44100.0f;  // seconds per step
    double* pTable = nullptr;
    int iTaille = 0, iDernier = -1;
    int iPossedeTable = 0;
    float fPhase = 0.0f;   // in table entries
    int iDephasage = 0;
    float fFrequence = 0.1f;
    // Triangle.
    double dTriangle = 0.0;
    double dY = 0.0;          // timer, falls at the falling slope
    double dPenteDescente = 0.0, dPenteMontee = 0.0;
    int iMontee = 0;
    double dSeuilRetour = -1.0;
    double dBasRetour = -1.0;
    float fAsymetrie = 0.5f;
    double dX = 0.0;          // random state
    double dR = 0.999999999999999;
    double dCoefJitter = 0.0;
    float fJitter = 0.0f;
    float fGraine = 0.0f;  // the random state's start, given to Init
};
