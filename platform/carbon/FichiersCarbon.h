#pragma once

#include "platform/cf/ObjetsCF.h"

// File references and the folder lookup of the Audio Unit wrapper. Our own
// stand-in: a file reference holds an absolute path; the local
// application-support folder is the root the build configured
// (VORA_RACINE_SUPPORT_APPLICATION) unless a host process set another through
// FixeRacineSupportApplication before the first lookup. No environment
// variable is read.

// Our own result codes of these calls.
constexpr OSErr kErrCarbonParametre = -3001;    // null argument, unknown domain or folder type
constexpr OSErr kErrCarbonIntrouvable = -3002;  // nothing at the path / no root
constexpr OSErr kErrCarbonTropLong = -3003;     // the path and its NUL do not fit

// Domains and folder types (our own numbers).
constexpr SInt16 kLocalDomain = 1;
constexpr SInt16 kUserDomain = 2;
constexpr OSType kApplicationSupportFolderType = CodeOSType("VApS");
constexpr Boolean kCreateFolder = 1;
constexpr Boolean kDontCreateFolder = 0;

// A file reference: an absolute path and its NUL (our own layout).
constexpr int kTailleCheminFSRef = 1024;
struct FSRef {
    char sChemin[kTailleCheminFSRef];
};

extern "C" {

// The folder of a type in a domain. Only the local application-support
// folder, without creation, is known: its reference is the root (whether
// a folder exists there or not). A root that does not fit a file reference
// answers kErrCarbonTropLong.
VORA_SERVICES_AU OSErr FSFindFolder(SInt16 domaine, OSType typeDossier, Boolean creer, FSRef* reference);
// The path and its NUL into the caller's buffer of `tailleMax` bytes; fails
// (kErrCarbonTropLong, nothing promised in the buffer) when they do not fit.
VORA_SERVICES_AU OSStatus FSRefMakePath(const FSRef* reference, UInt8* chemin, UInt32 tailleMax);
// The reference of an existing file or folder; kErrCarbonIntrouvable when
// nothing exists there. `estDossier` may be null.
VORA_SERVICES_AU OSStatus FSPathMakeRef(const UInt8* chemin, FSRef* reference, Boolean* estDossier);
VORA_SERVICES_AU CFURLRef CFURLCreateFromFSRef(CFAllocatorRef alloc, const FSRef* reference);

// The process-wide root of the local application-support folder: set (a
// copy is kept; null or "" goes back to the configured root) and read (the
// root and its NUL into the buffer; the answer is the root's length, and
// nothing is written when it does not fit).
VORA_SERVICES_AU void FixeRacineSupportApplication(const char* racine);
VORA_SERVICES_AU long LitRacineSupportApplication(char* tampon, long taille);

}  // extern "C"
