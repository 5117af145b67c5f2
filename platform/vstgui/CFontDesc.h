#pragma once

#include "platform/vstgui/CBaseObject.h"

namespace VSTGUI {

// A font: a family name and a size in pixels. The four stock fonts are
// DejaVu Sans at 12, 11, 10 and 9 pixels.
class CFontDesc : public CBaseObject {
public:
    CFontDesc(const char* nom, double taille, bool gras = false);

    const char* getName() const { return szNom; }
    double getSize() const { return dTaille; }
    bool isBold() const { return bGras; }

private:
    char szNom[64];
    double dTaille;
    bool bGras;
};

typedef CFontDesc* CPolice;

extern CPolice const kNormalFont;
extern CPolice const kNormalFontSmall;
extern CPolice const kNormalFontSmaller;
extern CPolice const kNormalFontVerySmall;

}  // namespace VSTGUI
