/*
 * Reads, writes and loads spell templates. One set of transfer functions, templated on the stream,
 * describes the record for both directions: transfer_template runs transfer_step for each step,
 * which runs transfer_step_fields for the part that depends on the type. The order of their
 * statements is the order of the bytes in the file. spell_template_file_io hands the reader and
 * writer to the shared list functions, through which the loaders fill spell_template_list.
 */
#include "magic/spell_template.h"

#include "magic/record_stream.h"

RecordList<SpellTemplate> spell_template_list;

// Versions of the .spl record (see the header).
constexpr int32_t TRIGGER_VARIABLE_VERSION = 40018;
constexpr int32_t SUMMON_TELEPORT_FIELDS_VERSION = 40020;
constexpr int32_t FIRST_STEP_VERSION = 40021;
constexpr int32_t TRANSFORM_SUBJECT_VERSION = 40028;

// Smallest stored step: no name, the type, flags, three overrides and the next step.
constexpr size_t MIN_STEP_BYTES = 1 + 2 + 1 + 12 + 2;
// Smallest stored template: no name, the step count, the icon and its colour.
constexpr size_t MIN_TEMPLATE_BYTES = 1 + 4 + 4 + 3;

SpellStepFields spell_step_type_defaults(int16_t type) {
    SpellStepFields f;
    // The record's own default is -1, so source_step is zeroed first and only Target and Create
    // Cursor set it back. The type is not part of the result; the caller sets it on the step.
    f.source_step = 0;
    switch (type) {
        case STEP_TARGET:
        case STEP_CREATE_CURSOR: f.source_step = -1; break;
        case STEP_TRIGGER: f.next_if_true = -1; break;
        case STEP_HEAL:
        case STEP_DAMAGE:
        case STEP_CHANGE_TEMPERATURE:
        case STEP_VIEW:
        case STEP_TRANSFORM:
        case STEP_DRAIN:
        case STEP_TELEPORT: f.subject_step = -1; break;
        default: break;  // every other field 0
    }
    return f;
}

void destroy_spell_step(SpellStep& step) { step.name.reset(); }

void free_spell_template(SpellTemplate& spell_template) {
    spell_template.name.reset();
    for (auto& step : spell_template.steps)
        if (step) destroy_spell_step(*step);
    spell_template.steps.clear();
}

void clear_spell_template_list() {
    for (auto& t : spell_template_list)
        if (t) free_spell_template(*t);
    spell_template_list.clear();
}

// ---- File form ------------------------------------------------------------------------------

template <class S>
static void transfer_randomized_range(S& s, auto& f, uint16_t randomize_bit) {
    // value_flags has to be transferred before this call, as it tells whether eight more bytes
    // follow. The bit is a parameter because 0x01 means randomize for Trigger, Wait and Create
    // Variable steps but replace for Change Variable, which randomizes with 0x02.
    if (f.value_flags & randomize_bit) {
        s.i32(f.range_min);
        s.i32(f.range_max);
    }
}

// The type fields of a step, in file order. A field that an older file lacks keeps the value
// of a new step.
template <class S, class Fields>
static void transfer_step_fields(S& s, int16_t type, Fields& f) {
    switch (type) {
        case STEP_TARGET:
            s.i16(f.target_type);
            s.i16(f.source_step);
            break;
        case STEP_TRIGGER:
            s.i16(f.trigger_type);
            s.i32(f.value);
            s.u16(f.value_flags);
            transfer_randomized_range(s, f, STEP_RANDOMIZE);
            s.i16(f.next_if_true);
            // A file of version 40017 stores nothing here; reading the field anyway would shift
            // everything after it.
            if (s.version >= TRIGGER_VARIABLE_VERSION) s.i16(f.variable_step);  // before: 0
            break;
        case STEP_HEAL:
        case STEP_DAMAGE:
        case STEP_CHANGE_TEMPERATURE:
        case STEP_VIEW: s.i16(f.subject_step); break;
        case STEP_WAIT:
            s.i32(f.amount);
            s.u16(f.value_flags);
            transfer_randomized_range(s, f, STEP_RANDOMIZE);
            break;
        case STEP_CREATE_VARIABLE:
            s.i32(f.value);
            s.u16(f.value_flags);
            transfer_randomized_range(s, f, STEP_RANDOMIZE);
            break;
        case STEP_DRAIN:
            s.i16(f.subject_step);
            s.u8(f.drain_type);
            break;
        case STEP_SUMMON_CREATURE:
            if (s.version >= SUMMON_TELEPORT_FIELDS_VERSION) s.i16(f.location_step);
            break;
        case STEP_CHANGE_VARIABLE:
            s.i16(f.variable_step);
            s.i32(f.value);
            s.u16(f.value_flags);
            transfer_randomized_range(s, f, STEP_CHANGE_RANDOMIZE);
            break;
        case STEP_CREATE_CURSOR:
            s.u8(f.cursor_shape);
            s.i16(f.source_step);
            for (auto& v : f.dimension) s.i32(v);
            for (auto& v : f.fine_dimension) s.f32(v);
            s.f32(f.cone_angle);
            s.u8(f.line_flags);
            break;
        case STEP_MOVE_CURSOR:
            s.i16(f.cursor_step);
            s.u8(f.movement_type);
            // Only MOVE_POSITION stores a position, so movement_type has to come first: the type
            // fields take 27 bytes with it and 15 without.
            if (f.movement_type == MOVE_POSITION)
                for (auto& v : f.position) s.i32(v);
            for (auto& v : f.offset) s.f32(v);
            break;
        case STEP_TELEPORT:
            if (s.version >= SUMMON_TELEPORT_FIELDS_VERSION) {
                s.i16(f.subject_step);
                s.i16(f.location_step);
            } else if constexpr (S::reading) {
                // The two share their place with a new step's target type and source step.
                f.subject_step = 0;
                // Set by hand because the record's default is 0. The branch is compiled for the
                // reader only, since the writer's fields are const.
                f.location_step = -1;
            }
            break;
        case STEP_TRANSFORM:
            // An older file leaves the subject at the record's 0, which names step 0, whereas
            // spell_step_type_defaults gives a Transform step -1, the caster.
            if (s.version >= TRANSFORM_SUBJECT_VERSION) s.i16(f.subject_step);
            break;
        default: break;  // no type fields
    }
}

template <class S, class Step>
static void transfer_step(S& s, Step& step) {
    s.name(step.name);
    s.i16(step.type);
    // The type must be known before this call. A type outside the switch transfers no fields, and
    // the flags and links that follow are common to all types.
    transfer_step_fields(s, step.type, step.fields);
    s.u8(step.step_flags);
    for (auto& o : step.override_steps) s.i32(o);
    s.i16(step.next_step);
}

template <class S, class Template>
static void transfer_template(S& s, Template& t) {
    s.name(t.name);
    // A step takes at least 18 bytes, so the reader refuses a count of 100 when fewer than 1800
    // bytes are left, before it makes any step. The writer ignores the size.
    s.list32(t.steps, MIN_STEP_BYTES, [&](auto& step) { transfer_step(s, step); });
    s.i32(t.icon_index);
    s.bytes(t.icon_colour, 3);
    if (s.version >= FIRST_STEP_VERSION) s.i16(t.first_step);  // before: 0
}

bool read_spell_template(ByteReader& in, SpellTemplate& spell_template, int32_t version) {
    ReadStream s{in, version};
    transfer_template(s, spell_template);
    // On false the template may hold the part read before the failure.
    return in.ok();
}

void write_spell_template(ByteWriter& out, const SpellTemplate& spell_template) {
    WriteStream s{out};
    transfer_template(s, spell_template);
}

const DefRecordIo<SpellTemplate>& spell_template_file_io() {
    // The minimum of 12 bytes leaves out first_step, which files before 40021 lack. The vector has
    // one element for each name list that follows the templates.
    static const DefRecordIo<SpellTemplate> io{&SPELL_FILE_KIND, MIN_TEMPLATE_BYTES, read_spell_template,
                                               write_spell_template, std::vector<int32_t>(12, LIST_ALWAYS_PRESENT)};
    return io;
}

// ---- Loaders --------------------------------------------------------------------------------

bool load_spell_template_file(const std::string& name, bool) {
    // The list owns its templates, so emptying it frees them whatever clear_first says; the
    // count is checked against the file before anything is sized from it.
    clear_spell_template_list();
    return load_def_list(spell_template_file_io(), name, spell_template_list);
}

void reload_spell_templates(const StringList& names) {
    clear_spell_template_list();
    // load_spell_template_file empties spell_template_list on each call, so keeping the templates
    // of earlier files is left to reload_def_list.
    reload_def_list(names, spell_template_list, [](const std::string& n) { load_spell_template_file(n, false); });
}

bool append_spell_template_file(const std::string& name, StringList& color_files, StringList& symbol_files,
                                StringList& material_files, StringList& field_files,
                                StringList& material_class_files, StringList& reaction_files,
                                StringList& form_files, StringList& motif_files, StringList& creature_files,
                                StringList& item_class_files, StringList& wield_tree_files,
                                StringList& martial_art_files) {
    // Nothing is cleared here, so templates already loaded keep their positions. The pointers are
    // matched by place, so their order has to stay that of the name lists in the file.
    return append_def_list(spell_template_file_io(), name, spell_template_list,
                           {&color_files, &symbol_files, &material_files, &field_files, &material_class_files,
                            &reaction_files, &form_files, &motif_files, &creature_files, &item_class_files,
                            &wield_tree_files, &martial_art_files});
}
