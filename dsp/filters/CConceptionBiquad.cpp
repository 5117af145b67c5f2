#include "dsp/filters/CConceptionBiquad.h"

#include <algorithm>
#include <cmath>

#include "dsp/modules/OutilsSignal.h"

const float CConceptionBiquad::kGainBande1 = static_cast<float>(std::pow(10.0, 0.15));
const float CConceptionBiquad::kGainBande2 = static_cast<float>(std::pow(10.0, 0.075));

namespace {
constexpr double kPi = 3.14159265358979323846;
// Design gains are held inside +-200 dB so that 10^(gain / 20) and its square
// stay finite in every design.
constexpr float kGainMaxDb = 200.0f;
// Bandwidth gain of the Orfanidis bell (code 11): 3 dB from the peak for large
// gains, the dB midpoint sqrt(G) below this size, where 3 dB would reach 1.
constexpr double kFacteurGB3dB = 0.707945;
constexpr double kSeuilGBMilieuDb = 6.0;
// Bandwidth gain of code 12, just below the peak: the design then depends on
// Q1 as the prototype's Q.
constexpr double kFacteurGBPrototype = 0.99999999;
}  // namespace

void CConceptionBiquad::Init(float fFreqEchIn) {
    // The inversion switch is the owner's choice and survives Init.
    iModeBande = 0;
    iIIROn = 1;
    ChgtFreq(fFreqEchIn);
}

void CConceptionBiquad::ChgtFreq(float fFreqEchIn) {
    fFreqEch = fFreqEchIn;
    fTaux = fFreqEchIn;
    fPeriode = 1.0f / fFreqEchIn;
}

void CConceptionBiquad::CalculCoefficientIIR(float f, float q1, float q2, float g, int code,
                                             Coefficients12dB* c) {
    if (!iIIROn) {
        CoefficientsIdentite(c);
        return;
    }
    CalculCoefficientTaux(fFreqEch, f, q1, q2, g, code, c);
}

void CConceptionBiquad::CalculCoefficientSurEch(float f, float q1, float q2, float g, int code,
                                                Coefficients12dB* c) {
    CalculCoefficientTaux(fFreqEch * 4.0f, f, q1, q2, g, code, c);
}

void CConceptionBiquad::CalculCoefficientTaux(float taux, float f, float q1, float q2, float g,
                                              int code, Coefficients12dB* c) {
    fTaux = taux;
    fPeriode = 1.0f / taux;
    fFreq = FreqBornee(f);
    // A Q of exactly 0 is the identity of the Orfanidis bells; elsewhere the
    // denominator Q keeps a positive floor (0 would divide by zero, a negative
    // Q would put the poles in the right half-plane).
    const bool bCloche = code == kCodeClocheOrfanidis || code == kCodeClocheOrfanidis2;
    // NaN-safe bounds: a non-finite Q reads as the floor, a non-finite gain
    // as 0 dB (the designs' neutral value).
    fQ1 = (bCloche && q1 == 0.0f) ? 0.0f : BorneSure(q1, static_cast<float>(kQMin), 1.0e6f);
    fQ2 = FiniOuZero(q2);
    fGain = BorneSure(FiniOuZero(g), -kGainMaxDb, kGainMaxDb);
    iCode = code;
    Dispatch(c);
}

float CConceptionBiquad::FreqBornee(float f) const {
    const float fMax = static_cast<float>(kPartFreqMax * fTaux);
    if (!(f > static_cast<float>(kFreqMin))) return static_cast<float>(kFreqMin);  // also NaN
    return std::min(f, fMax);
}

void CConceptionBiquad::Dispatch(Coefficients12dB* c) {
    switch (iCode) {
        case kCodePasseHaut6: PasseHaut6(c); break;
        case kCodePasseHaut: PasseHaut(c); break;
        case kCodePasseBas6: PasseBas6(c); break;
        case kCodePasseBas: PasseBas(c); break;
        case kCodePlateauHautDecale:
        case kCodePlateauHaut:
        case kCodePlateauBasDecale:
        case kCodePlateauBas: FiltrePlateau(c); break;
        case kCodeCloche:
        case kCodeCoupeBande:
        case kCodeIdentite:
        case kCodePasseBande: PasseBande(c); break;
        case kCodeClocheOrfanidis: BellOrfanidis(c); break;
        case kCodeClocheOrfanidis2: BellOrfanidis2(c); break;
        default: return;  // codes outside 2..15 leave the record untouched
    }
    // Safety net: a design that came out non-finite or with a pole on or
    // outside the unit circle (only reachable with extreme Q or gain) is
    // replaced by the identity rather than left to blow up the section.
    const bool bFini = std::isfinite(c->a1) && std::isfinite(c->a2) && std::isfinite(c->b0) &&
                       std::isfinite(c->b1) && std::isfinite(c->b2);
    if (!bFini || !(std::fabs(c->a2) < 1.0) || !(std::fabs(c->a1) < 1.0 + c->a2))
        CoefficientsIdentite(c);
}

float CConceptionBiquad::TransformationFrequence(float f) const {
    const float arg = fPeriode * f * static_cast<float>(kPi);
    return static_cast<float>(fTaux * std::tan(arg) / kPi);
}

double CConceptionBiquad::Omega(double fCoin) const { return 2.0 * kPi * fCoin; }

void CConceptionBiquad::TransformationBilineaire(Coefficients12dB* p) const {
    const double c = static_cast<double>(fPeriode * 0.5f);
    const double c2 = c * c;
    const double A0 = p->a0, A1 = p->a1, A2 = p->a2, B0 = p->b0, B1 = p->b1, B2 = p->b2;
    p->b0 = B2 + B1 * c + B0 * c2;
    p->b1 = 2.0 * (B0 * c2 - B2);
    p->b2 = B2 - B1 * c + B0 * c2;
    p->a0 = A2 + A1 * c + A0 * c2;
    p->a1 = 2.0 * (A0 * c2 - A2);
    p->a2 = A2 - A1 * c + A0 * c2;
}

void CConceptionBiquad::Bilineaire(Coefficients12dB* p, bool bInverse) const {
    TransformationBilineaire(p);
    if (bInverse) {
        std::swap(p->a0, p->b0);
        std::swap(p->a1, p->b1);
        std::swap(p->a2, p->b2);
    }
    const double inv = 1.0 / p->a0;
    p->a1 *= inv;
    p->a2 *= inv;
    p->b0 *= inv;
    p->b1 *= inv;
    p->b2 *= inv;
    p->a0 = 1.0;
}

void CConceptionBiquad::PasseHaut6(Coefficients12dB* c) {
    // H = g (1 - z^-1) / (1 - p z^-1), pole p = (pi f T - 1)^2, unit gain at
    // Nyquist for low corners. Above half the rate the pole would be held at
    // its value there, but the design frequency never gets that far.
    const double f = fFreq;
    const double T = fPeriode;
    double p, g;
    if (fTaux * 0.5 > f) {
        const double t = f * kPi * T - 1.0;
        p = t * t;
        g = 1.0 / (2.0 - p);
    } else {
        p = 0.3258084466825463;
        g = 0.5973032165993636 * std::pow(10.0, (f * (-24.0) * 5e-5 + 24.0) * 0.05);
    }
    c->a0 = 1.0;
    c->a1 = -p;
    c->a2 = 0.0;
    c->b0 = g;
    c->b1 = -g;
    c->b2 = 0.0;
    if (iModeBande) {
        c->b0 = c->b0 * kGainBande1 * kGainBande2;
        c->b1 = c->b1 * kGainBande1 * kGainBande2;
    }
}

void CConceptionBiquad::PasseBas6(Coefficients12dB* c) {
    // Pole v = 1 - r / (pi f), numerator g (1 + z^-1) with unit gain at DC.
    const double v = fTaux / (fFreq * (-kPi)) + 1.0;
    const double g = 1.0 / (2.0 - v);
    c->a0 = 1.0;
    c->a1 = v * g;
    c->a2 = 0.0;
    c->b0 = g;
    c->b1 = g;
    c->b2 = 0.0;
    if (iModeBande) {
        c->b0 = c->b0 * kGainBande1 * kGainBande2;
        c->b1 = c->b1 * kGainBande1 * kGainBande2;
    }
}

// Analogue denominator of the second-order low- and high-pass at the set
// frequency and Q1. In band mode the same poles are scaled by Q, which gives
// the low-pass a gain of 1/Q at DC and 1 at the corner.
void CConceptionBiquad::PolesSecondOrdre(Coefficients12dB* c) const {
    const double w = Omega(TransformationFrequence(fFreq));
    const double q = fQ1;
    if (iModeBande) {
        c->a2 = q / (w * w);
        c->a1 = 1.0 / w;
        c->a0 = q;
    } else {
        c->a2 = 1.0 / (w * w);
        c->a1 = 1.0 / (q * w);
        c->a0 = 1.0;
    }
}

void CConceptionBiquad::PasseBas(Coefficients12dB* c) {
    PolesSecondOrdre(c);
    c->b2 = c->b1 = 0.0;
    c->b0 = 1.0;
    Bilineaire(c, false);
}

void CConceptionBiquad::PasseHaut(Coefficients12dB* c) {
    PolesSecondOrdre(c);
    c->b2 = c->a2;  // unit gain at high frequencies in both modes
    c->b1 = c->b0 = 0.0;
    Bilineaire(c, false);
}

void CConceptionBiquad::FiltrePlateau(Coefficients12dB* c) {
    if (fGain == 0.0f) {
        CoefficientsIdentite(c);
        return;
    }
    double A = std::pow(10.0, fGain / 20.0);
    bool bInverse = false;
    if (iInversion && A < 1.0) {
        A = 1.0 / A;
        bInverse = true;
    }
    const double q1 = fQ1;
    const double q2 = fQ2 == 0.0f ? fQ1 : fQ2;
    const double racineA = static_cast<float>(std::sqrt(A));
    double coin = TransformationFrequence(fFreq);
    if (iCode == kCodePlateauHautDecale) coin *= std::pow(A, 0.25);
    if (iCode == kCodePlateauBasDecale) coin /= std::pow(A, 0.25);
    const double w = Omega(coin);
    const double w2 = w * w;
    if (iCode == kCodePlateauHautDecale || iCode == kCodePlateauHaut) {
        // (A s^2 + sqrt(A) (w/Q2) s + w^2): 1 at DC, A at high frequencies.
        c->b2 = A;
        c->b1 = racineA * w / q2;
        c->b0 = w2;
    } else {
        // (s^2 + sqrt(A) (w/Q2) s + A w^2): A at DC, 1 at high frequencies.
        c->b2 = 1.0;
        c->b1 = racineA * w / q2;
        c->b0 = A * w2;
    }
    if (iModeBande) {
        c->a2 = q1;
        c->a1 = w;
        c->a0 = q1 * w2;
    } else {
        c->a2 = 1.0;
        c->a1 = w / q1;
        c->a0 = w2;
    }
    Bilineaire(c, bInverse);
}

void CConceptionBiquad::PasseBande(Coefficients12dB* c) {
    if (iCode == kCodeIdentite) {
        CoefficientsIdentite(c);
        return;
    }
    const double w = Omega(TransformationFrequence(fFreq));
    const double w2 = w * w;
    const double q = fQ1;
    bool bInverse = false;
    c->a2 = 1.0;
    c->a1 = w / q;
    c->a0 = w2;
    switch (iCode) {
        case kCodeCloche: {
            if (fGain == 0.0f) {
                CoefficientsIdentite(c);
                return;
            }
            double A = std::pow(10.0, fGain / 20.0);
            if (A < 1.0) {
                // A cut is the exact inverse of the boost of the same size.
                A = 1.0 / A;
                bInverse = true;
            }
            c->b2 = 1.0;
            c->b1 = A * w / q;
            c->b0 = w2;
            break;
        }
        case kCodeCoupeBande:
            c->b2 = 1.0;
            c->b1 = 0.0;
            c->b0 = w2;
            break;
        default:  // band-pass, 0 dB at the centre
            c->b2 = 0.0;
            c->b1 = w / q;
            c->b0 = 0.0;
            break;
    }
    Bilineaire(c, bInverse);
}

namespace {
// Orfanidis's peaking design with reference gain 1 and a Nyquist gain taken
// from the analogue model, for peak gain G, bandwidth gain GB, centre w0 and
// bandwidth dw (radians per sample).
void Orfanidis(double G, double GB, double w0, double dw, Coefficients12dB* c) {
    const double G2 = G * G, GB2 = GB * GB;
    const double F = std::fabs(G2 - GB2);
    const double G00 = std::fabs(G2 - 1.0);
    const double F00 = std::fabs(GB2 - 1.0);
    const double pi2 = kPi * kPi;
    const double d = (w0 * w0 - pi2) * (w0 * w0 - pi2);
    const double G1 = std::sqrt((G2 * F00 * pi2 * dw * dw / F + d) / (F00 * pi2 * dw * dw / F + d));
    const double G01 = std::fabs(G2 - G1);
    const double G11 = std::fabs(G2 - G1 * G1);
    const double F01 = std::fabs(GB2 - G1);
    const double F11 = std::fabs(GB2 - G1 * G1);
    const double t = std::tan(w0 / 2.0);
    const double W2 = std::sqrt(G11 / G00) * t * t;
    const double DW = (1.0 + std::sqrt(F00 / F11) * W2) * std::tan(dw / 2.0);
    const double E1 = F11 * DW * DW - 2.0 * W2 * (F01 - std::sqrt(F00 * F11));
    const double E2 = 2.0 * W2 * (G01 - std::sqrt(G00 * G11));
    const double A = std::sqrt((E1 + E2) / F);
    const double B = std::sqrt((G2 * E1 + GB2 * E2) / F);
    const double Nn = 1.0 / (1.0 + W2 + A);
    c->b0 = (G1 + W2 + B) * Nn;
    c->b1 = -2.0 * (G1 - W2) * Nn;
    c->b2 = (G1 + W2 - B) * Nn;
    c->a0 = 1.0;
    c->a1 = -2.0 * (1.0 - W2) * Nn;
    c->a2 = (1.0 + W2 - A) * Nn;
}
}  // namespace

void CConceptionBiquad::BellOrfanidis(Coefficients12dB* c) {
    if (fGain == 0.0f || fQ1 == 0.0f) {
        CoefficientsIdentite(c);
        return;
    }
    const double w0 = 2.0 * kPi * fFreq * static_cast<double>(fPeriode);
    const double G = std::pow(10.0, fGain / 20.0);
    const double dw = w0 / fQ1;
    double GB;
    if (std::fabs(fGain) < kSeuilGBMilieuDb)
        GB = std::pow(10.0, fGain / 40.0);
    else
        GB = G > 1.0 ? G * kFacteurGB3dB : G / kFacteurGB3dB;
    Orfanidis(G, GB, w0, dw, c);
}

void CConceptionBiquad::BellOrfanidis2(Coefficients12dB* c) {
    if (fGain == 0.0f || fQ1 == 0.0f) {
        CoefficientsIdentite(c);
        return;
    }
    double G = std::pow(10.0, fGain / 20.0);
    bool bInverse = false;
    if (G < 1.0) {
        G = 1.0 / G;
        bInverse = true;
    }
    const double w0 = 2.0 * kPi * fFreq * static_cast<double>(fPeriode);
    const double GB = kFacteurGBPrototype * G;
    const double F = std::fabs(G * G - GB * GB);
    const double F00 = std::fabs(GB * GB - 1.0);
    const double dw = (w0 / fQ1) * std::sqrt(F / F00);
    Orfanidis(G, GB, w0, dw, c);
    if (bInverse) {
        const Coefficients12dB o = *c;
        c->b0 = 1.0 / o.b0;
        c->b1 = o.a1 / o.b0;
        c->b2 = o.a2 / o.b0;
        c->a1 = o.b1 / o.b0;
        c->a2 = o.b2 / o.b0;
        c->a0 = 1.0;
    }
}
