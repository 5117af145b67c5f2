/*
 * Fakes the plug-in's further services over a CServicesPresetsFactice. Parameter writes and reads
 * go straight into single float fields of the fake's current program, found through
 * sChampsProgramme, and each write is logged in appels. The default matrices and sequencer lines
 * are copied out of mTable, which InitValeurDefaut refills from the fake's default program. The
 * controller map keeps two views in step: iControleur gives each parameter's controller (-1 for
 * none), and iCarte lists each controller's parameters in up to 16 slots.
 */
#include "CServicesAnnexesFactice.h"

#include <cstdio>
#include <cstring>

#include "presets/ChampsProgramme.h"

// The calls the constructor makes itself are cleared from appels, so a test sees only the calls
// made after construction.
CServicesAnnexesFactice::CServicesAnnexesFactice(CServicesPresetsFactice& services) : s(services) {
    InitValeurDefaut();
    DeAllocationControlMIDI();
    appels.clear();
}

float* CServicesAnnexesFactice::Valeur(int iIndex) {
    // Only single float fields match, so an index naming an array or a non-float field gives
    // nullptr. setParameter then records the call but stores nothing, and getParameter returns 0.
    for (const stChampProgramme& c : sChampsProgramme)
        if (c.iIndex == iIndex && c.iGenre == eGenreChamp::Float && c.iNombre == 1)
            return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&s.ProgrammeCourant()) + c.iOffset);
    return nullptr;
}

void CServicesAnnexesFactice::setParameter(int iIndex, float fValeur) {
    char t[64];
    std::snprintf(t, sizeof t, "setParameter %d %g", iIndex, static_cast<double>(fValeur));
    appels.push_back(t);
    if (float* p = Valeur(iIndex)) *p = fValeur;
}

float CServicesAnnexesFactice::getParameter(int iIndex) {
    const float* p = Valeur(iIndex);
    return p ? *p : 0.0f;
}

void CServicesAnnexesFactice::InitValeurDefaut() {
    mTable = s.TableValeursDefaut();
    appels.push_back("InitValeurDefaut");
}

void CServicesAnnexesFactice::DefaultMatriceSwitch(float* p) {
    std::memcpy(p, mTable.mParametres.zMatrices.m2.fSwitch, sizeof mTable.mParametres.zMatrices.m2.fSwitch);
}
void CServicesAnnexesFactice::DefaultMatriceSwitchSup(float* p) {
    std::memcpy(p, mTable.mParametres.zMatrices.m2.fSwitchSup, sizeof mTable.mParametres.zMatrices.m2.fSwitchSup);
}
void CServicesAnnexesFactice::DefaultMatriceSwitchTrigg(float* p) {
    std::memcpy(p, mTable.mParametres.zMatrices.m2.fSwitchTrigg, sizeof mTable.mParametres.zMatrices.m2.fSwitchTrigg);
}
void CServicesAnnexesFactice::DefaultMatriceSwitchSeqSup(float* p) {
    std::memcpy(p, mTable.mParametres.zMatrices.m2.fSwitchSeqSup, sizeof mTable.mParametres.zMatrices.m2.fSwitchSeqSup);
}
void CServicesAnnexesFactice::DefaultMatriceSwitchSeqTrigg(float* p) {
    std::memcpy(p, mTable.mParametres.zMatrices.m2.fSwitchSeqTrigg,
                sizeof mTable.mParametres.zMatrices.m2.fSwitchSeqTrigg);
}
void CServicesAnnexesFactice::DefaultSequencer(float* const pLignes[kNbLignesSequenceur]) {
    for (int l = 0; l < kNbLignesSequenceur; ++l)
        std::memcpy(pLignes[l], mTable.mParametres.fSequenceur[l], sizeof mTable.mParametres.fSequenceur[l]);
}

void CServicesAnnexesFactice::DeAllocationControlMIDI() {
    for (int& c : iControleur) c = -1;
    for (auto& l : iCarte)
        for (int& p : l) p = -1;
    appels.push_back("DeAllocationControlMIDI");
}

void CServicesAnnexesFactice::SetControlMidi(int p, int c) {
    // Parameters outside 0..151 and controllers above 127 are ignored, while a negative controller
    // unbinds the parameter.
    if (p < 0 || p >= 152 || c > 127) return;
    // The parameter's old slot is freed first, so binding it again to the same controller leaves
    // one entry, not two.
    if (iControleur[p] >= 0)
        for (int& x : iCarte[iControleur[p]])
            if (x == p) x = -1;
    // When all 16 slots of controller c are taken, the parameter gets no slot, but iControleur
    // still records c.
    if (c >= 0)
        for (int& x : iCarte[c])
            if (x < 0) {
                x = p;
                break;
            }
    iControleur[p] = c;
}
