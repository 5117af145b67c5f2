/*
 * Plays a score through either mode in host blocks. It checks the settings, initialises the mode,
 * runs the optional after-initialisation step, renders the settle time and drops it, then sends
 * the restart. It then renders the score and its tail, handing over each block's MIDI before that
 * block renders. Kept samples are stored per channel, and the WAV file, the peak and the RMS all
 * come from those same vectors.
 */
#include "CSession.h"

#include <algorithm>
#include <cmath>

#include "CSortieAudio.h"

namespace {

// Silence maps to -400 instead of minus infinity; a peak of 0.5 gives about -6.02.
double EnDbfs(double a) { return a > 0.0 ? 20.0 * std::log10(a) : -400.0; }

}  // namespace

bool CSession::Joue(CModeJeu& mode, const CPartition& partition, const stReglages& r) {
    sErreur.clear();
    tGauche.clear();
    tDroite.clear();
    // The negated test also rejects a NaN rate.
    if (!(r.dFreqEch >= 1.0) || r.iTailleBloc < 1) {
        sErreur = "bad rate or block size";
        return false;
    }
    dFreqEch = r.dFreqEch;
    if (!mode.Initialise(r.dFreqEch)) {
        sErreur = mode.Erreur();
        return false;
    }
    if (r.apresInitialisation && !r.apresInitialisation()) {
        sErreur = "stopped after initialisation";
        return false;
    }
    // With bSansRendu the mode is left initialised and no audio is kept.
    if (r.bSansRendu) return true;
    const std::size_t uBloc = static_cast<std::size_t>(r.iTailleBloc);
    std::vector<float> g(uBloc), d(uBloc);

    // The plug-in's idle timer ticked at the first block boundary at or
    // after every 0.2 s of audio, counted over the whole session.
    const long lPeriodeTic = std::max(1L, std::lround(kPeriodeTicSecondes * r.dFreqEch));
    long lFlux = 0;
    // At 44100 Hz the period is 8820 samples; with 512-sample blocks the first tick comes before
    // block 0 and the next before the block at 9216, the first boundary at or past 8820.
    auto tic = [&](int n) {
        if (lFlux == 0 || lFlux / lPeriodeTic != (lFlux - n) / lPeriodeTic) mode.Tic();
        lFlux += n;
    };

    // Settle, then the restart at a fixed place.
    const long lStabilise = static_cast<long>(std::ceil(std::max(0.0, r.dStabilisation) * r.dFreqEch));
    // Whole blocks only: 2 s at 44100 Hz is 88200 samples, rendered as 173 blocks of 512, so the
    // restart lands at 88576.
    for (long lPos = 0; lPos < lStabilise; lPos += r.iTailleBloc) {
        tic(r.iTailleBloc);
        if (!mode.Rends(g.data(), d.data(), r.iTailleBloc, r.bEntrelace)) {
            sErreur = mode.Erreur().empty() ? "render failed" : mode.Erreur();
            return false;
        }
    }
    mode.Redemarre();

    const long lTotal =
        static_cast<long>(std::ceil((partition.DureeSecondes() + std::max(0.0, r.dQueueSecondes)) * r.dFreqEch));
    tGauche.assign(static_cast<std::size_t>(lTotal), 0.0f);
    tDroite.assign(static_cast<std::size_t>(lTotal), 0.0f);
    const auto& tMessages = partition.Messages();
    std::size_t iProchain = 0;
    for (long lPos = 0; lPos < lTotal; lPos += r.iTailleBloc) {
        // The last block is cut to what remains.
        const int n = static_cast<int>(std::min<long>(r.iTailleBloc, lTotal - lPos));
        while (iProchain < tMessages.size()) {
            const auto& m = tMessages[iProchain];
            // Messages are taken in list order, and one timed before the block start is clamped to
            // offset 0; for example, 0.5 s at 44100 Hz is sample 22050, sent in the block at 22016
            // with offset 34.
            const long lEch = std::lround(m.dTemps * r.dFreqEch);
            if (lEch >= lPos + n) break;
            // Missing data bytes are passed as 0.
            mode.Midi(m.tOctets[0], m.iTaille > 1 ? m.tOctets[1] : 0, m.iTaille > 2 ? m.tOctets[2] : 0,
                      std::max(0L, lEch - lPos));
            ++iProchain;
        }
        tic(n);
        if (!mode.Rends(g.data(), d.data(), n, r.bEntrelace)) {
            sErreur = mode.Erreur().empty() ? "render failed" : mode.Erreur();
            return false;
        }
        std::copy_n(g.data(), n, tGauche.data() + lPos);
        std::copy_n(d.data(), n, tDroite.data() + lPos);
    }
    return true;
}

bool CSession::EcritWav(const std::string& sChemin) const {
    // Written as the render tool writes: under a temporary name beside the
    // target, renamed when complete; a failure leaves nothing behind.
    CSortieAudio sortie(CSortieAudio::eFormats::WavFlottant);
    // The rate is rounded to whole hertz for the file.
    if (!sortie.Ouvre(sChemin, static_cast<int>(std::lround(dFreqEch))) ||
        !sortie.Ecrit(tGauche.data(), tDroite.data(), static_cast<int>(tGauche.size())) || !sortie.Termine()) {
        sErreur = sortie.Erreur();
        return false;
    }
    return true;
}

double CSession::CreteDb() const {
    double c = 0.0;
    for (float x : tGauche) c = std::max(c, static_cast<double>(std::fabs(x)));
    for (float x : tDroite) c = std::max(c, static_cast<double>(std::fabs(x)));
    return EnDbfs(c);
}

double CSession::RmsDb() const {
    // No samples gives -400 instead of dividing by zero.
    if (tGauche.empty()) return -400.0;
    double s = 0.0;
    for (float x : tGauche) s += static_cast<double>(x) * x;
    for (float x : tDroite) s += static_cast<double>(x) * x;
    // Both channels are averaged together over 2N squares.
    return EnDbfs(std::sqrt(s / (2.0 * static_cast<double>(tGauche.size()))));
}
