// Item placements and the models that come from outside the item: a model laid on the ground or
// turned into a holding hand, a creature representation taking its holder's faces, and the
// component textures painted from materials.
#include "items/item_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/grasp_fixture.h"
#include "items/item_instance.h"
#include "items/item_mesh.h"
#include "items/item_model.h"
#include "items/item_world.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/texture_sink.h"
#include "sim/creature.h"
#include "stock/color_template.h"

namespace {

class ItemPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_items.clear();
        grasp_sets.clear();
        set_texture_sink(&sink);
    }
    void TearDown() override {
        world_items.clear();
        grasp_sets.clear();
        set_texture_sink(nullptr);
    }

    ItemInstance* make_item(int32_t id, std::vector<int16_t> kinds) {
        auto item = std::make_unique<ItemInstance>();
        item->id = id;
        for (int16_t kind : kinds) {
            ItemComponent component;
            component.kind = kind;
            component.data = make_component_data(kind);
            item->components.push_back(std::move(component));
        }
        return add_item_to_world(std::move(item));
    }

    RecordingTextureSink sink;
};

float distance(const float* a, const float* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

float lowest_z(const std::vector<float>& points) {
    float lowest = 1e30f;
    for (size_t i = 2; i < points.size(); i += 3) lowest = std::min(lowest, points[i]);
    return lowest;
}

// On the ground the model is laid along its direction, turned by its angle and lifted so that
// its lowest point touches z = 0; in flight the same pose keeps its height. The shape is only
// moved and turned: the distances between its points stay.
TEST_F(ItemPlacementTest, AGroundPlacementRestsItsLowestPointAtZeroAndKeepsTheShape) {
    ItemInstance* item = make_item(3, {COMPONENT_SIMPLE, COMPONENT_SIMPLE});
    item->model = std::make_unique<ItemModel>();
    item->model->model_vertices = {0.5f, -1.0f, 2.0f, 3.0f, 0.25f, -4.0f, -2.0f, 1.5f, 0.75f, 1.25f, -0.5f, 6.0f};
    item->model->component_positions = {1.0f, 2.0f, 3.0f, -0.75f, 0.125f, -5.0f};
    const float direction[3] = {0.6f, -0.48f, 0.64f};
    ItemPlacement ground, flying;
    place_item_model(*item, ground, direction, 0.7f, true, nullptr);
    place_item_model(*item, flying, direction, 0.7f, false, nullptr);
    ASSERT_EQ(ground.placed_vertices.size(), 12u);
    ASSERT_EQ(ground.placed_positions.size(), 6u);
    EXPECT_EQ(lowest_z(ground.placed_vertices), 0.0f);

    const float lift = lowest_z(flying.placed_vertices);
    EXPECT_NE(lift, 0.0f);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(ground.placed_vertices[i], flying.placed_vertices[i] - (i % 3 == 2 ? lift : 0.0f), 1e-5f) << i;
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(ground.placed_positions[i], flying.placed_positions[i] - (i % 3 == 2 ? lift : 0.0f), 1e-5f) << i;

    // Every pair of points (vertices and positions alike) keeps its distance.
    std::vector<const float*> model_points, placed_points;
    for (size_t i = 0; i < 12; i += 3) {
        model_points.push_back(&item->model->model_vertices[i]);
        placed_points.push_back(&ground.placed_vertices[i]);
    }
    for (size_t i = 0; i < 6; i += 3) {
        model_points.push_back(&item->model->component_positions[i]);
        placed_points.push_back(&ground.placed_positions[i]);
    }
    for (size_t a = 0; a < model_points.size(); ++a)
        for (size_t b = a + 1; b < model_points.size(); ++b)
            EXPECT_NEAR(distance(placed_points[a], placed_points[b]), distance(model_points[a], model_points[b]), 1e-4f)
                << a << " " << b;

    // The angle turns the model about its own z before it is laid down: turning by a quarter more
    // changes the pose, turning by a full turn more does not.
    ItemPlacement quarter, full;
    place_item_model(*item, quarter, direction, 0.7f + 1.5707964f, false, nullptr);
    place_item_model(*item, full, direction, 0.7f + 6.2831855f, false, nullptr);
    EXPECT_GT(distance(&quarter.placed_vertices[0], &flying.placed_vertices[0]), 0.5f);
    for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(full.placed_vertices[i], flying.placed_vertices[i], 1e-4f) << i;
}

TEST_F(ItemPlacementTest, ModelsTiedIntoAHolderAndItemsWithoutAModelAreNotPosed) {
    ItemInstance* cloak = make_item(4, {COMPONENT_SIMPLE_CREATURE_REP});
    cloak->model = std::make_unique<ItemModel>();
    cloak->model->model_vertices = {1, 2, 3};
    cloak->model->model_vertex_starts = {0, 3};
    const float up[3] = {0, 0, 1};
    ItemPlacement placement;
    place_item_model(*cloak, placement, up, 1.0f, true, nullptr);
    EXPECT_EQ(placement.placed_vertices, (std::vector<float>{0, 0, 0}));  // sized, left alone

    ItemInstance* bare = make_item(5, {COMPONENT_SIMPLE});
    ItemPlacement untouched;
    untouched.placed_vertices = {7, 8, 9};
    place_item_model(*bare, untouched, up, 0.0f, true, nullptr);
    EXPECT_EQ(untouched.placed_vertices, (std::vector<float>{7, 8, 9}));
}

// A body of one part (model 0) held at its part 0, with the origin and joint of model 0 set per
// slot so that the holding direction differs from slot to slot.
struct Holder {
    CreatureBody body;
    Holder() {
        body.parts.parts.push_back(std::make_unique<BodyPart>());
        body.parts.parts.back()->state.model_part = 0;
        body.size_factor = 1.25;
    }
};

// The grip anchor (origin u, first point u + a, second u + b) sits at the holding model's origin
// scaled by the holder's size; the anchor's first direction points back against the holding
// direction (origin minus joint) and its second across it, level. A slot with another holding
// direction turns the item with it.
TEST_F(ItemPlacementTest, AHeldItemFollowsTheGripFrameAndTheHoldingDirection) {
    const float u[3] = {0.75f, -2.0f, 3.5f};
    const float a[3] = {0.0f, 0.6f, 0.8f};
    const float b[3] = {1.0f, 0.0f, 0.0f};
    Holder holder;
    const struct {
        int slot;
        float origin[3];
        float joint[3];
    } slots[] = {{0, {2.0f, 4.0f, 7.0f}, {2.0f, 4.0f, 5.0f}},     // holding straight up
                 {5, {1.0f, -3.0f, 2.0f}, {4.0f, 1.0f, 2.0f}},    // level, along (-3, -4, 0)
                 {9, {-1.0f, 0.5f, 3.0f}, {-2.0f, 2.5f, 1.0f}}};  // slanting
    for (const auto& s : slots) {
        holder.body.meshes[s.slot].origins.assign(s.origin, s.origin + 3);
        holder.body.meshes[s.slot].joints.assign(s.joint, s.joint + 3);
    }
    ItemInstance* sword = make_item(11, {COMPONENT_SIMPLE, COMPONENT_SIMPLE});
    sword->model = std::make_unique<ItemModel>();
    ItemModel& model = *sword->model;
    for (int c = 0; c < 3; ++c) model.model_vertices.push_back(u[c]);
    for (int c = 0; c < 3; ++c) model.model_vertices.push_back(u[c] + 2.0f * a[c]);
    for (int c = 0; c < 3; ++c) model.model_vertices.push_back(u[c] + 3.0f * b[c]);
    model.anchor_vertices = {0, 1, 2};
    model.anchor_components = {1};
    model.component_positions = {u[0], u[1], u[2], 0, 0, 0};

    GraspSet set;
    attach_grasp(set, &holder.body, grasp_of({sword}, 0), false);

    for (const auto& s : slots) {
        SCOPED_TRACE(s.slot);
        ASSERT_NE(sword->placements[s.slot], nullptr);
        const std::vector<float>& placed = sword->placements[s.slot]->placed_vertices;
        ASSERT_EQ(placed.size(), 9u);
        float hand_at[3], along[3];
        const float length = distance(s.origin, s.joint);
        for (int c = 0; c < 3; ++c) {
            hand_at[c] = s.origin[c] * 1.25f;
            along[c] = (s.origin[c] - s.joint[c]) / length;
        }
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(placed[static_cast<size_t>(c)], hand_at[c], 1e-5f);
            EXPECT_NEAR(placed[3 + static_cast<size_t>(c)], hand_at[c] - 2.0f * along[c], 1e-5f);
            EXPECT_NEAR(sword->placements[s.slot]->placed_positions[static_cast<size_t>(c)], hand_at[c], 1e-5f);
        }
        float across[3];
        for (int c = 0; c < 3; ++c) across[c] = placed[6 + static_cast<size_t>(c)] - hand_at[c];
        EXPECT_NEAR(std::sqrt(across[0] * across[0] + across[1] * across[1] + across[2] * across[2]), 3.0f, 1e-5f);
        EXPECT_NEAR(across[0] * along[0] + across[1] * along[1] + across[2] * along[2], 0.0f, 1e-5f);
        EXPECT_NEAR(across[2], 0.0f, 1e-5f);
    }
    clear_grasps(set, false, true);
}

// ---- Creature representations ---------------------------------------------------------------

// A living holder with an own model of three models: model 0 vertices 0-2, model 1 vertices
// 3-4, model 2 vertices 5-7. Parts 0, 1, 2 carry models 0, 1, 2; part 3 claims model 7, which
// the holder does not have.
struct LivingHolder {
    CreatureEntry entry;
    CreatureBody* body = nullptr;
    LivingHolder() {
        entry.handle = std::make_unique<CreatureHandle>();
        entry.handle->creature = std::make_unique<Creature>();
        entry.handle->creature->body = std::make_unique<CreatureBody>();
        body = entry.handle->creature->body.get();
        for (int16_t model : {0, 1, 2, 7}) {
            body->parts.parts.push_back(std::make_unique<BodyPart>());
            body->parts.parts.back()->state.model_part = model;
        }
        body->model_kind = MODEL_OWN;
        body->own_model = std::make_unique<CreatureModel>();
        CreatureModel& own = *body->own_model;
        own.model_parents = {-1, 0, 1};
        own.model_vertex_starts = {0, 9, 15, 24};
        for (int v = 0; v < 8; ++v)
            for (int c = 0; c < 3; ++c) own.vertices.push_back(static_cast<float>(10 * v + c + 1));
        // Face 0: model 0; face 1: a cap of model 1; face 2: model 2; face 3: model 1.
        own.face_corners = {0, 3, 6, 9, 12, 9, 15, 18, 21, 12, 9, 12};
        own.face_kinds = {0, 1, 0, 0};
        own.face_models = {0, 1, 2, 1};
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < 6; ++k) own.face_uvs.push_back(0.01f * static_cast<float>(10 * f + k + 1));
    }
    std::unique_ptr<ThingRef> part(int16_t index) {
        auto ref = std::make_unique<ThingRef>();
        ref->kind = THING_CREATURE;
        ref->creature = &entry;
        ref->part = index;
        return ref;
    }
};

std::unique_ptr<Grasp> tie_grasp(ItemInstance* item, int16_t component, int16_t sub_part,
                                 std::vector<std::unique_ptr<ThingRef>> grasping) {
    auto grasp = std::make_unique<Grasp>();
    grasp->mode = GRASP_TIED;
    grasp->grasping = std::move(grasping);
    auto held = std::make_unique<ThingRef>();
    held->kind = THING_ITEM;
    held->item = item;
    held->components[0] = component;
    held->components[1] = sub_part;
    grasp->held.push_back(std::move(held));
    return grasp;
}

template <class... Refs>
std::vector<std::unique_ptr<ThingRef>> refs(Refs... r) {
    std::vector<std::unique_ptr<ThingRef>> list;
    (list.push_back(std::move(r)), ...);
    return list;
}

// Component 2 is tied onto parts 0 and 3 (model 7 is not the holder's), component 1 onto parts
// 0 and 2, and a sub-part of component 0 onto part 1: models 0 and 2 are covered, by the lowest
// component 1, and model 1 is not. Only their ordinary faces are taken, with their vertices
// scaled by 1.05 and grouped per holder model.
TEST_F(ItemPlacementTest, ACreatureRepresentationTakesTheOrdinaryFacesOfTheModelsItCovers) {
    LivingHolder holder;
    ItemInstance* mask =
        make_item(40, {COMPONENT_SIMPLE, COMPONENT_SIMPLE_CREATURE_REP, COMPONENT_SIMPLE_CREATURE_REP});
    GraspSet set;
    attach_grasp(set, nullptr, tie_grasp(mask, 2, -1, refs(holder.part(0), holder.part(3))), false);
    attach_grasp(set, nullptr, tie_grasp(mask, 1, -1, refs(holder.part(0), holder.part(2))), false);
    attach_grasp(set, nullptr, tie_grasp(mask, 0, 4, refs(holder.part(1))), false);
    random_state = 901;
    build_creature_rep_model(*mask, *holder.body);
    ASSERT_NE(mask->model, nullptr);
    const ItemModel& model = *mask->model;
    EXPECT_EQ(model.model_vertex_starts, (std::vector<int32_t>{0, 9, 9, 18}));
    std::vector<float> expected_vertices;
    for (int v : {0, 1, 2, 5, 6, 7})
        for (int c = 0; c < 3; ++c) expected_vertices.push_back(static_cast<float>(10 * v + c + 1) * 1.05f);
    EXPECT_EQ(model.model_vertices, expected_vertices);
    EXPECT_EQ(model.face_corners, (std::vector<int32_t>{0, 3, 6, 9, 12, 15}));
    EXPECT_EQ(model.face_models, (std::vector<int16_t>{0, 2}));
    EXPECT_EQ(model.face_components, (std::vector<int16_t>{1, 1}));
    EXPECT_EQ(model.face_textures, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(model.face_flags, (std::vector<uint8_t>{0, 0}));
    std::vector<float> expected_uvs;
    for (int f : {0, 2})
        for (int k = 0; k < 6; ++k)
            expected_uvs.push_back(holder.body->own_model->face_uvs[static_cast<size_t>(6 * f + k)]);
    EXPECT_EQ(model.face_uvs, expected_uvs);
    EXPECT_FLOAT_EQ(model.face_uvs[6], 0.21f);
    ASSERT_EQ(model.component_textures.size(), 3u);
    ASSERT_EQ(sink.uploads.size(), 3u);
    for (const auto& upload : sink.uploads) {
        EXPECT_EQ(upload.width, 32);
        EXPECT_EQ(upload.height, 32);
        EXPECT_FALSE(upload.rgba);
    }
    EXPECT_TRUE(model.anchor_vertices.empty());

    // Built once: a second call keeps the model.
    const ItemModel* first = mask->model.get();
    build_creature_rep_model(*mask, *holder.body);
    EXPECT_EQ(mask->model.get(), first);
    clear_grasps(set, false, true);
}

// Tied on by a grasp of mode 1, an item takes its holder's mesh only when it represents a
// creature; any other gets no model and so no placement. Without a covered model the
// representation still gets its textures, but no faces.
TEST_F(ItemPlacementTest, ATiedItemGetsAModelOnlyWhenItRepresentsACreature) {
    const struct {
        const char* name;
        int16_t kind;
        int16_t holding_part;
        bool model;
        size_t faces;
    } cases[] = {{"a plain tied item", COMPONENT_SIMPLE, 0, false, 0},
                 {"a representation on part 0", COMPONENT_SIMPLE_CREATURE_REP, 0, true, 1},
                 {"a representation on model 1, its cap left out", COMPONENT_SIMPLE_CREATURE_REP, 1, true, 1},
                 {"a representation on no model of the holder", COMPONENT_SIMPLE_CREATURE_REP, 3, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LivingHolder holder;
        ItemInstance* worn = make_item(50, {c.kind});
        GraspSet set;
        attach_grasp(set, holder.body, tie_grasp(worn, 0, -1, refs(holder.part(c.holding_part))), false);
        EXPECT_FALSE(needs_item_model(*worn));
        ASSERT_EQ(worn->model != nullptr, c.model);
        if (c.model) {
            EXPECT_EQ(worn->model->face_models.size(), c.faces);
            EXPECT_EQ(worn->model->component_textures.size(), 1u);
        } else {
            for (const auto& placement : worn->placements) EXPECT_EQ(placement, nullptr);
        }
        clear_grasps(set, false, true);
    }
}

// ---- Bodies as items ---------------------------------------------------------------------------

// The build's stock item meshes, read afresh for this test and forgotten after it.
class StockMeshTest : public ItemPlacementTest {
protected:
    void SetUp() override {
        ItemPlacementTest::SetUp();
        previous_root = game_root();
        set_game_root(VESSMARK_GAME_DIR);
        forget_stock_item_models();
    }
    void TearDown() override {
        forget_stock_item_models();
        set_game_root(previous_root);
        ItemPlacementTest::TearDown();
    }
    std::string previous_root;
};

// A corpse item of one part with one adjunct: the part's own model, and an adjunct drawn within
// it. `part_gone` leaves only the adjunct, a severed piece.
struct BodyItem {
    BodyDefinition definition;
    ItemInstance* item = nullptr;
    BodyItem(ItemInstance* made, bool part_gone) : item(made) {
        definition.parts.push_back(std::make_unique<BodyPartDef>());
        definition.parts[0]->component.size = 64000;
        definition.parts[0]->adjuncts.push_back(std::make_unique<AdjunctDef>());
        definition.parts[0]->adjuncts[0]->component.size = 12500;
        definition.parts[0]->adjuncts[0]->component.shares_part_model = 1;
        ItemBodyData& data = *item->components[0].as<ItemBodyData>();
        data.body = std::make_unique<CreatureBody>();
        data.body->part_definition_source = &definition;
        data.body->size_factor = 1.4;
        data.body->parts.parts.push_back(std::make_unique<BodyPart>());
        data.body->parts.parts[0]->state.gone = part_gone ? 1 : 0;
        data.body->parts.parts[0]->adjuncts.push_back(std::make_unique<BodyAdjunct>());
    }
};

TEST_F(StockMeshTest, ACorpseDrawnAsItsBodyGetsNoModelAndASeveredSharedAdjunctABoxOfItsSize) {
    BodyItem corpse(make_item(60, {COMPONENT_BODY}), false);
    EXPECT_FALSE(needs_item_model(*corpse.item));
    build_item_model(*corpse.item);
    EXPECT_EQ(corpse.item->model, nullptr);

    BodyItem piece(make_item(61, {COMPONENT_BODY}), true);
    EXPECT_TRUE(needs_item_model(*piece.item));
    build_item_model(*piece.item);
    ASSERT_NE(piece.item->model, nullptr);
    const ItemModelRecord* box = stock_item_model("simple_rect");
    ASSERT_NE(box, nullptr);
    // The box's base vertices, x and y exchanged, scaled by the file's scale and by the adjunct's
    // size to the third root times the body's size factor.
    const double k = std::pow(12500.0, 0.333) * 1.4 * 0.0033333333333333335;
    std::vector<float> expected;
    for (size_t v = 0; 3 * v + 2 < box->vertices.size(); ++v) {
        if (v < box->vertex_frill.size() && box->vertex_frill[v] != -1) continue;
        for (int c : {1, 0, 2})
            expected.push_back(static_cast<float>(box->vertices[3 * v + static_cast<size_t>(c)] * box->scale * k));
    }
    const ItemModel& model = *piece.item->model;
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(model.model_vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(model.model_vertices[i], expected[i], 1e-5f * std::fabs(expected[i]) + 1e-6f) << i;
    EXPECT_FALSE(model.face_corners.empty());
    EXPECT_EQ(model.component_textures.size(), 1u);
}

// ---- Component textures -----------------------------------------------------------------------

MaterialRef list_material(int32_t index, int16_t state) {
    MaterialRef ref;
    ref.index = index;
    ref.state = state;
    return ref;
}

// Colour template 0 runs from (200, 0, 40) to (240, 0, 120); material 0 has two states, state 0
// coloured at lightness 100 and state 1 at lightness 25; species 0 has one caste whose
// part 0 is of material 0 in state 1.
class ComponentTextureTest : public ItemPlacementTest {
protected:
    void SetUp() override {
        ItemPlacementTest::SetUp();
        auto colour = std::make_unique<ColorTemplate>();
        colour->low_red = 200, colour->low_green = 0, colour->low_blue = 40;
        colour->high_red = 240, colour->high_green = 0, colour->high_blue = 120;
        color_template_list.push_back(std::move(colour));
        auto entry = std::make_unique<MaterialListEntry>();
        for (int16_t lightness : {100, 25}) {
            auto state = std::make_unique<MaterialState>();
            state->colour.entries.push_back(ColourEntry{0, 0, lightness, 0});
            state->colour.count = 1;
            entry->material.states.push_back(std::move(state));
        }
        material_list.push_back(std::move(entry));
        auto species = std::make_unique<Species>();
        species->castes = std::make_unique<CasteSet>();
        species->castes->castes.push_back(std::make_unique<Caste>());
        auto body = std::make_unique<BodyDefinition>();
        body->parts.push_back(std::make_unique<BodyPartDef>());
        body->parts[0]->component.tissue_layers.push_back(std::make_unique<TissueLayer>());
        body->parts[0]->component.tissue_layers[0]->material = list_material(0, 1);
        species->castes->castes[0]->body = std::move(body);
        species_table.push_back(std::move(species));
    }
    void TearDown() override {
        species_table.clear();
        material_list.clear();
        color_template_list.clear();
        ItemPlacementTest::TearDown();
    }
};

// Each channel above 128 loses up to 4, one from 1 to 128 gains up to 4, a channel of 0 stays 0;
// every channel that is not 0 draws once from the game's generator.
TEST_F(ComponentTextureTest, TheTextureIsTheMaterialsColourJitteredAndGreyWithoutOne) {
    BodyDefinition chunk_source;
    chunk_source.parts.push_back(std::make_unique<BodyPartDef>());
    chunk_source.parts[0]->adjuncts.push_back(std::make_unique<AdjunctDef>());
    for (int l = 0; l < 2; ++l)
        chunk_source.parts[0]->adjuncts[0]->component.tissue_layers.push_back(std::make_unique<TissueLayer>());
    chunk_source.parts[0]->adjuncts[0]->component.tissue_layers[1]->material = list_material(0, 0);

    struct Case {
        const char* name;
        ComponentData data;
        int16_t kind;
        uint8_t colour[3];
    };
    std::vector<Case> cases;
    {
        SimpleData simple;
        simple.material = list_material(0, 1);
        cases.push_back({"a simple component in state 1", std::move(simple), COMPONENT_SIMPLE, {210, 0, 60}});
    }
    {
        SimpleBladeData blade;
        blade.material = list_material(0, 0);
        cases.push_back({"a blade in state 0", std::move(blade), COMPONENT_SIMPLE_BLADE, {240, 0, 120}});
    }
    {
        SimpleData simple;
        simple.material = list_material(0, 2);
        cases.push_back({"a state the material lacks", std::move(simple), COMPONENT_SIMPLE, {128, 128, 128}});
    }
    {
        FastenerData buckle;
        buckle.material = list_material(3, 0);
        cases.push_back({"no such material", std::move(buckle), COMPONENT_BUCKLE, {128, 128, 128}});
    }
    {
        // The path's layer says state 1; the reference's own state 0 does not count.
        SimpleCreatureRepData likeness;
        likeness.material.kind = REF_BODY_TISSUE;
        likeness.material.state = 0;
        likeness.material.path = std::make_unique<MaterialPath>();
        likeness.material.path->part = {0};
        likeness.material.path->adjunct = {-1};
        likeness.material.path->layer = {0};
        likeness.material.path->growth = {-1};
        cases.push_back(
            {"a likeness of a species' tissue", std::move(likeness), COMPONENT_SIMPLE_CREATURE_REP, {210, 0, 60}});
    }
    cases.push_back({"a corpse without a body", ItemBodyData{}, COMPONENT_BODY, {128, 128, 128}});
    {
        TissueChunkData chunk;
        chunk.part_defs = &chunk_source;
        chunk.part = 0;
        chunk.adjunct = 0;
        chunk.layer = 1;
        cases.push_back({"a chunk of its layer's tissue", std::move(chunk), COMPONENT_TISSUE, {240, 0, 120}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureImage texture;
        random_state = 4321;
        paint_component_texture(c.data, c.kind, texture);
        EXPECT_EQ(texture.info.width, 32);
        EXPECT_EQ(texture.info.height, 32);
        EXPECT_EQ(texture.info.bit_count, 24);
        ASSERT_EQ(texture.pixels.size(), 32u * 32u * 3u);
        size_t draws = 0;
        bool varied = false;
        for (size_t i = 0; i < texture.pixels.size(); ++i) {
            const int k = c.colour[i % 3], p = texture.pixels[i];
            if (k == 0) {
                EXPECT_EQ(p, 0) << i;
                continue;
            }
            ++draws;
            if (k > 128) {
                EXPECT_TRUE(p <= k && p >= k - 4) << i << ": " << p;
            } else {
                EXPECT_TRUE(p >= k && p <= k + 4) << i << ": " << p;
            }
            varied = varied || p != texture.pixels[i % 3];
        }
        EXPECT_TRUE(varied);
        const int32_t after = random_state;
        random_state = 4321;
        for (size_t d = 0; d < draws; ++d) step_random();
        EXPECT_EQ(after, random_state);
    }
}

}  // namespace
