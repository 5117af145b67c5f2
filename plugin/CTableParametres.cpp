/*
 * Describes every index the plugin knows: a constant row per index 0..191 (preset key,
 * eight-character short name, long name, unit, kind, step count, default, scope), one row for the
 * effects routing, and one shared command row for all the rest up to kNbIndex. Compile-time checks
 * pin the enumeration to the table and each listed key to its enumerator's spelling. Ligne is the
 * lookup that the name, unit, key and default methods go through. The static methods read only the
 * tables, while ParamName, ParamToUnit and getParameterProperties also read mEtat, so envelope
 * names and unit texts follow the stored type, sync and display switches.
 */
#include "plugin/CTableParametres.h"

#include <array>
#include <cmath>
#include <cstring>

#include "plugin/IndexParametres.h"
#include "plugin/OutilsTexte.h"
#include "presets/FloatsParIndex.h"

namespace {

using U = eUniteParam;
using G = eGenreParam;
using L = eLieuParam;

// Indices 0..191: the host parameters, then the internal values, options and
// value blocks. Rows hold the names exactly, blanks included.
constexpr stParametre sParametres[RINGMOD_REMOVE_DC + 1] = {
    {"COARSE_TUNE_OSCILLATEUR1", "O1CTune ", "Vco1 Coarse Tune", U::AccordOsc, G::Continu, 0, 0.5f, L::Programme},  // 0
    {"WIDTH_OSCILLATEUR1", "O1Width ", "Vco1 Width", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 1
    {"LEVEL_SINE_OSCILLATEUR1", "O1SinVol", "Vco1 Sine Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 2
    {"LEVEL_SAW_OSCILLATEUR1", "O1SawVol", "Vco1 Saw Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 3
    {"COARSE_TUNE_OSCILLATEUR2", "O2CTune ", "Vco2 Coarse Tune", U::AccordOsc, G::Continu, 0, 0.5f, L::Programme},  // 4
    {"WIDTH_OSCILLATEUR2", "O2Width ", "Vco2 Width", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 5
    {"LEVEL_SQUARE_OSCILLATEUR2", "O2SquVol", "Vco2 Square Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 6
    {"LEVEL_SAW_OSCILLATEUR2", "O2SawVol", "Vco2 Saw Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 7
    {"COARSE_TUNE_OSCILLATEUR3", "O3CTune ", "Vco3 Coarse Tune", U::AccordOsc, G::Continu, 0, 0.5f, L::Programme},  // 8
    {"WIDTH_OSCILLATEUR3", "O3Width ", "Vco3 Width", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 9
    {"LEVEL_SQUARE_OSCILLATEUR3", "O3SquVol", "Vco3 Square Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 10
    {"LEVEL_SAW_OSCILLATEUR3", "O3SawVol", "Vco3 Saw Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 11
    {"COULEUR_NOISE", "NoiColor", "Noise Colour", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 12
    {"LEVEL_NOISE", "NoiVolum", "Noise Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 13
    {"FREQUENCE_FILTRE", "FiltrFre", "Filter Freq.", U::Hz, G::Continu, 0, 0.5f, L::Programme},  // 14
    {"RESONNANCE_FILTRE", "FiltrRes", "Filter Res.", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 15
    {"VOLUME_FILTRE", "FiltrLev", "Filter Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 16
    {"ENV_VCA_ATTAQUE", "EnvVcaAt", "Vca Envelop attack", U::Ms, G::Continu, 0, 0.05f, L::Programme},  // 17
    {"ENV_VCA_TEMPS_ON", "EnvVcaOn", "Vca Envelop On Time", U::Ms, G::Continu, 0, 0.0f, L::Programme},  // 18
    {"ENV_VCA_RELEASE", "EnvVcaDc", "Vca Envelop Decay Time ", U::DecayEnv, G::Continu, 0, 0.2f, L::Programme},  // 19
    {"ENV_VCA_TEMPS_OFF", "EnvVcaOf", "Vca Envelop Off Time", U::OffEnv, G::Continu, 0, 1.0f, L::Programme},  // 20
    {"ENV_VCA_LEVEL", "VcaLevel", "VCA Signal Level", U::Pourcent, G::Continu, 0, 0.2f, L::Programme},  // 21
    {"ENV_TRAPEZ_LEVEL", "EnvVcaLv", "Vca Envelop Trapezoid Level", U::Pourcent, G::Continu, 0, 0.2f, L::Programme},  // 22
    {"ENV_SUP_ATTAQUE", "EnvSp1At", "Sup1 Envelop attack", U::Ms, G::Continu, 0, 0.05f, L::Programme},  // 23
    {"ENV_SUP_TEMPS_ON", "EnvSp1On", "Sup1 Envelop On Time", U::Ms, G::Continu, 0, 0.0f, L::Programme},  // 24
    {"ENV_SUP_RELEASE", "EnvSp1Dc", "Sup1 Envelop Decay Time ", U::DecayEnv, G::Continu, 0, 0.2f, L::Programme},  // 25
    {"ENV_SUP_TEMPS_OFF", "EnvSp1Of", "Sup1 Envelop Off Time", U::OffEnv, G::Continu, 0, 1.0f, L::Programme},  // 26
    {"ENV_SUP_TRAPEZ_LEVEL", "EnvSp1Lv", "Sup1 Envelop Trapezoid Level", U::Pourcent, G::Continu, 0, 0.2f, L::Programme},  // 27
    {"ENV_SUP2_ATTAQUE", "EnvSp2At", "Sup2 Envelop attack", U::Ms, G::Continu, 0, 0.05f, L::Programme},  // 28
    {"ENV_SUP2_TEMPS_ON", "EnvSp2On", "Sup2 Envelop On Time", U::Ms, G::Continu, 0, 0.0f, L::Programme},  // 29
    {"ENV_SUP2_RELEASE", "EnvSp2Dc", "Sup2 Envelop Decay Time ", U::DecayEnv, G::Continu, 0, 0.2f, L::Programme},  // 30
    {"ENV_SUP2_TEMPS_OFF", "EnvSp2Of", "Sup2 Envelop Off Time", U::OffEnv, G::Continu, 0, 1.0f, L::Programme},  // 31
    {"ENV_SUP2_TRAPEZ_LEVEL", "EnvSp2Lv", "Sup2 Envelop Trapezoid Level", U::Pourcent, G::Continu, 0, 0.2f, L::Programme},  // 32
    {"LFO1_WIDTH", "LfoWidth", "Lfo Width", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 33
    {"LFO1_FREQ", "LfoRate ", "Lfo Rate", U::VitesseSync, G::Continu, 0, 0.5f, L::Programme},  // 34
    {"LFO1_DELAY", "LfoDelay", "Lfo Delay Time", U::Ms, G::Continu, 0, 0.0f, L::Programme},  // 35
    {"LFO1_FADE_DELAY", "LfoFadIn", "Lfo Fade In Time", U::Ms, G::Continu, 0, 0.0f, L::Programme},  // 36
    {"LFO1_LEVEL", "LfoLevel", "Lfo Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 37
    {"SAMPLE_HOLD_LEVEL", "S&HLevel", "S&H Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 38
    {"SAMPLE_HOLD_RATE", "S&H Rate", "S&H Rate", U::VitesseSync, G::Continu, 0, 0.2f, L::Programme},  // 39
    {"VOLTAGE_PROCESSOR_ATTACK", "ProcAtta", "Proc. Attack", U::Ms, G::Continu, 0, 0.0f, L::Programme},  // 40
    {"VOLTAGE_PROCESSOR_RELEASE", "ProcRele", "Proc. Release", U::Ms, G::Continu, 0, 0.5f, L::Programme},  // 41
    {"VOLTAGE_PROCESSOR_LEVEL", "ProcLev ", "Proc. Level", U::Pourcent, G::Continu, 0, 0.0f, L::Programme},  // 42
    {"RING_MOD_LEVEL", "RingMLev", "Ring Mod Level", U::Pourcent, G::Continu, 0, 0.2f, L::Programme},  // 43
    {"REVERB_MIX", "RevrbMix", "Reverb Mix", U::Vide, G::Continu, 0, 0.2f, L::Programme},  // 44
    {"REVERB_LEVEL", "RevrbLev", "Reverb Level", U::Pourcent, G::Continu, 0, 0.2f, L::Programme},  // 45
    {"INPUT_LEVEL1", "Inpu1Lev", "Input1 Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 46
    {"INPUT_LEVEL2", "Inpu2Lev", "Input2 Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 47
    {"LEVEL_GATE_ENTREE", "InGatNiv", "Input Gate Level", U::Db, G::Continu, 0, 0.5f, L::Programme},  // 48
    {"OPENING_GATE_ENTREE", "InGatOpe", "Input Gate Opening", U::Db, G::Continu, 0, 0.5f, L::Programme},  // 49
    {"CLOSING_GATE_ENTREE", "InGatClo", "Input Gate Closing", U::Db, G::Continu, 0, 0.5f, L::Programme},  // 50
    {"ATTAQUE_GATE_ENTREE", "InGatAtt", "Input Gate Attack Time", U::Ms, G::Continu, 0, 0.5f, L::Programme},  // 51
    {"RELEASE_GATE_ENTREE", "InGatRel", "Input Gate Release Time", U::Ms, G::Continu, 0, 0.5f, L::Programme},  // 52
    {"PAN_LEFT", "PanLeft ", "Pan Left ", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 53
    {"PAN_RIGHT", "PanRight", "Pan Right ", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 54
    {"OUTPUT_LEVEL1", "Outp1Lev", "Output1 Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 55
    {"OUTPUT_LEVEL2", "Outp2Lev", "Output2 Level", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 56
    {"OUTPUT_FREQ1", "Out1Freq", "Output1 Filter Frequency", U::Hz, G::Continu, 0, 0.5f, L::Programme},  // 57
    {"OUTPUT_FREQ2", "Out2Freq", "Output2 Filter Frequency", U::Hz, G::Continu, 0, 0.5f, L::Programme},  // 58
    {"STICK_RANGE_V", "StiRangV", "Stick Vertical Range ", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 59
    {"STICK_RANGE_H", "StiRangH", "Stick Horizontal Range ", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 60
    {"STICK_V", "StickVrt", "Stick Vertical ", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 61
    {"STICK_H", "StickHrz", "Stick Horizontal ", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 62
    {"GLIDE", "Glide   ", "Glide", U::Ms, G::Continu, 0, 0.5f, L::Programme},  // 63
    {nullptr, "PtchBend", "Pitch Bend", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 64
    {"MOLETTE", "ModWheel", "Modulation Wheel", U::Pourcent, G::Continu, 0, 0.0f, L::Programme},  // 65
    {"DETUNE", "Detune  ", "Detune ", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 66
    {"PITCH_QUALITY", "PitQual ", "Pitch Extr. Q-Factor", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 67
    {"PITCH_SET_ZERO", "PitZero ", "Pitch Extr. Zero", U::DemiTon, G::Continu, 0, 0.5f, L::Programme},  // 68
    {"PITCH_LOW_FREQ", "PitLowFr", "Pitch Low Freq ", U::Hz, G::Continu, 0, 0.1f, L::Programme},  // 69
    {"PITCH_HIGH_FREQ", "PitHigFr", "Pitch High Freq ", U::Hz, G::Continu, 0, 0.5f, L::Programme},  // 70
    {"PITCH_OUT_LEVEL", "PitOuLev", "Pitch Output Level ", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 71
    {"TRANSIENT_SENSIVITY", "TrnsSens", "Transient Sensivity ", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 72
    {"TRANSIENT_TIME", "TrnsTime", "Transient Time ", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 73
    {"TRANSIENT_RELEASE_TIME", "TrnsRels", "Transient Release Time ", U::Ms, G::Continu, 0, 0.5f, L::Programme},  // 74
    {"TRANSIENT_OUT_LEVEL", "TrnsOuLe", "Transient Output Level ", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 75
    {"ENVFOLLOW_ATTACK_TIME", "Env.FAtt", "Env.Follow Attack Time ", U::Ms, G::Continu, 0, 0.5f, L::Programme},  // 76
    {"ENVFOLLOW_RELEASE_TIME", "Env.FRel", "Env.Follow Release Time ", U::Ms, G::Continu, 0, 0.5f, L::Programme},  // 77
    {"ENVFOLLOW_OUT_LEVEL", "Env.FLev", "Env.Follow Output Level ", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 78
    {"SEQ_RANGE_A", "ARangSeq", "Sequencer A Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 79
    {"SEQ_RANGE_B", "BRangSeq", "Sequencer B Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 80
    {"SEQ_RANGE_C", "CRangSeq", "Sequencer C Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 81
    {"SEQ_RANGE_D", "DRangSeq", "Sequencer D Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 82
    {"SEQ_RANGE_E", "ERangSeq", "Sequencer E Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 83
    {"SEQ_RANGE_F", "FRangSeq", "Sequencer F Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 84
    {"SEQ_SLEW_A", "SlewASeq", "Sequencer A Slew Rate", U::Vide, G::Continu, 0, 0.0f, L::Programme},  // 85
    {"SEQ_SLEW_C", "SlewCSeq", "Sequencer C Slew Rate", U::Vide, G::Continu, 0, 0.0f, L::Programme},  // 86
    {"SEQ_SLEW_E", "SlewESeq", "Sequencer E Slew Rate", U::Vide, G::Continu, 0, 0.0f, L::Programme},  // 87
    {"SEQ_CLOCK_RATE", "ClkRtSeq", "Sequencer Clock Rate", U::HorlogeSeq, G::Continu, 0, 0.5f, L::Programme},  // 88
    {"SEQ_SUSTAIN_TIME1", "SusTiSq1", "Sequencer Sustain Time L1", U::SustainSeq, G::Continu, 0, 0.0f, L::Programme},  // 89
    {"SEQ_SUSTAIN_TIME2", "SusTiSq2", "Sequencer Sustain Time L2", U::SustainSeq, G::Continu, 0, 0.0f, L::Programme},  // 90
    {"SEQ_SUSTAIN_TIME3", "SusTiSq3", "Sequencer Sustain Time L3", U::SustainSeq, G::Continu, 0, 0.0f, L::Programme},  // 91
    {"DELAY_TIME_LEFT", "DelLTime", "Delay Left Time ", U::TempsDelai, G::Continu, 0, 0.5f, L::Programme},  // 92
    {"DELAY_TIME_RIGHT", "DelRTime", "Delay Right Time ", U::TempsDelai, G::Continu, 0, 0.5f, L::Programme},  // 93
    {"DELAY_FEEDBACK_LEFT", "DelLFdB ", "Delay Left FeedBack Level ", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 94
    {"DELAY_FEEDBACK_RIGHT", "DelRFdB ", "Delay Right FeedBackLevel ", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 95
    {"DELAY_DRYWET", "DelDryWt", "Delay Dry/Wet Level ", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 96
    {"CHORUS_SPEED", "ChorSpd ", "Chorus Speed ", U::VitesseChorus, G::Continu, 0, 0.5f, L::Programme},  // 97
    {"CHORUS_AMOUNT", "ChorAmnt", "Chorus Amount Level ", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 98
    {"CHORUS_DRYWET", "ChorDryW", "Chorus Dry/Wet Level ", U::Pourcent, G::Continu, 0, 0.0f, L::Programme},  // 99
    {"OUTPUT_LEVEL_GENERAL", "GenLevel", "General Output Level ", U::Pourcent, G::Continu, 0, 0.5f, L::Programme},  // 100
    {"GLOBAL_TUNE", "GenTune ", "Global Tuning ", U::DemiTon, G::Continu, 0, 0.5f, L::Programme},  // 101
    {"MOLETTE_AMOUNT", "WheeRang", "Mod Wheel Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 102
    {"VELOCITE_AMOUNT", "VeloRang", "Velocity Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 103
    {"AFTERTOUCH_AMOUNT", "AftrRang", "AfterTouch Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 104
    {"SUIVI_AMOUNT", "Key1Rang", "Keyb Follow 1 Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 105
    {"SUIVI_AMOUNT2", "Key2Rang", "Keyb Follow 2 Range", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 106
    {"ACTIF_GENERAL", "OnGenOn ", "General On/Off", U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 107
    {"RANGE_OSCILLATEUR1", "O1Range ", "Vco1 Range Osc1", U::Vide, G::Switch, 6, 0.6f, L::Programme},  // 108
    {"RANGE_OSCILLATEUR2", "O2Range ", "Vco2 Range", U::Vide, G::Switch, 6, 0.6f, L::Programme},  // 109
    {"RANGE_OSCILLATEUR3", "O3Range ", "Vco3 Range", U::Vide, G::Switch, 6, 0.6f, L::Programme},  // 110
    {"ENV_VCA_TYPE", "EnvVcATy", "Vca Envelop Type ", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 111
    {"ENV_SUP_TYPE", "EnvSp1Ty", "Sup1 Envelop Type ", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 112
    {"ENV_SUP2_TYPE", "EnvSp2Ty", "Sup2 Envelop Type ", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 113
    {"LFO1_WAVE", "Lfo Wave", "Lfo Wave Type", U::Vide, G::Switch, 5, 0.0f, L::Programme},  // 114
    {"LFO1_TEMPO_SYNCHRO", "LfoSync ", "Lfo Tempo Synchro", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 115
    {"SAMPLE_HOLD_TEMPO_SYNCHRO", "S&HSynch", "S&H Tempo Synchro", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 116
    {"VOLTAGE_PROCESSOR_TYPE", "ProcType", "Proc. Type", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 117
    {"VOLTAGE_PROCESSOR_INV", "ProcInv ", "Proc. Inversion", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 118
    {"TYPE_FILTRE", "FiltType", "Filter Type ", U::Vide, G::Switch, 3, 0.0f, L::Programme},  // 119
    {"PITCH_SNAP_FREQ", "PitSnap ", "Pitch Extr. Snap", U::Vide, G::Switch, 2, 0.5f, L::Programme},  // 120
    {"PITCH_RANGE", "PitRange", "Pitch Extr. Range", U::Vide, G::Switch, 5, 0.5f, L::Programme},  // 121
    {"OUTPUT_FILTRE_ON1", "Out1FSel", "Output1 Filter Select", U::Vide, G::Switch, 3, 0.5f, L::Programme},  // 122
    {"OUTPUT_FILTRE_ON2", "Out2FSel", "Output2 Filter Select", U::Vide, G::Switch, 3, 0.5f, L::Programme},  // 123
    {"LEGATO_ON", "LegatoOn", "Legato On/Off", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 124
    {"PORTAMENTO_ON", "PortamOn", "Portamento On/Off", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 125
    {"GLISSENDO_ON", "GlisseOn", "Glissendo On/Off", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 126
    {"MODE_JEUX_PRIORITE", "Priority", "Mono Priority ", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 127
    {"PITCH_BEND_RANGE", "PBndRang", "Pitch Bend Range", U::Vide, G::Continu, 0, 0.0f, L::Programme},  // 128
    {"SEQ_LAYER123", "LayerSes", "Sequencer Layer", U::Vide, G::Switch, 3, 0.0f, L::Programme},  // 129
    {"SEQ_PAS_PAS", "StepSequ", "Sequencer Step by Step", U::Vide, G::Switch, 3, 0.0f, L::Programme},  // 130
    {"SEQ_NRB_CLOCK", "EvtNbrSq", "Sequencer Event Number", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 131
    {"SEQ_CONNECTION_CLAVIER", "KeybSequ", "Sequencer Connect Keyboard", U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 132
    {"SEQ_REVERSE", "ReverSeq", "Sequencer Clock Reverse/One Shot", U::Vide, G::Switch, 3, 1.0f, L::Programme},  // 133
    {"SEQ_TRIPHONIQUE", "3VoicSeq", "Sequencer Tri-Phony", U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 134
    {"SEQ_SYNCHRO_TEMPO", "TSyncSeq", "Sequencer Tempo Synchronisation", U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 135
    {nullptr, "NextStSq", "Sequencer Next Step", U::Vide, G::Declencheur, 0, kSansDefaut, L::Aucun},  // 136
    {nullptr, "StartSeq", "Sequencer Clock Start", U::Vide, G::Declencheur, 0, kSansDefaut, L::Aucun},  // 137
    {nullptr, "StopSequ", "Sequencer Clock Stop", U::Vide, G::Declencheur, 0, kSansDefaut, L::Aucun},  // 138
    {nullptr, "ResetSeq", "Sequencer Clock Reset", U::Vide, G::Declencheur, 0, kSansDefaut, L::Aucun},  // 139
    {nullptr, "AValuSeq", "Sequencer A Value", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 140
    {nullptr, "BValuSeq", "Sequencer B Value", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 141
    {nullptr, "CValuSeq", "Sequencer C Value", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 142
    {nullptr, "DValuSeq", "Sequencer D Value", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 143
    {nullptr, "EValuSeq", "Sequencer E Value", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 144
    {nullptr, "FValuSeq", "Sequencer F Value", U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 145
    {"DELAY_SYNCHRO", "DelSyncr", "Delay Tempo Syncro ", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 146
    {"DELAY_ON", "DelOn/Of", "Delay On/Off ", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 147
    {"CHORUS_ON", "ChorOnOf", "Chorus On/Off", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 148
    {"CHORUS_TYPE", "ChorType", "Chorus Type", U::Vide, G::Switch, 3, 0.0f, L::Programme},  // 149
    {"REVERB_TYPE", "RevrbTyp", "Reverb Type", U::Vide, G::Switch, 3, 0.0f, L::Programme},  // 150
    {nullptr, "KeybHold", "KeybBoard Hold", U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 151

    {nullptr, nullptr, nullptr, U::Vide, G::Aucun, 0, kSansDefaut, L::Aucun},  // 152: no role
    {nullptr, nullptr, nullptr, U::Vide, G::Declencheur, 0, kSansDefaut, L::Aucun},  // 153: keyboard trigger
    {"MENU_SOURCE1", nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Programme},  // 154
    {"MENU_SOURCE2", nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Programme},  // 155
    {"MENU_DESTINATION1", nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Programme},  // 156
    {"MENU_DESTINATION2", nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Programme},  // 157
    {"MENU_DESTINATION3", nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Programme},  // 158
    {"MENU_DESTINATION4", nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Programme},  // 159
    {"MATRICE_SWITCH", nullptr, nullptr, U::Vide, G::Bloc, 0, 0.0f, L::Programme},  // 160: 16 x 16
    {"MATRICE_SWITCH_SUP", nullptr, nullptr, U::Vide, G::Bloc, 0, 0.0f, L::Programme},  // 161: 15 x 15
    {"MATRICE_SWITCH_TRIGG", nullptr, nullptr, U::Vide, G::Bloc, 0, 0.0f, L::Programme},  // 162: 3 x 4
    {"MATRICE_SWITCH_SEQ_SUP", nullptr, nullptr, U::Vide, G::Bloc, 0, 0.0f, L::Programme},  // 163: 6 x 11
    {"MATRICE_SWITCH_SEQ_TRIGG", nullptr, nullptr, U::Vide, G::Bloc, 0, 0.0f, L::Programme},  // 164: 6 x 7
    {"SEQUENCEUR", nullptr, nullptr, U::Vide, G::Bloc, 0, 0.0f, L::Programme},  // 165: nine rows of 128
    {"SELECT_AFFICHAGE", nullptr, nullptr, U::Vide, G::Switch, 7, 0.0f, L::Programme},  // 166: panel page
    {"SEQ_CHECK1", nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 167
    {"SEQ_CHECK2", nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 168
    {"SEQ_CHECK3", nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 169
    {"SEQ_CHECK4", nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 170
    {"SEQ_CHECK5", nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 171
    {"SEQ_CHECK6", nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Programme},  // 172
    {"SEQ_ZOOM_OCTAVE_OFFSET", nullptr, nullptr, U::Vide, G::Continu, 0, 0.5f, L::Programme},  // 173
    {"SEQ_ZOOM_OCTAVE", nullptr, nullptr, U::Vide, G::Switch, 3, 1.0f, L::Programme},  // 174
    {"MODE_JEUX", nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Programme},  // 175: play mode 0..5
    {"NBR_VOICE_POLYPHONY", nullptr, nullptr, U::Vide, G::Nombre, 0, 7.0f, L::Programme},  // 176: voices - 1
    {nullptr, nullptr, nullptr, U::Vide, G::Commande, 0, kSansDefaut, L::Aucun},  // 177: keyboard redraw
    {nullptr, nullptr, nullptr, U::Vide, G::Switch, 2, 0.0f, L::Global},  // 178: A/B selector, A after a reset
    {nullptr, nullptr, nullptr, U::Vide, G::Switch, 2, 0.0f, L::Global},  // 179: GAIN_OUT_ON
    {nullptr, nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Global},  // 180: INCR_WHEEL 0..2
    {nullptr, nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Global},  // 181: POP_UP_ACTIVE
    {nullptr, nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Global},  // 182: NOM_POP_UP_ACTIVE
    {nullptr, nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Global},  // 183: POP_UP_SWITCH_ACTIVE
    {nullptr, nullptr, nullptr, U::Vide, G::Switch, 2, 1.0f, L::Global},  // 184: GUI_FOLLOW_PRESET
    {nullptr, nullptr, nullptr, U::Vide, G::Switch, 2, 0.0f, L::Global},  // 185: FREQ_AS_BPM
    {nullptr, nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Global},  // 186: RAFRAICHISSEMENT_VUMETRE 0..2
    {nullptr, nullptr, nullptr, U::Vide, G::Switch, 2, 0.0f, L::Global},  // 187: OSC_AS_FREQ
    {nullptr, nullptr, nullptr, U::Vide, G::Nombre, 0, 1.0f, L::Global},  // 188: sort selection, level 2
    {nullptr, nullptr, nullptr, U::Vide, G::Nombre, 0, 0.0f, L::Global},  // 189: sort selection, level 1
    {"FLT_FACTOR_4", nullptr, nullptr, U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 190
    {"RINGMOD_REMOVE_DC", nullptr, nullptr, U::Vide, G::Switch, 2, 0.0f, L::Programme},  // 191
};

// The enumeration against the table: its dense part is the table's length,
// the host range, the highest stored index and the whole space are the
// counts', and every name of a keyed row is that row's preset key.
static_assert(std::size(sParametres) == RINGMOD_REMOVE_DC + 1);
// The host is shown indices 0 through KEYB_HOLD, the row labelled 151. A row inserted or removed
// before it would move every later host index, and this check then fails until the enumeration
// moves too.
static_assert(KEYB_HOLD + 1 == kNbParametresHote);
// NomLongDeForme and GetNomParametre stop at kIndexRouteEffets. Tying it to ROUTE_EFFECTS and to
// kIndexMaxStocke keeps the routing the highest stored index, so those bounds reach every stored
// value and no further.
static_assert(ROUTE_EFFECTS == kIndexRouteEffets && ROUTE_EFFECTS == kIndexMaxStocke);
// Ligne accepts 0..kNbIndex-1, so this keeps the last enumerated index inside that range; indices
// past the routing, up to it, get the shared command row.
static_assert(DERNIER_INDEX + 1 == kNbIndex);
// Compares two strings at compile time. It walks both while they agree and a has not ended, then
// compares the characters where it stopped: "AB" against "ABC" stops at a's terminator, sees 0
// against 'C' and gives false. Both pointers must be non-null, because reading a null key is not a
// constant expression and the static_assert using it fails to compile.
constexpr bool MemeTexte(const char* a, const char* b) {
    while (*a != 0 && *a == *b) ++a, ++b;
    // True only if b ends at the same place; a shorter b already stops the loop on its terminator,
    // which then differs from a's character.
    return *a == *b;
}
// Stringizes the enumerator, so the row found at that enumerator's value must carry that same name
// as its key. A row shifted up or down by one fails here, with the enumerator's name as the
// message.
#define VORA_NOM_EST_CLE(nom) static_assert(MemeTexte(sParametres[nom].sCle, #nom), #nom);
// Only keyed rows appear here. Pitch bend, the sequencer trigger and value rows, keyboard hold,
// and the rows labelled 152, 153 and 177 to 189 have a null key, which MemeTexte could not read at
// compile time.
VORA_NOM_EST_CLE(COARSE_TUNE_OSCILLATEUR1) VORA_NOM_EST_CLE(WIDTH_OSCILLATEUR1)
VORA_NOM_EST_CLE(LEVEL_SINE_OSCILLATEUR1) VORA_NOM_EST_CLE(LEVEL_SAW_OSCILLATEUR1)
VORA_NOM_EST_CLE(COARSE_TUNE_OSCILLATEUR2) VORA_NOM_EST_CLE(WIDTH_OSCILLATEUR2)
VORA_NOM_EST_CLE(LEVEL_SQUARE_OSCILLATEUR2) VORA_NOM_EST_CLE(LEVEL_SAW_OSCILLATEUR2)
VORA_NOM_EST_CLE(COARSE_TUNE_OSCILLATEUR3) VORA_NOM_EST_CLE(WIDTH_OSCILLATEUR3)
VORA_NOM_EST_CLE(LEVEL_SQUARE_OSCILLATEUR3) VORA_NOM_EST_CLE(LEVEL_SAW_OSCILLATEUR3) VORA_NOM_EST_CLE(COULEUR_NOISE)
VORA_NOM_EST_CLE(LEVEL_NOISE) VORA_NOM_EST_CLE(FREQUENCE_FILTRE) VORA_NOM_EST_CLE(RESONNANCE_FILTRE)
VORA_NOM_EST_CLE(VOLUME_FILTRE) VORA_NOM_EST_CLE(ENV_VCA_ATTAQUE) VORA_NOM_EST_CLE(ENV_VCA_TEMPS_ON)
VORA_NOM_EST_CLE(ENV_VCA_RELEASE) VORA_NOM_EST_CLE(ENV_VCA_TEMPS_OFF) VORA_NOM_EST_CLE(ENV_VCA_LEVEL)
VORA_NOM_EST_CLE(ENV_TRAPEZ_LEVEL) VORA_NOM_EST_CLE(ENV_SUP_ATTAQUE) VORA_NOM_EST_CLE(ENV_SUP_TEMPS_ON)
VORA_NOM_EST_CLE(ENV_SUP_RELEASE) VORA_NOM_EST_CLE(ENV_SUP_TEMPS_OFF) VORA_NOM_EST_CLE(ENV_SUP_TRAPEZ_LEVEL)
VORA_NOM_EST_CLE(ENV_SUP2_ATTAQUE) VORA_NOM_EST_CLE(ENV_SUP2_TEMPS_ON) VORA_NOM_EST_CLE(ENV_SUP2_RELEASE)
VORA_NOM_EST_CLE(ENV_SUP2_TEMPS_OFF) VORA_NOM_EST_CLE(ENV_SUP2_TRAPEZ_LEVEL) VORA_NOM_EST_CLE(LFO1_WIDTH)
VORA_NOM_EST_CLE(LFO1_FREQ) VORA_NOM_EST_CLE(LFO1_DELAY) VORA_NOM_EST_CLE(LFO1_FADE_DELAY)
VORA_NOM_EST_CLE(LFO1_LEVEL) VORA_NOM_EST_CLE(SAMPLE_HOLD_LEVEL) VORA_NOM_EST_CLE(SAMPLE_HOLD_RATE)
VORA_NOM_EST_CLE(VOLTAGE_PROCESSOR_ATTACK) VORA_NOM_EST_CLE(VOLTAGE_PROCESSOR_RELEASE)
VORA_NOM_EST_CLE(VOLTAGE_PROCESSOR_LEVEL) VORA_NOM_EST_CLE(RING_MOD_LEVEL) VORA_NOM_EST_CLE(REVERB_MIX)
VORA_NOM_EST_CLE(REVERB_LEVEL) VORA_NOM_EST_CLE(INPUT_LEVEL1) VORA_NOM_EST_CLE(INPUT_LEVEL2)
VORA_NOM_EST_CLE(LEVEL_GATE_ENTREE) VORA_NOM_EST_CLE(OPENING_GATE_ENTREE) VORA_NOM_EST_CLE(CLOSING_GATE_ENTREE)
VORA_NOM_EST_CLE(ATTAQUE_GATE_ENTREE) VORA_NOM_EST_CLE(RELEASE_GATE_ENTREE) VORA_NOM_EST_CLE(PAN_LEFT)
VORA_NOM_EST_CLE(PAN_RIGHT) VORA_NOM_EST_CLE(OUTPUT_LEVEL1) VORA_NOM_EST_CLE(OUTPUT_LEVEL2)
VORA_NOM_EST_CLE(OUTPUT_FREQ1) VORA_NOM_EST_CLE(OUTPUT_FREQ2) VORA_NOM_EST_CLE(STICK_RANGE_V)
VORA_NOM_EST_CLE(STICK_RANGE_H) VORA_NOM_EST_CLE(STICK_V) VORA_NOM_EST_CLE(STICK_H) VORA_NOM_EST_CLE(GLIDE)
VORA_NOM_EST_CLE(MOLETTE) VORA_NOM_EST_CLE(DETUNE) VORA_NOM_EST_CLE(PITCH_QUALITY) VORA_NOM_EST_CLE(PITCH_SET_ZERO)
VORA_NOM_EST_CLE(PITCH_LOW_FREQ) VORA_NOM_EST_CLE(PITCH_HIGH_FREQ) VORA_NOM_EST_CLE(PITCH_OUT_LEVEL)
VORA_NOM_EST_CLE(TRANSIENT_SENSIVITY) VORA_NOM_EST_CLE(TRANSIENT_TIME) VORA_NOM_EST_CLE(TRANSIENT_RELEASE_TIME)
VORA_NOM_EST_CLE(TRANSIENT_OUT_LEVEL) VORA_NOM_EST_CLE(ENVFOLLOW_ATTACK_TIME) VORA_NOM_EST_CLE(ENVFOLLOW_RELEASE_TIME)
VORA_NOM_EST_CLE(ENVFOLLOW_OUT_LEVEL) VORA_NOM_EST_CLE(SEQ_RANGE_A) VORA_NOM_EST_CLE(SEQ_RANGE_B)
VORA_NOM_EST_CLE(SEQ_RANGE_C) VORA_NOM_EST_CLE(SEQ_RANGE_D) VORA_NOM_EST_CLE(SEQ_RANGE_E)
VORA_NOM_EST_CLE(SEQ_RANGE_F) VORA_NOM_EST_CLE(SEQ_SLEW_A) VORA_NOM_EST_CLE(SEQ_SLEW_C) VORA_NOM_EST_CLE(SEQ_SLEW_E)
VORA_NOM_EST_CLE(SEQ_CLOCK_RATE) VORA_NOM_EST_CLE(SEQ_SUSTAIN_TIME1) VORA_NOM_EST_CLE(SEQ_SUSTAIN_TIME2)
VORA_NOM_EST_CLE(SEQ_SUSTAIN_TIME3) VORA_NOM_EST_CLE(DELAY_TIME_LEFT) VORA_NOM_EST_CLE(DELAY_TIME_RIGHT)
VORA_NOM_EST_CLE(DELAY_FEEDBACK_LEFT) VORA_NOM_EST_CLE(DELAY_FEEDBACK_RIGHT) VORA_NOM_EST_CLE(DELAY_DRYWET)
VORA_NOM_EST_CLE(CHORUS_SPEED) VORA_NOM_EST_CLE(CHORUS_AMOUNT) VORA_NOM_EST_CLE(CHORUS_DRYWET)
VORA_NOM_EST_CLE(OUTPUT_LEVEL_GENERAL) VORA_NOM_EST_CLE(GLOBAL_TUNE) VORA_NOM_EST_CLE(MOLETTE_AMOUNT)
VORA_NOM_EST_CLE(VELOCITE_AMOUNT) VORA_NOM_EST_CLE(AFTERTOUCH_AMOUNT) VORA_NOM_EST_CLE(SUIVI_AMOUNT)
VORA_NOM_EST_CLE(SUIVI_AMOUNT2) VORA_NOM_EST_CLE(ACTIF_GENERAL) VORA_NOM_EST_CLE(RANGE_OSCILLATEUR1)
VORA_NOM_EST_CLE(RANGE_OSCILLATEUR2) VORA_NOM_EST_CLE(RANGE_OSCILLATEUR3) VORA_NOM_EST_CLE(ENV_VCA_TYPE)
VORA_NOM_EST_CLE(ENV_SUP_TYPE) VORA_NOM_EST_CLE(ENV_SUP2_TYPE) VORA_NOM_EST_CLE(LFO1_WAVE)
VORA_NOM_EST_CLE(LFO1_TEMPO_SYNCHRO) VORA_NOM_EST_CLE(SAMPLE_HOLD_TEMPO_SYNCHRO)
VORA_NOM_EST_CLE(VOLTAGE_PROCESSOR_TYPE) VORA_NOM_EST_CLE(VOLTAGE_PROCESSOR_INV) VORA_NOM_EST_CLE(TYPE_FILTRE)
VORA_NOM_EST_CLE(PITCH_SNAP_FREQ) VORA_NOM_EST_CLE(PITCH_RANGE) VORA_NOM_EST_CLE(OUTPUT_FILTRE_ON1)
VORA_NOM_EST_CLE(OUTPUT_FILTRE_ON2) VORA_NOM_EST_CLE(LEGATO_ON) VORA_NOM_EST_CLE(PORTAMENTO_ON)
VORA_NOM_EST_CLE(GLISSENDO_ON) VORA_NOM_EST_CLE(MODE_JEUX_PRIORITE) VORA_NOM_EST_CLE(PITCH_BEND_RANGE)
VORA_NOM_EST_CLE(SEQ_LAYER123) VORA_NOM_EST_CLE(SEQ_PAS_PAS) VORA_NOM_EST_CLE(SEQ_NRB_CLOCK)
VORA_NOM_EST_CLE(SEQ_CONNECTION_CLAVIER) VORA_NOM_EST_CLE(SEQ_REVERSE) VORA_NOM_EST_CLE(SEQ_TRIPHONIQUE)
VORA_NOM_EST_CLE(SEQ_SYNCHRO_TEMPO) VORA_NOM_EST_CLE(DELAY_SYNCHRO) VORA_NOM_EST_CLE(DELAY_ON)
VORA_NOM_EST_CLE(CHORUS_ON) VORA_NOM_EST_CLE(CHORUS_TYPE) VORA_NOM_EST_CLE(REVERB_TYPE) VORA_NOM_EST_CLE(MENU_SOURCE1)
VORA_NOM_EST_CLE(MENU_SOURCE2) VORA_NOM_EST_CLE(MENU_DESTINATION1) VORA_NOM_EST_CLE(MENU_DESTINATION2)
VORA_NOM_EST_CLE(MENU_DESTINATION3) VORA_NOM_EST_CLE(MENU_DESTINATION4) VORA_NOM_EST_CLE(MATRICE_SWITCH)
VORA_NOM_EST_CLE(MATRICE_SWITCH_SUP) VORA_NOM_EST_CLE(MATRICE_SWITCH_TRIGG) VORA_NOM_EST_CLE(MATRICE_SWITCH_SEQ_SUP)
VORA_NOM_EST_CLE(MATRICE_SWITCH_SEQ_TRIGG) VORA_NOM_EST_CLE(SEQUENCEUR) VORA_NOM_EST_CLE(SELECT_AFFICHAGE)
VORA_NOM_EST_CLE(SEQ_CHECK1) VORA_NOM_EST_CLE(SEQ_CHECK2) VORA_NOM_EST_CLE(SEQ_CHECK3) VORA_NOM_EST_CLE(SEQ_CHECK4)
VORA_NOM_EST_CLE(SEQ_CHECK5) VORA_NOM_EST_CLE(SEQ_CHECK6) VORA_NOM_EST_CLE(SEQ_ZOOM_OCTAVE_OFFSET)
VORA_NOM_EST_CLE(SEQ_ZOOM_OCTAVE) VORA_NOM_EST_CLE(MODE_JEUX) VORA_NOM_EST_CLE(NBR_VOICE_POLYPHONY)
VORA_NOM_EST_CLE(FLT_FACTOR_4) VORA_NOM_EST_CLE(RINGMOD_REMOVE_DC)
#undef VORA_NOM_EST_CLE

// The effects routing, the one named index above the host's range.
constexpr stParametre sRouteEffets = {"ROUTE_EFFECTS", "FxRout  ", "Effects Routing", U::Vide, G::Switch, 2, 0.0f,
                                  L::Programme};
// Ties the routing row to its key spelling, as the list above does for the table; Ligne returns
// this row only for kIndexRouteEffets.
static_assert(MemeTexte(sRouteEffets.sCle, "ROUTE_EFFECTS"));
// Panel commands and display items 192..289 and 291..298.
const stParametre sCommande = {nullptr, nullptr, nullptr, U::Vide, G::Commande, 0, kSansDefaut, L::Aucun};

// Envelope parameters whose long name follows the envelope's form: the
// envelope's prefix, its type index and, per parameter (on, decay, off,
// level), the trapezoid, ADSR and combined suffixes.
struct stNomsEnveloppe {
    // Text the suffix is appended to, with no trailing blank, because each suffix starts with its
    // own.
    const char* sPrefixe;
    // Index of the type switch whose stored value picks the form in ParamName: 0.5 or more is
    // ADSR, anything less is trapezoid.
    int iType;
    // The four indices in the order on, decay, off, level; the position k selects row k of
    // sSuffixesEnveloppe.
    int iParametres[4];
};
// Scanned linearly by ParamName and NomLongDeForme. The twelve indices are distinct, so an index
// matches at most one slot, and an index that matches none takes the table's long name. Example:
// ENV_SUP_RELEASE is slot 1 of Sup1, so in ADSR form it reads "Sup1 Envelop Sustain Level".
const stNomsEnveloppe sNomsEnveloppes[3] = {
    {"Vca Envelop", ENV_VCA_TYPE, {ENV_VCA_TEMPS_ON, ENV_VCA_RELEASE, ENV_VCA_TEMPS_OFF, ENV_TRAPEZ_LEVEL}},
    {"Sup1 Envelop", ENV_SUP_TYPE, {ENV_SUP_TEMPS_ON, ENV_SUP_RELEASE, ENV_SUP_TEMPS_OFF, ENV_SUP_TRAPEZ_LEVEL}},
    {"Sup2 Envelop", ENV_SUP2_TYPE, {ENV_SUP2_TEMPS_ON, ENV_SUP2_RELEASE, ENV_SUP2_TEMPS_OFF, ENV_SUP2_TRAPEZ_LEVEL}},
};
// The trapezoid column rebuilds the table's long names exactly, trailing blank of " Decay Time "
// included: "Vca Envelop" plus " Decay Time " equals row 19's "Vca Envelop Decay Time ". The form
// value is used directly as the column index.
const char* const sSuffixesEnveloppe[4][3] = {
    {" On Time", " Decay Time", " On/Decay Time"},
    {" Decay Time ", " Sustain Level", " Decay/Sustain Time"},
    {" Off Time", " Release Time", " Off/Release Time"},
    {" Trapezoid Level", " Adsr Level", " Trapezoid/Adsr Level"},
};

// The type index of the envelope whose form a unit or a name follows.
constexpr int kTypeEnveloppe[3] = {ENV_VCA_TYPE, ENV_SUP_TYPE, ENV_SUP2_TYPE};

// The stored indices are the field table's.
static_assert(kIndexMaxStocke == kIndexMaxFloat);

// The switch that selects the low range of an oscillator: below 1/6.
bool GammeBasse(float fRange) { return fRange < 1.0f / 6.0f; }

}  // namespace

// The lookup from index to row: null for anything outside 0..kNbIndex-1, otherwise a pointer to a
// namespace-scope constant that lives as long as the program.
const stParametre* CTableParametres::Ligne(int iIndex) {
    if (iIndex < 0 || iIndex >= kNbIndex) return nullptr;
    // The dense part, where the index is the array position that the static_asserts above keep
    // aligned with the enumeration.
    if (iIndex < RINGMOD_REMOVE_DC + 1) return &sParametres[iIndex];
    // The routing sits above the dense table, with command indices on both sides of it, so it
    // needs its own row.
    if (iIndex == kIndexRouteEffets) return &sRouteEffets;
    // Every other index shares this one command row: no key, no names, no default, scope Aucun.
    return &sCommande;
}

// Fills texte with the row's short name. Out-of-range indices and rows without a short name hand
// texte::Copie a null source.
void CTableParametres::getParameterName(int iIndex, char* texte, int iTaille) {
    const stParametre* p = Ligne(iIndex);
    texte::Copie(texte, iTaille, p != nullptr ? p->sNomCourt : nullptr);
}

// Gives the long name for the host. Example: in mode 0 on ENV_SUP_RELEASE with ENV_SUP_TYPE stored
// at 1.0, the form is ADSR and the name is "Sup1 Envelop Sustain Level"; mode 1 gives "Sup1
// Envelop Decay/Sustain Time". Indices that are not envelope parameters keep kFormeTrapeze here,
// which NomLongDeForme ignores for them.
char* CTableParametres::ParamName(int iIndex, int iMode, char* texte, int iTaille) const {
    int forme = kFormeCombinee;
    if (iMode == 0) {
        // Mode 0 names the current form (ADSR from 0.5), any other the combined form.
        forme = kFormeTrapeze;
        // Only the envelope's own slot changes the form. The loop has no break, but each index is
        // in at most one slot, so the value is set at most once.
        for (const stNomsEnveloppe& e : sNomsEnveloppes)
            for (int k = 0; k < 4; ++k)
                if (e.iParametres[k] == iIndex)
                    forme = mEtat.ValeurStockee(e.iType) >= 0.5f ? kFormeAdsr : kFormeTrapeze;
    }
    // The text comes from NomLongDeForme; this method only picks the form.
    return NomLongDeForme(iIndex, forme, texte, iTaille);
}

// Static, so the caller supplies the form. The buffer goes through texte::Vide first, so an index
// outside 0..kIndexRouteEffets returns texte as Vide left it; indices above the routing get no
// name.
char* CTableParametres::NomLongDeForme(int iIndex, int iForme, char* texte, int iTaille) {
    texte::Vide(texte, iTaille);
    if (iIndex < 0 || iIndex > kIndexRouteEffets) return texte;
    // An unknown form falls back to the combined name instead of indexing past the three suffix
    // columns. Example: iForme 7 becomes kFormeCombinee.
    if (iForme < kFormeTrapeze || iForme > kFormeCombinee) iForme = kFormeCombinee;
    // Envelope parameters are built from prefix and suffix rather than from the row, whose long
    // name holds only the trapezoid form.
    for (const stNomsEnveloppe& e : sNomsEnveloppes)
        for (int k = 0; k < 4; ++k)
            if (e.iParametres[k] == iIndex)
                return texte::Formate(texte, iTaille, "%s%s", e.sPrefixe, sSuffixesEnveloppe[k][iForme]);
    // Not null here: the index passed the range check, and within it Ligne returns a table,
    // routing or command row. Command rows carry a null long name.
    const stParametre* p = Ligne(iIndex);
    return texte::Copie(texte, iTaille, p->sNomLong);
}

// Unit text for the host, only for rows 0..REVERB_TYPE; keyboard hold and everything above get an
// empty text. Several units depend on switches read from mEtat, so the same index can show a
// different unit after one of those switches moves.
char* CTableParametres::ParamToUnit(int iIndex, char* texte, int iTaille) const {
    texte::Vide(texte, iTaille);
    if (iIndex < 0 || iIndex > REVERB_TYPE) return texte;
    // Chosen once for every frequency-like case below: the FREQ_AS_BPM mirror turns "Hz" into
    // "Bpm".
    const char* bpmOuHz = mEtat.MiroirFreqAsBpm() != 0 ? "Bpm" : "Hz";
    const char* u = "";
    // Not null, because the range check keeps the index inside the dense table.
    switch (Ligne(iIndex)->iUnite) {
        case U::Vide: break;
        case U::Pourcent: u = "%"; break;
        case U::Hz: u = "Hz"; break;
        case U::Ms: u = "ms"; break;
        case U::Db: u = "dB"; break;
        case U::DemiTon: u = "semi-tone"; break;
        case U::AccordOsc: {
            // Coarse tunes 0, 4, 8 follow the ranges 108, 109, 110.
            const int range = iIndex == COARSE_TUNE_OSCILLATEUR1   ? RANGE_OSCILLATEUR1
                              : iIndex == COARSE_TUNE_OSCILLATEUR2 ? RANGE_OSCILLATEUR2
                                                                   : RANGE_OSCILLATEUR3;
            // Low range means the stored range switch is below 1/6. The coarse tune then reads as
            // a frequency in Bpm or Hz, whatever the OSC_AS_FREQ mirror says; otherwise that
            // mirror picks Hz over semi-tone. Example: range 0.1 gives Hz (or Bpm); range 0.6 with
            // the mirror at 0 gives semi-tone.
            if (GammeBasse(mEtat.ValeurStockee(range)))
                u = bpmOuHz;
            else
                u = mEtat.MiroirOscAsFreq() != 0 ? "Hz" : "semi-tone";
            break;
        }
        case U::DecayEnv: {
            // Finds the envelope by index band: below ENV_SUP_ATTAQUE is the VCA's, below
            // ENV_SUP2_ATTAQUE is Sup1's, and the rest is Sup2's. Example: index 25 falls in the
            // middle band, so ENV_SUP_TYPE decides.
            const int env = iIndex < ENV_SUP_ATTAQUE ? 0 : (iIndex < ENV_SUP2_ATTAQUE ? 1 : 2);
            // Trapezoid form (type below 0.5) shows ms; ADSR form shows no unit, matching the "
            // Sustain Level" name it then has.
            u = mEtat.ValeurStockee(kTypeEnveloppe[env]) < 0.5f ? "ms" : "";
            break;
        }
        // Reads the parameter's own value: below 1.0 it shows ms, while 1.0 and above, including
        // the 1.0 default of all three off times, shows no unit.
        case U::OffEnv: u = mEtat.ValeurStockee(iIndex) < 1.0f ? "ms" : ""; break;
        case U::VitesseSync: {
            // Only LFO1_FREQ and SAMPLE_HOLD_RATE carry this unit, so anything but the LFO rate
            // reads the S&H sync switch; synced, from 0.5 up, shows no unit, and otherwise Bpm or
            // Hz.
            const int sync = iIndex == LFO1_FREQ ? LFO1_TEMPO_SYNCHRO : SAMPLE_HOLD_TEMPO_SYNCHRO;
            u = mEtat.ValeurStockee(sync) >= 0.5f ? "" : bpmOuHz;
            break;
        }
        case U::HorlogeSeq: u = mEtat.ValeurStockee(SEQ_SYNCHRO_TEMPO) < 0.5f ? "" : bpmOuHz; break;
        // Exact comparison: only a stored 0.0 reads "Trig only", and 0.001 already reads "Steps".
        case U::SustainSeq: u = mEtat.ValeurStockee(iIndex) == 0.0f ? "Trig only" : "Steps"; break;
        // The delay follows the tempo from 0.5 up, as it plays.
        case U::TempsDelai: u = mEtat.ValeurStockee(DELAY_SYNCHRO) < 0.5f ? "ms" : ""; break;
        // The chorus speed always shows a frequency unit, Bpm or Hz as the mirror says.
        case U::VitesseChorus: u = bpmOuHz; break;
    }
    return texte::Copie(texte, iTaille, u);
}

// Fills the VST properties for one index and returns 1 only for host parameters. The label gets
// the mode-0 long name, so it follows the envelope's current form. The short label is filled even
// for indices that are then refused with 0. Null properties return 0 with nothing written.
int CTableParametres::getParameterProperties(int iIndex, VstParameterProperties* pProprietes) const {
    if (pProprietes == nullptr) return 0;
    ParamName(iIndex, 0, pProprietes->label, kVstMaxLabelLen);
    // The short label holds the 8 characters without a terminator.
    char court[kTailleNomCourt + 1];
    getParameterName(iIndex, court, sizeof(court));
    // Zeroed first, so the bytes past a name shorter than the field stay 0; memcpy copies strlen
    // bytes and leaves the terminator out.
    std::memset(pProprietes->shortLabel, 0, sizeof(pProprietes->shortLabel));
    std::memcpy(pProprietes->shortLabel, court, std::strlen(court));
    // Indices outside the host range stop here, with their names filled and flags not written.
    if (TestParametreMidifiable(iIndex) == 0) return 0;
    // Only these switches get flags; the other switch rows of the table keep whatever flags the
    // caller put there.
    if (iIndex == ACTIF_GENERAL) {
        pProprietes->flags = kVstParameterIsSwitch;
        pProprietes->stepInteger = 2;
    } else if (iIndex >= RANGE_OSCILLATEUR1 && iIndex <= RANGE_OSCILLATEUR3) {
        pProprietes->flags = kVstParameterIsSwitch;
        pProprietes->stepInteger = 5;
    }
    return 1;
}

// Host range is 0..kNbParametresHote-1, the rows up to keyboard hold; static, as it reads no
// state.
int CTableParametres::TestParametreMidifiable(int iIndex) {
    // A negative index is refused too: it would reach the per-parameter arrays.
    return iIndex >= 0 && iIndex < kNbParametresHote ? 1 : 0;
}

// Returns 1 only for the SAUVEGARDE tag while mEtat.UsineProgrammeCourant() is 1, and 0 for every
// other tag or state.
int CTableParametres::GetTypeComposantGraphique(int iTag) const {
    return iTag == SAUVEGARDE && mEtat.UsineProgrammeCourant() == 1 ? 1 : 0;
}

// Gives the caller the key and value of one index. It returns kCleAucune for out-of-range indices,
// for indices above the routing and for rows without a key; kCleBloc with value 0 for the value
// blocks; and kCleScalaire otherwise. Example: index 64, pitch bend, has no key and gives
// kCleAucune, while kIndexRouteEffets gives "ROUTE_EFFECTS".
int CTableParametres::GetNomParametre(const ParamProgramme_3_0* pProgramme, char* cle, float* pValeur, int iIndex) {
    const stParametre* p = Ligne(iIndex);
    // The key test also drops the command rows, whose key is null; the upper bound alone would let
    // the commands below the routing through.
    if (p == nullptr || iIndex > kIndexRouteEffets || p->sCle == nullptr) return kCleAucune;
    // cle and pValeur may each be null when the caller wants only the kind, or only part of the
    // answer.
    if (cle != nullptr) texte::Copie(cle, kTailleCle, p->sCle);
    // Blocks (the matrices and the sequencer, rows 160 to 165) are not one float, so the value
    // reported for them is 0.
    if (p->iGenre == G::Bloc) {
        if (pValeur != nullptr) *pValeur = 0.0f;
        return kCleBloc;
    }
    if (pValeur != nullptr) {
        // A null program, or an index with no float in it, gives 0 instead of a read.
        const float* v = pProgramme != nullptr ? AdresseValeur(*pProgramme, iIndex) : nullptr;
        *pValeur = v != nullptr ? *v : 0.0f;
    }
    // Every keyed row that is not a block is reported as scalar, switches and counts included.
    return kCleScalaire;
}

// Address of the stored float for iIndex inside the program, or null where FloatParIndex has none,
// as GetNomParametre handles.
float* CTableParametres::AdresseValeur(ParamProgramme_3_0& programme, int iIndex) {
    return FloatParIndex(programme, iIndex);
}

// Const overload for readers such as GetNomParametre, which holds a const program.
const float* CTableParametres::AdresseValeur(const ParamProgramme_3_0& programme, int iIndex) {
    // Casts away const only to reuse the mutable lookup; the pointer goes back as const, so
    // nothing is written through it here.
    return AdresseValeur(const_cast<ParamProgramme_3_0&>(programme), iIndex);
}

// Reports false for out-of-range indices and for rows whose default is NaN. pValeur may be null to
// test only whether a default exists.
bool CTableParametres::ValeurDefaut(int iIndex, float* pValeur) {
    const stParametre* p = Ligne(iIndex);
    if (p == nullptr || std::isnan(p->fDefaut)) return false;
    if (pValeur != nullptr) *pValeur = p->fDefaut;
    return true;
}
