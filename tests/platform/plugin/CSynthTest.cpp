/*
 * Implements a small VST instrument used to test the layer. processEvents queues note-on, note-off
 * and all-notes-off events; processReplacing sorts them by sample offset, plays each through Joue
 * at its sample, and writes the sum of up to eight sine voices to both outputs. Only the volume
 * parameter can be set; the other two report the tempo and the denormal mode seen while
 * processing. The state is saved as a chunk holding the parameters plus the program index.
 * vendorSpecific lets a test read counters, start a timer or make the plug-in call its host.
 */
#include "CSynthTest.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "CEditeurTest.h"
#include "TextesSynthTest.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vst/CGardeDenormaux.h"
#include "platform/vst/PointEntreeVst.h"

namespace {

using namespace textes_synth_test;

// Indexed by program number and by parameter index; getProgramName, getProgramNameIndexed and
// getParameterName read them only after checking or holding a valid index.
const char* const tNomsProgrammes[CSynthTest::kNbProgrammes] = {kProgramme0, kProgramme1};
const char* const tNomsParametres[CSynthTest::kNbParams] = {kNomVolume, "Tempo", "Denormal"};

constexpr double kDeuxPi = 6.283185307179586;

}  // namespace

// The layer's entry point calls this to build the instance.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster) { return new CSynthTest(audioMaster); }

// No inputs and two outputs. The state is exchanged as a chunk, and the instance reports itself as
// a synth with the editor that vendorSpecific reads back.
CSynthTest::CSynthTest(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNbProgrammes, kNbParams) {
    setNumInputs(0);
    setNumOutputs(2);
    canProcessReplacing();
    programsAreChunks();
    isSynth();
    setUniqueID(kIdentifiant);
    setVersion(1100);
    setEditor(new CEditeurTest(this));
}

void CSynthTest::setSampleRate(float sampleRate) {
    AudioEffectX::setSampleRate(sampleRate);
    // Rates below 1 become 1, so the phase increment in Joue never divides by zero or by a
    // negative rate.
    dFreqEch = sampleRate >= 1.0f ? sampleRate : 1.0;
}

VstInt32 CSynthTest::processEvents(VstEvents* events) {
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = events->events[i];
        if (e == nullptr || e->type != kVstMidiType) continue;
        const VstMidiEvent* m = reinterpret_cast<const VstMidiEvent*>(e);
        // The channel nibble is dropped, so any channel is accepted.
        const int iStatut = static_cast<unsigned char>(m->midiData[0]) & 0xF0;
        const int iDonnee1 = m->midiData[1] & 0x7F;
        const int iDonnee2 = m->midiData[2] & 0x7F;
        stEvenement ev{m->deltaFrames, iDonnee1, 0};
        // A note-on with velocity 0 keeps iVelocite at 0 and acts as a note-off. Controllers 123
        // to 127 become an all-notes-off event with note -1. Note-offs pass with velocity 0, and
        // every other message is skipped.
        if (iStatut == 0x90)
            ev.iVelocite = iDonnee2;
        else if (iStatut == 0xB0 && iDonnee1 >= 123)
            ev.iNote = -1;
        else if (iStatut != 0x80)
            continue;
        // Past 128 queued events, later events of the block are dropped; the queue empties at the
        // end of each processReplacing.
        if (iNbFile < kTailleFile) tFile[iNbFile++] = ev;
    }
    return 1;
}

void CSynthTest::Joue(const stEvenement& e) {
    // All-notes-off frees every voice.
    if (e.iNote < 0) {
        for (stVoix& v : tVoix) v.iNote = -1;
        return;
    }
    if (e.iVelocite == 0) {
        // A note-off frees every voice playing that note, including duplicates started twice.
        for (stVoix& v : tVoix)
            if (v.iNote == e.iNote) v.iNote = -1;
        return;
    }
    // When no voice is free, voice 0 is taken over and restarts at phase 0.
    stVoix* pLibre = &tVoix[0];
    for (stVoix& v : tVoix)
        if (v.iNote < 0) {
            pLibre = &v;
            break;
        }
    pLibre->iNote = e.iNote;
    pLibre->dPhase = 0.0;
    // Equal-tempered pitch from A at note 69: note 69 gives 440 Hz, note 81 gives 880 Hz. At 44100
    // Hz, note 69 advances about 0.0627 radians per sample.
    pLibre->dIncrement = kDeuxPi * 440.0 * std::pow(2.0, (e.iNote - 69) / 12.0) / dFreqEch;
    // Velocity 127 gives 0.5 and velocity 64 about 0.252, so two loud voices already reach full
    // scale.
    pLibre->fAmplitude = 0.5f * static_cast<float>(e.iVelocite) / 127.0f;
    ++iNbNotesJouees;
}

void CSynthTest::processReplacing(float** /*inputs*/, float** outputs, VstInt32 n) {
#if defined(__SSE__)
    const unsigned uiMode = _mm_getcsr();
    const unsigned uiVoulu = CGardeDenormaux::kFlushToZero | CGardeDenormaux::kDenormauxNuls;
    // Reads the MXCSR while processing: 1 only when both the flush-to-zero and the
    // denormals-are-zero bits are set.
    tParams[kParamModeDenormauxVu] = (uiMode & uiVoulu) == uiVoulu ? 1.0f : 0.0f;
#endif
    if (const VstTimeInfo* t = getTimeInfo(kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying))
        if ((t->flags & kVstTempoValid) != 0) tParams[kParamTempoVu] = static_cast<float>(t->tempo / 1000.0);

    // Events in offset order (a stable insertion sort: hosts usually send
    // them sorted already); offsets outside the block are clamped.
    for (int i = 1; i < iNbFile; ++i)
        for (int j = i; j > 0 && tFile[j - 1].iDecalage > tFile[j].iDecalage; --j) {
            const stEvenement t = tFile[j];
            tFile[j] = tFile[j - 1];
            tFile[j - 1] = t;
        }
    int iLu = 0;
    float* pGauche = outputs[0];
    float* pDroite = outputs[1];
    // Bypass silences the output, but the voices keep advancing and events are still applied.
    const float fVolume = bContourne ? 0.0f : tParams[kParamVolume];
    for (VstInt32 s = 0; s < n; ++s) {
        while (iLu < iNbFile && (tFile[iLu].iDecalage <= s || s == n - 1)) Joue(tFile[iLu++]);
        double dSomme = 0.0;
        for (stVoix& v : tVoix) {
            if (v.iNote < 0) continue;
            dSomme += v.fAmplitude * std::sin(v.dPhase);
            v.dPhase += v.dIncrement;
            // Keeps the phase within one turn so sin keeps its precision over long notes.
            if (v.dPhase >= kDeuxPi) v.dPhase -= kDeuxPi;
        }
        const float x = static_cast<float>(dSomme) * fVolume;
        if (pGauche != nullptr) pGauche[s] = x;
        if (pDroite != nullptr) pDroite[s] = x;
    }
    iNbFile = 0;
}

void CSynthTest::setParameter(VstInt32 index, float value) {
    // The tempo and denormal slots are written only by processReplacing; host writes to them are
    // ignored.
    if (index == kParamVolume) tParams[index] = value;
}

float CSynthTest::getParameter(VstInt32 index) {
    return index >= 0 && index < kNbParams ? tParams[index] : 0.0f;
}

// The string operations write their whole text with plain copies into the
// scratch buffer the layer hands them: the layer cuts it for the host.
void CSynthTest::getParameterName(VstInt32 index, char* text) {
    std::strcpy(text, index >= 0 && index < kNbParams ? tNomsParametres[index] : "");
}

void CSynthTest::getParameterLabel(VstInt32 index, char* label) {
    std::strcpy(label, index == kParamVolume ? kUniteVolume : "");
}

void CSynthTest::getParameterDisplay(VstInt32 index, char* text) {
    // Bounded by the buffer size, unlike the strcpy copies above.
    std::snprintf(text, kTailleTamponTexte, "%.6f", static_cast<double>(getParameter(index)));
}

bool CSynthTest::getParameterProperties(VstInt32 index, VstParameterProperties* p) {
    if (index != kParamVolume) return false;
    // Written with the record helpers: the long name is cut to the arrays.
    vst::CopieDansTableau(p->label, "Volume of every sine voice, a label longer than sixty-four bytes!!");
    vst::CopieDansTableau(p->shortLabel, "Volume!!");
    vst::CopieDansTableau(p->categoryLabel, "Output section of the instrument");
    p->flags = kVstParameterUsesFloatStep | kVstParameterCanRamp;
    p->stepFloat = 0.01f;
    return true;
}

void CSynthTest::setProgram(VstInt32 program) {
    // Out-of-range program numbers, including those from setChunk, leave the current program
    // unchanged.
    if (program >= 0 && program < kNbProgrammes) AudioEffectX::setProgram(program);
}

void CSynthTest::getProgramName(char* name) { std::strcpy(name, tNomsProgrammes[iProgrammeCourant]); }

bool CSynthTest::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
    if (index < 0 || index >= kNbProgrammes) return false;
    std::strcpy(text, tNomsProgrammes[index]);
    return true;
}

VstInt32 CSynthTest::getChunk(void** data, bool /*isPreset*/) {
    // Chunk layout: the three parameters and then the program index as a float, 16 bytes in all.
    std::memcpy(tChunk, tParams, sizeof tParams);
    tChunk[kNbParams] = static_cast<float>(iProgrammeCourant);
    *data = tChunk;
    return static_cast<VstInt32>(sizeof tChunk);
}

VstInt32 CSynthTest::setChunk(void* data, VstInt32 byteSize, bool /*isPreset*/) {
    // Any other size is rejected with 0 and nothing changes. Only volume and the program are
    // restored; the two reported values are not.
    if (byteSize != static_cast<VstInt32>(sizeof tChunk)) return 0;
    float t[kNbParams + 1];
    std::memcpy(t, data, sizeof t);
    tParams[kParamVolume] = t[kParamVolume];
    setProgram(static_cast<VstInt32>(t[kNbParams]));
    return 1;
}

bool CSynthTest::getOutputProperties(VstInt32 index, VstPinProperties* p) {
    if (index < 0 || index > 1) return false;
    vst::FormateBorne(p->label, sizeof p->label, kLabelSortie, index + 1);
    vst::FormateBorne(p->shortLabel, sizeof p->shortLabel, kLabelCourtSortie, index + 1);
    // Both pins are active; only the first is flagged stereo, as the first of the pair. Labels
    // number the pins from 1.
    p->flags = kVstPinIsActive | (index == 0 ? kVstPinIsStereo : 0);
    p->arrangementType = kSpeakerArrStereo;
    return true;
}

bool CSynthTest::getEffectName(char* name) {
    std::strcpy(name, kNomEffet);
    return true;
}

bool CSynthTest::getVendorString(char* text) {
    std::strcpy(text, kVendeur);
    return true;
}

bool CSynthTest::getProductString(char* text) {
    std::strcpy(text, kProduit);
    return true;
}

VstInt32 CSynthTest::canDo(const char* text) {
    // Answers -1 rather than 0 for every other request.
    return std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0 ||
                   std::strcmp(text, "receiveVstTimeInfo") == 0
               ? 1
               : -1;
}

bool CSynthTest::setBypass(bool onOff) {
    bContourne = onOff;
    return true;
}

VstIntPtr CSynthTest::vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* /*ptr*/, float floatArg) {
    if (lArg == kDemandeEcho) return lArg2;
    if (lArg == kDemandeNotes) return iNbNotesJouees;
    if (lArg == kDemandeMinuterie) {
        // Starts the timer only on the first request with a positive period. Later requests ignore
        // their period and only read the count, which is atomic because the ticks run on the
        // timer's thread.
        if (floatArg > 0.0f && !cMinuterie.EstActive())
            cMinuterie.Demarre(floatArg, [this] {
                ++iNbTics;
                updateDisplay();
            });
        return iNbTics.load();
    }
    if (lArg == kDemandeContournement) return bContourne ? 1 : 0;
    if (lArg == kDemandeEditeur) {
        // Packed counters: opens, closes, idles, knob mode + 1 (one decimal
        // digit pair each).
        const CEditeurTest* e = static_cast<const CEditeurTest*>(getEditor());
        // Example: 2 opens, 1 close, 37 idles and knob mode 2 give 2013703; a knob mode never set
        // (-1) gives 00. Closes, idles and mode + 1 must each stay under 100 to decode.
        return e->iNbOuvertures * 1000000 + e->iNbFermetures * 10000 + e->iNbIdle * 100 + (e->iModeBouton + 1);
    }
    if (lArg == kDemandeAppelsHote) {
        // A user edit as an editor makes it, then a window resize and a
        // display refresh: answers how many the host accepted.
        int n = 0;
        // The volume edit is a begin/automate/end gesture. Only begin, end, sizeWindow,
        // updateDisplay and a non-empty product string add 1 each, while canHostDo adds its raw
        // answer, which may be -1.
        n += beginEdit(kParamVolume) ? 1 : 0;
        setParameterAutomated(kParamVolume, floatArg);
        n += endEdit(kParamVolume) ? 1 : 0;
        n += sizeWindow(CEditeurTest::kLargeur + 20, CEditeurTest::kHauteur + 10) ? 1 : 0;
        n += updateDisplay() ? 1 : 0;
        n += canHostDo("sizeWindow");
        char tProduit[kVstMaxProductStrLen];
        n += getHostProductString(tProduit) && tProduit[0] != '\0' ? 1 : 0;
        return n;
    }
    return 0;
}
