#!/usr/bin/env python3
"""Generates dsp/filters/TablesSeparationLadder.h, the ladder filter's three
separation-table families (stage frequency, feedback scale, input scale), one
row of 30 values per resonance breakpoint.

Three rows of each family are calibration measurements (resonance 0, 2 and 4;
the feedback family also has its 0.1 row, equal to the 0 row). The other rows
are filled column by column (one column per frequency breakpoint) with a
monotone piecewise-cubic Hermite interpolation (Fritsch-Carlson) over the
resonance axis through the measured rows: smooth in the resonance, exact at
the measured rows, and never overshooting between them. The stage
frequencies span four decades in the top columns, so that family is
interpolated on the logarithm of the frequency.

Run from the repository root:
  python3 tools/GenereSeparationLadder.py dsp/filters/TablesSeparationLadder.h
(FILE "-" writes to standard output; tools/sortie_generateur.py).
"""
import io
import math

import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
from sortie_generateur import ecrit, fichier_demande  # noqa: E402

NOM = 'GenereSeparationLadder.py'

RES = [0, 0.1, 0.5, 1, 1.5, 2, 2.5, 3, 3.2, 3.5, 3.8, 3.9, 3.98, 4]

FREQ = {
    0: [10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900,
        1000, 2020, 3070, 4100, 5223, 6200, 7500, 8700, 9800, 11000, 17500, 28000],
    2: [10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 201, 302, 406, 515, 614, 722, 835, 945,
        1056, 2240, 3540, 5020, 6680, 8650, 10900, 13400, 16500, 20200, 56000, 160000],
    4: [10, 20, 30, 40, 50, 61, 71, 81, 91, 101, 203, 307, 412, 518, 627, 737, 848, 961,
        1076, 2322, 3778, 5488, 7500, 9940, 12880, 16430, 20895, 26500, 99700, 1300000],
}
C0 = [1] * 16 + [0.98, 0.96, 0.97, 0.84, 0.77, 0.72, 0.65, 0.57, 0.51, 0.5, 0.44, 0.41, 0.29, 0.2]
FEEDBACK = {
    0: C0,
    0.1: C0,
    2: [1] * 10 + [0.99, 0.98, 0.97, 0.95, 0.95, 0.935, 0.91, 0.9, 0.883, 0.79, 0.72, 0.66,
                   0.6, 0.55, 0.5, 0.46, 0.44, 0.4, 0.29, 0.24],
    4: [1] * 5 + [0.97, 0.97, 0.97, 0.97, 0.977, 0.97, 0.948, 0.942, 0.932, 0.92, 0.905,
                  0.895, 0.883, 0.87, 0.7674, 0.681, 0.6095, 0.55, 0.5, 0.458, 0.42, 0.391,
                  0.365, 0.283, 0.25],
}
INPUT = {
    0: [1] * 30,
    2: [1] * 11 + [0.99, 0.98, 0.97, 0.96, 0.95, 0.94, 0.93, 0.92, 0.86, 0.8, 0.77, 0.73,
                   0.7, 0.66, 0.64, 0.62, 0.6, 0.52, 0.5],
    4: [1] * 5 + [0.99, 0.97, 0.99, 0.99, 0.98, 0.97, 0.96, 0.96, 0.94, 0.94, 0.92, 0.92,
                  0.91, 0.9, 0.81, 0.74, 0.68, 0.63, 0.6, 0.56, 0.53, 0.51, 0.495, 0.42, 0.4],
}


def pchip(xs, ys, x):
    """Monotone cubic Hermite interpolation (Fritsch-Carlson) at x."""
    n = len(xs)
    h = [xs[k + 1] - xs[k] for k in range(n - 1)]
    d = [(ys[k + 1] - ys[k]) / h[k] for k in range(n - 1)]
    m = [0.0] * n
    for k in range(1, n - 1):
        if d[k - 1] * d[k] <= 0:
            m[k] = 0.0
        else:
            w1 = 2 * h[k] + h[k - 1]
            w2 = h[k] + 2 * h[k - 1]
            m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k])

    def bout(h0, h1, d0, d1):
        v = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1)
        if v * d0 <= 0:
            return 0.0
        if d0 * d1 <= 0 and abs(v) > abs(3 * d0):
            return 3 * d0
        return v

    m[0] = bout(h[0], h[1], d[0], d[1])
    m[-1] = bout(h[-1], h[-2], d[-1], d[-2])
    for k in range(n - 1):
        if xs[k] <= x <= xs[k + 1]:
            t = (x - xs[k]) / h[k]
            h00 = 2 * t**3 - 3 * t**2 + 1
            h10 = t**3 - 2 * t**2 + t
            h01 = -2 * t**3 + 3 * t**2
            h11 = t**3 - t**2
            return h00 * ys[k] + h10 * h[k] * m[k] + h01 * ys[k + 1] + h11 * h[k] * m[k + 1]
    raise ValueError(x)


def famille(donnees, log):
    xs = sorted(donnees)
    lignes = []
    for r in RES:
        if r in donnees:
            lignes.append([float(v) for v in donnees[r]])
            continue
        ligne = []
        for c in range(30):
            ys = [donnees[x][c] for x in xs]
            if log:
                v = math.exp(pchip(xs, [math.log(y) for y in ys], r))
            else:
                v = pchip(xs, ys, r)
            ligne.append(float('%.6g' % v))
        lignes.append(ligne)
    return lignes


def litteral(v):
    t = '%.7g' % v
    if '.' not in t and 'e' not in t:
        t += '.0'
    return t + 'f'


def nom_ligne(prefixe, r):
    s = ('%g' % r).replace('.', '_')
    return prefixe + s


def ecrit_famille(f, prefixe, adr, lignes, commentaire):
    f.write('// %s\n' % commentaire)
    noms = []
    for r, ligne in zip(RES, lignes):
        nom = nom_ligne(prefixe, r)
        noms.append(nom)
        valeurs = ', '.join(litteral(v) for v in ligne)
        f.write('inline constexpr float %s[30] = {%s};\n' % (nom, valeurs))
    f.write('inline constexpr const float* %s[14] = {\n    %s};\n\n' % (adr, ', '.join(noms)))


def main():
    chemin = fichier_demande(NOM, 'dsp/filters/TablesSeparationLadder.h')
    with io.StringIO() as f:
        f.write('#pragma once\n\n')
        f.write('// Generated by tools/GenereSeparationLadder.py; do not edit by hand.\n')
        f.write('//\n')
        f.write('// Separation tables of the ladder filter, one row of 30 values (one per\n')
        f.write('// frequency breakpoint of sTableListeFreq) for each of the 14 resonance\n')
        f.write('// breakpoints of sTableListeRes. The rows at resonance 0, 2 and 4 (and the\n')
        f.write('// feedback row at 0.1, equal to its 0 row) are calibration measurements; the\n')
        f.write('// others are filled per column by monotone cubic Hermite interpolation\n')
        f.write('// (Fritsch-Carlson) over the resonance axis, on the logarithm of the stage\n')
        f.write('// frequency for the frequency family.\n\n')
        f.write('namespace separation_ladder {\n\n')
        ecrit_famille(f, 'sTableFreqSeparation4_', 'sTableAdrFreqSeparationTable',
                      famille(FREQ, True),
                      'Stage frequency (Hz) for a quarter cutoff at each breakpoint.')
        ecrit_famille(f, 'sTable_C_Separation4_', 'sTableAdrCSeparationTable',
                      famille(FEEDBACK, False), 'Feedback scale.')
        ecrit_famille(f, 'sTable_L_Separation4_', 'sTableAdrLSeparationTable',
                      famille(INPUT, False), 'Input scale.')
        f.write('}  // namespace separation_ladder\n')
        ecrit(NOM, chemin, f.getvalue())


if __name__ == '__main__':
    main()
