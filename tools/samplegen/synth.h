// The sample synthesiser: recipes of layered sources (voice, tone, noise, partials, bubbles)
// and how they are rendered into one finished mono sample.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Values at times in seconds from the start of a layer; before the first point and after the last
// the end values hold. Geometric curves (pitch, cutoff) move by equal ratios between points,
// others in straight lines.
struct Curve {
    std::vector<std::pair<double, double>> points;
    bool geometric = false;
};

double curve_value(const Curve& curve, double t);

enum VOWEL : int32_t { VOWEL_A, VOWEL_E, VOWEL_I, VOWEL_O, VOWEL_U, VOWEL_UH, VOWEL_AE, VOWEL_AW, VOWEL_COUNT };
enum LAYER_KIND : int32_t { LAYER_VOICE, LAYER_TONE, LAYER_NOISE, LAYER_PARTIALS, LAYER_BUBBLES };
enum WAVE_SHAPE : int32_t { WAVE_SINE, WAVE_TRIANGLE, WAVE_SAW, WAVE_SQUARE, WAVE_WHITE, WAVE_BROWN };
enum FILTER_KIND : int32_t { FILTER_NONE, FILTER_LOWPASS, FILTER_HIGHPASS, FILTER_BANDPASS };

struct Partial {
    double ratio = 1.0;  // of the layer's pitch
    double amplitude = 1.0;
    double decay = 0.2;  // seconds to fall to 1/e
};

struct Bubbles {
    double rate = 0;  // bubbles per second, at random moments
    double low = 200, high = 800;  // starting pitch range in Hz
    double life = 0.03;            // seconds
    double rise = 2.0;             // pitch ratio from birth to end of life
};

struct Layer {
    int32_t line = 0;
    LAYER_KIND kind = LAYER_TONE;
    double start = 0, length = 0.5;  // seconds
    double gain = 1.0;               // peak of this layer in the mix
    Curve pitch{{{0.0, 220.0}}, true};
    Curve level{{{0.0, 1.0}}, false};
    double decay = 0;  // seconds to 1/e; 0 is none
    WAVE_SHAPE wave = WAVE_SINE;
    FILTER_KIND filter = FILTER_NONE;
    Curve cutoff{{{0.0, 1000.0}}, true};
    double q = 0.707;
    std::vector<std::pair<double, VOWEL>> vowels{{0.0, VOWEL_A}};
    double size = 1.0;  // formant scale: below 1 a bigger throat, above 1 a smaller one
    double jitter = 0;  // random pitch wander, fraction of the pitch
    double vibrato_rate = 0, vibrato_depth = 0;
    double breath = 0;  // noise share of the voice's source
    double growl_rate = 0, growl_depth = 0;  // rattling pulses of loudness
    double wobble_rate = 0, wobble_depth = 0;  // smooth random changes of loudness
    double drive = 0;  // soft saturation; 0 is none
    std::vector<Partial> partials;
    Bubbles bubbles;
};

struct SampleRecipe {
    std::string name;
    int32_t line = 0;
    int32_t rate = 44100;
    int32_t seed = 1;
    double peak = 0.8;
    double fade_in = 0.003, fade_out = 0.03;
    double room_size = 0, room_mix = 0, room_tail = 0;
    std::vector<Layer> layers;
};

constexpr double MAX_SAMPLE_SECONDS = 2.0;

// The finished sample in -1..1: layers mixed, room added, scaled to the recipe's peak, faded.
std::vector<float> render_sample(const SampleRecipe& recipe);
double recipe_seconds(const SampleRecipe& recipe);
