#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFontDesc.h"

namespace VSTGUI {

// Style words of displays and menus (bits). Only the menu reads the check,
// no-text and no-draw bits; the others are accepted and not drawn.
enum eStyleAffichage : long {
    kStyleHorizontal = 1,
    kStyleTexteOmbre = 4,
    kStyleTexteGauche = 8,
    kStyleTexteDroite = 16,
    kStyleCadreCreux = 128,
    kStyleCadreBombe = 256,
    kStyleCoche = 1024,
    kStyleCocheMultiple = 1025,
    kStyleSansTexte = 2048,
    kStyleSansDessin = 4096,
    kStyleSansCadre = 16384
};

// Shows a value as text: background (bitmap, else the background colour
// unless the text is transparent), an optional frame, and the text.
class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& taille, CBitmap* fond = nullptr, long style = 0);

    void draw(CDrawContext* contexte) override;
    // Draws the background (the replacement when given), the frame and the
    // text, as draw does with the value's text.
    virtual void drawText(CDrawContext* contexte, const char* texte, CBitmap* fondRemplacement = nullptr);
    bool isTypeOf(const char* nom) const override;

    void setFont(CPolice police) { pPolice = police; }
    CPolice getFont() const { return pPolice; }
    void setFontColor(const CColor& c) { couleurTexte = c; }
    const CColor& getFontColor() const { return couleurTexte; }
    void setBackColor(const CColor& c) { couleurFond = c; }
    const CColor& getBackColor() const { return couleurFond; }
    void setFrameColor(const CColor& c) { couleurCadre = c; }
    const CColor& getFrameColor() const { return couleurCadre; }
    void setTextTransparency(bool transparent) { bTexteTransparent = transparent; }
    bool getTextTransparency() const { return bTexteTransparent; }
    void setHoriAlign(eAlignementTexte a) { alignement = a; }
    eAlignementTexte getHoriAlign() const { return alignement; }
    void setStyle(long s) { lStyle = s; }
    long getStyle() const { return lStyle; }
    // Takes the model's text look: font, text, background and frame colours,
    // text transparency and alignment (the copies of the text controls).
    void CopieApparenceTexte(const CParamDisplay& modele) {
        pPolice = modele.pPolice;
        couleurTexte = modele.couleurTexte;
        couleurFond = modele.couleurFond;
        couleurCadre = modele.couleurCadre;
        bTexteTransparent = modele.bTexteTransparent;
        alignement = modele.alignement;
    }
    // Converts the value to text for draw (default: two decimals).
    typedef void (*ConversionTexte)(float valeur, char* texte);
    void setConversionTexte(ConversionTexte conversion) { fConversion = conversion; }

protected:
    CPolice pPolice;
    CColor couleurTexte = kWhiteCColor;
    CColor couleurFond = kBlackCColor;
    CColor couleurCadre = kBlackCColor;
    long lStyle;
    bool bTexteTransparent = false;
    eAlignementTexte alignement = kTexteCentre;
    ConversionTexte fConversion = nullptr;
};

}  // namespace VSTGUI
