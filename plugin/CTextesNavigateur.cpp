/*
 * Turns a browser display index into its text: each row calls one library operation that fills a
 * 64-byte scratch buffer, and the result is then copied into texte, cut to the caller's size. The
 * matrix and sequencer rows clamp the program's preset number and add "*" from the stored mark or
 * from the library's restore comparison. The name row adds "*" from the face. The information and
 * current-preset rows find their field through the two tables, by offset from the first index of
 * their run.
 */
#include "plugin/CTextesNavigateur.h"

#include <algorithm>
#include <mutex>

#include "plugin/MarquesProgramme.h"
#include "plugin/OutilsTexte.h"

namespace {

// Every library text is at most 63 characters and its terminator.
constexpr int kTailleChamp = 64;

// Local names for the display indices, so the dispatch in Texte compares against plain ints.
enum : int {
    kGroupeBas = GROUPE_BAS,
    kGroupeHaut = GROUPE_HAUT,
    kPresetMatrice = NOM_PRESET_MATRICE,
    kPresetSequencer = NOM_PRESET_SEQUENCER,
    kNomPreset = INFO_NOM,
    kPremierChamp = INFO_BANQUE,
    kPremierTexteCourant = COURANT_NOM,
};

}  // namespace

// Order matters: row kPremierChamp + k shows sChampsPlace[k], so an entry inserted here shifts
// every later row.
const CArbrePresets::eTexteInfo CTextesNavigateur::sChampsPlace[] = {
    CArbrePresets::kBanque,   CArbrePresets::kAuteur,   CArbrePresets::kTypeUsine,
    CArbrePresets::kGenre,    CArbrePresets::kType,     CArbrePresets::kFeeling,
    CArbrePresets::kProjet,   CArbrePresets::kCreation, CArbrePresets::kModification,
    CArbrePresets::kFichier,
};

const CBibliothequePresets::eTexteCourant CTextesNavigateur::sTextesCourants[] = {
    CBibliothequePresets::kTexteNom,   CBibliothequePresets::kTexteBanque,  CBibliothequePresets::kTexteAuteur,
    CBibliothequePresets::kTexteGenre, CBibliothequePresets::kTexteType,    CBibliothequePresets::kTexteFeeling,
    CBibliothequePresets::kTexteProjet,
};

void CTextesNavigateur::NomPetitPreset(CBibliothequePetitsPresets& b, int iNumero, int iModifie, char* sNom) const {
    // Held within the catalogue; an empty catalogue leaves the text empty.
    const int m = std::min(std::max(iNumero, 0), b.RetourneNombrePreset() - 1);
    b.RetourneNomPreset(sNom, m);
    if (iModifie != 0) texte::Ajoute(sNom, kTailleChamp, "*");
}

int CTextesNavigateur::Marque(const CBibliothequePetitsPresets& b, const ParamProgramme_3_0& programme,
                              const int& iMarque) {
    // The library's restore check runs only while the stored mark reads 0; either source gives 1.
    return marques::Lit(iMarque) != 0 || b.EcartRestaure(programme) ? 1 : 0;
}

void CTextesNavigateur::Texte(int iIndex, const ParamProgramme_3_0& programme, char* texte, int iTaille) const {
    if (texte == nullptr || iTaille < 1) return;
    char sTexte[kTailleChamp] = {};
    char sAutre[kTailleChamp] = {};
    constexpr int kNbChamps = sizeof sChampsPlace / sizeof sChampsPlace[0];
    constexpr int kNbTextes = sizeof sTextesCourants / sizeof sTextesCourants[0];
    if (iIndex == kGroupeBas) {
        // NomsGroupesAffiches fills the low group then the high group; the high row passes the
        // buffers swapped so its name lands in sTexte, and sAutre is thrown away.
        mBibliotheque.NomsGroupesAffiches(sTexte, sAutre);
    } else if (iIndex == kGroupeHaut) {
        mBibliotheque.NomsGroupesAffiches(sAutre, sTexte);
    } else if (iIndex == kPresetMatrice) {
        // The audio thread stores a program into the block word by word as
        // relaxed atomics (a MIDI program change): read so.
        NomPetitPreset(mMatrices, marques::Lit(programme.mParametres.iNumPresetMatrice),
                       Marque(mMatrices, programme, programme.mParametres.iModifieMatrice), sTexte);
    } else if (iIndex == kPresetSequencer) {
        NomPetitPreset(mSequences, marques::Lit(programme.mParametres.iNumPresetSequencer),
                       Marque(mSequences, programme, programme.mParametres.iModifieSequencer), sTexte);
    } else if (iIndex == kNomPreset) {
        mBibliotheque.NomAffiche(sTexte);
        if (mFace.Marque(programme) != 0) texte::Ajoute(sTexte, kTailleChamp, "*");
    } else if (iIndex >= kPremierChamp && iIndex < kPremierChamp + kNbChamps) {
        mBibliotheque.TexteAffiche(sChampsPlace[iIndex - kPremierChamp], sTexte);
    } else if (iIndex >= kPremierTexteCourant && iIndex < kPremierTexteCourant + kNbTextes) {
        // The texts change under the library's lock: copied under it.
        CBibliothequePresets::tGarde g(mBibliotheque.Verrou());
        texte::Copie(sTexte, kTailleChamp, mBibliotheque.TexteCourant(sTextesCourants[iIndex - kPremierTexteCourant]));
    }
    // Forces a terminator in case a library call filled all 64 bytes.
    sTexte[kTailleChamp - 1] = '\0';
    texte::Copie(texte, iTaille, sTexte);
}
