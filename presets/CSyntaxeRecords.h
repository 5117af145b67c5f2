#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The text records of every settings and preset file: lines "!" key "#"
// value "#" read token by token, and the number conversions both ways. The
// full stop is the decimal separator in both directions whatever the
// process's locale: nothing here reads or sets the locale, so conversions on
// other threads are never disturbed.
class CSyntaxeRecords {
public:
    static constexpr int kTailleJeton = 32;          // bytes of a token
    static constexpr int kTailleTampon = kTailleJeton + 1;
    // No information, settings or preset file of ours comes near this size.
    static constexpr long kTailleMaxFichier = 1L << 20;

    // Opens a file of ours for reading ("rb"): nullptr when it cannot be
    // opened, is a link (never followed out of our folders), is not a
    // regular file (a pipe would block the reader) or is larger than
    // kTailleMaxFichier; *pTropGrand (when given) then says
    // whether it exists but is not one we would read. Nothing is read.
    static std::FILE* OuvreLecture(const std::string& sChemin, bool* pTropGrand = nullptr);
    // The opens OuvreLecture tried on the calling thread so far (what a
    // scan costs, for tests and benchmarks: it must not grow with the
    // numbers a library leaves unused).
    static unsigned long OuverturesDuFil();
    // A read stream over a copy of the bytes (the stream's own buffer, freed
    // by fclose): what was read of a file once, read again as the file.
    // nullptr when it cannot be made.
    static std::FILE* OuvreMemoire(const std::string& sOctets);
    // Test hook: called with the file's path at each open OuvreLecture tries
    // (null: none), on any thread, so that what a start or a store reads
    // can be counted file by file (as CListageDossier counts listings).
    using tObservateur = void (*)(const std::string& sChemin);
    static void FixeObservateurOuvertures(tObservateur f);

    // One token into s (33 bytes or more), NUL-terminated. Separators ("!",
    // "#", LF, CR) before it are skipped; inside it "!" is dropped and "#",
    // LF or CR end it (consumed); it ends without reading further once 32
    // bytes are stored. Answers 1 when the end of the file was met while
    // reading it (the bytes stored so far are the token), else 0.
    // *pFin (when given) receives the byte that ended the token ("#", LF or
    // CR), or -1 when it ended full or at the end of the file.
    static int LectureChaine(std::FILE* f, char* s, int* pFin = nullptr);
    // The value of a record whose key ended with "#": every byte up to the
    // next "#", LF or CR (consumed) or the end of the file, "!" dropped, so
    // an empty value reads empty. At most iTaille - 1 bytes are kept (the
    // rest of the value is read and dropped); s is NUL-terminated. Answers
    // 1 when the end of the file was met, else 0. *pFin (when given)
    // receives the byte that ended the value ("#", LF or CR), or -1 at the
    // end of the file; *pPertes (when given) the bytes of the value that were
    // not kept: kPerteExclamation (a "!" dropped), kPerteLongueur (past
    // iTaille - 1 bytes).
    enum ePerte { kPerteExclamation = 1, kPerteLongueur = 2 };
    static int LectureValeurTexte(std::FILE* f, char* s, std::size_t iTaille, int* pFin = nullptr,
                                  unsigned* pPertes = nullptr);
    // Steps over a UTF-8 byte-order mark at the stream's position (an
    // editor may put one at the start of a file); anything else is left
    // unread.
    static void SauteMarqueOrdre(std::FILE* f);
    // One token and its integer (atoi rules) or decimal (atof rules)
    // conversion, stored also at the end of the file.
    static int LectureEntier(std::FILE* f, int* pValeur);
    static int LectureFloat(std::FILE* f, float* pValeur);

    // atoi's prefix rules (leading white space, sign, digits; 0 when none),
    // saturating at the int range instead of overflowing.
    static int EntierDepuisTexte(const char* s);
    // atof's prefix rules with the full stop, whatever the locale.
    static double DoubleDepuisTexte(const char* s);
    // The same as a float: a finite double beyond the float range becomes an
    // infinity (never an out-of-range conversion).
    static float FloatDepuisTexte(const char* s);
    // A float read for an integer field: truncated toward zero, 0 when not
    // finite or outside iBas..iHaut.
    static int EntierBorne(float f, int iBas, int iHaut);

    // "%e" of a float as a double (5.000000e-01), with the full stop.
    // Answers the length written (without the NUL); the buffer holds 32 bytes or more.
    static int FormateE(char* s, std::size_t iTaille, float f);
    // "%.2f" with the full stop.
    static int FormateF2(char* s, std::size_t iTaille, double d);
};
