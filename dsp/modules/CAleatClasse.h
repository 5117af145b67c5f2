#pragma once

#include <atomic>

// A random value shared by every instance of a module class: each
// construction steps it (a logistic map) and takes the values it passes
// through. Constructors may run on several host threads at once, so the value
// is a relaxed atomic advanced by compare-and-exchange: the steps one
// constructor takes are consecutive and no two constructors take the same
// ones. Constant initialiser; the step is the class's own function.
class CAleatClasse {
public:
    using tPas = double (*)(double);

    constexpr CAleatClasse(double dGraine, tPas pas) : dValeur(dGraine), pPas(pas) {}
    CAleatClasse(const CAleatClasse&) = delete;
    CAleatClasse& operator=(const CAleatClasse&) = delete;

    // Steps the value n times at once; pValeurs (when not null) receives the
    // n values passed through, the last one being the new shared value.
    void Avance(double* pValeurs, int n) {
        double v0 = dValeur.load(std::memory_order_relaxed);
        double v;
        do {
            v = v0;
            for (int i = 0; i < n; ++i) {
                v = pPas(v);
                if (pValeurs) pValeurs[i] = v;
            }
        } while (!dValeur.compare_exchange_weak(v0, v, std::memory_order_relaxed));
    }
    // One step; answers the new value.
    double Suivant() {
        double v;
        Avance(&v, 1);
        return v;
    }
    double Valeur() const { return dValeur.load(std::memory_order_relaxed); }
    // Puts the value back to a seed (tests).
    void Remet(double dGraine) { dValeur.store(dGraine, std::memory_order_relaxed); }

private:
    std::atomic<double> dValeur;
    tPas pPas;
};
