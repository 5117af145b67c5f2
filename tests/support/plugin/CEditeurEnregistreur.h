/*
 * Records every call of the panel interface as an entry holding an operation name and up to three
 * values, appended under one mutex, and offers filtered reads (Controle, Nombre, Appels) and
 * Efface that take the same mutex. Tests steer the replies through public fields: iFenetre for
 * IsFenetreOuverte, bRouleTraitee for onWheel, iIndexVST for GetIndexVST, and the rows of tCourbes
 * and tTriggs, which the two Lecture calls copy out.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "plugin/CInterfaceEditeurViv3.h"

// A panel double that records what the plug-in object tells it, in order.
// Calls may come from several threads (the audio thread, the timer, a test's
// panel thread): the journal is kept under a lock; the double is a test
// fixture, never on a real audio path.
class CEditeurEnregistreur : public CInterfaceEditeurViv3 {
public:
    // One recorded call: sOp names the operation, and a, v and b carry its arguments in the slots
    // each override chooses, with unused slots left 0.
    struct stAppel {
        std::string sOp;
        int a = 0;
        float v = 0.0f;
        int b = 0;
    };

    void MiseAjourComposantGraphique(int t, float v) override { Note("Ctrl", t, v); }
    void ChangementTypeComposant(int t, int y) override { Note("Type", t, 0.0f, y); }
    // The note number goes in a, the on state as a float in v and t in b, so a test reading the
    // "Clavier" entries finds the note in a.
    void MiseAJourClavier(int t, int n, int on) override { Note("Clavier", n, static_cast<float>(on), t); }
    int IsFenetreOuverte() override { return iFenetre.load(); }
    void setDurty() override { Note("Durty", 0, 0.0f); }
    void MiseAJourModule(float v) override { Note("Module", 0, v); }
    // The order is swapped: p is stored in a and o in b.
    void OpenCloseFenetreMIDI(int o, int p) override { Note("FenetreMIDI", p, 0.0f, o); }
    void SelectPinMatrix(int k) override { Note("Pin", k, 0.0f); }
    void SelectEditSequencer(int s) override { Note("EditSeq", s, 0.0f); }
    void SelectCourbe(int c, int on) override { Note("Courbe", c, 0.0f, on); }
    void SelectZoomOctave(int z, float p) override { Note("Zoom", z, p); }
    void MiseAJourTimeSlotSequencer(int s) override { Note("TimeSlot", s, 0.0f); }
    // Only the curve index and the count are recorded; the float array itself is not kept.
    void MiseAJourCourbeSequencer(int c, float*, int n) override { Note("CourbeSeq", c, 0.0f, n); }
    void MiseAJourTriggSequencer(int c, float*, int n) override { Note("TriggSeq", c, 0.0f, n); }
    void MiseAJourTempsStep(float t, int d) override { Note("TempsStep", d, t); }
    // The display hands out what the test put in tCourbes / tTriggs.
    void LectureCourbeSequencer(int c, float* p, int n) override {
        Note("LectureCourbe", c, 0.0f, n);
        // Indices outside 0..5 give a null source, so Copie leaves p untouched; for example c = 6
        // is recorded but writes nothing.
        Copie(c >= 0 && c < 6 ? tCourbes[c] : nullptr, p, n);
    }
    void LectureTriggSequencer(int l, float* p, int n) override {
        Note("LectureTrigg", l, 0.0f, n);
        Copie(l >= 0 && l < 3 ? tTriggs[l] : nullptr, p, n);
    }
    void MiseAjourMenuPreset() override { Note("MenuPreset", 0, 0.0f); }
    void MiseAjourMenuPresetMatrice() override { Note("MenuMatrice", 0, 0.0f); }
    void MiseAjourMenuPresetSequencer() override { Note("MenuSequencer", 0, 0.0f); }
    void CheckMenuGroupe2() override { Note("CheckMenuGroupe2", 0, 0.0f); }
    void draw(ERect*) override { Note("draw", 0, 0.0f); }
    // Always answers 1, whatever the position.
    int mouse(int x, int y) override {
        Note("mouse", x, 0.0f, y);
        return 1;
    }
    bool onWheel(float d) override {
        Note("onWheel", 0, d);
        return bRouleTraitee;
    }
    int GetIndexVST(int x, int y) override {
        Note("GetIndexVST", x, 0.0f, y);
        return iIndexVST;
    }

    // The lock covers only the append, so calls from the audio thread, the timer and a panel
    // thread land in tAppels one at a time.
    void Note(const char* s, int a, float v, int b = 0) {
        std::lock_guard<std::mutex> l(mVerrou);
        tAppels.push_back({s, a, v, b});
    }
    // Values told to control iTag, in order.
    std::vector<float> Controle(int iTag) const {
        std::lock_guard<std::mutex> l(mVerrou);
        std::vector<float> r;
        for (const stAppel& c : tAppels)
            if (c.sOp == "Ctrl" && c.a == iTag) r.push_back(c.v);
        return r;
    }
    int Nombre(const char* s) const {
        std::lock_guard<std::mutex> l(mVerrou);
        int n = 0;
        // sOp is a std::string, so == compares the text, not the pointer: only exact names count.
        for (const stAppel& c : tAppels) n += c.sOp == s ? 1 : 0;
        return n;
    }
    // The calls of one operation, in order.
    std::vector<stAppel> Appels(const char* s) const {
        std::lock_guard<std::mutex> l(mVerrou);
        std::vector<stAppel> r;
        for (const stAppel& c : tAppels)
            if (c.sOp == s) r.push_back(c);
        return r;
    }
    void Efface() {
        std::lock_guard<std::mutex> l(mVerrou);
        tAppels.clear();
    }

    std::vector<stAppel> tAppels;
    // Atomic because IsFenetreOuverte can be read from another thread while the test sets it.
    std::atomic<int> iFenetre{0};
    bool bRouleTraitee = false;
    int iIndexVST = -1;
    float tCourbes[6][128] = {};
    float tTriggs[3][128] = {};

private:
    // Copies at most 128 floats, the width of one row, and nothing for a negative n; for example n
    // = 200 copies 128.
    static void Copie(const float* s, float* d, int n) {
        if (s == nullptr || d == nullptr) return;
        std::copy(s, s + std::clamp(n, 0, 128), d);
    }
    // mutable so that the const readers can lock it.
    mutable std::mutex mVerrou;
};
