/*
 * Drives the VST plug-in in-process through CHoteVst with the same call sequence the Audio Unit
 * wrapper produces, so that the two modes can be rendered and compared. MIDI passes through
 * OctetsDuWrapper into the ring mAnneau. Rends then drains that ring into one effProcessEvents per
 * event before each processReplacing piece. The shared CTransportHote advances once per host block
 * and feeds RepondHote's time answers. State travels as the unit's property-list bytes, with the
 * plug-in chunk under "data", so each mode reads what the other writes.
 */
#include "CModeDirect.h"

#include <algorithm>
#include <utility>

#include "au/IdentiteAu.h"
#include "platform/cf/ObjetsCF.h"
#include "platform/coreaudio/TypesAudioUnit.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vst/ProprietesVst.h"

namespace {

// The wrapper's answers to the plug-in's version and current-id requests.
constexpr VstIntPtr kVersionWrapper = 7;
constexpr VstIntPtr kIdCourantWrapper = 0x41415348;

}  // namespace

CModeDirect::CModeDirect(std::string sChemin, CTransportHote& t)
    : sModule(std::move(sChemin)),
      transport(t),
      tGauche(identite_au::kTrancheEntrelacee),
      tDroite(identite_au::kTrancheEntrelacee) {}

CModeDirect::~CModeDirect() { Decharge(); }

bool CModeDirect::Initialise(double dFreqEch) {
    // Loads only when no plug-in is loaded yet, so a second Initialise reuses the loaded one and
    // only passes on the new rate.
    if (CHoteVst::Effet() == nullptr && !Charge(sModule.c_str(), "VSTPluginMain")) {
        sErreurMode = "cannot load " + sModule + ": " + CHoteVst::Erreur();
        return false;
    }
    // Set before the plug-in is told the rate, so any time request from then on divides by the new
    // rate.
    transport.dFreqEch = dFreqEch;
    ERect* pRect = nullptr;
    // Asked only to keep the wrapper's order of calls; the rectangle is not used.
    Dispatch(effEditGetRect, 0, 0, &pRect);
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(dFreqEch));
    return true;
}

std::string CModeDirect::NomParametre(int iIndex) {
    char tNom[256] = {};
    Dispatch(effGetParamName, iIndex, 0, tNom);
    // The forced terminator bounds the read even if the plug-in fills all 256 bytes; the name is
    // then cut to kTailleNomParametreAU - 1 characters, leaving the unit's field room for its
    // terminator.
    tNom[sizeof tNom - 1] = '\0';
    return std::string(tNom).substr(0, kTailleNomParametreAU - 1);
}

bool CModeDirect::OctetsDuWrapper(unsigned char statut, unsigned char d1, unsigned char d2,
                                  unsigned char tOctets[3]) {
    if (statut < 0x80) return false;
    const unsigned char type = statut & 0xF0, canal = statut & 0x0F;
    d1 &= 0x7F;
    d2 &= 0x7F;
    // Example: 0x93, 0x3C, 0x00 is a zero-velocity note-on on channel 3 and leaves as 0x83, 0x3C,
    // 0x00; 0x93, 0xBC, 0x64 keeps its type and sends note 0x3C after masking.
    if (type == 0x90 && d2 > 0) {
        tOctets[0] = static_cast<unsigned char>(0x90 + canal);
        tOctets[1] = d1;
        tOctets[2] = d2;
    } else if (type == 0x80 || type == 0x90) {
        tOctets[0] = static_cast<unsigned char>(0x80 + canal);
        tOctets[1] = d1;
        tOctets[2] = 0;
    } else {
        // Every other status, system ones included, is rebuilt from type plus channel, which gives
        // back the same byte, and keeps both masked data bytes.
        tOctets[0] = static_cast<unsigned char>(type + canal);
        tOctets[1] = d1;
        tOctets[2] = d2;
    }
    return true;
}

void CModeDirect::Midi(unsigned char statut, unsigned char d1, unsigned char d2, long lDecalage) {
    unsigned char t[3];
    // A message whose first byte is a data byte is dropped here and never queued.
    if (OctetsDuWrapper(statut, d1, d2, t)) mAnneau.Ajoute(t[0], t[1], t[2], lDecalage);
}

void CModeDirect::Traite(float* pGauche, float* pDroite, int iTrames, bool bFinBloc) {
    // Each drained event is copied and sent alone, in a list of one, as the wrapper sends them;
    // bFinBloc marks the piece that ends the host block.
    mAnneau.Draine(iTrames, bFinBloc, [this](const VstMidiEvent& ev) {
        VstMidiEvent copie = ev;
        VstEventsN<2> liste{};
        liste.numEvents = 1;
        liste.events[0] = reinterpret_cast<VstEvent*>(&copie);
        Dispatch(effProcessEvents, 0, 0, liste.Liste());
    });
    float* tSorties[2] = {pGauche, pDroite};
    // An instrument: no inputs, and processReplacing writes over the two output buffers.
    float* tEntrees[2] = {nullptr, nullptr};
    AEffect* e = CHoteVst::Effet();
    e->processReplacing(e, tEntrees, tSorties, iTrames);
}

bool CModeDirect::Rends(float* pGauche, float* pDroite, int iTrames, bool bEntrelace) {
    if (CHoteVst::Effet() == nullptr) return false;
    if (!bEntrelace) {
        Traite(pGauche, pDroite, iTrames, true);
    } else {
        // Interleaved blocks go in pieces of kTrancheEntrelacee frames through the member buffers
        // and are then copied out; for example, 2500 frames make pieces of 1024, 1024 and 452, and
        // only the last piece is flagged as the block's end.
        for (int fait = 0; fait < iTrames; fait += identite_au::kTrancheEntrelacee) {
            const int n = std::min(identite_au::kTrancheEntrelacee, iTrames - fait);
            Traite(tGauche.data(), tDroite.data(), n, fait + n >= iTrames);
            std::copy_n(tGauche.data(), n, pGauche + fait);
            std::copy_n(tDroite.data(), n, pDroite + fait);
        }
    }
    // The transport moves once per host block, after every piece, so all pieces of a block see the
    // same time position.
    transport.Avance(iTrames);
    return true;
}

void CModeDirect::Redemarre() { Dispatch(-4); }

bool CModeDirect::RestaureEtat(const std::vector<unsigned char>& tOctets, std::string& sErreur) {
    // The bytes must parse to a dictionary; once that check has run, the list is released on every
    // path.
    CFPropertyListRef liste = CFListeProprietesDepuisDonnees(tOctets.data(), static_cast<CFIndex>(tOctets.size()));
    if (liste == nullptr || CFGetTypeID(liste) != CFDictionaryGetTypeID()) {
        if (liste != nullptr) CFRelease(liste);
        sErreur = "not a saved state of the unit";
        return false;
    }
    // The value is only borrowed from the dictionary, so it is not released on its own.
    const void* v = CFDictionaryGetValue(static_cast<CFDictionaryRef>(liste), CFSTR("data"));
    bool bOk = false;
    if (v == nullptr || CFGetTypeID(v) != CFDataGetTypeID()) {
        sErreur = "the saved state holds no plug-in chunk";
    } else {
        const CFDataRef d = static_cast<CFDataRef>(v);
        std::vector<unsigned char> tChunk;
        if (const UInt8* p = CFDataGetBytePtr(d)) tChunk.assign(p, p + CFDataGetLength(d));
        if (tChunk.empty()) {
            sErreur = "the saved state's chunk is empty";
        } else if (Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(tChunk.size()), tChunk.data()) != 0) {
            sErreur = "the plug-in refused the saved chunk";
        } else {
            bOk = true;
        }
    }
    CFRelease(liste);
    return bOk;
}

bool CModeDirect::SauveEtat(std::vector<unsigned char>& tOctets, std::string& sErreur) {
    // Cleared first, so every failure leaves tOctets empty.
    tOctets.clear();
    void* pChunk = nullptr;
    // The plug-in answers the chunk's size and points pChunk at its bytes; a size of zero or
    // below, or no pointer, means no state.
    const VstIntPtr n = Dispatch(effGetChunk, 0, 0, &pChunk);
    if (n <= 0 || pChunk == nullptr) {
        sErreur = "the plug-in gave no state";
        return false;
    }
    // CFDataCreate copies the chunk's bytes, and the dictionary retains that data, which is why
    // both can be released right after serialising.
    CFDataRef donnees = CFDataCreate(kCFAllocatorDefault, static_cast<const UInt8*>(pChunk), static_cast<CFIndex>(n));
    CFMutableDictionaryRef d =
        CFDictionaryCreateMutable(kCFAllocatorDefault, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDataRef liste = nullptr;
    if (donnees != nullptr && d != nullptr) {
        CFDictionarySetValue(d, CFSTR("data"), donnees);
        liste = CFListeProprietesVersDonnees(d);
    }
    if (d != nullptr) CFRelease(d);
    if (donnees != nullptr) CFRelease(donnees);
    if (liste == nullptr) {
        sErreur = "the plug-in's state could not be put in a property list";
        return false;
    }
    // Copied out before the serialised list is released.
    if (const UInt8* p = CFDataGetBytePtr(liste)) tOctets.assign(p, p + CFDataGetLength(liste));
    CFRelease(liste);
    return true;
}

VstIntPtr CModeDirect::RepondHote(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    switch (opcode) {
        case audioMasterVersion:
            return kVersionWrapper;
        case audioMasterCurrentId:
            return kIdCourantWrapper;
        case audioMasterGetVendorString:
            if (ptr != nullptr) vst::CopieVendeur(static_cast<char*>(ptr), identite_au::kDossierFabricant);
            return 0;
        case audioMasterGetTime: {
            // As the wrapper answers from the unit's three time callbacks.
            cTemps.flags = 0;
            // Flags are cleared first, so a tempo of zero or below, or NaN, answers 0 without
            // stale flags from an earlier answer.
            if (!(transport.dTempo > 0.0)) return 0;
            cTemps.tempo = transport.dTempo;
            // Example: at 120 BPM and 44100 Hz, dPosition 110250 gives ppqPos 5.0 and barStartPos
            // 4.0.
            cTemps.ppqPos = transport.Temps();
            cTemps.flags |= kVstPpqPosValid | kVstTempoValid;
            cTemps.samplePos = transport.dPosition;
            if (transport.bLecture) cTemps.flags |= kVstTransportPlaying;
            cTemps.timeSigNumerator = 4;
            cTemps.timeSigDenominator = 4;
            cTemps.barStartPos = transport.DebutMesure();
            cTemps.flags |= kVstBarsValid | kVstTimeSigValid;
            // The answer points into the member cTemps, which the next time request overwrites.
            return reinterpret_cast<VstIntPtr>(&cTemps);
        }
        default:
            return 0;
    }
}
