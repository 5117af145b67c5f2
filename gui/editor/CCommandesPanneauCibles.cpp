#include "gui/editor/CCommandesPanneau.h"

#include "gui/editor/CCommandesPanneauCommun.h"
#include "gui/editor/CViv3Interface.h"
#include "platform/vst/ChainesVst.h"

#include <cstring>
#include <string>

// The editor window's confirmed targets: what a writer the musician
// confirmed acts on, taken at the confirmation and found again when the
// writer runs. A writer may wait for the user folder (another process
// holds it) while other writers run before it and the musician goes on
// browsing: it never acts on whatever the browser shows by then, only on
// what was confirmed, or it writes nothing and says why.

using namespace panneau_commandes;

namespace {

// A 64-byte answer of the plug-in as a string (its end within the buffer).
std::string Texte64(const char* s) { return std::string(s, strnlen(s, 64)); }

}  // namespace

CCommandesPanneau::stCiblePreset CCommandesPanneau::CiblePlaceCourante() {
    CViv3Interface* f = Facade();
    stCiblePreset c;
    c.s = f->RetourneGroupeCourant(kNiveauGroupe);
    c.t = f->RetourneGroupeCourant(kNiveauBanque);
    c.p = f->RetournePresetCourant();
    char sBas[64] = {}, sHaut[64] = {}, sNom[64] = {};
    f->RetourneNomPreset(sBas, sHaut, sNom, c.s, c.t, c.p);
    c.sNom = Texte64(sNom);
    c.iNumero = f->RetourneIdentitePreset(c.s, c.t, c.p, &c.uCle);
    return c;
}

CCommandesPanneau::stCiblePreset CCommandesPanneau::CibleProgramme() {
    CViv3Interface* f = Facade();
    stCiblePreset c;
    c.iNumero = f->RetourneIdentitePreset(-1, -1, -1, &c.uCle);
    c.sNom = Texte64(f->ParamToValue(kTagNomPreset));
    return c;
}

CCommandesPanneau::stCiblePetit CCommandesPanneau::CiblePetite(bool bMatrice) {
    CViv3Interface* f = Facade();
    stCiblePetit c;
    c.bMatrice = bMatrice;
    c.m = bMatrice ? f->RetournePresetMatriceCourant() : f->RetournePresetSequencerCourant();
    char s[64] = {};
    if (bMatrice)
        f->RetourneNomPresetMatrice(s, c.m);
    else
        f->RetourneNomPresetSequencer(s, c.m);
    c.sNom = Texte64(s);
    return c;
}

bool CCommandesPanneau::TrouvePreset(CViv3Interface& v, const stCiblePreset& c, int& s, int& t, int& p) {
    auto tient = [&v, &c](int a, int b, int d) {
        if (c.iNumero < 0) {
            // No identity to go by: the place confirmed, while it lists the
            // name confirmed.
            char sBas[64] = {}, sHaut[64] = {}, sNom[64] = {};
            v.RetourneNomPreset(sBas, sHaut, sNom, a, b, d);
            return d < v.RetourneNombrePreset(kNiveauGroupe, a, b) && Texte64(sNom) == c.sNom;
        }
        std::uint64_t k = 0;
        return v.RetourneIdentitePreset(a, b, d, &k) == c.iNumero && k == c.uCle;
    };
    if (c.p >= 0 && tient(c.s, c.t, c.p)) {
        s = c.s, t = c.t, p = c.p;
        return true;
    }
    if (c.iNumero < 0) return false;
    // Moved in the browser (a preset before it deleted, its group renamed):
    // looked for in every group of every bank.
    const int nHaut = v.RetourneNombreGroupe(kNiveauBanque, -1);
    for (int b = 0; b < nHaut; ++b) {
        const int nBas = v.RetourneNombreSousGroupe(kNiveauBanque, b);
        for (int a = 0; a < nBas; ++a) {
            const int n = v.RetourneNombrePreset(kNiveauGroupe, a, b);
            for (int d = 0; d < n; ++d)
                if (tient(a, b, d)) {
                    s = a, t = b, p = d;
                    return true;
                }
        }
    }
    return false;
}

bool CCommandesPanneau::ProgrammeDe(CViv3Interface& v, const stCiblePreset& c) {
    std::uint64_t k = 0;
    return v.RetourneIdentitePreset(-1, -1, -1, &k) == c.iNumero && k == c.uCle;
}

int CCommandesPanneau::TrouveGroupe(CViv3Interface& v, const stCibleGroupe& c) {
    char sBas[64] = {}, sHaut[64] = {};
    if (c.iNiveau == kNiveauBanque) {
        const int n = v.RetourneNombreGroupe(kNiveauBanque, -1);
        for (int b = 0; b < n; ++b) {
            v.RetourneNomGroupe(sBas, sHaut, 0, b);
            if (Texte64(sHaut) == c.sNom) return b;
        }
        return -1;
    }
    // The writers act on a group of the browser's bank: it must still be
    // the bank the group was confirmed in.
    const int b = v.RetourneGroupeCourant(kNiveauBanque);
    if (b < 0) return -1;
    v.RetourneNomGroupe(sBas, sHaut, 0, b);
    if (Texte64(sHaut) != c.sBanque) return -1;
    const int n = v.RetourneNombreSousGroupe(kNiveauBanque, b);
    for (int g = 0; g < n; ++g) {
        v.RetourneNomGroupe(sBas, sHaut, g, b);
        if (Texte64(sBas) == c.sNom) return g;
    }
    return -1;
}

int CCommandesPanneau::TrouvePetit(CViv3Interface& v, const stCiblePetit& c) {
    auto nom = [&v, &c](int m) {
        char s[64] = {};
        if (c.bMatrice)
            v.RetourneNomPresetMatrice(s, m);
        else
            v.RetourneNomPresetSequencer(s, m);
        return Texte64(s);
    };
    const int n = c.bMatrice ? v.RetourneNombrePresetMatrice() : v.RetourneNombrePresetSequencer();
    if (c.m >= 0 && c.m < n && nom(c.m) == c.sNom) return c.m;
    // Moved in the catalogue: the only entry of that name.
    int iTrouve = -1;
    for (int m = 0; m < n; ++m) {
        if (nom(m) != c.sNom) continue;
        if (iTrouve >= 0) return -1;
        iTrouve = m;
    }
    return iTrouve;
}

int CCommandesPanneau::RefusCible(int iTagMenu, const std::string& sTexte) {
    MontreEchec(iTagMenu, sTexte.c_str());
    return 1;
}

void CCommandesPanneau::EffacePresetConfirme() {
    const stCiblePreset c = presetAEffacer;
    presetAEffacer = stCiblePreset();
    Ecrit(
        [this, c](CViv3Interface& v) {
            int s = 0, t = 0, p = 0;
            if (!TrouvePreset(v, c, s, t, p))
                return RefusCible(kTagMenuBanque, "Preset not deleted: " + c.sNom + " is listed no more");
            return v.EffacePreset(s, t, p);
        },
        {}, "preset " + c.sNom);
}

void CCommandesPanneau::EffacePetitConfirme(const stCiblePetit& c) {
    const int iTagMenu = c.bMatrice ? kTagMenuMatricePanneau : kTagMenuSequencer;
    Ecrit(
        [this, c, iTagMenu](CViv3Interface& v) {
            const int m = TrouvePetit(v, c);
            if (m < 0)
                return RefusCible(iTagMenu, std::string(c.bMatrice ? "Matrix" : "Sequencer") + " preset not deleted: " +
                                                c.sNom + " is listed no more");
            return c.bMatrice ? v.EffacePresetMatrice(m) : v.EffacePresetSequencer(m);
        },
        RefusSiEchec(), std::string(c.bMatrice ? "matrix preset " : "sequencer preset ") + c.sNom);
}

void CCommandesPanneau::EcritPetitCourant(bool bMatrice, const char* sQuoi, CEcrivainsEnAttente::tEcriture fEcrit,
                                          CEcrivainsEnAttente::tSuite fSuite) {
    const stCiblePetit c = CiblePetite(bMatrice);
    const std::string sGenre = bMatrice ? "matrix preset " : "sequencer preset ";
    const std::string sRefus = std::string(bMatrice ? "Matrix" : "Sequencer") + " preset not " + sQuoi +
                               ": another was chosen over " + c.sNom + " while it waited";
    Ecrit(
        [this, c, sRefus, fEcrit](CViv3Interface& v) {
            const int m = c.bMatrice ? v.RetournePresetMatriceCourant() : v.RetournePresetSequencerCourant();
            if (m != TrouvePetit(v, c))
                return RefusCible(c.bMatrice ? kTagMenuMatricePanneau : kTagMenuSequencer, sRefus);
            return fEcrit(v);
        },
        std::move(fSuite), sGenre + c.sNom);
}

void CCommandesPanneau::CreePourProgramme(const stCiblePreset& c) {
    Ecrit(
        [this, c](CViv3Interface& v) {
            if (!ProgrammeDe(v, c))
                return RefusCible(kTagMenuBanque, "No new preset was stored: another preset was loaded over " + c.sNom +
                                                      " while it waited");
            v.NouveauPreset(0);
            return 0;
        },
        {}, c.sNom);
}
