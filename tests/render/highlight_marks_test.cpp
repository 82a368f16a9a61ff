// The marks over the world scene, recorded through GL feedback in the offscreen context: ring
// colours and shape, height lines, target spokes turning with the virtual clock, diamonds on
// lying and flying things, the cursor with its height guide, and area outlines flickering one
// fresh shade per group of lines.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "items/item_instance.h"
#include "magic/active_spells.h"
#include "platform/host.h"
#include "platform/random.h"
#include "render/frame_camera.h"
#include "render/game_view_state.h"
#include "render/highlight_marks.h"
#include "sim/creature.h"
#include "support/gl_context.h"
#include "world/ground_objects.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"

namespace {

// Side of the square window in pixels. record_lines divides by half of it to turn window
// coordinates back into camera-frame units, so the context, the state reset and that conversion
// must all use the same value.
constexpr int SIZE = 200;

// One recorded line: its two ends in camera-frame units, and the colour of its first end only,
// since record_lines does not read the second vertex's colour.
struct Segment {
    float a[3];
    float b[3];
    float rgb[3];
};

struct Rgb {
    float r, g, b;
};

// The default tolerance is below 1/255 (about 0.0039), so two neighbouring shades out of 256 still
// count as different. The flicker checks at the end depend on that.
bool same_colour(const Segment& s, Rgb c, float tolerance = 0.002f) {
    return std::abs(s.rgb[0] - c.r) < tolerance && std::abs(s.rgb[1] - c.g) < tolerance &&
           std::abs(s.rgb[2] - c.b) < tolerance;
}

bool near_point(const float p[3], float x, float y, float z, float tolerance = 0.01f) {
    return std::abs(p[0] - x) < tolerance && std::abs(p[1] - y) < tolerance && std::abs(p[2] - z) < tolerance;
}

// The segment from (a) to (b) in either direction.
bool joins(const Segment& s, const float a[3], const float b[3], float tolerance = 0.01f) {
    // Both orders are accepted, so the tests fix which points a line connects but not which of
    // them is sent to GL first.
    return (near_point(s.a, a[0], a[1], a[2], tolerance) && near_point(s.b, b[0], b[1], b[2], tolerance)) ||
           (near_point(s.a, b[0], b[1], b[2], tolerance) && near_point(s.b, a[0], a[1], a[2], tolerance));
}

// Keeps the recording order. Callers index the result by drawing order, for example taking the
// first match as the line to the player and the next three as spokes.
std::vector<Segment> with_colour(const std::vector<Segment>& all, Rgb c) {
    std::vector<Segment> out;
    for (const Segment& s : all)
        if (same_colour(s, c)) out.push_back(s);
    return out;
}

// The angle a spoke makes, modulo a half turn (a spoke has no head).
double spoke_angle(const Segment& s) {
    // The arguments are x then y, so the angle is measured from the +y axis towards +x. Adding a
    // full turn before the fmod keeps the result from going negative: atan2 gives at least -pi,
    // and fmod would keep the minus sign.
    const double a = std::atan2(s.b[0] - s.a[0], s.b[1] - s.a[1]);
    return std::fmod(a + 2.0 * M_PI, M_PI);
}

// Smallest difference between two headless directions. Angles of 0.01 and 3.13 differ by 3.12, but
// the wrapped gap is about 0.02. Because of the fmod, callers can pass unreduced angles such as
// 200 radians.
double angle_gap(double a, double b) {
    const double d = std::fmod(std::abs(a - b), M_PI);
    return std::min(d, M_PI - d);
}

class HighlightMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no GL context";
        // These variables live outside the fixture and outlast a test, so their values are kept
        // here and written back in TearDown.
        saved_player_ = player_index;
        saved_mind_ = player_mind_index;
        saved_highlight_ = highlight_things;
        saved_fog_ = fog;
        // Only the length is kept: tests append motifs at the end, and TearDown cuts the list back
        // to this size. An index from add_motif is therefore good for the current test only.
        saved_motifs_ = motif_list.size();
        clock_was_virtual_ = virtual_clock_used();
        // Used in TearDown only if the clock was already virtual; otherwise the real clock is
        // resumed and this reading is dropped.
        saved_clock_ = GetTickCount();
        // The player is entry 0 with mind 0, which fits add_creature (the first call makes entry
        // 0, with one mind) and player_intent.
        player_index = 0;
        player_mind_index = 0;
        highlight_things = 1;
        fog = 0;
        // The odd capitals make the ring test depend on a case-insensitive match. "Treefolk"
        // merely starts with a plant's name and must not count as one.
        motif_tree_ = add_motif("tReE");
        motif_grass_ = add_motif("GRASS");
        motif_other_ = add_motif("Treefolk");
        // Not zero, so the player's own ring is drawn. The ring test sets it to 0 to see that ring
        // disappear.
        camera_.elevation = 1.0f;
        // The frame's origin is this point. The expected positions in the tests follow from tiles
        // 20 units wide and high, with y reversed: x = 20 * (tile - 10) + offset - 10, y = -(20 *
        // (tile - 20) + offset - 10), z = 20 * (tile - 1) + offset.
        set_reference(10, 20, 1, 10, 10, 0);
    }
    void TearDown() override {
        creature_list.clear();
        // This list holds plain pointers to objects local to a test. Clearing it here also covers
        // a test that a failed ASSERT left early, before its own clear.
        ground_objects.clear();
        loose_objects.clear();
        // The size check makes this a cut only; resize on a shorter list would pad it with empty
        // entries.
        if (motif_list.size() > saved_motifs_) motif_list.resize(saved_motifs_);
        player_index = saved_player_;
        player_mind_index = saved_mind_;
        highlight_things = saved_highlight_;
        fog = saved_fog_;
        if (clock_was_virtual_) set_virtual_clock(saved_clock_);
        else use_real_clock();
    }

    // Appends without looking for an existing motif of that name, and returns the new entry's
    // index, which is what a BodyDefinition stores.
    int32_t add_motif(const char* name) {
        auto motif = std::make_unique<Motif>();
        motif->name = std::string(name);
        motif_list.push_back(std::move(motif));
        return static_cast<int32_t>(motif_list.size() - 1);
    }

    void set_reference(int32_t tx, int32_t ty, int32_t tz, float ox, float oy, float oz) {
        const int32_t tile[3] = {tx, ty, tz};
        const float offset[3] = {ox, oy, oz};
        for (int i = 0; i < 3; ++i) {
            camera_.reference_tile[i] = tile[i];
            camera_.reference_offset[i] = offset[i];
        }
    }

    // A creature at a tile and offset; the first one added is the player, with one mind.
    CreatureEntry& add_creature(int32_t tx, int32_t ty, int32_t tz, float ox, float oy, float oz, int32_t species,
                                int32_t motif, int32_t alive = 1) {
        // creature_list takes ownership of the entry, while the body keeps a plain pointer to a
        // definition owned by definitions_. Entries are allocated one by one, so the returned
        // reference stays good when more creatures are added.
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& c = *entry->handle->creature;
        c.body = std::make_unique<CreatureBody>();
        c.body->alive = alive;
        c.body->species = species;
        definitions_.push_back(std::make_unique<BodyDefinition>());
        definitions_.back()->motif = motif;
        c.body->body_definition = definitions_.back().get();
        // Minds and intents are filled side by side, so mind index 0 has an intent at the same
        // index.
        c.minds.push_back(std::make_unique<CreatureMind>());
        c.intents.push_back(std::make_unique<MindIntent>());
        entry->world_tile_x = tx;
        entry->world_tile_y = ty;
        entry->world_tile_z = tz;
        entry->offset_x = ox;
        entry->offset_y = oy;
        entry->offset_z = oz;
        creature_list.push_back(std::move(entry));
        return *creature_list.back();
    }

    // Needs at least one add_creature call first; neither index is checked.
    MindIntent& player_intent() { return *creature_list[0]->handle->creature->intents[0]; }

    // Everything `draw` emits as lines, in camera-frame units: the projection maps the frame's
    // -half..half on each axis straight onto the window.
    std::vector<Segment> record_lines(const std::function<void()>& draw, float half = 100.0f) {
        // Draws in GL feedback mode, where primitives are written to a buffer as window
        // coordinates instead of being rasterized, then converts each line back to frame units.
        // Clipping still applies, so `half` has to enclose everything the caller expects to find.
        reset_test_gl_state(SIZE, SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half, half, -half, half, -half, half);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // 262144 floats. A line takes 15 of them, one token and two vertices of 7, so there is
        // room for over 17000 lines.
        std::vector<GLfloat> buffer(1 << 18);
        // GL requires the buffer to be set before feedback mode is entered.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        // Leaving feedback mode returns the number of floats written, or a negative number if the
        // buffer overflowed. In that case the loop below does not run and the list comes back
        // empty. The checks are EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        const GLint count = glRenderMode(GL_RENDER);
        EXPECT_GE(count, 0) << "feedback buffer too small";
        EXPECT_EQ(take_gl_error(), 0u);
        std::vector<Segment> lines;
        // Undoes the viewport and glOrtho. With half = 100, x = 16 lands at window 116 and (116 /
        // 100 - 1) * 100 gives 16. Depth runs against z: z = 27 is stored as 0.365, and (0.5 -
        // 0.365) * 200 gives 27.
        auto frame = [&](const GLfloat* v, float out[3]) {
            out[0] = (v[0] / (SIZE / 2.0f) - 1.0f) * half;
            out[1] = (v[1] / (SIZE / 2.0f) - 1.0f) * half;
            out[2] = (0.5f - v[2]) * 2.0f * half;
        };
        // Floats per vertex for GL_3D_COLOR in RGBA mode: x, y, z and four colour components.
        constexpr int VERTEX = 7;
        for (GLint i = 0; i < count;) {
            const auto token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
            const GLfloat* at = &buffer[static_cast<size_t>(i) + 1];
            // GL reports a line with the reset token when the stipple pattern restarts, as at the
            // start of a strip. The data after both tokens has the same layout.
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                Segment s{};
                frame(at, s.a);
                frame(at + VERTEX, s.b);
                for (int k = 0; k < 3; ++k) s.rgb[k] = at[3 + k];
                lines.push_back(s);
                i += 1 + 2 * VERTEX;
            } else {
                // Other tokens have other lengths, so the next token could not be located. The
                // test is marked failed and the lines gathered so far are returned.
                ADD_FAILURE() << "not a line: token " << token;
                break;
            }
        }
        return lines;
    }

    // GoogleTest builds a new fixture for each test, so changes to the camera and the view do not
    // carry over to the next one.
    FrameCamera camera_;
    GameViewState view_;
    int32_t motif_tree_ = 0, motif_grass_ = 0, motif_other_ = 0;

private:
    // Owns what the bodies point to. The unique_ptrs keep each definition at its address while the
    // vector grows, and the fixture is destroyed after TearDown has emptied creature_list.
    std::vector<std::unique_ptr<BodyDefinition>> definitions_;
    int32_t saved_player_ = 0, saved_mind_ = 0;
    uint8_t saved_highlight_ = 0, saved_fog_ = 0;
    size_t saved_motifs_ = 0;
    bool clock_was_virtual_ = false;
    uint32_t saved_clock_ = 0;
};

// In the ring test the DIM_ shades, 0.7 of one channel, stand for a creature that is not selected.
// SKY and ORANGE tell height: SKY when the creature or cursor is above the player, ORANGE when it
// is below.
constexpr Rgb GREEN{0, 1, 0}, DIM_GREEN{0, 0.7f, 0}, BLUE{0, 0, 1}, DIM_BLUE{0, 0, 0.7f}, RED{1, 0, 0},
    DIM_RED{0.7f, 0, 0}, YELLOW{1, 1, 0}, MAGENTA{1, 0, 1}, SKY{0, 0.5f, 1}, ORANGE{1, 0.5f, 0},
    GUIDE{0.7f, 0.3f, 0.1f};

TEST_F(HighlightMarksTest, RingColoursFollowPlayerSpeciesPlantAndSelection) {
    add_creature(10, 20, 1, 10, 10, 0, 4, motif_other_);  // 0 the player
    // Shares species 4 with the player, so this entry shows that the species is decided before the
    // plant motif: blue, not green.
    add_creature(11, 20, 1, 10, 10, 0, 4, motif_grass_);  // 1 kin, though its motif is a plant's
    add_creature(12, 20, 1, 10, 10, 0, 5, motif_tree_);   // 2 a plant of another species
    add_creature(13, 20, 1, 10, 10, 0, 6, motif_other_);  // 3 "Treefolk" is no plant
    // The player's ring dims only when three things hold together: look mode, a hidden cursor, and
    // another creature or none selected. Each further player row breaks at least one of them. The
    // other creatures are dim unless their own index is selected, whatever the mode.
    struct Case {
        const char* name;
        int32_t index;
        int16_t selected;
        int16_t mouse_mode;
        uint8_t cursor_shown;
        Rgb expected;
    } cases[] = {
        {"player", 0, -1, MOUSE_ROTATE, 0, GREEN},
        {"player looking without the cursor", 0, 3, MOUSE_LOOK, 0, DIM_GREEN},
        {"player looking, selected", 0, 0, MOUSE_LOOK, 0, GREEN},
        {"player looking with the cursor", 0, -1, MOUSE_LOOK, 1, GREEN},
        {"player targeting without the cursor", 0, -1, MOUSE_TARGET, 0, GREEN},
        {"kin", 1, -1, MOUSE_ROTATE, 0, DIM_BLUE},
        {"kin selected", 1, 1, MOUSE_LOOK, 0, BLUE},
        {"plant", 2, 1, MOUSE_ROTATE, 0, DIM_GREEN},
        {"plant selected", 2, 2, MOUSE_ROTATE, 0, GREEN},
        {"other", 3, 2, MOUSE_COMBAT, 0, DIM_RED},
        {"other selected", 3, 3, MOUSE_COMBAT, 0, RED},
    };
    for (const Case& c : cases) {
        view_.selected_creature = c.selected;
        view_.mouse_mode = c.mouse_mode;
        view_.cursor_shown = c.cursor_shown;
        const MarkColour got = creature_ring_colour(view_, c.index);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.name;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.name;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.name;
    }
    // The whole name has to match, ignoring case. A longer word, a trailing space or an empty name
    // is not a plant.
    for (const char* plant : {"Bush", "bush", "TREE", "Grass"}) EXPECT_TRUE(is_plant_motif_name(plant)) << plant;
    for (const char* other : {"Bushes", "Tree ", "", "Grasshopper"}) EXPECT_FALSE(is_plant_motif_name(other)) << other;
}

TEST_F(HighlightMarksTest, RingsAreSixteenPointLoopsAtLivingCreaturesAndNoneForThePlayerInFirstPerson) {
    add_creature(10, 20, 1, 10, 10, 0, 4, motif_other_);        // the player at the frame's origin
    // x = 20 * 1 + 6 - 10 = 16 and y = -(20 * -1 + 13 - 10) = 17.
    add_creature(11, 19, 1, 6, 13, 2.5f, 6, motif_other_);      // frame (16, 17, 2.5)
    add_creature(9, 20, 1, 10, 10, 0, 6, motif_other_, 0);      // dead: no ring
    // Whole-number offsets close to a circle of radius 10, starting at the lower left: (-7, -7) is
    // 9.9 from the centre and (-4, -9) is 9.85.
    const float dx[16] = {-7, -4, 0, 4, 7, 9, 10, 9, 7, 4, 0, -4, -7, -9, -10, -9};
    const float dy[16] = {-7, -9, -10, -9, -7, -4, 0, 4, 7, 9, 10, 9, 7, 4, 0, -4};

    std::vector<Segment> lines = record_lines([&] { draw_creature_marks(view_, camera_, 0); });
    // Two rings of 16 segments; the dead creature adds nothing.
    ASSERT_EQ(lines.size(), 32u);
    const std::vector<Segment> other = with_colour(lines, DIM_RED);
    ASSERT_EQ(other.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        const float from[3] = {16 + dx[k], 17 + dy[k], 2.5f};
        // The modulo closes the loop: segment 15 runs from (-9, -4) back to (-7, -7).
        const float to[3] = {16 + dx[(k + 1) % 16], 17 + dy[(k + 1) % 16], 2.5f};
        EXPECT_TRUE(joins(other[static_cast<size_t>(k)], from, to)) << "segment " << k;
    }
    EXPECT_EQ(with_colour(lines, GREEN).size(), 16u);

    // Zero elevation is the first-person case. The player's 16 segments go and the other
    // creature's 16 stay.
    camera_.elevation = 0.0f;
    lines = record_lines([&] { draw_creature_marks(view_, camera_, 0); });
    EXPECT_EQ(lines.size(), 16u);
    EXPECT_EQ(with_colour(lines, DIM_RED).size(), 16u);

    // Highlighting off: no marks at all while the cursor is not shown.
    highlight_things = 0;
    EXPECT_TRUE(record_lines([&] { draw_marks_over_scene(view_, camera_); }).empty());
}

TEST_F(HighlightMarksTest, HeightLinesJoinCreaturesToThePlayersHeightOnlyWhileTheCursorShows) {
    add_creature(10, 20, 1, 10, 10, 0, 4, motif_other_);  // the player at z 0
    CreatureEntry& other = add_creature(11, 20, 1, 10, 10, 0, 6, motif_other_);  // frame (20, 0, z)
    struct Case {
        const char* name;
        int16_t mouse_mode;
        uint8_t shown;
        float z;
        int lines;  // height lines expected (0 or 1)
        Rgb colour;
    } cases[] = {
        {"looking, higher", MOUSE_LOOK, 1, 6, 1, SKY},
        {"targeting, lower", MOUSE_TARGET, 1, -4, 1, ORANGE},
        {"a tile higher", MOUSE_LOOK, 1, 20, 1, SKY},
        {"same height", MOUSE_LOOK, 1, 0, 0, SKY},
        {"cursor hidden", MOUSE_LOOK, 0, 6, 0, SKY},
        {"combat mode", MOUSE_COMBAT, 1, 6, 0, SKY},
    };
    for (const Case& c : cases) {
        view_.mouse_mode = c.mouse_mode;
        view_.cursor_shown = c.shown;
        // A height of 20 is set as one tile up with offset 0, so the line appears only if the
        // height difference counts tiles as well as offsets.
        other.world_tile_z = c.z >= 20 ? 2 : 1;
        other.offset_z = c.z >= 20 ? c.z - 20 : c.z;
        const std::vector<Segment> lines = record_lines([&] { draw_creature_marks(view_, camera_, 0); });
        // Both rings are drawn in every case, 32 segments, and a height line adds one more.
        ASSERT_EQ(lines.size(), 32u + static_cast<size_t>(c.lines)) << c.name;
        if (c.lines == 0) continue;
        // After the player's ring, before the creature's own.
        const float top[3] = {20, 0, c.z}, foot[3] = {20, 0, 0};
        EXPECT_TRUE(joins(lines[16], top, foot)) << c.name;
        EXPECT_TRUE(same_colour(lines[16], c.colour)) << c.name;
    }
}

TEST_F(HighlightMarksTest, TargetMarksTurnTwoRadiansASecondByTheVirtualClock) {
    add_creature(10, 20, 1, 10, 10, 0, 4, motif_other_);   // the player at the origin
    add_creature(12, 20, 1, 10, 10, 0, 6, motif_other_);   // primary target at (40, 0, 0)
    add_creature(10, 18, 1, 10, 10, 3, 6, motif_other_);   // secondary target at (0, 40, 3)
    add_creature(8, 20, 1, 10, 10, 0, 6, motif_other_);    // not a target
    player_intent().primary_target.kind = THING_CREATURE;
    player_intent().primary_target.creature = creature_list[1].get();
    player_intent().secondary_target.kind = THING_CREATURE;
    player_intent().secondary_target.creature = creature_list[2].get();
    player_intent().secondary_target.part = 2;  // a part still marks its creature

    // Sets the clock, records the whole scene and keeps one colour. It expects the line to the
    // player followed by three spokes, and returns the spokes' angles modulo a half turn.
    auto spokes_at = [&](uint32_t now, Rgb colour, const float centre[3]) {
        set_virtual_clock(now);
        const std::vector<Segment> marks = with_colour(record_lines([&] { draw_marks_over_scene(view_, camera_); }), colour);
        // The ring of a dim red creature is not in these colours; the line to the player is first.
        EXPECT_EQ(marks.size(), 4u);
        std::vector<double> angles;
        // A wrong count returns an empty list, which the size ASSERTs below catch before anything
        // is indexed.
        if (marks.size() != 4u) return angles;
        const float origin[3] = {0, 0, 0};
        EXPECT_TRUE(joins(marks[0], centre, origin));
        for (size_t k = 1; k < 4; ++k) {
            const Segment& s = marks[k];
            // Each spoke is 14 long and centred on the target, so it reaches 7 to either side,
            // level with the target's height.
            EXPECT_NEAR(std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1]), 14.0, 0.01);
            EXPECT_NEAR((s.a[0] + s.b[0]) / 2, centre[0], 0.01);
            EXPECT_NEAR((s.a[1] + s.b[1]) / 2, centre[1], 0.01);
            EXPECT_NEAR(s.a[2], centre[2], 0.01);
            angles.push_back(spoke_angle(s));
        }
        return angles;
    };
    const float primary[3] = {40, 0, 0}, secondary[3] = {0, 40, 3};
    const uint32_t t0 = 100000;
    const std::vector<double> p0 = spokes_at(t0, YELLOW, primary);
    const std::vector<double> s0 = spokes_at(t0, RED, secondary);
    const std::vector<double> p1 = spokes_at(t0 + 500, YELLOW, primary);
    const std::vector<double> s1 = spokes_at(t0 + 500, RED, secondary);
    ASSERT_EQ(p0.size(), 3u);
    ASSERT_EQ(s0.size(), 3u);
    ASSERT_EQ(p1.size(), 3u);
    ASSERT_EQ(s1.size(), 3u);
    // Steps of 1.05, close to a third of pi, spread three headless spokes evenly over a half turn.
    // The primary set is shifted by half a step, 0.525.
    const double primary_offsets[3] = {0.525, 1.575, 2.625}, secondary_offsets[3] = {0, 1.05, 2.1};
    for (size_t k = 0; k < 3; ++k) {
        // The turn is 0.002 radians per millisecond: 200 at t0 and 201 half a second later.
        // angle_gap reduces both sides, so the expected value can stay unreduced.
        EXPECT_LT(angle_gap(p0[k], 0.002 * t0 + primary_offsets[k]), 1e-3) << k;
        EXPECT_LT(angle_gap(s0[k], 0.002 * t0 + secondary_offsets[k]), 1e-3) << k;
        EXPECT_LT(angle_gap(p1[k], p0[k] + 1.0), 1e-3) << "half a second turns a radian";
        EXPECT_LT(angle_gap(p0[k], s0[k] + 0.525), 1e-3) << "the primary set sits 0.525 ahead";
    }

    // A target that is a place marks nothing.
    player_intent().primary_target = ThingRef{};
    player_intent().primary_target.kind = THING_LOCATION;
    player_intent().secondary_target = ThingRef{};
    const std::vector<Segment> lines = record_lines([&] { draw_marks_over_scene(view_, camera_); });
    EXPECT_TRUE(with_colour(lines, YELLOW).empty());
    EXPECT_TRUE(with_colour(lines, RED).empty());
}

TEST_F(HighlightMarksTest, DiamondsMarkLyingItemsAndFlyingObjects) {
    add_creature(10, 20, 1, 10, 10, 0, 4, motif_other_);
    MapBlock block;
    // The block's origin is added to a tile's local position: (8, 16, 1) plus (3, 2, 0) gives the
    // global tile (11, 18, 1).
    block.origin_x = 8;
    block.origin_y = 16;
    block.origin_z = 1;
    TileKind tiles[3] = {init_tile_kind(SHAPE_OPEN, &block, 3, 2, 0), init_tile_kind(SHAPE_OPEN, &block, 1, 1, 0),
                         init_tile_kind(SHAPE_OPEN, &block, 2, 3, 0)};
    ItemInstance item;
    MapContent lying, pool, empty;
    lying.tile = &tiles[0];  // global (11, 18, 1): frame (26, 38, 0.5)
    lying.placement = std::make_unique<GroundItemPlacement>();
    lying.placement->item = &item;
    lying.placement->offset_x = 16;
    lying.placement->offset_y = 12;
    lying.placement->height = 0.5f;
    pool.kind = CONTENT_MATERIAL_POOL;
    pool.tile = &tiles[1];
    pool.pool = std::make_unique<MaterialPool>();
    empty.tile = &tiles[2];
    empty.placement = std::make_unique<GroundItemPlacement>();  // holds no item
    // The pool comes before the lying item, so the drawing has to step over things without a
    // diamond instead of stopping at the first.
    ground_objects = {&pool, &lying, &empty};
    auto flying = std::make_unique<LooseObject>();
    flying->global_tile_x = 9;
    flying->global_tile_y = 21;
    flying->global_tile_z = 2;
    flying->offset_x = 5;
    flying->offset_y = 4;
    flying->offset_z = 7;  // frame (-25, -14, 27)
    loose_objects.push_back(std::move(flying));

    const std::vector<Segment> lines = record_lines([&] { draw_thing_diamonds(camera_); });
    // Four lines for the lying item, then four for the flying object. The loop below relies on
    // that order.
    ASSERT_EQ(lines.size(), 8u);
    struct Expected {
        Rgb colour;
        float x, y, z;
    } diamonds[] = {{YELLOW, 26, 38, 0.5f}, {MAGENTA, -25, -14, 27}};
    for (int d = 0; d < 2; ++d) {
        const Expected& e = diamonds[d];
        // The diamond is flat at the thing's height, with its points 3 units away along x and y,
        // walked from the lowest y.
        const float corners[4][3] = {
            {e.x, e.y - 3, e.z}, {e.x + 3, e.y, e.z}, {e.x, e.y + 3, e.z}, {e.x - 3, e.y, e.z}};
        for (int k = 0; k < 4; ++k) {
            const Segment& s = lines[static_cast<size_t>(d * 4 + k)];
            EXPECT_TRUE(same_colour(s, e.colour)) << d << " " << k;
            EXPECT_TRUE(joins(s, corners[k], corners[(k + 1) % 4])) << d << " " << k;
        }
    }
    // The list points at this function's locals, which are gone by the time TearDown runs.
    ground_objects.clear();
}

TEST_F(HighlightMarksTest, CursorDrawsItsLineSpokesAndHeightGuideEvenWithHighlightingOff) {
    highlight_things = 0;
    // The cursor is the reference, so the frame's origin; the player stands at (30, -20, z).
    CreatureEntry& player = add_creature(11, 21, 1, 20, 10, 0, 4, motif_other_);
    set_virtual_clock(100000);
    struct Case {
        const char* name;
        int16_t mouse_mode;
        uint8_t shown;
        float player_z;
        // Six is two guide lines, the line to the player and three spokes; four is the same
        // without the guide, when player and cursor are level.
        size_t lines;  // the cursor's line and spokes, plus two for a height guide
        Rgb cursor;
        Rgb below_player;  // the guide's vertical part
    } cases[] = {
        {"looking, player above", MOUSE_LOOK, 1, 6, 6, BLUE, ORANGE},
        {"targeting, player below", MOUSE_TARGET, 1, -5, 6, RED, SKY},
        {"level with the cursor", MOUSE_LOOK, 1, 0, 4, BLUE, SKY},
        {"cursor hidden", MOUSE_LOOK, 0, 6, 0, BLUE, SKY},
        {"combat mode", MOUSE_COMBAT, 1, 6, 0, BLUE, SKY},
    };
    for (const Case& c : cases) {
        view_.mouse_mode = c.mouse_mode;
        view_.cursor_shown = c.shown;
        player.offset_z = c.player_z;
        // Outline shades come from this generator, so an unchanged state shows that drawing the
        // cursor alone uses no random numbers.
        const int32_t before = random_state;
        const std::vector<Segment> lines = record_lines([&] { draw_marks_over_scene(view_, camera_); });
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        EXPECT_EQ(random_state, before) << c.name << ": no outline, no draws";
        if (c.lines == 0) continue;
        // The guide first runs level at the player's height to a point straight above or below the
        // cursor, then vertically to the cursor.
        const float p[3] = {30, -20, c.player_z}, above[3] = {0, 0, c.player_z}, origin[3] = {0, 0, 0};
        size_t at = 0;
        if (c.lines == 6) {
            EXPECT_TRUE(joins(lines[0], p, above) && same_colour(lines[0], GUIDE)) << c.name;
            EXPECT_TRUE(joins(lines[1], above, origin) && same_colour(lines[1], c.below_player)) << c.name;
            at = 2;
        }
        EXPECT_TRUE(joins(lines[at], p, origin)) << c.name;
        for (size_t k = at; k < lines.size(); ++k) EXPECT_TRUE(same_colour(lines[k], c.cursor)) << c.name << k;
        // The entry at `at` is the line to the player and the next one the first spoke, so `at +
        // 2` is the second spoke: 200 + 1.05 radians, with the same offsets as the secondary
        // target's marks.
        const double theta = 0.002 * 100000 + 1.05;
        EXPECT_LT(angle_gap(spoke_angle(lines[at + 2]), theta), 1e-3) << c.name;
    }
}

// One fresh shade per group, drawn from the game's generator in drawing order.
TEST_F(HighlightMarksTest, AreaOutlinesByShapeFlickerOneFreshShadePerGroup) {
    add_creature(11, 21, 1, 20, 10, 0, 4, motif_other_);
    // From the tiles and offsets below: x = 20 + 20 - 10 = 30, y = -(40 + 10 - 10) = -40, z = 8.
    const float Q[3] = {30, -40, 8};     // the first point, relative to the cursor
    const float Q2[3] = {-12, 24, -6};   // the cone's far end
    SpellCursor place;
    place.tile[0] = 11;
    place.tile[1] = 22;
    place.tile[2] = 1;
    place.offset[0] = 20;
    place.offset[1] = 10;
    place.offset[2] = 8;
    place.far_tile[0] = 9;
    place.far_tile[1] = 19;
    place.far_tile[2] = 0;
    place.far_offset[0] = 18;
    place.far_offset[1] = 6;
    place.far_offset[2] = 14;
    ThingRef& ref = player_intent().secondary_target;
    // Stores the cursor's points in the player's secondary target; `ref` is a reference, so the
    // second call near the end of the test changes the same target.
    place_from_cursor(place, ref);
    // Both axes have length 1, and right x up is (0, -0.8, 0.6). The sphere check below uses that
    // view axis.
    camera_.right[0] = 1, camera_.right[1] = 0, camera_.right[2] = 0;
    camera_.up[0] = 0, camera_.up[1] = 0.6f, camera_.up[2] = 0.8f;

    const float O[3] = {0, 0, 0};
    // A continued line ends 5000 units from the cursor along the direction of Q. Q is about 50.6
    // long, so the scale is near 98.7 and D is roughly (2962, -3950, 790).
    const float scale = 5000.0f / std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2]);
    const float D[3] = {Q[0] * scale, Q[1] * scale, Q[2] * scale}, minus_D[3] = {-D[0], -D[1], -D[2]};
    struct Line {
        int group;
        const float* a;
        const float* b;
    };
    // For the line shape, flag 2 continues it beyond the first point and flag 4 beyond the cursor;
    // with 6 both continuations share one shade. The cone ignores these flags. A verdict other
    // than 0 turns the outline from green to red.
    struct Case {
        const char* name;
        int16_t shape;
        uint8_t point;
        int16_t flags;
        int32_t verdict;
        std::vector<Line> lines;  // empty with groups > 0: checked by shape below
        int groups;
    } cases[] = {
        {"line", 7, 1, 0, 0, {{0, Q, O}}, 1},
        {"line past the first point", 7, 1, 2, 0, {{0, Q, O}, {1, D, Q}}, 2},
        {"line past the cursor, refused", 7, 1, 4, 1, {{0, Q, O}, {1, minus_D, O}}, 2},
        {"line both ways", 7, 1, 6, 0, {{0, Q, O}, {1, D, Q}, {1, minus_D, O}}, 2},
        {"cone, second point", 8, 1, 6, 0, {{0, Q, O}}, 1},
        {"cone, third point, refused", 8, 2, 0, 5, {{0, Q2, Q}, {1, Q, O}}, 2},
        {"rectangle", 5, 1, 0, 0, {}, 3},
        {"rectangle, refused", 5, 1, 0, 2, {}, 3},
        {"sphere", 6, 1, 0, 0, {}, 1},
        {"no first point yet", 7, 0, 6, 0, {}, 0},
        {"rectangle's third point does not exist", 5, 2, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        view_.target_shape = c.shape;
        view_.point_index = c.point;
        view_.target_flags = c.flags;
        random_state = 424242;
        std::vector<int32_t> shades;
        // Takes the expected shades from the same seed, one draw per group. The seed is then set
        // again so the drawing gets the same sequence, and the end states must match, which rules
        // out extra or missing draws.
        for (int g = 0; g < c.groups; ++g) shades.push_back(random_below(256));
        const int32_t after = random_state;
        random_state = 424242;
        // The volume reaches 6000 because continued lines end 5000 units out and would be clipped
        // at the default 100. One window pixel now spans 60 frame units, which magnifies rounding,
        // so the comparisons below use wider tolerances.
        const std::vector<Segment> lines =
            record_lines([&] { draw_area_outline(view_, camera_, c.verdict); }, 6000.0f);
        EXPECT_EQ(random_state, after) << c.name;
        std::vector<int> groups;  // the group of each recorded line
        if (!c.lines.empty()) {
            ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
            for (size_t k = 0; k < lines.size(); ++k) {
                EXPECT_TRUE(joins(lines[k], c.lines[k].a, c.lines[k].b, 0.05f)) << c.name << " line " << k;
                groups.push_back(c.lines[k].group);
            }
        } else if (c.shape == 5 && c.groups > 0) {
            // Four vertical edges, then four at the first point's height, then four at the cursor's.
            ASSERT_EQ(lines.size(), 12u) << c.name;
            for (size_t k = 0; k < 12; ++k) {
                const Segment& s = lines[k];
                groups.push_back(static_cast<int>(k / 4));
                // Each end must have x at 0 or 30 and y at 0 or -40, so it lies on a corner column
                // of the box between the cursor and the first point.
                for (const float* p : {s.a, s.b}) {
                    EXPECT_TRUE(std::abs(p[0]) < 0.05f || std::abs(p[0] - Q[0]) < 0.05f) << c.name << k;
                    EXPECT_TRUE(std::abs(p[1]) < 0.05f || std::abs(p[1] - Q[1]) < 0.05f) << c.name << k;
                }
                const bool vertical = k < 4;
                EXPECT_EQ(std::abs(s.a[2] - s.b[2]) > 1.0f, vertical) << c.name << k;
                if (!vertical) {
                    EXPECT_NEAR(s.a[2], k < 8 ? Q[2] : 0.0f, 0.05f) << c.name << k;
                }
            }
        } else if (c.shape == 6) {
            // A closed loop of 63 segments on the circle through the cursor, facing the camera.
            ASSERT_EQ(lines.size(), 63u) << c.name;
            // The circle is centred on the first point and passes through the cursor at the
            // origin, so its radius is the length of Q, about 50.6.
            const float radius = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2]);
            for (size_t k = 0; k < 63; ++k) {
                groups.push_back(0);
                const float d[3] = {lines[k].a[0] - Q[0], lines[k].a[1] - Q[1], lines[k].a[2] - Q[2]};
                EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), radius, 0.1f) << k;
                // No part along the camera's view axis (right x up).
                EXPECT_NEAR(d[1] * 0.8f - d[2] * 0.6f, 0.0f, 0.1f) << k;
                EXPECT_TRUE(near_point(lines[k].b, lines[(k + 1) % 63].a[0], lines[(k + 1) % 63].a[1],
                                       lines[(k + 1) % 63].a[2], 0.05f))
                    << k;
            }
        } else {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
        for (size_t k = 0; k < lines.size(); ++k) {
            // A draw is 0 to 255 and becomes a channel value from 0 to 1. Lines of the same group
            // look up the same draw.
            const float shade = static_cast<float>(shades[static_cast<size_t>(groups[k])]) / 255.0f;
            const Rgb expected = c.verdict != 0 ? Rgb{shade, 0, 0} : Rgb{0, shade, 0};
            EXPECT_TRUE(same_colour(lines[k], expected)) << c.name << " line " << k;
        }
    }

    // A line whose first point is the cursor itself has nowhere to continue.
    const int32_t cursor_tile[3] = {10, 20, 1};
    // Puts the first point exactly on the reference, so Q becomes (0, 0, 0), which has no
    // direction to extend.
    for (int a = 0; a < 3; ++a) {
        place.tile[a] = cursor_tile[a];
        place.offset[a] = camera_.reference_offset[a];
    }
    place_from_cursor(place, ref);
    view_.target_shape = 7;
    view_.point_index = 1;
    // Asks for both continuations, yet only the main line's single draw may be used up.
    view_.target_flags = 6;
    random_state = 99;
    random_below(256);
    const int32_t one_draw = random_state;
    random_state = 99;
    const std::vector<Segment> lines = record_lines([&] { draw_area_outline(view_, camera_, 0); }, 6000.0f);
    EXPECT_EQ(random_state, one_draw);
    // Lines of zero length at the cursor are allowed, and so is recording none; a line that leaves
    // the cursor fails.
    for (const Segment& s : lines) EXPECT_TRUE(near_point(s.a, 0, 0, 0, 0.05f) && near_point(s.b, 0, 0, 0, 0.05f));
}

}  // namespace
