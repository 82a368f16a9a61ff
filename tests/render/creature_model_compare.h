// Test helper: built models compared list by list, an own model against another own model or
// against a caste template (the lists both kinds of record have).
#pragma once

#include <gtest/gtest.h>

#include "render/creature_model.h"
#include "render/model_template.h"

template <class A, class B>
void expect_same_geometry(const A& a, const B& b) {
    EXPECT_EQ(a.face_corners, b.face_corners);
    EXPECT_EQ(a.face_uvs, b.face_uvs);
    EXPECT_EQ(a.face_textures, b.face_textures);
    EXPECT_EQ(a.face_kinds, b.face_kinds);
    EXPECT_EQ(a.face_models, b.face_models);
    EXPECT_EQ(a.reduced_corners, b.reduced_corners);
    EXPECT_EQ(a.reduced_uvs, b.reduced_uvs);
    EXPECT_EQ(a.reduced_textures, b.reduced_textures);
    EXPECT_EQ(a.reduced_kinds, b.reduced_kinds);
    EXPECT_EQ(a.reduced_models, b.reduced_models);
    EXPECT_EQ(a.model_origins, b.model_origins);
    EXPECT_EQ(a.model_joints, b.model_joints);
    EXPECT_EQ(a.model_parts, b.model_parts);
    EXPECT_EQ(a.model_adjuncts, b.model_adjuncts);
    EXPECT_EQ(a.model_parents, b.model_parents);
    EXPECT_EQ(a.model_lengths, b.model_lengths);
    EXPECT_EQ(a.model_vertex_starts, b.model_vertex_starts);
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.source_vertex_map, b.source_vertex_map);
}

// Every list, the sense-centre byte and the seed.
inline void expect_same_model(const CreatureModel& a, const CreatureModel& b) {
    expect_same_geometry(a, b);
    EXPECT_EQ(a.face_sources, b.face_sources);
    EXPECT_EQ(a.reduced_sources, b.reduced_sources);
    EXPECT_EQ(a.sense_centre_model, b.sense_centre_model);
    EXPECT_EQ(a.model_seed, b.model_seed);
}
