#include "engine/CAlgoViv3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/modules/OutilsSignal.h"
#include "engine/AlgoViv3Interne.h"

// CAlgoViv3: the note queue, host blocks served from engine frames, the
// engine frame itself and the joystick's smoothing.

using algo_viv3::Zero;

namespace {

constexpr float kEcartRampeNiveau = 0.001f;
// Joystick: jumps above this follow the fast smoothing, smaller moves the slow one.
constexpr float kSautJoystick = 0.5f;
constexpr float kEcartJoystick = 0.0001f;

}  // namespace

// ---------------------------------------------------------------- notes

void CAlgoViv3::TraitementNoteMidi(int iNote, int iOn, int iVelocite) {
    stEvenementNote e;
    e.iVelocite = iVelocite;
    if (iOn == 1) {
        e.iType = stEvenementNote::kNoteOn;
        e.iNote = std::clamp(iNote, 0, 127);
    } else if (iNote == kNoteToutesOff) {
        e.iType = stEvenementNote::kToutesNotesOff;
        e.iNote = kNoteToutesOff;
    } else {
        e.iType = stEvenementNote::kNoteOff;
        e.iNote = iNote;
    }
    mFileNotes.Ajoute(e);
}

void CAlgoViv3::TraitementNoteMidiRendu(int iNote, int iOn, int iVelocite) {
    // Half the room is left to the other writers (the on-screen keyboard).
    if (mFileNotes.NbEnAttente() >= CFileNotes::kCapacite / 2) VideFileNotes();
    TraitementNoteMidi(iNote, iOn, iVelocite);
}

// Hands every waiting event to the keyboard, oldest first. A note-on of note
// 0 reaches it as a note-off of note 0 (note 0 is no playable key). A key's
// gate stays up for at least kTramesPorteMin frames from the frame its
// note-on opens: an envelope spends the first frame of a gate starting, so
// a release that comes sooner is held back until then (a key struck again
// meanwhile drops it; all notes off drops them all), and a note of any
// length from one sample sounds its attack.
void CAlgoViv3::VideFileNotes(bool bPorteMin) {
    stEvenementNote e;
    while (mFileNotes.Retire(e)) {
        stNote n;
        n.iVelocite = e.iVelocite;
        switch (e.iType) {
            case stEvenementNote::kNoteOn:
                n.iNote = e.iNote;
                n.iOn = e.iNote > 0 ? 1 : 0;
                break;
            case stEvenementNote::kToutesNotesOff:
                n.iNote = kNoteToutesOff;
                n.iOn = 0;
                break;
            default:
                n.iNote = e.iNote;
                n.iOn = 0;
                break;
        }
        const bool bTouche = n.iNote > 0 && n.iNote < kNbTouches;
        if (n.iNote == kNoteToutesOff) {
            iNbRelachesDifferees = 0;
            for (std::uint64_t& t : tTrameFrappe) t = kJamaisFrappee;
        } else if (bTouche && n.iOn == 1) {
            if (mClaviers.IsNoteMIDIActive(n.iNote, 0) == 0) tTrameFrappe[n.iNote] = iNbTrames;
            for (int i = 0; i < iNbRelachesDifferees; ++i)
                if (tRelachesDifferees[i].n.iNote == n.iNote) {
                    tRelachesDifferees[i] = tRelachesDifferees[--iNbRelachesDifferees];
                    break;
                }
        } else if (bPorteMin && bTouche && tTrameFrappe[n.iNote] != kJamaisFrappee &&
                   iNbTrames < tTrameFrappe[n.iNote] + kTramesPorteMin) {
            // At most one per key: the key's note-on above dropped any before.
            bool bDeja = false;
            for (int i = 0; i < iNbRelachesDifferees && !bDeja; ++i) bDeja = tRelachesDifferees[i].n.iNote == n.iNote;
            if (!bDeja) tRelachesDifferees[iNbRelachesDifferees++] = {n, tTrameFrappe[n.iNote] + kTramesPorteMin};
            continue;
        }
        mClaviers.TraitementNote(n);
    }
}

void CAlgoViv3::RelachesDifferes(bool bToutes) {
    int k = 0;
    for (int i = 0; i < iNbRelachesDifferees; ++i) {
        const stRelacheDifferee& r = tRelachesDifferees[i];
        if (bToutes || iNbTrames >= r.uTrame) mClaviers.TraitementNote(r.n);
        else tRelachesDifferees[k++] = r;
    }
    iNbRelachesDifferees = k;
}

void CAlgoViv3::PublieTouches() {
    uVersionTouchesPubliee = mClaviers.VersionTouches();
    for (int m = 0; m < 4; ++m) {
        std::uint32_t b = 0;
        for (int k = 0; k < 32; ++k)
            if (mClaviers.IsNoteMIDIActive(m * 32 + k, 0) != 0) b |= 1u << k;
        tTouchesPubliees[m].store(b, std::memory_order_relaxed);
    }
}

// ---------------------------------------------------------------- host blocks

int CAlgoViv3::Replace(float* pIn1, float* pIn2, float* pOut1, float* pOut2, int iNb, int iNbEntrees,
                       int iNbSorties) {
    if (iNb <= 0) return 0;
    if (iInitialise.load(std::memory_order_acquire) == 0) {
        Zero(pOut1, iNb);
        Zero(pOut2, iNb);
        return iNb;
    }
    if (iBypass.load(std::memory_order_relaxed) != 0) {
        // Nothing renders, but the keyboard still takes the notes, so that a
        // key released meanwhile does not hang when the bypass ends.
        RelachesDifferes(true);
        VideFileNotes(false);
        if (pOut1 != nullptr) {
            if (pIn1 != nullptr) std::memmove(pOut1, pIn1, sizeof(float) * iNb);
            else Zero(pOut1, iNb);
        }
        if (iNbEntrees == 2) {
            if (pOut2 != nullptr) {
                if (pIn2 != nullptr) std::memmove(pOut2, pIn2, sizeof(float) * iNb);
                else Zero(pOut2, iNb);
            }
        } else if (iNbSorties == 2) {
            Zero(pOut2, iNb);
        }
        return iNb;
    }

    const int m = std::min(N, iNb);
    float* e1 = (iNbEntrees == 1 || iNbEntrees == 2) ? pIn1 : nullptr;
    float* e2 = iNbEntrees == 2 ? pIn2 : nullptr;
    float* s2 = iNbSorties == 2 ? pOut2 : nullptr;
    Traitement(e1, e2, pOut1, s2, m);

    // Output gain: a per-sample one-pole toward the target (70 ms).
    const float G = fGainSortieCible.load(std::memory_order_relaxed);
    const float k = fCoefGlisseEch;
    float g = fGainSortie;
    for (int i = 0; i < m; ++i) {
        g -= (g - G) * k;
        if (pOut1 != nullptr) pOut1[i] *= g;
        if (s2 != nullptr) s2[i] *= g;
    }
    Annule(g);
    fGainSortie = g;
    return m;
}

void CAlgoViv3::Traitement(float* pIn1, float* pIn2, float* pOut1, float* pOut2, int iNb) {
    // A second input only counts with a first one.
    if (pIn1 == nullptr) pIn2 = nullptr;
    float& dc1 = tEtatDC[0];
    float& dc2 = tEtatDC[1];
    Annule(dc1);
    Annule(dc2);
    float k = fCoefPorte;
    const float a = fPoleDC, b = fUnMoinsPoleDC;

    // 2. Input stage: gate, then a DC blocker per channel into the input queue.
    if (pIn1 == nullptr) {
        dc1 = dc2 = 0.0f;
        Zero(tEcritureEntree[0], iNb);
        Zero(tEcritureEntree[1], iNb);
    } else {
        if (pIn2 == nullptr) {
            Zero(tEcritureEntree[1], iNb);
            dc2 = 0.0f;
        }
        const float fOuverture = fSeuilOuverture.load(std::memory_order_relaxed);
        const float fFermeture = fSeuilFermeture.load(std::memory_order_relaxed);
        float* q1 = tEcritureEntree[0];
        float* q2 = tEcritureEntree[1];
        for (int i = 0; i < iNb; ++i) {
            const float x = pIn2 != nullptr ? (pIn1[i] + pIn2[i]) * 0.5f : pIn1[i];
            if (!iPorteOuverte && std::fabs(x) > fOuverture) {
                iPorteOuverte = 1;
                k = fCoefAttaquePorte.load(std::memory_order_relaxed);
            } else if (iPorteOuverte && std::fabs(x) < fFermeture) {
                iPorteOuverte = 0;
                k = fCoefReleasePorte.load(std::memory_order_relaxed);
            }
            if (!iPorteOuverte) Annule(fGainPorte);
            fGainPorte += ((iPorteOuverte ? 1.0f : 0.0f) - fGainPorte) * k;

            float y = fGainPorte * pIn1[i];
            dc1 = a * dc1 + b * y;
            float r = y - dc1;
            q1[i] = std::fabs(r) < kSeuilAnnulationFloat ? 0.0f : r;
            if (pIn2 != nullptr) {
                y = fGainPorte * pIn2[i];
                dc2 = a * dc2 + b * y;
                r = y - dc2;
                q2[i] = std::fabs(r) < kSeuilAnnulationFloat ? 0.0f : r;
            }
        }
        // 3. Flushes after the loop; a non-finite host sample must not leave a
        // blocker stuck at +-inf or NaN.
        Annule(dc1);
        Annule(dc2);
        Annule(fGainPorte);
        RepareNonFini(dc1);
        RepareNonFini(dc2);
    }
    // 4.
    fCoefPorte = k;

    // 5. Input queue: keep the frame the engine reads at N..2N-1.
    iRemplissageEntree += iNb;
    if (iRemplissageEntree > 3 * N) {
        iRemplissageEntree -= N;
        for (int c = 0; c < 2; ++c) tEcritureEntree[c] -= N;
        float* f1 = tFileEntree[0].get();
        std::memmove(f1, f1 + N, sizeof(float) * iRemplissageEntree);
        if (pIn2 != nullptr) {
            float* f2 = tFileEntree[1].get();
            std::memmove(f2, f2 + N, sizeof(float) * iRemplissageEntree);
        }
    }

    // 6. Output queue: render a frame when fewer samples wait than asked for.
    float* o1 = tFileSortie[0].get();
    float* o2 = tFileSortie[1].get();
    if (iDisponible < iNb) {
        std::memmove(o1, o1 + iPositionLecture, sizeof(float) * iDisponible);
        if (pOut2 != nullptr) std::memmove(o2, o2 + iPositionLecture, sizeof(float) * iDisponible);
        Synthese(o1 + iDisponible, pOut2 != nullptr ? o2 + iDisponible : nullptr);
        iDisponible += N;
        iPositionLecture = 0;
    }

    // 7. Hand the piece out.
    tLectureSortie[0] = o1 + iPositionLecture;
    tLectureSortie[1] = o2 + iPositionLecture;
    iDisponible -= iNb;
    iPositionLecture += iNb;

    // 8. Output DC blockers.
    float* tSorties[2] = {pOut1, pOut2};
    for (int c = 0; c < 2; ++c) {
        float* out = tSorties[c];
        if (out == nullptr) continue;
        std::memcpy(out, tLectureSortie[c], sizeof(float) * iNb);
        float& s = tEtatDC[2 + c];
        Annule(s);
        for (int i = 0; i < iNb; ++i) {
            s = s * a + b * out[i];
            out[i] -= s;
        }
        Annule(s);
        // An infinite sample would hold the blocker at +-inf (or NaN) for good.
        RepareNonFini(s);
    }

    // 9.
    tEcritureEntree[0] += iNb;
    tEcritureEntree[1] += iNb;
}

// ---------------------------------------------------------------- engine frame

void CAlgoViv3::Synthese(float* pCanal1, float* pCanal2) {
    // Amounts a program's application still holds back reach the frame.
    EnvoieAmountsRetenus();
    // 1. Notes: the releases due in this frame, then the queue.
    RelachesDifferes();
    VideFileNotes();
    // 2, 3. Keyboard controllers and joystick.
    mClaviers.LissageControles(0, 0);
    LissageControles();
    // One load per frame; the request is set by the engine's owner (the
    // re-application runs where the engine is owned), so clearing it after
    // the load loses none.
    if (bPrendCibles.load(std::memory_order_acquire)) {
        bPrendCibles.store(false, std::memory_order_relaxed);
        PrendCibles();
    }
    // 4. Sequencer.
    mSequenceur.Traitement();
    // 5. Analysers, on the input frames before level scaling.
    const float* e1 = tSortiesEntree[0].sEchange.pBuffer;
    const float* e2 = tSortiesEntree[1].sEchange.pBuffer;
    mPitchTracker.TraitementBuffer(e1, e2);
    mTransientTracker.TraitementBuffer(e1, e2);
    mEnvFollower.TraitementBuffer(e1, e2);
    // 6. Input levels.
    NiveauxEntree();
    // 7. Noise, for the channels switched on in the previous frame.
    mBruit.Traitement();
    mBruit.PonderationMixage(-1);
    // 8. Voices, each with its noise channel and colour filter. No voice
    // reads another's modules, so their filters run together between the
    // modules before them and the amplifiers: side by side in vector lanes
    // where their operations are the same.
    CFiltreDynamique* tFiltres[kNbVoies];
    CSem* tEnTraitement[kNbVoies];
    int nbFiltres = 0, nbEnTraitement = 0;
    for (int v = 0; v < kNbVoies; ++v) {
        CSem& s = tVoies[v];
        s.TraitementEnveloppes();
        const int a = s.Eveillee();
        mBruit.ActiveVoie(v, a);
        tFiltresCouleur[v].Actif(a);
        tFiltresCouleur[v].Traitement();
        CFiltreDynamique* f = nullptr;
        if (s.TraitementAvantFiltre(f)) tEnTraitement[nbEnTraitement++] = &s;
        if (f != nullptr) tFiltres[nbFiltres++] = f;
    }
    if (nbFiltres > 0) CFiltreDynamique::TraitementEnParallele(tFiltres, nbFiltres);
    for (int k = 0; k < nbEnTraitement; ++k) tEnTraitement[k]->TraitementApresFiltre();
    // 9. This frame's one-frame triggers end here.
    mClaviers.ReInitTrigg();
    mSequenceur.ReInitTrigg();
    // 10, 11. Outputs.
    Zero(pCanal1, N);
    Zero(pCanal2, N);
    MixageEtSortie(pCanal1, pCanal2);
    // The keys down, when a write since the last publication may have changed them.
    if (mClaviers.VersionTouches() != uVersionTouchesPubliee) PublieTouches();
    ++iNbTrames;
}

void CAlgoViv3::PrendCibles() {
    for (CSem& s : tVoies) s.PrendCibles();
    for (stListeMixage& l : tListes)
        for (tPortMoteur& p : l.tVoies) p.PrendCibles();
    mBruit.PrendCiblesEntrees();
    for (CFiltreStatique& f : tFiltresCouleur) f.PrendCiblesEntrees();
    mReverb.PrendCibles();
    mRingMod.PrendCibles();
    mDelai.PrendCibles();
    mChorus.PrendCibles();
    mFonduDelai.Arrive(iDelaiOn.load(std::memory_order_relaxed));
    mFonduChorus.Arrive(iChorusOn.load(std::memory_order_relaxed));
    fGainSortie = fGainSortieCible.load(std::memory_order_relaxed);
    GainsSortie(tCoefSortie);
    for (int c = 0; c < 2; ++c) tNiveauEntree[c] = tNiveauEntreeCible[c].load(std::memory_order_relaxed);
    // The level-modulation and meter ports, and the joystick's glide.
    mPortNiveau1.PrendCibles();
    mPortNiveau2.PrendCibles();
    mPortVuMetre.PrendCibles();
    fJoystickV = fJoystickVCible.load(std::memory_order_relaxed);
    fJoystickH = fJoystickHCible.load(std::memory_order_relaxed);
}

void CAlgoViv3::NiveauxEntree() {
    for (int c = 0; c < 2; ++c) tNiveauEntreeCopie[c] = tNiveauEntreeCible[c].load(std::memory_order_relaxed);
    const float t1 = tNiveauEntreeCopie[0], t2 = tNiveauEntreeCopie[1];
    float& c1 = tNiveauEntree[0];
    float& c2 = tNiveauEntree[1];
    const bool bRampe = std::fabs(t1 - c1) > kEcartRampeNiveau || std::fabs(t2 - c2) > kEcartRampeNiveau;
    const float k = fCoefGlisseEch;
    float* f1 = tSortiesEntree[0].sEchange.pBuffer;
    float* f2 = tSortiesEntree[1].sEchange.pBuffer;
    // Both frames are scaled while input 1 is in use (whatever input 2 does).
    const bool bUtilisee = tSortiesEntree[0].iUtilisee != 0;
    if (bRampe) {
        for (int i = 0; i < N; ++i) {
            c1 += (t1 - c1) * k;
            c2 += (t2 - c2) * k;
            if (bUtilisee) {
                f1[i] *= c1;
                f2[i] *= c2;
            }
        }
        Annule(c1);
        Annule(c2);
    } else {
        c1 = t1;
        c2 = t2;
        if (bUtilisee)
            for (int i = 0; i < N; ++i) {
                f1[i] *= t1;
                f2[i] *= t2;
            }
    }
}

// ---------------------------------------------------------------- joystick

void CAlgoViv3::LissageJoystick(stSortieMoteur& s, float fCible, float& fCourant) {
    float* b = s.sEchange.pBuffer;
    if (s.iUtilisee != 0) {
        const float d = fCourant - fCible;
        if (std::fabs(d) < kEcartJoystick) {
            fCourant = fCible;
            for (int i = 0; i < N; ++i) b[i] = fCourant;
        } else {
            const float k = std::fabs(d) > kSautJoystick ? fCoefJoystickRapide : fCoefJoystickLent;
            for (int i = 0; i < N; ++i) {
                fCourant -= (fCourant - fCible) * k;
                Annule(fCourant);
                b[i] = fCourant;
            }
        }
        s.iEcrite = 1;
    } else if (s.iEcrite == 1) {
        s.iEcrite = 0;
        fCourant = fCible;
        Zero(b, N);
    }
}

void CAlgoViv3::LissageControles() {
    LissageJoystick(tSortiesJoystick[0], fJoystickVCible.load(std::memory_order_relaxed), fJoystickV);
    LissageJoystick(tSortiesJoystick[1], fJoystickHCible.load(std::memory_order_relaxed), fJoystickH);
}

bool CAlgoViv3::EnveloppesAuRepos() const {
    for (const CSem& v : tVoies)
        for (int n = 0; n < CSem::kNbEnveloppes; ++n) {
            const int e = v.Enveloppe(n).SortieEtatInterne();
            if (e != CEnveloppe::kFini && e != CEnveloppe::kRepos) return false;
        }
    return true;
}
