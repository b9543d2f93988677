// The demo's sounds, synthesised: three interface sounds and one short looping tune, stored
// under every music name the road plays. 16-bit mono PCM at 22050 Hz.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "tools/demodata/demo_data.h"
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

// Eight seconds: four chords (A minor, F, C, G), each as a bass note and a rising arpeggio of
// eighth notes, every note fading before the loop starts again.
std::vector<uint8_t> Tune() {
    constexpr double kChord = 2.0;
    constexpr double kStep = 0.25;
    Samples s(static_cast<size_t>(4 * kChord * kRate));
    const int roots[4] = {-12, -16, -9, -14};  // A3, F3, C4, D3 ... from A4
    const int shapes[4][3] = {{0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {5, 9, 12}};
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

}  // namespace

void AddSounds(DemoData& data) {
    data.archiveFiles.push_back({"sound/ui_button001.wav", Click()});
    data.archiveFiles.push_back({"sound/ui_window.wav", WindowSound()});
    data.archiveFiles.push_back({"sound/ui_login001.wav", LoginChime()});
    const std::vector<uint8_t> tune = Tune();
    for (const char* name :
         {"bgm_title.wav", "BGM_select01.wav", "BGM_select02.wav", "BGM_load0001.wav"}) {
        data.archiveFiles.push_back({std::string("sound/music/") + name, tune});
    }
}

}  // namespace velmor::demo
