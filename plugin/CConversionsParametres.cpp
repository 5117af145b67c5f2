/*
 * Implements the breakpoint-table conversions and their inverses, the texted conversions, beat
 * snapping, tuning, the range switches and the tempo ladders. Forward reads interpolate between
 * neighbouring points, and inverse reads search for the first point above the value. AccrocheTempo
 * combines both: it reads the rate, rounds it to whole beats per minute when the shared parameter
 * state asks for that, and writes the parameter for the rounded rate back. Texts go into the
 * caller's buffer through texte::Formate or texte::Copie.
 */
#include "plugin/CConversionsParametres.h"

#include <cmath>

#include "plugin/OutilsTexte.h"

namespace {

// Range switch texts and codes by kind (oscillators 1 and 2, oscillator 3,
// pitch tracker) and position (sixths).
const char* const sTextesRange[3][6] = {
    {"Low", "-3 oct.", "-1 oct.", "+1 oct.", "+3 oct.", "+5 oct."},
    {"Low", "-7 oct.", "-5 oct.", "-3 oct.", "-1 oct.", "+1 oct."},
    {"-2 oct.", "-2 oct.", "-1 oct.", "0 oct.", "+1 oct.", "+2 oct."},
};
// Each code is 9 plus the octave shift of the text in the same place, or 0 for Low: "-3 oct."
// gives 6 and "+5 oct." gives 14.
const int sCodesRange[3][6] = {
    {0, 6, 8, 10, 12, 14},
    {0, 2, 4, 6, 8, 10},
    {7, 7, 8, 9, 10, 11},
};

// A whole index 0..iMax from a non-negative product, truncated toward zero; a
// negative product or a NaN gives 0, a product past the end iMax.
int IndexBorne(float x, int iMax) {
    // The negated test also catches a NaN.
    if (!(x >= 0.0f)) return 0;
    // Compared before the cast, so a huge product is never converted to int.
    if (x >= static_cast<float>(iMax)) return iMax;
    return static_cast<int>(x);
}

// A parameter taken into 0..1 for the formulas that are not table reads; a
// NaN reads as the centre.
float ParamBorne(float p) {
    if (std::isnan(p)) return 0.5f;
    return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
}

// False for a NaN.
bool DansPlage(float p) { return p >= 0.0f && p <= 1.0f; }

}  // namespace

float CConversionsParametres::ParamVersTable(float p, const float* t, int n) {
    // Tested first, so i + 1 below never reaches n. With p < 1, x stays under n - 1.
    if (p >= 1.0f) return t[n - 1];
    if (p <= 0.0f || std::isnan(p)) return t[0];
    // p = 0.25 on 11 points gives x = 2.5: halfway between the third and fourth points. In the
    // attack table that is 4, between 3 and 5.
    const double x = static_cast<double>(p) * (n - 1);
    const int i = static_cast<int>(x);
    const double f = x - i;
    return static_cast<float>(t[i] * (1.0 - f) + t[i + 1] * f);
}

float CConversionsParametres::TableVersParam(float v, const float* t, int n) {
    if (v >= t[n - 1]) return 1.0f;
    if (v < t[0]) return 0.0f;
    for (int i = 1; i < n; ++i) {
        if (t[i] > v) {
            const float a = t[i - 1];
            const float b = t[i];
            // Products and differences of table points in single precision, the division in double.
            const float num = static_cast<float>(i - 1) * b - static_cast<float>(i) * a + v;
            const float den = (b - a) * static_cast<float>(n - 1);
            return static_cast<float>(static_cast<double>(num) / static_cast<double>(den));
        }
    }
    // Reached only by a NaN, since every comparison with it fails.
    return v;
}

float CConversionsParametres::AccrochageTable(float v, const float* t, int n, int* pIndex) {
    // The tolerance snaps a value just under a point onto it. For the clock counts, 7.995 becomes
    // 8.005, the first point above that is 16, and 8 is returned with index 5.
    const float w = v + 0.01f;
    if (w >= t[n - 1]) {
        if (pIndex != nullptr) *pIndex = n - 1;
        return t[n - 1];
    }
    if (t[0] >= w) {
        if (pIndex != nullptr) *pIndex = 0;
        return t[0];
    }
    for (int i = 1; i < n; ++i) {
        if (t[i] > w) {
            if (pIndex != nullptr) *pIndex = i - 1;
            return t[i - 1];
        }
    }
    // Reached only by a NaN, with *pIndex left unwritten.
    return w;
}

float CConversionsParametres::ParamVersNiv133(float p, char* texte, int iTaille) {
    // The text shows the raw parameter, not the level.
    texte::Formate(texte, iTaille, "%.2f", static_cast<double>(p));
    return ParamVersTable(p, sTableNiv133, 11);
}

float CConversionsParametres::ParamVersNiv20(float p, char* texte, int iTaille) {
    texte::Formate(texte, iTaille, "%.2f", static_cast<double>(p));
    return ParamVersTable(p, sTableNiv20, 11);
}

float CConversionsParametres::ParamVersNiv10(float p, char* texte, int iTaille) {
    texte::Formate(texte, iTaille, "%.2f", static_cast<double>(p));
    return ParamVersTable(p, sTableNiv10, 11);
}

float CConversionsParametres::ParamVersSeuilGate(float p, char* texte, int iTaille) {
    // Only an exact 0 reads "-inf", while the table's first point is -100.
    if (p == 0.0f)
        texte::Copie(texte, iTaille, "-inf");
    else
        texte::Formate(texte, iTaille, "%.2f", static_cast<double>(p));
    return ParamVersTable(p, sTableSeuilGate, 11);
}

float CConversionsParametres::ParamVersPitchBendRange(float p, char* texte, int iTaille) {
    // Truncated: p = 0.9 gives 19.2 and so 19. "%.2d" pads to two digits, so 5 reads "05
    // semi-ton".
    const int n = static_cast<int>(ParamVersTable(p, sTablePitchBendRange, 15));
    if (n == 12)
        texte::Copie(texte, iTaille, "1 octave");
    else if (n == 24)
        texte::Copie(texte, iTaille, "2 octaves");
    else if (n == 48)
        texte::Copie(texte, iTaille, "4 octaves");
    else
        texte::Formate(texte, iTaille, "%.2d semi-ton", n);
    return static_cast<float>(n);
}

float CConversionsParametres::ParamVersFineTune(float p, char* texte, int iTaille) {
    const float q = ParamBorne(p);
    // p = 0.75 shows "+50 %"; the cast truncates toward zero.
    texte::Formate(texte, iTaille, "%+d %%", static_cast<int>(200.0f * q - 100.0f));
    const double r = kRapportDemiTon;
    // Two straight pieces meet at 1 when q = 0.5, reaching 1/r at 0 and 2(r - 1) + 2 - r = r at 1.
    if (q < 0.5f) return static_cast<float>(2.0 * (1.0 - 1.0 / r) * q + 1.0 / r);
    return static_cast<float>(2.0 * (r - 1.0) * q + 2.0 - r);
}

float CConversionsParametres::AccrocheTempo(float* p, int iFixe, const float* t, const float* tInverse, int n,
                                            char* texte, int iTaille) const {
    const float f = ParamVersTable(*p, t, n);
    if (mEtat.MiroirFreqAsBpm() == 0) {
        texte::Formate(texte, iTaille, "%.2f", static_cast<double>(f));
        return f;
    }
    // The rate is shown in beats per minute but is not snapped.
    if (iFixe != 0 || mEtat.EtatDroitOuShift() != 0) {
        texte::Formate(texte, iTaille, "%.2f", static_cast<double>(60.0f * f));
        return f;
    }
    // Whole beats per minute; a rate under 1/120 Hz snaps to 0.
    const float b = static_cast<float>(static_cast<int>(60.0f * f + 0.5f)) / 60.0f;
    texte::Formate(texte, iTaille, "%.2f", static_cast<double>(60.0f * b));
    *p = TableVersParam(b, tInverse, n);
    return b;
}

float CConversionsParametres::ParamVersClkRate(float* p, int iFixe, char* texte, int iTaille) const {
    return AccrocheTempo(p, iFixe, sTableClkRate, sTableClkRate, 14, texte, iTaille);
}

float CConversionsParametres::ParamVersFreqLfo(float* p, int iFixe, char* texte, int iTaille) const {
    return AccrocheTempo(p, iFixe, sTableFreqLfo, sTableFreqLfo, 14, texte, iTaille);
}

float CConversionsParametres::ParamVersFreqChorus(float* p, int iFixe, char* texte, int iTaille) const {
    return AccrocheTempo(p, iFixe, sTableFreqChorus, sTableFreqLfo, 14, texte, iTaille);
}

float CConversionsParametres::ParamVersTuneOsc(int iOscillateur3, float* p, char* texte, int iTaille, int iFixe,
                                               int iBasse, int iRenormalise) const {
    if (iBasse != 0) {
        const float* t = iOscillateur3 != 0 ? sTableLowFreqOsc3 : sTableLowFreqOsc1;
        return AccrocheTempo(p, iFixe, t, t, 11, texte, iTaille);
    }
    // Semitones -12..+12; a value outside 0..1 is read at the nearest end.
    const float q = ParamBorne(*p);
    // q = 0.5 gives 0 semitones; the ends give -12 and +12.
    double s = 24.0 * q - 12.0;
    if (iFixe == 0 && mEtat.EtatDroitOuShift() == 0 && mEtat.EtatOptionOuControl() != 0)
        // Truncated as an integer (s lies within -12.5..12.5): -0.98 gives 0, not -0.
        s = q > 0.5f ? static_cast<int>(s + 0.5) : static_cast<int>(s - 0.5);
    texte::Formate(texte, iTaille, "%.2f", s);
    // The host's value stays as sent when it lies outside 0..1.
    if (iRenormalise != 0 && DansPlage(*p)) *p = static_cast<float>((s + 12.0) / 24.0);
    // s = 12 gives a factor of 2, an octave.
    return static_cast<float>(std::pow(kRapportDemiTon, s));
}

int CConversionsParametres::ParamVersRangeOsc(int iGenre, float p, char* texte, int iTaille) {
    // Out-of-range kinds are clamped to 0..2.
    const int g = iGenre < 0 ? 0 : (iGenre > 2 ? 2 : iGenre);
    const int k = PositionSixiemes(p);
    texte::Copie(texte, iTaille, sTextesRange[g][k]);
    return sCodesRange[g][k];
}

float CConversionsParametres::ParamVersNbrClock(float* p) {
    const float c = ParamVersTable(*p, sTableNbrClock, 10);
    // Rounds to the nearest whole count. p = 0.6 reads 11.2, giving 11, so *p becomes (5 + 3/8) /
    // 9, about 0.597.
    const float n = static_cast<float>(static_cast<int>(c + 0.5f));
    *p = NbrClockVersParam(n);
    return n;
}

float CConversionsParametres::NbrClockVersParam(float fNombre) {
    return TableVersParam(fNombre, sTableNbrClock, 10);
}

float CConversionsParametres::ParamToDecompositionTempoLfo(float p) {
    // p = 0.5 gives 12.5, index 12, and so -1.
    return sTableDecompTempo[IndexBorne(p * 25.0f, kNbDecompTempo - 1)];
}

int CConversionsParametres::ParamToSyncLfo(float p) {
    // The entry is the first k with p < k/22, taken at k - 1. p = 0.6 gives k = 14 and so 1. A NaN
    // falls through to the last entry.
    for (int k = 1; k < 22; ++k)
        if (p < static_cast<float>(k) / 22.0f) return sEchelleLfo[k - 1];
    return sEchelleLfo[21];
}

int CConversionsParametres::ParamToSyncClk(float p) {
    // p = 0.5 fails at k = 8 (0.5 < 0.5 is false), so k = 9 gives entry 8, which is 2.
    for (int k = 1; k < 16; ++k)
        if (p < static_cast<float>(k) / 16.0f) return sEchelleClk[k - 1];
    return sEchelleClk[15];
}

float CConversionsParametres::RapportTempoDelai(float p, int iSync) {
    if (iSync == 0) return sTableDecompTempo[IndexBorne(p * 25.0f, kNbDecompTempo - 1)];
    // With sync, p = 0 reads index 25 and returns -8; p = 1 reads index 0 and returns 8.
    return -sTableDecompTempo[IndexBorne((1.0f - p) * 25.0f, kNbDecompTempo - 1)];
}

int CConversionsParametres::PositionTiers(float v) {
    const double d = v;
    // Compared in double: the float nearest 1/3 lies just above it and gives 1.
    if (d < 1.0 / 3.0) return 0;
    if (d < 2.0 / 3.0) return 1;
    return 2;
}

int CConversionsParametres::PositionCinquiemes(float v) {
    const double d = v;
    if (d < 0.2) return 0;
    if (d < 0.4) return 1;
    if (d < 0.6) return 2;
    if (d < 0.8) return 3;
    return 4;
}

int CConversionsParametres::PositionSixiemes(float v) {
    // 1/6 and 5/6 are compared as floats, 1/3 and 2/3 in double, so a float next to a boundary may
    // fall on either side depending on its precision.
    if (v < 1.0f / 6.0f) return 0;
    if (static_cast<double>(v) < 1.0 / 3.0) return 1;
    if (v < 0.5f) return 2;
    if (static_cast<double>(v) < 2.0 / 3.0) return 3;
    if (v < 5.0f / 6.0f) return 4;
    return 5;
}
