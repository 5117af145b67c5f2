#pragma once

// The host's transport as the driver plays it: a fixed tempo, a transport
// that plays from sample 0, 4/4 bars. Both modes answer the plug-in's time
// requests from it (the AU mode through the unit's three time callbacks,
// the direct mode through its own host callback), so that both hand the
// plug-in the same numbers.
class CTransportHote {
public:
    double dTempo = 120.0;
    double dFreqEch = 44100.0;
    double dPosition = 0.0;  // samples since the start
    bool bLecture = true;

    double Temps() const { return dFreqEch > 0.0 ? dPosition / dFreqEch * dTempo / 60.0 : 0.0; }
    // The quarter-note position of the current 4/4 bar's downbeat.
    double DebutMesure() const { return static_cast<double>(static_cast<long long>(Temps() / 4.0)) * 4.0; }
    void Avance(long n) { dPosition += static_cast<double>(n); }
};
