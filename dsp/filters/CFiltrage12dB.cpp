#include "dsp/filters/CFiltrage12dB.h"

#include <algorithm>

// Provisional bodies: the interface is final, the processing is a copy.
CFiltrage12dB::CFiltrage12dB() {}
CFiltrage12dB::~CFiltrage12dB() {}
int CFiltrage12dB::Init(float fFreqEchIn, int n) { N = n; fFreqEch = fFreqEchIn; iInitialise = 1; return 0; }
void CFiltrage12dB::Fin() { iInitialise = 0; }
void CFiltrage12dB::ChgtFreq(float fFreqEchIn) { fFreqEch = fFreqEchIn; iEtape = kEtapeConception; }
void CFiltrage12dB::ReStart() {}
void CFiltrage12dB::SetTypeFiltre(int t) { if (t != iTypeDemande) { iTypeDemande = t; iTypeChange = 1; } }
void CFiltrage12dB::SetParamFiltre(float f, float g, float q) { fFreqDemandee = f; fGainDemande = g; fQDemande = q; }
void CFiltrage12dB::SetCorrection(int i) { iCorrectionOn = i; iEtape = kEtapeConception; }
void CFiltrage12dB::SetTableOn(int i) { iTableOn = i; iEtape = kEtapeConception; }
void CFiltrage12dB::SetIIR(int i) { iIIROnConcu = i; iEtape = kEtapeConception; }
void CFiltrage12dB::SetInversionAutorise(int i) { mConception.SetInversionAutorise(i); iEtape = kEtapeConception; }
void CFiltrage12dB::Filtrage12dB(const float* in, float* out, int n) { std::copy(in, in + n, out); }
void CFiltrage12dB::CalculFiltreDirecte() {}
void CFiltrage12dB::InitCoeff(Coefficients12dB* c) { *c = Coefficients12dB(); }
float CFiltrage12dB::ParamVersTable(float, const float* t, int) { return t[0]; }
void CFiltrage12dB::GetCoefficients(CoeffFiltre*) const {}
void CFiltrage12dB::SetParamFiltreSepare(int, float, float, float, float, int) {}
void CFiltrage12dB::SetCalageCorrection(float, int) {}
void CFiltrage12dB::SetLongueurCorrection(int, int, float) {}
void CFiltrage12dB::SetFIRSurIIR(int, int) {}
void CFiltrage12dB::SetSortieSinusCard(float, int, int) {}
const float* CFiltrage12dB::GetCorrection(int* l) const { *l = 0; return nullptr; }
int CFiltrage12dB::GetNewCorrection() { return 0; }
void CFiltrage12dB::CalculSinusCadinal(float*, float, int) {}
void CFiltrage12dB::CalculPonderationCorrection(float) {}
Coefficients12dB CFiltrage12dB::GetCoefficientsCourants(int) const { return {}; }
Coefficients12dB CFiltrage12dB::GetCoefficientsCibles(int) const { return {}; }
