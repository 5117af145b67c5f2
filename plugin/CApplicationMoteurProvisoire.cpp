/*
 * Turns one changed program parameter, named by its index, into the engine calls for that
 * parameter's group. Every member of the group is read back from the program, so the engine
 * receives the group's current values together. Envelope indices are matched first against a table
 * of three groups, and each match resends the whole envelope in trapezoid or ADSR form. Other
 * indices go through a switch in which several indices can share one call. Values are read through
 * CTableParametres addresses and scaled by CConversionsParametres before they reach CAlgoViv3;
 * indices the switch does not list send nothing.
 */
#include "plugin/CApplicationMoteurProvisoire.h"

#include "plugin/CTableParametres.h"

namespace {

using C = CConversionsParametres;

// An index with no address reads as 0, so any index can be passed.
float V(ParamProgramme_3_0& p, int i) {
    const float* f = CTableParametres::AdresseValeur(p, i);
    return f != nullptr ? *f : 0.0f;
}

// Envelope n's group: its four times and its form switch.
struct stEnveloppe {
    int t1, t2, t3, t4, iForme;
};
// Envelope 0 uses times 17–20 with form switch 111, envelope 1 uses 23–26 with 112, and envelope 2
// uses 28–31 with 113.
constexpr stEnveloppe kEnveloppes[3] = {{17, 18, 19, 20, 111}, {23, 24, 25, 26, 112}, {28, 29, 30, 31, 113}};

void Enveloppe(int n, ParamProgramme_3_0& p, CAlgoViv3& m) {
    const stEnveloppe& e = kEnveloppes[n];
    const float f = V(p, e.iForme);
    // Envelope 1 is a trapezoid in its lowest third, envelopes 2 and 3 below 0.5.
    const bool bTrapeze = n == 0 ? static_cast<double>(f) < 1.0 / 3.0 : f < 0.5f;
    // In trapezoid form the third value is scaled on the release curve as the decay, and sustain
    // and release are zero. A fourth value of exactly 1.0 gives 0 as the type's last argument; any
    // other value gives 1.
    if (bTrapeze) {
        m.SetEnveloppeType(n, 1, 1, V(p, e.t4) == 1.0f ? 0 : 1);
        m.SetEnveloppeAttaque(n, C::ParamVersTempsAttack(V(p, e.t1)));
        m.SetEnveloppeOn(n, C::ParamVersTempsOn(V(p, e.t2)));
        m.SetEnveloppeDecay(n, C::ParamVersTempsRelease(V(p, e.t3)));
        m.SetEnveloppeSustain(n, 0.0f);
        m.SetEnveloppeRelease(n, 0.0f);
        m.SetEnveloppeOff(n, C::ParamVersTempsOff(V(p, e.t4)));
    } else {
        // In ADSR form there is no on or off time. The second value is scaled on the attack curve
        // as the decay, and the third is taken unscaled as the sustain level.
        m.SetEnveloppeType(n, 1, 0, 0);
        m.SetEnveloppeAttaque(n, C::ParamVersTempsAttack(V(p, e.t1)));
        m.SetEnveloppeOn(n, 0.0f);
        m.SetEnveloppeDecay(n, C::ParamVersTempsAttack(V(p, e.t2)));
        m.SetEnveloppeSustain(n, V(p, e.t3));
        m.SetEnveloppeRelease(n, C::ParamVersTempsRelease(V(p, e.t4)));
        m.SetEnveloppeOff(n, 0.0f);
    }
}

// Returns the envelope holding index i, or -1: 24 gives 1, 112 gives 1, and 21 gives -1.
int EnveloppeDe(int i) {
    for (int n = 0; n < 3; ++n) {
        const stEnveloppe& e = kEnveloppes[n];
        if (i == e.t1 || i == e.t2 || i == e.t3 || i == e.t4 || i == e.iForme) return n;
    }
    return -1;
}

}  // namespace

void CApplicationMoteurProvisoire::Applique(int i, ParamProgramme_3_0& p, CAlgoViv3& m,
                                            const CConversionsParametres& conv) {
    // Receives the text ParamVersTuneOsc writes; only the returned value is used here.
    char sTexte[64];
    // A change to any member resends the whole envelope, because the form switch changes how each
    // time value is converted.
    const int n = EnveloppeDe(i);
    if (n >= 0) {
        Enveloppe(n, p, m);
        return;
    }
    switch (i) {
        case 0: case 4: case 8: {
            // Indices 0, 4 and 8 give oscillators 0, 1 and 2.
            const int osc = i / 4;
            float* f = CTableParametres::AdresseValeur(p, i);
            // The flag is 1 when that oscillator's range value (index 108 + osc) is below 1/6.
            const int iBasse = V(p, 108 + osc) < 1.0f / 6.0f ? 1 : 0;
            m.SetOscillateurCoarseTune(osc, conv.ParamVersTuneOsc(osc == 2 ? 1 : 0, f, sTexte, sizeof sTexte, 1,
                                                                   iBasse, 1));
            break;
        }
        case 108: case 109: case 110:
            // Index 110, the third oscillator, is converted with first argument 1; the others use
            // 0.
            m.SetOscillateurRange(i - 108, C::ParamVersRangeOsc(i == 110 ? 1 : 0, V(p, i)));
            break;
        case 1: m.SetOscillateurWidth(0, C::ParamVersWidth(V(p, 1), 0)); break;
        case 5: m.SetOscillateurWidth(1, C::ParamVersWidth(V(p, 5), 1)); break;
        case 9: m.SetOscillateurWidth(2, C::ParamVersWidth(V(p, 9), 1)); break;
        case 2: m.SetOscillateurLevel(0, C::ParamVersNiv10(V(p, 2)), 1); break;
        case 3: m.SetOscillateurLevel(0, C::ParamVersNiv133(V(p, 3)), 3); break;
        case 6: m.SetOscillateurLevel(1, C::ParamVersNiv133(V(p, 6)), 2); break;
        case 7: m.SetOscillateurLevel(1, C::ParamVersNiv133(V(p, 7)), 4); break;
        case 10: m.SetOscillateurLevel(2, C::ParamVersNiv133(V(p, 10)), 2); break;
        case 11: m.SetOscillateurLevel(2, C::ParamVersNiv10(V(p, 11)), 4); break;
        case 12: m.SetCouleurNoise(V(p, 12), C::ParamVersGainFiltreStatique(V(p, 12))); break;
        case 13: m.SetLevelNoise(C::ParamVersNiv10(V(p, 13))); break;
        case 14: case 15: case 16: case 119: {
            const double t = V(p, 119);
            // The type is chosen by thirds of index 119: 0.2 gives 5, 0.5 gives 7 and 0.9 gives 8.
            // Any of the four indices resends all four, since the resonance conversion also reads
            // 119.
            const int iType = t < 1.0 / 3.0 ? 5 : (t < 2.0 / 3.0 ? 7 : 8);
            m.SetFiltreDynamique(iType, C::ParamVersFreqFiltreDynamique(V(p, 14)),
                                 C::ParamVersResFiltreDynamique(V(p, 15), V(p, 119)), 0.0f,
                                 C::ParamVersNiv10(V(p, 16)));
            break;
        }
        // Either index sends both the amplifier level and envelope 0's level.
        case 21: case 22:
            m.SetVCALevel(0, C::ParamVersNiv10(V(p, 21)));
            m.SetEnveloppeLevel(0, C::ParamVersNiv10(V(p, 22)));
            break;
        case 27: m.SetEnveloppeLevel(1, C::ParamVersNiv10(V(p, 27))); break;
        case 32: m.SetEnveloppeLevel(2, C::ParamVersNiv10(V(p, 32))); break;
        // Any of these five indices resends the pan and all three gains.
        case 53: case 54: case 55: case 56: case 100:
            m.SetPanSynthese(V(p, 53), V(p, 54));
            m.SetGainOut(C::ParamVersNiv20(V(p, 100)), C::ParamVersNiv10(V(p, 55)), C::ParamVersNiv10(V(p, 56)));
            break;
        // Maps 0..1 onto -1..1: 0.5 gives 0 and 1 gives 1.
        case 64: m.SetPitchBend(2.0f * V(p, 64) - 1.0f, -1); break;
        case 65: m.SetMolette(V(p, 65), -1); break;
        case 66: m.SetDetune(V(p, 66)); break;
        case 101:
            m.SetGeneralTune(conv.ParamVersTuneOsc(1, CTableParametres::AdresseValeur(p, 101), sTexte, sizeof sTexte, 1,
                                                   0, 1));
            break;
        // Bypass is 1 when the value is below 0.5, and 0 otherwise.
        case 107: m.SetByPass(V(p, 107) < 0.5f ? 1 : 0); break;
        // The stored value is truncated to an integer menu entry.
        case 154: case 155: m.SetMenuSource(i - 154, static_cast<int>(V(p, i))); break;
        case 156: case 157: case 158: case 159: m.SetMenuDestination(i - 156, static_cast<int>(V(p, i))); break;
        case 160: case 161: case 162: case 163: case 164: {
            // Matrix numbers of the engine: 0 main, 1 supplementary, 2 trigger,
            // 3 sequencer supplementary, 4 sequencer trigger.
            stMatricesFormat2& z = p.mParametres.zMatrices.m2;
            // The engine reads rows × columns cells from each array.
            const struct {
                const float* pCellules;
                int iLignes, iColonnes;
            } t[5] = {{z.fSwitch, 16, 16}, {z.fSwitchSup, 15, 15}, {z.fSwitchTrigg, 3, 4},
                      {z.fSwitchSeqSup, 6, 11}, {z.fSwitchSeqTrigg, 6, 7}};
            const int k = i - 160;
            m.SetMatriceSwitch(k, t[k].pCellules, t[k].iLignes, t[k].iColonnes);
            break;
        }
        case 176: {
            const float v = V(p, 176);
            // Values from 0 to 17 truncate to 1–18 voices, so 3.7 gives 4; anything outside that
            // range, NaN included, gives 18.
            int iVoix = v >= 0.0f && v <= 17.0f ? static_cast<int>(v) + 1 : 18;
            m.SetNbrPolyphonie(iVoix);
            break;
        }
        default:
            break;
    }
}
