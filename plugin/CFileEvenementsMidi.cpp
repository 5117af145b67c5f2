/*
 * Keeps events in one fixed array in arrival order: notes taken in at the front, events kept as
 * sent behind them (the last iReportes), read forward from iLecture. What does not fit is kept
 * apart as a release or counted as refused; FinBloc and Abandonne compact the array between
 * blocks.
 */
#include "plugin/CFileEvenementsMidi.h"

#include <algorithm>

int CFileEvenementsMidi::Dimensionne(int iTailleBloc) {
    // Dimensionne(0), as the constructor calls it, gives 4096; an unchanged size keeps the array
    // as it is.
    const int n = std::clamp(iTailleBloc, kTailleMin, kTailleMax);
    if (n == iCapacite) return iCapacite;
    std::unique_ptr<stEvenement[]> t(new stEvenement[static_cast<std::size_t>(n)]());
    // The counts shrink to the new room, so the copy below stays within both arrays.
    iNombre = std::min(iNombre, n);
    iLecture = std::min(iLecture, iNombre);
    iReportes = std::min(iReportes, iNombre);
    if (tEvenements) std::copy(tEvenements.get(), tEvenements.get() + iNombre, t.get());
    tEvenements = std::move(t);
    iCapacite = n;
    return iCapacite;
}

void CFileEvenementsMidi::Vide() {
    std::fill(tEvenements.get(), tEvenements.get() + iCapacite, stEvenement{});
    iNombre = 0;
    iLecture = 0;
    iReportes = 0;
    uNotesRefusees.store(0, std::memory_order_relaxed);
    mRelachements.Vide([](int, int) {});
}

bool CFileEvenementsMidi::Ajoute(int iNote, int iVelocite, int iDecalage, int iCanal) {
    // Once a release waits apart, nothing joins the queue behind it: it
    // would be played before that release.
    if (iNombre < iCapacite && mRelachements.Nombre() == 0) {
        tEvenements[iNombre++] = {iNote, iVelocite, iDecalage, iCanal, 0};
        return true;
    }
    if (iVelocite <= 0) {
        // All notes off has no note number, so it is kept under controller index 124, which
        // Reprend hands back as that controller.
        const int i = iNote == kNoteToutesOff ? CRelachementsMidi::kControleur + 124 : iNote;
        mRelachements.Ajoute(iCanal, std::clamp(i, 0, CRelachementsMidi::kNbIndex - 1));
        return true;
    }
    CompteRefus();
    return false;
}

void CFileEvenementsMidi::Reporte(int iStatut, int d1, int d2) {
    if (iNombre < iCapacite && mRelachements.Nombre() == 0) {
        tEvenements[iNombre++] = {d1, d2, 0, iStatut & 0x0F, iStatut};
        ++iReportes;
        return;
    }
    const int iClasse = iStatut & 0xF0, iCanal = iStatut & 0x0F;
    if (iClasse == 0x80 || (iClasse == 0x90 && d2 == 0)) {
        mRelachements.Ajoute(iCanal, d1 & 0x7F);
    } else if (iClasse == 0xB0 && ((d1 == kPedale && d2 < 64) || d1 >= kToutesNotesOff)) {
        mRelachements.Ajoute(iCanal, CRelachementsMidi::kControleur + (d1 & 0x7F));
    } else if (iClasse == 0x90) {
        CompteRefus();
    }
}

void CFileEvenementsMidi::FinBloc() {
    int n = 0;
    for (int i = iLecture; i < iNombre; ++i, ++n) {
        tEvenements[n] = tEvenements[i];
        tEvenements[n].iDecalage = 0;
    }
    iNombre = n;
    iLecture = 0;
}

void CFileEvenementsMidi::Abandonne() {
    const int iNotes = Notes();
    for (int i = iLecture; i < iNotes; ++i)
        if (tEvenements[i].iVelocite > 0) CompteRefus();
    // Only the kept-as-sent events stay, moved to the front; the unplayed notes go, note-offs
    // among them.
    std::copy(tEvenements.get() + iNotes, tEvenements.get() + iNombre, tEvenements.get());
    iNombre = iReportes;
    iLecture = 0;
}
