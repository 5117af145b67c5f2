#pragma once

// Nature of an exchange record: signal or control values in the buffer, or
// sync events in the event buffer (only an oscillator's sync output).
constexpr int kNatureSignal = 3;
constexpr int kNatureSync = 4;

// Cadence of an exchange record: one value per sample of the engine frame, or
// one value standing for the whole frame (then every sample holds it too).
constexpr int kCadenceEchantillon = 1;
constexpr int kCadenceTrame = 2;

// Marks a sample of an event buffer without event.
constexpr int kSansEvenement = -300000;

// The signal exchange record: one per module output, owned by the producer,
// read in place by every consumer connected to it.
struct stEchangeAudio {
    int iNature = kNatureSignal;
    int iCadence = kCadenceEchantillon;
    float* pBuffer = nullptr;          // one engine frame of values (null for sync)
    int* pBufferEvenement = nullptr;   // one engine frame of events (sync only)
    float fEchelleA = 1.0f;            // sync output: the current period in seconds
    float fEchelleB = 1.0f;
};
