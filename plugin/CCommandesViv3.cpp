#include "plugin/CCommandesViv3.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "plugin/CApplicationMoteur.h"
#include "plugin/CConversionsParametres.h"
#include "plugin/MarquesProgramme.h"
#include "plugin/CViv3.h"
#include "plugin/ValeursProgramme.h"
#include "presets/GroupesPresets.h"
#include "presets/CEcritureSure.h"
#include "presets/CVerrouDossier.h"

namespace {

// A plain number carried by a value, truncated toward zero; false for NaN,
// infinities and values beyond an int (nothing is then done with it).
bool EntierTronque(float v, int& i) {
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return false;
    i = static_cast<int>(v);
    return true;
}

// The pin kind ladder of the pin selector: below 1/8 kind 7 (-0.25), then one
// kind less per eighth, kind 0 (1.0) from 7/8 (and for NaN).
int TypePinDeValeur(float v) {
    constexpr int kNbTypes = 8;
    for (int k = 1; k < kNbTypes; ++k)
        if (v < static_cast<float>(k) / static_cast<float>(kNbTypes)) return kNbTypes - k;
    return 0;
}

// The zoom positions of parameter 174 (centres of its thirds).
constexpr float kZoomQuatre = 1.0f / 6.0f, kZoomDeux = 0.5f, kZoomUn = 5.0f / 6.0f;
// Looks of the zoom-window fader for zoom x4, x2 and x1, and the zoom the
// sequencer display takes for each third of 174.
constexpr int kTypesFader[3] = {1, 2, 0};
constexpr int kZoomsAffichage[3] = {1, 2, 4};

// The rows a curve pair edits: those of layer (selection - 1) / 2, whose
// curves on the display are 2l, 2l + 1 (kRangeesParCouche).

// A matrix copy is bounded by rows x columns: that count must be the
// program's own array, or a copy would reach the next field.
constexpr int Cellules(int k) {
    return CApplicationMoteur::sGeometrieMatrices[k].iLignes * CApplicationMoteur::sGeometrieMatrices[k].iColonnes;
}
constexpr int kFloat = static_cast<int>(sizeof(float));
static_assert(Cellules(0) * kFloat == sizeof(stMatricesFormat2::fSwitch));
static_assert(Cellules(1) * kFloat == sizeof(stMatricesFormat2::fSwitchSup));
static_assert(Cellules(2) * kFloat == sizeof(stMatricesFormat2::fSwitchTrigg));
static_assert(Cellules(3) * kFloat == sizeof(stMatricesFormat2::fSwitchSeqSup));
static_assert(Cellules(4) * kFloat == sizeof(stMatricesFormat2::fSwitchSeqTrigg));

}  // namespace

// ==================================================================== helpers

int CCommandesViv3::CellulesMatrice(int iId) {
    return iId >= kMatricePremiere && iId <= kMatriceDerniere ? Cellules(iId - kMatricePremiere) : 0;
}

float* CCommandesViv3::Matrice(ParamProgramme_3_0& prog, int iId) {
    // The engine step's geometry table gives each matrix's place in the block.
    const int k = iId - kMatricePremiere;
    return const_cast<float*>(CApplicationMoteur::BlocMatrice(prog, k));
}

float* CCommandesViv3::Valeur(ParamProgramme_3_0& prog, int iIndex) {
    return CTableParametres::AdresseValeur(prog, iIndex);
}

int CCommandesViv3::NbrPasStocke(const ParamProgramme_3_0& prog) {
    // The conversion snaps the value it is given: a copy, so reading changes nothing.
    float v = CApplicationMoteur::Brut(prog, kParamNbrPas);
    return static_cast<int>(CConversionsParametres::ParamVersNbrClock(&v));
}

bool CCommandesViv3::DroitOuShift(const CViv3& p) { return p.EtatDroitOuShift() != 0; }

void CCommandesViv3::MarqueModifie(ParamProgramme_3_0& prog) {
    // Set as an edit's, without the rule (CTextesNavigateur::NoteEdition):
    // the face's comparison decides "*" at its next idle. The panel redraws
    // then.
    mPlugin.mTextesNavigateur.NoteEdition(prog);
    mPlugin.Recrit(&prog.mParametres.iModifie, sizeof prog.mParametres.iModifie);
    mPlugin.DemandeRafraichissement();
}

// ==================================================================== command step

void CCommandesViv3::EtapeCommande(int iIndex, float fValeur, ParamProgramme_3_0& prog) {
    if (iIndex >= kMatricePremiere && iIndex <= kMatriceDerniere) {
        MarqueModifie(prog);
        return;
    }
    if (iIndex >= kOptionsPremiere && iIndex <= kOptionsDerniere && iIndex != kOptionSansFichier) {
        mPlugin.EcritureOptions();
        return;
    }
    switch (iIndex) {
        case kModeJeu:
        case kMarqueModifie1:
        case kMarqueModifie2: MarqueModifie(prog); break;
        case kSelecteurAB:
        case kBoutonA:
        case kBoutonB: BasculeAB(prog); break;
        case kCopieAB: Copie(fValeur, prog); break;
        case kSauvegarde: Sauvegarde(fValeur, prog); break;
        case kNouveauGardeNom: NouveauGardeNom(fValeur); break;
        case kPresetPrecedent:
        case kPresetSuivant:
            if (fValeur > 0.5f) PasPreset(iIndex);
            break;
        case kMatricePrecedente:
        case kMatriceSuivante:
        case kSequencePrecedente:
        case kSequenceSuivante:
            if (fValeur > 0.5f) PasPetitPreset(iIndex, prog);
            break;
        case kZoomAvant:
        case kZoomArriere:
            if (fValeur > 0.5f) Zoom(iIndex, prog);
            break;
        default: break;
    }
}

void CCommandesViv3::BasculeAB(ParamProgramme_3_0& prog) {
    // prog is the program being left (the dispatch took it before the store
    // moved the selector): it keeps the sequence the engine was playing. The
    // switch runs also when the selector did not move. Only while the engine
    // holds that program's rows (not with a load or a MIDI program change's
    // program still to apply).
    mPlugin.GardeRangees(prog);
    OublieVues();
    // A host-visible program number other than 0, so that setProgram(0)
    // starts the fade; its re-application applies the selected program.
    mPlugin.SetNumeroProgrammeCourant(1);
    mPlugin.SetReprogrammation(1);
    mPlugin.setProgram(0);
}

void CCommandesViv3::Copie(float fValeur, ParamProgramme_3_0& prog) {
    if (!(fValeur > 0.5f)) {
        iVerrouCopie.store(0, std::memory_order_relaxed);
        return;
    }
    if (iVerrouCopie.load(std::memory_order_relaxed) != 0) return;
    // The whole program (marks, names and numbers included) over the other
    // one; nothing is told: it takes effect when it is next selected.
    ZoneChunk_3_0& z = *mPlugin.Chunk();
    ParamProgramme_3_0& autre = &prog == &z.mProgrammeA ? z.mProgrammeB : z.mProgrammeA;
    std::memcpy(&autre, &prog, sizeof prog);
    mPlugin.Recrit(&autre, sizeof autre);
    // The copy is what the program is (the preset it came from, the texts
    // a Save stores), in every library.
    mPlugin.mBibliotheque.SuitCopie(prog, autre);
    for (CBibliothequePetitsPresets* b : {&mPlugin.mPresetsMatrice, &mPlugin.mPresetsSequencer}) b->SuitCopie(prog, autre);
    iVerrouCopie.store(1, std::memory_order_relaxed);
}

void CCommandesViv3::Sauvegarde(float fValeur, ParamProgramme_3_0& prog) {
    if (fValeur >= 0.5f) {
        iVerrouSauvegarde.store(0, std::memory_order_relaxed);
        return;
    }
    // A factory preset is never stored over; the latch keeps its value.
    if (prog.mInfo.iUsine != 0) return;
    if (iVerrouSauvegarde.load(std::memory_order_relaxed) != 0) return;
    // The files written once the dispatch's face turn is left, with the face
    // lock free (on a copy of the face).
    mPlugin.DiffereEcriture([this] {
        // A MIDI program change applied and not yet followed by the timer:
        // the library takes it first, so that the store writes the preset
        // it applied (and the timer never puts its origin back after).
        mPlugin.SuitProgrammeApplique();
        CBibliothequePresets& b = mPlugin.mBibliotheque;
        CEcritureSure::OublieEchec();
        // The folder's lock before anything of this instance (see
        // CViv3::EcritureSignalee).
        auto dossier = mPlugin.DossierPourEcrire(CViv3Fonctions::kEchecProgrammes, "Save");
        if (!dossier) return;
        // What the last run did: its number, whether it stored, what.
        int iEssais = 0;
        bool bUsine = false;
        int iStocke = -1;
        char sNom[sizeof(InfoPreset{}.sNomPreset) + 1] = {};
        const int r = CEcrivainHorsFace::Ecrit(mPlugin, [&] {
            ++iEssais;
            iStocke = -1;
            // What the Save stores is the program its copy holds: one that a
            // program change made a factory preset since the press is left
            // alone, as a Save after that change would.
            bUsine = mPlugin.ProgrammeCourant().mInfo.iUsine != 0;
            if (bUsine) return 0;
            b.SetNouveauPreset(0);
            const int e = b.EcriturePreset(0);
            if (e == 0) {
                const InfoPreset& info = mPlugin.ProgrammeCourant().mInfo;
                iStocke = info.iNumeroPreset;
                std::memcpy(sNom, info.sNomPreset, sizeof info.sNomPreset);
            }
            return e;
        });
        dossier.reset();
        // A store that wrote nothing is shown; the program keeps its marks.
        const unsigned uMessages = mPlugin.mLigneMessage.Nombre();
        mPlugin.RapporteEcriture(r != 0, CViv3Fonctions::kEchecProgrammes, "Save");
        // A Save that found nothing to store, or stored on a later run (a
        // program change it met first), says what it did; one that stored the
        // program as it was asked, with nothing to say, takes down what the
        // line said before of the presets (an earlier Save's "nothing was
        // saved"), so that the line never tells an earlier result as the
        // last one. A store told by the library already (a new preset, and
        // why) says so itself.
        if (r == 0 && bUsine)
            mPlugin.RapporteMessage(CViv3Fonctions::kEchecProgrammes,
                                    "Nothing was saved: a program change made the program a factory preset during the Save");
        else if (r == 0 && iStocke >= 0 && iEssais > 1 && mPlugin.mLigneMessage.Nombre() == uMessages)
            mPlugin.RapporteMessage(CViv3Fonctions::kEchecProgrammes,
                                    "Saved preset " + std::to_string(iStocke) + " \"" + sNom +
                                        "\" as the program was after a program change made during the Save");
        else if (r == 0 && iStocke >= 0 && mPlugin.mLigneMessage.Nombre() == uMessages)
            mPlugin.mLigneMessage.Efface(CViv3Fonctions::kEchecProgrammes);
    });
    iVerrouSauvegarde.store(1, std::memory_order_relaxed);
}

void CCommandesViv3::NouveauGardeNom(float fValeur) {
    // The press does nothing (no latch of its own, none of another command's).
    if (fValeur >= 0.5f) return;
    // Every release stores a new preset (no latch is consulted), as the
    // panel's New does, once the dispatch's face turn is left: the folder
    // is waited for holding nothing of this instance.
    mPlugin.DiffereEcriture([this] { mPlugin.NouveauPresetGardeNom(); });
}

void CCommandesViv3::PasPreset(int iIndex) {
    CBibliothequePresets& b = mPlugin.mBibliotheque;
    bool bSansGroupe = false;
    {
        // The count, the place and the load under one hold of the library: a
        // rescan from another thread cannot empty the group in between.
        CBibliothequePresets::tGarde verrou(b.Verrou());
        int s = 0, t = 0, p = 0;
        b.PlaceCourante(s, t, p);
        const int n = b.RetourneNombrePreset(kNiveauBas, s, t);
        // A program in no group of the browser (its own group names none of
        // them) steps into no other group's presets.
        bSansGroupe = s < 0 && t >= 0;
        // An empty catalogue or group: nothing to step through.
        if (!bSansGroupe && n > 0) {
            if (p < 0 || p >= n)
                // A place outside the group (none, or a group that shrank): the
                // step starts from the group's end it moves away from.
                p = iIndex == kPresetPrecedent ? n - 1 : 0;
            else if (iIndex == kPresetPrecedent)
                p = p == 0 ? n - 1 : p - 1;
            else
                p = p + 1 == n ? 0 : p + 1;
            b.Arbre().iPosition = p;
            const int iNumero = b.SelectionPreset(s, t, p);
            if (iNumero >= 0) b.LecturePreset(iNumero);
            mPlugin.CheckMenuGroupe2();
            b.MiseAJourAffichePreset(0);
        }
    }
    // Told once the library is left.
    if (bSansGroupe)
        mPlugin.RapporteMessage(CViv3Fonctions::kEchecProgrammes,
                                "No group of the browser holds the program: no preset to step to");
}

void CCommandesViv3::PasPetitPreset(int iIndex, ParamProgramme_3_0& prog) {
    const bool bMatrices = iIndex == kMatricePrecedente || iIndex == kMatriceSuivante;
    const bool bPrecedent = iIndex == kMatricePrecedente || iIndex == kSequencePrecedente;
    CBibliothequePetitsPresets& l = bMatrices ? mPlugin.mPresetsMatrice : mPlugin.mPresetsSequencer;
    CBibliothequePresets::tGarde verrou(mPlugin.mBibliotheque.Verrou());
    const int n = l.RetourneNombrePreset();
    // An empty catalogue: no entry -1 to load.
    if (n <= 0) return;
    // The program's number: the panel's idle reads it without the lock.
    int& iNumeroProgramme = bMatrices ? prog.mParametres.iNumPresetMatrice : prog.mParametres.iNumPresetSequencer;
    int m = marques::Lit(iNumeroProgramme);
    if (bPrecedent) {
        m = m == 0 ? n - 1 : m - 1;
        m = std::min(std::max(m, 0), n - 1);
    } else {
        m = m + 1;
        if (m == n || m < 0) m = 0;
        m = std::min(m, n - 1);
    }
    marques::Pose(iNumeroProgramme, m);
    // Entry m's files (an entry the catalogue lacks reads as number 0).
    const std::map<int, InfoPreset> catalogue = l.Catalogue();
    const auto it = catalogue.find(m);
    const int iNumero = it == catalogue.end() ? 0 : it->second.iNumeroPreset;
    // The load re-applies the matrices (or the sequencer settings, rows and
    // matrices) through the parameter store. This call is the user's, so
    // those nested applications are too: they mark the program modified and
    // ask the panel for a redraw, as the matrix and sequencer commands do.
    // Marked as the edit it is (without the rule: the face's comparison
    // decides "*" at its next idle).
    if (l.LecturePreset(iNumero) == 0) MarqueModifie(prog);
    if (bMatrices)
        mPlugin.MiseAjourMenuPresetMatrice();
    else
        mPlugin.MiseAjourMenuPresetSequencer();
}

void CCommandesViv3::Zoom(int iIndex, ParamProgramme_3_0& prog) {
    // One position per press: 285 toward x4 (1/6), 286 toward x1 (5/6).
    float* z = Valeur(prog, kParamZoom);
    if (z == nullptr) return;
    int iPosition;
    if (iIndex == kZoomAvant)
        iPosition = *z < 2.0f / 3.0f ? 0 : 1;
    else
        iPosition = *z < 1.0f / 3.0f ? 1 : 2;
    constexpr float kPositions[3] = {kZoomQuatre, kZoomDeux, kZoomUn};
    *z = kPositions[iPosition];
    mPlugin.ChangeStyleComposant(kParamFenetreZoom, kTypesFader[iPosition]);
}

// ==================================================================== editor step

void CCommandesViv3::EtapeEditeur(CInterfaceEditeurViv3& e, int iIndex, float fValeur, ParamProgramme_3_0& prog,
                                  int iAppelDirect) {
    if (iIndex >= kCourbePremiere && iIndex <= kCourbeDerniere) {
        SelectionCourbe(e, iIndex);
        return;
    }
    switch (iIndex) {
        case kTriNiveau2:
        case kTriNiveau1: Tri(e, iIndex); break;
        case kBoutonA:
        case kBoutonB:
            // Re-identification: the program found again by its name.
            e.MiseAjourComposantGraphique(iIndex, fValeur);
            mPlugin.mBibliotheque.MajAPartirNom();
            break;
        case kPasUnites:
        case kPasDizaines:
        case kPasDizainesRapide: PasSequence(e, iIndex, prog); break;
        case kNbrPasUnites:
        case kNbrPasDizaines:
        case kNbrPasDizainesRapide: NbrPasSequence(iIndex, prog, iAppelDirect); break;
        case kSelecteurPin: SelectionPin(e, fValeur); break;
        case kChampControleur: {
            int iControleur = 0;
            if (EntierTronque(fValeur, iControleur)) mPlugin.SetControlMidi(mPlugin.ParametreMidi(), iControleur);
            break;
        }
        case kBoutonApprentissage:
            if (fValeur < 0.5f)
                mPlugin.ArretApprentissageControlMIDI();
            else
                mPlugin.ApprentissageControlMIDI(mPlugin.ParametreMidi());
            break;
        case kAffichageCourbes: ValidationCourbes(e, prog); break;
        case kZoomAvant:
        case kZoomArriere: {
            const int iTiers = CConversionsParametres::PositionTiers(CApplicationMoteur::Brut(prog, kParamZoom));
            e.SelectZoomOctave(kZoomsAffichage[iTiers], CApplicationMoteur::Brut(prog, kParamFenetreZoom));
            break;
        }
        default: break;
    }
}

void CCommandesViv3::Tri(CInterfaceEditeurViv3& e, int iIndex) {
    // The sort-menu entry the store step kept; a value that is no entry
    // (NaN, out of range) leaves the grouping field as it is and re-sorts.
    const float v = mPlugin.getParameter(iIndex);
    int iEntree = -1;
    if (!EntierTronque(v, iEntree)) iEntree = -1;
    mPlugin.TriNavigateur(iIndex, iEntree);
    e.MiseAjourComposantGraphique(iIndex, mPlugin.getParameter(iIndex));
}

void CCommandesViv3::PasSequence(CInterfaceEditeurViv3& e, int iIndex, ParamProgramme_3_0& prog) {
    const int k = iIndex == kPasDizainesRapide ? kPasRapide : 1;
    CAlgoViv3& m = mPlugin.mMoteur;
    int c = m.GetSeqCompteur(0);
    const int n = NbrPasStocke(prog);
    if (DroitOuShift(mPlugin))
        c = std::max(c - k, 0);
    else
        c = std::min(c + k, n - 1);
    m.SetSeqCompteur(c);
    e.MiseAJourTimeSlotSequencer(c);
    // Steps are shown counted from 1.
    CViv3::AfficheChiffres(e, c + 1, CViv3::kTagsChiffresPasCourant);
}

void CCommandesViv3::NbrPasSequence(int iIndex, ParamProgramme_3_0& prog, int iAppelDirect) {
    const int k = iIndex == kNbrPasDizainesRapide ? kPasRapide : 1;
    int n = NbrPasStocke(prog);
    if (DroitOuShift(mPlugin))
        n = std::max(n - k, kNbrPasMin);
    else
        n = std::min(n + k, kNbrPasMax);
    const float v = CConversionsParametres::NbrClockVersParam(static_cast<float>(n));
    if (float* f = Valeur(prog, kParamNbrPas)) valeurs::Ecrit(*f, v);
    // A complete nested call with this call's flag: the engine takes the
    // count and the panel redraws the digits and the display.
    mPlugin.DispatchParametre(kParamNbrPas, v, iAppelDirect);
}

void CCommandesViv3::SelectionCourbe(CInterfaceEditeurViv3& e, int iIndex) {
    const int k = iIndex - (kCourbePremiere - 1);
    iSelectionEdition.store(iSelectionEdition.load(std::memory_order_relaxed) == k ? 0 : k,
                            std::memory_order_relaxed);
    MontreSelectionCourbe(e);
}

void CCommandesViv3::MontreSelectionCourbe(CInterfaceEditeurViv3& e) const {
    const int k = iSelectionEdition.load(std::memory_order_relaxed);
    e.SelectEditSequencer(k - 1);
    for (int i = kCourbePremiere; i <= kCourbeDerniere; ++i)
        e.MiseAjourComposantGraphique(i, i - (kCourbePremiere - 1) == k ? 1.0f : 0.0f);
}

void CCommandesViv3::SelectionPin(CInterfaceEditeurViv3& e, float fValeur) {
    const int k = TypePinDeValeur(fValeur);
    iTypePin.store(k, std::memory_order_relaxed);
    e.SelectPinMatrix(k);
}

void CCommandesViv3::ValidationCourbes(CInterfaceEditeurViv3& e, ParamProgramme_3_0& prog) {
    const int iSelection = iSelectionEdition.load(std::memory_order_relaxed);
    if (iSelection <= 0) return;
    const int iCouche = (iSelection - 1) / 2;
    const int r = kRangeesParCouche * iCouche;
    // The display hands out the steps in use; the rows keep 128 steps.
    const int c = std::clamp(mPlugin.mMoteur.GetSeqCompteur(1), 0, kNbPasSequenceur);
    float(&lignes)[kNbLignesSequenceur][kNbPasSequenceur] = prog.mParametres.fSequenceur;
    float tDessin[3][kNbPasSequenceur];
    e.LectureCourbeSequencer(2 * iCouche, tDessin[0], c);
    e.LectureCourbeSequencer(2 * iCouche + 1, tDessin[1], c);
    e.LectureTriggSequencer(iCouche, tDessin[2], c);
    // The steps drawn (changed from what the display was given), as values
    // of the program: a program loaded since keeps its other steps.
    for (int k = 0; k < 3; ++k) EcritChangees(kNbMatrices + r + k, lignes[r + k], tDessin[k], c);
    MarquesSelonEffet();
    // The rows reach the engine through its owner.
    mPlugin.AppliqueMoteur(CViv3::kParamRangeesSeq);
}

// ==================================================================== matrices and sequence

void CCommandesViv3::SetMatriceFloat(int iId, float* pCellules, int iNombre) {
    const int iCellules = CellulesMatrice(iId);
    if (iCellules == 0 || pCellules == nullptr || iNombre < 0) return;
    const bool bMatrice = iId <= kMatricePremiere + 2;
    CInterfaceEditeurViv3* e = mPlugin.Editeur();
    ParamProgramme_3_0* pProg = nullptr;
    // An unmarked program before its first edit: what "*" compares with.
    std::unique_ptr<ParamProgramme_3_0> pAvant;
    // One edit for the engine's owner, the cells with every mark, though the
    // marks are compared between two turns of the face.
    std::atomic<unsigned>& iLot = mPlugin.mEcrivains.iFilLot;
    const bool bLot = iLot.load(std::memory_order_relaxed) == 0 && !mPlugin.PossedeMoteur();
    if (bLot) iLot.store(CAccesMoteur::IdFil(), std::memory_order_relaxed);
    struct stFinLot {
        CViv3& p;
        std::atomic<unsigned>& i;
        bool b;
        ~stFinLot() {
            if (!b) return;
            i.store(0, std::memory_order_relaxed);
            CTourFace fin(p);
        }
    } finLot{mPlugin, iLot, bLot};
    {
        // The cells are rewritten apart from the audio thread's reads; the
        // engine is re-wired by its owner, between two frames.
        CTourFace ecriture(mPlugin);
        ParamProgramme_3_0& prog = mPlugin.ProgrammeCourant();
        pProg = &prog;
        if (marques::Lit(prog.mParametres.iModifie) == 0) {
            pAvant.reset(new ParamProgramme_3_0);
            valeurs::LitMots(pAvant.get(), &prog, sizeof prog);
        }
        float* pMatrice = Matrice(prog, iId);
        // Never past the matrix: the reserved floats and the sequencer rows
        // follow it in the program. The panel's buffer may be the matrix
        // itself. The cells the caller changed from the matrix it last saw
        // are written (a program loaded since keeps its other cells); the
        // whole matrix when it saw none.
        EcritChangees(iId - kMatricePremiere, pMatrice, pCellules, std::min(iNombre, iCellules));
        MarquesSelonEffet();
        mPlugin.AppliqueMoteur(iId);
        // The marks are set whoever calls; the panel, when there is one, is
        // told. Set as an edit's, without the rule: RevoitMarques below
        // decides them by it.
        mPlugin.mTextesNavigateur.NoteEdition(prog);
        ParamProgramme_1_0_Old& p = prog.mParametres;
        mPlugin.Recrit(&p.iModifie, sizeof p.iModifie);
        mPlugin.PoseMarque(bMatrice ? p.iModifieMatrice : p.iModifieSequencer, 1);
    }
    // The values the program took, when not known yet (a restored program
    // whose preset's files were not read): its preset's files, else what it
    // held before this edit. Known ones stay: what the host or the panel
    // set since the load is an edit like this one.
    CBibliothequePresets& b = mPlugin.mBibliotheque;
    if (pAvant && b.ValeursPrises(*pProg) == 0 && !b.PrendValeursDuPreset(*pProg, *pAvant)) b.NoteValeursPrises(*pProg, *pAvant);
    // The marks and their shown copies are written in a face turn, where
    // the words they mark are; the panel, when there is one, is told once
    // the turn is left (it is called out to).
    const bool bDitModifie = RevoitMarques(*pProg, bMatrice);
    if (e == nullptr) return;
    if (bDitModifie) e->MiseAjourComposantGraphique(kTagMarqueModifie, 0.0f);
    e->MiseAjourComposantGraphique(bMatrice ? kTagMarqueMatrice : kTagMarqueSequencer, 0.0f);
    if (bMatrice) e->MiseAjourMenuPresetMatrice();
    else e->MiseAjourMenuPresetSequencer();
}

bool CCommandesViv3::RevoitMarques(ParamProgramme_3_0& prog, bool bMatrice) {
    // "*" says that the program differs from what it ticks: an edit undone
    // (a pin put back, a row drawn back) clears the marks again. The
    // comparison reads files and renders the program: on a copy of its
    // values taken in a face turn, then outside it. What it decides is
    // written in a later face turn, only on the program it compared: one
    // loaded since (a state the host set meanwhile) or edited since keeps
    // the marks it has.
    const std::unique_ptr<ParamProgramme_3_0> pCopie(new ParamProgramme_3_0);
    const std::unique_ptr<ParamProgramme_3_0> pMaintenant(new ParamProgramme_3_0);
    const int iProgramme = &prog == &mPlugin.pChunk->mProgrammeA ? 0 : 1;
    // "Loaded or stored since" by the one place (a Save between the two
    // turns leaves the marks it cleared).
    CPlace uPlace;
    {
        CTourFace lecture(mPlugin);
        valeurs::LitMots(pCopie.get(), &prog, sizeof prog);
        uPlace = mPlugin.mCanal.PlaceChargementStockageFace(iProgramme);
    }
    CBibliothequePetitsPresets& l = bMatrice ? mPlugin.mPresetsMatrice : mPlugin.mPresetsSequencer;
    const bool bPartieDuPreset = l.Ecart(*pCopie) == 0;
    const bool bProgrammeDuPreset = mPlugin.mBibliotheque.EcartProgramme(prog, *pCopie) == 0;
    CTourFace ecriture(mPlugin);
    ParamProgramme_1_0_Old& p = prog.mParametres;
    valeurs::LitMots(pMaintenant.get(), &prog, sizeof prog);
    // The same program: no load or store placed since, and every word but
    // the marks as compared (an edit since keeps the mark it set).
    ParamProgramme_1_0_Old& m = pMaintenant->mParametres;
    for (int ParamProgramme_1_0_Old::*c : {&ParamProgramme_1_0_Old::iModifie, &ParamProgramme_1_0_Old::iModifieAffiche,
                                           &ParamProgramme_1_0_Old::iModifieMatrice,
                                           &ParamProgramme_1_0_Old::iModifieMatriceAffiche,
                                           &ParamProgramme_1_0_Old::iModifieSequencer,
                                           &ParamProgramme_1_0_Old::iModifieSequencerAffiche})
        m.*c = pCopie->mParametres.*c;
    const bool bMeme = mPlugin.mCanal.PlaceChargementStockageFace(iProgramme) == uPlace &&
                       std::memcmp(pMaintenant.get(), pCopie.get(), sizeof prog) == 0;
    if (bMeme && bPartieDuPreset) {
        mPlugin.PoseMarque(bMatrice ? p.iModifieMatrice : p.iModifieSequencer, 0);
        l.OublieEcart(prog);
    }
    // "*" by the one rule (EcartProgramme: CEcartPreset's fingerprint).
    if (bMeme && bProgrammeDuPreset) mPlugin.PoseMarque(p.iModifie, 0);
    // The shown copies follow the marks.
    const int iModifie = marques::Lit(p.iModifie);
    const bool bDitModifie = mPlugin.EchangeMarque(p.iModifieAffiche, iModifie) != iModifie;
    mPlugin.PoseMarque(bMatrice ? p.iModifieMatriceAffiche : p.iModifieSequencerAffiche,
                       marques::Lit(bMatrice ? p.iModifieMatrice : p.iModifieSequencer));
    return bDitModifie;
}

void CCommandesViv3::GetMatriceFloat(int iId, float* pCellules, int iNombre) {
    const int iCellules = CellulesMatrice(iId);
    if (iCellules == 0 || pCellules == nullptr || iNombre < 0) return;
    CTourFace ecriture(mPlugin);
    ParamProgramme_3_0& prog = mPlugin.ProgrammeCourant();
    const int n = std::min(iNombre, iCellules);
    std::memmove(pCellules, Matrice(prog, iId), sizeof(float) * static_cast<std::size_t>(n));
    // What the caller sees now (a partial read leaves no view).
    static_assert(Cellules(0) <= kMaxCellules && Cellules(1) <= kMaxCellules && Cellules(2) <= kMaxCellules &&
                      Cellules(3) <= kMaxCellules && Cellules(4) <= kMaxCellules,
                  "a view holds any matrix");
    // Not when the engine's owner redraws (a host rendering on the panel's
    // thread): the view stays the face's, as for the sequencer's rows, and
    // a writer on another thread may be forgetting it under the face lock.
    if (mPlugin.PossedeMoteur() || mPlugin.HorsFace()) return;
    const int k = iId - kMatricePremiere;
    std::memmove(tVues[k], pCellules, sizeof(float) * static_cast<std::size_t>(n));
    tVus[k] = n;
}

void CCommandesViv3::NoteRangeeMontree(int iRangee, const float* pPas, int n) {
    // The engine's owner re-applying a program redraws too: what it sends
    // reaches the display later, and the view stays the face's (a step drawn
    // meanwhile then writes the steps the display still showed). Nor a
    // writer working on its copy of the face, outside the face lock.
    if (iRangee < 0 || iRangee >= kNbLignesSequenceur || pPas == nullptr || mPlugin.PossedeMoteur() ||
        mPlugin.HorsFace())
        return;
    static_assert(kNbPasSequenceur <= kMaxCellules, "a view holds a row");
    const int v = kNbMatrices + iRangee;
    tVus[v] = std::clamp(n, 0, kNbPasSequenceur);
    std::memmove(tVues[v], pPas, sizeof(float) * static_cast<std::size_t>(tVus[v]));
}

void CCommandesViv3::MarquesSelonEffet() {
    // Cells written on the face, sent by the face's turn (not the engine's
    // owner's own edit, nor a writer's copy).
    if (!mPlugin.PossedeMoteur() && !mPlugin.HorsFace()) mPlugin.mCanal.MarquesSelonEffet();
}

void CCommandesViv3::EcritChangees(int v, float* pDest, const float* pNouveau, int n) {
    // The caller's buffer may be the destination itself.
    float* pVue = tVues[v];
    for (int c = 0; c < n; ++c)
        if (c >= tVus[v] || std::memcmp(&pNouveau[c], &pVue[c], sizeof(float)) != 0) pDest[c] = pNouveau[c];
    std::memmove(pVue, pNouveau, sizeof(float) * static_cast<std::size_t>(n));
    tVus[v] = n;
}

void CCommandesViv3::EffaceAllSeq(int iMode) {
    // The program's rows cleared as the engine clears its own: every step of
    // every layer, or the current step of the current layer (values to the
    // middle, flag off). The engine's erase runs on its owner, which then
    // follows the engine's rows into the program it plays (CMiroirRangees).
    CTourFace ecriture(mPlugin);
    ParamProgramme_3_0& prog = mPlugin.ProgrammeCourant();
    float(&lignes)[kNbLignesSequenceur][kNbPasSequenceur] = prog.mParametres.fSequenceur;
    constexpr float kValeurNeutre = 0.5f;
    if (iMode != 0) {
        const int p = mPlugin.mMoteur.GetSeqCompteur(0);
        const int c = CConversionsParametres::PositionTiers(mPlugin.LectureParametre(CViv3::kParamCoucheSeq));
        if (p >= 0 && p < kNbPasSequenceur) {
            lignes[kRangeesParCouche * c][p] = kValeurNeutre;
            lignes[kRangeesParCouche * c + 1][p] = kValeurNeutre;
            lignes[kRangeesParCouche * c + 2][p] = 0.0f;
        }
    } else {
        for (int r = 0; r < kNbLignesSequenceur; ++r)
            std::fill_n(lignes[r], kNbPasSequenceur, r % kRangeesParCouche == 2 ? 0.0f : kValeurNeutre);
    }
    mPlugin.EffacementSequenceurMoteur(iMode);
    if (CInterfaceEditeurViv3* e = mPlugin.Editeur()) mPlugin.RedessinSequenceur(*e, prog);
}
