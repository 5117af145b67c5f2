#include "plugin/CCanalProgramme.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "plugin/CApplicationMoteur.h"
#include "plugin/CConversionsParametres.h"
#include "presets/CEcartPreset.h"

namespace {

const std::uint32_t* Mots(const ZoneChunk_3_0& z) { return reinterpret_cast<const std::uint32_t*>(&z); }
std::uint32_t* Mots(ZoneChunk_3_0& z) { return reinterpret_cast<std::uint32_t*>(&z); }

// The face is read by other threads outside its lock for a few single
// values (as relaxed atomics): its words are written the same way.
void EcritMot(std::uint32_t* p, std::uint32_t v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }
std::uint32_t LitMot(const std::uint32_t* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
float LitFlottant(const float& f) {
    const std::uint32_t v = LitMot(reinterpret_cast<const std::uint32_t*>(&f));
    float r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}

}  // namespace

static_assert(sizeof(ZoneChunk_3_0) % sizeof(std::uint32_t) == 0, "words of the block");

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

// A program's place in the block, in words, and the spans of its values
// the matrix and sequencer marks speak for. The modified mark ("*") is the
// one rule's (CEcartPreset): DiffereDuStocke.
constexpr std::size_t kMotsProgramme = sizeof(ParamProgramme_3_0) / 4;
constexpr std::size_t tProgrammes[2] = {offsetof(ZoneChunk_3_0, mProgrammeA) / 4,
                                        offsetof(ZoneChunk_3_0, mProgrammeB) / 4};
struct stPlage {
    std::size_t uDebut, uFin;  // bytes in the program
};
#define VORA_CHAMP(c) offsetof(ParamProgramme_3_0, mParametres.c)
#define VORA_PLAGE(c) {VORA_CHAMP(c), VORA_CHAMP(c) + sizeof(ParamProgramme_1_0_Old::c)}
// The matrix area up to the word of typed texts: that word lies in the
// area's tail but is the program's texts' (a typed text sets it, a store or
// a whole load clears it), never loaded with the matrices nor compared for
// their mark.
#define VORA_PLAGE_MATRICES {VORA_CHAMP(zMatrices), VORA_CHAMP(zMatrices.m2.iTextesTapes)}
const stPlage sValeursMatrice[] = {VORA_PLAGE_MATRICES};
const stPlage sValeursSequencer[] = {VORA_PLAGE(fSequenceur)};
struct stMarque {
    std::size_t uMot;  // bytes in the program
    std::size_t uAffiche;  // its shown copy
    const stPlage* pPlages;
    std::size_t uPlages;
};
const stMarque sMarques[] = {
    {VORA_CHAMP(iModifie), VORA_CHAMP(iModifieAffiche), nullptr, 0},
    {VORA_CHAMP(iModifieMatrice), VORA_CHAMP(iModifieMatriceAffiche), sValeursMatrice, std::size(sValeursMatrice)},
    {VORA_CHAMP(iModifieSequencer), VORA_CHAMP(iModifieSequencerAffiche), sValeursSequencer,
     std::size(sValeursSequencer)},
};
// The parts a MIDI matrix preset (or a sequence) loads, in the program.
struct stPartie {
    CCanalProgramme::ePartie e;
    stPlage mValeurs;
    std::size_t tMots[3];  // its number and its marks
    bool Contient(std::size_t o) const {
        if (o >= mValeurs.uDebut && o < mValeurs.uFin) return true;
        for (std::size_t m : tMots)
            if (o == m) return true;
        return false;
    }
};
const stPartie sParties[] = {
    {CCanalProgramme::kMatrices, VORA_PLAGE_MATRICES,
     {VORA_CHAMP(iNumPresetMatrice), VORA_CHAMP(iModifieMatrice), VORA_CHAMP(iModifieMatriceAffiche)}},
    {CCanalProgramme::kSequence, VORA_PLAGE(fSequenceur),
     {VORA_CHAMP(iNumPresetSequencer), VORA_CHAMP(iModifieSequencer), VORA_CHAMP(iModifieSequencerAffiche)}},
};

#undef VORA_PLAGE_MATRICES
#undef VORA_PLAGE
#undef VORA_CHAMP

// How the engine plays a stored value, for the one rule of "*".
class CJeuMoteur : public CEcartPreset::CJeu {
public:
    int ParamVersNbrClock(float* pValeur) override {
        return static_cast<int>(CConversionsParametres::ParamVersNbrClock(pValeur));
    }
    float ValeurJouee(int iIndex, float fValeur) override { return CApplicationMoteur::ValeurJouee(iIndex, fValeur); }
};
CJeuMoteur sJeuMoteur;

// The program a word of the block lies in (-1: none), and its byte there.
int ProgrammeDuMot(std::size_t iMot, std::size_t& o) {
    for (int k = 0; k < 2; ++k)
        if (iMot >= tProgrammes[k] && iMot < tProgrammes[k] + kMotsProgramme) {
            o = (iMot - tProgrammes[k]) * 4;
            return k;
        }
    return -1;
}

// Whether a word lies in a program, or a part of one, loaded since (by
// program and part, as CCanalProgramme::ePartie).
bool ChargeDepuis(const bool (&tDepuis)[2][3], std::size_t iMot) {
    std::size_t o = 0;
    const int k = ProgrammeDuMot(iMot, o);
    if (k < 0) return false;
    if (tDepuis[k][CCanalProgramme::kProgrammeEntier]) return true;
    for (const stPartie& q : sParties)
        if (tDepuis[k][q.e] && q.Contient(o)) return true;
    return false;
}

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

// A modified mark a writer cleared, or (bAffiche) the shown copy of one.
bool MarqueEffacee(std::size_t iMot, std::uint32_t v, bool bAffiche = false) {
    std::size_t o = 0;
    if (v != 0 || ProgrammeDuMot(iMot, o) < 0) return false;
    for (const stMarque& m : sMarques)
        if ((bAffiche ? m.uAffiche : m.uMot) == o) return true;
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
    // A program, or a part of one, rewritten whole is a load of it.
    for (int k = 0; k < 2; ++k) {
        const std::size_t uProgramme = tProgrammes[k] * 4;
        if (d <= uProgramme && f >= uProgramme + sizeof(ParamProgramme_3_0)) {
            Compte(tChargesFace[k], kProgrammeEntier, 1);
            continue;
        }
        for (const stPartie& q : sParties)
            if (d <= uProgramme + q.mValeurs.uDebut && f >= uProgramme + q.mValeurs.uFin) Compte(tChargesFace[k], q.e, 1);
    }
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

void CCanalProgramme::ChargementsAttendus(unsigned (&t)[2][3]) const {
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 3; ++e) t[k][e] = tChargementsVus[k][e] + (tChargesFace[k][e] - tChargesPubliees[k][e]);
}

void CCanalProgramme::NoteCharges(stEntree& e) {
    bool bCharge = false;
    for (int k = 0; k < 2; ++k)
        for (int q = 0; q < 3; ++q) {
            const unsigned n = tChargesFace[k][q] - tChargesEnvoyees[k][q];
            // Past what an entry counts, the rest goes with the next one.
            const unsigned m = n > 255u ? 255u : n;
            e.tCharges[k][q] = static_cast<unsigned char>(m);
            tChargesEnvoyees[k][q] += m;
            bCharge = bCharge || m != 0;
        }
    if (!bCharge) return;
    stChargesEnvoyees c;
    c.uSequence = e.uSequence;
    std::memcpy(c.t, tChargesEnvoyees, sizeof c.t);
    mChargesEnRoute.push_back(c);
}

void CCanalProgramme::Ecrivain(const ZoneChunk_3_0* apres, const ZoneChunk_3_0* avant) {
    pEcrivainApres = apres;
    pEcrivainAvant = avant;
    // What the face has seen loaded since the writer's start: its words
    // there stay as they are until the owner publishes its decision.
    unsigned t[2][3];
    ChargementsAttendus(t);
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 3; ++e) tChargeDepuisEcrivain[k][e] = t[k][e] != tChargementsEcrivain[k][e];
}

void CCanalProgramme::EcritEcrivain(ZoneChunk_3_0& face, std::size_t iMot, std::uint32_t uValeur) {
    if (iMot >= kMots) return;
    if (!ChargeDepuis(tChargeDepuisEcrivain, iMot)) EcritMot(Mots(face) + iMot, uValeur);
    tEcrivain[iMot / 32] |= 1u << (iMot % 32);
    bEcrivain = true;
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
    if (!bChange && iDemandesEnAttente == 0 && uFile == uFileEnvoyee) return true;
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
        // A writer's result goes as a block: the copy it left and the loads
        // counted at its start.
        const bool bAvecEcrivain = bEcrivain && pEcrivainApres != nullptr;
        if (n > static_cast<std::size_t>(kMotsParEntree) || bAvecEcrivain) {
            d.pBloc.reset(new stBloc());
            if (bAvecEcrivain) {
                d.pBloc->bEcrivain = true;
                std::memcpy(&d.pBloc->z, pEcrivainApres, sizeof(ZoneChunk_3_0));
                std::memcpy(d.pBloc->tChargementsAvant, tChargementsEcrivain, sizeof tChargementsEcrivain);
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
        std::memcpy(w.tChargementsAvant, tChargementsEcrivain, sizeof w.tChargementsAvant);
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

void CCanalProgramme::AppliqueEcrivain(const stBloc& b, ZoneChunk_3_0& moteur) {
    std::uint32_t* pMoteur = Mots(moteur);
    const std::uint32_t* pApres = Mots(b.z);
    // Loaded since the writer's start, by program and part: by the count
    // alone, whatever the values.
    bool tDepuis[2][3];
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 3; ++e) tDepuis[k][e] = tChargementsProprietaire[k][e] != b.tChargementsAvant[k][e];
    // The engine steps it queued are for the program it had selected: they
    // play only where that program took the result and plays now.
    const int iSien = LitFlottant(b.z.fSelecteurAB) >= 0.5f ? 1 : 0;
    const int iCourant = LitFlottant(moteur.fSelecteurAB) >= 0.5f ? 1 : 0;
    bEtapesPrises = iSien == iCourant && !tDepuis[iSien][kProgrammeEntier];
    auto bit = [](const std::uint32_t* t, std::size_t i) { return (t[i / 32] & (1u << (i % 32))) != 0; };
    // The result whole, where nothing was loaded since; the modified marks
    // it cleared are decided after every value is in.
    for (std::size_t i = 0; i < kMots; ++i) {
        if (!bit(b.tMasque, i)) continue;
        if (!bit(b.tConditionnels, i)) {
            EcritMot(pMoteur + i, pApres[i]);
            continue;
        }
        if (ChargeDepuis(tDepuis, i)) continue;
        if (MarqueEffacee(i, pApres[i]) || MarqueEffacee(i, pApres[i], true)) continue;
        EcritMot(pMoteur + i, pApres[i]);
    }
    // A mark the writer cleared (what it stored is what the program held)
    // is the owner's: set where what it holds differs from what was
    // stored. A part loaded since marks nothing, as a load after the writer
    // would not. Its shown copy is what the edits after the writer left
    // it: with a panel they show the mark they set (the copy follows the
    // decision), without one it stays as the writer cleared it.
    for (int k = 0; k < 2; ++k) {
        if (tDepuis[k][kProgrammeEntier]) continue;
        const std::size_t uProgramme = tProgrammes[k];
        for (const stMarque& m : sMarques) {
            const std::size_t i = uProgramme + m.uMot / 4;
            const std::size_t a = uProgramme + m.uAffiche / 4;
            const bool bAffiche = bit(b.tMasque, a) && bit(b.tConditionnels, a) && MarqueEffacee(a, pApres[a], true) &&
                                  !ChargeDepuis(tDepuis, a);
            if (!bit(b.tMasque, i) || !bit(b.tConditionnels, i) || !MarqueEffacee(i, pApres[i]) ||
                ChargeDepuis(tDepuis, i)) {
                if (bAffiche) EcritMot(pMoteur + a, pApres[a]);
                continue;
            }
            if (m.uMot == sMarques[0].uMot) {
                // Unmarked when the writer took it and since (no edit that
                // marks came after it: a host's value, the wheel, a load's
                // re-application never mark), as "writer, then those edits"
                // leaves it; else by the one rule.
                const bool bDiffere = (LitMot(pMoteur + i) != 0 || b.tModifiesAvant[k] != 0) &&
                                      DiffereDuStocke(k, tDepuis, moteur, b.z);
                EcritMot(pMoteur + i, bDiffere ? 1u : 0u);
                if (bAffiche) EcritMot(pMoteur + a, bDiffere && bMarquesMontrees ? 1u : 0u);
                continue;
            }
            bool bChange = false;
            for (std::size_t p = 0; p < m.uPlages && !bChange; ++p) {
                bool bChargee = false;
                for (const stPartie& q : sParties)
                    bChargee = bChargee || (tDepuis[k][q.e] && q.mValeurs.uDebut == m.pPlages[p].uDebut);
                for (std::size_t w = uProgramme + m.pPlages[p].uDebut / 4;
                     !bChargee && w < uProgramme + m.pPlages[p].uFin / 4 && !bChange; ++w)
                    bChange = LitMot(pMoteur + w) != pApres[w];
            }
            EcritMot(pMoteur + i, bChange ? 1u : 0u);
            if (bAffiche) EcritMot(pMoteur + a, bChange && bMarquesMontrees ? 1u : 0u);
        }
    }
}

bool CCanalProgramme::DiffereDuStocke(int k, const bool (&tDepuis)[2][3], const ZoneChunk_3_0& moteur,
                                      const ZoneChunk_3_0& apres) {
    // "*" by the one rule (CEcartPreset) against what the writer stored; a
    // part loaded since (its matrices, its sequence) is compared as the
    // owner holds it: the load, after the writer, marks nothing.
    const ParamProgramme_3_0& tenu = k == 0 ? moteur.mProgrammeA : moteur.mProgrammeB;
    const ParamProgramme_3_0& stocke = k == 0 ? apres.mProgrammeA : apres.mProgrammeB;
    std::memcpy(pStocke.get(), &stocke, sizeof stocke);
    std::uint32_t* pS = reinterpret_cast<std::uint32_t*>(pStocke.get());
    const std::uint32_t* pT = reinterpret_cast<const std::uint32_t*>(&tenu);
    for (const stPartie& q : sParties) {
        if (!tDepuis[k][q.e]) continue;
        for (std::size_t w = q.mValeurs.uDebut / 4; w < q.mValeurs.uFin / 4; ++w) pS[w] = LitMot(pT + w);
        for (std::size_t o : q.tMots) pS[o / 4] = LitMot(pT + o / 4);
    }
    return CEcartPreset::Differe(tenu, *pStocke, sJeuMoteur);
}

void CCanalProgramme::CompteCharges(const stEntree& e) {
    for (int k = 0; k < 2; ++k)
        for (int q = 0; q < 3; ++q) tChargementsProprietaire[k][q] += e.tCharges[k][q];
}

const CCanalProgramme::stEntree* CCanalProgramme::Applique(ZoneChunk_3_0& moteur) {
    stCase& c = tCases[iLecture & (kEntrees - 1)];
    if (c.iPrete.load(std::memory_order_acquire) != 0 && c.uSequence == uAttendue) {
        AppliqueMots(c.tMots, c.iMots, c.iBloc >= 0 ? &tBlocs[c.iBloc] : nullptr, c.bMarquesSelonEffet, moteur);
        CompteCharges(c);
        pCaseEnCours = &c;
        return &c;
    }
    stNoeud* n = pTete.load(std::memory_order_relaxed)->pSuivant.load(std::memory_order_acquire);
    if (n == nullptr || n->d.uSequence != uAttendue) return nullptr;
    AppliqueMots(n->d.tMots.data(), static_cast<int>(n->d.tMots.size()), n->d.pBloc.get(), n->d.bMarquesSelonEffet,
                 moteur);
    CompteCharges(n->d);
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
    std::memcpy(m.tChargements, tChargementsProprietaire, sizeof tChargementsProprietaire);
    mPublication.Publie(*pPublie, m);
    return true;
}

void CCanalProgramme::Prend(ZoneChunk_3_0& face) {
    if (!mPublication.Prend()) return;
    const unsigned k = mPublication.Marques().uSequence;
    std::memcpy(tChargementsVus, mPublication.Marques().tChargements, sizeof tChargementsVus);
    // The face's loads this publication counts already.
    while (!mChargesEnRoute.empty() && static_cast<int>(mChargesEnRoute.front().uSequence - k) <= 0) {
        std::memcpy(tChargesPubliees, mChargesEnRoute.front().t, sizeof tChargesPubliees);
        mChargesEnRoute.pop_front();
    }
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

bool CCanalProgramme::Laissee(std::size_t iMot, unsigned uSequence) const {
    // The writer's result that sent this word last, if it is one.
    for (const stEcrivainEnRoute& w : mEcrivainsEnRoute) {
        if (w.uSequence != uSequence) continue;
        if ((w.tMots[iMot / 32] & (1u << (iMot % 32))) == 0) return false;
        // Loaded past the writer's start count in what the owner has
        // published: at least as far when it applies the result (counts
        // only grow), which it then leaves alone there (AppliqueEcrivain).
        const unsigned(&tVus)[2][3] = mPublication.Marques().tChargements;
        bool tDepuis[2][3];
        for (int k = 0; k < 2; ++k)
            for (int e = 0; e < 3; ++e) tDepuis[k][e] = static_cast<int>(tVus[k][e] - w.tChargementsAvant[k][e]) > 0;
        return ChargeDepuis(tDepuis, iMot);
    }
    return false;
}
