#include "dsp/modules/CTablesImpulsion.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// One anchor of a step's whole-sample shape: offset from the step offset O in
// samples, and the value there.
struct stAncre {
    int iDecalageEch;
    double dValeur;
};

// Whole-sample shapes. The square steps rise over about two samples (four in
// the 96 kHz set, whose band ends far below its Nyquist frequency) and then
// approach 1 slowly, slightly above it; the sawtooth steps rise faster. Small
// alternating pre-ringing precedes the edge. The last anchors describe the
// approach; every table is faded to exactly 1 at its end (FonduVersUn).
const stAncre kAncresImpulsion44[] = {
    {-8, 0.0002},    {-7, -0.0004},   {-6, 0.0008},    {-5, -0.0015},   {-4, 0.0025},
    {-3, -0.00374},  {-2, 0.00305},   {-1, -0.00196},  {0, 0.01123},    {1, 0.33346},
    {2, 0.66873},    {3, 0.79273},    {4, 0.86625},    {5, 0.89277},    {6, 0.92226},
    {7, 0.94144},    {8, 0.95516},    {9, 0.96808},    {13, 0.99038},   {21, 1.00015},
    {27, 1.00107}};
const stAncre kAncresScie44[] = {
    {-6, -0.0004}, {-5, 0.0008}, {-4, -0.0014}, {-3, 0.0022}, {-2, -0.0010}, {-1, 0.0110},
    {0, -0.0090},  {1, 0.3836},  {2, 0.8392},   {3, 0.9350},  {4, 0.9620},   {5, 0.9750},
    {6, 0.9830},   {8, 0.9900},  {12, 0.9970},  {20, 1.0005}, {27, 1.00123}};
const stAncre kAncresImpulsion48[] = {
    {-6, 0.0005},  {-5, -0.0009}, {-4, 0.0016},  {-3, -0.0025}, {-2, 0.0010}, {-1, 0.0070},
    {0, 0.0036},   {1, 0.3091},   {2, 0.6408},   {3, 0.7750},   {4, 0.8550},  {5, 0.8900},
    {6, 0.9200},   {7, 0.9400},   {8, 0.9550},   {9, 0.9670},   {13, 0.9900}, {21, 1.0030},
    {28, 1.01504}};
const stAncre kAncresScie48[] = {
    {-5, 0.0004},  {-4, -0.0008}, {-3, 0.0014}, {-2, 0.0000}, {-1, 0.0180}, {0, -0.0064},
    {1, 0.3328},   {2, 0.8217},   {3, 0.9300},  {4, 0.9600},   {5, 0.9750},  {6, 0.9830},
    {8, 0.9900},   {12, 0.9970},  {20, 1.0050}, {28, 1.01525}};
const stAncre kAncresImpulsion96[] = {
    {-4, 0.0002}, {-3, -0.0005}, {-2, 0.0006}, {-1, -0.0008}, {0, 0.0027},  {1, 0.0925},
    {2, 0.3248},  {3, 0.5300},   {4, 0.7400},  {5, 0.8600},   {6, 0.9100},  {7, 0.9400},
    {8, 0.9550},  {10, 0.9750},  {14, 0.9900}, {20, 0.9980},  {26, 1.0020}, {32, 1.00493}};
const stAncre kAncresScie96[] = {
    {-4, -0.0005}, {-3, 0.0010}, {-2, -0.0020}, {-1, -0.0020}, {0, 0.0027}, {1, 0.0936},
    {2, 0.2976},   {3, 0.6200},  {4, 0.8500},   {5, 0.9500},   {6, 0.9800}, {7, 0.9900},
    {9, 0.9950},   {14, 0.9990}, {22, 1.0030},  {32, 1.00897}};

// Monotone cubic (Fritsch-Carlson) through the anchors, at whole samples:
// smooth, without overshoot between anchors. Zero before the first anchor,
// the last value after the last one.
std::vector<double> SequenceEntiere(const stAncre* a, int n, int iDecalageEch, int iNbEch) {
    std::vector<double> x(n), y(n), pente(n), d(n > 1 ? n - 1 : 1);
    for (int j = 0; j < n; ++j) {
        x[j] = a[j].iDecalageEch + iDecalageEch;
        y[j] = a[j].dValeur;
    }
    for (int j = 0; j + 1 < n; ++j) d[j] = (y[j + 1] - y[j]) / (x[j + 1] - x[j]);
    pente[0] = d[0];
    pente[n - 1] = d[n - 2];
    for (int j = 1; j + 1 < n; ++j) {
        if (d[j - 1] * d[j] <= 0.0) {
            pente[j] = 0.0;
        } else {
            const double h0 = x[j] - x[j - 1], h1 = x[j + 1] - x[j];
            const double w0 = 2.0 * h1 + h0, w1 = h1 + 2.0 * h0;
            pente[j] = (w0 + w1) / (w0 / d[j - 1] + w1 / d[j]);
        }
    }
    std::vector<double> s(iNbEch, 0.0);
    for (int m = 0; m < iNbEch; ++m) {
        if (m < x[0]) continue;
        if (m >= x[n - 1]) {
            s[m] = y[n - 1];
            continue;
        }
        int j = 0;
        while (x[j + 1] <= m) ++j;
        const double h = x[j + 1] - x[j], u = (m - x[j]) / h;
        const double h00 = (1 + 2 * u) * (1 - u) * (1 - u), h10 = u * (1 - u) * (1 - u);
        const double h01 = u * u * (3 - 2 * u), h11 = u * u * (u - 1);
        s[m] = h00 * y[j] + h10 * h * pente[j] + h01 * y[j + 1] + h11 * h * pente[j + 1];
    }
    return s;
}

// Modified Bessel function I0 (power series), for the Kaiser window.
double BesselI0(double x) {
    double somme = 1.0, terme = 1.0;
    for (int k = 1; k < 50; ++k) {
        terme *= (x / (2.0 * k)) * (x / (2.0 * k));
        somme += terme;
        if (terme < 1e-17 * somme) break;
    }
    return somme;
}

// Half-width (samples) and shape of the interpolation kernel: a Kaiser-windowed
// sinc. With 24 samples each side and beta 9 the stop band lies about 90 dB
// down and the transition spans about 0.06 of the sample rate on either side
// of the cut-off.
//
// Cut at half the sample rate (transition 0.44..0.56), the kernel is zero at
// every other whole sample and keeps the anchors' values exactly at phase 0;
// the sets for 44.1 and 48 kHz keep the band up to 0.44 of their rate that
// way, at the cost of a little content between 0.5 and 0.56 that folds back
// into 0.44..0.5. The set for higher rates has a band far above hearing and
// is cut at 0.44 (transition 0.38..0.5): nothing above half its rate, so no
// folding at all. That kernel also smooths the whole-sample values a little.
constexpr int kDemiLargeur = 24;
constexpr double kBetaKaiser = 9.0;
constexpr double kCoupureInterpolante = 0.5;   // cycles per sample
constexpr double kCoupureHautesFreq = 0.44;

double Noyau(double x, double dCoupure) {
    const double u = x / kDemiLargeur;
    if (u <= -1.0 || u >= 1.0) return 0.0;
    const double fenetre = BesselI0(kBetaKaiser * std::sqrt(1.0 - u * u)) / BesselI0(kBetaKaiser);
    const double y = 2.0 * dCoupure * x;
    const double sinc = (y == 0.0) ? 1.0 : std::sin(kPi * y) / (kPi * y);
    return 2.0 * dCoupure * sinc * fenetre;
}

// The step's approach of 1 is brought to exactly 1 over the last samples of
// the table: the generator subtracts the full step height where the table
// ends, so a table ending at v leaves a naive (aliasing) jump of (v - 1) x
// height once per edge. The deviation from 1 is faded out by a raised cosine
// of continuous time, the same for every sub-sample phase, over
// kFonduEch samples ending one sample before the table's end; the last sample
// of every phase then holds exactly 1.
constexpr int kFonduEch = 12;

void FonduVersUn(std::vector<float>& table, int R) {
    const int iNbEntrees = static_cast<int>(table.size());
    const int iFin = iNbEntrees - R;           // from here on: exactly 1
    const int iDebut = iFin - kFonduEch * R;  // up to here: untouched
    for (int i = iDebut > 0 ? iDebut : 0; i < iNbEntrees; ++i) {
        double c = 0.0;
        if (i < iFin) c = 0.5 * (1.0 + std::cos(kPi * (i - iDebut) / double(iFin - iDebut)));
        table[i] = static_cast<float>(1.0 + (table[i] - 1.0) * c);
    }
}

// Likewise at the start, where the generator adds nothing before the table's
// first sample: the kernel's small ringing there (up to a few
// ten-thousandths) is faded in from exactly 0 at entry 0 over the first sample.
void FonduDepuisZero(std::vector<float>& table, int R) {
    for (int i = 0; i < R && i < static_cast<int>(table.size()); ++i)
        table[i] = static_cast<float>(table[i] * 0.5 * (1.0 - std::cos(kPi * i / R)));
}

// One oversampled table from its whole-sample anchors.
std::vector<float> ConstruitTable(const stAncre* a, int nAncres, int iNbEntrees, int R, int O,
                                  double dCoupure) {
    const bool bInterpolant = dCoupure == kCoupureInterpolante;
    const int iDecalageEch = O / R;
    // Whole samples covered by the table, plus the kernel's reach beyond its end.
    const int iNbEch = iNbEntrees / R + 2 + kDemiLargeur;
    const std::vector<double> s = SequenceEntiere(a, nAncres, iDecalageEch, iNbEch);
    auto valeur = [&](int m) { return m < 0 ? 0.0 : (m < iNbEch ? s[m] : s[iNbEch - 1]); };

    std::vector<float> table(iNbEntrees);
    std::vector<double> poids(2 * kDemiLargeur);
    for (int phase = 0; phase < R; ++phase) {
        const double frac = static_cast<double>(phase) / R;
        // Weights of samples m0 - K + 1 .. m0 + K for a time m0 + frac.
        double somme = 0.0;
        for (int q = 0; q < 2 * kDemiLargeur; ++q) {
            poids[q] = Noyau(frac - (q - kDemiLargeur + 1), dCoupure);
            somme += poids[q];
        }
        // Unit gain at DC for every phase: the step keeps its height.
        if (!bInterpolant)
            for (double& p : poids) p /= somme;
        for (int m0 = 0; m0 * R + phase < iNbEntrees; ++m0) {
            double v;
            if (phase == 0 && bInterpolant) {
                v = valeur(m0);
            } else {
                v = 0.0;
                for (int q = 0; q < 2 * kDemiLargeur; ++q) v += poids[q] * valeur(m0 + q - kDemiLargeur + 1);
            }
            table[m0 * R + phase] = static_cast<float>(v);
        }
    }
    FonduDepuisZero(table, R);
    FonduVersUn(table, R);
    return table;
}

struct stTablesProcessus {
    std::vector<float> tImpulsion[CTablesImpulsion::kNbJeux];
    std::vector<float> tScie[CTablesImpulsion::kNbJeux];
    std::vector<float> tPolyImpulsion[CTablesImpulsion::kNbJeux];
    std::vector<float> tPolyScie[CTablesImpulsion::kNbJeux];
    stJeuImpulsion tJeux[CTablesImpulsion::kNbJeux];

    stTablesProcessus() {
        Remplit(CTablesImpulsion::kJeu44, 22028, 512, 8192, kAncresImpulsion44,
                std::size(kAncresImpulsion44), kAncresScie44, std::size(kAncresScie44),
                kCoupureInterpolante);
        Remplit(CTablesImpulsion::kJeu48, 45056, 1024, 16384, kAncresImpulsion48,
                std::size(kAncresImpulsion48), kAncresScie48, std::size(kAncresScie48),
                kCoupureInterpolante);
        Remplit(CTablesImpulsion::kJeu96, 81920, 2048, 16384, kAncresImpulsion96,
                std::size(kAncresImpulsion96), kAncresScie96, std::size(kAncresScie96),
                kCoupureHautesFreq);
    }

    // Edge delays: 6918, 14336 and 32768 sub-sample units, in whole samples.
    static int Retard(int iJeu, int R) {
        static const int kRetardSousEch[CTablesImpulsion::kNbJeux] = {6918, 14336, 32768};
        return kRetardSousEch[iJeu] / R;
    }

    void Remplit(int iJeu, int iNbEntrees, int R, int O, const stAncre* a, std::size_t na,
                 const stAncre* b, std::size_t nb, double dCoupure) {
        tImpulsion[iJeu] = ConstruitTable(a, static_cast<int>(na), iNbEntrees, R, O, dCoupure);
        tScie[iJeu] = ConstruitTable(b, static_cast<int>(nb), iNbEntrees, R, O, dCoupure);
        stJeuImpulsion& j = tJeux[iJeu];
        j.pImpulsion = tImpulsion[iJeu].data();
        j.pImpulsionScie = tScie[iJeu].data();
        j.iNbEntrees = iNbEntrees;
        j.iResolution = R;
        j.iDecalage = O;
        j.iRetard = Retard(iJeu, R);
        j.iLongueurEch = iNbEntrees / R;
        const int K = (iNbEntrees + R - 1) / R;
        tPolyImpulsion[iJeu] = ParPhase(tImpulsion[iJeu], R, K);
        tPolyScie[iJeu] = ParPhase(tScie[iJeu], R, K);
        j.pPolyImpulsion = tPolyImpulsion[iJeu].data();
        j.pPolyScie = tPolyScie[iJeu].data();
        j.iNbParPhase = K;
    }

    // Entry k R + f of a table at f K + k (0 past the table's end).
    static std::vector<float> ParPhase(const std::vector<float>& t, int R, int K) {
        std::vector<float> p(static_cast<std::size_t>(R) * static_cast<std::size_t>(K), 0.0f);
        for (std::size_t i = 0; i < t.size(); ++i)
            p[(i % static_cast<std::size_t>(R)) * static_cast<std::size_t>(K) + i / static_cast<std::size_t>(R)] = t[i];
        return p;
    }
};

const stTablesProcessus& Tables() {
    // Built once, by the first caller; concurrent first callers wait for it.
    static const stTablesProcessus sTables;
    return sTables;
}

}  // namespace

const stJeuImpulsion& CTablesImpulsion::Jeu(int iJeu) {
    if (iJeu < 0) iJeu = 0;
    if (iJeu >= kNbJeux) iJeu = kNbJeux - 1;
    return Tables().tJeux[iJeu];
}

const stJeuImpulsion& CTablesImpulsion::JeuPourFrequence(float fFreqEch) {
    if (fFreqEch <= kFreqMaxJeu44) return Jeu(kJeu44);
    if (fFreqEch <= kFreqMaxJeu48) return Jeu(kJeu48);
    return Jeu(kJeu96);
}
