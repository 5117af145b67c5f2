#pragma once

#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/CInterfaceConnexions.h"

// The connections in force as the requests made them: one entry per
// destination, connection key and voice, with the amount last set. Stands
// for the engine under the matrix store, or observes the engine's requests.
// It also counts what a correct analysis never does: a connection made where
// the same one stands (a pin laid twice) and a disconnection of nothing.
class CJournalConnexions final : public CInterfaceConnexions {
public:
    static constexpr int kNbVoies = 18;
    using tLien = std::tuple<int, int, int>;  // destination, key, voice
    struct stEtat {
        int iNb = 0;
        float fAmount = 0.0f;
    };

    void GestionConnection(int iAction, int iSource, int iDestination, float fAmount, int iBaseCle,
                           int iVoie) override {
        if (iSource == -1 || iDestination == -1) return;
        ++tNbRequetes[iAction];
        if (iVoie < 0) ++iNbRequetesToutes;
        for (int v = iVoie < 0 ? 0 : iVoie; v < (iVoie < 0 ? kNbVoies : iVoie + 1); ++v) {
            const tLien k{iDestination, iBaseCle + iSource, v};
            auto it = mLiens.find(k);
            switch (iAction) {
                case kDeconnecte:
                    if (it == mLiens.end()) ++iOrphelines;
                    else mLiens.erase(it);
                    break;
                case kConnecte:
                    if (mLiens[k].iNb++ > 0) ++iDoublons;
                    break;
                case kAmount:
                    if (it != mLiens.end()) it->second.fAmount = fAmount;
                    mAmountsDemandes[k] = fAmount;
                    break;
                default: break;
            }
        }
    }

    // Voices that hold the link (destination, key).
    std::set<int> Voies(int iDestination, int iCle) const {
        std::set<int> s;
        for (const auto& [k, e] : mLiens)
            if (std::get<0>(k) == iDestination && std::get<1>(k) == iCle) s.insert(std::get<2>(k));
        return s;
    }
    // Amount of one link, or NaN when it does not stand.
    float Amount(int iDestination, int iCle, int iVoie) const {
        auto it = mLiens.find(tLien{iDestination, iCle, iVoie});
        return it == mLiens.end() ? std::numeric_limits<float>::quiet_NaN() : it->second.fAmount;
    }
    // One sorted line per link: "destination key voice amount".
    std::vector<std::string> Lignes() const {
        std::vector<std::string> l;
        char t[96];
        for (const auto& [k, e] : mLiens) {
            std::snprintf(t, sizeof t, "%d %d %d %g", std::get<0>(k), std::get<1>(k), std::get<2>(k), e.fAmount);
            l.emplace_back(t);
        }
        return l;
    }
    std::size_t Taille() const { return mLiens.size(); }
    void RemetCompteurs() {
        tNbRequetes[0] = tNbRequetes[1] = tNbRequetes[2] = 0;
        iNbRequetesToutes = 0;
    }

    // Amount last requested per link, standing or not (links made before
    // the journal listened, such as the engine's built-in ones).
    float AmountDemande(int iDestination, int iCle, int iVoie) const {
        auto it = mAmountsDemandes.find(tLien{iDestination, iCle, iVoie});
        return it == mAmountsDemandes.end() ? std::numeric_limits<float>::quiet_NaN() : it->second;
    }

    std::map<tLien, stEtat> mLiens;
    std::map<tLien, float> mAmountsDemandes;
    int tNbRequetes[3] = {};
    int iNbRequetesToutes = 0;  // requests for all voices at once
    int iDoublons = 0;
    int iOrphelines = 0;
};
