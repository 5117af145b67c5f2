/*
 * Drives the instrument's Audio Unit wrapper, loaded from a plug-in root folder, on behalf of the
 * host driver. Ouvre loads the wrapper library once, finds its entry and opens an instance.
 * Initialise adds host time callbacks that read the shared CTransportHote, sets a stereo output
 * format and starts the unit; when starting fails, it inspects the VST executable to say why.
 * Rends renders blocks and advances the transport, and the parameter and state methods wrap
 * AudioUnit properties. Ouvre or Initialise must succeed before any method that uses unite.
 */
#include "CModeAu.h"

#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>

#include <utility>

#include "au/IdentiteAu.h"
#include "platform/hote/CCheminModule.h"

CModeAu::CModeAu(std::string s, CTransportHote& t) : sRacine(std::move(s)), transport(t) {}

CModeAu::~CModeAu() { Ferme(); }

// Path layout: root, maker folder, "AU", the AU bundle, its executable folder, then the
// executable.
std::string CModeAu::CheminWrapper(const std::string& sRacine) {
    return sRacine + "/" + identite_au::kDossierFabricant + "/AU/" + identite_au::kBundleAu + "/" +
           identite_au::kDossierExecutable + "/" + identite_au::kExecutableAu;
}

std::string CModeAu::CheminBundleVst(const std::string& sRacine) {
    return sRacine + "/" + identite_au::kDossierFabricant + "/" + identite_au::kDossierVst64 + "/" +
           identite_au::kBundleVst;
}

bool CModeAu::Ouvre() {
    // A second call on an open unit is a no-op. The library and entry are kept after a failed
    // open, so a retry only repeats OuvreComposant.
    if (unite != nullptr) return true;
    if (pBibliotheque == nullptr) {
        const std::string sChemin = CheminWrapper(sRacine);
        // The path check runs before dlopen, so a file that cannot be a module gets a readable
        // reason instead of the loader's message.
        const std::string sRefus = CCheminModule::Refus(sChemin);
        if (!sRefus.empty()) {
            sErreur = "cannot load the wrapper " + sChemin + ": " + sRefus;
            return false;
        }
        // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than during
        // use; RTLD_LOCAL keeps the wrapper's symbols out of the global namespace.
        pBibliotheque = dlopen(CCheminModule::PourChargement(sChemin).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (pBibliotheque == nullptr) {
            const char* e = dlerror();
            sErreur = "cannot load the wrapper " + sChemin + ": " + (e != nullptr ? e : "dlopen failed");
            return false;
        }
        pEntree = reinterpret_cast<ComponentRoutineProc>(dlsym(pBibliotheque, "WrapperAuEntry"));
        if (pEntree == nullptr) {
            sErreur = "no WrapperAuEntry in " + sChemin;
            return false;
        }
    }
    const OSStatus r = OuvreComposant(pEntree, &unite);
    if (r != noErr) {
        sErreur = "open answered " + std::to_string(r) + (r == memFullErr ? ": out of memory" : "");
        // Resetting unite keeps a half-made instance from making the next Ouvre return true.
        unite = nullptr;
        return false;
    }
    return true;
}

// Closes only the instance; pBibliotheque and pEntree stay loaded, so reopening skips dlopen. The
// destructor calls this.
void CModeAu::Ferme() {
    if (unite != nullptr) FermeComposant(unite);
    unite = nullptr;
}

// donnees is the &transport that DonneRappelsTemps installs, so the transport must outlive the
// unit's use of these callbacks. Null out-pointers are skipped because the caller may ask for only
// some fields.
OSStatus CModeAu::RappelTempo(void* donnees, Float64* temps, Float64* tempo) {
    const CTransportHote& t = *static_cast<const CTransportHote*>(donnees);
    if (temps != nullptr) *temps = t.Temps();
    if (tempo != nullptr) *tempo = t.dTempo;
    return noErr;
}

// The meter is fixed at 4/4 with a zero offset; only the bar start comes from the transport.
OSStatus CModeAu::RappelMesure(void* donnees, UInt32* decalage, Float32* numerateur, UInt32* denominateur,
                               Float64* debutMesure) {
    const CTransportHote& t = *static_cast<const CTransportHote*>(donnees);
    if (decalage != nullptr) *decalage = 0;
    if (numerateur != nullptr) *numerateur = 4.0f;
    if (denominateur != nullptr) *denominateur = 4;
    if (debutMesure != nullptr) *debutMesure = t.DebutMesure();
    return noErr;
}

// Reports no looping and no change; the position is the transport's sample position.
OSStatus CModeAu::RappelTransport(void* donnees, Boolean* joue, Boolean* change, Float64* echantillon,
                                  Boolean* boucle, Float64* debutBoucle, Float64* finBoucle) {
    const CTransportHote& t = *static_cast<const CTransportHote*>(donnees);
    if (joue != nullptr) *joue = t.bLecture ? 1 : 0;
    if (change != nullptr) *change = 0;
    if (echantillon != nullptr) *echantillon = t.dPosition;
    if (boucle != nullptr) *boucle = 0;
    if (debutBoucle != nullptr) *debutBoucle = 0.0;
    if (finBoucle != nullptr) *finBoucle = 0.0;
    return noErr;
}

// A false flag leaves that procedure null in the structure handed to the unit.
OSStatus CModeAu::DonneRappelsTemps(bool bTempo, bool bTransport, bool bMesure) {
    HostCallbackInfo info{};
    info.hostUserData = &transport;
    info.beatAndTempoProc = bTempo ? &CModeAu::RappelTempo : nullptr;
    info.musicalTimeLocationProc = bMesure ? &CModeAu::RappelMesure : nullptr;
    info.transportStateProc = bTransport ? &CModeAu::RappelTransport : nullptr;
    return AudioUnitSetProperty(unite, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &info,
                                sizeof info);
}

// Only the sample rate, channel count and interleaving flag are set; the other fields stay zero.
// The transport's rate is stored only after the unit accepts the format.
OSStatus CModeAu::InitialiseAvec(double dFreqEch, UInt32 iCanaux, bool bEntrelace) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = dFreqEch;
    format.mChannelsPerFrame = iCanaux;
    format.mFormatFlags = bEntrelace ? 0u : kAudioFormatFlagIsNonInterleaved;
    const OSStatus r =
        AudioUnitSetProperty(unite, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof format);
    if (r != noErr) return r;
    transport.dFreqEch = dFreqEch;
    return AudioUnitInitialize(unite);
}

bool CModeAu::Initialise(double dFreqEch) {
    if (!Ouvre()) return false;
    DonneRappelsTemps(true, true, true);
    const OSStatus r = InitialiseAvec(dFreqEch, 2, true);
    if (r != noErr) {
        // Memory that ran out (the unit's own, or the plug-in's entry's, as
        // the unit answers it), a plug-in that is there and refused to start
        // (its entry made no instance) and one that is missing are told
        // apart.
        const std::string sExecutable = CheminBundleVst(sRacine) + "/" + identite_au::kDossierExecutable + "/" +
                                        identite_au::kExecutableVst;
        // The loader refuses what cannot be a module before opening it; the
        // same check says what stands there. A symbolic link that names
        // nothing is there (lstat), and said as such.
        struct stat st {};
        const bool bAbsent = lstat(sExecutable.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
        const std::string sRefus = CCheminModule::Refus(sExecutable);
        const std::string sLien = CCheminModule::LienPendant(sExecutable);
        // The cases are tested in order: out of memory whatever the file; present but refused by
        // the loader check; loadable but no instance made; otherwise missing, with the expected
        // location and any dangling-link note.
        if (r == memFullErr)
            sErreur = "Initialize answered " + std::to_string(r) + ": out of memory: the VST plug-in " + sExecutable +
                      " could not build its instance";
        else if (!bAbsent && !sRefus.empty())
            sErreur = "cannot load the VST plug-in " + sExecutable + ": " + sRefus + " (Initialize answered " +
                      std::to_string(r) + ")";
        else if (sRefus.empty())
            sErreur = "Initialize answered " + std::to_string(r) + ": the VST plug-in " + sExecutable +
                      " did not start (it made no instance)";
        else
            sErreur = "Initialize answered " + std::to_string(r) + "; the VST plug-in bundle is expected at " +
                      CheminBundleVst(sRacine) + " (executable Contents/x86_64-linux/" + identite_au::kExecutableVst +
                      ")" + (sLien.empty() ? std::string() : ": " + sLien);
        return false;
    }
    return true;
}

void CModeAu::Midi(unsigned char statut, unsigned char d1, unsigned char d2, long lDecalage) {
    // The offset is cast to UInt32, and the call's status is discarded.
    MusicDeviceMIDIEvent(unite, statut, d1, d2, static_cast<UInt32>(lDecalage));
}

// In interleaved mode the unit renders into a member scratch buffer that only grows, which is then
// split into left and right; otherwise it renders straight into the caller's buffers. For example,
// 256 frames interleaved need 512 floats, or 2048 bytes, on two channels. The transport advances
// even after a failure.
bool CModeAu::Rends(float* pGauche, float* pDroite, int iTrames, bool bEntrelace) {
    AudioUnitRenderActionFlags drapeaux = 0;
    AudioTimeStamp instant{};
    instant.mSampleTime = transport.dPosition;
    const UInt32 n = static_cast<UInt32>(iTrames);
    if (bEntrelace) {
        if (tEntrelace.size() < 2 * n) tEntrelace.resize(2 * n);
        AudioBufferListN<1> liste{};
        liste.mNumberBuffers = 1;
        liste.mBuffers[0] = {2, static_cast<UInt32>(2 * n * sizeof(float)), tEntrelace.data()};
        iDernierRendu = AudioUnitRender(unite, &drapeaux, &instant, 0, n, liste.Liste());
        // After a failed interleaved render the caller's buffers are left untouched.
        if (iDernierRendu == noErr)
            for (UInt32 i = 0; i < n; ++i) {
                pGauche[i] = tEntrelace[2 * i];
                pDroite[i] = tEntrelace[2 * i + 1];
            }
    } else {
        AudioBufferListN<2> liste{};
        liste.mNumberBuffers = 2;
        liste.mBuffers[0] = {1, static_cast<UInt32>(n * sizeof(float)), pGauche};
        liste.mBuffers[1] = {1, static_cast<UInt32>(n * sizeof(float)), pDroite};
        iDernierRendu = AudioUnitRender(unite, &drapeaux, &instant, 0, n, liste.Liste());
    }
    transport.Avance(iTrames);
    if (iDernierRendu != noErr) sErreur = "Render answered " + std::to_string(iDernierRendu);
    return iDernierRendu == noErr;
}

void CModeAu::Redemarre() { Reinitialise(); }

// Two steps: the size from GetPropertyInfo, then the fetch, then a resize to the size actually
// returned. An error and an empty list both give an empty vector.
std::vector<AudioUnitParameterID> CModeAu::ListeParametres() {
    UInt32 taille = 0;
    Boolean modifiable = 0;
    if (AudioUnitGetPropertyInfo(unite, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &taille,
                                 &modifiable) != noErr)
        return {};
    std::vector<AudioUnitParameterID> t(taille / sizeof(AudioUnitParameterID));
    if (t.empty()) return t;
    if (AudioUnitGetProperty(unite, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, t.data(),
                             &taille) != noErr)
        return {};
    t.resize(taille / sizeof(AudioUnitParameterID));
    return t;
}

OSStatus CModeAu::InfoParametre(AudioUnitParameterID id, AudioUnitParameterInfo& info) {
    UInt32 taille = sizeof info;
    return AudioUnitGetProperty(unite, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &info, &taille);
}

OSStatus CModeAu::EcritParametre(AudioUnitParameterID id, float fValeur) {
    return AudioUnitSetParameter(unite, id, kAudioUnitScope_Global, 0, fValeur, 0);
}

OSStatus CModeAu::LitParametre(AudioUnitParameterID id, float& fValeur) {
    return AudioUnitGetParameter(unite, id, kAudioUnitScope_Global, 0, &fValeur);
}

// The output is cleared first, so any failure leaves it empty. The list from ClassInfo is released
// after serialization; a missing list or a failed serialization gives kErrAutreEchec, and a null
// byte pointer gives an empty vector with noErr.
OSStatus CModeAu::SauveEtat(std::vector<unsigned char>& tOctets) {
    tOctets.clear();
    CFPropertyListRef liste = nullptr;
    UInt32 taille = sizeof liste;
    const OSStatus r =
        AudioUnitGetProperty(unite, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &liste, &taille);
    if (r != noErr) return r;
    if (liste == nullptr) return kErrAutreEchec;
    CFDataRef d = CFListeProprietesVersDonnees(liste);
    CFRelease(liste);
    if (d == nullptr) return kErrAutreEchec;
    const UInt8* p = CFDataGetBytePtr(d);
    if (p != nullptr) tOctets.assign(p, p + CFDataGetLength(d));
    CFRelease(d);
    return noErr;
}

// Bytes that do not parse give kErrAutreEchec without touching the unit. Otherwise the unit
// receives the address of the reference, and the list is released after the set.
OSStatus CModeAu::RestaureEtat(const std::vector<unsigned char>& tOctets) {
    CFPropertyListRef liste = CFListeProprietesDepuisDonnees(tOctets.data(), static_cast<CFIndex>(tOctets.size()));
    if (liste == nullptr) return kErrAutreEchec;
    const OSStatus r =
        AudioUnitSetProperty(unite, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &liste, sizeof liste);
    CFRelease(liste);
    return r;
}
