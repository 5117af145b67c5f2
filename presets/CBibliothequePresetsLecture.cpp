#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include <cstdio>

#include "presets/CBibliothequePresets.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/OutilsBibliotheque.h"

// CBibliothequePresets: a preset's files read, into the current program (a
// load) or into a program the caller holds (a picture's preset, or what a
// store is about to publish), and the file names of a preset.

using namespace bibliotheque;

std::string CBibliothequePresets::CheminPreset(int iNumero, const char* sExtension) {
    Garde v(mVerrou);
    return CFichierInformation::NomFichier(Dossier(iNumero), iNumero, sExtension);
}

int CBibliothequePresets::LitInformation(int iNumero, InfoPreset& info, bool& bEmbarque, int& iRevision,
                                         std::uint64_t* pEmpreinte) {
    iRevision = 0;
    std::uint64_t iEmpreinte = 0;
    int iInfo = 1;
    if (const CCataloguePresets::stLecture* l = mCatalogue.LectureIntacte(Dossier(iNumero), iNumero)) {
        info = l->mInfo;
        iRevision = l->iRevision;
        iEmpreinte = l->iEmpreinteInfo;
        iInfo = 0;
    } else {
        // A file found damaged stays where it is: it may be in the middle of
        // a copy or an edit, and the polls judge it once it settles.
        iInfo = CFichierInformation::LectureInformationPreset(iNumero, &info, Dossier(iNumero), &iRevision, &iEmpreinte,
                                                              nullptr, false);
        if (iInfo == CFichierInformation::kAbimeLaisse) iInfo = 2;
    }
    bEmbarque = iInfo == 1 && iNumero == 0 && mDossiers.UsineNonEcrite() && InfoEmbarquee(&info);
    if (bEmbarque) {
        iRevision = 0;
        iEmpreinte = 0;
    }
    if (pEmpreinte != nullptr) *pEmpreinte = iEmpreinte;
    // The folder decides the kind: a file in the user folder flagged
    // factory by hand is a user preset.
    info.iUsine = iNumero < CCataloguePresets::kPremierUtilisateur ? 1 : 0;
    return bEmbarque ? 0 : iInfo;
}

std::FILE* CBibliothequePresets::OuvreValeurs(int iNumero, bool bEmbarque, stIdentiteFichier* pIdentite, bool bRetient) {
    if (pIdentite != nullptr) *pIdentite = stIdentiteFichier();
    if (bEmbarque) return OuvreEmbarque("preset0000.prt");
    const std::string sChemin = CheminPreset(iNumero, ".prt");
    const stIdentiteFichier i = stIdentiteFichier::DuChemin(sChemin);
    if (mDernieresValeurs.iNumero != iNumero || !i.Present() || i != mDernieresValeurs.mIdentite) {
        std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin);
        if (f == nullptr) return nullptr;
        stValeursLues l;
        l.iNumero = iNumero;
        struct stat st {};
        l.mIdentite = ::fstat(::fileno(f), &st) == 0 ? stIdentiteFichier::De(st) : stIdentiteFichier();
        if (!bRetient) {
            if (pIdentite != nullptr) *pIdentite = l.mIdentite;
            return f;
        }
        char t[4096];
        std::size_t n;
        while ((n = std::fread(t, 1, sizeof t, f)) > 0) l.sOctets.append(t, n);
        std::fclose(f);
        mDernieresValeurs = std::move(l);
    }
    if (pIdentite != nullptr) *pIdentite = mDernieresValeurs.mIdentite;
    return CSyntaxeRecords::OuvreMemoire(mDernieresValeurs.sOctets);
}

int CBibliothequePresets::LectureImagePreset(int iNumero, ParamProgramme_3_0& programme, COriginePreset& origine) {
    Garde v(mVerrou);
    InfoPreset info;
    bool bEmbarque = false;
    int iRevision = 0;
    std::uint64_t iEmpreinteInfo = 0;
    if (LitInformation(iNumero, info, bEmbarque, iRevision, &iEmpreinteInfo) != 0) return 1;
    // A picture's read leaves the value file a load kept (the program's own).
    stIdentiteFichier identite;
    std::FILE* f = OuvreValeurs(iNumero, bEmbarque, &identite, false);
    if (f == nullptr) return 1;
    Image(iNumero, info, iRevision, iEmpreinteInfo, bEmbarque, f, identite, programme, origine);
    std::fclose(f);
    return 0;
}

int CBibliothequePresets::ImageAnnoncee(int iNumero, const std::string& sInfo, const std::string& sValeurs,
                                        ParamProgramme_3_0& programme, COriginePreset& origine) {
    Garde v(mVerrou);
    std::FILE* f = CSyntaxeRecords::OuvreMemoire(sValeurs);
    if (f == nullptr) return 1;
    // No identity yet: the folder's stamp of the files once published is
    // another, so the next picture reads them again.
    const int r = ImageInformationTexte(iNumero, sInfo, f, stIdentiteFichier(), programme, origine);
    std::fclose(f);
    return r;
}

int CBibliothequePresets::ImageRenommee(int iNumero, const std::string& sInfo, ParamProgramme_3_0& programme,
                                        COriginePreset& origine) {
    Garde v(mVerrou);
    // The value file as the folder holds it (a rename leaves it), with its
    // identity: the stamp is the one the folder will give the preset.
    stIdentiteFichier identite;
    std::FILE* f = OuvreValeurs(iNumero, false, &identite, false);
    if (f == nullptr) return 1;
    const int r = ImageInformationTexte(iNumero, sInfo, f, identite, programme, origine);
    std::fclose(f);
    return r;
}

int CBibliothequePresets::ImageInformationTexte(int iNumero, const std::string& sInfo, std::FILE* fValeurs,
                                                const stIdentiteFichier& identite, ParamProgramme_3_0& programme,
                                                COriginePreset& origine) {
    std::FILE* fInfo = CSyntaxeRecords::OuvreMemoire(sInfo);
    if (fInfo == nullptr) return 1;
    // Read as LitInformation reads the published file: its bytes'
    // fingerprint, then its records.
    const std::uint64_t iEmpreinteInfo = COriginePreset::EmpreinteFlux(fInfo);
    std::rewind(fInfo);
    InfoPreset info;
    int iRevision = 0;
    const int r = CFichierInformation::LectureInformationFlux(fInfo, iNumero, &info, nullptr, &iRevision);
    std::fclose(fInfo);
    if (r != 0) return 1;
    info.iUsine = iNumero < CCataloguePresets::kPremierUtilisateur ? 1 : 0;
    Image(iNumero, info, iRevision, iEmpreinteInfo, false, fValeurs, identite, programme, origine);
    return 0;
}

void CBibliothequePresets::Image(int iNumero, const InfoPreset& info, int iRevision, std::uint64_t iEmpreinteInfo,
                                 bool bEmbarque, std::FILE* f, const stIdentiteFichier& identite,
                                 ParamProgramme_3_0& programme, COriginePreset& origine) {
    programme.mInfo = info;
    programme.mParametres.iRevision = iRevision;
    CFichierValeurs::LitEnregistrements(f, &programme, 1);
    // The files as read here are what a program applied from this picture
    // was loaded from: a later store of them is found out by Save.
    if (bEmbarque) origine.Oublie();
    else origine.Note(iNumero, iNumero, info, iRevision, iEmpreinteInfo, f, identite);
    EffaceMarques(programme);
    // A program loaded from it has typed nothing yet.
    NoteTextesTapes(programme, 0);
    if (fMarqueEcartsAnnexes) fMarqueEcartsAnnexes(programme);
    origine.NoteValeursPrises(EmpreinteValeurs(programme));
}

int CBibliothequePresets::LecturePreset(int iNumero) {
    Garde v(mVerrou);
    mServices.SetChargementProgramme(1);
    InfoPreset info;
    bool bEmbarque = false;
    int iRevision = 0;
    std::uint64_t iEmpreinteInfo = 0;
    const int iInfo = LitInformation(iNumero, info, bEmbarque, iRevision, &iEmpreinteInfo);
    // The value file is opened before anything changes: a preset whose
    // values cannot be read is not taken as that preset (the program keeps
    // its sound, its name and what it was loaded from, so a store never
    // writes that sound under the unreadable preset's number), and the
    // browser goes back to the program's own place.
    stIdentiteFichier identite;
    std::FILE* f = iInfo != 0 ? nullptr : OuvreValeurs(iNumero, bEmbarque, &identite);
    if (f == nullptr) {
        if (iInfo == 0) MarqueEntree(iNumero, kSuffixeIllisible);
        // Listed, but its files are gone (deleted by hand, or by a writer
        // whose marker has not been polled yet): said, and the folder read
        // again for it.
        if (iInfo != 0 && !bEmbarque && mCatalogue.mCatalogue.count(iNumero) != 0) {
            const std::string sChemin = CFichierInformation::NomFichier(Dossier(iNumero), iNumero, ".inf");
            const bool bParti = ::access(sChemin.c_str(), F_OK) != 0;
            sNoteLecture = std::string(bParti ? "The preset's files are gone from the folder"
                                              : "The preset's information file cannot be read") +
                           ": Load failed (" + sChemin.substr(sChemin.find_last_of('/') + 1) + ")";
            CMarqueurModif::stChangements c;
            c.numeros.insert(iNumero);
            mARescanner.Ajoute(c);
            bSignatureSondage = false;
        }
        MiseAJourIndexCourant(NumeroAffiche());
        mServices.SetChargementProgramme(0);
        return 1;
    }
    ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
    mServices.Recrit(&prog, sizeof prog);
    EcritInfoBloc(prog.mInfo, info);
    NoteSansPreset(prog, iNumero, kAvecPreset);
    NoteTextesTapes(prog, 0);
    CFichierInformation::DateDuJour(iJour, iMois, iAnnee);
    CopieInfoVersTextes(info);
    mServices.NoteOnOff(-1, 0, 0);
    mServices.PresetDefault();
    CFichierValeurs::LitEnregistrements(f, &prog, mServices.GetGuiSuitPreset());
    // The mark the program carries with its information: its preset's
    // revision as loaded.
    __atomic_store_n(&prog.mParametres.iRevision, iRevision, __ATOMIC_RELAXED);
    // What the program now is: this preset, as the bytes just read.
    if (bEmbarque) Origine(prog).Oublie();
    else Origine(prog).Note(iNumero, iNumero, info, iRevision, iEmpreinteInfo, f, identite);
    std::fclose(f);
    mServices.SetNumeroProgrammeCourant(-1);
    mServices.SetAppelDirect(1);
    mServices.SetReprogrammation(1);
    mServices.setProgram(0);
    if (fRafraichitCataloguesAnnexes) fRafraichitCataloguesAnnexes(prog);
    mServices.MiseAjourComposantGraphique(kTagPresetMatrice, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagPresetSequencer, 0.0f);
    mServices.MiseAjourMenuPresetMatrice();
    mServices.MiseAjourMenuPresetSequencer();
    mServices.SetBypass(0);
    mServices.ChangeStyleComposant(kTagSauvegarde, prog.mInfo.iUsine == 1 ? kStyleUsine : kStyleUtilisateur);
    mServices.ChangeStyleComposant(kTagPresetSequencer, 0);
    EffaceMarques(prog);
    if (fMarqueEcartsAnnexes) fMarqueEcartsAnnexes(prog);
    Origine(prog).NoteValeursPrises(EmpreinteValeurs(prog));
    mServices.updateDisplay();
    return 0;
}

float CBibliothequePresets::LectureVersionPreset(int iNumero) {
    Garde v(mVerrou);
    const std::string& sDossier = iNumero <= 999 ? mDossiers.Usine() : mDossiers.Utilisateur();
    return CFichierValeurs::LectureVersionPreset(CFichierInformation::NomFichier(sDossier, iNumero, ".prt"));
}
