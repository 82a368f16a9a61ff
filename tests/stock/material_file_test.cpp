// Material records, references and .mat files in every layout they have had. Fixtures are
// built byte by byte from the documented layouts, with every value different so that a
// swapped or misplaced field shows.
#include <gtest/gtest.h>

#include "fixture_builder.h"
#include "stock/material_file.h"
#include "truncation.h"

namespace {

// ---- Fixture builders -----------------------------------------------------------------------

FixtureBytes taste(int first) {
    // A taste is 12 bytes: five 16-bit values from strength to saltiness, a flag byte and a spare
    // byte. With first = 401 the strength is 401 and the saltiness 405.
    FixtureBytes b;
    for (int i = 0; i < 5; ++i) b.i16(first + i);
    return b.u8(1).u8(0x5A);
}

// Versions 40000 and 40001 stored only the first 72 bytes of a solid block.
FixtureBytes solid_block(int32_t version) {
    FixtureBytes b;
    // Twelve consecutive values make a shift visible: the third field, maximum edge, must read 103
    // and the twelfth, magnetic attraction, 112.
    for (int i = 0; i < 12; ++i) b.i16(101 + i);  // durability to magnetic attraction
    b.f64(2.5).u8(3).u8(0x33);                    // density, cleavage, spare
    for (int i = 0; i < 10; ++i) b.i16(201 + i);  // occurs as
    b.i16(301).i16(302).i16(303);                 // asterism, rays, smell
    b.append(taste(401));
    // The heat capacity and six spare bytes sit at offset 72 and bring the block from 72 to 80
    // bytes. Reading them from a 40000 or 40001 file would eat into the colour pattern that
    // follows.
    if (version >= 40002) b.i16(77).raw({0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6});
    return b;
}

FixtureBytes liquid_block() {
    FixtureBytes b;
    // Conductivity and viscosity come first, the density is the only 8-byte value, and the heat
    // capacity, 88, closes the block. Unlike the solid block, this one has the same size in every
    // version from 40000 on.
    b.i16(501).i16(502).i16(503).i16(504).f64(1.5).i16(505);
    return b.append(taste(511)).i16(88);
}

FixtureBytes gas_block() {
    // The six bytes after the conductivity pad the 8-byte mass to offset 8, and four more fill the
    // block to 24 bytes. They are set to nonzero values so that losing them shows when the file is
    // written back.
    return FixtureBytes().i16(601).raw({0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6}).f64(0.25).i16(602).i16(99).raw(
        {0xC1, 0xC2, 0xC3, 0xC4});
}

FixtureBytes energy_block() {
    FixtureBytes b;
    // The mass comes first, and the taste sits between the first 16-bit value and the
    // predictability, 702. The three bytes after the light flag are spare and have to be kept.
    b.f64(3.0).i16(701).append(taste(711));
    return b.i16(702).i16(703).i16(ENERGY_BALL).u8(1).raw({0xD1, 0xD2, 0xD3});
}

// Two entries; clarity, kind, symbol.
FixtureBytes pattern(int first) {
    // The count is followed by four 16-bit values per entry, the colour first and the transparency
    // last. The second entry's transparency is therefore first + 7, for example 1007 for
    // pattern(1000).
    return FixtureBytes()
        .i16(2)
        .i16(first)
        .i16(first + 1)
        .i16(first + 2)
        .i16(first + 3)
        .i16(first + 4)
        .i16(first + 5)
        .i16(first + 6)
        .i16(first + 7)
        .i16(40)
        .i16(PATTERN_SPOTS)
        .i16(3);
}

FixtureBytes feel(int32_t version, int first) {
    FixtureBytes b;
    b.i16(first).i16(first + 1).i16(first + 2).i16(first + 3);
    // From 45007 a feel gained a fifth value, the adhesiveness, and lost its three spare bytes, so
    // it went from 16 bytes to 15. A reader that takes the wrong form goes out of step with
    // everything behind it.
    if (version >= 45007) return b.i16(first + 4).i32(2950).u8(1);
    return b.i32(2950).u8(1).raw({0xF1, 0xF2, 0xF3});
}

// "Iron" in the layouts of 40000 on: solid "Ore", liquid, gas, energy and a state of kind 4
// (no block), then a temperature change with spare bytes set and a damage change.
FixtureBytes iron(int32_t version) {
    FixtureBytes b;
    // Five states follow. Each gets its own base for pattern and feel, 1000 and 10 for the first,
    // 1100 and 20 for the second, so that a value read into the wrong state shows.
    b.name("Iron").i32(5);
    b.name("Ore").i16(STATE_SOLID).append(solid_block(version)).append(pattern(1000)).append(feel(version, 10));
    b.no_name().i16(STATE_LIQUID).append(liquid_block()).append(pattern(1100)).append(feel(version, 20));
    b.no_name().i16(STATE_GAS).append(gas_block()).append(pattern(1200)).append(feel(version, 30));
    b.no_name().i16(STATE_ENERGY).append(energy_block()).append(pattern(1300)).append(feel(version, 40));
    b.name("Odd").i16(4).append(pattern(1400)).append(feel(version, 50));
    b.i32(2);
    // A change takes 12 bytes: type, two spare bytes, a 4-byte point, then the low and the high
    // state. Here state 0 becomes state 1 at 1800.
    b.i16(CHANGE_TEMPERATURE).raw({0xEE, 0xEF}).i32(1800).i16(0).i16(1);
    // For a damage change the last two numbers are not both state indexes: 50 lies far beyond the
    // five states and must still be kept as it is.
    b.i16(CHANGE_DAMAGE_ABOVE_TEMP).raw({0, 0}).i32(900).i16(3).i16(50);
    return b;
}

// The flat layout before 40000: melting and boiling points, then a few values per state.
FixtureBytes old_iron(int melting, int boiling) {
    FixtureBytes b;
    // Two values that no later check looks at come before the melting and boiling points. They are
    // negative, so they stand out if they are taken for either point.
    b.name("Old Iron").i16(-7).i16(-8).i16(melting).i16(boiling);
    // The solid part is six values, the density, a pattern and two feel values. Liquid and gas
    // follow with the same ending but fewer values of their own, and there are no names, kinds or
    // counts for the states.
    b.i16(11).i16(12).i16(13).i16(14).i16(15).i16(16).f64(7.5).append(pattern(2000)).i16(21).i16(22);
    b.i16(31).i16(32).f64(6.5).append(pattern(2100)).i16(41).i16(42);
    b.i16(51).f64(0.5).append(pattern(2200)).i16(61).i16(62);
    return b;
}

// The flat record gets a boiling point of 0, so files before 40000 also go through the default for
// a missing point.
FixtureBytes material_record(int32_t version) { return version >= 40000 ? iron(version) : old_iron(1600, 0); }

// A .mat file: Iron, then an empty unnamed material; rarities from 36000, lists from 40000.
std::vector<uint8_t> material_file(int32_t version) {
    FixtureBytes b;
    b.i32(version).i32(2).append(material_record(version));
    // The rarity belongs to the file entry and stands straight after each material, not in a table
    // at the end. The second material has its own below.
    if (version >= 36000) b.i16(1234);
    if (version >= 40000)
        b.no_name().i32(0).i32(0);
    else
        b.append(old_iron(0, 0));
    if (version >= 36000) b.i16(1);
    if (version >= 40000) b.names({"pal", ""}).names({"glyphs"});
    return b.bytes;
}

ParsedDefFile<MaterialListEntry> parse(const std::vector<uint8_t>& bytes) {
    ParsedDefFile<MaterialListEntry> file;
    // A non-fatal check, since ASSERT macros cannot be used in a function that returns a value.
    // After a failed parse the caller still gets the file and has to check the record count before
    // indexing.
    EXPECT_EQ(parse_def_file(material_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
        << file.failure;
    return file;
}

std::vector<uint8_t> write_back(const ParsedDefFile<MaterialListEntry>& file) {
    ByteWriter out;
    std::vector<const StringList*> lists;
    // A list that the file did not have is passed as null, which keeps it apart from a list that
    // is present but empty. The pointers refer into the caller's file, which outlives the call.
    for (size_t i = 0; i < file.lists.size(); ++i) lists.push_back(file.list_present[i] ? &file.lists[i] : nullptr);
    write_def_file(material_file_io(), file.records, lists, out);
    return out.bytes();
}

// ---- The current layout ---------------------------------------------------------------------

TEST(MaterialFile, CurrentLayoutReadsEveryFieldInPlaceAndWritesTheSameBytes) {
    const std::vector<uint8_t> bytes = material_file(45100);
    ParsedDefFile<MaterialListEntry> file = parse(bytes);
    ASSERT_EQ(file.records.size(), 2u);
    const Material& m = file.records[0]->material;
    EXPECT_EQ(file.records[0]->rarity, 1234);
    EXPECT_EQ(m.name, "Iron");
    ASSERT_EQ(m.states.size(), 5u);

    const SolidProperties& s = m.states[0]->solid;
    EXPECT_EQ(m.states[0]->name, "Ore");
    EXPECT_EQ(s.durability, 101);
    EXPECT_EQ(s.maximum_edge, 103);
    EXPECT_EQ(s.magnetic_attraction, 112);
    EXPECT_DOUBLE_EQ(s.density, 2.5);
    EXPECT_EQ(s.cleavage, 3);
    EXPECT_EQ(s.spare_33, 0x33);
    EXPECT_EQ(s.occurs_as[0], 201);
    EXPECT_EQ(s.occurs_as[9], 210);
    EXPECT_EQ(s.number_of_rays, 302);
    EXPECT_EQ(s.taste.saltiness, 405);
    // The flag byte and the spare byte behind it share the end of the taste; reading both as one
    // 16-bit value would not give 1.
    EXPECT_EQ(s.taste.flags, 1);
    EXPECT_EQ(s.heat_capacity, 77);
    EXPECT_EQ(s.spare_74[5], 0xA6);

    const LiquidProperties& l = m.states[1]->liquid;
    EXPECT_FALSE(m.states[1]->name.has_value());
    EXPECT_EQ(l.viscosity, 502);
    EXPECT_DOUBLE_EQ(l.density, 1.5);
    EXPECT_EQ(l.taste.strength, 511);
    EXPECT_EQ(l.heat_capacity, 88);
    const GasProperties& g = m.states[2]->gas;
    EXPECT_EQ(g.conductivity, 601);
    EXPECT_DOUBLE_EQ(g.mass, 0.25);
    EXPECT_EQ(g.heat_capacity, 99);
    const EnergyProperties& e = m.states[3]->energy;
    EXPECT_DOUBLE_EQ(e.mass, 3.0);
    EXPECT_EQ(e.crackliness, 703);
    EXPECT_EQ(e.form, ENERGY_BALL);
    EXPECT_EQ(e.affects_light, 1);
    // An energy state has a mass and no density field, so its density is that mass.
    EXPECT_EQ(state_density(*m.states[3]), 3.0);

    // Kind 4 has no block, but its pattern and feel follow.
    EXPECT_EQ(m.states[4]->kind, 4);
    // 1400 is the first value after the kind. It lands here only if the reader took no block bytes
    // for a kind it does not know.
    EXPECT_EQ(m.states[4]->colour.entries[0].colour, 1400);
    EXPECT_EQ(m.states[4]->feel.roughness, 50);

    const ColourPattern& p = m.states[0]->colour;
    ASSERT_EQ(p.entries.size(), 2u);
    EXPECT_EQ(p.entries[1].transparency, 1007);
    EXPECT_EQ(p.clarity, 40);
    EXPECT_EQ(p.kind, PATTERN_SPOTS);
    EXPECT_EQ(p.symbol, 3);
    const MaterialFeel& f = m.states[1]->feel;
    EXPECT_EQ((std::vector<int>{f.roughness, f.moistness, f.chalkiness, f.oiliness, f.adhesiveness}),
              (std::vector<int>{20, 21, 22, 23, 24}));
    EXPECT_EQ(f.degrees, 2950);
    EXPECT_EQ(f.flags, FEEL_HAS_OWN_TEMPERATURE);

    ASSERT_EQ(m.changes.size(), 2u);
    EXPECT_EQ(m.changes[0]->point, 1800);
    // The spare bytes of a change are part of the record, so that the comparison at the end can
    // hold byte for byte.
    EXPECT_EQ(m.changes[0]->spare[1], 0xEF);
    EXPECT_EQ(m.changes[1]->type, CHANGE_DAMAGE_ABOVE_TEMP);
    EXPECT_EQ(m.changes[1]->low_state, 3);
    EXPECT_EQ(m.changes[1]->high_state, 50);

    EXPECT_EQ(file.records[1]->rarity, 1);
    EXPECT_EQ(file.lists[0], (StringList{"pal", std::nullopt}));
    EXPECT_EQ(file.lists[1], (StringList{"glyphs"}));

    // This also covers what was not compared one by one, such as the remaining spare bytes: a
    // dropped or moved byte makes the two files differ.
    EXPECT_EQ(write_back(file), bytes);
}

// ---- Older layouts --------------------------------------------------------------------------

class MaterialFileVersionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(MaterialFileVersionTest, MigratesToTheCurrentRecord) {
    const int32_t v = GetParam();
    ParsedDefFile<MaterialListEntry> file = parse(material_file(v));
    ASSERT_EQ(file.records.size(), 2u);
    // Files before 36000 store no rarity, and their materials get 5000.
    EXPECT_EQ(file.records[0]->rarity, v >= 36000 ? 1234 : 5000);
    // Before 40000 both lists are absent, not merely empty.
    EXPECT_EQ(file.list_present, (std::vector<bool>{v >= 40000, v >= 40000}));
    const Material& m = file.records[0]->material;
    if (v >= 40000) {
        ASSERT_EQ(m.states.size(), 5u);
        // Below 40002 all three heat capacities become 100. The liquid and gas blocks of those
        // files do have bytes in that place, 88 and 99 here, but they are ignored. From 40002 the
        // 0 selects the stored value in the checks below.
        const int16_t old_heat = v < 40002 ? 100 : 0;
        EXPECT_EQ(m.states[0]->solid.heat_capacity, old_heat ? old_heat : 77);
        EXPECT_EQ(m.states[0]->solid.taste.spare, 0x5A);
        EXPECT_EQ(m.states[1]->liquid.heat_capacity, old_heat ? old_heat : 88);
        EXPECT_EQ(m.states[2]->gas.heat_capacity, old_heat ? old_heat : 99);
        EXPECT_EQ(m.states[3]->energy.predictability, 702);
        const MaterialFeel& f = m.states[1]->feel;
        // A feel stored without adhesiveness gets 0. The degrees and flags checked below show that
        // the shorter list of values did not shift them.
        EXPECT_EQ(f.adhesiveness, v >= 45007 ? 24 : 0);
        EXPECT_EQ(f.oiliness, 23);
        EXPECT_EQ(f.degrees, 2950);
        EXPECT_EQ(f.flags, 1);
        EXPECT_EQ(m.changes.size(), 2u);
    } else {
        // A flat record yields three states and two changes, even when its values are mostly zero.
        ASSERT_EQ(m.states.size(), 3u);
        EXPECT_EQ(m.changes.size(), 2u);
    }
    // Whatever it was read from, the record writes and reads back unchanged at 45100.
    std::vector<uint8_t> once = write_back(file);
    // The first write cannot be compared with the input, whose layout may be older. Migration has
    // to settle after one pass: reading the new bytes and writing them again must change nothing.
    EXPECT_EQ(write_back(parse(once)), once);
}

TEST_P(MaterialFileVersionTest, EveryTruncationIsRefused) {
    // The cut file is tried in each version because the length and the order of the parts differ,
    // and a cut can fall inside a field that only some versions have.
    expect_def_file_refused_at_every_truncation(material_file_io(), material_file(GetParam()));
}

// The values sit on both sides of each layout change: 35999 and 36000 for the rarity, 39999 and
// 40000 for the record form, 40001 and 40002 for heat capacity, 45006 and 45007 for the feel.
INSTANTIATE_TEST_SUITE_P(Versions, MaterialFileVersionTest,
                         ::testing::Values(35000, 35999, 36000, 39999, 40000, 40001, 40002, 45006, 45007, 45100));

TEST(MaterialFile, OldFlatLayoutBecomesSolidLiquidAndGas) {
    struct Case {
        int melting, boiling, want_melting, want_boiling;
    };
    // A point of 0 means that none was given: melting falls back to 1000 and boiling to 2000, each
    // on its own. With 0 and 3000 the result is 1000 and 3000.
    for (Case c : {Case{0, 0, 1000, 2000}, Case{1600, 0, 1600, 2000}, Case{0, 3000, 1000, 3000}}) {
        std::vector<uint8_t> bytes = old_iron(c.melting, c.boiling).bytes;
        ByteReader in(bytes);
        Material m;
        ASSERT_TRUE(read_material(in, m, 35000));
        EXPECT_TRUE(in.at_end());
        ASSERT_EQ(m.changes.size(), 2u);
        // The melting point becomes a temperature change, type 0, from state 0 to state 1, the
        // solid and the liquid in the order they are built.
        EXPECT_EQ((std::vector<int>{m.changes[0]->type, m.changes[0]->point, m.changes[0]->low_state,
                                    m.changes[0]->high_state}),
                  (std::vector<int>{0, c.want_melting, 0, 1}));
        // The boiling point joins states 1 and 2 in the same way, so these indexes hold only while
        // the states stay in the order solid, liquid, gas.
        EXPECT_EQ((std::vector<int>{m.changes[1]->type, m.changes[1]->point, m.changes[1]->low_state,
                                    m.changes[1]->high_state}),
                  (std::vector<int>{0, c.want_boiling, 1, 2}));

        EXPECT_EQ(m.name, "Old Iron");
        ASSERT_EQ(m.states.size(), 3u);
        EXPECT_EQ((std::vector<int>{m.states[0]->kind, m.states[1]->kind, m.states[2]->kind}),
                  (std::vector<int>{STATE_SOLID, STATE_LIQUID, STATE_GAS}));
        const SolidProperties& s = m.states[0]->solid;
        // File order: durability, hardness, malleability, maximum edge, rigidity, conductivity.
        EXPECT_EQ((std::vector<int>{s.durability, s.hardness, s.malleability, s.maximum_edge, s.rigidity,
                                    s.conductivity}),
                  (std::vector<int>{11, 12, 13, 14, 15, 16}));
        EXPECT_DOUBLE_EQ(s.density, 7.5);
        EXPECT_EQ(s.heat_capacity, 100);  // defaults where the old layout says nothing
        EXPECT_EQ(s.number_of_rays, 6);
        EXPECT_EQ(m.states[0]->colour.entries[0].colour, 2000);
        EXPECT_EQ(m.states[0]->feel.roughness, 21);
        EXPECT_EQ(m.states[0]->feel.moistness, 22);
        EXPECT_EQ(m.states[1]->liquid.conductivity, 31);
        EXPECT_EQ(m.states[1]->liquid.viscosity, 32);
        EXPECT_DOUBLE_EQ(m.states[1]->liquid.density, 6.5);
        // The old layout has just two feel values per state, roughness and moistness; 42 is the
        // second one of the liquid.
        EXPECT_EQ(m.states[1]->feel.moistness, 42);
        EXPECT_EQ(m.states[1]->liquid.heat_capacity, 100);
        EXPECT_EQ(m.states[2]->gas.conductivity, 51);
        EXPECT_DOUBLE_EQ(m.states[2]->gas.mass, 0.5);
        EXPECT_EQ(m.states[2]->colour.entries[0].colour, 2200);
        EXPECT_EQ(m.states[2]->feel.roughness, 61);
    }
}

TEST(MaterialFile, DamagedCountsAreRefusedAndNonPositiveOnesMeanNone) {
    struct Case {
        const char* what;
        FixtureBytes record;
        bool loads;
        size_t states;
    };
    // A count has to be checked against the bytes that remain before memory is reserved or entries
    // are read. In the third case the state has kind 4, which has no block, so 32767 is read as
    // the entry count of its pattern. At 8 bytes an entry that would need 262136 bytes.
    const Case cases[] = {
        {"huge state count", FixtureBytes().no_name().i32(0x7fffffff).i32(0), false, 0},
        {"huge change count", FixtureBytes().no_name().i32(0).i32(0x40000000), false, 0},
        {"huge entry count", FixtureBytes().no_name().i32(1).no_name().i16(4).i16(32767), false, 0},
        {"negative state count", FixtureBytes().no_name().i32(-3).i32(0), true, 0},
        {"negative change count", FixtureBytes().no_name().i32(0).i32(-1), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.record.bytes;
        // The zeros also make sure that the refusals come from the count itself and not from a
        // record that simply ends too early.
        bytes.insert(bytes.end(), 64, 0);  // bytes enough for the rest of a small record
        ByteReader in(bytes);
        Material m;
        EXPECT_EQ(read_material(in, m, 45100), c.loads) << in.failure();
        // A refused record leaves no states behind, not even the one state announced in the third
        // case.
        EXPECT_EQ(m.states.size(), c.states);
    }
}

// ---- Colour patterns ------------------------------------------------------------------------

TEST(ColourPatternFile, NonPositiveCountsReadNoEntriesAndWriteBackAsRead) {
    // The count is kept with the pattern and not derived from the empty entry list, so -1 is
    // written back as -1 and not as 0. The three values after it are present whatever the count.
    for (int count : {-1, 0, -32768}) {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> bytes = FixtureBytes().i16(count).i16(5).i16(6).i16(7).bytes;
        ByteReader in(bytes);
        ColourPattern p;
        ASSERT_TRUE(read_colour_pattern(in, p));
        EXPECT_TRUE(p.entries.empty());
        EXPECT_EQ(p.clarity, 5);
        EXPECT_EQ(p.kind, 6);
        EXPECT_EQ(p.symbol, 7);
        ByteWriter out;
        write_colour_pattern(out, p);
        EXPECT_EQ(out.bytes(), bytes);
    }
}

// ---- Material references --------------------------------------------------------------------

// A reference in the layout of `version`: kind 1, index 2, species 3, caste 4, state 5, form
// FORM_DUST, an embedded material, a path and the overrides (null, pattern, null).
std::vector<uint8_t> reference(int32_t version) {
    FixtureBytes b;
    b.u8(REF_SPECIES_MATERIAL).i32(2).i32(3).i32(4);
    // The old form has no state and no form. A flag byte announces the embedded material, and
    // three flagged patterns follow, one per state of the flat layout, with the middle one absent.
    if (version < 40000) {
        b.u8(1).append(old_iron(0, 0));
        b.u8(1).append(pattern(3000)).u8(0).u8(1).append(pattern(3100));
        return b.bytes;
    }
    b.i16(5);
    // The form came in with 40014. Reading it from an older reference would swallow the flag byte
    // of the embedded material.
    if (version >= 40014) b.i16(FORM_DUST);
    b.u8(1).append(iron(version));
    // The path exists from 45004 on and has its own flag byte. It holds five counted lists of
    // 16-bit values; the second is the adjunct, the fourth the growth and the fifth the extra
    // list. Their lengths 1, 1, 1, 2 and 3 make mixed-up lists show.
    if (version > 45003) {
        b.u8(1);
        b.i32(1).i16(6).i32(1).i16(-1).i32(1).i16(7).i32(2).i16(8).i16(9).i32(3).i16(-5).i16(-6).i16(-7);
    }
    // The override count is followed by one flag byte per override, and a pattern only where the
    // flag is 1. A null override keeps its position, since the index has to stay the same.
    b.i32(3).u8(0).u8(1).append(pattern(3200)).u8(0);
    return b.bytes;
}

class MaterialRefVersionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(MaterialRefVersionTest, ReadsWhatTheVersionStores) {
    const int32_t v = GetParam();
    const std::vector<uint8_t> bytes = reference(v);
    ByteReader in(bytes);
    MaterialRef r;
    // Older versions store no state or no form, and the checks below expect 0 and FORM_SOLID in
    // their place.
    init_material_ref(r);
    ASSERT_TRUE(read_material_ref(in, r, v)) << in.failure();
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ((std::vector<int>{r.kind, r.index, r.species, r.caste}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.state, v < 40000 ? 0 : 5);
    EXPECT_EQ(r.form, v >= 40014 ? FORM_DUST : FORM_SOLID);
    ASSERT_TRUE(r.embedded);
    // The embedded material is read with the version of the reference, so an old reference goes
    // through the flat layout and its migration too.
    EXPECT_EQ(r.embedded->name, v < 40000 ? "Old Iron" : "Iron");
    EXPECT_EQ(r.path != nullptr, v > 45003);
    if (r.path) {
        EXPECT_EQ(r.path->adjunct, (std::vector<int16_t>{-1}));
        EXPECT_EQ(r.path->growth, (std::vector<int16_t>{8, 9}));
        EXPECT_EQ(r.path->extra, (std::vector<int16_t>{-5, -6, -7}));
    }
    if (v < 40000) {
        EXPECT_TRUE(r.overrides.empty());  // the old per-state patterns are dropped
    } else {
        ASSERT_EQ(r.overrides.size(), 3u);
        EXPECT_EQ(r.overrides[0], nullptr);
        ASSERT_NE(r.overrides[1], nullptr);
        EXPECT_EQ(r.overrides[1]->entries[0].colour, 3200);
        EXPECT_EQ(r.overrides[2], nullptr);
    }
    // The writer produces the current layout only, so comparing bytes makes sense for this version
    // alone.
    if (v == 45100) {
        ByteWriter out;
        write_material_ref(out, r);
        EXPECT_EQ(out.bytes(), bytes);
    }
}

TEST_P(MaterialRefVersionTest, EveryTruncationIsRefused) {
    const int32_t v = GetParam();
    expect_refused_at_every_truncation(reference(v), [v](const uint8_t* data, size_t size) {
        ByteReader in(data, size);
        MaterialRef r;
        // A cut reference counts as refused if either the call returns false or the reader has
        // recorded a failure.
        return read_material_ref(in, r, v) && in.ok();
    });
}

// Pairs around each change of the reference: 39999 and 40000 for the old form, 40013 and 40014 for
// the form field, 45003 and 45004 for the path.
INSTANTIATE_TEST_SUITE_P(Versions, MaterialRefVersionTest,
                         ::testing::Values(35000, 39999, 40000, 40013, 40014, 45003, 45004, 45100));

TEST(MaterialRefFile, AReferenceWithoutPathOrOverridesWritesFlagsAndZero) {
    MaterialRef r;
    init_material_ref(r);
    r.index = 9;
    ByteWriter out;
    write_material_ref(out, r);
    // In order: kind, index, species, caste, state, form, the flags for embedded material and
    // path, and the override count. The absent parts still cost their flag or count, 23 bytes in
    // all.
    EXPECT_EQ(out.bytes(), FixtureBytes().u8(0).i32(9).i32(0).i32(0).i16(0).i16(0).u8(0).u8(0).i32(0).bytes);
}

// ---- Raw small records ----------------------------------------------------------------------

TEST(MaterialClassMemberFile, TwentyBytesWithTheirSpareBytes) {
    const std::vector<uint8_t> bytes =
        FixtureBytes().u8(1).raw({0xA, 0xB, 0xC}).i32(-2).i32(70000).i32(3).u8(0xFF).raw({0xD, 0xE, 0xF}).bytes;
    ASSERT_EQ(bytes.size(), 20u);
    ByteReader in(bytes);
    MaterialClassMember m;
    ASSERT_TRUE(read_material_class_member(in, m));
    EXPECT_EQ(m.kind, 1);
    EXPECT_EQ(m.index, -2);
    EXPECT_EQ(m.species, 70000);
    EXPECT_EQ(m.caste, 3);
    EXPECT_EQ(m.state, -1);
    ByteWriter out;
    write_material_class_member(out, m);
    // Equal bytes mean that the six spare bytes were kept in the record and not written as zeros.
    EXPECT_EQ(out.bytes(), bytes);
}

// ---- The flat record of old motif files --------------------------------------------------------

TEST(OldAppearanceRecord, ModesDecideTheLeadingFields) {
    FixtureBytes body;
    for (int i = 0; i < 9; ++i) body.i16(10 + i);
    // The last number packs two 16-bit feel values: the low half 0x0015 is 21 and the high half
    // 0x0016 is 22. The record keeps them as one 32-bit number, so they are compared unsplit
    // below.
    body.f64(1.25).append(pattern(100)).i32(0x00160015);
    body.i16(31).i16(32).f64(2.25).append(pattern(200)).i32(0x00290028);
    body.i16(51).f64(3.25).append(pattern(300)).i32(0x003E003D);
    struct Case {
        int mode;
        FixtureBytes head;
        OwnedText name;
        int16_t mode_value;
    };
    // Mode 0 starts directly with the body, mode 1 puts one 16-bit value before it, and mode 2 a
    // name and such a value. The fields that a mode does not read stay null and 0.
    const Case cases[] = {{0, FixtureBytes(), std::nullopt, 0},
                          {1, FixtureBytes().i16(-9), std::nullopt, -9},
                          {2, FixtureBytes().name("Clay").i16(4), "Clay", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FixtureBytes all = c.head;
        all.append(body);
        ByteReader in(all.bytes);
        OldAppearanceRecord r;
        ASSERT_TRUE(read_old_appearance_record(in, r, c.mode));
        // The bytes do not say which mode they are in, so the caller has to pass the right one.
        // Reading up to the exact end shows that the head took neither too much nor too little.
        EXPECT_TRUE(in.at_end());
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.mode_value, c.mode_value);
        EXPECT_EQ(r.values[0], 10);
        EXPECT_EQ(r.values[8], 18);
        EXPECT_DOUBLE_EQ(r.solid_density, 1.25);
        EXPECT_EQ(r.solid_pattern.entries[1].transparency, 107);
        EXPECT_EQ(r.solid_feel, 0x00160015);
        EXPECT_EQ(r.liquid_values[1], 32);
        EXPECT_DOUBLE_EQ(r.liquid_density, 2.25);
        EXPECT_EQ(r.liquid_feel, 0x00290028);
        EXPECT_EQ(r.gas_conductivity, 51);
        EXPECT_DOUBLE_EQ(r.gas_mass, 3.25);
        EXPECT_EQ(r.gas_pattern.entries[0].colour, 300);
        EXPECT_EQ(r.gas_feel, 0x003E003D);
    }
}

}  // namespace
