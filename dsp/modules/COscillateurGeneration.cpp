#include "dsp/modules/COscillateur.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "dsp/modules/ConstantesOscillateur.h"
#include "dsp/modules/OutilsSignal.h"

using namespace oscillateur;

// ---------------------------------------------------------------------------
// Generator

int COscillateur::SatureEvenement(std::int64_t t) {
    // The sync ring and event buffers hold ints; a time past their range (a
    // period of many seconds at a high rate) reads as the largest one. One
    // comparison for a time within it.
    if (static_cast<std::uint64_t>(t) + INT_MAX <= 2u * static_cast<std::uint64_t>(INT_MAX))
        return static_cast<int>(t);
    return t > 0 ? INT_MAX : -INT_MAX;
}

namespace {

// The triangle's bound as its float output is compared with it: a float is
// above 0.505 exactly when it is above the largest float below 0.505 (the
// next float up is above 0.505).
constexpr float kLimiteTriangleFloat = 0x1.028f5cp-1f;
static_assert(static_cast<double>(kLimiteTriangleFloat) < kLimiteTriangle &&
              static_cast<double>(kLimiteTriangleFloat + 0x1p-24f) > kLimiteTriangle);

// A period and width as the history's record lays them out, in one word:
// the triangle's key, and one store into the record.
inline std::uint64_t CleHisto(float periode, float width) {
    const float pw[2] = {periode, width};
    std::uint64_t cle;
    std::memcpy(&cle, pw, sizeof cle);
    return cle;
}

// One sample of the sine: the place steps by the increment, wraps round the
// table, and the value is read between two entries.
inline float Sinus(const double* pTable, int iNb, float fIncrement, float& fPos) {
    if (pTable == nullptr) return 0.0f;
    const float fNb = static_cast<float>(iNb);
    fPos += fIncrement;
    fPos -= static_cast<float>(static_cast<int>(fPos / fNb)) * fNb;
    int i0 = static_cast<int>(fPos);
    // Guards a non-finite step (below 0 or past the end: one comparison).
    if (static_cast<unsigned>(i0) >= static_cast<unsigned>(iNb)) i0 = 0;
    const double a = fPos - i0;
    return static_cast<float>((1.0 - a) * pTable[i0] + a * pTable[i0 + 1]);
}

}  // namespace

void COscillateur::GenerationTrameEchantillons() {
    PreparationTrame();
    // A new pulse count waits while an edge does (that edge was found with
    // the slicing in force) and is then taken by the insertion.
    if (iImpulsions != iImpulsionsTrame && iMachine == 0) ChangeImpulsions();
    // The samples' loop made for the shapes the frame needs (they hold over
    // a frame): no test of a shape that is not there in the loop.
    const bool bSynchroLue = mSorties.Sortie(kSortieSynchro).iUtilisee != 0;
    const unsigned f = (iBesoinScie ? kBoucleScie : 0u) | (iBesoinCarre ? kBoucleCarre : 0u) |
                       (iBesoinTri ? kBoucleTri : 0u) | (iBesoinSinus ? kBoucleSinus : 0u) |
                       (bSynchroLue ? kBoucleSynchroLue : 0u);
    // A sync output that got its user since: the ring as the writes noted
    // while it had none would have left it, before this frame writes. The
    // notes are written before a frame without edges too: the frames a note
    // waits for to be covered must lie side by side in the ring.
    if (uFinRampes != uPremiereRampe && (bSynchroLue || !iBesoinFronts))
        RejoueRampesSynchro(uFinRampes - uPremiereRampe);
    (this->*kBoucles[f])();
}

template <unsigned kFormes>
void COscillateur::BoucleTrame() {
    const int N = mCadence.N;
    // The state the samples step, in locals for the frame: the rings and the
    // history are float and integer arrays, and members would be read again
    // after each of their writes. The rare steps (parameter evaluation,
    // sync reading, an edge) work on the members: the locals are stored
    // before them and read again after.
    constexpr bool bScie = (kFormes & kBoucleScie) != 0, bCarre = (kFormes & kBoucleCarre) != 0;
    constexpr bool bTri = (kFormes & kBoucleTri) != 0, bSinus = (kFormes & kBoucleSinus) != 0;
    constexpr bool bFronts = bScie || bCarre || bTri;
    // The sync ring written sample by sample, or its writes noted as ramps.
    constexpr bool bEcritSynchro = (kFormes & kBoucleSynchroLue) != 0;
    constexpr bool bRampes = bFronts && !bEcritSynchro;
    const int iMasq = iMasque, iR = R, iD = D;
    float* const aScie = tScie;
    float* const aCarre = tCarre;
    float* const aEntreeTri = tEntreeTri;
    float* const aTriangle = tTriangle;
    float* const aSinus = tSinus;
    int* const aSynchro = tSynchro;
    stHisto* const aHisto = tHisto;
    double phase, decrement, seuil = 0.0;
    std::int64_t temps;
    int pos, attente, machine, evenement;
    bool synchroDemarree, bSuiviSynchro;
    float niveauCarre, niveauEntreeTri;
    // The period and width in force, as the history's key.
    std::uint64_t cleHisto = 0;
    std::int64_t haut;
    bool bSynchro;
    // Triangle: its silent start, and the integrator's reader. Sine: its place.
    int demarrageTri;
    float posSinus, incrementSinus;
    // The history's place and the write position move together (an edge
    // steps both back): the history's place is the write position's plus a
    // distance that holds over the frame.
    const int decalageHisto = (iIndexHisto - iPosEcriture) & iMasq;
    // Triangle: the steps left that must look at the history's key, and the
    // history's sync flags not yet read (none: no flag to look for). Each
    // frame's first step looks, as its key starts unknown.
    // (Sync flags are added only where edges are made.)
    int verifCle = 0, flagsHisto = 0;
    if constexpr (bTri) {
        verifCle = std::max(iVerifCleTri, 1);
        cleHisto = CleHisto(fPeriodeEnCours, fWidthEnCours);
    }
    if constexpr (bFronts) flagsHisto = iFlagsHisto;
    const auto reprend = [&]() __attribute__((always_inline)) {
        phase = dPhase;
        decrement = dDecrement;
        temps = iTemps;
        pos = iPosEcriture;
        attente = iAttente;
        machine = iMachine;
        evenement = iPosEvenement;
        niveauCarre = fNiveauCarre;
        niveauEntreeTri = fNiveauEntreeTri;
        // A period or width that changes reaches the triangle through the
        // history 2D samples later (or sooner, where an edge steps back):
        // it compares the history's key until it has read that far.
        if constexpr (bTri) {
            const std::uint64_t cle = CleHisto(fPeriodeEnCours, fWidthEnCours);
            if (cle != cleHisto) verifCle = kFenetreCleTri * iD + 2;
            cleHisto = cle;
        }
        haut = iHaut;
        synchroDemarree = iSynchroDemarree != 0;
        bSynchro = bFronts && iModeSynchro > 0;
        bSuiviSynchro = bSynchro || synchroDemarree;
        // A first frame's geometry draws the random start (the parameter
        // evaluation, or an edge that takes a waiting frequency).
        demarrageTri = iDemarrageTri;
        posSinus = fPosSinus;
        incrementSinus = fIncrementSinus;
        // The threshold of the state in force (it changes only with the
        // state, at an edge or a new geometry).
        if (iEtat == 0)
            seuil = dSeuilBas;
        else if (iImpulsions > 0)
            seuil = dSeuilSousFront - iSousFront * dPasSousFront;
        else
            seuil = dSeuilHaut;
    };
    const auto range = [&]() __attribute__((always_inline)) {
        dPhase = phase;
        iTemps = temps;
        iPosEcriture = pos;
        iPosEcriturePrec = (pos - 1) & iMasq;
        iIndexHisto = (pos + decalageHisto) & iMasq;
        iAttente = attente;
        iMachine = machine;
        iPosEvenement = evenement;
        iDemarrageTri = demarrageTri;
        fPosSinus = posSinus;
    };
    reprend();

    // Triangle: the integrator, its reader and the gain of the period and
    // width it reads (kept until they change: the same inputs give the same
    // gain, bit for bit).
    int lectureTri = (pos - 2 * iD) & iMasq;
    double integrateur = dIntegrateur, gain = dGain, gainPrec = dGainPrec;
    const double fe = mCadence.fFreqEch;
    // (A key no period and width have: two NaNs with every bit set, which
    // no arithmetic makes.)
    static_assert(offsetof(stHisto, fPeriode) == 0 && offsetof(stHisto, fWidth) == sizeof(float));
    std::uint64_t gCle = ~std::uint64_t{0};
    double gMemo = 0.0, gainMemo = 1.0;
    // Sine.
    const double* const pTable = pSinus;
    const int iNbSinus = iNbEntreesSinus;

    // The sync ring's ramps of this frame: sample i is written at the
    // place posTrame + i (an edge steps both back), once with each ramp
    // that reaches it; the first ramp starts with the frame's first
    // parameter evaluation.
    const unsigned baseRampes = uFinRampes;
    const int posTrame = pos;

    bool bEvaluer = true;
    for (int i = 0; i < N;) {
        if constexpr (!bFronts) {
            // No edge to insert and no history read: once the parameters
            // hold, the rest of the frame in one run.
            if (!bEvaluer && evenement == -1) {
                const int n = N - i;
                for (int k = 0; k < n; ++k) {
                    if constexpr (bSinus) aSinus[pos] = Sinus(pTable, iNbSinus, incrementSinus, posSinus);
                    pos = (pos + 1) & iMasq;
                }
                if (synchroDemarree) iPosLectureSynchro = (iPosLectureSynchro + n) & iMasq;
                break;
            }
        }
        if (bEvaluer) {
            range();
            bEvaluer = TraitementParametre();
            reprend();
            // (A start may set the time; this sample's step is still to come.)
            if constexpr (bRampes) RampeSynchro(baseRampes, posTrame, i, temps + iR);
        }
        if constexpr (bFronts) {
            temps += iR;
            phase -= decrement;
            // An edge (a sync reset or the own edge D samples after its
            // crossing) is inserted and the samples since are generated again.
            const auto insere = [&](const stEvenement& ev) {
                InsertionEtRetour(ev);
                reprend();
                i -= iD + 1;
                if constexpr (bRampes) RampeSynchro(baseRampes, posTrame, i, temps);
            };
            bool bEvenement = false;
            if (bSynchro) {
                stEvenement ev;
                range();
                bEvenement = LectureSynchro(ev);
                if (bEvenement)
                    insere(ev);
                else
                    reprend();
            }
            if (!bEvenement && seuil >= phase && machine != 2) {
                machine = 1;
                if (++attente > iD) {
                    attente = 0;
                    range();
                    stEvenement ev;
                    EvenementPropre(ev);
                    insere(ev);
                }
            }
            // The naive values, which the inserted steps make band-limited.
            if constexpr (bScie) aScie[pos] += static_cast<float>(phase);
            if constexpr (bCarre) aCarre[pos] += niveauCarre;
            if constexpr (bTri) aEntreeTri[pos] += niveauEntreeTri;
            if constexpr (bEcritSynchro) aSynchro[pos] = SatureEvenement(temps);
        }
        if (evenement == -1 || evenement == pos) {
            if constexpr (bTri) {
                if (demarrageTri >= 2) {
                    aTriangle[pos] = 0.0f;
                    --demarrageTri;
                } else {
                    const int h = (pos + decalageHisto - 2 * iD) & iMasq;
                    if (demarrageTri != 0) {
                        // Start the integrator where the waveform's position puts it.
                        demarrageTri = 0;
                        const double w = aHisto[h].fWidth, T = aHisto[h].fPeriode;
                        const double a = static_cast<double>(aHisto[h].iTemps);
                        const double b = static_cast<double>(aHisto[h].iHaut);
                        const double g = T * (w * 0.5 * (1.0 - w) * fe);
                        gain = gainPrec = (g == 0.0) ? 1.0 : 1.0 / g;
                        if (a > b)
                            integrateur = 0.5 / gain - 0.5 * w * (a - b) / iR;
                        else
                            integrateur = -0.5 / gain + 0.5 * (1.0 - w) * a / iR;
                    }
                    const double x = aEntreeTri[lectureTri];
                    int s = 0;
                    if (flagsHisto != 0) {
                        s = aHisto[h].iSynchro;
                        if (s != 0) {
                            aHisto[h].iSynchro = 0;
                            --flagsHisto;
                        }
                    }
                    // Integral of the zero-mean pulse over the high part: the
                    // triangle then rises by 1 over the high part and falls by
                    // 1 over the low part. Its inputs' bits as the key.
                    if (verifCle > 0) {
                        --verifCle;
                        std::uint64_t cle;
                        std::memcpy(&cle, &aHisto[h], sizeof cle);
                        if (cle != gCle) {
                            gCle = cle;
                            const double T = aHisto[h].fPeriode, w = aHisto[h].fWidth;
                            gMemo = w * 0.5 * (1.0 - w) * fe * T;
                            gainMemo = (gMemo == 0.0) ? 1.0 : 1.0 / gMemo;
                        }
                    }
                    const double g = gMemo;
                    gain = gainMemo;
                    if (s != 0 && g != 0.0) {
                        const double y0 = integrateur * gainPrec;
                        gain = (0.5 - y0) / g;
                        if (gain != 0.0) integrateur = y0 / gain;
                        gainPrec = gain;
                    }
                    if (gain != 0.0) integrateur = integrateur * gainPrec / gain + x;
                    const float y = static_cast<float>(integrateur * gain);
                    // The limit keeps the integrator from drifting away.
                    if (y > kLimiteTriangleFloat) integrateur = kLimiteTriangle / gain;
                    if (y < -kLimiteTriangleFloat) integrateur = -kLimiteTriangle / gain;
                    gainPrec = gain;
                    aTriangle[pos] = y;
                }
                lectureTri = (lectureTri + 1) & iMasq;
            }
            if constexpr (bSinus) aSinus[pos] = Sinus(pTable, iNbSinus, incrementSinus, posSinus);
        }
        // Bookkeeping. The history is read by the triangle only (2D samples
        // late): written while a triangle is needed. A sync flag is added
        // whatever the shapes: the triangle clears the flags it reads, and a
        // flag left from before must meet a triangle that starts again.
        // (Only the triangle and the sine wait for the edge's place; the
        // place is always reached before the frame ends.)
        if constexpr (bTri || bSinus)
            if (evenement == pos) evenement = -1;
        const int histo = (pos + decalageHisto) & iMasq;
        pos = (pos + 1) & iMasq;
        if (bSuiviSynchro) {
            if (bSynchro && iFlagSynchroEch != 0) {
                if (aHisto[histo].iSynchro == 0) ++flagsHisto;
                aHisto[histo].iSynchro += iFlagSynchroEch;
                iFlagSynchroEch = 0;
            }
            if (synchroDemarree) iPosLectureSynchro = (iPosLectureSynchro + 1) & iMasq;
        }
        if constexpr (bTri) {
            std::memcpy(&aHisto[histo], &cleHisto, sizeof cleHisto);
            aHisto[histo].iTemps = temps;
            aHisto[histo].iHaut = haut;
        }
        ++i;
    }
    if constexpr (bRampes) FinTrameRampesSynchro(baseRampes);
    evenement = -1;
    range();
    iPosLectureTri = lectureTri;
    if constexpr (bTri) iVerifCleTri = verifCle;
    if constexpr (bFronts) iFlagsHisto = flagsHisto;
    dIntegrateur = integrateur;
    dGain = gain;
    dGainPrec = gainPrec;
    fPosSinus = posSinus;
}

template <std::size_t... k>
constexpr std::array<void (COscillateur::*)(), sizeof...(k)> COscillateur::TableBoucles(std::index_sequence<k...>) {
    return {&COscillateur::BoucleTrame<BoucleCanonique(k)>...};
}

const std::array<void (COscillateur::*)(), COscillateur::kNbBoucles> COscillateur::kBoucles =
    COscillateur::TableBoucles(std::make_index_sequence<COscillateur::kNbBoucles>());

void COscillateur::RampeSynchro(unsigned uBase, int iPosTrame, int i, std::int64_t t) {
    // The frame's ramps from sample i on are written again: they go (the
    // ones written into the ring already are written over by the later).
    const auto nbTrame = [&] { return std::min(uFinRampes - uBase, uFinRampes - uPremiereRampe); };
    while (nbTrame() > 0 && Rampe(uFinRampes - 1).iDebut >= i) --uFinRampes;
    if (nbTrame() > 0) {
        const stRampeSynchro& m = Rampe(uFinRampes - 1);
        if (t == m.iTemps + static_cast<std::int64_t>(i - m.iDebut) * R) return;  // the same ramp goes on
    }
    if (uFinRampes - uPremiereRampe == kNbRampesSynchro) RejoueRampesSynchro(1);
    Rampe(uFinRampes++) = stRampeSynchro{i, (iPosTrame + i) & iMasque, -1, R, uTrameSynchro, t};
}

void COscillateur::FinTrameRampesSynchro(unsigned uBase) {
    // Each ramp of the frame reaches the next one's start, the last one the frame's end.
    const unsigned uDebut = uFinRampes - std::min(uFinRampes - uBase, uFinRampes - uPremiereRampe);
    for (unsigned k = uDebut; k != uFinRampes; ++k)
        Rampe(k).n = (k + 1 != uFinRampes ? Rampe(k + 1).iDebut : mCadence.N) - Rampe(k).iDebut;
    // Ramps of frames that the frames since have covered the ring after go.
    ++uTrameSynchro;
    const unsigned uTramesAnneau = static_cast<unsigned>((iTailleAnneau + mCadence.N - 1) / mCadence.N);
    while (uFinRampes != uPremiereRampe && uTrameSynchro - Rampe(uPremiereRampe).uTrame > uTramesAnneau)
        ++uPremiereRampe;
}

void COscillateur::RejoueRampesSynchro(unsigned uNb) {
    for (; uNb > 0; --uNb, ++uPremiereRampe) {
        const stRampeSynchro& m = Rampe(uPremiereRampe);
        // (A ramp of the running frame reaches the next one's start.)
        const int n = m.n >= 0 ? m.n : Rampe(uPremiereRampe + 1).iDebut - m.iDebut;
        std::int64_t t = m.iTemps;
        for (int k = 0, p = m.iPos; k < n; ++k, p = (p + 1) & iMasque, t += m.iPas) tSynchro[p] = SatureEvenement(t);
    }
}

bool COscillateur::LectureSynchro(stEvenement& ev) {
    int iDistance = iPosEcritureSynchro - iPosLectureSynchro;
    if (iDistance < 0) iDistance += iTailleAnneau;
    if (iDistance > iAvance) iSynchroDemarree = 1;
    const int iPrec = (iPosLectureSynchro - 1) & iMasque;
    const std::int64_t iChute =
        static_cast<std::int64_t>(tEntreeSynchro[iPrec]) - tEntreeSynchro[iPosLectureSynchro];
    // The master's period in sub-sample units, from the period its record
    // carries: a value that is not finite counts as 0, and one beyond any
    // period the clamps allow (10 s) is held there before it becomes an integer.
    const double dPeriodeMaitre =
        pSourceSynchro != nullptr
            ? BorneSure(double(fHorloge) * FiniOuZero(pSourceSynchro->fEchelleA), 0.0,
                        double(fHorloge) / kFreqMin)
            : 0.0;
    // A master value counts once, unless an own edge waits and the samples are
    // generated again.
    if (iMachine != 1) tEntreeSynchro[iPrec] = kSansEvenement;
    if (iSynchroDemarree && iMachine == 0 &&
        iChute > static_cast<std::int64_t>((dPeriodeMaitre + 0.5) * 0.25)) {
        const bool bAccepte = (iModeSynchro == 2) ? (iTemps > 0.75 * double(iPeriode)) : true;
        if (bAccepte) {
            iMachine = 2;
            dPhaseSynchro = dPhase;
            iTempsSynchro = iTemps;
        }
        iFlagSynchroEch = 1;
    }
    if (iMachine == 2 && ++iAttente > D) {
        iAttente = 0;
        ev.bSynchro = true;
        ev.iSoustraction = iTemps - iTempsSynchro;
        ev.dSautScie = std::max(0.0, 0.5 - dPhaseSynchro);
        // The period starts again: the square goes high, also from a low slice
        // of a pulse train, whose slicing starts again too.
        ev.fSautCarre = kCarreHaut - fNiveauCarre;
        ev.fSautTri = (iEtat == 0) ? 0.5f : 0.0f;
        iEtat = 1;
        iSousFront = 0;
        ev.iBase = O;
        return true;
    }
    return false;
}

void COscillateur::EvenementPropre(stEvenement& ev) {
    if (iEtat == 0) {
        // Period start.
        iEtat = 1;
        ev.iBase = O;
        ev.iSoustraction = iPeriode;
        iSousFront = 0;
        ev.dSautScie = 1.0;
        ev.fSautCarre = kCarreHaut - fNiveauCarre;  // +1 from the low level
        ev.fSautTri = 0.5f;
    } else if (iImpulsions <= 0 || iSousFront >= 2 * iImpulsions) {
        // End of the high part. The square steps to the low level from
        // wherever it stands: -1 from a high slice, 0 from a low slice that a
        // new count made the last one, so the level never keeps an offset.
        iEtat = 0;
        ev.dSautScie = dSautScieDescente;
        ev.iBase = O - iHaut;
        ev.fSautCarre = kCarreBas - fNiveauCarre;
        ev.fSautTri = -0.5f;
        ev.iSoustraction = 0;
    } else {
        // An inner edge of the pulse train. The time formula of the high state
        // counts one part too many here (H at a width up to 0.5, P - H above);
        // it is taken off so that t stays the time since the period start,
        // which the base of a sub-edge expects.
        ev.iBase = O - (iSousFront + 1) * (iHaut / (2 * iImpulsions + 1));
        // Even sub-edges end a high slice, odd ones a low slice.
        ev.fSautCarre = ((iSousFront % 2 == 0) ? kCarreBas : kCarreHaut) - fNiveauCarre;
        ev.dSautScie = 0.0;
        ev.fSautTri = 0.0f;
        ev.iSoustraction = (fWidthEnCours > 0.5f) ? iPeriode - iHaut : iHaut;
        ev.bSousFront = true;
        ++iSousFront;
    }
}

void COscillateur::InsertionEtRetour(const stEvenement& ev) {
    iPosEvenement = iPosEcriture;
    // Time of this sample from the phase, with the state after the event.
    const double d = 0.5 - dPhase;
    const double P = static_cast<double>(iPeriode), H = static_cast<double>(iHaut);
    const bool bLarge = fWidthEnCours > 0.5f;
    double dT;
    if (iEtat == 1)
        dT = bLarge ? P + d * H - H + 0.5 : d * (P - H) + H + 0.5;
    else
        dT = bLarge ? d * H + 0.5 : d * (P - H) + 0.5;
    iTemps = ev.bSynchro ? ev.iSoustraction : static_cast<std::int64_t>(dT) - ev.iSoustraction;

    // Table entry at the write position: the step offset falls on the edge.
    const std::int64_t p = iTemps + ev.iBase;
    const std::int64_t iNb = pJeu->iNbEntrees;
    const double s = ev.dSautScie;
    const float q = ev.fSautCarre, u = ev.fSautTri;

    // Backward part: the samples before the write position, entries p - R,
    // p - 2R, ... down to entry 1. Forward part: from the write position on,
    // entries p, p + R, ... up to the table's end: the step less its height
    // (the naive values after the edge carry the height). Each ring's runs in
    // loops of their own: a ring's value gets one term per edge, so the order
    // in which the values get theirs is free.
    const std::int64_t jArriere = (p - R < iNb) ? p - R : iNb - 1;
    const std::int64_t jAvant = p < 0 ? 0 : p;
    const int iPos = iPosEcriture, iMasq = iMasque, iR = R, K = pJeu->iNbParPhase;
    // The entries of each part, by phase: first entry's place and count.
    int iArriere = 0, nArriere = 0, iAvant = 0, nAvant = 0;
    if (jArriere > 0) {
        const int f = static_cast<int>(jArriere % iR), k0 = static_cast<int>(jArriere / iR);
        const int kMin = f == 0 ? 1 : 0;
        nArriere = k0 - kMin + 1;
        iArriere = f * K + kMin;
    }
    if (jAvant < iNb) {
        const int f = static_cast<int>(jAvant % iR), k0 = static_cast<int>(jAvant / iR);
        nAvant = static_cast<int>((iNb - f + iR - 1) / iR) - k0;
        iAvant = f * K + k0;
    }
    // Entries t[0..n) into ring places debut.. (the last backward entry goes
    // into the sample just before the write position).
    const auto ajoute = [&](float* a, int debut, const float* t, int n, auto terme) {
        debut &= iMasq;
        const int n1 = std::min(n, iTailleAnneau - debut);
        for (int i = 0; i < n1; ++i) a[debut + i] += terme(t[i]);
        for (int i = n1; i < n; ++i) a[i - n1] += terme(t[i]);
    };
    const auto insere = [&](float* a, const float* t, auto terme, auto termeAvant) {
        ajoute(a, iPos - nArriere, t + iArriere, nArriere, terme);
        ajoute(a, iPos, t + iAvant, nAvant, termeAvant);
    };
    if (iBesoinScie)
        insere(
            tScie, pJeu->pPolyScie, [&](float t) { return static_cast<float>(s * t); },
            [&](float t) { return static_cast<float>(s * t - s); });
    if (iBesoinCarre)
        insere(
            tCarre, pJeu->pPolyImpulsion, [&](float t) { return q * t; }, [&](float t) { return q * t - q; });
    if (iBesoinTri)
        insere(
            tEntreeTri, pJeu->pPolyImpulsion, [&](float t) { return u * t; }, [&](float t) { return u * t - u; });
    dPhase += s;
    fNiveauCarre += q;
    fNiveauEntreeTri += u;
    iMachine = 0;

    // Step back over the samples since the crossing; they are generated again
    // with the new state (their naive values come off here and on again then).
    // The square and triangle input levels hold over those samples: each
    // ring in a loop of its own. (The sync ring's places are all written
    // again too, before the frame ends and anything reads them.)
    {
        // The phase steps back one rounded sample at a time (the saw takes
        // each of them); the time and the place in one step.
        double phase = dPhase;
        const double decrement = dDecrement;
        const int pos = (iPosEcriture - (D + 1)) & iMasq;
        if (iBesoinScie) {
            int p = iPosEcriture;
            for (int n = 0; n < D + 1; ++n) {
                phase = static_cast<float>(phase + decrement);
                p = (p - 1) & iMasq;
                tScie[p] -= static_cast<float>(phase);
            }
        } else {
#pragma GCC unroll 4
            for (int n = 0; n < D + 1; ++n) phase = static_cast<float>(phase + decrement);
        }
        // A level off the D + 1 places before the write position, in at most
        // two runs that do not wrap (each place gets one term).
        const auto retire = [&](float* a, float v) {
            const int n1 = std::min(D + 1, iTailleAnneau - pos);
            for (int i = 0; i < n1; ++i) a[pos + i] -= v;
            for (int i = n1; i < D + 1; ++i) a[i - n1] -= v;
        };
        if (iBesoinCarre) retire(tCarre, fNiveauCarre);
        if (iBesoinTri) retire(tEntreeTri, fNiveauEntreeTri);
        dPhase = phase;
        iTemps -= static_cast<std::int64_t>(D + 1) * iR;
        iPosEcriture = pos;
        iPosEcriturePrec = (pos - 1) & iMasq;
        iIndexHisto = (iIndexHisto - (D + 1)) & iMasq;
        if (iSynchroDemarree) iPosLectureSynchro = (iPosLectureSynchro - (D + 1)) & iMasq;
    }

    // A period start or sync reset takes what the parameter evaluation left
    // waiting. An inner edge of a pulse train takes a new frequency only: a
    // width taken there would move the end of the high part, perhaps behind
    // the phase, and the triangle input's level without a step; it waits for
    // the next period.
    if (iEtat == 1) {
        if (iWidthAttente && !ev.bSousFront) {
            iWidthAttente = 0;
            iFreqAttente = 0;
            fWidthEnCours = fWidthAttente;
            Applique(fNouvelleFreq);
            fNiveauEntreeTri = (1.0f - fWidthEnCours) * 0.5f;
            CalculParametres();
        }
        if (iFreqAttente) {
            iFreqAttente = 0;
            Applique(fNouvelleFreq);
            CalculParametres();
            // The new decrement moves the sub-edge thresholds a little: the
            // next one must still lie ahead (see TrancheSuivante).
            if (ev.bSousFront) iSousFront = std::max(iSousFront, TrancheSuivante());
        }
    }
    // A pulse count that waited for this edge.
    if (iImpulsions != iImpulsionsTrame) ChangeImpulsions();
}

void COscillateur::Applique(float fFrequence) {
    fFreqEnCours = fFrequence;
    fPeriodeEnCours = 1.0f / fFrequence;
}

