#pragma once

#include "presets/CCataloguePresets.h"
#include "presets/CDossiersPresets.h"
#include "presets/CMarqueNumeros.h"
#include "presets/CVerrouDossier.h"

// The numbers of new user presets of the program preset library: the next
// free number as the folder decides it (another instance's new preset
// joins the catalogue on the way), and the library's high-water mark
// raised before a number is published (given back when the publication
// fails). It works on the library's catalogue and folders; the caller
// holds the library's lock.
class CNumerotationPresets {
public:
    CNumerotationPresets(CCataloguePresets& catalogue, CDossiersPresets& dossiers)
        : mCatalogue(catalogue), mDossiers(dossiers) {}

    // The numbers Alloue tries before it gives up.
    static constexpr int kEssais = 4096;
    // Why Alloue found no number.
    static constexpr const char* kRaisonEpuises =
        "no preset number left (every user number from 1000 to 100000 holds or held a preset)";

    // The next free user number on disk as well (the catalogue's rule,
    // past every number that holds a file in any form; once those run out,
    // a number nothing ever held); -1 when none, the reason noted as the
    // thread's write failure (CEcritureSure::PremierEchec).
    int Alloue();
    // A new preset is about to be published under a number Alloue gave:
    // the library's high-water mark rises to it first (CMarqueNumeros), so
    // that a number in use is always below the mark. 0, or 1 when the mark
    // cannot be written (the failure noted as any write's; the preset must
    // then not be published). The folder's lock: dossier, its hold.
    int NoteDonne(const CVerrouDossier& dossier, int iNumero);
    // The preset of the number NoteDonne last raised the mark for could
    // not be published: the mark goes back as it was (under the same hold).
    void RendDonne(const CVerrouDossier& dossier);

private:
    CCataloguePresets& mCatalogue;
    CDossiersPresets& mDossiers;
    CMarqueNumeros::stEtat mMarqueAvant;  // the mark's file before NoteDonne
    int iMarqueAvant = 0;
    int iNumeroNote = 0;  // the number NoteDonne last raised the mark for
};
