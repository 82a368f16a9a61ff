// Test helpers for the shape, material and component generators: range blocks, colour specs and
// motifs built in code, a count of the generator steps between two states, and guards that put
// random_state and the symbol templates back after a test.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "defs/component_template.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "gen/material_generation.h"
#include "platform/random.h"
#include "stock/symbol_template.h"

// How many steps of the generator lead from `from` to `to` (-1 beyond `limit`).
inline int count_draws(int32_t from, int32_t to, int limit = 100000) {
    int32_t saved = random_state;
    random_state = from;
    int steps = 0;
    while (random_state != to && steps <= limit) {
        step_random();
        ++steps;
    }
    random_state = saved;
    return steps > limit ? -1 : steps;
}

// Puts random_state back when the test ends.
struct RandomStateGuard {
    int32_t saved = random_state;
    ~RandomStateGuard() { random_state = saved; }
};

// `count` symbol templates loaded for the test; the list is emptied again afterwards.
struct LoadedSymbols {
    explicit LoadedSymbols(int count) {
        symbol_template_list.clear();
        for (int i = 0; i < count; ++i) symbol_template_list.push_back(std::make_unique<SymbolTemplate>());
    }
    ~LoadedSymbols() { symbol_template_list.clear(); }
};

inline void set_range(ShapeRangeBlock& block, FloatRange range, float low, float high) {
    set_shape_field(block, range.low(), low);
    set_shape_field(block, range.high(), high);
}
inline void set_range(ShapeRangeBlock& block, Int16Range range, int16_t low, int16_t high) {
    set_shape_field(block, range.low(), low);
    set_shape_field(block, range.high(), high);
}
inline void set_chances(ShapeRangeBlock& block, ShapeChances chances, std::initializer_list<int16_t> weights) {
    int code = 0;
    for (int16_t w : weights) set_shape_field(block, chances.at(code++), w);
}

inline std::shared_ptr<VariationColour> variation_colour(int16_t colour, int16_t chance, Int16Pair shine,
                                                         Int16Pair light, Int16Pair clear) {
    auto c = std::make_shared<VariationColour>();
    c->colour = colour;
    c->chance = chance;
    c->shininess = shine;
    c->lightness = light;
    c->transparency = clear;
    return c;
}

// Three colours of chances 200, 600, 200 with ranges that all differ; kinds Striped, Checkered
// and Spots; detail 20 to 80, roughness 1 to 3, moistness 4 to 6.
inline PatternTemplate three_colour_spec(int16_t variability) {
    PatternTemplate spec;
    init_material_template(spec);
    spec.colours.emplace();
    auto add = [&](int16_t colour, int16_t chance, Int16Pair shine, Int16Pair light, Int16Pair clear) {
        auto c = std::make_unique<VariationColour>(*variation_colour(colour, chance, shine, light, clear));
        spec.colours->push_back(std::move(c));
    };
    add(3, 200, {10, 20}, {30, 60}, {0, 5});
    add(8, 600, {40, 45}, {70, 90}, {100, 120});
    add(11, 200, {0, 0}, {5, 9}, {200, 255});
    spec.pattern_chances = {0, 3000, 0, 2000, 0, 5000, 0, 0};
    spec.pattern_detail = {20, 80};
    spec.roughness = {1, 3};
    spec.moistness = {4, 6};
    spec.pattern_variability = variability;
    return spec;
}

inline void copy_pattern_spec(PatternTemplate& dst, const PatternTemplate& src) {
    dst = PatternTemplate();
    if (src.colours) {
        dst.colours.emplace();
        for (const auto& c : *src.colours) dst.colours->push_back(std::make_unique<VariationColour>(*c));
    }
    dst.pattern_chances = src.pattern_chances;
    dst.pattern_detail = src.pattern_detail;
    dst.roughness = src.roughness;
    dst.moistness = src.moistness;
    dst.pattern_variability = src.pattern_variability;
}

inline ColourPattern pattern_of(int16_t kind, int16_t clarity, std::initializer_list<ColourEntry> entries) {
    ColourPattern p;
    p.kind = kind;
    p.clarity = clarity;
    p.entries = entries;
    p.count = static_cast<int16_t>(p.entries.size());
    return p;
}
