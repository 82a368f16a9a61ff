// Wind as a reaction condition, read from hand-filled field grids at the creature's block: the
// sum of the three components is compared unsigned with Catalysts and Inhibitors, so a negative
// sum meets every Catalyst and trips every Inhibitor.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "body_condition_fixture.h"
#include "sim/creature.h"
#include "sim/reactions.h"
#include "strength_fixture.h"
#include "world/loaded_fields_fixture.h"

namespace {

// Checks how collect_reactions judges a wind reactor, using one body whose only flesh is the foot.
// A case fills the wind layers with a single value, installs one reaction that needs both flesh
// and wind, and counts what is found. With one flesh tissue the count is 1 when the wind condition
// holds and 0 when it fails. The reaction list is global, so it is rebuilt before each count and
// emptied in TearDown.
constexpr int32_t HUGE_AMOUNT = 1000000;

class ReactionWind : public LoadedFieldsTest {
protected:
    void SetUp() override {
        LoadedFieldsTest::SetUp();
        grid_ = &add_area_grid(1, 2, 4, 5);
        block_ = add_chunk_block(1, 2, 5, 4, 6);
        body_fixture::add_fixture_materials();
        definition_ = strength_fixture::make_definition();
        for (auto& part : definition_->parts) {
            body_fixture::set_ref(part->component.tissue_layers[0]->material, body_fixture::BONE);
            for (auto& adjunct : part->adjuncts)
                body_fixture::set_ref(adjunct->component.tissue_layers[0]->material, body_fixture::BONE);
        }
        // Must follow the loop above, which would turn the foot back to bone.
        body_fixture::set_ref(definition_->parts[strength_fixture::FOOT]->component.tissue_layers[0]->material,
                              body_fixture::FLESH);
        entry_.handle = std::make_unique<CreatureHandle>();
        entry_.handle->creature = std::make_unique<Creature>();
        entry_.handle->creature->body = std::make_unique<CreatureBody>();
        strength_fixture::make_body(*entry_.handle->creature->body, *definition_);
        entry_.block_index = block_;
    }
    void TearDown() override {
        reaction_list.clear();
        LoadedFieldsTest::TearDown();
    }

    // Every grid point of the three wind layers holds `value`.
    void set_wind(int32_t value) {
        const auto& layers = universe_state.world_list[0]->field_layers;
        // Layer l of the world pairs with slot l of a grid, so a grid with fewer slots than layers
        // stops early. The op test relies on the wind ops lying in one run from LAYER_WIND_X to
        // LAYER_WIND_Z.
        for (auto& slots : grid_->field_grids)
            for (size_t l = 0; l < layers.size() && l < slots.size(); ++l)
                if (layers[l]->op >= LAYER_WIND_X && layers[l]->op <= LAYER_WIND_Z)
                    for (int32_t& point : slots[l]) point = value;
    }

    size_t found_with(uint8_t role, int32_t amount) {
        reaction_list.clear();
        auto reaction = std::make_unique<MaterialReaction>();
        for (auto [type, index, r, a] : {std::tuple<int16_t, int32_t, uint8_t, int32_t>{REACTOR_MATERIAL, body_fixture::FLESH,
                                                                                       ROLE_REAGENT, 1},
                                         std::tuple<int16_t, int32_t, uint8_t, int32_t>{REACTOR_WIND, 0, role, amount}}) {
            auto reactor = std::make_unique<Reactor>();
            reactor->type = type;
            reactor->index = index;
            reactor->role = r;
            reactor->amount = a;
            reaction->reactors.push_back(std::move(reactor));
        }
        reaction_list.push_back(std::move(reaction));
        // A collection that finds nothing marks the body as settled and later ones skip it, so
        // without this reset the first 0 would make the cases after it 0 too.
        entry_.handle->creature->body->parts.body_flags = 0;
        PendingReactionList found;
        collect_reactions(entry_, found);
        return found.size();
    }

    AreaGrid* grid_ = nullptr;
    int32_t block_ = 0;
    std::unique_ptr<BodyDefinition> definition_;
    CreatureEntry entry_;
};

TEST_F(ReactionWind, ANegativeSumMeetsEveryCatalystAndTripsEveryInhibitor) {
    struct Case {
        int32_t wind;
        uint8_t role;
        int32_t amount;
        size_t found;
    };
    // With -3 in the wind layers the sum is below zero; read as unsigned it lands just under
    // 4294967296, far over 1000000, so the Catalyst is met and the Inhibitor blocks. With 1 the
    // sum stays small and both results turn round. The Reagent rows show another rule, a sum above
    // zero: 1 passes, 0 and -3 fail.
    for (const Case& c : {Case{-3, ROLE_CATALYST, HUGE_AMOUNT, 1}, Case{-3, ROLE_INHIBITOR, HUGE_AMOUNT, 0},
                          Case{-3, ROLE_REAGENT, 1, 0}, Case{1, ROLE_CATALYST, HUGE_AMOUNT, 0},
                          Case{1, ROLE_INHIBITOR, HUGE_AMOUNT, 1}, Case{1, ROLE_REAGENT, 1, 1},
                          Case{0, ROLE_REAGENT, 1, 0}}) {
        set_wind(c.wind);
        EXPECT_EQ(found_with(c.role, c.amount), c.found)
            << "wind " << c.wind << " role " << int{c.role} << " amount " << c.amount;
    }
}

}  // namespace
