#pragma once

namespace VSTGUI {
class CBitmap;
}

// The geometry of a pin matrix, shared by its descriptor and the control
// (which keeps it as given, the counts made non-negative). Ints are pixels
// from the control's top-left corner; a cell, pin image or light is placed
// by its centre (see CMatriceSwitch).
struct stGeometrieMatrice {
    int iNbLignes = 0;
    int iNbColonnes = 0;
    int iCentreLumiereLigneY = 0;
    int iDecalageLumiereLigneX = 0;
    int iDecalageLumiereColonneY = 0;
    int iCentreLumiereColonneX = 0;
    int iCentrePinY = 0;
    int iCentrePinX = 0;
    int iCentreCelluleY = 0;
    int iCentreCelluleX = 0;
    int iPasColonne = 0;
    int iPasLigne = 0;
    int iHauteurCellule = 0;
    int iLargeurCellule = 0;
};

// Descriptor of a pin matrix's look: a plain record held by value in the
// control framework's vector of its kind; its position there is its
// descriptor index. The framework sizes the control to the background, sets
// its transparency from the flag and hands the rest to the control.
struct CTypeMatriceSwitch : stGeometrieMatrice {
    CTypeMatriceSwitch() = default;
    // Arguments in the order the panel's table lists them: background, the
    // pins for 1.0, 0.75, 0.5, 0.25, -1.0, -0.75, -0.5, -0.25, a spare image,
    // the row and column lights, then rows, columns, first cell centre y and
    // x, first row-light centre y, row-light x offset, column-light y offset,
    // first column-light centre x, first pin centre y and x, column pitch,
    // row pitch, cell height and width, and the transparency flag.
    CTypeMatriceSwitch(VSTGUI::CBitmap* fond, VSTGUI::CBitmap* pin10, VSTGUI::CBitmap* pin075,
                       VSTGUI::CBitmap* pin05, VSTGUI::CBitmap* pin025, VSTGUI::CBitmap* pinM10,
                       VSTGUI::CBitmap* pinM075, VSTGUI::CBitmap* pinM05, VSTGUI::CBitmap* pinM025,
                       VSTGUI::CBitmap* reserve, VSTGUI::CBitmap* lumiereLigne, VSTGUI::CBitmap* lumiereColonne,
                       int nbLignes, int nbColonnes, int centreCelluleY, int centreCelluleX, int centreLumiereLigneY,
                       int decalageLumiereLigneX, int decalageLumiereColonneY, int centreLumiereColonneX,
                       int centrePinY, int centrePinX, int pasColonne, int pasLigne, int hauteurCellule,
                       int largeurCellule, bool transparent)
        : stGeometrieMatrice{nbLignes, nbColonnes, centreLumiereLigneY, decalageLumiereLigneX,
                             decalageLumiereColonneY, centreLumiereColonneX, centrePinY, centrePinX,
                             centreCelluleY, centreCelluleX, pasColonne, pasLigne, hauteurCellule, largeurCellule},
          pFond(fond),
          pPin10(pin10),
          pPin075(pin075),
          pPin05(pin05),
          pPin025(pin025),
          pPinM10(pinM10),
          pPinM075(pinM075),
          pPinM05(pinM05),
          pPinM025(pinM025),
          pReserve(reserve),
          pLumiereLigne(lumiereLigne),
          pLumiereColonne(lumiereColonne),
          bTransparent(transparent) {}

    // The bitmaps (not owned: the bitmap cache holds them); null is allowed
    // for any of them and is skipped when drawing.
    VSTGUI::CBitmap* pFond = nullptr;
    VSTGUI::CBitmap* pPin10 = nullptr;
    VSTGUI::CBitmap* pPin075 = nullptr;
    VSTGUI::CBitmap* pPin05 = nullptr;
    VSTGUI::CBitmap* pPin025 = nullptr;
    VSTGUI::CBitmap* pPinM10 = nullptr;
    VSTGUI::CBitmap* pPinM075 = nullptr;
    VSTGUI::CBitmap* pPinM05 = nullptr;
    VSTGUI::CBitmap* pPinM025 = nullptr;
    VSTGUI::CBitmap* pReserve = nullptr;
    VSTGUI::CBitmap* pLumiereLigne = nullptr;
    VSTGUI::CBitmap* pLumiereColonne = nullptr;
    // The geometry is the base's.
    // Handed to the view's setTransparency when the control is built.
    bool bTransparent = false;
};
