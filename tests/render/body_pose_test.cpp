// What the defence, reactions and things in flight read of a posed body, on the strength body
// with hand-made box models: each model's point and reach, the parts' vertical bands, and the
// half extents of the body's model.
#include "render/body_pose.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/body_posing.h"
#include "sim/creature_body.h"
#include "sim/stick_pose_fixture.h"
#include "sim/strength_fixture.h"

namespace {

using namespace strength_fixture;

class BodyPose : public ::testing::Test {
protected:
    void SetUp() override {
        definition_ = make_definition();
        make_body(body_, *definition_);
        stick_pose::pose_strength_body(body_);
    }
    std::unique_ptr<BodyDefinition> definition_;
    CreatureBody body_;
};

// Reach: the farthest box corner from the model's joint; half height: half the box's z span.
TEST_F(BodyPose, EachModelMeasuresTheReachOfItsCornersFromItsJointAndHalfItsHeight) {
    struct Expected {
        float reach, half_height;
    };
    const Expected expected[] = {
        {4.1833f, 2.75f},   // trunk: corner (2.5, -1.5, 3), its joint on its origin
        {2.4875f, 1.125f},  // leg: corner (0.75, -0.75, -0.25), the joint 2 above the origin
        {2.4068f, 0.4f},    // foot: corner (-0.4, 1.2, -0.5), the joint at (0.15, -0.6, 1)
        {0.4301f, 0.125f},  // claw: corner (0.2, 0.35, -0.15), its joint on its origin
        {4.2157f, 1.875f},  // arm: corner (-0.6, 0.55, -1.5), the joint at (0.5, -0.2, 2.5)
    };
    std::vector<float> measures;
    measure_models(pose_source(body_), measures);
    ASSERT_EQ(measures.size(), 10u);
    for (size_t m = 0; m < 5; ++m) {
        EXPECT_NEAR(measures[2 * m], expected[m].reach, 1e-3f) << m;
        EXPECT_NEAR(measures[2 * m + 1], expected[m].half_height, 1e-6f) << m;
    }
    // Starts that run backwards or past the vertices measure nothing rather than read outside.
    ModelTemplate& t = definition_->model;
    t.model_vertex_starts[2] = t.model_vertex_starts[1] - 3;
    t.model_vertex_starts[5] = static_cast<int32_t>(t.vertices.size()) + 24;
    measure_models(pose_source(body_), measures);
    for (size_t m : {1u, 4u}) {
        EXPECT_EQ(measures[2 * m], 0.0f) << m;
        EXPECT_EQ(measures[2 * m + 1], 0.0f) << m;
    }
}

// A point is the drawn slot's joint and origin of its model with the model's reach; the kept
// measures and measuring afresh agree, and the kept ones are used while they fit the model.
TEST_F(BodyPose, ModelPointsFollowTheDrawnPose) {
    const float joint[3] = {3.5f, -4.25f, 9.0f}, origin[3] = {2.75f, -3.0f, 6.5f};
    stick_pose::place_model(body_, 4, joint, origin);
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept);
        if (kept) measure_body_models(body_);
        std::vector<ModelPoint> points;
        body_model_points(body_, points);
        ASSERT_EQ(points.size(), 5u);
        const ModelPoint& arm = points[4];
        EXPECT_EQ(std::vector<float>(arm.first, arm.first + 3), std::vector<float>(joint, joint + 3));
        EXPECT_EQ(std::vector<float>(arm.second, arm.second + 3), std::vector<float>(origin, origin + 3));
        EXPECT_NEAR(arm.radius, 4.2157f, 1e-3f);
        EXPECT_EQ(arm.part, ARM);
        EXPECT_EQ(arm.adjunct, -1);
        EXPECT_EQ(points[3].part, FOOT);
        EXPECT_EQ(points[3].adjunct, CLAW);
        ModelPoint found;
        ASSERT_TRUE(find_model_point(body_, ARM, -1, found));
        EXPECT_EQ(found.first[1], -4.25f);
        ASSERT_TRUE(find_model_point_of_model(body_, 3, found));
        EXPECT_EQ(found.adjunct, CLAW);
    }
    body_.model_measures[2 * 4] = 77.0f;
    ModelPoint found;
    ASSERT_TRUE(find_model_point(body_, ARM, -1, found));
    EXPECT_EQ(found.radius, 77.0f);
}

// No point for what has no model (the bone adjunct), a model number outside the model, or a
// model the drawn slot has not posed.
TEST_F(BodyPose, WhatHasNoPosedModelHasNoPoint) {
    ModelPoint point;
    EXPECT_EQ(model_of_component(body_, FOOT, BONE), -1);
    EXPECT_FALSE(find_model_point(body_, FOOT, BONE, point));
    EXPECT_FALSE(find_model_point(body_, 9, -1, point));
    EXPECT_FALSE(find_model_point_of_model(body_, 5, point));
    EXPECT_FALSE(find_model_point_of_model(body_, -1, point));
    body_.meshes[MESH_SLOT_DRAWN].joints.resize(3 * 4);  // the arm not posed
    EXPECT_FALSE(find_model_point(body_, ARM, -1, point));
    std::vector<ModelPoint> points;
    body_model_points(body_, points);
    EXPECT_EQ(points.size(), 4u);
    body_.meshes[MESH_SLOT_DRAWN] = MeshSlot{};
    body_model_points(body_, points);
    EXPECT_TRUE(points.empty());
}

// A part's band is its model's posed joint height less and plus its half height; a part without
// a model takes its nearest modelled ancestor's; none without a pose.
TEST_F(BodyPose, APartsBandIsItsJointHeightAndHalfItsModelsHeight) {
    stick_pose::lift_model(body_, 1, 20.0f);
    float low = 0, high = 0;
    ASSERT_TRUE(part_band_in_pose(body_, LEG, low, high));
    EXPECT_FLOAT_EQ(low, 23.5f - 1.125f);
    EXPECT_FLOAT_EQ(high, 23.5f + 1.125f);
    ASSERT_TRUE(part_band_in_pose(body_, FOOT, low, high));
    EXPECT_FLOAT_EQ(low, 1.1f);
    EXPECT_FALSE(part_band_in_pose(body_, 4, low, high));
    EXPECT_FALSE(part_band_in_pose(body_, -1, low, high));

    // The leg and the foot without models of their own: both are drawn within the trunk.
    std::vector<stick_pose::BoxModel> models = stick_pose::strength_models();
    models.erase(models.begin() + 1, models.begin() + 3);
    stick_pose::give_template(definition_->model, models);
    stick_pose::pose_drawn_slot(body_);
    for (int32_t part : {TRUNK, LEG, FOOT}) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(part_band_in_pose(body_, part, low, high));
        EXPECT_FLOAT_EQ(low, 6.0f - 2.75f);
        EXPECT_FLOAT_EQ(high, 6.0f + 2.75f);
    }
    body_.meshes[MESH_SLOT_DRAWN] = MeshSlot{};
    EXPECT_FALSE(part_band_in_pose(body_, TRUNK, low, high));
}

// A body with a model of its own is read through that model's numbering: here only the trunk
// and the arm, so the arm is model 1 and the leg is drawn within the trunk; the caste template's
// five models no longer count.
TEST_F(BodyPose, AnOwnModelsNumbersAndMeasuresAreRead) {
    std::vector<stick_pose::BoxModel> models = stick_pose::strength_models();
    models.erase(models.begin() + 1, models.begin() + 4);
    models[1].parent = 0;
    body_.model_kind = MODEL_OWN;
    body_.own_model = std::make_unique<CreatureModel>();
    stick_pose::give_template(*body_.own_model, models);
    stick_pose::pose_drawn_slot(body_, *body_.own_model);
    EXPECT_EQ(model_of_component(body_, ARM, -1), 1);
    EXPECT_EQ(model_of_component(body_, FOOT, CLAW), -1);
    std::vector<ModelPoint> points;
    body_model_points(body_, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].part, ARM);
    EXPECT_NEAR(points[1].radius, 4.2157f, 1e-3f);
    measure_body_models(body_);
    EXPECT_EQ(body_.model_measures.size(), 4u);
    float low = 0, high = 0;
    ASSERT_TRUE(part_band_in_pose(body_, LEG, low, high));
    EXPECT_FLOAT_EQ(low, 6.0f - 2.75f);
}

// The creature-hit box: the caste template's extents, whatever the pose.
TEST_F(BodyPose, HalfExtentsAreTheTemplatesExtents) {
    definition_->model_extents = {7.5f, 3.25f, 11.0f};
    stick_pose::lift_model(body_, 0, 40.0f);
    float half[3] = {0, 0, 0};
    body_model_half_extents(body_, half);
    EXPECT_EQ(std::vector<float>(half, half + 3), (std::vector<float>{7.5f, 3.25f, 11.0f}));
    body_.body_definition = nullptr;
    body_model_half_extents(body_, half);
    EXPECT_EQ(std::vector<float>(half, half + 3), (std::vector<float>{0, 0, 0}));
}

}  // namespace
