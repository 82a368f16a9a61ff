// Test helper: component template records of any version built byte by byte from the
// documented layouts, independently of the game's writer. Stored values differ from one another
// and from the defaults; bytes that old layouts store and the reader drops are odd junk, so a
// dropped value read into a field shows.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "defs/body_component_fixture.h"
#include "stock/fixture_builder.h"

// A pattern template with `colours` colours; every value is seed + a small step.
inline void pattern_template_fixture(FixtureBytes& f, int seed, int colours = 2) {
    f.i32(colours);
    for (int c = 0; c < colours; ++c)
        for (int step = 0; step < 8; ++step) f.i16(seed + 20 * c + step);  // colour, chance, 3 pairs
    for (int i = 0; i < 8; ++i) f.i16(seed + 100 + i);   // pattern chances
    for (int i = 0; i < 14; ++i) f.i16(seed + 200 + i);  // detail, roughness, moistness, 7 further, variability
}

// The 352 bytes of an old choice block: odd junk.
inline void old_choice_block(FixtureBytes& f) {
    for (int i = 0; i < 352; ++i) f.u8(0xA5 ^ (i & 0xFF));
}

// A material choice. Kind 0: a material reference of seed. Other kinds: spec seed, state 2,
// and from 40000 two special chances, seed + 1 (with a pattern of seed) and 0 (without).
inline void material_choice_fixture(FixtureBytes& f, int32_t version, int kind, int seed) {
    f.u8(kind);
    if (kind == 0) {
        component_material_ref_fixture(f, version, seed);
        return;
    }
    f.i16(seed);
    if (version < 40000) {
        f.i16(1);
        old_choice_block(f);
        f.i16(0);
        f.i16(3);
        old_choice_block(f);
        return;
    }
    f.i16(2);
    if (version < 40004) f.i32(2).i16(801).i32(802).i16(803).i32(804);
    f.i32(2).i16(seed + 1);
    pattern_template_fixture(f, seed);
    f.i16(0);
}

inline void growth_entry_fixture(FixtureBytes& f, int seed) {
    flagged_name(f, "entry" + std::to_string(seed));
    f.u8(0);                         // no group name
    f.i16(seed).u8(0x5C).u8(0xC5);   // growth definition and its two unused bytes
    f.i32(-1).i16(seed + 1).i32(seed + 2).i16(seed + 3).i32(seed + 4).i32(seed + 5).i16(seed + 6);
}

// An old colour table of 350 bytes: colours 4 and 19 have chances (c4, c19), the others 0 but
// junk in their ranges; then pattern chances and the six values.
inline void old_colour_table_fixture(FixtureBytes& f, int seed) {
    for (int i = 0; i < 23; ++i) f.i16(i == 4 ? seed + 1 : i == 19 ? seed + 2 : 0);
    for (int column = 0; column < 6; ++column)
        for (int i = 0; i < 23; ++i) f.i16(seed + 10 * column + i + 30);
    for (int i = 0; i < 8; ++i) f.i16(seed + 300 + i);
    for (int i = 0; i < 6; ++i) f.i16(seed + 400 + i);
}

// The Eye range of the version: iris and pupil with colours, two possible pupil shapes.
inline void eye_range_fixture(FixtureBytes& f, int32_t version) {
    if (version < 40000) {  // the 766-byte block
        f.i16(55);
        old_colour_table_fixture(f, 1000);
        f.u8(0xEE).u8(0xEE);
        f.i16(66);
        old_colour_table_fixture(f, 2000);
        f.u8(0xEE).u8(0xEE);
        for (int s = 0; s < 11; ++s) f.i16(s == 3 ? 31 : s == 8 ? 38 : 0);  // pupil shape chances
        for (int i = 0; i < 3; ++i) f.i16(601 + i);
        for (int i = 0; i < 11; ++i) f.i16(611 + i);
        f.i16(631).i16(632).i16(633).i16(634);
        return;
    }
    f.i16(55);
    pattern_template_fixture(f, 1000);
    f.i16(66);
    pattern_template_fixture(f, 2000, 1);
    f.i32(2).i16(3).i16(8);
    f.i32(2).i16(31).i16(38);
    for (int i = 0; i < 3; ++i) f.i16(601 + i);
    for (int i = 0; i < 11; ++i) f.i16(611 + i);
    f.i16(631).i16(632).i16(633).i16(634);
}

// A template of kind Eye with two tissue layer templates (a fixed material, and a spec
// material with a scar) carrying one and two growth entries, a Sense Custom Field function
// with both temperature ranges and a Vision function with the low one, an attack part and a
// model file. `at` gets the offsets of the stored counts.
struct TemplateFixture {
    FixtureBytes f;
    std::map<std::string, size_t> at;
};

inline TemplateFixture component_template_fixture(int32_t version) {
    TemplateFixture t;
    FixtureBytes& f = t.f;
    auto mark = [&](const char* name) { t.at[name] = f.size(); };
    f.i16(6);
    eye_range_fixture(f, version);
    f.i32(-424242);
    f.u8(1).u8(0).i16(2).u8(1).u8(5);
    for (int i = 0; i < 55; ++i) f.i16(1000 + i);
    f.u8(1).i16(2).i32(17).i32(9000).f64(2.5).u8(1).f64(0.125).f64(0.875);
    if (version >= 40003) f.i32(-30).i32(45);
    f.u8(1).i16(200).u8(1);  // attack skill, primary attacker

    mark("layers");
    f.i32(2);
    material_choice_fixture(f, version, 0, 11);
    f.i16(3).i16(4000).i16(5000).i16(60).u8(1);
    f.u8(0);  // no scar
    f.i32(100).i32(200).i32(300).i32(400).u8(2).u8(7);
    flagged_name(f, "skin");
    mark("entries");
    f.i32(1);
    growth_entry_fixture(f, 70);

    material_choice_fixture(f, version, 1, 21);
    f.i16(5).i16(4100).i16(5100).i16(61).u8(0);
    f.u8(1);
    material_choice_fixture(f, version, 3, 31);
    f.i32(101).i32(201).i32(301).i32(401).u8(3).u8(9);
    f.u8(0);  // no name
    f.i32(2);
    growth_entry_fixture(f, 80);
    growth_entry_fixture(f, 90);

    mark("functions");
    f.i32(2);
    f.i16(11).i16(3).i16(1).i16(-1);
    if (version >= 40002) {
        f.u8(3).i32(2901).i32(2801).i32(2851).i32(2751).i32(3101).i32(3201).i32(3151).i32(3251);
        if (version > 40012) f.i32(7);
    }
    f.i16(1).i16(2).i16(0).i16(0);
    if (version >= 40002) f.u8(1).i32(2902).i32(2802).i32(2852).i32(2752);
    flagged_name(f, "eye.mdl");
    return t;
}

// A growth definition of kind Claw (36 stored range bytes) with a spec material, a scar and an
// attack part.
inline FixtureBytes growth_definition_fixture(int32_t version) {
    FixtureBytes f;
    flagged_name(f, "claws");
    flagged_name(f, "");
    material_choice_fixture(f, version, 2, 41);
    f.i16(16);
    for (int i = 0; i < 36; ++i) f.u8(i * 7 + 3);
    for (int i = 0; i < 8; ++i) f.i32(5000 + i);
    for (int i = 0; i < 12; ++i) f.i32(6000 + i);
    f.i16(2).i16(40).i16(700).i16(800).i16(9);
    f.u8(1);
    material_choice_fixture(f, version, 0, 51);
    f.i32(11).i32(22).i32(33).i32(44).u8(1).u8(4);
    f.u8(1).i16(22).u8(1).u8(0x7E);  // attack part with its unused byte
    f.u8(1).u8(0).f64(0.25).f64(0.5).i32(3).i32(30).f64(4.0);
    return f;
}
