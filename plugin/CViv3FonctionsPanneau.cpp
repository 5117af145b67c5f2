#include "plugin/CViv3.h"
#include "plugin/ValeursProgramme.h"

// CViv3: the panel's small operations of the editor-facing interface (wheel
// increment, channels in use, mouse buttons and modifier keys).

int CViv3::GetTypeComposantGraphique(int iTag) {
    // The save button's kind follows the program's factory flag: read under
    // a reading turn, as a load rewrites it.
    CTourFace lecture(*this);
    return mTable.GetTypeComposantGraphique(iTag);
}

float CViv3::RetourneIncrementMolette() {
    // The options menu stores the plain numbers 0, 1 or 2; compared exactly.
    const float f = valeurs::Lit(pChunk->fIncrWheel);
    if (f == 0.0f) return 0.01f;
    if (f == 1.0f) return 0.05f;
    return 0.1f;
}

int CViv3::GetNbrVoiesEntreeSortie(int iDirection) {
    return iDirection == 0 ? iEntreesUtilisees.load(std::memory_order_relaxed)
                           : iSortiesUtilisees.load(std::memory_order_relaxed);
}

void CViv3::IndiqueBoutons(int iBoutons, int iTag) {
    constexpr auto r = std::memory_order_relaxed;
    if (iOptionOuControl.load(r) == 0) iOptionOuControl.store(iBoutons & (kToucheOption | kToucheControl), r);
    if (iDroitOuShift.load(r) == 0) iDroitOuShift.store(iBoutons & (kBoutonDroit | kToucheShift), r);
    if ((iBoutons & (kBoutonGauche | kBoutonDroit)) == 0) {
        iOptionOuControl.store(0, r);
        iDroitOuShift.store(0, r);
    }
    if ((iBoutons & kToucheControl) != 0 && (iBoutons & kToucheCommande) != 0) {
        // The learn combination: the MIDI page for this control.
        iOptionOuControl.store(0, r);
        iDroitOuShift.store(0, r);
        SetParametreMidi(iTag);
        if (CInterfaceEditeurViv3* e = Editeur()) {
            e->OpenCloseFenetreMIDI(1, iTag);
            e->MiseAjourComposantGraphique(kParamControleMidi, getParameter(kParamControleMidi));
            e->MiseAjourComposantGraphique(kParamBoutonApprentissage, getParameter(kParamBoutonApprentissage));
        }
        return;
    }
    iParametreSouris.store(iTag >= 0 && iTag < kNbParametres ? iTag : -1, r);
}
