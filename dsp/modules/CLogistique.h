#pragma once

// The random source of the modules: a logistic map r := mu x 4 x r x (1 - r)
// in double precision, held inside fixed bounds so it never sticks at 0 or 1.
// Each user gives its own factor mu, bounds and seed.
struct CLogistique {
    double r = 0.5;
    double dMu = 1.0;
    double dBasse = 1e-16;
    double dHaute = 0.9999999999999999;

    void Regle(double dGraine, double mu, double basse = 1e-16, double haute = 0.9999999999999999) {
        r = dGraine;
        dMu = mu;
        dBasse = basse;
        dHaute = haute;
    }
    // One step; answers the new state.
    double Suivant() {
        r = dMu * 4.0 * r * (1.0 - r);
        if (r < dBasse) r = dBasse;
        if (r > dHaute) r = dHaute;
        return r;
    }
};
