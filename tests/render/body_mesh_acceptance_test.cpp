// The eleven mesh slots of a body of the fixture caste (render/body_mesh_fixture.h): which faces
// show after severing and covering, the rest, fallen and carried poses, the movement and action
// poses, body copies with every slot, and slots 3 to 10 pinned (VESSMARK_WRITE_MESH_DUMP=1 writes
// the pinned file anew after a deliberate change).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "items/grasp.h"
#include "items/item_world.h"
#include "render/body_mesh_fixture.h"
#include "sim/body_copy.h"
#include "sim/death.h"
#include "support/pinned_text.h"

using namespace body_mesh_fixture;

namespace {

const char* const DUMP_FILE = VESSMARK_SOURCE_DIR "/tests/render/data/body_mesh_dump.txt";

// Presence of each model as the visibility rule sees it before covered models are turned back
// to 1: 0 gone, 1 present, 2 present but covered by a creature representation.
using Presence = std::array<uint8_t, MODEL_COUNT>;

class BodyMeshAcceptanceTest : public BodyMeshTest {
protected:
    void TearDown() override {
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
        BodyMeshTest::TearDown();
    }

    // Rest pose and movement poses, then slots 0 to 2 as creation leaves them.
    void build_meshes(CreatureBody& body) {
        rebuild_body_meshes(body, resting_models(body));
        for (int slot = 0; slot < 3; ++slot) copy_mesh_slot(body.meshes[slot], body.meshes[3]);
    }

    struct FaceSet {
        const std::vector<uint8_t>* kinds;
        const std::vector<int16_t>* models;
    };
    FaceSet face_set(int level) const {
        if (level == 0) return {&model().face_kinds, &model().face_models};
        return {&model().reduced_kinds[level - 1], &model().reduced_models[level - 1]};
    }

    // Every face of every level in every slot drawn exactly as the face rules give for the
    // presence; faces of kind 1 and 2 on a root keep `root_cap`.
    void expect_faces(const CreatureBody& body, const Presence& presence, const char* what, uint8_t root_cap = 0) {
        for (int level = 0; level < 3; ++level) {
            const FaceSet set = face_set(level);
            for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
                const std::vector<uint8_t>& shown = body.meshes[slot].face_shown[level];
                ASSERT_EQ(shown.size(), set.kinds->size()) << what << " slot " << slot << " level " << level;
                for (size_t f = 0; f < shown.size(); ++f) {
                    const int16_t m = (*set.models)[f];
                    const int16_t p = model().model_parents[static_cast<size_t>(m)];
                    const bool own = presence[static_cast<size_t>(m)] != 0;
                    const bool parent = p >= 0 && presence[static_cast<size_t>(p)] != 0;
                    uint8_t expected = 0;
                    switch ((*set.kinds)[f]) {
                        case FACE_KIND_ORDINARY: expected = presence[static_cast<size_t>(m)] == 1; break;
                        case FACE_KIND_PARENT_CAP: expected = p < 0 ? root_cap : (parent && !own); break;
                        case FACE_KIND_CUT_CAP: expected = p < 0 ? root_cap : (!parent && own); break;
                        default: expected = 0;
                    }
                    ASSERT_EQ(shown[f], expected) << what << " slot " << slot << " level " << level << " face " << f
                                                  << " kind " << int((*set.kinds)[f]) << " model " << m;
                }
            }
        }
        for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot)
            for (int m = 0; m < MODEL_COUNT; ++m)
                EXPECT_EQ(body.meshes[slot].part_shown[static_cast<size_t>(m)], presence[static_cast<size_t>(m)] != 0)
                    << what << " slot " << slot << " model " << m;
    }
    // How many full-set faces of model m and kind k the slot draws.
    size_t shown_faces(const MeshSlot& slot, int16_t m, uint8_t kind) const {
        size_t n = 0;
        for (size_t f = 0; f < model().face_kinds.size(); ++f)
            n += model().face_models[f] == m && model().face_kinds[f] == kind && slot.face_shown[0][f];
        return n;
    }

    WoundRecord stump(int16_t part) const {
        WoundRecord w;
        w.part = part;
        w.adjunct = -1;
        w.sever_mark = WOUND_STUMP;
        w.severity = 9;
        w.id = 31;
        return w;
    }

    // An item in the world with one component of the kind.
    ItemInstance& add_item(int32_t id, int16_t kind) {
        auto made = std::make_unique<ItemInstance>();
        made->id = id;
        ItemComponent component;
        component.kind = kind;
        if (kind == COMPONENT_SIMPLE_CREATURE_REP) component.data = SimpleCreatureRepData{};
        made->components.push_back(std::move(component));
        return *add_item_to_world(std::move(made));
    }
    static void cover(ComponentState& state, int32_t item_id, int32_t sub_index) {
        auto tie = std::make_unique<TieRecord>();
        tie->item_id = item_id;
        tie->component = 0;
        tie->sub_index = sub_index;
        state.attachments.push_back(std::move(tie));
    }
};

// ---- Visibility -------------------------------------------------------------------------------

TEST_F(BodyMeshAcceptanceTest, AWholeBodyShowsOnlyOrdinaryFacesInEverySlot) {
    build_meshes(body_);
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
        const MeshSlot& s = body_.meshes[slot];
        EXPECT_EQ(s.origins.size(), model().model_origins.size()) << slot;
        EXPECT_EQ(s.joints.size(), model().model_joints.size()) << slot;
        EXPECT_EQ(s.vertices.size(), model().vertices.size()) << slot;
    }
    expect_faces(body_, {1, 1, 1, 1, 1}, "whole");
    EXPECT_EQ(body_.mesh_stale, 0);
    EXPECT_EQ(body_.mesh_stale_second, 0);
}

// Severing takes the part's subtree: its faces leave all eleven slots and the caps over the
// stump on the parent appear; the piece shows the cut caps of its new root where the parent is
// missing. Run for the arm (with its hand) and for the hand alone.
TEST_F(BodyMeshAcceptanceTest, SeveringMovesTheFacesToThePieceAndCapsBothSides) {
    struct Case {
        int16_t part;
        Presence body, piece;
        int16_t capped;  // the model whose caps show on both sides
    };
    const Case cases[] = {
        {2, {1, 1, 1, 0, 0}, {0, 0, 0, 1, 1}, ARM},
        {3, {1, 1, 1, 1, 0}, {0, 0, 0, 0, 1}, HAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        CreatureBody body;
        make_fixture_living_body(body, def_);
        build_meshes(body);
        GraspSet grasps;
        ItemInstance* piece = sever_body_part(body, grasps, c.part, -1, stump(c.part), nullptr, nullptr, nullptr, false);
        ASSERT_NE(piece, nullptr);
        CreatureBody& piece_body = *piece->components[0].as<ItemBodyData>()->body;
        expect_faces(body, c.body, "body");
        expect_faces(piece_body, c.piece, "piece");
        // The cases are not empty: the fixture template has caps over both cuts.
        EXPECT_GT(shown_faces(body.meshes[0], c.capped, FACE_KIND_PARENT_CAP), 0u);
        EXPECT_GT(shown_faces(piece_body.meshes[MESH_SLOT_DRAWN], c.capped, FACE_KIND_CUT_CAP), 0u);
        EXPECT_EQ(shown_faces(body.meshes[10], c.capped, FACE_KIND_ORDINARY), 0u);
        // The piece's drawn slot is posed lying on its first present model, the cut limb.
        const MeshSlot& drawn = piece_body.meshes[MESH_SLOT_DRAWN];
        ASSERT_EQ(drawn.vertices.size(), model().vertices.size());
        EXPECT_NEAR(model_span(drawn, c.capped, 2).first, 0.0f, 1e-3f);

        // A wounds view shows every model again, caps hidden; closing it reruns the rule.
        update_mesh_visibility(body, true);
        expect_faces(body, {1, 1, 1, 1, 1}, "all");
        update_mesh_visibility(body, false);
        expect_faces(body, c.body, "closed");
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
    }
}

// Only a whole-item cover (no sub-index) by an item with a creature representation hides the
// arm's faces; the arm still counts as present, so the hand's stump caps show once the hand is
// gone, and its shown flag reads 1. Entries naming items no longer in the world are skipped.
TEST_F(BodyMeshAcceptanceTest, ACreatureRepresentationCoverHidesThePartButKeepsItPresent) {
    build_meshes(body_);
    add_item(7301, COMPONENT_SIMPLE_CREATURE_REP);
    add_item(7302, COMPONENT_SIMPLE);
    add_item(7303, COMPONENT_SIMPLE_CREATURE_REP);
    ComponentState& arm = body_.parts.parts[2]->state;
    cover(arm, 9999, -1);  // gone from the world
    cover(arm, 7302, -1);  // no representation
    cover(arm, 7301, -1);
    cover(body_.parts.parts[0]->state, 7303, 2);  // covers only a sub-part of the item
    update_mesh_visibility(body_, false);
    expect_faces(body_, {1, 1, 1, 2, 1}, "covered arm");

    mark_tissue_destroyed(body_, 3, -1, -1, -1, true);
    update_mesh_visibility(body_, false);
    expect_faces(body_, {1, 1, 1, 2, 0}, "covered arm, hand gone");
    EXPECT_GT(shown_faces(body_.meshes[5], HAND, FACE_KIND_PARENT_CAP), 0u);
}

// Caps on a root have no parent to decide them: they keep the flag they had, in a freshly sized
// slot 0, and whatever slot 0 held before (then copied to every slot). The fixture's trunk gets
// one cap of each kind for this.
TEST_F(BodyMeshAcceptanceTest, CapsOnARootKeepTheirFlag) {
    def_.model.face_kinds[0] = FACE_KIND_PARENT_CAP;
    def_.model.face_kinds[1] = FACE_KIND_CUT_CAP;
    ASSERT_EQ(def_.model.face_models[0], TRUNK);
    ASSERT_EQ(def_.model.face_models[1], TRUNK);
    build_meshes(body_);
    expect_faces(body_, {1, 1, 1, 1, 1}, "fresh", 0);
    body_.meshes[0].face_shown[0][0] = 1;
    body_.meshes[0].face_shown[0][1] = 1;
    mark_tissue_destroyed(body_, 0, -1, -1, -1, false);
    update_mesh_visibility(body_, false);
    expect_faces(body_, {0, 1, 1, 1, 1}, "kept", 1);
}

// ---- Poses ------------------------------------------------------------------------------------

// The rest pose stands on its resting hand at z 0, over the body's position.
TEST_F(BodyMeshAcceptanceTest, TheRestPoseStandsOnTheGround) {
    EXPECT_EQ(resting_models(body_), resting_on({HAND}));
    build_meshes(body_);
    const MeshSlot& rest = body_.meshes[MESH_SLOT_REST];
    EXPECT_NEAR(model_span(rest, HAND, 2).first, 0.0f, 1e-3f);
    EXPECT_NEAR(origin(rest, TRUNK)[0], 0.0f, 1e-4f);
    EXPECT_NEAR(origin(rest, TRUNK)[1], 0.0f, 1e-4f);
    for (float v : rest.vertices) ASSERT_TRUE(std::isfinite(v));
    // Every bone keeps its length.
    for (int m = 1; m < MODEL_COUNT; ++m) {
        float d = 0;
        for (int a = 0; a < 3; ++a) d += std::pow(origin(rest, m)[a] - joint(rest, m)[a], 2.0f);
        EXPECT_NEAR(std::sqrt(d), model().model_lengths[static_cast<size_t>(m)], 1e-3f) << m;
    }
}

// A body fallen onto its trunk lies along +y (-y when the trunk bends forward on the ground):
// the trunk's length runs along y, its top (where the head sits) toward the lie direction, and
// its lowest vertex touches z 0.
TEST_F(BodyMeshAcceptanceTest, AFallenBodyLiesAlongYByTheLieDirection) {
    const ModelTemplate& m = model();
    auto template_span = [&](int axis) {
        float low = 1e30f, high = -1e30f;
        for (int32_t v = first_vertex(TRUNK); v < end_vertex(TRUNK); ++v) {
            low = std::min(low, m.vertices[3 * static_cast<size_t>(v) + axis]);
            high = std::max(high, m.vertices[3 * static_cast<size_t>(v) + axis]);
        }
        return (high - low) * static_cast<float>(body_.size_factor);
    };
    for (uint8_t bend : {0, 1}) {
        SCOPED_TRACE(int(bend));
        def_.parts[0]->component.mobility_flags = bend ? MOBILITY_BEND_FORWARD_ON_GROUND : 0;
        // A fall: the root part touches the ground, nothing else does.
        body_.parts.parts[0]->state.primary_stance = 1;
        body_.parts.parts[3]->state.primary_stance = 0;
        build_meshes(body_);
        const MeshSlot& lying = body_.meshes[MESH_SLOT_REST];
        const float e = bend ? -1.0f : 1.0f;
        EXPECT_NEAR(model_span(lying, TRUNK, 2).first, 0.0f, 1e-3f);
        // Lying, nothing of the body sinks below the ground.
        for (int32_t other = 1; other < MODEL_COUNT; ++other) EXPECT_GT(model_span(lying, other, 2).first, 0.0f) << other;
        const auto along_y = model_span(lying, TRUNK, 1), along_z = model_span(lying, TRUNK, 2);
        EXPECT_NEAR(along_y.second - along_y.first, template_span(2), 1e-3f);
        EXPECT_NEAR(along_z.second - along_z.first, template_span(1), 1e-3f);
        EXPECT_GT(e * (origin(lying, HEAD)[1] - origin(lying, TRUNK)[1]), 0.0f);
        EXPECT_FLOAT_EQ(lying.root_axis[1], e);
    }
}

// A carried corpse is posed resting on its first shown model and moved to the holding part's
// origin in the holder's slot: it hangs from the holder's hand.
TEST_F(BodyMeshAcceptanceTest, ACarriedCorpseHangsFromTheHoldersHand) {
    build_meshes(body_);
    auto made = std::make_unique<ItemInstance>();
    made->id = 7400;
    ItemComponent component;
    component.kind = COMPONENT_BODY;
    ItemBodyData data;
    data.form = BODY_ITEM_CORPSE;
    data.body = std::make_unique<CreatureBody>();
    copy_creature_body(*data.body, body_);
    component.data = std::move(data);
    made->components.push_back(std::move(component));
    ItemInstance& corpse = *add_item_to_world(std::move(made));
    CreatureBody& held = *corpse.components[0].as<ItemBodyData>()->body;
    mark_tissue_destroyed(held, 0, -1, -1, -1, false);  // the trunk is gone: it rests on the spine
    update_mesh_visibility(held, false);

    HeldItemFrame frame;
    frame.item = &corpse;
    frame.holding_model = HAND;
    for (int slot : {3, 4}) {
        SCOPED_TRACE(slot);
        place_held_item(frame, slot, body_);
        const MeshSlot& posed = held.meshes[slot];
        const float* hand = origin(body_.meshes[slot], HAND);
        EXPECT_NEAR(origin(posed, TRUNK)[0], hand[0], 1e-4f);
        EXPECT_NEAR(origin(posed, TRUNK)[1], hand[1], 1e-4f);
        EXPECT_NEAR(model_span(posed, SPINE, 2).first, hand[2] * static_cast<float>(body_.size_factor), 1e-3f);
    }
}

// A model whose joint sits on its origin gets its origin its length straight above the joint;
// its bone then points against its rest direction (parallel directions), so the frame is the
// plain axes with the second column negated, and the child's joint is placed by it.
TEST_F(BodyMeshAcceptanceTest, AJointOnItsOriginGetsTheOriginItsLengthAbove) {
    build_meshes(body_);
    const PoseSource source = pose_source(body_);
    MeshSlot slot;
    copy_mesh_slot(slot, body_.meshes[MESH_SLOT_REST]);
    for (int a = 0; a < 3; ++a) slot.origins[3 * ARM + a] = slot.joints[3 * ARM + a];
    restore_bone_lengths(slot, source);
    const float length = model().model_lengths[ARM];
    EXPECT_FLOAT_EQ(origin(slot, ARM)[0], joint(slot, ARM)[0]);
    EXPECT_FLOAT_EQ(origin(slot, ARM)[1], joint(slot, ARM)[1]);
    EXPECT_NEAR(origin(slot, ARM)[2], joint(slot, ARM)[2] + length, 1e-4f);
    float frame[9];
    build_bone_frame(source, slot, ARM, frame);
    const float expected[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(frame[i], expected[i], 1e-6f) << i;
    const float* o_t = &model().model_origins[3 * ARM];
    const float* j_t = &model().model_joints[3 * HAND];
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(joint(slot, HAND)[a], origin(slot, ARM)[a] + expected[4 * a] * (j_t[a] - o_t[a]), 1e-4f) << a;
}

// Only mobility groups 1 and 2 swing: against the rest pose finished once more (finishing
// re-attaches the lying hand), and relative to the trunk's origin, the head (group 0) and the
// trunk keep their vertices in every movement pose, the others move where the poses move them.
TEST_F(BodyMeshAcceptanceTest, OnlyMobilityGroupsOneAndTwoSwing) {
    build_meshes(body_);
    MeshSlot finished;
    copy_mesh_slot(finished, body_.meshes[MESH_SLOT_REST]);
    finish_pose(body_, finished, pose_source(body_), resting_models(body_));
    const float s = static_cast<float>(body_.size_factor);
    auto relative = [&](const MeshSlot& slot, int32_t m) {
        std::vector<float> out;
        for (int32_t v = first_vertex(m); v < end_vertex(m); ++v)
            for (int a = 0; a < 3; ++a) out.push_back(vertex(slot, v)[a] - origin(slot, TRUNK)[a] * s);
        return out;
    };
    auto moved = [&](const MeshSlot& slot, int32_t m) {
        const std::vector<float> a = relative(slot, m), b = relative(finished, m);
        for (size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i] - b[i]) > 1e-3f) return true;
        return false;
    };
    // Slot 5 lifts resting group-2 models: there are none.
    const std::set<int32_t> moving[4] = {{SPINE, ARM, HAND}, {}, {SPINE, ARM, HAND}, {ARM, HAND}};
    for (int slot = 4; slot <= 7; ++slot)
        for (int32_t m = 0; m < MODEL_COUNT; ++m)
            EXPECT_EQ(moved(body_.meshes[slot], m), moving[slot - 4].count(m) == 1) << "slot " << slot << " model " << m;
}

// The action chain ending in a model lists it twice when it has no other child, then walks up
// to below the root or the first ancestor with another child; each entry moves by 10 x L0
// along y before the pose is finished. Slot 10 equals slot 8.
TEST_F(BodyMeshAcceptanceTest, TheActionChainMovesItsFirstModelTwice) {
    struct Case {
        int32_t model;
        std::array<int, MODEL_COUNT> moves;  // times each model is listed
    };
    const Case cases[] = {
        {HAND, {0, 0, 0, 1, 2}},
        {ARM, {0, 0, 0, 1, 0}},  // the hand is another child
        {HEAD, {0, 0, 2, 0, 0}},
        {-1, {0, 0, 0, 0, 0}},
    };
    build_meshes(body_);
    const std::vector<uint8_t> resting = resting_models(body_);
    const PoseSource source = pose_source(body_);
    const float step = 10 * model().model_lengths[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        copy_body_mesh_slot(body_, MESH_SLOT_REST, c.model, resting);
        for (int slot = 8; slot <= 10; ++slot) {
            MeshSlot expected;
            copy_mesh_slot(expected, body_.meshes[MESH_SLOT_REST]);
            if (c.model >= 0) {
                const float sign = slot == 9 ? 1.0f : -1.0f;
                for (int m = 0; m < MODEL_COUNT; ++m) expected.origins[3 * m + 1] += sign * step * c.moves[m];
                finish_pose(body_, expected, source, resting);
            }
            const MeshSlot& got = body_.meshes[slot];
            ASSERT_EQ(got.vertices.size(), expected.vertices.size());
            for (size_t i = 0; i < got.origins.size(); ++i) EXPECT_NEAR(got.origins[i], expected.origins[i], 1e-4f) << slot;
            for (size_t i = 0; i < got.joints.size(); ++i) EXPECT_NEAR(got.joints[i], expected.joints[i], 1e-4f) << slot;
            for (size_t i = 0; i < got.vertices.size(); ++i)
                ASSERT_NEAR(got.vertices[i], expected.vertices[i], 1e-3f) << slot << " vertex float " << i;
        }
        const MeshSlot &a = body_.meshes[8], &b = body_.meshes[10];
        EXPECT_EQ(a.origins, b.origins);
        EXPECT_EQ(a.joints, b.joints);
        EXPECT_EQ(a.vertices, b.vertices);
        EXPECT_EQ(a.part_shown, b.part_shown);
        for (int level = 0; level < 3; ++level) EXPECT_EQ(a.face_shown[level], b.face_shown[level]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(a.root_axis[i], b.root_axis[i]);
    }
}

// ---- Copies -------------------------------------------------------------------------------------

// A body copy carries every slot; the copy and the source are freed on their own (the
// sanitizer run catches a shared or leaked list).
TEST_F(BodyMeshAcceptanceTest, ABodyCopyCarriesEverySlot) {
    build_meshes(body_);
    copy_body_mesh_slot(body_, MESH_SLOT_REST, HAND, resting_models(body_));
    auto copy = std::make_unique<CreatureBody>();
    copy_creature_body(*copy, body_);
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
        const MeshSlot &a = body_.meshes[slot], &b = copy->meshes[slot];
        EXPECT_EQ(a.origins, b.origins) << slot;
        EXPECT_EQ(a.joints, b.joints) << slot;
        EXPECT_EQ(a.vertices, b.vertices) << slot;
        EXPECT_EQ(a.part_shown, b.part_shown) << slot;
        for (int level = 0; level < 3; ++level) EXPECT_EQ(a.face_shown[level], b.face_shown[level]) << slot;
        EXPECT_NE(a.vertices.data(), b.vertices.data()) << slot;
    }
    body_.meshes[4].vertices.clear();
    body_.meshes[4].vertices.shrink_to_fit();
    EXPECT_FALSE(copy->meshes[4].vertices.empty());
    copy.reset();
    EXPECT_FALSE(body_.meshes[8].vertices.empty());
}

// ---- Pinned dump --------------------------------------------------------------------------------

void dump_floats(std::ostream& out, const char* name, const std::vector<float>& values) {
    out << name << ' ' << values.size() << ':';
    char text[32];
    for (float v : values) {
        // Rounded so that noise below the fourth decimal does not show.
        std::snprintf(text, sizeof text, " %.3f", static_cast<double>(v) + 0.0);
        out << (std::string(text) == " -0.000" ? std::string(" 0.000") : std::string(text));
    }
    out << '\n';
}
void dump_bytes(std::ostream& out, const char* name, const std::vector<uint8_t>& values) {
    out << name << ' ' << values.size() << ':';
    for (uint8_t v : values) out << ' ' << int(v);
    out << '\n';
}

std::string dump_slots(const CreatureBody& body) {
    std::ostringstream out;
    for (int slot = 3; slot <= 10; ++slot) {
        const MeshSlot& s = body.meshes[slot];
        out << "slot " << slot << '\n';
        dump_floats(out, "root_axis", {s.root_axis[0], s.root_axis[1], s.root_axis[2]});
        dump_floats(out, "origins", s.origins);
        dump_floats(out, "joints", s.joints);
        dump_floats(out, "vertices", s.vertices);
        dump_bytes(out, "part_shown", s.part_shown);
        for (int level = 0; level < 3; ++level) dump_bytes(out, "face_shown", s.face_shown[level]);
    }
    return out.str();
}

// Slots 3 to 10 of the standing fixture body with the hand's action poses.
TEST_F(BodyMeshAcceptanceTest, SlotsThreeToTenMatchThePinnedDump) {
    build_meshes(body_);
    copy_body_mesh_slot(body_, MESH_SLOT_REST, HAND, resting_models(body_));
    const std::string text = dump_slots(body_);
    expect_pinned_text(text, DUMP_FILE, "VESSMARK_WRITE_MESH_DUMP");
}

}  // namespace
