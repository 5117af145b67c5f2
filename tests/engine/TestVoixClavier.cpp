#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/CGestionClaviers.h"
#include "engine/CSem.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "tests/engine/TestCSemBanc.h"

using namespace banc_sem;

namespace {

// Keyboard source ids and their output numbers.
constexpr int kSrcPitchBend = 44;
constexpr int kSrcTrigger = 53;
constexpr int kSrcGate = 54;
constexpr int kSrcSuivi1 = 56;
// Pin-matrix connections: key = 124 x matrix code + source id.
constexpr int kBaseMatrice = 124;
// Semitones per unit of key pitch 1, from the keyboard's own scale: the
// value it publishes for note 72 stands for 12 semitones.
float DemiTonsParUnite(float fe) {
    CGestionClaviers c;
    c.Init(fe, N);
    c.AffectationSEM(0, 0);
    c.SetNbrPolyphonie(0, 1);
    c.TraitementNote(stNote{72, 1, 100, 0});
    c.LissageControles(0, 0);
    const float k = c.ValeurVoie(CGestionClaviers::kSortieSuivi1, 0);
    c.Fin();
    return 12.0f / k;
}
constexpr float kAmountPitchBend = 48.0f;

// One voice (not permanent, as voices 1 to 17) wired as the engine wires it:
// oscillator 1's sine into the filter, the filter into the amplifier, the
// amplifier under envelope 1; the keyboard's trigger to the envelope's start
// port, its gate to the gate port, its key pitch 1 and pitch bend to the
// oscillator's pitch. The keyboard allocates all 18 voices; the first note
// after Init goes to voice 1, the one the voice under test listens to.
struct stVoixAuClavier {
    static constexpr int kVoie = 1;
    stVoix b;
    CGestionClaviers mClavier;
    stEchangeAudio* pSortie = nullptr;

    explicit stVoixAuClavier(float fe) : b(fe, false) {
        mClavier.Init(fe, b.mVoix.GetNbrEchTraitement());
        for (int v = 0; v < CGestionClaviers::kNbVoies; ++v) mClavier.AffectationSEM(0, v);
        mClavier.ProgrammationClavier(0, 1, 127, -1);
        mClavier.TypeClavier(0, 0, 1);

        CSem& v = b.mVoix;
        v.DetuneVoie(0.0f);
        v.AdsrOrdre(0, 0, 1, 1, 0, 0);
        v.AdsrTempsAttaque(0, 5.0f);
        v.AdsrTempsRelease(0, 20.0f);
        v.OscillateurRange(0, 9);
        v.OscillateurCoarseTune(0, 1.0f);
        v.OscillateurLevel(0, 1.0f, 1);
        v.SetFiltreDynamique(0, 12000.0f, 0.0f, 0.0f, CFiltreDynamique::kTypeLadder, 1.0f, 0.0f, 0);
        Connecte(v, kSrcOsc1Sinus, kDstFiltreAudio, 1.0f);
        Connecte(v, kSrcFiltre, kDstAmpliSignal, 1.0f);
        auto clavier = [&](int iSource, int iSortie, int iDestination, int iBase, float fAmount) {
            stEchangeAudio* r = mClavier.GetStructureEchangeSortie(iSortie, 0, kVoie);
            ASSERT_NE(r, nullptr);
            v.InitStructureEchange(iDestination, iBase + iSource, r, 0, 0);
            v.InitAmountStructureEchange(iDestination, iSource, iBase, fAmount, 0, 0);
        };
        clavier(kSrcPitchBend, CClavier::kSortiePitchBend, kDstOsc1Pitch, 0, kAmountPitchBend);
        clavier(kSrcTrigger, CGestionClaviers::kSortieTrigger, kDstEnv1Depart, kBaseMatrice, 1.0f);
        clavier(kSrcGate, CGestionClaviers::kSortieGate, kDstEnv1Gate, kBaseMatrice, 1.0f);
        clavier(kSrcSuivi1, CGestionClaviers::kSortieSuivi1, kDstOsc1Pitch, kBaseMatrice, DemiTonsParUnite(fe));
        pSortie = v.RechercheStructureEchange(kSrcAmpli);
    }
    ~stVoixAuClavier() { mClavier.Fin(); }

    // One engine frame: the frame's note, the keyboard's smoothing and
    // outputs, the voice, then the end of the one-frame triggers.
    void Trame(const stNote* pNote = nullptr) {
        if (pNote != nullptr) mClavier.TraitementNote(*pNote);
        mClavier.LissageControles(0, 0);
        b.Trame();
        mClavier.ReInitTrigg();
    }
    void RenduDans(std::vector<float>& v, int iNbTrames) {
        v.clear();
        for (int i = 0; i < iNbTrames; ++i) {
            Trame();
            Ajoute(v, pSortie);
        }
    }
};

const int kNotes[] = {36, 48, 60, 69, 84};

TEST(VoixClavier, JoueLaHauteurDeLaNotePuisSeTait) {
    for (float fe : kFrequencesEch) {
        for (int note : kNotes) {
            stVoixAuClavier j(fe);
            std::vector<float> v;
            j.RenduDans(v, 20);
            EXPECT_EQ(mesures::Crete(v), 0.0) << "silent before the note";
            EXPECT_EQ(j.b.mVoix.Eveillee(), 0);

            const stNote on{note, 1, 100, 0};
            j.Trame(&on);
            ASSERT_EQ(j.mClavier.ValeurVoie(CGestionClaviers::kSortieGate, stVoixAuClavier::kVoie), 1.0f);
            EXPECT_EQ(j.b.mVoix.Eveillee(), 1) << "awake in the note's frame";
            j.RenduDans(v, 100);  // past the attack and the pitch smoothing
            j.RenduDans(v, static_cast<int>(fe / N));
            const double fAttendue = 261.62 * std::pow(2.0, (note - 60) / 12.0);
            const double f = mesures::FrequenceParPassagesZero(v, fe);
            EXPECT_NEAR(mesures::EcartCents(f, fAttendue), 0.0, 1.0)
                << "rate " << fe << " note " << note << " measured " << f;
            EXPECT_GT(mesures::Rms(v), 0.2) << "rate " << fe << " note " << note;

            const stNote off{note, 0, 0, 0};
            j.Trame(&off);
            // The release ends (its two-pole tail takes a few tenths of a
            // second); then the voice sleeps.
            const int iLimite = static_cast<int>(fe / N);
            int i = 0;
            for (; i < iLimite && j.b.mVoix.Eveillee() != 0; ++i) j.Trame();
            EXPECT_EQ(j.b.mVoix.Eveillee(), 0) << "rate " << fe << " note " << note;
            EXPECT_GT(i * N, static_cast<int>(0.02f * fe)) << "not before the release ran";
            j.RenduDans(v, static_cast<int>(0.2f * fe / N));
            EXPECT_EQ(mesures::Crete(v), 0.0) << "rate " << fe << " note " << note;
        }
    }
}

// The built-in pitch-bend link (amount 48 semitones per unit) bends the note;
// the keyboard smooths the bend, so the pitch is read once it has settled.
TEST(VoixClavier, PitchBendDecaleLaNote) {
    for (float fe : kFrequencesEch) {
        stVoixAuClavier j(fe);
        std::vector<float> v;
        const stNote on{60, 1, 100, 0};
        j.Trame(&on);
        j.mClavier.SetPitchBend(0.25f, 0);  // 0.25 x 48 = 12 semitones up
        j.RenduDans(v, static_cast<int>(fe / N));
        j.RenduDans(v, static_cast<int>(fe / N));
        const double f = mesures::FrequenceParPassagesZero(v, fe);
        EXPECT_NEAR(mesures::EcartCents(f, 523.24), 0.0, 1.0) << "rate " << fe << " measured " << f;
    }
}

// Notes, keyboard and voice together allocate nothing once initialised.
TEST(VoixClavier, AucuneAllocation) {
    stVoixAuClavier j(48000.0f);
    std::vector<float> v;
    v.reserve(2000 * N);
    CCompteurAllocations compteur;
    for (int note : kNotes) {
        const stNote on{note, 1, 100, 0};
        j.Trame(&on);
        j.RenduDans(v, 200);
        const stNote off{note, 0, 0, 0};
        j.Trame(&off);
        j.RenduDans(v, 200);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

}  // namespace
