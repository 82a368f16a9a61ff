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
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& c = *entry->handle->creature;
        c.body = std::make_unique<CreatureBody>();
        make_fixture_living_body(*c.body, def_);
        rebuild_body_meshes(*c.body, resting_models(*c.body));
        copy_mesh_slot(c.body->meshes[MESH_SLOT_DRAWN], c.body->meshes[MESH_SLOT_REST]);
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
    static ActiveSpell cast_on(CreatureEntry& e) {
        ActiveSpell spell;
        spell.targets.push_back(creature_ref(e));
        spell.target_steps.push_back(-1);
        return spell;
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
    spell.flags = ACTIVE_SPELL_FROM_SPELL_ENTRY;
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
    spell.flags = 0;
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
        {"art", [](ActiveSpell& s, MagicArt&) { s.art = 1; }},
        {"design", [](ActiveSpell& s, MagicArt&) { s.spell = 1; }},
        {"spell entry", [](ActiveSpell& s, MagicArt&) { s.flags = ACTIVE_SPELL_FROM_SPELL_ENTRY, s.spell = -1; }},
        {"entry's design", [](ActiveSpell& s, MagicArt& a) {
             s.flags = ACTIVE_SPELL_FROM_SPELL_ENTRY;
             a.spell_skills[0]->spell_index = 3;
         }},
        {"template", [](ActiveSpell&, MagicArt& a) { a.spells[0]->template_index = 1; }},
        {"target step", [](ActiveSpell& s, MagicArt&) { s.target_steps.push_back(2), s.targets.push_back(s.targets[0]); }},
        {"removed effect", [](ActiveSpell& s, MagicArt& a) {
             a.spells[0]->step_uses_skill[1] = 0;
             a.spells[0]->step_effects[1] = -1;
             s.target_steps.push_back(1), s.targets.push_back(s.targets[0]);
         }},
        {"skill's effect", [](ActiveSpell& s, MagicArt& a) {
             a.effect_skills[0]->effect_index = 2;
             s.cursors.emplace_back();
             s.cursor_steps.push_back(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t effect_index = art().effect_skills[0]->effect_index;
        const int32_t template_index = art().spells[0]->template_index;
        const std::vector<int32_t> effects = art().spells[0]->step_effects;
        const std::vector<uint8_t> uses = art().spells[0]->step_uses_skill;
        active_spells.assign(1, cast_on(e));
        c.spoil(active_spells[0], art());
        const Drawn drawn = feedback([] { draw_active_spells(at_creature()); });
        EXPECT_TRUE(drawn.lines.empty() && drawn.points.empty() && drawn.polygons.empty());
        art().effect_skills[0]->effect_index = effect_index;
        art().spells[0]->template_index = template_index;
        art().spells[0]->step_effects = effects;
        art().spells[0]->step_uses_skill = uses;
        art().spell_skills[0]->spell_index = 0;
    }
    // Mended, the same spell draws its caster's crackle: fifteen bolts of five lines.
    active_spells.assign(1, cast_on(e));
    EXPECT_EQ(feedback([] { draw_active_spells(at_creature()); }).lines.size(), 75u);
}

TEST_F(SpellVisualsTest, FourGlowsOnOneCreatureDrawThreeEnlargedShellsAndNoneOnAnUndrawnOne) {
    CreatureEntry& shown = add_creature(true);
    CreatureEntry& hidden = add_creature(false);
    for (int i = 0; i < 4; ++i) add(art().caster_appearances, appearance_of(i % 2 ? APPEARANCE_FLICKERING_GLOW : APPEARANCE_GLOW));
    size_t shown_faces = 0;
    for (uint8_t f : creature_of_entry(&shown)->body->meshes[MESH_SLOT_DRAWN].face_shown[0]) shown_faces += f;
    ASSERT_GT(shown_faces, 0u);

    active_spells.assign(1, cast_on(hidden));
    Drawn drawn = feedback([] { draw_active_spells(at_creature()); });
    EXPECT_TRUE(drawn.polygons.empty());
    EXPECT_EQ(hidden.visual_count, 0);

    active_spells.assign(1, cast_on(shown));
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
    point.tile[0] = point.second_tile[0] = 4;
    point.tile[1] = point.second_tile[1] = 5;
    point.tile[2] = point.second_tile[2] = 1;
    point.offset[0] = point.second_offset[0] = 3;
    point.offset[1] = point.second_offset[1] = 7;
    point.offset[2] = point.second_offset[2] = 11;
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
        c.second_offset[0] = zero_length ? 0.0f : 10.0f;
        c.second_tile[0] = zero_length ? 0 : 1;
        c.second_offset[1] = zero_length ? 0.0f : 40.0f;
        c.cone = 0.5f;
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
    rect.second_tile[0] = 1;
    rect.second_offset[1] = 30;
    rect.second_offset[2] = 12;  // far corner (20, -30, 12) in the frame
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
    line.second_offset[0] = 6;
    line.second_offset[1] = -8;  // (6, 8, 0) in the frame: unit (0.6, 0.8, 0)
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

}  // namespace
