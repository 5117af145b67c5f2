#pragma once

#include "platform/cf/ObjetsCF.h"

// Bundles: a folder "<name>.<extension>/Contents/..." whose executable is the
// shared library Contents/x86_64-linux/<name>.so (the folder's name without
// its extension). A bundle object is a reference-counted object of its own
// type (CFBundleGetTypeID); its executable, once loaded, stays loaded.
//
// The process keeps a registry of the bundles it knows by identifier.
// CFBundleCreate does not register (a bundle folder here carries no
// identifier of its own); a library registers the bundle it was loaded
// from with CFBundleInscritDepuisAdresse.

struct stBundleCF;
using CFBundleRef = stBundleCF*;

extern "C" {

// A bundle for the folder the URL names; null when no folder exists there.
VORA_SERVICES_AU CFBundleRef CFBundleCreate(CFAllocatorRef alloc, CFURLRef url);
// dlopen of Contents/x86_64-linux/<name>.so with RTLD_NOW | RTLD_LOCAL; true
// when loaded (at once when it already was). A file that cannot be a
// module (missing, a folder, a FIFO, a device, unreadable: CCheminModule)
// is refused before dlopen, which a FIFO would block. Each successful dlopen done
// here is counted (CFNombreChargementsExecutables).
VORA_SERVICES_AU Boolean CFBundleLoadExecutable(CFBundleRef bundle);
VORA_SERVICES_AU Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle);
// dlsym in the loaded executable; null when not loaded or not found.
VORA_SERVICES_AU void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef nom);
// A registered bundle (borrowed reference), or null.
VORA_SERVICES_AU CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifiant);
// The bundle's folder (a new reference).
VORA_SERVICES_AU CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
// The identifier it was registered under, or null (borrowed).
VORA_SERVICES_AU CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);

// Registers the bundle of the shared library that holds `adresse` (any
// function or object of it, found through dladdr) under `identifiant`: the
// library must lie in ".../<bundle folder>/Contents/x86_64-linux/". Answers
// the registered bundle (borrowed; the registry keeps it), or null when the
// library lies outside a bundle tree (nothing is registered then). Registering
// an identifier again replaces the earlier entry.
VORA_SERVICES_AU CFBundleRef CFBundleInscritDepuisAdresse(const void* adresse, CFStringRef identifiant);
// Registers a bundle under an identifier (the registry retains it); null
// bundle removes the entry.
VORA_SERVICES_AU void CFBundleInscrit(CFBundleRef bundle, CFStringRef identifiant);

// Number of executables dlopened by CFBundleLoadExecutable in this process.
VORA_SERVICES_AU long CFNombreChargementsExecutables();

}  // extern "C"
