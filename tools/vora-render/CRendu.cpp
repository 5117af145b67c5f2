#include "CRendu.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <strings.h>

#include "presets/ZoneChunk.h"

namespace {

double EnDbfs(double a) { return a > 0.0 ? 20.0 * std::log10(a) : -400.0; }

}  // namespace

int CRendu::EntreeTri(const std::string& s) {
    for (int k = 0; k < static_cast<int>(std::size(kEntreesTri)); ++k)
        if (strcasecmp(s.c_str(), kEntreesTri[k]) == 0) return k;
    return -1;
}

long CRendu::Longueur(const CPartition& partition, const stReglages& r) {
    const double dQueue = r.dQueueSecondes == kQueueJusquAuSilence ? kQueueMaxSecondes : r.dQueueSecondes;
    const double dSecondes =
        std::min(partition.DureeSecondes() + std::max(0.0, dQueue), std::max(0.0, r.dMaxSecondes));
    return static_cast<long>(std::ceil(dSecondes * r.dFreqEch));
}

bool CRendu::Rends(CHoteVst& hote, const CPartition& partition, const stReglages& r, CSortieAudio& sortie) {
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
    lEchantillons = 0;
    bQueueAuPlafond = false;
    dCrete = 0.0;
    dSommeCarres = 0.0;
    const long lTotal = Longueur(partition, r);
    // The default tail: from the score's end, the render stops once the
    // output has stayed below the level for the quiet time (at the same
    // sample whatever the block size: the length is counted in samples).
    const bool bJusquAuSilence = r.dQueueSecondes == kQueueJusquAuSilence;
    const long lDebutQueue =
        std::min(lTotal, static_cast<long>(std::ceil(std::max(0.0, partition.DureeSecondes()) * r.dFreqEch)));
    const long lSilence = std::max(1L, std::lround(kSilenceSecondes * r.dFreqEch));
    const double dSeuil = std::pow(10.0, kSeuilSilenceDb / 20.0);
    long lDernierFort = lDebutQueue - 1;  // the last sample at or above the level
    bool bFini = !bJusquAuSilence || lDebutQueue >= lTotal;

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
    if (r.pProgramme != nullptr && !ChargeProgramme(hote, r)) {
        hote.Arrete();
        return false;
    }
    if (r.iTriGroupes >= 0 && (e->flags & effFlagsHasEditor) == 0) {
        // The browser's sort is the panel's: a plug-in without one keeps it.
        sErreur = "--group-sort: this plug-in has no panel (its images are missing), which sorts the browser";
        hote.Arrete();
        return false;
    }
    if (r.iTriGroupes >= 0) {
        // The panel's sort menu is parameter 188 of the plug-in's own range
        // (beyond the host's 152): the plug-in re-sorts its browser there.
        constexpr VstInt32 kParametreTriGroupes = 188;
        e->setParameter(e, kParametreTriGroupes, static_cast<float>(r.iTriGroupes));
        // MIDI program changes follow the new groups once the instrument's
        // library poll (every tenth tick, 2 s) has seen them, as after a hand
        // set the menu: that much is rendered (and dropped), ticked as the
        // score is.
        // Every buffer the plug-in declares, as for the score.
        const long lAttente = std::lround(kAttenteTriSecondes * r.dFreqEch);
        for (long l = 0; l < lAttente; l += r.iTailleBloc) {
            TicMinuterie(hote, l, r);
            hote.Traite(pEntrees.empty() ? nullptr : pEntrees.data(), pSorties.data(),
                        static_cast<int>(std::min<long>(r.iTailleBloc, lAttente - l)));
        }
    }
    stCompteNotesMidi avant;
    bNotesComptees = CompteNotes(hote, avant);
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
            tBloc.push_back(ev);
            ++iProchain;
        }
        TicMinuterie(hote, lPos, r);
        // Hosts call effProcessEvents only for blocks that have events; a
        // block with more than one list holds goes as several, in order.
        for (std::size_t k = 0; k < tBloc.size(); k += CHoteVst::kMaxEvenements)
            hote.EnvoieEvenements(tBloc.data() + k,
                                  static_cast<int>(std::min<std::size_t>(CHoteVst::kMaxEvenements, tBloc.size() - k)));
        hote.Traite(pEntrees.empty() ? nullptr : pEntrees.data(), pSorties.data(), n);
        const bool bMono = e->numOutputs == 1;
        const float* pGauche = tSorties[0].data();
        const float* pDroite = tSorties[bMono ? 0 : 1].data();
        int nGardes = n;
        bool bSilence = false;
        for (long lEch = std::max(lPos, lDebutQueue); !bFini && lEch < lPos + n; ++lEch) {
            const std::size_t i = static_cast<std::size_t>(lEch - lPos);
            if (std::fabs(pGauche[i]) >= dSeuil || std::fabs(pDroite[i]) >= dSeuil) lDernierFort = lEch;
            if (lEch - lDernierFort >= lSilence) {
                nGardes = static_cast<int>(i) + 1;
                bFini = bSilence = true;
            }
        }
        if (!Garde(pGauche, pDroite, nGardes, sortie) || bSilence) break;
    }
    bQueueAuPlafond = !bFini;
    stCompteNotesMidi apres;
    bNotesComptees = bNotesComptees && CompteNotes(hote, apres);
    mNotes.uJouees = apres.uJouees - avant.uJouees;
    mNotes.uPerdues = apres.uPerdues - avant.uPerdues;
    hote.Arrete();
    return sErreur.empty();
}

bool CRendu::ChargeProgramme(CHoteVst& hote, const stReglages& r) {
    void* p = nullptr;
    const VstIntPtr n = hote.Dispatch(effGetChunk, 0, 0, &p);
    if (p == nullptr || n != static_cast<VstIntPtr>(sizeof(ZoneChunk_3_0))) {
        sErreur = "the plug-in's state is not the instrument's";
        return false;
    }
    ZoneChunk_3_0 z;
    std::memcpy(&z, p, sizeof z);
    if (!CProgrammesUsine::Applique(*r.pProgramme, z.mProgrammeA)) {
        sErreur = "the factory program cannot be read";
        return false;
    }
    z.mProgrammeA.mParametres.iModifie = 0;
    if (hote.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(sizeof z), &z) != 0) {
        sErreur = "the plug-in refused the factory program";
        return false;
    }
    // The restored state is applied at the start of the next block; a short
    // stretch rendered here and dropped lets the engine's smoothing of levels
    // and amounts reach the program's values before the first note.
    std::vector<float> g(static_cast<std::size_t>(r.iTailleBloc)), d(g.size());
    float* s[2] = {g.data(), d.data()};
    const long lPreRoll = std::lround(kPreRollSecondes * r.dFreqEch);
    for (long l = 0; l < lPreRoll; l += r.iTailleBloc)
        hote.Traite(nullptr, s, static_cast<int>(std::min<long>(r.iTailleBloc, lPreRoll - l)));
    return true;
}

bool CRendu::CompteNotes(CHoteVst& hote, stCompteNotesMidi& c) {
    c = stCompteNotesMidi{};
    return hote.Dispatch(effVendorSpecific, kCodeVendeurCompte, kCodeCompteNotes, &c) == 1;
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

bool CRendu::Garde(const float* pGauche, const float* pDroite, int n, CSortieAudio& sortie) {
    for (int i = 0; i < n; ++i) {
        const double g = pGauche[i], d = pDroite[i];
        dCrete = std::max({dCrete, std::fabs(g), std::fabs(d)});
        dSommeCarres += g * g + d * d;
    }
    lEchantillons += n;
    if (sortie.Ecrit(pGauche, pDroite, n)) return true;
    sErreur = sortie.Erreur();
    return false;
}

double CRendu::CreteDb() const { return EnDbfs(dCrete); }

double CRendu::RmsDb() const {
    if (lEchantillons == 0) return -400.0;
    return EnDbfs(std::sqrt(dSommeCarres / (2.0 * static_cast<double>(lEchantillons))));
}
