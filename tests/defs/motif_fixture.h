// Test helper: motif records and their parts of any version, built byte by byte from the
// documented layouts, independently of the game's writer. Every stored value differs from the
// others; bytes that are stored but unused hold odd junk, so that a writer that drops them or a
// reader that puts them in a field shows.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "defs/component_template_fixture.h"
#include "stock/fixture_builder.h"

// A 40-byte caste alteration; its unused bytes hold junk.
inline void caste_alteration_fixture(FixtureBytes& f, int seed) {
    f.f64(seed + 0.5).f64(seed + 1.25).f64(seed + 2.75).i16(seed + 3);
    for (int i = 0; i < 6; ++i) f.u8(0xD0 + i);
    f.i16(seed + 4).i16(seed + 5);
    for (int i = 0; i < 4; ++i) f.u8(0xE0 + i);
}

// Byte i of a property block of the version's size: an odd pattern from seed.
inline void state_block_fixture(FixtureBytes& f, size_t bytes, int seed) {
    for (size_t i = 0; i < bytes; ++i) f.u8(static_cast<unsigned>((seed + 7 * i) & 0xFF));
}

// A material spec of the layout of 40000 and later: "ichor" with a named solid, an unnamed
// liquid and a state of type 4 with an empty name (no block), two state changes, and (from
// 40004) two class memberships.
inline void material_spec_fixture(FixtureBytes& f, int32_t version) {
    const bool old_blocks = version < 40002;
    f.short_text("ichor").i32(3);
    f.u8(1).short_text("clotted").i16(0);
    state_block_fixture(f, old_blocks ? 152 : 160, 1);
    pattern_template_fixture(f, 3000);
    f.u8(0).i16(1);
    state_block_fixture(f, old_blocks ? 64 : 72, 2);
    pattern_template_fixture(f, 4000, 1);
    f.u8(1).short_text("").i16(4);
    pattern_template_fixture(f, 5000, 0);
    f.i32(2);
    f.i16(0).u8(0x11).u8(0x22).i32(273).i32(300).i16(0).i16(1);
    f.i16(1).u8(0x33).u8(0x44).i32(400).i32(450).i16(7).i16(60);
    if (version >= 40004) f.i32(2).i16(5).i32(-70).i16(9).i32(2000000);
}

// The flat appearance record of old specs (mode 0) whose solid values are base + 0 (ignored),
// melting point base + 100, boiling point base + 200, then base + 1 to base + 6 for durability,
// hardness, malleability, maximum edge, rigidity and conductivity; liquid conductivity and
// viscosity base + 7 and + 8, gas conductivity base + 9; densities from `density`.
inline void old_appearance_fixture(FixtureBytes& f, int base, double density) {
    f.i16(base).i16(base + 100).i16(base + 200);
    for (int i = 1; i <= 6; ++i) f.i16(base + i);
    f.f64(density).i16(0).i16(1).i16(2).i16(3).i32(0x01020304);
    f.i16(base + 7).i16(base + 8).f64(density / 2).i16(0).i16(4).i16(5).i16(6).i32(0x05060708);
    f.i16(base + 9).f64(density / 4).i16(0).i16(7).i16(8).i16(9).i32(0x090A0B0C);
}

// A material spec of files before 40000: "old blood", a skipped int16, the appearance records
// (first = maxima from 600, second = minima from 500) and three 352-byte colour tables.
inline void old_material_spec_fixture(FixtureBytes& f) {
    f.short_text("old blood").i16(0x7777);
    old_appearance_fixture(f, 600, 2.5);
    old_appearance_fixture(f, 500, 2.0);
    for (int t = 0; t < 3; ++t) {
        old_colour_table_fixture(f, 1000 * (t + 1));
        f.u8(0xCC).u8(0xCC);
    }
}

// A simple template: kind Ear (12 range bytes) with no lists, values from seed.
inline void ear_template_fixture(FixtureBytes& f, int32_t version, int seed) {
    f.i16(8);
    for (int i = 0; i < 12; ++i) f.u8(static_cast<unsigned>(seed + i));
    f.i32(seed).u8(0).u8(1).i16(1).u8(0).u8(2);
    for (int i = 0; i < 55; ++i) f.i16(seed + i);
    f.u8(0).i16(1).i32(seed + 1).i32(seed + 2).f64(1.5).u8(0).f64(0.25).f64(0.75);
    if (version >= 40003) f.i32(-seed).i32(seed);
    f.u8(0).i32(0).i32(0).u8(0);
}

// A 132-byte attribute template: 33 int32 from seed.
inline void attribute_template_fixture(FixtureBytes& f, int seed) {
    for (int i = 0; i < 33; ++i) f.i32(seed + i);
}

// A motif with every list non-empty, in the layout of `version`. `at` gets the offsets of the
// stored counts.
struct MotifFixture {
    FixtureBytes f;
    std::map<std::string, size_t> at;
};

inline MotifFixture motif_fixture(int32_t version, bool null_adjective = false) {
    MotifFixture m;
    FixtureBytes& f = m.f;
    auto mark = [&](const char* name) { m.at[name] = f.size(); };
    f.short_text("Wyrm").short_text(null_adjective ? "" : "Wyrmish").short_text("Wyrms");
    f.i16(11).i16(12).i16(13).i16(14);
    if (version >= 40003) f.i32(3050).i32(3190);
    for (int i = 0; i < 7; ++i) f.i16(101 + i);
    f.i16(201).i16(202).i16(203).i16(204).i16(205);  // pass out, stun, nausea, pain, energy
    mark("forms");
    f.i32(2).i32(3).i32(7);
    f.i16(301).i32(1);
    caste_alteration_fixture(f, 10);
    f.i16(302);
    mark("caste alterations");
    f.i32(2);
    caste_alteration_fixture(f, 20);
    caste_alteration_fixture(f, 30);
    f.i16(303).i32(0);

    mark("building blocks");
    f.i32(2);
    f.append(component_template_fixture(version).f);
    ear_template_fixture(f, version, 40);

    mark("material specs");
    f.i32(1);
    if (version >= 40000)
        material_spec_fixture(f, version);
    else
        old_material_spec_fixture(f);

    mark("alterations");
    f.i32(6);
    f.i16(0).i16(1).i16(2).i16(3).i16(4).u8(1).i16(55);
    f.i16(1).i16(5).i16(6).i16(56);
    f.i16(2).i16(7).i16(57);
    f.i16(3).i16(8).i16(9).i16(10).i16(58);
    f.i16(4).i16(11).i16(12).i16(59);
    f.i16(9).i16(60);

    mark("component sets");
    f.i32(3);
    f.i16(0);
    mark("members");
    f.i32(2);
    f.i16(-1).u8(1).i16(2).i16(4).i16(3).i16(1).i16(2).u8(1).short_text("upper arm");
    f.u8(1).short_text("arm");
    f.u8(0).i32(0x12345678).u8(1).u8(0).i16(2).u8(1).u8(5).i16(4).u8(1);
    f.u8(1).i16(200).u8(1);  // attack skill, primary attacker
    f.i32(500).i32(900).f64(2.5).u8(1).f64(0.125).f64(0.625);
    f.i16(0).u8(0).i16(1).i16(1).i16(1).i16(0).i16(0).u8(0).short_text("");
    f.u8(0);
    f.u8(1).i32(-5).u8(0).u8(1).i16(1).u8(0).u8(2).i16(6).u8(0);
    f.u8(0);
    f.i32(10).i32(20).f64(1.0).u8(0).f64(0.0).f64(0.5);
    f.i16(1).i32(1).i16(0).i16(45);
    f.i16(5).i32(2);  // a kind whose members carry no data

    for (int i = 0; i < 17; ++i) f.i16(400 + i);

    mark("adjunct templates");
    f.i32(2);
    f.short_text("claw").i16(1).i16(3).i16(0).i16(2).i16(3).u8(1).u8(0).u8(1).i16(-1).i16(0);
    ear_template_fixture(f, version, 60);
    f.short_text("").i16(4).i16(5).i16(6).i16(7).i16(2).u8(0).u8(1).u8(0).i16(0).i16(0);
    ear_template_fixture(f, version, 80);

    mark("growth definitions");
    f.i32(1);
    f.append(growth_definition_fixture(version));

    mark("tracts");
    f.i32(2);
    f.i32(2);
    mark("tract nodes");
    f.i32(2);
    f.i16(1).i32(1).i16(1).i32(2).i16(7).i16(8).i16(2);
    f.i16(0).i32(0).i32(1).i16(9).i16(4);
    f.i32(0).i32(0);

    mark("clusters");
    f.i32(1).short_text("talons");
    mark("cluster members");
    f.i32(2).i16(0).i16(1);
    mark("relations");
    f.i32(1).i16(0).i16(1).i16(1).i16(75);

    // The blood: state 1 of spec 0, one special chance per state of the spec (three).
    f.u8(1).i16(0);
    if (version < 40000) {
        f.i16(1);
        old_choice_block(f);
        f.i16(0).i16(0);
    } else {
        f.i16(1);
        if (version < 40004) f.i32(1).i16(901).i32(902);
        f.i32(3).i16(7);
        pattern_template_fixture(f, 6000, 1);
        f.i16(0).i16(9);
        pattern_template_fixture(f, 7000, 0);
    }

    if (version >= 40000) {
        for (int a = 0; a < 3; ++a) attribute_template_fixture(f, 1000 * (a + 1));
    } else {
        f.u8(1);
        attribute_template_fixture(f, 1000);
        f.u8(0);
        f.u8(1);
        attribute_template_fixture(f, 3000);
    }
    f.i32(150).i32(450000).f64(3.5).i32(120).i32(900).i32(2).i32(9);
    return m;
}
