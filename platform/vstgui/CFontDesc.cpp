#include "platform/vstgui/CFontDesc.h"

#include <cstdio>

namespace VSTGUI {

CFontDesc::CFontDesc(const char* nom, double taille, bool gras) : dTaille(taille), bGras(gras) {
    std::snprintf(szNom, sizeof(szNom), "%s", nom ? nom : "DejaVu Sans");
}

namespace {
// The stock fonts live as long as the process; they are never forgotten.
CFontDesc sPoliceNormale("DejaVu Sans", 12);
CFontDesc sPolicePetite("DejaVu Sans", 11);
CFontDesc sPolicePlusPetite("DejaVu Sans", 10);
CFontDesc sPoliceTresPetite("DejaVu Sans", 9);
}  // namespace

CPolice const kNormalFont = &sPoliceNormale;
CPolice const kNormalFontSmall = &sPolicePetite;
CPolice const kNormalFontSmaller = &sPolicePlusPetite;
CPolice const kNormalFontVerySmall = &sPoliceTresPetite;

}  // namespace VSTGUI
