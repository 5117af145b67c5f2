#include "plugin/CCanalProgramme.h"

#include <cstddef>
#include <cstring>

#include "plugin/CApplicationMoteur.h"
#include "plugin/CCanalProgrammeCommun.h"
#include "plugin/CConversionsParametres.h"
#include "presets/CEcartPreset.h"

// The writer's half of the path: what a writer's result leaves, by program,
// part and place. The face sees the writer's words until the owner decides
// (Ecrivain, EcritEcrivain, Laissee); the owner applies the result whole
// or not at all and decides the modified marks it cleared after every value
// is in (AppliqueEcrivain, DiffereDuStocke).

using namespace canal_programme;

namespace {

float LitFlottant(const float& f) {
    const std::uint32_t v = LitMot(reinterpret_cast<const std::uint32_t*>(&f));
    float r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}

// How the engine plays a stored value, for the one rule of "*".
class CJeuMoteur : public CEcartPreset::CJeu {
public:
    int ParamVersNbrClock(float* pValeur) override {
        return static_cast<int>(CConversionsParametres::ParamVersNbrClock(pValeur));
    }
    float ValeurJouee(int iIndex, float fValeur) override { return CApplicationMoteur::ValeurJouee(iIndex, fValeur); }
};
CJeuMoteur sJeuMoteur;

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

// A modified mark a writer cleared, or (bAffiche) the shown copy of one.
bool MarqueEffacee(std::size_t iMot, std::uint32_t v, bool bAffiche = false) {
    std::size_t o = 0;
    if (v != 0 || ProgrammeDuMot(iMot, o) < 0) return false;
    for (const stMarque& m : sMarques)
        if ((bAffiche ? m.uAffiche : m.uMot) == o) return true;
    return false;
}

}  // namespace

void CCanalProgramme::Ecrivain(const ZoneChunk_3_0* apres, const ZoneChunk_3_0* avant) {
    pEcrivainApres = apres;
    pEcrivainAvant = avant;
    // What the face has seen loaded since the writer's start: its words
    // there stay as they are until the owner publishes its decision.
    CPlace t[2][3];
    PlacesFace(t);
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 3; ++e) tChargeDepuisEcrivain[k][e] = t[k][e] > tPlacesEcrivain[k][e];
}

void CCanalProgramme::EcritEcrivain(ZoneChunk_3_0& face, std::size_t iMot, std::uint32_t uValeur) {
    if (iMot >= kMots) return;
    if (!ChargeDepuis(tChargeDepuisEcrivain, iMot)) EcritMot(Mots(face) + iMot, uValeur);
    tEcrivain[iMot / 32] |= 1u << (iMot % 32);
    bEcrivain = true;
}

void CCanalProgramme::AppliqueEcrivain(const stBloc& b, ZoneChunk_3_0& moteur) {
    std::uint32_t* pMoteur = Mots(moteur);
    const std::uint32_t* pApres = Mots(b.z);
    // Loaded since the writer's copy, by program and part: the place of the
    // last load past the copy's, whatever the values.
    bool tDepuis[2][3];
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 3; ++e) tDepuis[k][e] = tPlacesProprietaire[k][e] > b.tPlacesAvant[k][e];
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

bool CCanalProgramme::Laissee(std::size_t iMot, unsigned uSequence) const {
    // The writer's result that sent this word last, if it is one.
    for (const stEcrivainEnRoute& w : mEcrivainsEnRoute) {
        if (w.uSequence != uSequence) continue;
        if ((w.tMots[iMot / 32] & (1u << (iMot % 32))) == 0) return false;
        // Loaded past the writer's copy in what the owner has published: at
        // least as far when it applies the result (places only grow), which
        // it then leaves alone there (AppliqueEcrivain).
        const CPlace(&tVues)[2][3] = mPublication.Marques().tPlaces;
        bool tDepuis[2][3];
        for (int k = 0; k < 2; ++k)
            for (int e = 0; e < 3; ++e) tDepuis[k][e] = tVues[k][e] > w.tPlacesAvant[k][e];
        return ChargeDepuis(tDepuis, iMot);
    }
    return false;
}
