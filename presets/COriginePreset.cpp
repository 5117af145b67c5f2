#include "presets/COriginePreset.h"

#include "presets/CCataloguePresets.h"
#include "presets/CFichierInformation.h"
#include "presets/CSyntaxeRecords.h"

namespace {
constexpr std::uint64_t kBaseFnv = 14695981039346656037ULL;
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
    if (f == nullptr) return 0;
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
    iInfo = EmpreinteFichier(CFichierInformation::NomFichier(sDossier, n, ".inf"));
    iValeurs = fValeurs != nullptr ? EmpreinteFlux(fValeurs)
                                   : EmpreinteFichier(CFichierInformation::NomFichier(sDossier, n, ".prt"));
    iEmpreinteDossier = CCataloguePresets::Empreinte(sDossier, n);
    // A preset whose files cannot be read is no preset to write over.
    if (iInfo == 0 || iValeurs == 0) Oublie();
}

void COriginePreset::Note(int n, int iBloc, std::uint64_t iInfoLu, std::FILE* fValeurs, const stIdentiteFichier& valeurs) {
    iNumero = n;
    iNumeroBloc = iBloc;
    iValeursPrises = 0;
    iInfo = iInfoLu;
    iValeurs = EmpreinteFlux(fValeurs);
    iEmpreinteDossier = CCataloguePresets::Empreinte(iInfo, valeurs);
    if (iInfo == 0 || iValeurs == 0) Oublie();
}

bool COriginePreset::Confirmee(const InfoPreset& bloc, const std::string& sDossier) const {
    if (iNumero < 0 || Numero(bloc) != iNumero) return false;
    return EmpreinteFichier(CFichierInformation::NomFichier(sDossier, iNumero, ".inf")) == iInfo &&
           EmpreinteFichier(CFichierInformation::NomFichier(sDossier, iNumero, ".prt")) == iValeurs;
}
