#include "plugin/CFileEvenementsMidi.h"

void CFileEvenementsMidi::Vide() {
    for (int i = 0; i < kTaille; ++i) tNote[i] = tVelocite[i] = tDecalage[i] = tCanal[i] = 0;
    iNombre = 0;
    iLecture = 0;
}

void CFileEvenementsMidi::Ajoute(int iNote, int iVelocite, int iDecalage, int iCanal) {
    tNote[iNombre] = iNote;
    tVelocite[iNombre] = iVelocite;
    tDecalage[iNombre] = iDecalage;
    tCanal[iNombre] = iCanal;
    if (++iNombre == kTaille) iNombre = kTaille - 1;
}
