#pragma once

#include <memory>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "engine/CAlgoViv3.h"
#include "engine/CMatricesSwitch.h"
#include "tests/engine/JournalConnexions.h"

// End-to-end bench: the engine driven only as the plug-in drives it
// (lifecycle, notes, host blocks, whole matrices, menus, setters and the
// performance controls), with a journal told of every connection request
// the engine carries out.
namespace banc_bout {

constexpr int N = 44;
constexpr float kFrequencesEch[] = {44100.0f, 48000.0f, 96000.0f};
constexpr int kPrincipale = 0, kSup = 1, kTrigg = 2, kSeqSup = 3, kSeqTrigg = 4;

struct stMoteur {
    std::unique_ptr<CAlgoViv3> m;
    CJournalConnexions j;
    float t[5][256] = {};  // the program's matrices
    float fe;

    explicit stMoteur(float fFreqEch) : fe(fFreqEch) {
        COscillateur::SetValeurAleatoire(0.37);
        m = std::make_unique<CAlgoViv3>();
        m->RunFine();
        m->Init(fe);
        m->SetObservateurConnexions(&j);
    }
    ~stMoteur() { m->Fin(); }

    // Sets one cell in the program's copy and hands the whole matrix over.
    void Pin(int mat, int l, int c, float v) {
        const int i = l * CMatricesSwitch::NbColonnes(mat) + c;
        if (!CMatricesSwitch::EstMatrice(mat) || i < 0 || i >= 256) return;
        t[mat][i] = v;
        m->SetMatriceSwitch(mat, t[mat], CMatricesSwitch::NbLignes(mat), CMatricesSwitch::NbColonnes(mat));
    }
    // Host blocks of `bloc` samples, one or two outputs, optional input 1.
    void Rendu(int n, std::vector<float>& g, std::vector<float>& d, int iSorties = 2, int bloc = 64,
               const float* pEntree = nullptr) {
        g.assign(n, 0.0f);
        d.assign(n, 0.0f);
        for (int debut = 0; debut < n; debut += bloc) {
            const int fin = std::min(n, debut + bloc);
            for (int i = debut; i < fin;) {
                float* e = pEntree != nullptr ? const_cast<float*>(pEntree) + i : nullptr;
                i += m->Replace(e, nullptr, &g[i], iSorties == 2 ? &d[i] : nullptr, fin - i, e ? 1 : 0, iSorties);
            }
        }
    }
    void Attend(double secondes) {
        std::vector<float> g, d;
        Rendu(static_cast<int>(secondes * fe), g, d);
    }
    int Echantillons(double secondes) const { return static_cast<int>(secondes * fe); }
};

}  // namespace banc_bout
