// samplegen: synthesises the game's sound samples from data/sound/samples.txt into WAV files
// (16-bit mono PCM), one per sample the game loads.
//
//   samplegen <samples.txt> <out folder> [--info]
//
// --info prints each sample's length, peak and loudness.
//
// The recipe file
// ---------------
// One setting a line: a keyword, then its values. '#' at the start of a word begins a comment.
// Indenting is only for the reader.
//
//   sample <name>        starts the recipe of <name>.wav; every name the game loads must have
//                        exactly one recipe, and there may be no others
//   rate 44100           samples per second, 22050 or 44100
//   seed 7               start of the random draws (noise, jitter, bubbles) of this sample
//   peak 0.8             the finished sample is scaled so its largest value is this share of
//                        full scale (below 1)
//   fade 0.003 0.04      raised-cosine fade in and fade out, in seconds
//   room 0.4 0.2 0.3     a small room: size 0-1, wet share 0-1, and seconds of tail added
//
//   layer <kind>         starts a sound layer of the sample; the layers are mixed. Kinds:
//                          voice     a throat: sawtooth pulses (and breath) through formants
//                          tone      one oscillator (wave sine, triangle, saw or square)
//                          noise     noise (wave white or brown)
//                          partials  sines at ratios of the pitch, each decaying on its own
//                          bubbles   short rising chirps at random moments, as wet things make
//   start 0.1  length 0.5          seconds from the sample's start; how long the layer lasts
//   gain 0.6             the layer's peak in the mix (every layer is first scaled to peak 1)
//   pitch 0:220 0.3:180  Hz at times in seconds from the layer's start, by equal ratios between
//                        points; one plain number is a constant
//   level 0:0 0.02:1 0.5:0
//                        loudness 0-1 at times, in straight lines between points
//   decay 0.1            a further fall of loudness to 1/e in this many seconds
//   filter lowpass|highpass|bandpass, cutoff <curve in Hz>, q <resonance, 0.707 is flat>
//   vowel 0:a 0.5:o      voice only: the vowel at times, blended between points
//                        (a e i o u uh ae aw)
//   size 0.8             voice only: formant scale; below 1 a bigger throat, above 1 a smaller
//   breath 0.3           voice only: share of noise in the throat's source
//   jitter 0.02          random wandering of the pitch, as a share of it
//   vibrato 5.5 0.02     rate in Hz, depth as a share of the pitch
//   growl 35 0.6         rattling pulses of loudness: rate in Hz, depth 0-1
//   wobble 12 0.5        smooth random changes of loudness: rate in Hz, depth 0-1
//   drive 2              soft saturation; larger is rougher
//   partial 2.76 0.5 0.2 partials only: ratio to the pitch, amplitude, decay seconds (repeatable)
//   bubbles 40 250 700 0.03 2
//                        bubbles only: per second, lowest and highest starting Hz, life in
//                        seconds, pitch rise over the life
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/game_files.h"
#include "platform/sound.h"
#include "synth.h"

namespace {

struct NamedValue {
    const char* name;
    int32_t value;
};

constexpr NamedValue LAYER_KIND_NAMES[] = {
    {"voice", LAYER_VOICE}, {"tone", LAYER_TONE}, {"noise", LAYER_NOISE}, {"partials", LAYER_PARTIALS},
    {"bubbles", LAYER_BUBBLES},
};
constexpr NamedValue WAVE_NAMES[] = {
    {"sine", WAVE_SINE}, {"triangle", WAVE_TRIANGLE}, {"saw", WAVE_SAW}, {"square", WAVE_SQUARE},
    {"white", WAVE_WHITE}, {"brown", WAVE_BROWN},
};
constexpr NamedValue FILTER_NAMES[] = {
    {"none", FILTER_NONE}, {"lowpass", FILTER_LOWPASS}, {"highpass", FILTER_HIGHPASS}, {"bandpass", FILTER_BANDPASS},
};
constexpr NamedValue VOWEL_NAMES[] = {
    {"a", VOWEL_A}, {"e", VOWEL_E}, {"i", VOWEL_I}, {"o", VOWEL_O}, {"u", VOWEL_U},
    {"uh", VOWEL_UH}, {"ae", VOWEL_AE}, {"aw", VOWEL_AW},
};

template <size_t N>
bool find_named(const NamedValue (&table)[N], const std::string& name, int32_t& out) {
    for (const NamedValue& entry : table) {
        if (name == entry.name) {
            out = entry.value;
            return true;
        }
    }
    return false;
}

struct Parser {
    std::string path;
    int32_t line = 0;
    std::string error;

    bool fail(const std::string& message) {
        if (error.empty()) error = path + ":" + std::to_string(line) + ": " + message;
        return false;
    }
};

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::string current;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!current.empty()) words.push_back(current);
            current.clear();
        } else if (c == '#' && current.empty()) {
            break;
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(current);
    return words;
}

bool read_number(Parser& p, const std::string& text, double low, double high, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(out))
        return p.fail("not a number: " + text);
    if (out < low || out > high) {
        char message[160];
        std::snprintf(message, sizeof message, "%s must lie between %g and %g", text.c_str(), low, high);
        return p.fail(message);
    }
    return true;
}

// Values after the keyword: "0:220 0.3:180" or one plain number.
bool read_curve(Parser& p, const std::vector<std::string>& words, double low, double high, Curve& curve) {
    curve.points.clear();
    if (words.size() == 2 && words[1].find(':') == std::string::npos) {
        double v = 0;
        if (!read_number(p, words[1], low, high, v)) return false;
        curve.points.push_back({0.0, v});
        return true;
    }
    for (size_t i = 1; i < words.size(); ++i) {
        size_t colon = words[i].find(':');
        if (colon == std::string::npos) return p.fail("a curve point is time:value, not " + words[i]);
        double t = 0, v = 0;
        if (!read_number(p, words[i].substr(0, colon), 0, MAX_SAMPLE_SECONDS, t) ||
            !read_number(p, words[i].substr(colon + 1), low, high, v))
            return false;
        if (!curve.points.empty() && t < curve.points.back().first) return p.fail("curve times must not go back");
        curve.points.push_back({t, v});
    }
    if (curve.points.empty()) return p.fail(words[0] + " needs values");
    return true;
}

bool read_values(Parser& p, const std::vector<std::string>& words, size_t count, const double low[],
                 const double high[], double* out[]) {
    if (words.size() != count + 1)
        return p.fail(words[0] + " takes " + std::to_string(count) + (count == 1 ? " value" : " values"));
    for (size_t i = 0; i < count; ++i)
        if (!read_number(p, words[i + 1], low[i], high[i], *out[i])) return false;
    return true;
}

bool read_one(Parser& p, const std::vector<std::string>& words, double low, double high, double& out) {
    double* targets[] = {&out};
    return read_values(p, words, 1, &low, &high, targets);
}

bool read_layer_setting(Parser& p, const std::vector<std::string>& w, Layer& layer) {
    const std::string& key = w[0];
    int32_t named = 0;
    if (key == "start") return read_one(p, w, 0, MAX_SAMPLE_SECONDS, layer.start);
    if (key == "length") return read_one(p, w, 0.001, MAX_SAMPLE_SECONDS, layer.length);
    if (key == "gain") return read_one(p, w, 0, 4, layer.gain);
    if (key == "pitch") return read_curve(p, w, 1, 20000, layer.pitch);
    if (key == "level") return read_curve(p, w, 0, 4, layer.level);
    if (key == "cutoff") return read_curve(p, w, 10, 20000, layer.cutoff);
    if (key == "decay") return read_one(p, w, 0, 10, layer.decay);
    if (key == "q") return read_one(p, w, 0.1, 40, layer.q);
    if (key == "size") return read_one(p, w, 0.3, 3, layer.size);
    if (key == "breath") return read_one(p, w, 0, 1, layer.breath);
    if (key == "jitter") return read_one(p, w, 0, 0.5, layer.jitter);
    if (key == "drive") return read_one(p, w, 0, 20, layer.drive);
    if (key == "vibrato" || key == "growl" || key == "wobble") {
        static constexpr double LOW[] = {0, 0}, HIGH[] = {200, 1};
        double* rate = key == "vibrato" ? &layer.vibrato_rate : key == "growl" ? &layer.growl_rate : &layer.wobble_rate;
        double* depth = key == "vibrato" ? &layer.vibrato_depth : key == "growl" ? &layer.growl_depth : &layer.wobble_depth;
        double* targets[] = {rate, depth};
        return read_values(p, w, 2, LOW, HIGH, targets);
    }
    if (key == "wave") {
        if (w.size() != 2 || !find_named(WAVE_NAMES, w[1], named)) return p.fail("wave is sine, triangle, saw, square, white or brown");
        bool noise = named == WAVE_WHITE || named == WAVE_BROWN;
        if (noise != (layer.kind == LAYER_NOISE)) return p.fail("white and brown are for noise layers, the others for tones");
        layer.wave = static_cast<WAVE_SHAPE>(named);
        return true;
    }
    if (key == "filter") {
        if (w.size() != 2 || !find_named(FILTER_NAMES, w[1], named)) return p.fail("filter is lowpass, highpass, bandpass or none");
        layer.filter = static_cast<FILTER_KIND>(named);
        return true;
    }
    if (key == "vowel") {
        if (layer.kind != LAYER_VOICE) return p.fail("vowels are for voice layers");
        layer.vowels.clear();
        for (size_t i = 1; i < w.size(); ++i) {
            size_t colon = w[i].find(':');
            double t = 0;
            if (colon == std::string::npos) {
                if (w.size() != 2) return p.fail("a vowel point is time:vowel, not " + w[i]);
                colon = std::string::npos;
            } else if (!read_number(p, w[i].substr(0, colon), 0, MAX_SAMPLE_SECONDS, t)) {
                return false;
            }
            std::string name = colon == std::string::npos ? w[i] : w[i].substr(colon + 1);
            if (!find_named(VOWEL_NAMES, name, named)) return p.fail("no vowel " + name);
            if (!layer.vowels.empty() && t < layer.vowels.back().first) return p.fail("vowel times must not go back");
            layer.vowels.push_back({t, static_cast<VOWEL>(named)});
        }
        if (layer.vowels.empty()) return p.fail("vowel needs values");
        return true;
    }
    if (key == "partial") {
        if (layer.kind != LAYER_PARTIALS) return p.fail("partial lines are for partials layers");
        static constexpr double LOW[] = {0.01, 0, 0.0001}, HIGH[] = {64, 4, 10};
        Partial partial;
        double* targets[] = {&partial.ratio, &partial.amplitude, &partial.decay};
        if (!read_values(p, w, 3, LOW, HIGH, targets)) return false;
        layer.partials.push_back(partial);
        return true;
    }
    if (key == "bubbles") {
        if (layer.kind != LAYER_BUBBLES) return p.fail("bubbles settings are for bubbles layers");
        static constexpr double LOW[] = {0, 20, 20, 0.002, 0.25}, HIGH[] = {2000, 10000, 10000, 1, 8};
        Bubbles& b = layer.bubbles;
        double* targets[] = {&b.rate, &b.low, &b.high, &b.life, &b.rise};
        if (!read_values(p, w, 5, LOW, HIGH, targets)) return false;
        if (b.high < b.low) return p.fail("the highest bubble pitch lies below the lowest");
        return true;
    }
    return p.fail("unknown setting " + key);
}

bool read_sample_setting(Parser& p, const std::vector<std::string>& w, SampleRecipe& recipe) {
    const std::string& key = w[0];
    if (key == "rate") {
        double rate = 0;
        if (!read_one(p, w, 22050, 44100, rate)) return false;
        if (rate != 22050 && rate != 44100) return p.fail("rate is 22050 or 44100");
        recipe.rate = static_cast<int32_t>(rate);
        return true;
    }
    if (key == "seed") {
        double seed = 0;
        if (!read_one(p, w, 0, 1000000, seed)) return false;
        recipe.seed = static_cast<int32_t>(seed);
        return true;
    }
    if (key == "peak") return read_one(p, w, 0.05, 0.97, recipe.peak);
    if (key == "fade") {
        static constexpr double LOW[] = {0.001, 0.001}, HIGH[] = {1, 1};
        double* targets[] = {&recipe.fade_in, &recipe.fade_out};
        return read_values(p, w, 2, LOW, HIGH, targets);
    }
    if (key == "room") {
        static constexpr double LOW[] = {0, 0, 0}, HIGH[] = {1, 1, 1};
        double* targets[] = {&recipe.room_size, &recipe.room_mix, &recipe.room_tail};
        return read_values(p, w, 3, LOW, HIGH, targets);
    }
    return false;  // not a sample setting: the caller tries the layer settings
}

bool read_recipes(Parser& p, const std::vector<std::string>& lines, std::vector<SampleRecipe>& recipes) {
    for (size_t n = 0; n < lines.size(); ++n) {
        p.line = static_cast<int32_t>(n + 1);
        std::vector<std::string> w = split_words(lines[n]);
        if (w.empty()) continue;
        if (w[0] == "sample") {
            if (w.size() != 2 || !is_plain_file_name(w[1])) return p.fail("sample needs one plain name");
            for (const SampleRecipe& r : recipes)
                if (r.name == w[1]) return p.fail("sample " + w[1] + " has two recipes");
            recipes.push_back({});
            recipes.back().name = w[1];
            recipes.back().line = p.line;
            continue;
        }
        if (recipes.empty()) return p.fail("settings before the first sample line");
        SampleRecipe& recipe = recipes.back();
        if (w[0] == "layer") {
            int32_t kind = 0;
            if (w.size() != 2 || !find_named(LAYER_KIND_NAMES, w[1], kind))
                return p.fail("layer is voice, tone, noise, partials or bubbles");
            recipe.layers.push_back({});
            recipe.layers.back().kind = static_cast<LAYER_KIND>(kind);
            recipe.layers.back().line = p.line;
            if (kind == LAYER_NOISE) recipe.layers.back().wave = WAVE_WHITE;
            continue;
        }
        if (read_sample_setting(p, w, recipe)) continue;
        if (!p.error.empty()) return false;
        if (recipe.layers.empty()) return p.fail("unknown sample setting " + w[0] + " (or a layer setting before any layer)");
        if (!read_layer_setting(p, w, recipe.layers.back())) return false;
    }
    return true;
}

// RIFF/WAVE, one PCM chunk, 16-bit mono.
std::vector<uint8_t> write_wav(const std::vector<float>& samples, int32_t rate) {
    ByteWriter out;
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write_bytes("RIFF", 4);
    out.write_u32(36 + data_bytes);
    out.write_bytes("WAVE", 4);
    out.write_bytes("fmt ", 4);
    out.write_u32(16);
    out.write_u16(1);  // PCM
    out.write_u16(1);  // mono
    out.write_u32(static_cast<uint32_t>(rate));
    out.write_u32(static_cast<uint32_t>(rate) * 2);
    out.write_u16(2);
    out.write_u16(16);
    out.write_bytes("data", 4);
    out.write_u32(data_bytes);
    for (float v : samples) {
        long q = std::lround(double(v) * 32767.0);
        out.write_i16(static_cast<int16_t>(std::clamp(q, -32767L, 32767L)));
    }
    return out.bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--info")) {
        std::fprintf(stderr, "usage: samplegen <samples.txt> <out folder> [--info]\n");
        return 2;
    }
    Parser parser;
    parser.path = argv[1];
    const std::string folder = argv[2];
    const bool info = argc == 4;

    std::vector<std::string> lines;
    if (!read_text_lines(parser.path, lines, 100000)) {
        std::fprintf(stderr, "samplegen: cannot read %s\n", parser.path.c_str());
        return 1;
    }
    std::vector<SampleRecipe> recipes;
    if (!read_recipes(parser, lines, recipes)) {
        std::fprintf(stderr, "%s\n", parser.error.c_str());
        return 1;
    }

    // Exactly the samples the game loads: a missing recipe would leave the game silent there,
    // an extra one would be a file nobody plays.
    bool complete = true;
    for (const char* name : sample_file_names) {
        bool found = false;
        for (const SampleRecipe& r : recipes) found = found || r.name == name;
        if (!found) {
            std::fprintf(stderr, "%s: no recipe for sample %s\n", parser.path.c_str(), name);
            complete = false;
        }
    }
    for (const SampleRecipe& r : recipes) {
        bool known = false;
        for (const char* name : sample_file_names) known = known || r.name == name;
        if (!known) {
            std::fprintf(stderr, "%s:%d: the game loads no sample %s\n", parser.path.c_str(), r.line, r.name.c_str());
            complete = false;
        }
        if (r.layers.empty()) {
            std::fprintf(stderr, "%s:%d: sample %s has no layer\n", parser.path.c_str(), r.line, r.name.c_str());
            complete = false;
        }
        if (recipe_seconds(r) >= MAX_SAMPLE_SECONDS) {
            std::fprintf(stderr, "%s:%d: sample %s lasts %.2f s, samples stay under %.0f s\n", parser.path.c_str(),
                         r.line, r.name.c_str(), recipe_seconds(r), MAX_SAMPLE_SECONDS);
            complete = false;
        }
    }
    if (!complete) return 1;

    for (const SampleRecipe& r : recipes) {
        std::vector<float> samples = render_sample(r);
        if (info) {
            double peak = 0, sum = 0;
            for (float v : samples) {
                peak = std::max(peak, double(std::fabs(v)));
                sum += double(v) * v;
            }
            double rms = samples.empty() ? 0 : std::sqrt(sum / samples.size());
            std::printf("%-14s %5.2f s  peak %.2f  rms %5.1f dB\n", r.name.c_str(), double(samples.size()) / r.rate,
                        peak, 20.0 * std::log10(std::max(rms, 1e-9)));
        }
        std::string path = folder + "/" + r.name + ".wav";
        if (!save_file_safely(path, write_wav(samples, r.rate))) {
            std::fprintf(stderr, "samplegen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
