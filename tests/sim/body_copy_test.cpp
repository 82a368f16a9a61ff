// Copying a living body: what the copy takes over, what it shares with its source, what starts
// afresh and what stays empty; and that the copy lives on alone once the source is freed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/texture_sink.h"
#include "sim/body_copy.h"
#include "sim/body_teardown.h"
#include "stock/ability_file.h"

namespace {

// These three objects stand for data that belongs to no body. They have static storage, so they
// outlive the bodies made in the tests, and the shared rows compare addresses against them: a copy
// holding equal contents at another address would fail.
BodyDefinition part_source_definition;
BodyDefinition caste_definition;
Ability global_ability;

// Builds a component whose values follow from the arguments, so each caller's component can be
// told apart. The two layers get temperatures 3000 and 3001 and growth amounts first_growth and
// first_growth + 1. The attachments and the spare byte are filled only so that the table can show
// the copy does not take them over.
std::unique_ptr<ComponentState> component(int16_t model_part, double size, int16_t first_growth) {
    auto state = std::make_unique<ComponentState>();
    state->model_part = model_part;
    state->size = size;
    state->spare_flag = 9;
    state->attachments.push_back(std::make_unique<TieRecord>());
    for (int l = 0; l < 2; ++l) {
        auto layer = std::make_unique<LayerState>();
        layer->temperature = 3000 + l;
        layer->attachments.push_back(std::make_unique<LayerAttachment>());
        auto growth = std::make_unique<GrowthState>();
        // The sum of an int16_t and an int is an int, and the cast narrows it back to the field's
        // type.
        growth->amount = static_cast<int16_t>(first_growth + l);
        layer->growths.push_back(std::move(growth));
        state->layers.push_back(std::move(layer));
    }
    // The cached value depends on the size, so it differs between components: part 1 has size 101
    // and therefore 25.25 here, which the parts row expects as 101.0 / 4.
    state->function_caches.push_back(std::make_unique<double>(size / 4));
    return state;
}

std::unique_ptr<BodyTexture> texture(uint32_t name) {
    auto t = std::make_unique<BodyTexture>();
    t->texture = name;
    t->pixels = {1, 2, 3};
    return t;
}

// A body with every field of the copy table set to a value of its own.
std::unique_ptr<CreatureBody> full_body(uint8_t model_kind) {
    auto b = std::make_unique<CreatureBody>();
    b->name = std::string("Ossa");
    b->alive = 0;
    b->species = 3;
    b->caste = 2;
    b->serial = 91;
    b->model_kind = model_kind;
    // The template kind leaves own_model null, and the model test relies on that to check that the
    // copy gets none either.
    if (model_kind != MODEL_FROM_TEMPLATE) {
        b->own_model = std::make_unique<CreatureModel>();
        b->own_model->model_parts = {4, 0, 3};
        b->own_model->reduced_uvs[1] = {0.5f, 0.75f};
        b->own_model->vertices = {1.5f, 2.5f, 3.5f};
        b->own_model->sense_centre_model = 7;
        b->own_model->model_seed = 123457;
    }
    // Both records differ in each field set here: wound 0 is on part 1 with bleeding 40, wound 1
    // on part 2 with bleeding 41 and inflicted by 78. A copy that swapped or repeated them would
    // fail the wounds row.
    for (int16_t w = 0; w < 2; ++w) {
        auto wound = std::make_unique<WoundRecord>();
        wound->part = static_cast<int16_t>(w + 1);
        wound->bleeding = static_cast<int16_t>(40 + w);
        wound->inflicted_by = 77 + w;
        b->wounds.push_back(std::move(wound));
    }
    b->next_wound_id = 17;

    // Part 0 gets definition 5 and parent -1, part 1 gets definition 4 and parent 0. Definitions
    // run against the part index, so mistaking one for the other shows. Growth amounts start at 10
    // * p + 1, which makes the second layer of part 1 hold 11 + 1 = 12.
    for (int16_t p = 0; p < 2; ++p) {
        auto part = std::make_unique<BodyPart>();
        part->definition = static_cast<int16_t>(5 - p);
        part->parent = static_cast<int16_t>(p - 1);
        // The part holds its state by value, so the contents are moved out of the temporary
        // component, which is destroyed at the end of this statement.
        part->state = std::move(*component(static_cast<int16_t>(20 + p), 100.0 + p, static_cast<int16_t>(10 * p + 1)));
        b->parts.parts.push_back(std::move(part));
    }
    auto adjunct = std::make_unique<BodyAdjunct>();
    adjunct->definition = 6;
    adjunct->state = std::move(*component(31, 12.5, 50));
    b->parts.parts[1]->adjuncts.push_back(std::move(adjunct));
    // The two lists have different lengths and values, one entry against two, so a copy that
    // crossed them would be noticed.
    b->parts.first_copied_list.push_back(std::make_unique<int32_t>(8));
    b->parts.second_copied_list.push_back(std::make_unique<int32_t>(9));
    b->parts.second_copied_list.push_back(std::make_unique<int32_t>(10));
    // The tract, the flag and the words after it are all non-zero or non-empty in the source.
    // Otherwise the row that expects them empty or 0 in the copy would hold even if they were
    // copied.
    auto tract = std::make_unique<Tract>();
    tract->nodes.push_back(std::make_unique<TractNode>());
    b->parts.own_tracts.push_back(std::move(tract));
    b->parts.uses_own_tracts = 1;
    b->parts.body_flags = 0x85;
    b->parts.ambient_temperature = 2900;
    b->parts.last_word = 33;

    b->part_definition_source = &part_source_definition;
    b->body_definition = &caste_definition;
    b->spilled_blood = 44;
    b->blood = 501;
    b->full_blood = 602;
    b->relative_size = 1.25;
    b->size_factor = 1.077;
    b->model_height = 180.5;
    b->frame_length = 90.25;
    b->unconscious = 1;
    b->stunned = 2;
    b->nauseous = 3;
    b->shock = 4;
    b->air_deficit = 5;
    b->low_circulation_count = 6;
    b->metabolism_deficit = 7;
    b->energy = 123456;
    for (int i = 0; i < 3; ++i) {
        b->physical[i].level = static_cast<uint16_t>(1000 + i);
        b->physical[i].rust = static_cast<uint16_t>(10 + i);
    }
    b->condition_stale = 0;
    b->mobility_cache = 0.125f;
    b->stance_cache = 0.25f;
    b->third_cache = 0.375f;
    // The pose fields are set away from their reset values, which are 0 for the first three but -1
    // for pose_step. The sequence and the facings are filled as well, since the copy must leave
    // both empty.
    b->pose_progress = 0.5f;
    b->pose_rate = 0.0625f;
    b->pose_looping = 1;
    b->pose_step = 3;
    b->pose_sequence = {2, 4, 6, 8};
    b->pose_facings = {0.1f, 0.2f, 0.3f, 0.4f};
    // Each kind of mesh data goes into a different slot, so a copy that handled just some slots or
    // some fields would differ from the source somewhere in mesh_slots_equal.
    b->meshes[4].vertices = {7.0f, 8.0f, 9.0f};
    b->meshes[MESH_SLOT_DRAWN].origins = {1.0f, 2.5f, -3.0f};
    b->meshes[6].joints = {0.5f, -0.25f, 4.0f};
    b->meshes[9].face_shown[2] = {1, 0, 1};
    b->meshes[2].part_shown = {0, 1};
    b->meshes[7].root_axis[0] = 0.75f;
    for (int16_t c = 0; c < 2; ++c) {
        auto pattern = std::make_unique<ColourPattern>();
        // The colour is c + 2 and the kind c + 1, so pattern 1 holds colour 3 and kind 2. The
        // table reads both patterns to check their order.
        pattern->entries.push_back(ColourEntry{static_cast<int16_t>(c + 2), 5, 60, 0});
        pattern->count = 1;
        pattern->kind = static_cast<int16_t>(c + 1);
        b->colour_patterns.push_back(std::move(pattern));
    }
    b->textures.push_back(texture(11));
    // The null between two textures counts towards the list's length of 3 but has nothing to
    // release, so freeing the source reports 11 and 12 from this list.
    b->textures.push_back(nullptr);
    b->textures.push_back(texture(12));
    b->textures_second.push_back(texture(13));
    b->deformation_degrees = {0.25f, -0.5f};
    b->part_directions = {1.0f, 0.0f, -1.0f};
    b->facing = 1.5f;
    b->target_facing = 2.5f;

    auto shared = std::make_unique<CreatureAbility>();
    shared->source = ABILITY_GLOBAL;
    shared->ability_index = 4;
    shared->value.level = 321;
    // A listed ability is only pointed at, and owned_ability stays null. The copy must keep this
    // very address while having a CreatureAbility record of its own.
    shared->ability = &global_ability;
    b->abilities.push_back(std::move(shared));
    auto own = std::make_unique<CreatureAbility>();
    own->source = ABILITY_OWN;
    own->value.level = 654;
    own->owned_ability = std::make_unique<Ability>();
    own->owned_ability->name = std::string("Gnawing");
    own->owned_ability->value.mean = 70;
    // The pointer refers to the ability this same record owns. Moving the unique_ptr into the list
    // leaves the address valid, but a copied record has to point at its own new ability, or it
    // would dangle once the source is freed.
    own->ability = own->owned_ability.get();
    b->abilities.push_back(std::move(own));

    auto ref = std::make_unique<MaterialRef>();
    ref->kind = REF_MATERIAL_LIST;
    ref->index = 14;
    ref->state = 2;
    ref->embedded = std::make_unique<Material>();
    ref->embedded->name = std::string("ash");
    b->material_references.push_back(std::move(ref));
    return b;
}

// The value serves only to word the failure message; what is actually checked lies in the row's
// predicate.
enum Treatment { COPIED, SHARED, RESET, EMPTY };

// Many predicates compare the copy with literal values from full_body rather than with the source,
// so a changed value there needs the matching change in its row. Where ownership matters they also
// compare addresses, which must differ for copied records and agree for shared ones.
struct FieldRow {
    const char* field;
    Treatment treatment;
    std::function<bool(const CreatureBody& src, const CreatureBody& dst)> holds;
};

bool mesh_slots_equal(const CreatureBody& s, const CreatureBody& d) {
    for (int i = 0; i < MESH_SLOT_COUNT; ++i) {
        const MeshSlot &a = s.meshes[i], &b = d.meshes[i];
        if (a.origins != b.origins || a.joints != b.joints || a.vertices != b.vertices) return false;
        for (int level = 0; level < 3; ++level)
            if (a.face_shown[level] != b.face_shown[level]) return false;
        if (a.part_shown != b.part_shown) return false;
        for (int k = 0; k < 3; ++k)
            if (a.root_axis[k] != b.root_axis[k]) return false;
    }
    // Two bodies with empty meshes would pass the comparison above, so this also demands that
    // known data arrived in slots 4 and 7.
    return !d.meshes[4].vertices.empty() && d.meshes[7].root_axis[0] == 0.75f;
}

// An empty list passes too, which is why the texture row checks both lengths first.
bool all_null(const std::vector<std::unique_ptr<BodyTexture>>& list) {
    for (const auto& t : list)
        if (t) return false;
    return true;
}

const std::vector<FieldRow>& field_table() {
    using B = const CreatureBody&;
    // The table is built once, on the first call, and returned by reference. A lambda leaves the
    // source parameter unnamed when its check needs only the copy.
    static const std::vector<FieldRow> rows = {
        {"name", COPIED, [](B s, B d) { return d.name == s.name && d.name->data() != s.name->data(); }},
        {"alive, species, caste, serial", COPIED,
         [](B, B d) { return d.alive == 0 && d.species == 3 && d.caste == 2 && d.serial == 91; }},
        {"model kind", COPIED, [](B s, B d) { return d.model_kind == s.model_kind; }},
        {"wounds", COPIED,
         [](B s, B d) {
             // The size comes first: the && chain stops there on a short list, before wounds[1] is
             // read.
             return d.wounds.size() == 2 && d.wounds[1].get() != s.wounds[1].get() && d.wounds[1]->part == 2 &&
                    d.wounds[1]->bleeding == 41 && d.wounds[1]->inflicted_by == 78 && d.wounds[0]->part == 1;
         }},
        {"next wound id", COPIED, [](B, B d) { return d.next_wound_id == 17; }},
        {"parts", COPIED,
         [](B s, B d) {
             const auto& p = d.parts.parts;
             return p.size() == 2 && p[1].get() != s.parts.parts[1].get() && p[0]->definition == 5 &&
                    p[1]->definition == 4 && p[0]->parent == -1 && p[1]->parent == 0 && p[1]->state.model_part == 21 &&
                    p[1]->state.size == 101.0 && p[1]->state.layers.size() == 2 &&
                    p[1]->state.layers[1]->growths[0]->amount == 12 &&
                    p[1]->state.layers[1]->temperature == 3001 && *p[1]->state.function_caches[0] == 101.0 / 4;
         }},
        {"adjuncts", COPIED,
         [](B s, B d) {
             const auto& a = d.parts.parts[1]->adjuncts;
             return a.size() == 1 && a[0].get() != s.parts.parts[1]->adjuncts[0].get() && a[0]->definition == 6 &&
                    a[0]->state.model_part == 31 && a[0]->state.layers[0]->growths[0]->amount == 50;
         }},
        {"copied 4-byte lists", COPIED,
         [](B s, B d) {
             const auto& t = d.parts;
             return t.first_copied_list.size() == 1 && *t.first_copied_list[0] == 8 &&
                    t.first_copied_list[0].get() != s.parts.first_copied_list[0].get() &&
                    t.second_copied_list.size() == 2 && *t.second_copied_list[0] == 9 &&
                    *t.second_copied_list[1] == 10;
         }},
        {"part and layer attachments, spare byte", EMPTY,
         [](B, B d) {
             const ComponentState& c = d.parts.parts[0]->state;
             return c.attachments.empty() && c.layers[0]->attachments.empty() && c.spare_flag == 0 &&
                    d.parts.parts[1]->adjuncts[0]->state.attachments.empty();
         }},
        {"own tracts, uses-own-tracts, body flags, ambient, last word", EMPTY,
         [](B, B d) {
             const auto& t = d.parts;
             return t.own_tracts.empty() && t.uses_own_tracts == 0 && t.body_flags == 0 &&
                    t.ambient_temperature == 0 && t.last_word == 0;
         }},
        {"part definition source, body definition", SHARED,
         [](B, B d) {
             return d.part_definition_source == &part_source_definition && d.body_definition == &caste_definition;
         }},
        {"spilled blood", RESET, [](B, B d) { return d.spilled_blood == 0; }},
        {"blood, full blood, sizes, height, frame length", COPIED,
         [](B, B d) {
             return d.blood == 501 && d.full_blood == 602 && d.relative_size == 1.25 && d.size_factor == 1.077 &&
                    d.model_height == 180.5 && d.frame_length == 90.25;
         }},
        {"the seven condition words, energy", COPIED,
         [](B, B d) {
             return d.unconscious == 1 && d.stunned == 2 && d.nauseous == 3 && d.shock == 4 && d.air_deficit == 5 &&
                    d.low_circulation_count == 6 && d.metabolism_deficit == 7 && d.energy == 123456;
         }},
        {"physical attributes", COPIED,
         [](B, B d) {
             return d.physical[0].level == 1000 && d.physical[2].level == 1002 && d.physical[1].rust == 11;
         }},
        {"condition stale, condition caches", COPIED,
         [](B, B d) {
             return d.condition_stale == 0 && d.mobility_cache == 0.125f && d.stance_cache == 0.25f &&
                    d.third_cache == 0.375f;
         }},
        {"pose progress, rate, looping, step", RESET,
         [](B, B d) { return d.pose_progress == 0 && d.pose_rate == 0 && d.pose_looping == 0 && d.pose_step == -1; }},
        {"meshes", COPIED, mesh_slots_equal},
        {"colour patterns", COPIED,
         [](B s, B d) {
             return d.colour_patterns.size() == 2 && d.colour_patterns[1].get() != s.colour_patterns[1].get() &&
                    d.colour_patterns[1]->kind == 2 && d.colour_patterns[1]->entries.size() == 1 &&
                    d.colour_patterns[1]->entries[0].colour == 3 && d.colour_patterns[0]->entries[0].colour == 2;
         }},
        {"textures, both sets: the source's length, all null", RESET,
         [](B, B d) {
             return d.textures.size() == 3 && d.textures_second.size() == 1 && all_null(d.textures) &&
                    all_null(d.textures_second);
         }},
        {"deformation degrees, part directions", COPIED,
         [](B, B d) {
             return d.deformation_degrees == std::vector<float>{0.25f, -0.5f} &&
                    d.part_directions == std::vector<float>{1.0f, 0.0f, -1.0f};
         }},
        {"facing, target facing", COPIED, [](B, B d) { return d.facing == 1.5f && d.target_facing == 2.5f; }},
        {"abilities of the lists", SHARED,
         [](B s, B d) {
             return d.abilities.size() == 2 && d.abilities[0].get() != s.abilities[0].get() &&
                    d.abilities[0]->ability == &global_ability && d.abilities[0]->ability_index == 4 &&
                    d.abilities[0]->value.level == 321 && !d.abilities[0]->owned_ability;
         }},
        {"own abilities", COPIED,
         [](B s, B d) {
             const CreatureAbility& a = *d.abilities[1];
             // The inner pointer must refer to the copy's own ability and not to the source's;
             // equal names and values alone would not show that.
             return a.source == ABILITY_OWN && a.owned_ability && a.ability == a.owned_ability.get() &&
                    a.ability != s.abilities[1]->ability && a.ability->name == std::string("Gnawing") &&
                    a.ability->value.mean == 70 && a.value.level == 654;
         }},
        {"material references", COPIED,
         [](B s, B d) {
             return d.material_references.size() == 1 &&
                    d.material_references[0].get() != s.material_references[0].get() &&
                    d.material_references[0]->index == 14 && d.material_references[0]->state == 2 &&
                    d.material_references[0]->embedded &&
                    d.material_references[0]->embedded.get() != s.material_references[0]->embedded.get() &&
                    d.material_references[0]->embedded->name == std::string("ash");
         }},
        {"pose sequence, pose facings", EMPTY, [](B, B d) { return d.pose_sequence.empty() && d.pose_facings.empty(); }},
    };
    return rows;
}

const char* treatment_name(Treatment t) {
    switch (t) {
    case COPIED: return "copied";
    case SHARED: return "shared";
    case RESET: return "reset";
    case EMPTY: return "left empty";
    }
    // Reached only for a value outside the enum, so the function returns a string on every path.
    return "?";
}

TEST(CopyCreatureBody, EveryFieldIsCopiedSharedResetOrLeftEmpty) {
    auto src = full_body(MODEL_OWN);
    CreatureBody dst;
    copy_creature_body(dst, *src);
    // EXPECT lets the loop go on after a failed row, so one run names every field that is wrong.
    // The own model has no row here; the two tests below check it.
    for (const FieldRow& row : field_table())
        EXPECT_TRUE(row.holds(*src, dst)) << row.field << " should be " << treatment_name(row.treatment);
}

// The copy owns everything that is not shared: freeing the source leaves it whole (the
// sanitizers see any list or record still shared).
TEST(CopyCreatureBody, TheCopyOutlivesItsFreedSource) {
    RecordingTextureSink gl;
    // The sink must be in place before the source is freed, because it records the texture names
    // released then.
    set_texture_sink(&gl);
    auto src = full_body(MODEL_OWN);
    CreatureBody dst;
    copy_creature_body(dst, *src);
    free_creature_body(*src);
    destroy_creature_body(*src);
    src.reset();
    EXPECT_EQ(dst.name, std::optional<std::string>("Ossa"));
    EXPECT_EQ(dst.parts.parts[1]->state.layers[1]->growths[0]->amount, 12);
    EXPECT_EQ(dst.abilities[1]->ability->name, std::optional<std::string>("Gnawing"));
    EXPECT_EQ(dst.material_references[0]->embedded->name, std::optional<std::string>("ash"));
    EXPECT_EQ(dst.colour_patterns[1]->entries[0].colour, 3);
    ASSERT_TRUE(dst.own_model);
    EXPECT_EQ(dst.own_model->model_seed, 123457);
    // The first set's 11 and 12 come before 13 of the second set, and the null entry adds nothing.
    EXPECT_EQ(gl.released, (std::vector<uint32_t>{11, 12, 13}));
    free_creature_body(dst);
    EXPECT_EQ(gl.released.size(), 3u);  // the copy's null textures delete nothing
    // The sink is a local of this test, so the global pointer to it is cleared before it goes out
    // of scope.
    set_texture_sink(nullptr);
}

// Kind 0 draws from the caste template; kinds 1 and 2 carry their own model, whole (kind 2 still
// reads its tracts from the definition, as the table test shows for the own tracts).
TEST(CopyCreatureBody, OnlyBodiesWithTheirOwnModelGetACopyOfIt) {
    for (uint8_t kind : {uint8_t{MODEL_FROM_TEMPLATE}, uint8_t{MODEL_OWN_WITH_TRACTS}}) {
        // The unary plus promotes the uint8_t to int, so the trace prints a number instead of a
        // character.
        SCOPED_TRACE(+kind);
        auto src = full_body(kind);
        CreatureBody dst;
        copy_creature_body(dst, *src);
        EXPECT_EQ(dst.model_kind, kind);
        if (kind == MODEL_FROM_TEMPLATE) {
            EXPECT_EQ(dst.own_model, nullptr);
            continue;
        }
        // ASSERT ends the test on a null model, because the checks below dereference it.
        ASSERT_NE(dst.own_model, nullptr);
        EXPECT_NE(dst.own_model.get(), src->own_model.get());
        EXPECT_EQ(dst.own_model->model_parts, (std::vector<int16_t>{4, 0, 3}));
        // Only level 1 was filled in the source, so this and the next check together show that the
        // levels keep their places.
        EXPECT_EQ(dst.own_model->reduced_uvs[1], (std::vector<float>{0.5f, 0.75f}));
        EXPECT_TRUE(dst.own_model->reduced_uvs[0].empty());
        EXPECT_EQ(dst.own_model->vertices, (std::vector<float>{1.5f, 2.5f, 3.5f}));
        EXPECT_EQ(dst.own_model->sense_centre_model, 7);
        EXPECT_EQ(dst.own_model->model_seed, 123457);
        // full_body gives a tract and a set flag to bodies of every kind, so these checks show
        // that kind 2 does not take them over either.
        EXPECT_TRUE(dst.parts.own_tracts.empty());
        EXPECT_EQ(dst.parts.uses_own_tracts, 0);
    }
}

}  // namespace
