#include "CPartition.h"

#include "SmfInclus.h"

#include <algorithm>

namespace {

// Data bytes that follow each channel status class (0x80 .. 0xE0).
int TailleMessage(int iStatut) {
    const int iClasse = iStatut & 0xF0;
    return iClasse == 0xC0 || iClasse == 0xD0 ? 2 : 3;
}

}  // namespace

void CPartition::Ajoute(double dTemps, int iStatut, int iDonnee1, int iDonnee2) {
    stMessage m{};
    m.dTemps = dTemps;
    m.tOctets[0] = static_cast<unsigned char>(iStatut);
    m.tOctets[1] = static_cast<unsigned char>(iDonnee1 & 0x7F);
    m.tOctets[2] = static_cast<unsigned char>(iDonnee2 & 0x7F);
    m.iTaille = TailleMessage(iStatut);
    tMessages.push_back(m);
}

bool CPartition::ChargeFichier(const std::string& sChemin) {
    tMessages.clear();
    sErreur.clear();
    sOrigine = sChemin;
    smf_t* pSmf = smf_load(sChemin.c_str());
    if (pSmf == nullptr) {
        sErreur = "cannot read the MIDI file " + sChemin;
        return false;
    }
    // libsmf hands the events of every track merged in time order, with
    // their times in seconds from the file's tempo map.
    smf_rewind(pSmf);
    while (smf_event_t* e = smf_get_next_event(pSmf)) {
        if (smf_event_is_metadata(e) || e->midi_buffer_length < 2) continue;
        const int iStatut = e->midi_buffer[0];
        if (iStatut < 0x80 || iStatut >= 0xF0) continue;  // channel messages only
        if (e->midi_buffer_length < TailleMessage(iStatut)) continue;
        Ajoute(e->time_seconds, iStatut, e->midi_buffer[1], e->midi_buffer_length > 2 ? e->midi_buffer[2] : 0);
    }
    smf_delete(pSmf);
    std::stable_sort(tMessages.begin(), tMessages.end(),
                     [](const stMessage& a, const stMessage& b) { return a.dTemps < b.dTemps; });
    return true;
}

void CPartition::ChargeDemo() {
    tMessages.clear();
    sErreur.clear();
    sOrigine = "the demo phrase";
    // 120 BPM: a quarter note is half a second; each note is held 90 %.
    const double dNoire = 0.5;
    const int tMelodie[] = {60, 64, 67, 72};
    double t = 0.0;
    for (int iNote : tMelodie) {
        Ajoute(t, 0x90, iNote, 100);
        Ajoute(t + 0.9 * dNoire, 0x80, iNote, 0);
        t += dNoire;
    }
    const int tAccord[] = {60, 64, 67};
    for (int iNote : tAccord) Ajoute(t, 0x90, iNote, 90);
    for (int iNote : tAccord) Ajoute(t + 4 * dNoire, 0x80, iNote, 0);
}

std::vector<CPartition::stNote> CPartition::Notes() const {
    std::vector<stNote> tNotes;
    for (std::size_t i = 0; i < tMessages.size(); ++i) {
        const stMessage& m = tMessages[i];
        if ((m.tOctets[0] & 0xF0) != 0x90 || m.tOctets[2] == 0) continue;
        stNote n{m.tOctets[1], m.tOctets[0] & 0x0F, m.tOctets[2], m.dTemps, DureeSecondes() - m.dTemps};
        for (std::size_t j = i + 1; j < tMessages.size(); ++j) {
            const stMessage& f = tMessages[j];
            const int iClasse = f.tOctets[0] & 0xF0;
            const bool bFin = (iClasse == 0x80 || (iClasse == 0x90 && f.tOctets[2] == 0)) &&
                              f.tOctets[1] == n.iNote && (f.tOctets[0] & 0x0F) == n.iCanal;
            if (bFin) {
                n.dDuree = f.dTemps - m.dTemps;
                break;
            }
        }
        tNotes.push_back(n);
    }
    return tNotes;
}

std::string CPartition::NomNote(int iNote) {
    static const char* const tNoms[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return std::string(tNoms[iNote % 12]) + std::to_string(iNote / 12 - 1);
}
