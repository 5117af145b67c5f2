/*
 * Writes the render's stereo output through libsndfile. The format is chosen from the target's
 * lowercased extension, in one of two tables picked by eFormats. Calls run in order: Ouvre makes a
 * hidden temporary beside the resolved target. Ecrit then interleaves each block and appends it,
 * and Termine closes, syncs and reads the file back before renaming it into place. Every failure
 * goes through Echec to Abandonne, which is also the destructor, so the temporary is removed and
 * the target stays untouched.
 */
#include "CSortieAudio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "presets/CEcritureSure.h"
#include "tools/commun/CLienSortie.h"

namespace {

struct stFormat {
    const char* sExtension;
    int iFormat;
    const char* sNom;
    int iFreqMax;  // the highest rate the format's encoder takes (0: any the instrument plays)
};

// The extensions the tool writes, as data.
const stFormat kFormats[] = {
    {".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "WAV", 0},
    {".aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "AIFF", 0},
    {".aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "AIFF", 0},
    {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "FLAC", 0},
    {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis", CSortieAudio::kFreqMaxVorbis},
};
// The Audio Unit driver's one format.
const stFormat kFormatsFlottants[] = {
    {".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "WAV", 0},
};

// A sample as a 24-bit step in the top bits of an int, rounded to the
// nearest step and clipped at full scale (NaN is silence). Done here, once,
// so every format holds the same steps.
int EnEntier24(float x) {
    // 2^23 steps per unit: x = 0.5 gives 4194304, which times 256 is 1073741824; x = 1.0 gives
    // 8388608, clamped to 8388607, so full scale never wraps; x = -1.0 gives -8388608, times 256
    // exactly INT_MIN.
    constexpr double kEchelle = 8388608.0;
    const double d = std::isnan(x) ? 0.0 : std::nearbyint(static_cast<double>(x) * kEchelle);
    const double dBorne = std::clamp(d, -kEchelle, kEchelle - 1.0);
    // Shifting into the top bits is needed because sf_writef_int treats the whole 32-bit range as
    // full scale.
    return static_cast<int>(dBorne) * 256;
}

std::string Minuscules(std::string s) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

CSortieAudio::~CSortieAudio() { Abandonne(); }

namespace {

template <std::size_t N>
const stFormat* FormatDansTable(const stFormat (&t)[N], const std::string& sExtension) {
    for (const stFormat& f : t)
        if (sExtension == f.sExtension) return &f;
    return nullptr;
}

const stFormat* FormatDeChemin(const std::string& sChemin, CSortieAudio::eFormats e) {
    const std::size_t uBarre = sChemin.find_last_of('/');
    const std::size_t uPoint = sChemin.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "out.d/render" has no extension and is
    // refused.
    if (uPoint == std::string::npos || (uBarre != std::string::npos && uPoint < uBarre)) return nullptr;
    // Lowercased, so "TAKE.WAV" matches ".wav".
    const std::string sExtension = Minuscules(sChemin.substr(uPoint));
    return e == CSortieAudio::eFormats::Tous ? FormatDansTable(kFormats, sExtension)
                                             : FormatDansTable(kFormatsFlottants, sExtension);
}

}  // namespace

int CSortieAudio::FormatDe(const std::string& sChemin, eFormats e) {
    const stFormat* f = FormatDeChemin(sChemin, e);
    return f != nullptr ? f->iFormat : 0;
}

std::string CSortieAudio::RefusFormat(const std::string& sChemin, int iFreqEch, eFormats e) {
    const stFormat* f = FormatDeChemin(sChemin, e);
    if (f == nullptr && e == eFormats::WavFlottant)
        return sChemin + ": unknown output format (the extension must be .wav: 32-bit float WAV is written)";
    if (f == nullptr) return sChemin + ": unknown output format (the extension must be .wav, .flac, .ogg or .aiff)";
    // A zero iFreqMax takes any rate; .ogg at 256000 Hz exceeds kFreqMaxVorbis and is refused
    // here, before the file is opened.
    if (f->iFreqMax > 0 && iFreqEch > f->iFreqMax)
        return sChemin + ": " + f->sNom + " is written at " + std::to_string(f->iFreqMax) + " Hz at most, not at " +
               std::to_string(iFreqEch) + " Hz (.wav, .flac and .aiff take every rate)";
    return std::string();
}

bool CSortieAudio::Echec(const std::string& sMotif) {
    sErreur = sMotif;
    Abandonne();
    return false;
}

// Each step resets its member, so a second call (Echec, then the destructor) closes and unlinks
// nothing twice.
void CSortieAudio::Abandonne() {
    if (pFichier != nullptr) sf_close(pFichier);
    pFichier = nullptr;
    if (iDescripteur >= 0) close(iDescripteur);
    iDescripteur = -1;
    if (!sTemporaire.empty()) unlink(sTemporaire.c_str());
    sTemporaire.clear();
}

int CSortieAudio::CreeTemporaire(const std::string& sNomme, std::string& sModele, std::string& sRefus) {
    // Only a regular file is ever replaced: a device (/dev/full, /dev/null)
    // or a folder at the target is refused before anything is rendered.
    sRefus = RefusCible(sNomme);
    if (!sRefus.empty()) return -1;
    // Through a symbolic link, the temporary goes beside the file it names,
    // on that file's disk, where the rename replaces it.
    std::string sLien;
    const std::string sChemin = CLienSortie::Resout(sNomme, sLien);
    const std::size_t uBarre = sChemin.find_last_of('/');
    const std::string sNom = uBarre == std::string::npos ? sChemin : sChemin.substr(uBarre + 1);
    // "out/song.wav" gives "out/.song.wav.XXXXXX"; a bare "song.wav" gives ".song.wav.XXXXXX" in
    // the working folder.
    sModele = (uBarre == std::string::npos ? std::string() : sChemin.substr(0, uBarre + 1)) + "." + sNom + ".XXXXXX";
    // mkstemp rewrites the X's in place, hence the writable data().
    const int iFichier = mkstemp(sModele.data());
    if (iFichier < 0) sRefus = sNomme + ": cannot write in its folder: " + std::strerror(errno);
    return iFichier;
}

std::string CSortieAudio::RefusCible(const std::string& sNomme) {
    std::string sLien;
    const std::string sChemin = CLienSortie::Resout(sNomme, sLien);
    // A non-empty sLien from Resout is itself the refusal text and is returned as it is.
    if (!sLien.empty()) return sLien;
    if (const char* sQuoi = CEcritureSure::RefusCible(sChemin)) return sNomme + ": " + sQuoi + ", refused as the output";
    return std::string();
}

std::string CSortieAudio::RefusPlace(const std::string& sChemin) {
    std::string sModele, sRefus;
    const int iFichier = CreeTemporaire(sChemin, sModele, sRefus);
    if (iFichier < 0) return sRefus;
    close(iFichier);
    // Only a probe: the temporary is removed at once, so nothing stays in the folder.
    unlink(sModele.c_str());
    return std::string();
}

bool CSortieAudio::Ouvre(const std::string& sChemin, int iFreqEch) {
    Abandonne();
    sErreur.clear();
    lEcrits = 0;
    sCible = sChemin;
    // Nonzero whenever RefusFormat below accepts the path, since both go through FormatDeChemin.
    const int iFormat = FormatDe(sChemin, eGenre);
    if (!RefusFormat(sChemin, iFreqEch, eGenre).empty()) {
        sErreur = RefusFormat(sChemin, iFreqEch, eGenre);
        return false;
    }
    std::string sModele;
    iDescripteur = CreeTemporaire(sChemin, sModele, sErreur);
    if (iDescripteur < 0) return false;
    sTemporaire = sModele;
    // mkstemp makes the file private; the finished file gets the usual mode.
    const mode_t uMasque = umask(0);
    umask(uMasque);
    fchmod(iDescripteur, 0666 & ~uMasque);

    SF_INFO info{};
    info.samplerate = iFreqEch;
    info.channels = 2;
    info.format = iFormat;
    // Refuses a format and rate pair before any header is written.
    if (!sf_format_check(&info)) return Echec(sChemin + ": this libsndfile cannot write that format at that rate");
    // SF_FALSE leaves the descriptor open after sf_close, so Termine can still fsync and close it
    // itself.
    pFichier = sf_open_fd(iDescripteur, SFM_WRITE, &info, SF_FALSE);
    if (pFichier == nullptr) return Echec(sChemin + ": cannot be written: " + std::string(sf_strerror(nullptr)));
    return true;
}

bool CSortieAudio::Ecrit(const float* pGauche, const float* pDroite, int n) {
    if (pFichier == nullptr) return false;
    sf_count_t nEcrits = 0;
    if (eGenre == eFormats::WavFlottant) {
        // The samples as they are, for a comparison sample for sample.
        tEntrelaceFlottant.resize(static_cast<std::size_t>(2 * n));
        for (int i = 0; i < n; ++i) {
            tEntrelaceFlottant[static_cast<std::size_t>(2 * i)] = pGauche[i];
            tEntrelaceFlottant[static_cast<std::size_t>(2 * i + 1)] = pDroite[i];
        }
        nEcrits = sf_writef_float(pFichier, tEntrelaceFlottant.data(), n);
    } else {
        tEntrelace.resize(static_cast<std::size_t>(2 * n));
        for (int i = 0; i < n; ++i) {
            tEntrelace[static_cast<std::size_t>(2 * i)] = EnEntier24(pGauche[i]);
            tEntrelace[static_cast<std::size_t>(2 * i + 1)] = EnEntier24(pDroite[i]);
        }
        nEcrits = sf_writef_int(pFichier, tEntrelace.data(), n);
    }
    // A short count or a pending libsndfile error fails the whole output, and the temporary is
    // removed.
    if (nEcrits != n || sf_error(pFichier) != SF_ERR_NO_ERROR)
        return Echec("writing " + sCible + " failed: " + sf_strerror(pFichier) + " (" + std::strerror(errno) + ")");
    lEcrits += n;
    return true;
}

bool CSortieAudio::Termine() {
    if (pFichier == nullptr) return false;
    // Closing finishes the header, which carries the final length, before the data is synced.
    const int iFermeture = sf_close(pFichier);
    pFichier = nullptr;
    if (iFermeture != 0) return Echec("closing " + sCible + " failed: " + sf_error_number(iFermeture));
    // The data must be on the disk before the name points at it.
    if (fsync(iDescripteur) != 0) return Echec("writing " + sCible + " failed: " + std::strerror(errno));
    const int iClos = close(iDescripteur);
    iDescripteur = -1;
    if (iClos != 0) return Echec("writing " + sCible + " failed: " + std::strerror(errno));
    // Read back: the finished file must hold every frame written.
    SF_INFO info{};
    // Reopened by path: a file that cannot be read gives -1 frames, which never equals lEcrits.
    SNDFILE* pRelu = sf_open(sTemporaire.c_str(), SFM_READ, &info);
    const sf_count_t nTrames = pRelu != nullptr ? info.frames : -1;
    if (pRelu != nullptr) sf_close(pRelu);
    if (nTrames != lEcrits)
        return Echec("writing " + sCible + " failed: the file read back holds " + std::to_string(nTrames) +
                     " frames of " + std::to_string(lEcrits));
    std::string sLien;
    // The rename goes to the resolved path, so a symbolic link stays and the file it names is
    // replaced; the temporary already lives in that folder.
    if (std::rename(sTemporaire.c_str(), CLienSortie::Resout(sCible, sLien).c_str()) != 0)
        return Echec("cannot put the file in place as " + sCible + ": " + std::strerror(errno));
    // Cleared so that a later Abandonne, from the destructor, has nothing to remove.
    sTemporaire.clear();
    return true;
}
