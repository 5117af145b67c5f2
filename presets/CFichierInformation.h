#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "presets/IdentiteFichier.h"
#include "presets/InfoPreset.h"

// A preset's information file ("presetNNNN.inf"): its eleven records, the
// record reader that bank files share, the whole-file reader with its
// defaults, the existence test of the catalogue scan, tombstones and the
// activation of ".init" files. Every write goes through CEcritureSure.
class CFichierInformation {
public:
    static constexpr int kNumeroMax = 100000;
    static constexpr const char* kPierreTombale = "!removed#";
    static constexpr const char* kSuffixeAbime = ".damaged";
    // The record of a preset's identity stamp (InfoPreset::iIdentite),
    // written before the number (the last record) and only for a stamped
    // preset.
    static constexpr const char* kCleIdentite = "IDENTITE";
    // A new identity stamp: a random number above 0.
    static int NouvelleIdentite();
    // The record of a preset's revision mark, after the stamp's and only
    // for a revised preset: a new one at every store of the preset's
    // values (never at a rename), so that a program that carries the mark
    // it was loaded with is that preset only while nothing stored it since,
    // whatever the day.
    static constexpr const char* kCleRevision = "REVISION";
    // A new revision mark: a random number above 0 other than iAvant.
    static int NouvelleRevision(int iAvant);
    // The stamps' generator where a store starts: a store that stops before
    // it writes anything gives back what it drew (RendTirages), when no
    // other thread drew since, so that the same store run again draws the
    // same stamps as it would have.
    struct stTirages {
        std::mt19937 mGenerateur;
        unsigned long long uTirages = 0, uTiragesFil = 0;
    };
    static stTirages Tirages();
    static void RendTirages(const stTirages& t);
    // The revision mark a rename gives a preset that none revised yet: the
    // one its modification date (before the rename restamps it) stands
    // for, above 0. A rename changes nothing of what the preset is: a
    // program that carries no mark and that date (a project an earlier
    // version saved) is still that preset after it.
    static int RevisionDeDate(const char (&sDate)[16]);

    // "presetNNNN" + sExtension in the folder; "" for a number outside
    // 0..100000 (no such number ever forms a file name).
    static std::string NomFichier(const std::string& sDossier, int iNumero, const char* sExtension);

    // Today as " dd/mm/yyyy" (16 bytes with the NUL), from the local time
    // or from the date that FixeDateDuJour set (the factory generator and
    // tests fix it so that their files do not depend on the day).
    static void DateDuJour(char sDate[16]);
    static void DateDuJour(int& iJour, int& iMois, int& iAnnee);
    static void FixeDateDuJour(int iJour, int iMois, int iAnnee);
    static void AnnuleDateFixe();

    // The eleven records of the record, in file order, with its identity
    // stamp's and its revision mark's (iRevision above 0) before the
    // number when it has them.
    static std::string Rendu(const InfoPreset& info, int iRevision = 0);

    // Stamps the modification date with today and writes the information
    // file of the record's number into the folder. 0, or 1 when it cannot
    // be written (the old file then stays as it was).
    static int EcritureInformationPreset(const std::string& sDossier, InfoPreset& info, int iRevision = 0);
    // The same from the text already made (Rendu of a record whose date is
    // stamped): a writer that told its text before writes that very text.
    static int EcritureInformationRendue(const std::string& sDossier, int iNumero, const std::string& sTexte);
    // The same into "presetDummy.inf".
    static int EcritureInformationPresetDummy(const std::string& sDossier, InfoPreset& info);
    // Writes the tombstone of a number. 0 or 1.
    static int EcritPierreTombale(const std::string& sDossier, int iNumero);
    // One record: -1 when the end of the file was reached while reading its
    // last token, 2 for "DEBUT_INFORMATION", 3 for "FIN_INFORMATION", 1 for
    // a "NUMERO_PRESET" that differs from the record's number, else 0.
    // A text longer than its field keeps what fits, cut between two
    // characters. With pCoupes (kNbTextesInfo entries, in the order of the
    // seven texts then the two dates: name, bank, author, project, genre,
    // type, feeling, creation, modification), the entry of a text read
    // takes how the record's syntax changed it: a text another program
    // wrote may hold what no record of ours holds ("#" or a line break end
    // the value early, "!" is dropped).
    enum eCoupe : unsigned char { kTexteEntier, kCoupeDiese, kCoupeLigne, kExclamationOtee, kCoupeLongueur };
    static constexpr int kNbTextesInfo = 9;
    // With pRevision, a "REVISION" record's mark goes there (0 for one not
    // above 0); without, the record is passed over.
    static int LectureParametresInformation(std::FILE* f, InfoPreset* pInfo, eCoupe* pCoupes = nullptr,
                                            int* pRevision = nullptr);

    // What the first token of an information file says.
    enum ePremierJeton { kVivant, kTombe, kAbime };
    static ePremierJeton ClassePremierJeton(std::FILE* f);
    // The whole-file reader on an open stream: 0 read (defaults, then every
    // record), 2 tombstone or damaged (the record untouched).
    // *pRevision (when given) the file's revision mark, 0 for none.
    static int LectureInformationFlux(std::FILE* f, int iNumero, InfoPreset* pInfo, ePremierJeton* pClasse = nullptr,
                                      int* pRevision = nullptr);

    // 0 read, 1 no file, 2 tombstone or damaged. A damaged file is moved
    // aside under its name + ".damaged" (where the move fails it stays).
    // The file is opened once: with pEmpreinte, its bytes' fingerprint
    // (COriginePreset::EmpreinteFlux) goes there, with pIdentite the
    // identity of the file read (both left as they are unless it is read).
    // With bMetDeCote false a damaged file stays where it is and the answer
    // is kAbimeLaisse: a reader that may meet a file in the middle of a copy
    // or an edit leaves the judgement to the catalogue's polls.
    static constexpr int kAbimeLaisse = 3;
    static int LectureInformationPreset(int iNumero, InfoPreset* pInfo, const std::string& sDossier,
                                        int* pRevision = nullptr, std::uint64_t* pEmpreinte = nullptr,
                                        stIdentiteFichier* pIdentite = nullptr, bool bMetDeCote = true);
    // Selector nonzero: the ".inf" file, 0: the ".init" file. 0 live, 1 no
    // file, 2 tombstone or damaged (moved aside as above; kAbimeLaisse for
    // a damaged file left in place with bMetDeCote false).
    static int ExisteInformationPreset(int iSelecteur, int iNumero, const std::string& sDossier, bool bMetDeCote = true);
    // Moves a damaged file aside under its name + ".damaged" (replacing an
    // older one); true when it moved (a read-only folder keeps it).
    static bool MetDeCote(const std::string& sNom);
    // Renames the ".init" file of the number to ".inf"; 0 on success.
    static int RenameInformationPreset(int iNumero, const std::string& sDossier);

    // True when no file of the number exists in the folder in any form
    // that holds or may hold a preset: no value file, no ".init", no
    // damaged information file set aside, and an information file only
    // as a tombstone. A free number may be given to a new preset.
    static bool NumeroLibre(const std::string& sDossier, int iNumero);
    // True when no file of the number exists in the folder at all, not even
    // a tombstone: a number never given, or whose files were removed by
    // hand. A deleted preset's number stays taken (a host's project may
    // still name it).
    static bool NumeroVierge(const std::string& sDossier, int iNumero);
    // The numbers that have a file in the folder in a form the catalogue's
    // scan reads (information file, ".init", value file, information file
    // set aside as damaged), from one listing of the folder: the scan
    // opens nothing for the others. Names not formed as NomFichier forms
    // them are no preset's. Empty for a folder that cannot be listed.
    static std::set<int> NumerosPresents(const std::string& sDossier);
    // The same from the names a listing of the folder gave.
    static std::set<int> NumerosPresents(const std::vector<std::string>& noms);
    // True when the value file of the number exists in the folder.
    static bool ValeursPresentes(const std::string& sDossier, int iNumero);
    // Sets a live information file without its value file aside like a
    // damaged one (a crash of an older build between the two files).
    // True when the value file is there.
    static bool VerifieValeurs(const std::string& sDossier, int iNumero);

    // The defaults a whole-file read starts from.
    static void Defauts(InfoPreset* pInfo, int iNumero);
};
