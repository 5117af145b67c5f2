/*
 * Records which preset a program came from and later checks that the disk still holds that preset
 * as it was. Files are fingerprinted with 64-bit FNV-1a, where 0 means none. Each Note overload
 * fills the number, the information file's marks, the value fingerprint and the folder stamp, and
 * forgets the record when either file could not be read. Confirmee reads both files again and
 * compares them with the record. Cle and MemePresetQue compare records without touching the disk,
 * and both accept the revision change that a first rename brings.
 */
#include "presets/COriginePreset.h"

#include "presets/CCataloguePresets.h"
#include "presets/CFichierInformation.h"
#include "presets/CSyntaxeRecords.h"

#include <cstring>

namespace {
constexpr std::uint64_t kBaseFnv = 14695981039346656037ULL;
// Folds the bytes in one at a time, xor then multiply, so a file hashed in 4096-byte chunks gives
// the same value as the same bytes hashed in one call.
std::uint64_t AjouteFnv(std::uint64_t h, const unsigned char* t, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ t[i]) * 1099511628211ULL;
    return h;
}
// 0 stands for "none": a real fingerprint never takes it.
std::uint64_t NonNulle(std::uint64_t h) { return h == 0 ? 1 : h; }
}  // namespace

std::uint64_t COriginePreset::EmpreinteTexte(const std::string& s) {
    return NonNulle(AjouteFnv(kBaseFnv, reinterpret_cast<const unsigned char*>(s.data()), s.size()));
}

std::uint64_t COriginePreset::EmpreinteFlux(std::FILE* f) {
    // A null stream gives 0, the value NonNulle keeps every real fingerprint from taking, so
    // callers read 0 as unreadable.
    if (f == nullptr) return 0;
    // Rewound first because the stream may already have been read, as Note's fValeurs was; the
    // hash always covers the file from its first byte.
    std::rewind(f);
    std::uint64_t h = kBaseFnv;
    unsigned char t[4096];
    std::size_t n;
    while ((n = std::fread(t, 1, sizeof t, f)) > 0) h = AjouteFnv(h, t, n);
    return NonNulle(h);
}

std::uint64_t COriginePreset::PoursuitEmpreinte(std::uint64_t h, const unsigned char* t, std::size_t n) {
    return NonNulle(AjouteFnv(h, t, n));
}

std::uint64_t COriginePreset::EmpreinteFichier(const std::string& sChemin) {
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin);
    const std::uint64_t h = EmpreinteFlux(f);
    // OuvreLecture may give null; EmpreinteFlux then returns 0, and only a stream that was opened
    // is closed.
    if (f != nullptr) std::fclose(f);
    return h;
}

void COriginePreset::Note(int n, int iBloc, const std::string& sDossier) {
    Note(n, iBloc, sDossier, nullptr);
}

void COriginePreset::Note(int n, int iBloc, const std::string& sDossier, std::FILE* fValeurs) {
    iNumero = n;
    iNumeroBloc = iBloc;
    iValeursPrises = 0;
    const bool bInfo = LitMarques(n, sDossier, mMarques);
    // The caller's open stream is hashed again when given; otherwise the value file is reopened by
    // its path.
    iValeurs = fValeurs != nullptr ? EmpreinteFlux(fValeurs)
                                   : EmpreinteFichier(CFichierInformation::NomFichier(sDossier, n, ".prt"));
    iEmpreinteDossier = CCataloguePresets::Empreinte(sDossier, n);
    // A preset whose files cannot be read is no preset to write over.
    if (!bInfo || iValeurs == 0) Oublie();
}

bool COriginePreset::LitMarques(int n, const std::string& sDossier, stMarques& m) {
    InfoPreset info{};
    int iRevision = 0;
    // A damaged file is left to the catalogue's polls (it may be changing).
    if (CFichierInformation::LectureInformationPreset(n, &info, sDossier, &iRevision, nullptr, nullptr, false) != 0)
        return false;
    PrendMarques(info, iRevision, m);
    return true;
}

void COriginePreset::PrendMarques(const InfoPreset& info, int iRevision, stMarques& m) {
    m.iIdentite = info.iIdentite;
    m.iRevision = iRevision;
    std::memcpy(m.sDateCreation, info.sDateCreation, sizeof m.sDateCreation);
    std::memcpy(m.sDateModification, info.sDateModification, sizeof m.sDateModification);
}

bool COriginePreset::MemesMarques(const stMarques& a, const stMarques& b) {
    // The identity stamp and the creation date must match exactly in every case.
    if (a.iIdentite != b.iIdentite || std::memcmp(a.sDateCreation, b.sDateCreation, sizeof a.sDateCreation) != 0)
        return false;
    // At the same revision, a nonzero revision is enough; two marks of revision 0 must also share
    // the modification date, the only thing that tells their stores apart.
    if (a.iRevision == b.iRevision)
        return a.iRevision != 0 || std::memcmp(a.sDateModification, b.sDateModification, sizeof a.sDateModification) == 0;
    // Differing revisions match only one way: noted 0 with date D, read as RevisionDeDate(D),
    // which is what a first rename stamps.
    return a.iRevision == 0 && b.iRevision == CFichierInformation::RevisionDeDate(a.sDateModification);
}

void COriginePreset::Note(int n, int iBloc, const InfoPreset& info, int iRevision, std::uint64_t iInfoLu,
                          std::FILE* fValeurs, const stIdentiteFichier& valeurs) {
    iNumero = n;
    iNumeroBloc = iBloc;
    iValeursPrises = 0;
    PrendMarques(info, iRevision, mMarques);
    iValeurs = EmpreinteFlux(fValeurs);
    iEmpreinteDossier = CCataloguePresets::Empreinte(iInfoLu, valeurs);
    // An information fingerprint of 0 means that file was not read, so the record claims no
    // preset.
    if (iInfoLu == 0 || iValeurs == 0) Oublie();
}

bool COriginePreset::Confirmee(const InfoPreset& bloc, const std::string& sDossier) const {
    // Going through Numero means a program whose information no longer carries the noted number
    // claims nothing.
    if (iNumero < 0 || Numero(bloc) != iNumero) return false;
    // The values are hashed again first; a mismatch returns before the information file is read.
    if (EmpreinteFichier(CFichierInformation::NomFichier(sDossier, iNumero, ".prt")) != iValeurs) return false;
    stMarques lues;
    return LitMarques(iNumero, sDossier, lues) && MemesMarques(mMarques, lues);
}

std::uint64_t COriginePreset::Cle() const {
    // A record that names no preset gets key 0; NonNulle keeps every real key nonzero.
    if (iNumero < 0) return 0;
    std::uint64_t h = kBaseFnv;
    auto ajoute = [&h](const void* p, std::size_t n) { h = AjouteFnv(h, static_cast<const unsigned char*>(p), n); };
    ajoute(&iNumero, sizeof iNumero);
    ajoute(&iValeurs, sizeof iValeurs);
    ajoute(&mMarques.iIdentite, sizeof mMarques.iIdentite);
    ajoute(mMarques.sDateCreation, sizeof mMarques.sDateCreation);
    // The marks as MemePresetQue tells them apart: a rename restamps the
    // modification date and keeps a revision, so the date counts only for a
    // preset never revised.
    ajoute(&mMarques.iRevision, sizeof mMarques.iRevision);
    if (mMarques.iRevision == 0) ajoute(mMarques.sDateModification, sizeof mMarques.sDateModification);
    return NonNulle(h);
}

bool COriginePreset::MemePresetQue(const COriginePreset& o) const {
    // The check runs both ways because MemesMarques' first-rename allowance never holds in both
    // directions, so the two records must carry equal revisions, as Cle also requires.
    return iNumero >= 0 && iNumero == o.iNumero && iValeurs == o.iValeurs && MemesMarques(mMarques, o.mMarques) &&
           MemesMarques(o.mMarques, mMarques);
}
