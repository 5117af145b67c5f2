#include "plugin/CViv3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>

#include "plugin/MarquesProgramme.h"
#include "plugin/ValeursProgramme.h"
#include "presets/FloatsParIndex.h"

// CViv3: processing: the MIDI intake (notes, controllers, program changes,
// pitch bend and wheel), the tempo, what runs before each piece, and the
// host block served in pieces with the program-change fade.

namespace {

// MIDI data values to 0..1, and pitch bend's 14 bits to 0..1.
constexpr float kEchelleMidi = 0.007874016f;
constexpr float kEchellePitchBend = 6.103515625e-05f;
// MIDI programs from here on name matrix presets (program - 64), whose
// three pin matrices (160, 161, 162) a matrix preset holds.
constexpr int kPremierProgrammeMatrice = 64;
constexpr int kParamsMatricesPreset[] = {160, 161, 162};

// The face copy's program at the place (A or B) of a program of the
// engine's copy: a restored state's differences from its matrix and
// sequencer presets are noted at the face's programs, which the panel's
// texts read.
const ParamProgramme_3_0& ALaFace(const ZoneChunk_3_0& moteur, const ZoneChunk_3_0& face, const ParamProgramme_3_0& prog) {
    return &prog == &moteur.mProgrammeB || &prog == &face.mProgrammeB ? face.mProgrammeB : face.mProgrammeA;
}

}  // namespace

// ==================================================================== audio

int CViv3::NoteOnOff(int iNote, int iOn, int iVelocite) {
    // The engine's note queue takes writers from any thread (MIDI on the
    // audio thread, the on-screen keyboard on the panel's).
    mMoteur.TraitementNoteMidi(iNote, iOn, iVelocite);
    // The keyboard hold of the copy the calling thread reads.
    bool bTenu = false;
    {
        CTourFace tour(*this);
        bTenu = LectureParametre(kParamClavierTenu) >= 0.5f;
    }
    ClavierEditeur(iNote, iOn, bTenu);
    return 0;
}

void CViv3::NoteMidiAudio(int iNote, int iVelocite) {
    const int iOn = iVelocite > 0 ? 1 : 0;
    mMoteur.TraitementNoteMidiRendu(iNote, iOn, iVelocite);
    if (iOn == 1) uNotesMidiJouees.store(uNotesMidiJouees.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // The keyboard hold as read before the piece (AvantMorceau).
    ClavierEditeur(iNote, iOn, mProprietaire.bClavierTenuAudio);
}

void CViv3::ClavierEditeur(int iNote, int iOn, bool bTenu) {
    if (CInterfaceEditeurViv3* e = Editeur()) {
        // With keyboard hold on, released keys stay lit.
        if (iOn == 1)
            e->MiseAJourClavier(kTagClavier, iNote, 1);
        else if (!bTenu)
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
        mSuiviMidi.mChangementMidi.DemandeBanque(iValeur);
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
    const bool bImbrique = PossedeMoteur();
    CAccesMoteur::CPossession possession(mAcces);
    const bool bAdmis = mAcces.EntreeBloc(bImbrique);
    if (bAdmis) {
        // These events belong to the next block, before its first sample.
        if (!bImbrique) mProprietaire.iPositionBloc = 0;
        // The edits made before these events come first.
        ConsommeEditions();
        ReprendReport();
    }
    for (VstInt32 k = 0; k < events->numEvents; ++k) {
        const VstEvent* e = events->events[k];
        if (e == nullptr || e->type != kVstMidiType) continue;
        const VstMidiEvent* m = reinterpret_cast<const VstMidiEvent*>(e);
        const int iStatut = static_cast<unsigned char>(m->midiData[0]);
        const int d1 = static_cast<unsigned char>(m->midiData[1]) & 0x7F;
        const int d2 = static_cast<unsigned char>(m->midiData[2]) & 0x7F;
        // The engine taken (a rate change, or an edit applied while
        // suspended that a host calling without its resume met): the events
        // wait, as sent, for the next call the audio thread takes.
        if (bAdmis)
            EntreeMidi(iStatut, d1, d2, m->deltaFrames);
        else
            mFile.Reporte(iStatut, d1, d2);
    }
    // Pitch bend, the wheel and learned controllers show at once.
    if (bAdmis && !bImbrique) PublieMoteur();
    mAcces.SortieBloc();
    return 1;
}

void CViv3::ReprendReport() {
    mFile.Reprend([this](int iStatut, int d1, int d2) { EntreeMidi(iStatut, d1, d2, 0); });
}

void CViv3::EntreeMidi(int iStatut, int d1, int d2, int iDecalage) {
    const int iClasse = iStatut == 0xF8 ? 0xF8 : (iStatut & 0xF0);
    const int iCanal = iStatut & 0x0F;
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
            mSuiviMidi.mChangementMidi.Recoit(d1, iDecalage);
            break;
        case 0xD0: mMoteur.SetAfterTouch(static_cast<float>(d1) * kEchelleMidi, -1, -1); break;
        case 0xE0: ParametreAudio(0, static_cast<float>(((d2 * 128) & 0x3F80) + d1) * kEchellePitchBend); break;
        default: break;
    }
}

void CViv3::LectureTempoHote() {
    // Asked of the host at the block's start, holding nothing; followed
    // before the first piece (SuiviTempo).
    const VstTimeInfo* t = getTimeInfo(kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying);
    const bool bValide = t != nullptr && (t->flags & kVstTempoValid) != 0 && std::isfinite(t->tempo);
    dTempoBloc = bValide ? t->tempo : -1.0;
    mProprietaire.bTempoAVerifier = bValide;
}

void CViv3::SuiviTempo() {
    // Clamped before the comparison: a tempo outside the range re-applies once.
    const double d = std::clamp(dTempoBloc, kTempoMin, kTempoMax);
    if (d == dTempoHote) return;
    dTempoHote = d;
    for (int i : kParamsTempo) ParametreDirect(i, getParameter(i));
}

void CViv3::ParametreAudio(int k, float fValeur) {
    // Pitch bend (0) or modulation wheel (1) at once.
    ParametreDirect(k == 0 ? kParamPitchBend : kParamMolette, fValeur);
}

void CViv3::ChangementProgrammeAudio() {
    // 64..127 name matrix presets: handed to the engine at the change's own
    // sample, without a fade or a restart; one the list does not hold is
    // ignored.
    mSuiviMidi.mChangementMidi.Oublie();
    if (mSuiviMidi.mChangementMidi.Numero() >= kPremierProgrammeMatrice) {
        const int k = mSuiviMidi.mChangementMidi.Numero() - kPremierProgrammeMatrice;
        if (const CInstantanePresets* pInstantane = mSuiviMidi.mInstantanes.Prend()) {
            if (const CInstantanePresets::stMatrices* m = pInstantane->Matrices(k)) {
                AppliqueMatricesMidi(*m, k);
                ParamProgramme_3_0& prog = ProgrammeCourantBloc();
                for (int i : kParamsMatricesPreset) ApplicationMoteur(i, LectureParametre(i), 1, prog);
            }
        }
        mSuiviMidi.mInstantanes.Rend();
        return;
    }
    // Taken at its own sample, with the bank select received before it.
    mSuiviMidi.mChangementMidi.Prend();
    // Over silence (every envelope at rest, the last piece silent, no fade
    // under way) the program is applied here, with no fade: nothing sounds
    // that could click, and the notes that follow play it at full level.
    if (!mFondu.Actif() && ToutAuRepos()) {
        AppliqueChangementMidi();
        return;
    }
    // Else the fade-out starts here and the program is applied at its end
    // (AvantMorceau). A change during the fade-out leaves it running: the
    // last one is applied.
    if (!(mSuiviMidi.bFondu && mFondu.EnSortie())) {
        mFondu.DemarreImmediat(fFreqEchPlugin.load(std::memory_order_relaxed));
        mFondu.IgnoreDemandes(true);
        mSuiviMidi.bFondu = true;
    }
    // The program that comes goes into the engine's copy now, from the
    // picture in memory, while the engine plays the one it holds to the
    // fade's bottom: the panel and the host show the program that comes,
    // and an edit made meanwhile edits it (the bottom applies the copy).
    CopieProgrammeMidi();
}

bool CViv3::ToutAuRepos() const {
    return fCreteMorceau < kCreteSilence && mMoteur.GetNbNotesEnAttente() == 0 && mMoteur.EnveloppesAuRepos();
}

void CViv3::AppliqueChangementMidi() {
    CopieProgrammeMidi();
    AppliqueFinFonduMidi();
}

void CViv3::CopieProgrammeMidi() {
    // The change takes its place in the sequence, and the place goes into
    // the loads' word before the picture is read (see PublieAnnonce), in
    // one step that reads the word's flag: only the owner moves the place
    // part (by the difference from its last one), writers only the flag. A
    // store's announcement is taken only when the flag found it decided:
    // else the store may still stop, writing nothing, and the load takes
    // the picture the announcement replaced, which the folder holds.
    const CPlace place = mCanal.PrendPlace();
    const std::uint64_t u =
        mSuiviMidi.uPlaceMidi.fetch_add(place.Mot() - mSuiviMidi.mPlaceMidi.Mot(), std::memory_order_seq_cst);
    mSuiviMidi.mPlaceMidi = place;
    const bool bAnnonceTenue = (u & stSuiviMidi::kAnnonceTenue) != 0;
    const CInstantanePresets* pInstantane = mSuiviMidi.mInstantanes.Prend();
    if (pInstantane != nullptr && pInstantane->EstAnnonce() && !bAnnonceTenue) pInstantane = pInstantane->Precedent();
    if (pInstantane != nullptr) AppliqueProgrammeMidi(*pInstantane, place);
    mSuiviMidi.mInstantanes.Rend();
    // Until the engine holds it, the copy's program is not the engine's:
    // the owner does not follow the engine's rows into it (SuitRangees).
    mSuiviMidi.iProgrammeEnAttente.store(1, std::memory_order_release);
    // The panel shows it at its next idle, with or without audio, once
    // the face holds it.
    mProprietaire.bCopieMidiAMontrer = true;
    NoteEtatApplique();
}

void CViv3::FinChargementMidi() {
    // As a load: every note off, the bypass off. By the engine's owner.
    mMoteur.TraitementNoteMidi(-1, 0, 0);
    mMoteur.SetByPass(0);
    mSuiviMidi.iProgrammeEnAttente.store(0, std::memory_order_release);
}

void CViv3::AppliqueFinFonduMidi() {
    // The program the block holds (the change's, with the edits made since)
    // applied over silence.
    FinChargementMidi();
    mFondu.SetReprogrammation(1);
    Reprogrammation(true);
}

void CViv3::AppliqueProgrammeMidi(const CInstantanePresets& instantane, CPlace placeCharge) {
    const CInstantanePresets::stPlace place = mSuiviMidi.mChangementMidi.Place(instantane);
    if (place.pPreset == nullptr) return;
    // The load's program: the preset's image, the global tune kept, the
    // display selector kept unless the panel follows presets, the default
    // name of the program slot (A or B). Its marks are the image's, cleared
    // as by any load without comparing (the load is placed below).
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    mProprietaire.bCopieEcrite = true;
    // A load of the owner's own: a writer's result started before the face
    // saw it leaves this program alone.
    const int k = &prog == &Zone().mProgrammeA ? 0 : 1;
    mCanal.NoteChargement(k, CCanalProgramme::kProgrammeEntier, placeCharge);
    float* pAccord = FloatParIndex(prog, CValeursDefaut::kIndexGlobalTune);
    float* pAffichage = FloatParIndex(prog, CValeursDefaut::kIndexSelectAffichage);
    const float fAccord = pAccord != nullptr ? valeurs::Lit(*pAccord) : 0.0f;
    const float fAffichage = pAffichage != nullptr ? valeurs::Lit(*pAffichage) : 0.0f;
    valeurs::CopieBloc(prog, place.pPreset->mProgramme);
    if (pAccord != nullptr) valeurs::Ecrit(*pAccord, fAccord);
    if (pAffichage != nullptr && GetGuiSuitPreset() == 0) valeurs::Ecrit(*pAffichage, fAffichage);
    valeurs::EcritMots(prog.mParametres.sNomProgramme, tNomsDefaut[&prog == &Zone().mProgrammeA ? 0 : 1],
                       sizeof prog.mParametres.sNomProgramme);
    // Lock-free, no allocation: the noted differences forgotten at both
    // copies' places.
    const ParamProgramme_3_0* const tCopies[] = {&prog, &ALaFace(*pZoneMoteur, *pChunk, prog)};
    for (const ParamProgramme_3_0* q : tCopies) {
        mPresetsMatrice.OublieEcart(*q);
        mPresetsSequencer.OublieEcart(*q);
    }
    stProgrammeApplique a;
    a.iProgramme = k;
    a.mPlace = placeCharge;
    a.mPublication = placeCharge;
    a.iNumero = place.pPreset->iNumero;
    a.uCle = place.pPreset->mOrigine.Cle();
    a.s = place.s;
    a.t = place.t;
    a.p = place.p;
    PublieApplique(a);
}

void CViv3::AppliqueMatricesMidi(const CInstantanePresets::stMatrices& m, int k) {
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    mProprietaire.bCopieEcrite = true;
    const CPlace placeCharge = mCanal.PrendPlace();
    mCanal.NoteChargement(&prog == &Zone().mProgrammeA ? 0 : 1, CCanalProgramme::kMatrices, placeCharge);
    stMatricesFormat2& z = prog.mParametres.zMatrices.m2;
    valeurs::CopieBloc(z.fSwitch, m.fSwitch);
    valeurs::CopieBloc(z.fSwitchSup, m.fSwitchSup);
    valeurs::CopieBloc(z.fSwitchTrigg, m.fSwitchTrigg);
    // Single words other threads read as relaxed atomics.
    marques::Pose(prog.mParametres.iNumPresetMatrice, k);
    marques::Pose(prog.mParametres.iModifieMatrice, 0);
    marques::Pose(prog.mParametres.iModifieMatriceAffiche, 0);
    mPresetsMatrice.OublieEcart(prog);
    mPresetsMatrice.OublieEcart(ALaFace(*pZoneMoteur, *pChunk, prog));
    stProgrammeApplique a = ProgrammeApplique();
    a.iMatrice = k;
    a.mPublication = placeCharge;
    PublieApplique(a);
}

void CViv3::PublieApplique(const stProgrammeApplique& a) { mSuiviMidi.mApplique.Publie(a); }

stProgrammeApplique CViv3::ProgrammeApplique() const { return mSuiviMidi.mApplique.Lit(); }

void CViv3::AvantMorceau(int iMorceau) {
    // The edits of the other threads, in their order, first.
    ConsommeEditions();
    if (mProprietaire.bTempoAVerifier) {
        mProprietaire.bTempoAVerifier = false;
        SuiviTempo();
    }
    // A program change asked for (setProgram, a preset chosen, the A/B
    // switch) over an engine that is silent here (every envelope at rest,
    // the last piece silent): applied at this piece's first sample with no
    // fade, as with processing suspended (nothing sounds that could click;
    // a note waiting in the engine's queue plays the new program). Decided
    // by the engine's own state, never by when the call came (the envelopes
    // are looked at only when a change waits).
    if (!mSuiviMidi.bFondu && mFondu.Demandee() && fCreteMorceau < kCreteSilence && mMoteur.EnveloppesAuRepos() &&
        mFondu.PrendDemandeSurSilence()) {
        mFondu.SetReprogrammation(1);
        Reprogrammation(true);
    }
    // A due re-application runs here, except that the fade of a MIDI program
    // change applies its program once, at the end of its fade-out (a fade
    // cancelled meanwhile, by a loaded state, drops the change).
    if (mFondu.Reprogrammation() > 0 && !(mSuiviMidi.bFondu && mFondu.EnSortie())) {
        if (mSuiviMidi.bFondu && mFondu.Actif()) AppliqueFinFonduMidi();
        else Reprogrammation();
        if (mSuiviMidi.bFondu) {
            mSuiviMidi.bFondu = false;
            mFondu.IgnoreDemandes(false);
            mSuiviMidi.iProgrammeEnAttente.store(0, std::memory_order_release);
        }
    }
    LissageControlMIDI(iMorceau);
    mProprietaire.bClavierTenuAudio = LectureParametre(kParamClavierTenu) >= 0.5f;
    // A fade asked for by an edit that has ended starts at this piece; one
    // asked for while the piece renders waits for the next.
    mFondu.PrendDemandeAuMorceau();
}

int CViv3::LongueurRampe() const {
    return CRampeChargement::Longueur(fFreqEchPlugin.load(std::memory_order_relaxed));
}

void CViv3::NoteApresChangement(int iJusqua) {
    if (!mFile.NoteOnDue(iJusqua)) return;
    const float g = mFondu.NoteJouee(LongueurRampe());
    if (g > 0.0f) PrepareRampe(g);
}

void CViv3::PrepareRampe(float fGain) {
    mRampe.Prepare(mMoteur, fFreqEchPlugin.load(std::memory_order_relaxed), fCreteMorceau < kCreteSilence, fGain);
}

void CViv3::AjouteRampe(float* p1, float* p2, int n) { mRampe.Ajoute(p1, p2, n); }

void CViv3::processReplacing(float**, float** outputs, VstInt32 n) {
    float* o1 = outputs != nullptr ? outputs[0] : nullptr;
    float* o2 = o1 != nullptr ? outputs[1] : nullptr;
    if (o1 == nullptr || n <= 0) {
        // No output buffer (or no sample): nothing is rendered or written.
        // Every queued event (note-offs and the pedal's release included)
        // and a program change wait, in their order, for the next block
        // rendered, at its first sample: nothing is dropped, no note sticks.
        mFile.FinBloc();
        mSuiviMidi.mChangementMidi.Reporte();
        return;
    }
    const bool bImbrique = PossedeMoteur();
    CAccesMoteur::CPossession possession(mAcces);
    // The engine taken (a rate change, or an edit applied while suspended
    // that a host rendering without its resume met): a silent block, never
    // a wait. Its events stay queued for the next block rendered, at its
    // first sample, a program change with them.
    if (!mAcces.EntreeBloc(bImbrique)) {
        CFonduProgramme::Silence(o1, o2, n);
        mFile.FinBloc();
        mSuiviMidi.mChangementMidi.Reporte();
        mAcces.SortieBloc();
        return;
    }
    if (!EstConstruit()) {
        CFonduProgramme::Silence(o1, o2, n);
        mFile.Abandonne();
        mSuiviMidi.mChangementMidi.Oublie();
        mAcces.SortieBloc();
        return;
    }
    mProprietaire.bBlocAudio = true;
    mProprietaire.iPositionBloc = 0;
    LectureTempoHote();
    iRenduHorsLigne.store(getCurrentProcessLevel() == kNiveauHorsLigne ? 1 : 0, std::memory_order_relaxed);
    iEntreesUtilisees.store(0, std::memory_order_relaxed);
    const int iSorties = o2 != nullptr ? 2 : 1;
    iSortiesUtilisees.store(iSorties, std::memory_order_relaxed);
    // The events of calls the engine was taken for come first.
    ReprendReport();
    mFile.DebutBloc();
    const int N = mMoteur.RetourneLongueurTrame();
    auto joue = [this](int iNote, int iVelocite, int) { NoteMidiAudio(iNote, iVelocite); };
    int iPosition = 0, iReste = n;
    while (iReste > 0) {
        mProprietaire.iPositionBloc = iPosition;
        // The other threads' edits come before what the stream does at this
        // sample (they were made before it was rendered).
        ConsommeEditions();
        // A program change starts its fade at its own sample: a piece ends there.
        if (mSuiviMidi.mChangementMidi.Decalage() >= 0 && mSuiviMidi.mChangementMidi.Decalage() <= iPosition) ChangementProgrammeAudio();
        int iMorceau = iReste > N ? N : iReste;
        if (mSuiviMidi.mChangementMidi.Decalage() > iPosition && mSuiviMidi.mChangementMidi.Decalage() < iPosition + iMorceau)
            iMorceau = mSuiviMidi.mChangementMidi.Decalage() - iPosition;
        // And at the end of a MIDI fade-out: the program is applied there.
        if (mSuiviMidi.bFondu && mFondu.EnSortie()) iMorceau = std::min(iMorceau, mFondu.ResteSortie());
        // A note-on in the piece at or after a MIDI program change: the
        // change's fade goes to its bottom here, so that AvantMorceau applies
        // the program before the note plays (or its fade-in ends within the
        // ramp's few milliseconds).
        NoteApresChangement(iReste > iMorceau ? iPosition + iMorceau - 1 : CFileEvenementsMidi::kToutes);
        // What is due before the piece (a loaded program among it), then the
        // events that fall in the piece, played after it: a program applied
        // here neither silences nor consumes them. The last piece plays
        // whatever is left.
        AvantMorceau(iMorceau);
        float* p1 = o1 + iPosition;
        float* p2 = o2 != nullptr ? o2 + iPosition : nullptr;
        if (iReste > iMorceau)
            mFile.JoueDus(iPosition + iMorceau - 1, joue);
        else
            mFile.JoueTout(joue);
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
        AjouteRampe(p1, p2, iMorceau);
        fCreteMorceau = CFonduProgramme::Crete(p1, p2, iMorceau);
        iPosition += iMorceau;
        iReste -= iMorceau;
    }
    // A change whose offset lies beyond the block is taken at its end.
    mProprietaire.iPositionBloc = n;
    if (mSuiviMidi.mChangementMidi.Decalage() >= 0) ChangementProgrammeAudio();
    mFile.FinBloc();
    mProprietaire.bBlocAudio = false;
    // What the block changed in the engine's copy, for the face.
    if (!bImbrique) PublieMoteur();
    mAcces.SortieBloc();
}
