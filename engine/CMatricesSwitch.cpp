/*
 * Turns the pin matrices and the menu slots into connection requests sent to a
 * CInterfaceConnexions. The setters only record what is asked (tDemande, the menu Demande slots);
 * Analyse compares that with what was applied, disconnects with the old context, connects with the
 * new one and sends amounts. Requetes maps one cell, through the shared tables and the context, to
 * a source, a destination, a scale and a range of voices, and Envoie expands that into per-voice
 * calls. The keyboard coupling takes a fixed list of cells off and puts them back. While
 * bRetientAmounts is set, amounts are only marked due for EnvoieAmountsDus, and tAccordee lets a
 * pass skip a matrix already in line.
 */
#include "engine/CMatricesSwitch.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace tables_matrices;

namespace {

// Linear search over the first n ids.
bool Contient(const int* t, int n, int id) { return std::find(t, t + n, id) != t + n; }

// The voices of a sequencer layer: with n voices per note and triphonic
// flag f, layer k drives voices k.f.n .. k.f.n + n - 1; none when n <= 0.
void Groupe(CMatricesSwitch::stRequete& r, int iCouche, const CMatricesSwitch::stModeJeu& m) {
    // With 3 voices per note and the triphonic flag set, layer 2 starts at voice 2*1*3 = 6 and
    // drives voices 6, 7 and 8; without the flag every layer starts at voice 0.
    const int n = m.iVoixParNote;
    const int f = m.iTriphonique != 0 ? 1 : 0;
    const int premiere = iCouche * f * n;
    // A negative layer or voice count cannot give a negative first voice.
    r.iPremiereVoie = std::max(premiere, 0);
    // The count is clipped so the range never passes the last voice.
    r.iNbVoies = n <= 0 || premiere >= CMatricesSwitch::kNbVoies
                     ? 0
                     : std::min(n, CMatricesSwitch::kNbVoies - premiere);
}

// Voice 0 alone, or first voice -1, which Envoie sends as one request for every voice; the count
// is not read in that case.
void Voies(CMatricesSwitch::stRequete& r, int iChoix) {
    if (iChoix == kVoie0) {
        r.iPremiereVoie = 0;
        r.iNbVoies = 1;
    } else {
        r.iPremiereVoie = -1;
        r.iNbVoies = CMatricesSwitch::kNbVoies;
    }
}

}  // namespace

// Asked and applied menu slots start equal, so the first Analyse removes no routes for them.
void CMatricesSwitch::Init() {
    for (int m = 0; m < kNbMatrices; ++m)
        for (int i = 0; i < kNbCellulesMax; ++i) {
            tValeurs[m][i] = 0.0f;
            tDemande[m][i] = tApplique[m][i] = tSuspendue[m][i] = 0;
        }
    for (int s = 0; s < kNbMenusSource; ++s) tMenuSourceDemande[s] = tMenuSourceApplique[s] = kMenusSourceDepart[s];
    for (int s = 0; s < kNbMenusDestination; ++s)
        tMenuDestinationDemande[s] = tMenuDestinationApplique[s] = kMenusDestinationDepart[s];
    bAmountsDus = false;
    for (bool& b : tAccordee) b = false;
}

bool CMatricesSwitch::SetMatrice(int m, const float* pValeurs, int iLignes, int iColonnes) {
    if (!EstMatrice(m)) return false;
    // The matrix's own size bounds the loop; the given geometry only limits which cells are read.
    const int L = NbLignes(m), C = NbColonnes(m);
    // Cells read: inside the given geometry and within the count handed over.
    const long n = pValeurs != nullptr && iLignes > 0 && iColonnes > 0
                       ? static_cast<long>(iLignes) * static_cast<long>(iColonnes)
                       : 0;
    for (int l = 0; l < L; ++l)
        for (int k = 0; k < C; ++k) {
            const int i = l * C + k;
            float v = 0.0f;
            // A value is read at the matrix's index l*C+k only when the cell lies inside the given
            // geometry and that index is below iLignes*iColonnes; every other cell becomes 0.
            if (l < iLignes && k < iColonnes && i < n) v = pValeurs[i];
            if (!std::isfinite(v)) v = 0.0f;  // a non-finite strength is no pin
            tValeurs[m][i] = v;
            // Only the demand changes here; nothing reaches the engine before the next Analyse.
            tDemande[m][i] = v != 0.0f ? 1 : 0;
        }
    // Cleared so that a pass holding amounts back still visits this matrix.
    tAccordee[m] = false;
    return true;
}

bool CMatricesSwitch::SetMenuSource(int iSlot, int iChoix) {
    // The count of entries in the choice table; a choice outside it is refused and leaves the slot
    // unchanged.
    constexpr int kNbChoix = sizeof(kTableMenuSource) / sizeof(int);
    if (iSlot < 0 || iSlot >= kNbMenusSource || iChoix < 0 || iChoix >= kNbChoix) return false;
    // Stores the table's id, not the choice index; the engine sees it only at the next Analyse.
    tMenuSourceDemande[iSlot] = kTableMenuSource[iChoix];
    return true;
}

bool CMatricesSwitch::SetMenuDestination(int iSlot, int iChoix) {
    constexpr int kNbChoix = sizeof(kTableMenuDestination) / sizeof(int);
    if (iSlot < 0 || iSlot >= kNbMenusDestination || iChoix < 0 || iChoix >= kNbChoix) return false;
    tMenuDestinationDemande[iSlot] = kTableMenuDestination[iChoix];
    return true;
}

// ---------------------------------------------------------------- cell map

int CMatricesSwitch::CodeMatrice(int m, int l, int k) {
    // The supplementary matrix groups its fixed rows and columns under index 0 and numbers the
    // menu ones from 1: row kLigneMenuSource0 + 1 reads row 2 of kCodesSupplementaire.
    if (Cellule(m, l, k) < 0) return 0;
    if (m != kSupplementaire) return kCodes[m];
    const int ligne = l < kLigneMenuSource0 ? 0 : l - kLigneMenuSource0 + 1;
    const int colonne = k < kPremiereColonneMenu ? 0 : k - kPremiereColonneMenu + 1;
    return kCodesSupplementaire[ligne][colonne];
}

// Writes up to kMaxRequetes requests into p and returns how many: 0 for a cell outside the matrix
// or with no target, else 1 or 2.
int CMatricesSwitch::Requetes(int m, int l, int k, const stContexte& ctx, stRequete* p) {
    if (Cellule(m, l, k) < 0) return 0;
    stRequete& r = p[0];
    r = stRequete{};
    switch (m) {
        case kPrincipale: {
            const stColonne& c = kColonnesPrincipale[k];
            r.iSource = kSourcesPrincipale[l];
            r.iDestination = kLigneMoteurPrincipale[l] ? c.iDestinationMoteur : c.iDestination;
            // The filter row's audio column alone uses its own scale, whatever its column's scale
            // is.
            r.fEchelle = l == kLigneFiltre && k == kColonneAudioFiltre ? kEchelleRetourFiltre : c.fEchelle;
            Voies(r, c.iVoies);
            return 1;
        }
        case kSupplementaire: {
            int choix = kToutesVoies;
            if (k < kPremiereColonneMenu) {
                const stColonne& c = kColonnesSupplementaire[k];
                const bool bMoteur = l >= kPremiereLigneMoteurSup && l <= kDerniereLigneMoteurSup;
                r.iDestination = bMoteur ? c.iDestinationMoteur : c.iDestination;
                r.fEchelle = c.fEchelle;
                choix = c.iVoies;
            } else {
                // A menu column's destination comes from the context, so the same cell reaches
                // another destination after a menu change; RetireRoutees removes it with the old
                // context first.
                const int id = ctx.tMenuDestination[k - kPremiereColonneMenu];
                r.iDestination = id;
                // A delay port stays a port, on voice 0 only, from the delay rows; from any other
                // row it becomes the matching delay bus.
                if (id == kDelaiPort0 || id == kDelaiPort1) {
                    if (l >= kPremiereLigneDelaiPort && l <= kDerniereLigneDelaiPort)
                        choix = kVoie0;
                    else
                        r.iDestination = id == kDelaiPort0 ? kDelaiBus0 : kDelaiBus1;
                }
                r.fEchelle = Contient(kDestinationsEchelle96, 2, id) ? kEchelleMenu : 1.0f;
            }
            // The envelope rows pick their source from the destination, so the destination must be
            // settled first.
            if (l == kLigneEnveloppe2 || l == kLigneEnveloppe3) {
                const bool bNiveau = Contient(kDestinationsNiveau, 7, r.iDestination);
                r.iSource = kSourcesEnveloppe[l - kLigneEnveloppe2][bNiveau ? 1 : 0];
            } else if (l == kLigneMenuSource0 || l == kLigneMenuSource1) {
                r.iSource = ctx.tMenuSource[l - kLigneMenuSource0];
            } else {
                r.iSource = kSourcesSupplementaire[l];
            }
            Voies(r, choix);
            return 1;
        }
        case kTrigger:
            r.iSource = kSourcesTrigger[l];
            r.iDestination = kDestinationsTrigger[l][k];
            Voies(r, kVoiesTrigger[l]);
            return 1;
        case kSeqSupplementaire: {
            const stColonne& c = kColonnesSeqSupplementaire[k];
            r.iSource = kSourcesSeqSupplementaire[l];
            r.iDestination = c.iDestination;
            r.fEchelle = c.fEchelle;
            if (c.iVoies == kVoie0)
                Voies(r, kVoie0);
            else if (ctx.mMode.iTriphonique == 0)
                Voies(r, kToutesVoies);  // without the triphonic mode every layer drives every voice
            else
                Groupe(r, l / 2, ctx.mMode);
            return 1;
        }
        case kSeqTrigger: {
            if (l < kPremiereLigneCouche) {
                if (k < kPremiereColonneHorloge) return 0;  // these rows reach only the clock
                r.iSource = kSourcesSeqTriggerGlobales[l];
                r.iDestination = kDestinationsHorloge[k - kPremiereColonneHorloge];
                Voies(r, kVoie0);
                return 1;
            }
            const int couche = l - kPremiereLigneCouche;
            r.iSource = kSourceTriggCouche + couche;
            if (k >= kPremiereColonneHorloge) {
                r.iDestination = kDestinationsHorloge[k - kPremiereColonneHorloge];
                Voies(r, kVoie0);
                return 1;
            }
            // The layer's voices come from the play mode even without the triphonic flag, where
            // the group starts at voice 0.
            Groupe(r, couche, ctx.mMode);
            if (k == kColonneLfo) {
                r.iDestination = kDestinationLfo;
                return 1;
            }
            r.iDestination = kDepartsEnveloppes[k];
            // An envelope column sends two requests over the same voices and scale: the layer's
            // trigger to the envelope's start and its gate to the envelope's gate.
            p[1] = r;
            p[1].iSource = kSourceGateCouche + couche;
            p[1].iDestination = kGatesEnveloppes[k];
            return 2;
        }
        default:
            return 0;
    }
}

// ---------------------------------------------------------------- analysis

void CMatricesSwitch::Envoie(CInterfaceConnexions& c, int iAction, int m, int l, int k,
                             const stContexte& ctx, float fValeur) {
    stRequete r[kMaxRequetes];
    const int n = Requetes(m, l, k, ctx, r);
    // Each request of one cell shares the same key base, the code times kPasCle.
    const int base = kPasCle * CodeMatrice(m, l, k);
    for (int i = 0; i < n; ++i) {
        // Connections and disconnections pass 0, so their amount is always 0.
        const float a = fValeur * r[i].fEchelle;
        if (r[i].iPremiereVoie < 0) {
            c.GestionConnection(iAction, r[i].iSource, r[i].iDestination, a, base, -1);
        } else {
            for (int v = r[i].iPremiereVoie; v < r[i].iPremiereVoie + r[i].iNbVoies; ++v)
                c.GestionConnection(iAction, r[i].iSource, r[i].iDestination, a, base, v);
        }
    }
}

void CMatricesSwitch::AppliqueCellule(CInterfaceConnexions& c, int m, int l, int k, const stContexte& ctxAncien,
                                      const stContexte& ctxNouveau, bool bRelie) {
    const int i = Cellule(m, l, k);
    std::uint8_t& demande = tDemande[m][i];
    std::uint8_t& applique = tApplique[m][i];
    if (tSuspendue[m][i]) {
        // Taken off by the coupling: nothing stands to disconnect; a pin
        // removed meanwhile is simply forgotten.
        if (demande == 0) applique = tSuspendue[m][i] = 0;
        return;
    }
    // A re-link disconnects and reconnects even an unchanged pin, because the mode decides its
    // voices: the old context removes the old range and the new one connects the new range.
    if (demande != applique || (bRelie && applique != 0)) {
        if (applique != 0) {
            Envoie(c, CInterfaceConnexions::kDeconnecte, m, l, k, ctxAncien, 0.0f);
            applique = 0;
        }
        if (demande != 0) {
            Envoie(c, CInterfaceConnexions::kConnecte, m, l, k, ctxNouveau, 0.0f);
            applique = demande;
        }
    }
    // Every connected cell sends its amount on each pass, or marks it due while amounts are held
    // back.
    if (applique == 0) return;
    if (bRetientAmounts)
        bAmountsDus = true;
    else
        Envoie(c, CInterfaceConnexions::kAmount, m, l, k, ctxNouveau, tValeurs[m][i]);
}

void CMatricesSwitch::AppliqueMatrice(CInterfaceConnexions& c, int m, const stContexte& ctxAncien,
                                      const stContexte& ctxNouveau, bool bRelie) {
    // With the amounts held back, a pass over a matrix in line with its pins
    // sends nothing: it is skipped, its amounts counted as due.
    if (bRetientAmounts && !bRelie && tAccordee[m]) {
        bAmountsDus = true;
        return;
    }
    for (int l = 0; l < NbLignes(m); ++l)
        for (int k = 0; k < NbColonnes(m); ++k) AppliqueCellule(c, m, l, k, ctxAncien, ctxNouveau, bRelie);
    // Every cell not suspended now has what it asks for; a suspended one
    // is left alone by the next pass too, whatever the context.
    tAccordee[m] = true;
}

// A row or column of -1 matches every row or column. Each matched pin is disconnected with the old
// context by zeroing its demand for the call and restoring it afterwards, so the next pass over
// the matrix connects it again with the new menu choice.
void CMatricesSwitch::RetireRoutees(CInterfaceConnexions& c, int iLigne, int iColonne, const stContexte& ctxAncien) {
    const int m = kSupplementaire;
    for (int l = 0; l < NbLignes(m); ++l)
        for (int k = 0; k < NbColonnes(m); ++k) {
            if ((iLigne >= 0 && l != iLigne) || (iColonne >= 0 && k != iColonne)) continue;
            const int i = Cellule(m, l, k);
            // Every standing pin goes, so no connection keeps a stale id.
            if (tApplique[m][i] == 0 || tSuspendue[m][i] != 0) continue;
            const std::uint8_t demande = tDemande[m][i];
            // Forces the following pass over this matrix even when amounts are held back.
            tAccordee[m] = false;
            tDemande[m][i] = 0;
            // With the demand at 0 this only disconnects: the cell ends unapplied and returns
            // before any amount.
            AppliqueCellule(c, m, l, k, ctxAncien, ctxAncien, false);
            tDemande[m][i] = demande;
        }
}

void CMatricesSwitch::Analyse(CInterfaceConnexions& c, stModeJeu mApplique, stModeJeu mDemande) {
    const bool bModeChange =
        mApplique.iVoixParNote != mDemande.iVoixParNote || mApplique.iTriphonique != mDemande.iTriphonique;
    // The contexts read the applied menu slots as they are at each step.
    const stContexte ancien{tMenuSourceApplique, tMenuDestinationApplique, mApplique};
    const stContexte nouveau{tMenuSourceApplique, tMenuDestinationApplique, mDemande};

    // The principal matrix does not depend on the mode or the menus, so it is never re-linked.
    AppliqueMatrice(c, kPrincipale, nouveau, nouveau, false);

    for (int s = 0; s < kNbMenusSource; ++s)
        if (tMenuSourceDemande[s] != tMenuSourceApplique[s]) {
            // RetireRoutees runs before the slot is updated, so the old context still names the
            // old choice.
            RetireRoutees(c, kLigneMenuSource0 + s, -1, ancien);
            tMenuSourceApplique[s] = tMenuSourceDemande[s];
        }
    for (int s = 0; s < kNbMenusDestination; ++s)
        if (tMenuDestinationDemande[s] != tMenuDestinationApplique[s]) {
            RetireRoutees(c, -1, kPremiereColonneMenu + s, ancien);
            tMenuDestinationApplique[s] = tMenuDestinationDemande[s];
        }

    AppliqueMatrice(c, kSupplementaire, nouveau, nouveau, false);
    AppliqueMatrice(c, kTrigger, nouveau, nouveau, false);
    // The two sequencer matrices take their voices from the mode, so a change of voices per note
    // or of the triphonic flag re-links them.
    AppliqueMatrice(c, kSeqSupplementaire, ancien, nouveau, bModeChange);
    AppliqueMatrice(c, kSeqTrigger, ancien, nouveau, bModeChange);
}

void CMatricesSwitch::EnvoieAmountsDus(CInterfaceConnexions& c, stModeJeu mMode) {
    // The flag is cleared first; a new hold after this call marks amounts due again.
    if (!bAmountsDus) return;
    bAmountsDus = false;
    // The matrices in the analysis's order; what a suspended pin would send
    // the analysis does not send either.
    const stContexte ctx{tMenuSourceApplique, tMenuDestinationApplique, mMode};
    for (int m : {kPrincipale, kSupplementaire, kTrigger, kSeqSupplementaire, kSeqTrigger})
        for (int l = 0; l < NbLignes(m); ++l)
            for (int k = 0; k < NbColonnes(m); ++k) {
                const int i = Cellule(m, l, k);
                // Applied pins only, and none that is suspended.
                if (tApplique[m][i] != 0 && tSuspendue[m][i] == 0)
                    Envoie(c, CInterfaceConnexions::kAmount, m, l, k, ctx, tValeurs[m][i]);
            }
}

// ---------------------------------------------------------------- keyboard coupling

void CMatricesSwitch::SuspendClavier(CInterfaceConnexions& c, stModeJeu mMode) {
    const stContexte ctx{tMenuSourceApplique, tMenuDestinationApplique, mMode};
    for (const stCellule& x : kCellulesCouplage) {
        const int i = Cellule(x.iMatrice, x.iLigne, x.iColonne);
        // Only applied pins not yet suspended are disconnected; the applied mark stays, so
        // RetablitClavier knows to reconnect.
        if (tApplique[x.iMatrice][i] == 0 || tSuspendue[x.iMatrice][i] != 0) continue;
        Envoie(c, CInterfaceConnexions::kDeconnecte, x.iMatrice, x.iLigne, x.iColonne, ctx, 0.0f);
        tSuspendue[x.iMatrice][i] = 1;
        // Cleared so that the next pass visits the matrix even when amounts are held back.
        tAccordee[x.iMatrice] = false;
    }
}

void CMatricesSwitch::RetablitClavier(CInterfaceConnexions& c, stModeJeu mMode) {
    const stContexte ctx{tMenuSourceApplique, tMenuDestinationApplique, mMode};
    for (const stCellule& x : kCellulesCouplage) {
        const int i = Cellule(x.iMatrice, x.iLigne, x.iColonne);
        // A pin removed while it was suspended was already forgotten by AppliqueCellule, so only
        // the suspension mark is cleared for it.
        if (tSuspendue[x.iMatrice][i] == 0) continue;
        tSuspendue[x.iMatrice][i] = 0;
        tAccordee[x.iMatrice] = false;
        if (tApplique[x.iMatrice][i] == 0) continue;
        // The amount goes out at once with the connection, even while amounts are held back.
        Envoie(c, CInterfaceConnexions::kConnecte, x.iMatrice, x.iLigne, x.iColonne, ctx, 0.0f);
        Envoie(c, CInterfaceConnexions::kAmount, x.iMatrice, x.iLigne, x.iColonne, ctx, tValeurs[x.iMatrice][i]);
    }
}
