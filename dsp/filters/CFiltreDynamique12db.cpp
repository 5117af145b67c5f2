/*
 * Runs one voice's multimode 12 dB filter frame by frame. The frame helper in mTrame handles the
 * idle test, state repair, glides and the modulation and audio mixes; the two-pole section in
 * m12dB is then prepared from the gliding cutoff and Q and filters the work buffer, with
 * arctangent saturation on the output. The filter type only picks the section's design through
 * ConceptionDuType, so Init and SetFiltre always set iType and m12dB.iConception together. Init
 * must run before any frame.
 */
#include "dsp/filters/CFiltreDynamique12db.h"

std::int64_t CFiltreDynamique12db::sCptInstance = 0;

namespace {
// The section's design for each filter type; other types freeze the last design.
int ConceptionDuType(int iType) {
    switch (iType) {
        case CFiltreDynamique12db::kTypePasseBas: return CFiltre12dBVoix::kConceptionPasseBas;
        case CFiltreDynamique12db::kTypePasseHaut: return CFiltre12dBVoix::kConceptionPasseHaut;
        case CFiltreDynamique12db::kTypePasseBande: return CFiltre12dBVoix::kConceptionPasseBande;
        default: return CFiltre12dBVoix::kConceptionFigee;
    }
}
}  // namespace

CFiltreDynamique12db::CFiltreDynamique12db() { ++sCptInstance; }

CFiltreDynamique12db::~CFiltreDynamique12db() {
    Fin();
    // The instance counter is held at zero rather than allowed to go negative.
    if (--sCptInstance < 1) sCptInstance = 0;
}

int CFiltreDynamique12db::Init(float fFreqEch, int N, stTable*, stTable* pTablePuissance) {
    mTrame.Init(fFreqEch, N);
    iType = kTypePasseBas;
    // Designs the low-pass for 1000 Hz and Q 0.707 and makes it current.
    m12dB.Init(pTablePuissance, fFreqEch);
    m12dB.iConception = ConceptionDuType(iType);
    return 0;
}

void CFiltreDynamique12db::ChgtFreq(float fFreqEch) {
    mTrame.ChgtFreq(fFreqEch);
    m12dB.ChgtFreq(fFreqEch);
}

void CFiltreDynamique12db::Fin() { mTrame.Fin(); }

void CFiltreDynamique12db::SetFiltre(float fCoupure, float fQ, float, int iTypeFiltre) {
    mTrame.fCoupureCible = fCoupure;
    mTrame.fResonanceCible = fQ;
    iType = iTypeFiltre;
    m12dB.iConception = ConceptionDuType(iType);
    mTrame.fNiveauCible = 1.0f;
}

void CFiltreDynamique12db::ConcoitEtPrend() {
    m12dB.Prepare(mTrame.fCoupure, mTrame.fResonance, mTrame.Coupures(), mTrame.Resonances(),
                  mTrame.iCoupureParEchantillon);
    // Designs for the frame's first sample; PrendCibles then makes that design current, so the
    // next frame does not glide from older coefficients.
    m12dB.CalculCoeffIIR(0);
    m12dB.PrendCibles();
}

void CFiltreDynamique12db::Restart() {
    // Designed from the Q and cutoff still in force, then they take their targets.
    mTrame.mEntrees.PrendCibles();
    ConcoitEtPrend();
    mTrame.mSortie.Efface();
    mTrame.PrendCibles();
}

void CFiltreDynamique12db::Actif(int iOn) {
    // Designed from the snapped values: nothing glides after a switch-on.
    if (mTrame.Bascule(iOn)) ConcoitEtPrend();
}

// A null input means the audio comes from port 1 over the full frame length N.
void CFiltreDynamique12db::Traitement() { TraitementTrame(nullptr, mTrame.mCadence.N); }

void CFiltreDynamique12db::TraitementBuffer(float* pEntree, int iNb) {
    // LongueurBloc turns the caller's count into this frame's length.
    TraitementTrame(pEntree, mTrame.LongueurBloc(iNb));
}

int CFiltreDynamique12db::TraitementModulation() {
    // The modulations are mixed over the full N, whatever length the last buffered frame had.
    return mTrame.MixModulations(mTrame.mCadence.N);
}

void CFiltreDynamique12db::TraitementTrame(const float* pEntree, int n) {
    bool bEffacee;
    // bEffacee reports the idle path's one-time clear, which also zeroes the DC state and the
    // section memories so a later frame starts silent.
    if (mTrame.mSortie.AuRepos(mTrame.iActif != 0, &bEffacee)) {
        if (bEffacee) {
            mTrame.fEtatDc = 0.0f;
            m12dB.EffaceMemoires();
        }
        return;
    }
    // Non-finite state is repaired before the glides and the filter read it.
    mTrame.RepareNonFinis();
    mTrame.GlisseParametres();
    mTrame.MixModulations(n);
    if (pEntree) {
        mTrame.CopieAudio(pEntree, n);
    } else if (!mTrame.MixAudio(n)) {
        // No audio: silence, without filtering or counting the frame.
        return;
    }
    // Prepared from the values after this frame's glide, with the per-sample cutoff and Q buffers
    // when the cutoff flag asks for them.
    m12dB.Prepare(mTrame.fCoupure, mTrame.fResonance, mTrame.Coupures(), mTrame.Resonances(),
                  mTrame.iCoupureParEchantillon);
    m12dB.Filtre12Db(mTrame.Travail(), n, mTrame.fNiveauCible, mTrame.fNiveau, mTrame.fCoefControle,
                     mTrame.fCoefNiveau, CFiltre12dBVoix::kSortieAtan);
    if (mTrame.TrameCalme(n)) m12dB.PurgeSorties();
    // Only frames that reach the filter set this flag; the early returns above leave it unchanged.
    mTrame.mSortie.iAEffacer = 1;
}
