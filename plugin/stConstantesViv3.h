#pragma once

#include "platform/vst/TypesVst.h"
#include "plugin/IndexParametres.h"

// The plug-in object's constants, a base of CViv3 (read as CViv3::k...):
// its identity and start-up figures, and the parameter indices and panel
// control tags its dispatch, intake and idle treat apart, by name.
struct stConstantesViv3 {
    static constexpr VstInt32 kIdUnique = CodeQuatreCar("VoVc");
    static constexpr int kNbProgrammes = 1;
    static constexpr int kNbParametres = kNbParametresHote;
    static constexpr int kNbSorties = 2;
    static constexpr const char* kNomProduit = "VORA 3";
    static constexpr const char* kNomFabricant = "VORA-lab";
    static constexpr float kFreqEchDemarrage = 44100.0f;
    static constexpr int kTailleTexte = 512;
    static constexpr int kNumInstanceMax = 0x3FFFF;
    // Parameters the intake and the tempo follower set.
    static constexpr int kParamPitchBend = PITCH_BEND;
    static constexpr int kParamMolette = MOLETTE;
    static constexpr int kParamOnOff = ACTIF_GENERAL;
    static constexpr int kParamsTempo[4] = {DELAY_SYNCHRO, SEQ_SYNCHRO_TEMPO, LFO1_TEMPO_SYNCHRO, SAMPLE_HOLD_TEMPO_SYNCHRO};
    static constexpr double kTempoMin = 1.0, kTempoMax = 350.0;
    // The host's process level of an offline render
    // (audioMasterGetCurrentProcessLevel): the audio thread may wait there.
    static constexpr VstInt32 kNiveauHorsLigne = 4;
    // Silence the engine runs through at start-up, after the program is
    // applied, so that its smoothing has reached the program's values.
    static constexpr float kPreRoulementSecondes = 0.5f;
    // Highest index a re-application sends again.
    static constexpr int kDernierIndexMoteur = RINGMOD_REMOVE_DC;

    // Parameter indices the dispatch treats apart.
    static constexpr int kParamVoisementBas = PITCH_LOW_FREQ, kParamVoisementHaut = PITCH_HIGH_FREQ;
    static constexpr int kParamCoucheSeq = SEQ_LAYER123;
    static constexpr int kParamNbrPasSeq = SEQ_NRB_CLOCK;
    static constexpr int kParamClavierSeq = SEQ_CONNECTION_CLAVIER;
    static constexpr int kParamValeurSeqA = SEQ_VALUE_A, kParamValeurSeqF = SEQ_VALUE_F;
    static constexpr int kParamRangeesSeq = SEQUENCEUR;
    static constexpr int kParamPage = SELECT_AFFICHAGE;
    static constexpr int kParamClavierPanneau = REDESSINE_CLAVIER;
    static constexpr int kParamSelecteurAB = SELECT_AB;
    static constexpr int kParamBoutonA = BOUTON_A, kParamBoutonB = BOUTON_B;
    static constexpr int kParamListeBanque = LISTE_BANQUE, kParamListeProjet = LISTE_PROJET;
    static constexpr int kParamControleMidi = CONTROLEUR_MIDI;
    static constexpr int kDernierIndexCommande = MARQUE_MODIFIE2;
    // Sequencer rows of the values A..F (140..145) and the flag rows.
    static constexpr int kRangeesValeursSeq[6] = {0, 1, 3, 4, 6, 7};
    static constexpr int kRangeesDrapeauxSeq[3] = {2, 5, 8};
    // Field numbers of the field-value lists read and copied by 227..232
    // (0 bank, 1 author, 2 project, 4 feeling, 5 genre, 6 type).
    static constexpr int kChampsListes[6] = {0, 1, 5, 6, 4, 2};
    // Panel control tags the dispatch tells besides the parameters' own.
    static constexpr int kTagJoystick = JOYSTICK_PANNEAU;
    static constexpr int kTagClavier = CLAVIER_PANNEAU;
    static constexpr int kTagCopieAB = COPIE_A_B;
    static constexpr int kTagsChiffresPas[3] = {NBR_PAS_UNITES, NBR_PAS_DIZAINES, NBR_PAS_DIZAINES_RAPIDE};  // units, tens, hundreds
    static constexpr int kTagsChiffresPasCourant[3] = {PAS_UNITES, PAS_DIZAINES, PAS_DIZAINES_RAPIDE};  // the current step + 1
    static constexpr int kTagVumetre = VUMETRE;
    // Editor idles between two engine idle hooks.
    static constexpr int kIdlesMoteur = 80;
    static constexpr int kTagMarqueModifie = INFO_NOM, kTagMarqueMatrice = NOM_PRESET_MATRICE, kTagMarqueSequencer = NOM_PRESET_SEQUENCER;
    // A piece whose peak is below this (-100 dBFS) is silent.
    static constexpr float kCreteSilence = 1e-5f;
    // Size of the text buffer an engine step's conversions write into.
    static constexpr int kTailleTexteApplication = 64;
};
