#include "presets/CFichierInformation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>

#include "platform/vst/CVerrouTenu.h"

#include "presets/CControleNoms.h"
#include "presets/CEcritureSure.h"
#include "presets/CListageDossier.h"
#include "presets/COriginePreset.h"
#include "presets/CSyntaxeRecords.h"

namespace {

std::atomic<int> sDateFixe{0};  // day + 100 * month + 10000 * year, 0: none

template <std::size_t N>
void CopieTexte(char (&champ)[N], const char* s) {
    std::size_t n = 0;
    while (n < N - 1 && s[n]) ++n;
    std::memcpy(champ, s, n);
    std::memset(champ + n, 0, N - n);
}

template <std::size_t N>
void AjouteRecord(std::string& s, const char* sCle, const char (&champ)[N]) {
    s += '!';
    s += sCle;
    s += '#';
    s.append(champ, strnlen(champ, N));
    s += "#\n";
}

void AjouteEntier(std::string& s, const char* sCle, const char* sFormat, int i) {
    char t[48];
    std::snprintf(t, sizeof t, sFormat, i);
    s += '!';
    s += sCle;
    s += '#';
    s += t;
    s += "#\n";
}

}  // namespace

std::string CFichierInformation::NomFichier(const std::string& sDossier, int iNumero, const char* sExtension) {
    if (iNumero < 0 || iNumero > kNumeroMax || sDossier.empty()) return std::string();
    char s[32];
    std::snprintf(s, sizeof s, "preset%.4d%s", iNumero, sExtension);
    return sDossier + s;
}

void CFichierInformation::DateDuJour(int& iJour, int& iMois, int& iAnnee) {
    const int iFixe = sDateFixe.load(std::memory_order_relaxed);
    if (iFixe != 0) {
        iJour = iFixe % 100;
        iMois = iFixe / 100 % 100;
        iAnnee = iFixe / 10000;
        return;
    }
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    iJour = tm.tm_mday;
    iMois = tm.tm_mon + 1;
    iAnnee = tm.tm_year + 1900;
}

void CFichierInformation::DateDuJour(char sDate[16]) {
    int j, m, a;
    DateDuJour(j, m, a);
    if (a < 0 || a > 9999) a = 0;
    std::snprintf(sDate, 16, " %.2d/%.2d/%.4d", j, m, a);
}

void CFichierInformation::FixeDateDuJour(int iJour, int iMois, int iAnnee) {
    sDateFixe.store(iJour + 100 * iMois + 10000 * iAnnee, std::memory_order_relaxed);
}

void CFichierInformation::AnnuleDateFixe() { sDateFixe.store(0, std::memory_order_relaxed); }

std::string CFichierInformation::Rendu(const InfoPreset& info, int iRevision) {
    std::string s;
    s.reserve(512);
    AjouteRecord(s, "NOM_PRESET", info.sNomPreset);
    AjouteRecord(s, "NOM_BANQUE", info.sNomBanque);
    AjouteRecord(s, "NOM_AUTEUR", info.sNomAuteur);
    AjouteRecord(s, "NOM_PROJET", info.sNomProjet);
    AjouteRecord(s, "NOM_GENRE", info.sNomGenre);
    AjouteRecord(s, "NOM_TYPE", info.sNomType);
    AjouteRecord(s, "NOM_FEELING", info.sNomFeeling);
    AjouteRecord(s, "DATE_CREATION", info.sDateCreation);
    AjouteRecord(s, "DATE_MODIFICATION", info.sDateModification);
    AjouteEntier(s, "USINE", "%.2d", info.iUsine);
    // Only a stamped preset says so: a file without the record reads as
    // unstamped, as an older version's does (and an older reader passes
    // the record over as an unknown key). The number stays the last record:
    // it tells a whole file.
    if (info.iIdentite > 0) AjouteEntier(s, kCleIdentite, "%d", info.iIdentite);
    if (iRevision > 0) AjouteEntier(s, kCleRevision, "%d", iRevision);
    AjouteEntier(s, "NUMERO_PRESET", "%.4d", info.iNumeroPreset);
    return s;
}

int CFichierInformation::EcritureInformationPreset(const std::string& sDossier, InfoPreset& info, int iRevision) {
    if (NomFichier(sDossier, info.iNumeroPreset, ".inf").empty()) return 1;
    DateDuJour(info.sDateModification);
    return EcritureInformationRendue(sDossier, info.iNumeroPreset, Rendu(info, iRevision));
}

int CFichierInformation::EcritureInformationRendue(const std::string& sDossier, int iNumero, const std::string& sTexte) {
    const std::string sNom = NomFichier(sDossier, iNumero, ".inf");
    if (sNom.empty()) return 1;
    return CEcritureSure::Ecrit(sNom, sTexte) == CEcritureSure::kReussi ? 0 : 1;
}

int CFichierInformation::EcritureInformationPresetDummy(const std::string& sDossier, InfoPreset& info) {
    if (sDossier.empty()) return 1;
    DateDuJour(info.sDateModification);
    return CEcritureSure::Ecrit(sDossier + "presetDummy.inf", Rendu(info)) == CEcritureSure::kReussi ? 0 : 1;
}

int CFichierInformation::EcritPierreTombale(const std::string& sDossier, int iNumero) {
    const std::string sNom = NomFichier(sDossier, iNumero, ".inf");
    if (sNom.empty()) return 1;
    return CEcritureSure::Ecrit(sNom, kPierreTombale, std::strlen(kPierreTombale)) == CEcritureSure::kReussi ? 0 : 1;
}

bool CFichierInformation::ValeursPresentes(const std::string& sDossier, int iNumero) {
    const std::string s = NomFichier(sDossier, iNumero, ".prt");
    return !s.empty() && ::access(s.c_str(), F_OK) == 0;
}

std::set<int> CFichierInformation::NumerosPresents(const std::string& sDossier) {
    return NumerosPresents(CListageDossier::Noms(sDossier));
}

std::set<int> CFichierInformation::NumerosPresents(const std::vector<std::string>& noms) {
    std::set<int> numeros;
    static constexpr const char* kPrefixe = "preset";
    static constexpr std::size_t kLongueurPrefixe = 6;
    // The endings a number's files take; ".inf" set aside as damaged too.
    static const std::string kFins[] = {".inf", ".init", ".prt", std::string(".inf") + kSuffixeAbime};
    for (const std::string& sNom : noms) {
        const char* s = sNom.c_str();
        if (std::strncmp(s, kPrefixe, kLongueurPrefixe) != 0) continue;
        const char* pChiffres = s + kLongueurPrefixe;
        const char* pFin = pChiffres;
        while (*pFin >= '0' && *pFin <= '9') ++pFin;
        const std::size_t iChiffres = static_cast<std::size_t>(pFin - pChiffres);
        // At most six digits: past that no number of ours is formed.
        if (iChiffres < 4 || iChiffres > 6) continue;
        bool bFin = false;
        for (const std::string& f : kFins) bFin = bFin || f == pFin;
        if (!bFin) continue;
        const int n = std::atoi(std::string(pChiffres, iChiffres).c_str());
        // Only the name NomFichier gives the number ("preset0007", never
        // "preset00007"): another is probed by no reader.
        char t[16];
        std::snprintf(t, sizeof t, "%.4d", n);
        if (n > kNumeroMax || std::strlen(t) != iChiffres || std::strncmp(t, pChiffres, iChiffres) != 0) continue;
        numeros.insert(n);
    }
    return numeros;
}

bool CFichierInformation::NumeroLibre(const std::string& sDossier, int iNumero) {
    const std::string sInfo = NomFichier(sDossier, iNumero, ".inf");
    if (sInfo.empty()) return false;
    if (ValeursPresentes(sDossier, iNumero)) return false;
    for (const std::string& s : {sInfo + kSuffixeAbime, NomFichier(sDossier, iNumero, ".init")})
        if (::access(s.c_str(), F_OK) == 0) return false;
    if (::access(sInfo.c_str(), F_OK) != 0) return true;
    // Only a tombstone leaves the number free; a file found damaged is set
    // aside by the test and keeps the number.
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sInfo);
    if (f == nullptr) return false;
    const ePremierJeton c = ClassePremierJeton(f);
    std::fclose(f);
    return c == kTombe;
}

bool CFichierInformation::NumeroVierge(const std::string& sDossier, int iNumero) {
    const std::string sInfo = NomFichier(sDossier, iNumero, ".inf");
    return NumeroLibre(sDossier, iNumero) && ::access(sInfo.c_str(), F_OK) != 0;
}

namespace {

// One generator per process, seeded from the system's entropy: two
// libraries (two machines, two copies that went their own ways) never give
// their presets the same stamps but by a one-in-two-billion chance. Its
// draws are counted, and each thread's.
struct stGenerateur {
    CVerrouTenu<std::mutex> mVerrou;
    std::mt19937 mGenerateur{std::random_device{}()};
    unsigned long long uTirages = 0;
};
stGenerateur& Generateur() {
    static stGenerateur g;
    return g;
}
thread_local unsigned long long tlTirages = 0;

}  // namespace

int CFichierInformation::NouvelleIdentite() {
    stGenerateur& g = Generateur();
    std::lock_guard<CVerrouTenu<std::mutex>> garde(g.mVerrou);
    ++g.uTirages;
    ++tlTirages;
    // A fresh distribution each draw: the generator alone holds the state.
    return std::uniform_int_distribution<int>(1, 2147483647)(g.mGenerateur);
}

CFichierInformation::stTirages CFichierInformation::Tirages() {
    stGenerateur& g = Generateur();
    std::lock_guard<CVerrouTenu<std::mutex>> garde(g.mVerrou);
    return stTirages{g.mGenerateur, g.uTirages, tlTirages};
}

void CFichierInformation::RendTirages(const stTirages& t) {
    stGenerateur& g = Generateur();
    std::lock_guard<CVerrouTenu<std::mutex>> garde(g.mVerrou);
    // Only this thread's draws since: none of another's is given again.
    if (g.uTirages - t.uTirages != tlTirages - t.uTiragesFil) return;
    g.mGenerateur = t.mGenerateur;
    g.uTirages = t.uTirages;
    tlTirages = t.uTiragesFil;
}

int CFichierInformation::NouvelleRevision(int iAvant) {
    // Drawn as the stamps are: two stores of one preset (in two copies of a
    // library that went their own ways) never give it the same mark but by
    // a one-in-two-billion chance.
    for (;;) {
        const int i = NouvelleIdentite();
        if (i != iAvant) return i;
    }
}

int CFichierInformation::RevisionDeDate(const char (&sDate)[16]) {
    // FNV-1a over the date's text, folded into 1..2^31 - 1.
    std::uint64_t h = 14695981039346656037ULL;
    for (std::size_t i = 0; i < sizeof sDate && sDate[i] != 0; ++i)
        h = (h ^ static_cast<unsigned char>(sDate[i])) * 1099511628211ULL;
    return static_cast<int>(h % 2147483647ULL) + 1;
}

bool CFichierInformation::VerifieValeurs(const std::string& sDossier, int iNumero) {
    if (ValeursPresentes(sDossier, iNumero)) return true;
    const std::string sNom = NomFichier(sDossier, iNumero, ".inf");
    if (!sNom.empty()) std::rename(sNom.c_str(), (sNom + kSuffixeAbime).c_str());
    return false;
}

namespace {

// Whether a value ended by iFin ("#", LF or CR) was cut: in a record of
// ours, what follows a value's end, past the line breaks, is the next
// record ("!") or the end of the file; anything else is the rest of the
// value. The line breaks are passed over (separators to every reader), the
// byte after them left unread.
bool ValeurCoupee(std::FILE* f) {
    int c = std::fgetc(f);
    while (c == '\n' || c == '\r') c = std::fgetc(f);
    if (c == EOF) return false;
    std::ungetc(c, f);
    return c != '!';
}

// The length of s without a cut UTF-8 sequence at its end.
std::size_t SansSequenceCoupee(const char* s, std::size_t n) {
    std::size_t i = n;
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;
    if (i == 0) return n;
    const unsigned char c = static_cast<unsigned char>(s[i - 1]);
    const std::size_t iLongueur = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return i - 1 + iLongueur > n ? i - 1 : n;
}

}  // namespace

int CFichierInformation::LectureParametresInformation(std::FILE* f, InfoPreset* pInfo, eCoupe* pCoupes,
                                                      int* pRevision) {
    char sCle[CSyntaxeRecords::kTailleTampon];
    char sValeur[sizeof pInfo->sNomPreset];
    int iFin = -1;
    if (CSyntaxeRecords::LectureChaine(f, sCle, &iFin) == 1) return -1;
    struct stCleTexte {
        const char* sCle;
        char* pChamp;
        std::size_t iTaille;
    };
    const stCleTexte textes[] = {
        {"NOM_PRESET", pInfo->sNomPreset, sizeof pInfo->sNomPreset},
        {"NOM_BANQUE", pInfo->sNomBanque, sizeof pInfo->sNomBanque},
        {"NOM_AUTEUR", pInfo->sNomAuteur, sizeof pInfo->sNomAuteur},
        {"NOM_PROJET", pInfo->sNomProjet, sizeof pInfo->sNomProjet},
        {"NOM_GENRE", pInfo->sNomGenre, sizeof pInfo->sNomGenre},
        {"NOM_TYPE", pInfo->sNomType, sizeof pInfo->sNomType},
        {"NOM_FEELING", pInfo->sNomFeeling, sizeof pInfo->sNomFeeling},
        {"DATE_CREATION", pInfo->sDateCreation, sizeof pInfo->sDateCreation},
        {"DATE_MODIFICATION", pInfo->sDateModification, sizeof pInfo->sDateModification},
    };
    static_assert(sizeof textes / sizeof textes[0] == kNbTextesInfo, "one entry of pCoupes per text");
    for (const stCleTexte& t : textes) {
        if (std::strcmp(sCle, t.sCle) != 0) continue;
        // The value is the record's field as written, an empty one
        // included (the writer puts "!KEY##"). A key not ended by "#" (a
        // hand-made file) keeps the token rule: its value is the next token.
        eCoupe iCoupe = kTexteEntier;
        int r;
        if (iFin == '#') {
            int iFinValeur = -1;
            unsigned iPertes = 0;
            r = CSyntaxeRecords::LectureValeurTexte(f, sValeur, sizeof sValeur, &iFinValeur, &iPertes);
            if (iFinValeur != -1 && ValeurCoupee(f)) iCoupe = iFinValeur == '#' ? kCoupeDiese : kCoupeLigne;
            else if (iPertes & CSyntaxeRecords::kPerteExclamation) iCoupe = kExclamationOtee;
            else if (iPertes & CSyntaxeRecords::kPerteLongueur) iCoupe = kCoupeLongueur;
        } else {
            r = CSyntaxeRecords::LectureChaine(f, sValeur);
        }
        // A text field holds 63 bytes and the NUL, a date field 15; a text
        // cut there loses the character the cut fell in.
        std::size_t n = strnlen(sValeur, t.iTaille - 1);
        if (n < std::strlen(sValeur) && iCoupe == kTexteEntier) iCoupe = kCoupeLongueur;
        if (iCoupe == kCoupeLongueur) n = SansSequenceCoupee(sValeur, n);
        std::memcpy(t.pChamp, sValeur, n);
        std::memset(t.pChamp + n, 0, t.iTaille - n);
        if (pCoupes != nullptr) pCoupes[&t - textes] = iCoupe;
        return r == 1 ? -1 : 0;
    }
    if (std::strcmp(sCle, "NUMERO_PRESET") == 0) {
        int i = 0;
        if (CSyntaxeRecords::LectureEntier(f, &i) == 1) return -1;
        return i != pInfo->iNumeroPreset ? 1 : 0;
    }
    if (std::strcmp(sCle, "USINE") == 0) {
        int i = 0;
        const int r = CSyntaxeRecords::LectureEntier(f, &i);
        pInfo->iUsine = i;
        return r == 1 ? -1 : 0;
    }
    if (std::strcmp(sCle, kCleIdentite) == 0) {
        int i = 0;
        const int r = CSyntaxeRecords::LectureEntier(f, &i);
        pInfo->iIdentite = i > 0 ? i : 0;
        return r == 1 ? -1 : 0;
    }
    if (std::strcmp(sCle, kCleRevision) == 0) {
        int i = 0;
        const int r = CSyntaxeRecords::LectureEntier(f, &i);
        if (pRevision != nullptr) *pRevision = i > 0 ? i : 0;
        return r == 1 ? -1 : 0;
    }
    if (std::strcmp(sCle, "DEBUT_INFORMATION") == 0) return 2;
    if (std::strcmp(sCle, "FIN_INFORMATION") == 0) return 3;
    return 0;
}

CFichierInformation::ePremierJeton CFichierInformation::ClassePremierJeton(std::FILE* f) {
    char s[CSyntaxeRecords::kTailleTampon];
    CSyntaxeRecords::SauteMarqueOrdre(f);
    CSyntaxeRecords::LectureChaine(f, s);
    if (!CControleNoms::PremierJetonValide(s)) return kAbime;
    if (std::strcmp(s, "removed") == 0) return kTombe;
    return kVivant;
}

void CFichierInformation::Defauts(InfoPreset* pInfo, int iNumero) {
    CopieTexte(pInfo->sNomPreset, "PresetDefault");
    CopieTexte(pInfo->sNomBanque, "BankDefault");
    CopieTexte(pInfo->sNomAuteur, "VORA-lab");
    CopieTexte(pInfo->sNomProjet, "-Init-");
    CopieTexte(pInfo->sNomGenre, "-Init-");
    CopieTexte(pInfo->sNomType, "-Init-");
    CopieTexte(pInfo->sNomFeeling, "-Init-");
    CopieTexte(pInfo->sDateCreation, "-");
    CopieTexte(pInfo->sDateModification, "-");
    pInfo->iUsine = 0;
    pInfo->iIdentite = 0;
    pInfo->iNumeroPreset = iNumero;
}

int CFichierInformation::LectureInformationFlux(std::FILE* f, int iNumero, InfoPreset* pInfo, ePremierJeton* pClasse,
                                                int* pRevision) {
    const ePremierJeton c = ClassePremierJeton(f);
    if (pClasse) *pClasse = c;
    if (c != kVivant) return 2;
    std::rewind(f);
    CSyntaxeRecords::SauteMarqueOrdre(f);
    Defauts(pInfo, iNumero);
    if (pRevision != nullptr) *pRevision = 0;
    while (LectureParametresInformation(f, pInfo, nullptr, pRevision) != -1) {
    }
    return 0;
}

bool CFichierInformation::MetDeCote(const std::string& sNom) {
    const std::string sCote = sNom + kSuffixeAbime;
    return std::rename(sNom.c_str(), sCote.c_str()) == 0;
}

int CFichierInformation::LectureInformationPreset(int iNumero, InfoPreset* pInfo, const std::string& sDossier,
                                                  int* pRevision, std::uint64_t* pEmpreinte, stIdentiteFichier* pIdentite,
                                                  bool bMetDeCote) {
    const std::string sNom = NomFichier(sDossier, iNumero, ".inf");
    if (sNom.empty()) return 1;
    bool bTropGrand = false;
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sNom, &bTropGrand);
    if (f == nullptr) {
        // A file no writer of ours makes (far too large, not a plain file)
        // is damaged; it is never read whole.
        if (!bTropGrand) return 1;
        if (!bMetDeCote) return kAbimeLaisse;
        MetDeCote(sNom);
        return 2;
    }
    // What a caller keeps of the bytes, from this one open.
    if (pIdentite != nullptr) {
        struct stat st {};
        *pIdentite = ::fstat(::fileno(f), &st) == 0 ? stIdentiteFichier::De(st) : stIdentiteFichier();
    }
    if (pEmpreinte != nullptr) {
        *pEmpreinte = COriginePreset::EmpreinteFlux(f);
        std::rewind(f);
    }
    ePremierJeton c = kVivant;
    const int r = LectureInformationFlux(f, iNumero, pInfo, &c, pRevision);
    std::fclose(f);
    if (c != kAbime) return r;
    if (!bMetDeCote) return kAbimeLaisse;
    MetDeCote(sNom);
    return r;
}

int CFichierInformation::ExisteInformationPreset(int iSelecteur, int iNumero, const std::string& sDossier, bool bMetDeCote) {
    const std::string sNom = NomFichier(sDossier, iNumero, iSelecteur != 0 ? ".inf" : ".init");
    if (sNom.empty()) return 1;
    bool bTropGrand = false;
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sNom, &bTropGrand);
    if (f == nullptr) {
        if (!bTropGrand) return 1;
        if (!bMetDeCote) return kAbimeLaisse;
        MetDeCote(sNom);
        return 2;
    }
    const ePremierJeton c = ClassePremierJeton(f);
    std::fclose(f);
    if (c == kAbime) {
        if (!bMetDeCote) return kAbimeLaisse;
        MetDeCote(sNom);
    }
    return c == kVivant ? 0 : 2;
}

int CFichierInformation::RenameInformationPreset(int iNumero, const std::string& sDossier) {
    const std::string sAvant = NomFichier(sDossier, iNumero, ".init");
    const std::string sApres = NomFichier(sDossier, iNumero, ".inf");
    if (sAvant.empty()) return -1;
    return std::rename(sAvant.c_str(), sApres.c_str());
}
