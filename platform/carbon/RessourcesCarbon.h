#pragma once

#include "platform/cf/BundlesCF.h"

// The resource files of bundles: a 16-bit reference number per opened
// resource map and one process-wide current resource file (an atomic; it
// starts at kFichierRessourcesInitial). Nothing on this platform reads the
// resources themselves: the numbers only record which file was current
// during each call, in a fixed journal that tests read. Nothing here
// allocates or locks, so the calls may be made on the render thread.

using ResFileRefNum = SInt16;

constexpr ResFileRefNum kFichierRessourcesInitial = 1;
// Journal capacity: later operations are counted but not kept.
constexpr int kCapaciteJournalRessources = 8192;

enum eOperationRessources : SInt32 {
    kOuvertureCarte = 0,  // CFBundleOpenBundleResourceMap: iFichier is the new number
    kUtilisation = 1,     // UseResFile: iFichier made current, iPrecedent was current
};

struct stOperationRessources {
    SInt32 iOperation;          // eOperationRessources
    ResFileRefNum iFichier;
    ResFileRefNum iPrecedent;
    UInt64 iFil;                // pthread_self of the caller
};

extern "C" {

VORA_SERVICES_AU ResFileRefNum CurResFile();
VORA_SERVICES_AU void UseResFile(ResFileRefNum fichier);
// A new reference number per call (2, 3, ...; never closed). -1 for null.
VORA_SERVICES_AU ResFileRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle);

// The journal: operations recorded since the process began or the last
// clearing (clear only while no other thread makes calls).
VORA_SERVICES_AU long JournalRessourcesNombre();
VORA_SERVICES_AU Boolean JournalRessourcesLit(long index, stOperationRessources* operation);
VORA_SERVICES_AU void JournalRessourcesVide();

}  // extern "C"
