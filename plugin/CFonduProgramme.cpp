/*
 * Runs the fade as sample counts kept by the audio thread, while other threads only post a request
 * length and raise the active flag through atomics. Each piece takes a pending request first, then
 * is either held silent (AttenteAvantRendu, Silence) until the reprogramming flag is cleared, or
 * scaled by Applique. NoteJouee and PrendDemandeSurSilence cut a fade short.
 */
#include "plugin/CFonduProgramme.h"

#include <algorithm>
#include <cmath>

int CFonduProgramme::LongueurPour(float fFreqEch) {
    // Example: 48000 Hz gives 24000 samples. The negated test also catches NaN, and the cap keeps
    // the cast within int.
    const float f = fFreqEch * kDureeSecondes;
    // A host rate of 0 or 1 Hz (or nonsense) still gives a fade of one sample.
    if (!(f >= 1.0f)) return 1;
    if (f >= 2.0e9f) return 2000000000;
    return static_cast<int>(f);
}

void CFonduProgramme::Demarre(float fFreqEch) {
    const int n = LongueurPour(fFreqEch);
    iLongueur.store(n, std::memory_order_relaxed);
    // The request is stored before the flag is raised, so a thread that sees the fade active also
    // sees its request.
    iDemande.store(n, std::memory_order_seq_cst);
    iDemandes.fetch_add(1, std::memory_order_acq_rel);
    iActif.store(1, std::memory_order_seq_cst);
}

void CFonduProgramme::Annule() {
    iDemande.store(0, std::memory_order_release);
    iActif.store(0, std::memory_order_release);
}

bool CFonduProgramme::EnAttente() const {
    return Actif() && iAttente.load(std::memory_order_acquire) != 0 && Reprogrammation() > 0;
}

void CFonduProgramme::DemarreImmediat(float fFreqEch) {
    const int n = LongueurPour(fFreqEch);
    iLongueur.store(n, std::memory_order_relaxed);
    iDemande.store(0, std::memory_order_relaxed);
    iActif.store(1, std::memory_order_seq_cst);
    iLongueurCourante = n;
    iResteSortie = n;
    iFaitEntree = 0;
    iResteRapide = 0;
    bDuFlux = true;
    iAttente.store(0, std::memory_order_release);
}

float CFonduProgramme::NoteJouee(int iRampe) {
    // Only a stream-started fade still under way, with no request pending that would replace it,
    // is cut short.
    if (!bDuFlux || !Actif() || Demandee()) return 0.0f;
    const int L = iLongueurCourante;
    const float fPas = 1.0f / static_cast<float>(L);
    if (iResteSortie > 0) {
        // The bottom now, from the gain of the last sample out, as the
        // fade-out's last sample leaves it; no fade-in after it.
        const float g = static_cast<float>(iResteSortie) * fPas;
        iResteSortie = 0;
        iFaitEntree = L;
        iResteRapide = 0;
        iAttente.store(1, std::memory_order_release);
        iReprogrammation.store(1, std::memory_order_release);
        return g;
    }
    if (iAttente.load(std::memory_order_acquire) != 0) {
        // At the bottom, silent, the program not yet applied: no fade-in.
        iFaitEntree = L;
        iResteRapide = 0;
        return 0.0f;
    }
    if (iReprogrammation.load(std::memory_order_acquire) > 0 || iResteRapide > 0 || iFaitEntree >= L) return 0.0f;
    // Example: L = 24000, 12000 done (gain 0.5), iRampe 240: Applique then climbs 0.5/240 per
    // sample, reaching exactly 1 on the 240th.
    iResteRapide = std::clamp(iRampe, 1, L - iFaitEntree);
    fEcartRapide = (1.0f - static_cast<float>(iFaitEntree) * fPas) / static_cast<float>(iResteRapide);
    return 0.0f;
}

void CFonduProgramme::PrendDemande() {
    // Set by DemandesAuMorceauSeulement; PrendDemandeAuMorceau lifts it for one call only.
    if (bAuMorceau) return;
    const int iNouvelle = iDemande.exchange(0, std::memory_order_acq_rel);
    if (iNouvelle > 0 && bIgnoreDemandes) {
        // Dropped: the fade under way stays active.
        iActif.store(1, std::memory_order_seq_cst);
        return;
    }
    // A new request restarts a full fade-out at its length, even mid-fade; it is no longer a
    // stream fade, so NoteJouee leaves it alone.
    if (iNouvelle > 0) {
        iLongueurCourante = iNouvelle;
        iResteSortie = iNouvelle;
        iFaitEntree = 0;
        iResteRapide = 0;
        bDuFlux = false;
        iAttente.store(0, std::memory_order_release);
    }
}

bool CFonduProgramme::PrendDemandeSurSilence() {
    if (bIgnoreDemandes || iDemande.exchange(0, std::memory_order_acq_rel) == 0) return false;
    iResteSortie = 0;
    iFaitEntree = iLongueurCourante;
    iResteRapide = 0;
    bDuFlux = false;
    iAttente.store(0, std::memory_order_release);
    // A fade asked for meanwhile by another thread stays active.
    iActif.store(0, std::memory_order_seq_cst);
    if (iDemande.load(std::memory_order_seq_cst) != 0) iActif.store(1, std::memory_order_seq_cst);
    return true;
}

bool CFonduProgramme::AttenteAvantRendu() {
    // The request is taken first, so a fade just asked for starts its fade-out instead of reading
    // as still waiting.
    PrendDemande();
    return Actif() && iResteSortie <= 0 && iReprogrammation.load(std::memory_order_acquire) > 0;
}

void CFonduProgramme::Silence(float* p1, float* p2, int n) {
    for (int i = 0; i < n; ++i) {
        p1[i] = 0.0f;
        if (p2 != nullptr) p2[i] = 0.0f;
    }
}

float CFonduProgramme::Crete(const float* p1, const float* p2, int n) {
    float c = 0.0f;
    for (int i = 0; i < n; ++i) {
        c = std::max(c, std::fabs(p1[i]));
        if (p2 != nullptr) c = std::max(c, std::fabs(p2[i]));
    }
    return c;
}

void CFonduProgramme::Applique(float* p1, float* p2, int n) {
    PrendDemande();
    if (!Actif() || n <= 0) return;
    const int L = iLongueurCourante;
    const float fPas = 1.0f / static_cast<float>(L);

    if (iResteSortie > 0) {
        // The counter drops before the gain: for L = 4 and 6 samples the gains are 0.75, 0.5,
        // 0.25, 0, 0, 0.
        for (int i = 0; i < n; ++i) {
            if (iResteSortie > 0) --iResteSortie;
            const float g = static_cast<float>(iResteSortie) * fPas;
            p1[i] *= g;
            if (p2 != nullptr) p2[i] *= g;
        }
        // The piece ends here even when the bottom came mid-piece; later pieces stay silent until
        // the reprogramming flag is cleared.
        if (iResteSortie <= 0) {
            iAttente.store(1, std::memory_order_release);
            iReprogrammation.store(1, std::memory_order_release);
        }
        return;
    }
    if (iReprogrammation.load(std::memory_order_acquire) > 0) {
        Silence(p1, p2, n);
        return;
    }
    // Past the re-application the fade-in has begun, so NoteJouee and EnAttente no longer see the
    // fade at its bottom.
    iAttente.store(0, std::memory_order_release);
    if (iResteRapide > 0) {
        // A fade-in a note cut short: from its gain to exactly 1 in a few milliseconds.
        for (int i = 0; i < n; ++i) {
            if (iResteRapide > 0) --iResteRapide;
            const float g = 1.0f - static_cast<float>(iResteRapide) * fEcartRapide;
            p1[i] *= g;
            if (p2 != nullptr) p2[i] *= g;
        }
        if (iResteRapide <= 0) iFaitEntree = L;
    } else if (iFaitEntree < L) {
        for (int i = 0; i < n; ++i) {
            if (iFaitEntree < L) ++iFaitEntree;
            // The last step is exactly 1 (k / L with k = L).
            const float g = iFaitEntree >= L ? 1.0f : static_cast<float>(iFaitEntree) * fPas;
            p1[i] *= g;
            if (p2 != nullptr) p2[i] *= g;
        }
    }
    // Also reached when a piece starts with the fade-in already complete, as after NoteJouee
    // jumped to the bottom; clearing bDuFlux ends NoteJouee's hold on the fade.
    if (iFaitEntree >= L) {
        bDuFlux = false;
        // A fade started meanwhile by another thread stays active.
        iActif.store(0, std::memory_order_seq_cst);
        if (iDemande.load(std::memory_order_seq_cst) != 0) iActif.store(1, std::memory_order_seq_cst);
    }
}
