/*
 * Records each call the presets library makes into the plug-in, in order, as text lines in appels,
 * over a reset stored-state block whose program A is copied as the default program. PresetDefault
 * rebuilds the current program from that copy. The count pair maps sequencer event counts to
 * values and back along a ten-point table. ValeurJouee turns listed switch indices into positions.
 */
#include "CServicesPresetsFactice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/presets/GenerateurChunk.h"

namespace {

// Sequencer event counts at 0, 1/9, ..., 1.
constexpr int sNbrClock[10] = {2, 3, 4, 5, 6, 8, 16, 32, 64, 128};

// Formats one or two numbers with %g after the name, so Texte("SetBypass", 1) gives "SetBypass 1";
// a NaN second value (the default) selects the one-number form.
std::string Texte(const char* sNom, double a, double b = NAN) {
    char s[96];
    if (std::isnan(b)) std::snprintf(s, sizeof s, "%s %g", sNom, a);
    else std::snprintf(s, sizeof s, "%s %g %g", sNom, a, b);
    return s;
}

}  // namespace

// The default program is copied from program A only after the reset, so later changes to the block
// do not reach it.
CServicesPresetsFactice::CServicesPresetsFactice(int iInstanceDonnee)
    : iInstance(iInstanceDonnee), mChunk(new ZoneChunk_3_0), mDefaut(new ParamProgramme_3_0) {
    ConstruitChunk(*mChunk);
    ReinitChunk(*mChunk);
    *mDefaut = mChunk->mProgrammeA;
}

void CServicesPresetsFactice::PresetDefault() {
    ParamProgramme_3_0& p = ProgrammeCourant();
    const float fPage = p.mParametres.fVue[8];  // "SELECT_AFFICHAGE" at 8812
    const InfoPreset info = p.mInfo;
    // The whole program takes the default values except its preset information, restored next; the
    // page value is put back only when the interface does not follow presets.
    p = *mDefaut;
    p.mInfo = info;
    if (!iGuiSuitPreset) p.mParametres.fVue[8] = fPage;
    char s[32];
    // Instance 1 with program A gives "VORA 3000001A"; the name field is cleared first so the
    // copied bytes are followed by zeros.
    std::snprintf(s, sizeof s, "%s%.6d%c", "VORA 3", iInstance, &p == &Chunk()->mProgrammeA ? 'A' : 'B');
    std::memset(p.mParametres.sNomProgramme, 0, sizeof p.mParametres.sNomProgramme);
    std::memcpy(p.mParametres.sNomProgramme, s, std::strlen(s));
    Note("PresetDefault");
}

float CServicesPresetsFactice::NbrClockVersParam(int n) {
    if (n <= sNbrClock[0]) return 0.0f;
    if (n >= sNbrClock[9]) return 1.0f;
    int i = 0;
    while (sNbrClock[i + 1] < n) ++i;
    const double t = double(n - sNbrClock[i]) / double(sNbrClock[i + 1] - sNbrClock[i]);
    return static_cast<float>((i + t) / 9.0);
}

int CServicesPresetsFactice::ParamVersNbrClock(float* pValeur) {
    const float v = *pValeur;
    int n;
    if (!(v > 0.0f)) n = sNbrClock[0];
    else if (v >= 1.0f) n = sNbrClock[9];
    else {
        // Interpolates inside segment i and rounds: v = 0.6 gives x = 5.4, d = 11.2, n = 11; the
        // value is then snapped to 11's own value, 5.375 / 9 ≈ 0.597.
        const double x = double(v) * 9.0;
        const int i = static_cast<int>(x);
        const double d = sNbrClock[i] + (x - i) * (sNbrClock[i + 1] - sNbrClock[i]);
        n = static_cast<int>(d + 0.5);
    }
    *pValeur = NbrClockVersParam(n);
    Note(Texte("ParamVersNbrClock", n));
    return n;
}

float CServicesPresetsFactice::ValeurJouee(int iIndex, float fValeur) {
    for (const auto& [i, n] : tSwitchs) {
        if (i != iIndex) continue;
        if (!(fValeur > 0.0f)) return 0.0f;
        return static_cast<float>(std::min(static_cast<int>(std::min(fValeur, 1.0f) * static_cast<float>(n)), n - 1));
    }
    return fValeur;
}

int CServicesPresetsFactice::NoteOnOff(int iNote, int iOn, int iVelocite) {
    char s[64];
    std::snprintf(s, sizeof s, "NoteOnOff %d %d %d", iNote, iOn, iVelocite);
    Note(s);
    return 0;
}

// Each setter stores its argument in the public field the tests read and records the call;
// setProgram and SetNumeroProgrammeCourant share one field.
void CServicesPresetsFactice::SetChargementProgramme(int i) {
    iChargement = i;
    Note(Texte("SetChargementProgramme", i));
}
void CServicesPresetsFactice::SetReprogrammation(int i) {
    iReprogrammation = i;
    Note(Texte("SetReprogrammation", i));
}
void CServicesPresetsFactice::SetAppelDirect(int i) {
    iAppelDirect = i;
    Note(Texte("SetAppelDirect", i));
}
void CServicesPresetsFactice::SetBypass(int i) {
    iBypass = i;
    Note(Texte("SetBypass", i));
}
void CServicesPresetsFactice::SetNumeroProgrammeCourant(int i) {
    iNumeroProgramme = i;
    Note(Texte("SetNumeroProgrammeCourant", i));
}
void CServicesPresetsFactice::setProgram(int i) {
    iNumeroProgramme = i;
    Note(Texte("setProgram", i));
}
void CServicesPresetsFactice::updateDisplay() { Note("updateDisplay"); }
void CServicesPresetsFactice::MiseAjourComposantGraphique(int iTag, float fValeur) {
    Note(Texte("MiseAjourComposantGraphique", iTag, fValeur));
}
void CServicesPresetsFactice::ChangeStyleComposant(int iTag, int iStyle) {
    Note(Texte("ChangeStyleComposant", iTag, iStyle));
}
void CServicesPresetsFactice::MiseAjourMenuPreset() { Note("MiseAjourMenuPreset"); }
void CServicesPresetsFactice::MiseAjourMenuPresetMatrice() { Note("MiseAjourMenuPresetMatrice"); }
void CServicesPresetsFactice::MiseAjourMenuPresetSequencer() { Note("MiseAjourMenuPresetSequencer"); }
void CServicesPresetsFactice::CheckMenuGroupe2() { Note("CheckMenuGroupe2"); }
