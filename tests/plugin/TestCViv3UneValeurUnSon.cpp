// One state, one sound: a value the host sets with setParameter while
// processing is suspended (as a host sets its automation before it plays),
// and the same value in the state getChunk hands back, loaded by setChunk
// into a fresh instance, reach the engine alike. Both instances then play a
// test note at the same level and hand back the same state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "presets/ParamProgramme.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"

namespace {

constexpr int kBloc = 256;
// The note's first 0.23 s: a glide of the levels (50 ms) from where they
// stood before the value was set is heard there.
constexpr int kBlocsNote = 40;

std::vector<unsigned char> Etat(CViv3& p) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(o, o + n);
}

// Resumed, a note struck at the first sample: the RMS of both channels over
// the note, then the state's bytes, one float each.
std::vector<float> NoteEtEtat(CViv3& p) {
    p.resume();
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    double dSomme = 0.0;
    for (int b = 0; b < kBlocsNote; ++b) {
        if (b == 0) EnvoieMidi(p, {Midi(0, 0x90, 57, 100)});
        p.processReplacing(nullptr, s, kBloc);
        for (int i = 0; i < kBloc; ++i) dSomme += double(g[i]) * g[i] + double(d[i]) * d[i];
    }
    std::vector<float> r{static_cast<float>(std::sqrt(dSomme / (2.0 * kBloc * kBlocsNote)))};
    for (unsigned char c : Etat(p)) r.push_back(static_cast<float>(c));
    return r;
}

std::vector<unsigned char> Octets(const std::vector<float>& v, std::size_t iDebut) {
    std::vector<unsigned char> o;
    for (std::size_t i = iDebut; i < v.size(); ++i) o.push_back(static_cast<unsigned char>(v[i]));
    return o;
}

// The fields of program A (the current one) that a load takes not from the
// state, by the stored format's rules: the pitch bend is centred, and the
// sequencer's last values A..F keep their reset value (the values
// themselves are restored, in the sequencer rows). Copied from the set
// state into the loaded one, for the parameters that write them.
void ReprendChampsNonCharges(int iIndex, const std::vector<unsigned char>& etat, std::vector<unsigned char>& charge) {
    constexpr std::size_t kProgrammeA = offsetof(ZoneChunk_3_0, mProgrammeA);
    std::size_t o = 0;
    if (iIndex == PITCH_BEND)
        o = kProgrammeA + offsetof(ParamProgramme_3_0, mParametres.fPitchBend);
    else if (iIndex >= SEQ_VALUE_A && iIndex <= SEQ_VALUE_F)
        o = kProgrammeA + offsetof(ParamProgramme_3_0, mParametres.fDernieresValeurs) + 4 * static_cast<std::size_t>(iIndex - SEQ_VALUE_A);
    else
        return;
    std::copy_n(etat.begin() + static_cast<std::ptrdiff_t>(o), 4, charge.begin() + static_cast<std::ptrdiff_t>(o));
}

// The first byte where two states differ (their size when none does).
std::size_t PremierEcart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

// Every host parameter at 0, 0.12, 0.3, 0.5 and 1 over the known patch
// (oscillator 1's sine through the amplifier): set on one instance, its
// state loaded into another, both forked from one instance built and never
// resumed. The same RMS within 1 %, the same state before and after the
// note. A reduced build (support/CasReduits.h) runs one value per parameter,
// each value in turn.
TEST(Viv3UneValeurUnSon, SetParameterEtSetChunkJouentPareil) {
    CInstanceEssai p = InstanceAForker();
    p->TicMinuterie();
    constexpr float tValeurs[] = {0.0f, 0.12f, 0.3f, 0.5f, 1.0f};
    constexpr int kNbValeurs = static_cast<int>(std::size(tValeurs));
    for (int i = 0; i < kNbParametresHote; ++i)
        for (int k = 0; k < kNbValeurs; ++k) {
            if (!cas_reduits::Garde(i * kNbValeurs + k, kNbValeurs + 1)) continue;
            const float v = tValeurs[k];
            // The set value's state, then its note and state after it.
            const std::vector<float> a = DansUnProcessus([&] {
                p->setParameter(i, v);
                std::vector<float> r;
                for (unsigned char c : Etat(*p)) r.push_back(static_cast<float>(c));
                const std::vector<float> n = NoteEtEtat(*p);
                r.insert(r.end(), n.begin(), n.end());
                return r;
            });
            ASSERT_EQ(a.size(), 2 * sizeof(ZoneChunk_3_0) + 1) << i << " at " << v;
            std::vector<unsigned char> etat = Octets(a, 0);
            etat.resize(sizeof(ZoneChunk_3_0));
            const std::vector<unsigned char> etatApres = Octets(a, sizeof(ZoneChunk_3_0) + 1);
            const double dRms = a[sizeof(ZoneChunk_3_0)];
            // That state loaded: its state, then the note and the state after it.
            const std::vector<float> b = DansUnProcessus([&] {
                std::vector<unsigned char> c = etat;
                p->setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
                std::vector<float> r;
                for (unsigned char o : Etat(*p)) r.push_back(static_cast<float>(o));
                const std::vector<float> n = NoteEtEtat(*p);
                r.insert(r.end(), n.begin(), n.end());
                return r;
            });
            ASSERT_EQ(b.size(), a.size()) << i << " at " << v;
            std::vector<unsigned char> etatCharge = Octets(b, 0);
            etatCharge.resize(sizeof(ZoneChunk_3_0));
            std::vector<unsigned char> etatChargeApres = Octets(b, sizeof(ZoneChunk_3_0) + 1);
            const double dRmsCharge = b[sizeof(ZoneChunk_3_0)];
            ReprendChampsNonCharges(i, etat, etatCharge);
            ReprendChampsNonCharges(i, etatApres, etatChargeApres);
            EXPECT_NEAR(dRmsCharge, dRms, 0.01 * std::max(dRms, 1e-6)) << "parameter " << i << " at " << v;
            EXPECT_EQ(PremierEcart(etatCharge, etat), etat.size()) << "parameter " << i << " at " << v;
            EXPECT_EQ(PremierEcart(etatChargeApres, etatApres), etat.size()) << "parameter " << i << " at " << v;
        }
}
