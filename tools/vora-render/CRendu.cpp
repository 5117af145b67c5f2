#include "CRendu.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace {

double EnDbfs(double a) { return a > 0.0 ? 20.0 * std::log10(a) : -400.0; }

}  // namespace

bool CRendu::Rends(CHoteVst& hote, const CPartition& partition, const stReglages& r) {
    sErreur.clear();
    AEffect* e = hote.Effet();
    if (e == nullptr) {
        sErreur = "no plug-in loaded";
        return false;
    }
    if (!(r.dFreqEch >= 1.0) || r.iTailleBloc < 1) {
        sErreur = "bad rate or block size";
        return false;
    }
    dFreqEch = r.dFreqEch;
    const long lTotal =
        static_cast<long>(std::ceil((partition.DureeSecondes() + std::max(0.0, r.dQueueSecondes)) * r.dFreqEch));
    tGauche.assign(static_cast<std::size_t>(lTotal), 0.0f);
    tDroite.assign(static_cast<std::size_t>(lTotal), 0.0f);

    // The plug-in gets as many buffers as it declares (at least two, the
    // first two kept); inputs, if any, stay silent.
    const int iNbSorties = std::max(2, static_cast<int>(e->numOutputs));
    const int iNbEntrees = std::max(0, static_cast<int>(e->numInputs));
    const std::size_t uBloc = static_cast<std::size_t>(r.iTailleBloc);
    std::vector<std::vector<float>> tSorties(static_cast<std::size_t>(iNbSorties), std::vector<float>(uBloc));
    std::vector<std::vector<float>> tEntrees(static_cast<std::size_t>(iNbEntrees), std::vector<float>(uBloc));
    std::vector<float*> pSorties, pEntrees;
    for (auto& v : tSorties) pSorties.push_back(v.data());
    for (auto& v : tEntrees) pEntrees.push_back(v.data());
    std::vector<VstMidiEvent> tBloc;
    tBloc.reserve(CHoteVst::kMaxEvenements);

    hote.ChangeTempo(r.dTempo);
    hote.Demarre(r.dFreqEch, r.iTailleBloc);
    const auto& tMessages = partition.Messages();
    std::size_t iProchain = 0;
    for (long lPos = 0; lPos < lTotal; lPos += r.iTailleBloc) {
        const int n = static_cast<int>(std::min<long>(r.iTailleBloc, lTotal - lPos));
        tBloc.clear();
        while (iProchain < tMessages.size()) {
            const auto& m = tMessages[iProchain];
            const long lEch = std::lround(m.dTemps * r.dFreqEch);
            if (lEch >= lPos + n) break;
            VstMidiEvent ev{};
            ev.type = kVstMidiType;
            ev.byteSize = sizeof(VstMidiEvent);
            ev.deltaFrames = static_cast<VstInt32>(std::max(0L, lEch - lPos));
            for (int k = 0; k < m.iTaille; ++k) ev.midiData[k] = static_cast<char>(m.tOctets[k]);
            if (static_cast<int>(tBloc.size()) < CHoteVst::kMaxEvenements) tBloc.push_back(ev);
            ++iProchain;
        }
        TicMinuterie(hote, lPos, r);
        // Hosts call effProcessEvents only for blocks that have events.
        if (!tBloc.empty()) hote.EnvoieEvenements(tBloc.data(), static_cast<int>(tBloc.size()));
        hote.Traite(pEntrees.empty() ? nullptr : pEntrees.data(), pSorties.data(), n);
        const bool bMono = e->numOutputs == 1;
        std::copy_n(tSorties[0].data(), n, tGauche.data() + lPos);
        std::copy_n(tSorties[bMono ? 0 : 1].data(), n, tDroite.data() + lPos);
    }
    hote.Arrete();
    return true;
}

void CRendu::TicMinuterie(CHoteVst& hote, long lPosition, const stReglages& r) {
    // The instrument runs without its timer thread here: the render ticks
    // its idle timer (effIdle) at the first block boundary at or after every
    // 0.2 s of audio, a fixed place of the stream, so that MIDI program
    // changes and library polls happen the same way on every run.
    const long lPeriode = std::max(1L, std::lround(kPeriodeTicSecondes * r.dFreqEch));
    const long lAvant = lPosition - r.iTailleBloc;
    if (lPosition == 0 || lPosition / lPeriode != (lAvant < 0 ? -1 : lAvant / lPeriode)) hote.Dispatch(effIdle);
}

bool CRendu::EcritWav(const std::string& sChemin) const {
    SF_INFO info{};
    info.samplerate = static_cast<int>(std::lround(dFreqEch));
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* f = sf_open(sChemin.c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        sErreur = "cannot write " + sChemin + ": " + sf_strerror(nullptr);
        return false;
    }
    // Samples beyond full scale are clipped, not wrapped.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<float> tEntrelace(tGauche.size() * 2);
    for (std::size_t i = 0; i < tGauche.size(); ++i) {
        tEntrelace[2 * i] = tGauche[i];
        tEntrelace[2 * i + 1] = tDroite[i];
    }
    const sf_count_t nEcrits = sf_writef_float(f, tEntrelace.data(), static_cast<sf_count_t>(tGauche.size()));
    const bool bOk = nEcrits == static_cast<sf_count_t>(tGauche.size());
    if (!bOk) sErreur = "short write to " + sChemin;
    sf_close(f);
    return bOk;
}

double CRendu::CreteDb() const {
    double dCrete = 0.0;
    for (float x : tGauche) dCrete = std::max(dCrete, static_cast<double>(std::fabs(x)));
    for (float x : tDroite) dCrete = std::max(dCrete, static_cast<double>(std::fabs(x)));
    return EnDbfs(dCrete);
}

double CRendu::RmsDb() const {
    if (tGauche.empty()) return -400.0;
    double dSomme = 0.0;
    for (float x : tGauche) dSomme += static_cast<double>(x) * x;
    for (float x : tDroite) dSomme += static_cast<double>(x) * x;
    return EnDbfs(std::sqrt(dSomme / (2.0 * static_cast<double>(tGauche.size()))));
}
