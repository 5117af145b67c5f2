#include "presets/CInstantanePresets.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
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

// The tree's numbers, [t][s][p], read under the library's lock (its maps
// walked in order: a lookup by place for each preset cost a store in a big
// library more than the rest of the picture).
std::vector<std::vector<std::vector<int>>> NumerosArbre(const CArbrePresets& a) {
    std::vector<std::vector<std::vector<int>>> t;
    if (a.RetourneNombreGroupe(kNiveauHaut, -1) <= 0) return t;
    t.reserve(a.mArbre.size());
    for (const auto& g2 : a.mArbre) {
        std::vector<std::vector<int>> groupe;
        groupe.reserve(g2.second.mGroupes.size());
        for (const auto& g1 : g2.second.mGroupes) {
            std::vector<int> numeros;
            numeros.reserve(g1.second.mPresets.size());
            for (const auto& p : g1.second.mPresets) numeros.push_back(p.second.iNumero);
            groupe.push_back(std::move(numeros));
        }
        t.push_back(std::move(groupe));
    }
    return t;
}

std::vector<std::vector<std::vector<int>>> NumerosArbre(CBibliothequePresets& b) {
    Garde v(b.Verrou());
    return NumerosArbre(b.Arbre());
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

// What the picture depends on besides: the tree's numbers and each
// preset's stamp, told by the counts of their changes (a reading of
// either for each refresh cost a store in a big library more than its
// build).
std::string Signature(CBibliothequePresets& b, const std::string& sFond) {
    Garde v(b.Verrou());
    std::string s = sFond;
    Ajoute(s, b.Arbre().uChangements);
    Ajoute(s, b.Catalogue().uEmpreintes);
    return s;
}

}  // namespace

std::unique_ptr<CInstantanePresets> CInstantanePresets::Construit(CBibliothequePresets& b,
                                                                  CBibliothequePetitsPresets& matrices,
                                                                  const ParamProgramme_3_0& base,
                                                                  CBibliothequePetitsPresets* pSequences,
                                                                  const CInstantanePresets* pAvant) {
    Garde v(b.Verrou());
    std::string sFond = Fond(matrices, base, pSequences);
    std::string sSignature = ::Signature(b, sFond);
    return Construit(b, matrices, base, pAvant, NumerosArbre(b), std::move(sFond), std::move(sSignature));
}

std::unique_ptr<CInstantanePresets> CInstantanePresets::Nouveau(CBibliothequePresets& b,
                                                                CBibliothequePetitsPresets& matrices,
                                                                const ParamProgramme_3_0& base,
                                                                CBibliothequePetitsPresets* pSequences,
                                                                const CInstantanePresets* pAvant) {
    // Read under the library's lock: the tree and the files agree.
    Garde v(b.Verrou());
    std::string sFond = Fond(matrices, base, pSequences);
    std::string sSignature = ::Signature(b, sFond);
    if (pAvant != nullptr && pAvant->sSignature == sSignature) return nullptr;
    return Construit(b, matrices, base, pAvant, NumerosArbre(b), std::move(sFond), std::move(sSignature));
}

std::unique_ptr<CInstantanePresets> CInstantanePresets::Annonce(CBibliothequePresets& b,
                                                                CBibliothequePetitsPresets& matrices,
                                                                const ParamProgramme_3_0& base,
                                                                CBibliothequePetitsPresets* pSequences,
                                                                const CInstantanePresets* pAvant,
                                                                std::vector<std::shared_ptr<const stPreset>> tAnnonces,
                                                                const CArbrePresets* pArbre) {
    Garde v(b.Verrou());
    std::string sFond = Fond(matrices, base, pSequences);
    // No signature: no refresh takes this picture for the libraries' own.
    std::unique_ptr<CInstantanePresets> i =
        Construit(b, matrices, base, pAvant, pArbre != nullptr ? NumerosArbre(*pArbre) : NumerosArbre(b),
                  std::move(sFond), std::string(), tAnnonces);
    i->bAnnonce = true;
    if (pArbre != nullptr && pArbre->iPlaceHaut >= 0)
        i->mGroupeApres = {pArbre->iPlaceBas < 0 ? 0 : pArbre->iPlaceBas, pArbre->iPlaceHaut};
    return i;
}

std::unique_ptr<CInstantanePresets> CInstantanePresets::Construit(
    CBibliothequePresets& b, CBibliothequePetitsPresets& matrices, const ParamProgramme_3_0& base,
    const CInstantanePresets* pAvant, const std::vector<std::vector<std::vector<int>>>& arbre, std::string sFond,
    std::string sSignature, const std::vector<std::shared_ptr<const stPreset>>& tAnnonces) {
    std::unique_ptr<CInstantanePresets> i(new CInstantanePresets);
    i->sFond = std::move(sFond);
    i->sSignature = std::move(sSignature);
    const bool bMemeFond = pAvant != nullptr && pAvant->sFond == i->sFond;
    // The tree's numbers, each once, in number order (the presets are kept
    // in that order: a program change's follow-up finds one by its number),
    // and each number's index among the presets: a table by number, walked
    // in order (a sort and a search for each place cost a store in a big
    // library more than the rest of the picture).
    constexpr int kTable = 1 << 22;  // numbers beyond: sorted instead
    int iMax = -1;
    bool bTable = true;
    for (const auto& groupe : arbre)
        for (const auto& n : groupe)
            for (int x : n) {
                iMax = std::max(iMax, x);
                bTable = bTable && x >= 0;
            }
    bTable = bTable && iMax < kTable;
    std::vector<int> numeros;
    std::vector<int> table;  // by number: -2 not in the tree, else its index among the presets (-1 unreadable)
    if (bTable) {
        table.assign(static_cast<std::size_t>(iMax + 1), -2);
        for (const auto& groupe : arbre)
            for (const auto& n : groupe)
                for (int x : n) table[static_cast<std::size_t>(x)] = -1;
        for (int x = 0; x <= iMax; ++x)
            if (table[static_cast<std::size_t>(x)] == -1) numeros.push_back(x);
    } else {
        for (const auto& groupe : arbre)
            for (const auto& n : groupe) numeros.insert(numeros.end(), n.begin(), n.end());
        std::sort(numeros.begin(), numeros.end());
        numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    }
    // A preset the picture replaced holds under the stamp the catalogue
    // holds for it now is taken as it is (its files not read again); the
    // others are read. The three are in number order, walked together.
    const std::map<int, std::uint64_t>& empreintes = b.Catalogue().mEmpreintes;
    auto itEmpreinte = empreintes.begin();
    std::size_t k = 0;
    const std::shared_ptr<const stPreset>* pNul = nullptr;
    auto ancien = [&](int n) {
        if (!bMemeFond) return pNul;
        const auto& t = pAvant->tPresets;
        while (k < t.size() && t[k]->iNumero < n) ++k;
        while (itEmpreinte != empreintes.end() && itEmpreinte->first < n) ++itEmpreinte;
        if (k == t.size() || t[k]->iNumero != n || itEmpreinte == empreintes.end() || itEmpreinte->first != n) return pNul;
        const std::uint64_t iLue = t[k]->mOrigine.EmpreinteDossier();
        return iLue != 0 && itEmpreinte->second == iLue ? &t[k] : pNul;
    };
    // The announced presets, in number order too.
    auto itAnnonce = tAnnonces.begin();
    auto annonce = [&](int n) {
        while (itAnnonce != tAnnonces.end() && (*itAnnonce)->iNumero < n) ++itAnnonce;
        return itAnnonce != tAnnonces.end() && (*itAnnonce)->iNumero == n ? &*itAnnonce : pNul;
    };
    std::vector<int> index(numeros.size(), -1);
    i->tPresets.reserve(numeros.size());
    for (std::size_t m = 0; m < numeros.size(); ++m) {
        const int n = numeros[m];
        std::shared_ptr<const stPreset> pPreset;
        if (const std::shared_ptr<const stPreset>* a = annonce(n)) {
            pPreset = *a;
        } else if (const std::shared_ptr<const stPreset>* a = ancien(n)) {
            pPreset = *a;
        } else {
            auto e = std::make_shared<stPreset>();
            e->iNumero = n;
            e->mProgramme = base;
            // An unreadable preset stays in the tree (the place counts) and
            // loads nothing, as a load from its file would.
            if (b.LectureImagePreset(n, e->mProgramme, e->mOrigine) == 0) pPreset = std::move(e);
        }
        if (!pPreset) continue;
        index[m] = static_cast<int>(i->tPresets.size());
        if (bTable) table[static_cast<std::size_t>(n)] = index[m];
        i->tPresets.push_back(std::move(pPreset));
    }
    auto indexDe = [&](int x) {
        if (bTable) return table[static_cast<std::size_t>(x)];
        return index[static_cast<std::size_t>(std::lower_bound(numeros.begin(), numeros.end(), x) - numeros.begin())];
    };
    i->tArbre.reserve(arbre.size());
    for (const auto& groupe : arbre) {
        std::vector<std::vector<int>> g;
        g.reserve(groupe.size());
        for (const auto& n : groupe) {
            std::vector<int> indices;
            indices.reserve(n.size());
            for (int x : n) indices.push_back(indexDe(x));
            g.push_back(std::move(indices));
        }
        i->tArbre.push_back(std::move(g));
    }
    // The matrices depend on the small libraries alone (their files are in
    // the signature's common part): the last picture's, when it is the same.
    if (bMemeFond) {
        i->tMatrices = pAvant->tMatrices;
        return i;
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
    const auto it = std::lower_bound(tPresets.begin(), tPresets.end(), iNumero,
                                     [](const std::shared_ptr<const stPreset>& e, int n) { return e->iNumero < n; });
    return it != tPresets.end() && (*it)->iNumero == iNumero ? it->get() : nullptr;
}

const CInstantanePresets::stMatrices* CInstantanePresets::Matrices(int k) const {
    if (k < 0 || k >= NombreMatrices()) return nullptr;
    return &tMatrices[static_cast<std::size_t>(k)];
}
