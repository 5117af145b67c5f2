#include "dsp/modules/CEnveloppe.h"

#include <algorithm>
#include <cmath>

CCompteurInstances CEnveloppe::sCptInstance;

namespace {
// Shortest times the setters accept (ms).
constexpr float kAttaqueMinMs = 0.001f;
constexpr float kDecayMinMs = 0.1f;
constexpr float kSlopeMinMs = 1.0f;
constexpr float kReleaseMinMs = 10.0f;
// Shortest times a modulation can reach (ms).
constexpr float kAttaqueModuleeMinMs = 0.1f;
constexpr float kDecayModuleeMinMs = 0.3f;
// The sustain follower and the fixed release (ms).
constexpr float kTempsSuiviMs = 2.0f;
constexpr float kTempsReleaseFixeMs = 10.0f;
// A modulation sum of s multiplies a time by 2^(8 s): +-1 is x256 or /256.
constexpr float kOctavesParUnite = 8.0f;
// On and off time modulation: 1000 ms per unit.
constexpr float kMsParUnite = 1000.0f;
// Calibration factor per unit of SetReglage, and its floor: a factor of 0 or
// below would turn every time into a pole outside the unit circle.
constexpr float kReglageParUnite = 0.1f;
constexpr float kCalibrationMin = 0.01f;
// Largest stage count in samples.
constexpr double kCompteMax = 1e9;

// Stage targets and tests.
constexpr float kTolerance = 0.001f;          // arrival tolerance of a stage
constexpr float kDepassementAttaque = 1.05f;  // the attack aims above its level
constexpr float kFacteurDecay = 0.8f;         // the decay aims below the sustain
constexpr float kFacteurSlope = 1.0f;
constexpr float kDecalageRelease = 0.2f;  // the release aims below the rest level
// The second pole of a two-pole stage runs at 0.75 of the first.
constexpr double kRapportDeuxPoles = 0.75;
// Flushes: per sample below 1e-38, per frame below 1e-20, both signed.
constexpr double kSeuilEchantillon = 1e-38;
constexpr double kSeuilTrame = 1e-20;

constexpr float kSeuilHaut = 0.4f;  // a trigger above this is high
constexpr float kSeuilBas = 0.1f;   // below this it is low

inline void AnnuleSigne(double& y, double seuil) {
    if (y < seuil) y = 0.0;
}
}  // namespace

CEnveloppe::CEnveloppe() { sCptInstance.Ajoute(); }

CEnveloppe::~CEnveloppe() {
    sCptInstance.Retire();
}

int CEnveloppe::Init(float fFreqEch, int N) {
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mTriggers.Init(N);
    mSorties.Init(N);

    fCalibration = 1.0f;
    iVersion_ = 0;
    fTempsAttaque = fTempsDecay = fTempsSlope = fTempsRelease = 1.0f;
    fTempsOn = 0.0f;
    fTempsOff = 1.0f;
    fTempsDelai = 0.0f;
    fNiveauAttaque = 1.0f;
    fNiveauSustain = 0.0f;
    fNiveauSlope = 1.0f;
    fNiveauDebut = 0.0f;
    fNiveauSortie = 1.0f;
    fNiveauRepos = 0.0f;
    iFormeAttaque = iFormeDecay = iFormeRelease = 0;
    iModeTrigger = iLoop_ = 0;
    iReleaseOn = 1;
    CalculeCoefficients();
    RemetValeursEffectives();

    iEtat = kRepos;
    dY1 = dY2 = 0.0;
    iCptDelai = iCptOn = iCptOff = 0;
    iGateHaute = iGateArmee = 0;
    // The first idle frame publishes the rest values (output 24 at -1, output
    // 25 at minus the output level) rather than the zeros of the fresh buffers.
    iRafraichit = 1;
    return 0;
}

void CEnveloppe::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    CalculeCoefficients();
}

float CEnveloppe::Coef(float fMs) const { return CoefLissage(fMs, fEchelleTemps); }

int CEnveloppe::Compte(float fMs) const {
    // Truncated toward zero; held within a range an int can take (a time of
    // many days is as good as endless).
    const double n = static_cast<double>(fMs) * fEchelleTemps;
    // NaN reads as the lower bound (a stage already over), never as an undefined conversion.
    return static_cast<int>(BorneSure(n, -kCompteMax, kCompteMax));
}

void CEnveloppe::CalculeCoefficients() {
    fEchelleTemps = mCadence.fEchParMs * fCalibration;
    fCoefAttaque = Coef(fTempsAttaque);
    fCoefDecay = Coef(fTempsDecay);
    fCoefSlope = Coef(fTempsSlope);
    fCoefRelease = Coef(fTempsRelease);
    fCoefSuivi = Coef(kTempsSuiviMs);
    fCoefReleaseFixe = Coef(kTempsReleaseFixeMs);
    iNbOn = Compte(fTempsOn);
    iNbOff = Compte(fTempsOff);
    iNbDelai = Compte(fTempsDelai);
}

void CEnveloppe::Restart() {
    Sortie(kSortieNiveau).Efface();
    iEtat = kRepos;
    iGateHaute = iGateArmee = 0;
    mSorties.AnnuleEffacement();
    iRafraichit = 1;
    // y1 and y2 stay: a restarted envelope starts again from where it was.
}

void CEnveloppe::RepartDuDebut() {
    Restart();
    dY1 = dY2 = 0.0;
    iCptDelai = iCptOn = iCptOff = 0;
    // The first frame of a note reads the last modulation step's values
    // before its own step: what an envelope played last must not show there.
    RemetValeursEffectives();
}

void CEnveloppe::RemetValeursEffectives() {
    fCoefAttaqueEff = fCoefDecayEff = fCoefReleaseEff = fCoefSlopeEff = 1.0f;
    iNbOnEff = iNbOn;
    iNbOffEff = iNbOff;
    fNiveauAttaqueEff = fSustainEff = fNiveauSortieEff = 1.0f;
    fA = fP = 1.0f;
}

void CEnveloppe::Fin() {
    mEntrees.Fin();
    mTriggers.Fin();
    mSorties.Fin();
}

// ---------------------------------------------------------------- outputs

stEchangeAudio* CEnveloppe::GetStructureEchangeSortie(int iSortie) {
    if (!mSorties.EstSortie(iSortie)) return nullptr;
    // A new user of an idle envelope reads its rest values, not stale ones.
    iRafraichit = 1;
    return mSorties.Prend(iSortie);
}

void CEnveloppe::LibereStructureEchangeSortie(int iSortie) { mSorties.Libere(iSortie); }

// ---------------------------------------------------------------- setters

void CEnveloppe::SetOrdre(int iFormeA, int iFormeD, int iFormeR, int iTrigger, int iLoop) {
    iFormeAttaque = iFormeA;
    iFormeDecay = iFormeD;
    iFormeRelease = iFormeR;
    iModeTrigger = iTrigger;
    iLoop_ = iLoop;
}

void CEnveloppe::SetReglage(float v) {
    fCalibration = std::max(kCalibrationMin, 1.0f + kReglageParUnite * v);
    CalculeCoefficients();
}

// A stage time held at its floor, and the stage's coefficient from it.
void CEnveloppe::RegleTemps(float fMs, float fMinMs, float& fTemps, float& fCoef) {
    fTemps = fMs >= fMinMs ? fMs : fMinMs;  // NaN takes the floor too
    fCoef = Coef(fTemps);
}
void CEnveloppe::TempsAttaque(float fMs) {
    RegleTemps(fMs, kAttaqueMinMs, fTempsAttaque, fCoefAttaque);
}
void CEnveloppe::TempsDecay(float fMs) { RegleTemps(fMs, kDecayMinMs, fTempsDecay, fCoefDecay); }
void CEnveloppe::TempsSlop(float fMs) { RegleTemps(fMs, kSlopeMinMs, fTempsSlope, fCoefSlope); }
void CEnveloppe::TempsRelease(float fMs) {
    RegleTemps(fMs, kReleaseMinMs, fTempsRelease, fCoefRelease);
}
void CEnveloppe::TempsOn(float fMs) {
    fTempsOn = fMs;
    iNbOn = Compte(fMs);
}
void CEnveloppe::TempsOff(float fMs) {
    fTempsOff = fMs;
    iNbOff = Compte(fMs);
}
void CEnveloppe::TempsDelay(float fMs, double dRatio, float fTempo, int iSynchro) {
    if (iSynchro != 0 && fTempo != 0.0f) {
        // One beat in ms, times the ratio; a negative ratio divides.
        const double dBattement = 60000.0 / fTempo;
        fTempsDelai = static_cast<float>(dRatio < 0.0 ? dBattement / -dRatio : dBattement * dRatio);
    } else {
        fTempsDelai = fMs;
    }
    iNbDelai = Compte(fTempsDelai);
}

// ---------------------------------------------------------------- triggers

void CEnveloppe::ConnectionTrigg(int iPort, stEchangeAudio* pSource, int iCle) {
    mTriggers.Connection(iPort, pSource, iCle, 0, 0);
}

int CEnveloppe::DeconnectionTrigg(int iPort, int iCle) {
    mTriggers.Deconnection(iPort, iCle);
    return NoteOff();
}

int CEnveloppe::Deconnection(stEntree* pTable, int* pNb, int iCle) {
    return tEntrees::tPort::Deconnection(pTable, pNb, iCle, kNbSlotsPort);
}

int CEnveloppe::NoteOff() {
    const int iTrouve = iEtat;
    Release();
    return iTrouve;
}

void CEnveloppe::NoteOn() {
    Depart();
    iGateHaute = 1;
}

void CEnveloppe::Depart() {
    if (iEtat == kRepos) {
        iEtat = kDemarrage;
    } else {
        iEtat = kDelai;
        iCptDelai = iNbDelai;
    }
    fA = fNiveauAttaqueEff;
    fP = fA * fNiveauSlope;
}

void CEnveloppe::Release() {
    if (iEtat == kFini || iEtat == kRepos)
        FinitAuRepos();
    else
        iEtat = kRelease;
    iGateHaute = iGateArmee = 0;
}

void CEnveloppe::FinitAuRepos() {
    const float v = fNiveauRepos < kSeuilTrame ? 0.0f : fNiveauRepos;
    float* e = Sortie(kSortieEnveloppe).Buffer();
    for (int n = 0; n < mCadence.N; ++n) e[n] = v;
    iGateHaute = iGateArmee = 0;
    iCptOff = 0;
    dY1 = dY2 = v;
    if (iEtat != kRepos) iEtat = kFini;
}

static float SommePremieres(const CPortEntree<16>& port) {
    float s = 0.0f;
    for (int i = 0; i < port.iNb; ++i) s += port.tSlots[i].pSource->pBuffer[0];
    return s;
}

void CEnveloppe::EvalueTriggers() {
    const auto& depart = mTriggers.Port(kPortDepart);
    const auto& gate = mTriggers.Port(kPortGate);
    const float T = FiniOuZero(SommePremieres(depart));
    const float G = FiniOuZero(SommePremieres(gate));
    if (iModeTrigger == 1) {
        if (depart.iNb > 0) {
            if (T > kSeuilHaut) {
                Depart();
                iGateHaute = iGateArmee = 1;
                if (!(G > kSeuilHaut)) iGateHaute = iGateArmee = 0;
            } else if (iGateArmee == 1 && G < kSeuilBas) {
                iGateHaute = 0;
            }
        }
        return;
    }
    iCptOff = 0;
    if (depart.iNb > 0) {
        if (T > kSeuilHaut) {
            Depart();
            iGateHaute = iGateArmee = 1;
            if (!(G > kSeuilHaut)) iGateHaute = iGateArmee = 0;
        } else if (iGateArmee == 1 && iGateHaute == 1 && G < kSeuilBas) {
            Release();
        }
    } else if (gate.iNb > 0) {
        iGateArmee = 1;
        if (iGateHaute == 0 && G > kSeuilHaut) {
            Depart();
            iGateHaute = 1;
        }
        if (iGateHaute == 1 && G < kSeuilBas) Release();
    }
}

// ---------------------------------------------------------------- modulation

void CEnveloppe::Modulation() {
    auto premiere = [](const stEntree& e) { return e.pSource->pBuffer[0]; };
    // Sum of x a over a port; 0 without connections.
    auto somme = [&](int iPort) { return mEntrees.Port(iPort).SommePremieres(); };
    // A time modulated by 2^(8 s), never below its floor.
    auto coefModule = [&](int iPort, float fTemps, float fCoefBase, float fPlancher) {
        const float s = somme(iPort);
        if (s == 0.0f) return fCoefBase;
        float t = static_cast<float>(fTemps * std::exp2(static_cast<double>(kOctavesParUnite * s)));
        if (!(t >= fPlancher)) t = fPlancher;
        return Coef(t);
    };
    auto compteModule = [&](int iPort, float fTemps) {
        const float s = somme(iPort);
        if (s == 0.0f) return Compte(fTemps);
        return Compte(std::max(0.0f, fTemps + kMsParUnite * s));
    };

    if (iVersion_ == 0) {
        // Levels: a product of x a over the port; the output level port adds
        // the connections whose bipolar flag is 1.
        auto produit = [&](int iPort, float fNiveau) {
            const auto& p = mEntrees.Port(iPort);
            if (p.iNb == 0) return fNiveau;
            float q = 1.0f;
            for (int i = 0; i < p.iNb; ++i) q *= premiere(p.tSlots[i]) * p.tSlots[i].fAmountCible;
            return FiniOuZero(std::max(0.0f, FiniOuZero(q)) * fNiveau);
        };
        const auto& ps = mEntrees.Port(kPortNiveauSortie);
        if (ps.iNb == 0) {
            fNiveauSortieEff = fNiveauSortie;
        } else {
            float q = 1.0f;
            for (int i = 0; i < ps.iNb; ++i) {
                const stEntree& e = ps.tSlots[i];
                const float xa = premiere(e) * e.fAmountCible;
                q = e.iBipolaire == 1 ? q + xa : q * xa;
            }
            fNiveauSortieEff = FiniOuZero(std::max(0.0f, FiniOuZero(q)) * fNiveauSortie);
        }
        fNiveauAttaqueEff = produit(kPortNiveauAttaque, fNiveauAttaque);
        fSustainEff = produit(kPortSustain, fNiveauSustain);
    } else {
        // Levels add: 1 + the sum of v, v = 2 x a - 1 for a bipolar connection.
        auto sommeBip = [&](int iPort) {
            const auto& p = mEntrees.Port(iPort);
            float s = 0.0f;
            for (int i = 0; i < p.iNb; ++i) {
                const stEntree& e = p.tSlots[i];
                const float xa = premiere(e) * e.fAmountCible;
                s += e.iBipolaire == 1 ? 2.0f * xa - 1.0f : xa;
            }
            return FiniOuZero(s);
        };
        fNiveauAttaqueEff = fNiveauAttaque * std::max(0.0f, 1.0f + sommeBip(kPortNiveauAttaque));
        fSustainEff = fNiveauSustain * std::max(0.0f, 1.0f + sommeBip(kPortSustain));
        const auto& ps = mEntrees.Port(kPortNiveauSortie);
        float su = 0.0f, aDernier = 0.0f;
        for (int i = 0; i < ps.iNb; ++i) {
            const stEntree& e = ps.tSlots[i];
            su += e.iBipolaire == 1 ? 2.0f * premiere(e) - 1.0f : premiere(e) * e.fAmountCible;
            aDernier = e.fAmountCible;
        }
        fNiveauSortieEff =
            fNiveauSortie * BorneSure(1.0f + aDernier * FiniOuZero(su), 0.0f, 1.0f);
    }

    fCoefAttaqueEff =
        coefModule(kPortTempsAttaque, fTempsAttaque, fCoefAttaque, kAttaqueModuleeMinMs);
    fCoefDecayEff = coefModule(kPortTempsDecay, fTempsDecay, fCoefDecay, kDecayModuleeMinMs);
    iNbOnEff = compteModule(kPortTempsOn, fTempsOn);
    iNbOffEff = compteModule(kPortTempsOff, fTempsOff);
    fCoefReleaseEff = iReleaseOn == 0 ? fCoefReleaseFixe
                                      : coefModule(kPortTempsRelease, fTempsRelease, fCoefRelease,
                                                   kDecayModuleeMinMs);
    fCoefSlopeEff = fCoefSlope;
}

// ---------------------------------------------------------------- stages

void CEnveloppe::MachineEtats() {
    const int N = mCadence.N;
    float* e = Sortie(kSortieEnveloppe).Buffer();
    Sortie(kSortieEnveloppe).Echange().iCadence = kCadenceEchantillon;
    const double R = fNiveauRepos;
    const double S = fSustainEff;
    const double A = fA;
    const double P = fP;
    const double ca = fCoefAttaqueEff, cd = fCoefDecayEff, cs = fCoefSlopeEff, cr = fCoefReleaseEff;

    if ((iEtat == kRelease || iEtat == kFini || iEtat == kRepos || iEtat == kOff) &&
        dY2 < kSeuilTrame)
        dY1 = dY2 = 0.0;
    const double y2Debut = dY2;

    double X = R, c1 = 1.0, c2 = 1.0;
    auto reglageAttaque = [&]() {
        X = kDepassementAttaque * A;
        if (iFormeAttaque == 0) {
            c1 = 1.0;
            c2 = ca;
        } else {
            c1 = ca;
            c2 = kRapportDeuxPoles * ca;
        }
    };
    // A falling stage: target, first smoother's coefficient, and the second
    // smoother in step with it for the two-pole shape (else it follows at once).
    auto reglageDescente = [&](double dCible, double dCoef, int iForme) {
        X = dCible;
        c1 = dCoef;
        c2 = iForme ? kRapportDeuxPoles * c1 : 1.0;
    };
    auto reglageDecay = [&]() { reglageDescente(kFacteurDecay * S, cd, iFormeDecay); };
    auto reglageSlope = [&]() { reglageDescente(kFacteurSlope * P, cs, iFormeDecay); };
    auto reglageRelease = [&]() { reglageDescente(R - kDecalageRelease, cr, iFormeRelease); };
    auto reglageSustain = [&]() {
        X = S;
        c1 = fCoefSuivi;
        c2 = 1.0;
    };
    auto fige = [&]() {
        c1 = c2 = 0.0;
        dY1 = dY2;
    };
    auto entreeDecay = [&]() {
        dY2 = dY1 = A;
        if (fNiveauSlope == 1.0f) {
            iEtat = kDecay;
            reglageDecay();
        } else {
            iEtat = kSlope;
            reglageSlope();
        }
    };
    auto entreeDelai = [&]() {
        iEtat = kDelai;
        iCptDelai = iNbDelai;
        X = y2Debut;
    };

    switch (iEtat) {
        case kAttaque: reglageAttaque(); break;
        case kDecay: reglageDecay(); break;
        case kSlope: reglageSlope(); break;
        case kSustain: reglageSustain(); break;
        case kRelease: reglageRelease(); break;
        case kOn: X = A; break;
        case kDelai: X = y2Debut; break;
        default: X = R; break;  // 5, 6, 8
    }
    if (c2 == 1.0) dY1 = dY2;

    // A sustain standing exactly on its level with the gate held: every
    // sample of the loop below would leave both smoothers on S and write S,
    // so the frame is written at once (the same values, bit for bit).
    if (iEtat == kSustain && dY1 == S && dY2 == S && S >= kSeuilEchantillon && iModeTrigger != 1 &&
        iLoop_ != 1 && iGateArmee != 0) {
        const float s = static_cast<float>(S);
        for (int n = 0; n < N; ++n) e[n] = s;
        AnnuleSigne(dY1, kSeuilTrame);
        AnnuleSigne(dY2, kSeuilTrame);
        return;
    }

    // Stage tests in the state's own level: arrival within the tolerance.
    const double dFinAttaque = static_cast<float>(fA - kTolerance);
    const double dFinSlope = static_cast<float>(fP + kTolerance);
    const double dFinDecay = static_cast<float>(fSustainEff + kTolerance);
    const double dFinRelease = static_cast<float>(fNiveauRepos + kTolerance);

    for (int n = 0; n < N; ++n) {
        dY1 += c1 * (X - dY1);
        dY2 += c2 * (dY1 - dY2);
        // Signed flush: the release aims below the rest level, and a negative
        // first smoother is set to 0 (the instrument's longer release tail).
        AnnuleSigne(dY1, kSeuilEchantillon);
        AnnuleSigne(dY2, kSeuilEchantillon);
        switch (iEtat) {
            case kAttaque:
                if (dY2 > dFinAttaque) {
                    if (iNbOnEff > 0) {
                        iEtat = kOn;
                        iCptOn = iNbOnEff;
                        dY2 = A;
                        fige();
                    } else {
                        entreeDecay();
                    }
                }
                break;
            case kOn:
                if (--iCptOn <= 0) entreeDecay();
                break;
            case kSlope:
                if (dY2 < dFinSlope) {
                    iEtat = kDecay;
                    reglageDecay();
                }
                break;
            case kDecay:
                if (dY2 < dFinDecay) {
                    iEtat = kSustain;
                    dY2 = dY1 = S;
                    reglageSustain();
                }
                break;
            case kSustain:
                if (iModeTrigger == 1 || iLoop_ == 1 || iGateArmee == 0) {
                    iEtat = kRelease;
                    reglageRelease();
                }
                break;
            case kRelease:
                if (dY2 < dFinRelease) {
                    dY2 = R;
                    fige();
                    if (iModeTrigger == 1) {
                        iEtat = kOff;
                        iCptOff = iNbOffEff;
                    } else if (iLoop_ == 1 && iGateArmee == 1) {
                        entreeDelai();
                    } else {
                        iEtat = kFini;
                        iCptOff = 0;
                    }
                }
                break;
            case kFini:
            case kRepos:
                dY2 = R;
                iGateHaute = iGateArmee = 0;
                fige();
                break;
            case kOff:
                dY2 = R;
                dY1 = dY2;
                if (iLoop_ == 0) {
                    iCptOff = 0;
                    iEtat = kFini;
                } else if (--iCptOff < 0) {
                    iCptOff = 0;
                    if (iGateArmee == 1 && iGateHaute != 1)
                        iEtat = kFini;
                    else
                        entreeDelai();
                }
                break;
            case kDelai:
                if (--iCptDelai < 0) {
                    iCptDelai = 0;
                    iEtat = kAttaque;
                    reglageAttaque();
                }
                break;
            default: break;
        }
        e[n] = static_cast<float>(dY2);
    }
    AnnuleSigne(dY1, kSeuilTrame);
    AnnuleSigne(dY2, kSeuilTrame);
}

void CEnveloppe::SortiesDerivees() {
    const int N = mCadence.N;
    const float* e = Sortie(kSortieEnveloppe).Buffer();
    const float g = fNiveauSortieEff;
    if (mSorties.Utilisateurs(kSortieNiveau) > 0) {
        float* o = Sortie(kSortieNiveau).Buffer();
        for (int n = 0; n < N; ++n) o[n] = e[n] * g;
    }
    if (mSorties.Utilisateurs(kSortieBipolaire) > 0) {
        float* o = Sortie(kSortieBipolaire).Buffer();
        for (int n = 0; n < N; ++n) o[n] = 2.0f * e[n] - 1.0f;
    }
    if (mSorties.Utilisateurs(kSortieBipolaireNiveau) > 0) {
        float* o = Sortie(kSortieBipolaireNiveau).Buffer();
        for (int n = 0; n < N; ++n) o[n] = (2.0f * e[n] - 1.0f) * g;
    }
}

void CEnveloppe::CheminRepos() {
    if (!iRafraichit) return;
    FinitAuRepos();
    Sortie(kSortieEnveloppe).Efface();
    Sortie(kSortieNiveau).Efface();
    // The rest as set, not the modulated level: the modulation does not run
    // while the envelope is idle.
    for (int s = kSortieBipolaire; s <= kSortieBipolaireNiveau; ++s) {
        float* o = Sortie(s).Buffer();
        const float v = s == kSortieBipolaire ? -1.0f : -fNiveauSortie;
        for (int n = 0; n < mCadence.N; ++n) o[n] = v;
    }
    iRafraichit = 0;
}

void CEnveloppe::RepareEtats() {
    // A smoother or a latched level that became non-finite restarts from 0:
    // a running stage then goes on towards its target and arrives.
    RepareNonFini(dY1);
    RepareNonFini(dY2);
    RepareNonFini(fA);
    RepareNonFini(fP);
    RepareNonFini(fNiveauAttaqueEff);
    RepareNonFini(fSustainEff);
    RepareNonFini(fNiveauSortieEff);
}

int CEnveloppe::Traitement() {
    RepareEtats();
    if (!mSorties.EnUsage()) {
        if (mSorties.PremierRepos()) {
            FinitAuRepos();
            iRafraichit = 0;
            iEtat = kRepos;
        }
        return iEtat;
    }
    EvalueTriggers();
    if (iEtat == kFini || iEtat == kRepos) {
        CheminRepos();
        return iEtat;
    }
    Modulation();
    if (iEtat == kDemarrage) {
        float* e = Sortie(kSortieEnveloppe).Buffer();
        for (int n = 0; n < mCadence.N; ++n) e[n] = static_cast<float>(dY1);
        iEtat = kDelai;
        iCptDelai = iNbDelai;
    } else {
        MachineEtats();
    }
    SortiesDerivees();
    iRafraichit = 1;
    return iEtat;
}
