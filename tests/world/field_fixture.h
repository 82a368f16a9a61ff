// Test helper for the field layers, ground and sky: an empty universe root with the built-in
// fields set, no user fields, materials, colours or species, and the ground textures going to
// a recording fake; a world built by hand (no terrain) with its layers, one region and one
// area; everything put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "defs/species.h"
#include "platform/random.h"
#include "stock/color_template.h"
#include "stock/field_file.h"
#include "stock/material.h"
#include "world/active_area.h"
#include "world/builtin_fields.h"
#include "world/field_layers.h"
#include "world/ground_textures.h"
#include "world/universe_state.h"

inline void clear_layers_for_test() {
    init_universe_state();
    active_area = ActiveArea{};
    user_fields.clear();
    material_list.clear();
    color_template_list.clear();
    species_table.clear();
}

// A polynomial hash, so a pinned value fixes every element.
template <class T>
uint32_t values_checksum(const std::vector<T>& values) {
    uint32_t h = 0;
    for (T v : values) h = h * 31u + static_cast<uint32_t>(v);
    return h;
}

class FieldWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_state_ = random_state;
        clear_layers_for_test();
        init_builtin_fields();
        set_ground_texture_sink(&textures);
    }
    void TearDown() override {
        set_ground_texture_sink(nullptr);
        clear_layers_for_test();
        random_state = saved_state_;
    }

    // A world of the default extents whose seed is `seed`, with its field layers built for the
    // field seed `field_seed`.
    World& make_world(int32_t seed, int32_t field_seed) {
        universe_state.field_seed = field_seed;
        auto world = std::make_unique<World>();
        world->seed = seed;
        universe_state.world_list.push_back(std::move(world));
        build_field_layers();
        return *universe_state.world_list.back();
    }

    // A region info at (rx, ry) and an area info at (ax, ay) in it, appended in order.
    static RegionInfo& add_region(World& world, int16_t rx, int16_t ry) {
        auto region = std::make_unique<RegionInfo>();
        region->x = rx;
        region->y = ry;
        world.region_infos.push_back(std::move(region));
        return *world.region_infos.back();
    }
    static AreaInfo& add_area(RegionInfo& region, int16_t ax, int16_t ay) {
        auto area = std::make_unique<AreaInfo>();
        area->x = ax;
        area->y = ay;
        area->gx = 64 * region.x + ax;
        area->gy = 64 * region.y + ay;
        region.area_infos.push_back(std::move(area));
        return *region.area_infos.back();
    }

    // A user field appended to user_fields (before make_world builds the layers).
    static FieldDescriptor& add_user_field(int16_t resolution, uint8_t flags, int32_t average, int32_t minimum,
                                           int32_t maximum, int32_t world_variance, int32_t region_variance,
                                           int32_t area_variance) {
        auto field = std::make_unique<FieldDescriptor>();
        field->name = "Test Field";
        field->resolution = resolution;
        field->flags = flags;
        field->average = average;
        field->minimum = minimum;
        field->maximum = maximum;
        field->variances[0] = world_variance;
        field->variances[1] = region_variance;
        field->variances[2] = area_variance;
        user_fields.push_back(std::move(field));
        return *user_fields.back();
    }

    RecordingGroundTextures textures;

private:
    int32_t saved_state_ = 0;
};

// Heights of one level: every point `base`, with a few points set apart.
inline std::vector<int32_t> flat_heights(int width, int height, int32_t base) {
    return std::vector<int32_t>(static_cast<size_t>(width) * height, base);
}
