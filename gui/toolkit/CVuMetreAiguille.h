#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

// A needle meter: shows a level by picking one image of a strip (images
// stacked vertically, each as high as the face) from a table of thresholds.
//
// Two tables are known. 27 images: image i stands for 0.5 x i up to 10, so
// a level 0..10 moves the needle in half-unit steps (from 10 on the last
// image shows). 64 images: thresholds are the linear amplitudes of a
// decibel scale from -100 to +6 dB, image 42 at exactly 0 dB; a level equal
// to a threshold finds no image. Any other count leaves both tables at zero
// and the meter shows image 0.
//
// The level only replaces the last one and marks the view dirty: the frame
// redraws it at its next idle.
class CVuMetreAiguille : public VSTGUI::CControl, public CReceptionMiseAJourComposant {
public:
    static constexpr int kNbImages27 = 27;
    static constexpr int kNbImages64 = 64;

    CVuMetreAiguille(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, long tag,
                     CInterfaceEffetVst* pFacade, int iNbImages, VSTGUI::CBitmap* face, VSTGUI::CBitmap* aiguilles);
    ~CVuMetreAiguille() override;

    // The image the level picks.
    int ImagePourNiveau(float fNiveau) const;
    float GetNiveau() const { return fNiveau; }
    const std::vector<float>& GetTableNiveaux() const { return vNiveaux; }
    const std::vector<float>& GetTableSeuils() const { return vSeuils; }

    // VSTGUI
    void draw(VSTGUI::CDrawContext* pContexte) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    // A new level; one that is not a number is ignored.
    void MiseAJourComposant(int iTag, float fValeur) override;

private:
    // The i with T[i] <= L < T[i + 1] (or T[i] < L < T[i + 1] when strict)
    // among i = debut .. fin, -1 when none.
    int Cherche(float L, int debut, int fin, bool bStrict) const;

    CInterfaceEffetVst* pFacade;
    VSTGUI::CBitmap* pFace;
    long lHauteurFace;
    VSTGUI::CBitmap* pAiguilles;
    int iNbImages;
    int iLeft;
    int iTop;
    float fNiveau = 0.0f;
    std::vector<float> vNiveaux;
    std::vector<float> vSeuils;
};
