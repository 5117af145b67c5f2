#include "plugin/CCanalProgramme.h"

#include <algorithm>
#include <cstring>

namespace {

const std::uint32_t* Mots(const ZoneChunk_3_0& z) { return reinterpret_cast<const std::uint32_t*>(&z); }
std::uint32_t* Mots(ZoneChunk_3_0& z) { return reinterpret_cast<std::uint32_t*>(&z); }

// The face is read by other threads outside its lock for a few single
// values (as relaxed atomics): its words are written the same way.
void EcritMot(std::uint32_t* p, std::uint32_t v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }
std::uint32_t LitMot(const std::uint32_t* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }

}  // namespace

static_assert(sizeof(ZoneChunk_3_0) % sizeof(std::uint32_t) == 0, "words of the block");

CCanalProgramme::CCanalProgramme()
    : tCases(new stCase[kEntrees]),
      tBlocs(new stBloc[kBlocs]()),
      pOmbre(new ZoneChunk_3_0()),
      tSequences(new std::uint32_t[kMots]()),
      tRecrits(new std::uint32_t[kMasque]()),
      pPublie(new ZoneChunk_3_0()) {}

void CCanalProgramme::Initialise(const ZoneChunk_3_0& face) {
    std::memcpy(pOmbre.get(), &face, sizeof face);
    std::memcpy(pPublie.get(), &face, sizeof face);
    for (std::size_t i = 0; i < kMots; ++i) tSequences[i] = uEnvoyee;
    iDemandesEnAttente = 0;
    std::memset(tRecrits.get(), 0, kMasque * sizeof(std::uint32_t));
    bRecrits = false;
    bNonEnvoyes = false;
}

void CCanalProgramme::Recrit(const ZoneChunk_3_0& face, const void* p, std::size_t n) {
    const std::size_t d = static_cast<std::size_t>(static_cast<const unsigned char*>(p) -
                                                   reinterpret_cast<const unsigned char*>(&face));
    if (d >= sizeof face) return;
    const std::size_t f = std::min(sizeof face, d + n);
    for (std::size_t i = d / 4; i < (f + 3) / 4; ++i) tRecrits[i / 32] |= 1u << (i % 32);
    bRecrits = true;
}

void CCanalProgramme::Demande(int iGenre, int iValeur) {
    const stDemande d{iGenre, iValeur};
    // The same request twice in a row does what one does.
    if (iDemandesEnAttente > 0) {
        const stDemande& p = tDemandesEnAttente[iDemandesEnAttente - 1];
        if (p.iGenre == iGenre && p.iValeur == iValeur) return;
    }
    // Past the room the latest request replaces the last kept (a long run
    // of program requests while the ring is full: the last one counts).
    if (iDemandesEnAttente == kMaxDemandes) {
        tDemandesEnAttente[kMaxDemandes - 1] = d;
        return;
    }
    tDemandesEnAttente[iDemandesEnAttente++] = d;
}

bool CCanalProgramme::Envoie(const ZoneChunk_3_0& face, std::size_t uFile) {
    const std::uint32_t* pFace = Mots(face);
    std::uint32_t* pOm = Mots(*pOmbre);
    // The face's words read as relaxed atomics: a few marks are written
    // outside the face lock (the panel's comparisons), as relaxed atomics.
    bool bChange = bRecrits || bNonEnvoyes;
    for (std::size_t i = 0; i < kMots && !bChange; ++i) bChange = LitMot(pFace + i) != pOm[i];
    if (!bChange && iDemandesEnAttente == 0 && uFile == uFileEnvoyee) return true;
    stCase& c = tCases[iEcriture & (kEntrees - 1)];
    if (c.iPrete.load(std::memory_order_acquire) != 0) return Garde(face);
    // The words to send: changed, or rewritten whole.
    auto envoye = [&](std::size_t i) {
        return LitMot(pFace + i) != pOm[i] || (bRecrits && (tRecrits[i / 32] & (1u << (i % 32))) != 0);
    };
    int iMots = 0;
    bool bBloc = false;
    if (bChange) {
        for (std::size_t i = 0; i < kMots && !bBloc; ++i) {
            if (!envoye(i)) continue;
            if (iMots == kMotsParEntree) bBloc = true;
            else c.tMots[iMots++] = {static_cast<std::uint32_t>(i), LitMot(pFace + i)};
        }
    }
    int iBloc = -1;
    if (bBloc) {
        const unsigned libres = iBlocsLibres.load(std::memory_order_acquire);
        if (libres == 0) return Garde(face);
        iBloc = __builtin_ctz(libres);
        iBlocsLibres.fetch_and(~(1u << iBloc), std::memory_order_acq_rel);
    }
    const unsigned s = ++uEnvoyee;
    if (bBloc) {
        stBloc& b = tBlocs[iBloc];
        std::uint32_t* pBloc = Mots(b.z);
        std::memset(b.tMasque, 0, sizeof b.tMasque);
        for (std::size_t i = 0; i < kMots; ++i) {
            if (!envoye(i)) continue;
            b.tMasque[i / 32] |= 1u << (i % 32);
            pBloc[i] = pOm[i] = LitMot(pFace + i);
            tSequences[i] = s;
        }
        iMots = 0;
    } else {
        for (int k = 0; k < iMots; ++k) {
            pOm[c.tMots[k].iMot] = c.tMots[k].uValeur;
            tSequences[c.tMots[k].iMot] = s;
        }
    }
    // Words kept for room and since changed back: as sent.
    if (bNonEnvoyes)
        for (std::size_t i = 0; i < kMots; ++i)
            if (tSequences[i] == kNonEnvoye) tSequences[i] = s;
    c.uSequence = s;
    c.uFile = uFile;
    c.iDemandes = iDemandesEnAttente;
    unsigned uGenres = 0;
    for (int k = 0; k < iDemandesEnAttente; ++k) {
        c.tDemandes[k] = tDemandesEnAttente[k];
        if (tDemandesEnAttente[k].iValeur > 0) uGenres |= 1u << tDemandesEnAttente[k].iGenre;
    }
    tGenres[s & (kEntrees - 1)] = uGenres;
    if (bRecrits) uProgrammeEnvoye.store(s, std::memory_order_relaxed);
    c.iBloc = iBloc;
    c.iMots = iMots;
    iDemandesEnAttente = 0;
    if (bRecrits) std::memset(tRecrits.get(), 0, kMasque * sizeof(std::uint32_t));
    bRecrits = false;
    bNonEnvoyes = false;
    iEnvoiEnAttente.store(0, std::memory_order_relaxed);
    uFileEnvoyee = uFile;
    c.iPrete.store(1, std::memory_order_release);
    ++iEcriture;
    return true;
}

bool CCanalProgramme::Garde(const ZoneChunk_3_0& face) {
    // No room: the words changed stay the face's until they are sent.
    const std::uint32_t* pFace = Mots(face);
    const std::uint32_t* pOm = Mots(*pOmbre);
    for (std::size_t i = 0; i < kMots; ++i)
        if (LitMot(pFace + i) != pOm[i]) tSequences[i] = kNonEnvoye;
    bNonEnvoyes = true;
    iEnvoiEnAttente.store(1, std::memory_order_relaxed);
    return false;
}

bool CCanalProgramme::DemandeEnCours(int iGenre) const {
    for (int k = 0; k < iDemandesEnAttente; ++k)
        if (tDemandesEnAttente[k].iGenre == iGenre && tDemandesEnAttente[k].iValeur > 0) return true;
    for (unsigned u = uConsommee.load(std::memory_order_acquire); u != uEnvoyee;) {
        ++u;
        if ((tGenres[u & (kEntrees - 1)] & (1u << iGenre)) != 0) return true;
    }
    return false;
}

void CCanalProgramme::Applique(stCase& c, ZoneChunk_3_0& moteur) {
    std::uint32_t* pMoteur = Mots(moteur);
    if (c.iBloc >= 0) {
        const stBloc& b = tBlocs[c.iBloc];
        const std::uint32_t* pBloc = Mots(b.z);
        for (std::size_t i = 0; i < kMots; ++i)
            if ((b.tMasque[i / 32] & (1u << (i % 32))) != 0) EcritMot(pMoteur + i, pBloc[i]);
        iBlocsLibres.fetch_or(1u << c.iBloc, std::memory_order_acq_rel);
        c.iBloc = -1;
        return;
    }
    for (int k = 0; k < c.iMots; ++k) EcritMot(pMoteur + c.tMots[k].iMot, c.tMots[k].uValeur);
}

bool CCanalProgramme::Publie(const ZoneChunk_3_0& moteur) {
    // Compared and copied as the owner reads it: word by word.
    const std::uint32_t* pMoteur = Mots(moteur);
    std::uint32_t* pP = Mots(*pPublie);
    bool bChange = false;
    for (std::size_t i = 0; i < kMots; ++i) {
        const std::uint32_t v = LitMot(pMoteur + i);
        if (v != pP[i]) {
            pP[i] = v;
            bChange = true;
        }
    }
    // Entries applied since the last publication count as a change: the
    // face takes the words it kept for them only from a publication that
    // follows them.
    const unsigned k = uConsommee.load(std::memory_order_relaxed);
    if (!bChange && k == uPublieSequence) return false;
    uPublieSequence = k;
    CZonePubliee::stMarques m;
    m.uSequence = k;
    mPublication.Publie(*pPublie, m);
    return true;
}

void CCanalProgramme::Prend(ZoneChunk_3_0& face) {
    if (!mPublication.Prend()) return;
    const unsigned k = mPublication.Marques().uSequence;
    const std::uint32_t* pP = Mots(mPublication.Copie());
    std::uint32_t* pFace = Mots(face);
    std::uint32_t* pOm = Mots(*pOmbre);
    for (std::size_t i = 0; i < kMots; ++i) {
        // The face's own edits the engine has not applied yet stay.
        const std::uint32_t s = tSequences[i];
        if (s == kNonEnvoye || static_cast<int>(s - k) > 0) continue;
        // Nor a word written or rewritten since the last entry (a turn under
        // way, or a write made outside one): it goes with the next entry.
        if (LitMot(pFace + i) != pOm[i] || pP[i] == pOm[i]) continue;
        if (bRecrits && (tRecrits[i / 32] & (1u << (i % 32))) != 0) continue;
        EcritMot(pFace + i, pP[i]);
        pOm[i] = pP[i];
    }
}
