// The demo's sounds, synthesised: three interface sounds and one short looping tune, stored
// under every music name the road plays; the practice zone's music, its ambient loop, and the
// samples its world file places (bird calls over the meadow, the lake's lapping). 16-bit mono
// PCM at 22050 Hz.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/wav_writer.h"

namespace velmor::demo {
namespace {

constexpr uint32_t kRate = 22050;

using Samples = std::vector<float>;

// A note added into the samples: a sine with a little of its octave, a 5 ms attack and an
// exponential decay.
void AddNote(Samples& out, double start, double length, double frequency, double volume,
             double decay) {
    const auto first = static_cast<size_t>(start * kRate);
    const auto count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.005);
        const double envelope = attack * std::exp(-t * decay);
        const double phase = 2.0 * std::numbers::pi * frequency * t;
        out[first + i] +=
            static_cast<float>(volume * envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
    }
}

// A rising pitch glide, for the window sound.
void AddGlide(Samples& out, double length, double from, double to, double volume) {
    const auto count = static_cast<size_t>(length * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < count && i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double frequency = from + (to - from) * t / length;
        phase += 2.0 * std::numbers::pi * frequency / kRate;
        const double envelope = std::min(1.0, t / 0.01) * (1.0 - t / length);
        out[i] += static_cast<float>(volume * envelope * std::sin(phase));
    }
}

double Pitch(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

std::vector<uint8_t> Wav(const Samples& samples) {
    std::vector<uint8_t> pcm;
    pcm.reserve(samples.size() * 2);
    for (const float s : samples) {
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        pcm.push_back(static_cast<uint8_t>(v & 0xFF));
        pcm.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return test::WriteWav(1, kRate, 16, pcm);
}

std::vector<uint8_t> Click() {
    Samples s(kRate * 60 / 1000);
    AddNote(s, 0.0, 0.06, 1320.0, 0.5, 80.0);
    return Wav(s);
}

std::vector<uint8_t> WindowSound() {
    Samples s(kRate * 150 / 1000);
    AddGlide(s, 0.15, 520.0, 880.0, 0.4);
    return Wav(s);
}

std::vector<uint8_t> LoginChime() {
    Samples s(kRate * 700 / 1000);
    AddNote(s, 0.0, 0.7, Pitch(7), 0.35, 6.0);    // E5
    AddNote(s, 0.12, 0.58, Pitch(12), 0.3, 6.0);  // A5
    return Wav(s);
}

// The war map's ping: a falling sonar blip, twice.
std::vector<uint8_t> PingSound() {
    Samples s(kRate * 500 / 1000);
    AddNote(s, 0.0, 0.2, Pitch(15), 0.35, 14.0);
    AddNote(s, 0.22, 0.25, Pitch(15), 0.2, 14.0);
    return Wav(s);
}

using Chords = int[4][3];

// Eight seconds: four chords, each as a bass note and a rising arpeggio of eighth notes, every
// note fading before the loop starts again. The roots in semitones from A4.
std::vector<uint8_t> Tune(const int (&roots)[4], const Chords& shapes) {
    constexpr double kChord = 2.0;
    constexpr double kStep = 0.25;
    Samples s(static_cast<size_t>(4 * kChord * kRate));
    for (int c = 0; c < 4; ++c) {
        const double start = c * kChord;
        AddNote(s, start, kChord, Pitch(roots[c] - 12), 0.25, 1.5);
        for (int step = 0; step < 8; ++step) {
            const int tone = shapes[c][step % 3] + (step >= 6 ? 12 : 0);
            AddNote(s, start + step * kStep, 0.45, Pitch(roots[c] + tone), 0.12, 7.0);
        }
    }
    return Wav(s);
}

// The road's tune: A minor, F, C, G.
std::vector<uint8_t> Tune() {
    static constexpr int kRoots[4] = {-12, -16, -9, -14};
    static constexpr Chords kShapes = {{0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {5, 9, 12}};
    return Tune(kRoots, kShapes);
}

// The zone's own, brighter: C, G, A minor, F.
std::vector<uint8_t> ZoneTune() {
    static constexpr int kRoots[4] = {-9, -14, -12, -16};
    static constexpr Chords kShapes = {{0, 4, 7}, {5, 9, 12}, {0, 3, 7}, {0, 4, 7}};
    return Tune(kRoots, kShapes);
}

// White noise from a fixed linear congruential sequence, so every run writes the same bytes.
class Noise {
public:
    float Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    uint32_t m_state = 0x2545F491u;
};

// Noise through a one-pole low-pass of the given smoothing (0..1, lower is darker), its loudness
// swelling `swells` times over the length; the swells start and end at the same level, so the
// sample loops without a click.
std::vector<uint8_t> Rumble(double seconds, float smoothing, int swells, double volume) {
    Samples s(static_cast<size_t>(seconds * kRate));
    Noise noise;
    float low = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        low += smoothing * (noise.Next() - low);
        const double t = static_cast<double>(i) / static_cast<double>(s.size());
        const double swell = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * swells * t);
        s[i] = static_cast<float>(volume * swell * low);
    }
    return Wav(s);
}

// A bird's call: `notes` short falling whistles.
std::vector<uint8_t> BirdCall(int notes, double from, double to) {
    Samples s(static_cast<size_t>(0.12 * notes * kRate + kRate / 10));
    for (int n = 0; n < notes; ++n) {
        Samples note(static_cast<size_t>(0.09 * kRate));
        AddGlide(note, 0.09, from, to, 0.35);
        const auto first = static_cast<size_t>(0.12 * n * kRate);
        for (size_t i = 0; i < note.size() && first + i < s.size(); ++i) {
            s[first + i] += note[i];
        }
    }
    return Wav(s);
}

}  // namespace

void AddZoneSounds(DemoData& data) {
    data.archiveFiles.push_back({std::string("sound/music/") + kDemoZoneMusic, ZoneTune()});
    data.archiveFiles.push_back(
        {std::string("sound/music/") + kDemoZoneAmbience, Rumble(6.0, 0.02f, 3, 1.6)});
    data.archiveFiles.push_back({std::string("sound/music/") + kDemoMeadowMusic, Tune()});
    data.archiveFiles.push_back(
        {std::string("sound/back/") + kDemoBirdSamples[0], BirdCall(3, 3200.0, 2400.0)});
    data.archiveFiles.push_back(
        {std::string("sound/back/") + kDemoBirdSamples[1], BirdCall(2, 2600.0, 3400.0)});
    data.archiveFiles.push_back(
        {std::string("sound/back/") + kDemoLakeSample, Rumble(3.0, 0.08f, 2, 1.2)});
}

void AddSounds(DemoData& data) {
    data.archiveFiles.push_back({"sound/ui_button001.wav", Click()});
    data.archiveFiles.push_back({"sound/ui_window.wav", WindowSound()});
    data.archiveFiles.push_back({"sound/ui_login001.wav", LoginChime()});
    data.archiveFiles.push_back({"sound/ui_rapis001.wav", PingSound()});
    const std::vector<uint8_t> tune = Tune();
    for (const char* name :
         {"bgm_title.wav", "BGM_select01.wav", "BGM_select02.wav", "BGM_load0001.wav"}) {
        data.archiveFiles.push_back({std::string("sound/music/") + name, tune});
    }
}

}  // namespace velmor::demo
