#pragma once

#include "gui/toolkit/CInterfaceComposantGraphique.h"

namespace VSTGUI {
class CFrame;
}

// The panel's control framework: the toolkit's framework whose creation
// hooks fill the descriptor vectors with this panel's looks (LooksPanneau),
// row by row in descriptor-index order, the images fetched through the
// process-wide bitmap cache. The grid, per-key keyboard and bar meter kinds
// keep the base's empty hooks: the panel has no look for them.
//
// Made by the editor when its window opens, with its frame; no members of
// its own. Each hook runs on the first lookup of its kind (editor's thread).
class CViv3InterfaceGUI : public CInterfaceComposantGraphique {
public:
    explicit CViv3InterfaceGUI(VSTGUI::CFrame* frame) : CInterfaceComposantGraphique(frame) {}
    ~CViv3InterfaceGUI() override {}

    void CreationTypeBoutonLineaire() override;
    void CreationTypeBoutonRotatif() override;
    void CreationTypeBoutonRotatifDouble() override;
    void CreationTypeSwitch() override;
    void CreationTypeSwitchXPos() override;
    void CreationTypeLed() override;
    void CreationTypeKick() override;
    void CreationTypeComposant2D() override;
    void CreationTypeAffichageCourbe() override;
    void CreationTypeChoix() override;
    void CreationTypeAfficheTexte() override;
    void CreationTypePopUp() override;
    void CreationTypeClavier() override;
    void CreationTypeMatriceSwitch() override;
    void CreationTypeVuMetreAiguille() override;
};
