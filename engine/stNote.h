#pragma once

// One note event handed to the keyboard, by value: a note-on (iOn not 0) or a
// note-off of iNote; note -1 with iOn 0 is all notes off. The engine's events
// carry no meaningful channel (the keyboard accepts every channel unless a
// channel filter is set).
struct stNote {
    int iNote = 0;
    int iOn = 0;
    int iVelocite = 0;  // 0..127
    int iCanal = 0;     // MIDI channel
};

// All notes off, as the engine sends it.
constexpr int kNoteToutesOff = -1;
