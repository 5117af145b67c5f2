#include "gui/editor/NomsMatrices.h"

#include "plugin/IndexParametres.h"

namespace {

// Main matrix: oscillators, noise, audio inputs, filter, envelope 1, VCA,
// ring modulator, reverb, joystick; towards the meter, the outputs, the
// audio inputs and the modulation inputs of the voice and the effects.
const char* const sLignesPrincipale[16] = {"Osc1 Sine", "Osc1 Saw", "Osc2 Sqr", "Osc2 Tri", "Osc3 Sqr", "Osc3 Tri",
                                           "Noise",     "Inp. L",   "Inp. R",   "Filter",   "Trapeze",  "VCA",
                                           "Ring Mod",  "Reverb",   "StickH",   "StickV"};
const char* const sColonnesPrincipale[16] = {"Meter",   "Out 1",   "Out 2",    "VCA In",   "Ring A",  "Ring B",
                                             "Rev. In", "Filt. In", "Osc1 FM", "Osc2 FM",  "Osc3 FM", "Trap. De",
                                             "Rev. Mod", "Cutoff",  "Out1 Lev", "Out2 Lev"};

// Modulation matrix: its last two rows come from the source menus placed on
// them, its last four columns from the four destination menus.
const char* const sLignesSupplementaire[15] = {"Osc3 Sqr", "Osc3 Tri", "Pitch",  "Transient", "Env. Fol.",
                                               "Mod Wh.",  "Aftert.",  "Veloc.", "Key 1",     "Key 2",
                                               "LFO",      "Env1",     "Env2",   nullptr,     nullptr};
const char* const sColonnesSupplementaire[15] = {"Osc1 PW", "Osc2 PW", "Osc3 PW",  "Osc1 FM",  "Osc2 FM",
                                                 "Osc3 FM", "Trap. De", "Rev. Mod", "Cutoff",  "Out1 Lev",
                                                 "Out2 Lev", "Dest. 1", "Dest. 2", "Dest. 3", "Dest. 4"};

// Trigger matrices: the keyboard's and the transient tracker's triggers,
// then (sequencer triggers) the three layers' steps; towards the envelopes,
// the LFO and the sequencer's clock.
const char* const sLignesTrigger[3] = {"Kbd Trig", "Kbd Gate", "Trans. Tr"};
const char* const sColonnesTrigger[4] = {"Trap.", "Env1", "Env2", "LFO"};
const char* const sLignesSeqSupplementaire[6] = {"Seq 1A", "Seq 1B", "Seq 2A", "Seq 2B", "Seq 3A", "Seq 3B"};
const char* const sLignesSeqTrigger[6] = {"Kbd Trig", "Kbd Gate", "Trans. Tr", "Layer 1", "Layer 2", "Layer 3"};
const char* const sColonnesSeqTrigger[7] = {"Trap.", "Env1", "Env2", "LFO", "Start", "Reset", "Stop"};

}  // namespace

const stNomsMatrice sNomsMatrices[kNbNomsMatrices] = {
    {MATRICE_SWITCH, 16, 16, sLignesPrincipale, sColonnesPrincipale},
    {MATRICE_SWITCH_SUP, 15, 15, sLignesSupplementaire, sColonnesSupplementaire},
    {MATRICE_SWITCH_TRIGG, 3, 4, sLignesTrigger, sColonnesTrigger},
    {MATRICE_SWITCH_SEQ_SUP, 6, 11, sLignesSeqSupplementaire, sColonnesSupplementaire},
    {MATRICE_SWITCH_SEQ_TRIGG, 6, 7, sLignesSeqTrigger, sColonnesSeqTrigger},
};

const stNomsMatrice* NomsMatrice(int iTag) {
    for (const stNomsMatrice& n : sNomsMatrices)
        if (n.iTag == iTag) return &n;
    return nullptr;
}
