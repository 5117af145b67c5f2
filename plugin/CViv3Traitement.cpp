#include "plugin/CViv3.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "plugin/Viv3Interne.h"

// CViv3: processing: the MIDI intake (notes, controllers, program changes,
// pitch bend and wheel), the tempo, what runs before each piece, and the
// host block served in pieces with the program-change fade.

namespace {

// MIDI data values to 0..1, and pitch bend's 14 bits to 0..1.
constexpr float kEchelleMidi = 0.007874016f;
constexpr float kEchellePitchBend = 6.103515625e-05f;

}  // namespace

// ==================================================================== audio

int CViv3::NoteOnOff(int iNote, int iOn, int iVelocite) {
    // The engine's note queue takes writers from any thread (MIDI on the
    // audio thread, the on-screen keyboard on the panel's).
    mMoteur.TraitementNoteMidi(iNote, iOn, iVelocite);
    ClavierEditeur(iNote, iOn);
    return 0;
}

void CViv3::NoteMidiAudio(int iNote, int iVelocite) {
    const int iOn = iVelocite > 0 ? 1 : 0;
    mMoteur.TraitementNoteMidiRendu(iNote, iOn, iVelocite);
    if (iOn == 1) uNotesMidiJouees.store(uNotesMidiJouees.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    ClavierEditeur(iNote, iOn);
}

void CViv3::ClavierEditeur(int iNote, int iOn) {
    if (CInterfaceEditeurViv3* e = Editeur()) {
        // With keyboard hold on, released keys stay lit.
        if (iOn == 1)
            e->MiseAJourClavier(kTagClavier, iNote, 1);
        else if (LectureParametre(kParamClavierTenu) < 0.5f)
            e->MiseAJourClavier(kTagClavier, iNote, 0);
    }
}

void CViv3::TraitEvenement(int iNote, int iVelocite, int, int) { NoteOnOff(iNote, iVelocite > 0 ? 1 : 0, iVelocite); }

void CViv3::ProgrammationControler(int iControleur, int iValeur, int iCanal) {
    if (iControleur == CControleursMidi::kControleurSustain) {
        // The pedal drives the keyboard's foot switch and shows on the
        // keyboard-hold control; the stored keyboard hold is not changed.
        const int iOn = iValeur > 63 ? 1 : 0;
        MiseAjourComposantGraphique(kParamClavierTenu, static_cast<float>(iOn));
        mMoteur.SetFootSwitch(iOn, iCanal);
        return;
    }
    if (iControleur == CControleursMidi::kControleurBankSelect) {
        iBanqueDemandee.store(iValeur, std::memory_order_release);
        return;
    }
    if (mControleurs.ProgrammationControler(iControleur, iValeur)) {
        // Learn done: the button released, the MIDI page shows the controller.
        if (CInterfaceEditeurViv3* e = Editeur()) {
            e->MiseAjourComposantGraphique(kParamBoutonApprentissage, 0.0f);
            e->MiseAjourComposantGraphique(kParamControleMidi, getParameter(kParamControleMidi));
        }
    }
}

void CViv3::AppliqueControleur(void* pHote, int iParametre, float fValeur) {
    // The user's edit: the program is marked modified; the host is not told.
    static_cast<CViv3*>(pHote)->DispatchParametre(iParametre, fValeur, 0);
}

void CViv3::LissageControlMIDI(int iLongueurPiece) {
    mControleurs.LissageControlMIDI(iLongueurPiece, &CViv3::AppliqueControleur, this);
}

VstInt32 CViv3::processEvents(VstEvents* events) {
    if (events == nullptr) return 1;
    CPossessionMoteur possession(this);
    for (VstInt32 k = 0; k < events->numEvents; ++k) {
        const VstEvent* e = events->events[k];
        if (e == nullptr || e->type != kVstMidiType) continue;
        const VstMidiEvent* m = reinterpret_cast<const VstMidiEvent*>(e);
        const int iStatut = static_cast<unsigned char>(m->midiData[0]);
        const int d1 = static_cast<unsigned char>(m->midiData[1]) & 0x7F;
        const int d2 = static_cast<unsigned char>(m->midiData[2]) & 0x7F;
        const int iClasse = iStatut == 0xF8 ? 0xF8 : (iStatut & 0xF0);
        const int iCanal = iStatut & 0x0F;
        const int iDecalage = m->deltaFrames;
        switch (iClasse) {
            case 0x80: mFile.Ajoute(d1, 0, iDecalage, iCanal); break;
            case 0x90: mFile.Ajoute(d1, d2, iDecalage, iCanal); break;
            case 0xA0: mMoteur.SetAfterTouch(static_cast<float>(d2) * kEchelleMidi, d1, -1); break;
            case 0xB0:
                if (d1 == 1) {
                    ParametreAudio(1, static_cast<float>(d2) * kEchelleMidi);
                    ProgrammationControler(1, d2, iCanal);
                } else if (d1 == 123) {
                    // Ignored.
                } else if (d1 >= 124) {
                    mFile.Ajoute(CFileEvenementsMidi::kNoteToutesOff, 0, iDecalage, iCanal);
                } else {
                    ProgrammationControler(d1, d2, iCanal);
                }
                break;
            case 0xC0:
                // Taken at its sample by the rendering of this block.
                iNumeroChangementAudio = d1;
                iDecalageChangementProgramme = std::max(0, static_cast<int>(iDecalage));
                break;
            case 0xD0: mMoteur.SetAfterTouch(static_cast<float>(d1) * kEchelleMidi, -1, -1); break;
            case 0xE0:
                ParametreAudio(0, static_cast<float>(((d2 * 128) & 0x3F80) + d1) * kEchellePitchBend);
                break;
            default: break;
        }
    }
    return 1;
}

void CViv3::SuiviTempo() {
    const VstTimeInfo* t = getTimeInfo(kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying);
    if (t == nullptr || (t->flags & kVstTempoValid) == 0 || !std::isfinite(t->tempo)) return;
    // Clamped before the comparison: a tempo outside the range re-applies once.
    const double d = std::clamp(t->tempo, kTempoMin, kTempoMax);
    if (d == dTempoHote) return;
    dTempoHote = d;
    for (int i : kParamsTempo) ParametreDirect(i, getParameter(i));
}

void CViv3::ParametreAudio(int k, float fValeur) {
    // Pitch bend (0) or modulation wheel (1) at once, unless an edit of the
    // stored state holds the gate: then before the next piece.
    if (mPorte.EntreeAudio()) {
        ParametreDirect(k == 0 ? kParamPitchBend : kParamMolette, fValeur);
        mPorte.SortieAudio();
        tValeursAudioEnAttente[k] = false;
        return;
    }
    tValeursAudio[k] = fValeur;
    tValeursAudioEnAttente[k] = true;
}

void CViv3::ChangementProgrammeAudio() {
    // The fade-out starts at the change's sample; the timer (or, offline,
    // this thread) loads the preset, and the re-application waits for the
    // end of the fade-out and for the load.
    iDecalageChangementProgramme = -1;
    mFondu.DemarreImmediat(fFreqEchPlugin.load(std::memory_order_relaxed));
    mFondu.IgnoreDemandes(true);
    bFonduMidi = true;
    iChargementMidi.fetch_add(1, std::memory_order_acq_rel);
    iNumeroProgramme.store(iNumeroChangementAudio, std::memory_order_release);
    iChangementProgramme.fetch_add(1, std::memory_order_acq_rel);
}

void CViv3::AttenteChargementMidi() {
    if (!bFonduMidi || mFondu.EnSortie() || iChargementMidi.load(std::memory_order_acquire) == 0) return;
    // In real time the output keeps its silence until the timer has loaded
    // the preset. Offline, and without a timer thread, the render waits for
    // it, so that it is the same on every run.
    if (iModeMinuterie != CMinuterie::eMode::Manuel && getCurrentProcessLevel() != kNiveauHorsLigne) return;
    ExecuteChangementsMidi();
    while (iChargementMidi.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

void CViv3::AvantMorceau(int iMorceau) {
    if (!mPorte.EntreeAudio()) return;  // an edit of the stored state: next piece
    if (bTempoAVerifier) {
        bTempoAVerifier = false;
        SuiviTempo();
    }
    for (int k = 0; k < 2; ++k)
        if (tValeursAudioEnAttente[k]) {
            tValeursAudioEnAttente[k] = false;
            ParametreDirect(k == 0 ? kParamPitchBend : kParamMolette, tValeursAudio[k]);
        }
    if (iRedemarrageDemande.exchange(0, std::memory_order_acq_rel) != 0) mMoteur.Restart();
    VidangeFile();
    // A due re-application runs here, except that the fade of a MIDI program
    // change re-applies once, at the end of its fade-out, with its preset loaded.
    if (mFondu.Reprogrammation() > 0 &&
        !(bFonduMidi && (mFondu.EnSortie() || iChargementMidi.load(std::memory_order_acquire) != 0))) {
        Reprogrammation();
        if (bFonduMidi) {
            bFonduMidi = false;
            mFondu.IgnoreDemandes(false);
        }
    }
    LissageControlMIDI(iMorceau);
    mPorte.SortieAudio();
}

void CViv3::processReplacing(float**, float** outputs, VstInt32 n) {
    float* o1 = outputs != nullptr ? outputs[0] : nullptr;
    float* o2 = o1 != nullptr ? outputs[1] : nullptr;
    if (o1 == nullptr || n <= 0) {
        // No output buffer: nothing is written; the block's events are dropped.
        mFile.Abandonne();
        iDecalageChangementProgramme = -1;
        return;
    }
    CPossessionMoteur possession(this);
    iDansTraitement.store(1, std::memory_order_seq_cst);
    if (iChangementFreq.load(std::memory_order_seq_cst) != 0 || iReapplication.load(std::memory_order_seq_cst) != 0) {
        CFonduProgramme::Silence(o1, o2, n);
        iDansTraitement.store(0, std::memory_order_release);
        return;
    }
    if (!EstConstruit()) {
        CFonduProgramme::Silence(o1, o2, n);
        mFile.Abandonne();
        iDecalageChangementProgramme = -1;
        iDansTraitement.store(0, std::memory_order_release);
        return;
    }
    iEnMarche.store(1, std::memory_order_release);
    bTempoAVerifier = true;
    iEntreesUtilisees.store(0, std::memory_order_relaxed);
    const int iSorties = o2 != nullptr ? 2 : 1;
    iSortiesUtilisees.store(iSorties, std::memory_order_relaxed);
    mFile.DebutBloc();
    const int N = mMoteur.RetourneLongueurTrame();
    auto joue = [this](int iNote, int iVelocite, int) { NoteMidiAudio(iNote, iVelocite); };
    int iPosition = 0, iReste = n;
    while (iReste > 0) {
        // A program change starts its fade at its own sample: a piece ends there.
        if (iDecalageChangementProgramme >= 0 && iDecalageChangementProgramme <= iPosition) ChangementProgrammeAudio();
        int iMorceau = iReste > N ? N : iReste;
        if (iDecalageChangementProgramme > iPosition && iDecalageChangementProgramme < iPosition + iMorceau)
            iMorceau = iDecalageChangementProgramme - iPosition;
        // The events that fall in this piece are played before it; the last
        // piece plays whatever is left.
        if (iReste > iMorceau)
            mFile.JoueDus(iPosition + iMorceau - 1, joue);
        else
            mFile.JoueTout(joue);
        AttenteChargementMidi();
        AvantMorceau(iMorceau);
        float* p1 = o1 + iPosition;
        float* p2 = o2 != nullptr ? o2 + iPosition : nullptr;
        if (mFondu.AttenteAvantRendu()) {
            // Faded out, the re-application awaited: the engine is not run.
            CFonduProgramme::Silence(p1, p2, iMorceau);
        } else {
            int iFait = 0;
            while (iFait < iMorceau) {
                const int r = mMoteur.Replace(nullptr, nullptr, p1 + iFait, p2 != nullptr ? p2 + iFait : nullptr,
                                              iMorceau - iFait, 0, iSorties);
                if (r <= 0) {
                    CFonduProgramme::Silence(p1 + iFait, p2 != nullptr ? p2 + iFait : nullptr, iMorceau - iFait);
                    break;
                }
                iFait += r;
            }
            mFondu.Applique(p1, p2, iMorceau);
        }
        iPosition += iMorceau;
        iReste -= iMorceau;
    }
    // A change whose offset lies beyond the block is taken at its end.
    if (iDecalageChangementProgramme >= 0) ChangementProgrammeAudio();
    mFile.FinBloc();
    iDansTraitement.store(0, std::memory_order_release);
}
