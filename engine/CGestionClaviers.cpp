/*
 * Forwards every keyboard operation to the one CClavier, first filtering the keyboard index, and
 * owns the per-voice output records and aftertouch values that the CClavier writes into. Init must
 * run first: it stores the rate, sizes every per-voice record to N values with one value per
 * engine frame, zeroes the aftertouch, and only then initialises the CClavier with this object.
 * Fin ends the CClavier and the records and sets N to 0, so output requests answer null until the
 * next Init. ChgtFreq changes only the rate values and the CClavier's rate, not the records' size.
 */
#include "engine/CGestionClaviers.h"

namespace {
// Keyboard index 0 or a negative one names the one keyboard.
bool EstClavier(int iClavier) { return iClavier <= 0; }
}  // namespace

int CGestionClaviers::Init(float fFreq, int n, CSem* pVoie1, CSem* pVoie2) {
    fFreqEch = fFreq;
    // Samples per millisecond: 44100 Hz gives 44.1.
    fEchParMs = fFreq * 0.001f;
    fPeriode = 1.0f / fFreq;
    N = n;
    for (auto& groupe : mSortiesVoie)
        for (CSortieModule& s : groupe) {
            s.Init(N);
            // Every record of a voice output carries one value per frame, not one per sample.
            s.Echange().iCadence = kCadenceTrame;  // one value per engine frame
        }
    for (int v = 0; v < kNbVoies; ++v) fAfterTouchCible[v] = fAfterTouchCourant[v] = 0.0f;
    // This comes last, after every record it will write into is sized; passing this lets the
    // CClavier reach SortieVoie and the aftertouch arrays.
    mClavier.Init(this, pVoie1, pVoie2, fFreq, N);
    return 0;
}

void CGestionClaviers::ChgtFreq(float fFreq) {
    // The negated test also turns away NaN, so 0, a negative rate or NaN leaves every stored value
    // as it was and never reaches the division below.
    if (!(fFreq > 0.0f)) return;
    fFreqEch = fFreq;
    fEchParMs = fFreq * 0.001f;
    fPeriode = 1.0f / fFreq;
    mClavier.ChgtFreq(fFreq);
}

void CGestionClaviers::Fin() {
    mClavier.Fin();
    for (auto& groupe : mSortiesVoie)
        for (CSortieModule& s : groupe) s.Fin();
    N = 0;
}

void CGestionClaviers::TraitementNote(stNote n) { mClavier.TraitementNote(n); }

void CGestionClaviers::ProgrammationClavier(int iClavier, int iNoteBasse, int iNoteHaute, int iCanal) {
    if (EstClavier(iClavier)) mClavier.ProgrammationClavier(iNoteBasse, iNoteHaute, iCanal);
}

void CGestionClaviers::AffectationSEM(int iClavier, int iVoie) {
    if (EstClavier(iClavier)) mClavier.AffectationSEM(iVoie);
}

void CGestionClaviers::LiberationSEM(int iClavier, int iVoie) {
    if (EstClavier(iClavier)) mClavier.LiberationSEM(iVoie);
}

int CGestionClaviers::IsAlreadyAffected(int iClavier, int iVoie) const {
    return EstClavier(iClavier) ? mClavier.IsAlreadyAffected(iVoie) : 0;
}

void CGestionClaviers::SetNbrPolyphonie(int iClavier, int n) {
    if (EstClavier(iClavier)) mClavier.SetNbrPolyphonie(n);
}

void CGestionClaviers::SetFootSwitch(int iOn, int iCanal, int iClavier) {
    if (EstClavier(iClavier)) mClavier.SetFootSwitch(iOn, iCanal);
}

void CGestionClaviers::SetModeTriphonique(int iClavier, int iFlag) {
    if (EstClavier(iClavier)) mClavier.SetModeTriphonique(iFlag);
}

void CGestionClaviers::TypeClavier(int iClavier, int iModeAffectation, int iVoixParNote) {
    if (EstClavier(iClavier)) mClavier.TypeAffectation(iModeAffectation, iVoixParNote);
}

int CGestionClaviers::IsNoteMIDIActive(int iNote, int iClavier) const {
    return EstClavier(iClavier) ? mClavier.IsNoteMIDIActive(iNote) : 0;
}

std::uint32_t CGestionClaviers::VersionTouches() const { return mClavier.VersionTouches(); }

void CGestionClaviers::ReInitCircular() { mClavier.ReInitCircular(); }

void CGestionClaviers::LissageControles(int iPas, int iEfface) { mClavier.LissageControles(iPas, iEfface); }

void CGestionClaviers::SetGlide(float fTempsMs, int iPortamento, int iLegato, int iGlissando, int iDrone,
                                int iVoie, int iClavier) {
    if (EstClavier(iClavier)) mClavier.SetPortamento(iVoie, fTempsMs, iPortamento, iLegato, iGlissando, iDrone);
}

void CGestionClaviers::SetPortamentoOnOff(int iOn, int iClavier, int iVoie) {
    if (EstClavier(iClavier)) mClavier.SetPortamentoOnOff(iOn, iVoie);
}

void CGestionClaviers::SetControllerRange(float fRangeMolette, float fRangeVelocite, float fRangeAfterTouch,
                                          float fSuivi1, float fSuivi2, float fSuivi3, float fSuivi4) {
    mClavier.SetControllerRange(fRangeMolette, fRangeVelocite, fRangeAfterTouch, fSuivi1, fSuivi2, fSuivi3,
                                fSuivi4);
}

void CGestionClaviers::SetPitchBend(float fValeur, int iCanal) { mClavier.SetPitchBend(fValeur, iCanal); }

void CGestionClaviers::SetMolette(float fValeur, int iCanal) { mClavier.SetMolette(fValeur, iCanal); }

void CGestionClaviers::SetAfterTouch(float fValeur, int iNote, int iCanal) {
    mClavier.SetAfterTouch(fValeur, iNote, iCanal);
}

void CGestionClaviers::GenereTriggClavier(int iClavier) {
    if (EstClavier(iClavier)) mClavier.GenereTriggClavier();
}

void CGestionClaviers::ReInitTrigg() { mClavier.ReInitTrigg(); }

stEchangeAudio* CGestionClaviers::GetStructureEchangeSortie(int iSortie, int iClavier, int iVoie) {
    // Null before Init or after Fin (N is 0 then) and for any positive keyboard index.
    if (!EstClavier(iClavier) || N <= 0) return nullptr;
    // Numbers 8 and above go to the CClavier unchanged; a negative number falls through to
    // EstSortieVoie, which refuses it.
    if (iSortie >= kNbSortiesVoie) return mClavier.GetStructureEchangeSortie(iSortie);
    if (!EstSortieVoie(iSortie, iVoie)) return nullptr;
    // Each Prend here is matched by a Libere in LibereStructureEchangeSortie, called with the same
    // output and voice numbers.
    return mSortiesVoie[iSortie][iVoie].Prend();
}

void CGestionClaviers::LibereStructureEchangeSortie(int iSortie, int iClavier, int iVoie) {
    // Unlike the request, the release does not check N, so a record taken before Fin can still be
    // released after it.
    if (!EstClavier(iClavier)) return;
    if (iSortie >= kNbSortiesVoie)
        mClavier.LibereStructureEchangeSortie(iSortie);
    else if (EstSortieVoie(iSortie, iVoie))
        mSortiesVoie[iSortie][iVoie].Libere();
}

float CGestionClaviers::ValeurVoie(int iSortie, int iVoie) {
    if (!EstSortieVoie(iSortie, iVoie)) return 0.0f;
    // Reads the record's first value, the one value written per frame; a record whose buffer is
    // null reads as 0.
    const float* w = mSortiesVoie[iSortie][iVoie].Buffer();
    return w ? w[0] : 0.0f;
}
