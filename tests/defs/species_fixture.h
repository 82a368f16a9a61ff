// Test helper: species records of any version built byte by byte from the documented layout,
// independently of the game's writer. Every value differs from every other (and from the
// defaults), so a field read into the wrong place shows.
#pragma once

#include <cstdint>
#include <string>

#include "stock/fixture_builder.h"

// The stored counts of the fixture. A test sets one of them to a damaged value; the elements
// written stay the usual ones (except for the parallel lists, which get as many elements as
// their count says whenever that is small and not negative).
struct SpeciesFixtureCounts {
    int32_t castes = 2;
    int16_t abilities = 1;
    int32_t parts = 1;
    int32_t adjuncts = 2;
    int32_t cluster_members = 2;
    int32_t material_classes = 2;
    int32_t tract_nodes = 2;
    int32_t skipped_pairs = 2;
    int32_t circulatory_variations = 2;
    int32_t stance_adjuncts = 2;  // the stance parts are always two
    int32_t contact_adjuncts = 1;  // the contact parts are always one
    int32_t colour_variations = 1;
    int32_t variation_colours = 2;
    int32_t growth_names = 1;
    int16_t name_length = 5;  // of the species name "Ghoul"
};

// The values the fixture stores (tests compare against them).
namespace fixture_values {
constexpr double PART_SIZE = 2.5;
constexpr double SCALE_SIZE = 0.75;  // adjunct 0: depth 0, not embedded
constexpr double NAIL_SIZE = 0.5;    // adjunct 1: depth 1, embedded
constexpr double STORED_SIZE = 99.0;
constexpr int32_t BODY_TEMPERATURE = 3210;
constexpr int MENTAL_BASE = 1000;     // mental attribute i: base 1000 + 100 i
constexpr int PHYSICAL_BASE = 5000;   // physical attribute i: base 5000 + 100 i
constexpr int RESET_ATTRIBUTE = 6;    // its value averages are 21: reset up to 40021
}  // namespace fixture_values

// A body component of shape kind 40 (no shape block) with no layers, functions, model or
// textures, in the layout of `version`.
inline void component_fixture(FixtureBytes& f, int32_t version, double size) {
    f.i16(40).f64(size);
    f.u8(1).i16(5).i16(2).u8(1).u8(3).i16(7).u8(9);  // stance, connection, mobility, rigid, flags, model, state
    f.u8(0);                                          // no attack part
    f.i16(1).i32(1234).u8(0).f64(0.25);               // muscles, template value, socket, socket force
    if (version >= 40003) f.i32(-40);                 // body temperature modifier
    f.i32(0).i32(0);                                  // tissue layers, functions
    f.u8(0);                                          // no model file
    if (version >= 40011) f.i32(0);                   // custom textures
}

// Sixteen int32: modifier, then value, potential, difficulty, rust speed and demote speed
// (mean, variability, averages), from base upwards; the value averages are given.
inline void attribute_fixture(FixtureBytes& f, int base, int value_averages) {
    f.i32(base).i32(base + 1).i32(base + 2).i32(value_averages);
    for (int i = 4; i < 16; ++i) f.i32(base + i);
}

inline void material_ref_fixture(FixtureBytes& f, int32_t version) {
    f.u8(0).i32(2).i32(0).i32(0);  // kind, index, species, caste
    if (version < 40000) {
        f.u8(0).u8(0).u8(0).u8(0);  // no embedded material, three absent old patterns
        return;
    }
    f.i16(1);                          // state
    if (version >= 40014) f.i16(12);   // form
    f.u8(0);                           // no embedded material
    if (version > 45003) f.u8(0);      // no path
    f.i32(0);                          // no overrides
}

inline void body_fixture(FixtureBytes& f, int32_t version, const SpeciesFixtureCounts& n) {
    using namespace fixture_values;
    // Body parts: one torso with two adjuncts.
    f.i32(n.parts);
    f.short_text("torso").i16(-1).i16(1);
    if (version >= 45002) f.i16(11).i16(12).i16(3);
    f.i32(n.adjuncts);
    f.short_text("scale").i16(40).u8(0).u8(0);
    component_fixture(f, version, SCALE_SIZE);
    f.short_text("nail").i16(41).u8(1).u8(1);
    component_fixture(f, version, NAIL_SIZE);
    component_fixture(f, version, PART_SIZE);
    // Clusters.
    f.i32(1).short_text("limbs").i32(n.cluster_members).i16(13).i16(-1).i16(14).i16(1).i16(15).i16(16);
    // Relations.
    f.i32(1).i16(6).i16(7).i16(8).i16(9).i16(1).i16(55);
    // Material specs: the named material record (no states, no changes) and, from 40004, the
    // class pairs. Older files keep none here (their material layout is another record's).
    if (version >= 40000) {
        f.i32(1).name("ichor").i32(0).i32(0);
        if (version >= 40004) f.i32(n.material_classes).i16(3).i32(77).i16(5).i32(-12);
    } else {
        f.i32(0);
    }
    // Tracts: two nodes.
    f.i32(1).i32(n.tract_nodes);
    f.i16(21).i16(-1).i32(1).i16(1).i32(2).i16(6).i16(4);
    f.i16(22).i16(23).i32(1).i16(0).i32(1).i16(9);
    f.i32(1);
    // Shared growth names.
    f.i32(n.growth_names).short_text("fur").short_text("pelt");
    // Physical attributes: before 40000 each behind a flag, the second one absent.
    for (int i = 0; i < 3; ++i) {
        if (version < 40000) {
            f.u8(i == 1 ? 0 : 1);
            if (i == 1) continue;
        }
        attribute_fixture(f, PHYSICAL_BASE + 100 * i, 4 + i);
    }
    // Circulatory material, the dropped pairs of 40000 to 40003, the variations.
    f.u8(1);
    material_ref_fixture(f, version);
    if (version >= 40000 && version <= 40003) f.i32(n.skipped_pairs).i16(1).i32(2).i16(3).i32(4);
    if (version >= 40000) {
        f.i32(n.circulatory_variations).i32(4).i32(7);
    } else {
        f.i32(11).i32(12).i32(13);
    }
    f.f64(0.375).i16(2).i16(1).i16(0);  // blood, consciousness, respiration, circulation
    if (version >= 40003) f.i32(BODY_TEMPERATURE);
    f.u8(1).u8(2).u8(3).u8(4).u8(5);  // pass out, stunned, nauseated, pain, energy
    f.i32(2).i32(0).i32(5);
    {
        int32_t k = n.stance_adjuncts;
        f.i32(k);
        int32_t values[] = {-1, 1};
        for (int32_t i = 0; i < (k >= 0 && k < 100 ? k : 2); ++i) f.i32(i < 2 ? values[i] : 30 + i);
    }
    f.i32(1).i16(0).i16(1).i16(2).i16(-1).i16(60);  // a default attack
    {
        f.i32(1).i32(1).i32(0);  // a contact with one part
        int32_t k = n.contact_adjuncts;
        f.i32(k);
        for (int32_t i = 0; i < (k >= 0 && k < 100 ? k : 1); ++i) f.i32(1 + i);
    }
    if (version >= 40000) {
        f.i32(n.colour_variations);
        for (unsigned i = 1; i <= 20; ++i) f.u8(i);
        for (int i = 0; i < 8; ++i) f.i16(100 + i);
        f.i16(5).i16(95).i16(1).i16(9).i16(2).i16(8);
        for (int i = 0; i < 7; ++i) f.i16(301 + i);
        f.i32(n.variation_colours);
        f.i16(3).i16(400).i16(10).i16(20).i16(30).i16(40).i16(50).i16(60);
        f.i16(4).i16(600).i16(11).i16(21).i16(31).i16(41).i16(51).i16(61);
    } else {
        f.i32(n.colour_variations);
        for (int i = 0; i < 376; ++i) f.u8(0xAB);
    }
    f.f64(STORED_SIZE).i32(250).i32(4).i32(6).i32(9);
    // Features: slot 0 filled, the other 24 empty.
    for (int k = 0; k < 14; ++k) f.i16(1 + k);
    f.u8(2).u8(0).i16(7).i32(900).i32(-3);
    f.zeros(24 * 40);
}

// A fully specified species with two castes: "Matron" with a body, a mental block and (from
// 40001) one ability; "Drone" with none of them.
inline FixtureBytes species_fixture(int32_t version, const SpeciesFixtureCounts& n = {}) {
    using namespace fixture_values;
    FixtureBytes f;
    f.i16(n.name_length);
    for (char c : std::string("Ghoul")) f.u8(static_cast<unsigned char>(c));
    f.short_text("Ghoulish").short_text("Ghouls").i32(424242);
    if (version > 35003) f.i16(3).i16(77).i16(5);
    f.i32(17).u8(1);
    f.u8(2).i32(n.castes);
    f.short_text("Matron").short_text("Matronly").short_text("Matrons").u8(2);
    f.u8(1);
    body_fixture(f, version, n);
    f.u8(1);
    for (int i = 0; i < 7; ++i) {
        if (version < 40000) {
            f.u8(i % 2 == 0 ? 1 : 0);
            if (i % 2) continue;
        }
        attribute_fixture(f, MENTAL_BASE + 100 * i, i == RESET_ATTRIBUTE ? 21 : 3 + i);
    }
    if (version >= 40001) {
        f.i16(n.abilities);
        f.u8(1).short_text("Ember Breath");
        for (int i = 0; i < 15; ++i) f.i32(700 + i);
        f.u8(12).u8(3);
    }
    f.short_text("Drone").short_text("Dronish").short_text("Drones").u8(0).u8(0).u8(0);
    if (version >= 40001) f.i16(0);
    return f;
}
