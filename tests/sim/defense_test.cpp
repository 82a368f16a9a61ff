// The defence against a blow on two small hand-made bodies: helpless defenders, blocks, dodges,
// the hit-location weights and aim, a force too small to wound and the hit message; and
// weapons that break.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_kind_data.h"
#include "items/item_world.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "render/body_pose.h"
#include "sim/action_payloads.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/creature.h"
#include "sim/defense.h"
#include "sim/floating_text.h"
#include "sim/sim_options.h"
#include "sim/view_hooks.h"
#include "sim/weapon_break.h"
#include "world/loose_objects.h"
#include "stick_pose_fixture.h"
#include "strength_fixture.h"

namespace {

using namespace strength_fixture;

constexpr int32_t PLAYER_ID = 41;
constexpr int32_t OTHER_ID = 58;

std::vector<FloatingText> shown;
void record_text(std::unique_ptr<FloatingText> text) { shown.push_back(*text); }
void ignore_level(int32_t) {}

std::vector<std::string> logged() {
    std::vector<std::string> lines;
    for (const auto& line : message_log) lines.push_back(line);
    return lines;
}

// Two creatures of the strength fixture's body, a player "Ulla the newt" and "Bran the vole", side
// by side in tile z 4; neither tile needs to be loaded.
class Defense : public ::testing::Test {
protected:
    void SetUp() override {
        definition_ = make_definition();
        stick_pose::give_template(definition_->model, stick_pose::strength_models());
        for (const char* name : {"newt", "vole"}) {
            auto species = std::make_unique<Species>();
            species->name = name;
            species->castes = std::make_unique<CasteSet>();
            species->castes->castes.push_back(std::make_unique<Caste>());
            species->castes->castes.back()->pronoun = PRONOUN_SHE;
            species_table.push_back(std::move(species));
        }
        saved_hooks_ = view_hooks;
        view_hooks = ViewHooks{record_text, ignore_level};
        saved_player_ = player_creature_id;
        saved_verbose_ = verbose;
        saved_index_ = player_index;
        player_creature_id = PLAYER_ID;
        player_index = 0;
        verbose = 0;
        shown.clear();
        clear_message_log();
        attacker_ = &add_creature("Ulla", 0, PLAYER_ID, 10.0f);
        defender_ = &add_creature("Bran", 1, OTHER_ID, 14.0f);
        random_state = 24681;
    }
    void TearDown() override {
        for (auto& entry : creature_list)
            if (entry->handle) cancel_all_actions(*entry->handle);
        creature_list.clear();
        while (!loose_objects.empty()) remove_loose_object(static_cast<int32_t>(loose_objects.size()) - 1);
        while (!world_items.empty()) remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size() - 1));
        species_table.clear();
        clear_message_log();
        view_hooks = saved_hooks_;
        player_creature_id = saved_player_;
        player_index = saved_index_;
        verbose = saved_verbose_;
    }

    CreatureEntry& add_creature(const char* name, int32_t species, int32_t id, float offset_x) {
        auto entry = make_creature_entry(*definition_, id, species, name);
        Creature& creature = *entry->handle->creature;
        stick_pose::pose_drawn_slot(*creature.body);
        entry->world_tile_x = 3;
        entry->world_tile_y = 5;
        entry->world_tile_z = 4;
        entry->offset_x = offset_x;
        entry->offset_y = 10.0f;
        creature_list.push_back(std::move(entry));
        return *creature_list.back();
    }
    static Creature& creature_of(CreatureEntry& entry) { return *entry.handle->creature; }
    static CreatureBody& body_of(CreatureEntry& entry) { return *creature_of(entry).body; }
    static SkillList& skills_of(CreatureEntry& entry) { return creature_of(entry).minds[0]->skills; }

    // A natural strike with the attacker's foot at the defender, aimed at (part, adjunct).
    int32_t add_attack(int16_t force_percent, int16_t aimed_part = -1, int16_t aimed_adjunct = -1) {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_ATTACK;
        AttackPayload payload;
        payload.strike.natural = 1;
        payload.strike.part = FOOT;
        payload.strike.force_percent = force_percent;
        payload.target.kind = THING_CREATURE;
        payload.target.creature = defender_;
        payload.target.part = aimed_part;
        payload.target.adjunct = aimed_adjunct;
        action->payload = std::move(payload);
        action->remaining = 1;
        add_active_action(*attacker_->handle, std::move(action));
        return static_cast<int32_t>(creature_of(*attacker_).active_actions.size()) - 1;
    }
    // Parts of the defender moved far above every reach.
    void lift_out_of_reach(std::vector<int32_t> parts) {
        CreatureBody& body = body_of(*defender_);
        for (int32_t part : parts) stick_pose::lift_model(body, model_of_component(body, part, -1), 1000.0f);
    }
    static int32_t count_actions(CreatureEntry& entry, int16_t kind) {
        int32_t n = 0;
        for (const auto& action : creature_of(entry).active_actions) n += action->kind == kind;
        return n;
    }
    static const ActiveAction* find_action(CreatureEntry& entry, int16_t kind) {
        for (const auto& action : creature_of(entry).active_actions)
            if (action->kind == kind) return action.get();
        return nullptr;
    }
    static SkillRecord* find_skill(CreatureEntry& entry, int32_t kind) {
        for (auto& skill : skills_of(entry))
            if (skill->kind == kind) return skill.get();
        return nullptr;
    }
    static SkillRecord& give_skill(CreatureEntry& entry, int32_t kind, uint16_t level) {
        auto skill = std::make_unique<SkillRecord>();
        skill->kind = kind;
        skill->value.level = level;
        skills_of(entry).push_back(std::move(skill));
        return *skills_of(entry).back();
    }

    std::unique_ptr<BodyDefinition> definition_;
    CreatureEntry* attacker_ = nullptr;
    CreatureEntry* defender_ = nullptr;

private:
    ViewHooks saved_hooks_{};
    int32_t saved_player_ = 0;
    int32_t saved_index_ = 0;
    uint8_t saved_verbose_ = 0;
};

// Unconscious, stunned or nauseous: no block, no dodge, no defence skills, no energy spent; the
// attacker's kicking gains nothing; with every part out of reach the blow finds nothing.
TEST_F(Defense, AHelplessDefenderNeverBlocksOrDodges) {
    struct Case {
        int32_t unconscious, stunned, nauseous;
    };
    for (const Case& c : {Case{3, 0, 0}, Case{0, 2, 0}, Case{0, 0, 5}}) {
        SCOPED_TRACE(c.unconscious * 100 + c.stunned * 10 + c.nauseous);
        CreatureBody& body = body_of(*defender_);
        body.unconscious = c.unconscious;
        body.stunned = c.stunned;
        body.nauseous = c.nauseous;
        lift_out_of_reach({TRUNK, LEG, FOOT, ARM});
        SkillRecord& kicking = give_skill(*attacker_, SKILL_KICKING, 40);
        definition_->parts[FOOT]->component.attack = std::make_unique<AttackPart>();
        definition_->parts[FOOT]->component.attack->attack_skill = SKILL_KICKING;
        const AdvancingValue before = kicking.value;
        const int32_t energy = body.energy;
        for (int round = 0; round < 20; ++round) EXPECT_FALSE(resolve_defense(*attacker_, add_attack(100)));
        EXPECT_EQ(kicking.value.level, before.level);
        EXPECT_EQ(kicking.value.progress, before.progress);
        EXPECT_EQ(find_skill(*defender_, SKILL_GUARDING), nullptr);
        EXPECT_EQ(find_skill(*defender_, SKILL_DODGING), nullptr);
        EXPECT_EQ(body.energy, energy);
        EXPECT_EQ(count_actions(*defender_, ACTION_BLOCK_RECOVERY) + count_actions(*defender_, ACTION_DODGE_RECOVERY), 0);
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(logged().empty());
        cancel_all_actions(*attacker_->handle);
        skills_of(*attacker_).clear();
        stick_pose::pose_drawn_slot(body);
    }
}

// A guard far above any attack value blocks every time: true, one block recovery, the yellow
// text and the message; no dodge is tried and only the block's energy is spent.
TEST_F(Defense, ABlockEndsTheExchange) {
    body_of(*attacker_).physical[ATTRIBUTE_DEXTERITY].level = 0;
    give_skill(*defender_, SKILL_GUARDING, 30000);
    const int32_t energy = body_of(*defender_).energy;
    EXPECT_TRUE(resolve_defense(*attacker_, add_attack(100)));
    ASSERT_EQ(count_actions(*defender_, ACTION_BLOCK_RECOVERY), 1);
    const ActiveAction& recovery = *find_action(*defender_, ACTION_BLOCK_RECOVERY);
    EXPECT_EQ(recovery.remaining, 10);
    EXPECT_EQ(std::get<BlockRecoveryPayload>(recovery.payload).blocked, 1);
    EXPECT_EQ(count_actions(*defender_, ACTION_DODGE_RECOVERY), 0);
    EXPECT_EQ(find_skill(*defender_, SKILL_DODGING), nullptr);
    EXPECT_EQ(body_of(*defender_).energy, energy - 2000);
    EXPECT_TRUE(body_of(*defender_).wounds.empty());
    EXPECT_EQ(body_of(*defender_).next_wound_id, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].text, "BLOCKED!");
    EXPECT_EQ(shown[0].red + 2 * shown[0].green + 4 * shown[0].blue, 3.0f);  // yellow
    EXPECT_EQ(shown[0].world_tile_x, 3);
    EXPECT_FLOAT_EQ(shown[0].offset_x, 14.0f);
    EXPECT_FLOAT_EQ(shown[0].offset_z, 10.0f);
    EXPECT_EQ(logged(), (std::vector<std::string>{"&cCBran the vole blocks your attack.  "}));
}

// Without a guard but with a dodge far above the attack value the defender dodges: true, the cyan
// text, the message in the player's words; an existing dodge recovery gets at least 10 ticks.
TEST_F(Defense, ADodgeKeepsOneRecoveryOfAtLeastTenTicks) {
    struct Case {
        int32_t existing;  // ticks of a dodge recovery already there, 0 none
        int32_t after;
    };
    std::swap(attacker_, defender_);  // the player defends
    for (const Case& c : {Case{0, 10}, Case{4, 10}, Case{17, 17}}) {
        SCOPED_TRACE(c.existing);
        cancel_all_actions(*defender_->handle);
        shown.clear();
        clear_message_log();
        body_of(*defender_).energy = FULL_ENERGY;
        body_of(*defender_).physical[ATTRIBUTE_DEXTERITY].level = 0;
        skills_of(*defender_).clear();
        give_skill(*defender_, SKILL_DODGING, 30000);
        if (c.existing > 0) {
            auto action = std::make_unique<ActiveAction>();
            init_active_action(*action);
            action->kind = ACTION_DODGE_RECOVERY;
            action->payload = new_action_payload(ACTION_DODGE_RECOVERY);
            action->remaining = c.existing;
            add_active_action(*defender_->handle, std::move(action));
        }
        EXPECT_TRUE(resolve_defense(*attacker_, add_attack(100)));
        ASSERT_EQ(count_actions(*defender_, ACTION_DODGE_RECOVERY), 1);
        EXPECT_EQ(find_action(*defender_, ACTION_DODGE_RECOVERY)->remaining, c.after);
        EXPECT_EQ(count_actions(*defender_, ACTION_BLOCK_RECOVERY), 0);
        // It tried to block first: both were paid for (the dodge a little less once the first
        // payment trained Endurance).
        EXPECT_LT(body_of(*defender_).energy, FULL_ENERGY - 5800);
        EXPECT_GE(body_of(*defender_).energy, FULL_ENERGY - 6000);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_STREQ(shown[0].text, "DODGED!");
        EXPECT_EQ(shown[0].red + 2 * shown[0].green + 4 * shown[0].blue, 6.0f);  // cyan
        EXPECT_EQ(logged(), (std::vector<std::string>{"&cCYou dodge Bran the vole's attack.  "}));
    }
}

// The weights before the halving: size x relative size + 1 for a part in the reach band (its
// adjunct slot the depth-0 adjuncts alike), 0 out of it; aim divides the other parts by 100 and,
// for an aimed adjunct, its own part by 50.
TEST_F(Defense, HitLocationWeightsFollowReachAndAim) {
    struct Case {
        int32_t aimed_part, aimed_adjunct;
        std::vector<int32_t> lifted;
        std::vector<int64_t> slots;  // trunk, its adjuncts, leg, ..., arm, its adjuncts
    };
    const Case cases[] = {
        {-1, -1, {}, {1201, 0, 451, 0, 91, 7, 226, 0}},
        {-1, -1, {LEG, ARM}, {1201, 0, 0, 0, 91, 7, 0, 0}},
        {ARM, -1, {}, {12, 0, 4, 0, 0, 0, 226, 0}},
        {FOOT, CLAW, {}, {12, 0, 4, 0, 1, 7, 2, 0}},
        {FOOT, CLAW, {TRUNK, LEG, FOOT, ARM}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aimed_part * 10 + c.aimed_adjunct + static_cast<int32_t>(c.lifted.size()) * 100);
        CreatureBody& body = body_of(*defender_);
        stick_pose::pose_drawn_slot(body);
        lift_out_of_reach(c.lifted);
        EXPECT_EQ(hit_location_weights(*attacker_, *defender_, c.aimed_part, c.aimed_adjunct), c.slots);
    }
}

// A part's band meets the reach band only when the closed intervals overlap: the defender stands
// higher until its lowest part, the foot (its joint 1.5 less half its 0.8 of height), is just out
// of the attacker's reach.
TEST_F(Defense, ReachEndsWhereTheBandsStopMeeting) {
    const double reach = std::pow(1000.0 * 1.5, 0.333);  // the attacker's size
    const CreatureBody& body = body_of(*defender_);
    int32_t lowest = -1;
    float lowest_band = 0;
    for (int32_t part = 0; part < static_cast<int32_t>(body.parts.parts.size()); ++part) {
        float low = 0, high = 0;
        ASSERT_TRUE(part_band_in_pose(body, part, low, high));
        if (lowest < 0 || low < lowest_band) lowest = part, lowest_band = low;
    }
    ASSERT_EQ(lowest, FOOT);
    EXPECT_FLOAT_EQ(lowest_band, 1.1f);
    const double bottom = lowest_band * body.size_factor;
    defender_->offset_z = static_cast<float>(reach - bottom) - 0.01f;
    EXPECT_GT(hit_location_weights(*attacker_, *defender_, -1, -1)[2 * FOOT], 0);
    defender_->world_tile_z = 5;
    defender_->offset_z = static_cast<float>(reach - bottom) - 19.99f;
    EXPECT_EQ(hit_location_weights(*attacker_, *defender_, -1, -1)[2 * FOOT], 0);
}

// A force percentage of 0 leaves the blow below 1: the verb is "touch" (with "es" for another
// attacker) and nothing is wounded, but the blow counts and takes a wound id. Verbose names the
// struck part and the striking part; without it a strike on a part names neither.
TEST_F(Defense, AForceBelowOneTouchesAndWoundsNothing) {
    struct Case {
        bool player_attacks;
        uint8_t verbose;
        const char* message;
    };
    const Case cases[] = {
        {true, 0, "&cWYou touch Bran the vole.  "},
        {true, 1, "&cWYou touch Bran the vole in the trunk with your foot.  "},
        {false, 0, "&cMBran the vole touches you.  "},
        {false, 1, "&cMBran the vole touches you in the trunk with her foot.  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (!c.player_attacks) std::swap(attacker_, defender_);
        verbose = c.verbose;
        clear_message_log();
        CreatureBody& body = body_of(*defender_);
        body.unconscious = 1;
        lift_out_of_reach({LEG, FOOT, ARM});
        EXPECT_TRUE(resolve_defense(*attacker_, add_attack(0)));
        EXPECT_EQ(logged(), (std::vector<std::string>{c.message}));
        EXPECT_TRUE(body.wounds.empty());
        EXPECT_EQ(body.next_wound_id, 1);
        EXPECT_EQ(creature_of(*defender_).minds[0]->tally4, 1);
        EXPECT_EQ(creature_of(*attacker_).minds[0]->tally2, 0);  // the defender was helpless
        body.next_wound_id = 0;
        body.unconscious = 0;
        creature_of(*defender_).minds[0]->tally4 = 0;
        stick_pose::pose_drawn_slot(body);
        cancel_all_actions(*attacker_->handle);
        if (!c.player_attacks) std::swap(attacker_, defender_);
    }
}

// Aimed at the claw with only the foot in reach: the claw's slot (7) is never halved while the
// foot's own is cut to 1 by the aim, so nearly every blow lands on the claw; a touch on an
// adjunct names the striking part even without verbose.
TEST_F(Defense, AnAimedAdjunctKeepsItsSlotThroughTheHalving) {
    body_of(*defender_).unconscious = 1;
    lift_out_of_reach({TRUNK, LEG, ARM});
    int32_t on_claw = 0;
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        clear_message_log();
        ASSERT_TRUE(resolve_defense(*attacker_, add_attack(0, FOOT, CLAW)));
        ASSERT_EQ(logged().size(), 1u);
        if (logged()[0] == "&cWYou touch Bran the vole with your foot.  ") ++on_claw;
        else EXPECT_EQ(logged()[0], "&cWYou touch Bran the vole.  ");
        cancel_all_actions(*attacker_->handle);
    }
    EXPECT_GE(on_claw, rounds * 3 / 4);
}

// A held club whose first component is badly damaged: with no load it never breaks; with a load
// that puts the chance past certainty it breaks, both messages are told, and the piece and the
// club are thrown from the hand, the club leaving the grasp.
TEST_F(Defense, AWeaponBreaksOnlyUnderItsLoad) {
    struct Case {
        int32_t load;
        bool breaks;
    };
    for (const Case& c : {Case{0, false}, Case{200000, true}}) {
        SCOPED_TRACE(c.load);
        clear_message_log();
        auto made = std::make_unique<ItemInstance>();
        made->name = "club";
        made->id = 70 + c.load % 7;
        made->components.resize(2);
        made->components[1].parent = 0;
        auto& data = made->components[0].data.emplace<SimpleData>();
        auto hit = std::make_unique<DamageEntry>();
        hit->amount = 100;
        data.damage.push_back(std::move(hit));
        ItemInstance* club = add_item_to_world(std::move(made));
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        auto hand = std::make_unique<ThingRef>();
        hand->kind = THING_CREATURE;
        hand->creature = attacker_;
        hand->part = ARM;
        grasp->grasping.push_back(std::move(hand));
        auto held = std::make_unique<ThingRef>();
        held->kind = THING_ITEM;
        held->item = club;
        held->components[0] = 0;
        grasp->held.push_back(std::move(held));
        attach_grasp(creature_of(*attacker_).grasps, &body_of(*attacker_), std::move(grasp), false);
        const size_t loose_before = loose_objects.size();

        check_weapon_break(*attacker_, *club, 0, c.load);

        bool still_held = false;
        for (const auto& grasp : creature_of(*attacker_).grasps.grasps)
            for (const auto& ref : grasp->held) still_held = still_held || ref->item == club;
        EXPECT_EQ(still_held, !c.breaks);
        // The broken-off piece flies from the hand, then the club itself.
        ASSERT_EQ(loose_objects.size() - loose_before, c.breaks ? 2u : 0u);
        if (c.breaks) {
            EXPECT_NE(loose_objects[loose_before]->item, club);
            EXPECT_EQ(loose_objects[loose_before + 1]->item, club);
        }
        if (c.breaks)
            EXPECT_EQ(logged(), (std::vector<std::string>{"&cOThe club breaks!", "&cOThe pieces of the club fall away."}));
        else
            EXPECT_TRUE(logged().empty());
        clear_grasps(creature_of(*attacker_).grasps, false, true);
    }
}

// A piece broken off without splitting takes the component and everything hanging from it; the
// rest stays with the item. Split, the broken component is in both.
TEST(WeaponBreak, APieceTakesTheComponentsHangingFromIt) {
    struct Case {
        bool split;
        std::vector<uint8_t> item_gone;   // blade, guard, tang, pommel
        std::vector<uint8_t> piece_gone;
    };
    // guard hangs from the blade, tang from the guard; the pommel from nothing.
    for (const Case& c : {Case{false, {0, 1, 1, 0}, {1, 0, 0, 1}}, Case{true, {0, 0, 1, 0}, {1, 0, 0, 1}}}) {
        SCOPED_TRACE(c.split);
        auto made = std::make_unique<ItemInstance>();
        made->components.resize(4);
        made->components[1].parent = 0;
        made->components[2].parent = 1;
        made->components[3].parent = -1;
        made->id = 900;
        ItemInstance& item = *add_item_to_world(std::move(made));
        const int32_t next_id = item_next_id;
        ItemInstance* piece = break_off_piece(item, 1, c.split);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->id, next_id);
        std::vector<uint8_t> item_gone, piece_gone;
        for (int k = 0; k < 4; ++k) {
            item_gone.push_back(item.components[static_cast<size_t>(k)].gone);
            piece_gone.push_back(piece->components[static_cast<size_t>(k)].gone);
        }
        EXPECT_EQ(item_gone, c.item_gone);
        EXPECT_EQ(piece_gone, c.piece_gone);
        EXPECT_EQ(break_off_piece(item, 4, c.split), nullptr);
        while (!world_items.empty()) remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size() - 1));
    }
}

}  // namespace
