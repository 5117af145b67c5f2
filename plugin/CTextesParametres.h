#pragma once

#include "plugin/CConversionsParametres.h"
#include "plugin/CInterfaceEtatParametres.h"
#include "plugin/CTableParametres.h"

// How each parameter value reads: a number with two decimals, a tempo
// division, a word, a note name with its frequency. One rule per index (a
// table of rules, see the .cpp); the rules read the current program through
// the plug-in's state and never change it: the conversions that snap or
// re-normalise work on a local copy of the value.
class CTextesParametres {
public:
    // The version the plug-in reports to hosts (getVendorVersion); the
    // About overlay's text (249) shows it.
    static constexpr int kVersionModule = 1;
    static constexpr int kNbNotes = 144;
    // Equal-tempered note frequencies (cut to two decimals, five rounded);
    // entries 0..11 stand below the first octave.
    static const float sTableFreqNote[kNbNotes];
    // Note names, 4 characters blank-filled.
    static const char* const sTableNameNote[kNbNotes];

    // The reference frequency of the sequencer values shown as notes, and the
    // span of those values: four octaves either side of it.
    static constexpr float kFrequenceReference = 261.62f;

    CTextesParametres(const CInterfaceEtatParametres& etat, const CTableParametres& table,
                      const CConversionsParametres& conversions)
        : mEtat(etat), mTable(table), mConversions(conversions) {}

    // The value text of iIndex for the value v, into texte (at most iTaille
    // bytes); the empty text for an index without a rule, above 290 or negative.
    char* ConvertParamToValue(int iIndex, float v, char* texte, int iTaille) const;

    // A frequency as a note: "%.2f Hz" when iNote is 0; else the nearest note
    // name, "-" when the frequency is nearer the next note up, "+" when it is
    // a little sharp, then "(%.2f Hz)".
    static void AfficheFreqNotes(float f, int iNote, char* texte, int iTaille);
    // A pan position: " C ", "L ", "R ", "L:%.2f%%" or "R:%.2f%%".
    static void AffichePan(float v, char* texte, int iTaille);

private:
    const CInterfaceEtatParametres& mEtat;
    const CTableParametres& mTable;
    const CConversionsParametres& mConversions;
};
