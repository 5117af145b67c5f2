#include "gui/editor/CCommandesPanneau.h"

#include "gui/editor/CCommandesPanneauCommun.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CReceptionCommandes.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/MBox.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/COuvreurAdresses.h"
#include "platform/vstgui/CTextEdit.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <sys/stat.h>

// The editor window's text commands: the name fields, the name entry, the
// information lists and the controller field; the name and controller
// checks; the bank and preset file flows through the file dialog.

using namespace panneau_commandes;

namespace {

int Liste(int iTag) {
    for (int i = 0; i < CCommandesPanneau::kNombreNouvellesValeurs; ++i)
        if (sListes[i].iTag == iTag) return i;
    return -1;
}

// The text of a text field (empty for another control).
const char* TexteDe(VSTGUI::CControl* pControle) {
    auto* pEdit = dynamic_cast<VSTGUI::CTextEdit*>(pControle);
    return pEdit ? pEdit->getText() : "";
}

}  // namespace

// ---- Name fields and lists ------------------------------------------------------

void CCommandesPanneau::NomCopie(const char* sNom, char* sCopie) {
    CViv3Interface* f = Facade();
    constexpr size_t kLongueurMax = 63;
    // At most kLongueurMax bytes of the name, cut between characters.
    const size_t lNom = sNom != nullptr ? vst::CoupeUtf8(sNom, strnlen(sNom, kLongueurMax + 1), kLongueurMax) : 0;
    std::string sBase(sNom != nullptr ? sNom : "", lNom);
    // The name without its copy number: a blank and digits to its end.
    size_t i = sBase.size();
    while (i > 0 && sBase[i - 1] >= '0' && sBase[i - 1] <= '9') --i;
    if (i < sBase.size() && i >= 2 && sBase[i - 1] == ' ') sBase.resize(i - 1);
    const std::string sEntier(sNom != nullptr ? sNom : "", lNom);
    bool bPris = false;  // a preset of the library holds the name as it is
    long lPlusHaut = 0;
    const int nHaut = f->RetourneNombreGroupe(kNiveauBanque, -1);
    for (int t = 0; t < nHaut; ++t) {
        const int nBas = f->RetourneNombreSousGroupe(kNiveauBanque, t);
        for (int s = 0; s < nBas; ++s) {
            const int n = f->RetourneNombrePreset(kNiveauGroupe, s, t);
            for (int p = 0; p < n; ++p) {
                char a[64] = {}, b[64] = {}, c[64] = {};
                f->RetourneNomPreset(a, b, c, s, t, p);
                const size_t l = strnlen(c, sizeof c);
                bPris = bPris || sEntier == std::string(c, l);
                if (l <= sBase.size() + 1 || std::strncmp(c, sBase.c_str(), sBase.size()) != 0 || c[sBase.size()] != ' ')
                    continue;
                long lNumero = 0;
                bool bChiffres = true;
                for (size_t k = sBase.size() + 1; k < l && bChiffres; ++k) {
                    bChiffres = c[k] >= '0' && c[k] <= '9';
                    if (bChiffres && lNumero < 100000000) lNumero = lNumero * 10 + (c[k] - '0');
                }
                if (bChiffres) lPlusHaut = std::max(lPlusHaut, lNumero);
            }
        }
    }
    // A name no preset holds (the musician typed it) is the copy's own.
    if (!bPris && !sEntier.empty()) {
        vst::CopieBornee(sCopie, sEntier.c_str(), kTailleNom);
        return;
    }
    char sSuffixe[24];
    std::snprintf(sSuffixe, sizeof sSuffixe, " %ld", lPlusHaut + 1);
    const size_t lSuffixe = std::strlen(sSuffixe);
    if (sBase.size() + lSuffixe > kLongueurMax) sBase.resize(vst::CoupeUtf8(sBase.data(), sBase.size(), kLongueurMax - lSuffixe));
    vst::FormateBorne(sCopie, kTailleNom, "%s%s", sBase.c_str(), sSuffixe);
}

void CCommandesPanneau::CommandeTexte(int iTag, float, VSTGUI::CControl* pControle) {
    CViv3Interface* f = Facade();
    vst::CopieDansTableau(sNouveauNom, TexteDe(pControle));
    if (checkName(sNouveauNom, kLongueurNom) == 0) {
        // A refused text stays in its field to be mended, as in the name
        // entry (never dropped without a word).
        GardeTexteRefuse(pControle);
        return;
    }
    switch (iTag) {
        // A factory preset is named through a user copy; when the copy or
        // the name is not stored, the field shows the stored name again.
        case kTagNomMatrice:
        case kTagNomSequencer: {
            const bool bMatrice = iTag == kTagNomMatrice;
            const std::string sNom = sNouveauNom;
            EcritPetitCourant(
                bMatrice, "renamed",
                [bMatrice, sNom](CViv3Interface& v) {
                    std::string t = sNom;
                    if (bMatrice)
                        return (v.RetourneUsineMatriceCourant() != 0 && v.NouveauPresetMatrice(0) != 0) ||
                                       v.ChangeNomPresetMatrice(t.data()) != 0
                                   ? 1
                                   : 0;
                    return (v.RetourneUsineSequencerCourant() != 0 && v.NouveauPresetSequencer(0) != 0) ||
                                   v.ChangeNomPresetSequencer(t.data()) != 0
                               ? 1
                               : 0;
                },
                [this, iTag](int r) {
                    if (r != 0) fenetre.MiseAjourComposantGraphique(iTag, 0.0f);
                });
            break;
        }
        case INFO_BANQUE:
            if (f->RetourneUsineCourant() == 0) f->ChangeNomBanque(sNouveauNom);
            break;
        case INFO_AUTEUR:
            if (f->RetourneUsineCourant() == 0) f->ChangeNomAuteur(sNouveauNom);
            break;
        case INFO_GENRE: f->ChangeNomGenre(sNouveauNom); break;
        case INFO_TYPE: f->ChangeNomType(sNouveauNom); break;
        case INFO_FEELING: f->ChangeNomFeeling(sNouveauNom); break;
        case INFO_PROJET: f->ChangeNomProjet(sNouveauNom); break;
        case kTagNomPreset: f->ChangeNomPreset(sNouveauNom); break;
        default: break;
    }
}

void CCommandesPanneau::CommandeNomEntre(int, float, VSTGUI::CControl* pControle) {
    CViv3Interface* f = Facade();
    vst::CopieDansTableau(sNouveauNom, TexteDe(pControle));
    // Every end of an edit that reaches here applies it alike, Return or a
    // click elsewhere (the text field's rule: Escape and Cancel abandon an
    // edit and tell nobody).
    if (checkName(sNouveauNom, kLongueurNom) == 0) {
        // The name is not taken and the overlay stays for another; a group
        // or bank rename says why on the bank menu's face.
        const bool bGroupe = bAttente[kAttenteRenommeGroupe], bBanque = bAttente[kAttenteRenommeBanque];
        if (bGroupe || bBanque)
            MontreEchec(kTagMenuBanque, (std::string(bGroupe ? "Group not renamed: " : "Bank not renamed: ") +
                                         PourquoiNomRefuse(sNouveauNom, kLongueurNom))
                                            .c_str());
        GardeTexteRefuse(pControle);
        return;
    }
    for (int i = 0; i < kNombreNouvellesValeurs; ++i) {
        const stListeInformation& l = sListes[i];
        if (!bAttente[l.eAttente]) continue;
        (f->*l.pRenomme)(sNouveauNom);
        // Listed as the program's own value, "New .." after it.
        ConstructionListe(i);
        bAttente[l.eAttente] = false;
    }
    const struct {
        eAttente e;
        int iNiveau;
    } renommes[] = {{kAttenteRenommeGroupe, kNiveauGroupe}, {kAttenteRenommeBanque, kNiveauBanque}};
    for (const auto& r : renommes) {
        if (!bAttente[r.e]) continue;
        // The group the faces name, as the menu ticks it (as Delete takes
        // it), whatever value the program took since (a typed one); one the
        // browser does not list is refused with why.
        const stNomme& cible = r.iNiveau == kNiveauBanque ? nommeBanque : nommeGroupe;
        const bool bGroupe = r.iNiveau == kNiveauGroupe;
        // The factory bank's name is reserved: the musician is told so.
        if (std::strcmp(sNouveauNom, "Factory") == 0) {
            MontreEchec(kTagMenuBanque, bGroupe ? "Group not renamed: \"Factory\" is the factory bank's name"
                                                : "Bank not renamed: \"Factory\" is the factory bank's name");
        } else if (cible.iIndex < 0) {
            MontreEchec(kTagMenuBanque, bGroupe ? "Group not renamed: the browser lists no group the face names"
                                                : "Bank not renamed: the browser lists no bank the face names");
        } else {
            // Found again by its name when the rename runs (a writer before
            // it may have moved it in the tree), never by its place.
            stCibleGroupe c;
            c.iNiveau = r.iNiveau;
            c.sNom = cible.sNom;
            c.sBanque = nommeBanque.sNom;
            const std::string sNom = sNouveauNom;
            Ecrit(
                [this, c, sNom](CViv3Interface& v) {
                    const int iGroupe = TrouveGroupe(v, c);
                    if (iGroupe < 0)
                        return RefusCible(kTagMenuBanque, std::string(c.iNiveau == kNiveauBanque ? "Bank" : "Group") +
                                                              " not renamed: " + c.sNom + " is listed no more");
                    std::string t = sNom;
                    return v.ChangeAllNomGroupe(c.iNiveau, t.data(), iGroupe);
                },
                {}, std::string(c.iNiveau == kNiveauBanque ? "bank " : "group ") + c.sNom + " to " + sNom);
        }
        bAttente[r.e] = false;
        FermeOverlay(kConteneurEditRename, false);
    }
    FermeOverlay(kConteneurEditNom, false);
}

void CCommandesPanneau::GardeTexteRefuse(VSTGUI::CControl* pControle) {
    // The field shows the refused text, and the musician's next edit of it
    // starts there (the end of an edit would let it read the plug-in's text
    // again).
    if (auto* pChamp = dynamic_cast<CEditTexte*>(pControle)) pChamp->GardeTexte(sNouveauNom);
}

void CCommandesPanneau::CommandeListe(int iTag, float fValeur, VSTGUI::CControl*) {
    const int v = static_cast<int>(fValeur);
    const int iListe = Liste(iTag);
    if (iListe < 0) return;
    const stListeInformation* l = &sListes[iListe];
    const stEntreesListe& entrees = tEntreesListes[iListe];
    CViv3Interface* f = Facade();
    const int c = f->RetourneNbrListeChamp(l->iChamp);
    if (v < c || v == entrees.iDuPreset) {
        // The program takes the listed value (or its preset's, read again
        // now) as the name entry gives one: the preset face's "*" is
        // compared at once, also while Info is up (the plug-in's display
        // refresh waits for it to close).
        char sValeur[kTailleNom] = {};
        f->RetourneNomListeChamp(l->iChamp, sValeur, v < c ? v : kValeurDuPreset);
        if (sValeur[0] != '\0') (f->*l->pRenomme)(sValeur);
        // A typed value no preset holds leaves the list with the program.
        ConstructionListe(iListe);
        MiseAJourInfoPresets();
    } else if (v == entrees.iTapee) {
        // The program's own value listed past the library's: chosen again,
        // it stays.
    } else if (!fenetre.EstAffiche(kConteneurEditNom)) {
        MontreOverlay(kConteneurEditNom, false);
        bAttente[l->eAttente] = true;
    }
}

void CCommandesPanneau::CommandeControleurMidi(int, float, VSTGUI::CControl* pControle) {
    int c = 0;
    if (LectureControleur(TexteDe(pControle), c)) {
        Facade()->setParameter(kTagControleurMidi, static_cast<float>(c));
        return;
    }
    // Kept to be mended, as a refused name.
    vst::CopieDansTableau(sNouveauNom, TexteDe(pControle));
    GardeTexteRefuse(pControle);
}

// ---- Files ------------------------------------------------------------------

const char* CCommandesPanneau::TitreDialogue(int iCommande) {
    // By eFichier: what the dialog exports or imports.
    static const char* const sTitres[] = {"Export a VORA-lab Bank File", "Import a VORA-lab Bank File",
                                          "Export a VORA-lab Preset File"};
    static_assert(sizeof sTitres / sizeof sTitres[0] == kExportPreset + 1, "one title per file command");
    return iCommande >= 0 && iCommande <= kExportPreset ? sTitres[iCommande] : "";
}

void CCommandesPanneau::Fichier(eFichier eQuoi) {
    // One dialog at a time: a command chosen while one is up waits for it.
    if (pDialogue != nullptr) return;
    pDialogue = new MBox();
    pDialogue->setFrame(fenetre.Cadre());
    pDialogue->Ouvre(eQuoi == kImportBanque, TitreDialogue(eQuoi), "zazu",
                     [this, eQuoi](int iReponse, const char* sChemin) { FinFichier(eQuoi, iReponse, sChemin); });
    // Answered at once (or nothing could answer): done.
    if (pDialogue != nullptr && !pDialogue->EnCours()) LibereDialogue();
}

void CCommandesPanneau::SuitDialogueFichier() {
    if (pDialogue == nullptr) return;
    pDialogue->Suit();
    if (pDialogue != nullptr && !pDialogue->EnCours()) LibereDialogue();
}

bool CCommandesPanneau::DialogueFichierOuvert() const { return pDialogue != nullptr && pDialogue->EnCours(); }

void CCommandesPanneau::LibereDialogue() {
    MBox* p = pDialogue;
    pDialogue = nullptr;
    if (p != nullptr) {
        p->Abandonne();
        p->forget();
    }
}

void CCommandesPanneau::FinFichier(eFichier eQuoi, int iReponse, const char* sChemin) {
    if (Facade() == nullptr || !fenetre.EstOuvert()) return;
    if (iReponse != 1 || sChemin == nullptr) {
        // Cancelled: nothing read or written.
        fenetre.CadreSale();
        CheckMenuGroupe2();
        return;
    }
    vst::CopieDansTableau(sNouveauNom, sChemin);
    // An export never replaces a file unasked: a click meant for another
    // entry may have brought the dialog, and the name picked in it may be a
    // file the musician keeps. The export waits for the Yes.
    if (eQuoi != kImportBanque && Existe(sNouveauNom)) {
        eFichierAttente = eQuoi;
        bAttente[kAttenteRemplaceFichier] = true;
        MontreConfirmation(kConteneurConfirmationPreset, kAttenteRemplaceFichier);
        return;
    }
    FaitFichier(eQuoi);
}

void CCommandesPanneau::FaitFichier(eFichier eQuoi) {
    // What a failed command shows, by eFichier: on the face of the menu it
    // was chosen from.
    static const struct {
        int iTagMenu;
        const char* sTexte;
    } sEchecs[] = {
        {kTagMenuBanque, "Bank export failed"},
        {kTagMenuBanque, "Bank import failed"},
        {kTagMenuPreset, "Preset export failed"},
    };
    static_assert(sizeof sEchecs / sizeof sEchecs[0] == kExportPreset + 1, "one failure text per file command");

    CViv3Interface* f = Facade();
    if (f == nullptr || !fenetre.EstOuvert()) return;
    const unsigned iEchecsAvant = f->RetourneNombreEchecs();
    if (eQuoi != kImportBanque) CheckNomFichier(sNouveauNom, sNouveauNom2);
    const std::string sChemin = sNouveauNom, sBanque = sNouveauNom2;
    Ecrit(
        [eQuoi, sChemin, sBanque](CViv3Interface& v) {
            std::string c = sChemin, b = sBanque;
            if (eQuoi == kImportBanque) return v.ImportBanque(c.data());
            return eQuoi == kExportBanque ? v.ExportBanque(c.data(), b.data()) : v.ExportPreset(c.data(), b.data());
        },
        [this, eQuoi](int iFaits) {
            // The number of presets read or written: none, or -1 (the file
            // refused, a preset left out), is a failure the musician must see.
            if (iFaits <= 0) MontreEchec(sEchecs[eQuoi].iTagMenu, sEchecs[eQuoi].sTexte);
        });
    // A writer's own report (the system's reason) when it gave one (one that
    // waits gives it at the idle it runs).
    MontreEchecEcriture(iEchecsAvant, -1);
    fenetre.CadreSale();
    // A landed import refreshes the browser through the plug-in.
    if (eQuoi != kImportBanque) CheckMenuGroupe2();
}

bool CCommandesPanneau::Existe(const char* sChemin) {
    // A folder is never replaced (the writer refuses it, with why): only
    // what a write would replace asks.
    struct stat e;
    if (sChemin == nullptr || ::lstat(sChemin, &e) != 0) return false;
    return ::stat(sChemin, &e) != 0 || !S_ISDIR(e.st_mode);
}

void CCommandesPanneau::MontreEchec(int iTagMenu, const char* sTexte) {
    echec.iTagMenu = iTagMenu;
    echec.iTagCause = -1;
    echec.bAttente = false;
    echec.tMontre = fHorloge();
    // A failure names paths: cut, if it must be, between two characters.
    vst::CopieBornee(echec.sTexte, sTexte, static_cast<int>(sizeof echec.sTexte));
    DemandeFaces();
}

void CCommandesPanneau::MontreEchecEcriture(unsigned iAvant, int iTag) {
    CViv3Interface* f = Facade();
    if (f == nullptr || f->RetourneNombreEchecs() == iAvant) return;
    iEchecsVus = f->RetourneNombreEchecs();
    char sTexte[kTailleNom];
    const int iGenre = f->RetourneEchec(sTexte, sizeof sTexte);
    // A report taken down (a clean state loaded after a damaged one): the
    // faces show the plug-in's texts again.
    if (sTexte[0] == '\0') {
        if (echec.iTagMenu >= 0) {
            echec = stEchec();
            DemandeFaces();
        }
        return;
    }
    MontreEchec(MenuDuGenre(iGenre), sTexte);
    echec.iTagCause = iTag;
}

int CCommandesPanneau::MenuDuGenre(int iGenre) {
    // The menu of each kind of writer (CViv3Fonctions::eGenreEchec).
    static const int sMenus[] = {kTagMenuBanque, kTagMenuMatricePanneau, kTagMenuSequencer, kTagMenuBanque,
                                 kTagMenuBanque};
    static_assert(sizeof sMenus / sizeof sMenus[0] == CViv3Fonctions::kNombreGenresEchec, "one menu per kind");
    return iGenre >= 0 && iGenre < CViv3Fonctions::kNombreGenresEchec ? sMenus[iGenre] : kTagMenuBanque;
}

void CCommandesPanneau::Ecrit(CEcrivainsEnAttente::tEcriture fEcrit, CEcrivainsEnAttente::tSuite fSuite,
                              std::string sCible) {
    CViv3Interface* f = Facade();
    if (f == nullptr) return;
    if (!ecrivains.Lance(*f, std::move(fEcrit), std::move(fSuite), fHorloge(), std::move(sCible))) MontreAttente();
}

void CCommandesPanneau::MontreAttente() {
    if (ecrivains.Vide()) return;
    MontreEchec(MenuDuGenre(ecrivains.Genre()), ecrivains.Texte().c_str());
    // The release of the button that started it leaves it up.
    echec.iTagCause = iTagCommande;
    echec.bAttente = true;
}

void CCommandesPanneau::SuitEchecs() {
    CViv3Interface* f = Facade();
    if (f != nullptr && !ecrivains.Vide()) {
        ecrivains.Suit(*f, fHorloge(), [this](unsigned iAvant) {
            // What said that it waits gives way to its result: the writer's
            // report, else the faces' own texts.
            if (echec.bAttente) FinMessage();
            MontreEchecEcriture(iAvant, -1);
        });
        // Still waiting: said again where the musician's action took the
        // message down.
        if (echec.iTagMenu < 0) MontreAttente();
    }
    MontreEchecEcriture(iEchecsVus, -1);
    if (echec.iTagMenu >= 0 && fHorloge() - echec.tMontre >= kDureeMessage) FinMessage();
}

void CCommandesPanneau::FinMessage() {
    if (echec.iTagMenu < 0) return;
    echec = stEchec();
    // The faces it covered are readable at once; the plug-in's texts come
    // back at the next idle.
    for (int iTag : {kTagMenuBanque, kTagMenuMatricePanneau, kTagMenuMatricePage, kTagMenuSequencer})
        if (CChoix* m = Menu(iTag); m != nullptr && m->MessageMontre()) m->MontreMessage(nullptr);
    DemandeFaces();
}

bool CCommandesPanneau::FaceEnEchec(int iTagMenu) const {
    if (echec.iTagMenu < 0) return false;
    auto matrice = [](int t) { return t == kTagMenuMatricePanneau || t == kTagMenuMatricePage; };
    return iTagMenu == echec.iTagMenu || (matrice(iTagMenu) && matrice(echec.iTagMenu));
}

// ---- Checks -------------------------------------------------------------------

int CCommandesPanneau::checkName(const char* sTexte, int iMax) {
    if (sTexte == nullptr || iMax <= 0) return 0;
    const size_t n = strnlen(sTexte, static_cast<size_t>(iMax));
    if (n == 0 || n >= static_cast<size_t>(iMax)) return 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = sTexte[i];
        const bool bLettre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!bLettre && std::strchr("_()+-. /&", c) == nullptr) return 0;
    }
    return 1;
}

std::string CCommandesPanneau::PourquoiNomRefuse(const char* sTexte, int iMax) {
    static const char* const kRegle = " (a name takes letters, digits, spaces and _ ( ) + - . / &)";
    if (checkName(sTexte, iMax) != 0) return std::string();
    if (sTexte == nullptr || sTexte[0] == 0) return "the name is empty";
    const size_t n = strnlen(sTexte, static_cast<size_t>(iMax > 0 ? iMax : 0));
    if (iMax <= 0 || n >= static_cast<size_t>(iMax))
        return "the name is longer than " + std::to_string(iMax > 0 ? iMax - 1 : 0) + " characters";
    for (size_t i = 0; i < n; ++i) {
        const char s[2] = {sTexte[i], 0};
        if (checkName(s, 2) != 0) continue;
        const unsigned char c = static_cast<unsigned char>(sTexte[i]);
        // A printable character is named; a control or non-ASCII one is not
        // (a cut UTF-8 sequence or a line feed would garble the face).
        if (c > 0x20 && c < 0x7F) return std::string("the name holds '") + sTexte[i] + "'" + kRegle;
        return std::string(c < 0x20 || c == 0x7F ? "the name holds a control character" : "the name holds a character "
                                                                                           "other than ASCII") +
               kRegle;
    }
    return std::string("the name is refused") + kRegle;
}

int CCommandesPanneau::checkNumMIDI(const char* sTexte, int iMax) {
    if (sTexte == nullptr || iMax <= 0) return 0;
    const size_t n = strnlen(sTexte, static_cast<size_t>(iMax));
    if (n >= static_cast<size_t>(iMax)) return 0;
    if (std::strcmp(sTexte, "None") == 0 || std::strcmp(sTexte, "none") == 0 || std::strcmp(sTexte, "NONE") == 0)
        return 1;
    if (n == 0) return 0;
    for (size_t i = 0; i < n; ++i)
        if (sTexte[i] != '-' && (sTexte[i] < '0' || sTexte[i] > '9')) return 0;
    return 1;
}

bool CCommandesPanneau::LectureControleur(const char* sTexte, int& iControleur) {
    constexpr int kMinControleur = -1;  // no controller
    constexpr int kMaxControleur = 127;
    if (checkNumMIDI(sTexte, kLongueurNom) == 0) return false;
    if (sTexte[0] == 'N' || sTexte[0] == 'n') {
        iControleur = kMinControleur;
        return true;
    }
    // A lone minus sign reads as 0, as the original number conversion did.
    if (std::strcmp(sTexte, "-") == 0) {
        iControleur = 0;
        return true;
    }
    errno = 0;
    char* pFin = nullptr;
    const long l = std::strtol(sTexte, &pFin, 10);
    if (errno == ERANGE || pFin == sTexte || *pFin != 0) return false;
    if (l < kMinControleur || l > kMaxControleur) return false;
    iControleur = static_cast<int>(l);
    return true;
}

void CCommandesPanneau::CheckNomFichier(const char* sChemin, char* sNom) {
    if (sNom == nullptr) return;
    char sCourt[64];
    const char* sDernier = sChemin ? std::strrchr(sChemin, '/') : nullptr;
    const char* sPart = sDernier ? sDernier + 1 : (sChemin ? sChemin : "");
    // A long file name is cut between two characters.
    vst::CopieBornee(sCourt, sPart, static_cast<int>(sizeof sCourt));
    vst::CopieBornee(sNom, sCourt, kTailleNom);
}

int CCommandesPanneau::OuvrirWebPage(const char* sAdresse) {
    // The desktop's opener: 0 when opened, its refusal status, or the
    // statuses of a null address (3), an address that cannot be handed over
    // (-4960) and a missing opener.
    return VSTGUI::COuvreurAdresses::Ouvre(sAdresse);
}
