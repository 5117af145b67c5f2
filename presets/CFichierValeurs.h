#pragma once

#include <cstdio>
#include <string>

#include "presets/ParamProgramme.h"

class CServicesPresets;

// A preset's value file ("presetNNNN.prt"): the parameter key table through
// which every preset-style file names a program's values, the block readers
// of the pin matrices, the record loop of the reader and the writer's
// rendering. Every reader works within fixed bounds: a block is read into
// one fixed array of 256 floats and never written beyond its matrix.
class CFichierValeurs {
public:
    static constexpr int kIndexMax = 290;
    static constexpr int kMaxCellulesBloc = 256;
    static constexpr float kVersionEcrite = 2.0f;

    // Kind of a parameter index: 0 no key, 1 a scalar (key and the program's
    // float written), 3 a value block (key written, value 0).
    static int GetNomParametre(const ParamProgramme_3_0* pProgramme, char* sCle, float* pValeur, int iIndex);
    // Stores a scalar key's value into the program: 1 taken, 0 not taken.
    // "GLOBAL_TUNE" is not taken; "SEQ_SUSTAIN_TIME" (older files) is taken
    // and ignored; "SELECT_AFFICHAGE" only while bGuiSuitPreset is set. A
    // value that is not finite is passed over (the field keeps its value).
    static int AffecteParametre(ParamProgramme_3_0* pProgramme, const char* sCle, float fValeur, int bGuiSuitPreset);

    // Block readers, the stream just after the block key: the cell count,
    // then pairs of a key token and a value. The file's version against the
    // target's: equal copies, 1.0 into 2.0 and 2.0 into 1.0 convert, any
    // other pair reads the block and drops it. MajMatrice copies whatever
    // the versions. Pairs beyond 256 stay in the stream.
    static void MajMatrice(std::FILE* f, float* pMatrice, float fVersion, float fCible);
    static void MajMatriceSup(std::FILE* f, float* pMatrice, float fVersion, float fCible);
    static void MajMatriceTrigg(std::FILE* f, float* pMatrice, float fVersion, float fCible);
    static void MajMatriceSeq(std::FILE* f, float* pMatrice, float fVersion, float fCible);
    static void MajMatriceSeqTrigg(std::FILE* f, float* pMatrice, float fVersion, float fCible);
    // The "SEQUENCEUR" block: the event count (at most 128), then for each
    // of the nine rows that many pairs into cells 0..count-1.
    static void MajSequenceur(std::FILE* f, ParamProgramme_3_0* pProgramme);

    // The reader's record loop, to the end of the stream, into a program
    // that already holds the default values. Answers the file's version
    // (1.0 when it states none).
    static float LitEnregistrements(std::FILE* f, ParamProgramme_3_0* pProgramme, int bGuiSuitPreset);

    // The value file of a program, in record order. The event count comes
    // from the services' ParamVersNbrClock, after the "SEQ_NRB_CLOCK" record
    // is written (the program's value is then the one that stands exactly
    // for the count).
    static std::string Rendu(ParamProgramme_3_0& programme, CServicesPresets& services);

    // The version that the first record of a value file states; 1.0 when
    // it is not "VERSION_PRESET" or the file cannot be opened.
    static float LectureVersionPreset(const std::string& sChemin);

    // The number of records of a value file with n sequencer events.
    static constexpr int NombreRecords(int n) { return 774 + 9 * n; }
};
