#include "gui/toolkit/CKick.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CSwitchCommun.h"
#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {
constexpr float kValeurAppuye = 0.75f;
constexpr float kValeurRelache = 0.25f;
// trunc(1.99 x value): image 0 for 0.25, image 1 for 0.75.
constexpr double kFacteurImage = 1.99;
}  // namespace

CKick::CKick(const CRect& taille, CControlListener* pListener, long lTag, int, long lHauteurImage, long lInverse,
             CBitmap* pLook1, CBitmap* pLook2, CBitmap* pLook3, CBitmap* pLook4, const CPoint& decalage,
             int iIndexVST, CInterfaceEffetVst* pFacade, const CRect& rectFrame, int iSurvol)
    : CKickButton(taille, pListener, lTag, lHauteurImage, pLook1, decalage) {
    etat.pFacade = pFacade;
    etat.lInverse = lInverse;
    etat.zoneAppuiFrame = rectFrame;
    etat.zoneAppuiFrame.offset(decalage.x, decalage.y);
    etat.iIndexVST = iIndexVST;
    etat.iSurvol = iSurvol;
    etat.pLooks[0] = pLook1;
    etat.pLooks[1] = pLook2;
    etat.pLooks[2] = pLook3;
    etat.pLooks[3] = pLook4;
    if (pFacade != nullptr) {
        value = CConventionsSouris::ValeurFinie(pFacade->getParameter(static_cast<int>(lTag)));
        const int iType = pFacade->GetTypeComposantGraphique(static_cast<int>(lTag));
        if (iType >= 0 && iType < 4 && etat.pLooks[iType] != nullptr) setBackground(etat.pLooks[iType]);
    }
}

CKick::CKick(const CKick& modele, stCopie)
    : CKickButton(modele.size, modele.listener, modele.tag, modele.lHauteurImage, modele.pBackground, modele.offset) {
    etat = modele.etat;
    value = modele.value;
    CConventionsSouris::CopieReglagesSouris(this, modele);
}

CView* CKick::newCopy() const { return new CKick(*this, stCopie{}); }

bool CKick::isTypeOf(const char* sNom) const {
    return (sNom && std::strcmp(sNom, "CKick") == 0) || CKickButton::isTypeOf(sNom);
}

void CKick::draw(CDrawContext* pContexte) {
    if (pBackground) {
        if (!(value >= kValeurRelache)) value = kValeurRelache;
        if (value > kValeurAppuye) value = kValeurAppuye;
        long k = CBandeImages::IndexBorne(kFacteurImage * static_cast<double>(value), 0, 1);
        if (etat.lInverse) k = 1 - k;
        // A one-image strip shows its only image for both states.
        CBandeImages::Dessine(pBackground, pContexte, size, k, 2, lHauteurImage);
    }
    setDirty(false);
}

long CKick::onMouseDown(CPoint& point, const long& lBoutons) {
    // The press's value inside the gesture; the platform button's own begin
    // merges into it and its release closes it (without a left button the
    // end below closes it at once).
    beginEdit();
    if (lBoutons != 0 && etat.pFacade != nullptr)
        etat.pFacade->IndiqueBoutons(static_cast<int>(lBoutons), static_cast<int>(tag));
    value = kValeurAppuye;
    etat.iAppuye = 1;
    valueChanged();
    invalid();
    // The platform button: not handled without the left button; otherwise
    // it opens the gesture and goes on with the move rule.
    const long lResultat = CKickButton::onMouseDown(point, lBoutons);
    endEdit();
    return lResultat;
}

long CKick::onMouseMoved(CPoint&, const long& lBoutons) {
    if (lBoutons == 0) return kSourisNonTraite;
    value = kValeurAppuye;
    // The press always sets the flag: moves do not tell.
    if (!etat.iAppuye) valueChanged();
    if (isDirty()) invalid();
    return kSourisTraite;
}

long CKick::onMouseUp(CPoint&, const long&) {
    value = kValeurRelache;
    valueChanged();
    invalid();
    CConventionsSouris::SignaleRelachement(etat.pFacade, static_cast<int>(tag));
    endEdit();
    return kSourisTraite;
}

long CKick::onMouseEntered(CPoint&, const long&) {
    CSwitchCommun::Survol(this, etat.iSurvol, etat.pLooks[1]);
    return kSourisTraite;
}

long CKick::onMouseExited(CPoint&, const long&) {
    CSwitchCommun::Survol(this, etat.iSurvol, etat.pLooks[0]);
    return kSourisTraite;
}

void CKick::MiseAJourComposant(int, float fValeur) {
    if (!std::isfinite(fValeur) || fValeur == value) return;
    // Kept as pushed: the drawing limits it.
    value = fValeur;
    setDirty(true);
    invalid();
}

void CKick::ChangementTypeComposant(int, long lStyle) { CConventionsSouris::ChangementLook(this, etat.pLooks, 4, lStyle); }

int CKick::GetIndexVST(int x, int y) {
    return etat.iIndexVST != 0 && CConventionsSouris::DansZone(etat.zoneAppuiFrame, x, y) ? static_cast<int>(tag) : -1;
}
