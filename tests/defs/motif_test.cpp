// Motifs: the record with every list filled, its older layouts, damaged files, the default
// motif, the check of material choices before writing, and the frees.
#include <gtest/gtest.h>

#include "defs/motif.h"
#include "defs/motif_fixture.h"
#include "stock/material.h"
#include "stock/truncation.h"

namespace {

// Takes a pointer and a size so that the truncation test can pass shortened views of one buffer.
// As with the specs, bytes left over after the record count as a failure.
bool parse_motif(const uint8_t* data, size_t size, Motif& motif, int32_t version) {
    ByteReader in(data, size);
    return read_motif(in, motif, version) && in.at_end();
}

bool parse_motif(const std::vector<uint8_t>& bytes, Motif& motif, int32_t version) {
    return parse_motif(bytes.data(), bytes.size(), motif, version);
}

// The motif is not const because write_motif first runs the material check on it and may change
// its choices. Comparing a motif after this call compares the repaired one.
std::vector<uint8_t> written(Motif& motif) {
    ByteWriter out;
    write_motif(out, motif);
    return out.bytes();
}

// Turns a triple into a vector, so that one comparison covers the three values and a failure
// prints them together.
std::vector<int> triple(const AttributeTriple& t) { return {t.mean, t.variability, t.averages}; }

// The fixture gives neighbouring fields different, often consecutive, numbers, so two fields read
// in the wrong order fail here even though the round trip at the end would still reproduce the
// bytes.
TEST(MotifRecord, ReadsEveryListAndWritesTheSameBytes) {
    const std::vector<uint8_t> bytes = motif_fixture(45100).f.bytes;
    Motif m;
    ASSERT_TRUE(parse_motif(bytes, m, 45100));
    EXPECT_EQ(m.name, "Wyrm");
    EXPECT_EQ(m.adjective, "Wyrmish");
    EXPECT_EQ(m.plural, "Wyrms");
    EXPECT_EQ((std::vector<int>{m.muscles, m.circulation, m.respiration, m.consciousness}),
              (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(m.body_temperature_min, 3050);
    EXPECT_EQ(m.body_temperature_max, 3190);
    EXPECT_EQ(m.diet_frequencies[DIET_HERBIVORE], 102);
    EXPECT_EQ(m.diet_frequencies[DIET_ERGOVORE], 107);
    // The file stores stun before nausea.
    EXPECT_EQ((std::vector<int>{m.pass_out_chance, m.nausea_chance, m.stun_chance, m.pain_chance, m.energy_chance}),
              (std::vector<int>{201, 203, 202, 204, 205}));
    EXPECT_EQ(m.allowed_forms, (std::vector<int32_t>{3, 7}));

    EXPECT_EQ(m.caste_systems[0].chance, 301);
    EXPECT_EQ(m.caste_systems[1].chance, 302);
    EXPECT_EQ(m.caste_systems[2].chance, 303);
    ASSERT_EQ(m.caste_systems[1].alterations.size(), 2u);
    EXPECT_TRUE(m.caste_systems[2].alterations.empty());
    const CasteAlteration& a = *m.caste_systems[1].alterations[1];
    EXPECT_EQ(a.min_size_factor, 30.5);
    EXPECT_EQ(a.center_size_factor, 31.25);
    EXPECT_EQ(a.max_size_factor, 32.75);
    EXPECT_EQ((std::vector<int>{a.number_of_averages, a.type, a.caste_affected}), (std::vector<int>{33, 34, 35}));
    // Four bytes without a known use are carried along so that the record can be written back
    // unchanged.
    EXPECT_EQ(a.unused_36, (std::array<uint8_t, 4>{0xE0, 0xE1, 0xE2, 0xE3}));

    ASSERT_EQ(m.building_blocks.size(), 2u);
    EXPECT_EQ(m.building_blocks[0]->shape_kind, SHAPE_EYE);
    EXPECT_EQ(m.building_blocks[0]->tissue_layers.size(), 2u);
    EXPECT_EQ(m.building_blocks[1]->shape_kind, SHAPE_EAR);
    EXPECT_EQ(m.building_blocks[1]->template_value, 40);
    ASSERT_EQ(m.material_specs.size(), 1u);
    EXPECT_EQ(m.material_specs[0]->name, "ichor");

    ASSERT_EQ(m.alterations.size(), 6u);
    const MotifAlteration& add = *m.alterations[0];
    EXPECT_EQ((std::vector<int>{add.type, add.value1, add.value2, add.value3, add.value4, add.child, add.probability}),
              (std::vector<int>{0, 1, 2, 3, 4, 1, 55}));
    // How many values an alteration has depends on its type. This one fills three and leaves
    // value4 at 0, and alterations[2] fills value1 and leaves value2 at 0.
    const MotifAlteration& move = *m.alterations[3];
    EXPECT_EQ((std::vector<int>{move.type, move.value1, move.value2, move.value3, move.value4, move.probability}),
              (std::vector<int>{3, 8, 9, 10, 0, 58}));
    EXPECT_EQ(m.alterations[2]->value1, 7);
    EXPECT_EQ(m.alterations[2]->value2, 0);
    EXPECT_EQ(m.alterations[5]->type, 9);
    // The probabilities run from 55 to 60 over the six records. Reaching 60 here shows that the
    // records of differing length before it were read with the right sizes.
    EXPECT_EQ(m.alterations[5]->probability, 60);

    ASSERT_EQ(m.component_sets.size(), 3u);
    const FormNodeComponentSet& standard = *m.component_sets[0];
    ASSERT_EQ(standard.members.size(), 2u);
    const ComponentChoice& arm = *standard.members[0];
    EXPECT_EQ((std::vector<int>{arm.parent_member, arm.arrange_linearly, arm.number_min, arm.number_max,
                                arm.connection_type, arm.building_block, arm.designation, arm.adjunct_part}),
              (std::vector<int>{-1, 1, 2, 4, 3, 1, 2, 1}));
    EXPECT_EQ(arm.name, "upper arm");
    EXPECT_EQ(arm.model_file, "arm");
    EXPECT_EQ(arm.extra_value, 0x12345678);
    EXPECT_EQ((std::vector<int>{arm.stance_part, arm.primary_stance, arm.mobility_group, arm.held_rigid,
                                arm.mobility_flags, arm.connection_location, arm.primary_grasp}),
              (std::vector<int>{1, 0, 2, 1, 5, 4, 1}));
    // The attack is optional and owned through a pointer. It is present on this member and null on
    // the next, so code must test it before use.
    ASSERT_TRUE(arm.attack);
    EXPECT_EQ(arm.attack->attack_skill, 200);
    EXPECT_EQ(arm.attack->primary_attacker, 1);
    EXPECT_EQ(arm.size_min, 500);
    EXPECT_EQ(arm.size_max, 900);
    // This value and the socket forces 0.125 and 0.625 are exact in binary, so plain equality is
    // enough.
    EXPECT_EQ(arm.size_divisor, 2.5);
    EXPECT_EQ(arm.socket_force_min, 0.125);
    EXPECT_EQ(arm.socket_force_max, 0.625);
    const ComponentChoice& second = *standard.members[1];
    EXPECT_EQ(second.name, std::string());  // a length of 0 is an empty name
    // An unset file name differs from the empty name above it, so "no value" and "empty text" must
    // stay apart in the record.
    EXPECT_FALSE(second.model_file.has_value());
    EXPECT_FALSE(second.attack);
    EXPECT_EQ(second.extra_value, -5);
    EXPECT_EQ(second.connection_location, 6);
    const FormNodeComponentSet& group = *m.component_sets[1];
    EXPECT_EQ(group.kind, COMPONENT_SET_GROUP);
    ASSERT_EQ(group.members.size(), 1u);
    // In a group set this member field carries the probability instead, so its meaning depends on
    // the set's kind.
    EXPECT_EQ(group.members[0]->designation, 45);  // the probability
    EXPECT_EQ(m.component_sets[2]->kind, 5);
    // A set of kind 5 still gets its members read. Dropping them would shift the data after it and
    // break the byte comparison.
    EXPECT_EQ(m.component_sets[2]->members.size(), 2u);
    EXPECT_EQ(m.section_component_sets[0], 400);
    // The entries count up from 400, so index 16 holding 416 confirms that all seventeen were read
    // in step.
    EXPECT_EQ(m.section_component_sets[16], 416);

    ASSERT_EQ(m.adjunct_templates.size(), 2u);
    const AdjunctTemplate& claw = *m.adjunct_templates[0];
    EXPECT_EQ(claw.name, "claw");
    EXPECT_EQ((std::vector<int>{claw.number_min, claw.number_max, claw.depth_min, claw.depth_max,
                                claw.site_designation, claw.always_place, claw.allow_duplicates, claw.embedded,
                                claw.symmetry_tie, claw.symmetry_operation}),
              (std::vector<int>{1, 3, 0, 2, 3, 1, 0, 1, -1, 0}));
    EXPECT_EQ(claw.component.template_value, 60);
    EXPECT_EQ(m.adjunct_templates[1]->name, std::string());
    EXPECT_EQ(m.adjunct_templates[1]->depth_max, 7);
    ASSERT_EQ(m.growth_definitions.size(), 1u);
    EXPECT_EQ(m.growth_definitions[0]->name, "claws");

    ASSERT_EQ(m.tracts.size(), 2u);
    const TractTemplate& nerves = *m.tracts[0];
    EXPECT_EQ(nerves.type, TRACT_NERVOUS);
    ASSERT_EQ(nerves.nodes.size(), 2u);
    EXPECT_EQ(nerves.nodes[0]->adjunct_template, 1);
    EXPECT_EQ(nerves.nodes[0]->connections, (std::vector<int16_t>{1}));
    EXPECT_EQ(nerves.nodes[0]->roles, (std::vector<int16_t>{7, 8}));
    EXPECT_EQ(nerves.nodes[1]->passaging, 4);
    // A tract without nodes is valid and stays in the list.
    EXPECT_TRUE(m.tracts[1]->nodes.empty());
    ASSERT_EQ(m.clusters.size(), 1u);
    EXPECT_EQ(m.clusters[0]->name, "talons");
    EXPECT_EQ(m.clusters[0]->members, (std::vector<int16_t>{0, 1}));
    ASSERT_EQ(m.relations.size(), 1u);
    EXPECT_EQ((std::vector<int>{m.relations[0]->over_extra, m.relations[0]->under_extra, m.relations[0]->relation,
                                m.relations[0]->degree}),
              (std::vector<int>{0, 1, 1, 75}));

    EXPECT_EQ(m.circulatory_material.kind, MATERIAL_CHOICE_SPEC);
    EXPECT_EQ(m.circulatory_material.spec, 0);
    EXPECT_EQ(m.circulatory_material.state, 1);
    // Three entries match the three states of spec 0, and state 1 lies below that count, so the
    // check before writing leaves this choice alone. The 0 in the middle keeps its place, since
    // the position is what ties an entry to a state.
    EXPECT_EQ(m.circulatory_material.special_chances, (std::vector<int16_t>{7, 0, 9}));
    // Triple t of block b starts at 1000 * (b + 1) + 3 * t. The modifier is t = 0, low[0] is t = 1
    // and high[4] is t = 10, so the last one checked for block 2 starts at 3000 + 30.
    EXPECT_EQ(triple(m.physical[0].modifier), (std::vector<int>{1000, 1001, 1002}));
    EXPECT_EQ(triple(m.physical[1].low[0]), (std::vector<int>{2003, 2004, 2005}));
    EXPECT_EQ(triple(m.physical[2].high[4]), (std::vector<int>{3030, 3031, 3032}));
    EXPECT_EQ(m.size_min, 150);
    EXPECT_EQ(m.size_max, 450000);
    EXPECT_EQ(m.size_divisor, 3.5);
    EXPECT_EQ((std::vector<int>{m.variability_min, m.variability_max, m.averages_min, m.averages_max}),
              (std::vector<int>{120, 900, 2, 9}));

    // Every choice matches the motif's specs, so the check before writing changes nothing.
    EXPECT_EQ(written(m), bytes);
}

// A zero length has two readings: for the motif's adjective it means null, for an adjunct
// template's name it means an empty string. Sharing one string reader between them without that
// difference would break one of the two checks.
TEST(MotifRecord, ANullAdjectiveWritesALengthOfZeroAndReadsBackNull) {
    Motif m;
    ASSERT_TRUE(parse_motif(motif_fixture(45100, true).f.bytes, m, 45100));
    EXPECT_FALSE(m.adjective.has_value());
    const std::vector<uint8_t> out = written(m);
    EXPECT_EQ(out, motif_fixture(45100, true).f.bytes);
    Motif again;
    ASSERT_TRUE(parse_motif(out, again, 45100));
    EXPECT_FALSE(again.adjective.has_value());
    EXPECT_EQ(again.adjunct_templates[1]->name, std::string());
}

// What each older version gives, and that it is then written in the newest layout.
class MotifVersionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(MotifVersionTest, ConvertsTheOlderLayoutAndWritesTheNewest) {
    const int32_t version = GetParam();
    Motif m;
    ASSERT_TRUE(parse_motif(motif_fixture(version).f.bytes, m, version));

    if (version < 40003) {
        // Files before 40003 give both ends the same 3100, which is also what new_motif sets. From
        // 40003 on, the range comes from the file.
        EXPECT_EQ(m.body_temperature_min, 3100);
        EXPECT_EQ(m.body_temperature_max, 3100);
    } else {
        EXPECT_EQ(m.body_temperature_min, 3050);
    }
    // 40005 and below store attack skills 185 higher.
    EXPECT_EQ(m.component_sets[0]->members[0]->attack->attack_skill, version <= 40005 ? 15 : 200);
    if (version < 40000) {
        // low[1] is the third triple of the block, t = 2, so it starts at 1000 + 6.
        EXPECT_EQ(triple(m.physical[0].low[1]), (std::vector<int>{1006, 1007, 1008}));
        // No block behind a zero flag: all eleven triples (100, 100, 2).
        EXPECT_EQ(triple(m.physical[1].modifier), (std::vector<int>{100, 100, 2}));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(triple(m.physical[1].low[i]), (std::vector<int>{100, 100, 2}));
            EXPECT_EQ(triple(m.physical[1].high[i]), (std::vector<int>{100, 100, 2}));
        }
        // The block after the one with the zero flag still starts at 3000, which shows that the
        // reader took no data for the skipped block.
        EXPECT_EQ(triple(m.physical[2].modifier), (std::vector<int>{3000, 3001, 3002}));
        // The flat spec is converted while the motif is being read, so the motif holds three
        // states just as a newer file's spec would.
        EXPECT_EQ(m.material_specs[0]->name, "old blood");
        EXPECT_EQ(m.material_specs[0]->states.size(), 3u);
        // Before 40000 the choice reads back with state 0 and no override lists, although newer
        // fixtures give state 1.
        EXPECT_EQ(m.circulatory_material.state, 0);
        EXPECT_TRUE(m.circulatory_material.special_chances.empty());
    } else {
        EXPECT_EQ(m.material_specs[0]->classes.size(), version >= 40004 ? 2u : 0u);
        EXPECT_EQ(m.circulatory_material.state, 1);
    }

    // Written, the motif reads back at the current version to the same record, the body
    // temperature range and an empty class list included.
    const std::vector<uint8_t> once = written(m);
    Motif again;
    ASSERT_TRUE(parse_motif(once, again, 45100));
    EXPECT_EQ(again.body_temperature_min, m.body_temperature_min);
    // The conversion of the skill must not run a second time: taking 185 off again would turn 15
    // into -170.
    EXPECT_EQ(again.component_sets[0]->members[0]->attack->attack_skill,
              m.component_sets[0]->members[0]->attack->attack_skill);
    EXPECT_EQ(again.material_specs[0]->classes, m.material_specs[0]->classes);
    // Writing the reread motif must give the same bytes, which also covers the fields not compared
    // one by one above.
    EXPECT_EQ(written(again), once);
}

// The values stand on both sides of the layout changes: 39999 and 40001 around 40000, 40001 and
// 40002, 40002 and 40003, 40003 and 40005 around 40004, and 40005 and 40006 for the skill offset.
INSTANTIATE_TEST_SUITE_P(Versions, MotifVersionTest,
                         ::testing::Values(35000, 39999, 40001, 40002, 40003, 40005, 40006, 45100));

TEST(MotifRecord, EveryTruncationIsRefused) {
    for (int32_t version : {45100, 39999}) {
        SCOPED_TRACE(version);
        // The refusal has to come from read_motif itself, since a reader that ran out of data may
        // well be at its end. A new motif for each cut keeps the results independent of one
        // another.
        expect_refused_at_every_truncation(motif_fixture(version).f.bytes, [&](const uint8_t* data, size_t size) {
            Motif m;
            return parse_motif(data, size, m, version);
        });
    }
}

TEST(MotifRecord, CorruptCountsAreRefused) {
    const MotifFixture fixture = motif_fixture(45100);
    // Without this lower bound an empty or shortened table of count positions would let the loop
    // pass while testing little or nothing.
    ASSERT_GE(fixture.at.size(), 12u);
    for (const auto& [name, at] : fixture.at) {
        // 0x10000 is 65536, whose low 16 bits are 0. A reader that narrowed the count to 16 bits
        // would take it for an empty list, which neither of the other two values would show.
        for (int32_t bad : {-1, 0x7FFFFFFF, 0x10000}) {
            SCOPED_TRACE(testing::Message() << name << " " << bad);
            // A new copy for each value, so that a single count is damaged at a time and the
            // refusal can be traced to it.
            std::vector<uint8_t> broken = fixture.f.bytes;
            for (int i = 0; i < 4; ++i) broken[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(bad) >> (8 * i));
            Motif m;
            EXPECT_FALSE(parse_motif(broken, m, 45100));
        }
    }
}

// ---- The default motif ----------------------------------------------------------------------

TEST(NewMotif, LeavesOneDefaultMotifInTheList) {
    // Two motifs are in the global list beforehand, one of them with a name, so the test can tell
    // replacing the list from appending to it or reusing an old entry.
    motif_list.push_back(std::make_unique<Motif>());
    motif_list.push_back(std::make_unique<Motif>());
    motif_list[0]->name = "old";
    new_motif();
    ASSERT_EQ(motif_list.size(), 1u);
    const Motif& m = *motif_list[0];
    EXPECT_EQ(m.name, "New Motif");
    EXPECT_EQ(m.adjective, "New Motifish");
    EXPECT_EQ(m.plural, "New Motifs");
    // The first caste system takes the whole 10000 and the others get 0. The diet frequencies
    // below follow the same pattern.
    EXPECT_EQ(m.caste_systems[0].chance, 10000);
    EXPECT_EQ(m.caste_systems[1].chance, 0);
    EXPECT_EQ(m.caste_systems[2].chance, 0);
    for (const auto& system : m.caste_systems) EXPECT_TRUE(system.alterations.empty());
    for (int16_t set : m.section_component_sets) EXPECT_EQ(set, 0);
    EXPECT_EQ((std::vector<int>{m.muscles, m.circulation, m.respiration, m.consciousness}),
              (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(m.body_temperature_min, 3100);
    EXPECT_EQ(m.body_temperature_max, 3100);
    EXPECT_EQ((std::vector<int>(m.diet_frequencies.begin(), m.diet_frequencies.end())),
              (std::vector<int>{10000, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ((std::vector<int>{m.pass_out_chance, m.nausea_chance, m.stun_chance, m.pain_chance, m.energy_chance}),
              (std::vector<int>(5, 10000)));
    EXPECT_NE(m.circulatory_material.kind, MATERIAL_CHOICE_FIXED);
    // The default names spec 0 although the motif has no specs yet. The check before writing
    // leaves a choice alone when its spec does not exist, so state 1 is kept until specs are
    // added.
    EXPECT_EQ(m.circulatory_material.spec, 0);
    EXPECT_EQ(m.circulatory_material.state, 1);
    EXPECT_FALSE(m.circulatory_material.material);
    EXPECT_TRUE(m.circulatory_material.special_chances.empty());
    EXPECT_TRUE(m.circulatory_material.special_properties.empty());
    for (const AttributeTemplate& t : m.physical) {
        // All three attribute blocks get the same defaults, and low and high are listed here in
        // index order.
        EXPECT_EQ(triple(t.modifier), (std::vector<int>{0, 50, 3}));
        const std::vector<std::vector<int>> low = {
            {100, 5, 1}, {20, 5, 3}, {4000, 500, 2}, {2000, 250, 2}, {2000, 250, 2}};
        const std::vector<std::vector<int>> high = {
            {100, 50, 3}, {50, 10, 3}, {6000, 1000, 3}, {3000, 500, 3}, {3000, 500, 3}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(triple(t.low[i]), low[i]) << i;
            EXPECT_EQ(triple(t.high[i]), high[i]) << i;
        }
    }
    EXPECT_EQ(m.size_min, 100);
    EXPECT_EQ(m.size_max, 500000);
    EXPECT_EQ(m.size_divisor, 1.0);
    EXPECT_EQ((std::vector<int>{m.variability_min, m.variability_max, m.averages_min, m.averages_max}),
              (std::vector<int>{100, 1000, 1, 10}));
    EXPECT_TRUE(m.allowed_forms.empty() && m.material_specs.empty() && m.growth_definitions.empty() &&
                m.alterations.empty() && m.component_sets.empty() && m.adjunct_templates.empty() &&
                m.tracts.empty() && m.clusters.empty() && m.relations.empty());

    ASSERT_EQ(m.building_blocks.size(), 34u);
    for (int16_t kind = 0; kind < 34; ++kind) {
        SCOPED_TRACE(kind);
        const ComponentTemplate& b = *m.building_blocks[kind];
        // One block per shape kind, with the index equal to the kind, so the order of creation
        // matters to anything that looks a block up by kind.
        EXPECT_EQ(b.shape_kind, kind);
        for (uint8_t byte : b.shape.bytes) ASSERT_EQ(byte, 0);
        EXPECT_EQ(b.muscles, MUSCLES_FROM_PARENT);
        EXPECT_EQ(b.socket, 0);
        // The default is a float constant widened to double. 0.01f is not the same number as the
        // double 0.01, so comparing with a plain 0.01 would fail. The same holds for 0.2f.
        EXPECT_EQ(b.socket_force.low, static_cast<double>(0.01f));
        EXPECT_EQ(b.socket_force.high, static_cast<double>(0.2f));
        EXPECT_FALSE(b.attack);
        EXPECT_FALSE(b.model_file.has_value());
        EXPECT_EQ(b.body_temperature_modifier.low, 0);
        EXPECT_EQ(b.body_temperature_modifier.high, 0);
        EXPECT_EQ(b.size.low, 0);
        // The component's divisor defaults to 0, unlike the motif's own size_divisor, which is
        // 1.0.
        EXPECT_EQ(b.divisor, 0);
        EXPECT_EQ(b.template_value, 0);
        for (int16_t c : b.connection_chances) ASSERT_EQ(c, 0);
        EXPECT_TRUE(b.tissue_layers.empty());
        EXPECT_TRUE(b.functions.empty());
    }

    // The default motif writes and reads back as itself.
    ByteWriter out;
    write_motif(out, *motif_list[0]);
    Motif again;
    ASSERT_TRUE(parse_motif(out.bytes(), again, 45100));
    ByteWriter twice;
    // Compares bytes instead of fields, which covers the 34 blocks in one step.
    write_motif(twice, again);
    EXPECT_EQ(twice.bytes(), out.bytes());
    // The list is global and outlives the test, so it is emptied here and later tests do not find
    // this motif in it.
    clear_motif_list();
}

// ---- The check before writing ---------------------------------------------------------------

std::unique_ptr<MaterialSpecTemplate> spec_with_states(int states) {
    // The states are left at their defaults, because the check compares a choice with the number
    // of states and not with their contents.
    auto spec = std::make_unique<MaterialSpecTemplate>();
    for (int i = 0; i < states; ++i) spec->states.push_back(std::make_unique<MaterialStateTemplate>());
    return spec;
}

// Fills both override lists to the same length, as they are parallel: entry i of each belongs
// together. The kind is set explicitly so that the check takes the path for specs.
MaterialChoice spec_choice(int16_t spec, int16_t state, size_t properties) {
    MaterialChoice c;
    c.kind = MATERIAL_CHOICE_SPEC;
    c.spec = spec;
    c.state = state;
    for (size_t i = 0; i < properties; ++i) {
        c.special_chances.push_back(static_cast<int16_t>(100 + i));
        c.special_properties.push_back(std::make_unique<PatternTemplate>());
    }
    return c;
}

TEST(CheckMaterialChoice, RepairsSpecChoicesThatNoLongerFitTheirSpec) {
    Motif motif;
    // Spec 0 has two states and spec 1 has three. The cases below are to be read against these
    // counts.
    motif.material_specs.push_back(spec_with_states(2));
    motif.material_specs.push_back(spec_with_states(3));
    struct Case {
        int16_t spec, state;
        size_t properties;
        int16_t state_after;
        size_t properties_after;
    };
    // State and lists are judged separately. In {0, 1, 3} state 1 is below 2 and stays, but three
    // lists do not match two states. In {0, 2, 1} state 2 is out of range and becomes 0, and one
    // list is not two. Lists of the wrong length are emptied completely, neither cut nor padded.
    const Case cases[] = {
        {1, 2, 3, 2, 3},   // fits: unchanged
        {1, 3, 3, 0, 3},   // the state is past the spec's states
        {1, -2, 3, 0, 3},  // or negative
        {0, 1, 3, 1, 0},   // one property list too long
        {0, 2, 1, 0, 0},   // both
        {2, 7, 1, 7, 1},   // a spec the motif does not have: nothing changes
        {-1, 9, 0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec << " " << c.state << " " << c.properties);
        MaterialChoice choice = spec_choice(c.spec, c.state, c.properties);
        check_material_choice(motif, choice);
        EXPECT_EQ(choice.state, c.state_after);
        EXPECT_EQ(choice.special_properties.size(), c.properties_after);
        // Both lists must end up with the same length. Emptying one alone would leave the other
        // with entries that have no partner.
        EXPECT_EQ(choice.special_chances.size(), c.properties_after);
    }
}

TEST(CheckMaterialChoice, EmptiesTheOverridesOfAFixedMaterialWhoseStatesChanged) {
    // The check looks materials up in this global list, so it has to start empty for index 0 to
    // mean the entry added here.
    material_list.clear();
    auto entry = std::make_unique<MaterialListEntry>();
    entry->material.states.push_back(std::make_unique<MaterialState>());
    entry->material.states.push_back(std::make_unique<MaterialState>());
    material_list.push_back(std::move(entry));
    // The motif is const and has no specs: the check changes the choice but not the motif, and the
    // result here depends on the material list alone.
    const Motif motif;
    for (size_t overrides : {size_t{1}, size_t{2}}) {
        // Index 0 resolves to the material with two states. Index 5 lies past the one-entry list
        // and resolves to nothing.
        for (int32_t index : {0, 5}) {
            SCOPED_TRACE(testing::Message() << overrides << " " << index);
            MaterialChoice choice;
            choice.material = std::make_unique<MaterialRef>();
            choice.material->index = index;
            for (size_t i = 0; i < overrides; ++i) choice.material->overrides.push_back(std::make_unique<ColourPattern>());
            check_material_choice(motif, choice);
            // Only a reference that resolves to a material of another state count loses them.
            const size_t expected = index == 0 && overrides != 2 ? 0 : overrides;
            EXPECT_EQ(choice.material->overrides.size(), expected);
        }
    }
    // A choice that has no material reference yet must pass through the check without being given
    // one.
    MaterialChoice unset;
    check_material_choice(motif, unset);
    EXPECT_FALSE(unset.material);
    material_list.clear();
}

TEST(CheckMaterialChoice, WriteMotifChecksEveryChoiceOfTheMotif) {
    Motif motif;
    // With a single state, 0 is the one valid index. The states 4 to 8 used below are all out of
    // range, and a different number in each place shows which one was missed if a comparison
    // fails.
    motif.material_specs.push_back(spec_with_states(1));
    auto block = std::make_unique<ComponentTemplate>();
    auto layer = std::make_unique<TissueLayerTemplate>();
    layer->material = spec_choice(0, 4, 0);
    // The scar material is optional and held by pointer, so the walk over the layers has to visit
    // it in addition to the layer's own material.
    layer->scar_material = std::make_unique<MaterialChoice>(spec_choice(0, 5, 0));
    block->tissue_layers.push_back(std::move(layer));
    motif.building_blocks.push_back(std::move(block));
    auto adjunct = std::make_unique<AdjunctTemplate>();
    auto adjunct_layer = std::make_unique<TissueLayerTemplate>();
    // Three override lists against one state, so here the lists must be emptied as well as the
    // state reset.
    adjunct_layer->material = spec_choice(0, 6, 3);
    adjunct->component.tissue_layers.push_back(std::move(adjunct_layer));
    motif.adjunct_templates.push_back(std::move(adjunct));
    auto growth = std::make_unique<GrowthDefinition>();
    growth->material = spec_choice(0, 7, 0);
    motif.growth_definitions.push_back(std::move(growth));
    motif.circulatory_material = spec_choice(0, 8, 2);

    ByteWriter out;
    // The repairs are made in the motif itself, not just in the output, which is why the checks
    // below look at the motif and ignore the bytes.
    write_motif(out, motif);
    const TissueLayerTemplate& l = *motif.building_blocks[0]->tissue_layers[0];
    EXPECT_EQ(l.material.state, 0);
    EXPECT_EQ(l.scar_material->state, 0);
    EXPECT_EQ(motif.adjunct_templates[0]->component.tissue_layers[0]->material.state, 0);
    EXPECT_TRUE(motif.adjunct_templates[0]->component.tissue_layers[0]->material.special_properties.empty());
    EXPECT_EQ(motif.growth_definitions[0]->material.state, 0);
    EXPECT_EQ(motif.circulatory_material.state, 0);
    EXPECT_TRUE(motif.circulatory_material.special_chances.empty());
}

// ---- Frees ----------------------------------------------------------------------------------

TEST(FreeMotif, ReleasesEverythingAndLeavesTheListsEmpty) {
    Motif m;
    ASSERT_TRUE(parse_motif(motif_fixture(45100).f.bytes, m, 45100));
    // Empties the names and lists but leaves the motif object usable. The checks that follow read
    // it again.
    free_motif_contents(m);
    EXPECT_FALSE(m.name || m.adjective || m.plural);
    EXPECT_TRUE(m.allowed_forms.empty() && m.building_blocks.empty() && m.material_specs.empty() &&
                m.growth_definitions.empty() && m.alterations.empty() && m.component_sets.empty() &&
                m.adjunct_templates.empty() && m.tracts.empty() && m.clusters.empty() && m.relations.empty());
    for (const auto& system : m.caste_systems) EXPECT_TRUE(system.alterations.empty());
    EXPECT_TRUE(m.circulatory_material.special_properties.empty());
    // Runs on a motif that has already been emptied and must accept that. It goes further than the
    // first call: clearing a vector may keep its storage, and a capacity of 0 shows that the
    // storage itself was given back.
    destroy_motif(m);
    EXPECT_EQ(m.building_blocks.capacity(), 0u);
    EXPECT_EQ(m.caste_systems[1].alterations.capacity(), 0u);
}

}  // namespace
