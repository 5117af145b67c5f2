#include "engine/CClavier.h"

#include <cmath>

#include "dsp/modules/OutilsSignal.h"
#include "engine/CGestionClaviers.h"
#include "engine/ClavierInterne.h"

// CClavier: the per-frame work (controller smoothing, glide, aftertouch, key
// pitches and velocities), the setters and the output records.

using clavier::kEchelleSuiviParRange;
using clavier::Remplit;

namespace {
constexpr float kVelociteMax = 127.0f;
constexpr float kDemiTonsParOctave = 12.0f;

// A pitch bend further than this from its target follows the fast coefficient.
constexpr float kEcartPitchBendRapide = 0.5f;
// Distance under which a smoothed controller snaps to its target.
constexpr float kEcartControle = 0.0001f;

// A per-frame value written over the whole frame only when it changed: held
// notes cost nothing per frame.
void PublieSiChange(CSortieModule& s, float v) {
    const float* w = s.Buffer();
    if (w[0] != v || w[s.Trame().Taille() - 1] != v) Remplit(s, v);
}
// Below this distance a smoothed aftertouch sits on its target (keeps the
// closed form away from denormal products).
constexpr float kEcartAfterTouchNul = 1e-20f;
}  // namespace

// --- Per-frame work --------------------------------------------------------------

void CClavier::LissageControles(int, int) {
    if (!pGestion) return;
    iListeTouchesChangee = 0;
    LissagePitchBend();
    LissageMolette();
    LissageControleLibre();
    LissageFootSwitch();
    GestionPortamento();
}

float* CClavier::BufferSortie(int iSortie) {
    if (tSortiesControles::EstSortie(iSortie)) return mSortiesControles.Sortie(iSortie).Buffer();
    return mSortiesClavier.Sortie(iSortie).Buffer();
}

void CClavier::LissagePitchBend() {
    CSortieModule& s = mSortiesControles.Sortie(kSortiePitchBend);
    if (!s.iUtilisee) {
        fPitchBendCourant = fPitchBendCible;
        s.EffaceUneFois();
        return;
    }
    const float d = std::fabs(fPitchBendCourant - fPitchBendCible);
    const float c = d > kEcartPitchBendRapide ? fCoef10 : fCoef50;
    if (d < kEcartControle) fPitchBendCourant = fPitchBendCible;
    float* w = s.Buffer();
    for (int k = 0; k < N; ++k) {
        fPitchBendCourant -= (fPitchBendCourant - fPitchBendCible) * c;
        w[k] = fPitchBendCourant;
    }
}

void CClavier::LissageMolette() {
    CSortieModule& s = mSortiesControles.Sortie(kSortieMolette);
    CSortieModule& b = mSortiesControles.Sortie(kSortieMoletteBipolaire);
    if (!s.iUtilisee) {
        fMoletteCourant = fMoletteCible;
        s.EffaceUneFois();
        b.EffaceUneFois();
        return;
    }
    const bool bLisse = std::fabs(fMoletteCourant - fMoletteCible) > kEcartControle;
    if (!bLisse) fMoletteCourant = fMoletteCible;
    float* w = s.Buffer();
    for (int k = 0; k < N; ++k) {
        if (bLisse) fMoletteCourant -= (fMoletteCourant - fMoletteCible) * fCoef3;
        w[k] = fMoletteCourant * fRangeMolette;
    }
    if (b.iUtilisee) {
        float* wb = b.Buffer();
        for (int k = 0; k < N; ++k) wb[k] = 2.0f * w[k] - 1.0f;
    } else {
        b.EffaceUneFois();
    }
}

void CClavier::LissageControleLibre() {
    CSortieModule& s = mSortiesControles.Sortie(kSortieControleLibre);
    if (!s.iUtilisee) {
        fControleLibreCourant = fControleLibreCible;
        s.EffaceUneFois();
        return;
    }
    const bool bLisse = std::fabs(fControleLibreCourant - fControleLibreCible) > kEcartControle;
    if (!bLisse) fControleLibreCourant = fControleLibreCible;
    float* w = s.Buffer();
    for (int k = 0; k < N; ++k) {
        if (bLisse) fControleLibreCourant -= (fControleLibreCourant - fControleLibreCible) * fCoef3;
        w[k] = fControleLibreCourant;
    }
}

void CClavier::LissageFootSwitch() {
    CSortieModule& s = mSortiesControles.Sortie(kSortieFootSwitch);
    if (s.iUtilisee)
        Remplit(s, iFootSwitch ? 1.0f : 0.0f);
    else
        s.EffaceUneFois();
}

void CClavier::PublieVelocite(int iVoie) {
    if (iVelociteVoie[iVoie] <= 0) return;
    const float v = static_cast<float>(iVelociteVoie[iVoie]) * fRangeVelocite / kVelociteMax;
    PublieSiChange(pGestion->SortieVoie(CGestionClaviers::kSortieVelocite, iVoie), v);
    PublieSiChange(mSortiesClavier.Sortie(kSortieVelociteCopie), v);
}

void CClavier::GestionPortamento() {
    if (iNbAffectation <= 0) return;
    if (iGlisseChangee) {
        iGlisseChangee = 0;
        if (iNbVoixUtilisees == 0) {
            const int v = tAffectation[0];
            iNoteVoie[v] = kNoteRepos;
            iVelociteVoie[v] = -1;
            TriggOnOff(v, 0);
        }
    }
    for (int i = 0; i < iNbAffectation; ++i) {
        const int v = tAffectation[i];
        const int note = iNoteVoie[v];
        if (!iPortamento[v]) {
            if (note > 0) {
                fPitchGlisse[v] = static_cast<float>(note);
                MajSuiviClavier(fPitchGlisse[v], fPitchGlisse[v], v);
                PublieVelocite(v);
            }
        } else {
            // A released voice glides on to its last note, then rests.
            const float cible = static_cast<float>(note > 0 ? note : -note);
            if (note > 0 || fPitchGlisse[v] != cible) {
                const float pas = fPasGlisse[v];
                float& p = fPitchGlisse[v];
                if (p < cible)
                    p = p + pas < cible ? p + pas : cible;
                else if (p > cible)
                    p = p - pas > cible ? p - pas : cible;
                // Glissando: the key pitches step by whole notes; the stored
                // glide pitch keeps moving smoothly.
                const float pitch = iGlissando[v] ? std::floor(p) : p;
                MajSuiviClavier(pitch, cible, v);
                PublieVelocite(v);
            }
        }
        LissageAfterTouch(v);
    }
}

void CClavier::LissageAfterTouch(int iVoie) {
    CSortieModule& s = pGestion->SortieVoie(CGestionClaviers::kSortieAfterTouch, iVoie);
    float& cible = pGestion->AfterTouchCible(iVoie);
    float& courant = pGestion->AfterTouchCourant(iVoie);
    if (!s.iUtilisee) {
        // Out of use: it reads 0 and starts again from rest.
        if (s.EffaceUneFois()) cible = courant = 0.0f;
        return;
    }
    if (iNoteVoie[iVoie] <= 0) return;
    // One-pole step per sample toward a target constant over the frame, in
    // closed form: sample k is but + d (1 - c)^(k+1), d the distance at the
    // frame's start (no dependency from sample to sample).
    const float but = cible * fRangeAfterTouch;
    const float d = courant - but;
    if (std::fabs(d) < kEcartAfterTouchNul) {
        courant = but;
        PublieSiChange(s, but);
        return;
    }
    float* w = s.Buffer();
    const float* r = mPuissancesAfterTouch.Buffer();
    for (int k = 0; k < N; ++k) w[k] = but + d * r[k];
    courant = w[N - 1];
    Annule(courant);
}

void CClavier::MajSuiviClavier(float fPitch, float, int iVoie) {
    if (!pGestion || !EstVoie(iVoie)) return;
    for (int k = 0; k < kNbSuivis; ++k) {
        const float v = (fPitch - static_cast<float>(iReferenceSuivi[k])) * fEchelleSuivi[k] / kDemiTonsParOctave;
        PublieSiChange(pGestion->SortieVoie(CGestionClaviers::kSortieSuivi1 + k, iVoie), v);
        if (k == 0) PublieSiChange(mSortiesClavier.Sortie(kSortieSuiviCopie), v);
    }
}

// --- Setters -----------------------------------------------------------------------

void CClavier::SetPortamento(int iVoie, float fTempsMs, int iPorta, int iLeg, int iGliss, int iDr) {
    const int debut = iVoie < 0 ? 0 : iVoie;
    const int fin = iVoie < 0 ? kNbVoies : iVoie + 1;
    for (int v = debut; v < fin && v < kNbVoies; ++v) {
        fTempsGlisse[v] = fTempsMs;
        iPortamento[v] = iPorta ? 1 : 0;
        iGlissando[v] = iGliss ? 1 : 0;
        PasGlisse(v);
    }
    iLegato = iLeg ? 1 : 0;
    iDrone = iDr ? 1 : 0;
    iGlisseChangee = 1;
}

void CClavier::SetPortamentoOnOff(int iOn, int iVoie) {
    const int debut = iVoie < 0 ? 0 : iVoie;
    const int fin = iVoie < 0 ? kNbVoies : iVoie + 1;
    for (int v = debut; v < fin && v < kNbVoies; ++v) iPortamento[v] = iOn ? 1 : 0;
}

void CClavier::SetControllerRange(float fMol, float fVel, float fAt, float f1, float f2, float f3, float f4) {
    fRangeMolette = FiniOuZero(fMol);
    fRangeVelocite = FiniOuZero(fVel);
    fRangeAfterTouch = FiniOuZero(fAt);
    const float suivis[kNbSuivis] = {f1, f2, f3, f4};
    for (int k = 0; k < kNbSuivis; ++k) fEchelleSuivi[k] = kEchelleSuiviParRange * FiniOuZero(suivis[k]);
}

void CClavier::SetPitchBend(float fValeur, int iCanal) {
    if (CanalAccepte(iCanal)) fPitchBendCible = FiniOuZero(fValeur);
}

void CClavier::SetMolette(float fValeur, int iCanal) {
    if (CanalAccepte(iCanal)) fMoletteCible = FiniOuZero(fValeur);
}

void CClavier::SetAfterTouch(float fValeur, int iNote, int iCanal) {
    if (!pGestion || !CanalAccepte(iCanal)) return;
    fValeur = FiniOuZero(fValeur);
    if (iNote >= 0 && (iNote < iNoteMin || iNote > iNoteMax)) return;
    for (int i = 0; i < iNbAffectation; ++i) {
        const int v = tAffectation[i];
        if (iNote < 0 || iNoteVoie[v] == iNote) pGestion->AfterTouchCible(v) = fValeur;
    }
}

void CClavier::GenereTriggClavier() {
    if (!pGestion) return;
    pGestion->SortieVoie(CGestionClaviers::kSortieTrigger, 0).Buffer()[0] = 1.0f;
    BufferSortie(kSortieTriggClavier)[0] = 1.0f;
}

void CClavier::RepartDuDebut() {
    // The engine's restart before this silenced every voice: no key stays
    // down either, as on a fresh keyboard. A key kept down without a voice
    // would swallow the next press of that key (a key down is not pressed
    // again) and, in the stacked modes, every key of lower priority:
    // nothing would play what the state plays.
    for (int k = 0; k < kNbTouches; ++k) {
        tTampon[k] = -1;
        tVelociteTouche[k] = 0;
    }
    ++uVersionTouches;
    iNbTouchesEnfoncees = 0;
    iCompteurAppuis = 0;
    iNbRelachesPedale = 0;
    iPedaleTient = 0;
    iTouchePile = -1;
    iNbVoixUtilisees = 0;
    TrieTouches();
    CalculeToucheBasse();
    mSortiesClavier.EffaceTout();
    iPositionCirculaire = 0;
    for (int v = 0; v < kNbVoies; ++v) {
        iNoteVoie[v] = kNoteRepos;
        fPitchGlisse[v] = kPitchRepos;
        iVelociteVoie[v] = -1;
        // Its outputs read as a voice that never played: no last pitch,
        // velocity or aftertouch held over.
        for (int s = 0; s < CGestionClaviers::kNbSortiesVoie; ++s) pGestion->SortieVoie(s, v).Efface();
        pGestion->AfterTouchCible(v) = pGestion->AfterTouchCourant(v) = 0.0f;
    }
}

void CClavier::ReInitTrigg() {
    if (!pGestion) return;
    for (int v = 0; v < kNbVoies; ++v) pGestion->SortieVoie(CGestionClaviers::kSortieTrigger, v).Buffer()[0] = 0.0f;
    BufferSortie(kSortieTriggClavier)[0] = 0.0f;
}

// --- Output records ---------------------------------------------------------------

stEchangeAudio* CClavier::GetStructureEchangeSortie(int iSortie) {
    if (!pGestion) return nullptr;
    if (iSortie == kSortieMoletteBipolaire) mSortiesControles.Prend(kSortieMolette);
    if (tSortiesControles::EstSortie(iSortie)) return mSortiesControles.Prend(iSortie);
    if (tSortiesClavier::EstSortie(iSortie)) return mSortiesClavier.Prend(iSortie);
    return nullptr;
}

void CClavier::LibereStructureEchangeSortie(int iSortie) {
    if (tSortiesControles::EstSortie(iSortie)) {
        if (mSortiesControles.Libere(iSortie) && iSortie == kSortieMoletteBipolaire)
            mSortiesControles.Libere(kSortieMolette);
    } else if (tSortiesClavier::EstSortie(iSortie)) {
        mSortiesClavier.Libere(iSortie);
    }
}

float CClavier::ValeurSortie(int iSortie) {
    if (!pGestion) return 0.0f;
    if (tSortiesControles::EstSortie(iSortie) || tSortiesClavier::EstSortie(iSortie))
        return BufferSortie(iSortie)[0];
    return 0.0f;
}
