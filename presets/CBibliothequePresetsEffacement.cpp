#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <cstring>

#include "presets/CBibliothequePresets.h"
#include "presets/CControleNoms.h"
#include "presets/CFichierInformation.h"
#include "presets/CPublicationPreset.h"
#include "presets/CVerrouDossier.h"
#include "presets/OutilsBibliotheque.h"

// CBibliothequePresets: the deletes (one preset at a browser place, a
// whole group) and the renames of a group's text across its user presets,
// each check and rewrite under the folder's lock.

using namespace bibliotheque;

int CBibliothequePresets::SupprimeFichiers(const CVerrouDossier& dossier, int iNumero) {
    if (TenueRefusee(dossier)) return 1;
    return CPublicationPreset::Supprime(mDossiers.Utilisateur(), iNumero);
}

void CBibliothequePresets::ChargePlace(int s, int t, int p) {
    const int n = mArbre.SelectionPreset(s, t, p);
    mServices.ProgrammeCourant().mInfo.iNumeroPreset = n;
    LecturePreset(n);
    MiseAJourAffichePreset(1);
}

bool CBibliothequePresets::PresetMontreIntact(const CVerrouDossier& dossier, int iNumero) {
    // Without the folder's lock no check holds until a write.
    if (TenueRefusee(dossier)) return false;
    const std::string& u = mDossiers.Utilisateur();
    if (!mCatalogue.EmpreinteIntacte(u, iNumero)) return false;
    // The face's own preset: as the program was loaded (as Save checks).
    const COriginePreset& origine = OrigineCourante();
    const InfoPreset& info = mServices.ProgrammeCourant().mInfo;
    return origine.Numero(info) != iNumero || origine.Confirmee(info, u);
}

int CBibliothequePresets::EffacePreset(int s, int t, int p) {
    if (s < 0 || t < 0 || p < 0) return kEffaceRien;
    // The folder's lock before the library's (TenueEcrivain).
    const auto dossier = TenueEcrivain();
    Garde v(mVerrou);
    int r = kEffaceRien;
    CMarqueurModif::stChangements touches;
    const Preset* x = mArbre.PresetA(s, t, p);
    if (x != nullptr) {
        const InfoPreset e = mArbre.mListe[static_cast<std::size_t>(x->iIndexListe)];
        if (e.iUsine == 0 && mDossiers.UtilisateurPermis()) {
            touches.numeros.insert(e.iNumeroPreset);
            bool bPerime = false;
            {
                // The check and the deletion as one step for every writer
                // of the folder (under its lock).
                bPerime = !PresetMontreIntact(*dossier, e.iNumeroPreset);
                if (!bPerime) r = SupprimeFichiers(*dossier, e.iNumeroPreset) == 0 ? kEfface : kEffaceRien;
            }
            InitImageDisque();
            if (r != kEfface) {
                // Nothing deleted: the preset shown was deleted, replaced or
                // changed by another writer, or the folder refused the
                // deletion. The browser shows the library as it is now; the
                // program keeps its sound, its edits and its mark.
                MiseAJourIndexCourant(NumeroAffiche());
                MiseAJourAffichePreset(1);
                return bPerime ? kEffacePerime : kEffaceRien;
            }
            // Stay where the deleted preset was, as far as the new tree allows.
            if (t >= mArbre.iNbGroupes) t = 0;
            if (s >= mArbre.RetourneNombreGroupe(kNiveauBas, t)) s = 0;
            mArbre.iPlaceBas = s;
            mArbre.iPlaceHaut = t;
            mArbre.iPosition = 0;
            ChargePlace(s, t, 0);
        }
    }
    IndiqueModificationDisque(*dossier, &touches);
    return r;
}

int CBibliothequePresets::RefusEffaceBanque(int iNiveau, int iGroupe) {
    Garde v(mVerrou);
    int iDebut = 0, iNombre = 0;
    if (iGroupe < 0 || !mArbre.Serie(iNiveau, iGroupe, iDebut, iNombre)) return kGroupeAbsent;
    const int iFin = std::min(iDebut + iNombre, static_cast<int>(mArbre.mListe.size()));
    for (int i = iDebut; i < iFin; ++i)
        if (mArbre.mListe[static_cast<std::size_t>(i)].iUsine == 0) return 0;
    return kSansPresetUtilisateur;
}

int CBibliothequePresets::EffaceBanque(int iNiveau, int iGroupe) {
    // A group the browser does not hold, or of factory presets alone, has
    // nothing to delete: refused before anything is touched (the folder's
    // lock included; asked again under the locks).
    if (const int iRefus = RefusEffaceBanque(iNiveau, iGroupe)) return iRefus;
    // The folder's lock before the library's (TenueEcrivain).
    const auto dossier = TenueEcrivain();
    Garde v(mVerrou);
    if (const int iRefus = RefusEffaceBanque(iNiveau, iGroupe)) return iRefus;
    int iDebut = 0, iNombre = 0, iEfface = 0;
    mArbre.Serie(iNiveau, iGroupe, iDebut, iNombre);
    const int iFin = std::min(iDebut + iNombre, static_cast<int>(mArbre.mListe.size()));
    ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
    const int iPropre = OrigineCourante().Numero(prog.mInfo);
    bool bPropreEfface = false;
    CMarqueurModif::stChangements touches;
    if (mDossiers.UtilisateurPermis()) {
        for (int i = iDebut; i < iFin; ++i) {
            const InfoPreset& e = mArbre.mListe[static_cast<std::size_t>(i)];
            if (e.iUsine != 0) continue;
            // A preset another writer stored, replaced or deleted since the
            // browser listed it is not the group's any more: left alone.
            if (!mCatalogue.EmpreinteIntacte(mDossiers.Utilisateur(), e.iNumeroPreset)) continue;
            if (SupprimeFichiers(*dossier, e.iNumeroPreset) != 0) continue;
            touches.numeros.insert(e.iNumeroPreset);
            ++iEfface;
            bPropreEfface = bPropreEfface || e.iNumeroPreset == iPropre;
        }
    }
    InitImageDisque();
    // The program plays on as it is, with its edits. One whose preset went
    // with the group is no preset of the library any more: it claims none
    // (its next Save stores it as new under its own texts, and says why),
    // and its face shows it modified.
    if (bPropreEfface) {
        InfoPreset info;
        LitInfoBloc(info, prog.mInfo);
        CopieInfoVersTextes(info);
        OrigineCourante().Oublie();
        NoteSansPreset(prog, info.iNumeroPreset, kPresetEfface);
        iNumeroEfface[IndexProgramme(prog)] = info.iNumeroPreset;
        // "*" without the rule: no preset is left to compare the program with.
        __atomic_store_n(&prog.mParametres.iModifie, 1, __ATOMIC_RELAXED);
        mServices.Recrit(&prog.mParametres.iModifie, sizeof prog.mParametres.iModifie);
    }
    MiseAJourIndexCourant(NumeroAffiche());
    MiseAJourAffichePreset(1);
    IndiqueModificationDisque(*dossier, &touches);
    return iEfface;
}

int CBibliothequePresets::ChangeAllNomGroupe(int iNiveau, const char* sNom, int iGroupe) {
    // The folder's lock before the library's (TenueEcrivain).
    const auto dossier = TenueEcrivain();
    Garde v(mVerrou);
    iIgnoresRenommage = 0;
    iRenommesStockesAilleurs = 0;
    iPourquoiRienRenomme = kRenommageTexteRefuse;
    if (sNom == nullptr || sNom[0] == 0 || !CControleNoms::TexteStockable(sNom)) return 0;
    char sNouveau[kLongueurTexte + 1];
    CopieTexte(sNouveau, sNom);
    const bool bHaut = iNiveau == kNiveauHaut;
    const int iChamp = bHaut ? mArbre.iChampHaut : mArbre.iChampBas;
    InfoPreset& courant = mServices.ProgrammeCourant().mInfo;
    // The group asked for: its presets' text of the field (they share it).
    int iDebutGroupe = 0, iNombreGroupe = 0;
    const bool bGroupe = iGroupe >= 0 && mArbre.Serie(iNiveau, iGroupe, iDebutGroupe, iNombreGroupe) &&
                         iNombreGroupe > 0 && iDebutGroupe < static_cast<int>(mArbre.mListe.size());
    const char* pAncien = iGroupe < 0 ? CArbrePresets::Champ(courant, iChamp)
                          : bGroupe   ? CArbrePresets::Champ(mArbre.mListe[static_cast<std::size_t>(iDebutGroupe)], iChamp)
                                      : nullptr;
    iPourquoiRienRenomme = pAncien == nullptr ? kRenommageSansChamp : kRenommageSansDossier;
    if (pAncien == nullptr || !mDossiers.UtilisateurPermis() || TenueRefusee(*dossier)) return 0;
    char sAncien[64];
    CopieTexte(sAncien, pAncien);
    // The runs of the scope's groups, taken before any file changes.
    std::vector<int> numeros;
    auto ajouteSerie = [&](int iDebut, int iNombre) {
        for (int i = iDebut; i < iDebut + iNombre && i < static_cast<int>(mArbre.mListe.size()); ++i)
            if (mArbre.mListe[static_cast<std::size_t>(i)].iUsine == 0)
                numeros.push_back(mArbre.mListe[static_cast<std::size_t>(i)].iNumeroPreset);
    };
    if (bGroupe) {
        ajouteSerie(iDebutGroupe, iNombreGroupe);
    } else if (bHaut) {
        for (const auto& g : mArbre.mArbre) {
            int d, k;
            if (mArbre.Serie(kNiveauHaut, g.first, d, k)) ajouteSerie(d, k);
        }
    } else if (const Groupe2* g = mArbre.Groupe(mArbre.iPlaceHaut)) {
        for (const auto& sg : g->mGroupes) {
            int d, k;
            if (mArbre.Serie(kNiveauBas, sg.first, d, k)) ajouteSerie(d, k);
        }
    }
    iPourquoiRienRenomme = numeros.empty() ? kRenommageSansPresetUtilisateur : kRenommageSansPorteur;
    // The current program's own preset, unchanged until now, stays its own
    // once renamed here.
    COriginePreset& origine = OrigineCourante();
    const std::string& u = mDossiers.Utilisateur();
    int iEcrits = 0;
    int iRevisionCourant = -1;  // the program's own preset's revision, once rewritten
    {
        // Each check and rewrite, and the program's new origin, as one step
        // for every writer of the folder (as a Delete: under its lock).
        const bool bOrigine = origine.Confirmee(courant, u);
        // What it took (what an edit is compared with) before the rename.
        const std::uint64_t iPrises = origine.ValeursPrises(courant);
        // First what the rename will write, nothing touched: each preset's
        // information as its file will hold it.
        struct stRenomme {
            int iNumero;
            int iRevision;
            std::string sTexte;
        };
        std::vector<stRenomme> tRenommes;
        const auto renomme = [&](char* pChamp) {
            std::memset(pChamp, 0, 64);
            std::memcpy(pChamp, sNouveau, std::strlen(sNouveau));
        };
        for (int iNumero : numeros) {
            const bool bIntacte = mCatalogue.EmpreinteIntacte(u, iNumero);
            InfoPreset info;
            int iRevision = 0;
            // The text on disk decides, not the catalogue's copy.
            const bool bLue =
                CFichierInformation::LectureInformationPreset(iNumero, &info, u, &iRevision, nullptr, nullptr, false) == 0;
            char* pChamp = bLue ? CArbrePresets::Champ(info, iChamp) : nullptr;
            const bool bTient = pChamp != nullptr && std::strncmp(pChamp, sAncien, 64) == 0;
            // A preset another writer replaced or deleted since the browser
            // listed it, or whose text there changed, is not the group's any
            // more: left alone (and counted, so that the musician is told).
            // One only stored again (the same preset, its stamp, still in
            // the group) is renamed: a store elsewhere never takes a preset
            // out of a rename.
            if (!bIntacte) {
                const auto itListe = mCatalogue.mCatalogue.find(iNumero);
                const bool bMeme = bLue && itListe != mCatalogue.mCatalogue.end() && itListe->second.iIdentite > 0 &&
                                   itListe->second.iIdentite == info.iIdentite;
                if (!bMeme || !bTient) {
                    ++iIgnoresRenommage;
                    continue;
                }
                // Renamed with its group, and said so.
                ++iRenommesStockesAilleurs;
            }
            if (!bTient) continue;
            renomme(pChamp);
            // A rename keeps the preset's revision (its values are the same:
            // a program loaded from it is still it); a preset no store of
            // this version revised yet takes the one its date stands for
            // before the rename restamps it, so that a project an older
            // version saved on it no longer leans on the day's date and is
            // still it.
            if (iRevision == 0) iRevision = CFichierInformation::RevisionDeDate(info.sDateModification);
            CFichierInformation::DateDuJour(info.sDateModification);
            tRenommes.push_back({iNumero, iRevision, CFichierInformation::Rendu(info, iRevision)});
        }
        // What program changes load from takes the renamed texts before any
        // file changes, in the tree the renamed group will take (a change
        // made meanwhile plays what the files will hold); a program change
        // placed since the writer's copy stops the rename, nothing written,
        // and it runs again on the program that change loaded.
        std::sort(tRenommes.begin(), tRenommes.end(),
                  [](const stRenomme& a, const stRenomme& b) { return a.iNumero < b.iNumero; });
        if (!tRenommes.empty()) {
            CArbrePresets arbre;
            arbre.iChampBas = mArbre.iChampBas;
            arbre.iChampHaut = mArbre.iChampHaut;
            arbre.ConstruitListe(mCatalogue.mCatalogue, iAfficheUsine != 0);
            // The catalogue's list and the renamed presets, both in number order.
            auto it = tRenommes.begin();
            for (InfoPreset& e : arbre.mListe) {
                while (it != tRenommes.end() && it->iNumero < e.iNumeroPreset) ++it;
                if (it == tRenommes.end()) break;
                if (it->iNumero != e.iNumeroPreset) continue;
                renomme(CArbrePresets::Champ(e, iChamp));
            }
            arbre.TriListePresets();
            // The browser's place as the rename's end sets it: the changes
            // pick from that group once it is done.
            arbre.MiseAJourIndexCourant(NumeroAffiche());
            std::vector<std::pair<int, std::string>> tInfos;
            tInfos.reserve(tRenommes.size());
            for (const stRenomme& r : tRenommes) tInfos.emplace_back(r.iNumero, r.sTexte);
            if (!mServices.AnnonceRenommage(arbre, tInfos)) return 0;
        }
        for (const stRenomme& r : tRenommes) {
            if (CFichierInformation::EcritureInformationRendue(u, r.iNumero, r.sTexte) == 0) {
                CMarqueurModif::stChangements c;
                c.numeros.insert(r.iNumero);
                EcritMarqueur(*dossier, &c);
                ++iEcrits;
                if (r.iNumero == courant.iNumeroPreset) iRevisionCourant = r.iRevision;
            }
        }
        // The program takes its preset's new text only while it is that
        // preset as the folder held it (number and stamp): a program whose
        // number another writer reused, or that claims no preset, keeps its
        // own texts. It takes the renamed text alone, with the marks the
        // rewrite gave the file: its name and every text the musician typed
        // (a renamed one included) stay as they are.
        InfoPreset info;
        if (iEcrits > 0 && bOrigine &&
            CFichierInformation::LectureInformationPreset(courant.iNumeroPreset, &info, u, nullptr, nullptr, nullptr, false) == 0) {
            ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
            // Whether it held what it took until now (before its text changes).
            const bool bSansEcart = iPrises != 0 && EmpreinteValeurs(prog) == iPrises;
            InfoPreset bloc;
            LitInfoBloc(bloc, courant);
            bloc.iUsine = 0;
            bloc.iIdentite = info.iIdentite;
            std::memcpy(bloc.sDateCreation, info.sDateCreation, sizeof bloc.sDateCreation);
            std::memcpy(bloc.sDateModification, info.sDateModification, sizeof bloc.sDateModification);
            const int iTexte = TexteDuChamp(iChamp);
            const bool bPrend =
                iRevisionCourant >= 0 && iTexte < kNbTextes && (TextesTapes(prog) & (1u << iTexte)) == 0;
            if (bPrend) CopieTexte(bloc.*kChampsTextes[iTexte], info.*kChampsTextes[iTexte]);
            EcritInfoBloc(courant, bloc);
            int& iRevisionProgramme = prog.mParametres.iRevision;
            if (iRevisionCourant > 0) __atomic_store_n(&iRevisionProgramme, iRevisionCourant, __ATOMIC_RELAXED);
            // The current text with it: a later store keeps the new value.
            SuitTextesDuCourant();
            if (bPrend) CopieTexte(sTextes[iTexte], bloc.*kChampsTextes[iTexte]);
            origine.Note(courant.iNumeroPreset, courant.iNumeroPreset, u);
            // What an edit is compared with: what it took, its text renamed
            // with its preset's; for one edited since, its preset's files as
            // they are now (read at the next comparison).
            origine.NoteValeursPrises(bSansEcart ? EmpreinteValeurs(prog) : 0);
        }
    }
    // Presets left alone because another writer changed them: the browser
    // and the faces show the library as it is now, as after a rename.
    if (iEcrits > 0 || iIgnoresRenommage > 0) {
        if (iEcrits > 0) iPourquoiRienRenomme = kRenommageFait;
        InitImageDisque();
        // The other program (A or B) on a renamed preset stays placed on it;
        // a program of a renamed preset stored elsewhere since (no longer
        // confirmed as it) still takes its new group: nothing brings back
        // the group renamed away.
        SuitRenommages();
        SuitGroupesDesFichiers();
        MiseAJourIndexCourant(NumeroAffiche());
        MiseAJourAffichePreset(1);
    }
    return iEcrits;
}
