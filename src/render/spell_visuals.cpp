/*
 * Draws the visuals of every active spell with immediate-mode OpenGL, drawing afresh from random
 * numbers on each call so that the shapes flicker. For each target or cursor, a spell's indexes
 * are first resolved through its art, design and template into a list of appearances, and only a
 * spell that resolves completely is drawn. Creatures get glows and ground symbols of their own;
 * everything else is reduced to a cursor, whose shape and the appearance's kind choose the
 * routine. Positions are converted once into a frame relative to the caller's reference point with
 * y reversed, and the drawing routines work in that frame. Texturing is expected to be off between
 * elements, so a routine that enables it disables it again before returning.
 */
#include "render/spell_visuals.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>

#include "magic/active_spells.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/random.h"
#include "render/body_paint.h"
#include "render/body_posing.h"
#include "render/color_entry.h"
#include "render/item_draw.h"
#include "render/model_template.h"
#include "render/mesh_slot.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "sim/thing_ref.h"
#include "world/tile_queries.h"

namespace {

// Length of a tile's edge in the units of the offsets, so a tile difference is multiplied by this
// before offsets are added.
constexpr float TILE_UNITS = 20.0f;
constexpr int FLAME_TEXTURE_FIRST = 13;
// Limit on CreatureEntry::visual_count, which the code here only raises; glows past the limit are
// skipped.
constexpr int32_t GLOWS_PER_CREATURE = 3;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Bounds-checked lookup for indexes that come from spell data: a negative or too large index gives
// null, as does an empty entry. The index is 64-bit and tested for sign before the cast, since a
// negative value cast to size_t would become a huge one. The list keeps ownership.
template <typename T>
const T* record_at(const RecordList<T>& list, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// The camera frame turns y round: frame y = reference y - world y.
Vec3 frame_position(const int32_t tile[3], const float offset[3], const SpellFrameReference& ref) {
    // Tiles are subtracted as integers before scaling, so precision does not suffer far from the
    // world origin. With tile 12 and offset 3 against reference tile 10 and offset 5, the
    // difference is 2 * 20 + 3 - 5 = 38: x becomes 38, while the same numbers on the y axis give
    // -38.
    return {(tile[0] - ref.tile[0]) * TILE_UNITS + offset[0] - ref.offset[0],
            -((tile[1] - ref.tile[1]) * TILE_UNITS + offset[1] - ref.offset[1]),
            (tile[2] - ref.tile[2]) * TILE_UNITS + offset[2] - ref.offset[2]};
}

// The second point less the first, in the camera frame.
Vec3 frame_difference(const SpellCursor& location) {
    // The reference point cancels out in a difference, so only the reversal of y remains to be
    // applied. The subtraction is done in 64 bits because two far apart 32-bit tiles could
    // overflow.
    float d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<float>(static_cast<int64_t>(location.far_tile[i]) - location.tile[i]) * TILE_UNITS +
               location.far_offset[i] - location.offset[i];
    return {d[0], -d[1], d[2]};
}

void vertex(Vec3 p) { glVertex3f(p.x, p.y, p.z); }

// A random entry of the appearance's colours for one element; white without entries.
void element_colour(const Appearance& appearance) {
    const auto& entries = appearance.pattern.entries;
    if (entries.empty()) {
        glColor4f(1, 1, 1, 1);
        return;
    }
    apply_color_entry(entries[static_cast<size_t>(random_below(static_cast<uint32_t>(entries.size())))]);
}

// One axis of jitter, in steps of 0.08. The two draws give 0..100 less 0..49, so the result runs
// from -3.92 to 8.0 and leans to the positive side rather than centring on zero.
float jitter_value() {
    const int32_t up = random_below(101);
    const int32_t down = random_below(50);
    return static_cast<float>(up - down) * 0.08f;
}

Vec3 jittered(Vec3 p) {
    p.x += jitter_value();
    p.y += jitter_value();
    p.z += jitter_value();
    return p;
}

// Crackle draws the segments between the points, dots the points; each in its own colour.
void draw_chain(const std::vector<Vec3>& points, const Appearance& appearance) {
    if (appearance.kind == APPEARANCE_CRACKLE) {
        glBegin(GL_LINES);
        // Starts at 1 because each segment joins a point to the one before it: 11 points give 10
        // segments, and fewer than two give none. The colour is set once per segment, so both ends
        // share it.
        for (size_t i = 1; i < points.size(); ++i) {
            element_colour(appearance);
            vertex(points[i - 1]);
            vertex(points[i]);
        }
        glEnd();
    } else {
        glBegin(GL_POINTS);
        for (const Vec3& p : points) {
            element_colour(appearance);
            vertex(p);
        }
        glEnd();
    }
}

// Fills the box between p and p + d. Crackle draws five upright bolts, each at a random x and y
// within the box and running from p.z to the far z; other kinds scatter 200 points evenly through
// the volume. Components of d may be negative, since everything is interpolated between the two
// corners.
void draw_rectangle(Vec3 p, Vec3 d, const Appearance& appearance) {
    const Vec3 far = p + d;
    if (appearance.kind == APPEARANCE_CRACKLE) {
        for (int bolt = 0; bolt < 5; ++bolt) {
            const float sx = random_below(101) / 100.0f;
            const float sy = random_below(101) / 100.0f;
            // sx and sy are the weights of the near corner: sx = 0.25 puts the bolt three quarters
            // of the way from p.x to far.x.
            const Vec3 base{(1 - sx) * far.x + sx * p.x, (1 - sy) * far.y + sy * p.y, p.z};
            std::vector<Vec3> points;
            for (int k = 0; k <= 10; ++k) {
                Vec3 q{base.x, base.y, p.z + (far.z - p.z) * k / 10.0f};
                // The two end points stay exact so that a bolt begins and ends on the box's z
                // faces; only the nine between them are jittered.
                points.push_back(k == 0 || k == 10 ? q : jittered(q));
            }
            draw_chain(points, appearance);
        }
        return;
    }
    glBegin(GL_POINTS);
    for (int i = 0; i < 200; ++i) {
        const float wx = random_below(1001) / 1000.0f;
        const float wy = random_below(1001) / 1000.0f;
        const float wz = random_below(1001) / 1000.0f;
        element_colour(appearance);
        vertex({p.x + d.x * wx, p.y + d.y * wy, p.z + d.z * wz});
    }
    glEnd();
}

// Draws either the segment from p to p + d in ten steps, or, when a continue flag is set, a run of
// 100 steps of 10 units, 1000 units in all. In the second case d supplies only the direction and,
// with both flags, the starting point.
void draw_line(Vec3 p, Vec3 d, uint8_t flags, const Appearance& appearance) {
    std::vector<Vec3> points;
    if (!(flags & (LINE_CONTINUES_DIR_1 | LINE_CONTINUES_DIR_2))) {
        for (int k = 0; k <= 10; ++k) {
            const Vec3 q = p + d * (k / 10.0f);
            points.push_back(k == 0 || k == 10 ? q : jittered(q));
        }
    } else {
        const float len = length(d);
        // A zero difference has no direction, and normalising it below would divide by zero.
        if (len == 0) return;
        const Vec3 unit = d * (1.0f / len);
        Vec3 start = p;
        Vec3 step = unit * 10.0f;
        // DIR_2 alone runs from p along d, and DIR_1 alone from p against d. With both, the run
        // starts at p + d and goes back through p: for a d of length 60 it reaches p at step 6 and
        // continues 940 units past it.
        if (flags & LINE_CONTINUES_DIR_1) {
            if (flags & LINE_CONTINUES_DIR_2) start = p + d;
            step = unit * -10.0f;
        }
        for (int k = 0; k <= 100; ++k) {
            const Vec3 q = start + step * static_cast<float>(k);
            points.push_back(k == 0 ? q : jittered(q));
        }
    }
    draw_chain(points, appearance);
}

// Draws five random rays from the apex, each made of ten equal steps with a little noise added. c
// acts as the cosine of the cone's angle and the length of d as the length of its side.
void draw_cone(Vec3 apex, Vec3 d, float c, const Appearance& appearance) {
    float axis[3] = {d.x, d.y, d.z};
    float up[3] = {0, 0, 1};
    float frame[9];
    orthonormalize_frame(axis, up, frame);
    const Vec3 e1{frame[0], frame[3], frame[6]};
    const Vec3 e2{frame[1], frame[4], frame[7]};
    // The sine that belongs to c. The clamp at zero keeps a c slightly beyond 1 from putting a
    // negative number under the root, which would give NaN.
    const float w = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
    const float len = length(d);
    for (int ray = 0; ray < 5; ++ray) {
        const float u1 = random_below(101) / 100.0f;
        const float u2 = random_below(101) / 100.0f;
        const float u3 = random_below(101) / 100.0f;
        // The four weights are never negative and add up to 0.1, a tenth of the ray per step. u1
        // shares that tenth between the positive and negative frame directions, u2 and u3 divide
        // each share between e1 and e2.
        const float a = 0.1f * u1 * (1 - u2);
        const float b = 0.1f * u1 * u2;
        const float g = 0.1f * (1 - u1) * (1 - u3);
        const float h = 0.1f * (1 - u1) * u3;
        // With c = 0.8, w = 0.6 and len = 100, each step goes 8 units along d and at most 6
        // sideways. Ten steps make 80 and at most 60, so an outermost ray ends 100 units from the
        // apex, before noise.
        const Vec3 spread = (e1 * a + e2 * b - e1 * g - e2 * h) * (w * len) + d * (c * 0.1f);
        std::vector<Vec3> points{apex};
        Vec3 q = apex;
        for (int k = 0; k < 10; ++k) {
            q = q + spread;
            // Noise of -4 to 4 units per axis, centred on zero unlike jitter_value. It is added to
            // q itself, so it accumulates along the ray.
            for (float* v : {&q.x, &q.y, &q.z}) *v += (random_below(101) - 50) * 0.08f;
            points.push_back(q);
        }
        if (appearance.kind != APPEARANCE_CRACKLE) points.pop_back();  // the point before each step
        draw_chain(points, appearance);
    }
}

// The integer part of v as a draw bound of random_below: at least 1, and a radius too large
// (or not a number, from a corrupt cursor) is held where the cast stays defined.
uint32_t draw_bound(float v) {
    constexpr float most = static_cast<float>(std::numeric_limits<int32_t>::max() / 2);
    // Written as a negation so that NaN, which fails every comparison, also takes this branch.
    if (!(v >= 1.0f)) return 1;
    return static_cast<uint32_t>(std::fmin(v, most));
}

// A whole-number offset on one axis, from -4 * r * f to 4 * r * f, cut toward zero. For r = 20 the
// draw is 0..160, shifted to -80..80, and f = 0.1 scales that to -8..8. The + 1 in the bound makes
// the upper end reachable.
float sphere_offset(float r, float f) {
    return std::trunc((static_cast<float>(random_below(draw_bound(8 * r + 1))) - 4 * r) * f);
}

Vec3 sphere_step(float r, float f) {
    Vec3 v;
    v.x = sphere_offset(r, f);
    v.y = sphere_offset(r, f);
    v.z = sphere_offset(r, f);
    return v;
}

// Picks one of three consecutive textures starting at FLAME_TEXTURE_FIRST. Returns null when the
// list is too short or the entry is empty, which bind turns into texture 0.
const TextureImage* random_flame_texture() {
    const int32_t index = FLAME_TEXTURE_FIRST + random_below(3);
    if (index >= static_cast<int32_t>(world_textures.size())) return nullptr;
    return world_textures[static_cast<size_t>(index)].get();
}

// Finds a texture by the address of its owning appearance, in two parallel lists. The caller must
// therefore pass the art's own Appearance object; an equal copy would find nothing.
const TextureImage* symbol_texture(const MagicArt& art, const Appearance& appearance) {
    for (size_t i = 0; i < art.symbol_texture_owners.size() && i < art.symbol_textures.size(); ++i)
        if (art.symbol_texture_owners[i] == &appearance) return art.symbol_textures[i].get();
    return nullptr;
}

void bind(const TextureImage* texture) { glBindTexture(GL_TEXTURE_2D, texture ? texture->texture : 0); }

// Draws appearance.number textured squares circling p at distance r, always turned to the viewer.
// Flames are larger and tinted with the appearance's colours; symbols keep their texture's own
// colours and fall back to a flame texture if they have none.
void draw_orbit(Vec3 p, float r, const Appearance& appearance, const MagicArt& art) {
    if (appearance.number <= 0) return;
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores matrices by column, so these elements are the first two rows of the modelview
    // matrix: the viewer's right and up directions expressed in the drawing frame. Building the
    // squares from them makes them face the screen. The matrix must be read before glBegin, where
    // glGetFloatv is not allowed.
    const Vec3 right_axis{m[0], m[4], m[8]};
    const Vec3 up_axis{m[1], m[5], m[9]};
    glEnable(GL_TEXTURE_2D);
    const bool flames = appearance.kind == APPEARANCE_FLAMES;
    if (flames) {
        bind(random_flame_texture());
    } else {
        const TextureImage* texture = symbol_texture(art, appearance);
        bind(texture ? texture : random_flame_texture());
    }
    // Milliseconds within the current second times 0.00628 gives 0 to about 6.28, one full turn
    // per second.
    const float spin = (GetTickCount() % 1000) * 0.00628f;
    const float half = flames ? 20.0f : 5.0f;
    const Vec3 right = right_axis * half;
    const Vec3 up = up_axis * half;
    const int count = appearance.number;
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i) {
        // a is the element's compass direction and b its place on an upright circle in that
        // direction, so the factor of r has length 1. With four elements and no spin, element 1
        // has a = b = 1.57 and sits directly above p.
        const float a = i * 6.28f / count;
        const float b = a + spin;
        const Vec3 c = p + Vec3{std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)} * r;
        if (flames)
            element_colour(appearance);
        else
            glColor4f(1, 1, 1, 1);
        glTexCoord2f(0, 0);
        vertex(c - right - up);
        glTexCoord2f(1, 0);
        vertex(c + right - up);
        glTexCoord2f(1, 1);
        vertex(c + right + up);
        glTexCoord2f(0, 1);
        vertex(c - right + up);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// Draws around a centre with radius r. Kinds without a case here, the two glows among them, draw
// nothing, because a glow needs a creature's body.
void draw_point_or_sphere(Vec3 p, float r, const Appearance& appearance, const MagicArt& art) {
    switch (appearance.kind) {
    case APPEARANCE_CRACKLE:
        for (int bolt = 0; bolt < 15; ++bolt) {
            element_colour(appearance);
            Vec3 q[6];
            q[0] = p;
            // The steps shrink so that a bolt stays near the centre. For r = 20 they reach at most
            // 8, 4 and three times 2 units per axis, 18 in total.
            q[1] = q[0] + sphere_step(r, 0.1f);
            q[2] = q[1] + sphere_step(r, 0.05f);
            for (int k = 3; k < 6; ++k) q[k] = q[k - 1] + sphere_step(r, 0.033333335f);
            glBegin(GL_LINES);
            for (int k = 1; k < 6; ++k) {
                vertex(q[k - 1]);
                vertex(q[k]);
            }
            glEnd();
        }
        break;
    case APPEARANCE_DOTS: {
        // For r = 20 the bound is 41, so each draw of 0..40 less r gives -20..20. The axes are
        // drawn separately, so the dots fill a cube rather than a ball.
        const uint32_t span = draw_bound(2 * r + 1);
        glBegin(GL_POINTS);
        for (int i = 0; i < 15; ++i) {
            Vec3 q;
            q.x = p.x + (static_cast<float>(random_below(span)) - r);
            q.y = p.y + (static_cast<float>(random_below(span)) - r);
            q.z = p.z + (static_cast<float>(random_below(span)) - r);
            element_colour(appearance);
            vertex(q);
        }
        glEnd();
        break;
    }
    case APPEARANCE_GROUND_SYMBOL:
    case APPEARANCE_FLOATING_SYMBOL:
    case APPEARANCE_FLAMES:
        draw_orbit(p, r, appearance, art);
        break;
    default:
        break;
    }
}

// Lays the appearance's symbol over the creature's tile, following the terrain. It covers the
// whole tile wherever the creature stands in it, since the corner is taken with a zero offset.
// Without a loaded texture it returns before any texture state changes.
void draw_ground_symbol(const CreatureEntry& entry, const Appearance& appearance, const SpellFrameReference& ref,
                        const MagicArt& art) {
    glColor4f(1, 1, 1, 1);
    const TextureImage* texture = symbol_texture(art, appearance);
    if (!texture || texture->texture == 0) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture->texture);
    const int32_t tile[3] = {entry.world_tile_x, entry.world_tile_y, entry.world_tile_z};
    const float corner_offset[3] = {0, 0, 0};
    const Vec3 corner = frame_position(tile, corner_offset, ref);
    // The ground heights of the tile's corners and its raised centre, each with its texture
    // corner; four triangles fan round the centre as the pools and environment points do.
    auto ground = [&](float u, float v, float lift, float s, float t) {
        const float h = terrain_height_in_block(entry.block_tile_x, entry.block_tile_y, entry.block_tile_z,
                                                entry.block_index, u, v) +
                        lift;
        glTexCoord2f(s, t);
        // v is subtracted because frame y is reversed, while the terrain lookup takes u and v
        // unreversed.
        glVertex3f(corner.x + u, corner.y - v, corner.z + h);
    };
    struct Corner {
        float u, v, s, t;
    };
    // The order of each pair matters: together with the centre, all four triangles wind
    // counter-clockwise when seen from above in the reversed frame.
    static const Corner fan[4][2] = {{{20, 0, 1, 0}, {0, 0, 0, 0}},
                                     {{0, 0, 0, 0}, {0, 20, 0, 1}},
                                     {{20, 20, 1, 1}, {20, 0, 1, 0}},
                                     {{0, 20, 0, 1}, {20, 20, 1, 1}}};
    glBegin(GL_TRIANGLES);
    for (const auto& edge : fan) {
        for (const Corner& c : edge) ground(c.u, c.v, 0.0f, c.s, c.t);
        ground(10, 10, 1.0f, 0.5f, 0.5f);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// Draws a glow as a second, altered copy of the creature's body. It needs an entry marked as
// drawn, a creature with a body and a free place under GLOWS_PER_CREATURE; the place is taken only
// once the other checks have passed.
void draw_glow(CreatureEntry& entry, const Appearance& appearance, const SpellFrameReference& ref) {
    if (!entry.drawn || entry.visual_count >= GLOWS_PER_CREATURE) return;
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body) return;
    entry.visual_count += 1;
    CreatureBody& body = *creature->body;
    // An enlarged shell of the current pose, shimmering by a small jitter.
    BodyDrawOptions options;
    options.slot = std::make_unique<MeshSlot>();
    MeshSlot& scratch = *options.slot;
    // The pose and jitter are applied to a copy, so the body's own drawn mesh keeps its shape.
    copy_mesh_slot(scratch, body.meshes[MESH_SLOT_DRAWN]);
    apply_morphs_and_bones(scratch, pose_source(body), body, 1.5f);
    const float spread = appearance.kind == APPEARANCE_GLOW ? 0.1f : 0.3f;
    // Each coordinate moves by -1, 0 or 1 times spread independently, so a flickering glow
    // trembles three times as far as a steady one.
    for (float& v : scratch.vertices) v += (random_below(3) - 1) * spread;
    // Borrowed from the appearance, which must outlive the draw_body call below.
    options.colours = appearance.pattern.entries.data();
    options.colour_count = static_cast<int32_t>(appearance.pattern.entries.size());
    const int32_t tile[3] = {entry.world_tile_x, entry.world_tile_y, entry.world_tile_z};
    const float offset[3] = {entry.offset_x, entry.offset_y, entry.offset_z};
    const Vec3 at = frame_position(tile, offset, ref);
    draw_body(body, nullptr, at.x, at.y, at.z, MESH_DETAIL_FULL, &options);
    destroy_body_draw_options(options);
}

void add_appearances(const RecordList<Appearance>& list, std::vector<const Appearance*>& out) {
    for (const auto& a : list)
        if (a) out.push_back(a.get());
}

// True if an entry for this step carries the override flag, which makes step_appearances discard
// what it has gathered from the caster, effect and skill.
bool replaces(const RecordList<StepAppearance>& list, int32_t step) {
    for (const auto& a : list)
        if (a && a->step == step && (a->appearance_flags & OVERRIDE_EFFECT_APPEARANCES)) return true;
    return false;
}

void add_step_entries(const RecordList<StepAppearance>& list, int32_t step, std::vector<const Appearance*>& out) {
    for (const auto& a : list)
        if (a && a->step == step) out.push_back(&a->appearance);
}

// Resolves one step of a spell into the appearances to draw, following art, then skill entry or
// design, then template, then the step's effect. Step -1 stands outside the template's steps and
// has no effect, only caster and per-step entries. A bad index returns false, before anything has
// been added to out. The pointers refer to records in the art, so they last only as long as those
// do.
bool step_appearances(const ActiveSpell& spell, int32_t step, bool with_caster, std::vector<const Appearance*>& out) {
    out.clear();
    const MagicArt* art = record_at(magic_art_list, spell.art_index);
    if (!art) return false;
    const SpellSkill* entry = nullptr;
    const ArtSpell* design = nullptr;
    if (spell.spell_flags & SPELL_FROM_SKILL) {
        // For a skill spell, spell_index selects the skill entry, and that entry's own spell_index
        // selects the design.
        entry = record_at(art->spell_skills, spell.spell_index);
        if (!entry) return false;
        design = record_at(art->spells, entry->spell_index);
    } else {
        design = record_at(art->spells, spell.spell_index);
    }
    if (!design) return false;
    const SpellTemplate* plan = record_at(spell_template_list, design->template_index);
    if (!plan) return false;

    const ArtEffect* effect = nullptr;
    const EffectSkill* skill = nullptr;
    if (step != -1) {
        const SpellStep* s = record_at(plan->steps, step);
        if (!s) return false;
        if (s->step_flags & STEP_ART) {
            // The cast cannot wrap: record_at has already refused a negative step.
            const size_t p = static_cast<size_t>(step);
            // The design's per-step number and byte are read for every art step.
            if (p >= design->step_effects.size() || p >= design->step_uses_skill.size()) return false;
            const int32_t number = design->step_effects[p];
            if (design->step_uses_skill[p] & STEP_USES_SKILL) {
                skill = record_at(art->effect_skills, number);
                if (!skill) return false;
                effect = record_at(art->effects, skill->effect_index);
            } else {
                effect = record_at(art->effects, number);
            }
            if (!effect) return false;
        }
    }
    if (step == -1 && with_caster) add_appearances(art->caster_appearances, out);
    if (effect) add_appearances(effect->appearances, out);
    if (skill) add_appearances(skill->appearances, out);
    // This must come after the general appearances and before the step's own entries. If the
    // effect gives two and the design has one overriding entry for this step, the two are dropped
    // and that entry remains; without the flag, all three are drawn.
    if (replaces(design->appearances, step) || (entry && replaces(entry->appearances, step))) out.clear();
    add_step_entries(design->appearances, step, out);
    if (entry) add_step_entries(entry->appearances, step, out);
    return true;
}

}  // namespace

bool spell_step_appearances(const ActiveSpell& spell, int32_t step, std::vector<const Appearance*>& out) {
    const bool ok = step_appearances(spell, step, true, out);
    if (!ok) out.clear();
    return ok;
}

// Draws the spells from the last in the list to the first. Alpha test and blending are left
// enabled on return, and texturing is left off.
void draw_active_spells(const SpellFrameReference& reference) {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    std::vector<std::vector<const Appearance*>> target_lists;
    std::vector<std::vector<const Appearance*>> cursor_lists;
    // The decrement sits in the condition because size_t cannot go below zero: the body sees size
    // - 1 down to 0, and an empty list is skipped.
    for (size_t i = active_spells.size(); i-- > 0;) {
        if (!active_spells[i]) continue;
        const ActiveSpell& spell = *active_spells[i];
        const MagicArt* art = record_at(magic_art_list, spell.art_index);
        // The step lists run parallel to the targets and cursors, so a shorter one would be read
        // past its end below.
        if (!art || spell.target_steps.size() < spell.targets.size() ||
            spell.cursor_steps.size() < spell.cursors.size())
            continue;
        // Every index is checked before anything is drawn, so a bad spell draws nothing at all.
        bool ok = true;
        target_lists.assign(spell.targets.size(), {});
        cursor_lists.assign(spell.cursors.size(), {});
        for (size_t k = 0; ok && k < spell.targets.size(); ++k)
            ok = spell.targets[k] && step_appearances(spell, spell.target_steps[k], true, target_lists[k]);
        // Passes false so that the caster's appearances show on targets but not on cursors.
        for (size_t c = 0; ok && c < spell.cursors.size(); ++c)
            ok = spell.cursors[c] && step_appearances(spell, spell.cursor_steps[c], false, cursor_lists[c]);
        if (!ok) continue;
        for (size_t k = 0; k < spell.targets.size(); ++k)
            for (const Appearance* a : target_lists[k]) draw_spell_visual(*spell.targets[k], *a, reference, *art);
        for (size_t c = 0; c < spell.cursors.size(); ++c)
            for (const Appearance* a : cursor_lists[c]) draw_spell_particles(*spell.cursors[c], *a, reference, *art);
    }
}

// Draws one appearance on a target. A location becomes a cursor; a creature gets its ground symbol
// or glow directly, and other kinds are drawn around a point near it. Targets of other kinds, or
// without a creature, draw nothing.
void draw_spell_visual(const ThingRef& target, const Appearance& appearance, const SpellFrameReference& reference,
                       const MagicArt& art) {
    if (target.kind == THING_LOCATION) {
        SpellCursor location;
        cursor_from_place(target, location);
        draw_spell_particles(location, appearance, reference, art);
        return;
    }
    if (target.kind != THING_CREATURE || !target.creature) return;
    CreatureEntry& entry = *target.creature;
    switch (appearance.kind) {
    case APPEARANCE_GROUND_SYMBOL:
        draw_ground_symbol(entry, appearance, reference, art);
        return;
    case APPEARANCE_GLOW:
    case APPEARANCE_FLICKERING_GLOW:
        draw_glow(entry, appearance, reference);
        return;
    default: {
        SpellCursor point;
        point.shape = CURSOR_POINT;
        point.tile[0] = point.far_tile[0] = entry.world_tile_x;
        point.tile[1] = point.far_tile[1] = entry.world_tile_y;
        // One tile up, so the effect is centred 20 units above the creature's position. Near and
        // far points are set alike, which makes their difference zero.
        point.tile[2] = point.far_tile[2] = entry.world_tile_z + 1;
        point.offset[0] = point.far_offset[0] = entry.offset_x;
        point.offset[1] = point.far_offset[1] = entry.offset_y;
        point.offset[2] = point.far_offset[2] = entry.offset_z;
        draw_spell_particles(point, appearance, reference, art);
        return;
    }
    }
}

void draw_spell_particles(const SpellCursor& location, const Appearance& appearance,
                          const SpellFrameReference& reference, const MagicArt& art) {
    // Relies on CURSOR_CONE having the highest value of the drawable shapes; a shape added after
    // it would be dropped here.
    if (location.shape > CURSOR_CONE) return;
    const Vec3 p = frame_position(location.tile, location.offset, reference);
    const Vec3 d = frame_difference(location);
    const bool crackle_or_dots = appearance.kind == APPEARANCE_CRACKLE || appearance.kind == APPEARANCE_DOTS;
    switch (location.shape) {
    case CURSOR_RECTANGLE:
        // Rectangles, lines and cones exist only as crackle or dots. Symbols and flames need a
        // centre to circle, so they appear only for spheres and points.
        if (crackle_or_dots) draw_rectangle(p, d, appearance);
        break;
    case CURSOR_LINE:
        if (crackle_or_dots) draw_line(p, d, location.line_flags, appearance);
        break;
    case CURSOR_CONE:
        if (crackle_or_dots) draw_cone(p, d, location.cone_angle, appearance);
        break;
    case CURSOR_SPHERE:
        // The far point lies on the sphere's surface, so the distance between the two points is
        // the radius.
        draw_point_or_sphere(p, length(d), appearance, art);
        break;
    default:
        // A point has no extent of its own and gets a radius of 20 units, one tile.
        draw_point_or_sphere(p, 20.0f, appearance, art);
        break;
    }
}
