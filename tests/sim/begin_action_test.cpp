/*
 * Sends prepared orders through begin_action and checks what the creature is left with: the active
 * action, its ticks, the energy paid, the headings and poses, and the messages. The fixture builds
 * one creature from a body definition whose model nodes are numbered beforehand, and gives its
 * mesh slots known poses so that copies between them can be traced. A parameterised suite covers
 * what the order kinds share, and the later tests cover waits, moves, attacks, stances, pressure
 * and copied payloads. The player id, species table, message log and random state are globals, so
 * set-up gives them known values before each test.
 */
#include "sim/begin_action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "defs/species.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "render/creature_model.h"
#include "render/model_template.h"
#include "sim/action_queues.h"
#include "sim/body_functions.h"
#include "sim/body_instantiation.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "stock/model_file.h"
#include "stock/stock_folder.h"
#include "strength_fixture.h"

using namespace strength_fixture;

namespace {

// The fixture's model nodes: every part and the claw carry a model, the bone does not.
enum Node : int32_t { TRUNK_NODE = 0, LEG_NODE = 1, FOOT_NODE = 2, CLAW_NODE = 3, ARM_NODE = 4 };

// The creature has this id unless a test changes it. It differs from PLAYER_ID, so by default its
// orders count as another creature's.
constexpr int32_t OTHER_ID = 31;

// n facings, each within a few ulps of value (the library's atan2 may round differently from
// the compiler's).
void expect_facings(const std::vector<float>& facings, size_t n, float value) {
    // A failed ASSERT here returns from this helper only. The calling test goes on, but the loop
    // is skipped, so no heading is compared in a list of the wrong length.
    ASSERT_EQ(facings.size(), n);
    for (float f : facings) EXPECT_FLOAT_EQ(f, value);
}
// SetUp stores this in player_creature_id. A test turns its creature into the player by assigning
// the same number to creature().id.
constexpr int32_t PLAYER_ID = 5;

// Holds one ready creature in entry, while victim stays empty until a test passes it to
// make_creature. The members are public because the wait cases reach them from lambdas through a
// plain BeginAction&, where a derived test class would have no protected access.
class BeginAction : public StockFolderTest {
public:
    void SetUp() override {
        StockFolderTest::SetUp();
        // Only models whose file loads are numbered.
        ASSERT_TRUE(save_model_file("part", ModelRecord{}));
        ASSERT_TRUE(save_model_file("claw", ModelRecord{}));
        definition = make_definition();
        // The model names must be set, and their files saved, before build_body_model_template
        // runs. The claw gets a name of its own and the bone gets none, which is what leaves the
        // bone without a node.
        for (auto& part : definition->parts) part->component.model_file = "part";
        definition->parts[FOOT]->adjuncts[CLAW]->component.model_file = "claw";
        build_body_model_template(*definition);
        // Comes after the definition is complete, because make_creature builds the body from it.
        make_creature(entry, OTHER_ID);
        auto species = std::make_unique<Species>();
        species->name = "newt";
        species->clade_index = -1;
        species_table.push_back(std::move(species));
        saved_player = player_creature_id;
        player_creature_id = PLAYER_ID;
        clear_message_log();
        // A fixed seed makes the draws repeatable. The order-kind test sets the same 4242 again to
        // replay them.
        random_state = 4242;
        // Distinct poses per slot, so every pose copy shows where it came from.
        for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot)
            body().meshes[slot].origins = {1.0f * slot, slot + 0.25f, slot + 0.5f};
        // Slot 1 gives up its own values for slot 3's {3, 3.25, 3.5}. A later copy of slot 1
        // therefore compares equal to original_pose(3), not original_pose(1).
        body().meshes[1].origins = body().meshes[3].origins;  // standing at rest
        // No move or attack heading computed in these tests equals 0.75, so a heading that was
        // left alone can be told from one that was set.
        body().facing = 0.75f;
        body().target_facing = 0.75f;
    }
    void TearDown() override {
        // Actions are cancelled while both entries still exist. An attack in entry can point at
        // victim, and victim is declared later and so destroyed first. The null checks cover the
        // tests that never create a victim.
        for (CreatureEntry* e : {&entry, &victim})
            if (e->handle && e->handle->creature) cancel_all_actions(*e->handle);
        species_table.clear();
        clear_message_log();
        player_creature_id = saved_player;
        StockFolderTest::TearDown();
    }

    // Gives the entry a living body built from the shared definition, plus one mind and one
    // intent, both at index 0, where the tests read skills and aggression.
    void make_creature(CreatureEntry& e, int32_t id) {
        e.handle = std::make_unique<CreatureHandle>();
        e.handle->creature = std::make_unique<Creature>();
        Creature& c = *e.handle->creature;
        c.id = id;
        c.body = std::make_unique<CreatureBody>();
        make_body(*c.body, *definition);
        // These are the two attributes whose progress is checked after a strike on a creature.
        for (int32_t a : {ATTRIBUTE_STRENGTH, ATTRIBUTE_DEXTERITY}) {
            c.body->physical[a].maximum = 5000;
            c.body->physical[a].cost_factor = 700;
        }
        c.minds.push_back(std::make_unique<CreatureMind>());
        c.intents.push_back(std::make_unique<MindIntent>());
    }

    Creature& creature() { return *entry.handle->creature; }
    CreatureBody& body() { return *creature().body; }
    std::vector<std::unique_ptr<ActiveAction>>& actions() { return creature().active_actions; }

    void begin(PreparedAction& order) { begin_action(entry, order); }
    // Uses the default payload of the kind, so the order is well formed but names no target, part
    // or item.
    void begin_kind(int16_t kind) {
        PreparedAction order;
        order.kind = kind;
        order.payload = new_order_payload(kind);
        begin(order);
    }
    // Waits carry their length in the payload, and it becomes the action's remaining ticks. They
    // need this helper because begin_kind has no way to pass a number.
    void begin_wait(int16_t kind, int32_t ticks) {
        PreparedAction order;
        order.kind = kind;
        order.payload = WaitPayload{ticks};
        begin(order);
    }
    // dz is fixed at 3.5 so that a test can see it carried over into the action.
    void begin_move(float dx, float dy, float pace, int16_t mode = 0) {
        PreparedAction order;
        order.kind = ORDER_MOVE;
        MoveOrderPayload move;
        move.dx = dx;
        move.dy = dy;
        move.dz = 3.5f;
        move.mode = mode;
        move.pace = pace;
        order.payload = move;
        begin(order);
    }
    // The two lists run in parallel: adjuncts[k] belongs to parts[k], and -1 means the part
    // itself.
    void begin_stance(const std::vector<int32_t>& parts, const std::vector<int32_t>& adjuncts) {
        PreparedAction order;
        order.kind = ORDER_CHANGE_STANCE;
        StancePayload stance;
        stance.parts = parts;
        stance.adjuncts = adjuncts;
        order.payload = std::move(stance);
        begin(order);
    }
    // Returns a copy, so a pose taken earlier does not change when the slot is written again.
    std::vector<float> pose(int slot) { return body().meshes[slot].origins; }
    // Repeats the formula SetUp uses to fill the slots, so the two must change together. Slot 3,
    // for example, gives {3, 3.25, 3.5}.
    std::vector<float> original_pose(int slot) { return {1.0f * slot, slot + 0.25f, slot + 0.5f}; }

    std::unique_ptr<BodyDefinition> definition;
    CreatureEntry entry;
    CreatureEntry victim;
    int32_t saved_player = 0;
};

// ---- The table of order kinds ------------------------------------------------------------------

struct KindRow {
    int16_t order;
    int16_t action;
    // Holds for an unhurt body and the payloads begin_row supplies. An attack lasts longer on a
    // weakened body, and a stance that really changes takes 60 instead of 30.
    int32_t ticks;
    int32_t energy;       // before the Endurance discount
    const char* message;  // for a player who cannot pay; null: none
};

// Rows for throwing and firing have a cost but no message, so a player too tired for either gets
// no explanation. The unused kind has no row and is tested separately.
const KindRow KIND_ROWS[] = {
    {ORDER_PICK_UP, ACTION_PICK_UP, 50, 1500, "&cOYou are too exhausted to move.  "},
    {ORDER_DROP, ACTION_DROP, 2, 0, nullptr},
    {ORDER_PUT_ON, ACTION_PUT_ON, 300, 1500, "&cOYou are too exhausted to put it on.  "},
    {ORDER_CHANGE_STANCE, ACTION_CHANGE_STANCE, 30, 1500, "&cOYou are too exhausted to change stances.  "},
    {ORDER_LOOK_INSIDE, ACTION_LOOK_INSIDE, 10, 1500, "&cOYou are too exhausted to look inside.  "},
    {ORDER_PUT_IN, ACTION_PUT_IN, 50, 1500, "&cOYou are too exhausted to put it in.  "},
    {ORDER_TAKE_OUT, ACTION_TAKE_OUT, 50, 1500, "&cOYou are too exhausted to take it out.  "},
    {ORDER_7, ACTION_7, 10, 0, nullptr},
    {ORDER_ATTACK, ACTION_ATTACK, 30, 10000, "&cOYou are too tired to attack.  "},
    {ORDER_PULL_FREE, ACTION_PULL_FREE, 50, 1500, "&cOYou are too exhausted to pull it free.  "},
    {ORDER_GRASP_IT, ACTION_GRASP_IT, 20, 1500, "&cOYou are too exhausted to grasp it.  "},
    {ORDER_TWIST, ACTION_TWIST, 20, 1500, "&cOYou are too exhausted to twist it.  "},
    {ORDER_MOVE, ACTION_MOVE, 0, 0, nullptr},  // each step pays
    {ORDER_TAKE_OUT_SECOND, ACTION_TAKE_OUT_SECOND, 100, 1500, "&cOYou are too exhausted to take it out.  "},
    {ORDER_BEGIN_CASTING, ACTION_BEGIN_CASTING, 50, 1500, "&cOYou are too exhausted to do it.  "},
    {ORDER_WAIT, ACTION_WAIT, 77, 0, nullptr},
    {ORDER_LONG_WAIT, ACTION_LONG_WAIT, 77, 0, nullptr},
    {ORDER_APPLY_PRESSURE, ACTION_APPLY_PRESSURE, 10, 0, nullptr},
    {ORDER_PROCESS_PART, ACTION_PROCESS_PART, 30, 0, nullptr},
    {ORDER_THROW, ACTION_THROW, 30, 10000, nullptr},
    {ORDER_FIRE, ACTION_FIRE, 30, 2500, nullptr},
    {ORDER_MAKE_ITEM, ACTION_MAKE_ITEM, 30, 0, nullptr},
};

class BeginKind : public BeginAction, public ::testing::WithParamInterface<KindRow> {
protected:
    // The waits take their own path because their 77 ticks have to be put into the payload.
    void begin_row() {
        const KindRow& row = GetParam();
        if (row.order == ORDER_WAIT || row.order == ORDER_LONG_WAIT) begin_wait(row.order, row.ticks);
        else begin_kind(row.order);
    }
};

// The expected payment is not written down as a number. An identical body pays the row's energy
// through spend_energy from the same seed, and the creature must end with the same energy and,
// strikes aside, the same random state.
TEST_P(BeginKind, MakesItsActionWithItsTicksAndPaysItsEnergy) {
    const KindRow& row = GetParam();
    // What the row's energy costs this body, paid by an identical one from the same draws.
    CreatureBody twin;
    make_body(twin, *definition);
    random_state = 4242;
    // A free row skips this, so the recorded state stays 4242 and the order itself must then draw
    // nothing.
    if (row.energy > 0) {
        ASSERT_TRUE(spend_energy(twin, row.energy));
    }
    const int32_t draws_after_paying = random_state;
    ASSERT_EQ(body().energy, FULL_ENERGY);

    // Rewinds the generator so that begin_action pays from the same draws the twin used.
    random_state = 4242;
    begin_row();
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_EQ(actions()[0]->kind, row.action);
    EXPECT_EQ(actions()[0]->remaining, row.ticks);
    EXPECT_EQ(actions()[0]->completing, 0);
    // Compares which payload alternative is held, not its contents.
    EXPECT_EQ(actions()[0]->payload.index(), new_action_payload(row.action).index());
    EXPECT_EQ(body().energy, twin.energy);
    if (row.energy > 0) {
        // Equality with the twin would also hold if neither had paid anything, so a real drop is
        // checked as well.
        EXPECT_LT(body().energy, FULL_ENERGY);
    }
    if (row.order != ORDER_ATTACK && row.order != ORDER_THROW && row.order != ORDER_FIRE) {
        EXPECT_EQ(random_state, draws_after_paying);  // only strikes practise anything
    }
    EXPECT_TRUE(message_log.empty());
}

TEST_P(BeginKind, AnExhaustedBodyBeginsNothingAndOnlyThePlayerHearsWhy) {
    const KindRow& row = GetParam();
    // The same creature goes through twice, first as a stranger and then as the player. Actions
    // and log are cleared at the top of each pass so that nothing carries over.
    for (int32_t id : {OTHER_ID, PLAYER_ID}) {
        cancel_all_actions(*entry.handle);
        clear_message_log();
        creature().id = id;
        body().energy = 0;
        begin_row();
        if (row.energy == 0) {
            EXPECT_EQ(actions().size(), 1u) << "nothing to pay";
            EXPECT_TRUE(message_log.empty());
            continue;
        }
        EXPECT_TRUE(actions().empty());
        // A refused order leaves the energy at 0 and does not push it below.
        EXPECT_EQ(body().energy, 0);
        if (id == PLAYER_ID && row.message) {
            std::string logged;
            // Joins the entries first, so the text is found even if it is spread over several of
            // them.
            for (const auto& line : message_log) logged += line;
            const std::string message = row.message;  // a colour code, the text, two spaces
            EXPECT_EQ(logged.substr(0, 3), message.substr(0, 3));
            // Drops the three characters of colour code and the two trailing spaces. For the
            // attack message of 33 characters that leaves 33 - 5 = 28, exactly the visible
            // sentence.
            EXPECT_NE(logged.find(message.substr(3, message.size() - 5)), std::string::npos) << logged;
        } else {
            EXPECT_TRUE(message_log.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BeginKind, ::testing::ValuesIn(KIND_ROWS),
                         [](const ::testing::TestParamInfo<KindRow>& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. The order number provides that as long as no kind has
                             // two rows.
                             return "order" + std::to_string(info.param.order);
                         });

TEST_F(BeginAction, KindsOutsideTheTableTheUnusedKindAndMalformedOrdersDoNothing) {
    // Covers a negative kind, the unused one in the middle, and two values past the end of the
    // table.
    for (int16_t kind : {int16_t{-1}, int16_t{ORDER_UNUSED_15}, int16_t{23}, int16_t{400}}) {
        PreparedAction order;
        order.kind = kind;
        order.payload = NoPayload{};
        begin(order);
    }
    // A known kind whose payload is not its own.
    PreparedAction malformed;
    // The payload has to be checked before anything is paid, since the energy must still be full
    // afterwards.
    malformed.kind = ORDER_PICK_UP;
    malformed.payload = WaitPayload{3};
    begin(malformed);
    EXPECT_TRUE(actions().empty());
    EXPECT_EQ(body().energy, FULL_ENERGY);
    EXPECT_TRUE(message_log.empty());
}

// ---- Waits ending --------------------------------------------------------------------------------

TEST_F(BeginAction, WaitsEndWhenSomethingElseBegins) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing and receive the
        // fixture as their argument.
        void (*start)(BeginAction&);
        int waits_left;  // of the two waits before, and one the case may add
        int rests_left;
    };
    // An order ends the ordinary waits only if it really begins something. The pick-up without
    // energy and the move of a body that has to stay put are refused, so both waits survive. A new
    // wait of either sort also leaves them alone, hence 3 waits and 1 rest, or 2 and 2.
    const Case cases[] = {
        {"another wait", [](BeginAction& t) { t.begin_wait(ORDER_WAIT, 9); }, 3, 1},
        {"a rest wait", [](BeginAction& t) { t.begin_wait(ORDER_LONG_WAIT, 9); }, 2, 2},
        {"a drop", [](BeginAction& t) { t.begin_kind(ORDER_DROP); }, 0, 1},
        {"a new move", [](BeginAction& t) { t.begin_move(20, 0, 0.5f); }, 0, 1},
        {"an unaffordable pick-up", [](BeginAction& t) {
             t.body().energy = 0;
             t.begin_kind(ORDER_PICK_UP);
         }, 2, 1},
        // Move mode 1 asks the body to stay put: it cannot move.
        {"a move of a body that cannot move", [](BeginAction& t) { t.begin_move(20, 0, 0.5f, 1); }, 2, 1},
        {"pressure", [](BeginAction& t) { t.begin_kind(ORDER_APPLY_PRESSURE); }, 0, 1},
        {"a throw", [](BeginAction& t) { t.begin_kind(ORDER_THROW); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cancel_all_actions(*entry.handle);
        // Undoes the pick-up case, which sets the energy to 0 for its own order.
        body().energy = FULL_ENERGY;
        body().condition_stale = 1;
        // Begun first so that it sits at index 0, where the last two checks expect it with all 500
        // ticks left.
        begin_wait(ORDER_LONG_WAIT, 500);  // rest waits are never ended this way
        begin_wait(ORDER_WAIT, 40);
        begin_wait(ORDER_WAIT, 41);
        c.start(*this);
        int waits = 0;
        int rests = 0;
        for (const auto& a : actions()) {
            waits += a->kind == ACTION_WAIT;
            rests += a->kind == ACTION_LONG_WAIT;
        }
        EXPECT_EQ(waits, c.waits_left);
        EXPECT_EQ(rests, c.rests_left);
        EXPECT_EQ(actions()[0]->kind, ACTION_LONG_WAIT);
        EXPECT_EQ(actions()[0]->remaining, 500);
    }
}

// The second move changes the running action instead of adding one. Nothing new begins, so the
// wait stays and the order of the actions is unchanged.
TEST_F(BeginAction, ARedirectedMoveEndsNoWait) {
    begin_move(20, 0, 0.5f);
    begin_wait(ORDER_WAIT, 40);
    begin_move(0, 20, 0.5f);
    ASSERT_EQ(actions().size(), 2u);
    EXPECT_EQ(actions()[0]->kind, ACTION_MOVE);
    EXPECT_EQ(actions()[1]->kind, ACTION_WAIT);
}

// ---- Moves ---------------------------------------------------------------------------------------

TEST_F(BeginAction, AMoveFromRestFacesTheWayAndStartsTheWalk) {
    // The offset has length 50, so the unit direction is -30/50 = -0.6 and 40/50 = 0.8.
    begin_move(-30, 40, 0.5f, 0);
    ASSERT_EQ(actions().size(), 1u);
    const auto& move = std::get<MoveActionPayload>(actions()[0]->payload);
    EXPECT_FLOAT_EQ(move.dx, -30);
    EXPECT_FLOAT_EQ(move.dy, 40);
    EXPECT_FLOAT_EQ(move.dz, 3.5f);
    EXPECT_FLOAT_EQ(move.ux, -0.6f);
    EXPECT_FLOAT_EQ(move.uy, 0.8f);
    EXPECT_FLOAT_EQ(move.pace, 0.5f);
    // The heading is atan2(-dx, -dy), with both components negated. For (-30, 40) that is
    // atan2(30, -40), about 2.50.
    const float facing = std::atan2(30.0f, -40.0f);
    EXPECT_FLOAT_EQ(body().target_facing, facing);
    EXPECT_FLOAT_EQ(body().facing, 0.75f);  // the driver turns it
    EXPECT_EQ(body().pose_sequence, (std::vector<int32_t>{4, 5, 6, 7}));
    expect_facings(body().pose_facings, 4, facing);
    // The rate is the pace times 0.2, so 0.5 gives 0.1.
    EXPECT_FLOAT_EQ(body().pose_rate, 0.1f);
    EXPECT_EQ(body().pose_progress, 0.0f);
    EXPECT_EQ(body().pose_looping, 1);
    EXPECT_EQ(body().pose_step, 0);
    // Slot 0 receives the pose the body is leaving and slot 2 the one it moves to first, here slot
    // 4, the head of the sequence.
    EXPECT_EQ(pose(0), original_pose(3));  // slot 1 was the rest pose
    EXPECT_EQ(pose(2), original_pose(4));
}

// Slot 1 no longer matches the rest pose in slot 3, so the cycle starts from 7 instead of 4 and
// slot 2 is loaded from slot 3.
TEST_F(BeginAction, AMoveOutOfAnotherPoseReturnsToRestFirst) {
    body().meshes[1].origins = {9.0f, 9.5f, 9.75f};
    begin_move(10, 0, 0.001f, 0);
    EXPECT_EQ(body().pose_sequence, (std::vector<int32_t>{7, 4, 5, 6}));
    expect_facings(body().pose_facings, 4, std::atan2(-10.0f, -0.0f));
    // The new heading is stored with the poses only. The body's own target stays put, unlike in a
    // move that starts from rest.
    EXPECT_FLOAT_EQ(body().target_facing, 0.75f);
    // A pace of 0.001 is raised to 0.01, which gives a rate of 0.002.
    EXPECT_FLOAT_EQ(body().pose_rate, 0.01f * 0.2f);  // the pace counts as at least 0.01
    EXPECT_EQ(pose(0), (std::vector<float>{9.0f, 9.5f, 9.75f}));
    EXPECT_EQ(pose(2), original_pose(3));
    const auto& move = std::get<MoveActionPayload>(actions()[0]->payload);
    EXPECT_FLOAT_EQ(move.ux, 1.0f);
    EXPECT_FLOAT_EQ(move.uy, 0.0f);
}

// The move is placed between two other actions, so the test can see that the running one is
// changed at its own index and not removed and added at the end.
TEST_F(BeginAction, ASecondMoveRedirectsTheRunningOneInPlace) {
    begin_kind(ORDER_DROP);
    begin_move(20, 0, 0.5f, 0);
    begin_kind(ORDER_PICK_UP);
    const auto sequence = body().pose_sequence;
    const float rate = body().pose_rate;
    // Puts the walk partway through by hand, so that a restart of the animation would show.
    body().pose_step = 2;
    body().pose_progress = 0.4f;
    ActiveAction* running = actions()[1].get();
    running->remaining = 0;

    // A move without length must not divide by it, so both direction components come out as 0.
    begin_move(0, 0, 0.75f);
    ASSERT_EQ(actions().size(), 3u);
    EXPECT_EQ(actions()[1].get(), running);
    const auto& move = std::get<MoveActionPayload>(running->payload);
    EXPECT_EQ(move.dx, 0.0f);
    EXPECT_EQ(move.dy, 0.0f);
    EXPECT_EQ(move.ux, 0.0f);  // no length: no direction
    EXPECT_EQ(move.uy, 0.0f);
    EXPECT_FLOAT_EQ(move.pace, 0.75f);
    // Negating 0 gives -0, and atan2(-0, -0) is -pi rather than 0. The heading therefore changes
    // even though the move goes nowhere.
    const float facing = std::atan2(-0.0f, -0.0f);
    EXPECT_EQ(body().target_facing, facing);
    expect_facings(body().pose_facings, 4, facing);
    // The walk goes on where it was.
    EXPECT_EQ(body().pose_sequence, sequence);
    // The pace went from 0.5 to 0.75, yet the rate set when the walk began is kept.
    EXPECT_EQ(body().pose_rate, rate);
    EXPECT_EQ(body().pose_step, 2);
    EXPECT_FLOAT_EQ(body().pose_progress, 0.4f);

    begin_move(-20, 20, 0.25f);
    // The reference still points into the running action's payload, so it shows the second
    // redirect. An offset of (-20, 20) has the direction (-0.7071, 0.7071).
    EXPECT_FLOAT_EQ(move.ux, -std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(move.uy, std::sqrt(0.5f));
    expect_facings(body().pose_facings, 4, std::atan2(20.0f, -20.0f));
}

// The refusal leaves no trace: no action, no change of heading, no pose sequence and no message.
TEST_F(BeginAction, ABodyThatCannotMoveDropsTheMoveSilently) {
    body().parts.parts[TRUNK]->state.primary_stance = 1;  // lying on its root
    body().condition_stale = 1;
    begin_move(20, 0, 0.5f);
    EXPECT_TRUE(actions().empty());
    EXPECT_FLOAT_EQ(body().target_facing, 0.75f);
    EXPECT_TRUE(body().pose_sequence.empty());
    EXPECT_TRUE(message_log.empty());
}

// ---- Attacks -------------------------------------------------------------------------------------

TEST_F(BeginAction, AnAttackLastsThirtyTicksOverTheStrengthRatio) {
    struct Case {
        const char* what;
        // The body is not restored between cases, so losses add up. Each list has to include the
        // parts severed before it, and the cases run from whole to most hurt.
        std::vector<int32_t> severed;
        int32_t ticks;
    };
    // Part forces: trunk 140489, leg 73105, foot 4569, claw 4122, bone 7074, arm 46074.
    const Case cases[] = {
        {"unhurt", {}, 30},
        {"without the arm", {ARM}, 36},              // 30 / (229359 / 275433) = 36.03
        {"without arm and foot", {ARM, FOOT}, 38},   // 30 / (213594 / 275433) = 38.69
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cancel_all_actions(*entry.handle);
        // Severing the foot also takes its claw and bone out of the sum: 229359 - 4569 - 4122 -
        // 7074 = 213594. The resulting 38.69 ticks are cut to 38, not rounded up.
        for (int32_t part : c.severed) mark_tissue_destroyed(body(), part, -1, -1, -1, true);
        mark_body_changed(body());
        begin_kind(ORDER_ATTACK);
        ASSERT_EQ(actions().size(), 1u);
        EXPECT_EQ(actions()[0]->remaining, c.ticks);
        // The rate follows the ticks, so a weaker attack also plays more slowly: 2/30 is about
        // 0.067 and 2/36 about 0.056.
        EXPECT_FLOAT_EQ(body().pose_rate, 2.0f / c.ticks);
    }
}

// With a ratio of 0 the usual division has no result, so a fixed length of 60 ticks applies.
// Adjuncts are shrunk along with the parts because they add force of their own.
TEST_F(BeginAction, AnAttackWithoutStrengthLastsSixtyTicks) {
    for (auto& part : body().parts.parts) {
        part->state.size = 0;
        for (auto& adjunct : part->adjuncts) adjunct->state.size = 0;
    }
    mark_body_changed(body());
    // Guards the premise: if the ratio were not 0, the 60 ticks would prove nothing about this
    // case.
    ASSERT_EQ(strength_ratio(body()), 0.0);
    begin_kind(ORDER_ATTACK);
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_EQ(actions()[0]->remaining, 60);
    EXPECT_FLOAT_EQ(body().pose_rate, 2.0f / 60);
}

TEST_F(BeginAction, AnAttackOnACreatureFacesItAngersItAndPlaysTheStrike) {
    make_creature(victim, 77);
    // A tile is 20 units wide. The victim lies (6 - 5) * 20 + (12 - 3) = 29 units away in x and (5
    // - 7) * 20 + (9 - 4) = -35 in y, which gives the heading atan2(-29, 35), about -0.69.
    entry.world_tile_x = 5;
    entry.world_tile_y = 7;
    entry.offset_x = 3;
    entry.offset_y = 4;
    victim.world_tile_x = 6;
    victim.world_tile_y = 5;
    victim.offset_x = 12;
    victim.offset_y = 9;
    begin_wait(ORDER_WAIT, 50);

    PreparedAction order;
    order.kind = ORDER_ATTACK;
    AttackPayload attack;
    attack.strike.natural = 1;
    attack.strike.part = FOOT;
    attack.strike.adjunct = CLAW;
    attack.strike.force_percent = 65;
    attack.target.kind = THING_CREATURE;
    attack.target.creature = &victim;
    attack.target.part = ARM;
    order.payload = std::move(attack);
    begin(order);

    ASSERT_EQ(actions().size(), 1u);  // the wait ended
    const auto& begun = std::get<AttackPayload>(actions()[0]->payload);
    EXPECT_EQ(begun.strike.part, FOOT);
    EXPECT_EQ(begun.strike.adjunct, CLAW);
    EXPECT_EQ(begun.strike.force_percent, 65);
    EXPECT_EQ(begun.target.creature, &victim);
    EXPECT_EQ(begun.target.part, ARM);
    // The victim's handle knows the action now names it.
    EXPECT_FALSE(victim.handle->back_refs.empty());

    // Being attacked raises the victim's aggression to 100. The intent checked here is the
    // victim's, not the attacker's.
    EXPECT_EQ(victim.handle->creature->intents[0]->aggression, 100);
    const float facing = std::atan2(-29.0f, 35.0f);
    EXPECT_FLOAT_EQ(body().target_facing, facing);
    EXPECT_EQ(body().pose_sequence, (std::vector<int32_t>{8, 9, 10}));
    expect_facings(body().pose_facings, 3, facing);
    EXPECT_EQ(body().pose_step, 0);
    EXPECT_EQ(body().pose_looping, 0);
    EXPECT_FLOAT_EQ(body().pose_rate, 2.0f / 30);
    // The strike poses start from the rest pose.
    for (int slot : {8, 9, 10}) EXPECT_EQ(pose(slot), original_pose(3)) << slot;
    // Slot 1 was set equal to the rest pose in SetUp, so the pose being left and the pose being
    // entered are the same when the strike starts.
    EXPECT_EQ(pose(0), original_pose(3));
    EXPECT_EQ(pose(2), original_pose(3));
    // Practice: familiarity records for the mind, and a point of Strength and of Dexterity.
    EXPECT_FALSE(creature().minds[0]->skills.empty());
    EXPECT_EQ(body().physical[ATTRIBUTE_STRENGTH].progress, 1);
    EXPECT_EQ(body().physical[ATTRIBUTE_DEXTERITY].progress, 1);
}

TEST_F(BeginAction, AnAttackOnAThingKeepsTheFacing) {
    PreparedAction order;
    order.kind = ORDER_ATTACK;
    AttackPayload attack;
    attack.target.kind = THING_LOCATION;
    attack.target.tile_x = 40;
    order.payload = std::move(attack);
    // A turn still pending must be dropped. Without a creature to face, the target returns to the
    // present facing of 0.75 and does not stay at -2.
    body().target_facing = -2.0f;
    begin(order);
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_FLOAT_EQ(body().target_facing, 0.75f);
    expect_facings(body().pose_facings, 3, 0.75f);
}

// ---- Stances -------------------------------------------------------------------------------------

TEST_F(BeginAction, AStanceChangesOnlyWhenItsTopPartsDifferFromBothStances) {
    struct Case {
        const char* what;
        // Runs in parallel with adjuncts, as begin_stance expects.
        std::vector<int32_t> parts;
        std::vector<int32_t> adjuncts;
        bool stands_on_bone;  // the body stands on its bone (no node: the foot's node counts)
        bool changes;
    };
    // Naming a part above or below the one stood on does not count as a change. The leg and arm
    // together leave the stance as it is, though the arm alone changes it. Since the bone has no
    // node, standing on it counts as standing on the foot.
    const Case cases[] = {
        {"the parts it stands on", {FOOT}, {-1}, false, false},
        {"a claw below the standing foot", {FOOT}, {CLAW}, false, false},
        {"the trunk above the standing foot", {TRUNK}, {-1}, false, false},
        {"the leg and the arm", {LEG, ARM}, {-1, -1}, false, false},
        {"the arm instead of the foot", {ARM}, {-1}, false, true},
        {"the arm instead of the bone", {ARM}, {-1}, true, true},
        {"the foot that holds the standing bone", {FOOT}, {-1}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cancel_all_actions(*entry.handle);
        // Exactly one of foot and bone carries the stance in each case, so both flags are written
        // every time to clear what the previous case left.
        body().parts.parts[FOOT]->state.primary_stance = c.stands_on_bone ? 0 : 1;
        body().parts.parts[FOOT]->adjuncts[BONE]->state.primary_stance = c.stands_on_bone ? 1 : 0;
        // The two headings differ on purpose: a stance order drops the pending turn, and the
        // target must become 1.25.
        body().facing = 1.25f;
        body().target_facing = -0.5f;
        // Leaves an old walk in place that the order has to replace or stop.
        body().pose_sequence = {4, 5};
        body().pose_step = 1;
        for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) body().meshes[slot].origins = original_pose(slot);
        // Matches no other slot, so this pose can be recognised when it turns up in slot 0.
        body().meshes[1].origins = {9.0f, 9.5f, 9.75f};
        begin_stance(c.parts, c.adjuncts);
        ASSERT_EQ(actions().size(), 1u);
        EXPECT_FLOAT_EQ(body().target_facing, 1.25f);
        // The rate is the same whether or not the stance changes. 30 * 0.0333 is about 1, in step
        // with 30 ticks for the single return to rest and 60 for the two poses of a change.
        EXPECT_FLOAT_EQ(body().pose_rate, 0.0333f);
        EXPECT_EQ(body().pose_progress, 0.0f);
        // Slot 0 is the drawn pose as it was (the rebuild only sized it), slot 2 the pose rebuilt
        // for the transition.
        const std::vector<float> from = pose(0);
        // The slot may have grown in the rebuild, so only its first three values are compared.
        // This check keeps the iterator range below within bounds.
        ASSERT_GE(from.size(), 3u);
        EXPECT_EQ(std::vector<float>(from.begin(), from.begin() + 3), (std::vector<float>{9.0f, 9.5f, 9.75f}));
        EXPECT_EQ(pose(0), pose(1));
        if (c.changes) {
            EXPECT_EQ(actions()[0]->remaining, 60);
            EXPECT_EQ(body().pose_sequence, (std::vector<int32_t>{8, 3}));
            expect_facings(body().pose_facings, 2, 1.25f);
            EXPECT_EQ(body().pose_step, 0);
            EXPECT_EQ(body().pose_looping, 0);
            EXPECT_EQ(pose(2), pose(8));
            EXPECT_NE(pose(8), pose(3));  // slot 8 stands on the new parts, the rest pose on the old
        } else {
            EXPECT_EQ(actions()[0]->remaining, 30);
            // No sequence is played in this case, which a step of -1 marks.
            EXPECT_EQ(body().pose_step, -1);
            EXPECT_EQ(pose(2), pose(3));  // straight back to rest
            EXPECT_NE(pose(3), original_pose(3));  // posed anew
        }
        const auto& stance = std::get<StancePayload>(actions()[0]->payload);
        EXPECT_EQ(stance.parts, c.parts);
        EXPECT_EQ(stance.adjuncts, c.adjuncts);
    }
}

// A body drawn from its own model is posed by that model's node numbers: with the caste's node
// lists emptied, only the own model can tell that the arm is not what the body stands on.
TEST_F(BeginAction, ABodyWithItsOwnModelChangesStanceByThatModelsNodes) {
    ModelTemplate& caste = definition->model;
    body().model_kind = MODEL_OWN;
    body().own_model = std::make_unique<CreatureModel>();
    CreatureModel& own = *body().own_model;
    // The caste's data has to be copied before its lists are cleared below. The definition is
    // built again for every test, so emptying it affects no other one.
    own.model_origins = caste.model_origins;
    own.model_joints = caste.model_joints;
    own.model_parts = caste.model_parts;
    own.model_adjuncts = caste.model_adjuncts;
    own.model_parents = caste.model_parents;
    own.model_lengths = caste.model_lengths;
    own.model_vertex_starts = caste.model_vertex_starts;
    own.vertices = caste.vertices;
    caste.model_parts.clear();
    caste.model_adjuncts.clear();
    caste.model_parents.clear();
    begin_stance({ARM}, {-1});
    ASSERT_EQ(actions().size(), 1u);
    // 60 ticks mean the change was recognised, which the emptied caste lists could not have shown.
    EXPECT_EQ(actions()[0]->remaining, 60);
    EXPECT_EQ(body().pose_sequence, (std::vector<int32_t>{8, 3}));
}

// ---- Pressure ------------------------------------------------------------------------------------

class Pressure : public BeginAction {
protected:
    // Refers to a part of the same creature, so the hands and the wound both belong to entry.
    std::unique_ptr<ThingRef> hand(int16_t part, int16_t adjunct) {
        auto ref = std::make_unique<ThingRef>();
        ref->kind = THING_CREATURE;
        ref->creature = &entry;
        ref->part = part;
        ref->adjunct = adjunct;
        return ref;
    }
    // Each pair is a part and an adjunct, with -1 for the part itself. The pressure owns the
    // references it is given, so a new one is made for every hand.
    void press(std::vector<std::pair<int16_t, int16_t>> hands, int16_t wound_part) {
        PreparedAction order;
        order.kind = ORDER_APPLY_PRESSURE;
        PressurePayload pressure;
        for (auto [part, adjunct] : hands) pressure.hands.push_back(hand(part, adjunct));
        pressure.wound.kind = THING_CREATURE;
        pressure.wound.creature = &entry;
        pressure.wound.part = wound_part;
        order.payload = std::move(pressure);
        begin(order);
    }
    // std::get throws if the action at k is not a pressure, so a wrong kind fails the test instead
    // of giving a meaningless number.
    int16_t wound_of(size_t k) { return std::get<PressurePayload>(actions()[k]->payload).wound.part; }
    std::string log() {
        std::string all;
        for (const auto& line : message_log) all += line;
        return all;
    }
};

TEST_F(Pressure, AHandThatPressesAnotherWoundLetsGoOfIt) {
    creature().id = PLAYER_ID;
    press({{ARM, -1}}, LEG);
    press({{FOOT, CLAW}}, TRUNK);  // another hand: both stay
    EXPECT_EQ(actions().size(), 2u);
    EXPECT_TRUE(message_log.empty());

    begin_wait(ORDER_WAIT, 20);
    // The bone and the claw share a foot but count as different hands, so the pressure on the
    // trunk stays. The arm is already in use on the leg, so that pressure is replaced.
    press({{FOOT, BONE}, {ARM, -1}}, FOOT);
    ASSERT_EQ(actions().size(), 2u);  // the arm's pressure and the wait went
    // The surviving pressure keeps its place and the new one is added after it.
    EXPECT_EQ(wound_of(0), TRUNK);
    EXPECT_EQ(wound_of(1), FOOT);
    EXPECT_EQ(actions()[1]->remaining, 10);
    EXPECT_NE(log().find("You remove your grasp from a wound as you move to apply pressure to another one."),
              std::string::npos);
    EXPECT_EQ(log().substr(0, 3), "&cC");
}

TEST_F(Pressure, PressingTheSameWoundAgainAdjustsThePressure) {
    creature().id = PLAYER_ID;
    press({{ARM, -1}}, LEG);
    press({{FOOT, -1}}, ARM);
    // The arm was on this same wound and the foot on another. Both old pressures go, but only the
    // message about adjusting is logged, not the one about letting go.
    press({{FOOT, -1}, {ARM, -1}}, LEG);  // replaces both, one of them on the same wound
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_EQ(wound_of(0), LEG);
    EXPECT_NE(log().find("You start to adjust how you are applying pressure to a wound."), std::string::npos);
    EXPECT_EQ(log().find("remove your grasp"), std::string::npos);
}

// The creature keeps its default id here, so the replacement that would be told to the player
// leaves the log empty.
TEST_F(Pressure, AnotherCreatureReplacesItsPressureSilently) {
    press({{ARM, -1}}, LEG);
    press({{ARM, -1}}, TRUNK);
    ASSERT_EQ(actions().size(), 1u);
    EXPECT_EQ(wound_of(0), TRUNK);
    EXPECT_TRUE(message_log.empty());
}

// ---- Copies --------------------------------------------------------------------------------------

TEST_F(BeginAction, MakingAnItemCopiesTheWholeOrder) {
    PreparedAction order;
    order.kind = ORDER_MAKE_ITEM;
    MakeItemPayload make;
    for (int32_t x : {11, 12}) {
        auto ref = std::make_unique<ThingRef>();
        ref->kind = THING_LOCATION;
        ref->tile_x = x;
        make.first_things.push_back(std::move(ref));
    }
    auto second = std::make_unique<ThingRef>();
    second->kind = THING_LOCATION;
    second->tile_y = 13;
    make.second_things.push_back(std::move(second));
    make.item_class = 14;
    // Every list gets a different first value, so lists copied into the wrong place would show up.
    for (int k = 0; k < MAKE_ITEM_CHOICE_LISTS; ++k) make.choices[k] = {static_cast<int16_t>(k), 15};
    make.material_species = 16;
    make.material_caste = 17;
    make.spare = 18;
    order.payload = std::move(make);
    begin(order);

    ASSERT_EQ(actions().size(), 1u);
    // Read after the order has begun. The order must still hold its lists, so the action may copy
    // them but not take them over.
    const auto& from = std::get<MakeItemPayload>(order.payload);
    const auto& got = std::get<MakeItemPayload>(actions()[0]->payload);
    ASSERT_EQ(got.first_things.size(), 2u);
    ASSERT_EQ(got.second_things.size(), 1u);
    for (size_t k = 0; k < 2; ++k) {
        // Different addresses with equal contents show that each reference was duplicated, so the
        // order and the action own separate objects.
        EXPECT_NE(got.first_things[k].get(), from.first_things[k].get());
        EXPECT_TRUE(thing_refs_equal(*got.first_things[k], *from.first_things[k]));
    }
    EXPECT_EQ(got.first_things[1]->tile_x, 12);
    EXPECT_EQ(got.second_things[0]->tile_y, 13);
    EXPECT_EQ(got.item_class, 14);
    for (int k = 0; k < MAKE_ITEM_CHOICE_LISTS; ++k) EXPECT_EQ(got.choices[k], from.choices[k]);
    EXPECT_EQ(got.material_species, 16);
    EXPECT_EQ(got.material_caste, 17);
    EXPECT_EQ(got.spare, 18);
}

}  // namespace
