// Shape generators: a component's or growth's concrete shape block drawn from the range block of
// its template, by a fixed sequence of draws per shape kind (claw and tooth share one, skull and
// casing share one), and the four sorts of draw every generator is made of. The draw order is
// part of what a species seed means, so it must not change.
#pragma once

#include <cstdint>

#include "defs/body_component.h"
#include "defs/component_template.h"
#include "defs/species.h"
#include "gen/material_generation.h"

// Tries the beak makes for a top or bottom portion before it gives up and has neither (a range
// block with both chances 0 would otherwise never end).
constexpr int MAX_BEAK_TRIES = 10000;

// ---- The draws ------------------------------------------------------------------------------

// low + random_below(high - low + 1); a pair with high below low gives low (one draw still made).
int32_t draw_between(int32_t low, int32_t high);
// One random_below(10001) r: ((10000 - r) * low + r * high) * 0.0001, the factor in single
// precision; equal bounds give that bound exactly.
float draw_ratio(float low, float high);
// random_below(10000) d: the first of `count` int16 weights at `offset` of the range block whose
// running sum exceeds d, or -1 when none does (the caller then keeps the field as it was).
int draw_weighted_choice(const ShapeRangeBlock& range, ShapeChances chances);
// random_below(100) below `percent`.
bool draw_chance(int16_t percent);
// The symbol of a complex shape or pupil: by the weights of `symbols` when they sum above 0,
// else any symbol template; -1 when no symbol templates are loaded (the draw is still made).
int16_t draw_symbol(const std::vector<int16_t>& symbols, const std::vector<int16_t>& weights);

// ---- Generators -----------------------------------------------------------------------------

// Fills `shape` (fresh, or holding the values a choice that hits no option keeps) from `range`
// by the generator of `kind`; a kind outside 0 to 33 draws nothing. An Eye's iris and pupil and a
// Flower's stamens and pistils get their patterns, sharing an equal request of `requests` or
// appending one (slot 0 to 3 of `request`, whose growth definition and seed say whose they are).
void generate_shape_block(ShapeBlock& shape, const ShapeRangeBlock& range, int16_t kind,
                          const PatternRequestKey& request, RecordList<ColourVariation>& requests);
