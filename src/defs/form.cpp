/*
 * Converts creature forms to and from their file records and holds the loaded ones in form_list.
 * form_file_io joins the file kind, a minimum record size and the record reader and writer; the
 * load, append and save functions pass it with form_list to the shared definition list functions.
 * Reading and writing must keep the same field order.
 */
#include "defs/form.h"

#include "defs/motif_text.h"

RecordList<Form> form_list;

void init_new_form(Form& form) {
    // Clearing comes first, because it also resets the three names set below.
    free_form_contents(form);
    form.name = "New Form";
    form.adjective = "New Formish";
    form.plural = "New Forms";
}

void free_form_contents(Form& form) {
    form.name.reset();
    form.adjective.reset();
    form.plural.reset();
    form.nodes.clear();
}

void clear_form_list() { form_list.clear(); }

bool read_form(ByteReader& in, Form& form) {
    read_text16_or_empty(in, form.name);
    read_text16_or_empty(in, form.adjective);
    read_text16_or_empty(in, form.plural);
    int32_t count = 0;
    // At 8 bytes a node, a count of 10 needs 80 bytes; the check precedes the reserve, so a
    // damaged count allocates nothing.
    if (!in.read_i32(count) || !in.check_count(count, FORM_NODE_BYTES, "form node count larger than the file"))
        return false;
    form.nodes.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto node = std::make_unique<FormNode>();
        in.read_i16(node->type);
        in.read_i16(node->parent);
        in.read_i16(node->number);
        if (!in.read_i16(node->connection_type)) return false;
        form.nodes.push_back(std::move(node));
    }
    return in.ok();
}

void write_form(ByteWriter& out, const Form& form) {
    out.write_short_text(form.name);
    out.write_short_text(form.adjective);
    out.write_short_text(form.plural);
    out.write_i32(static_cast<int32_t>(form.nodes.size()));
    // Stands in for a null node (type 0, parent -1, number 0, connection 0), so the written count
    // and the parent indexes stay right.
    static const FormNode blank;
    for (const auto& node : form.nodes) {
        const FormNode& n = node ? *node : blank;
        out.write_i16(n.type);
        out.write_i16(n.parent);
        out.write_i16(n.number);
        out.write_i16(n.connection_type);
    }
}

static bool read_form_record(ByteReader& in, Form& form, int32_t) { return read_form(in, form); }

const DefRecordIo<Form>& form_file_io() {
    // Smallest form: three empty names and no nodes.
    static const DefRecordIo<Form> io{&FORM_FILE_KIND, 3 * 2 + 4, read_form_record, write_form, {}};
    return io;
}

bool load_form_file(const std::string& name, bool) { return load_def_list(form_file_io(), name, form_list); }

bool append_form_file(const std::string& name) { return append_def_list(form_file_io(), name, form_list, {}); }

void reload_form_list(const StringList& names) {
    reload_def_list(names, form_list, [](const std::string& n) { load_form_file(n, false); });
}

bool save_form_file(const std::string& name) { return save_def_list(form_file_io(), name, form_list, {}); }
