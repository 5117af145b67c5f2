#include "CPartition.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Data bytes that follow each channel status class (0x80 .. 0xE0).
int TailleMessage(int iStatut) {
    const int iClasse = iStatut & 0xF0;
    return iClasse == 0xC0 || iClasse == 0xD0 ? 2 : 3;
}

std::uint32_t Lit32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t Lit16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

// A channel message or a tempo change at its tick, as read from a track.
struct stLu {
    std::uint64_t uTick;
    int iPiste;
    unsigned char tOctets[3];
    int iTaille;           // 2 or 3; 0 for a tempo change
    std::uint32_t uTempo;  // microseconds per quarter note, for a tempo change
};

// Reads the events of one track's bytes [p, pFin). Answers an empty text
// when the whole track is sound, else what is wrong at which byte (counted
// from iDebut, the track data's place in the file).
std::string LitPiste(const unsigned char* p, const unsigned char* pFin, long iDebut, int iPiste,
                     std::vector<stLu>& tLus) {
    const unsigned char* const pDepart = p;
    auto Ou = [&](const unsigned char* q) { return " at byte " + std::to_string(iDebut + (q - pDepart)); };
    // A variable-length number: at most four bytes, the last without bit 7.
    auto LitVariable = [&](std::uint32_t& v) -> bool {
        v = 0;
        for (int k = 0; k < 4; ++k) {
            if (p >= pFin) return false;
            const unsigned char c = *p++;
            v = (v << 7) | (c & 0x7Fu);
            if ((c & 0x80) == 0) return true;
        }
        return false;
    };
    std::uint64_t uTick = 0;
    int iCourant = 0;  // running status
    while (p < pFin) {
        const unsigned char* const pEvenement = p;
        std::uint32_t uDelta = 0;
        if (!LitVariable(uDelta)) return "a delta time is cut or longer than four bytes" + Ou(pEvenement);
        uTick += uDelta;
        if (p >= pFin) return "an event is cut by the end of its track" + Ou(pEvenement);
        const unsigned char c = *p;
        if (c == 0xFF) {
            ++p;
            if (p >= pFin) return "a meta event is cut by the end of its track" + Ou(pEvenement);
            const unsigned char cType = *p++;
            std::uint32_t uLongueur = 0;
            if (!LitVariable(uLongueur) || uLongueur > static_cast<std::uint32_t>(pFin - p))
                return "a meta event runs past the end of its track" + Ou(pEvenement);
            if (cType == 0x51) {
                if (uLongueur != 3) return "a tempo event does not hold three bytes" + Ou(pEvenement);
                const std::uint32_t uTempo = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
                if (uTempo == 0) return "a tempo of zero" + Ou(pEvenement);
                tLus.push_back(stLu{uTick, iPiste, {0, 0, 0}, 0, uTempo});
            }
            p += uLongueur;
            // The end of the track: bytes after it are not events.
            if (cType == 0x2F) return std::string();
            iCourant = 0;
        } else if (c == 0xF0 || c == 0xF7) {
            ++p;
            std::uint32_t uLongueur = 0;
            if (!LitVariable(uLongueur) || uLongueur > static_cast<std::uint32_t>(pFin - p))
                return "a system-exclusive event runs past the end of its track" + Ou(pEvenement);
            p += uLongueur;
            iCourant = 0;
        } else if (c >= 0xF1) {
            return "a system message that a file cannot hold" + Ou(pEvenement);
        } else {
            if (c & 0x80) {
                iCourant = c;
                ++p;
            } else if (iCourant == 0) {
                return "a data byte without a status" + Ou(pEvenement);
            }
            const int nDonnees = TailleMessage(iCourant) - 1;
            if (pFin - p < nDonnees) return "a channel message is cut by the end of its track" + Ou(pEvenement);
            stLu l{uTick, iPiste, {static_cast<unsigned char>(iCourant), 0, 0}, nDonnees + 1, 0};
            for (int k = 0; k < nDonnees; ++k) {
                if (p[k] & 0x80) return "a channel message with a status byte as its data" + Ou(pEvenement);
                l.tOctets[1 + k] = p[k];
            }
            p += nDonnees;
            tLus.push_back(l);
        }
    }
    return std::string();
}

// A note-on (velocity above 0) or a note-off (or a note-on at velocity 0).
bool EstAppui(const unsigned char* t, int iTaille) { return iTaille == 3 && (t[0] & 0xF0) == 0x90 && t[2] != 0; }
bool EstRelachement(const unsigned char* t, int iTaille) {
    return iTaille == 3 && ((t[0] & 0xF0) == 0x80 || ((t[0] & 0xF0) == 0x90 && t[2] == 0));
}
std::size_t IndexTouche(const unsigned char* t) { return static_cast<std::size_t>((t[0] & 0x0F) * 128 + t[1]); }

// The events of every track in tick order, reordered within each tick as
// MIDI files are meant to be merged: the releases of notes pressed at an
// earlier tick go before the tick's other events. Otherwise, where one
// track releases a key at the instant another presses it, one track order
// hands the press over first, and the release then ends the new note too.
// A release of a note pressed at the same tick (a note of no length) keeps
// its place after its press: moved before it, it would hold that note on.
void RelachementsDAbord(std::vector<stLu>& tLus) {
    std::vector<int> tTenues(16 * 128, 0);  // presses not yet released, by channel and key
    std::vector<stLu> tReste;
    for (std::size_t i = 0; i < tLus.size();) {
        std::size_t j = i;
        while (j < tLus.size() && tLus[j].uTick == tLus[i].uTick) ++j;
        std::size_t iPlace = i;
        tReste.clear();
        for (std::size_t k = i; k < j; ++k) {
            const stLu& l = tLus[k];
            if (EstRelachement(l.tOctets, l.iTaille) && tTenues[IndexTouche(l.tOctets)] > 0) {
                tTenues[IndexTouche(l.tOctets)] = 0;
                tLus[iPlace++] = l;
            } else {
                tReste.push_back(l);
            }
        }
        for (const stLu& l : tReste) {
            if (EstAppui(l.tOctets, l.iTaille)) ++tTenues[IndexTouche(l.tOctets)];
            if (EstRelachement(l.tOctets, l.iTaille)) tTenues[IndexTouche(l.tOctets)] = 0;
            tLus[iPlace++] = l;
        }
        i = j;
    }
}

}  // namespace

bool CPartition::Refuse(const std::string& sMotif) {
    tMessages.clear();
    sErreur = sOrigine + ": " + sMotif;
    return false;
}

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
    dFin = 0.0;
    sErreur.clear();
    sOrigine = sChemin;
    struct stat st {};
    if (stat(sChemin.c_str(), &st) != 0) return Refuse(std::string("cannot open: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return Refuse("is a folder, not a MIDI file");
    if (!S_ISREG(st.st_mode)) return Refuse("is not a regular file");
    if (st.st_size > kTailleMaxFichier)
        return Refuse("larger than " + std::to_string(kTailleMaxFichier) + " bytes: not a MIDI file this tool reads");
    std::FILE* f = std::fopen(sChemin.c_str(), "rb");
    if (f == nullptr) return Refuse(std::string("cannot open: ") + std::strerror(errno));
    std::vector<unsigned char> tOctets;
    unsigned char tTampon[65536];
    std::size_t n = 0;
    while ((n = std::fread(tTampon, 1, sizeof tTampon, f)) > 0) {
        tOctets.insert(tOctets.end(), tTampon, tTampon + n);
        if (static_cast<long>(tOctets.size()) > kTailleMaxFichier) break;
    }
    const bool bErreur = std::ferror(f) != 0;
    std::fclose(f);
    if (bErreur) return Refuse("read error");
    if (static_cast<long>(tOctets.size()) > kTailleMaxFichier) return Refuse("grew past its size limit while read");
    return ChargeOctets(tOctets, sChemin);
}

bool CPartition::ChargeOctets(const std::vector<unsigned char>& tOctets, const std::string& sNom) {
    tMessages.clear();
    dFin = 0.0;
    sErreur.clear();
    sOrigine = sNom;
    const long lTaille = static_cast<long>(tOctets.size());
    if (lTaille == 0) return Refuse("empty file");
    const unsigned char* const p = tOctets.data();
    if (lTaille < 14 || std::memcmp(p, "MThd", 4) != 0) return Refuse("not a Standard MIDI File (no MThd header)");
    const std::uint32_t uLongueurEntete = Lit32(p + 4);
    if (uLongueurEntete < 6 || uLongueurEntete > static_cast<std::uint32_t>(lTaille - 8))
        return Refuse("its header's length (" + std::to_string(uLongueurEntete) + ") is not that of a MIDI header");
    const int iFormat = static_cast<int>(Lit16(p + 8));
    const int iNbPistes = static_cast<int>(Lit16(p + 10));
    const std::uint32_t uDivision = Lit16(p + 12);
    if (iFormat > 2) return Refuse("unknown format " + std::to_string(iFormat));
    if (iNbPistes == 0) return Refuse("the header announces no tracks");
    // Seconds per tick: fixed for a time-code division, else set by the
    // tempo (120 BPM until the first tempo event).
    double dSecondesParTickFixe = 0.0;
    if (uDivision & 0x8000) {
        const int iImages = -static_cast<int>(static_cast<signed char>(uDivision >> 8));
        const int iTicksParImage = static_cast<int>(uDivision & 0xFF);
        if (iImages <= 0 || iTicksParImage == 0) return Refuse("a time-code division without frames or ticks");
        dSecondesParTickFixe = 1.0 / (iImages * iTicksParImage);
    } else if (uDivision == 0) {
        return Refuse("a division of zero ticks per quarter note");
    }

    std::vector<stLu> tLus;
    long lPos = 8 + static_cast<long>(uLongueurEntete);
    int iPiste = 0;
    while (lPos < lTaille && iPiste < iNbPistes) {
        if (lTaille - lPos < 8) return Refuse("a chunk header is cut at byte " + std::to_string(lPos));
        const std::uint32_t uLongueur = Lit32(p + lPos + 4);
        const long lReste = lTaille - lPos - 8;
        const bool bPiste = std::memcmp(p + lPos, "MTrk", 4) == 0;
        if (uLongueur > static_cast<std::uint64_t>(lReste)) {
            return Refuse(std::string(bPiste ? "track " + std::to_string(iPiste + 1) : "a chunk") + " at byte " +
                          std::to_string(lPos) + " claims " + std::to_string(uLongueur) + " bytes, only " +
                          std::to_string(lReste) + " follow (the file is cut)");
        }
        if (bPiste) {
            const std::string sFaute =
                LitPiste(p + lPos + 8, p + lPos + 8 + uLongueur, lPos + 8, iPiste, tLus);
            if (!sFaute.empty()) return Refuse("track " + std::to_string(iPiste + 1) + ": " + sFaute);
            ++iPiste;
        }
        // Chunks of other kinds are passed over.
        lPos += 8 + static_cast<long>(uLongueur);
    }
    if (iPiste < iNbPistes)
        return Refuse("the header announces " + std::to_string(iNbPistes) + " tracks, the file holds " +
                      std::to_string(iPiste) + " (the file is cut)");

    // Ticks to seconds: the tempo changes of every track form one map.
    std::stable_sort(tLus.begin(), tLus.end(), [](const stLu& a, const stLu& b) { return a.uTick < b.uTick; });
    RelachementsDAbord(tLus);
    std::uint64_t uTickTempo = 0;
    double dSecondesTempo = 0.0;
    double dSecondesParTick = dSecondesParTickFixe > 0.0 ? dSecondesParTickFixe : 0.5 / uDivision;
    for (const stLu& l : tLus) {
        const double dTemps = dSecondesTempo + static_cast<double>(l.uTick - uTickTempo) * dSecondesParTick;
        if (l.iTaille == 0) {
            if (dSecondesParTickFixe > 0.0) continue;
            dSecondesTempo = dTemps;
            uTickTempo = l.uTick;
            dSecondesParTick = l.uTempo * 1e-6 / uDivision;
            continue;
        }
        Ajoute(dTemps, l.tOctets[0], l.tOctets[1], l.tOctets[2]);
    }
    return true;
}

CPartition::stCoupe CPartition::CoupeA(double dSecondes, double dFreqEch) {
    // A message is played at its time rounded to a sample; the render's
    // length is the cut rounded up. A message whose sample is at or past
    // that length never reaches the plug-in: it is left out, even when its
    // time lies a hair before the cut (a tempo map's rounding).
    const long lFin = static_cast<long>(std::ceil(dSecondes * dFreqEch));
    const auto it = std::find_if(tMessages.begin(), tMessages.end(), [lFin, dFreqEch](const stMessage& m) {
        return std::lround(m.dTemps * dFreqEch) >= lFin;
    });
    stCoupe c;
    c.uEvenements = static_cast<std::size_t>(tMessages.end() - it);
    if (c.uEvenements == 0) return c;
    c.uNotesNonJouees = static_cast<std::size_t>(
        std::count_if(it, tMessages.end(), [](const stMessage& m) { return EstAppui(m.tOctets, m.iTaille); }));
    tMessages.erase(it, tMessages.end());
    dFin = dSecondes;
    const std::vector<stNote> tNotes = Notes();
    c.uNotesTenues = static_cast<std::size_t>(
        std::count_if(tNotes.begin(), tNotes.end(), [](const stNote& n) { return n.bTenue; }));
    return c;
}

std::size_t CPartition::RetireChangementsProgramme() {
    const auto it = std::remove_if(tMessages.begin(), tMessages.end(),
                                   [](const stMessage& m) { return (m.tOctets[0] & 0xF0) == 0xC0; });
    const std::size_t n = static_cast<std::size_t>(tMessages.end() - it);
    tMessages.erase(it, tMessages.end());
    return n;
}

void CPartition::ChargeDemo() {
    tMessages.clear();
    dFin = 0.0;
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
    // One pass: a note-off ends every note of its key and channel still open.
    std::vector<stNote> tNotes;
    std::vector<std::vector<std::size_t>> tOuvertes(16 * 128);
    for (const stMessage& m : tMessages) {
        auto& tOuverte = tOuvertes[IndexTouche(m.tOctets)];
        if (EstAppui(m.tOctets, m.iTaille)) {
            tOuverte.push_back(tNotes.size());
            tNotes.push_back(
                stNote{m.tOctets[1], m.tOctets[0] & 0x0F, m.tOctets[2], m.dTemps, DureeSecondes() - m.dTemps, true});
        } else if (EstRelachement(m.tOctets, m.iTaille)) {
            for (std::size_t k : tOuverte) {
                tNotes[k].dDuree = m.dTemps - tNotes[k].dDebut;
                tNotes[k].bTenue = false;
            }
            tOuverte.clear();
        }
    }
    return tNotes;
}

std::size_t CPartition::AppuisSurToucheTenue() const {
    // The instrument's keyboard: one state per key for every channel. A
    // press of a key that is down plays no new note (under the sustain
    // pedal it restarts the key's voices); any release of the key, on any
    // channel, lets it up, unless the pedal is down: the key then stays
    // down until the pedal (controller 64 of any channel) is raised.
    // Controllers 124 to 127 let every key up; MIDI note 0 is not played.
    bool tEnfoncee[128] = {};
    bool tTenueParPedale[128] = {};
    bool bPedale = false;
    std::size_t n = 0;
    for (const stMessage& m : tMessages) {
        const int iNote = m.tOctets[1] & 0x7F;
        if (EstAppui(m.tOctets, m.iTaille) && iNote > 0) {
            if (tEnfoncee[iNote]) ++n;
            tEnfoncee[iNote] = true;
        } else if (EstRelachement(m.tOctets, m.iTaille) && iNote > 0 && tEnfoncee[iNote]) {
            if (bPedale) tTenueParPedale[iNote] = true;
            else tEnfoncee[iNote] = false;
        } else if (m.iTaille == 3 && (m.tOctets[0] & 0xF0) == 0xB0) {
            const int iValeur = m.tOctets[2] & 0x7F;
            if (iNote == 64) {
                const bool bAvant = bPedale;
                bPedale = iValeur > 63;
                if (bAvant && !bPedale)
                    for (int k = 0; k < 128; ++k)
                        if (tTenueParPedale[k]) tEnfoncee[k] = tTenueParPedale[k] = false;
            } else if (iNote >= 124) {
                for (int k = 0; k < 128; ++k) tEnfoncee[k] = tTenueParPedale[k] = false;
            }
        }
    }
    return n;
}

std::string CPartition::NomNote(int iNote) {
    static const char* const tNoms[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return std::string(tNoms[iNote % 12]) + std::to_string(iNote / 12 - 1);
}
