/*
 * Turns a recipe of layered sounds into one mono buffer of floats. render_sample reseeds the
 * shared random state, calls render_layer for each layer and adds the result into the mix at the
 * layer's start time; room, DC blocker, peak scaling and fades then act on the sum, in that order.
 * Within a layer, each sample passes from a source through an optional filter to a loudness
 * envelope, and the finished layer is normalised, saturated and scaled. Random draws follow one
 * sequence per layer, so adding, removing or reordering a draw changes the rest of that layer's
 * sound.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/random.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr int32_t FORMANT_COUNT = 5;

// Frequencies and bandwidths are in Hz; amplitudes are in dB relative to the first formant, which
// is why each list starts at 0.
struct VowelShape {
    double frequency[FORMANT_COUNT];
    double amplitude_db[FORMANT_COUNT];
    double bandwidth[FORMANT_COUNT];
};

// Formants of a grown man's voice; `size` scales them for other throats.
constexpr VowelShape VOWEL_SHAPES[VOWEL_COUNT] = {
    {{650, 1080, 2650, 2900, 3250}, {0, -6, -7, -8, -22}, {80, 90, 120, 130, 140}},     // a
    {{400, 1700, 2600, 3200, 3580}, {0, -14, -12, -14, -20}, {70, 80, 100, 120, 120}},  // e
    {{290, 1870, 2800, 3250, 3540}, {0, -15, -18, -20, -30}, {40, 90, 100, 120, 120}},  // i
    {{400, 800, 2600, 2800, 3000}, {0, -10, -12, -12, -26}, {40, 80, 100, 120, 120}},   // o
    {{350, 600, 2700, 2900, 3300}, {0, -20, -17, -14, -26}, {40, 60, 100, 120, 120}},   // u
    {{500, 1400, 2500, 3200, 3500}, {0, -8, -14, -16, -24}, {70, 90, 110, 130, 140}},   // uh
    {{700, 1650, 2550, 3200, 3500}, {0, -7, -12, -16, -24}, {80, 90, 120, 130, 140}},   // ae
    {{600, 900, 2600, 2900, 3250}, {0, -5, -14, -14, -24}, {80, 90, 120, 130, 140}},    // aw
};

// Uniform in [0, 1) from the game's generator; its high bits are the good ones.
double random_unit() { return double(step_random()) / 2147483648.0; }
double random_signed() { return random_unit() * 2.0 - 1.0; }

// Topology-preserving state-variable filter: stays stable while its cutoff moves every sample.
struct StateVariableFilter {
    // Integrator memory carried from one sample to the next, so each signal needs its own filter
    // instance; sharing one would mix their histories.
    double ic1 = 0, ic2 = 0;

    // Returns lowpass, bandpass (unit gain at the centre) or highpass of x.
    double run(double x, double cutoff, double q, double rate, FILTER_KIND kind) {
        // tan() grows without bound as the cutoff nears half the sample rate, so it stops at 0.45
        // of it: 19845 Hz at a rate of 44100.
        double fc = std::clamp(cutoff, 10.0, rate * 0.45);
        double g = std::tan(PI * fc / rate);
        // k is the damping, the inverse of q; the floor on q avoids division by zero and caps k at
        // 20.
        double k = 1.0 / std::max(q, 0.05);
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (kind) {
            case FILTER_LOWPASS: return v2;
            case FILTER_HIGHPASS: return x - k * v1 - v2;
            // v1 alone peaks at a gain of q, so multiplying by k = 1/q brings the centre back to
            // 1.
            case FILTER_BANDPASS: return k * v1;
            case FILTER_NONE: break;
        }
        return x;
    }
};

// Softens the corner of a jump at each wrap so a sawtooth does not alias into hiss.
double poly_blep(double t, double dt) {
    // t is the phase in [0, 1) and dt its step per sample. The correction runs from 0 to 1 in the
    // last step before the wrap and from -1 to 0 in the first step after it, so the corrected saw
    // passes through 0 in mid-jump. dt must stay below 0.5 or the two windows would overlap.
    if (t < dt) {
        double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double band_limited_saw(double phase, double dt) { return 2.0 * phase - 1.0 - poly_blep(phase, dt); }

double band_limited_square(double phase, double dt) {
    // Subtracting a saw half a cycle away cancels the slopes and leaves steps: phase 0.25 gives
    // 0.5 * (-0.5 - 0.5) = -0.5, and phase 0.75 gives 0.5.
    double shifted = phase + 0.5 - std::floor(phase + 0.5);
    return 0.5 * (band_limited_saw(phase, dt) - band_limited_saw(shifted, dt));
}

// Random values reached in straight lines, one new target every 1/rate seconds.
struct SmoothRandom {
    // Starting at position 1.0 makes the first call draw a target at once, so the output glides
    // away from 0.
    double from = 0, to = 0, position = 1.0;
    bool signed_values = false;

    double next(double rate, double sample_rate) {
        position += rate / sample_rate;
        // A loop rather than a single test, because a rate above sample_rate passes several
        // targets in one step.
        while (position >= 1.0) {
            position -= 1.0;
            from = to;
            to = signed_values ? random_signed() : random_unit();
        }
        return from + (to - from) * position;
    }
};

// Rattling pulses whose spacing and strength change from one to the next, as in a growl.
struct Growl {
    double phase = 0, stretch = 1.0, strength = 1.0;

    double next(double rate, double depth, double sample_rate) {
        phase += rate * stretch / sample_rate;
        if (phase >= 1.0) {
            // The new spacing and strength are picked at the wrap, where the pulse is near zero,
            // so the change of strength makes no audible step.
            phase -= std::floor(phase);
            stretch = 0.7 + 0.6 * random_unit();
            strength = 0.6 + 0.4 * random_unit();
        }
        double pulse = 0.5 - 0.5 * std::cos(2.0 * PI * phase);
        // Depth 0 gives a constant 1; depth 1 swings between 0 and 1.6 * strength. Squaring
        // narrows the pulse, which leaves longer gaps between the rattles.
        return (1.0 - depth) + depth * strength * pulse * pulse * 1.6;
    }
};

void interpolate_vowel(const Layer& layer, double t, double freq[], double amp[], double width[]) {
    const auto& v = layer.vowels;
    size_t i = 0;
    while (i + 1 < v.size() && v[i + 1].first <= t) ++i;
    const VowelShape& a = VOWEL_SHAPES[v[i].second];
    // Past the last entry both shapes are the same, so the final vowel is held.
    const VowelShape& b = VOWEL_SHAPES[i + 1 < v.size() ? v[i + 1].second : v[i].second];
    double mix = 0;
    if (i + 1 < v.size() && t > v[i].first) mix = (t - v[i].first) / (v[i + 1].first - v[i].first);
    mix = std::clamp(mix, 0.0, 1.0);
    for (int32_t k = 0; k < FORMANT_COUNT; ++k) {
        freq[k] = (a.frequency[k] + (b.frequency[k] - a.frequency[k]) * mix) * layer.size;
        // Amplitudes are blended as linear gains, not in dB; -6 dB becomes about 0.5.
        double da = std::pow(10.0, a.amplitude_db[k] / 20.0), db = std::pow(10.0, b.amplitude_db[k] / 20.0);
        amp[k] = da + (db - da) * mix;
        // Width scales along with frequency, so the ratio used as q does not depend on size.
        width[k] = (a.bandwidth[k] + (b.bandwidth[k] - a.bandwidth[k]) * mix) * layer.size;
    }
}

// Age is in seconds and phase in cycles; pitch stays the starting frequency, and the rise is
// worked out from age.
struct LiveBubble {
    double age = 0, pitch = 0, phase = 0, loudness = 0;
};

std::vector<double> render_layer(const Layer& layer, double rate) {
    // A negative length counts as zero; the result is then empty and the loops below do nothing.
    const size_t count = static_cast<size_t>(std::max(0.0, layer.length) * rate);
    std::vector<double> out(count, 0.0);
    StateVariableFilter filter;
    StateVariableFilter formants[FORMANT_COUNT];
    SmoothRandom jitter{0, 0, 1.0, true};
    SmoothRandom wobble;
    Growl growl;
    std::vector<double> partial_phase;
    // Random starting phases keep the partials from all peaking together at the first sample.
    for (size_t k = 0; k < layer.partials.size(); ++k) partial_phase.push_back(random_unit());
    std::vector<LiveBubble> bubbles;
    double phase = random_unit();
    double brown = 0;

    for (size_t n = 0; n < count; ++n) {
        const double t = double(n) / rate;
        double pitch = curve_value(layer.pitch, t);
        if (layer.vibrato_depth > 0) pitch *= 1.0 + layer.vibrato_depth * std::sin(2.0 * PI * layer.vibrato_rate * t);
        if (layer.jitter > 0) pitch *= 1.0 + layer.jitter * jitter.next(14.0, rate);
        // Keeps dt at or below 0.45, as poly_blep requires. A pitch curve without points yields 0
        // and so runs at 1 Hz.
        pitch = std::clamp(pitch, 1.0, rate * 0.45);
        const double dt = pitch / rate;
        double x = 0;

        switch (layer.kind) {
            case LAYER_VOICE: {
                double source = band_limited_saw(phase, dt);
                if (layer.breath > 0) source = source * (1.0 - layer.breath) + random_signed() * layer.breath * 1.5;
                double freq[FORMANT_COUNT], amp[FORMANT_COUNT], width[FORMANT_COUNT];
                interpolate_vowel(layer, t, freq, amp, width);
                // The five resonators work in parallel on the same source, each with its own
                // state. A 650 Hz formant 80 Hz wide gets a q of about 8.1.
                for (int32_t k = 0; k < FORMANT_COUNT; ++k)
                    x += amp[k] * formants[k].run(source, freq[k], freq[k] / width[k], rate, FILTER_BANDPASS);
                break;
            }
            case LAYER_TONE:
                switch (layer.wave) {
                    case WAVE_TRIANGLE: x = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
                    case WAVE_SAW: x = band_limited_saw(phase, dt); break;
                    case WAVE_SQUARE: x = band_limited_square(phase, dt); break;
                    default: x = std::sin(2.0 * PI * phase); break;
                }
                break;
            case LAYER_NOISE:
                if (layer.wave == WAVE_BROWN) {
                    // A leaky running sum of noise: the 0.995 factor keeps the value within 20 of
                    // zero instead of letting it drift away.
                    brown = brown * 0.995 + random_signed() * 0.1;
                    x = brown;
                } else {
                    x = random_signed();
                }
                break;
            case LAYER_PARTIALS:
                for (size_t k = 0; k < layer.partials.size(); ++k) {
                    const Partial& p = layer.partials[k];
                    double f = pitch * p.ratio;
                    // A partial too close to half the sample rate is left out, since it would
                    // alias; its phase waits until the pitch brings it back down.
                    if (f >= rate * 0.45) continue;
                    partial_phase[k] += f / rate;
                    partial_phase[k] -= std::floor(partial_phase[k]);
                    x += p.amplitude * std::exp(-t / std::max(p.decay, 1e-4)) * std::sin(2.0 * PI * partial_phase[k]);
                }
                break;
            case LAYER_BUBBLES: {
                const Bubbles& b = layer.bubbles;
                // Chance per sample: 20 bubbles a second at a rate of 44100 is about 0.00045. The
                // draw comes before the limit of 64 is tested, so it is used up even when the list
                // is full.
                if (random_unit() < b.rate / rate && bubbles.size() < 64) {
                    // Spreads pitches evenly by ratio, not by Hz: between 400 and 1600, a draw of
                    // 0.5 gives 800. Both limits must be above zero.
                    double f = b.low * std::pow(b.high / b.low, random_unit());
                    bubbles.push_back({0, f, 0, 0.4 + 0.6 * random_unit()});
                }
                for (LiveBubble& bubble : bubbles) {
                    // The pitch moves in a straight line towards pitch * rise at the end of life;
                    // with a rise of 1.5, 400 Hz heads for 600.
                    double f = bubble.pitch * (1.0 + (b.rise - 1.0) * bubble.age / b.life);
                    bubble.phase += f / rate;
                    double attack = std::min(1.0, bubble.age / 0.002);
                    // The envelope has dropped to exp(-3), about 5 %, when the bubble is removed,
                    // so its end is hardly heard.
                    x += bubble.loudness * attack * std::exp(-3.0 * bubble.age / b.life) * std::sin(2.0 * PI * bubble.phase);
                    bubble.age += 1.0 / rate;
                }
                std::erase_if(bubbles, [&](const LiveBubble& bubble) { return bubble.age >= b.life; });
                break;
            }
        }
        // Pitch is summed into phase rather than multiplied by time, so a gliding pitch causes no
        // jumps in the waveform.
        phase += dt;
        phase -= std::floor(phase);

        if (layer.filter != FILTER_NONE) x = filter.run(x, curve_value(layer.cutoff, t), layer.q, rate, layer.filter);
        double loudness = curve_value(layer.level, t);
        if (layer.decay > 0) loudness *= std::exp(-t / layer.decay);
        if (layer.growl_depth > 0) loudness *= growl.next(layer.growl_rate, layer.growl_depth, rate);
        // The wobble is in [0, 1), so it can only lower the level: a depth of 0.5 moves between
        // full and half loudness.
        if (layer.wobble_depth > 0) loudness *= 1.0 - layer.wobble_depth * wobble.next(layer.wobble_rate, rate);
        x *= loudness;
        out[n] = x;
    }

    // A layer that still rings when its length runs out would end in a click; so would one whose
    // oscillator starts away from zero. Half a millisecond in keeps the attack sharp.
    const size_t edge_in = std::min(count / 4, static_cast<size_t>(0.0005 * rate));
    // The limit of a quarter of the layer on each edge keeps the two ramps from overlapping in
    // very short layers.
    const size_t edge_out = std::min(count / 4, static_cast<size_t>(0.01 * rate));
    for (size_t n = 0; n < edge_in; ++n) out[n] *= double(n) / double(edge_in);
    for (size_t n = 0; n < edge_out; ++n) out[count - 1 - n] *= 0.5 - 0.5 * std::cos(PI * double(n) / double(edge_out));

    double peak = 0;
    for (double v : out) peak = std::max(peak, std::fabs(v));
    // Saturation acts on the normalised layer so that `drive` means the same for every source.
    for (double& v : out) {
        // A silent layer has a peak of 0 and skips the division.
        if (peak > 0) v /= peak;
        // Dividing by tanh(drive) keeps a peak of 1 at 1 while quieter parts rise: with a drive of
        // 3, 0.5 becomes about 0.91. Gain comes last, so it alone sets the layer's peak.
        if (layer.drive > 0) v = std::tanh(v * layer.drive) / std::tanh(layer.drive);
        v *= layer.gain;
    }
    return out;
}

// A small room: four damped combs in parallel, then two all-passes.
void add_room(std::vector<double>& mix, double size, double wet_share, double rate) {
    static constexpr double COMB_MS[4] = {29.7, 37.1, 41.1, 43.7};
    static constexpr double ALLPASS_MS[2] = {5.0, 1.7};
    const double scale = 0.5 + size;
    // Must stay below 1 for the echoes to die away; a size of 1 gives 0.9.
    const double feedback = 0.6 + 0.3 * size;
    std::vector<double> wet(mix.size(), 0.0);
    for (double ms : COMB_MS) {
        // The extra sample keeps the line from being empty, which the modulo below relies on.
        std::vector<double> line(static_cast<size_t>(ms * scale * rate / 1000.0) + 1, 0.0);
        size_t at = 0;
        double damped = 0;
        for (size_t n = 0; n < mix.size(); ++n) {
            double delayed = line[at];
            // Smoothing inside the loop takes more treble off with each pass, so the tail grows
            // duller as it fades.
            damped = delayed * 0.7 + damped * 0.3;
            line[at] = mix[n] + damped * feedback;
            wet[n] += delayed * 0.25;
            at = (at + 1) % line.size();
        }
    }
    for (double ms : ALLPASS_MS) {
        std::vector<double> line(static_cast<size_t>(ms * rate / 1000.0) + 1, 0.0);
        size_t at = 0;
        // Works in place, so the second all-pass takes the first one's output; they smear the
        // echoes in time without changing the balance of frequencies.
        for (double& v : wet) {
            double delayed = line[at];
            double input = v + delayed * 0.5;
            line[at] = input;
            v = delayed - input * 0.5;
            at = (at + 1) % line.size();
        }
    }
    // The dry part drops by only half the wet share: a share of 0.4 mixes 0.8 dry with 0.4 wet.
    // The tail ends with the buffer, so its length depends on room_tail.
    for (size_t n = 0; n < mix.size(); ++n) mix[n] = mix[n] * (1.0 - 0.5 * wet_share) + wet[n] * wet_share;
}

}  // namespace

// Points must be in ascending time order. Values hold flat before the first and after the last
// point, and a curve without points reads as 0.
double curve_value(const Curve& curve, double t) {
    const auto& p = curve.points;
    if (p.empty()) return 0.0;
    if (t <= p.front().first) return p.front().second;
    if (t >= p.back().first) return p.back().second;
    // The early returns leave t strictly between the first and last times, so point i + 1 exists.
    // Where two points share a time, the later one wins, which makes a sudden step.
    size_t i = 0;
    while (i + 1 < p.size() && p[i + 1].first <= t) ++i;
    double span = p[i + 1].first - p[i].first;
    double mix = span > 0 ? (t - p[i].first) / span : 1.0;
    // Equal ratios in equal times, natural for pitch: halfway from 200 to 800 is 400, not 500. A
    // zero or negative end has no usable ratio and falls back to a straight line.
    if (curve.geometric && p[i].second > 0 && p[i + 1].second > 0)
        return p[i].second * std::pow(p[i + 1].second / p[i].second, mix);
    return p[i].second + (p[i + 1].second - p[i].second) * mix;
}

double recipe_seconds(const SampleRecipe& recipe) {
    double end = 0;
    // Layers may overlap, so the latest end counts, not the sum of the lengths.
    for (const Layer& layer : recipe.layers) end = std::max(end, layer.start + layer.length);
    return end + recipe.room_tail;
}

std::vector<float> render_sample(const SampleRecipe& recipe) {
    const double rate = recipe.rate;
    std::vector<double> mix(static_cast<size_t>(recipe_seconds(recipe) * rate), 0.0);
    for (size_t k = 0; k < recipe.layers.size(); ++k) {
        // Each layer draws from its own seed, so changing one layer leaves the others as they were.
        random_state = recipe.seed * 1009 + static_cast<int32_t>(k) * 7919;
        const Layer& layer = recipe.layers[k];
        std::vector<double> part = render_layer(layer, rate);
        size_t offset = static_cast<size_t>(layer.start * rate);
        // Layers add up where they overlap; the bound on mix.size() guards against rounding in the
        // separately computed lengths.
        for (size_t n = 0; n < part.size() && offset + n < mix.size(); ++n) mix[offset + n] += part[n];
    }
    if (recipe.room_mix > 0) add_room(mix, recipe.room_size, recipe.room_mix, rate);

    // A DC blocker, so the faded ends meet silence rather than an offset.
    double previous_in = 0, previous_out = 0;
    for (double& v : mix) {
        // A constant input decays by 0.995 per sample, to under 1 % after 1000 samples, while fast
        // changes pass almost untouched.
        double out = v - previous_in + 0.995 * previous_out;
        previous_in = v;
        previous_out = out;
        v = out;
    }

    // Measured only now because the layer sum, the room and the DC blocker all change the level.
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    std::vector<float> out(mix.size());
    const size_t fade_in = static_cast<size_t>(recipe.fade_in * rate);
    const size_t fade_out = static_cast<size_t>(recipe.fade_out * rate);
    for (size_t n = 0; n < mix.size(); ++n) {
        double v = peak > 0 ? mix[n] / peak * recipe.peak : 0.0;
        // Raised-cosine fades reach exactly zero at the first and the last sample.
        if (n < fade_in) v *= 0.5 - 0.5 * std::cos(PI * double(n) / double(fade_in));
        size_t from_end = mix.size() - 1 - n;
        // If the two fades are long enough to overlap, their gains multiply.
        if (from_end < fade_out) v *= 0.5 - 0.5 * std::cos(PI * double(from_end) / double(fade_out));
        out[n] = static_cast<float>(v);
    }
    return out;
}
