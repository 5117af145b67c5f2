/*
 * Reads a saved state of the unit from disk and accepts it only when the plug-in chunk inside
 * would load as the instrument itself loads it. Lit first checks the path with stat (present, a
 * regular file, not empty, at most kTailleMax bytes) and reads it whole into tOctets. It then
 * parses the bytes as a property list, requires a dictionary with a non-empty "data" value, and
 * runs the chunk conversion on a scratch block to catch an unknown layout or damage. Every
 * rejection goes through Refuse, so after a false return Octets() is empty and Erreur() holds the
 * reason.
 */
#include "CEtatSauve.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <memory>

#include "platform/cf/ObjetsCF.h"
#include "presets/CConversionChunk.h"

// Emptying the bytes here means a rejected file never leaves partial content behind; returning
// false lets each check end with "return Refuse(...)".
bool CEtatSauve::Refuse(const std::string& sChemin, const std::string& sMotif) {
    tOctets.clear();
    sErreur = sChemin + ": " + sMotif;
    return false;
}

// Both members are cleared first so a second call never carries over an earlier file's bytes or
// error. The cheap stat checks come before any read.
bool CEtatSauve::Lit(const std::string& sChemin) {
    tOctets.clear();
    sErreur.clear();
    struct stat st {};
    if (stat(sChemin.c_str(), &st) != 0) return Refuse(sChemin, std::string("cannot open: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return Refuse(sChemin, "is a folder, not a saved state");
    if (!S_ISREG(st.st_mode)) return Refuse(sChemin, "not a regular file, not a saved state");
    // The empty case is refused here rather than handed to the parser; the size bound keeps the
    // vector allocation below 16 MiB.
    if (st.st_size == 0) return Refuse(sChemin, "empty file, not a saved state");
    if (st.st_size > kTailleMax)
        return Refuse(sChemin, "larger than " + std::to_string(kTailleMax) + " bytes, not a saved state");
    std::FILE* f = std::fopen(sChemin.c_str(), "rb");
    if (f == nullptr) return Refuse(sChemin, std::string("cannot open: ") + std::strerror(errno));
    tOctets.resize(static_cast<std::size_t>(st.st_size));
    const std::size_t n = std::fread(tOctets.data(), 1, tOctets.size(), f);
    // The stream error is taken before fclose, since the stream cannot be queried afterwards; a
    // short read with no error, such as a file that shrank since stat, is refused as well.
    const bool bErreur = std::ferror(f) != 0;
    std::fclose(f);
    if (bErreur || n != tOctets.size()) return Refuse(sChemin, "cannot be read whole");
    // The unit's saved state: a dictionary with the plug-in's chunk.
    CFPropertyListRef liste = CFListeProprietesDepuisDonnees(tOctets.data(), static_cast<CFIndex>(tOctets.size()));
    if (liste == nullptr) return Refuse(sChemin, "not a saved state of the unit (no whole property list)");
    std::string sMotif;
    if (CFGetTypeID(liste) != CFDictionaryGetTypeID()) {
        sMotif = "not a saved state of the unit (its property list is no dictionary)";
    } else {
        const void* v = CFDictionaryGetValue(static_cast<CFDictionaryRef>(liste), CFSTR("data"));
        if (v == nullptr || CFGetTypeID(v) != CFDataGetTypeID() || CFDataGetLength(static_cast<CFDataRef>(v)) <= 0) {
            sMotif = "not a saved state of the unit (it holds no plug-in chunk)";
        } else {
            // The chunk read as the instrument reads it: a block cut short,
            // of no layout it knows, or damaged would only give its fallback.
            const CFDataRef d = static_cast<CFDataRef>(v);
            // A scratch block whose only purpose is the conversion's verdict; it is discarded when
            // Lit returns.
            const std::unique_ptr<ZoneChunk_3_0> z(new ZoneChunk_3_0());
            stBilanConversion b;
            if (CConversionChunk::ConversionHote(z.get(), CFDataGetBytePtr(d),
                                                 static_cast<std::size_t>(CFDataGetLength(d)),
                                                 &b) == CConversionChunk::kScoreInconnu) {
                sMotif = "the plug-in chunk it holds (" + std::to_string(CFDataGetLength(d)) +
                         " bytes) is cut or of no layout the instrument knows";
            } else if (CConversionChunk::Endommage(b)) {
                char sDommages[128];
                CConversionChunk::Dommages(b, sDommages, sizeof sDommages);
                sMotif = std::string("the plug-in chunk it holds is damaged (") + sDommages + ")";
            }
        }
    }
    // The list is released once, on every path after a successful parse, which is why the reason
    // travels in sMotif instead of through an early return.
    CFRelease(liste);
    if (!sMotif.empty()) return Refuse(sChemin, sMotif);
    return true;
}
