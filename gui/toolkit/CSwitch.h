#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CVerticalSwitch.h"

class CInterfaceEffetVst;

// A switch drawn from a strip of N images. Position k holds the value
// (2k + 1) / (2N), so its values lie in [0.5/N, 1 - 0.5/N]. A two-image
// switch flips at each press. Any other count is a switch between its two
// ends: a plain click shows the middle image while held and lands on the
// opposite end; with the fine modifier it shows the opposite end while held
// and comes back at the release. Command + left alone sets 0 (the first
// image).
//
// Owns nothing: its strips belong to the bitmap cache.
class CSwitch : public VSTGUI::CVerticalSwitch, public CReceptionMiseAJourComposant {
public:
    CSwitch(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pListener, long lTag, long lNbImages,
            long lHauteurImage, long lInverse, VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2,
            VSTGUI::CBitmap* pLook3, VSTGUI::CBitmap* pLook4, const VSTGUI::CPoint& decalage,
            CInterfaceEffetVst* pFacade, const VSTGUI::CRect& rectFrame, int iSurvol);

    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseEntered(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseExited(VSTGUI::CPoint& point, const long& lBoutons) override;
    bool isTypeOf(const char* sNom) const override;
    VSTGUI::CView* newCopy() const override;

    void MiseAJourComposant(int iTag, float fValeur) override;
    void ChangementTypeComposant(int iTag, long lStyle) override;
    int GetIndexVST(int x, int y) override;
    VSTGUI::CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // Shared with the multi-position switch. The image of a strip of
    // lNbImages for a value already limited to its range: trunc(v x N),
    // reversed when lInverse is set.
    static long ImagePourValeur(float fValeur, long lNbImages, long lInverse);
    // The hover look: pLook becomes the background when hover is on and the
    // look exists; the view is redrawn.
    static void Survol(VSTGUI::CView* pVue, int iSurvol, VSTGUI::CBitmap* pLook);

    float ValeurBasse() const { return etat.fBas; }
    float ValeurHaute() const { return etat.fHaut; }

private:
    struct stEtat {
        CInterfaceEffetVst* pFacade = nullptr;
        long lInverse = 0;
        VSTGUI::CBitmap* pLooks[4] = {nullptr, nullptr, nullptr, nullptr};
        VSTGUI::CRect zoneAppuiFrame;
        int iSurvol = 0;
        long lFin = 0;
        float fHaut = 0.75f;
        float fBas = 0.25f;
        // The value before the press.
        float fValeurAppui = 0.f;
        // Between a press the platform took and its release.
        bool bAppui = false;
    };
    struct stCopie {};
    CSwitch(const CSwitch& modele, stCopie);

    void BorneValeur();

    stEtat etat;
};
