#include "plugin/CCanalProgramme.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "plugin/CCanalProgrammeCommun.h"

// The path between the two copies: the face's entries, the ring, the list
// and the owner's application of the plain entries, its publication and
// the face's taking of it. A writer's result and what it leaves are in
// CCanalProgrammeEcrivain.cpp.

using namespace canal_programme;

namespace {

// The texts of a program (names, information, dates): an edit that changed
// any word of one sends it whole, so that a text never comes out made of
// two (a rename over a name the owner has replaced meanwhile).
struct stChampTexte {
    std::size_t uDebut;
    std::size_t uTaille;
};
#define VORA_TEXTE_PARAM(c) {offsetof(ParamProgramme_3_0, mParametres) + offsetof(ParamProgramme_1_0_Old, c), sizeof(ParamProgramme_1_0_Old::c)}
#define VORA_TEXTE_INFO(c) {offsetof(ParamProgramme_3_0, mInfo) + offsetof(InfoPreset, c), sizeof(InfoPreset::c)}
const stChampTexte sChampsTexte[] = {
    VORA_TEXTE_PARAM(sNomPresetV2),   VORA_TEXTE_PARAM(sNomBanqueV2),      VORA_TEXTE_PARAM(sNomAuteurV2),
    VORA_TEXTE_PARAM(sNomProjetV2),   VORA_TEXTE_PARAM(sDateCreationV2),   VORA_TEXTE_PARAM(sDateModificationV2),
    VORA_TEXTE_PARAM(sNomProgramme),  VORA_TEXTE_INFO(sNomPreset),         VORA_TEXTE_INFO(sNomBanque),
    VORA_TEXTE_INFO(sNomAuteur),      VORA_TEXTE_INFO(sNomProjet),         VORA_TEXTE_INFO(sNomGenre),
    VORA_TEXTE_INFO(sNomType),        VORA_TEXTE_INFO(sNomFeeling),        VORA_TEXTE_INFO(sDateCreation),
    VORA_TEXTE_INFO(sDateModification),
};
#undef VORA_TEXTE_PARAM
#undef VORA_TEXTE_INFO

}  // namespace

namespace {

// A modified mark of a program, or its shown copy.
bool EstMarque(std::size_t iMot) {
    constexpr std::size_t tMarques[] = {
        offsetof(ParamProgramme_3_0, mParametres.iModifie),          offsetof(ParamProgramme_3_0, mParametres.iModifieAffiche),
        offsetof(ParamProgramme_3_0, mParametres.iModifieMatrice),   offsetof(ParamProgramme_3_0, mParametres.iModifieMatriceAffiche),
        offsetof(ParamProgramme_3_0, mParametres.iModifieSequencer), offsetof(ParamProgramme_3_0, mParametres.iModifieSequencerAffiche)};
    std::size_t o = 0;
    if (ProgrammeDuMot(iMot, o) < 0) return false;
    for (std::size_t m : tMarques)
        if (m == o) return true;
    return false;
}

}  // namespace

void CCanalProgramme::TextesEntiers(const ZoneChunk_3_0& face) {
    const unsigned char* pBase = reinterpret_cast<const unsigned char*>(&face);
    const std::uint32_t* pFace = Mots(face);
    const std::uint32_t* pOm = Mots(*pOmbre);
    for (const ParamProgramme_3_0* p : {&face.mProgrammeA, &face.mProgrammeB}) {
        const std::size_t uProgramme = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(p) - pBase);
        for (const stChampTexte& c : sChampsTexte) {
            const std::size_t d = uProgramme + c.uDebut;
            bool bChange = false;
            for (std::size_t i = d / 4; i < (d + c.uTaille + 3) / 4 && !bChange; ++i) bChange = LitMot(pFace + i) != pOm[i];
            if (bChange) Recrit(face, pBase + d, c.uTaille);
        }
    }
}

CCanalProgramme::CCanalProgramme()
    : tCases(new stCase[kEntrees]),
      tBlocs(new stBloc[kBlocs]()),
      pOmbre(new ZoneChunk_3_0()),
      tSequences(new std::uint32_t[kMots]()),
      tRecrits(new std::uint32_t[kMasque]()),
      tEcrivain(new std::uint32_t[kMasque]()),
      pPublie(new ZoneChunk_3_0()),
      pStocke(new ParamProgramme_3_0()) {
    pQueue = pPlusAncien = new stNoeud();
    pTete.store(pQueue, std::memory_order_relaxed);
}

CCanalProgramme::~CCanalProgramme() {
    for (stNoeud* n = pPlusAncien; n != nullptr;) {
        stNoeud* s = n->pSuivant.load(std::memory_order_relaxed);
        delete n;
        n = s;
    }
}

void CCanalProgramme::Initialise(const ZoneChunk_3_0& face) {
    uAttendue = uEnvoyee + 1;
    std::memcpy(pOmbre.get(), &face, sizeof face);
    std::memcpy(pPublie.get(), &face, sizeof face);
    for (std::size_t i = 0; i < kMots; ++i) tSequences[i] = uEnvoyee;
    iDemandesEnAttente = 0;
    std::memset(tRecrits.get(), 0, kMasque * sizeof(std::uint32_t));
    bRecrits = false;
    std::memset(tEcrivain.get(), 0, kMasque * sizeof(std::uint32_t));
    bEcrivain = false;
}

void CCanalProgramme::Recrit(const ZoneChunk_3_0& face, const void* p, std::size_t n) {
    const std::size_t d = static_cast<std::size_t>(static_cast<const unsigned char*>(p) -
                                                   reinterpret_cast<const unsigned char*>(&face));
    if (d >= sizeof face) return;
    const std::size_t f = std::min(sizeof face, d + n);
    for (std::size_t i = d / 4; i < (f + 3) / 4; ++i) tRecrits[i / 32] |= 1u << (i % 32);
    bRecrits = true;
    // A program, or a part of one, rewritten whole is a load of it, at the
    // place of the entry that carries it (the next one sent).
    const unsigned s = uEnvoyee + 1;
    for (int k = 0; k < 2; ++k) {
        const std::size_t uProgramme = tProgrammes[k] * 4;
        if (d <= uProgramme && f >= uProgramme + sizeof(ParamProgramme_3_0)) {
            Pose(tRecritsFace[k], kProgrammeEntier, s);
            continue;
        }
        for (const stPartie& q : sParties)
            if (d <= uProgramme + q.mValeurs.uDebut && f >= uProgramme + q.mValeurs.uFin) Pose(tRecritsFace[k], q.e, s);
    }
    MiroirChargementsStockages();
}

void CCanalProgramme::RejoueParDemande(const ZoneChunk_3_0& face, const void* p, std::size_t n) {
    const std::size_t d = static_cast<std::size_t>(static_cast<const unsigned char*>(p) -
                                                   reinterpret_cast<const unsigned char*>(&face));
    if (d >= sizeof face) return;
    const std::size_t f = std::min(sizeof face, d + n);
    const std::uint32_t* pFace = Mots(face);
    std::uint32_t* pOm = Mots(*pOmbre);
    // The entry this turn sends.
    const unsigned s = uEnvoyee + 1;
    for (std::size_t i = d / 4; i < (f + 3) / 4; ++i) {
        pOm[i] = LitMot(pFace + i);
        tSequences[i] = s;
    }
}

void CCanalProgramme::PlacesFace(CPlace (&t)[2][3]) const {
    // An entry that rewrote a part and that the owner has applied is at or
    // before the places it published since: the later of the two is the
    // face's.
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 3; ++e) t[k][e] = CPlace::Plus(tPlacesVues[k][e], CPlace::Entree(tRecritsFace[k][e]));
}

void CCanalProgramme::MiroirChargementsStockages() {
    CPlace t[2][3];
    PlacesFace(t);
    for (int k = 0; k < 2; ++k)
        tPlacesChargementsStockages[k].store(CPlace::Plus(t[k][kProgrammeEntier], tPlacesStockages[k]).Mot(),
                                             std::memory_order_release);
}

void CCanalProgramme::NoteStockage(int iProgramme) {
    tPlacesStockages[iProgramme & 1] = CPlace::Entree(uEnvoyee + 1);
    bPlaceDemandee = true;
    MiroirChargementsStockages();
}

void CCanalProgramme::NoteCharges(stEntree& e) {
    for (int k = 0; k < 2; ++k)
        for (int q = 0; q < 3; ++q) e.tCharges[k][q] = tRecritsFace[k][q] == e.uSequence;
    bPlaceDemandee = false;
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
    Vide();
    TextesEntiers(face);
    const std::uint32_t* pFace = Mots(face);
    std::uint32_t* pOm = Mots(*pOmbre);
    // The face's words read as relaxed atomics: a few marks are written
    // outside the face lock (the panel's comparisons), as relaxed atomics.
    bool bChange = bRecrits || bEcrivain;
    for (std::size_t i = 0; i < kMots && !bChange; ++i) bChange = LitMot(pFace + i) != pOm[i];
    // A store noted in the turn takes its entry's place even when it
    // changed no word.
    if (!bChange && iDemandesEnAttente == 0 && uFile == uFileEnvoyee && !bPlaceDemandee) return true;
    // The words to send: changed, or rewritten whole, or a writer's result.
    auto ecrivain = [&](std::size_t i) { return bEcrivain && (tEcrivain[i / 32] & (1u << (i % 32))) != 0; };
    auto envoye = [&](std::size_t i) {
        return LitMot(pFace + i) != pOm[i] || (bRecrits && (tRecrits[i / 32] & (1u << (i % 32))) != 0) ||
               ecrivain(i);
    };
    stDifferee d;
    const unsigned s = ++uEnvoyee;
    d.uSequence = s;
    d.uFile = uFile;
    if (bChange) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < kMots && n <= static_cast<std::size_t>(kMotsParEntree); ++i)
            if (envoye(i)) ++n;
        // A writer's result goes as a block: the copy it left and the places
        // of the loads its copy held.
        const bool bAvecEcrivain = bEcrivain && pEcrivainApres != nullptr;
        if (n > static_cast<std::size_t>(kMotsParEntree) || bAvecEcrivain) {
            d.pBloc.reset(new stBloc());
            if (bAvecEcrivain) {
                d.pBloc->bEcrivain = true;
                std::memcpy(&d.pBloc->z, pEcrivainApres, sizeof(ZoneChunk_3_0));
                std::copy(&tPlacesEcrivain[0][0], &tPlacesEcrivain[0][0] + 6, &d.pBloc->tPlacesAvant[0][0]);
                for (int k = 0; k < 2; ++k)
                    d.pBloc->tModifiesAvant[k] =
                        pEcrivainAvant != nullptr ? Mots(*pEcrivainAvant)[tProgrammes[k] + sMarques[0].uMot / 4] : 1u;
            }
            std::uint32_t* pBloc = Mots(d.pBloc->z);
            for (std::size_t i = 0; i < kMots; ++i) {
                if (!envoye(i)) continue;
                d.pBloc->tMasque[i / 32] |= 1u << (i % 32);
                pOm[i] = LitMot(pFace + i);
                // A writer's word goes as the writer left it (the face may
                // not show it: see Ecrivain).
                if (bAvecEcrivain && ecrivain(i))
                    d.pBloc->tConditionnels[i / 32] |= 1u << (i % 32);
                else
                    pBloc[i] = pOm[i];
                tSequences[i] = s;
            }
        } else {
            for (std::size_t i = 0; i < kMots; ++i) {
                if (!envoye(i)) continue;
                d.tMots.push_back({static_cast<std::uint32_t>(i), LitMot(pFace + i)});
                pOm[i] = LitMot(pFace + i);
                tSequences[i] = s;
            }
        }
    }
    if (d.pBloc && d.pBloc->bEcrivain) {
        stEcrivainEnRoute w;
        w.uSequence = s;
        std::copy(&tPlacesEcrivain[0][0], &tPlacesEcrivain[0][0] + 6, &w.tPlacesAvant[0][0]);
        w.tMots.assign(d.pBloc->tConditionnels, d.pBloc->tConditionnels + kMasque);
        mEcrivainsEnRoute.push_back(std::move(w));
    }
    d.iDemandes = iDemandesEnAttente;
    for (int k = 0; k < iDemandesEnAttente; ++k) d.tDemandes[k] = tDemandesEnAttente[k];
    NoteCharges(d);
    d.bMarquesSelonEffet = bMarquesSelonEffet;
    bMarquesSelonEffet = false;
    if (bRecrits) uProgrammeEnvoye.store(s, std::memory_order_relaxed);
    iDemandesEnAttente = 0;
    if (bRecrits) std::memset(tRecrits.get(), 0, kMasque * sizeof(std::uint32_t));
    bRecrits = false;
    if (bEcrivain) std::memset(tEcrivain.get(), 0, kMasque * sizeof(std::uint32_t));
    bEcrivain = false;
    pEcrivainApres = nullptr;
    uFileEnvoyee = uFile;
    return Place(std::move(d));
}

bool CCanalProgramme::EnvoieValeur(const ZoneChunk_3_0& face, std::size_t uFile, const stValeur& v) {
    Vide();
    const std::uint32_t* pFace = Mots(face);
    std::uint32_t* pOm = Mots(*pOmbre);
    stDifferee d;
    const unsigned s = ++uEnvoyee;
    d.uSequence = s;
    d.uFile = uFile;
    d.mValeur = v;
    // What the face's dispatch wrote is the value's: the owner's replay
    // writes it on its side. Those words stay the face's until then.
    for (std::size_t i = 0; i < kMots; ++i) {
        const std::uint32_t w = LitMot(pFace + i);
        if (w == pOm[i]) continue;
        pOm[i] = w;
        tSequences[i] = s;
    }
    d.iDemandes = iDemandesEnAttente;
    for (int k = 0; k < iDemandesEnAttente; ++k) d.tDemandes[k] = tDemandesEnAttente[k];
    NoteCharges(d);
    iDemandesEnAttente = 0;
    if (bRecrits) std::memset(tRecrits.get(), 0, kMasque * sizeof(std::uint32_t));
    bRecrits = false;
    uFileEnvoyee = uFile;
    return Place(std::move(d));
}

void CCanalProgramme::NoteGenres(const stEntree& e) {
    unsigned uGenres = 0;
    for (int k = 0; k < e.iDemandes; ++k)
        if (e.tDemandes[k].iValeur > 0) uGenres |= 1u << e.tDemandes[k].iGenre;
    // The applied ones leave first (face side only).
    const unsigned c = uConsommee.load(std::memory_order_acquire);
    while (!mGenres.empty() && static_cast<int>(mGenres.front().first - c) <= 0) mGenres.pop_front();
    if (uGenres != 0) mGenres.emplace_back(e.uSequence, uGenres);
}

bool CCanalProgramme::Place(stDifferee&& d) {
    NoteGenres(d);
    LibereNoeuds();
    // Into the ring while nothing waits on the list before it.
    if (ListeVide() && DansLAnneau(d)) {
        iEnvoiEnAttente.store(0, std::memory_order_relaxed);
        return true;
    }
    stNoeud* n = new stNoeud();
    n->d = std::move(d);
    pQueue->pSuivant.store(n, std::memory_order_release);
    pQueue = n;
    iEnvoiEnAttente.store(1, std::memory_order_relaxed);
    return false;
}

bool CCanalProgramme::DansLAnneau(stDifferee& d) {
    stCase& c = tCases[iEcriture & (kEntrees - 1)];
    if (c.iPrete.load(std::memory_order_acquire) != 0) return false;
    int iBloc = -1;
    if (d.pBloc) {
        const unsigned libres = iBlocsLibres.load(std::memory_order_acquire);
        if (libres == 0) return false;
        iBloc = __builtin_ctz(libres);
        iBlocsLibres.fetch_and(~(1u << iBloc), std::memory_order_acq_rel);
        std::memcpy(&tBlocs[iBloc], d.pBloc.get(), sizeof(stBloc));
        c.iMots = 0;
    } else {
        c.iMots = static_cast<int>(d.tMots.size());
        std::copy(d.tMots.begin(), d.tMots.end(), c.tMots);
    }
    static_cast<stEntree&>(c) = static_cast<const stEntree&>(d);
    c.iBloc = iBloc;
    c.iPrete.store(1, std::memory_order_release);
    ++iEcriture;
    return true;
}

void CCanalProgramme::LibereNoeuds() {
    const stNoeud* t = pTete.load(std::memory_order_acquire);
    while (pPlusAncien != t) {
        stNoeud* n = pPlusAncien->pSuivant.load(std::memory_order_relaxed);
        delete pPlusAncien;
        pPlusAncien = n;
    }
}

void CCanalProgramme::Vide() {
    LibereNoeuds();
    iEnvoiEnAttente.store(ListeVide() ? 0 : 1, std::memory_order_relaxed);
}

bool CCanalProgramme::DemandeEnCours(int iGenre) const {
    for (int k = 0; k < iDemandesEnAttente; ++k)
        if (tDemandesEnAttente[k].iGenre == iGenre && tDemandesEnAttente[k].iValeur > 0) return true;
    const unsigned c = uConsommee.load(std::memory_order_acquire);
    for (const auto& g : mGenres)
        if (static_cast<int>(g.first - c) > 0 && (g.second & (1u << iGenre)) != 0) return true;
    return false;
}

void CCanalProgramme::AppliqueMots(const stMot* tMots, int n, const stBloc* pBloc, bool bSelonEffet,
                                   ZoneChunk_3_0& moteur) {
    std::uint32_t* pMoteur = Mots(moteur);
    bEtapesPrises = true;
    if (pBloc != nullptr && pBloc->bEcrivain) {
        AppliqueEcrivain(*pBloc, moteur);
        return;
    }
    // Word by word (a list, or a block's mask); the marks of an edit made of
    // cells after its other words, and only when those changed something.
    const std::uint32_t* p = pBloc != nullptr ? Mots(pBloc->z) : nullptr;
    const std::size_t uFin = pBloc != nullptr ? kMots : static_cast<std::size_t>(n);
    auto mot = [&](std::size_t k, std::size_t& i, std::uint32_t& v) {
        if (pBloc == nullptr) {
            i = tMots[k].iMot;
            v = tMots[k].uValeur;
            return true;
        }
        i = k;
        v = p[k];
        return (pBloc->tMasque[k / 32] & (1u << (k % 32))) != 0;
    };
    bool bChange = false;
    for (int iPasse = 0; iPasse < (bSelonEffet ? 2 : 1); ++iPasse)
        for (std::size_t k = 0; k < uFin; ++k) {
            std::size_t i = 0;
            std::uint32_t v = 0;
            if (!mot(k, i, v)) continue;
            if (bSelonEffet && EstMarque(i) != (iPasse == 1)) continue;
            if (iPasse == 1 && !bChange) continue;
            bChange = bChange || LitMot(pMoteur + i) != v;
            EcritMot(pMoteur + i, v);
        }
}

void CCanalProgramme::PlaceCharges(const stEntree& e) {
    // Every entry takes its place; the parts it rewrote are loaded there.
    mPlaceProprietaire = CPlace::Entree(e.uSequence);
    for (int k = 0; k < 2; ++k)
        for (int q = 0; q < 3; ++q)
            if (e.tCharges[k][q]) tPlacesProprietaire[k][q] = mPlaceProprietaire;
}

const CCanalProgramme::stEntree* CCanalProgramme::Applique(ZoneChunk_3_0& moteur) {
    stCase& c = tCases[iLecture & (kEntrees - 1)];
    if (c.iPrete.load(std::memory_order_acquire) != 0 && c.uSequence == uAttendue) {
        AppliqueMots(c.tMots, c.iMots, c.iBloc >= 0 ? &tBlocs[c.iBloc] : nullptr, c.bMarquesSelonEffet, moteur);
        PlaceCharges(c);
        pCaseEnCours = &c;
        return &c;
    }
    stNoeud* n = pTete.load(std::memory_order_relaxed)->pSuivant.load(std::memory_order_acquire);
    if (n == nullptr || n->d.uSequence != uAttendue) return nullptr;
    AppliqueMots(n->d.tMots.data(), static_cast<int>(n->d.tMots.size()), n->d.pBloc.get(), n->d.bMarquesSelonEffet,
                 moteur);
    PlaceCharges(n->d);
    pNoeudEnCours = n;
    return &n->d;
}

void CCanalProgramme::Acquitte() {
    uConsommee.store(uAttendue, std::memory_order_release);
    ++uAttendue;
    if (pCaseEnCours != nullptr) {
        stCase& c = *pCaseEnCours;
        pCaseEnCours = nullptr;
        if (c.iBloc >= 0) {
            iBlocsLibres.fetch_or(1u << c.iBloc, std::memory_order_acq_rel);
            c.iBloc = -1;
        }
        c.iPrete.store(0, std::memory_order_release);
        ++iLecture;
        return;
    }
    // The node becomes the list's head: the face frees those before it.
    pTete.store(pNoeudEnCours, std::memory_order_release);
    pNoeudEnCours = nullptr;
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
    std::copy(&tPlacesProprietaire[0][0], &tPlacesProprietaire[0][0] + 6, &m.tPlaces[0][0]);
    mPublication.Publie(*pPublie, m);
    return true;
}

void CCanalProgramme::Prend(ZoneChunk_3_0& face) {
    if (!mPublication.Prend()) return;
    const unsigned k = mPublication.Marques().uSequence;
    std::copy(&mPublication.Marques().tPlaces[0][0], &mPublication.Marques().tPlaces[0][0] + 6, &tPlacesVues[0][0]);
    MiroirChargementsStockages();
    while (!mEcrivainsEnRoute.empty() && static_cast<int>(mEcrivainsEnRoute.front().uSequence - k) <= 0)
        mEcrivainsEnRoute.pop_front();
    const std::uint32_t* pP = Mots(mPublication.Copie());
    std::uint32_t* pFace = Mots(face);
    std::uint32_t* pOm = Mots(*pOmbre);
    for (std::size_t i = 0; i < kMots; ++i) {
        // The face's own edits the engine has not applied yet stay, but a
        // writer's word the owner will leave alone (Laissee).
        const std::uint32_t s = tSequences[i];
        if (static_cast<int>(s - k) > 0 && !Laissee(i, s)) continue;
        // Nor a word written or rewritten since the last entry (a turn under
        // way, or a write made outside one): it goes with the next entry.
        if (LitMot(pFace + i) != pOm[i] || pP[i] == pOm[i]) continue;
        if (bRecrits && (tRecrits[i / 32] & (1u << (i % 32))) != 0) continue;
        EcritMot(pFace + i, pP[i]);
        pOm[i] = pP[i];
    }
}
