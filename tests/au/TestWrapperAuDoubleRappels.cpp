// The wrapper against the VST test double: the host callback (automation
// and gestures, time information, the vendor string, size requests).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "BancAuDouble.h"

using namespace banc_au;

// ---- Host callback ----------------------------------------------------------------

TEST_F(AuDouble, RappelHotePendantLEntree) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    ASSERT_GE(d().NombreEntrees(), 1);
    double_vst::stEntree e{};
    ASSERT_EQ(d().LitEntree(d().NombreEntrees() - 1, &e), 1);
    EXPECT_EQ(e.iVersion, 7);
    EXPECT_EQ(e.iIdCourant, 0x41415348);
    EXPECT_EQ(e.bUtilisateurNul, 1);
    // Requests that need the unit answer 0 while its user field is null.
    EXPECT_EQ(e.iTempsPendantEntree, 0);
    EXPECT_EQ(e.iAutomatePendantEntree, 0);
}

namespace {

struct stEcoute {
    int iValeurs = 0, iDebuts = 0, iFins = 0;
    AudioUnitParameterID iDernier = 0;
    float fValeur = 0.0f;
};

void Ecoute(void* p, void*, const AudioUnitEvent* ev, UInt64, AudioUnitParameterValue v) {
    stEcoute& e = *static_cast<stEcoute*>(p);
    if (ev->mEventType == kAudioUnitEvent_ParameterValueChange) {
        ++e.iValeurs;
        e.fValeur = v;
    } else if (ev->mEventType == kAudioUnitEvent_BeginParameterChangeGesture) {
        ++e.iDebuts;
    } else {
        ++e.iFins;
    }
    e.iDernier = ev->mArgument.mParameter.mParameterID;
}

// Runs one host callback of the double on the next processing call.
double_vst::stRappel Rappel(CDouble& d, CUnite& u, std::int32_t opcode, std::int32_t index = 0,
                            std::int64_t valeur = 0, float option = 0.0f) {
    d.AjouteRappel(double_vst::kDeclencheurProcess, opcode, index, valeur, option);
    float g[8], dr[8];
    u.RendsDeuxTampons(g, dr, 8);
    double_vst::stRappel r{};
    d.LitRappel(d.NombreRappels() - 1, &r);
    d.Reinitialise();
    return r;
}

}  // namespace

TEST_F(AuDouble, AutomationEtGestes) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    stEcoute e;
    AUEventListenerRef ecouteur = nullptr;
    ASSERT_EQ(AUEventListenerCreate(&Ecoute, &e, &ecouteur), noErr);
    // Before the list was fetched the count is 0: ignored.
    EXPECT_EQ(Rappel(d(), u, 0, 5, 0, 0.25f).iReponse, 0);
    EXPECT_EQ(e.iValeurs, 0);
    ASSERT_EQ(u.mode.ListeParametres().size(), 152u);
    for (int index : {-1, 152, 1000}) {
        EXPECT_EQ(Rappel(d(), u, 0, index, 0, 0.25f).iReponse, 0) << index;
        EXPECT_EQ(Rappel(d(), u, 43, index).iReponse, 0) << index;
    }
    EXPECT_EQ(e.iValeurs + e.iDebuts + e.iFins, 0);
    Rappel(d(), u, 0, 14, 0, 0.25f);
    EXPECT_EQ(e.iValeurs, 1);
    EXPECT_EQ(e.iDernier, 14u);
    EXPECT_EQ(e.fValeur, 0.25f);
    float f = 0.0f;
    ASSERT_EQ(u.mode.LitParametre(14, f), noErr);
    EXPECT_EQ(f, 0.25f);
    Rappel(d(), u, 43, 151);
    Rappel(d(), u, 44, 151);
    EXPECT_EQ(e.iDebuts, 1);
    EXPECT_EQ(e.iFins, 1);
    EXPECT_EQ(e.iDernier, 151u);
    EXPECT_EQ(e.iValeurs, 1);
    AUListenerDispose(ecouteur);
}

TEST_F(AuDouble, TempsSelonLesRappelsDeLHote) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    u.transport.dTempo = 90.0;
    u.transport.dPosition = 88200.0;
    u.transport.dFreqEch = 44100.0;
    // No tempo callback: 0, flags 0.
    ASSERT_EQ(u.mode.DonneRappelsTemps(false, true, true), noErr);
    double_vst::stRappel r = Rappel(d(), u, 7);
    EXPECT_EQ(r.iReponse, 0);
    // Tempo only: 0x600, samplePos untouched.
    ASSERT_EQ(u.mode.DonneRappelsTemps(true, false, false), noErr);
    r = Rappel(d(), u, 7);
    ASSERT_EQ(r.bTemps, 1);
    EXPECT_EQ(r.temps.flags, 0x600);
    EXPECT_EQ(r.temps.tempo, 90.0);
    const double dPosAvant = r.temps.samplePos;
    // With a playing transport: 0x602 and samplePos.
    ASSERT_EQ(u.mode.DonneRappelsTemps(true, true, false), noErr);
    u.transport.bLecture = true;
    r = Rappel(d(), u, 7);
    EXPECT_EQ(r.temps.flags, 0x602);
    EXPECT_EQ(r.temps.samplePos, u.transport.dPosition);
    EXPECT_NE(r.temps.samplePos, dPosAvant == u.transport.dPosition ? -1.0 : dPosAvant);
    // Musical time: + 0x2800, 4/4 and the bar start.
    ASSERT_EQ(u.mode.DonneRappelsTemps(true, true, true), noErr);
    r = Rappel(d(), u, 7);
    EXPECT_EQ(r.temps.flags, 0x602 | 0x2800);
    EXPECT_EQ(r.temps.timeSigNumerator, 4);
    EXPECT_EQ(r.temps.timeSigDenominator, 4);
    EXPECT_EQ(r.temps.barStartPos, u.transport.DebutMesure());
    // A NaN tempo: no record.
    u.transport.dTempo = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Rappel(d(), u, 7).iReponse, 0);
}

// The vendor string: exactly nine bytes, the next one untouched.
TEST_F(AuDouble, ChaineDuFabricantNeufOctets) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    const double_vst::stRappel r = Rappel(d(), u, 32);
    EXPECT_EQ(r.iReponse, 0);
    EXPECT_EQ(std::memcmp(r.tampon, "VORA-lab\0", 9), 0);
    EXPECT_EQ(r.tampon[9], double_vst::kOctetGarde);
    // Requests the callback does not know answer 0.
    EXPECT_EQ(Rappel(d(), u, 16).iReponse, 0);
    EXPECT_EQ(Rappel(d(), u, 37).iReponse, 0);
}

TEST_F(AuDouble, DemandesDeTailleBornees) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    WrapperAu* w = u.Objet();
    ASSERT_NE(w, nullptr);
    Rappel(d(), u, 15, 640, 480);
    EXPECT_EQ(w->LargeurEditeur(), 640);
    EXPECT_EQ(w->HauteurEditeur(), 480);
    for (auto p : {std::pair<int, long>{0, 480}, {640, 0}, {32768, 480}, {640, 40000}, {-3, 480}}) {
        Rappel(d(), u, 15, p.first, p.second);
        EXPECT_EQ(w->LargeurEditeur(), 640);
        EXPECT_EQ(w->HauteurEditeur(), 480);
    }
}
