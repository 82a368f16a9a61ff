// The health update on a small two-part body (a trunk and the leg it stands on): bleeding and
// its words, pressure, shock, blood made again, survivor mode, falling when the stance parts are
// gone, waking, skipped time, and how wounds heal and stop hurting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "body_condition_fixture.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/text.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/creature.h"
#include "sim/health.h"
#include "sim/sim_options.h"
#include "stock/reaction_file.h"

using namespace body_fixture;

namespace {

// Part numbers follow the order in which SetUp adds the parts, so the trunk has to be added first.
constexpr int16_t TRUNK = 0;
constexpr int16_t LEG = 1;
constexpr int32_t CREATURE_ID = 31;
constexpr int32_t FULL_BLOOD = 10000;
// The leg's layers let at most 40 + 160 blood a wound through.
constexpr int16_t LEG_OUTER_CIRCULATION = 40;
constexpr int16_t LEG_INNER_CIRCULATION = 160;

// Holds one creature, its body plan and the saved globals. Tests that walk through a table call
// TearDown and SetUp themselves for each case, so the two must work as a pair any number of times.
// A case has to make its changes to the definition, the wounds or the player after SetUp, which
// builds everything anew. For the same reason creature() and body() look the object up at each
// call instead of keeping a reference.
class Health : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the lines below overwrite these globals, so that TearDown puts back the
        // values from before the test.
        saved_ = {player_creature_id, survivor_mode, random_state};
        // The same start for each test and case, so results that depend on random draws repeat.
        random_state = 4711;
        survivor_mode = 0;
        player_creature_id = CREATURE_ID;
        definition_ = std::make_unique<BodyDefinition>();
        BodyDefinition& def = *definition_;
        def.circulation = CIRCULATION_CLOSED;
        def.consciousness = CONSCIOUSNESS_NONE;
        def.respiration = RESPIRATION_NONE;
        def.can_pass_out = 1;
        def.size = 15;
        // Trunk 10 and leg 5 add up to the size of 15. The test of blood being made again relies
        // on this when it expects a body without its leg to hold 10 / 15 of its blood.
        BodyPartDef& trunk = add_part(def, -1, 10);
        trunk.name = "trunk";
        add_layer(trunk.component, 0, FLESH).circulation = 30;
        BodyPartDef& leg = add_part(def, 0, 5);
        leg.name = "leg";
        add_layer(leg.component, 0, FLESH).circulation = LEG_OUTER_CIRCULATION;
        add_layer(leg.component, 1, BONE).circulation = LEG_INNER_CIRCULATION;

        entry_.handle = std::make_unique<CreatureHandle>();
        entry_.handle->creature = std::make_unique<Creature>();
        creature().id = CREATURE_ID;
        creature().body = std::make_unique<CreatureBody>();
        creature().minds.push_back(std::make_unique<CreatureMind>());
        creature().intents.push_back(std::make_unique<MindIntent>());
        make_living_body(body(), def);
        body().name = "Ulla";
        body().species = 0;
        body().blood = FULL_BLOOD;
        body().full_blood = FULL_BLOOD;
        // The leg carries the stance, so the body falls once the leg is gone, unless a test makes
        // the trunk a stance part too.
        body().parts.parts[LEG]->state.primary_stance = 1;
        auto species = std::make_unique<Species>();
        species->name = "newt";
        species_table.push_back(std::move(species));
        clear_message_log();
    }
    void TearDown() override {
        // Actions can refer to this creature and its wounds, so they are cancelled while both
        // still exist.
        cancel_all_actions(*entry_.handle);
        species_table.clear();
        clear_message_log();
        player_creature_id = saved_.player;
        survivor_mode = saved_.survivor;
        random_state = saved_.random;
    }

    Creature& creature() { return *entry_.handle->creature; }
    CreatureBody& body() { return *creature().body; }
    // Has to come after SetUp, which makes the creature the player's again.
    void make_other() { player_creature_id = CREATURE_ID + 1; }

    // Puts the wound in the part's outer layer and returns the record itself, so a test can set
    // its pain or read its bleeding later. An update in survivor mode removes records, so an id
    // needed afterwards must be copied first.
    WoundRecord& bleed(int16_t part, int16_t bleeding, uint8_t mark = WOUND_ORDINARY) {
        WoundRecord& wound = add_wound(body(), {.part = part, .layer = 0, .severity = 15, .first_extent = 15});
        wound.bleeding = bleeding;
        wound.sever_mark = mark;
        return wound;
    }
    // The wound is named by its id, not by its position in the list. A `remaining` of -1 means the
    // pressure is in force, while 5 means it has yet to begin, as the cases of the pressure test
    // show. The payload must be made for this kind of action before std::get, which throws if the
    // variant holds another type.
    void press(int32_t wound_id, int16_t part, int32_t remaining) {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_APPLY_PRESSURE;
        action->payload = new_action_payload(ACTION_APPLY_PRESSURE);
        action->remaining = remaining;
        ThingRef& wound = std::get<PressurePayload>(action->payload).wound;
        wound.kind = THING_CREATURE;
        wound.creature = &entry_;
        wound.part = part;
        wound.sub_index = wound_id;
        add_active_action(*entry_.handle, std::move(action));
    }
    // The log stores lines already wrapped to the panel, so expected messages are wrapped in the
    // same way before the comparison.
    static std::vector<std::string> logged(const std::vector<std::string>& messages) {
        std::vector<std::string> lines;
        for (const std::string& m : messages) wrap_marked_text(lines, m, LOG_PANEL_WIDTH, glyph_widths[FONT_S]);
        return lines;
    }

    std::unique_ptr<BodyDefinition> definition_;
    CreatureEntry entry_;

private:
    struct {
        int32_t player;
        uint8_t survivor;
        int32_t random;
    } saved_{};
};

// Bleeding changes its words at 10, 20, 50 and 100, and 19 still has the words of 10. The case of
// 350 loses only 200, the 40 and 160 of the leg's two layers. A loss of 9 must show as exactly 9,
// so no blood is made again in an update that bleeds. The unseen creature loses its 100 just the
// same; only the message is missing.
TEST_F(Health, BleedingIsLimitedByCirculationAndToldFromTenOn) {
    struct Case {
        int16_t bleeding;
        bool player;
        int32_t loss;
        const char* message;  // null: nothing logged
    };
    const Case cases[] = {
        {9, true, 9, nullptr},
        {10, true, 10, "&cRYour leg squirts blood!  "},
        {19, true, 19, "&cRYour leg squirts blood!  "},
        {20, true, 20, "&cRYour leg sprays blood!  "},
        {50, true, 50, "&cRYour leg pours blood!!  "},
        {100, true, 100, "&cRYour leg covers the area with buckets of blood!!!!!  "},
        {350, true, 200, "&cRYour leg covers the area with buckets of blood!!!!!  "},  // the layers' limit
        {100, false, 100, nullptr},  // neither the player's nor seen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bleeding);
        TearDown();
        SetUp();
        if (!c.player) make_other();
        bleed(LEG, c.bleeding);
        update_body_health(entry_);
        EXPECT_EQ(body().blood, FULL_BLOOD - c.loss);
        EXPECT_EQ(body().spilled_blood, c.loss);
        EXPECT_EQ(message_log, logged(c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}));
    }
}

// One press takes the first wound from 40 to 20 and a second one to 10, while the other wound
// keeps its 30, giving losses of 50 and 40. Pressing the second wound gives 40 + 15 = 55. Pressure
// on the trunk does nothing for the leg, and an action still waiting to start does not count, so
// both leave the full 70.
TEST_F(Health, PressureHalvesOnlyThePressedWoundWhileInForce) {
    struct Case {
        const char* name;
        int pressed;  // 0 the first wound, 1 the second, 2 a wound on the trunk
        int32_t remaining;
        int presses;
        int32_t loss;
    };
    // Leg wounds of 40 and 30; the trunk's does not bleed.
    const Case cases[] = {
        {"None", 0, -1, 0, 70},
        {"FirstWound", 0, -1, 1, 40 / 2 + 30},
        {"SecondWound", 1, -1, 1, 40 + 30 / 2},
        {"TwiceOnTheFirst", 0, -1, 2, 40 / 4 + 30},
        {"AnotherPart", 2, -1, 1, 70},
        {"NotYetInForce", 0, 5, 1, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const int32_t ids[] = {bleed(LEG, 40).id, bleed(LEG, 30).id, bleed(TRUNK, 0).id};
        for (int k = 0; k < c.presses; ++k) press(ids[c.pressed], c.pressed == 2 ? TRUNK : LEG, c.remaining);
        update_body_health(entry_);
        EXPECT_EQ(FULL_BLOOD - body().blood, c.loss);
    }
}

// The limit is 8000 and belongs to shock. Blood of 7999 becomes 8000 and brings it on, and the
// next update reaches 8001 and ends it without a message. From 7998 the two updates give 7999 and
// 8000, both in shock, and only the first of them is told, which makes two messages in all.
TEST_F(Health, ShockStartsOnceAtFourFifthsOfTheBloodAndEndsSilently) {
    body().blood = 8 * FULL_BLOOD / 10 - 1;  // made again by 1 before the shock test
    update_body_health(entry_);
    EXPECT_EQ(body().blood, 8 * FULL_BLOOD / 10);
    EXPECT_EQ(body().shock, 1);
    update_body_health(entry_);  // one above: out of shock
    EXPECT_EQ(body().shock, 0);
    body().blood = 8 * FULL_BLOOD / 10 - 2;
    update_body_health(entry_);
    update_body_health(entry_);  // still in shock: no second message
    EXPECT_EQ(body().shock, 1);
    EXPECT_EQ(message_log, logged({"&cWYou go into shock.  ", "&cWYou go into shock.  "}));
}

// The flow is 7000 / 10000, so the wound of 100 gives 70. That is quartered in whole numbers to
// 17, which leaves 6983.
TEST_F(Health, ShockQuartersTheBleeding) {
    body().blood = 7000;
    body().shock = 1;
    bleed(LEG, 100);
    update_body_health(entry_);
    EXPECT_EQ(body().blood, 7000 - static_cast<int32_t>(100 * 0.7) / 4);  // the flow is 0.7
}

TEST_F(Health, BloodIsMadeAgainOneAnUpdateUpToWhatTheRemainingBodyHolds) {
    make_other();
    body().blood = FULL_BLOOD - 3;
    for (int32_t expected : {FULL_BLOOD - 2, FULL_BLOOD - 1, FULL_BLOOD, FULL_BLOOD}) {
        update_body_health(entry_);
        EXPECT_EQ(body().blood, expected);
    }
    // Without its leg the body is two thirds of itself.
    body().parts.parts[LEG]->state.gone = 1;
    body().blood = FULL_BLOOD - 100;
    // This comes to 6666. The 9900 is cut down to it in a single update, and the second update
    // adds nothing because the body is already full for its size.
    const int32_t cap = static_cast<int32_t>(10.0 / 15.0 * FULL_BLOOD);
    for (int i = 0; i < 2; ++i) {
        update_body_health(entry_);
        EXPECT_EQ(body().blood, cap);
    }
    // Blood lost this update is not made again in it.
    body().blood = 9000;
    // Any shock left from the low blood above would quarter the loss, so it is cleared. The wound
    // of 7 at a flow of 0.9 gives 6.3, cut to 6, and 8994 is left. That is more than the 6666 this
    // body can hold, so the limit is not applied in an update that lost blood.
    body().shock = 0;
    bleed(TRUNK, 7);
    update_body_health(entry_);
    EXPECT_EQ(body().blood, 9000 - static_cast<int32_t>(7 * 0.9));
}

// Ordinary wounds are removed altogether, while the stump and the torn growth stay in their order
// with their bleeding set to 0. The messages must come in the order of closing wounds, energy,
// stun, nausea and shock.
TEST_F(Health, SurvivorModeClosesWoundsKeepsStumpsAndThePlayerLivesOn) {
    survivor_mode = 1;
    bleed(LEG, 5);
    WoundRecord& stump = bleed(LEG, 20, WOUND_STUMP);
    const int32_t stump_id = stump.id;
    bleed(TRUNK, 3, WOUND_GROWTH_TORN);
    bleed(TRUNK, 8);
    body().energy = 150000;
    body().stunned = 4;
    body().nauseous = 2;
    body().air_deficit = 30;
    // With no blood left, shock is still announced, but the player's creature stays alive in this
    // mode.
    body().blood = 0;  // a body that could not live
    body().metabolism_deficit = 10000000;  // every tissue would die
    update_body_health(entry_);
    EXPECT_EQ(body().alive, 1);
    ASSERT_EQ(body().wounds.size(), 2u);
    EXPECT_EQ(body().wounds[0]->id, stump_id);
    EXPECT_EQ(body().wounds[0]->bleeding, 0);
    EXPECT_EQ(body().wounds[1]->sever_mark, WOUND_GROWTH_TORN);
    EXPECT_EQ(body().wounds[1]->bleeding, 0);
    EXPECT_EQ(body().air_deficit, 0);
    EXPECT_EQ(message_log, logged({"&cWYour wounds close.", "&cOYou feel vigorous again.", "&cCYour mind clears.",
                                   "&cCYou are no longer nauseated.", "&cWYou go into shock.  "}));
    // Passing out has no effect here either, so the count of 12 must not be stored.
    pass_out(entry_, true, 12);
    EXPECT_EQ(body().unconscious, 0);
}

// Once the leg is gone the stance moves to the trunk, and the leg loses its own mark. That
// transfer is what makes the third check quiet: the body now has a stance part that is present, so
// one fall gives one message.
TEST_F(Health, ACreatureWhoseStancePartsAreAllGoneFallsAtTheNextCheck) {
    check_body_condition(entry_);
    EXPECT_TRUE(message_log.empty());
    body().parts.parts[LEG]->state.gone = 1;
    check_body_condition(entry_);
    EXPECT_EQ(body().parts.parts[TRUNK]->state.primary_stance, 1);
    EXPECT_EQ(body().parts.parts[LEG]->state.primary_stance, 0);
    check_body_condition(entry_);  // lying on its root part it falls no further
    EXPECT_EQ(message_log, logged({"&cYYou fall over.  "}));
}

// The count drops by one per update, so 3 becomes 1 after two updates, and the third reaches 0 and
// tells of the waking. Passing out also makes the body fall, which is the second message.
TEST_F(Health, CastesWithoutANervousNetworkWakeUp) {
    for (int16_t nervous : {int16_t{CONSCIOUSNESS_NONE}, int16_t{CONSCIOUSNESS_LOCALIZED}}) {
        SCOPED_TRACE(nervous);
        TearDown();
        SetUp();
        definition_->consciousness = nervous;
        pass_out(entry_, true, 3);
        EXPECT_EQ(body().unconscious, 3);
        update_body_health(entry_);
        update_body_health(entry_);
        EXPECT_EQ(body().unconscious, 1);
        update_body_health(entry_);
        EXPECT_EQ(body().unconscious, 0);
        EXPECT_EQ(message_log, logged({"&cwYou pass out.  ", "&cYYou fall over.  ", "&cWYou wake up.  "}));
        // In skipped time too, but never while in shock.
        pass_out(entry_, false, 40);
        // A span of 2000 counts as 20 health updates of 100 each, which takes 40 down to 20.
        update_body_health_span(entry_, 2000);
        EXPECT_EQ(body().unconscious, 20);
        body().blood = FULL_BLOOD / 2;
        // The span is worth 360 updates, many more than the 20 that remain. Blood starts at 5000,
        // and even one unit made again per update would bring it only to 5360, still under the
        // 8000 of shock. So shock lasts throughout, and the count is held at 1 instead of reaching
        // 0.
        update_body_health_span(entry_, 36000);
        EXPECT_EQ(body().unconscious, 1);
    }
}

// A span of 36000 is worth 360 health updates, and a wound of 3 bleeding through all of them would
// cost 1080. The loss must stay below that, because the wound dries up on the way. The spilled
// blood must end up below the total lost, so it cannot simply have been added up over the span.
TEST_F(Health, SkippedTimeBleedsInPassesUntilTheWoundsStop) {
    make_other();
    WoundRecord& wound = bleed(LEG, 3);
    update_body_health_span(entry_, 36000);
    EXPECT_EQ(wound.bleeding, 0);
    const int32_t lost = FULL_BLOOD - body().blood;
    EXPECT_GE(lost, 3);
    EXPECT_LT(lost, 3 * 360);  // the passes ended early
    EXPECT_LT(body().spilled_blood, lost);  // poured out in passes
    // Less than a health update still bleeds once.
    bleed(LEG, 6);
    body().blood = FULL_BLOOD;
    // A span of 50 is only half of one health update, yet it costs the full 6 of the new wound.
    // The first wound has stopped and adds nothing.
    update_body_health_span(entry_, 50);
    EXPECT_EQ(body().blood, FULL_BLOOD - 6);
}

// With a heal time of 10, 25 steps contain two healing steps, so severity goes from 5 to 3 and
// extent from 6 to 4, while 9 steps contain none. A pain time of 4 fits twice into 10 steps and
// takes the pain from 3 to 1; a time of 1 would take off 9, but pain stops at 0. A time of 0
// switches that timer off.
TEST(WoundTimers, HealingStepsScarsAndPain) {
    struct Case {
        const char* name;
        int32_t heal_time;
        int32_t pain_time;
        bool scars;
        uint8_t shallow, deep;  // scar depths
        int32_t steps;
        int16_t growth;
        bool healed;
        uint8_t severity, extent, scar;  // afterwards, from 5, 6, 0
        int16_t pain;                    // afterwards, from 3
    };
    const Case cases[] = {
        {"TwoSteps", 10, 0, false, 15, 15, 25, -1, true, 3, 4, 0, 3},
        {"NotYet", 10, 0, false, 15, 15, 9, -1, false, 5, 6, 0, 3},
        {"ScarsPastTheShallowDepth", 10, 0, true, 2, 15, 35, -1, true, 5, 6, 1, 3},
        {"TooDeepToHeal", 10, 0, false, 15, 4, 35, -1, true, 5, 6, 0, 3},
        {"PainEases", 0, 4, false, 15, 15, 10, -1, false, 5, 6, 0, 1},
        {"PainEndsAtNothing", 0, 1, false, 15, 15, 9, -1, false, 5, 6, 0, 0},
        {"OnAGrowth", 10, 0, false, 15, 15, 12, 0, true, 4, 5, 0, 3},
    };
    BodyDefinition def;
    BodyPartDef& part = add_part(def, -1, 10);
    TissueLayer& layer = add_layer(part.component, 0, FLESH);
    Growth& growth = add_growth(layer, 1, 1, FLESH);
    CreatureBody body;
    make_living_body(body, def);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The growth's own values apply on a growth; the layer's then heal nothing.
        TissueLayer* layer_values = &layer;
        Growth* growth_values = &growth;
        // Both sets of timers are cleared, so just the target chosen below can heal the wound. The
        // growth case would then show no healing if the layer's values were used.
        layer.heal_time = layer.pain_decrease_time = 0;
        growth.heal_time = growth.pain_decrease_time = 0;
        // Generic because the layer and the growth are different types with the same field names.
        // Severity 5 is past a shallow depth of 2, which leaves a scar where a scar material
        // exists, and past a deep one of 4, which keeps the wound as it is.
        auto set = [&](auto& target) {
            target.heal_time = c.heal_time;
            target.pain_decrease_time = c.pain_time;
            target.scar_material = c.scars ? std::make_unique<MaterialRef>() : nullptr;
            target.scar_depth_low = c.shallow;
            target.scar_depth_high = c.deep;
        };
        if (c.growth >= 0)
            set(*growth_values);
        else
            set(*layer_values);
        WoundRecord wound;
        wound.layer = 0;
        wound.growth = c.growth;
        wound.severity = 5;
        wound.first_extent = 6;
        wound.pain = 3;
        // Two steps short of a full day, so each case crosses into day 1 and its age becomes the
        // steps left over: 25 steps give an age of 23.
        wound.age = HEALTH_UPDATES_PER_DAY - 2;
        // The result tells that a healing step fell due, not that the wound got smaller. The
        // scarring and the too deep case return true with severity 5 and extent 6 unchanged, and
        // easing pain alone returns false.
        EXPECT_EQ(advance_wound_timers(wound, c.steps, &body), c.healed);
        EXPECT_EQ(wound.severity, c.severity);
        EXPECT_EQ(wound.first_extent, c.extent);
        EXPECT_EQ(wound.permanent_scar, c.scar);
        EXPECT_EQ(wound.pain, c.pain);
        EXPECT_EQ(wound.days, 1);
        EXPECT_EQ(wound.age, c.steps - 2);
    }
    // Without a body a wound only ages.
    layer.heal_time = 1;
    WoundRecord wound;
    wound.layer = 0;
    wound.severity = 5;
    // A heal time of 1 would have healed three times in three steps, but without a body there is
    // no layer to look it up in.
    EXPECT_FALSE(advance_wound_timers(wound, 3, nullptr));
    EXPECT_EQ(wound.severity, 5);
    EXPECT_EQ(wound.age, 3);
}

}  // namespace

namespace {

// A network caste thinks with its leg here: losing it ends the creature's thought.
TEST_F(Health, DeathByBloodOrThoughtWithItsMessages) {
    // The question whether the body can live is asked before the update, and its answer may differ
    // from the outcome. One unit of blood is still enough beforehand and is then bled away, and
    // the loss of thought ends the creature only in the update itself. A body without circulation
    // or with a centralized network lives on with no blood at all. The player's cases expect just
    // the death, with no word of the bleeding trunk.
    struct Case {
        const char* name;
        int16_t nervous;
        int16_t circulation;
        int32_t blood;
        bool leg_gone;
        bool player;
        bool can_live;  // before the update
        bool dies;
        const char* message;  // in the health update; null none
    };
    const Case cases[] = {
        {"Bled", CONSCIOUSNESS_NONE, CIRCULATION_CLOSED, 0, false, true, false, true, "&c+0You die.  "},
        // Bleeds its last blood in the update (a loss is at least 1).
        {"BledUnseen", CONSCIOUSNESS_LOCALIZED, CIRCULATION_OPEN, 1, false, false, true, true,
         "&cGThere is a croaking noise.  "},
        {"NoBloodNeeded", CONSCIOUSNESS_NONE, CIRCULATION_NONE, 0, false, false, true, false, nullptr},
        {"NetworkNeedsNoBlood", CONSCIOUSNESS_CENTRALIZED, CIRCULATION_CLOSED, 0, false, false, true, false, nullptr},
        {"ThoughtGone", CONSCIOUSNESS_CENTRALIZED, CIRCULATION_CLOSED, FULL_BLOOD, true, true, true, true,
         "&c+0You die.  "},
        {"LegGoneWithoutNetwork", CONSCIOUSNESS_NONE, CIRCULATION_CLOSED, FULL_BLOOD, true, false, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        definition_->consciousness = c.nervous;
        definition_->circulation = c.circulation;
        auto tract = std::make_unique<Tract>();
        tract->type = TRACT_NERVOUS;
        auto node = std::make_unique<TractNode>();
        node->part = LEG;
        // The leg is the one node with the thought role, so marking that part gone takes all
        // thought away from a network caste and nothing from the others.
        node->roles = {ROLE_NERVOUS_PASSAGE, ROLE_NERVOUS_THOUGHT};
        tract->nodes.push_back(std::move(node));
        definition_->tracts.push_back(std::move(tract));
        add_function(definition_->parts[LEG]->component, FUNCTION_CONSCIOUSNESS, IMPAIR_ANY, 0);
        // Both parts stand, so losing the leg is no fall.
        body().parts.parts[TRUNK]->state.primary_stance = 1;
        body().blood = c.blood;
        body().parts.parts[LEG]->state.gone = c.leg_gone ? 1 : 0;
        bleed(TRUNK, 50);
        if (!c.player) make_other();
        // Has to be asked before the update, which may take the last blood or end the creature.
        EXPECT_EQ(body_can_live(entry_), c.can_live);
        update_body_health(entry_);
        EXPECT_EQ(body().alive, c.dies ? 0 : 1);
        EXPECT_EQ(message_log, logged(c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}));
    }
}

// The health update tells of an unseen death with a croaking noise, but a death found by this
// check is logged only for somebody who could know of it. The creature must still be marked as
// dead.
TEST_F(Health, AnUnseenCreatureDiesSilentlyInTheConditionCheck) {
    make_other();
    body().blood = 0;
    check_body_condition(entry_);
    EXPECT_EQ(body().alive, 0);
    EXPECT_TRUE(message_log.empty());
}

}  // namespace

namespace {

// The wounds of 30 and 25 take about 5 off the willpower and are borne, while the single 100 takes
// 10 off and is not. An unseen creature faints just like the player's, but of its three messages
// only the shriek remains, in the words of a listener. A body plan that feels no pain skips all of
// it.
TEST_F(Health, PainAgainstWillpowerShrieksAndFaints) {
    struct Case {
        const char* name;
        bool feels_pain;
        bool player;
        std::vector<int16_t> pains;
        bool faints;
        std::vector<std::string> messages;
    };
    // Willpower 40 loses a tenth of every wound's pain.
    const Case cases[] = {
        {"Bearable", true, true, {30, 25}, false, {}},
        {"Unbearable", true, true, {100}, true, {"&c+yYou shriek in pain.  ", "&cwYou pass out.  ", "&cYYou fall over.  "}},
        {"HeardUnseen", true, false, {100}, true, {"&cGYou hear a shriek.  "}},
        {"Painless", false, true, {100}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        definition_->feels_pain = c.feels_pain ? 1 : 0;
        creature().minds[0]->mental[ATTRIBUTE_WILLPOWER].level = 40;
        // The wounds do not bleed, so nothing but the pain can cause a message or a faint.
        for (int16_t pain : c.pains) bleed(TRUNK, 0).pain = pain;
        if (!c.player) make_other();
        check_pain(entry_, c.player);
        EXPECT_EQ(body().unconscious > 0, c.faints);
        EXPECT_EQ(message_log, logged(c.messages));
    }
}

// Durations add up, 4 + 3 = 7, and the message comes only with the first stun, when the creature
// was not stunned yet. Once the body plan cannot be stunned, a further 5 is ignored and the 7
// stays.
TEST_F(Health, StunAddsUpAndIsToldOnce) {
    definition_->can_be_stunned = 1;
    // No wound needs to have the id 0 here: the action is there only so that the stun has
    // something to cancel.
    press(0, LEG, -1);
    stun_creature(entry_, true, 4);
    EXPECT_TRUE(creature().active_actions.empty());
    stun_creature(entry_, true, 3);
    EXPECT_EQ(body().stunned, 7);
    EXPECT_EQ(message_log, logged({"&ccYou are stunned.  "}));
    definition_->can_be_stunned = 0;
    stun_creature(entry_, true, 5);
    EXPECT_EQ(body().stunned, 7);
}

}  // namespace

namespace {

// Lungs that cannot move: the air deficit grows every update, and every twentieth the tissue of
// every layer dies a little more.
TEST_F(Health, BreathlessTissueDiesEveryTwentiethUpdate) {
    make_other();
    definition_->respiration = RESPIRATION_BY_ORGAN;
    auto tract = std::make_unique<Tract>();
    tract->type = TRACT_RESPIRATORY;
    auto node = std::make_unique<TractNode>();
    node->part = TRUNK;
    node->roles = {ROLE_RESPIRATORY_MOVEMENT};
    tract->nodes.push_back(std::move(node));
    definition_->tracts.push_back(std::move(tract));
    add_function(definition_->parts[TRUNK]->component, FUNCTION_MOVEMENT, IMPAIR_ANY, 0);
    // The trunk's movement depends on this layer, so breathing fails from the first update on and
    // the deficit grows by one each time.
    body().parts.parts[TRUNK]->state.layers[0]->gone = 1;
    // Lists only the wounds from dying tissue, each as part, adjunct, layer, growth, severity,
    // both extents, accumulating and count.
    auto cellular = [&] {
        std::vector<std::vector<int>> out;
        for (const auto& w : body().wounds)
            if (w->damage_type == DAMAGE_CELLULAR)
                out.push_back({w->part, w->adjunct, w->layer, w->growth, w->severity, w->first_extent,
                               w->second_extent, w->accumulating, w->count});
        return out;
    };
    for (int i = 0; i < 19; ++i) update_body_health(entry_);
    EXPECT_EQ(body().air_deficit, 19);
    EXPECT_TRUE(cellular().empty());
    update_body_health(entry_);
    // The twentieth update gives each of the three layers one wound of severity 1 at the full
    // extent of 15, including the trunk layer already marked gone.
    EXPECT_EQ(cellular(), (std::vector<std::vector<int>>{{TRUNK, -1, 0, -1, 1, 15, 15, 1, 1},
                                                          {LEG, -1, 0, -1, 1, 15, 15, 1, 1},
                                                          {LEG, -1, 1, -1, 1, 15, 15, 1, 1}}));
    for (int i = 0; i < 20; ++i) update_body_health(entry_);
    // Twenty updates later the same three wounds have severity 2. The dying tissue deepens its
    // existing record, and the list must not grow to six.
    EXPECT_EQ(cellular(), (std::vector<std::vector<int>>{{TRUNK, -1, 0, -1, 2, 15, 15, 1, 1},
                                                          {LEG, -1, 0, -1, 2, 15, 15, 1, 1},
                                                          {LEG, -1, 1, -1, 2, 15, 15, 1, 1}}));
}

}  // namespace
