// Motif material specs: the current record, the older layouts (before 40004 no classes, before
// 40002 smaller property blocks, before 40000 flat appearance records and colour tables), and
// the defaults a state's block gets for its type.
#include <gtest/gtest.h>

#include "defs/motif_fixture.h"
#include "defs/motif_material.h"

namespace {

// Succeeds when the parser accepts the record and also stops exactly at the end of the bytes, so a
// version layout that reads too little fails as surely as one that reads too much.
bool read_spec(const std::vector<uint8_t>& bytes, MaterialSpecTemplate& spec, int32_t version) {
    ByteReader in(bytes);
    return read_material_spec_template(in, spec, version) && in.at_end();
}

// Builds the fixture record in the layout of the given version. The tests use it both as input and
// as the expected output. The flat layout before 40000 has its own builder,
// old_material_spec_fixture.
std::vector<uint8_t> spec_bytes(int32_t version) {
    FixtureBytes f;
    material_spec_fixture(f, version);
    return f.bytes;
}

// The writer takes no version because it has a single layout, so whatever version a spec was read
// from, its written bytes are read back at 45100.
std::vector<uint8_t> written(const MaterialSpecTemplate& spec) {
    ByteWriter out;
    write_material_spec_template(out, spec);
    return out.bytes();
}

// Reads two neighbouring 16-bit values, at offset and offset + 2, as (low, high). It does not know
// the block's fields, so on two adjacent single values it returns both: for a solid, offset 72
// gives the values at 72 and 74.
std::pair<int, int> range_at(const MaterialStateTemplate& s, size_t offset) {
    return {get_state_block_int16(s, offset), get_state_block_int16(s, offset + 2)};
}

using Range = std::pair<int, int>;

TEST(MaterialSpecRecord, ReadsEveryFieldAndWritesTheSameBytes) {
    const std::vector<uint8_t> bytes = spec_bytes(45100);
    MaterialSpecTemplate spec;
    ASSERT_TRUE(read_spec(bytes, spec, 45100));
    EXPECT_EQ(spec.name, "ichor");
    ASSERT_EQ(spec.states.size(), 3u);
    const MaterialStateTemplate& solid = *spec.states[0];
    EXPECT_EQ(solid.name, "clotted");
    EXPECT_EQ(solid.type, STATE_SOLID);
    // Fixture byte i is (seed + 7 * i) mod 256, with seed 1 for this state: byte 37 is 260, stored
    // as 4. The step of 7 repeats only after 256 bytes, so a block read at a wrong offset cannot
    // match by chance.
    for (size_t i = 0; i < 160; ++i) ASSERT_EQ(solid.properties[i], (1 + 7 * i) & 0xFF) << i;
    ASSERT_TRUE(solid.pattern.colours.has_value());
    EXPECT_EQ(solid.pattern.colours->size(), 2u);
    const MaterialStateTemplate& liquid = *spec.states[1];
    EXPECT_FALSE(liquid.name.has_value());
    EXPECT_EQ(liquid.type, STATE_LIQUID);
    // The liquid seed is 2, so byte 71, the last of the 72-byte liquid block, is 499 mod 256 =
    // 243.
    EXPECT_EQ(liquid.properties[71], (2 + 7 * 71) & 0xFF);
    EXPECT_EQ(liquid.properties[72], 0);  // past the liquid block
    // A state of another type: an empty (present) name and no block.
    const MaterialStateTemplate& odd = *spec.states[2];
    EXPECT_EQ(odd.name, std::string());
    EXPECT_EQ(odd.type, 4);
    EXPECT_EQ(material_state_block_bytes(4), 0u);
    ASSERT_EQ(spec.changes.size(), 2u);
    const StateChangeTemplate& melt = *spec.changes[0];
    EXPECT_EQ((std::vector<int>{melt.type, melt.point_min, melt.point_max, melt.low_state, melt.high_state}),
              (std::vector<int>{0, 273, 300, 0, 1}));
    // Bytes with no known use are still kept in the record, because the byte comparison at the end
    // needs them written back unchanged.
    EXPECT_EQ(spec.changes[1]->unused, (std::array<uint8_t, 2>{0x33, 0x44}));
    EXPECT_EQ(spec.changes[1]->high_state, 60);
    EXPECT_EQ(spec.classes, (std::vector<int16_t>{5, 9}));
    // Classes and degrees are parallel lists, one 32-bit degree for each 16-bit class. 2000000
    // would not survive a read as 16 bits.
    EXPECT_EQ(spec.degrees, (std::vector<int32_t>{-70, 2000000}));
    EXPECT_EQ(written(spec), bytes);
}

TEST(MaterialSpecRecord, FilesBefore40004HaveNoClassesAndAreWrittenWithAnEmptyClassList) {
    MaterialSpecTemplate spec;
    ASSERT_TRUE(read_spec(spec_bytes(40003), spec, 40003));
    EXPECT_TRUE(spec.classes.empty());
    EXPECT_TRUE(spec.degrees.empty());
    const std::vector<uint8_t> expected = spec_bytes(40003);
    const std::vector<uint8_t> out = written(spec);
    // Up to the class list the 40003 layout equals the current one, so writing adds four bytes, a
    // 32-bit class count of 0, and leaves the earlier bytes as they were.
    ASSERT_EQ(out.size(), expected.size() + 4);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    EXPECT_EQ(std::vector<uint8_t>(out.end() - 4, out.end()), (std::vector<uint8_t>{0, 0, 0, 0}));
    MaterialSpecTemplate again;
    ASSERT_TRUE(read_spec(out, again, 45100));
    EXPECT_TRUE(again.classes.empty());
}

TEST(MaterialSpecRecord, FilesBefore40002HaveTheSmallerBlocksConverted) {
    MaterialSpecTemplate spec;
    ASSERT_TRUE(read_spec(spec_bytes(40001), spec, 40001));
    // Gives byte i of the block as the old file stores it, so the index passed below is the source
    // position and the index into properties is the converted position.
    auto old_byte = [](int seed, size_t i) { return static_cast<uint8_t>((seed + 7 * i) & 0xFF); };
    const MaterialStateTemplate& solid = *spec.states[0];
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(solid.properties[i], old_byte(1, i)) << i;
    // The first 20 bytes stay in place. The range at 20 has no source in the older block and is
    // filled with 100, which pushes what follows back by four: byte 24 comes from old byte 20, 1 +
    // 140 = 141.
    EXPECT_EQ(range_at(solid, 20), Range(100, 100));
    for (size_t i = 24; i < 52; ++i) EXPECT_EQ(solid.properties[i], old_byte(1, i - 4)) << i;
    // Bytes 52 to 55 belong to no field and become 0. They put the pair of doubles at 56, so from
    // there on the shift is eight: byte 56 comes from old byte 48, 337 mod 256 = 81.
    for (size_t i = 52; i < 56; ++i) EXPECT_EQ(solid.properties[i], 0) << i;
    for (size_t i = 56; i < 156; ++i) EXPECT_EQ(solid.properties[i], old_byte(1, i - 8)) << i;
    for (size_t i = 156; i < 160; ++i) EXPECT_EQ(solid.properties[i], 0) << i;
    const MaterialStateTemplate& liquid = *spec.states[1];
    EXPECT_EQ(liquid.properties[7], old_byte(2, 7));
    EXPECT_EQ(range_at(liquid, 8), Range(100, 100));
    // The liquid shift at this point is also eight: four bytes for the new range at 8 and four for
    // bytes 20 to 23, which hold no field. Byte 24 is therefore old byte 16, 2 + 112 = 114.
    EXPECT_EQ(liquid.properties[24], old_byte(2, 16));
    // Written, it is the current layout with the full blocks.
    MaterialSpecTemplate again;
    // Reading at 45100 does no block conversion, so equal properties show that the conversion
    // happened once, on the first read, and that the writer stored its result.
    ASSERT_TRUE(read_spec(written(spec), again, 45100));
    EXPECT_EQ(again.states[0]->properties, solid.properties);
    EXPECT_EQ(again.states[1]->properties, liquid.properties);
}

TEST(MaterialSpecRecord, ASpecBefore40000BecomesThreeUnnamedStatesAndTwoTemperatureChanges) {
    FixtureBytes f;
    old_material_spec_fixture(f);
    MaterialSpecTemplate spec;
    ASSERT_TRUE(read_spec(f.bytes, spec, 39999));
    EXPECT_EQ(spec.name, "old blood");
    ASSERT_EQ(spec.states.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(spec.states[i]->name.has_value());
        // A state's index is also its type here, in the order solid, liquid, gas. The two changes
        // checked at the end refer to the states by these indices.
        EXPECT_EQ(spec.states[i]->type, i);
        // Colours 4 and 19 of each table, in order.
        ASSERT_TRUE(spec.states[i]->pattern.colours.has_value());
        ASSERT_EQ(spec.states[i]->pattern.colours->size(), 2u);
        EXPECT_EQ((*spec.states[i]->pattern.colours)[1]->colour, 19);
        // Entry 1 of table i has the chance 1000 * (i + 1) + 2, so the liquid table gives 2002. A
        // table attached to the wrong state would show in the thousands.
        EXPECT_EQ((*spec.states[i]->pattern.colours)[1]->chance, 1000 * (i + 1) + 2);
        EXPECT_EQ(spec.states[i]->pattern.pattern_variability, 0);
    }
    const MaterialStateTemplate& solid = *spec.states[0];
    // Minimum from the second record (500 + k), maximum from the first (600 + k).
    EXPECT_EQ(range_at(solid, 0), Range(501, 601));   // durability
    EXPECT_EQ(range_at(solid, 4), Range(502, 602));   // hardness
    // The values do not go into the block in one run: k = 1 to 6 lands at offsets 0, 4, 28, 8, 12
    // and 16.
    EXPECT_EQ(range_at(solid, 28), Range(503, 603));  // malleability
    EXPECT_EQ(range_at(solid, 8), Range(504, 604));   // maximum edge
    EXPECT_EQ(range_at(solid, 12), Range(505, 605));  // rigidity
    EXPECT_EQ(range_at(solid, 16), Range(506, 606));  // conductivity
    EXPECT_EQ(get_state_block_double(solid, 56), 2.0);
    EXPECT_EQ(get_state_block_double(solid, 64), 2.5);
    EXPECT_EQ(range_at(solid, 20), Range(100, 100));
    EXPECT_EQ(get_state_block_int16(solid, 72), 10000);   // perfect cleavage
    EXPECT_EQ(get_state_block_int16(solid, 82), 10000);   // fibrous growth, low
    EXPECT_EQ(get_state_block_int16(solid, 102), 10000);  // and high
    // The converted state is not the same as the defaults from reset_record_by_kind, which puts 0
    // here and (6, 6) at offset 126, while conversion gives 10000 here and (0, 0) at 126.
    EXPECT_EQ(get_state_block_int16(solid, 154), 10000);  // ignores the four tastes
    for (size_t offset : {24, 32, 36, 40, 44, 48, 74, 84, 104, 122, 126, 130, 134, 150})
        EXPECT_EQ(range_at(solid, offset), Range(0, 0)) << offset;
    const MaterialStateTemplate& liquid = *spec.states[1];
    EXPECT_EQ(range_at(liquid, 4), Range(507, 607));
    EXPECT_EQ(range_at(liquid, 12), Range(508, 608));
    EXPECT_EQ(range_at(liquid, 8), Range(100, 100));
    EXPECT_EQ(get_state_block_double(liquid, 24), 1.0);
    EXPECT_EQ(get_state_block_double(liquid, 32), 1.25);
    // Another value where conversion and the type's defaults differ: reset_record_by_kind sets
    // this one to 0.
    EXPECT_EQ(get_state_block_int16(liquid, 64), 10000);
    EXPECT_EQ(range_at(liquid, 0), Range(0, 0));
    const MaterialStateTemplate& gas = *spec.states[2];
    EXPECT_EQ(range_at(gas, 0), Range(509, 609));
    EXPECT_EQ(range_at(gas, 4), Range(100, 100));
    EXPECT_EQ(get_state_block_double(gas, 8), 0.5);
    EXPECT_EQ(get_state_block_double(gas, 16), 0.625);
    EXPECT_EQ(range_at(gas, 24), Range(0, 0));

    ASSERT_EQ(spec.changes.size(), 2u);
    const StateChangeTemplate& melt = *spec.changes[0];
    const StateChangeTemplate& boil = *spec.changes[1];
    // The states come before the points in this list. Melting leads from state 0 to 1 over 600 to
    // 700, and boiling from state 1 to 2 over 700 to 800.
    EXPECT_EQ((std::vector<int>{melt.type, melt.low_state, melt.high_state, melt.point_min, melt.point_max}),
              (std::vector<int>{0, 0, 1, 600, 700}));
    EXPECT_EQ((std::vector<int>{boil.type, boil.low_state, boil.high_state, boil.point_min, boil.point_max}),
              (std::vector<int>{0, 1, 2, 700, 800}));
    EXPECT_TRUE(spec.classes.empty());
}

TEST(MaterialSpecRecord, CorruptCountsAreRefused) {
    // The state count, the change count and the class count of the fixture, each made too big
    // and negative.
    const std::vector<uint8_t> bytes = spec_bytes(45100);
    // The name is a 2-byte length followed by the five letters of "ichor", which puts the state
    // count at byte 7.
    const size_t state_count = 2 + 5;
    // Counted back from the end: two class entries of 6 bytes (a 16-bit class and a 32-bit
    // degree), then the 4-byte count before them. The change count lies before two 16-byte change
    // records in the same way. These sums must follow any change to the fixture or the layout.
    const size_t class_count = bytes.size() - 4 - 2 * 6;
    const size_t change_count = class_count - 4 - 2 * 16;
    for (size_t at : {state_count, change_count, class_count}) {
        for (int32_t bad : {-1, 0x7FFFFFFF}) {
            SCOPED_TRACE(testing::Message() << at << " " << bad);
            std::vector<uint8_t> broken = bytes;
            // Stores the count low byte first. The cast to unsigned makes the shift of -1 plain:
            // it gives FF FF FF FF, and 0x7FFFFFFF gives FF FF FF 7F.
            for (int i = 0; i < 4; ++i) broken[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(bad) >> (8 * i));
            MaterialSpecTemplate spec;
            EXPECT_FALSE(read_spec(broken, spec, 45100));
        }
    }
}

// ---- Property block defaults ----------------------------------------------------------------

MaterialStateTemplate filled_state(int16_t type) {
    MaterialStateTemplate state;
    state.type = type;
    // The filler differs from the default values tested below, so a byte that is still 0xAB
    // afterwards was not written by the reset. The moistness pair 12 and 34 does the same job for
    // the pattern.
    state.properties.fill(0xAB);
    state.pattern.moistness = {12, 34};
    return state;
}

TEST(ResetRecordByKind, SolidDefaultsKeepTheBytesNoFieldNames) {
    MaterialStateTemplate state = filled_state(STATE_SOLID);
    // The function returns a reference to the state it was given, not to a copy.
    EXPECT_EQ(&reset_record_by_kind(state), &state);
    EXPECT_EQ(range_at(state, 0), Range(5, 5));
    EXPECT_EQ(range_at(state, 4), Range(5, 5));
    EXPECT_EQ(range_at(state, 8), Range(0, 0));
    EXPECT_EQ(range_at(state, 12), Range(10000, 10000));
    EXPECT_EQ(range_at(state, 20), Range(100, 100));
    for (size_t offset : {16, 24, 28, 32, 36, 40, 44, 48, 122, 130, 134, 138, 142, 146, 150})
        EXPECT_EQ(range_at(state, offset), Range(0, 0)) << offset;
    EXPECT_EQ(get_state_block_double(state, 56), 1.0);
    EXPECT_EQ(get_state_block_double(state, 64), 1.0);
    // Two single values read as a pair: 10000 at 72 and 0 at 74.
    EXPECT_EQ(range_at(state, 72), Range(10000, 0));
    EXPECT_EQ(range_at(state, 76), Range(0, 0));
    EXPECT_EQ(get_state_block_int16(state, 80), 0);
    // Two runs of 16-bit values start at 82 and 102. The first value of each is 10000, while 84
    // and 120 sample the zeros after them.
    EXPECT_EQ(get_state_block_int16(state, 82), 10000);
    EXPECT_EQ(get_state_block_int16(state, 84), 0);
    EXPECT_EQ(get_state_block_int16(state, 102), 10000);
    EXPECT_EQ(get_state_block_int16(state, 120), 0);
    EXPECT_EQ(range_at(state, 126), Range(6, 6));
    EXPECT_EQ(get_state_block_int16(state, 154), 0);
    // The reset writes field by field and does not clear the block first, so the bytes between and
    // after the fields keep their old contents.
    for (size_t i : {52, 53, 54, 55, 156, 157, 158, 159}) EXPECT_EQ(state.properties[i], 0xAB) << i;
    EXPECT_EQ(state.pattern.moistness.low, 12);
}

TEST(ResetRecordByKind, LiquidDefaultsAlsoMoistenThePattern) {
    MaterialStateTemplate state = filled_state(STATE_LIQUID);
    reset_record_by_kind(state);
    EXPECT_EQ(range_at(state, 8), Range(100, 100));
    EXPECT_EQ(range_at(state, 12), Range(5000, 5000));
    for (size_t offset : {0, 4, 16, 40, 44, 60}) EXPECT_EQ(range_at(state, offset), Range(0, 0)) << offset;
    EXPECT_EQ(get_state_block_int16(state, 64), 0);
    EXPECT_EQ(get_state_block_double(state, 24), 1.0);
    EXPECT_EQ(get_state_block_double(state, 32), 1.0);
    // 20 and 23 are the ends of a gap between fields, 66 and 71 the ends of the unused tail, and
    // 72 is the first byte past the liquid block.
    for (size_t i : {20, 23, 66, 71, 72}) EXPECT_EQ(state.properties[i], 0xAB) << i;
    // Moistness belongs to the pattern and not to the property block. Of the types tested, liquid
    // is the one whose reset changes it.
    EXPECT_EQ(state.pattern.moistness.low, 10000);
    EXPECT_EQ(state.pattern.moistness.high, 10000);
}

TEST(ResetRecordByKind, GasAndEnergyDefaultsAndOtherTypesUnchanged) {
    MaterialStateTemplate gas = filled_state(STATE_GAS);
    reset_record_by_kind(gas);
    EXPECT_EQ(range_at(gas, 0), Range(5000, 5000));
    EXPECT_EQ(range_at(gas, 4), Range(100, 100));
    EXPECT_EQ(get_state_block_double(gas, 8), 1.0);
    EXPECT_EQ(get_state_block_double(gas, 16), 1.0);
    EXPECT_EQ(range_at(gas, 24), Range(0, 0));
    EXPECT_EQ(gas.properties[28], 0xAB);
    EXPECT_EQ(gas.pattern.moistness.high, 34);

    MaterialStateTemplate energy = filled_state(STATE_ENERGY);
    reset_record_by_kind(energy);
    EXPECT_EQ(get_state_block_double(energy, 0), 1.0);
    EXPECT_EQ(get_state_block_double(energy, 8), 1.0);
    for (size_t offset : {16, 20, 36}) EXPECT_EQ(range_at(energy, offset), Range(0, 0)) << offset;
    EXPECT_EQ(get_state_block_int16(energy, 40), 0);
    EXPECT_EQ(range_at(energy, 42), Range(5000, 5000));
    EXPECT_EQ(range_at(energy, 46), Range(5000, 5000));
    EXPECT_EQ(range_at(energy, 50), Range(0, 0));
    EXPECT_EQ(range_at(energy, 54), Range(0, 10000));
    EXPECT_EQ(get_state_block_int16(energy, 58), 0);
    EXPECT_EQ(energy.properties[60], 0xAB);

    // One type just above the known range 0 to 3 and one just below it. Both must leave the block
    // and the pattern as they were, with no fallback to another type's defaults.
    for (int16_t type : {int16_t{4}, int16_t{-1}}) {
        MaterialStateTemplate odd = filled_state(type);
        const MaterialStateTemplate before = filled_state(type);
        reset_record_by_kind(odd);
        EXPECT_EQ(odd.properties, before.properties);
        EXPECT_EQ(odd.pattern.moistness.low, 12);
    }
}

TEST(StateBlockFields, EveryFieldLiesInsideItsBlockInOffsetOrder) {
    for (int16_t type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        const auto fields = state_block_fields(type);
        ASSERT_FALSE(fields.empty());
        // The first byte after the fields seen so far. A DOUBLE_RANGE at 56 moves it to 72, so a
        // following field may start at 72 but not at 70. Gaps are allowed, overlaps and backward
        // steps are not.
        size_t end = 0;
        for (const StateBlockFieldInfo& field : fields) {
            EXPECT_GE(field.offset, end) << field.name;
            const size_t size = field.item == StateBlockItem::DOUBLE_RANGE ? 16 : field.item == StateBlockItem::RANGE ? 4 : 2;
            end = field.offset + size;
        }
        // The last field may end before the block does, as in the solid block, where bytes 156 to
        // 159 belong to no field.
        EXPECT_LE(end, material_state_block_bytes(type));
    }
    EXPECT_TRUE(state_block_fields(4).empty());
}

}  // namespace
