#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CVerticalSwitch.h"

class CInterfaceEffetVst;

// What the two strip switches (CSwitch and CSwitchXPos) share: a strip of N
// images where position k holds (2k + 1) / (2N), the value held in
// [0.5/N, 1 - 0.5/N] when drawn or pushed, the four looks by component type,
// the hover looks, the hit test in editor frame coordinates and the copy of
// this shared state. Each switch keeps its own mouse rules.
//
// Owns nothing: its strips belong to the bitmap cache.
class CSwitchCommun : public VSTGUI::CVerticalSwitch, public CReceptionMiseAJourComposant {
public:
    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseEntered(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseExited(VSTGUI::CPoint& point, const long& lBoutons) override;

    // A pushed value that is not a number does nothing; else it is held in
    // range and, when that differs from the value, stored and redrawn (the
    // listener is not told).
    void MiseAJourComposant(int iTag, float fValeur) override;
    // The tag when the point (frame coordinates) lies in the hit area, every
    // edge included; else -1.
    int GetIndexVST(int x, int y) override;
    VSTGUI::CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // Shared with the button too. The image of a strip of lNbImages for a
    // value already limited to its range: trunc(v x N), reversed when
    // lInverse is set.
    static long ImagePourValeur(float fValeur, long lNbImages, long lInverse);
    // The hover look: pLook becomes the background when hover is on and the
    // look exists; the view is redrawn.
    static void Survol(VSTGUI::CView* pVue, int iSurvol, VSTGUI::CBitmap* pLook);

    bool SansRepetition() const override { return true; }
    float ValeurBasse() const { return etat.fBas; }
    float ValeurHaute() const { return etat.fHaut; }

protected:
    // Stores the shared state (the first two looks, the range of N images)
    // and reads the plug-in's value of the tag (one that is not a number
    // counts as 0) when there is a facade.
    CSwitchCommun(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pListener, long lTag, long lNbImages,
                  long lHauteurImage, long lInverse, VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2,
                  const VSTGUI::CPoint& decalage, CInterfaceEffetVst* pFacade, int iSurvol);
    // The copies: the platform switch, the shared state with no press under
    // way, the value, the transparency and the mouse settings.
    struct stCopie {};
    CSwitchCommun(const CSwitchCommun& modele, stCopie);

    void BorneValeur();

    struct stEtat {
        CInterfaceEffetVst* pFacade = nullptr;
        long lInverse = 0;
        VSTGUI::CBitmap* pLooks[4] = {nullptr, nullptr, nullptr, nullptr};
        // The hit area in frame coordinates.
        VSTGUI::CRect zoneAppuiFrame;
        int iSurvol = 0;
        long lFin = 0;
        float fHaut = 0.75f;
        float fBas = 0.25f;
        // The value before the press.
        float fValeurAppui = 0.f;
        // Between a press and its release.
        bool bAppui = false;
    };
    stEtat etat;
};
