// Test helper: an empty universe root, active area, site list and cladogram before and after
// each test, with a cladogram of `nodes` plain clade nodes and random_state put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "defs/clade.h"
#include "defs/species.h"
#include "platform/random.h"
#include "world/active_area.h"
#include "world/universe_state.h"

inline void clear_universe_for_test() {
    init_universe_state();
    active_area = ActiveArea{};
    site_owners.clear();
    cladogram.clear();
    species_table.clear();
}

inline void make_test_cladogram(int nodes) {
    cladogram.clear();
    for (int i = 0; i < nodes; ++i) {
        auto node = std::make_unique<CladeNode>();
        node->kind = CLADE_NODE_CLADE;
        node->parent = static_cast<int16_t>(i - 1);
        cladogram.push_back(std::move(node));
    }
}

class UniverseTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_state_ = random_state;
        clear_universe_for_test();
        make_test_cladogram(3);
    }
    void TearDown() override {
        clear_universe_for_test();
        random_state = saved_state_;
    }

    // A world made from `land_seed` as universe creation makes it.
    World& make_world(int32_t land_seed) {
        random_state = land_seed;
        return create_world();
    }

private:
    int32_t saved_state_ = 0;
};

// A polynomial hash of a grid, so a golden value pins every point.
inline uint32_t grid_checksum(const std::vector<int32_t>& values) {
    uint32_t h = 0;
    for (int32_t v : values) h = h * 31u + static_cast<uint32_t>(v);
    return h;
}

inline int64_t grid_sum(const std::vector<int32_t>& values) {
    int64_t s = 0;
    for (int32_t v : values) s += v;
    return s;
}
