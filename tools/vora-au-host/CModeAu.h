#pragma once

#include <string>
#include <vector>

#include "CModeJeu.h"
#include "CTransportHote.h"
#include "platform/coreaudio/ServicesAudioUnit.h"

// The instrument played through the Audio Unit wrapper, as a host plays a
// unit: the wrapper's library is loaded from a bundle tree with dlopen, its
// component entry opened (-1), the host's three time callbacks and the
// output stream format set, then Initialize, MIDI, Render in either buffer
// layout, Reset, parameters, properties and state through the entry.
class CModeAu : public CModeJeu {
public:
    // sRacine: the application-support root that holds the bundle tree; the
    // wrapper is "<root>/VORA-lab/AU/VORA 3 AU.component/Contents/x86_64-linux/VORA 3 AU.so".
    CModeAu(std::string sRacine, CTransportHote& transport);
    ~CModeAu() override;
    CModeAu(const CModeAu&) = delete;
    CModeAu& operator=(const CModeAu&) = delete;

    static std::string CheminWrapper(const std::string& sRacine);
    static std::string CheminBundleVst(const std::string& sRacine);

    // dlopen, entry lookup and open. False with Erreur() set.
    bool Ouvre();
    // Close through the entry (the library stays loaded).
    void Ferme();
    AudioUnit Unite() const { return unite; }
    ComponentRoutineProc Entree() const { return pEntree; }

    // The output stream format (rate, channels, interleaving), then
    // Initialize; the unit's answer.
    OSStatus InitialiseAvec(double dFreqEch, UInt32 iCanaux, bool bEntrelace);
    // Hands the host's time callbacks to the unit (each may be left out).
    OSStatus DonneRappelsTemps(bool bTempo, bool bTransport, bool bMesure);

    bool Initialise(double dFreqEch) override;
    void Midi(unsigned char statut, unsigned char d1, unsigned char d2, long lDecalage) override;
    bool Rends(float* pGauche, float* pDroite, int iTrames, bool bEntrelace) override;
    void Redemarre() override;
    // The unit offers a host no way to the plug-in's idle: in the timer-less
    // mode the plug-in's audio thread carries out a MIDI program change's
    // load itself at the end of its fade-out.
    bool Tic() override { return false; }
    const std::string& Erreur() const override { return sErreur; }

    // The parameter list through property 3 (empty on failure).
    std::vector<AudioUnitParameterID> ListeParametres();
    OSStatus InfoParametre(AudioUnitParameterID id, AudioUnitParameterInfo& info);
    OSStatus EcritParametre(AudioUnitParameterID id, float fValeur);
    OSStatus LitParametre(AudioUnitParameterID id, float& fValeur);
    // The saved state as our property-list bytes; the restore from them.
    OSStatus SauveEtat(std::vector<unsigned char>& tOctets);
    OSStatus RestaureEtat(const std::vector<unsigned char>& tOctets);
    OSStatus Reinitialise() { return AudioUnitReset(unite, kAudioUnitScope_Global, 0); }

    // The interleaved layout's last render result (for the summary).
    OSStatus DernierRendu() const { return iDernierRendu; }

private:
    static OSStatus RappelTempo(void* donnees, Float64* temps, Float64* tempo);
    static OSStatus RappelMesure(void* donnees, UInt32* decalage, Float32* numerateur, UInt32* denominateur,
                                 Float64* debutMesure);
    static OSStatus RappelTransport(void* donnees, Boolean* joue, Boolean* change, Float64* echantillon,
                                    Boolean* boucle, Float64* debutBoucle, Float64* finBoucle);

    std::string sRacine;
    CTransportHote& transport;
    void* pBibliotheque = nullptr;
    ComponentRoutineProc pEntree = nullptr;
    AudioUnit unite = nullptr;
    std::vector<float> tEntrelace;
    std::string sErreur;
    OSStatus iDernierRendu = 0;
};
