#pragma once

#include <cstdio>
#include <string>

#include "presets/ParamProgramme.h"

class CServicesPresets;

// The files of matrix and sequencer presets: the short information file,
// the matrix value file (the three main pin matrices) and the sequencer
// value file (the two sequencer matrices, eighteen settings and the rows).
// Renderings and stream readers only; the libraries do the file work.
class CFichiersPetitsPresets {
public:
    // Records of a matrix value file, and of a sequencer one with n events.
    static constexpr int kRecordsMatrice = 497;
    static constexpr int RecordsSequenceur(int n) { return 130 + 9 * n; }
    // The eighteen sequencer settings in file order (their parameter indices).
    static constexpr int kNbReglagesSequenceur = 18;
    static const int sIndexReglagesSequenceur[kNbReglagesSequenceur];

    // "NOM_PRESET", "USINE" (01 for number 0 only), "NUMERO_PRESET".
    static std::string RenduInformation(const char* sNom, int iNumero);
    static std::string RenduMatrice(const ParamProgramme_3_0& programme);
    // The event count comes from ParamVersNbrClock after the "SEQ_NRB_CLOCK"
    // record is written, which snaps the program's value.
    static std::string RenduSequenceur(ParamProgramme_3_0& programme, CServicesPresets& services);

    // Record loops to the end of the stream, into a program that already
    // holds the default matrices (rows). The matrix loop passes over any
    // other key without reading a value; the sequencer loop hands any other
    // key and its value to the value files' scalar rule.
    static void LitMatrice(std::FILE* f, ParamProgramme_3_0& programme);
    static void LitSequenceur(std::FILE* f, ParamProgramme_3_0& programme, int bGuiSuitPreset);
};
