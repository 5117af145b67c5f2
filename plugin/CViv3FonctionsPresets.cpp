#include "plugin/CViv3.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "presets/CControleNoms.h"
#include "presets/CEcritureSure.h"
#include "presets/CEchangeBanque.h"
#include "presets/GroupesPresets.h"
#include "presets/CVerrouDossier.h"

// CViv3: the editor-facing forwarders of the preset libraries (programs,
// matrices, sequences), the bank and preset files and the factory folder.
// A forwarder that may change the current program holds the stored-state
// gate, taken before the library's lock.

namespace {

// Longest path the panel may hand in for a bank file; a longer text (or one
// without its end within this) is refused.
constexpr std::size_t kLongueurCheminMax = 4096;

// A path handed in by the panel as a string; empty when null or unbounded.
std::string CheminBorne(const char* s) {
    if (s == nullptr) return std::string();
    const std::size_t n = strnlen(s, kLongueurCheminMax + 1);
    return n > kLongueurCheminMax ? std::string() : std::string(s, n);
}

// The kinds of writer failures, as the panel reads them.
constexpr int kProgrammes = CViv3Fonctions::kEchecProgrammes;
constexpr int kMatrices = CViv3Fonctions::kEchecMatrices;
constexpr int kSequences = CViv3Fonctions::kEchecSequences;

// True when a writer judged by its file work alone met a failure.
bool EchecNote() { return !CEcritureSure::PremierEchec().sChemin.empty(); }

// The name of a file or folder without the folders above it.
std::string NomSansDossier(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    const std::size_t i = s.rfind('/');
    return i == std::string::npos || s.size() == 1 ? s : s.substr(i + 1);
}

// The system's reason for an error number, as one sentence.
std::string Raison(int iErreur) {
    char sTampon[128];
    // The GNU form: the text may be a static one rather than the buffer.
    return ::strerror_r(iErreur, sTampon, sizeof sTampon);
}

// How a writer's answer tells its failure: any answer but 0; a file failure
// alone; an answer but 0 with a file failure (an answer 1 without file work
// is a place with nothing to write).
bool Refuse(int r) { return r != 0; }
bool EchecFichier(int) { return EchecNote(); }
bool RefusEtEchec(int r) { return r != 0 && EchecNote(); }
// An exchange: nothing done (0) or a part left out (-1), with a file failure.
bool IncompletEtEchec(int r) { return r <= 0 && EchecNote(); }

// "<sPourquoi>: <sQuoi> failed (<name of sOu>)": the reason first, the
// file or folder named without the folders above it (nothing for an empty
// sOu); sIssue in place of "failed" for a writer that is not over.
std::string TexteEchec(const std::string& sPourquoi, const char* sQuoi, const std::string& sOu,
                       const char* sIssue = "failed") {
    // The reason first and whole: the panel shows the message from its
    // start; the file's own name after it, its folders left out.
    std::string s = sPourquoi + ": " + (sQuoi != nullptr ? sQuoi : "Write") + " " + sIssue;
    const std::string sNom = NomSansDossier(sOu);
    if (!sNom.empty()) s += " (" + sNom + ")";
    return s;
}

}  // namespace

// A writer the panel starts: its file failures noted from its start, its
// work out of the face (a copy of it, the face lock free), then its failure
// (bEchec on its answer) reported as the kind iGenre and the picture of the
// libraries built again.
template <class F>
int CViv3::EcritureSignalee(int iGenre, const char* sQuoi, F fEcrit, bool (*bEchec)(int)) {
    // A MIDI program change not yet followed: the library knows what plays
    // before it writes.
    SuitProgrammeApplique();
    // The file failures noted from here on are this writer's own.
    CEcritureSure::OublieEchec();
    int r = 0;
    {
        // The user folder's lock across processes first, before anything
        // of this instance: while another process holds it, this writer
        // waits a moment holding nothing that a host call or the timer
        // needs, then gives up, said on the message line (on the panel's
        // thread it only tries, and the panel starts it again).
        const std::unique_ptr<CVerrouDossier> dossier = DossierPourEcrire(iGenre, sQuoi);
        if (!dossier) return 1;
        // The disk work with the face lock free.
        r = CEcrivainHorsFace::Ecrit(*this, fEcrit);
    }
    FinEcriture(bEchec(r), iGenre, sQuoi);
    return r;
}

std::unique_ptr<CVerrouDossier> CViv3::DossierPourEcrire(int iGenre, const char* sQuoi) {
    // The writers' own wait, or (the panel's thread, which never waits for
    // another process) one try.
    const int iMode = ModeDossier();
    const std::string& sDossier = mBibliotheque.DossierUtilisateur();
    std::unique_ptr<CVerrouDossier> v =
        iMode == kDossierAttendu ? CVerrouDossier::PrendAuPlus(sDossier, iAttenteDossier)
                                 : std::make_unique<CVerrouDossier>(sDossier, true);
    if (!v->Occupe()) return v;
    const std::string sTenu = "The preset folder is held by another program or instance";
    if (iMode == kDossierEssaye)
        // Nothing said on the message line: the panel shows that the writer
        // waits, and starts it again.
        NoteEnAttente(iGenre, TexteEchec(sTenu, sQuoi, mBibliotheque.Dossiers().Utilisateur(), "waits"));
    else
        RapporteMessage(iGenre, TexteEchec(sTenu + "; nothing was written", sQuoi, mBibliotheque.Dossiers().Utilisateur()));
    return nullptr;
}

void CViv3::FinEcriture(bool bEchec, int iGenre, const char* sQuoi) {
    RapporteEcriture(bEchec, iGenre, sQuoi);
    RafraichitApresEcriture();
}

void CViv3::RafraichitApresEcriture() {
    if (CTenuesFil::Nombre() != 0) return;
    if (mSuiviMidi.bInstantaneDu.exchange(false, std::memory_order_acq_rel)) RafraichitInstantane();
}

void CViv3::RapporteEcriture(bool bEchec, int iGenre, const char* sQuoi) {
    // The preset writers change what program changes load (the settings'
    // default table reaches the picture at the timer's next poll), and the
    // program preset writers the browser's groups: program changes pick in
    // the group the browser shows now (a New or Save into a group of its
    // own, the groups numbered anew around presets added or renamed).
    if (iGenre != kEchecReglages) mSuiviMidi.bInstantaneDu.store(true, std::memory_order_release);
    if (iGenre == kProgrammes)
        mSuiviMidi.mChangementMidi.SuitGroupe(mBibliotheque.RetourneGroupeCourant(kNiveauBas),
                                   mBibliotheque.RetourneGroupeCourant(kNiveauHaut));
    if (!bEchec) {
        // A Save that stored the program as a new preset: what it did and
        // why is said (its number, its name), never added to the name.
        if (iGenre == kProgrammes)
            if (const std::string s = mBibliotheque.PrendNoteStockage(); !s.empty()) RapporteMessage(kProgrammes, s);
        return;
    }
    const CEcritureSure::stEchec& e = CEcritureSure::PremierEchec();
    if (e.sChemin.empty()) {
        RapporteMessage(iGenre, TexteEchec("Nothing was written", sQuoi, mBibliotheque.Dossiers().Utilisateur()));
        return;
    }
    // The writer's own reason (a target that is no regular file), else the system's.
    std::string sPourquoi = e.sRaison != nullptr ? std::string(e.sRaison) : Raison(e.iErreur);
    if (!sPourquoi.empty() && sPourquoi[0] >= 'a' && sPourquoi[0] <= 'z') sPourquoi[0] = static_cast<char>(sPourquoi[0] - 'a' + 'A');
    RapporteMessage(iGenre, TexteEchec(sPourquoi, sQuoi, e.sChemin));
}

void CViv3::RapporteMessage(int iGenre, const std::string& sTexte) { mLigneMessage.Ecrit(iGenre, sTexte); }

int CViv3::RetourneEchec(char* sTexte, int iTaille) { return mLigneMessage.Lit(sTexte, iTaille); }

int CViv3::RetourneUsineCourant() {
    // Under a reading turn: a state or preset being loaded resets the
    // program's information before it writes the loaded one, and the panel
    // sees neither that reset nor half of the load.
    CTourFace lecture(*this);
    return mBibliotheque.RetourneUsineCourant();
}

// The program's matrix and sequencer preset numbers as the panel's idle
// shows them: under a reading turn too.
int CViv3::RetourneUsineMatriceCourant() {
    CTourFace lecture(*this);
    return mPresetsMatrice.RetourneUsineCourant();
}

int CViv3::RetournePresetMatriceCourant() {
    CTourFace lecture(*this);
    return mPresetsMatrice.RetournePresetCourant();
}

int CViv3::RetourneUsineSequencerCourant() {
    CTourFace lecture(*this);
    return mPresetsSequencer.RetourneUsineCourant();
}

int CViv3::RetournePresetSequencerCourant() {
    CTourFace lecture(*this);
    return mPresetsSequencer.RetournePresetCourant();
}

int CViv3::RetourneNombreSousGroupe(int iNiveau, int t) {
    return mBibliotheque.RetourneNombreSousGroupe(iNiveau, t);
}

int CViv3::RetourneNombrePreset(int iNiveau, int s, int t) {
    return mBibliotheque.RetourneNombrePreset(iNiveau, s, t);
}

void CViv3::NouveauPreset(int iReinit) {
    EcritureSignalee(kProgrammes, "New preset", [&] { return mBibliotheque.NouveauPreset(iReinit); }, Refuse);
}

void CViv3::NouveauPresetGardeNom() {
    EcritureSignalee(kProgrammes, "Save as new", [this] {
        // The name at the browser place, fetched under the same hold of the
        // library as the store (the files are named by the number only).
        CBibliothequePresets::tGarde verrou(mBibliotheque.Verrou());
        int s = 0, t = 0, p = 0;
        mBibliotheque.PlaceCourante(s, t, p);
        char sBas[64] = {}, sHaut[64] = {}, sNom[64] = {};
        mBibliotheque.RetourneNomPreset(sBas, sHaut, sNom, s, t, p);
        sNom[sizeof sNom - 1] = '\0';
        const int r = mBibliotheque.NouveauPreset(0);
        mBibliotheque.ChangeNomPreset(sNom);
        return r;
    }, Refuse);
}

int CViv3::EffacePreset(int s, int t, int p) {
    // An answer 1 without file work is a place with no user preset. A stale
    // Delete (another writer deleted, replaced or changed the preset since
    // the browser listed it) deletes nothing and says so.
    const int r =
        EcritureSignalee(kProgrammes, "Delete", [&] { return mBibliotheque.EffacePreset(s, t, p); }, RefusEtEchec);
    if (r == CBibliothequePresets::kEffacePerime)
        RapporteMessage(kProgrammes, TexteEchec("Changed elsewhere since the browser listed it (it shows it now)",
                                                "Delete", std::string()));
    return r;
}

namespace {

// Why a group delete deletes nothing (CBibliothequePresets::RefusEffaceBanque's
// answer), as the musician reads it; empty for a group it may delete.
std::string TexteRefusEfface(bool bHaut, int iRefus) {
    const std::string sQuoi = bHaut ? "Bank not deleted: " : "Group not deleted: ";
    if (iRefus == CBibliothequePresets::kSansPresetUtilisateur)
        return sQuoi + "it holds no user preset (factory presets cannot be deleted)";
    if (iRefus == CBibliothequePresets::kGroupeAbsent)
        return sQuoi + (bHaut ? "no bank" : "no group") + " of the browser holds the program";
    return std::string();
}

}  // namespace

int CViv3::EffaceBanque(int iNiveau, int iGroupe) {
    const bool bHaut = iNiveau == kNiveauHaut;
    const int r = EcritureSignalee(kProgrammes, bHaut ? "Bank delete" : "Group delete",
                                   [&] { return mBibliotheque.EffaceBanque(iNiveau, iGroupe); }, EchecFichier);
    // Nothing to delete: the musician is told why (the program plays on).
    const std::string sRefus = r < 0 ? TexteRefusEfface(bHaut, r) : std::string();
    if (!sRefus.empty()) RapporteMessage(kProgrammes, sRefus);
    return r;
}

int CViv3::RefusEffaceBanque(int iNiveau, int iGroupe, char* sTexte, int iTaille) {
    const int r = mBibliotheque.RefusEffaceBanque(iNiveau, iGroupe);
    if (sTexte != nullptr && iTaille > 0)
        std::snprintf(sTexte, static_cast<std::size_t>(iTaille), "%s", TexteRefusEfface(iNiveau == kNiveauHaut, r).c_str());
    return r;
}

void CViv3::ChangementUsine() {
    CTourFace e(*this);
    mBibliotheque.ChangementUsine();
}

int CViv3::ChangeAllNomGroupe(int iNiveau, char* sNom, int iGroupe) {
    const bool bHaut = iNiveau == kNiveauHaut;
    const char* sQuoi = bHaut ? "Bank rename" : "Group rename";
    int iIgnores = 0, iAilleurs = 0, iPourquoi = CBibliothequePresets::kRenommageFait;
    const int r = EcritureSignalee(kProgrammes, sQuoi, [&] {
        const int n = mBibliotheque.ChangeAllNomGroupe(iNiveau, sNom, iGroupe);
        iIgnores = mBibliotheque.IgnoresRenommage();
        iAilleurs = mBibliotheque.RenommesStockesAilleurs();
        iPourquoi = mBibliotheque.PourquoiRienRenomme();
        return n;
    }, EchecFichier);
    if (EchecNote()) return r;
    // n presets another writer changed since the browser listed them: the
    // musician is told how many, and what the rename did with them.
    auto dit = [&](int n, const char* sQuoiAilleurs, const char* sFaitUn, const char* sFaitPlusieurs) {
        const bool bUn = n == 1;
        RapporteMessage(kProgrammes, std::to_string(n) + (bUn ? " preset was " : " presets were ") + sQuoiAilleurs +
                                         " elsewhere since the browser listed " + (bUn ? "it: " : "them: ") + sQuoi +
                                         (bUn ? sFaitUn : sFaitPlusieurs));
    };
    // Those another writer changed keep their texts.
    if (iIgnores > 0) {
        dit(iIgnores, "changed", " left it as it is", " left them as they are");
        return r;
    }
    // Those only stored again, still in the group, went with it.
    if (iAilleurs > 0) {
        dit(iAilleurs, "stored", " renamed it too", " renamed them too");
        return r;
    }
    if (r != 0) return r;
    // Nothing renamed and no file failed: the musician is told the reason
    // the library gave, never another. The texts by reason, in the order of the library's reasons from
    // kRenommageSansChamp on; a refused text names what the name rule refused.
    static constexpr const char* kPourquoi[] = {
        "the browser groups nothing at this level",
        "the user folder cannot be used",
        "it holds no user preset (factory presets keep their names)",
        "no user preset holds the program's value (factory presets keep their names)",
    };
    static_assert(std::size(kPourquoi) ==
                  CBibliothequePresets::kRenommageSansPorteur - CBibliothequePresets::kRenommageSansChamp + 1);
    std::string sPourquoi;
    if (iPourquoi == CBibliothequePresets::kRenommageTexteRefuse)
        sPourquoi = CControleNoms::RefusTexte(sNom, "name", true);
    else if (iPourquoi >= CBibliothequePresets::kRenommageSansChamp &&
             iPourquoi <= CBibliothequePresets::kRenommageSansPorteur)
        sPourquoi = kPourquoi[iPourquoi - CBibliothequePresets::kRenommageSansChamp];
    else
        return r;
    RapporteMessage(kProgrammes, std::string(bHaut ? "Bank not renamed: " : "Group not renamed: ") + sPourquoi);
    return r;
}

char* CViv3::RenommeProgramme(int iTexte, const char* s) {
    char* sTexte = nullptr;
    {
        CTourFace e(*this);
        sTexte = mBibliotheque.RenommeProgramme(static_cast<CBibliothequePresets::eTexteCourant>(iTexte), s);
        // The text's typed mark is set by the engine's owner from the
        // edit's request, in one order with a program it loads (which
        // clears the marks): the face's word is not sent, so that neither
        // the marks of before such a load come back nor the new one is lost.
        if (CControleNoms::TexteStockable(s) && EstConstruit() && !PossedeMoteur() && !HorsFace()) {
            mCanal.RejoueParDemande(*pChunk, &ProgrammeCourantBloc().mParametres.zMatrices.m2.iTextesTapes,
                                    sizeof(int));
            mCanal.Demande(static_cast<int>(eDemande::TexteTape), iTexte);
        }
    }
    // Once the gate is left: the preset face shows the program's name, and
    // the host reads it again. A text (name or group) is the preset's as its
    // values are: the face's "*" compared at once (on the panel's thread, as
    // at its idle).
    if (Editeur() != nullptr)
        mTextesNavigateur.RevoitFace([this](const std::function<void()>& f) { TourFace(f); }, ProgrammeCourantBloc());
    MiseAjourComposantGraphique(kTagMarqueModifie, 0.0f);
    if (iTexte == CBibliothequePresets::kTexteNom) updateDisplay();
    return sTexte;
}

char* CViv3::ChangeNomPreset(char* s) { return RenommeProgramme(CBibliothequePresets::kTexteNom, s); }

namespace {

// A preset chosen whose files are gone: said on the message line, and the
// folder read again for it (the face lock free), so that the browser no
// longer offers it.
void SuitPresetDisparu(CViv3& v) {
    const std::string s = v.Bibliotheque().PrendNoteLecture();
    if (s.empty()) return;
    v.RapporteMessage(kProgrammes, s);
    CEcrivainHorsFace::Ecrit(v, [&v] { v.Bibliotheque().RescanChangements(); });
    v.RafraichitInstantane();
}

}  // namespace

void CViv3::ChangePreset(int p) {
    {
        CTourFace e(*this);
        mBibliotheque.ChangePreset(p);
    }
    SuitPresetDisparu(*this);
}

void CViv3::ChangeGroupePreset(int s, int t, int p) {
    {
        CTourFace e(*this);
        mBibliotheque.ChangeGroupePreset(s, t, p);
    }
    SuitPresetDisparu(*this);
    // The group chosen (as the library held it to the tree) is the one MIDI
    // program changes pick from.
    int iBas = 0, iHaut = 0;
    mBibliotheque.GroupeProgramme(iBas, iHaut);
    mSuiviMidi.mChangementMidi.SuitGroupe(iBas, iHaut);
}

void CViv3::InitImageDisqueRecherchePreset() {
    // The editor's opening: the library looked at again at the cost of what
    // changed (the look at every file left to the timer's next poll), the
    // folders read with the face lock free.
    CEcrivainHorsFace::Ecrit(*this, [this] { mBibliotheque.RegardeBibliotheque(); });
}

char* CViv3::ChangeNomBanque(char* s) { return RenommeProgramme(CBibliothequePresets::kTexteBanque, s); }

char* CViv3::ChangeNomAuteur(char* s) { return RenommeProgramme(CBibliothequePresets::kTexteAuteur, s); }

char* CViv3::ChangeNomProjet(char* s) { return RenommeProgramme(CBibliothequePresets::kTexteProjet, s); }

char* CViv3::ChangeNomGenre(char* s) { return RenommeProgramme(CBibliothequePresets::kTexteGenre, s); }

char* CViv3::ChangeNomType(char* s) { return RenommeProgramme(CBibliothequePresets::kTexteType, s); }

char* CViv3::ChangeNomFeeling(char* s) { return RenommeProgramme(CBibliothequePresets::kTexteFeeling, s); }

int CViv3::ChangeNomPresetMatrice(char* sNom) {
    return EcritureSignalee(kMatrices, "Matrix preset rename", [&] { return mPresetsMatrice.ChangeNomPreset(sNom); }, Refuse);
}

int CViv3::NouveauPresetMatrice(int iReinit) {
    return EcritureSignalee(kMatrices, "Matrix preset new", [&] { return mPresetsMatrice.NouveauPreset(iReinit); }, Refuse);
}

int CViv3::EcriturePresetMatrice(int iReinit, int iNouveau) {
    return EcritureSignalee(kMatrices, "Matrix preset store", [&] { return mPresetsMatrice.EcriturePreset(iReinit, iNouveau); }, Refuse);
}

void CViv3::ChangePresetMatrice(int m) {
    CTourFace e(*this);
    mPresetsMatrice.ChangePreset(m);
}

int CViv3::EffacePresetMatrice(int m) {
    return EcritureSignalee(kMatrices, "Matrix preset delete", [&] { return mPresetsMatrice.EffacePreset(m); }, Refuse);
}

char* CViv3::RetourneNomPresetSequencer(char* sNom, int m) {
    return mPresetsSequencer.RetourneNomPreset(sNom, m);
}

int CViv3::ChangeNomPresetSequencer(char* sNom) {
    return EcritureSignalee(kSequences, "Sequencer preset rename", [&] { return mPresetsSequencer.ChangeNomPreset(sNom); }, Refuse);
}

int CViv3::NouveauPresetSequencer(int iReinit) {
    return EcritureSignalee(kSequences, "Sequencer preset new", [&] { return mPresetsSequencer.NouveauPreset(iReinit); }, Refuse);
}

int CViv3::EcriturePresetSequencer(int iReinit, int iNouveau) {
    return EcritureSignalee(kSequences, "Sequencer preset store", [&] { return mPresetsSequencer.EcriturePreset(iReinit, iNouveau); }, Refuse);
}

void CViv3::ChangePresetSequencer(int m) {
    CTourFace e(*this);
    mPresetsSequencer.ChangePreset(m);
}

int CViv3::EffacePresetSequencer(int m) {
    return EcritureSignalee(kSequences, "Sequencer preset delete", [&] { return mPresetsSequencer.EffacePreset(m); }, Refuse);
}

void CViv3::RandomPresetSequencer() {
    CTourFace e(*this);
    mPresetsSequencer.RandomPresetSequencer();
}

void CViv3::RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p) {
    // A null buffer is written into a scratch buffer instead.
    char tBas[64], tHaut[64], tNom[64];
    mBibliotheque.RetourneNomPreset(sBas != nullptr ? sBas : tBas, sHaut != nullptr ? sHaut : tHaut,
                                    sNom != nullptr ? sNom : tNom, s, t, p);
}

void CViv3::RetourneNomGroupe(char* sBas, char* sHaut, int s, int t) {
    char tBas[64], tHaut[64];
    mBibliotheque.RetourneNomGroupe(sBas != nullptr ? sBas : tBas, sHaut != nullptr ? sHaut : tHaut, s, t);
}

std::shared_ptr<const std::vector<std::string>> CViv3::ListeNomsChamp(int iChamp) {
    return mBibliotheque.ListeNomsChamp(iChamp);
}

void CViv3::RetourneNomListeChamp(int iChamp, char* sTexte, int iIndex) {
    if (sTexte != nullptr) mBibliotheque.RetourneNomListeChamp(iChamp, sTexte, iIndex);
}

int CViv3::ImportBanque(char* sChemin) {
    const std::string s = CheminBorne(sChemin);
    if (s.empty()) return 0;
    int iTotal = 0, iPublies = 0;
    std::string sChangements;
    const int r = EcritureSignalee(kProgrammes, "Bank import", [&] {
        iPublies = CEchangeBanque::ImportBanque(mBibliotheque, s, &iTotal, &sChangements);
        // A preset of the file left out (a full disk midway) fails the import
        // as a whole for the editor, which shows it; the others stay imported.
        return iPublies < iTotal ? -1 : iPublies;
    }, IncompletEtEchec);
    // A failure with no file work of ours behind it says why all the same,
    // in the presets tool's words: what the file is instead of a bank,
    // a bank with no whole preset, or one with damaged presets.
    if (r <= 0 && !EchecNote()) {
        std::string sPourquoi = CEchangeBanque::RefusBanque(s);
        if (sPourquoi.empty())
            sPourquoi = iTotal <= 0 ? std::string(CEchangeBanque::kSansPreset)
                                    : std::to_string(iTotal - iPublies) + " of its " + std::to_string(iTotal) +
                                          " presets damaged, left out";
        if (sPourquoi[0] >= 'a' && sPourquoi[0] <= 'z') sPourquoi[0] = static_cast<char>(sPourquoi[0] - 'a' + 'A');
        RapporteMessage(kProgrammes, TexteEchec(sPourquoi, "Bank import", s) +
                                         (sChangements.empty() ? std::string() : "; " + sChangements));
    } else if (r > 0 && !sChangements.empty()) {
        // Imported whole, with texts the file's records could not carry as
        // written: the musician is told which, and why.
        RapporteMessage(kProgrammes, "Bank import (" + NomSansDossier(s) + "): " + sChangements);
    }
    return r;
}

void CViv3::RapporteEchange(int r, const char* sQuoi, const std::string& sFichier) {
    // Refusals that left the chosen file as it was without a file failure
    // of ours (the file's own are reported by the writer).
    if (r > 0 || EchecNote()) return;
    const char* sPourquoi = r == 0 ? "Nothing to export (no readable preset there)"
                            : r == CEchangeBanque::kBanqueRefusee
                                ? "The bank's name cannot be kept in a file"
                                : "A preset's files could not be read, it was left out";
    RapporteMessage(kProgrammes, TexteEchec(sPourquoi, sQuoi, sFichier));
}

int CViv3::ExportBanque(char* sChemin, char* sBanque) {
    const std::string s = CheminBorne(sChemin);
    if (s.empty()) return -1;
    const int r = EcritureSignalee(kProgrammes, "Bank export", [&] {
        int iTotal = 0;
        const int iEcrits = CEchangeBanque::ExportBanque(mBibliotheque, s, sBanque, &iTotal);
        // A preset of the bank left out (its files unreadable) fails the
        // export for the editor, which shows it.
        return iEcrits < iTotal ? -1 : iEcrits;
    }, IncompletEtEchec);
    RapporteEchange(r, "Bank export", s);
    return r;
}

int CViv3::ExportPreset(char* sChemin, char* sBanque) {
    const std::string s = CheminBorne(sChemin);
    if (s.empty()) return -1;
    const int r = EcritureSignalee(kProgrammes, "Preset export",
                                   [&] { return CEchangeBanque::ExportPreset(mBibliotheque, s, sBanque); },
                                   IncompletEtEchec);
    RapporteEchange(r, "Preset export", s);
    return r;
}

const char* CViv3::GetPtInstall() {
    sPtInstall = mBibliotheque.GetPtInstall();
    return sPtInstall.c_str();
}
