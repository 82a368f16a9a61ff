// Spell visuals drawn in the offscreen GL context and read back through GL feedback mode: which
// appearances a spell's steps gather, the three-glow limit and the undrawn creature, the bounds
// of crackle bolts at a point, and flames circling once a second under the virtual clock.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "magic/active_spells.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "platform/host.h"
#include "platform/random.h"
#include "render/body_mesh_fixture.h"
#include "render/spell_visuals.h"
#include "sim/creature.h"
#include "support/gl_context.h"

using namespace body_mesh_fixture;

namespace {

constexpr int SIZE = 128;
constexpr float HALF = 1200.0f;  // the orthographic cube's half size: room for a continued line

using Point = std::array<float, 3>;

struct Drawn {
    std::vector<std::array<Point, 2>> lines;
    std::vector<Point> points;
    std::vector<std::vector<Point>> polygons;
};

Point to_object(const GLfloat* w) {
    return {(w[0] / (SIZE * 0.5f) - 1) * HALF, (w[1] / (SIZE * 0.5f) - 1) * HALF, -(w[2] * 2 - 1) * HALF};
}

// Runs `draw` in feedback mode under an orthographic view with the identity modelview.
template <typename F>
Drawn feedback(F draw) {
    reset_test_gl_state(SIZE, SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-HALF, HALF, -HALF, HALF, -HALF, HALF);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(1 << 21);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    Drawn out;
    EXPECT_GE(n, 0) << "feedback buffer too small";
    for (GLint i = 0; i < n;) {
        const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
        const GLfloat* at = &buffer[static_cast<size_t>(i) + 1];
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            out.lines.push_back({to_object(at), to_object(at + 3)});
            i += 7;
        } else if (token == GL_POINT_TOKEN) {
            out.points.push_back(to_object(at));
            i += 4;
        } else if (token == GL_POLYGON_TOKEN) {
            const GLint count = static_cast<GLint>(at[0]);
            std::vector<Point> polygon;
            for (GLint k = 0; k < count; ++k) polygon.push_back(to_object(at + 1 + 3 * k));
            out.polygons.push_back(polygon);
            i += 2 + count * 3;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return out;
}

Appearance appearance_of(int16_t kind, int16_t number = 1) {
    Appearance a;
    a.kind = kind;
    a.number = number;
    return a;
}

// The whole world of a spell: one art with one design over a two-step template (step 0 plain,
// step 1 an art step bound to effect skill 0, whose effect is effect 1), one spell entry naming
// the design, and creatures of the fixture caste.
class SpellVisualsTest : public BodyMeshTest {
protected:
    void SetUp() override {
        BodyMeshTest::SetUp();
        ASSERT_TRUE(open_test_gl_context(SIZE, SIZE));
        clock_was_virtual_ = virtual_clock_used();
        saved_clock_ = GetTickCount();

        auto plan = std::make_unique<SpellTemplate>();
        plan->steps.push_back(std::make_unique<SpellStep>());
        plan->steps.push_back(std::make_unique<SpellStep>());
        plan->steps[1]->step_flags = STEP_ART;
        spell_template_list.push_back(std::move(plan));

        auto art = std::make_unique<MagicArt>();
        for (int i = 0; i < 2; ++i) art->effects.push_back(std::make_unique<ArtEffect>());
        art->effect_skills.push_back(std::make_unique<EffectSkill>());
        art->effect_skills[0]->effect_index = 1;
        auto design = std::make_unique<ArtSpell>();
        design->template_index = 0;
        design->step_effects = {-1, 0};
        design->step_uses_skill = {0, STEP_USES_SKILL};
        art->spells.push_back(std::move(design));
        auto entry = std::make_unique<SpellSkill>();
        entry->spell_index = 0;
        art->spell_skills.push_back(std::move(entry));
        magic_art_list.push_back(std::move(art));
    }
    void TearDown() override {
        active_spells.clear();
        magic_art_list.clear();
        spell_template_list.clear();
        creature_list.clear();
        if (clock_was_virtual_) set_virtual_clock(saved_clock_);
        else use_real_clock();
        BodyMeshTest::TearDown();
    }

    MagicArt& art() { return *magic_art_list[0]; }
    static void add(RecordList<Appearance>& list, const Appearance& a) {
        list.push_back(std::make_unique<Appearance>(a));
    }
    static void add_step(RecordList<StepAppearance>& list, int32_t step, const Appearance& a, uint16_t flags = 0) {
        auto s = std::make_unique<StepAppearance>();
        s->appearance = a;
        s->step = step;
        s->appearance_flags = flags;
        list.push_back(std::move(s));
    }

    // A fixture creature standing in its rest pose at tile (2, 3, 0), offset (10, 10, 0).
    CreatureEntry& add_creature(bool drawn) {
        auto entry = make_fixture_creature_entry(def_);
        entry->world_tile_x = 2;
        entry->world_tile_y = 3;
        entry->offset_x = entry->offset_y = 10;
        entry->drawn = drawn ? 1 : 0;
        creature_list.push_back(std::move(entry));
        return *creature_list.back();
    }
    static ThingRef creature_ref(CreatureEntry& e) {
        ThingRef ref;
        ref.kind = THING_CREATURE;
        ref.creature = &e;
        return ref;
    }
    // The reference at the creature's own place, so it stands at the frame's origin.
    static SpellFrameReference at_creature() {
        SpellFrameReference ref;
        ref.tile[0] = 2;
        ref.tile[1] = 3;
        ref.offset[0] = ref.offset[1] = 10;
        return ref;
    }
    static std::unique_ptr<ActiveSpell> cast_on(CreatureEntry& e) {
        auto spell = std::make_unique<ActiveSpell>();
        spell->targets.push_back(std::make_unique<ThingRef>(creature_ref(e)));
        spell->target_steps.push_back(-1);
        return spell;
    }
    // One more target, a copy of the caster, produced by `step`.
    static void add_target(ActiveSpell& spell, int32_t step) {
        spell.targets.push_back(std::make_unique<ThingRef>(*spell.targets[0]));
        spell.target_steps.push_back(step);
    }
    static void cast_only(std::unique_ptr<ActiveSpell> spell) {
        active_spells.clear();
        active_spells.push_back(std::move(spell));
    }

    bool clock_was_virtual_ = false;
    uint32_t saved_clock_ = 0;
};

TEST_F(SpellVisualsTest, StepAppearancesGatherInOrderAndAnEntryForTheStepCanReplaceThem) {
    const Appearance caster = appearance_of(APPEARANCE_DOTS, 2);
    const Appearance skill_effect = appearance_of(APPEARANCE_CRACKLE, 3);
    const Appearance skill = appearance_of(APPEARANCE_FLAMES, 4);
    const Appearance by_design = appearance_of(APPEARANCE_GLOW, 5);
    const Appearance by_entry = appearance_of(APPEARANCE_FLOATING_SYMBOL, 6);
    add(art().caster_appearances, caster);
    add(art().effects[0]->appearances, appearance_of(APPEARANCE_NONE, 9));  // bound to no step
    add(art().effects[1]->appearances, skill_effect);
    add(art().effect_skills[0]->appearances, skill);
    add_step(art().spells[0]->appearances, 1, by_design);
    add_step(art().spells[0]->appearances, 0, appearance_of(APPEARANCE_DOTS, 11));
    add_step(art().spell_skills[0]->appearances, 1, by_entry);

    ActiveSpell spell;
    spell.spell_flags = SPELL_FROM_SKILL;
    std::vector<const Appearance*> got;
    auto numbers = [&] {
        std::vector<int> n;
        for (const Appearance* a : got) n.push_back(a->number);
        return n;
    };
    ASSERT_TRUE(spell_step_appearances(spell, -1, got));
    EXPECT_EQ(numbers(), (std::vector<int>{2}));
    ASSERT_TRUE(spell_step_appearances(spell, 1, got));
    EXPECT_EQ(numbers(), (std::vector<int>{3, 4, 5, 6}));
    // Step 0 is no art step: only the design's own entry for it.
    ASSERT_TRUE(spell_step_appearances(spell, 0, got));
    EXPECT_EQ(numbers(), (std::vector<int>{11}));

    // The spell entry's replacing entry drops the effect's and skill's, keeping every entry.
    art().spell_skills[0]->appearances[0]->appearance_flags = OVERRIDE_EFFECT_APPEARANCES;
    ASSERT_TRUE(spell_step_appearances(spell, 1, got));
    EXPECT_EQ(numbers(), (std::vector<int>{5, 6}));
    // Read as a design directly (flag clear), the spell entry's lists do not count.
    spell.spell_flags = 0;
    ASSERT_TRUE(spell_step_appearances(spell, 1, got));
    EXPECT_EQ(numbers(), (std::vector<int>{3, 4, 5}));
}

TEST_F(SpellVisualsTest, ABadIndexAnywhereInTheSpellDrawsNothing) {
    CreatureEntry& e = add_creature(true);
    add(art().caster_appearances, appearance_of(APPEARANCE_CRACKLE));
    struct Case {
        const char* what;
        void (*spoil)(ActiveSpell&, MagicArt&);
    };
    const Case cases[] = {
        {"art", [](ActiveSpell& s, MagicArt&) { s.art_index = 1; }},
        {"design", [](ActiveSpell& s, MagicArt&) { s.spell_index = 1; }},
        {"spell entry", [](ActiveSpell& s, MagicArt&) { s.spell_flags = SPELL_FROM_SKILL, s.spell_index = -1; }},
        {"entry's design", [](ActiveSpell& s, MagicArt& a) {
             s.spell_flags = SPELL_FROM_SKILL;
             a.spell_skills[0]->spell_index = 3;
         }},
        {"template", [](ActiveSpell&, MagicArt& a) { a.spells[0]->template_index = 1; }},
        {"target step", [](ActiveSpell& s, MagicArt&) { add_target(s, 2); }},
        {"removed effect", [](ActiveSpell& s, MagicArt& a) {
             a.spells[0]->step_uses_skill[1] = 0;
             a.spells[0]->step_effects[1] = -1;
             add_target(s, 1);
         }},
        {"per-step byte missing", [](ActiveSpell& s, MagicArt& a) {
             a.spells[0]->step_uses_skill.resize(1);
             add_target(s, 1);
         }},
        {"skill's effect", [](ActiveSpell& s, MagicArt& a) {
             a.effect_skills[0]->effect_index = 2;
             s.cursors.push_back(std::make_unique<SpellCursor>());
             s.cursor_steps.push_back(1);
         }},
        {"empty target", [](ActiveSpell& s, MagicArt&) {
             s.targets.push_back(nullptr);
             s.target_steps.push_back(-1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t effect_index = art().effect_skills[0]->effect_index;
        const int32_t template_index = art().spells[0]->template_index;
        const std::vector<int32_t> effects = art().spells[0]->step_effects;
        const std::vector<uint8_t> uses = art().spells[0]->step_uses_skill;
        cast_only(cast_on(e));
        c.spoil(*active_spells[0], art());
        const Drawn drawn = feedback([] { draw_active_spells(at_creature()); });
        EXPECT_TRUE(drawn.lines.empty() && drawn.points.empty() && drawn.polygons.empty());
        art().effect_skills[0]->effect_index = effect_index;
        art().spells[0]->template_index = template_index;
        art().spells[0]->step_effects = effects;
        art().spells[0]->step_uses_skill = uses;
        art().spell_skills[0]->spell_index = 0;
    }
    // Mended, the same spell draws its caster's crackle: fifteen bolts of five lines.
    cast_only(cast_on(e));
    EXPECT_EQ(feedback([] { draw_active_spells(at_creature()); }).lines.size(), 75u);
}

TEST_F(SpellVisualsTest, FourGlowsOnOneCreatureDrawThreeEnlargedShellsAndNoneOnAnUndrawnOne) {
    CreatureEntry& shown = add_creature(true);
    CreatureEntry& hidden = add_creature(false);
    for (int i = 0; i < 4; ++i) add(art().caster_appearances, appearance_of(i % 2 ? APPEARANCE_FLICKERING_GLOW : APPEARANCE_GLOW));
    size_t shown_faces = 0;
    for (uint8_t f : creature_of_entry(&shown)->body->meshes[MESH_SLOT_DRAWN].face_shown[0]) shown_faces += f;
    ASSERT_GT(shown_faces, 0u);

    cast_only(cast_on(hidden));
    Drawn drawn = feedback([] { draw_active_spells(at_creature()); });
    EXPECT_TRUE(drawn.polygons.empty());
    EXPECT_EQ(hidden.visual_count, 0);

    cast_only(cast_on(shown));
    drawn = feedback([] { draw_active_spells(at_creature()); });
    EXPECT_EQ(shown.visual_count, 3);
    // Faces seen edge-on may be dropped by feedback; never more than three shells' worth.
    EXPECT_LE(drawn.polygons.size(), 3 * shown_faces);
    EXPECT_GT(drawn.polygons.size(), 2 * shown_faces);

    // Each model grown by half again about its origin (and a jitter of at most 0.3): the shells
    // reach well past the pose on every axis.
    Point pose_low{1e9f, 1e9f, 1e9f}, pose_high{-1e9f, -1e9f, -1e9f};
    Point shell_low = pose_low, shell_high = pose_high;
    const std::vector<float>& pose = creature_of_entry(&shown)->body->meshes[MESH_SLOT_DRAWN].vertices;
    for (size_t v = 0; v < pose.size(); ++v) {
        pose_low[v % 3] = std::min(pose_low[v % 3], pose[v]);
        pose_high[v % 3] = std::max(pose_high[v % 3], pose[v]);
    }
    for (const auto& polygon : drawn.polygons)
        for (const Point& p : polygon)
            for (int a = 0; a < 3; ++a) shell_low[a] = std::min(shell_low[a], p[a]), shell_high[a] = std::max(shell_high[a], p[a]);
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        ASSERT_GT(pose_high[a] - pose_low[a], 1.0f);
        EXPECT_GT(shell_high[a] - shell_low[a], 1.3f * (pose_high[a] - pose_low[a]));
        EXPECT_LT(shell_high[a] - shell_low[a], 1.6f * (pose_high[a] - pose_low[a]) + 1.0f);
    }

    // The count is per frame: without the renderer's reset the next frame draws none.
    drawn = feedback([] { draw_active_spells(at_creature()); });
    EXPECT_TRUE(drawn.polygons.empty());
}

TEST_F(SpellVisualsTest, CrackleBoltsAtAPointStayInTheirBounds) {
    SpellCursor point;
    point.tile[0] = point.far_tile[0] = 4;
    point.tile[1] = point.far_tile[1] = 5;
    point.tile[2] = point.far_tile[2] = 1;
    point.offset[0] = point.far_offset[0] = 3;
    point.offset[1] = point.far_offset[1] = 7;
    point.offset[2] = point.far_offset[2] = 11;
    SpellFrameReference ref;
    ref.tile[0] = 4;
    ref.tile[1] = 5;
    ref.tile[2] = 1;
    const Point centre{-2.0f, -1.5f, 6.0f};  // (3, 7, 11) against (5, 5.5, 5), frame y turned round
    ref.offset[0] = 5;
    ref.offset[1] = 5.5f;
    ref.offset[2] = 5;
    const Appearance crackle = appearance_of(APPEARANCE_CRACKLE);
    const float bounds[5] = {8.0f, 4.0f, 2.67f, 2.67f, 2.67f};
    float widest = 0;
    for (int run = 0; run < 20; ++run) {
        const Drawn drawn = feedback([&] { draw_spell_particles(point, crackle, ref, art()); });
        ASSERT_EQ(drawn.lines.size(), 75u);
        for (size_t i = 0; i < drawn.lines.size(); ++i) {
            const auto& line = drawn.lines[i];
            const size_t k = i % 5;
            for (int axis = 0; axis < 3; ++axis) {
                if (k == 0) EXPECT_NEAR(line[0][axis], centre[axis], 0.01f);
                else EXPECT_NEAR(line[0][axis], drawn.lines[i - 1][1][axis], 0.01f);
                const float step = std::fabs(line[1][axis] - line[0][axis]);
                EXPECT_LE(step, bounds[k] + 0.01f) << "segment " << k;
                widest = std::max(widest, step);
            }
        }
    }
    EXPECT_GT(widest, 4.0f);  // the bolts do spread
}

TEST_F(SpellVisualsTest, EachShapeDrawsItsFixedNumberOfElements) {
    // First point at the frame's origin; the second 30, 40, 0 units on (frame y turned round).
    auto shape = [](uint8_t kind, uint8_t line_flags = 0, bool zero_length = false) {
        SpellCursor c;
        c.shape = kind;
        c.far_offset[0] = zero_length ? 0.0f : 10.0f;
        c.far_tile[0] = zero_length ? 0 : 1;
        c.far_offset[1] = zero_length ? 0.0f : 40.0f;
        c.cone_angle = 0.5f;
        c.line_flags = line_flags;
        return c;
    };
    struct Case {
        const char* what;
        SpellCursor location;
        int16_t kind;
        size_t lines, points, polygons;
    };
    const Case cases[] = {
        {"rectangle crackle", shape(CURSOR_RECTANGLE), APPEARANCE_CRACKLE, 50, 0, 0},
        {"rectangle dots", shape(CURSOR_RECTANGLE), APPEARANCE_DOTS, 0, 200, 0},
        {"rectangle flames", shape(CURSOR_RECTANGLE), APPEARANCE_FLAMES, 0, 0, 0},
        {"line crackle", shape(CURSOR_LINE), APPEARANCE_CRACKLE, 10, 0, 0},
        {"line dots", shape(CURSOR_LINE), APPEARANCE_DOTS, 0, 11, 0},
        {"line on before", shape(CURSOR_LINE, LINE_CONTINUES_DIR_1), APPEARANCE_CRACKLE, 100, 0, 0},
        {"line on beyond", shape(CURSOR_LINE, LINE_CONTINUES_DIR_2), APPEARANCE_DOTS, 0, 101, 0},
        {"zero line on", shape(CURSOR_LINE, LINE_CONTINUES_DIR_2, true), APPEARANCE_CRACKLE, 0, 0, 0},
        {"cone crackle", shape(CURSOR_CONE), APPEARANCE_CRACKLE, 50, 0, 0},
        {"cone dots", shape(CURSOR_CONE), APPEARANCE_DOTS, 0, 50, 0},
        {"sphere dots", shape(CURSOR_SPHERE), APPEARANCE_DOTS, 0, 15, 0},
        {"sphere glow", shape(CURSOR_SPHERE), APPEARANCE_GLOW, 0, 0, 0},
        {"unknown shape", shape(5), APPEARANCE_CRACKLE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Appearance a = appearance_of(c.kind, 3);
        const Drawn drawn = feedback([&] { draw_spell_particles(c.location, a, SpellFrameReference{}, art()); });
        EXPECT_EQ(drawn.lines.size(), c.lines);
        EXPECT_EQ(drawn.points.size(), c.points);
        EXPECT_EQ(drawn.polygons.size(), c.polygons);
    }
}

TEST_F(SpellVisualsTest, RectangleBoltsStandInsideTheRectangleAndContinuedLinesRunATenUnitStep) {
    SpellCursor rect;
    rect.shape = CURSOR_RECTANGLE;
    rect.far_tile[0] = 1;
    rect.far_offset[1] = 30;
    rect.far_offset[2] = 12;  // far corner (20, -30, 12) in the frame
    const Appearance crackle = appearance_of(APPEARANCE_CRACKLE);
    for (int run = 0; run < 10; ++run) {
        const Drawn drawn = feedback([&] { draw_spell_particles(rect, crackle, SpellFrameReference{}, art()); });
        ASSERT_EQ(drawn.lines.size(), 50u);
        for (size_t i = 0; i < drawn.lines.size(); i += 10) {
            const Point& foot = drawn.lines[i][0];
            const Point& top = drawn.lines[i + 9][1];
            EXPECT_GE(foot[0], -0.01f);
            EXPECT_LE(foot[0], 20.01f);
            EXPECT_LE(foot[1], 0.01f);
            EXPECT_GE(foot[1], -30.01f);
            EXPECT_NEAR(foot[2], 0.0f, 0.01f);
            // It rises straight to the far corner's height.
            EXPECT_NEAR(top[0], foot[0], 0.01f);
            EXPECT_NEAR(top[1], foot[1], 0.01f);
            EXPECT_NEAR(top[2], 12.0f, 0.01f);
        }
    }
    // Continued beyond its end, a line starts at its first point and runs 1000 units along it.
    SpellCursor line;
    line.shape = CURSOR_LINE;
    line.far_offset[0] = 6;
    line.far_offset[1] = -8;  // (6, 8, 0) in the frame: unit (0.6, 0.8, 0)
    line.line_flags = LINE_CONTINUES_DIR_2;
    const Appearance dots = appearance_of(APPEARANCE_DOTS);
    const Drawn drawn = feedback([&] { draw_spell_particles(line, dots, SpellFrameReference{}, art()); });
    ASSERT_EQ(drawn.points.size(), 101u);
    EXPECT_NEAR(drawn.points[0][0], 0.0f, 0.01f);
    EXPECT_NEAR(drawn.points[0][1], 0.0f, 0.01f);
    // Point 10 is 100 units on, give or take the jitter of -3.92 to 8.
    EXPECT_GE(drawn.points[10][0], 60 - 3.93f);
    EXPECT_LE(drawn.points[10][0], 60 + 8.01f);
    EXPECT_GE(drawn.points[10][1], 80 - 3.93f);
    EXPECT_LE(drawn.points[10][1], 80 + 8.01f);
}

TEST_F(SpellVisualsTest, SixFlamesCircleTheirPointOnceASecond) {
    CreatureEntry& e = add_creature(true);
    const Appearance flames = appearance_of(APPEARANCE_FLAMES, 6);
    const ThingRef target = creature_ref(e);
    // The point one tile above the creature, which stands at the frame's origin.
    const Point centre{0, 0, 20};
    auto centres_at = [&](uint32_t now) {
        set_virtual_clock(now);
        const Drawn drawn = feedback([&] { draw_spell_visual(target, flames, at_creature(), art()); });
        // Each square's bounding box centre, whatever triangles feedback split it into.
        std::vector<Point> out;
        for (const auto& polygon : drawn.polygons) {
            Point low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
            for (const Point& p : polygon)
                for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
            EXPECT_NEAR(high[0] - low[0], 40.0f, 0.1f);  // half size 20, facing the camera
            const Point c{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
            if (out.empty() || std::fabs(out.back()[0] - c[0]) + std::fabs(out.back()[1] - c[1]) > 0.01f) out.push_back(c);
        }
        return out;
    };
    for (uint32_t now : {200000u, 200250u}) {
        SCOPED_TRACE(now);
        const std::vector<Point> got = centres_at(now);
        ASSERT_EQ(got.size(), 6u);
        const float spin = (now % 1000) * 0.00628f;
        for (int i = 0; i < 6; ++i) {
            const float a = i * 6.28f / 6, b = a + spin;
            // The squares face the camera in x and y only, so z is the square's own.
            EXPECT_NEAR(got[static_cast<size_t>(i)][0], centre[0] + 20 * std::cos(b) * std::cos(a), 0.05f);
            EXPECT_NEAR(got[static_cast<size_t>(i)][1], centre[1] + 20 * std::cos(b) * std::sin(a), 0.05f);
        }
    }
    // A second later the flames stand where they stood.
    const std::vector<Point> first = centres_at(300400u), later = centres_at(301400u), half = centres_at(300900u);
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(later.size(), 6u);
    ASSERT_EQ(half.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(first[i][0], later[i][0], 0.01f);
        EXPECT_NEAR(first[i][1], later[i][1], 0.01f);
    }
    EXPECT_GT(std::fabs(first[1][0] - half[1][0]) + std::fabs(first[1][1] - half[1][1]), 1.0f);
}

TEST_F(SpellVisualsTest, AGroundSymbolFansFourTrianglesOverTheCreaturesTileRaisedAtTheCentre) {
    CreatureEntry& e = add_creature(true);  // its tile's corner is at (-10, 10, 0) in the frame
    const Appearance symbol = appearance_of(APPEARANCE_GROUND_SYMBOL, 3);
    const ThingRef target = creature_ref(e);
    // Without its texture the symbol is not drawn at all.
    EXPECT_TRUE(feedback([&] { draw_spell_visual(target, symbol, at_creature(), art()); }).polygons.empty());

    art().symbol_textures.push_back(std::make_unique<TextureImage>());
    art().symbol_textures.back()->texture = 7;
    art().symbol_texture_owners.push_back(&symbol);
    const Drawn drawn = feedback([&] { draw_spell_visual(target, symbol, at_creature(), art()); });
    // With no ground loaded every corner is at height 0; the centre is lifted by 1. Each triangle
    // runs from one tile corner to the next and closes on the centre.
    const std::vector<std::vector<Point>> expected = {
        {{10, 10, 0}, {-10, 10, 0}, {0, 0, 1}},
        {{-10, 10, 0}, {-10, -10, 0}, {0, 0, 1}},
        {{10, -10, 0}, {10, 10, 0}, {0, 0, 1}},
        {{-10, -10, 0}, {10, -10, 0}, {0, 0, 1}},
    };
    ASSERT_EQ(drawn.polygons.size(), expected.size());
    for (size_t t = 0; t < expected.size(); ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(drawn.polygons[t].size(), 3u);
        // Feedback may start a polygon at any of its corners; match the cycle.
        size_t start = 0;
        while (start < 3 && std::fabs(drawn.polygons[t][start][0] - expected[t][0][0]) +
                                    std::fabs(drawn.polygons[t][start][1] - expected[t][0][1]) > 0.05f)
            ++start;
        ASSERT_LT(start, 3u);
        for (size_t k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(drawn.polygons[t][(start + k) % 3][a], expected[t][k][a], 0.05f) << k << " " << a;
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(SpellVisualsTest, ConeRaysStepFromTheApexWithinTheConeAroundTheirAxis) {
    struct Case {
        const char* what;
        int32_t far_tile[3];
        float cone;
    };
    // Along world x, and slanting across all three axes.
    const Case cases[] = {
        {"narrow along x", {50, 0, 0}, 0.8f},
        {"wide and slanting", {24, -12, 36}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpellCursor cone;
        cone.shape = CURSOR_CONE;
        cone.offset[0] = 4;
        cone.offset[1] = 6;
        cone.offset[2] = 2;
        for (int a = 0; a < 3; ++a) {
            cone.far_tile[a] = c.far_tile[a];
            cone.far_offset[a] = cone.offset[a];
        }
        cone.cone_angle = c.cone;
        const Point apex{4, -6, 2};
        const Point d{c.far_tile[0] * 20.0f, -c.far_tile[1] * 20.0f, c.far_tile[2] * 20.0f};
        const float reach = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const Point axis{d[0] / reach, d[1] / reach, d[2] / reach};
        const float w = std::sqrt(1 - c.cone * c.cone);
        const float jitter = 4 * std::sqrt(3.0f);  // (0..100 - 50) x 0.08 on each axis
        float widest = 0;
        for (int run = 0; run < 10; ++run) {
            const Drawn drawn = feedback([&] { draw_spell_particles(cone, appearance_of(APPEARANCE_CRACKLE), SpellFrameReference{}, art()); });
            ASSERT_EQ(drawn.lines.size(), 50u);
            for (size_t i = 0; i < drawn.lines.size(); ++i) {
                const auto& line = drawn.lines[i];
                const Point& from = i % 10 == 0 ? apex : drawn.lines[i - 1][1];
                for (int a = 0; a < 3; ++a) ASSERT_NEAR(line[0][a], from[a], 0.01f) << "ray " << i / 10 << " step " << i % 10;
                // Each step goes a tenth of the reach times the cone value along the axis, and at
                // most a tenth of the reach times sqrt(1 - c^2) across it.
                const Point step{line[1][0] - line[0][0], line[1][1] - line[0][1], line[1][2] - line[0][2]};
                const float along = step[0] * axis[0] + step[1] * axis[1] + step[2] * axis[2];
                const Point across{step[0] - along * axis[0], step[1] - along * axis[1], step[2] - along * axis[2]};
                const float side = std::sqrt(across[0] * across[0] + across[1] * across[1] + across[2] * across[2]);
                EXPECT_NEAR(along, 0.1f * reach * c.cone, jitter + 0.05f);
                EXPECT_LE(side, 0.1f * reach * w + jitter + 0.05f);
                widest = std::max(widest, side);
            }
        }
        EXPECT_GT(widest, 0.4f * 0.1f * reach * w);  // the rays do spread over the cone
    }
    // Dots of a cone: ten points a ray, each ray beginning at the apex.
    SpellCursor cone;
    cone.shape = CURSOR_CONE;
    cone.far_tile[0] = 5;
    cone.cone_angle = 0.6f;
    const Drawn dots = feedback([&] { draw_spell_particles(cone, appearance_of(APPEARANCE_DOTS), SpellFrameReference{}, art()); });
    ASSERT_EQ(dots.points.size(), 50u);
    for (size_t r = 0; r < 5; ++r)
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(dots.points[r * 10][a], 0.0f, 0.01f);
}

TEST_F(SpellVisualsTest, APlaceTargetCarriesEveryFieldOfItsCursorAndDrawsWhereTheCursorWould) {
    SpellCursor cursor;
    cursor.shape = CURSOR_LINE;
    cursor.tile[0] = 3, cursor.tile[1] = -4, cursor.tile[2] = 5;
    cursor.offset[0] = 1.25f, cursor.offset[1] = 2.5f, cursor.offset[2] = 3.75f;
    cursor.far_tile[0] = 6, cursor.far_tile[1] = -7, cursor.far_tile[2] = 8;
    cursor.far_offset[0] = 4.5f, cursor.far_offset[1] = 5.5f, cursor.far_offset[2] = 6.5f;
    cursor.cone_angle = 0.375f;
    cursor.line_flags = LINE_CONTINUES_DIR_2;
    cursor.velocity[0] = 9;

    ThingRef place;
    place_from_cursor(cursor, place);
    EXPECT_EQ(place.kind, THING_LOCATION);
    EXPECT_EQ(place.tile_y, -4);
    SpellCursor back;
    cursor_from_place(place, back);
    EXPECT_EQ(back.shape, cursor.shape);
    EXPECT_EQ(back.line_flags, cursor.line_flags);
    EXPECT_EQ(back.cone_angle, cursor.cone_angle);
    EXPECT_EQ(back.velocity[0], 0.0f);  // the motion is the cursor's own
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(back.tile[a], cursor.tile[a]);
        EXPECT_EQ(back.offset[a], cursor.offset[a]);
        EXPECT_EQ(back.far_tile[a], cursor.far_tile[a]);
        EXPECT_EQ(back.far_offset[a], cursor.far_offset[a]);
    }
    // Resetting a place clears the first point's offsets and keeps the far point.
    ThingRef cleared = place;
    reset_thing_ref(cleared);
    cursor_from_place(cleared, back);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(back.offset[a], 0.0f);
        EXPECT_EQ(back.far_tile[a], cursor.far_tile[a]);
        EXPECT_EQ(back.far_offset[a], cursor.far_offset[a]);
    }

    // Drawn as a target, the place gives what the cursor gives under the same draws.
    SpellFrameReference ref;
    ref.tile[0] = 3, ref.tile[1] = -4, ref.tile[2] = 5;
    const Appearance dots = appearance_of(APPEARANCE_DOTS);
    const int32_t seed = random_state;
    const Drawn as_cursor = feedback([&] { draw_spell_particles(cursor, dots, ref, art()); });
    random_state = seed;
    const Drawn as_target = feedback([&] { draw_spell_visual(place, dots, ref, art()); });
    ASSERT_EQ(as_cursor.points.size(), 101u);
    ASSERT_EQ(as_target.points.size(), as_cursor.points.size());
    for (size_t i = 0; i < as_cursor.points.size(); ++i)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(as_target.points[i][a], as_cursor.points[i][a]);
}

}  // namespace
