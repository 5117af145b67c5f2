#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

// The render's output file, written safely: the samples go to a temporary
// file in the target's folder, every write and the close are checked, the
// finished file is read back for its length, and only then is it renamed
// into place. A failure at any step removes the temporary file, so the
// target is either the complete new file or untouched. A target that is a
// symbolic link is written through (the file it names is replaced, the
// link stays); one that names no file is refused (CLienSortie).
//
// The format follows the target's extension: .wav and .aiff (24-bit PCM),
// .flac (24-bit), .ogg (Vorbis, at kFreqMaxVorbis at most: libvorbis's
// encoder refuses higher rates). Any other extension is refused. The Audio
// Unit driver writes 32-bit float WAV only (its renders are compared sample
// for sample): .wav alone.
class CSortieAudio {
public:
    // The formats an output takes: every one above, or 32-bit float WAV.
    enum class eFormats { Tous, WavFlottant };

    explicit CSortieAudio(eFormats f = eFormats::Tous) : eGenre(f) {}
    CSortieAudio(const CSortieAudio&) = delete;
    CSortieAudio& operator=(const CSortieAudio&) = delete;
    ~CSortieAudio();  // an unfinished file is removed

    // The highest rate libvorbis encodes (libsndfile opens a file at a
    // higher rate and then fails at the first write).
    static constexpr int kFreqMaxVorbis = 200000;

    // The libsndfile format of a target's extension, or 0 for one refused.
    static int FormatDe(const std::string& sChemin, eFormats f = eFormats::Tous);
    // Why a target's extension, or its format at that rate, is refused, or
    // the empty text.
    static std::string RefusFormat(const std::string& sChemin, int iFreqEch, eFormats f = eFormats::Tous);

    // Why the target is refused as what it already is: a folder, a FIFO,
    // a device ("<target>: a folder, not a regular file, refused as the
    // output"), a symbolic link that names no file, or the empty text. Checked before its name's format, so
    // that a folder is said to be one.
    static std::string RefusCible(const std::string& sChemin);
    // Why the target's place is refused (a target that is not a regular
    // file, a folder that is missing or takes no new file), or the empty
    // text: a temporary is made beside it and removed at once, so that a
    // caller that writes only at the end learns it before its work.
    static std::string RefusPlace(const std::string& sChemin);

    // Checks the target and opens the temporary file. False with Erreur().
    bool Ouvre(const std::string& sChemin, int iFreqEch);
    // Appends n stereo frames. False with Erreur() (and the file removed).
    bool Ecrit(const float* pGauche, const float* pDroite, int n);
    // Closes, checks and renames into place. False with Erreur().
    bool Termine();
    // Closes and removes the temporary file.
    void Abandonne();
    // The temporary file's path while one is open (empty otherwise).
    const std::string& CheminTemporaire() const { return sTemporaire; }

    long NombreEchantillons() const { return lEcrits; }
    const std::string& Erreur() const { return sErreur; }

private:
    bool Echec(const std::string& sMotif);
    // Checks the target and makes the temporary beside it (its name in
    // sModele); the descriptor, or -1 with sRefus set.
    static int CreeTemporaire(const std::string& sChemin, std::string& sModele, std::string& sRefus);

    eFormats eGenre;
    std::string sCible, sTemporaire;
    SNDFILE* pFichier = nullptr;
    int iDescripteur = -1;
    long lEcrits = 0;
    std::vector<int> tEntrelace;
    std::vector<float> tEntrelaceFlottant;
    std::string sErreur;
};
