#pragma once

#include <cstdint>

// The patch ids that name a voice's own module outputs (sources) and inputs
// (destinations), and what each one reaches inside the voice. The engine
// resolves every other id itself. Written as one line per id; a compile-time
// pass turns each list into a table indexed by id.

// The member module an id reaches.
enum eModuleSem : std::int8_t {
    kModuleAucun = 0,  // the id names nothing in the voice
    kModuleOscillateur,
    kModuleAmplificateur,
    kModuleEnveloppe,
    kModuleLfo,
    kModuleVoltageProcessor,
    kModuleSampleAndHold,
    kModuleFiltre
};

// How a destination takes its connections.
enum eGenreEntreeSem : std::int8_t {
    kEntreeModulation = 0,  // a slot with an amount per connection
    kEntreeTriggEnveloppe,  // an envelope trigger port: sources without amount
    kEntreeTriggLfo,        // an LFO trigger port: one source in force, without amount
    kEntreeSynchro          // an oscillator's sync input: one source, without amount
};

// One source id: the module (with its member index) and the module's own
// output number.
struct stSourceSem {
    std::int16_t iId = -1;
    std::int8_t iModule = kModuleAucun;
    std::int8_t iIndex = 0;
    std::int8_t iSortie = 0;
};

// One destination id: the module (with its member index), the module's own
// port number and the port's kind.
struct stDestinationSem {
    std::int16_t iId = -1;
    std::int8_t iModule = kModuleAucun;
    std::int8_t iIndex = 0;
    std::int8_t iPort = 0;
    std::int8_t iGenre = kEntreeModulation;
};

// Source ids below 98 and destination ids below 149 may name a voice module.
constexpr int kNbIdsSourceSem = 98;
constexpr int kNbIdsDestinationSem = 149;

namespace tables_patch_sem {

// Outputs: oscillators 0 mix, 1 sine, 2 square, 3 saw, 4 triangle, 5 sync
// events; envelopes 22 plain, 23 levelled, 24 bipolar, 25 bipolar levelled;
// LFO 5 mix, 6 sine, 7 square, 8 triangle, 9 ramp.
inline constexpr stSourceSem kSources[] = {
    {0, kModuleOscillateur, 0, 0},   {1, kModuleOscillateur, 0, 1},
    {2, kModuleOscillateur, 0, 2},   {3, kModuleOscillateur, 0, 3},
    {4, kModuleOscillateur, 0, 4},   {5, kModuleOscillateur, 0, 5},
    {6, kModuleOscillateur, 1, 0},   {7, kModuleOscillateur, 1, 1},
    {8, kModuleOscillateur, 1, 2},   {9, kModuleOscillateur, 1, 3},
    {10, kModuleOscillateur, 1, 4},  {11, kModuleOscillateur, 1, 5},
    {12, kModuleOscillateur, 2, 0},  {13, kModuleOscillateur, 2, 1},
    {14, kModuleOscillateur, 2, 2},  {15, kModuleOscillateur, 2, 3},
    {16, kModuleOscillateur, 2, 4},  {17, kModuleOscillateur, 2, 5},
    {18, kModuleAmplificateur, 0, 0},
    {26, kModuleEnveloppe, 0, 22},   {27, kModuleEnveloppe, 0, 23},
    {28, kModuleEnveloppe, 0, 24},   {29, kModuleEnveloppe, 0, 25},
    {30, kModuleEnveloppe, 1, 22},   {31, kModuleEnveloppe, 1, 23},
    {32, kModuleEnveloppe, 1, 24},   {33, kModuleEnveloppe, 1, 25},
    {34, kModuleEnveloppe, 2, 22},   {35, kModuleEnveloppe, 2, 23},
    {36, kModuleEnveloppe, 2, 24},   {37, kModuleEnveloppe, 2, 25},
    // Ids 70 and 71 are the ramp and the triangle, in that order.
    {67, kModuleLfo, 0, 5},          {68, kModuleLfo, 0, 6},
    {69, kModuleLfo, 0, 7},          {70, kModuleLfo, 0, 9},
    {71, kModuleLfo, 0, 8},
    {90, kModuleVoltageProcessor, 0, 0},
    {91, kModuleSampleAndHold, 0, 0},
    {95, kModuleFiltre, 0, 0},
};

// Oscillator ports in destination order: pitch, width, sine level, saw level,
// square level, triangle level, sync input.
#define VORA_DEST_OSC(base, n)                                                              \
    {base + 0, kModuleOscillateur, n, 7, kEntreeModulation},                                \
        {base + 1, kModuleOscillateur, n, 8, kEntreeModulation},                            \
        {base + 2, kModuleOscillateur, n, 9, kEntreeModulation},                            \
        {base + 3, kModuleOscillateur, n, 11, kEntreeModulation},                           \
        {base + 4, kModuleOscillateur, n, 10, kEntreeModulation},                           \
        {base + 5, kModuleOscillateur, n, 12, kEntreeModulation},                           \
        {base + 6, kModuleOscillateur, n, 6, kEntreeSynchro}
// Envelope ports in destination order: gate, start and spare trigger ports,
// then release time, attack time, decay time, sustain, on time, off time,
// attack level, output level.
#define VORA_DEST_ENV(base, n)                                                              \
    {base + 0, kModuleEnveloppe, n, 20, kEntreeTriggEnveloppe},                             \
        {base + 1, kModuleEnveloppe, n, 19, kEntreeTriggEnveloppe},                         \
        {base + 2, kModuleEnveloppe, n, 21, kEntreeTriggEnveloppe},                         \
        {base + 3, kModuleEnveloppe, n, 14, kEntreeModulation},                             \
        {base + 4, kModuleEnveloppe, n, 12, kEntreeModulation},                             \
        {base + 5, kModuleEnveloppe, n, 13, kEntreeModulation},                             \
        {base + 6, kModuleEnveloppe, n, 11, kEntreeModulation},                             \
        {base + 7, kModuleEnveloppe, n, 16, kEntreeModulation},                             \
        {base + 8, kModuleEnveloppe, n, 17, kEntreeModulation},                             \
        {base + 9, kModuleEnveloppe, n, 15, kEntreeModulation},                             \
        {base + 10, kModuleEnveloppe, n, 18, kEntreeModulation}

inline constexpr stDestinationSem kDestinations[] = {
    VORA_DEST_OSC(0, 0),
    VORA_DEST_OSC(8, 1),
    VORA_DEST_OSC(16, 2),
    // Amplifier: gain control 1, signal, gain control 2.
    {24, kModuleAmplificateur, 0, 0, kEntreeModulation},
    {25, kModuleAmplificateur, 0, 2, kEntreeModulation},
    {26, kModuleAmplificateur, 0, 1, kEntreeModulation},
    VORA_DEST_ENV(60, 0),
    VORA_DEST_ENV(71, 1),
    VORA_DEST_ENV(82, 2),
    // LFO: rate, depth, width; then the fade-in trigger and the reset trigger.
    {109, kModuleLfo, 0, 0, kEntreeModulation},
    {110, kModuleLfo, 0, 1, kEntreeModulation},
    {111, kModuleLfo, 0, 2, kEntreeModulation},
    {112, kModuleLfo, 0, 4, kEntreeTriggLfo},
    {113, kModuleLfo, 0, 3, kEntreeTriggLfo},
    {133, kModuleVoltageProcessor, 0, 0, kEntreeModulation},
    // Sample and hold: signal, rate.
    {134, kModuleSampleAndHold, 0, 0, kEntreeModulation},
    {135, kModuleSampleAndHold, 0, 1, kEntreeModulation},
    // Filter: audio, cutoff, resonance, fourth modulation.
    {139, kModuleFiltre, 0, 1, kEntreeModulation},
    {140, kModuleFiltre, 0, 2, kEntreeModulation},
    {141, kModuleFiltre, 0, 3, kEntreeModulation},
    {142, kModuleFiltre, 0, 4, kEntreeModulation},
};

#undef VORA_DEST_OSC
#undef VORA_DEST_ENV

constexpr int kNbSources = sizeof(kSources) / sizeof(kSources[0]);
constexpr int kNbDestinations = sizeof(kDestinations) / sizeof(kDestinations[0]);
static_assert(kNbSources == 39, "18 oscillator, 1 amplifier, 12 envelope, 5 LFO, 3 other outputs");
static_assert(kNbDestinations == 69,
              "21 oscillator, 3 amplifier, 33 envelope, 5 LFO, 3 lag and S&H, 4 filter inputs");

// The lists spread over tables indexed by id (an id not listed names nothing).
struct stTableSources {
    stSourceSem t[kNbIdsSourceSem];
};
struct stTableDestinations {
    stDestinationSem t[kNbIdsDestinationSem];
};

constexpr stTableSources IndexeSources() {
    stTableSources r{};
    for (const stSourceSem& s : kSources) r.t[s.iId] = s;
    return r;
}
constexpr stTableDestinations IndexeDestinations() {
    stTableDestinations r{};
    for (const stDestinationSem& d : kDestinations) r.t[d.iId] = d;
    return r;
}

inline constexpr stTableSources kParSource = IndexeSources();
inline constexpr stTableDestinations kParDestination = IndexeDestinations();

// Each listed id lands on its own row (no id listed twice).
constexpr bool IdsUniques() {
    int n = 0;
    for (const stSourceSem& s : kParSource.t) n += s.iModule != kModuleAucun;
    int m = 0;
    for (const stDestinationSem& d : kParDestination.t) m += d.iModule != kModuleAucun;
    return n == kNbSources && m == kNbDestinations;
}
static_assert(IdsUniques(), "an id is listed twice");

}  // namespace tables_patch_sem

// What a source id reaches in the voice, or null for an id outside the table
// (negative ids included).
inline const stSourceSem* SourceSem(int iId) {
    if (iId < 0 || iId >= kNbIdsSourceSem) return nullptr;
    const stSourceSem& s = tables_patch_sem::kParSource.t[iId];
    return s.iModule == kModuleAucun ? nullptr : &s;
}

// What a destination id reaches in the voice, or null for an id outside the
// table (negative ids, ids the engine resolves, ids of 149 and above).
inline const stDestinationSem* DestinationSem(int iId) {
    if (iId < 0 || iId >= kNbIdsDestinationSem) return nullptr;
    const stDestinationSem& d = tables_patch_sem::kParDestination.t[iId];
    return d.iModule == kModuleAucun ? nullptr : &d;
}
