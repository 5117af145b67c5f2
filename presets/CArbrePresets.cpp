/*
 * Keeps the preset list sorted, a two-level browser tree built over it and, for each grouping
 * field, the sorted distinct values the list holds. ConstruitListe fills the list in number order,
 * TriListePresets sorts it and rebuilds the tree and the value lists, and ChangeEntree keeps all
 * three consistent for one changed entry by rebuilding only the top-level group involved. Tree
 * keys run 0..n-1 at each level, and each Preset node stores its entry's list index. uChangements
 * and tVersionsChamps count changes, and the cached place of MiseAJourIndexCourant and the name
 * lists of ListeNomsChamp are rebuilt when these counts have moved.
 */
#include "presets/CArbrePresets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "presets/TrisPresets.h"

namespace {

template <std::size_t N>
void CopieNom(char (&d)[N], const char* s) {
    // At most N-1 bytes are read and the rest of d is zero-filled, so d is always terminated and
    // can be compared over all 64 bytes; "abc" into 64 bytes gives 3 bytes, then 61 zeros.
    std::size_t n = strnlen(s, N - 1);
    std::memcpy(d, s, n);
    std::memset(d + n, 0, N - n);
}

// Copies a text of at most 63 characters into a caller's 64-byte buffer.
void Ecrit(char* d, const char* s, std::size_t iMax = 63) {
    // d must hold iMax+1 bytes; with iMax 15, as for the dates, a longer text is cut after 15
    // characters.
    const std::size_t n = strnlen(s, iMax);
    std::memcpy(d, s, n);
    d[n] = 0;
}

typedef bool (*tComparateur)(const InfoPreset&, const InfoPreset&);

// Wraps a comparator type in a plain function, so Comparateur can return one pointer type for
// every field.
template <typename T>
bool Compare(const InfoPreset& a, const InfoPreset& b) {
    return T()(a, b);
}

// A null result means that level is not sorted: TriListePresets skips the top-level sort, and
// TrieSeries returns at once.
tComparateur Comparateur(int iChamp) {
    switch (iChamp) {
        case kChampBanque: return Compare<TriBanque>;
        case kChampAuteur: return Compare<TriAuteur>;
        case kChampProjet: return Compare<TriProjet>;
        case kChampFeeling: return Compare<TriFeeling>;
        case kChampGenre: return Compare<TriGenre>;
        case kChampType: return Compare<TriType>;
        default: return nullptr;  // none: adds nothing to the order
    }
}

// Sorts the entries [i, j) by avant (stable): their places are sorted, then
// each record moved once (the records are large: a sort that moves them at
// every step cost a library of ten thousand most of a store's time).
void TrieStable(std::vector<InfoPreset>& v, std::size_t i, std::size_t j, tComparateur avant) {
    // Fewer than two entries are already in order.
    if (j - i < 2) return;
    std::vector<std::size_t> places(j - i);
    for (std::size_t k = 0; k < places.size(); ++k) places[k] = i + k;
    // Only the indices move during the sort; ties keep their relative order because the sort is
    // stable.
    std::stable_sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) { return avant(v[a], v[b]); });
    std::vector<InfoPreset> tries;
    tries.reserve(places.size());
    // Example: keys C, A, B at i..i+2 sort their places to i+1, i+2, i, so tries holds A, B, C,
    // which is then moved back over [i, j).
    for (std::size_t k : places) tries.push_back(std::move(v[k]));
    std::move(tries.begin(), tries.end(), v.begin() + static_cast<std::ptrdiff_t>(i));
}

// Sorts each run of entries equal under egal by avant (stable).
void TrieSeries(std::vector<InfoPreset>& v, tComparateur avant, bool (*egal)(const InfoPreset&, const InfoPreset&, int, int),
                int iChamp1, int iChamp2) {
    if (avant == nullptr) return;
    std::size_t i = 0;
    // A run is each entry equal to the run's first entry under egal; keys X, X, Y give the runs
    // [0, 2) and [2, 3), each sorted alone, so no entry crosses a run boundary.
    while (i < v.size()) {
        std::size_t j = i + 1;
        while (j < v.size() && egal(v[i], v[j], iChamp1, iChamp2)) ++j;
        TrieStable(v, i, j, avant);
        i = j;
    }
}

// A negative code skips its check, so with two negative codes every pair counts as equal.
bool MemesCles(const InfoPreset& a, const InfoPreset& b, int iChamp1, int iChamp2) {
    if (iChamp1 >= 0 && std::strncmp(CArbrePresets::Cle(a, iChamp1), CArbrePresets::Cle(b, iChamp1), 64) != 0) return false;
    if (iChamp2 >= 0 && std::strncmp(CArbrePresets::Cle(a, iChamp2), CArbrePresets::Cle(b, iChamp2), 64) != 0) return false;
    return true;
}

}  // namespace

const char* CArbrePresets::Champ(const InfoPreset& info, int iChamp) {
    switch (iChamp) {
        case kChampBanque: return info.sNomBanque;
        case kChampAuteur: return info.sNomAuteur;
        case kChampProjet: return info.sNomProjet;
        case kChampFeeling: return info.sNomFeeling;
        case kChampGenre: return info.sNomGenre;
        case kChampType: return info.sNomType;
        default: return nullptr;
    }
}

// Reuses the const overload, so the two field mappings cannot differ.
char* CArbrePresets::Champ(InfoPreset& info, int iChamp) {
    return const_cast<char*>(Champ(static_cast<const InfoPreset&>(info), iChamp));
}

// A code naming no field, such as kChampAucun, gives every entry the same key "/", so that level
// forms a single group.
const char* CArbrePresets::Cle(const InfoPreset& info, int iChamp) {
    const char* s = Champ(info, iChamp);
    return s != nullptr ? s : "/";
}

namespace {

// An entry's value of a field as its value list holds it.
ChampElement Element(const InfoPreset& e, int iChamp) {
    // CopieNom zero-pads the value, which is what lets MemeElement compare all 64 bytes.
    ChampElement x;
    CopieNom(x.sNom, CArbrePresets::Cle(e, iChamp));
    return x;
}

bool MemeElement(const ChampElement& a, const ChampElement& b) { return std::strncmp(a.sNom, b.sNom, 64) == 0; }

}  // namespace

// The menu's order differs from the field codes' order; the seventh entry, index 6, gives
// kChampAucun.
int CArbrePresets::ChampDeMenu(int iMenu) {
    static constexpr int sChamps[] = {kChampBanque, kChampAuteur, kChampProjet, kChampType,
                                      kChampGenre,  kChampFeeling, kChampAucun};
    return iMenu >= 0 && iMenu < 7 ? sChamps[iMenu] : -1;
}

// Raises uChangements and every field version, so the cached place and the cached name lists are
// not reused after emptying.
void CArbrePresets::Vide() {
    ++uChangements;
    mListe.clear();
    mArbre.clear();
    for (std::vector<ChampElement>& c : mChamps) c.clear();
    for (std::uint64_t& v : tVersionsChamps) ++v;
    iNbGroupes = -1;
    iPlaceBas = iPlaceHaut = iPosition = -1;
}

// std::map iterates in ascending key order, and the stable sorts that follow keep that number
// order among equal keys.
void CArbrePresets::ConstruitListe(const std::map<int, InfoPreset>& catalogue, bool bAfficheUsine) {
    ++uChangements;
    mListe.clear();
    for (const auto& e : catalogue)
        if (bAfficheUsine || e.second.iUsine == 0) mListe.push_back(e.second);
}

bool CArbrePresets::TriListePresets() {
    ++uChangements;
    // Vide raises uChangements and the field versions again and sets the place to -1.
    if (mListe.empty()) {
        Vide();
        return false;
    }
    // By the top-level key, then each run of equal top-level keys by the
    // second-level key, then each run of equal keys by name. Stable sorts
    // over a list in number order: three equal keys keep number order.
    if (tComparateur c = Comparateur(iChampHaut)) TrieStable(mListe, 0, mListe.size(), c);
    // Second pass: runs that share the top-level key, sorted by the second-level key.
    TrieSeries(mListe, Comparateur(iChampBas), MemesCles, iChampHaut, -1);
    // Third pass: runs that share both keys, sorted by name.
    TrieSeries(mListe, Compare<TriPreset>, MemesCles, iChampHaut, iChampBas);
    iNbGroupes = MiseAJourListeGroupe();
    // The value lists of the six fields, each sorted in byte order, each
    // value once: every entry's value, then sorted and the repeats dropped
    // (N log N, where a search of the list for each entry grew as N times
    // the number of values).
    for (int iChamp = 0; iChamp < kNbChampsGroupe; ++iChamp) {
        std::vector<ChampElement>& v = mChamps[iChamp];
        v.clear();
        // Raised for kChampAucun too, even though its list stays empty.
        ++tVersionsChamps[iChamp];
        if (iChamp == kChampAucun) continue;
        v.reserve(mListe.size());
        for (const InfoPreset& e : mListe) v.push_back(Element(e, iChamp));
        std::sort(v.begin(), v.end(), TriElement());
        // std::unique drops only adjacent repeats, which the sort has made adjacent.
        v.erase(std::unique(v.begin(), v.end(), MemeElement), v.end());
    }
    return true;
}

bool CArbrePresets::Avant(const InfoPreset& a, const InfoPreset& b) const {
    int c = std::strncmp(Cle(a, iChampHaut), Cle(b, iChampHaut), 64);
    if (c == 0) c = std::strncmp(Cle(a, iChampBas), Cle(b, iChampBas), 64);
    if (c == 0) c = std::strncmp(a.sNomPreset, b.sNomPreset, 64);
    // The number is the final tie-break, so two distinct numbers are never equal and lower_bound
    // finds exactly one slot.
    return c != 0 ? c < 0 : a.iNumeroPreset < b.iNumeroPreset;
}

bool CArbrePresets::ChangeEntree(int iNumero, const InfoPreset* pNouvelle) {
    // The caller rebuilds the whole list and tree.
    if (mListe.empty()) return false;
    const auto itAncienne = std::find_if(mListe.begin(), mListe.end(),
                                         [iNumero](const InfoPreset& e) { return e.iNumeroPreset == iNumero; });
    const bool bAncienne = itAncienne != mListe.end();
    // Neither held before nor held now: nothing changes.
    if (!bAncienne && pNouvelle == nullptr) return true;
    // Removing the only entry would leave the list empty, so nothing changes and the caller
    // rebuilds.
    if (bAncienne && pNouvelle == nullptr && mListe.size() == 1) return false;
    // Copied before the list changes, because the value-list step below needs the old values; an
    // empty record stands for an entry that was absent.
    const InfoPreset ancienne = bAncienne ? *itAncienne : InfoPreset{};
    // Neither entry sorts before the other, so keys, name and number all match and the entry keeps
    // its slot. The tree's node names stay the same, so uChangements is not raised.
    if (bAncienne && pNouvelle != nullptr && !Avant(ancienne, *pNouvelle) && !Avant(*pNouvelle, ancienne)) {
        // Same keys and name: same place, and the tree names the same.
        *itAncienne = *pNouvelle;
    } else {
        ++uChangements;
        // Removed first, so the insertion slot is found in a list without the old record.
        if (bAncienne) RetireEntree(static_cast<int>(itAncienne - mListe.begin()));
        if (pNouvelle != nullptr) {
            // lower_bound needs the list sorted by Avant, which TriListePresets and earlier calls
            // leave it.
            const auto it = std::lower_bound(mListe.begin(), mListe.end(), *pNouvelle,
                                             [this](const InfoPreset& a, const InfoPreset& b) { return Avant(a, b); });
            const int j = static_cast<int>(it - mListe.begin());
            mListe.insert(it, *pNouvelle);
            AjouteEntree(j);
        }
        // DecaleGroupes keeps the top-level keys contiguous from 0, so the map's size is the group
        // count.
        iNbGroupes = static_cast<int>(mArbre.size());
    }
    for (int iChamp = 0; iChamp < kNbChampsGroupe; ++iChamp) {
        if (iChamp == kChampAucun) continue;
        std::vector<ChampElement>& v = mChamps[iChamp];
        const ChampElement a = Element(ancienne, iChamp);
        const ChampElement n = pNouvelle != nullptr ? Element(*pNouvelle, iChamp) : ChampElement{};
        // This field's value is unchanged, so the value list stays as it is.
        if (bAncienne && pNouvelle != nullptr && MemeElement(a, n)) continue;
        if (pNouvelle != nullptr) {
            const auto it = std::lower_bound(v.begin(), v.end(), n, TriElement());
            // The value is inserted only when missing, so the list stays sorted with each value
            // once.
            if (it == v.end() || !MemeElement(*it, n)) {
                v.insert(it, n);
                ++tVersionsChamps[iChamp];
            }
        }
        // The old value goes when no entry holds it any more.
        if (bAncienne && std::none_of(mListe.begin(), mListe.end(),
                                      [&](const InfoPreset& e) { return MemeElement(Element(e, iChamp), a); })) {
            // The old value is found by binary search in the sorted value list.
            const auto it = std::lower_bound(v.begin(), v.end(), a, TriElement());
            if (it != v.end() && MemeElement(*it, a)) {
                v.erase(it);
                ++tVersionsChamps[iChamp];
            }
        }
    }
    return true;
}

// Walks the group sizes in order; with sizes 3 and 2, i 4 gives {1, 3}, and i 5 gives {2, 5}.
std::pair<int, int> CArbrePresets::GroupeDeIndex(int i) const {
    int iDebut = 0;
    for (const auto& g : mArbre) {
        if (i < iDebut + g.second.iNbPreset) return {g.first, iDebut};
        iDebut += g.second.iNbPreset;
    }
    return {static_cast<int>(mArbre.size()), iDebut};
}

// Only Preset nodes at or past iDepuis move, so nodes before the change keep their indices.
void CArbrePresets::DecaleIndices(int iDepuis, int d) {
    for (auto& g2 : mArbre)
        for (auto& g1 : g2.second.mGroupes)
            for (auto& p : g1.second.mPresets)
                if (p.second.iIndexListe >= iDepuis) p.second.iIndexListe += d;
}

// Map nodes are extracted and reinserted with new keys, without copying the groups. The shift
// keeps the key order, so each node goes at the end: after key 2 is erased, keys 0, 1, 3 shifted
// by -1 from 3 become 0, 1, 2.
void CArbrePresets::DecaleGroupes(int iDepuis, int d) {
    std::map<int, Groupe2> m;
    while (!mArbre.empty()) {
        auto n = mArbre.extract(mArbre.begin());
        if (n.key() >= iDepuis) n.key() += d;
        m.insert(m.end(), std::move(n));
    }
    mArbre.swap(m);
}

void CArbrePresets::ConstruitGroupe(int t, int iDebut, int iFin) {
    // operator[] creates group t when it is new.
    Groupe2& g = mArbre[t];
    // The group is named after its first entry's top-level key; the range must be non-empty, and
    // the list indices must already be current.
    CopieNom(g.sNom, Cle(mListe[static_cast<std::size_t>(iDebut)], iChampHaut));
    g.mGroupes = MiseAJourListeSousGroupe(iDebut, iFin);
    g.iNbGroupe1 = static_cast<int>(g.mGroupes.size());
    g.iNbPreset = iFin - iDebut;
}

void CArbrePresets::RetireEntree(int i) {
    // The group and its start are looked up before the erase, while the group sizes still count
    // the entry.
    const auto [t, iDebut] = GroupeDeIndex(i);
    const int n = mArbre[t].iNbPreset;
    mListe.erase(mListe.begin() + i);
    DecaleIndices(i + 1, -1);
    // The group keeps its start and shrinks by one.
    if (n > 1) {
        ConstruitGroupe(t, iDebut, iDebut + n - 1);
    } else {
        // Its last entry is gone, so the group goes, and the later keys close the gap.
        mArbre.erase(t);
        DecaleGroupes(t + 1, -1);
    }
}

void CArbrePresets::AjouteEntree(int j) {
    // Tree indices at or past j moved up by one in the list.
    DecaleIndices(j, 1);
    const char* sCle = Cle(mListe[static_cast<std::size_t>(j)], iChampHaut);
    auto memeGroupe = [&](int k) {
        return k >= 0 && k < static_cast<int>(mListe.size()) &&
               std::strncmp(Cle(mListe[static_cast<std::size_t>(k)], iChampHaut), sCle, 64) == 0;
    };
    // The group sizes and starts are still those before the insertion: the
    // entry before it keeps its index, the one after it held index j.
    if (memeGroupe(j - 1) || memeGroupe(j + 1)) {
        // Joins the neighbour's group. After entry j-1 (same index as before) or before the entry
        // that held index j; with sizes 3 and 2 and an insertion at 3 after a same-key entry 2,
        // group 0 is rebuilt as [0, 4).
        const auto [t, iDebut] = GroupeDeIndex(memeGroupe(j - 1) ? j - 1 : j);
        ConstruitGroupe(t, iDebut, iDebut + mArbre[t].iNbPreset + 1);
    } else {
        // No neighbour shares the key, and the list is sorted by that key, so j is the start of a
        // group, or past the end. That group and the ones after it move up one, and the new group
        // takes key t.
        const int t = GroupeDeIndex(j).first;
        DecaleGroupes(t, 1);
        ConstruitGroupe(t, j, j + 1);
    }
}

int CArbrePresets::MiseAJourListeGroupe() {
    mArbre.clear();
    if (mListe.empty()) return -1;
    const int n = static_cast<int>(mListe.size());
    int iDebut = 0;
    int iGroupe = 0;
    while (iDebut < n) {
        int iFin = iDebut + 1;
        while (iFin < n && std::strncmp(Cle(mListe[iFin], iChampHaut), Cle(mListe[iDebut], iChampHaut), 64) == 0) ++iFin;
        Groupe2& g = mArbre[iGroupe++];
        CopieNom(g.sNom, Cle(mListe[iDebut], iChampHaut));
        g.mGroupes = MiseAJourListeSousGroupe(iDebut, iFin);
        g.iNbGroupe1 = static_cast<int>(g.mGroupes.size());
        g.iNbPreset = iFin - iDebut;
        iDebut = iFin;
    }
    // At least 1 here, since the list is not empty.
    return iGroupe;
}

// Same runs for the second-level key, within [iDebut, iFin); their keys restart at 0 in each
// top-level group.
std::map<int, Groupe1> CArbrePresets::MiseAJourListeSousGroupe(int iDebut, int iFin) const {
    std::map<int, Groupe1> m;
    int iGroupe = 0;
    while (iDebut < iFin) {
        int j = iDebut + 1;
        while (j < iFin && std::strncmp(Cle(mListe[j], iChampBas), Cle(mListe[iDebut], iChampBas), 64) == 0) ++j;
        Groupe1& g = m[iGroupe++];
        CopieNom(g.sNom, Cle(mListe[iDebut], iChampBas));
        g.mPresets = MiseAJourListeSousGroupePreset(iDebut, j);
        g.iNbPreset = j - iDebut;
        iDebut = j;
    }
    return m;
}

// Positions restart at 0 in each group, while iIndexListe is the absolute list index.
std::map<int, Preset> CArbrePresets::MiseAJourListeSousGroupePreset(int iDebut, int iFin) const {
    std::map<int, Preset> m;
    for (int i = iDebut; i < iFin; ++i) {
        Preset& p = m[i - iDebut];
        CopieNom(p.sNom, mListe[i].sNomPreset);
        p.iNumero = mListe[i].iNumeroPreset;
        p.iIndexListe = i;
    }
    return m;
}

const Groupe2* CArbrePresets::Groupe(int t) const {
    const auto it = mArbre.find(t);
    return it == mArbre.end() ? nullptr : &it->second;
}

const Groupe1* CArbrePresets::SousGroupe(int s, int t) const {
    const Groupe2* g = Groupe(t);
    if (g == nullptr) return nullptr;
    const auto it = g->mGroupes.find(s);
    return it == g->mGroupes.end() ? nullptr : &it->second;
}

const Preset* CArbrePresets::PresetA(int s, int t, int p) const {
    const Groupe1* g = SousGroupe(s, t);
    if (g == nullptr) return nullptr;
    const auto it = g->mPresets.find(p);
    return it == g->mPresets.end() ? nullptr : &it->second;
}

const InfoPreset* CArbrePresets::Resout(int s, int t, int p) const {
    if (mListe.empty()) return nullptr;
    const Preset* x = PresetA(s, t, p);
    // A missing or out-of-range place gives the first entry, so only PresetA tells a miss apart
    // from that entry.
    if (x == nullptr || x->iIndexListe < 0 || x->iIndexListe >= static_cast<int>(mListe.size())) return &mListe[0];
    return &mListe[static_cast<std::size_t>(x->iIndexListe)];
}

// The pointer points into mListe, which is not const here.
InfoPreset* CArbrePresets::ResoutModifiable(int s, int t, int p) { return const_cast<InfoPreset*>(Resout(s, t, p)); }

// The entries of a group are consecutive in the list, because it is sorted by key, so a start and
// a count describe them.
bool CArbrePresets::Serie(int iNiveau, int iGroupe, int& iDebut, int& iNombre) const {
    if (iNiveau == kNiveauHaut) {
        const Groupe2* g = Groupe(iGroupe);
        if (g == nullptr || g->mGroupes.empty() || g->mGroupes.begin()->second.mPresets.empty()) return false;
        iDebut = g->mGroupes.begin()->second.mPresets.begin()->second.iIndexListe;
        iNombre = g->iNbPreset;
        return true;
    }
    // Below the top level, iGroupe is a second-level index under the current top-level group.
    const Groupe1* g = SousGroupe(iGroupe, iPlaceHaut);
    if (g == nullptr || g->mPresets.empty()) return false;
    iDebut = g->mPresets.begin()->second.iIndexListe;
    iNombre = g->iNbPreset;
    return true;
}

void CArbrePresets::MiseAJourIndexCourant(int iNumero) {
    // Default place (0, 0, 0) for a tree that holds no group.
    iPlaceBas = iPlaceHaut = iPosition = 0;
    // An empty list holds no number: no place at all (a program that plays
    // on while every preset is hidden is ticked nowhere).
    if (iNbGroupes < 0) {
        iPlaceBas = iPlaceHaut = iPosition = -1;
        return;
    }
    if (iNbGroupes < 1) return;
    // The same number in the same tree: the place found last (an editor's
    // opening looks again at the cost of nothing, whatever the tree's size).
    if (iNumero >= 0 && iNumero == mPlaceTrouvee.iNumero && uChangements == mPlaceTrouvee.uChangements) {
        iPlaceBas = mPlaceTrouvee.s;
        iPlaceHaut = mPlaceTrouvee.t;
        iPosition = mPlaceTrouvee.p;
        iNbSousGroupesCourant = mPlaceTrouvee.iNbSousGroupes;
        return;
    }
    if (iNumero >= 0)
        for (const auto& gt : mArbre) {
            // Set for each top-level group before it is searched, so on a match it holds that
            // group's count.
            iNbSousGroupesCourant = gt.second.iNbGroupe1;
            for (const auto& gs : gt.second.mGroupes)
                for (const auto& p : gs.second.mPresets)
                    if (p.second.iNumero == iNumero) {
                        iPlaceBas = gs.first;
                        iPlaceHaut = gt.first;
                        iPosition = p.first;
                        // Only found places are cached; a miss searches again on the next call.
                        mPlaceTrouvee = {iNumero, uChangements, iPlaceBas, iPlaceHaut, iPosition, iNbSousGroupesCourant};
                        return;
                    }
        }
    // A program that is no preset of the tree: the first groups are shown,
    // and no preset of them is taken for it.
    const Groupe2* g = Groupe(0);
    iNbSousGroupesCourant = g == nullptr ? 0 : g->iNbGroupe1;
    iPosition = -1;
}

void CArbrePresets::PlaceGroupeDe(const InfoPreset& info, bool bGroupeListe) {
    // Acts only when there is a tree and the current place has no position.
    if (iNbGroupes < 1 || iPosition >= 0) return;
    char sBas[64] = {}, sHaut[64] = {};
    NomsGroupesDe(info, sBas, sHaut);
    int tNomme = -1;
    for (const auto& gt : mArbre)
        for (const auto& gs : gt.second.mGroupes) {
            char b[64] = {}, h[64] = {};
            // Each group is named the way RetourneNomGroupe names it, by its first entry, and
            // compared with the names the entry's own values give.
            RetourneNomGroupe(b, h, gs.first, gt.first);
            if (std::strncmp(h, sHaut, sizeof h) != 0) continue;
            // The first top-level group with the right top-level name is kept as the fallback.
            if (tNomme < 0) tNomme = gt.first;
            if (std::strncmp(b, sBas, sizeof b) != 0) continue;
            iPlaceBas = gs.first;
            iPlaceHaut = gt.first;
            iNbSousGroupesCourant = gt.second.iNbGroupe1;
            return;
        }
    iPlaceHaut = tNomme >= 0 ? tNomme : 0;
    const Groupe2* g = Groupe(iPlaceHaut);
    iNbSousGroupesCourant = g == nullptr ? 0 : g->iNbGroupe1;
    // -1 leaves no second-level group selected.
    iPlaceBas = bGroupeListe && iNbSousGroupesCourant > 0 ? 0 : -1;
}

int CArbrePresets::SelectionPreset(int s, int t, int p) const {
    // A negative part gives -1 without falling back to the first entry.
    if (s < 0 || t < 0 || p < 0) return -1;
    const InfoPreset* e = Resout(s, t, p);
    return e == nullptr ? -1 : e->iNumeroPreset;
}

int CArbrePresets::RetourneNombreGroupe(int iNiveau, int t) const {
    if (mListe.empty()) return -1;
    if (iNiveau == kNiveauHaut) return iNbGroupes;
    // A negative t means the current top-level group.
    const Groupe2* g = Groupe(t < 0 ? iPlaceHaut : t);
    return g == nullptr ? 0 : g->iNbGroupe1;
}

int CArbrePresets::RetourneNombreSousGroupe(int iNiveau, int t) const {
    // Only the top level answers; other levels give 0.
    if (iNiveau != kNiveauHaut) return 0;
    const Groupe2* g = Groupe(t);
    return g == nullptr ? 0 : g->iNbGroupe1;
}

int CArbrePresets::RetourneNombrePreset(int iNiveau, int s, int t) const {
    if (iNiveau == kNiveauHaut) {
        // With no top-level field, every key is "/", so the single group holds the whole list.
        if (iChampHaut == kChampAucun) return static_cast<int>(mListe.size());
        const Groupe2* g = Groupe(t);
        return g == nullptr ? 0 : g->iNbPreset;
    }
    // With no second-level field, the count is the whole top-level group.
    if (iChampBas == kChampAucun) {
        const Groupe2* g = Groupe(t);
        return g == nullptr ? 0 : g->iNbPreset;
    }
    const Groupe1* g = SousGroupe(s, t);
    return g == nullptr ? 0 : g->iNbPreset;
}

void CArbrePresets::RetourneNomGroupe(char* sBas, char* sHaut, int s, int t) const {
    if (mListe.empty()) {
        Ecrit(sBas, "-");
        Ecrit(sHaut, "-");
        return;
    }
    const Groupe1* g = SousGroupe(s, t);
    // The group's first entry, or the list's first when the tree does not hold the group.
    const InfoPreset& e =
        g != nullptr && !g->mPresets.empty() ? mListe[static_cast<std::size_t>(g->mPresets.begin()->second.iIndexListe)] : mListe[0];
    NomsGroupesDe(e, sBas, sHaut);
}

void CArbrePresets::NomsGroupesDe(const InfoPreset& info, char* sBas, char* sHaut) const {
    // Codes outside the field range leave the buffer untouched; no field is shown as "All" rather
    // than "/".
    if (iChampBas >= 0 && iChampBas < kNbChampsGroupe) Ecrit(sBas, iChampBas == kChampAucun ? "All" : Cle(info, iChampBas));
    if (iChampHaut >= 0 && iChampHaut < kNbChampsGroupe) Ecrit(sHaut, iChampHaut == kChampAucun ? "All" : Cle(info, iChampHaut));
}

void CArbrePresets::RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p) const {
    // A negative t gives "-" without the fallback; a negative s does not.
    const InfoPreset* e = t < 0 ? nullptr : Resout(s, t, p);
    if (e == nullptr) {
        Ecrit(sBas, "-");
        Ecrit(sHaut, "-");
        Ecrit(sNom, "-");
        return;
    }
    Ecrit(sBas, iChampBas == kChampAucun ? "All" : Cle(*e, iChampBas));
    Ecrit(sHaut, iChampHaut == kChampAucun ? "All" : Cle(*e, iChampHaut));
    Ecrit(sNom, e->sNomPreset);
}

void CArbrePresets::RetourneTexte(eTexteInfo iTexte, char* sTexte, int s, int t, int p) const {
    const InfoPreset* e = s < 0 || t < 0 ? nullptr : Resout(s, t, p);
    if (e == nullptr) {
        Ecrit(sTexte, "-");
        return;
    }
    TexteInfo(iTexte, *e, sTexte);
}

void CArbrePresets::TexteInfo(eTexteInfo iTexte, const InfoPreset& info, char* sTexte) {
    const InfoPreset* e = &info;
    switch (iTexte) {
        case kFichier:
            // Number 7 gives "preset0007"; a negative number gives "-". Each output needs 64
            // bytes.
            if (e->iNumeroPreset < 0) Ecrit(sTexte, "-");
            else std::snprintf(sTexte, 64, "preset%.4d", e->iNumeroPreset);
            break;
        case kNom: Ecrit(sTexte, e->sNomPreset); break;
        case kTypeUsine: std::snprintf(sTexte, 64, "%.2d", e->iUsine); break;
        case kBanque: Ecrit(sTexte, e->sNomBanque); break;
        case kAuteur: Ecrit(sTexte, e->sNomAuteur); break;
        case kProjet: Ecrit(sTexte, e->sNomProjet); break;
        case kGenre: Ecrit(sTexte, e->sNomGenre); break;
        case kType: Ecrit(sTexte, e->sNomType); break;
        case kFeeling: Ecrit(sTexte, e->sNomFeeling); break;
        // Dates are cut after 15 characters.
        case kCreation: Ecrit(sTexte, e->sDateCreation, 15); break;
        case kModification: Ecrit(sTexte, e->sDateModification, 15); break;
    }
}

int CArbrePresets::RetourneNbrListeChamp(int iChamp) const {
    if (iChamp < 0 || iChamp >= kNbChampsGroupe || iChamp == kChampAucun) return 0;
    return static_cast<int>(mChamps[iChamp].size());
}

void CArbrePresets::RetourneNomListeChamp(int iChamp, char* sTexte, int iIndex) const {
    if (iChamp < 0 || iChamp >= kNbChampsGroupe || iChamp == kChampAucun || iIndex < 0 ||
        iIndex >= static_cast<int>(mChamps[iChamp].size())) {
        // An invalid field or index gives an empty text.
        sTexte[0] = 0;
        return;
    }
    Ecrit(sTexte, mChamps[iChamp][static_cast<std::size_t>(iIndex)].sNom);
}

std::shared_ptr<const std::vector<std::string>> CArbrePresets::ListeNomsChamp(int iChamp) const {
    // One shared empty list is returned for every invalid field.
    static const std::shared_ptr<const std::vector<std::string>> sVide = std::make_shared<std::vector<std::string>>();
    if (iChamp < 0 || iChamp >= kNbChampsGroupe || iChamp == kChampAucun) return sVide;
    const std::size_t k = static_cast<std::size_t>(iChamp);
    // The list is rebuilt when none exists yet or when the field's version has moved since it was
    // made.
    if (!tListesNoms[k] || tVersionsListes[k] != tVersionsChamps[k]) {
        auto l = std::make_shared<std::vector<std::string>>();
        l->reserve(mChamps[k].size());
        // The length is bounded at 63, so a name always ends inside its buffer.
        for (const ChampElement& e : mChamps[k]) l->emplace_back(e.sNom, ::strnlen(e.sNom, sizeof e.sNom - 1));
        tListesNoms[k] = std::move(l);
        tVersionsListes[k] = tVersionsChamps[k];
    }
    return tListesNoms[k];
}

int CArbrePresets::RetourneIndexListeChamp(int iChamp, const char* sTexte) const {
    if (iChamp < 0 || iChamp >= kNbChampsGroupe || iChamp == kChampAucun) return 0;
    const std::vector<ChampElement>& v = mChamps[iChamp];
    for (std::size_t i = 0; i < v.size(); ++i)
        if (std::strncmp(v[i].sNom, sTexte, 64) == 0) return static_cast<int>(i);
    // A text that is not found gives the list's size, one past the last index.
    return static_cast<int>(v.size());
}

int CArbrePresets::BanqueExiste(const char* sBanque) const {
    for (const InfoPreset& e : mListe)
        if (std::strncmp(e.sNomBanque, sBanque, 64) == 0) return 1;
    return 0;
}
