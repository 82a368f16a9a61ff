// Test helper: .spl images built byte by byte from the record layout of any version (not with
// the game's writer), a sample set of templates with every step type and all values
// different, and what a file of an older version loads as.
//
// Comparing fixture bytes of two sets of templates compares every stored field by its place in
// the file, so a reader that swaps two fields shows up even if the writer swaps them back.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "magic/spell_template.h"
#include "stock/fixture_builder.h"

namespace spell_fixture {

inline void f32(FixtureBytes& b, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    b.i32(static_cast<int64_t>(u));
}

inline void flagged_name(FixtureBytes& b, const OwnedText& name) {
    if (!name) {
        b.u8(0);
        return;
    }
    b.u8(1).short_text(*name);
}

// The type fields of a step in the layout of `layout`.
inline void step_fields(FixtureBytes& b, const SpellStep& step, int32_t layout) {
    const SpellStepFields& f = step.fields;
    switch (step.type) {
        case STEP_TARGET: b.i16(f.target_type).i16(f.source_step); break;
        case STEP_TRIGGER:
            b.i16(f.trigger_type).i32(f.value).i16(f.value_flags);
            if (f.value_flags & 1) b.i32(f.range_min).i32(f.range_max);
            b.i16(f.next_if_true);
            if (layout >= 40018) b.i16(f.variable_step);
            break;
        case STEP_HEAL:
        case STEP_DAMAGE:
        case STEP_CHANGE_TEMPERATURE:
        case STEP_VIEW: b.i16(f.subject_step); break;
        case STEP_WAIT:
        case STEP_CREATE_VARIABLE:
            b.i32(step.type == STEP_WAIT ? f.amount : f.value).i16(f.value_flags);
            if (f.value_flags & 1) b.i32(f.range_min).i32(f.range_max);
            break;
        case STEP_DRAIN: b.i16(f.subject_step).u8(f.drain_type); break;
        case STEP_SUMMON_CREATURE:
            if (layout >= 40020) b.i16(f.location_step);
            break;
        case STEP_CHANGE_VARIABLE:
            b.i16(f.variable_step).i32(f.value).i16(f.value_flags);
            if (f.value_flags & 2) b.i32(f.range_min).i32(f.range_max);
            break;
        case STEP_CREATE_CURSOR:
            b.u8(f.cursor_shape).i16(f.source_step);
            for (int32_t v : f.dimension) b.i32(v);
            for (float v : f.fine_dimension) f32(b, v);
            f32(b, f.cone_angle);
            b.u8(f.line_flags);
            break;
        case STEP_MOVE_CURSOR:
            b.i16(f.cursor_step).u8(f.movement_type);
            if (f.movement_type == 0)
                for (int32_t v : f.position) b.i32(v);
            for (float v : f.offset) f32(b, v);
            break;
        case STEP_TELEPORT:
            if (layout >= 40020) b.i16(f.subject_step).i16(f.location_step);
            break;
        case STEP_TRANSFORM:
            if (layout >= 40028) b.i16(f.subject_step);
            break;
        default: break;
    }
}

inline void template_bytes(FixtureBytes& b, const SpellTemplate& t, int32_t layout) {
    flagged_name(b, t.name);
    b.i32(static_cast<int64_t>(t.steps.size()));
    for (const auto& step : t.steps) {
        flagged_name(b, step->name);
        b.i16(step->type);
        step_fields(b, *step, layout);
        b.u8(step->step_flags);
        for (int32_t o : step->override_steps) b.i32(o);
        b.i16(step->next_step);
    }
    b.i32(t.icon_index).u8(t.icon_colour[0]).u8(t.icon_colour[1]).u8(t.icon_colour[2]);
    if (layout >= 40021) b.i16(t.first_step);
}

// The twelve trailing lists, each with names of its own.
inline const char* const LIST_NAMES[12] = {"col", "sym", "mat", "fld", "mtc", "mtr",
                                           "frm", "mtf", "cre", "itm", "iwt", "kata"};

inline std::vector<uint8_t> file_bytes(const RecordList<SpellTemplate>& templates, int32_t layout,
                                       bool with_lists = true) {
    FixtureBytes b;
    b.i32(layout).i32(static_cast<int64_t>(templates.size()));
    for (const auto& t : templates) template_bytes(b, *t, layout);
    if (with_lists)
        for (int i = 0; i < 12; ++i) b.names({LIST_NAMES[i], std::string(LIST_NAMES[i]) + "_2"});
    return b.bytes;
}

inline std::unique_ptr<SpellStep> make_step(int16_t type, const char* name, int n) {
    auto s = std::make_unique<SpellStep>();
    s->type = type;
    if (name) s->name = name;
    s->step_flags = static_cast<uint8_t>(n % 2 ? STEP_ART : 0x40 + n);
    s->override_steps[0] = 100 + n;
    s->override_steps[1] = -(200 + n);
    s->override_steps[2] = 300 + n;
    s->next_step = static_cast<int16_t>(n + 1);
    s->fields.source_step = 0;  // so that only what a type stores is set below
    return s;
}

// Two templates: "Fireball" with a step of every type (two Triggers, two Move Cursors and a
// step of an unknown type among them), and one with an empty but present name and one step.
inline RecordList<SpellTemplate> sample_templates() {
    RecordList<SpellTemplate> list;
    auto t = std::make_unique<SpellTemplate>();
    t->name = "Fireball";
    int n = 0;
    auto add = [&](int16_t type, const char* name) -> SpellStepFields& {
        t->steps.push_back(make_step(type, name, n++));
        return t->steps.back()->fields;
    };
    SpellStepFields* f = &add(STEP_TARGET, "aim");
    f->target_type = TARGET_SPHERE;
    f->source_step = 2;
    f = &add(STEP_TRIGGER, "chance");
    f->trigger_type = TRIGGER_GREATER;
    f->value = -123456;
    f->value_flags = STEP_RANDOMIZE;
    f->range_min = -7;
    f->range_max = 77;
    f->next_if_true = 5;
    f->variable_step = 6;
    f = &add(STEP_TRIGGER, "near");  // without a random range: none stored
    f->trigger_type = TRIGGER_CHANCE_AT_LEAST;
    f->value = 9999;
    f->value_flags = 0x8;
    f->next_if_true = -1;
    f->variable_step = 4;
    add(STEP_HEAL, "mend").subject_step = 1;
    add(STEP_DAMAGE, "burn").subject_step = -1;
    add(STEP_CHANGE_TEMPERATURE, "chill").subject_step = 3;
    f = &add(STEP_WAIT, "pause");
    f->amount = 250;
    f->value_flags = STEP_RANDOMIZE;
    f->range_min = 10;
    f->range_max = 20;
    f = &add(STEP_DRAIN, nullptr);
    f->subject_step = 4;
    f->drain_type = DRAIN_ENERGY;
    add(STEP_SUMMON_CREATURE, "call").location_step = 3;
    f = &add(STEP_CREATE_VARIABLE, "count");
    f->value = -5000;
    f = &add(STEP_CHANGE_VARIABLE, "tick");
    f->variable_step = 9;
    f->value = 42;
    f->value_flags = STEP_REPLACE_VALUE | STEP_CHANGE_RANDOMIZE;
    f->range_min = -1;
    f->range_max = 1;
    f = &add(STEP_CREATE_CURSOR, "cone");
    f->cursor_shape = CURSOR_CONE;
    f->source_step = 1;
    f->dimension[0] = 3;
    f->dimension[1] = -4;
    f->dimension[2] = 5;
    f->fine_dimension[0] = 0.25f;
    f->fine_dimension[1] = -1.5f;
    f->fine_dimension[2] = 19.75f;
    f->cone_angle = 33.5f;
    f->line_flags = LINE_CONTINUES_DIR_1 | LINE_CONTINUES_DIR_2;
    f = &add(STEP_MOVE_CURSOR, "shift");
    f->cursor_step = 11;
    f->movement_type = MOVE_POSITION;
    f->position[0] = 7;
    f->position[1] = -8;
    f->position[2] = 9;
    f->offset[0] = 0.5f;
    f->offset[1] = 1.5f;
    f->offset[2] = -2.5f;
    f = &add(STEP_MOVE_CURSOR, "drift");  // a velocity: no position stored
    f->cursor_step = 11;
    f->movement_type = MOVE_VELOCITY;
    f->offset[0] = -3.25f;
    f->offset[1] = 4.0f;
    f->offset[2] = 0.125f;
    f = &add(STEP_TELEPORT, "blink");
    f->subject_step = 5;
    f->location_step = 6;
    add(STEP_VIEW, "see").subject_step = 2;
    add(STEP_TRANSFORM, "stone").subject_step = 7;
    add(15, "future");  // an unknown type: no fields
    t->icon_index = 7;
    t->icon_colour[0] = 11;
    t->icon_colour[1] = 22;
    t->icon_colour[2] = 33;
    t->first_step = 3;
    list.push_back(std::move(t));

    auto second = std::make_unique<SpellTemplate>();
    second->name = "";
    second->steps.push_back(make_step(STEP_TARGET, nullptr, 40));
    second->steps.back()->fields.target_type = TARGET_CONE;
    second->steps.back()->fields.source_step = -1;
    second->icon_index = -2;
    second->icon_colour[0] = 250;
    second->icon_colour[2] = 128;
    second->first_step = 2;
    list.push_back(std::move(second));
    return list;
}

// The templates as a file of `version` loads them: what it does not store holds a new step's
// values (0, and the caster as a Teleport's place) and the template starts at step 0.
inline RecordList<SpellTemplate> as_loaded(const RecordList<SpellTemplate>& stored, int32_t version) {
    RecordList<SpellTemplate> out;
    for (const auto& t : stored) {
        auto c = std::make_unique<SpellTemplate>();
        c->name = t->name;
        c->icon_index = t->icon_index;
        std::memcpy(c->icon_colour, t->icon_colour, 3);
        c->first_step = version >= 40021 ? t->first_step : 0;
        for (const auto& s : t->steps) {
            auto step = std::make_unique<SpellStep>(*s);
            SpellStepFields& f = step->fields;
            if (step->type == STEP_TRIGGER && version < 40018) f.variable_step = 0;
            if (step->type == STEP_SUMMON_CREATURE && version < 40020) f.location_step = 0;
            if (step->type == STEP_TELEPORT && version < 40020) {
                f.subject_step = 0;
                f.location_step = -1;
            }
            if (step->type == STEP_TRANSFORM && version < 40028) f.subject_step = 0;
            c->steps.push_back(std::move(step));
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace spell_fixture
