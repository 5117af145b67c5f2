#include "presets/CEchangeBanque.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "presets/CBibliothequePresets.h"
#include "presets/CControleNoms.h"
#include "presets/CConversionChunk.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CPublicationPreset.h"
#include "presets/CRapportImport.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/ChampsProgramme.h"

namespace {

using Garde = CBibliothequePresets::tGarde;

constexpr int kLongueurTexte = 63;
constexpr int kLongueurDate = 15;
constexpr const char* kSuffixe = ".zazu";

template <std::size_t N>
void CopieTexte(char (&d)[N], const char* s) {
    const std::size_t n = strnlen(s, N - 1);
    std::memcpy(d, s, n);
    std::memset(d + n, 0, N - n);
}

bool LitFichierEntier(const std::string& sChemin, std::string& s) {
    std::FILE* f = sChemin.empty() ? nullptr : std::fopen(sChemin.c_str(), "rb");
    if (f == nullptr) return false;
    char t[256];
    std::size_t n;
    s.clear();
    while ((n = std::fread(t, 1, sizeof t, f)) > 0) s.append(t, n);
    std::fclose(f);
    return true;
}

std::string Entete() {
    char s[96], v[16];
    CSyntaxeRecords::FormateF2(v, sizeof v, 1.51);
    std::snprintf(s, sizeof s, "!TYPE_EXPORT#%s#\n!VERSION#%s#\n", CEchangeBanque::kProduit, v);
    return s;
}

// One preset of an export: its information rewritten with the bank name
// (the bytes "presetDummy.inf" holds for it) and its value file, its
// information kept in *pInfo. False when either file cannot be read.
bool AjoutePreset(CBibliothequePresets& b, int n, const std::string& sBanque, std::string& sSortie, InfoPreset* pInfo) {
    const std::string& sDossier = n > 999 ? b.Dossiers().Utilisateur() : b.Dossiers().Usine();
    std::string sValeurs;
    // Files of our folders beyond any real size are not exported.
    std::FILE* f = CSyntaxeRecords::OuvreLecture(CFichierInformation::NomFichier(sDossier, n, ".inf"));
    if (f == nullptr) return false;
    std::FILE* fValeurs = CSyntaxeRecords::OuvreLecture(CFichierInformation::NomFichier(sDossier, n, ".prt"));
    if (fValeurs != nullptr) std::fclose(fValeurs);
    if (fValeurs == nullptr || !LitFichierEntier(CFichierInformation::NomFichier(sDossier, n, ".prt"), sValeurs)) {
        std::fclose(f);
        return false;
    }
    InfoPreset info;
    CFichierInformation::Defauts(&info, n);
    while (CFichierInformation::LectureParametresInformation(f, &info) != -1) {
    }
    std::fclose(f);
    CopieTexte(info.sNomBanque, sBanque.c_str());
    // The stamp names the preset in this library only: an import makes a
    // preset of its own, stamped there.
    info.iIdentite = 0;
    *pInfo = info;
    sSortie += "!DEBUT_INFORMATION#\n";
    sSortie += CFichierInformation::Rendu(info);
    sSortie += "!FIN_INFORMATION#\n!DEBUT_PRESET#\n";
    sSortie += sValeurs;
    sSortie += "!FIN_PRESET#\n";
    return true;
}

// The library's sink: numbers, files published at the preset's end, the
// catalogue entry last.
class CPuitsBibliotheque : public CPuitsImport {
public:
    // dossier: the hold of the user folder's lock the import runs under.
    CPuitsBibliotheque(CBibliothequePresets& bib, const CVerrouDossier& dossier, CRapportImport& r)
        : b(bib), mDossier(dossier), rapport(r) {}

    bool DebutPreset(const InfoPreset& infoLue) override {
        ++iVus;
        info = infoLue;
        sValeurs.clear();
        if (!bBanque) {
            ChoisitBanque(info.sNomBanque);
            bBanque = true;
        }
        CopieTexte(info.sNomBanque, sBanque.c_str());
        info.iUsine = 0;
        // A new preset of this library: its own stamp, whatever the file says.
        info.iIdentite = CFichierInformation::NouvelleIdentite();
        iNumero = Numero();
        if (iNumero < 0) return false;
        info.iNumeroPreset = iNumero;
        // The value file's temporary is made now: where it cannot be, the
        // rest of the block is passed over.
        valeurs.Abandonne();
        const std::string sNom = CFichierInformation::NomFichier(b.Dossiers().Utilisateur(), iNumero, ".prt");
        return valeurs.Prepare(sNom, "", 0) == CEcritureSure::kReussi;
    }
    void Record(const char* s, std::size_t n) override { sValeurs.append(s, n); }
    void FinPreset() override {
        const std::string& sDossier = b.Dossiers().Utilisateur();
        CFichierInformation::DateDuJour(info.sDateModification);
        // Published as every new preset is: the value file claims the
        // number, the information file comes last; a number taken
        // meanwhile gives the next one.
        int r = 2;
        for (int iEssai = 0; iEssai < CBibliothequePresets::kEssaisNumero && r == 2; ++iEssai) {
            info.iNumeroPreset = iNumero;
            // The number is given before anything of it is published (the
            // library's mark first).
            if (b.NoteNumeroDonne(mDossier, iNumero) != 0) {
                r = 1;
                break;
            }
            // A new preset of this library: its first revision.
            r = CPublicationPreset::Nouveau(sDossier, iNumero,
                                            CFichierInformation::Rendu(info, CFichierInformation::NouvelleRevision(0)),
                                            sValeurs);
            if (r == 1) b.RendNumeroDonne(mDossier);
            if (r != 2) break;
            b.Catalogue().mPris.insert(iNumero);
            b.Catalogue().Change();
            iNumero = b.AlloueNumero();
            if (iNumero < 0) r = 1;
        }
        valeurs.Abandonne();
        if (r != 0) return;
        b.Catalogue().mCatalogue[iNumero] = info;
        b.Catalogue().NoteEmpreinte(sDossier, iNumero);
        b.Catalogue().iTaille = static_cast<int>(b.Catalogue().mCatalogue.size());
        ++iPublies;
        publies.numeros.insert(iNumero);
    }
    void Abandon() override { valeurs.Abandonne(); }
    void PresetRefuse(const InfoPreset&) override { ++iVus; }

    int iPublies = 0;
    int iVus = 0;
    // The numbers published, as the library marker names them.
    CMarqueurModif::stChangements publies;

private:
    bool BanquePrise(const std::string& s) const {
        for (const auto& e : b.Catalogue().mCatalogue)
            if (std::strncmp(e.second.sNomBanque, s.c_str(), 64) == 0) return true;
        return false;
    }
    void ChoisitBanque(const char* sLue) {
        std::string sBase(sLue, strnlen(sLue, kLongueurTexte));
        const std::size_t i = sBase.find(kSuffixe);
        if (i != std::string::npos) sBase.resize(i);
        sBanque = sBase;
        for (long n = 1; BanquePrise(sBanque) && n < 1000000; ++n) {
            // Base + N, the base cut so that both fit inside 63 characters.
            const std::string sN = std::to_string(n);
            sBanque = sBase.substr(0, CControleNoms::CoupeUtf8(sBase.data(), sBase.size(), kLongueurTexte - sN.size())) + sN;
        }
        if (sBanque != sBase) rapport.Note(1, CRapportImport::kBanquePrise, sBanque.c_str());
    }
    int Numero() { return b.AlloueNumero(); }

    CBibliothequePresets& b;
    const CVerrouDossier& mDossier;
    CRapportImport& rapport;
    InfoPreset info{};
    std::string sValeurs;
    std::string sBanque;
    bool bBanque = false;
    int iNumero = -1;
    CEcritureSure valeurs;
};

}  // namespace

bool CEchangeBanque::ProduitAccepte(const char* s) {
    return std::strcmp(s, "VORA 3") == 0 || std::strcmp(s, "VORA 3_LE") == 0 || std::strcmp(s, "VORA 3_SE") == 0;
}

bool CEchangeBanque::ControleTextes(InfoPreset& info, unsigned* pVides) {
    InfoPreset d;
    CFichierInformation::Defauts(&d, info.iNumeroPreset);
    struct stTexte {
        char* p;
        const char* sDefaut;
    } textes[] = {{info.sNomPreset, d.sNomPreset}, {info.sNomBanque, d.sNomBanque}, {info.sNomAuteur, d.sNomAuteur},
                  {info.sNomProjet, d.sNomProjet}, {info.sNomGenre, d.sNomGenre},   {info.sNomType, d.sNomType},
                  {info.sNomFeeling, d.sNomFeeling}};
    bool bAccepte = true;
    if (pVides) *pVides = 0;
    for (stTexte& t : textes) {
        t.p[63] = 0;
        if (t.p[0] == 0) {
            std::memset(t.p, 0, 64);
            std::strcpy(t.p, t.sDefaut);
            if (pVides) *pVides |= 1u << (&t - textes);
        } else if (!CControleNoms::CaracteresAcceptes(t.p)) {
            bAccepte = false;
        }
    }
    for (char* s : {info.sDateCreation, info.sDateModification}) {
        s[CControleNoms::CoupeUtf8(s, strnlen(s, 16), kLongueurDate)] = 0;
        if (s[0] == 0 || !CControleNoms::CaracteresAcceptes(s)) {
            std::memset(s, 0, 16);
            s[0] = '-';
        }
    }
    return bAccepte;
}

std::string CEchangeBanque::NomBanqueExport(const char* sBanque) {
    return CControleNoms::TexteStockable(sBanque) ? std::string(sBanque) : std::string();
}

namespace {

// The texts of a preset taken that its reading changed, into the report:
// what the record's syntax did to each (by CFichierInformation::eCoupe),
// else whether it took its default. The bank only with bBanque.
void NoteChangements(CRapportImport& r, const InfoPreset& info, const CFichierInformation::eCoupe* pCoupes,
                     unsigned iVides, bool bBanque) {
    static constexpr CRapportImport::eCause sCauses[] = {CRapportImport::kVide, CRapportImport::kCoupeDiese,
                                                         CRapportImport::kCoupeLigne, CRapportImport::kExclamationOtee,
                                                         CRapportImport::kCoupeLongueur};
    const char* const textes[CRapportImport::kNbTextes] = {info.sNomPreset, info.sNomBanque, info.sNomAuteur,
                                                          info.sNomProjet, info.sNomGenre,  info.sNomType,
                                                          info.sNomFeeling};
    for (int i = 0; i < CRapportImport::kNbTextes; ++i) {
        if (i == 1 && !bBanque) continue;
        const bool bVide = (iVides >> i) & 1u;
        if (pCoupes[i] == CFichierInformation::kTexteEntier && !bVide) continue;
        // A text cut to nothing took its default: the cut is the cause.
        r.Note(i, sCauses[pCoupes[i]], textes[i]);
    }
}

}  // namespace

CEchangeBanque::eEntete CEchangeBanque::LitEntete(std::FILE* f, std::string* pProduit) {
    char sCle[CSyntaxeRecords::kTailleTampon], sValeur[CSyntaxeRecords::kTailleTampon];
    if (CSyntaxeRecords::LectureChaine(f, sCle) == 1 || std::strcmp(sCle, "TYPE_EXPORT") != 0)
        return eEntete::SansEntete;
    if (CSyntaxeRecords::LectureChaine(f, sValeur) == 1) return eEntete::SansEntete;
    if (pProduit != nullptr) *pProduit = sValeur;
    if (!ProduitAccepte(sValeur)) return eEntete::AutreProduit;
    if (CSyntaxeRecords::LectureChaine(f, sCle) == 1 || std::strcmp(sCle, "VERSION") != 0) return eEntete::SansVersion;
    float fVersion = 0.0f;
    if (CSyntaxeRecords::LectureFloat(f, &fVersion) == 1) return eEntete::SansVersion;
    return eEntete::Banque;
}

namespace {

// Stored blocks are a few tens of kilobytes: a bigger file is not read whole
// to be told one.
constexpr long kTailleBlocMax = 1L << 20;

// The files of ours an import may be given instead of a bank file, by the
// record they start with, and what they are.
struct stDebutFichier {
    const char* sDebut;
    const char* sQuoi;
};
constexpr stDebutFichier kDebutsFichiers[] = {
    {"!DEBUT_INFORMATION#", "one preset's blocks without a bank file's head (!TYPE_EXPORT#VORA 3#, !VERSION#), not a "
                            "bank file (export-one writes one preset as a bank file)"},
    {"!VERSION_PRESET#", "a preset's value file, not a bank file (export-one writes one preset as a bank file)"},
    {"!NOM_PRESET#", "a preset's information file, not a bank file (export-one writes one preset as a bank file)"},
};

}  // namespace

std::FILE* CEchangeBanque::OuvreBanque(const std::string& sChemin) {
    if (sChemin.empty()) return nullptr;
    // Never blocks: a FIFO's open waits for a writer, so the file is opened
    // without waiting and taken only when it is a regular file.
    const int fd = ::open(sChemin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) ::close(fd);
    return f;
}

namespace {

// Whether the bytes are a stored block of ours (a host's saved state, any
// layout and byte order): its conversion knows the version it names.
bool EstBlocStocke(std::FILE* f) {
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || st.st_size <= 0 || st.st_size > kTailleBlocMax) return false;
    std::vector<unsigned char> v(static_cast<std::size_t>(st.st_size));
    std::rewind(f);
    if (std::fread(v.data(), 1, v.size(), f) != v.size()) return false;
    const std::unique_ptr<ZoneChunk_3_0> z(new ZoneChunk_3_0{});
    return CConversionChunk::ConversionHote(z.get(), v.data(), v.size()) != CConversionChunk::kScoreInconnu;
}

}  // namespace

std::string CEchangeBanque::RefusBanque(const std::string& sChemin) {
    // A link that names no file is named as such, not as a missing file.
    struct stat st {};
    if (::lstat(sChemin.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(sChemin.c_str(), &st) != 0)
        return kLienPendant;
    if (const char* sRefus = CEcritureSure::RefusCible(sChemin)) return sRefus;
    std::FILE* f = OuvreBanque(sChemin);
    if (f == nullptr) {
        // Replaced by something else since the check above: not a regular file.
        if (errno == EINVAL) return "not a regular file";
        char sRaison[128];
        // The GNU form: the text may be a static one rather than the buffer.
        return ::strerror_r(errno, sRaison, sizeof sRaison);
    }
    std::string sProduit;
    const eEntete e = LitEntete(f, &sProduit);
    if (e == eEntete::Banque) {
        std::fclose(f);
        return std::string();
    }
    // What the file starts with (the head's reader went past it).
    char sDebut[64];
    std::rewind(f);
    const std::size_t n = std::fread(sDebut, 1, sizeof sDebut, f);
    const bool bBloc = e == eEntete::SansEntete && n > 0 && EstBlocStocke(f);
    std::fclose(f);
    if (e == eEntete::AutreProduit)
        return "a bank file of another product (\"" + sProduit + "\"), not of " + kProduit;
    if (e == eEntete::SansVersion) return "not a bank file: no !VERSION# record after its head";
    if (n == 0) return "the file is empty, not a bank file";
    const std::string s(sDebut, n);
    for (const stDebutFichier& d : kDebutsFichiers)
        if (s.rfind(d.sDebut, 0) == 0) return d.sQuoi;
    if (bBloc) return kBlocStocke;
    return kSansEntete;
}

int CEchangeBanque::LitEchange(std::FILE* f, CPuitsImport& puits, CRapportImport* pRapport) {
    if (LitEntete(f) != eEntete::Banque) return 0;
    char sCle[CSyntaxeRecords::kTailleTampon], sValeur[CSyntaxeRecords::kTailleTampon];
    int iFinis = 0;
    bool bPremier = true;  // no preset taken yet: the next one names the bank
    std::string sLigne;
    for (;;) {
        InfoPreset info;
        CFichierInformation::Defauts(&info, 0);
        // The information lines up to "FIN_INFORMATION"; the end of the
        // file ends the import. A text read once more is the last one read.
        CFichierInformation::eCoupe coupes[CFichierInformation::kNbTextesInfo] = {};
        int r;
        while ((r = CFichierInformation::LectureParametresInformation(f, &info, coupes)) != 3)
            if (r == -1) return iFinis;
        bool bEcrit = false;
        unsigned iVides = 0;
        if (ControleTextes(info, &iVides)) {
            if (pRapport != nullptr) NoteChangements(*pRapport, info, coupes, iVides, bPremier);
            bPremier = false;
            bEcrit = puits.DebutPreset(info);
        } else {
            puits.PresetRefuse(info);
        }
        // The "DEBUT_PRESET" marker, then pairs up to a "FIN_PRESET" in the
        // key or the value place.
        if (CSyntaxeRecords::LectureChaine(f, sCle) == 1) {
            puits.Abandon();
            return iFinis;
        }
        bool bFin = std::strcmp(sCle, "FIN_PRESET") == 0;
        while (!bFin) {
            if (CSyntaxeRecords::LectureChaine(f, sCle) == 1) {
                puits.Abandon();
                return iFinis;
            }
            if (std::strcmp(sCle, "FIN_PRESET") == 0) break;
            const int rv = CSyntaxeRecords::LectureChaine(f, sValeur);
            if (rv == 0 && std::strcmp(sValeur, "FIN_PRESET") == 0) break;
            if (rv == 1) {
                puits.Abandon();
                return iFinis;
            }
            // A pair with an empty key is no record of a value file: written
            // out as "!##" it would read as a skip and shift the pairs after it.
            if (bEcrit && sCle[0] != 0) {
                sLigne = "!";
                sLigne += sCle;
                sLigne += '#';
                sLigne += sValeur;
                sLigne += "#\n";
                puits.Record(sLigne.data(), sLigne.size());
            }
        }
        if (bEcrit) {
            puits.FinPreset();
            ++iFinis;
        }
    }
}

int CEchangeBanque::ExportBanque(CBibliothequePresets& b, const std::string& sFichier, const char* sBanqueDemandee,
                                 int* pTotal) {
    Garde v(b.Verrou());
    if (pTotal) *pTotal = 0;
    const std::string sBanque = NomBanqueExport(sBanqueDemandee);
    if (sBanque.empty()) return kBanqueRefusee;
    std::string s = Entete();
    InfoPreset derniere;
    int iDebut = 0, iNombre = 0, iEcrits = 0;
    CArbrePresets& a = b.Arbre();
    if (a.Serie(kNiveauHaut, a.iPlaceHaut, iDebut, iNombre)) {
        std::vector<int> numeros;
        for (int i = iDebut; i < iDebut + iNombre && i < static_cast<int>(a.mListe.size()); ++i)
            numeros.push_back(a.mListe[static_cast<std::size_t>(i)].iNumeroPreset);
        if (pTotal) *pTotal = static_cast<int>(numeros.size());
        for (int n : numeros)
            if (AjoutePreset(b, n, sBanque, s, &derniere)) ++iEcrits;
    }
    if (iEcrits == 0) return 0;
    if (CEcritureSure::EcritNomme(sFichier, s) != CEcritureSure::kReussi) return -1;
    // The scratch information file keeps the last preset's, as after a
    // copy through it; an export that wrote nothing writes it neither.
    CFichierInformation::EcritureInformationPresetDummy(b.Dossiers().Utilisateur(), derniere);
    return iEcrits;
}

int CEchangeBanque::ExportPreset(CBibliothequePresets& b, const std::string& sFichier, const char* sBanqueDemandee) {
    Garde v(b.Verrou());
    const std::string sBanque = NomBanqueExport(sBanqueDemandee);
    if (sBanque.empty()) return kBanqueRefusee;
    std::string s = Entete();
    InfoPreset derniere;
    int iEcrits = 0;
    CArbrePresets& a = b.Arbre();
    if (const Preset* p = a.PresetA(a.iPlaceBas, a.iPlaceHaut, a.iPosition))
        if (p->iIndexListe >= 0 && p->iIndexListe < static_cast<int>(a.mListe.size()) &&
            AjoutePreset(b, a.mListe[static_cast<std::size_t>(p->iIndexListe)].iNumeroPreset, sBanque, s, &derniere))
            iEcrits = 1;
    if (iEcrits == 0) return 0;
    if (CEcritureSure::EcritNomme(sFichier, s) != CEcritureSure::kReussi) return -1;
    // The scratch information file keeps the last preset's, as after a
    // copy through it; an export that wrote nothing writes it neither.
    CFichierInformation::EcritureInformationPresetDummy(b.Dossiers().Utilisateur(), derniere);
    return iEcrits;
}

int CEchangeBanque::ImportBanque(CBibliothequePresets& b, const std::string& sFichier, int* pTotal,
                                 std::string* pRapport) {
    // The folder's lock before the library's (TenueEcrivain).
    const auto dossier = b.TenueEcrivain();
    Garde v(b.Verrou());
    if (pTotal) *pTotal = 0;
    if (pRapport) pRapport->clear();
    if (!b.Dossiers().UtilisateurPermis() || b.TenueRefusee(*dossier)) return 0;
    // A file that is no regular file (a FIFO would hold the library's lock
    // until a writer came) is refused before anything waits.
    std::FILE* f = OuvreBanque(sFichier);
    if (f == nullptr) return 0;
    CRapportImport rapport;
    CPuitsBibliotheque puits(b, *dossier, rapport);
    LitEchange(f, puits, &rapport);
    std::fclose(f);
    if (pTotal) *pTotal = puits.iVus;
    if (pRapport) *pRapport = rapport.Ligne();
    if (puits.iPublies > 0) {
        // The numbers given (the mark rose before each) are never given
        // again in this library. The marker names the presets published,
        // so that another instance reads only those again (past the
        // marker's limit, the whole library).
        CMarqueurModif::stChangements c;
        c.Ajoute(puits.publies);
        b.IndiqueModificationDisque(*dossier, &c);
        // The browser lists them, and stays where it was.
        b.PresetsAjoutes();
    }
    return puits.iPublies;
}
