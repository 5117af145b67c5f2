#pragma once

#include "plugin/CViv3Fonctions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace EssaisGui {

// A recording fake of the plug-in's editor-facing interface. Every call is
// written, in order, with its arguments, both as a line "Op(a, b, ...)"
// (ints as ints, floats with %g, texts in quotes, cell arrays as "cells")
// and as the list of its numeric arguments. Answers are scripted:
//   - parameter values (setParameter and setParameterAutomated store too),
//     default values (SetValeurDefaut stores), pin matrices (SetMatriceFloat
//     stores; GetMatriceFloat copies at most the cells scripted),
//   - name, value and unit texts by index, handed out in one shared buffer
//     as the plug-in does (valid until the next text),
//   - the wheel step, the dual-knob mode, the IndiqueBoutons answer, the
//     vendor string, the host's answer to gestures and window size,
//   - any other int answer by operation name (0 unless scripted), and the
//     text answers of the operations that hand a text back.
// A test fixture only: not thread-safe, allocates freely.
class CFauxViv3Fonctions : public CViv3Fonctions {
public:
    struct stAppel {
        std::string sOp;
        std::string sLigne;
        std::vector<double> vNombres;  // the numeric arguments, in order
    };

    // ---- Scripted answers -------------------------------------------------
    std::map<int, float> mValeurs;         // getParameter
    std::map<int, float> mDefauts;         // GetValeurDefaut
    std::map<int, std::string> mNoms;      // ParamName (either mode)
    std::map<int, std::string> mTextesValeur;  // ParamToValue
    std::map<int, std::string> mUnites;    // ParamToUnit
    std::map<int, std::vector<float>> mMatrices;  // GetMatriceFloat by id
    std::map<std::string, int> mReponses;  // other int answers by name
    std::map<std::string, std::string> mTextes;  // text answers by name
    float fIncrementMolette = 0.01f;
    int iModeDualKnob = 0;
    int iReponseIndiqueBoutons = -1;
    float fEtatLed = 0.0f;
    std::string sFournisseur = "VORA-lab";
    std::string sInstall = "/usine/";
    bool bReponseHote = true;  // beginEdit, endEdit, sizeWindow

    // ---- The record ----------------------------------------------------------
    std::vector<stAppel> vAppels;
    std::vector<std::string> Journal() const {
        std::vector<std::string> v;
        for (const auto& a : vAppels) v.push_back(a.sLigne);
        return v;
    }
    // The lines of the calls to one operation.
    std::vector<std::string> Journal(const std::string& sOp) const {
        std::vector<std::string> v;
        for (const auto& a : vAppels)
            if (a.sOp == sOp) v.push_back(a.sLigne);
        return v;
    }
    void Efface() { vAppels.clear(); }
    // The cells of every SetMatriceFloat, in order.
    std::vector<std::vector<float>> vMatricesRecues;

    // ---- CFonctionsVST ------------------------------------------------------
    void setParameter(VstInt32 i, float v) override {
        Note("setParameter", i, v);
        mValeurs[i] = v;
    }
    void setParameterAutomated(VstInt32 i, float v) override {
        Note("setParameterAutomated", i, v);
        mValeurs[i] = v;
    }
    float getParameter(VstInt32 i) override {
        Note("getParameter", i);
        const auto it = mValeurs.find(i);
        return it == mValeurs.end() ? 0.0f : it->second;
    }
    // Follows the interface's signature: answers the scripted int when the
    // operation answers one.
    decltype(std::declval<CFonctionsVST&>().IndiqueBoutons(0, 0)) IndiqueBoutons(int b, int t) override {
        Note("IndiqueBoutons", b, t);
        using R = decltype(std::declval<CFonctionsVST&>().IndiqueBoutons(0, 0));
        return static_cast<R>(iReponseIndiqueBoutons);
    }
    void SetProgramEnCours(int v) override { Note("SetProgramEnCours", v); }
    float RetourneIncrementMolette() override {
        Note("RetourneIncrementMolette");
        return fIncrementMolette;
    }
    int RetourneModeDualKnob() override {
        Note("RetourneModeDualKnob");
        return iModeDualKnob;
    }
    int RetourneIndexEnCours() override { return Entier("RetourneIndexEnCours"); }
    float GetEtatLed(int i) override {
        Note("GetEtatLed", i);
        return fEtatLed;
    }
    void SetEtatLed(int i, float v) override { Note("SetEtatLed", i, v); }
    int GetNbrVoiesEntreeSortie(int d) override { return Entier("GetNbrVoiesEntreeSortie", d); }
    void SetMatriceFloat(int id, float* p, int n) override {
        Note("SetMatriceFloat", id, Cellules{}, n);
        std::vector<float> v;
        if (p != nullptr && n > 0) v.assign(p, p + n);
        vMatricesRecues.push_back(v);
        mMatrices[id] = v;
    }
    void GetMatriceFloat(int id, float* p, int n) override {
        Note("GetMatriceFloat", id, Cellules{}, n);
        const auto it = mMatrices.find(id);
        if (it == mMatrices.end() || p == nullptr) return;
        for (int k = 0; k < n && k < static_cast<int>(it->second.size()); ++k) p[k] = it->second[static_cast<size_t>(k)];
    }
    decltype(std::declval<CFonctionsVST&>().TraitEvenement(0, 0, 0, 0)) TraitEvenement(int a, int b, int c,
                                                                                        int d) override {
        Note("TraitEvenement", a, b, c, d);
        using R = decltype(std::declval<CFonctionsVST&>().TraitEvenement(0, 0, 0, 0));
        return static_cast<R>(Reponse("TraitEvenement"));
    }
    void MiseAJourTableValeurDefaut(int e) override { Note("MiseAJourTableValeurDefaut", e); }
    void SetValeurDefaut(int i, float v) override {
        Note("SetValeurDefaut", i, v);
        mDefauts[i] = v;
    }
    float GetValeurDefaut(int i) override {
        Note("GetValeurDefaut", i);
        const auto it = mDefauts.find(i);
        return it == mDefauts.end() ? 0.0f : it->second;
    }
    int GetTypeComposantGraphique(int i) override { return Entier("GetTypeComposantGraphique", i); }

    int RetourneUseFactory() override { return Entier("RetourneUseFactory"); }
    int RetourneTriCourant(int n) override { return Entier("RetourneTriCourant", n); }
    int RetourneGroupeCourant(int n) override { return Entier("RetourneGroupeCourant", n); }
    int RetourneUsineCourant() override { return Entier("RetourneUsineCourant"); }
    int RetournePresetCourant() override { return Entier("RetournePresetCourant"); }
    int RetourneNombreGroupe(int n, int g) override { return Entier("RetourneNombreGroupe", n, g); }
    int RetourneNombreSousGroupe(int n, int g) override { return Entier("RetourneNombreSousGroupe", n, g); }
    int RetourneNombrePreset(int n, int g, int s) override { return Entier("RetourneNombrePreset", n, g, s); }
    void RetourneNomPreset(char* a, char* b, char* c, int s, int t, int p) override {
        Note("RetourneNomPreset", a, b, c, s, t, p);
    }
    void RetourneNomGroupe(char* a, char* b, int s, int t) override { Note("RetourneNomGroupe", a, b, s, t); }
    int RetourneNbrListeChamp(int c) override { return Entier("RetourneNbrListeChamp", c); }
    void RetourneNomListeChamp(int c, char* s, int i) override { Note("RetourneNomListeChamp", c, s, i); }
    void NouveauPreset(int r) override { Note("NouveauPreset", r); }
    int EffacePreset(int s, int t, int p) override { return Entier("EffacePreset", s, t, p); }
    int EffaceBanque(int n, int g) override { return Entier("EffaceBanque", n, g); }
    void ChangementUsine() override { Note("ChangementUsine"); }
    int ChangeAllNomGroupe(int n, char* s, int g = -1) override { return Entier("ChangeAllNomGroupe", n, s, g); }
    char* ChangeNomPreset(char* s) override { return Texte("ChangeNomPreset", s); }
    void ChangePreset(int p) override { Note("ChangePreset", p); }
    void ChangeGroupePreset(int s, int t, int p) override { Note("ChangeGroupePreset", s, t, p); }
    int ImportBanque(char* c) override { return Entier("ImportBanque", c); }
    int ExportBanque(char* c, char* b) override { return Entier("ExportBanque", c, b); }
    int ExportPreset(char* c, char* b) override { return Entier("ExportPreset", c, b); }
    void InitImageDisqueRecherchePreset() override { Note("InitImageDisqueRecherchePreset"); }
    char* ChangeNomBanque(char* s) override { return Texte("ChangeNomBanque", s); }
    char* ChangeNomAuteur(char* s) override { return Texte("ChangeNomAuteur", s); }
    char* ChangeNomProjet(char* s) override { return Texte("ChangeNomProjet", s); }
    char* ChangeNomGenre(char* s) override { return Texte("ChangeNomGenre", s); }
    char* ChangeNomType(char* s) override { return Texte("ChangeNomType", s); }
    char* ChangeNomFeeling(char* s) override { return Texte("ChangeNomFeeling", s); }

    char* ParamToValue(int i) override {
        Note("ParamToValue", i);
        return Partage(Cherche(mTextesValeur, i));
    }
    char* ParamName(int i, int m) override {
        Note("ParamName", i, m);
        return Partage(Cherche(mNoms, i));
    }
    char* ParamToUnit(int i) override {
        Note("ParamToUnit", i);
        return Partage(Cherche(mUnites, i));
    }

    int TestParametreMidifiable(int i) override {
        Note("TestParametreMidifiable", i);
        // As the plug-in: the host parameters 0..151 can be learned.
        return i >= 0 && i < 152 ? 1 : 0;
    }
    int GetControlMidi(int i) override { return Entier("GetControlMidi", i); }
    void SetControlMidi(int i, int c) override { Note("SetControlMidi", i, c); }
    void ApprentissageControlMIDI(int i) override { Note("ApprentissageControlMIDI", i); }
    void ArretApprentissageControlMIDI() override { Note("ArretApprentissageControlMIDI"); }
    bool beginEdit(VstInt32 i) override {
        Note("beginEdit", i);
        return bReponseHote;
    }
    bool endEdit(VstInt32 i) override {
        Note("endEdit", i);
        return bReponseHote;
    }
    bool sizeWindow(VstInt32 l, VstInt32 h) override {
        Note("sizeWindow", l, h);
        return bReponseHote;
    }
    // Writes the scripted vendor string whole (a test scripts one that fills
    // the buffer the caller should hand in; the sanitizer build catches a
    // smaller one).
    bool getVendorString(char* s) override {
        Note("getVendorString");
        if (s != nullptr) std::memcpy(s, sFournisseur.c_str(), sFournisseur.size() + 1);
        return true;
    }

    // ---- CViv3Fonctions ----------------------------------------------------------
    void EcritureOptions() override { Note("EcritureOptions"); }
    void LectureOptions() override { Note("LectureOptions"); }
    void setParameterAutomatedTexte(int i, char* s) override { Note("setParameterAutomatedTexte", i, s); }
    int LectureFichierDefaut() override { return Entier("LectureFichierDefaut"); }
    void EcritureFichierDefaut() override { Note("EcritureFichierDefaut"); }
    char* RetourneNomPresetMatrice(char* s, int m) override { return Texte("RetourneNomPresetMatrice", s, m); }
    int RetourneNombrePresetMatrice() override { return Entier("RetourneNombrePresetMatrice"); }
    int RetourneUsineMatriceCourant() override { return Entier("RetourneUsineMatriceCourant"); }
    int RetournePresetMatriceCourant() override { return Entier("RetournePresetMatriceCourant"); }
    int ChangeNomPresetMatrice(char* s) override { return Entier("ChangeNomPresetMatrice", s); }
    int NouveauPresetMatrice(int r) override { return Entier("NouveauPresetMatrice", r); }
    int EcriturePresetMatrice(int r, int n) override { return Entier("EcriturePresetMatrice", r, n); }
    void ChangePresetMatrice(int m) override { Note("ChangePresetMatrice", m); }
    int EffacePresetMatrice(int m) override { return Entier("EffacePresetMatrice", m); }
    const char* GetPtInstall() override {
        Note("GetPtInstall");
        return sInstall.c_str();
    }
    char* RetourneNomPresetSequencer(char* s, int m) override { return Texte("RetourneNomPresetSequencer", s, m); }
    int RetourneNombrePresetSequencer() override { return Entier("RetourneNombrePresetSequencer"); }
    int RetourneUsineSequencerCourant() override { return Entier("RetourneUsineSequencerCourant"); }
    int RetournePresetSequencerCourant() override { return Entier("RetournePresetSequencerCourant"); }
    int ChangeNomPresetSequencer(char* s) override { return Entier("ChangeNomPresetSequencer", s); }
    int NouveauPresetSequencer(int r) override { return Entier("NouveauPresetSequencer", r); }
    int EcriturePresetSequencer(int r, int n) override { return Entier("EcriturePresetSequencer", r, n); }
    void ChangePresetSequencer(int m) override { Note("ChangePresetSequencer", m); }
    int EffacePresetSequencer(int m) override { return Entier("EffacePresetSequencer", m); }
    void RandomPresetSequencer() override { Note("RandomPresetSequencer"); }
    void EffaceAllSeq(int m) override { Note("EffaceAllSeq", m); }
    // The editor's idle: counted, not written (the panel idles all the time).
    void IdleFunction() override { ++iIdleFunction; }
    int iIdleFunction = 0;
    // The applied-state generation, raised by the tests.
    unsigned RetourneGenerationAppliquee() override { return iGenerationAppliquee; }
    // The writers' failures: a test sets the count, text and kind.
    unsigned RetourneNombreEchecs() override { return iNombreEchecs; }
    int RetourneEchec(char* sTexte, int iTaille) override {
        if (sTexte != nullptr && iTaille > 0) std::snprintf(sTexte, static_cast<std::size_t>(iTaille), "%s", sEchec.c_str());
        return iGenreEchec;
    }
    unsigned iNombreEchecs = 0;
    std::string sEchec;
    int iGenreEchec = -1;
    unsigned iGenerationAppliquee = 0;

    // The plug-in's one shared text buffer (texts handed out live here).
    static constexpr size_t kTailleTexte = 256;
    char sTextePartage[kTailleTexte] = {};

private:
    struct Cellules {};  // marks a cell-array argument in a line

    static void Ajoute(stAppel& a, std::string& s, int v) {
        s += std::to_string(v);
        a.vNombres.push_back(v);
    }
    static void Ajoute(stAppel& a, std::string& s, long v) { Ajoute(a, s, static_cast<int>(v)); }
    static void Ajoute(stAppel& a, std::string& s, float v) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", static_cast<double>(v));
        s += t;
        a.vNombres.push_back(v);
    }
    static void Ajoute(stAppel&, std::string& s, const char* t) { s += t ? "\"" + std::string(t) + "\"" : "null"; }
    static void Ajoute(stAppel&, std::string& s, Cellules) { s += "cells"; }

    template <class... T>
    void Note(const char* sOp, T... args) {
        stAppel a;
        a.sOp = sOp;
        std::string s = std::string(sOp) + "(";
        bool bPremier = true;
        auto un = [&](auto v) {
            if (!bPremier) s += ", ";
            bPremier = false;
            Ajoute(a, s, v);
        };
        (un(args), ...);
        (void)un;  // an operation without arguments
        a.sLigne = s + ")";
        vAppels.push_back(std::move(a));
    }
    int Reponse(const std::string& sOp) const {
        const auto it = mReponses.find(sOp);
        return it == mReponses.end() ? 0 : it->second;
    }
    template <class... T>
    int Entier(const char* sOp, T... args) {
        Note(sOp, args...);
        return Reponse(sOp);
    }
    // A text answer: the scripted one, else the text handed in, in the
    // shared buffer.
    template <class... T>
    char* Texte(const char* sOp, char* sArg, T... args) {
        Note(sOp, sArg, args...);
        const auto it = mTextes.find(sOp);
        return Partage(it != mTextes.end() ? it->second : std::string(sArg ? sArg : ""));
    }
    static std::string Cherche(const std::map<int, std::string>& m, int i) {
        const auto it = m.find(i);
        return it == m.end() ? std::string() : it->second;
    }
    char* Partage(const std::string& s) {
        std::snprintf(sTextePartage, sizeof sTextePartage, "%s", s.c_str());
        return sTextePartage;
    }
};

}  // namespace EssaisGui
