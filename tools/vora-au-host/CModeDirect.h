#pragma once

#include <string>
#include <vector>

#include "CModeJeu.h"
#include "CTransportHote.h"
#include "au/CAnneauMidiVst.h"
#include "platform/hote/CHoteVst.h"

// The VST plug-in driven directly, loaded by the render host's code, with
// exactly the calls the Audio Unit wrapper sends: the same host answers
// (version 7, the current id, the time record), effEditGetRect then
// effSetSampleRate at initialisation, MIDI bytes as the unit's MIDI
// operations make them, one effProcessEvents per event drained from the
// same ring at the same offsets, processReplacing in the same pieces (1024
// frames for interleaved blocks, the whole block for two buffers), and the
// engine restart as request -4.
class CModeDirect : public CModeJeu, private CHoteVst {
public:
    CModeDirect(std::string sModule, CTransportHote& transport);
    ~CModeDirect() override;

    bool Initialise(double dFreqEch) override;
    void Midi(unsigned char statut, unsigned char d1, unsigned char d2, long lDecalage) override;
    bool Rends(float* pGauche, float* pDroite, int iTrames, bool bEntrelace) override;
    void Redemarre() override;
    bool Tic() override { return CHoteVst::Dispatch(effIdle) != 0; }
    const std::string& Erreur() const override { return sErreurMode; }
    // A state saved by the unit (our property-list bytes, the plug-in's
    // chunk under the key "data") handed to the plug-in as the unit would:
    // false, with the reason in sErreur, for bytes that are no such state
    // or a chunk the plug-in refuses.
    bool RestaureEtat(const std::vector<unsigned char>& tOctets, std::string& sErreur);
    // The plug-in's chunk saved as the unit saves it (a property list of one
    // entry, "data"), so that either mode restores it: false, with the
    // reason in sErreur, when the plug-in hands no chunk.
    bool SauveEtat(std::vector<unsigned char>& tOctets, std::string& sErreur);

    // The bytes the unit's MIDI dispatch and operations send for a channel
    // message: note-on above velocity 0 keeps its bytes, note-off and
    // zero-velocity note-on become 0x80 + channel, note, 0; data bytes are
    // masked to 7 bits. False for a first byte below 0x80.
    static bool OctetsDuWrapper(unsigned char statut, unsigned char d1, unsigned char d2, unsigned char tOctets[3]);

    // A parameter's name as the unit gives it to its host: the plug-in's
    // answer to effGetParamName in a zeroed buffer, cut to the unit's field.
    std::string NomParametre(int iIndex);

    AEffect* Effet() const { return CHoteVst::Effet(); }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return CHoteVst::Dispatch(opcode, index, value, ptr, opt);
    }

protected:
    VstIntPtr RepondHote(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;

private:
    void Traite(float* pGauche, float* pDroite, int iTrames, bool bFinBloc);

    std::string sModule;
    CTransportHote& transport;
    CAnneauMidiVst mAnneau;
    VstTimeInfo cTemps{};
    std::vector<float> tGauche, tDroite;
    std::string sErreurMode;
};
