// The factory programs played through the module as a host plays them: each
// program of the committed table, restored as the host restores a state, at
// 44.1 and 96 kHz, must sound (finite, audible, a chord peaking between -24
// and -1 dBFS) and show the character its line of the table declares.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "BancVora3.h"
#include "GenerateurUsine.h"
#include "presets/CFichierValeurs.h"
#include "presets/ChampsProgramme.h"
#include "support/Mesures.h"

using namespace banc_vora3;

namespace {

constexpr const char* kTable = VORA_TABLE_USINE;
constexpr const char* kDossierUsine = VORA_DOSSIER_USINE_COMMITE;

// ------------------------------------------------------------------ the table

// One clause of a program's character: its kind and its numbers.
struct stClause {
    std::string sGenre;
    std::vector<double> valeurs;
};

struct stProgramme {
    int iNumero = 0;
    std::string sNom;
    std::vector<stClause> clauses;
    bool UneNote() const {
        for (const stClause& c : clauses)
            if (c.sGenre == "une-note") return true;
        return false;
    }
};

std::vector<std::string> Champs(const std::string& s, char c) {
    std::vector<std::string> v;
    std::string champ;
    std::istringstream e(s);
    while (std::getline(e, champ, c)) v.push_back(champ);
    return v;
}

// The table's lines: number, name and the character's clauses ("kind n n;
// kind n ..."), the rest being the generator's.
std::vector<stProgramme> LitTable() {
    std::vector<stProgramme> v;
    std::ifstream f(kTable);
    std::string sLigne;
    while (std::getline(f, sLigne)) {
        if (sLigne.empty() || sLigne[0] == '#') continue;
        const std::vector<std::string> c = Champs(sLigne, '\t');
        if (c.size() != 7) return {};
        stProgramme p;
        p.iNumero = std::atoi(c[0].c_str());
        p.sNom = c[1];
        for (const std::string& sClause : Champs(c[6], ';')) {
            std::istringstream e(sClause);
            stClause k;
            if (!(e >> k.sGenre)) continue;
            double d;
            while (e >> d) k.valeurs.push_back(d);
            p.clauses.push_back(k);
        }
        v.push_back(p);
    }
    return v;
}

// ------------------------------------------------------------------ measures

double FrequenceNote(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Power spectrum of a Hann-windowed stretch (its length rounded down to a
// power of two); bin k stands for k fe / n.
std::vector<double> Spectre(const float* x, std::size_t n0) { return mesures::SpectrePuissance(x, n0); }

struct stSpectre {
    std::vector<double> p;
    double dBin = 1.0;  // Hz per bin
    double Total() const {
        double s = 0.0;
        for (std::size_t k = 1; k < p.size(); ++k) s += p[k];
        return s;
    }
    // Share of the energy between f1 and f2.
    double Part(double f1, double f2) const {
        double s = 0.0;
        for (std::size_t k = 1; k < p.size(); ++k) {
            const double f = static_cast<double>(k) * dBin;
            if (f >= f1 && f <= f2) s += p[k];
        }
        return s / Total();
    }
    double Centroide() const {
        double s = 0.0;
        for (std::size_t k = 1; k < p.size(); ++k) s += static_cast<double>(k) * dBin * p[k];
        return s / Total();
    }
    // Share of the energy within +-2 % (at least two bins) of the multiples of f0.
    double PartHarmonique(double f0) const {
        double s = 0.0;
        for (std::size_t k = 1; k < p.size(); ++k) {
            const double f = static_cast<double>(k) * dBin;
            const double h = std::max(1.0, std::round(f / f0));
            if (std::fabs(f - h * f0) <= std::max(0.02 * h * f0, 2.0 * dBin)) s += p[k];
        }
        return s / Total();
    }
    // Share of the energy in the n strongest bins.
    double PartPlusForts(std::size_t n) const {
        std::vector<double> q(p.begin() + 1, p.end());
        std::sort(q.begin(), q.end(), std::greater<double>());
        double s = 0.0;
        for (std::size_t k = 0; k < n && k < q.size(); ++k) s += q[k];
        return s / Total();
    }
};

stSpectre SpectreDe(const std::vector<float>& x, double fe, double t1, double t2) {
    const std::size_t a = static_cast<std::size_t>(t1 * fe), b = std::min(x.size(), static_cast<std::size_t>(t2 * fe));
    stSpectre s;
    s.p = Spectre(x.data() + a, b - a);
    s.dBin = fe / static_cast<double>(2 * s.p.size());
    return s;
}

// RMS in windows of 5 ms.
constexpr double kFenetre = 0.005;
std::vector<double> Enveloppe(const std::vector<float>& x, double fe) {
    const std::size_t w = static_cast<std::size_t>(kFenetre * fe);
    std::vector<double> e;
    for (std::size_t k = 0; k + w <= x.size(); k += w) e.push_back(mesures::Rms(x.data() + k, w));
    return e;
}

// The period (s) of the strongest repetition of the envelope between
// pMin and pMax seconds, from its autocorrelation around its mean.
double PeriodeEnveloppe(const std::vector<double>& e, double pMin, double pMax) {
    double m = 0.0;
    for (double v : e) m += v;
    m /= static_cast<double>(e.size());
    const int l1 = static_cast<int>(pMin / kFenetre), l2 = static_cast<int>(pMax / kFenetre);
    std::vector<double> r(static_cast<std::size_t>(l2 + 2), 0.0);
    for (int l = l1 - 1; l <= l2 + 1; ++l) {
        double s = 0.0;
        for (std::size_t k = 0; k + static_cast<std::size_t>(l) < e.size(); ++k) s += (e[k] - m) * (e[k + l] - m);
        r[static_cast<std::size_t>(l)] = s / static_cast<double>(e.size() - static_cast<std::size_t>(l));
    }
    int best = l1;
    for (int l = l1; l <= l2; ++l)
        if (r[static_cast<std::size_t>(l)] > r[static_cast<std::size_t>(best)]) best = l;
    // Parabolic refinement of the peak.
    const double a = r[static_cast<std::size_t>(best - 1)], b = r[static_cast<std::size_t>(best)],
                 c = r[static_cast<std::size_t>(best + 1)];
    const double d = (a - 2.0 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
    return (best + std::clamp(d, -0.5, 0.5)) * kFenetre;
}

// Pitch of a stretch by the first strong peak of its normalised
// autocorrelation between fMin and fMax.
double Hauteur(const float* x, std::size_t n, double fe, double fMin, double fMax) {
    const int l1 = static_cast<int>(fe / fMax), l2 = static_cast<int>(fe / fMin);
    std::vector<double> r(static_cast<std::size_t>(l2 + 2), 0.0);
    double e0 = 0.0;
    for (std::size_t k = 0; k + l2 + 1 < n; ++k) e0 += double(x[k]) * x[k];
    if (e0 <= 0.0) return 0.0;
    for (int l = l1; l <= l2 + 1; ++l) {
        double s = 0.0;
        for (std::size_t k = 0; k + l2 + 1 < n; ++k) s += double(x[k]) * x[k + static_cast<std::size_t>(l)];
        r[static_cast<std::size_t>(l)] = s / e0;
    }
    double rMax = 0.0;
    for (int l = l1; l <= l2; ++l) rMax = std::max(rMax, r[static_cast<std::size_t>(l)]);
    for (int l = l1 + 1; l < l2; ++l) {
        const double v = r[static_cast<std::size_t>(l)];
        if (v >= 0.9 * rMax && v >= r[static_cast<std::size_t>(l - 1)] && v >= r[static_cast<std::size_t>(l + 1)]) {
            const double a = r[static_cast<std::size_t>(l - 1)], c = r[static_cast<std::size_t>(l + 1)];
            const double d = (a - 2.0 * v + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * v + c) : 0.0;
            return fe / (l + d);
        }
    }
    return 0.0;
}

// ------------------------------------------------------------------ playing

// One instance holding factory program k, restored through the host's state
// (program A read from the committed value file by the library's reader),
// past the start-up.
class CJeu {
public:
    CJeu(int k, double fe, double dTempo = 120.0) : i(fe, 512, true, false) {
        if (!i.Charge()) return;
        i.hote.ChangeTempo(dTempo);
        std::vector<unsigned char> b = i.Chunk();
        if (b.size() != sizeof(ZoneChunk_3_0)) return;
        ZoneChunk_3_0 z;
        std::memcpy(&z, b.data(), sizeof z);
        char sChemin[512];
        std::snprintf(sChemin, sizeof sChemin, "%spreset%04d.prt", kDossierUsine, k);
        std::FILE* f = std::fopen(sChemin, "rb");
        if (f == nullptr) return;
        CFichierValeurs::LitEnregistrements(f, &z.mProgrammeA, 0);
        std::fclose(f);
        z.mProgrammeA.mParametres.iModifie = 0;
        std::memcpy(b.data(), &z, sizeof z);
        if (i.SetChunk(b) != 0) return;
        // Without a timer the restored state is applied by the audio thread
        // inside a program-change fade: one is started and waited out.
        i.hote.Dispatch(effSetProgram, 0, 1);
        i.hote.Dispatch(effSetProgram, 0, 0);
        i.Gauche(i.Echantillons(1.6));
        bPret = true;
    }
    bool Pret() const { return bPret; }
    // Notes on at once, rendered for dTenue seconds, released, rendered for
    // dApres seconds more (both channels).
    void Joue(const std::vector<int>& notes, double dTenue, double dApres, std::vector<float>& g,
              std::vector<float>& d) {
        std::vector<VstMidiEvent> on, off;
        for (int n : notes) {
            on.push_back(Midi(0, 0x90, n, 100));
            off.push_back(Midi(0, 0x80, n, 0));
        }
        i.Evenements(on);
        i.Rendu(i.Echantillons(dTenue), 512, g, d);
        i.Evenements(off);
        if (dApres > 0.0) i.Rendu(i.Echantillons(dApres), 512, g, d);
    }
    std::vector<float> Joue(const std::vector<int>& notes, double dTenue, double dApres = 0.0) {
        std::vector<float> g, d;
        Joue(notes, dTenue, dApres, g, d);
        return g;
    }
    CInstance i;

private:
    bool bPret = false;
};

const std::vector<int> kAccord = {48, 52, 55, 59, 62, 64, 67, 71};

// What one program measures: a text for the report and whether it holds.
struct stMesure {
    bool bTient = false;
    std::string sTexte;
};

std::string Format(const char* f, double a, double b = 0.0) {
    char s[160];
    std::snprintf(s, sizeof s, f, a, b);
    return s;
}

// One clause of the character, measured on a fresh instance of program k.
stMesure Mesure(int k, const stClause& c, double fe) {
    const std::vector<double>& v = c.valeurs;
    auto arg = [&](std::size_t n) { return n < v.size() ? v[n] : 0.0; };
    stMesure m;
    if (c.sGenre == "une-note") {
        m.bTient = true;
        return m;
    }
    if (c.sGenre == "pas") {
        // Steps from one held key at two tempos: arg(0) steps per beat.
        m.bTient = true;
        for (double t : {120.0, 90.0}) {
            CJeu j(k, fe, t);
            const std::vector<double> e = Enveloppe(j.Joue({60}, 2.0), fe);
            const double attendu = 60.0 / t / arg(0);
            const double p = PeriodeEnveloppe(std::vector<double>(e.begin() + 40, e.end()), 0.5 * attendu, 1.5 * attendu);
            m.sTexte += Format("step %.0f ms at %.0f BPM; ", 1000.0 * p, t);
            m.bTient = m.bTient && std::fabs(p / attendu - 1.0) < 0.03;
        }
        return m;
    }
    CJeu j(k, fe);
    if (c.sGenre == "pur") {
        const std::vector<float> x = j.Joue({69}, 1.0);
        const double p = SpectreDe(x, fe, 0.5, 1.0).Part(0.97 * 440.0, 1.03 * 440.0);
        m.sTexte = Format("%.1f %% of the energy at the key's pitch", 100.0 * p);
        m.bTient = 100.0 * p >= arg(0);
    } else if (c.sGenre == "graves") {
        const std::vector<float> x = j.Joue({static_cast<int>(arg(0))}, 1.0);
        const double p = SpectreDe(x, fe, 0.3, 1.0).Part(0.0, arg(1));
        m.sTexte = Format("note %.0f: %.1f %% of the energy below ", arg(0), 100.0 * p) + Format("%.0f Hz", arg(1));
        m.bTient = 100.0 * p >= arg(2);
    } else if (c.sGenre == "attaque") {
        const std::vector<double> e = Enveloppe(j.Joue({60}, 1.5), fe);
        const double crete = *std::max_element(e.begin(), e.end());
        std::size_t t = 0;
        while (t < e.size() && e[t] < crete * std::pow(10.0, -3.0 / 20.0)) ++t;
        const double ms = 1000.0 * kFenetre * static_cast<double>(t);
        m.sTexte = Format("attack to -3 dB in %.0f ms", ms);
        m.bTient = ms >= arg(0) && (v.size() < 2 || ms <= arg(1));
    } else if (c.sGenre == "declin") {
        const double dTenue = arg(1) / 1000.0 + 0.5;
        const std::vector<double> e = Enveloppe(j.Joue({60}, dTenue), fe);
        const std::size_t iCrete = static_cast<std::size_t>(std::max_element(e.begin(), e.end()) - e.begin());
        std::size_t t = iCrete;
        while (t < e.size() && e[t] > e[iCrete] * std::pow(10.0, -arg(0) / 20.0)) ++t;
        const double ms = 1000.0 * kFenetre * static_cast<double>(t);
        m.sTexte = Format("decays %.0f dB in ", arg(0)) + (t < e.size() ? Format("%.0f ms", ms) : "more than the note");
        m.bTient = t < e.size() && ms <= arg(1);
    } else if (c.sGenre == "tient") {
        const double t = arg(1) / 1000.0;
        const std::vector<double> e = Enveloppe(j.Joue({60}, t + 0.1), fe);
        const double a = e[static_cast<std::size_t>(0.2 / kFenetre)], b = e[static_cast<std::size_t>(t / kFenetre)];
        const double db = mesures::EnDb(b, a);
        m.sTexte = Format("%+.2f dB from 0.2 s to ", db) + Format("%.1f s held", t);
        m.bTient = std::fabs(db) <= arg(0);
    } else if (c.sGenre == "queue") {
        // A short note released: the tail dB below the peak is reached no
        // sooner than arg(1) ms after the release.
        const std::vector<double> e = Enveloppe(j.Joue({60}, 0.15, 2.0), fe);
        const double crete = *std::max_element(e.begin(), e.end());
        std::size_t t = e.size();
        while (t > 0 && e[t - 1] < crete * std::pow(10.0, -arg(0) / 20.0)) --t;
        const double ms = 1000.0 * (kFenetre * static_cast<double>(t) - 0.15);
        m.sTexte = Format("above -%.0f dB for ", arg(0)) + Format("%.0f ms after the release", ms);
        m.bTient = ms >= arg(1);
    } else if (c.sGenre == "inharmonique") {
        const std::vector<float> x = j.Joue({60}, 0.6);
        const double p = SpectreDe(x, fe, 0.05, 0.6).PartHarmonique(FrequenceNote(60));
        m.sTexte = Format("%.1f %% of the energy on the key's harmonics", 100.0 * p);
        m.bTient = 100.0 * p <= arg(0);
    } else if (c.sGenre == "bruit") {
        const std::vector<float> x = j.Joue({60}, 0.3);
        const double p = SpectreDe(x, fe, 0.0, 0.3).PartPlusForts(20);
        m.sTexte = Format("%.1f %% of the energy in the 20 strongest lines", 100.0 * p);
        m.bTient = 100.0 * p <= arg(0);
    } else if (c.sGenre == "brillant") {
        const std::vector<float> x = j.Joue({48}, 0.8);
        const double r = SpectreDe(x, fe, 0.3, 0.8).Centroide() / FrequenceNote(48);
        m.sTexte = Format("centroid %.1f times the key's pitch", r);
        m.bTient = r >= arg(0);
    } else if (c.sGenre == "lfo") {
        const std::vector<double> e = Enveloppe(j.Joue({48}, 2.0), fe);
        const double p = PeriodeEnveloppe(std::vector<double>(e.begin() + 100, e.end()), 0.5 / arg(0), 1.5 / arg(0));
        m.sTexte = Format("level swings at %.2f Hz", 1.0 / p);
        m.bTient = std::fabs(p * arg(0) - 1.0) < 0.1;
    } else if (c.sGenre == "echantillons") {
        // Pitch per quarter period; a change of more than 20 cents is a step
        // (a step inside a window shows there and in the next: one step).
        // Two held values now and then lie closer than that (the noise
        // lingers near a value, more or less often with each instance's
        // seed): the rate is taken from the median time between steps, which
        // a step heard as none lengthens only once.
        const std::vector<float> x = j.Joue({60}, 2.5);
        const std::size_t w = static_cast<std::size_t>(fe / arg(0) / 4.0);
        std::vector<std::size_t> tPas;
        double fAvant = 0.0;
        std::size_t k = 0;
        for (std::size_t a = static_cast<std::size_t>(0.5 * fe); a + w <= x.size(); a += w, ++k) {
            const double f = Hauteur(x.data() + a, w, fe, 60.0, 2000.0);
            if (f > 0.0 && fAvant > 0.0 && std::fabs(mesures::EcartCents(f, fAvant)) > 20.0 &&
                (tPas.empty() || k > tPas.back() + 1))
                tPas.push_back(k);
            if (f > 0.0) fAvant = f;
        }
        std::vector<double> tEcarts;
        for (std::size_t i = 1; i < tPas.size(); ++i)
            tEcarts.push_back(static_cast<double>((tPas[i] - tPas[i - 1]) * w) / fe);
        double r = 0.0;
        if (!tEcarts.empty()) {
            std::nth_element(tEcarts.begin(), tEcarts.begin() + static_cast<long>(tEcarts.size() / 2), tEcarts.end());
            r = 1.0 / tEcarts[tEcarts.size() / 2];
        }
        m.sTexte = Format("pitch steps %.1f times a second (%.0f steps heard)", r, static_cast<double>(tPas.size()));
        m.bTient = std::fabs(r / arg(0) - 1.0) < 0.3;
    } else if (c.sGenre == "manette") {
        const int iParam = static_cast<int>(arg(0));
        j.i.EcritParametre(iParam, 0.0f);
        std::vector<float> x = j.Joue({48}, 1.0);
        const double c0 = SpectreDe(x, fe, 0.5, 1.0).Centroide();
        j.i.EcritParametre(iParam, 1.0f);
        x = j.Joue({48}, 1.0);
        const double c1 = SpectreDe(x, fe, 0.5, 1.0).Centroide();
        m.sTexte = Format("the stick moves the centroid from %.0f Hz to %.0f Hz", c0, c1);
        m.bTient = c1 >= arg(1) * c0;
    } else if (c.sGenre == "monophonique") {
        // Two keys held: only the later one sounds.
        std::vector<float> g, d;
        j.i.Evenements({Midi(0, 0x90, 60, 100)});
        j.i.Rendu(j.i.Echantillons(0.3), 512, g, d);
        j.i.Evenements({Midi(0, 0x90, 67, 100)});
        g.clear();
        j.i.Rendu(j.i.Echantillons(1.0), 512, g, d);
        const std::size_t a = static_cast<std::size_t>(0.6 * fe);
        const double a60 = mesures::AmplitudeA(g.data() + a, g.size() - a, FrequenceNote(60), fe);
        const double a67 = mesures::AmplitudeA(g.data() + a, g.size() - a, FrequenceNote(67), fe);
        m.sTexte = Format("two keys held: the first at %.1f dB of the second", mesures::EnDb(a60, a67));
        m.bTient = a60 < 0.05 * a67;
    } else if (c.sGenre == "glisse") {
        // From key 60 to key 72: the pitch takes at least arg(0) ms to come
        // within a semitone of the new key.
        std::vector<float> g, d;
        j.i.Evenements({Midi(0, 0x90, 60, 100)});
        j.i.Rendu(j.i.Echantillons(0.4), 512, g, d);
        j.i.Evenements({Midi(0, 0x90, 72, 100), Midi(1, 0x80, 60, 0)});
        g.clear();
        j.i.Rendu(j.i.Echantillons(1.5), 512, g, d);
        const std::size_t w = static_cast<std::size_t>(0.02 * fe);
        double ms = -1.0;
        for (std::size_t a = 0; a + w <= g.size(); a += w / 2) {
            const double f = Hauteur(g.data() + a, w, fe, 150.0, 1200.0);
            if (f > 0.0 && std::fabs(mesures::EcartCents(f, FrequenceNote(72))) < 100.0) {
                ms = 1000.0 * static_cast<double>(a) / fe;
                break;
            }
        }
        m.sTexte = ms < 0.0 ? std::string("never reaches the new key") : Format("glides to the new key in %.0f ms", ms);
        m.bTient = ms >= arg(0);
    } else if (c.sGenre == "voix") {
        // arg(0) voices on one key: the key's power against the same program
        // played on one voice ("Mono"), between n / 2 times (voices that
        // drift apart: their phases, drawn per instance, can cancel part of
        // the sum for a while) and 1.2 n^2 times (voices in phase).
        const double a = mesures::Rms(j.Joue({60}, 1.0, 0.5));
        j.i.EcritParametre(175, 2.0f);
        j.i.Gauche(j.i.Echantillons(0.1));
        const double b = mesures::Rms(j.Joue({60}, 1.0, 0.5));
        const double db = mesures::EnDb(a, b);
        m.sTexte = Format("one key %.1f dB above one voice", db);
        m.bTient = db >= 10.0 * std::log10(arg(0) / 2.0) && db <= 10.0 * std::log10(1.2 * arg(0) * arg(0));
    } else if (c.sGenre == "stereo") {
        std::vector<float> g, d;
        j.Joue({60, 64, 67}, 1.5, 0.0, g, d);
        const std::size_t a = static_cast<std::size_t>(0.5 * fe);
        double sgd = 0.0, sg = 0.0, sd = 0.0;
        for (std::size_t n = a; n < g.size(); ++n) {
            sgd += double(g[n]) * d[n];
            sg += double(g[n]) * g[n];
            sd += double(d[n]) * d[n];
        }
        const double r = sgd / std::sqrt(sg * sd);
        m.sTexte = Format("left-right correlation %.2f", r);
        m.bTient = r <= arg(0);
    } else {
        m.sTexte = "unknown clause " + c.sGenre;
    }
    return m;
}

}  // namespace

// The table has the sixteen programs the library installs, numbered 0..15,
// each with a value file in the committed set and a declared character.
TEST(Vora3Usine, TableDesSeizeProgrammes) {
    const std::vector<stProgramme> t = LitTable();
    ASSERT_EQ(t.size(), 16u);
    for (std::size_t k = 0; k < t.size(); ++k) {
        EXPECT_EQ(t[k].iNumero, static_cast<int>(k));
        EXPECT_FALSE(t[k].clauses.empty()) << t[k].sNom;
        char sChemin[512];
        std::snprintf(sChemin, sizeof sChemin, "%spreset%04d.prt", kDossierUsine, t[k].iNumero);
        EXPECT_TRUE(std::ifstream(sChemin).good()) << sChemin;
    }
}

// Each program at 44.1 and 96 kHz (one case of the suite per program and
// rate): an eight-note chord (one note for the programs that play one) is
// finite, audible and peaks between -24 and -1 dBFS, and each clause of its
// character holds. VORA_RAPPORT_USINE in the environment prints what each
// program measures.
class Vora3UsineProgramme : public ::testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(Vora3UsineProgramme, JoueSonCaractere) {
    const int iNumero = std::get<0>(GetParam());
    const double fe = std::get<1>(GetParam());
    const std::vector<stProgramme> t = LitTable();
    ASSERT_LT(static_cast<std::size_t>(iNumero), t.size());
    const stProgramme& p = t[static_cast<std::size_t>(iNumero)];
    CJeu j(p.iNumero, fe);
    ASSERT_TRUE(j.Pret()) << p.sNom;
    std::vector<float> g, d;
    j.Joue(p.UneNote() ? std::vector<int>{60} : kAccord, 1.2, 0.3, g, d);
    bool bFini = true;
    for (std::size_t n = 0; n < g.size(); ++n) bFini = bFini && std::isfinite(g[n]) && std::isfinite(d[n]);
    EXPECT_TRUE(bFini) << p.sNom;
    const double crete = mesures::EnDb(std::max(mesures::Crete(g), mesures::Crete(d)));
    const double rms = mesures::EnDb(mesures::Rms(g.data(), static_cast<std::size_t>(1.2 * fe)));
    EXPECT_GE(crete, -24.0) << p.sNom;
    EXPECT_LE(crete, -1.0) << p.sNom;
    EXPECT_GT(rms, -50.0) << p.sNom << ": audible";
    std::string sRapport = Format("%2.0f ", p.iNumero) + p.sNom + Format(" @%.1f kHz: peak %.1f dBFS", fe / 1000.0, crete);
    for (const stClause& c : p.clauses) {
        const stMesure m = Mesure(p.iNumero, c, fe);
        EXPECT_TRUE(m.bTient) << p.sNom << ": " << c.sGenre << ": " << m.sTexte;
        if (!m.sTexte.empty()) sRapport += "; " + m.sTexte;
    }
    if (std::getenv("VORA_RAPPORT_USINE") != nullptr) std::printf("%s\n", sRapport.c_str());
}

INSTANTIATE_TEST_SUITE_P(Usine, Vora3UsineProgramme,
                         ::testing::Combine(::testing::Range(0, 16), ::testing::Values(44100.0, 96000.0)),
                         [](const ::testing::TestParamInfo<std::tuple<int, double>>& i) {
                             return "Programme" + std::to_string(std::get<0>(i.param)) + "_" +
                                    std::to_string(static_cast<int>(std::get<1>(i.param)));
                         });

namespace {

// The three-position switch of the sequencer layer, and its position.
constexpr int kIndexCoucheSequenceur = 129;
int Tiers(float f) { return f < 1.0f / 3.0f ? 0 : (f < 2.0f / 3.0f ? 1 : 2); }

}  // namespace

// The generator's Init program is a new instance's reset program with the
// factory patch: every float of the parameter part (values, pins, menus,
// sequencer rows, the floats no index addresses), as the instance holds it
// once its start-up has filled program A from its own default-value table
// (an empty default-settings file keeps the factory table and makes the
// start-up do so). Names, marks and preset information are the instance's.
TEST(Vora3Usine, InitEgaleLaReinitialisationDUneInstanceNeuve) {
    std::vector<ParamProgramme_3_0> programmes;
    std::string sErreur;
    ASSERT_TRUE(ProgrammesUsine(programmes, &sErreur)) << sErreur;
    ASSERT_FALSE(programmes.empty());
    const ParamProgramme_3_0& init = programmes[0];
    ASSERT_STREQ(init.mInfo.sNomPreset, "Init");

    CRacine racine;
    std::filesystem::create_directories(racine.Utilisateur() + "Matrix");
    std::filesystem::create_directories(racine.Utilisateur() + "Sequencer");
    std::ofstream(racine.Utilisateur() + "InitSettings", std::ios::binary);
    setenv("VORA3_MINUTERIE_MANUELLE", "1", 1);
    CHoteVst hote;
    ASSERT_TRUE(hote.Charge(kModule));
    hote.Demarre(44100.0, 512);
    void* pBloc = nullptr;
    ASSERT_EQ(hote.Dispatch(effGetChunk, 0, 0, &pBloc), static_cast<VstIntPtr>(sizeof(ZoneChunk_3_0)));
    ZoneChunk_3_0 z;
    std::memcpy(&z, pBloc, sizeof z);
    hote.Decharge();
    ParamProgramme_3_0 a = z.mProgrammeA;
    EXPECT_EQ(a.mParametres.iModifie, 1) << "program A filled from the default table";
    patch_usine::Applique(a);

    const unsigned char* pInit = reinterpret_cast<const unsigned char*>(&init);
    const unsigned char* pInstance = reinterpret_cast<const unsigned char*>(&a);
    for (const stChampProgramme& c : sChampsProgramme) {
        if (c.iGenre != eGenreChamp::Float) continue;
        for (int k = 0; k < c.iNombre; ++k) {
            const int o = c.iOffset + 4 * k;
            float fInit, fInstance;
            std::memcpy(&fInit, pInit + o, 4);
            std::memcpy(&fInstance, pInstance + o, 4);
            if (c.iIndex == kIndexCoucheSequenceur) {
                // Applied at start-up, the sequencer layer switch is stored at
                // the centre of its third: the same layer.
                EXPECT_EQ(Tiers(fInstance), Tiers(fInit)) << "SEQ_LAYER123: generated " << fInit << ", instance " << fInstance;
                continue;
            }
            EXPECT_EQ(std::memcmp(pInit + o, pInstance + o, 4), 0)
                << (c.sCle != nullptr ? c.sCle : "(no key)") << "[" << k << "] at byte " << o << ": generated " << fInit
                << ", instance " << fInstance;
        }
    }
}
