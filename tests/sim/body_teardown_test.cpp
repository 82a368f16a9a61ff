// Freeing a body and tearing a whole creature down to its handle: every record goes once, the
// records elsewhere that named the creature's orders, actions, grasps and targets go with them,
// and the GL textures are given back exactly once. Run under the sanitizers, anything freed
// twice or left behind shows as a fault.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/grasp.h"
#include "items/item_world.h"
#include "platform/texture_sink.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/body_copy.h"
#include "sim/body_teardown.h"
#include "sim/creature.h"
#include "sim/mind_targets.h"

namespace {

std::unique_ptr<BodyTexture> texture(uint32_t name) {
    auto t = std::make_unique<BodyTexture>();
    t->texture = name;
    t->pixels.assign(12, 7);
    return t;
}

ThingRef creature_ref(CreatureEntry* entry, int16_t part) {
    ThingRef r;
    r.kind = THING_CREATURE;
    r.creature = entry;
    r.part = part;
    return r;
}

class Teardown : public ::testing::Test {
protected:
    RecordingTextureSink gl;

    void SetUp() override {
        world_items.clear();
        set_texture_sink(&gl);
    }
    void TearDown() override {
        for (auto& e : entries)
            if (e->handle) remove_creature_contents(*e->handle, 0);
        entries.clear();
        world_items.clear();
        set_texture_sink(nullptr);
    }

    std::vector<std::unique_ptr<CreatureEntry>> entries;

    // A creature with `minds` minds and intents and a body of two parts with textures 21, 22
    // (first set) and 23 (second set), one tissue layer each and a wound.
    CreatureEntry* make_creature(int32_t id, int minds) {
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& c = *entry->handle->creature;
        c.id = id;
        for (int m = 0; m < minds; ++m) {
            auto mind = std::make_unique<CreatureMind>();
            mind->name = std::string("mind ") + std::to_string(m);
            mind->skills.push_back(std::make_unique<SkillRecord>());
            auto ability = std::make_unique<CreatureAbility>();
            ability->source = ABILITY_OWN;
            ability->owned_ability = std::make_unique<Ability>();
            ability->ability = ability->owned_ability.get();
            mind->abilities.push_back(std::move(ability));
            c.minds.push_back(std::move(mind));
            c.intents.push_back(std::make_unique<MindIntent>());
        }
        c.body = std::make_unique<CreatureBody>();
        CreatureBody& b = *c.body;
        b.name = std::string("Tamsin");
        for (int16_t model : {5, 7}) {
            auto part = std::make_unique<BodyPart>();
            part->state.model_part = model;
            part->state.layers.push_back(std::make_unique<LayerState>());
            part->state.layers[0]->growths.push_back(std::make_unique<GrowthState>());
            b.parts.parts.push_back(std::move(part));
        }
        b.wounds.push_back(std::make_unique<WoundRecord>());
        b.textures.push_back(texture(21 + static_cast<uint32_t>(id) * 10));
        b.textures.push_back(texture(22 + static_cast<uint32_t>(id) * 10));
        b.textures_second.push_back(texture(23 + static_cast<uint32_t>(id) * 10));
        b.own_model = std::make_unique<CreatureModel>();
        b.model_kind = MODEL_OWN;
        entries.push_back(std::move(entry));
        return entries.back().get();
    }

    ItemInstance* make_item(int32_t id) {
        auto item = std::make_unique<ItemInstance>();
        item->id = id;
        item->components.resize(3);
        item->model = std::make_unique<ItemModel>();
        return add_item_to_world(std::move(item));
    }

    // A grasp of part 0 holding the item (component 0).
    static Grasp* hold(CreatureEntry* e, ItemInstance* item, int16_t mode) {
        auto g = std::make_unique<Grasp>();
        init_grasp(*g);
        g->mode = mode;
        g->grasping.push_back(std::make_unique<ThingRef>(creature_ref(e, 0)));
        auto held = std::make_unique<ThingRef>();
        held->kind = THING_ITEM;
        held->item = item;
        g->held.push_back(std::move(held));
        Creature& c = *e->handle->creature;
        return attach_grasp(c.grasps, c.body.get(), std::move(g), false);
    }

    static std::unique_ptr<PreparedAction> attack_order(CreatureEntry* target) {
        auto order = std::make_unique<PreparedAction>();
        order->kind = ORDER_ATTACK;
        AttackPayload attack;
        attack.strike.natural = 1;
        attack.target = creature_ref(target, 1);
        order->payload = std::move(attack);
        return order;
    }
};

// Every texture of both sets gives its GL name back once, whether the body is freed directly or
// with its creature, and a body freed twice gives back nothing more.
TEST_F(Teardown, EachBodyTextureIsDeletedExactlyOnce) {
    CreatureEntry* a = make_creature(0, 1);
    CreatureEntry* b = make_creature(1, 1);
    CreatureBody copy;
    copy_creature_body(copy, *a->handle->creature->body);
    a->handle->creature->body->textures.push_back(texture(0));  // never built on the GL side
    a->handle->creature->body->textures.push_back(nullptr);

    free_creature_body(copy);
    EXPECT_TRUE(gl.released.empty());

    CreatureBody& body = *a->handle->creature->body;
    free_creature_body(body);
    EXPECT_EQ(gl.released, (std::vector<uint32_t>{21, 22, 23}));
    EXPECT_TRUE(body.textures.empty());
    EXPECT_TRUE(body.textures_second.empty());
    EXPECT_TRUE(body.parts.parts.empty());
    EXPECT_TRUE(body.wounds.empty());
    EXPECT_FALSE(body.name.has_value());
    EXPECT_EQ(body.own_model, nullptr);
    free_creature_body(body);
    destroy_creature_body(body);
    EXPECT_EQ(body.parts.parts.capacity(), 0u);
    EXPECT_EQ(body.textures.capacity(), 0u);

    remove_creature_contents(*b->handle, 0);
    remove_creature_contents(*a->handle, 0);
    EXPECT_EQ(gl.released, (std::vector<uint32_t>{21, 22, 23, 31, 32, 33}));
}

// A creature with two minds, a tied and a held item, orders, a strike option, an action and a
// target: afterwards only the empty record is left, and nothing outside it names what went.
// The drop flag decides whether the held items leave the world.
TEST_F(Teardown, RemovingTheContentsLeavesAnEmptyRecordAndNothingNamingIt) {
    for (int16_t drop : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(drop);
        world_items.clear();
        gl.released.clear();
        CreatureEntry* e = make_creature(0, 2);
        CreatureEntry* target = make_creature(1, 1);
        CreatureEntry* watcher = make_creature(2, 1);
        CreatureHandle& handle = *e->handle;
        Creature& c = *handle.creature;
        ItemInstance* worn = make_item(51);
        ItemInstance* sword = make_item(52);
        make_item(53);  // lies elsewhere
        hold(e, worn, GRASP_TIED);
        Grasp* sword_grasp = hold(e, sword, GRASP_HELD);
        ASSERT_EQ(c.body->parts.parts[0]->state.attachments.size(), 1u);

        MindIntent& first = *c.intents[0];
        MindIntent& second = *c.intents[1];
        queue_prepared_action(handle, first, attack_order(target));
        queue_prepared_action(handle, second, attack_order(target));
        queue_prepared_action(handle, second, attack_order(target));
        auto option = std::make_unique<StrikeOption>();
        option->kind = STRIKE_MELEE;
        option->melee.held.item = sword;
        option->melee.held.grasp_set = &c.grasps;
        option->melee.held.grasp = sword_grasp;
        option->melee.held.held = sword_grasp->held[0].get();
        add_strike_option(handle, second, std::move(option));
        second.secondary_target = creature_ref(target, 0);
        register_target_back_ref(handle, second, second.secondary_target);
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_ATTACK;
        AttackPayload attack;
        attack.target = creature_ref(target, 0);
        action->payload = std::move(attack);
        add_active_action(handle, std::move(action));
        // Someone else's order names this creature; its dependants are the caller's to release.
        queue_prepared_action(*watcher->handle, *watcher->handle->creature->intents[0], attack_order(e));
        ASSERT_EQ(target->handle->back_refs.size(), 5u);
        ASSERT_EQ(handle.back_refs.size(), 1u);

        remove_creature_contents(handle, drop);

        ASSERT_NE(handle.creature, nullptr);
        EXPECT_EQ(handle.creature->id, 0);
        EXPECT_EQ(c.body, nullptr);
        EXPECT_TRUE(c.minds.empty());
        EXPECT_TRUE(c.intents.empty());
        EXPECT_TRUE(c.active_actions.empty());
        EXPECT_TRUE(c.grasps.grasps.empty());
        EXPECT_TRUE(handle.back_refs.empty());
        EXPECT_TRUE(target->handle->back_refs.empty());
        EXPECT_EQ(watcher->handle->creature->intents[0]->prepared_actions.size(), 1u);
        EXPECT_EQ(gl.released, (std::vector<uint32_t>{21, 22, 23}));
        if (drop) {
            ASSERT_EQ(world_items.size(), 1u);
            EXPECT_EQ(world_items[0]->id, 53);
        } else {
            ASSERT_EQ(world_items.size(), 3u);
            EXPECT_TRUE(worn->back_refs.empty());
            EXPECT_TRUE(sword->back_refs.empty());
        }

        remove_creature_contents(handle, drop);  // already empty: nothing more happens
        EXPECT_EQ(gl.released.size(), 3u);
        release_intent_orders(*watcher->handle->creature->intents[0], *watcher->handle);
        for (auto& entry : entries) remove_creature_contents(*entry->handle, 0);
        entries.clear();
    }
}

}  // namespace
