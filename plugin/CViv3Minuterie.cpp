#include "plugin/CViv3.h"

#include <algorithm>

#include "plugin/ValeursProgramme.h"
#include "plugin/Viv3Interne.h"

// CViv3: the idle timer's tick (MIDI program changes and bank selects
// loaded, the library poll) and the editor's idle (meter, sequencer
// mirror, step digits).

using viv3_interne::tlTicEnCours;

// ==================================================================== idle timer

void CViv3::TimerProc(void*, void* pDonnees) {
    if (pDonnees != nullptr) static_cast<CViv3*>(pDonnees)->IdleFunctionNonGUI();
}

void CViv3::IdleFunctionNonGUI() {
    if (!EstConstruit()) return;
    // The tick never takes the engine, not even while processing is
    // suspended: the host may resume and render on its own thread at any
    // moment, and a block that met the engine taken here would be output as
    // silence, the engine not run, at a place set by this thread's timing. A
    // due re-application is the audio thread's, before the first sample of
    // its next block (the thread that loads a state or asks for a
    // re-application while suspended carries it out itself); the engine
    // steps of what the tick loads go through the change queue.
    const CViv3* pAvant = tlTicEnCours;
    tlTicEnCours = this;
    TicSansMoteur();
    tlTicEnCours = pAvant;
}

void CViv3::TicSansMoteur() {
    // Offline, a timer thread leaves the program alone while the host renders:
    // a MIDI program change is loaded by the audio thread itself at the end
    // of its fade-out, and the library poll waits; either, done here, would
    // edit the program at a place that depends on this thread's timing. A
    // host-driven tick (no timer thread) falls at a fixed place of the stream.
    if (iModeMinuterie != CMinuterie::eMode::Manuel && TraitementEnMarche() &&
        getCurrentProcessLevel() == kNiveauHorsLigne)
        return;
    ExecuteChangementsMidi();
    if (++iCompteurSondage >= 10) {
        iCompteurSondage = 0;
        if (mBibliotheque.GetFichierModif() == 1) {
            CPorteProgramme::CEcriture ecriture(mPorte);
            mBibliotheque.InitImageDisqueRecherchePreset();
            mPresetsMatrice.InitImageDisque();
            mPresetsSequencer.InitImageDisque();
        }
    }
}

void CViv3::ExecuteChangementsMidi() {
    // Nothing to do: the gate stays open, so the audio thread's next piece
    // is not put off by an idle tick.
    if (iBanqueDemandee.load(std::memory_order_acquire) < 0 && iChangementProgramme.load(std::memory_order_acquire) == 0)
        return;
    // A bank select received before the program change chooses its group.
    CPorteProgramme::CEcriture ecriture(mPorte);
    const int iBanque = iBanqueDemandee.exchange(-1, std::memory_order_acq_rel);
    if (iBanque >= 0) ChangementBanqueMidi(iBanque);
    // Every program change published so far is taken; the last one loads.
    const int n = iChangementProgramme.exchange(0, std::memory_order_acq_rel);
    if (n == 0) return;
    ChangementProgrammeMidi(iNumeroProgramme.load(std::memory_order_acquire));
    iChargementMidi.fetch_sub(n, std::memory_order_acq_rel);
}

void CViv3::ChangementProgrammeMidi(int iProgramme) {
    if (iProgramme >= 64) {
        // A matrix preset: the entry of that index, when the library has it.
        const int k = iProgramme - 64;
        if (k < mPresetsMatrice.RetourneNombrePreset()) mPresetsMatrice.ChangePreset(k);
        return;
    }
    // The program number wraps modulo the group's preset count: an empty
    // catalogue or group (a rescan may have emptied it) loads nothing.
    int t = tGroupeProgrammeMidi[1].load(std::memory_order_relaxed);
    int s = tGroupeProgrammeMidi[0].load(std::memory_order_relaxed);
    const int iNbGroupes = mBibliotheque.RetourneNombreGroupe(kNiveauHaut, -1);
    if (iNbGroupes <= 0) return;
    if (t < 0) t = mBibliotheque.RetourneGroupeCourant(kNiveauHaut);
    t = std::clamp(t, 0, iNbGroupes - 1);
    const int iNbSousGroupes = mBibliotheque.RetourneNombreGroupe(kNiveauBas, t);
    if (iNbSousGroupes <= 0) return;
    s = s < 0 ? 0 : s % iNbSousGroupes;
    if (mBibliotheque.RetourneNombrePreset(kNiveauBas, s, t) <= 0) return;
    mBibliotheque.ChangeGroupePreset(s, t, iProgramme);
    // The group the load landed in is the group of the next change.
    mBibliotheque.GroupeProgramme(s, t);
    tGroupeProgrammeMidi[0].store(s, std::memory_order_relaxed);
    tGroupeProgrammeMidi[1].store(t, std::memory_order_relaxed);
}

void CViv3::ChangementBanqueMidi(int iBanque) {
    // -1 when the catalogue is empty: nothing is chosen then.
    if (iBanque >= mBibliotheque.RetourneNombreGroupe(kNiveauHaut, -1)) return;
    tGroupeProgrammeMidi[1].store(iBanque, std::memory_order_relaxed);
    tGroupeProgrammeMidi[0].store(0, std::memory_order_relaxed);
}

int CViv3::RetourneRaffraichissementVumetre() const {
    const float r = valeurs::Lit(pChunk->fRafraichissementVumetre);
    return r == 0.0f ? 10 : (r == 1.0f ? 5 : 2);
}

void CViv3::IdleFunction() {
    if (!EstConstruit()) return;
    CInterfaceEditeurViv3* e = Editeur();
    if (iDemandeRafraichissement.exchange(0, std::memory_order_relaxed) != 0 && e != nullptr) e->setDurty();
    const int iVumetre = iCompteurVumetre.fetch_add(1, std::memory_order_relaxed) + 1;
    const int iIdleMoteur = iCompteurIdleMoteur.fetch_add(1, std::memory_order_relaxed) + 1;
    // Not while a program is loaded or waits to be applied, nor under a
    // dialog of the editor.
    if (MoteurAJour() && (e == nullptr || e->IsFenetreOuverte() == 0)) {
        CPorteProgramme::CEcriture ecriture(mPorte);
        MiroirSequenceur(e);
    }
    if (iVumetre >= RetourneRaffraichissementVumetre()) {
        iCompteurVumetre.store(0, std::memory_order_relaxed);
        if (e != nullptr) e->MiseAjourComposantGraphique(kTagVumetre, mMoteur.GetVuMetre() * 10.0f);
        if (iIdleMoteur >= kIdlesMoteur) {
            iCompteurIdleMoteur.store(0, std::memory_order_relaxed);
            mMoteur.IdleFonction();
        }
    }
}

void CViv3::MiroirSequenceur(CInterfaceEditeurViv3* e) {
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    ParamProgramme_1_0_Old& p = prog.mParametres;
    const int iPas = mMoteur.GetSeqCompteur(0);
    const int s = std::clamp(iPas, 0, kNbPasSequenceur - 1);
    const int n = std::clamp(mMoteur.GetSeqCompteur(1), 0, kNbPasSequenceur);
    // Each layer that triggered: its flag row marked at the step, its two
    // values stored there and as the last values A..F, and shown. Reading a
    // trigger clears it, so each is mirrored once.
    for (int c = 0; c < 3; ++c) {
        if (mMoteur.IsSeqTrigg(c) == 0) continue;
        float* pDrapeaux = p.fSequenceur[kRangeesDrapeauxSeq[c]];
        pDrapeaux[s] = 1.0f;
        if (e != nullptr) e->MiseAJourTriggSequencer(c, pDrapeaux, n);
        for (int k = 2 * c; k < 2 * c + 2; ++k) {
            const float v = mMoteur.GetSeqValeur(k);
            float* pRangee = p.fSequenceur[kRangeesValeursSeq[k]];
            pRangee[s] = v;
            p.fDernieresValeurs[k] = v;
            if (e == nullptr) continue;
            e->MiseAjourComposantGraphique(kParamValeurSeqA + k, v);
            e->MiseAJourCourbeSequencer(k, pRangee, n);
        }
    }
    if (mMoteur.IsSeqTrigg(3) != 0 && e != nullptr) {
        e->MiseAJourTimeSlotSequencer(iPas);
        AfficheChiffres(*e, iPas + 1, kTagsChiffresPasCourant);
    }
}

void CViv3::AfficheChiffres(CInterfaceEditeurViv3& e, int n, const int (&tTags)[3]) {
    // Digits by truncation: hundreds, then tens of the rest, then units, each
    // on a ten-position control (digit d at (d + 0.5) / 10).
    const int h = n / 100;
    const int t = (n - 100 * h) / 10;
    const int u = n - 100 * h - 10 * t;
    e.MiseAjourComposantGraphique(tTags[2], (static_cast<float>(h) + 0.5f) / 10.0f);
    e.MiseAjourComposantGraphique(tTags[1], (static_cast<float>(t) + 0.5f) / 10.0f);
    e.MiseAjourComposantGraphique(tTags[0], (static_cast<float>(u) + 0.5f) / 10.0f);
}
