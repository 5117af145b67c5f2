#include "presets/CInstantanePresets.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "presets/CBibliothequePetitsPresets.h"
#include "presets/CBibliothequePresets.h"
#include "presets/GroupesPresets.h"

namespace {

using Garde = CBibliothequePresets::tGarde;

template <class T>
void Ajoute(std::string& s, const T& v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A small library's file's identity: a store replaces the file (a new
// inode), an edit in place changes its size or time; an absent file is all
// zeros.
void AjouteFichier(std::string& s, const std::string& sChemin) {
    struct stat e {};
    if (sChemin.empty() || ::stat(sChemin.c_str(), &e) != 0) e = {};
    Ajoute(s, static_cast<long long>(e.st_ino));
    Ajoute(s, static_cast<long long>(e.st_size));
    Ajoute(s, static_cast<long long>(e.st_mtim.tv_sec));
    Ajoute(s, static_cast<long long>(e.st_mtim.tv_nsec));
}

// The tree's numbers, [t][s][p], read under the library's lock.
std::vector<std::vector<std::vector<int>>> NumerosArbre(CBibliothequePresets& b) {
    Garde v(b.Verrou());
    const CArbrePresets& a = b.Arbre();
    std::vector<std::vector<std::vector<int>>> t;
    const int iNbHaut = a.RetourneNombreGroupe(kNiveauHaut, -1);
    for (int h = 0; h < iNbHaut; ++h) {
        std::vector<std::vector<int>> groupe;
        const int iNbBas = a.RetourneNombreGroupe(kNiveauBas, h);
        for (int s = 0; s < iNbBas; ++s) {
            std::vector<int> numeros;
            const int n = a.RetourneNombrePreset(kNiveauBas, s, h);
            for (int p = 0; p < n; ++p) numeros.push_back(a.SelectionPreset(s, h, p));
            groupe.push_back(std::move(numeros));
        }
        t.push_back(std::move(groupe));
    }
    return t;
}

}  // namespace

namespace {

// What every preset of the picture depends on: the base program and the
// small libraries' catalogues with their files (a preset's marks compare it
// with its matrix and sequencer presets; the matrices are read from them).
std::string Fond(CBibliothequePetitsPresets& matrices, const ParamProgramme_3_0& base,
                 CBibliothequePetitsPresets* pSequences) {
    std::string s;
    Ajoute(s, base);
    for (CBibliothequePetitsPresets* l : {&matrices, pSequences}) {
        if (l == nullptr) continue;
        Ajoute(s, -3);
        for (int n : l->NumerosParIndex()) {
            Ajoute(s, n);
            AjouteFichier(s, l->CheminValeurs(n));
        }
    }
    return s;
}

std::string Signature(CBibliothequePresets& b, const std::string& sFond,
                      const std::vector<std::vector<std::vector<int>>>& arbre) {
    std::string s = sFond;
    Garde v(b.Verrou());
    for (const auto& groupe : arbre) {
        Ajoute(s, -1);
        for (const auto& numeros : groupe) {
            Ajoute(s, -2);
            s.append(reinterpret_cast<const char*>(numeros.data()), numeros.size() * sizeof(int));
        }
    }
    // Every listed preset's stamp, in number order (a hidden one's too: a
    // change there only builds a picture that holds the same).
    Ajoute(s, -4);
    for (const auto& e : b.Catalogue().mEmpreintes) {
        Ajoute(s, e.first);
        Ajoute(s, e.second);
    }
    return s;
}

}  // namespace

std::string CInstantanePresets::Signature(CBibliothequePresets& b, CBibliothequePetitsPresets& matrices,
                                          const ParamProgramme_3_0& base, CBibliothequePetitsPresets* pSequences) {
    Garde v(b.Verrou());
    return ::Signature(b, Fond(matrices, base, pSequences), NumerosArbre(b));
}

std::unique_ptr<CInstantanePresets> CInstantanePresets::Construit(CBibliothequePresets& b,
                                                                  CBibliothequePetitsPresets& matrices,
                                                                  const ParamProgramme_3_0& base,
                                                                  CBibliothequePetitsPresets* pSequences,
                                                                  const CInstantanePresets* pAvant,
                                                                  const std::string* pSignature) {
    std::unique_ptr<CInstantanePresets> i(new CInstantanePresets);
    // Read under the library's lock: the tree and the files agree.
    Garde v(b.Verrou());
    const auto arbre = NumerosArbre(b);
    i->sFond = Fond(matrices, base, pSequences);
    i->sSignature = pSignature != nullptr ? *pSignature : ::Signature(b, i->sFond, arbre);
    // The presets the picture replaced holds as the catalogue holds them
    // now, by number: taken as they are.
    // (Both sides in number order, walked together: no search per preset.)
    std::vector<std::pair<int, const std::shared_ptr<const stPreset>*>> anciens;
    if (pAvant != nullptr && pAvant->sFond == i->sFond) {
        std::vector<std::pair<int, const std::shared_ptr<const stPreset>*>> tous;
        tous.reserve(pAvant->tPresets.size());
        for (const auto& e : pAvant->tPresets) tous.emplace_back(e->iNumero, &e);
        std::sort(tous.begin(), tous.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
        anciens.reserve(tous.size());
        const std::map<int, std::uint64_t>& empreintes = b.Catalogue().mEmpreintes;
        auto it = empreintes.begin();
        for (const auto& e : tous) {
            while (it != empreintes.end() && it->first < e.first) ++it;
            const std::uint64_t iLue = (*e.second)->mOrigine.EmpreinteDossier();
            if (iLue != 0 && it != empreintes.end() && it->first == e.first && it->second == iLue) anciens.push_back(e);
        }
    }
    auto ancien = [&anciens](int n) -> const std::shared_ptr<const stPreset>* {
        const auto a = std::lower_bound(anciens.begin(), anciens.end(), n,
                                        [](const auto& e, int k) { return e.first < k; });
        return a != anciens.end() && a->first == n ? a->second : nullptr;
    };
    std::size_t iTotal = 0;
    for (const auto& groupe : arbre)
        for (const auto& numeros : groupe) iTotal += numeros.size();
    i->tPresets.reserve(iTotal);
    // Each preset read once, found again by its number (a search of the
    // presets read so far for each one grew as the square of their count).
    std::unordered_map<int, int> indexParNumero;
    indexParNumero.reserve(iTotal);
    for (const auto& groupe : arbre) {
        std::vector<std::vector<int>> g;
        for (const auto& numeros : groupe) {
            std::vector<int> indices;
            for (int n : numeros) {
                const auto it = indexParNumero.find(n);
                if (it != indexParNumero.end()) {
                    indices.push_back(it->second);
                    continue;
                }
                std::shared_ptr<const stPreset> pPreset;
                if (const std::shared_ptr<const stPreset>* a = ancien(n)) {
                    pPreset = *a;
                } else {
                    auto e = std::make_shared<stPreset>();
                    e->iNumero = n;
                    e->mProgramme = base;
                    // An unreadable preset stays in the tree (the place
                    // counts) and loads nothing, as a load from its file would.
                    if (b.LectureImagePreset(n, e->mProgramme, e->mOrigine) == 0) pPreset = std::move(e);
                }
                indices.push_back(pPreset ? static_cast<int>(i->tPresets.size()) : -1);
                if (pPreset) {
                    indexParNumero[n] = indices.back();
                    i->tPresets.push_back(std::move(pPreset));
                }
            }
            g.push_back(std::move(indices));
        }
        i->tArbre.push_back(std::move(g));
    }
    const std::vector<int> tNumeros = matrices.NumerosParIndex();
    std::unique_ptr<ParamProgramme_3_0> pTampon(new ParamProgramme_3_0(base));
    for (int n : tNumeros) {
        stMatrices m;
        *pTampon = base;
        // An absent number: preset 0's matrices, as the library loads them.
        if (matrices.LectureDans(n, *pTampon) != 0) matrices.LectureDans(0, *pTampon);
        const stMatricesFormat2& z = pTampon->mParametres.zMatrices.m2;
        std::memcpy(m.fSwitch, z.fSwitch, sizeof m.fSwitch);
        std::memcpy(m.fSwitchSup, z.fSwitchSup, sizeof m.fSwitchSup);
        std::memcpy(m.fSwitchTrigg, z.fSwitchTrigg, sizeof m.fSwitchTrigg);
        i->tMatrices.push_back(m);
    }
    return i;
}

CInstantanePresets::stPlace CInstantanePresets::Resout(int s, int t, int iProgramme) const {
    stPlace r;
    const int iNbHaut = NombreGroupes();
    if (iNbHaut <= 0) return r;
    t = std::clamp(t, 0, iNbHaut - 1);
    const auto& groupe = tArbre[static_cast<std::size_t>(t)];
    const int iNbBas = static_cast<int>(groupe.size());
    if (iNbBas <= 0) return r;
    s = s < 0 ? 0 : s % iNbBas;
    const auto& presets = groupe[static_cast<std::size_t>(s)];
    const int m = static_cast<int>(presets.size());
    if (m <= 0) return r;
    const int p = iProgramme < 0 ? 0 : iProgramme % m;
    r.s = s;
    r.t = t;
    r.p = p;
    const int k = presets[static_cast<std::size_t>(p)];
    r.pPreset = k >= 0 ? tPresets[static_cast<std::size_t>(k)].get() : nullptr;
    return r;
}

const CInstantanePresets::stPreset* CInstantanePresets::ParNumero(int iNumero) const {
    for (const auto& e : tPresets)
        if (e->iNumero == iNumero) return e.get();
    return nullptr;
}

const CInstantanePresets::stMatrices* CInstantanePresets::Matrices(int k) const {
    if (k < 0 || k >= NombreMatrices()) return nullptr;
    return &tMatrices[static_cast<std::size_t>(k)];
}
