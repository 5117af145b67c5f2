#include <algorithm>
#include <memory>

#include <cstring>

#include "platform/vst/ChainesVst.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CConversionChunk.h"
#include "presets/CEcartPreset.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/FloatsParIndex.h"
#include "presets/OutilsBibliotheque.h"

// CBibliothequePresets: what each program (A, B) is of the library. The
// preset it was loaded from (COriginePreset) or why it claims none, its
// identification after a host's restore, a Copy or a program change the
// audio thread applied, the texts the musician typed into it, and what
// "*" compares it with (the fingerprint of the values it took).

using namespace bibliotheque;

COriginePreset& CBibliothequePresets::Origine(const ParamProgramme_3_0& p) {
    return &p == &mServices.Chunk()->mProgrammeB ? mOrigines[1] : mOrigines[0];
}

int CBibliothequePresets::NumeroIdentifie() {
    Garde v(mVerrou);
    return OrigineCourante().Numero(mServices.ProgrammeCourant().mInfo);
}

void CBibliothequePresets::NoteOrigine() {
    Garde v(mVerrou);
    const InfoPreset& info = mServices.ProgrammeCourant().mInfo;
    OrigineCourante().Note(info.iNumeroPreset, info.iNumeroPreset, Dossier(info.iNumeroPreset));
}

void CBibliothequePresets::SuitCopie(const ParamProgramme_3_0& source, const ParamProgramme_3_0& copie) {
    Garde v(mVerrou);
    const int iSource = IndexProgramme(source), iCopie = IndexProgramme(copie);
    if (iSource == iCopie) return;
    mOrigines[iCopie] = mOrigines[iSource];
    mSansPreset[iCopie] = mSansPreset[iSource];
    iNumeroEfface[iCopie] = iNumeroEfface[iSource];
    // Texts left from the program the copy replaced: the source's own
    // (read from its information, as at an A/B switch).
    if (iProgrammeTextes == iCopie) {
        InfoPreset info;
        LitInfoBloc(info, source.mInfo);
        CopieInfoVersTextes(info);
        iProgrammeTextes = iSource;
    }
}

int CBibliothequePresets::IdentifieProgramme(ParamProgramme_3_0& p) {
    COriginePreset& origine = Origine(p);
    origine.Oublie();
    InfoPreset info;
    LitInfoBloc(info, p.mInfo);
    const int iRevisionBloc = __atomic_load_n(&p.mParametres.iRevision, __ATOMIC_RELAXED);
    // Until found, the program is none of the library's presets, and Save
    // will say why.
    NoteSansPreset(p, info.iNumeroPreset, kPresetInconnu);
    // Only the preset at the number the program carries can be its own, and
    // only when every mark the musician never types agrees: the kind
    // (factory or user), the identity stamp, the creation date and the
    // revision mark (new at every store of the preset: a store anywhere
    // since the program was loaded tells, whatever the day). The seven
    // texts count for nothing: a name or bank typed into the program (one
    // equal to another preset's included) never makes it another preset,
    // and never stops its own preset from being its own. A deleted
    // preset's number is never given again (CCataloguePresets), and a
    // preset made at the same number elsewhere (another machine's library,
    // a copy that went its own way) carries another stamp; where the marks
    // cannot tell, the program is none of the library's presets: the
    // browser ticks nothing and its next Save stores a new preset.
    const auto it = mCatalogue.mCatalogue.find(info.iNumeroPreset);
    const std::string& sDossier = Dossier(info.iNumeroPreset);
    if (it == mCatalogue.mCatalogue.end()) {
        // A deleted preset's tombstone (or its files gone): it is said so.
        if (info.iNumeroPreset >= CCataloguePresets::kPremierUtilisateur && mCatalogue.mPris.count(info.iNumeroPreset))
            NoteSansPreset(p, info.iNumeroPreset, kPresetEfface);
        return -1;
    }
    const InfoPreset& e = it->second;
    // The revision as the preset's file holds it now (a factory preset,
    // never stored over, has none: it may be the embedded Init program,
    // with no file).
    InfoPreset lu;
    int iRevision = 0;
    if (it->first >= CCataloguePresets::kPremierUtilisateur &&
        CFichierInformation::LectureInformationPreset(it->first, &lu, sDossier, &iRevision, nullptr, nullptr, false) != 0) {
        NoteSansPreset(p, info.iNumeroPreset, kPresetEfface);
        return -1;
    }
    const int iGenre = info.iUsine == 1 ? 1 : 0;
    auto memeDate = [](const char (&a)[16], const char (&b)[16]) { return std::strncmp(a, b, sizeof a) == 0; };
    if (e.iUsine != iGenre || e.iIdentite != info.iIdentite || !memeDate(e.sDateCreation, info.sDateCreation)) {
        // A project of an older version (no stamp) on a preset that a store
        // from another project stamped since (its kind and creation date
        // still the program's).
        if (e.iUsine == iGenre && info.iIdentite <= 0 && e.iIdentite > 0 &&
            memeDate(e.sDateCreation, info.sDateCreation))
            NoteSansPreset(p, info.iNumeroPreset, kPresetMarqueAilleurs);
        return -1;
    }
    // Stored since the program was loaded: another revision. A preset and a
    // program that carry none (what older versions stored, before this
    // version ever wrote the preset) fall back on the modification date;
    // a program that carries none is still a preset whose only revision is
    // the one a rename gave it from that date (RevisionDeDate).
    const bool bMemeRevision =
        iRevision == iRevisionBloc ||
        (iRevisionBloc == 0 && iRevision == CFichierInformation::RevisionDeDate(info.sDateModification));
    if (!bMemeRevision || (iRevision == 0 && !memeDate(e.sDateModification, info.sDateModification))) {
        NoteSansPreset(p, info.iNumeroPreset, kPresetChange);
        return -1;
    }
    // An unstamped user preset (one an older version stored, with a
    // program saved by it) is confirmed by its dates alone, and only by real
    // ones: a placeholder ("-", empty: a file written without dates) tells
    // nothing. A factory preset is never stored over: its number, kind and
    // dates place it in the browser.
    const std::size_t n = strnlen(info.sDateCreation, sizeof info.sDateCreation);
    const bool bDate = n < sizeof info.sDateCreation &&
                       std::any_of(info.sDateCreation, info.sDateCreation + n, [](char x) { return x >= '0' && x <= '9'; });
    if (iGenre == 0 && info.iIdentite <= 0 && !bDate) return -1;
    origine.Note(it->first, info.iNumeroPreset, sDossier);
    if (origine.Numero(info) < 0) return -1;
    NoteSansPreset(p, info.iNumeroPreset, kAvecPreset);
    return 0;
}

unsigned CBibliothequePresets::TextesTapes(const ParamProgramme_3_0& p) {
    // Only the bits of texts: a state's word is outside input.
    return static_cast<unsigned>(__atomic_load_n(&p.mParametres.zMatrices.m2.iTextesTapes, __ATOMIC_RELAXED)) &
           ((1u << kNbTextes) - 1u);
}

void CBibliothequePresets::NoteTextesTapes(ParamProgramme_3_0& p, unsigned iTapes) {
    __atomic_store_n(&p.mParametres.zMatrices.m2.iTextesTapes, static_cast<int>(iTapes), __ATOMIC_RELAXED);
}

int CBibliothequePresets::TexteDuChamp(int iChamp) {
    InfoPreset x{};
    const char* c = CArbrePresets::Champ(x, iChamp);
    for (int i = 0; i < kNbTextes; ++i)
        if (c == x.*kChampsTextes[i]) return i;
    return kNbTextes;
}

void CBibliothequePresets::ValeurDuPreset(int iChamp, char* s) {
    s[0] = '\0';
    const int iTexte = TexteDuChamp(iChamp);
    const int n = OrigineCourante().Numero(mServices.ProgrammeCourant().mInfo);
    if (iTexte == kNbTextes || n < 0) return;
    const auto it = mCatalogue.mCatalogue.find(n);
    if (it == mCatalogue.mCatalogue.end()) return;
    // A 64-byte answer: the field's text, cut between characters.
    const char* t = it->second.*kChampsTextes[iTexte];
    const std::size_t l = vst::CoupeUtf8(t, strnlen(t, kLongueurTexte + 1), kLongueurTexte);
    std::memcpy(s, t, l);
    s[l] = '\0';
}

void CBibliothequePresets::NoteSansPreset(const ParamProgramme_3_0& p, int iNumeroBloc, int iRaison) {
    stSansPreset& x = mSansPreset[&p == &mServices.Chunk()->mProgrammeB ? 1 : 0];
    x.iNumeroBloc = iNumeroBloc;
    x.iRaison = iRaison;
}

int CBibliothequePresets::RaisonSansPreset(const ParamProgramme_3_0& p) {
    const stSansPreset& x = mSansPreset[&p == &mServices.Chunk()->mProgrammeB ? 1 : 0];
    // Noted for the program as it was then (a Copy or a reset since made it
    // another one): nothing known of it but that it claims no preset.
    const bool bMeme = x.iNumeroBloc == __atomic_load_n(&p.mInfo.iNumeroPreset, __ATOMIC_RELAXED);
    return bMeme && x.iRaison != kAvecPreset ? x.iRaison : kSansOrigine;
}

int CBibliothequePresets::RechercheNumeroEnCours() {
    Garde v(mVerrou);
    ParamProgramme_3_0& p = mServices.ProgrammeCourant();
    // A program that knows what it was loaded from keeps it.
    if (Origine(p).Numero(p.mInfo) >= 0) return 0;
    return IdentifieProgramme(p);
}

int CBibliothequePresets::IdentifieEtatRestaure(int iScore) {
    Garde v(mVerrou);
    // Restored programs: none left the browser by the panel's change.
    iNumeroEfface[0] = iNumeroEfface[1] = -1;
    // Both programs are preset 0, loaded from the library.
    if (iScore == CConversionChunk::kScoreInconnu) return 0;
    ZoneChunk_3_0* z = mServices.Chunk();
    mOrigines[0].Oublie();
    mOrigines[1].Oublie();
    // Kept with corrections: neither program may replace a preset it was
    // not loaded from; each is a new preset for its next store.
    if (iScore <= 0) {
        for (const ParamProgramme_3_0* p : {&z->mProgrammeA, &z->mProgrammeB})
            NoteSansPreset(*p, __atomic_load_n(&p->mInfo.iNumeroPreset, __ATOMIC_RELAXED), kEtatCorrige);
        return -1;
    }
    ParamProgramme_3_0& courant = mServices.ProgrammeCourant();
    ParamProgramme_3_0& autre = &courant == &z->mProgrammeA ? z->mProgrammeB : z->mProgrammeA;
    IdentifieProgramme(autre);
    return IdentifieProgramme(courant);
}

void CBibliothequePresets::MajAPartirNom() {
    Garde v(mVerrou);
    RechercheNumeroEnCours();
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(0);
}


void CBibliothequePresets::SuitProgrammeApplique(int s, int t, int p, ParamProgramme_3_0& programme,
                                                 const COriginePreset& origine) {
    Garde v(mVerrou);
    // The caller decided that the program is still the one applied (no
    // load or store of it since, by its counts).
    OrigineCourante() = origine;
    NoteSansPreset(mServices.ProgrammeCourant(), programme.mInfo.iNumeroPreset, kAvecPreset);
    // The load cleared the typed texts' marks where it played, in its order
    // with the typing: a text typed since keeps its mark and stays current.
    // What the program took: the picture's preset with what the load kept.
    OrigineCourante().NoteValeursPrises(EmpreinteValeurs(programme));
    mArbre.iPlaceBas = s;
    mArbre.iPlaceHaut = t;
    mArbre.iPosition = p;
    iGroupeProgrammeBas = s;
    iGroupeProgrammeHaut = t;
    CFichierInformation::DateDuJour(iJour, iMois, iAnnee);
    InfoPreset infoProgramme;
    LitInfoBloc(infoProgramme, mServices.ProgrammeCourant().mInfo);
    CopieInfoVersTextes(infoProgramme);
    if (fRafraichitCataloguesAnnexes) fRafraichitCataloguesAnnexes(programme);
    mServices.MiseAjourComposantGraphique(kTagPresetMatrice, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagPresetSequencer, 0.0f);
    mServices.MiseAjourMenuPresetMatrice();
    mServices.MiseAjourMenuPresetSequencer();
    mServices.ChangeStyleComposant(kTagSauvegarde, programme.mInfo.iUsine == 1 ? kStyleUsine : kStyleUtilisateur);
    mServices.ChangeStyleComposant(kTagPresetSequencer, 0);
    mServices.MiseAjourComposantGraphique(kTagMenuInfo1, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagMenuInfo2, 0.0f);
    mServices.MiseAjourComposantGraphique(kTagModifie, 0.0f);
    mServices.MiseAjourMenuPreset();
    mServices.updateDisplay();
}

std::uint64_t CBibliothequePresets::EmpreinteValeurs(const ParamProgramme_3_0& programme) {
    // What a preset's files hold of the program (CEcartPreset, the one rule).
    return CEcartPreset::Empreinte(programme, mServices);
}

void CBibliothequePresets::NoteValeursPrises(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& valeurs) {
    Garde v(mVerrou);
    COriginePreset& origine = Origine(programme);
    if (origine.Numero(valeurs.mInfo) >= 0) origine.NoteValeursPrises(EmpreinteValeurs(valeurs));
}

std::uint64_t CBibliothequePresets::ValeursPrises(const ParamProgramme_3_0& programme) {
    Garde v(mVerrou);
    return Origine(programme).ValeursPrises(programme.mInfo);
}

bool CBibliothequePresets::PrendValeursDuPreset(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& valeurs) {
    Garde v(mVerrou);
    COriginePreset& origine = Origine(programme);
    const int n = origine.Numero(programme.mInfo);
    if (n < 0) return false;
    if (origine.ValeursPrises(programme.mInfo) != 0) return true;
    // From the default values, as a load reads a preset's files over them
    // (a copy under the table's lock: a state loaded meanwhile refills it).
    const std::unique_ptr<ParamProgramme_3_0> pPreset(new ParamProgramme_3_0());
    mServices.CopieValeursDefaut(*pPreset);
    COriginePreset lue;
    if (LectureImagePreset(n, *pPreset, lue) != 0) return false;
    // The group texts it carries and the musician did not type are what it
    // took (a group renamed in the library since is no edit: its Save
    // takes the new name); one typed differs from the file.
    const unsigned iTapes = TextesTapes(valeurs);
    for (int i = 0; i < kNbTextes; ++i)
        if (i != kTexteNom && (iTapes & (1u << i)) == 0)
            CopieTexte(pPreset->mInfo.*kChampsTextes[i], valeurs.mInfo.*kChampsTextes[i]);
    // What a load keeps of the program: its global tune (a value file's is
    // never read).
    for (int i = 0; i <= kIndexMaxFloat; ++i) {
        char sCle[CSyntaxeRecords::kTailleTampon];
        float f = 0.0f;
        if (CFichierValeurs::GetNomParametre(&valeurs, sCle, &f, i) != 1 || std::strcmp(sCle, "GLOBAL_TUNE") != 0) continue;
        if (float* d = FloatParIndex(*pPreset, i)) *d = f;
    }
    origine.NoteValeursPrises(EmpreinteValeurs(*pPreset));
    return true;
}

int CBibliothequePresets::EcartProgramme(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& valeurs) {
    Garde v(mVerrou);
    const std::uint64_t iPrises = Origine(programme).ValeursPrises(valeurs.mInfo);
    if (iPrises == 0) return -1;
    return EmpreinteValeurs(valeurs) != iPrises ? 1 : 0;
}
