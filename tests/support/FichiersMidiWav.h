#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Files of the tests that run the render tool: Standard MIDI Files built byte
// by byte (so they can also be broken), the note tracks several tests play,
// and the stereo WAV files the tool writes, read back whole.

// A Standard MIDI File of format 0, 480 ticks per quarter: one track holding
// the given event bytes (delta times included) and, unless bFin is false, its
// end.
inline std::vector<unsigned char> Smf(const std::vector<unsigned char>& tEvenements, bool bFin = true) {
    std::vector<unsigned char> tPiste = tEvenements;
    if (bFin) tPiste.insert(tPiste.end(), {0x00, 0xFF, 0x2F, 0x00});
    const std::uint32_t n = static_cast<std::uint32_t>(tPiste.size());
    std::vector<unsigned char> t = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int k = 3; k >= 0; --k) t.push_back(static_cast<unsigned char>(n >> (8 * k)));
    for (unsigned char c : tPiste) t.push_back(c);
    return t;
}

// A format 1 file of the given tracks (event bytes, delta times included;
// each track's end added), 480 ticks per quarter: 960 ticks a second at the
// default 120 BPM.
inline std::vector<unsigned char> SmfPistes(const std::vector<std::vector<unsigned char>>& tPistes) {
    std::vector<unsigned char> t = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<unsigned char>(tPistes.size()),
                                    0x01, 0xE0};
    for (std::vector<unsigned char> p : tPistes) {
        p.insert(p.end(), {0x00, 0xFF, 0x2F, 0x00});
        const std::uint32_t n = static_cast<std::uint32_t>(p.size());
        t.insert(t.end(), {'M', 'T', 'r', 'k'});
        for (int k = 3; k >= 0; --k) t.push_back(static_cast<unsigned char>(n >> (8 * k)));
        t.insert(t.end(), p.begin(), p.end());
    }
    return t;
}

// Middle C on channel 1 from 0 to 1 s, and on channel 2 from 1 s to 2 s
// (0x87 0x40: 960 ticks); a press of C4 on channel 1 at 1 s before the
// release of the note it follows, in one track, released at 2 s.
inline const std::vector<unsigned char> kDoPiste1 = {0x00, 0x90, 60, 100, 0x87, 0x40, 0x80, 60, 0};
inline const std::vector<unsigned char> kDoPiste2 = {0x87, 0x40, 0x91, 60, 100, 0x87, 0x40, 0x81, 60, 0};
inline const std::vector<unsigned char> kDoRejoue = {0x00, 0x90, 60, 100, 0x87, 0x40, 0x90, 60, 100,
                                                     0x00, 0x80, 60, 0,   0x87, 0x40, 0x80, 60, 0};

// A stereo sound file read whole: its rate and its two channels.
struct stWav {
    int iFreqEch = 0;
    int iCanaux = 0;
    std::vector<float> tGauche, tDroite;
};

// Reads sChemin into w (its channels appended); false when the file cannot
// be opened, is cut short or is not stereo.
inline bool LitWav(const std::string& sChemin, stWav& w) {
    SF_INFO info{};
    SNDFILE* f = sf_open(sChemin.c_str(), SFM_READ, &info);
    if (f == nullptr) return false;
    w.iFreqEch = info.samplerate;
    w.iCanaux = info.channels;
    std::vector<float> t(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t n = sf_readf_float(f, t.data(), info.frames);
    sf_close(f);
    if (n != info.frames || info.channels != 2) return false;
    for (sf_count_t i = 0; i < n; ++i) {
        w.tGauche.push_back(t[static_cast<std::size_t>(2 * i)]);
        w.tDroite.push_back(t[static_cast<std::size_t>(2 * i + 1)]);
    }
    return true;
}
