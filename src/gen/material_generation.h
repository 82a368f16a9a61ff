// Generated materials and colour patterns: a generated species' own materials (states, property
// values, state changes), the MaterialRef of every tissue and growth made from a template's
// MaterialChoice, and the colour machinery. A colour spec (PatternTemplate) either yields a
// ColourPattern at once or is sampled into a pattern request (a ColourVariation of the body,
// which is the caste's colour slot); the colour pass then chooses the species' patterns from the
// requests with random_state set to 0, so it leaves the running draws untouched.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "defs/body_component.h"
#include "defs/component_template.h"
#include "defs/motif.h"
#include "defs/motif_material.h"
#include "defs/species.h"
#include "stock/material.h"

// ---- Pattern requests -----------------------------------------------------------------------

// What a pattern request is for; requests with equal keys (same_pattern_request) are shared.
enum PATTERN_SLOT : uint8_t {
    SLOT_IRIS = 0,
    SLOT_PUPIL = 1,
    SLOT_STAMEN = 2,
    SLOT_PISTIL = 3,
    SLOT_MATERIAL_STATE = 4,
};

// The key of a pattern request; stored in ColourVariation::source_key (20 bytes, little-endian):
// +0 slot, +1 state, +2 int16 material spec, +4 own-state flag, +5 zero, +6 int16 growth
// definition, +8 int16 part, +10 int16 adjunct, +12 int32 growth seed, +16 int32 generator state.
// It is also the material request handed down while a component is made.
struct PatternRequestKey {
    uint8_t slot = SLOT_MATERIAL_STATE;  // PATTERN_SLOT
    uint8_t state = 0;                   // state index of the material
    int16_t material_spec = 0;           // into the motif's material specs
    uint8_t own_state = 0;               // 1: the pattern of a species material's own state
    int16_t growth_definition = -1;      // -1 none
    int16_t part = 0;
    int16_t adjunct = -1;                // -1 none
    int32_t growth_seed = 0;
    int32_t generator_state = 0;         // random_state when an override was drawn
};

void write_pattern_request_key(const PatternRequestKey& key, uint8_t (&bytes)[VARIATION_KEY_BYTES]);
PatternRequestKey read_pattern_request_key(const uint8_t (&bytes)[VARIATION_KEY_BYTES]);

// Slot kinds equal; slots 0 to 3 also growth definition and growth seed; slot 4 also the
// own-state flag, then with it set spec and state, with it clear growth seed and generator state.
bool same_pattern_request(const ColourVariation& request, const PatternRequestKey& key);
// Index of the first request equal to the key, or -1.
int32_t find_pattern_request(const RecordList<ColourVariation>& requests, const PatternRequestKey& key);

// Samples the spec into a new request appended to the list (pattern_variability samples, from
// the running random_state); nothing when the variability is below 1. The notability, when
// given, is raised by the first sample's colour.
void make_pattern_request(const PatternTemplate& spec, const PatternRequestKey& key,
                          RecordList<ColourVariation>& requests, int32_t* notability);

// ---- Colour patterns ------------------------------------------------------------------------

// Fills a fresh pattern straight from the spec; a spec with a non-zero variability leaves it
// without entries for the colour pass. The notability, when given, is raised by the rarity of
// the first entry's colour.
void choose_material_colour_pattern(ColourPattern& pattern, const PatternTemplate& spec, int32_t* notability);
// Fills a pattern from a request, drawing from the running random_state (the colour pass sets
// it to 0 first; creature creation uses the creature's draws).
void choose_colour_pattern(ColourPattern& pattern, const ColourVariation& request);
// An Eye's iris and pupil, a Flower's stamens and pistils: each pattern whose request index is
// not -1 is chosen from its request with random_state set to 0 and restored. Other kinds: none.
void choose_shape_colour_patterns(ShapeBlock& shape, int16_t kind, const RecordList<ColourVariation>& requests);

// ---- Species materials ----------------------------------------------------------------------

// A species material with no name and empty lists.
void init_species_material(MaterialSpec& material);
// A state with an empty colour pattern and every other field zero.
void clear_material_state(MaterialState& state);
// Kind 0, point 0, low state 0, high state 1.
void init_state_change(StateChange& change);

// out = low + random_below(high - low + 1); a pair with high below low gives low (the draw is
// still made).
void roll_short_range(int16_t& out, Int16Pair pair);
// A generated state's taste: with random_below(10000) below `ignore_chance` only the flag for
// ignoring the four standard tastes is set; otherwise it is cleared and strength, sourness,
// sweetness, bitterness and saltiness are drawn from their pairs (in that order). The pairs are
// in TasteBlock order: strength, sourness, bitterness, sweetness, saltiness.
void roll_count_range(TasteBlock& out, const std::array<Int16Pair, 5>& pairs, int16_t ignore_chance);

// Appends one species material per material spec of the motif to body.material_specs, drawing
// every property, colour and state change; states whose colours vary add their requests (own
// state flag 1) to body.colour_variations from the running random_state.
void make_species_materials(BodyDefinition& body, const Motif& motif);

// ---- Materials of tissues and growths -------------------------------------------------------

// Fills `ref` from a template's material choice. A fixed material is deep-copied (no draws). A
// spec choice becomes a kind-1 reference (spec, the set's species, `caste`, the choice's state)
// and draws per state whether it gets an override pattern; `extra_placement` (growths after the
// first of a group) gives the states that draw none the spec's own colours instead. `key` is
// the material request (slot 4 with part, adjunct, growth definition and seed set by the
// caller; spec, state, own-state flag and generator state are set here). `request_indices` gets
// one entry per state (-1 none) once any state names a request. The notability, when given, is
// raised by the override patterns' colours.
void make_component_material(MaterialRef& ref, const MaterialChoice& choice, const Motif& motif,
                             const CasteSet& castes, int32_t caste, bool extra_placement, PatternRequestKey& key,
                             RecordList<ColourVariation>& requests, std::vector<int32_t>& request_indices,
                             int32_t* notability);

// ---- Colour pass ----------------------------------------------------------------------------

// The species' colour patterns once the body is made: the circulatory material's and the
// species materials' per-state patterns, then part by part (each followed by its adjuncts) the
// shape patterns, the layer and growth material patterns, each chosen with random_state set to
// 0 and restored. Also, with the running random_state, places every growth that lies relative
// to an adjunct (place_growth_reference) and adds the default attack of every growth that is a
// primary attacker.
void choose_body_colour_patterns(BodyDefinition& body);
