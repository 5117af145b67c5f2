#include "presets/CCataloguePresets.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "presets/CFichierInformation.h"
#include "presets/CMarqueNumeros.h"
#include "presets/COriginePreset.h"

std::uint64_t CCataloguePresets::Empreinte(const std::string& sDossier, int iNumero) {
    const std::uint64_t iInfo = COriginePreset::EmpreinteFichier(CFichierInformation::NomFichier(sDossier, iNumero, ".inf"));
    return Empreinte(iInfo, stIdentiteFichier::DuChemin(CFichierInformation::NomFichier(sDossier, iNumero, ".prt")));
}

std::uint64_t CCataloguePresets::Empreinte(std::uint64_t iInfo, const stIdentiteFichier& v) {
    if (iInfo == 0 || !v.Present()) return 0;
    // The information file's fingerprint carried on over the words of the
    // value file's identity, low byte first.
    unsigned char t[7 * 8];
    std::size_t i = 0;
    for (const std::uint64_t x : {v.iPeripherique, v.iInode, v.iTaille, v.iSecondes, v.iNanosecondes,
                                  v.iChangeSecondes, v.iChangeNanosecondes})
        for (int k = 0; k < 8; ++k) t[i++] = static_cast<unsigned char>((x >> (8 * k)) & 0xFF);
    return COriginePreset::PoursuitEmpreinte(iInfo, t, sizeof t);
}

void CCataloguePresets::NoteEmpreinte(const std::string& sDossier, int iNumero) {
    mEmpreintes[iNumero] = Empreinte(sDossier, iNumero);
    mConnus[iNumero] = {stIdentiteFichier::DuChemin(CFichierInformation::NomFichier(sDossier, iNumero, ".inf")),
                        stIdentiteFichier::DuChemin(CFichierInformation::NomFichier(sDossier, iNumero, ".prt"))};
    ++uEmpreintes;
    Change();
}

const CCataloguePresets::stLecture* CCataloguePresets::LectureIntacte(const std::string& sDossier, int iNumero) const {
    const auto it = mLectures.find(iNumero);
    if (it == mLectures.end()) return nullptr;
    const stIdentiteFichier i = stIdentiteFichier::DuChemin(CFichierInformation::NomFichier(sDossier, iNumero, ".inf"));
    return i.Present() && i == it->second.mIdentiteInfo ? &it->second : nullptr;
}

bool CCataloguePresets::EmpreinteIntacte(const std::string& sDossier, int iNumero) const {
    const auto it = mEmpreintes.find(iNumero);
    return mCatalogue.count(iNumero) != 0 && it != mEmpreintes.end() && it->second != 0 &&
           it->second == Empreinte(sDossier, iNumero);
}

namespace {

// "preset%.4d.<ext>" without the formatting machinery (two for each preset
// at every rescan).
void NomPreset(char (&s)[32], int n, const char* sExtension) {
    char t[12];
    int k = 0;
    unsigned u = static_cast<unsigned>(n < 0 ? 0 : n);
    do {
        t[k++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (k < 4) t[k++] = '0';
    std::size_t i = 0;
    for (const char* p = "preset"; *p != 0; ++p) s[i++] = *p;
    while (k > 0) s[i++] = t[--k];
    s[i++] = '.';
    for (const char* p = sExtension; *p != 0 && i + 1 < sizeof s; ++p) s[i++] = *p;
    s[i] = 0;
}

}  // namespace

bool CCataloguePresets::Scan(const std::string& sDossierUsine, const std::string& sDossierUtilisateur, bool bJuge) {
    // The catalogue as it was: unchanged while every entry is the one read.
    bool bInchange = mCatalogue.size() == mLectures.size();
    auto l = mLectures.begin();
    for (auto a = mCatalogue.begin(); bInchange && a != mCatalogue.end(); ++a, ++l)
        bInchange = a->first == l->first && std::memcmp(&a->second, &l->second.mInfo, sizeof a->second) == 0;
    const std::set<int> prisAvant = std::move(mPris);
    const int iMarqueAvant = iMarque;
    // The entries as they were: a preset kept moves its own (nothing copied).
    std::map<int, InfoPreset> catalogueAvant;
    std::map<int, std::uint64_t> empreintesAvant;
    catalogueAvant.swap(mCatalogue);
    empreintesAvant.swap(mEmpreintes);
    mPris.clear();
    // What the last scan read, kept for the presets whose files did not change.
    std::map<int, stLecture> anciennes;
    anciennes.swap(mLectures);
    std::map<int, stSuspens> suspensAvant;
    suspensAvant.swap(mSuspens);
    mConnus.clear();
    const std::size_t iAnciennes = anciennes.size();
    iMarque = CMarqueNumeros::Lit(sDossierUtilisateur);
    std::size_t iGardes = 0;
    // The two folders, each opened once for the lookups of what was read.
    struct stDossier {
        explicit stDossier(const std::string& s) : fd(s.empty() ? -1 : ::open(s.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
        ~stDossier() {
            if (fd >= 0) ::close(fd);
        }
        stDossier(const stDossier&) = delete;
        stDossier& operator=(const stDossier&) = delete;
        const int fd;
    };
    const stDossier dossierUsine(sDossierUsine), dossierUtilisateur(sDossierUtilisateur);
    // What each folder holds, from one listing of it: a number without any
    // file is missing without a probe, so the scan costs what the library
    // holds, never the numbers it leaves unused (a mark far up the range).
    const std::set<int> presentsUsine = CFichierInformation::NumerosPresents(sDossierUsine);
    const std::set<int> presentsUtilisateur = CFichierInformation::NumerosPresents(sDossierUtilisateur);
    // The first number from n on with a file in its folder (one past the
    // last number when none).
    auto prochain = [&](int n) {
        if (n < kPremierUtilisateur) {
            const auto it = presentsUsine.lower_bound(n);
            if (it != presentsUsine.end() && *it < kPremierUtilisateur) return *it;
            n = kPremierUtilisateur;
        }
        const auto it = presentsUtilisateur.lower_bound(n);
        return it == presentsUtilisateur.end() ? kDernierNumero + 1 : std::min(*it, kDernierNumero + 1);
    };
    // The identities of the two files of every preset the last scan read
    // and the listing still shows, taken before the walk; side by side on
    // a few threads in a big library (a look at each file is most of a
    // rescan's time there, and each is independent of the others).
    struct stVue {
        int n;
        stIdentiteFichier mValeurs, mInfo;
    };
    std::vector<stVue> vues;
    for (const auto& a : anciennes) {
        const std::set<int>& presents = a.first < kPremierUtilisateur ? presentsUsine : presentsUtilisateur;
        if (presents.count(a.first) != 0) vues.push_back({a.first, {}, {}});
    }
    auto regarde = [&](std::size_t iDebut, std::size_t iFin) {
        char sNom[32];
        for (std::size_t k = iDebut; k < iFin; ++k) {
            stVue& x = vues[k];
            const int fd = x.n < kPremierUtilisateur ? dossierUsine.fd : dossierUtilisateur.fd;
            NomPreset(sNom, x.n, "prt");
            x.mValeurs = stIdentiteFichier::DansDossier(fd, sNom);
            NomPreset(sNom, x.n, "inf");
            x.mInfo = stIdentiteFichier::DansDossier(fd, sNom);
        }
    };
    constexpr std::size_t kParFil = 2048;
    const std::size_t iFils =
        std::max<std::size_t>(1, std::min<std::size_t>({4, vues.size() / kParFil, std::thread::hardware_concurrency()}));
    std::vector<std::thread> fils;
    std::size_t iDebut = 0;
    for (std::size_t f = 1; f < iFils; ++f) {
        const std::size_t iFin = vues.size() * f / iFils;
        try {
            fils.emplace_back(regarde, iDebut, iFin);
        } catch (const std::system_error&) {
            break;  // no thread: this one looks at the rest
        }
        iDebut = iFin;
    }
    regarde(iDebut, vues.size());
    for (std::thread& t : fils) t.join();
    std::size_t iVue = 0;
    int iManquants = 0;
    bool bUsine = true;
    for (int n = 0; n <= kDernierNumero;) {
        // The missing numbers from n on: the run up to the next number with
        // a file, or this one when its files hold nothing.
        int iManque = prochain(n) - n;
        if (iManque == 0) {
            const std::string& sDossier = n < kPremierUtilisateur ? sDossierUsine : sDossierUtilisateur;
            const auto ancienne = anciennes.find(n);
            while (iVue < vues.size() && vues[iVue].n < n) ++iVue;
            if (ancienne != anciennes.end() && iVue < vues.size() && vues[iVue].n == n) {
                // Both files as the last scan read them: that read stands.
                const stLecture& l = ancienne->second;
                const stIdentiteFichier& v = vues[iVue].mValeurs;
                if (v.Present() && v == l.mIdentiteValeurs && vues[iVue].mInfo == l.mIdentiteInfo) {
                    auto entree = catalogueAvant.extract(n);
                    if (entree.empty()) mCatalogue[n] = l.mInfo;
                    else mCatalogue.insert(mCatalogue.end(), std::move(entree))->second = l.mInfo;
                    auto empreinte = empreintesAvant.extract(n);
                    if (empreinte.empty()) mEmpreintes[n] = Empreinte(l.iEmpreinteInfo, v);
                    else mEmpreintes.insert(mEmpreintes.end(), std::move(empreinte))->second = Empreinte(l.iEmpreinteInfo, v);
                    mConnus[n] = {l.mIdentiteInfo, v};
                    mLectures.insert(mLectures.end(), anciennes.extract(ancienne));
                    ++iGardes;
                    iManquants = 0;
                    ++n;
                    continue;
                }
            }
            const eLecture e = LitNumero(n, sDossier, bJuge, suspensAvant);
            if (e == kSuspendu) GardeSuspendu(n, catalogueAvant, empreintesAvant, anciennes);
            if (e != kManquant) {
                iManquants = 0;
                ++n;
                continue;
            }
            iManque = 1;
        }
        // The iManque missing numbers counted as a walk number by number
        // counts them: the k-th (from 1) brings the count to iManquants + k,
        // past 2 from k0 on.
        const int k0 = std::max(1, 3 - iManquants);
        if (k0 > iManque) {
            iManquants += iManque;
            n += iManque;
            continue;
        }
        if (bUsine) {
            // The factory range ends at a run of three missing numbers
            // (numbers from 1000 are read from the user folder either way).
            bUsine = false;
            iManquants = 0;
            n = kPremierUtilisateur;
            continue;
        }
        // The user range goes on up to the high-water mark: numbers were
        // given up to there, whatever gaps lie below it. It ends at the
        // first missing number past both.
        if (std::max(k0, iMarque - n + 2) <= iManque) break;
        iManquants += iManque;
        n += iManque;
    }
    iTaille = static_cast<int>(mCatalogue.size());
    const bool bChange = !(bInchange && iGardes == iAnciennes && iGardes == mCatalogue.size() && mPris == prisAvant &&
                           iMarque == iMarqueAvant);
    // A scan that kept every preset kept its stamp with it.
    if (bChange) ++uEmpreintes;
    Change();
    return bChange;
}

CCataloguePresets::eLecture CCataloguePresets::LitNumero(int n, const std::string& sDossier, bool bJuge,
                                                         const std::map<int, stSuspens>& suspensAvant) {
    const std::string sInfo = CFichierInformation::NomFichier(sDossier, n, ".inf");
    const std::string sInit = CFichierInformation::NomFichier(sDossier, n, ".init");
    const std::string sValeurs = CFichierInformation::NomFichier(sDossier, n, ".prt");
    // The information file read once: whether it is live, its record, its
    // fingerprint. Nothing is set aside by the readers: this read decides.
    stLecture l;
    int r = CFichierInformation::LectureInformationPreset(n, &l.mInfo, sDossier, &l.iRevision, &l.iEmpreinteInfo,
                                                          &l.mIdentiteInfo, false);
    bool bLu = r == 0;
    const std::string* pAbime = r == CFichierInformation::kAbimeLaisse ? &sInfo : nullptr;
    if (r == 1) {
        r = CFichierInformation::ExisteInformationPreset(0, n, sDossier, false);
        if (r == CFichierInformation::kAbimeLaisse) pAbime = &sInit;
        // A delivered preset not yet active: activate it.
        else if (r == 0 && CFichierInformation::RenameInformationPreset(n, sDossier) != 0) r = 1;
    }
    // A live information file counts only with its value file.
    const bool bSeul = r == 0 && !CFichierInformation::ValeursPresentes(sDossier, n);
    if (pAbime != nullptr || bSeul) {
        if (!bJuge) {
            // Left as it is, and looked at again by the polls: its files as
            // the folder shows them now (a change since the read counts as
            // none, but the judgement reads the files again whole).
            stSuspens vu = Fichiers(sDossier, n);
            vu.bSeul = pAbime == nullptr;
            const auto avant = suspensAvant.find(n);
            if (avant != suspensAvant.end() && avant->second.MemesFichiers(vu)) {
                vu.bVu = avant->second.bVu;
                vu.tVu = avant->second.tVu;
            }
            mSuspens[n] = vu;
            mConnus[n] = {vu.mInfo, vu.mValeurs};
            return kSuspendu;
        }
        // Judged: a damaged file, or an information file without its value
        // file (a crash of an older build between the two files), is set
        // aside; the number stays taken.
        const std::string& sNom = pAbime != nullptr ? *pAbime : sInfo;
        if (CFichierInformation::MetDeCote(sNom)) mMisDeCote.push_back(sNom.substr(sNom.find_last_of('/') + 1));
        r = pAbime != nullptr ? 2 : 1;
    }
    if (r == 1 && n >= kPremierUtilisateur && !CFichierInformation::NumeroLibre(sDossier, n)) r = 2;
    if (r == 2) {
        // A tombstone keeps its number taken: a host's project may still
        // name the deleted preset, and must never find another there.
        if (n >= kPremierUtilisateur) mPris.insert(n);
        // Known as the folder shows it now: a file added to it by hand is
        // found by the polls.
        mConnus[n] = {stIdentiteFichier::DuChemin(sInfo), stIdentiteFichier::DuChemin(sValeurs)};
        return kTenu;
    }
    if (r != 0) return kManquant;
    // An activated file is read now.
    if (!bLu)
        bLu = CFichierInformation::LectureInformationPreset(n, &l.mInfo, sDossier, &l.iRevision, &l.iEmpreinteInfo,
                                                            &l.mIdentiteInfo, false) == 0;
    if (bLu) {
        // The folder decides the kind, not the file's flag: a preset of the
        // user folder flagged factory by hand is the user's (it can be
        // deleted and stored over).
        l.mInfo.iUsine = n < kPremierUtilisateur ? 1 : 0;
        l.mIdentiteValeurs = stIdentiteFichier::DuChemin(sValeurs);
        mCatalogue[n] = l.mInfo;
        mEmpreintes[n] = Empreinte(l.iEmpreinteInfo, l.mIdentiteValeurs);
        mConnus[n] = {l.mIdentiteInfo, l.mIdentiteValeurs};
        mLectures[n] = l;
    }
    return kLu;
}

void CCataloguePresets::GardeSuspendu(int n, std::map<int, InfoPreset>& catalogue,
                                      std::map<int, std::uint64_t>& empreintes, std::map<int, stLecture>& lectures) {
    auto entree = catalogue.extract(n);
    auto lecture = lectures.extract(n);
    auto empreinte = empreintes.extract(n);
    if (entree.empty() || lecture.empty()) {
        if (n >= kPremierUtilisateur) mPris.insert(n);
        return;
    }
    // Its stamp and read as they were: the preset is not as this instance
    // knew it (a store over it, a delete, a load find that out).
    mCatalogue.insert(std::move(entree));
    mLectures.insert(std::move(lecture));
    if (!empreinte.empty()) mEmpreintes.insert(std::move(empreinte));
}

void CCataloguePresets::ScanNumeros(const std::string& sDossierUsine, const std::string& sDossierUtilisateur,
                                    const std::set<int>& numeros, const std::set<int>* pAJuger) {
    iMarque = CMarqueNumeros::Lit(sDossierUtilisateur);
    for (const int n : numeros) {
        if (n < 0 || n > kDernierNumero) continue;
        const std::string& sDossier = n < kPremierUtilisateur ? sDossierUsine : sDossierUtilisateur;
        // The number's entries as they were, kept aside for a read that
        // leaves it waiting.
        std::map<int, InfoPreset> catalogue;
        std::map<int, std::uint64_t> empreintes;
        std::map<int, stLecture> lectures;
        std::map<int, stSuspens> suspens;
        if (auto e = mCatalogue.extract(n)) catalogue.insert(std::move(e));
        if (auto e = mEmpreintes.extract(n)) empreintes.insert(std::move(e));
        if (auto e = mLectures.extract(n)) lectures.insert(std::move(e));
        if (auto e = mSuspens.extract(n)) suspens.insert(std::move(e));
        mConnus.erase(n);
        mPris.erase(n);
        if (sDossier.empty()) continue;
        // Judged only while its files are still those the polls saw settle.
        const auto attente = suspens.find(n);
        const bool bJuge = pAJuger != nullptr && pAJuger->count(n) != 0 && attente != suspens.end() &&
                           attente->second.MemesFichiers(Fichiers(sDossier, n));
        if (LitNumero(n, sDossier, bJuge, suspens) == kSuspendu) GardeSuspendu(n, catalogue, empreintes, lectures);
    }
    iTaille = static_cast<int>(mCatalogue.size());
    ++uEmpreintes;
    Change();
}

std::map<int, CCataloguePresets::stSuspens> CCataloguePresets::Regarde(const std::string& sDossierUsine,
                                                                       const std::string& sDossierUtilisateur,
                                                                       const std::map<int, stSuspens>& numeros) {
    std::map<int, stSuspens> vus;
    for (const auto& x : numeros)
        vus[x.first] = Fichiers(x.first < kPremierUtilisateur ? sDossierUsine : sDossierUtilisateur, x.first);
    return vus;
}

CCataloguePresets::stSuspens CCataloguePresets::Fichiers(const std::string& sDossier, int n) {
    stSuspens v;
    v.mInfo = stIdentiteFichier::DuChemin(CFichierInformation::NomFichier(sDossier, n, ".inf"));
    v.mInit = stIdentiteFichier::DuChemin(CFichierInformation::NomFichier(sDossier, n, ".init"));
    v.mValeurs = stIdentiteFichier::DuChemin(CFichierInformation::NomFichier(sDossier, n, ".prt"));
    return v;
}

int CCataloguePresets::RechercheNumeroLibre() const {
    if (mCatalogue.empty() && mPris.empty() && iMarque < kPremierUtilisateur) return kPremierUtilisateur;
    int h = iMarque;
    if (!mCatalogue.empty()) h = std::max(h, mCatalogue.rbegin()->first);
    if (!mPris.empty()) h = std::max(h, *mPris.rbegin());
    return std::max(h + 1, kPremierUtilisateur + 1);
}

int CCataloguePresets::NumeroJamaisTenu(const std::string& sDossierUtilisateur) const {
    const std::set<int> presents = CFichierInformation::NumerosPresents(sDossierUtilisateur);
    // From 1001, as every number of a library that holds anything.
    for (int n = kPremierUtilisateur + 1; n <= kDernierNumero; ++n)
        if (n != iMarque && presents.count(n) == 0 && mCatalogue.count(n) == 0 && mPris.count(n) == 0) return n;
    return -1;
}

namespace {

// The number and kind of a preset file's name ("preset%.4d" and ".inf",
// ".prt", or another ending of ours: ".init", a damaged ".inf"), or -1.
enum eFin { kFinInfo, kFinValeurs, kFinAutre };
int NumeroDuNom(const std::string& sNom, eFin& fin) {
    if (sNom.compare(0, 6, "preset") != 0) return -1;
    std::size_t i = 6;
    while (i < sNom.size() && sNom[i] >= '0' && sNom[i] <= '9') ++i;
    const std::size_t iChiffres = i - 6;
    // Only the name NomFichier gives the number (four digits at least, no
    // leading zero past them).
    if (iChiffres < 4 || iChiffres > 6 || (iChiffres > 4 && sNom[6] == '0')) return -1;
    const std::string sFin = sNom.substr(i);
    if (sFin == ".inf") fin = kFinInfo;
    else if (sFin == ".prt") fin = kFinValeurs;
    else if (sFin.compare(0, 4, ".inf") == 0 || sFin == ".init") fin = kFinAutre;
    else return -1;
    return std::atoi(sNom.c_str() + 6);
}

}  // namespace

std::set<int> CCataloguePresets::EcartsListage(const std::vector<CListageDossier::stEntree>& usine,
                                               const std::vector<CListageDossier::stEntree>& utilisateur) const {
    // Each number's inodes of its two files, as listed (0: absent).
    struct stListe {
        std::uint64_t iInfo = 0, iValeurs = 0;
    };
    std::map<int, stListe> listes;
    for (const auto* entrees : {&usine, &utilisateur}) {
        const bool bUsine = entrees == &usine;
        for (const CListageDossier::stEntree& e : *entrees) {
            eFin fin = kFinAutre;
            const int n = NumeroDuNom(e.sNom, fin);
            if (n < 0 || n > kDernierNumero || (n < kPremierUtilisateur) != bUsine) continue;
            stListe& l = listes[n];
            if (fin == kFinInfo) l.iInfo = e.iInode;
            else if (fin == kFinValeurs) l.iValeurs = e.iInode;
        }
    }
    std::set<int> ecarts;
    // Known presets: gone or replaced.
    for (const auto& c : mConnus) {
        const auto it = listes.find(c.first);
        if (it == listes.end() || it->second.iInfo != c.second.mInfo.iInode ||
            it->second.iValeurs != c.second.mValeurs.iInode)
            ecarts.insert(c.first);
    }
    // Numbers with files that are neither known nor taken: added.
    for (const auto& l : listes)
        if (mConnus.count(l.first) == 0 && mPris.count(l.first) == 0) ecarts.insert(l.first);
    // Taken numbers whose files are all gone.
    for (const int n : mPris)
        if (listes.count(n) == 0) ecarts.insert(n);
    return ecarts;
}

std::vector<std::pair<int, CCataloguePresets::stConnus>> CCataloguePresets::Ronde(int& iCurseur,
                                                                                  std::size_t iNombre) const {
    std::vector<std::pair<int, stConnus>> ronde;
    auto it = mConnus.upper_bound(iCurseur);
    for (std::size_t k = 0; k < iNombre && k < mConnus.size(); ++k) {
        if (it == mConnus.end()) it = mConnus.begin();
        ronde.emplace_back(it->first, it->second);
        iCurseur = it->first;
        ++it;
    }
    return ronde;
}

std::set<int> CCataloguePresets::EcartsRonde(const std::string& sDossierUsine, const std::string& sDossierUtilisateur,
                                             const std::vector<std::pair<int, stConnus>>& ronde) {
    std::set<int> ecarts;
    const int fdUsine = sDossierUsine.empty() ? -1 : ::open(sDossierUsine.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int fdUtilisateur =
        sDossierUtilisateur.empty() ? -1 : ::open(sDossierUtilisateur.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char sNom[32];
    for (const auto& x : ronde) {
        const int fd = x.first < kPremierUtilisateur ? fdUsine : fdUtilisateur;
        NomPreset(sNom, x.first, "inf");
        bool bMeme = stIdentiteFichier::DansDossier(fd, sNom) == x.second.mInfo;
        NomPreset(sNom, x.first, "prt");
        bMeme = bMeme && stIdentiteFichier::DansDossier(fd, sNom) == x.second.mValeurs;
        if (!bMeme) ecarts.insert(x.first);
    }
    if (fdUsine >= 0) ::close(fdUsine);
    if (fdUtilisateur >= 0) ::close(fdUtilisateur);
    return ecarts;
}
