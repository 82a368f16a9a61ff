// Test helper: body component records of any version built byte by byte from the documented
// layout, independently of the game's writer. Every stored value differs from the others and
// from the defaults; values that old layouts store and the reader drops are odd junk, so a
// dropped value read into a field shows.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <string>

#include "stock/fixture_builder.h"

inline FixtureBytes& f32(FixtureBytes& f, float v) { return f.i32(std::bit_cast<uint32_t>(v)); }
inline FixtureBytes& flagged_name(FixtureBytes& f, const std::string& s) { return f.u8(1).short_text(s); }

// A colour pattern with two entries; every value is seed + a small step.
inline void colour_pattern_fixture(FixtureBytes& f, int seed) {
    f.i16(2);
    for (int e = 0; e < 2; ++e)
        for (int step = 1; step <= 4; ++step) f.i16(seed + 10 * e + step);  // colour, shine, lightness, transparency
    f.i16(seed + 5).i16(seed + 6).i16(seed + 7);  // clarity, kind, symbol
}

// A reference of kind 0 with index, species and caste seed, seed + 1, seed + 2, state 1, form
// 2 and, from 40000, one colour override of seed.
inline void component_material_ref_fixture(FixtureBytes& f, int32_t version, int seed) {
    f.u8(0).i32(seed).i32(seed + 1).i32(seed + 2);
    if (version < 40000) {
        f.u8(0).u8(0).u8(0).u8(0);  // no embedded material, three absent old patterns
        return;
    }
    f.i16(1);
    if (version >= 40014) f.i16(2);
    f.u8(0);                       // no embedded material
    if (version > 45003) f.u8(0);  // no path
    f.i32(1).u8(1);
    colour_pattern_fixture(f, seed);
}

// The full component: an Eye with iris and pupil, an attack part, one tissue layer with a scar
// and one Flower-shaped growth with a scar and an attack part, a Sense Custom Field function
// with both temperature ranges and a Vision function with the low one, a model file with two
// deformations, and two custom textures. `at` gets the offsets of the stored counts.
struct ComponentFixture {
    FixtureBytes f;
    std::map<std::string, size_t> at;
};

inline ComponentFixture full_component_fixture(int32_t version) {
    ComponentFixture c;
    FixtureBytes& f = c.f;
    auto mark = [&](const char* name) { c.at[name] = f.size(); };
    const bool pairs = version >= 40000 && version < 40004;
    auto old_pairs = [&](const char* name) {
        if (!pairs) return;
        mark(name);
        f.i32(2).i16(701).i32(702).i16(703).i32(704);
    };
    auto junk = [&] { f.i32(901).i32(902).i32(903); };

    // Eye block.
    f.i16(6);
    f.u8(1);
    colour_pattern_fixture(f, 100);
    f.u8(1);
    colour_pattern_fixture(f, 200);
    f.i16(17);                          // pupil shape
    f.i16(2).i16(9).i16(44).i16(321);  // descriptor, eye shape, protrusion, facets
    f.i32(5).i32(6);                    // iris and pupil pattern variations
    f.f64(12.5);                        // size
    f.u8(1).i16(23).i16(2).u8(1).u8(5).i16(7).u8(9);
    f.u8(1).i16(205).u8(1);  // attack part: skill, primary
    f.i16(2).i32(123456).u8(1).f64(0.75);
    if (version >= 40003) f.i32(-250);

    mark("layers");
    f.i32(1);
    mark("growths");
    f.i32(1);
    {  // The growth.
        flagged_name(f, "Fur");
        flagged_name(f, "Pelt");
        f.i32(3);
        mark("growth_material");
        component_material_ref_fixture(f, version, 11);
        old_pairs("growth_pairs");
        f.i16(13);  // Flower
        mark("petals");
        f.i16(5);
        f32(f, 1.5f).i16(30).i16(1).i16(3);
        f32(f, 250.0f);
        f.i16(4);
        mark("stamen_pattern");
        colour_pattern_fixture(f, 300);
        f.i16(40).i16(2).i16(1);
        f32(f, 350.0f);
        f.i16(2);
        colour_pattern_fixture(f, 400);
        f.i16(50).i16(0).i16(2);
        f32(f, 450.0f);
        f.i32(8).i32(9);
        f.i16(8).i16(14).i16(60).i16(70).i16(3).i16(1).i16(80).i16(90).i16(110).i16(55);
        f.u8(1);
        component_material_ref_fixture(f, version, 21);
        if (version < 40000) {
            junk();
        } else {
            old_pairs("growth_scar_pairs");
            mark("growth_scar_variations");
            f.i32(2).i32(-1).i32(4);
        }
        f.i32(5000).i32(6000).u8(3).u8(7);
        f.u8(1).i16(210).u8(1).u8(0xAB);
        f.u8(1).u8(0).f64(0.25);
        if (version >= 40000) f.i16(4);
        f.f64(3.25);
        if (version < 40000) {
            junk();
        } else {
            mark("growth_variations");
            f.i32(3).i32(2).i32(-1).i32(1);
        }
    }
    flagged_name(f, "Skin");
    component_material_ref_fixture(f, version, 31);
    old_pairs("layer_pairs");
    f.i16(3).i16(400).i16(500).i16(60);
    f.u8(1);
    component_material_ref_fixture(f, version, 41);
    if (version < 40000) {
        junk();
    } else {
        old_pairs("layer_scar_pairs");
        mark("layer_scar_variations");
        f.i32(1).i32(7);
    }
    f.i32(7000).i32(8000).u8(2).u8(5).u8(1);
    if (version < 40000) {
        junk();
    } else {
        mark("layer_variations");
        f.i32(2).i32(3).i32(-4);
    }

    mark("functions");
    f.i32(2);
    f.i16(11).i16(3).i16(0).i16(0);
    if (version >= 40002) f.u8(3).i32(2800).i32(2700).i32(3200).i32(3300);
    if (version > 40012) f.i32(6);
    f.i16(1).i16(1).i16(0).i16(-1);
    if (version >= 40002) f.u8(1).i32(2900).i32(2850);

    flagged_name(f, "eyeball");
    mark("deformations");
    f.i32(2).i16(4).i16(9);
    f.i32(2);
    f32(f, -1.5f);
    f32(f, -2.5f);
    f.i32(2);
    f32(f, 0.5f);
    f32(f, 1.5f);
    f.i32(2);
    f32(f, 3.5f);
    f32(f, 4.5f);
    f.i32(2).i16(6).i16(8);
    f.i16(3).i16(2);
    f32(f, -0.5f);
    f32(f, 0.25f);
    f32(f, 1.25f);
    f.i16(5);
    for (float v : {-0.1f, -0.2f, -0.3f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}) f32(f, v);
    f.i16(7);

    if (version >= 40011) {
        mark("textures");
        f.i32(2);
        flagged_name(f, "scales1").i16(3);
        f.u8(0).i16(5);
    }
    return c;
}

// What follows the shape block in a component without layers, functions, model or textures,
// in the newest layout.
inline void minimal_component_tail(FixtureBytes& f, double size) {
    f.f64(size);
    f.u8(0).i16(0).i16(0).u8(0).u8(0).i16(0).u8(0);
    f.u8(0);
    f.i16(0).i32(0).u8(0).f64(0);
    f.i32(0);
    f.i32(0).i32(0);
    f.u8(0);
    f.i32(0);
}
