// Sound synthesis: soft plucked and bell-like notes over slow pads for the music (every loop the same
// length and tempo, so tracks cross-fade on the beat), filtered noise and short tones for the effects.
#include "Sound.h"

#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

#include "Atlases.h"
#include "Draw.h"
#include "base/AssetNames.h"

namespace packgen {

namespace {

constexpr int RATE = 32000;
constexpr double BEAT = 0.625;     // 96 beats a minute
constexpr double LOOP = 32 * BEAT; // eight bars of four: every loop is 20 seconds
using Wave = std::vector<float>;

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Voice {
    std::vector<double> partials = {1.0}; // amplitude of harmonics 1, 2, 3, ...
    double attack = 0.01, decay = 0.8;    // attack time; seconds for the level to fall to a third
    double sustainLevel = 0;              // level held while the note lasts (pads)
    double release = 0.3;
    double detune = 0; // second oscillator, in cents, for warmth
};

const Voice PLUCK{{1.0, 0.35, 0.12, 0.05}, 0.006, 0.55, 0, 0.25, 4};
const Voice BELL{{1.0, 0.0, 0.25, 0.0, 0.12, 0, 0, 0.05}, 0.004, 1.2, 0, 0.6, 2};
const Voice PAD{{1.0, 0.25, 0.1}, 0.9, 99, 0.55, 1.2, 7};
const Voice SOFTPAD{{1.0, 0.12}, 1.6, 99, 0.5, 1.8, 5};
const Voice BASS{{1.0, 0.3, 0.05}, 0.02, 1.0, 0.3, 0.4, 0};

// Adds one note; with loop set, the note's tail wraps round to the start.
void note(Wave& w, const Voice& v, double start, double length, double midi, double gain, bool loop) {
    const double hz = midiHz(midi);
    const int n = static_cast<int>((length + v.release * 3) * RATE);
    const int first = static_cast<int>(start * RATE);
    const double detuneRatio = std::pow(2.0, v.detune / 1200.0);
    // Oscillators as rotating phasors and envelopes as running products: no sine or exponential per
    // sample, which keeps the whole pack quick to build even under the sanitizers.
    struct Osc {
        double c, s, rc, rs;
        void step() {
            double nc = c * rc - s * rs;
            s = s * rc + c * rs;
            c = nc;
        }
    };
    std::vector<Osc> oscs;
    std::vector<double> amp, fade, fadeStep;
    for (size_t k = 0; k < v.partials.size(); ++k) {
        if (v.partials[k] == 0) continue;
        for (int copy = 0; copy < (v.detune ? 2 : 1); ++copy) {
            double f = hz * static_cast<double>(k + 1) * (copy ? detuneRatio : 1);
            if (f > RATE / 2.2) continue;
            double wstep = 2 * PI * f / RATE;
            oscs.push_back({1, 0, std::cos(wstep), std::sin(wstep)});
            amp.push_back(v.partials[k] * (v.detune ? 0.5 : 1));
            // Upper partials fade faster, as in a struck or plucked string.
            fade.push_back(1);
            fadeStep.push_back(std::exp(-static_cast<double>(k) * 1.5 / RATE));
        }
    }
    const double decayStep = std::exp(-1.1 / (v.decay * RATE)),
                 releaseStep = std::exp(-1.0 / (v.release * RATE));
    double decay = 1, release = 1;
    const int lengthSamples = static_cast<int>(length * RATE);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double env = std::min(1.0, t / v.attack) * (v.sustainLevel + (1 - v.sustainLevel) * decay) * release;
        decay *= decayStep;
        if (i > lengthSamples) release *= releaseStep;
        if (env < 1e-4 && i > lengthSamples) break;
        double s = 0;
        for (size_t k = 0; k < oscs.size(); ++k) {
            s += amp[k] * fade[k] * oscs[k].s;
            fade[k] *= fadeStep[k];
            oscs[k].step();
        }
        if ((i & 1023) == 1023)
            for (auto& o : oscs) {
                double m = 1 / std::sqrt(o.c * o.c + o.s * o.s);
                o.c *= m;
                o.s *= m;
            }
        size_t at = static_cast<size_t>(first + i);
        if (loop)
            at %= w.size();
        else if (at >= w.size())
            break;
        w[at] += static_cast<float>(s * env * gain);
    }
}

// A gentle room: a few feedback delays, run twice round a loop so its start hears its own end.
void room(Wave& w, double wet, bool loop) {
    const double delays[] = {0.0297, 0.0371, 0.0411, 0.0437};
    Wave out(w.size(), 0.f);
    for (double d : delays) {
        size_t len = static_cast<size_t>(d * RATE * 3);
        std::vector<float> line(len, 0.f);
        size_t pos = 0;
        int passes = loop ? 2 : 1;
        for (int p = 0; p < passes; ++p)
            for (size_t i = 0; i < w.size(); ++i) {
                float y = line[pos];
                line[pos] = w[i] + y * 0.78f;
                pos = (pos + 1) % len;
                // A gentle low pass inside the loop keeps the tail soft.
                if (p == passes - 1) out[i] += y;
            }
    }
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<float>(w[i] * (1 - wet) + out[i] * wet * 0.25);
}

// A one-pole low pass. Round a loop it runs twice, the first time only to learn the state the loop's end
// leaves, so the filtered start carries on from the filtered end without a step.
void lowPass(Wave& w, double cutoffHz, bool loop = false) {
    double a = 1 - std::exp(-2 * PI * cutoffHz / RATE);
    double y = 0;
    if (loop)
        for (float s : w)
            y += a * (s - y);
    for (auto& s : w)
        s = static_cast<float>(y += a * (s - y));
}

// The nearest frequency that completes a whole number of cycles in a loop, so the wave meets itself.
double wholeCycles(double hz) {
    return std::max(1.0, std::round(hz * LOOP)) / LOOP;
}

void normalise(Wave& w, double peak) {
    double m = 1e-9;
    for (float s : w)
        m = std::max(m, static_cast<double>(std::fabs(s)));
    for (auto& s : w)
        s = static_cast<float>(s * peak / m);
}

void writeOgg(const std::string& path, const Wave& w, double quality) {
    SF_INFO info{};
    info.samplerate = RATE;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    sf_write_float(f, w.data(), static_cast<sf_count_t>(w.size()));
    sf_close(f);
}

// ---- Music -------------------------------------------------------------------------------------

// One progression under every garden track, two bars a chord, so any two tracks agree when they meet.
struct Chord {
    int root;               // midi note of the bass
    std::vector<int> tones; // chord tones above middle C
};
const std::vector<Chord> GARDEN = {
    {48, {60, 64, 67, 71}}, {45, {57, 60, 64, 67}}, {41, {57, 60, 65, 69}}, {43, {59, 62, 67, 74}}};

struct Style {
    double padGain = 0, arpGain = 0, bellGain = 0, bassGain = 0;
    int arpStep = 2;   // eighths between arpeggio notes
    int octave = 0;    // shift of the arpeggio in semitones
    double melody = 0; // gain of a slow tune on top
    double cutoff = 5000;
    double wet = 0.3;
    int seed = 1;
    double peak = 0.32;
    bool sparse = false; // overlays: a few high notes only
};

Wave music(const Style& st) {
    Wave w(static_cast<size_t>(LOOP * RATE), 0.f);
    Random rnd(static_cast<uint32_t>(st.seed));
    const double bar = 4 * BEAT, eighth = BEAT / 2;
    for (size_t c = 0; c < GARDEN.size(); ++c) {
        const Chord& ch = GARDEN[c];
        double at = static_cast<double>(c) * 2 * bar;
        if (st.padGain > 0)
            for (int t : ch.tones)
                note(w, PAD, at, 2 * bar - 0.2, t - 12 + (t > 64 ? 0 : 12), st.padGain, true);
        if (st.bassGain > 0)
            for (int b = 0; b < 2; ++b)
                note(w, BASS, at + b * bar, bar * 0.9, ch.root - 12 + 12, st.bassGain, true);
        if (st.arpGain > 0)
            for (int e = 0; e < 16; e += st.arpStep) {
                int idx = (e / st.arpStep) % 4;
                const int pattern[] = {0, 2, 1, 3};
                note(w, PLUCK, at + e * eighth, eighth * st.arpStep, ch.tones[pattern[idx]] + st.octave,
                     st.arpGain * (e % 8 == 0 ? 1.0 : 0.7), true);
            }
        if (st.bellGain > 0 && st.sparse)
            // A scatter of high twinkles, about one a beat, so the overlay never falls silent for long.
            for (int beat = 0; beat < 8; ++beat) {
                if (rnd.next() < 0.2) continue;
                int t = ch.tones[static_cast<size_t>(rnd.range(0, 3.99))];
                note(w, BELL, at + beat * BEAT + rnd.range(0, 0.5) * BEAT, BEAT, t + 12, st.bellGain, true);
            }
        else if (st.bellGain > 0)
            for (int b = 0; b < 2; ++b) {
                int t = ch.tones[static_cast<size_t>(rnd.range(0, 3.99))];
                note(w, BELL, at + b * bar, bar, t + 12, st.bellGain, true);
            }
        if (st.melody > 0) {
            // A slow tune: chord tones on beats one and three, now and then a step between.
            for (int beat = 0; beat < 8; beat += 2) {
                if (rnd.next() < 0.25) continue;
                int t = ch.tones[static_cast<size_t>(rnd.range(0, 3.99))] + 12;
                note(w, PLUCK, at + beat * BEAT, BEAT * 1.8, t, st.melody, true);
            }
        }
    }
    lowPass(w, st.cutoff, true);
    room(w, st.wet, true);
    normalise(w, st.peak);
    return w;
}

Wave droneLayer(int layer) {
    // Pentatonic tones from low to high, each layer a slowly breathing pair of voices.
    const int tones[] = {36, 43, 48, 52, 55, 57, 60, 62, 64, 67, 69};
    Wave w(static_cast<size_t>(LOOP * RATE), 0.f);
    // Every partial, the detuned voice too, completes whole cycles in the loop, so the layer wraps cleanly.
    double hz = wholeCycles(midiHz(tones[layer % 11]));
    double detuned = wholeCycles(hz * 1.003);
    double breathe = 1.0 / LOOP * (1 + layer % 3); // whole cycles per loop, so it wraps cleanly
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // The breath is at its softest on the loop point, where the coder's own error is then smallest.
        double lfo = 0.6 - 0.4 * std::cos(2 * PI * breathe * t);
        double s = std::sin(2 * PI * hz * t) + 0.3 * std::sin(2 * PI * hz * 2 * t) +
                   0.5 * std::sin(2 * PI * detuned * t);
        w[i] = static_cast<float>(s * lfo);
    }
    room(w, 0.4, true);
    normalise(w, 0.12);
    return w;
}

Wave ending() {
    // The garden ending: the progression twice, slowly unfolding, then a last chord that dies away.
    Wave w(static_cast<size_t>((2 * LOOP + 6) * RATE), 0.f);
    const double bar = 4 * BEAT, eighth = BEAT / 2;
    for (int round = 0; round < 2; ++round)
        for (size_t c = 0; c < GARDEN.size(); ++c) {
            const Chord& ch = GARDEN[c];
            double at = round * LOOP + static_cast<double>(c) * 2 * bar;
            for (int t : ch.tones)
                note(w, PAD, at, 2 * bar - 0.2, t, 0.5, false);
            for (int e = 0; e < 16; e += round ? 1 : 2)
                note(w, PLUCK, at + e * eighth, eighth * 2, ch.tones[(e / 2) % 4] + 12, 0.6, false);
        }
    for (int t : {48, 60, 64, 67, 72})
        note(w, BELL, 2 * LOOP, 4, t, 0.7, false);
    room(w, 0.35, false);
    normalise(w, 0.34);
    return w;
}

// ---- Effects -----------------------------------------------------------------------------------

Wave silence(double seconds) {
    return Wave(static_cast<size_t>(seconds * RATE), 0.f);
}

// Crunchy noise: bursts of grains, filtered; brightness sets how icy it sounds.
Wave crunch(double seconds, double brightness, double gain, uint32_t seed) {
    Wave w = silence(seconds);
    Random r(seed);
    double y = 0, grain = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        if (r.next() < 0.004) grain = r.range(0.4, 1.0);
        grain *= 0.996;
        double noise = r.range(-1, 1) * (0.3 + grain);
        y += brightness * (noise - y);
        double env = std::min(1.0, t / 0.008) * std::exp(-t / (seconds * 0.35));
        w[i] = static_cast<float>(y * env * gain);
    }
    return w;
}

// A rolling rumble whose pitch sinks with the size of the ball.
Wave roll(double seconds, double size, double brightness, uint32_t seed) {
    Wave w = crunch(seconds, brightness, 0.7, seed);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        double env = std::sin(PI * std::min(1.0, t / seconds));
        w[i] = static_cast<float>(w[i] * (0.6 + 0.4 * env) + 0.25 * env * std::sin(2 * PI * (90 / size) * t));
    }
    return w;
}

Wave blip(double seconds, double fromHz, double toHz, double gain, double partial2 = 0.2) {
    Wave w = silence(seconds);
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / RATE, k = t / seconds;
        double hz = fromHz * std::pow(toHz / fromHz, k);
        phase += 2 * PI * hz / RATE;
        double env = std::min(1.0, t / 0.004) * std::pow(1 - k, 2);
        w[i] = static_cast<float>((std::sin(phase) + partial2 * std::sin(2 * phase)) * env * gain);
    }
    return w;
}

Wave thump(double seconds, double hz, double gain) {
    Wave w = blip(seconds, hz * 1.6, hz, gain, 0.1);
    Wave c = crunch(seconds * 0.6, 0.2, gain * 0.5, 7);
    for (size_t i = 0; i < c.size(); ++i)
        w[i] += c[i];
    return w;
}

Wave chime(const std::vector<int>& notes, double spacing, double gain, double tail = 1.2) {
    Wave w = silence(spacing * static_cast<double>(notes.size()) + tail);
    for (size_t i = 0; i < notes.size(); ++i)
        note(w, BELL, static_cast<double>(i) * spacing, 0.3, notes[i], gain, false);
    return w;
}

Wave metal(double seconds, double hz, double gain, double wobble) {
    // Two inharmonic partials beating against each other: a small iron gate.
    Wave w = silence(seconds);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        double env = std::min(1.0, t / 0.003) * std::exp(-t / (seconds * 0.3));
        double f = hz * (1 + wobble * std::sin(2 * PI * 7 * t));
        w[i] = static_cast<float>(gain * env *
                                  (std::sin(2 * PI * f * t) + 0.6 * std::sin(2 * PI * f * 2.76 * t) +
                                   0.3 * std::sin(2 * PI * f * 5.4 * t)));
    }
    return w;
}

Wave rustle(double seconds, double gain, uint32_t seed) {
    Wave w = crunch(seconds, 0.35, gain, seed);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        w[i] = static_cast<float>(w[i] * (0.5 + 0.5 * std::sin(2 * PI * 9 * t)));
    }
    return w;
}

Wave dreamy(Wave w) {
    // Dream variants: a shimmer on top and a longer room.
    Wave s = w;
    s.resize(s.size() + RATE / 2, 0.f);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        s[i] += static_cast<float>(0.08 * std::sin(2 * PI * 1568 * t) * std::exp(-t * 3));
    }
    room(s, 0.5, false);
    return s;
}

Wave concat(std::initializer_list<Wave> parts) {
    Wave w;
    for (const auto& p : parts)
        w.insert(w.end(), p.begin(), p.end());
    return w;
}

Wave finish(Wave w, double peak) {
    lowPass(w, 9000);
    normalise(w, peak);
    // Short fades at both ends keep every effect free of clicks.
    size_t fade = std::min<size_t>(w.size() / 4, RATE / 200);
    for (size_t i = 0; i < fade; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(fade);
        w[i] *= k;
        w[w.size() - 1 - i] *= k;
    }
    return w;
}

struct Effect {
    std::string id;
    std::vector<std::function<Wave()>> takes; // one file, or several picked at random
    double volume = 1;
};

std::vector<Effect> effects() {
    auto ball = [](double size, bool snow, uint32_t seed) {
        return [=] { return finish(roll(0.22 + 0.08 * size, size, snow ? 0.5 : 0.15, seed), 0.5); };
    };
    auto stack = [](double hz) { return [=] { return finish(concat({thump(0.25, hz, 0.8)}), 0.55); }; };
    // A ball rolls off the one below it, drops as far as that ball is tall and lands: in snow with a
    // bright crunch that packs down, on grass with a dull thud and a brush of blades.
    auto rollOff = [](double size, double from, bool snow) {
        return [=] {
            auto seed = static_cast<uint32_t>(11 + size * 10 + from * 100);
            Wave landing;
            if (snow) {
                landing = crunch(0.22, 0.65, 1.0, seed);
                Wave soft = thump(0.12, 70 / size, 0.35);
                for (size_t i = 0; i < soft.size(); ++i)
                    landing[i] += soft[i];
            } else {
                landing = thump(0.16, 130 / size, 0.7);
                Wave blades = rustle(0.16, 0.35, seed);
                for (size_t i = 0; i < blades.size(); ++i)
                    landing[i] += blades[i];
            }
            return finish(concat({roll(0.12 + 0.06 * from, size, 0.3, seed), silence(0.04 * from), landing}),
                          0.5);
        };
    };
    std::vector<Effect> e;
    const char* sizes[] = {"small", "medium", "large"};
    for (int s = 0; s < 3; ++s) {
        double size = 1 + s * 0.6;
        e.push_back({std::string("push_") + sizes[s] + "_ball_onto_grass", {ball(size, false, 3 + s)}, 0.8});
        e.push_back({std::string("push_") + sizes[s] + "_ball_onto_snow", {ball(size, true, 5 + s)}, 0.8});
        e.push_back({std::string("push_") + sizes[s] + "_ball_onto_snow_dream",
                     {[=] { return finish(dreamy(roll(0.3, size, 0.5, 9 + s)), 0.5); }},
                     0.8});
        e.push_back(
            {std::string("push_") + sizes[s] + "_ball_and_shrink_dream",
             {[=] {
                 return finish(dreamy(concat({roll(0.2, size, 0.4, 13), blip(0.25, 900, 500, 0.4)})), 0.5);
             }},
             0.8});
    }
    e.push_back({"small_ball_onto_medium_ball", {stack(220)}});
    e.push_back({"small_ball_onto_large_ball", {stack(200)}});
    e.push_back({"small_ball_onto_medium_ball_on_large_ball", {stack(240)}});
    e.push_back({"medium_ball_onto_large_ball", {stack(150)}});
    for (const char* top :
         {"small_ball_on_medium_ball", "small_ball_on_large_ball", "medium_ball_on_large_ball"}) {
        std::string name = top;
        double size = name.rfind("medium", 0) == 0 ? 1.6 : 1.0;
        double from = name.find("on_large") != std::string::npos ? 2.2 : 1.6;
        e.push_back({name + "_to_grass", {rollOff(size, from, false)}});
        e.push_back({name + "_to_snow", {rollOff(size, from, true)}});
        e.push_back(
            {name + "_to_floor_dream", {[=] { return finish(dreamy(rollOff(size, from, true)()), 0.5); }}});
    }
    // In the dream each stacking keeps its own pitch, with a glassy ring above it.
    const std::pair<const char*, double> dreamStacks[] = {{"small_ball_onto_medium_ball", 220},
                                                          {"small_ball_onto_large_ball", 200},
                                                          {"small_ball_onto_medium_ball_on_large_ball", 240},
                                                          {"medium_ball_onto_large_ball", 150}};
    for (const auto& [name, hz] : dreamStacks)
        e.push_back(
            {std::string(name) + "_dream", {[hz = hz] {
                 return finish(dreamy(concat({thump(0.2, hz, 0.8), blip(0.2, hz * 4, hz * 3, 0.3)})), 0.55);
             }}});
    auto steps = [](double bright, double gain, uint32_t seed) {
        std::vector<std::function<Wave()>> takes;
        for (uint32_t k = 0; k < 3; ++k)
            takes.push_back([=] { return finish(crunch(0.12 + 0.02 * k, bright, gain, seed + k), 0.35); });
        return takes;
    };
    e.push_back({"walk_onto_snow", steps(0.55, 1, 21), 0.6});
    e.push_back({"walk_onto_grass", steps(0.12, 1, 31), 0.5});
    e.push_back({"walk_onto_snow_dream", steps(0.45, 1, 41), 0.5});
    e.push_back({"walk_onto_blobs_dream", {[] { return finish(blip(0.14, 300, 180, 0.6, 0.5), 0.3); }}, 0.5});
    e.push_back({"walk_onto_sludge_dream", {[] { return finish(crunch(0.16, 0.06, 1, 51), 0.3); }}, 0.5});
    e.push_back({"walk_normal_dream", steps(0.2, 1, 61), 0.4});
    e.push_back({"shrug", {[] { return finish(rustle(0.3, 1, 71), 0.3); }}});
    e.push_back({"scratch", {[] { return finish(rustle(0.4, 1, 72), 0.25); }}});
    e.push_back({"wave", {[] { return finish(rustle(0.35, 1, 73), 0.25); }}});
    e.push_back({"reset", {[] {
                     return finish(concat({blip(0.12, 700, 350, 0.6), blip(0.2, 500, 250, 0.6)}), 0.45);
                 }}});
    e.push_back({"undo", {[] { return finish(blip(0.16, 500, 800, 0.6), 0.4); }}});
    e.push_back({"dizedur_complete", {[] { return finish(chime({72, 76, 79, 84}, 0.11, 0.7), 0.45); }}});
    e.push_back({"dizedur_complete_dream", {[] {
                     return finish(dreamy(chime({74, 79, 83, 86}, 0.13, 0.7)), 0.45);
                 }}});
    e.push_back({"thought_bubble_open", {[] { return finish(blip(0.18, 420, 900, 0.7, 0.1), 0.35); }}});
    e.push_back({"thought_bubble_close", {[] { return finish(blip(0.16, 800, 380, 0.7, 0.1), 0.3); }}});
    e.push_back({"ui_up", {[] { return finish(blip(0.06, 1100, 1300, 0.6), 0.3); }}});
    e.push_back({"ui_down", {[] { return finish(blip(0.06, 1000, 850, 0.6), 0.3); }}});
    e.push_back({"ui_select", {[] { return finish(chime({79, 84}, 0.06, 0.7, 0.3), 0.35); }}});
    e.push_back({"ui_back", {[] { return finish(chime({79, 74}, 0.06, 0.7, 0.3), 0.35); }}});
    e.push_back({"volume_test", {[] { return finish(chime({76}, 0.1, 0.8, 0.5), 0.4); }}});
    e.push_back({"sit_down", {[] { return finish(thump(0.2, 110, 0.8), 0.4); }}});
    e.push_back({"stand_up", {[] { return finish(rustle(0.25, 1, 81), 0.3); }}});
    e.push_back({"wake_up", {[] { return finish(blip(0.4, 300, 600, 0.6, 0.3), 0.35); }}});
    e.push_back({"wake_up_in_dream", {[] { return finish(dreamy(blip(0.5, 300, 700, 0.6, 0.3)), 0.35); }}});
    e.push_back({"hug", {[] { return finish(chime({60, 64, 67}, 0.05, 0.6, 1.0), 0.35); }}});
    e.push_back({"unhug", {[] { return finish(chime({67, 64}, 0.08, 0.5, 0.6), 0.3); }}});
    e.push_back({"push_fir", {[] { return finish(rustle(0.5, 1, 91), 0.4); }}});
    e.push_back({"push_plant", {[] {
                     return finish(concat({rustle(0.25, 1, 92), thump(0.12, 260, 0.4)}), 0.35);
                 }}});
    e.push_back({"push_bird_bath", {[] {
                     return finish(concat({thump(0.1, 300, 0.5), blip(0.3, 700, 600, 0.3, 0.6)}), 0.35);
                 }}});
    e.push_back({"rattle_gate", {[] {
                     return finish(concat({metal(0.12, 420, 0.7, 0.02), metal(0.12, 440, 0.7, 0.02),
                                           metal(0.25, 410, 0.7, 0.02)}),
                                   0.4);
                 }}});
    e.push_back({"kick_bird_table", {[] { return finish(thump(0.16, 200, 0.8), 0.4); }}});
    e.push_back({"kick_garden_table", {[] { return finish(thump(0.2, 160, 0.8), 0.4); }}});
    e.push_back({"kick_bench", {[] { return finish(thump(0.2, 140, 0.8), 0.4); }}});
    e.push_back({"kick_watering_can", {[] { return finish(concat({metal(0.3, 600, 0.6, 0.0)}), 0.35); }}});
    e.push_back({"prise_hedge_gap", {[] { return finish(rustle(0.6, 1, 93), 0.4); }}});
    e.push_back({"gate_open", {[] { return finish(metal(1.0, 300, 0.6, 0.08), 0.35); }}});
    e.push_back({"gate_close", {[] {
                     return finish(concat({metal(0.5, 320, 0.6, 0.05), thump(0.2, 140, 0.7)}), 0.4);
                 }}});
    e.push_back({"butterfly_land_on_player", {[] { return finish(chime({88, 91}, 0.05, 0.5, 0.4), 0.25); }}});
    e.push_back({"enter_dreamworld", {[] {
                     return finish(dreamy(chime({60, 67, 72, 76, 79}, 0.18, 0.6, 1.5)), 0.4);
                 }}});
    e.push_back({"leave_dreamworld", {[] {
                     return finish(dreamy(chime({79, 76, 72, 67, 60}, 0.18, 0.6, 1.5)), 0.4);
                 }}});
    return e;
}

} // namespace

void writeSounds(const std::string& outDir, std::map<std::string, std::string>& manifest) {
    struct Job {
        std::string path, id;
        std::function<Wave()> make;
        double quality;
    };
    std::vector<Job> jobs;
    auto musicJob = [&](const std::string& file, std::function<Wave()> make, double quality = 0.1) {
        jobs.push_back(
            {outDir + "/music/" + file + ".ogg", "music/" + file + ".ogg", std::move(make), quality});
    };
    auto soundJob = [&](const std::string& file, std::function<Wave()> make) {
        jobs.push_back(
            {outDir + "/sounds/" + file + ".ogg", "sounds/" + file + ".ogg", std::move(make), 0.2});
    };

    nlohmann::ordered_json def;
    def["version"] = 2;
    def["config"] = {{"alwaysPlayingDreamworldLayers", 0},
                     {"dreamworldDroneLayerFadeLength", 2},
                     {"dreamworldDroneWakingVolume", 0.5}};
    def["music"] = nlohmann::ordered_json::array();
    def["sounds"] = nlohmann::ordered_json::array();

    std::map<std::string, Style> styles;
    styles["background_in_level"] = {0.25, 0.6, 0, 0.5, 2, 0, 0, 3500, 0.3, 1};
    styles["background_out_of_level"] = {0.35, 0.45, 0.2, 0.4, 4, -12, 0, 3000, 0.35, 2};
    styles["background_statue"] = {0.6, 0, 0.35, 0.3, 2, 0, 0, 2500, 0.45, 3};
    styles["background_completed_level"] = {0.25, 0.55, 0.35, 0.5, 1, 12, 0, 4500, 0.3, 4};
    styles["background_hugging"] = {0.5, 0.3, 0, 0.4, 4, 0, 0.5, 3000, 0.4, 5};
    styles["background_leaning"] = {0.3, 0.4, 0, 0.3, 4, 0, 0, 2600, 0.35, 6};
    styles["background_sitting"] = {0.45, 0.25, 0.2, 0.3, 4, -12, 0, 2400, 0.4, 7};
    styles["background_snoozing"] = {0.5, 0, 0, 0.25, 2, 0, 0, 1400, 0.5, 8, 0.26};
    styles["background_title"] = {0.3, 0.5, 0.3, 0.3, 2, 12, 0.3, 4000, 0.35, 9};
    styles["background_viewing_telescope"] = {0.35, 0, 0.5, 0.3, 2, 0, 0, 4500, 0.45, 10};
    styles["overlay_butterfly"] = {0, 0, 0.6, 0, 2, 12, 0, 6000, 0.4, 11, 0.22, true};
    styles["overlay_stacked"] = {0, 0.5, 0, 0, 1, 12, 0, 5000, 0.35, 12, 0.22};
    styles["background_dreamworld"] = {0.55, 0.25, 0.3, 0.2, 4, 12, 0, 2800, 0.6, 13};
    styles["background_hugging_dreamworld"] = {0.6, 0.2, 0.2, 0.2, 4, 0, 0.5, 2600, 0.6, 14};
    styles["background_ending_dreamworld"] = {0.5, 0.4, 0.4, 0.3, 2, 12, 0.4, 3500, 0.6, 15};
    styles["background_in_level_night"] = {0.35, 0.45, 0, 0.3, 2, -12, 0, 1800, 0.4, 16, 0.28};
    styles["background_out_of_level_night"] = {0.45, 0.3, 0, 0.3, 4, -12, 0, 1600, 0.45, 17, 0.28};
    styles["background_completed_level_night"] = {0.35, 0.45, 0.25, 0.3, 2, 0, 0, 2400, 0.45, 18, 0.28};
    styles["overlay_stacked_dreamworld"] = {0, 0.4, 0.3, 0, 2, 12, 0, 4000, 0.6, 19, 0.2};

    for (const auto& id : AssetNames::musicCachedNow()) {
        if (id == "drone_dreamworld") {
            nlohmann::ordered_json layers = nlohmann::ordered_json::array();
            for (int i = 0; i < AssetNames::DREAM_DRONE_LAYERS; ++i) {
                std::string file = "drone_dreamworld_" + std::to_string(i + 1);
                layers.push_back(file);
                // The drones are pure and slow: at the lowest quality the coder's own noise would be the
                // largest step in the file, and it lands on the loop point.
                musicJob(
                    file, [i] { return droneLayer(i); }, 0.5);
            }
            def["music"].push_back({{"id", id}, {"all", layers}});
            continue;
        }
        Style st = styles.at(id);
        musicJob(id, [st] { return music(st); });
        def["music"].push_back({{"id", id}, {"file", id}});
    }
    musicJob("background_ending", [] { return ending(); });
    def["music"].push_back({{"id", "background_ending"}, {"file", "background_ending"}});

    for (const auto& fx : effects()) {
        nlohmann::ordered_json rec = {{"id", fx.id}};
        if (fx.takes.size() == 1) {
            rec["file"] = fx.id;
            rec["reset"] = true;
            soundJob(fx.id, fx.takes[0]);
        } else {
            nlohmann::ordered_json files = nlohmann::ordered_json::array();
            for (size_t k = 0; k < fx.takes.size(); ++k) {
                std::string file = fx.id + "_" + std::to_string(k + 1);
                files.push_back(file);
                soundJob(file, fx.takes[k]);
            }
            rec["random"] = files;
            rec["reset"] = std::vector<bool>(fx.takes.size(), true); // one flag per file
        }
        if (fx.volume != 1) rec["volume"] = fx.volume;
        def["sounds"].push_back(rec);
    }

    parallelFor(jobs.size(), [&](size_t i) { writeOgg(jobs[i].path, jobs[i].make(), jobs[i].quality); });
    for (const auto& j : jobs)
        manifest[j.id] = j.id;

    std::ofstream(outDir + "/data/audio.json") << def.dump(1, '\t') << "\n";
    manifest["audio"] = "data/audio.json";
}

} // namespace packgen
