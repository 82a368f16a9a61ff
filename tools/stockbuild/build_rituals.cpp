// Ritual templates (.rit): {"rituals": [{"name": "Ash Vigil", "entries": [{"text": "kneel in the
// ashes", "kind": 0, "value": 40, "extra": 0}]}]} and the twelve trailing lists (file_lists.h).
// The game reads ritual files but never writes them, so they are written here through the
// grammar's writer with the record layout the reader expects. An entry of kind 0 or 2 stores its
// value in 16 bits, one of kind 1 in 32 bits, and any other kind stores none; a value that the
// entry's kind cannot hold fails rather than being cut.
#include "magic_sources.h"
#include "stock/ritual_file.h"
#include "stock_kinds.h"

namespace {

const Fields<RitualEntry>& ritual_entry_fields() {
    static const Fields<RitualEntry> fields = {
        text("text", &RitualEntry::text),
        number("kind", &RitualEntry::kind),
        number("value", &RitualEntry::value),
        number("extra", &RitualEntry::extra),
    };
    return fields;
}

void check_ritual_entry(BuildContext& c, const RitualEntry& e) {
    const bool short_value = e.kind == 0 || e.kind == 2;
    if (short_value && (e.value < INT16_MIN || e.value > INT16_MAX))
        c.fail("value " + std::to_string(e.value) + " does not fit the 16 bits an entry of kind " +
               std::to_string(e.kind) + " stores");
    if (!short_value && e.kind != 1 && e.value != 0)
        c.fail("an entry of kind " + std::to_string(e.kind) + " stores no value");
}

const Fields<RitualTemplate>& ritual_fields() {
    static const Fields<RitualTemplate> fields = {
        text("name", &RitualTemplate::name),
        checked_records<RitualTemplate, RitualEntry>("entries", &RitualTemplate::entries, ritual_entry_fields(),
                                                      nullptr, nullptr, check_ritual_entry),
    };
    return fields;
}

void check_ritual(BuildContext& c, const RitualTemplate& r) {
    if (!r.name || r.name->empty()) c.fail("a ritual needs a name (the magic art editor offers rituals by name)");
    if (r.entries.empty()) c.fail("a ritual needs at least one entry");
}

struct RitualSource {
    RecordList<RitualTemplate> rituals;
};

const Fields<RitualSource>& ritual_source_fields() {
    static const Fields<RitualSource> fields = {checked_records<RitualSource, RitualTemplate>(
        "rituals", &RitualSource::rituals, ritual_fields(), nullptr, nullptr, check_ritual)};
    return fields;
}

// The layout read_ritual_template reads.
void write_ritual_template(ByteWriter& out, const RitualTemplate& r) {
    out.write_flagged_short_text(r.name);
    out.write_i32(static_cast<int32_t>(r.entries.size()));
    for (const auto& e : r.entries) {
        out.write_flagged_short_text(e->text);
        out.write_i16(e->kind);
        if (e->kind == 0 || e->kind == 2)
            out.write_i16(static_cast<int16_t>(e->value));
        else if (e->kind == 1)
            out.write_i32(e->value);
        out.write_i16(e->extra);
    }
}

bool save_ritual_file(const std::string& name, const RecordList<RitualTemplate>& list,
                      const std::vector<StringList>& lists) {
    DefRecordIo<RitualTemplate> io = ritual_template_file_io();
    io.write_record = write_ritual_template;
    std::vector<const StringList*> pointers;
    for (const StringList& l : lists) pointers.push_back(&l);
    return save_def_list(io, name, list, pointers);
}

}  // namespace

std::vector<std::string> ritual_names(BuildContext& c, const Json& source) {
    std::vector<std::string> names = names_of_records(c, source, "rituals");
    std::vector<size_t> counts;
    if (source.contains("rituals"))
        for (const Json& r : source["rituals"])
            counts.push_back(r.contains("entries") && r["entries"].is_array() ? r["entries"].size() : 0);
    register_ritual_entry_counts(source_file_name(c, ".rit"), std::move(counts));
    return names;
}

void build_ritual_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    read_file_lists(c, source, spell_trailing_lists(), lists);
    RitualSource built;
    read_record(c, without_trailing_lists(source, spell_trailing_lists()), built, ritual_source_fields());

    clear_ritual_template_list();
    ritual_template_list = std::move(built.rituals);
    round_trip_list_file<RitualTemplate>(
        c, name + ".rit", ritual_template_list, ritual_fields(), lists, spell_trailing_lists(),
        [&] { return save_ritual_file(name, ritual_template_list, lists); },
        [&](std::vector<StringList>& l) {
            return append_ritual_file(name, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], l[11]);
        });
    clear_ritual_template_list();
}
