#include "dsp/effects/CPitchTracker.h"

#include <algorithm>
#include <array>
#include <cmath>

CCompteurInstances CPitchTracker::sCptInstance;

namespace {

constexpr double kRapportDemiTon = 1.059463094;
// Semitones per unit of natural logarithm: 1 / ln(semitone ratio).
const float kDemiTonsParLog = static_cast<float>(1.0 / std::log(kRapportDemiTon));
// Lower band two semitones below the middle one.
const float kRapportBandes = static_cast<float>(std::pow(kRapportDemiTon, -2.0));
constexpr float kBaseReference = 261.62f;
constexpr double kDemiTonsPleineEchelle = 48.0;  // the output reaches the level 48 semitones up

constexpr float kFreqMilieuDepart = 500.0f;
constexpr int kNoteDepart = 71;
constexpr float kFacteurRelease = 0.1f;  // band level release: f / (0.1 x rate)
constexpr float kQBande = 2.0f;
constexpr float kQPreFiltre = 0.707f;
constexpr float kQualiteNulleMs = 0.1f;
constexpr double kTempsNiveauMs = 10.0;
constexpr float kPeriodeLisseeDepart = 0.01f;

// Decision thresholds.
constexpr float kSommeNiveauxMin = 1e-8f;  // at or below: silence, the bands stay
constexpr float kEcartMin = 0.1f;          // spread of the levels needed to move
constexpr float kPartSaut = 0.8f;          // a neighbour's share that makes a jump
constexpr float kSautBas = 0.33f;
constexpr float kSautHaut = 2.63f;
constexpr float kFreqMaxPeriodeProche = 500.0f;  // below: an estimate near the period takes it

// A hold counter stops here: the tracker is fed silence for hours, and a
// counter that kept growing would overflow. Hold lengths stay below it, so a
// counter that stopped is still past every hold.
constexpr int kMaintienPlafond = 1 << 30;
// Hold length of a band of frequency f: fRapport x rate / f samples, kept
// below the counter's ceiling (a band frequency of 0 or less holds at most).
int LongueurMaintien(float fFreqEch, float f, float fRapport) {
    return static_cast<int>(BorneSure(fRapport * fFreqEch / f, 0.0f, static_cast<float>(kMaintienPlafond - 1)));
}

// Note frequencies by MIDI note: 1 Hz below note 21, then 440 x 2^((i - 69) / 12)
// truncated to hundredths of a hertz (four entries rounded up instead).
const std::array<float, CPitchTracker::kNbNotes> sTableFreqNote = [] {
    std::array<float, CPitchTracker::kNbNotes> t{};
    for (int i = 0; i < CPitchTracker::kNbNotes; ++i) {
        if (i <= 20) {
            t[i] = 1.0f;
            continue;
        }
        const double f = 440.0 * std::pow(2.0, (i - 69) / 12.0) * 100.0;
        const bool bArrondiHaut = i == 108 || i == 110 || i == 115 || i == 120;
        t[i] = static_cast<float>((bArrondiHaut ? std::ceil(f) : std::floor(f)) / 100.0);
    }
    return t;
}();

float FacteurOctave(int iCode) {
    switch (iCode) {
        case 0:
        case 1: return 4.0f;
        case 2: return 2.0f;
        case 4: return 0.5f;
        case 5: return 0.25f;
        default: return 1.0f;
    }
}

}  // namespace

float CPitchTracker::FrequenceNote(int i) {
    return (i >= 0 && i < kNbNotes) ? sTableFreqNote[i] : 0.0f;
}

CPitchTracker::CPitchTracker() { sCptInstance.Ajoute(); }

CPitchTracker::~CPitchTracker() {
    Fin();
    sCptInstance.Retire();
}

int CPitchTracker::Init(float fFreq, int iN) {
    Fin();
    N = iN;
    fQualiteMs = 1.0f;
    fFreqReference = 1.0f;
    fNiveau = fNiveauCible = 1.0f;
    iIndexNote = kNoteDepart;
    iAccroche = 1;
    fFreqBasse = 50.0f;
    fFreqHaute = 1000.0f;
    iPorte = 1;
    iAdapte = 1;
    iSaut = 0;
    tFreq[kBandeMilieu] = kFreqMilieuDepart;
    tFreq[kBandeBasse] = kFreqMilieuDepart * kRapportBandes;
    tFreq[kBandeHaute] = 2.0f * kFreqMilieuDepart - tFreq[kBandeBasse];

    mSortie.Init(N);
    mSortie.Echange().iCadence = kCadenceTrame;
    mTravail.Init(N);
    for (CTrameAudio& b : tBandes) b.Init(N);
    mEntrees.Init(N);
    iActif = 0;

    int iErreur = 0;
    // Every filter of the tracker: table design without correction, always on.
    auto prepare = [&](CFiltrage12dB& f, int iTypeFiltre, float fCoupure, float fQ) {
        iErreur |= f.Init(fFreq, N);
        f.SetTypeFiltre(iTypeFiltre);
        f.SetTableOn(1);
        f.SetCorrection(0);
        f.SetActif(1);
        f.SetParamFiltre(fCoupure, 0.0f, fQ);
    };
    prepare(mPasseHaut, CFiltrage12dB::kTypePasseHaut24, fFreqBasse, kQPreFiltre);
    prepare(mPasseBas, CFiltrage12dB::kTypePasseBas18, fFreqBasse, kQPreFiltre);
    for (int b = 0; b < kNbBandes; ++b)
        prepare(tFiltresBande[b], CFiltrage12dB::kTypePasseBande24, tFreq[b], kQBande);
    // The module's own rates (the filters have theirs from their Init).
    RegleCadence(fFreq);

    for (int b = 0; b < kNbBandes; ++b) tNiveau[b] = 0.0f, tMaintien[b] = 0;
    iCptPositif = iCptNegatif = 0;
    iPeriode = 0;
    iSigne = 0;
    fPeriodeLissee = kPeriodeLisseeDepart;
    return iErreur;
}

void CPitchTracker::RegleBandes() {
    // Half a band period of hold; Init and rate changes (retuning uses a whole period).
    for (int b = 0; b < kNbBandes; ++b) {
        tCoefRelease[b] =
            static_cast<float>(1.0 - std::exp(-tFreq[b] / (kFacteurRelease * static_cast<double>(fFreqEch))));
        tLongueurMaintien[b] = LongueurMaintien(fFreqEch, tFreq[b], 0.5f);
    }
}

// Every rate-dependent value of the tracker itself (not of its filters).
void CPitchTracker::RegleCadence(float fFreq) {
    fFreqEch = fFreq;
    fPeriode = fFreq > 0.0f ? 1.0f / fFreq : 1.0f;
    fEchParMs = 0.001f * fFreq;
    fCoefNiveau = fCoefPeriode = CoefLissage(kTempsNiveauMs, fEchParMs, N);
    fCoefQualite = CoefLissage(fQualiteMs, fEchParMs, N);
    RegleBandes();
}

void CPitchTracker::ChgtFreq(float fFreq) {
    RegleCadence(fFreq);
    mPasseHaut.ChgtFreq(fFreq);
    mPasseBas.ChgtFreq(fFreq);
    for (CFiltrage12dB& f : tFiltresBande) f.ChgtFreq(fFreq);
}

void CPitchTracker::Fin() {
    mSortie.Fin();
    mTravail.Fin();
    for (CTrameAudio& b : tBandes) b.Fin();
    mEntrees.Fin();
    mPasseHaut.Fin();
    mPasseBas.Fin();
    for (CFiltrage12dB& f : tFiltresBande) f.Fin();
}

void CPitchTracker::SetQualite(float fQualite, float fNiv) {
    // A quality of 0 (or below, which is no time) follows the candidate at once.
    fQualiteMs = fQualite > 0.0f ? fQualite : kQualiteNulleMs;
    fCoefQualite = CoefLissage(fQualiteMs, fEchParMs, N);
    fNiveauCible = fNiv;
}

void CPitchTracker::SetZero(float fZero, int iCodeOctave, int iAccrocheNote) {
    fFreqReference = fZero * kBaseReference * FacteurOctave(iCodeOctave);
    iAccroche = iAccrocheNote;
}

void CPitchTracker::SetAlgo(float fBasse, float fHaute, int iPorteOn) {
    fFreqBasse = fBasse;
    fFreqHaute = fHaute;
    iPorte = iPorteOn;
    mPasseHaut.SetParamFiltre(fFreqBasse, 0.0f, kQPreFiltre);
    mPasseBas.SetParamFiltre(fFreqBasse, 0.0f, kQPreFiltre);
}

float CPitchTracker::AnalyseNiveau(const float* b, float fNiv, float c, int* h, int H, int n, int z) {
    if (z != 0) {
        // Zero crossings of the band: the period is the length of a negative
        // run plus the following non-negative run (their first samples not counted).
        for (int i = 0; i < n; ++i) {
            const float x = b[i];
            if (iSigne == 1) {
                if (x >= 0.0f) {
                    ++iCptPositif;
                } else {
                    iSigne = 0;
                    iPeriode = iCptNegatif + iCptPositif;
                    iCptNegatif = 0;
                }
            } else {
                if (x < 0.0f) {
                    ++iCptNegatif;
                } else {
                    iSigne = 1;
                    iCptPositif = 0;
                }
            }
        }
    }
    // Peak level: instant attack on a new peak, release after the hold.
    double s = static_cast<double>(fNiv) * fNiv;
    for (int i = 0; i < n; ++i) {
        const double e = static_cast<double>(b[i]) * b[i];
        if (e > s) {
            s = e;
            *h = 0;
        } else {
            if (*h < kMaintienPlafond) ++*h;
            if (*h > H) {
                s += (e - s) * c;
                Annule(s);
            }
        }
    }
    return static_cast<float>(std::sqrt(s));
}

float CPitchTracker::Accroche(float f) {
    for (int d = 0; d < kNbNotes; ++d) {
        for (const int i : {iIndexNote + d, iIndexNote - d}) {
            if (i < 2 || i > kNbNotes - 2) continue;
            const float bas = sTableFreqNote[i - 1], haut = sTableFreqNote[i];
            if (bas < f && f < haut) {
                // A tie goes to the lower note.
                iIndexNote = (f - bas > haut - f) ? i : i - 1;
                return sTableFreqNote[iIndexNote];
            }
        }
    }
    return sTableFreqNote[iIndexNote];
}

void CPitchTracker::RepareEtats() {
    // Once per frame, before the analysis: a level, band frequency or glide
    // that became non-finite starts again from the values of Init, and the
    // filters (whose memories then hold non-finite values too) restart.
    bool bRepare = false;
    for (int b = 0; b < kNbBandes; ++b)
        if (!std::isfinite(tNiveau[b]) || !std::isfinite(tFreq[b])) bRepare = true;
    if (!std::isfinite(fPeriodeLissee)) fPeriodeLissee = kPeriodeLisseeDepart;
    RepareNonFini(fNiveau);
    if (!bRepare) return;
    for (int b = 0; b < kNbBandes; ++b) tNiveau[b] = 0.0f, tMaintien[b] = 0;
    if (!std::isfinite(tFreq[kBandeMilieu])) {
        tFreq[kBandeMilieu] = kFreqMilieuDepart;
        tFreq[kBandeBasse] = kFreqMilieuDepart * kRapportBandes;
        tFreq[kBandeHaute] = 2.0f * kFreqMilieuDepart - tFreq[kBandeBasse];
        for (int b = 0; b < kNbBandes; ++b) tFiltresBande[b].SetParamFiltre(tFreq[b], 0.0f, kQBande);
        RegleBandes();
    }
    mPasseBas.ReStart();
    mPasseHaut.ReStart();
    for (CFiltrage12dB& f : tFiltresBande) f.ReStart();
}

void CPitchTracker::TraitementInterne() {
    float* w = mTravail.Buffer();
    // A non-finite input sample is silence.
    for (int i = 0; i < N; ++i) w[i] = FiniOuZero(w[i]);
    RepareEtats();
    mPasseBas.Filtrage12dB(w, w, N);
    mPasseHaut.Filtrage12dB(w, w, N);
    for (int b = 0; b < kNbBandes; ++b) tFiltresBande[b].Filtrage12dB(w, tBandes[b].Buffer(), N);

    float& L = tNiveau[kBandeBasse];
    float& M = tNiveau[kBandeMilieu];
    float& U = tNiveau[kBandeHaute];
    L = AnalyseNiveau(tBandes[kBandeBasse].Buffer(), L, tCoefRelease[kBandeBasse], &tMaintien[kBandeBasse],
                      tLongueurMaintien[kBandeBasse], N, 0);
    M = AnalyseNiveau(tBandes[kBandeMilieu].Buffer(), M, tCoefRelease[kBandeMilieu], &tMaintien[kBandeMilieu],
                      tLongueurMaintien[kBandeMilieu], N, 1);
    U = AnalyseNiveau(tBandes[kBandeHaute].Buffer(), U, tCoefRelease[kBandeHaute], &tMaintien[kBandeHaute],
                      tLongueurMaintien[kBandeHaute], N, 0);

    float& milieu = tFreq[kBandeMilieu];
    float& bas = tFreq[kBandeBasse];
    float& haut = tFreq[kBandeHaute];
    iSaut = 0;
    const float somme = L + M + U;
    if (somme > kSommeNiveauxMin &&
        (std::fabs(L - M) + std::fabs(L - U) + std::fabs(U - M)) / somme > kEcartMin && iAdapte != 0) {
        // An outer band ahead: its share against the middle decides between
        // moving to that band and a jump by a fixed ratio.
        auto versBord = [&](float fNiveauBord, float fFreqBord, float fSaut) {
            const float part = ((fNiveauBord - M) / (fNiveauBord + M) + 1.0f) * 0.5f;
            if (part < kPartSaut) return fFreqBord;
            iSaut = 1;
            return fSaut * milieu;
        };
        float candidat = milieu;
        if (L > M && L > U) candidat = versBord(L, bas, kSautBas);
        if (M > L && M > U) candidat = milieu + (milieu - bas) * (L - U) / (2.0f * (L + U - 2.0f * M));
        if (U > M && U > L) candidat = versBord(U, haut, kSautHaut);
        if (iPeriode > 0) {
            fPeriodeLissee += (iPeriode - fPeriodeLissee) * fCoefPeriode;
            const float T = fPeriodeLissee * fPeriode;
            const float r = candidat * T;
            if (candidat < kFreqMaxPeriodeProche && r > 0.9f && r < 1.1f) candidat = 1.0f / T;
            // An estimate an octave above the measured period falls back to it.
            if (r > 1.9f && r < 2.1f) candidat = 1.0f / T;
        }
        candidat = std::max(fFreqBasse, std::min(fFreqHaute, candidat));  // NaN gives the high frequency
        milieu += (candidat - milieu) * fCoefQualite;
        bas = milieu * kRapportBandes;
        haut = 2.0f * milieu - bas;
        tFiltresBande[kBandeMilieu].SetParamFiltre(milieu, 0.0f, kQBande);
        tFiltresBande[kBandeBasse].SetParamFiltre(bas, 0.0f, kQBande);
        tFiltresBande[kBandeHaute].SetParamFiltre(haut, 0.0f, kQBande);
        for (int b = 0; b < kNbBandes; ++b) {
            tCoefRelease[b] =
                static_cast<float>(1.0 - std::exp(-tFreq[b] / (kFacteurRelease * static_cast<double>(fFreqEch))));
            tLongueurMaintien[b] = LongueurMaintien(fFreqEch, tFreq[b], 1.0f);
        }
    }

    float f = milieu;
    if (iAccroche != 0) {
        const float fNote = Accroche(f);
        if (iSaut != 1) f = fNote;
    }
    fNiveau += (fNiveauCible - fNiveau) * fCoefNiveau;
    // Frequencies in semitones from the reference; a reference (or frequency)
    // that is not positive has no logarithm: the value is then 0.
    float fValeur = 0.0f;
    if (f > 0.0f && fFreqReference > 0.0f)
        fValeur = static_cast<float>(kDemiTonsParLog * std::log(static_cast<double>(f) / fFreqReference) /
                                     kDemiTonsPleineEchelle);
    mSortie.PublieTrame(fNiveau * fValeur);
}

void CPitchTracker::TraitementBuffer(const float* pEntree1, const float* pEntree2) {
    if (mSortie.iUtilisee == 0) return;
    SommeEntrees(mTravail.Buffer(), pEntree1, pEntree2, N);
    iAdapte = 1;
    TraitementInterne();
}

void CPitchTracker::Traitement(int iGel) {
    if (mSortie.iUtilisee == 1 && iActif == 1) {
        iAdapte = 1;
        const auto& porte = mEntrees.Port(kPortPorte);
        if (porte.iNb > 0 && iPorte == 1) {
            const float* g = porte.tSlots[0].pSource->pBuffer;
            for (int i = 0; i < N; ++i)
                if (g[i] < 0.5f) {
                    iAdapte = 0;
                    break;
                }
        }
        if (iGel == 1) iAdapte = 0;
        if (mEntrees.Port(kPortAudio).LitPremiereLissee(mTravail.Buffer(), N, fCoefNiveau)) {
            TraitementInterne();
            return;
        }
    }
    if (mSortie.EffaceUneFois()) {
        fNiveau = fNiveauCible;
        for (int b = 0; b < kNbBandes; ++b) tNiveau[b] = 0.0f, tMaintien[b] = 0;
    }
}
