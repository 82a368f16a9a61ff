// A long seeded run of item upkeep: items and corpses added, copied, held, tied, handed from
// one holder to another and removed in random order, one by one or by the pass over flagged
// items. After every step each grasp's held item is
// in the world and carries exactly one back-reference to that grasp, every back-reference leads
// to a live grasp, every tie record belongs to a live grasp, and no grasp set outlives its
// corpse; at the end everything is freed (the sanitizer build checks for leaks).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "items/grasp.h"
#include "items/item_copy.h"
#include "items/item_ids.h"
#include "items/item_world.h"
#include "platform/random.h"
#include "sim/body_condition_fixture.h"

using namespace body_fixture;

namespace {

// Who holds: the two creatures of the run (body and embedded set, as a creature has them) and
// every corpse in the world.
struct Holder {
    GraspSet* set;
    CreatureBody* body;
    ItemInstance* corpse;  // null for a creature
};

class ItemSoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_random = random_state;
        random_state = 20261226;
        saved_next_id = item_next_id;
        add_fixture_materials();
        add_layer(add_part(def, -1, 40).component, 0, FLESH);
        add_layer(add_part(def, 0, 12).component, 0, BONE);
        add_layer(add_part(def, 0, 9).component, 0, FLESH);
        for (Creature& c : creatures) {
            make_living_body(c.body, def);
            init_grasp_set(c.grasps);
        }
    }
    void TearDown() override {
        for (Creature& c : creatures) clear_grasps(c.grasps, false, true);
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
        EXPECT_TRUE(grasp_sets.empty());
        grasp_sets.clear();
        clear_material_list();
        random_state = saved_random;
        item_next_id = saved_next_id;
    }

    struct Creature {
        CreatureBody body;
        GraspSet grasps;
    };

    int32_t pick(size_t n) { return random_below(static_cast<uint32_t>(n)); }

    std::vector<Holder> holders() {
        std::vector<Holder> list;
        for (Creature& c : creatures) list.push_back({&c.grasps, &c.body, nullptr});
        for (auto& item : world_items)
            if (ItemBodyData* data = corpse_data(*item)) list.push_back({data->grasps, data->body.get(), item.get()});
        return list;
    }

    static ItemBodyData* corpse_data(ItemInstance& item) {
        if (item.components.size() != 1 || item.components[0].kind != COMPONENT_BODY) return nullptr;
        return item.components[0].as<ItemBodyData>();
    }

    void add_random_item() {
        auto item = std::make_unique<ItemInstance>();
        item->id = item_next_id++;
        if (pick(3) == 0) {
            ItemComponent& component = item->components.emplace_back();
            component.kind = COMPONENT_BODY;
            component.data = make_component_data(COMPONENT_BODY);
            ItemBodyData& data = *component.as<ItemBodyData>();
            data.body = std::make_unique<CreatureBody>();
            make_living_body(*data.body, def);
            data.grasps = new_grasp_set();
        } else {
            const int32_t count = 1 + pick(2);
            for (int32_t k = 0; k < count; ++k) {
                ItemComponent& component = item->components.emplace_back();
                component.kind = COMPONENT_SIMPLE;
                component.data = make_component_data(COMPONENT_SIMPLE);
                SimpleData& data = *component.as<SimpleData>();
                data.size1 = 10 + pick(90);
                set_ref(data.material, BONE);
                auto damage = std::make_unique<DamageEntry>();
                damage->amount = static_cast<int16_t>(1 + pick(50));
                data.damage.push_back(std::move(damage));
                auto coating = std::make_unique<CoatingEntry>();
                set_ref(coating->material, BLOOD);
                coating->amount = static_cast<int16_t>(1 + pick(30));
                data.coatings.push_back(std::move(coating));
            }
        }
        add_item_to_world(std::move(item));
    }

    void copy_random_item() {
        if (world_items.empty()) return;
        ItemInstance& source = *world_items[static_cast<size_t>(pick(world_items.size()))];
        auto copy = std::make_unique<ItemInstance>();
        copy_item(*copy, source);
        copy->id = item_next_id++;
        add_item_to_world(std::move(copy));
    }

    // A corpse holds only items that are not corpses, so holding never goes round in a circle.
    static bool may_hold(const Holder& holder, ItemInstance& item) {
        return !holder.corpse || !corpse_data(item);
    }

    void attach_random_grasp() {
        if (world_items.empty()) return;
        std::vector<Holder> list = holders();
        const Holder holder = list[static_cast<size_t>(pick(list.size()))];
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        grasp->mode = pick(3) == 0 ? GRASP_TIED : GRASP_HELD;
        grasp->grip = static_cast<int16_t>(pick(GRIP_KIND_COUNT));
        auto grasping = std::make_unique<ThingRef>();
        grasping->kind = THING_CREATURE;
        grasping->part = static_cast<int16_t>(pick(3));
        grasp->grasping.push_back(std::move(grasping));
        std::set<ItemInstance*> chosen;
        const int32_t count = 1 + pick(3);
        for (int32_t k = 0; k < count; ++k) {
            ItemInstance* item = world_items[static_cast<size_t>(pick(world_items.size()))].get();
            if (item == holder.corpse || !may_hold(holder, *item) || !chosen.insert(item).second) continue;
            auto held = std::make_unique<ThingRef>();
            held->kind = THING_ITEM;
            held->item = item;
            held->components[0] = static_cast<int16_t>(pick(item->components.size()));
            grasp->held.push_back(std::move(held));
        }
        if (grasp->held.empty()) return;
        attach_grasp(*holder.set, holder.body, std::move(grasp), true);
    }

    void transfer_random_grasps() {
        std::vector<Holder> list = holders();
        const Holder& from = list[static_cast<size_t>(pick(list.size()))];
        const Holder& to = list[static_cast<size_t>(pick(list.size()))];
        if (from.set == to.set) return;
        for (auto& grasp : from.set->grasps)
            for (auto& held : grasp->held)
                if (held->kind == THING_ITEM && (held->item == to.corpse || !may_hold(to, *held->item))) return;
        transfer_grasps(*to.set, *from.set, to.body);
    }

    void remove_random_item() {
        if (world_items.empty()) return;
        const int32_t index = pick(world_items.size());
        remove_item(world_items[static_cast<size_t>(index)].get(), pick(4) == 0, index);
    }

    // The pass over flagged items, with corpses among them that take what they hold along.
    void run_removal_pass(int step) {
        if (world_items.empty()) return;
        const int32_t count = 1 + pick(3);
        for (int32_t k = 0; k < count; ++k) world_items[static_cast<size_t>(pick(world_items.size()))]->flags |= ITEM_ALL_GONE;
        remove_flagged_items();
        for (auto& item : world_items) ASSERT_FALSE(item->flags & ITEM_ALL_GONE) << "step " << step << ": passed over";
    }

    void check_links(int step) {
        std::set<const ItemInstance*> in_world;
        for (auto& item : world_items) in_world.insert(item.get());
        std::vector<Holder> list = holders();
        std::set<const GraspSet*> live_sets;
        size_t corpse_sets = 0;
        for (const Holder& h : list) {
            live_sets.insert(h.set);
            if (h.corpse) {
                ++corpse_sets;
                ASSERT_NE(std::find_if(grasp_sets.begin(), grasp_sets.end(),
                                       [&](auto& s) { return s.get() == h.set; }),
                          grasp_sets.end())
                    << "step " << step << ": a corpse's set is not listed";
            }
        }
        ASSERT_EQ(grasp_sets.size(), corpse_sets) << "step " << step << ": a set outlived its corpse";

        // Every held item is in the world with one back-reference to exactly that held entry.
        size_t held_items = 0;
        size_t tie_links = 0;
        std::set<const void*> tie_records;
        for (const Holder& h : list)
            for (auto& grasp : h.set->grasps) {
                for (auto& held : grasp->held) {
                    if (held->kind != THING_ITEM) continue;
                    ++held_items;
                    ASSERT_TRUE(in_world.count(held->item)) << "step " << step << ": a grasp holds a removed item";
                    const auto matches = std::count_if(
                        held->item->back_refs.begin(), held->item->back_refs.end(), [&](auto& b) {
                            return b->kind == BACKREF_GRASP && b->owner == h.set && b->second == grasp.get() &&
                                   b->record == held.get();
                        });
                    EXPECT_EQ(matches, 1) << "step " << step;
                }
                for (auto& b : grasp->back_refs)
                    if (b->kind == BACKREF_LIST_ELEMENT) {
                        ++tie_links;
                        tie_records.insert(b->second);
                    }
            }
        // No back-reference is left over from a grasp that is gone.
        size_t grasp_refs = 0;
        for (auto& item : world_items)
            for (auto& b : item->back_refs) {
                ASSERT_EQ(b->kind, BACKREF_GRASP) << "step " << step;
                ++grasp_refs;
                ASSERT_TRUE(live_sets.count(static_cast<const GraspSet*>(b->owner))) << "step " << step;
            }
        EXPECT_EQ(grasp_refs, held_items) << "step " << step;

        // Every tie on a body belongs to a live grasp, and names an item of the world.
        size_t ties = 0;
        for (const Holder& h : list) {
            if (!h.body) continue;
            for (auto& part : h.body->parts.parts) {
                for (auto& tie : part->state.attachments) {
                    ++ties;
                    EXPECT_TRUE(tie_records.count(tie.get())) << "step " << step << ": a tie without its grasp";
                    EXPECT_NE(find_item_by_id(tie->item_id), nullptr) << "step " << step;
                }
            }
        }
        EXPECT_EQ(ties, tie_links) << "step " << step;
    }

    BodyDefinition def;
    Creature creatures[2];
    int32_t saved_random = 0;
    int32_t saved_next_id = 0;
};

TEST_F(ItemSoakTest, RandomUpkeepLeavesNoDanglingLinks) {
    size_t most_items = 0;
    for (int step = 0; step < 3000; ++step) {
        // Between eight and forty items every kind of step comes up; outside, the run adds or
        // removes to come back.
        const int32_t kind = world_items.size() < 8 ? 0 : world_items.size() > 40 ? 14 : pick(15);
        switch (kind) {
        case 0:
        case 1:
        case 2: add_random_item(); break;
        case 3:
        case 4: copy_random_item(); break;
        case 5:
        case 6:
        case 7:
        case 8: attach_random_grasp(); break;
        case 9:
        case 10: transfer_random_grasps(); break;
        case 11: run_removal_pass(step); break;
        default: remove_random_item(); break;
        }
        most_items = std::max(most_items, world_items.size());
        check_links(step);
        if (HasFatalFailure() || HasFailure()) return;
    }
    EXPECT_GT(most_items, 30u);  // the run did pile items up
}

}  // namespace
